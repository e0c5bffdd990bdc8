// SPDX-License-Identifier: MIT
// Committing the options dialogs' copies and reordering the output list.
#include "OutputOptionsEditing.h"

#include "TOptionen.h"
#include "Tstan.h"

#include <algorithm>
#include <memory>

namespace {

// Applies what the options dialogs changed and works out the new order of a list after a drop. A
// commit flows one way, from the edited copy to the project, then to the program state and, on
// request, to the defaults, where only the fields of one group are written. For the list, the drop
// functions deal purely in row numbers, and the rebuild moves the real items into the order it is
// given.
constexpr int kWarningFields[] = { TOptionen::fAskForDelete, TOptionen::fAskForClose, TOptionen::fAskForExit,
    TOptionen::fAskForProcessing };
constexpr int kResultDataFields[] = { TOptionen::fIsCourseAndProfileSaved, TOptionen::fIsFilmSaved };

// The array's length is deduced, so a field added to one of the lists above is copied without
// further changes here.
template <std::size_t N> void CopyBooleans(const int (&fields)[N], const TOptionen& from, TOptionen& to)
{
    for (int field : fields)
        to.SetBoolean(field, from.GetBoolean(field));
}

} // namespace

void CommitEditedOptions(
    OptionsGroup group, const TOptionen& edited, TOptionen& project, Tstan* state, bool asDefault)
{
    // The project is overwritten first because both later steps read from it and not from the
    // edited copy.
    edited.KopiujNaP(project);
    if (!state)
        return;
    state->TakeProjectOptions(project);
    if (!asDefault)
        return;
    TOptionen& defaults = state->Options();
    switch (group) {
    case OptionsGroup::Warnings:
        CopyBooleans(kWarningFields, project, defaults);
        break;
    case OptionsGroup::ResultData:
        CopyBooleans(kResultDataFields, project, defaults);
        break;
    case OptionsGroup::Display:
        project.OutputOptions().CopyTo(defaults.OutputOptions());
        break;
    }
}

void ReorderOutputList(TLista_TopcjaAusgabe& list, const std::vector<ShownOutput>& rows)
{
    const int count = list.Count();
    // Taking item 0 repeatedly empties the list, while each item's slot here equals its old
    // position. Rows can therefore still refer to old indices.
    std::vector<std::unique_ptr<TLS_Typ>> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.push_back(list.Take(0));
    for (const ShownOutput& row : rows) {
        // A slot is null once its item has been moved out, which is how a repeated row is
        // recognised.
        if (row.index < 0 || row.index >= count || !items[row.index])
            continue;
        // The mark must be set before the move, which leaves the slot empty. With items A, B, C
        // and rows naming 2 and 0, the list becomes C, A, and the loop below adds B.
        items[row.index]->SetBoolean(TopcjaAusgabe::fIsShown, row.shown);
        list.Add(std::move(items[row.index]));
    }
    for (auto& item : items)
        if (item)
            list.Add(std::move(item));
}

int DropTargetRow(int y, int itemHeight, int rowCount)
{
    if (rowCount <= 0)
        return -1;
    // This guards the division below. With a height of 20, y = 20 still gives row 0 and y = 21
    // gives row 1; a negative y also gives row 0.
    if (itemHeight <= 0)
        return 0;
    // A point on the border between rows k-1 and k (y = k * itemHeight) belongs to row k-1.
    const int row = y > 0 ? (y - 1) / itemHeight : 0;
    return std::clamp(row, 0, rowCount - 1);
}

std::vector<int> OrderAfterDrop(int rowCount, std::vector<int> selectedRows, int targetRow)
{
    std::vector<int> order;
    for (int i = 0; i < rowCount; ++i)
        order.push_back(i);
    // Sorting makes the first entry the topmost row and is required by the binary search below.
    // Duplicates must go, or a row would be inserted twice.
    std::erase_if(selectedRows, [rowCount](int row) { return row < 0 || row >= rowCount; });
    std::sort(selectedRows.begin(), selectedRows.end());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    if (selectedRows.empty() || targetRow < 0 || targetRow >= rowCount || targetRow == selectedRows.front())
        return order;

    // With five rows, dropping 1 and 2 on 3 leaves 0, 3, 4 and inserts after the 3, giving 0, 3,
    // 1, 2, 4. Dropping 3 on 0 inserts before it, giving 3, 0, 1, 2, 4.
    const bool fromAbove = selectedRows.front() < targetRow;
    std::vector<int> rest;
    int insertAt = 0;
    for (int row = 0; row < rowCount; ++row) {
        if (std::binary_search(selectedRows.begin(), selectedRows.end(), row))
            continue;
        rest.push_back(row);
        // The position counts only unselected rows, so it stays valid when the target is itself
        // selected: dropping 1 and 3 on 3 gives 0, 2, 1, 3, 4.
        if (row < targetRow || (fromAbove && row == targetRow))
            insertAt = int(rest.size());
    }
    rest.insert(rest.begin() + insertAt, selectedRows.begin(), selectedRows.end());
    return rest;
}
