// SPDX-License-Identifier: MIT
// The field sweep over the U-value tool: its main window with a calculated case, and the dialogs its buttons
// open (every button of the window clicked), every field found by walking the widgets and typed into the ways
// users type (FieldSweep.h); a dialog's entry is taken with OK and read back from the dialog opened again,
// which shows the options the window keeps. The locale is the one the process's environment names: the test
// is registered once per locale.
#include "../../core/tests/ExchangeFiles.h"
#include "CalvaneDialogs.h"
#include "CalvaneFolders.h"
#include "FieldSweep.h"
#include "MessageHost.h"
#include "TFormMainCalvane.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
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

    // The main window, its pages reached by clicks on their tabs where their fields are hidden.
    fieldsweep::WalkWindow(sweep, QStringLiteral("Calvane: main window"), &window, true);
    sweep.Excuse({ QStringLiteral("Calvane: case tree"), {}, QStringLiteral("an item renamed in place"),
        QStringLiteral(
            "a case's name is a tree item's text, renamed by the tree's own editor; the case tests "
            "rename it") });
    sweep.CannotDrive(QStringLiteral("Calvane: case tree"), QStringLiteral("a case's name"),
        QStringLiteral("an item renamed in place"));

    // Every button of the window: the dialog it shows walked, or the reason it opens none written here.
    fieldsweep::CommandWalk walk;
    const QString noFields = QStringLiteral("shows no dialog with fields: ");
    walk.notDialogs = {
        { QStringLiteral("btbOpen"),
            noFields + QStringLiteral("the file dialog that picks case descriptions") },
        { QStringLiteral("btbCalc"), noFields + QStringLiteral("calculates the cases") },
        { QStringLiteral("btbDelCase"), noFields + QStringLiteral("removes the chosen case") },
        { QStringLiteral("btbExportASC"), noFields + QStringLiteral("copies the results to the clipboard") },
        { QStringLiteral("btbExportPIC"), noFields + QStringLiteral("copies the picture to the clipboard") },
        { QStringLiteral("btbPrintPDF"),
            noFields + QStringLiteral("the file dialog names the PDF file written") },
        { QStringLiteral("btbHelp"), noFields + QStringLiteral("opens the guide in another program") },
    };
    walk.shown = []() -> QDialog* { return fieldsweep::ShownDialog(); };
    fieldsweep::WalkCommands(sweep, QStringLiteral("Calvane"), fieldsweep::ButtonCommands(window), walk);

    const QStringList faults = sweep.Report(std::cout);
    for (const QString& fault : faults)
        ADD_FAILURE() << fault.toStdString();
}

} // namespace
