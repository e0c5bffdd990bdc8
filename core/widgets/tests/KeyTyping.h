// SPDX-License-Identifier: MIT
// Keys typed where the keyboard's focus is, as a user types them: the program handles each key before the
// next comes.
#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

inline void TypeKeys(const QString& text)
{
    for (const QChar ch : text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no focus for '" << QString(ch).toStdString() << "'";
        QTest::keyClick(focus, ch.toLatin1());
        QApplication::processEvents();
    }
}
