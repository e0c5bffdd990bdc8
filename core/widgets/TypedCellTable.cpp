// SPDX-License-Identifier: MIT
// The item table of the editors whose cells the user types into.
#include "TypedCellTable.h"

#include <QApplication>
#include <QKeyEvent>

TypedCellTable::TypedCellTable(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
    // A typed character opens the current cell's editor with that character, as F2 and a double click
    // open it with the cell's text.
    setEditTriggers(editTriggers() | QAbstractItemView::AnyKeyPressed);
}

void TypedCellTable::keyboardSearch(const QString&) { }

void TypedCellTable::keyPressEvent(QKeyEvent* event)
{
    const bool modified = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint() && !modified;
    if (typed && state() != QAbstractItemView::EditingState) {
        const QModelIndex current = currentIndex();
        const bool editable = current.isValid() && (model()->flags(current) & Qt::ItemIsEditable)
            && (model()->flags(current) & Qt::ItemIsEnabled);
        if (!editable) {
            // The cell takes no input: nothing else takes the key either.
            QApplication::beep();
            event->accept();
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
    // Enter ends typing into a cell: it never reaches the window, whose default button would act on it
    // (a file dialog, say, after Enter on a cell that took no input).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}
