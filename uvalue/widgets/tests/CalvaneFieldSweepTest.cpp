// SPDX-License-Identifier: MIT
// The field sweep over the U-value tool: its main window with a calculated case, the case's name in the tree,
// the dialogs its buttons open (every button of the window clicked) and the chart editors a double click on a
// chart opens; every field found by walking the widgets and typed into the ways users type (FieldSweep.h); a
// dialog's entry is taken with OK and read back from the dialog opened again, which shows the options the
// window keeps or the chart as it stands. The locale is the one the process's environment names: the test is
// registered once per locale.
#include "../../core/tests/ExchangeFiles.h"
#include "CalvaneDialogs.h"
#include "CalvaneFolders.h"
#include "FieldSweep.h"
#include "MessageHost.h"
#include "PointerClicks.h"
#include "TFormMainCalvane.h"

#include <QApplication>
#include <QChartView>
#include <QDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <iostream>
#include <memory>

namespace {

// The window with one calculated case, shown and active, and the sweep over it.
class CalvaneFieldSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.fallbackAnswer = MessageAnswer::Ok;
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
        shown = std::make_unique<TFormMainCalvane>(folders.Paths());
        shown->resize(1000, 700);
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
        shown->Start({ caseFile });
        ASSERT_EQ(shown->CaseCount(), 1);
        shown->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown.get(), 20000));
    }

    void Report()
    {
        const QStringList faults = sweep.Report(std::cout);
        for (const QString& fault : faults)
            ADD_FAILURE() << fault.toStdString();
    }

    ScriptedMessageHost host;
    ScopedMessageHost scopedHost { host };
    CalvaneFolders folders;
    std::unique_ptr<TFormMainCalvane> shown;
    fieldsweep::Sweep sweep { [this] { return host.messages.size(); },
        [this](qsizetype since) {
            QStringList texts;
            for (qsizetype i = since; i < host.messages.size(); ++i)
                texts << host.messages[i].text;
            return texts;
        } };
};

TEST_F(CalvaneFieldSweep, MainWindowAndCalculationOptions)
{
    TFormMainCalvane& window = *shown;
    // The main window, its pages reached by clicks on their tabs where their fields are hidden.
    fieldsweep::WalkWindow(sweep, QStringLiteral("Calvane: main window"), &window, true);

    // The case's name: a double click on its item in the tree opens the tree's editor on it, Enter takes the
    // name into the case, Escape leaves it as it was.
    QTreeWidget* tree = window.RootItem()->treeWidget();
    const auto caseItem = [&window] { return window.RootItem()->child(0); };
    bool kindChecked = false;
    fieldsweep::Field caseName;
    caseName.window = QStringLiteral("Calvane: case tree");
    caseName.name = QStringLiteral("a case's name");
    caseName.widgetKind = QStringLiteral("tree item editor");
    caseName.kind = fieldsweep::Kind::Text;
    caseName.escapeRestores = true;
    caseName.clickSelects = true;
    // The editor is the tree's own, made when the name is opened: its kind is checked there, as the walk
    // checks a field's it finds.
    caseName.open = [this, tree, caseItem, &kindChecked]() -> QWidget* {
        const QRect item = tree->visualItemRect(caseItem());
        DoubleClickAt(
            tree->viewport(), QPoint(item.left() + std::min(20, item.width() / 2), item.center().y()));
        QLineEdit* editor = nullptr;
        QTest::qWaitFor(
            [&] {
                editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                return editor != nullptr && tree->isAncestorOf(editor);
            },
            5000);
        if (editor == nullptr || !tree->isAncestorOf(editor))
            return nullptr;
        if (!kindChecked) {
            kindChecked = true;
            sweep.CheckKind(QStringLiteral("Calvane: case tree"), QStringLiteral("a case's name"), editor);
        }
        return editor;
    };
    caseName.value = [&window] { return window.Case(0).CaseName; };
    sweep.Drive(caseName);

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

    Report();
}

TEST_F(CalvaneFieldSweep, ChartEditors)
{
    TFormMainCalvane& window = *shown;
    // An axis's ends are each limited by the other at OK (a time axis's are a date and a time of day each,
    // "Minimum Time" the time of the minimum): a sample of one end inside the field's own range can stand
    // beyond the other end.
    for (const char* end : { "Minimum", "Maximum" })
        sweep.Skip({ QStringLiteral("Chart editor"), QLatin1String(end), {},
            QStringLiteral("an end of an axis's range, which OK checks against the other end: the sweep's "
                           "samples cannot know that limit; ChartEditorTest types the forms OK refuses") });
    // The chart editors: a double click on a chart, its page chosen with a click on its tab first. The
    // editor shows the chart as it stands, so the entry taken with OK is read back in the editor opened
    // again.
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pgc"));
    ASSERT_NE(pages, nullptr);
    const std::pair<QChartView*, QString> charts[] = {
        { window.ActiveRChart(), QStringLiteral("the R-value chart of the case") },
        { window.AllRChart(), QStringLiteral("the R-value chart of all cases") },
        { window.ActiveUChart(), QStringLiteral("the U-value chart of the case") },
        { window.AllUChart(), QStringLiteral("the U-value chart of all cases") },
    };
    for (const auto& [view, title] : charts) {
        fieldsweep::DialogAccess editor;
        editor.name = QStringLiteral("Calvane > ") + title + QStringLiteral(" > Chart editor");
        editor.open = [pages, view] {
            for (int i = 0; i < pages->count(); ++i)
                if (pages->widget(i)->isAncestorOf(view) && pages->currentIndex() != i)
                    ClickAt(pages->tabBar(), pages->tabBar()->tabRect(i).center());
            DoubleClickAt(view->viewport(), view->viewport()->rect().center());
        };
        editor.shown = [] { return fieldsweep::ShownDialog(); };
        editor.accept = fieldsweep::ClickOk;
        fieldsweep::WalkDialog(sweep, editor);
    }

    Report();
}

} // namespace
