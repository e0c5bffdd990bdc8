// SPDX-License-Identifier: MIT
// The item table of the editors whose cells the user types into.
#pragma once

#include <QTableWidget>

// A table widget whose typed characters go into the current cell and nowhere else. A plain item view
// reads a key that opens no editor (on a read-only cell, say) as the start of a type-ahead search, which
// moves the current cell to a row whose text begins with it, where the next key opens the editor: what was
// meant for one cell lands in another. Here a key that opens no editor is refused with a beep and the
// current cell stays, and Enter stays with the table instead of pressing the window's default button. Every
// editable item table of the programs is one of these.
class TypedCellTable : public QTableWidget {
    Q_OBJECT

public:
    TypedCellTable(int rows, int columns, QWidget* parent = nullptr); // owned by the parent

    // No type-ahead: a typed text never moves the current cell.
    void keyboardSearch(const QString& search) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
