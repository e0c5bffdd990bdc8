// SPDX-License-Identifier: MIT
// What the three options dialogs do with their edited copy of the project's options, and the reordering
// rule of the output list.
#pragma once

#include <vector>

class TLista_TopcjaAusgabe;
class TOptionen;
class Tstan;

// The settings one options dialog edits; "Use as default" copies only these into the program options.
enum class OptionsGroup {
    Warnings, // the four ask flags
    ResultData, // the two save flags
    Display, // the output list, order and check marks
};

// Closing an options dialog with OK: the edited copy replaces the project's options, the program state
// takes the project's options (question switches, save flags), and with asDefault the program options
// (state->Options()) take the group's values. A null state changes neither.
void CommitEditedOptions(
    OptionsGroup group, const TOptionen& edited, TOptionen& project, Tstan* state, bool asDefault);

// One row of the output list as the dialog shows it: which item of the list it came from and its mark.
struct ShownOutput {
    int index = 0; // position in the list before reordering
    bool shown = false;
};
// Rebuilds the list in the order of rows, each item's "IsShown" from its row's mark. Rows naming no
// item, or an item twice, are ignored; items no row names keep their relative order at the end, so no
// item is ever lost.
void ReorderOutputList(TLista_TopcjaAusgabe& list, const std::vector<ShownOutput>& rows);

// The row a drag over the list points at: y / itemHeight, a y exactly on a row border counting to the row
// above, limited to 0..rowCount-1. [px] -1 when the list has no rows.
int DropTargetRow(int y, int itemHeight, int rowCount);

// The order after dropping the selected rows on targetRow, as old row numbers in their new order. The
// selected rows keep their order and are inserted at the target: after it when the block came from above
// (its first row lies above the target), before it otherwise. Dropped on its own first row nothing
// moves. Selected rows outside 0..rowCount-1 are ignored.
std::vector<int> OrderAfterDrop(int rowCount, std::vector<int> selectedRows, int targetRow);
