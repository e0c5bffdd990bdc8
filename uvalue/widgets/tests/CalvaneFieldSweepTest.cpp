// SPDX-License-Identifier: MIT
// The field sweep over the U-value tool: its main window with a calculated case, and the calculation options
// opened with their tool button, every field found by walking the widgets and typed into the ways users type
// (FieldSweep.h); a dialog's entry is taken with OK and read back from the dialog opened again, which shows
// the options the window keeps. The locale is the one the process's environment names: the test is
// registered once per locale.
#include "../../../core/widgets/tests/FieldSweep.h"
#include "../../core/tests/ExchangeFiles.h"
#include "CalvaneDialogs.h"
#include "CalvaneFolders.h"
#include "MessageHost.h"
#include "TFormMainCalvane.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <iostream>

namespace {

TEST(CalvaneFieldSweep, MainWindowAndCalculationOptions)
{
    ScriptedMessageHost host;
    host.fallbackAnswer = MessageAnswer::Ok;
    ScopedMessageHost scopedHost { host };
    CalvaneFolders folders;
    folders.LayOut();
    if (HasFatalFailure())
        return;
    ExchangeDescriptor d;
    d.caseId = QStringLiteral("1_1");
    d.caseName = QStringLiteral("Brick wall 240 mm");
    d.rDry = GeneralNumber(5.0);
    d.rU80 = GeneralNumber(4.5);
    const QString caseFile = WriteExchangeFiles(
        folders.cases, QStringLiteral("a"), d, SteadyRecords(24 * 40, -2.0, 20.0, 5.0, 0.13, 0.04));

    TFormMainCalvane window(folders.Paths());
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Start({ caseFile });
    ASSERT_EQ(window.CaseCount(), 1);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    fieldsweep::Sweep sweep([&] { return host.messages.size(); },
        [&](qsizetype since) {
            QStringList texts;
            for (qsizetype i = since; i < host.messages.size(); ++i)
                texts << host.messages[i].text;
            return texts;
        });

    // The main window's pages, each chosen with a click on its tab.
    QTabBar* tabs = window.Pages()->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        QTest::qWait(30);
        fieldsweep::WalkWindow(
            sweep, QStringLiteral("Calvane: ") + tabs->tabText(i).remove(u'&'), &window, true);
    }
    sweep.CannotDrive(
        QStringLiteral("Calvane"), QStringLiteral("a case's name in the case tree (renamed in place)"));

    // Calculation Options through its tool button.
    auto* button = window.findChild<QToolButton*>(QStringLiteral("btbOptions"));
    ASSERT_NE(button, nullptr);
    fieldsweep::DialogAccess options;
    options.name = QStringLiteral("Calvane: Calculation Options");
    options.open = [button] { QTest::mouseClick(button, Qt::LeftButton); };
    options.shown = []() -> QDialog* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<TFormOptions*>(w); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    };
    options.accept = fieldsweep::ClickOk;
    fieldsweep::WalkDialog(sweep, options);

    const QStringList faults = sweep.Report(std::cout);
    for (const QString& fault : faults)
        ADD_FAILURE() << fault.toStdString();
}

} // namespace
