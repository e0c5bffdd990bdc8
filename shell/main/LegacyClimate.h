// SPDX-License-Identifier: MIT
// Projects of file version 33 kept their climates in fields that the climate settings no longer read;
// opening such a project moves them into the current fields.
#pragma once

class TDane;
class TKlima_LSR;

// One case's climate record: the older fields into the exterior (left) and interior (right) fields of the
// current layout. A database climate from 0 to 62 gets 800 (typical year 1) or 700 added; relative humidities
// become percent when they read as numbers ("," taken as ".").
void ConvertLegacyClimateSettings(TKlima_LSR& climate);
// Every case of a project read as file version 33; other projects stay as they are. True when converted.
bool ConvertLegacyClimateSettings(TDane& project);
