// SPDX-License-Identifier: MIT
#include "ComboItemHint.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

ComboItemHint::ComboItemHint(QWidget* parent)
    : QObject(parent)
    , m_window(new QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint))
{
    m_window->setObjectName(QStringLiteral("ComboItemHint"));
    m_window->setAutoFillBackground(true);
    m_window->setBackgroundRole(QPalette::ToolTipBase);
    m_window->setForegroundRole(QPalette::ToolTipText);
    m_window->setMargin(2);
    m_window->hide();
}

void ComboItemHint::Watch(QComboBox* list)
{
    QWidget* viewport = list->view()->viewport();
    // Without tracking, moves arrive only while a button is pressed. Item views receive their
    // mouse events in the viewport, so the filter is placed there.
    viewport->setMouseTracking(true);
    viewport->installEventFilter(this);
    // The popup's window hides when the list closes up.
    list->view()->window()->installEventFilter(this);
    // Viewport and popup window both lead to the same combo box, so eventFilter can resolve either
    // sender.
    m_lists[viewport] = list;
    m_lists[list->view()->window()] = list;
}

void ComboItemHint::SetKey(const QString& key)
{
    // Moves within one item end here, so a visible hint stays where it first appeared.
    if (key == m_lastKey)
        return;
    m_lastKey = key;
    m_window->hide();
    m_toShow = true;
}

QRect ComboItemHint::HintRect(const QString& text, QPoint globalPos) const
{
    const QFontMetrics metrics(m_window->font());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QPoint topLeft = globalPos + QPoint(16, 16);
    // Two lines with a widest of 80 and a font height of 15 reach from (16, 16) to (102, 50)
    // relative to the pointer.
    const QPoint bottomRight = globalPos + QPoint(22 + widest, 20 + int(lines.size()) * metrics.height());
    return QRect(topLeft, bottomRight);
}

void ComboItemHint::ShowItem(const QString& text, QPoint globalPos)
{
    if (!m_toShow)
        return;
    const QString value = text.trimmed();
    // Blank texts and "---" show nothing, and the mark stays set.
    if (value.isEmpty() || value == QStringLiteral("---"))
        return;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_window->setText(shown);
    // The size is taken from the original text, because HintRect splits at CR LF and would count
    // the converted text as one line.
    m_window->setGeometry(HintRect(text, globalPos));
    m_window->show();
    m_window->raise();
    m_toShow = false;
}

void ComboItemHint::Hide()
{
    m_window->hide();
    // Forgetting the key lets the same item show its hint again when the list is reopened.
    m_lastKey.clear();
    m_toShow = false;
}

bool ComboItemHint::IsShown() const
{
    return m_window->isVisible();
}

QString ComboItemHint::ShownText() const
{
    return m_window->text();
}

QRect ComboItemHint::ShownGeometry() const
{
    return m_window->geometry();
}

bool ComboItemHint::eventFilter(QObject* watched, QEvent* event)
{
    const auto found = m_lists.find(watched);
    if (found == m_lists.end())
        return false;
    QComboBox* list = found->second;
    switch (event->type()) {
    case QEvent::MouseMove: {
        // The popup window is registered too, but its coordinates are not those of the viewport
        // that indexAt expects.
        if (watched != list->view()->viewport())
            break;
        const auto* move = static_cast<QMouseEvent*>(event);
        const QModelIndex index = list->view()->indexAt(move->position().toPoint());
        if (!index.isValid())
            break;
        // The list's name is part of the key, so equal item texts in two differently named lists
        // count as different items.
        SetKey(list->objectName() + list->itemText(index.row()));
        // Calling an empty std::function would throw, so an unset textOf means no hint.
        if (textOf)
            ShowItem(textOf(list, index.row()), move->globalPosition().toPoint());
        break;
    }
    case QEvent::Hide:
        // The list closed up.
        if (watched == list->view()->window())
            Hide();
        break;
    default:
        break;
    }
    // Returning false passes the event on, so the list still reacts to the pointer as usual.
    return false;
}
