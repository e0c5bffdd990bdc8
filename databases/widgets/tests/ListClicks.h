// SPDX-License-Identifier: MIT
// Mouse input on list widgets that the editor tests share.
#pragma once

#include <QListWidget>
#include <QTest>

// Selects the row with a click, then double-clicks it, as a user does.
inline void DoubleClickRow(QListWidget& list, int row)
{
    const QRect rect = list.visualItemRect(list.item(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rect.center());
}
