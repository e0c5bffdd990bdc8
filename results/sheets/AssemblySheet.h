// SPDX-License-Identifier: MIT
// The component assembly sheet: a to-scale cross-section of the component's layers with grid, monitor
// positions and sources, the list of layer materials, the surface sd values and the component totals,
// drawn in centimetres through the drawing object (screen, printer, PDF and recording canvas alike).
#pragma once

#include <QString>

class TBauteil_LSR;
class Trys_Objekt;

// Draws the sheet of the component from the drawing's current text position on. The component's
// run-time values (thicknesses, grid, flags, counts) must be current (UpdateComponent); its sources are
// placed on their elements here without touching the run's source data. `caseName` is the case's name
// as stored (it is passed through the translation); a long one is wrapped within the band's width. The
// case's remarks, when there are any, follow below it; the band moves down when they need the room.
void DrawAssemblySheet(TBauteil_LSR& component, const QString& caseName, Trys_Objekt& drawing,
    const QString& caseRemark = QString());
