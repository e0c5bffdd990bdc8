// SPDX-License-Identifier: MIT
// The item table of the editors whose cells the user types into.
#pragma once

#include <QTableWidget>
#include <functional>

// How a cell's value is typed: a number (whole or not, negative or not) or a text.
struct CellEntryRule {
    bool number = false;
    bool whole = false;
    bool negative = true;
};

// A table widget whose typed characters go into the current cell and nowhere else. A plain item view
// reads a key that opens no editor (on a read-only cell, say) as the start of a type-ahead search, which
// moves the current cell to a row whose text begins with it, where the next key opens the editor: what was
// meant for one cell lands in another. Here a key that opens no editor is refused with a beep and the
// current cell stays, and Enter stays with the table instead of pressing the window's default button. Its
// cells are edited as every table's cells are (CellEditing): a number cell by the in-place number edit of the
// program's tables, which refuses and tells what no number of the cell holds, a text cell by a line edit.
// Every editable item table of the programs is one of these.
class TypedCellTable : public QTableWidget {
    Q_OBJECT

public:
    TypedCellTable(int rows, int columns, QWidget* parent = nullptr); // owned by the parent

    // Which cells hold numbers (none without a rule); a delegate of the owner's own makes its editors itself.
    void SetEntryRule(std::function<CellEntryRule(const QModelIndex&)> rule);
    CellEntryRule EntryRule(const QModelIndex& index) const;

    // No type-ahead: a typed text never moves the current cell.
    void keyboardSearch(const QString& search) override;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<CellEntryRule(const QModelIndex&)> m_rule;
};
