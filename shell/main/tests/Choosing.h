// SPDX-License-Identifier: MIT
// A click on a widget and a choice in a combo box's list, as a user makes them.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// A left click on the widget, at its centre unless a point is given.
inline void Click(QWidget* widget, QPoint at = QPoint(-1, -1))
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.x() < 0 ? widget->rect().center() : at);
}

// Opens the combo box's list with a click, moves to the entry with the arrow keys and takes it with Enter.
inline void ChooseInCombo(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    Click(combo);
    QAbstractItemView* list = combo->view();
    for (int i = 0; i < 200 && !list->isVisible(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(list->isVisible()) << "the list of " << combo->objectName().toStdString();
    QTest::qWait(100);
    for (int i = 0; i < 100 && list->currentIndex().row() != index; ++i)
        QTest::keyClick(list, list->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    for (int i = 0; i < 200 && list->isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_EQ(combo->currentText().toStdString(), text.toStdString());
}
