// SPDX-License-Identifier: MIT
// Drives modal windows from inside the loop their exec() runs, so that a test answers them as a user does and
// a window nobody expected fails the test instead of leaving it waiting.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

// Polls of DriveModal before it gives up on a dialog that never shows (10 ms apart).
inline constexpr int kModalIdlePollLimit = 1000;

// Answers a box shown on the display as its user does: a click on Yes, else on OK; a dialog without either
// is accepted.
inline void ClickYesOrOk(QDialog& dialog)
{
    QAbstractButton* answer = nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        answer = box->button(QMessageBox::Yes);
        if (answer == nullptr)
            answer = box->button(QMessageBox::Ok);
    }
    if (answer != nullptr)
        QTest::mouseClick(answer, Qt::LeftButton);
    else
        dialog.accept();
}

// Whether a window just shown has become the active one: the window manager activates a new window a moment
// later, on a busy machine many seconds later; one still not active after a while is asked for the
// activation a click on its frame gives, and waited for again. A click or key into a window that is not
// active reaches no field of it.
inline bool WaitForWindowActive(QWidget* shown)
{
    QPointer<QWidget> window = shown;
    if (window == nullptr)
        return false;
    if (QTest::qWaitForWindowActive(window.data(), 10000))
        return true;
    if (window == nullptr || !window->isVisible())
        return false;
    window->activateWindow();
    return window != nullptr && QTest::qWaitForWindowActive(window.data(), 20000);
}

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

// Records every modal window that shows while it lives and closes it: for steps that must ask nothing.
class NoQuestions {
public:
    NoQuestions()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QPointer<QWidget> modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible())
                return;
            QString text = modal->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(modal.data()))
                text += QStringLiteral(": ") + box->text();
            asked << text;
            if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
                dialog->reject();
            if (modal && modal->isVisible())
                modal->close();
        });
        m_timer.start();
    }
    QStringList asked;

private:
    QTimer m_timer;
};
