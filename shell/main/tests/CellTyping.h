// SPDX-License-Identifier: MIT
// What the window tests that type into cells and fields share: a host that shows the delete question and a
// refused date as the program shows them (in a message box on the display that takes the focus) and answers
// with a click, keys typed where the keyboard's focus is, a click on a table control's cell where the
// user sees it and one on an item table's cell. The test files include ShownProject.h first.
#pragma once

#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/PointerClicks.h"
#include "ShownProject.h"
#include "TTabela.h"
#include "WidgetMessageHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>

inline const QString kDeleteQuestion = QStringLiteral("Do you really want to delete");

// Answers as the user of the typing tests does. The delete question and a refused date are shown as the
// program shows them, in a message box on the display that takes the focus from the table, and answered with
// a click on Yes (or OK) once the box is active; every box shown is kept. The keys in `pendingKeys` (those
// the user was still typing when the box came) land in the box before the click. A test that shows more of
// the program's messages in boxes says which with InBox.
class BoxHost : public AnsweringHost {
public:
    BoxHost() { confirmed << kDeleteQuestion; }

    int ShowMessage(const MessageRequest& request) override
    {
        if (!InBox(request))
            return AnsweringHost::ShowMessage(request);
        texts << request.text;
        boxes << request.text;
        m_widgets.answerHook = [this, request](QDialog& dialog) {
            // The box is answered once it holds the activation; on a loaded display the window manager can
            // take its time over a new box.
            EXPECT_TRUE(WaitForWindowActive(&dialog))
                << "the box never took the focus: " << request.text.toStdString();
            for (const QChar ch : std::exchange(pendingKeys, QString()))
                QTest::keyClick(&dialog, ch.toLatin1());
            ClickYesOrOk(dialog);
        };
        return m_widgets.ShowMessage(request);
    }

    QStringList boxes; // the texts of the boxes shown on the display
    QString pendingKeys; // what the user goes on typing after the key being typed
    WidgetMessageHost m_widgets;

protected:
    virtual bool InBox(const MessageRequest& request) const
    {
        const QString& t = request.text;
        return t.contains(kDeleteQuestion) || t.contains(QStringLiteral("is not a date"))
            || t.contains(QStringLiteral("lies outside the allowed dates"))
            || t.contains(QStringLiteral("is not a time of day"))
            || t.contains(QStringLiteral("is not a time in the form"));
    }
};

// The text typed key by key where the keyboard's focus is, as a user types it.
inline void TypeAtFocus(const QString& text)
{
    for (const QChar ch : text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no focus for '" << QString(ch).toStdString() << "'";
        QTest::keyClick(focus, ch.toLatin1());
    }
}

inline void KeyAtFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
    QTest::qWait(20);
}

// The widget of the container that a click at `at` (in the container's coordinates) falls on.
inline QWidget* WidgetAt(QWidget* container, QPoint at)
{
    QWidget* target = container->childAt(at);
    return target != nullptr ? target : container;
}

// A click where the user sees the table's cell (row from 1): on the cell editor where one is shown over it.
inline void ClickTableCell(TTabela* table, int row, int column, QPoint offset = {})
{
    ASSERT_NE(table, nullptr);
    const QRect cell = table->CellRect(row, column);
    ASSERT_TRUE(cell.isValid()) << "row " << row << " column " << column;
    const QPoint at = cell.center() + offset;
    QWidget* target = WidgetAt(table, at);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(table, at));
    QTest::qWait(30);
}

// A click where the user sees the item table's cell (rows from 0), on its editor where one is shown over it,
// through the window. A cell out of sight is first scrolled into view by the test (scrollTo), not by an
// input event: only the click is the user's.
inline void ClickItemInSight(QTableWidget* table, int row, int column)
{
    ASSERT_NE(table, nullptr);
    const QModelIndex index = table->model()->index(row, column);
    table->scrollTo(index);
    ClickAt(table->viewport(), table->visualRect(index).center());
}
