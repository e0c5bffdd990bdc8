// SPDX-License-Identifier: MIT
// The hint window of the preset lists: while a watched list is open, the value of the item under the
// pointer is shown in a small window beside the pointer. Owned by its parent widget.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <map>

class QComboBox;
class QLabel;
class QWidget;

class ComboItemHint : public QObject {
public:
    explicit ComboItemHint(QWidget* parent);

    // The text of a list's item (empty: no hint).
    std::function<QString(const QComboBox* list, int item)> textOf;

    // Watches the open list of the combo box (not owned; it must outlive the hint or be unwatched by its
    // destruction, as the form's children are).
    void Watch(QComboBox* list);

    // The pointer is over an item: a key (list name and item text) other than the last one hides the shown
    // hint and marks it to be shown.
    void SetKey(const QString& key);
    // Shows the marked hint for the pointer at a global position.
    void ShowItem(const QString& text, QPoint globalPos);
    void Hide();

    bool IsShown() const;
    QString ShownText() const;
    QRect ShownGeometry() const;
    // Where the hint of a text goes for the pointer at a global position: from 16 pixels right of and
    // below the pointer to 22 pixels plus the widest line right of it and 20 pixels plus the lines' height
    // below it.
    QRect HintRect(const QString& text, QPoint globalPos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_window; // a tool-tip window, child of the parent
    std::map<QObject*, QComboBox*> m_lists; // viewport of the open list → its combo box
    QString m_lastKey;
    bool m_toShow = false;
};
