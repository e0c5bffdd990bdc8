// SPDX-License-Identifier: MIT
// Connects the main window's run commands to the calculation window of the engine.
#pragma once

class TForm_Hauptfenster;

// Sets the calculation window and the film window of a running calculation as the window's hooks, where
// the program has them; a hook left empty makes a run report that the calculation is not available.
void InstallCalculationWindows(TForm_Hauptfenster& window);
