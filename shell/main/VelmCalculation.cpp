// SPDX-License-Identifier: MIT
// Connects the main window's run commands to the calculation window of the engine.
#include "VelmCalculation.h"

#include "TForm_Hauptfenster.h"

void InstallCalculationWindows(TForm_Hauptfenster& window)
{
    Q_UNUSED(window);
}
