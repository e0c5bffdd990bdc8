// SPDX-License-Identifier: MIT
// The U-value tool's windows on the display at their default size, in English: the main window with two
// calculated cases on each of its pages (tabs clicked), the calculation options (its tool button clicked)
// and the chart editor of a chart. Each is handed to the text-fit checker; the list and a screenshot per
// window land in the build folder (TextFit_Calvane.txt, TextFit_Calvane_*.png).
#include "../../core/tests/ExchangeFiles.h"
#include "CalvaneFolders.h"
#include "MessageHost.h"
#include "TFormMainCalvane.h"
#include "TextFitChecker.h"

#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Windows whose faults are still open: their faults are printed as known faults and do not fail the test.
const QStringList kKnownFaultyWindows = {};

TEST(CalvaneTextFit, EveryWindowAtItsDefaultSize)
{
    ScriptedMessageHost host;
    ScopedMessageHost scopedHost { host };
    CalvaneFolders folders;
    folders.LayOut();
    if (HasFatalFailure())
        return;
    const QString& cases = folders.cases;
    CalvanePaths paths = folders.Paths();
    const auto caseFile = [&](const QString& prefix, const QString& caseId, double r) {
        ExchangeDescriptor d;
        d.caseId = caseId;
        d.caseName = prefix;
        d.rDry = GeneralNumber(r);
        d.rU80 = GeneralNumber(r * 0.9);
        return WriteExchangeFiles(cases, prefix, d, SteadyRecords(24 * 40, -2.0, 20.0, r, 0.13, 0.04));
    };

    TFormMainCalvane window(paths);
    window.show();
    window.Start({ caseFile(QStringLiteral("Brick wall 240 mm"), QStringLiteral("1_1"), 5.0),
        caseFile(QStringLiteral("Timber frame wall"), QStringLiteral("1_2"), 3.0) });
    ASSERT_EQ(window.CaseCount(), 2);
    window.SelectCase(0);
    TextFitReport report(QStringLiteral("Calvane"), kKnownFaultyWindows);
    QTabBar* tabs = window.Pages()->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        report.Check(&window, QStringLiteral("Main window: ") + tabs->tabText(i).remove(u'&'));
    }

    auto* options = window.findChild<QToolButton*>(QStringLiteral("btbOptions"));
    ASSERT_NE(options, nullptr);
    report.CheckOpened(QStringLiteral("Calculation Options"),
        [&] { QTest::mouseClick(options, Qt::LeftButton, {}, options->rect().center()); });
    report.CheckOpened(QStringLiteral("Chart editor"), [&] { window.EditChartOf(window.ActiveRChart()); });
}

} // namespace
