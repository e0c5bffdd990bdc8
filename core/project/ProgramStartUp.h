// SPDX-License-Identifier: MIT
// The start of VELM before its windows: unit initialisations, unit texts, the toolkit's texts and the
// options file read once so that language, unit texts, help file and default map are in effect.
#pragma once

#include <functional>

// Runs with the application object in place, before any window is made:
//   1. collecting of untranslated texts on, the quantity table with its unit texts, the toolkit's
//      built-in texts, then `moduleInitialisations` (the library bindings of the modules above this one);
//   2. a temporary program state loads the options file (its first loads put the options into effect);
//   3. collecting of untranslated texts off.
// Exceptions of the initialisations pass to the caller, which reports them and ends the start.
void RunProgramStartUp(const std::function<void()>& moduleInitialisations = {});
