// SPDX-License-Identifier: MIT
// The start of VELM before its windows.
#include "ProgramStartUp.h"

#include "TPQTable.h"
#include "TextTranslation.h"
#include "Tstan.h"

void RunProgramStartUp(const std::function<void()>& moduleInitialisations)
{
    SetCollectMissing(true);
    // Builds the quantity table and loads the unit texts (resource, else the program's ".uni" file).
    InitializeQuantityTable();
    PatchResourceStrings();
    if (moduleInitialisations)
        moduleInitialisations();
    {
        // The main window's state loads the file again and says what becomes of one it cannot read: said
        // once, there.
        Tstan temporary;
        temporary.LoadConfiguration(false);
    }
    SetCollectMissing(false);
}
