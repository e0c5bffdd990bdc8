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

// The key of the number pad that types `ch`: its digits, its decimal key (".", or "," where the keyboard's
// pad writes a comma), its minus and plus; a line break stands for its Enter.
inline Qt::Key PadKey(QChar ch)
{
    if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
        return Qt::Key(Qt::Key_0 + (ch.unicode() - '0'));
    switch (ch.unicode()) {
    case '.':
        return Qt::Key_Period;
    case ',':
        return Qt::Key_Comma;
    case '-':
        return Qt::Key_Minus;
    case '+':
        return Qt::Key_Plus;
    case '\n':
        return Qt::Key_Enter;
    default:
        break;
    }
    ADD_FAILURE() << "no key of the number pad types '" << QString(ch).toStdString() << "'";
    return Qt::Key_unknown;
}

// Keys of the number pad typed where the keyboard's focus is, as the display delivers them from a keyboard
// that switches Num Lock on for each key of the pad and off again after it, as remote desktops and key
// senders do: Num Lock, the pad's key (its text and the keypad flag), Num Lock. The program handles each key
// before the next comes.
inline void TypePadKeys(const QString& text)
{
    for (const QChar ch : text) {
        const Qt::Key key = PadKey(ch);
        for (int press = 0; press < 3; ++press) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << "no focus for the pad's '" << QString(ch).toStdString() << "'";
            if (press == 1)
                QTest::keyClick(focus, key, Qt::KeypadModifier);
            else
                QTest::keyClick(focus, Qt::Key_NumLock);
            QApplication::processEvents();
        }
    }
}
