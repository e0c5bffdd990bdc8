// SPDX-License-Identifier: MIT
// For window tests of time fields (Plintor's dialogs, the tables' Hour cells): a time typed into a time field
// after a click into it, as a user does.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <algorithm>
#include <gtest/gtest.h>

namespace timefieldtest {

// The rectangle of a spin field's arrows as the style lays out the field.
inline QRect ArrowsRect(const QAbstractSpinBox& field)
{
    QStyleOptionSpinBox option;
    option.initFrom(&field);
    option.rect = field.rect();
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = field.buttonSymbols();
    option.frame = field.hasFrame();
    const QStyle* style = field.style();
    return style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &field)
        .united(style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, &field));
}

// Where a click falls in a time field's text.
enum class TimeClick {
    OnTheHours, // on the first digit
    InTheMiddle, // the middle of the text box
    PastTheText, // a little right of the text's end
    FarRightEnd, // at the text box's right end, next to the arrows
    BesideTheArrows, // on the field itself right of the text box, left of its arrows (or on its frame there)
};

inline const char* TimeClickName(TimeClick where)
{
    switch (where) {
    case TimeClick::OnTheHours:
        return "on the hours";
    case TimeClick::InTheMiddle:
        return "in the middle";
    case TimeClick::PastTheText:
        return "past the text";
    case TimeClick::FarRightEnd:
        return "at the far right end";
    case TimeClick::BesideTheArrows:
        return "beside the arrows";
    }
    return "";
}

// The point of the field's text box where a click `where` falls.
inline QPoint TimeClickPoint(const QLineEdit& text, TimeClick where)
{
    const int y = text.height() / 2;
    switch (where) {
    case TimeClick::OnTheHours:
        return QPoint(3, y);
    case TimeClick::InTheMiddle:
        return QPoint(text.width() / 2, y);
    case TimeClick::PastTheText: {
        // The text's end as the line edit lays it out: its margins, the frame and the text's width.
        const QMargins margins = text.textMargins();
        const int end = margins.left() + 2 + text.fontMetrics().horizontalAdvance(text.text());
        return QPoint(std::min(end + 12, text.width() - 4), y);
    }
    case TimeClick::FarRightEnd:
        return QPoint(text.width() - 2, y);
    }
    return QPoint(3, y);
}

// Clicks into `field` where `where` says, selects all with Ctrl+A when asked, and types `typed` where the
// keyboard's focus then is, which must be the field.
inline void ClickAndTypeTime(QTimeEdit& field, const QString& typed, TimeClick where, bool selectAll = false)
{
    auto* text = field.findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    if (where == TimeClick::BesideTheArrows) {
        const QRect arrows = ArrowsRect(field);
        const QRect box = text->geometry();
        // Between the text box and the arrows where they leave room, else on the frame under the text box's
        // right end.
        const QPoint at = arrows.left() - box.right() > 2 ? QPoint(box.right() + 1, field.height() / 2)
                                                          : QPoint(box.right() - 4, field.height() - 2);
        ASSERT_FALSE(box.contains(at)) << "the point lies on the text box";
        ASSERT_FALSE(arrows.contains(at)) << "the point lies on the arrows";
        ASSERT_EQ(field.childAt(at), nullptr);
        QTest::mouseClick(&field, Qt::LeftButton, {}, at);
    } else {
        const QPoint at = TimeClickPoint(*text, where);
        ASSERT_TRUE(text->rect().contains(at));
        QTest::mouseClick(text, Qt::LeftButton, {}, at);
    }
    ASSERT_EQ(QApplication::focusWidget(), &field);
    if (selectAll)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), typed);
}

// The older form: a click on the hours at the left edge, or in the middle of the field.
inline void ClickAndTypeTime(QTimeEdit& field, const QString& typed, bool atLeftEdge)
{
    ClickAndTypeTime(field, typed, atLeftEdge ? TimeClick::OnTheHours : TimeClick::InTheMiddle);
}

} // namespace timefieldtest
