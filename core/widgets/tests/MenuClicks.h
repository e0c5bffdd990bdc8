// SPDX-License-Identifier: MIT
// A menu command chosen as a user does: a click on the menu bar's title, then on the item.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

// Opens the menu of the menu bar that holds `item` with a click and clicks the item.
inline void ClickMenuItem(QMainWindow& window, QAction* item)
{
    ASSERT_NE(item, nullptr);
    QMenuBar* bar = window.menuBar();
    for (QAction* title : bar->actions()) {
        QMenu* menu = title->menu();
        if (!menu || !menu->actions().contains(item))
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        for (int i = 0; i < 200 && !menu->isVisible(); ++i)
            QTest::qWait(10);
        ASSERT_TRUE(menu->isVisible()) << title->text().toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        return;
    }
    ADD_FAILURE() << "no menu holds " << item->objectName().toStdString();
}

// A right click at `local` of the widget through its window, and a click on the item of the context menu that
// opens whose text is `name` (without its "&" and the shortcut after a tab: "Paste", "Delete") or whose
// action is named `name`. False, the menu closed with Escape, where no menu came or it had no such enabled
// item.
inline bool ChooseInContextMenu(QWidget* widget, QPoint local, const QString& name)
{
    bool chosen = false;
    bool menuCame = false;
    QTimer chooser;
    chooser.setInterval(20);
    int polls = 0;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            if (++polls > 250)
                chooser.stop();
            return;
        }
        chooser.stop();
        menuCame = true;
        for (QAction* action : menu->actions())
            if ((action->objectName() == name
                    || action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == name)
                && action->isEnabled() && action->isVisible()) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    chooser.start();
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, widget->mapTo(top, local));
    // The menu runs while the click is handled; once it has closed, nothing is left to wait for.
    for (int i = 0; i < 250 && chooser.isActive(); ++i)
        QTest::qWait(20);
    chooser.stop();
    QTest::qWait(20);
    EXPECT_TRUE(menuCame) << "no context menu";
    return chosen;
}
