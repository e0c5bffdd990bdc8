// SPDX-License-Identifier: MIT
// For tests of the viewer's dialogs: a time typed into a time field after a click into it, as a user does.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace plintortest {

// Clicks into `field` (on its hours at the left edge, or in its middle) and types `typed` where the
// keyboard's focus then is, which must be the field.
inline void ClickAndTypeTime(QTimeEdit& field, const QString& typed, bool atLeftEdge)
{
    auto* text = field.findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    if (atLeftEdge)
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(3, text->height() / 2));
    else
        QTest::mouseClick(text, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), &field);
    QTest::keyClicks(QApplication::focusWidget(), typed);
}

} // namespace plintortest
