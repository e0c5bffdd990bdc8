// SPDX-License-Identifier: MIT
// The item table of the editors whose cells the user types into.
#include "TypedCellTable.h"

#include "BoundEdits.h"
#include "CellEditing.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <cstdint>
#include <limits>

namespace {

// The editors of the cells: the in-place number edit of the program's tables for a number cell (the bound
// edit with its range, here bound to no field: the delegate hands its text to the cell), a line edit for a
// text cell. The number edit takes every key of a line edit (the number pad's decimal key, cutting, undoing)
// and refuses only a text that can never become a number of the cell.
class CellEntryDelegate final : public QStyledItemDelegate {
public:
    explicit CellEntryDelegate(TypedCellTable& table)
        : QStyledItemDelegate(&table)
        , m_table(table)
    {
    }

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const CellEntryRule rule = m_table.EntryRule(index);
        if (!rule.number)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* edit = new tedit_typ(parent);
        edit->setFrame(false);
        edit->SetFontBoldFocused(false);
        // The owner checks the value's own range when the cell takes it; here only what can never become a
        // number of the cell is refused (a sign where no negative number is taken).
        if (rule.whole)
            edit->SetRange(ckInteger, rule.negative ? double(std::numeric_limits<int32_t>::min()) : 0.0,
                double(std::numeric_limits<int32_t>::max()));
        else
            edit->SetRange(ckFloat, rule.negative ? -std::numeric_limits<double>::max() : 0.0,
                std::numeric_limits<double>::max());
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The cell keeps the number as typed ("3e-9" stays in small letters).
        if (auto* edit = qobject_cast<tedit_typ*>(editor))
            edit->SetTextValue(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<tedit_typ*>(editor)) {
            // An input only begun ("1e", "-") is refused when the cell is left, and the cell keeps its value.
            if (CellEditing* editing = CellEditing::Find(*edit); editing != nullptr && !editing->TakeEntry())
                return;
            model->setData(index, edit->text());
        } else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TypedCellTable& m_table;
};

// The name of a cell's value in a refusal: its row's caption, else its column's.
QString CellName(const QTableWidget& table, const QModelIndex& index)
{
    if (!table.verticalHeader()->isHidden())
        if (const QTableWidgetItem* row = table.verticalHeaderItem(index.row());
            row && !row->text().isEmpty())
            return row->text();
    if (const QTableWidgetItem* column = table.horizontalHeaderItem(index.column()))
        if (!column->text().isEmpty())
            return column->text();
    if (index.column() > 0)
        if (const QTableWidgetItem* first = table.item(index.row(), 0))
            return first->text();
    return {};
}

} // namespace

TypedCellTable::TypedCellTable(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
    // A typed character opens the current cell's editor with that character, as F2 and a double click
    // open it with the cell's text.
    setEditTriggers(editTriggers() | QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new CellEntryDelegate(*this));
}

void TypedCellTable::SetEntryRule(std::function<CellEntryRule(const QModelIndex&)> rule)
{
    m_rule = std::move(rule);
}

CellEntryRule TypedCellTable::EntryRule(const QModelIndex& index) const
{
    return m_rule ? m_rule(index) : CellEntryRule {};
}

void TypedCellTable::keyboardSearch(const QString&) { }

bool TypedCellTable::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableWidget::edit(index, trigger, event))
        return false;
    // The editor that has just opened over the cell (it took the focus) is a cell editor: placed with the
    // cell's value, unless the key that opened it has been typed into it already.
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        edit && viewport()->isAncestorOf(edit)) {
        CellEditing& editing = CellEditing::Of(*edit);
        const bool typed = trigger == AnyKeyPressed;
        editing.SetCellEditor(true);
        editing.SetFieldName(CellName(*this, index));
        if (!typed)
            editing.Placed(true);
    }
    return true;
}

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
