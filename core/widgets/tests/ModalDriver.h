// SPDX-License-Identifier: MIT
// Drives a modal dialog from inside the loop its exec() runs, for widget tests on the offscreen platform.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

// Polls of DriveModal before it gives up on a dialog that never shows (10 ms apart).
inline constexpr int kModalIdlePollLimit = 1000;

// Calls `open`, which runs a modal loop, and from inside that loop runs `act` on the shown modal dialog of
// type Form. A dialog still open after `act` (a failed check returned early, or `act` closed nothing) is
// rejected, and any other modal window met while waiting is closed, so a fault ends the loop with a failure
// instead of leaving the test waiting. True when `act` ran.
template <class Form>
bool DriveModal(const std::function<void()>& open, const std::function<void(Form&)>& act)
{
    static_assert(std::is_base_of_v<QDialog, Form>, "the driver closes the form through QDialog::reject");
    bool acted = false;
    int idlePolls = 0;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            QPointer<Form> form = qobject_cast<Form*>(widget);
            if (form == nullptr || !form->isVisible() || form->windowModality() == Qt::NonModal)
                continue;
            driver.stop();
            acted = true;
            act(*form);
            if (form && form->isVisible()) {
                ADD_FAILURE() << form->metaObject()->className() << " stayed open";
                form->reject();
                // A form that refuses to go (it asks about unsaved changes) is hidden, which ends exec() too.
                if (form->isVisible())
                    form->hide();
            }
            return;
        }
        if (QPointer<QWidget> other = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "unexpected modal window: " << other->metaObject()->className() << " \""
                          << other->windowTitle().toStdString() << "\"";
            if (auto* dialog = qobject_cast<QDialog*>(other))
                dialog->reject();
            else
                other->close();
            if (other && other->isVisible())
                other->hide();
        }
        if (++idlePolls > kModalIdlePollLimit) {
            driver.stop();
            ADD_FAILURE() << Form::staticMetaObject.className() << " was never shown";
        }
    });
    driver.start();
    open();
    driver.stop();
    EXPECT_TRUE(acted) << "no " << Form::staticMetaObject.className() << " was shown";
    return acted;
}
