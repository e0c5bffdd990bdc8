// SPDX-License-Identifier: MIT
// VELM's windows on the display at their default size, in English: the main window with each page of the
// project tree clicked in turn, the windows the Options, Database, Outputs and "?" menus open (items
// clicked in the menus), the calculation window of a two-day run and the windows of its results, and the
// layer material data dialog of the component editor. Each is handed to the text-fit checker; the list
// and a screenshot per window land in the build folder (TextFit_VELM.txt, TextFit_VELM_*.png).
#include "../../../core/widgets/tests/MenuClicks.h"
#include "Daten_Typ.h"
#include "ExampleWall.h"
#include "GlobalSettings.h"
#include "GridLibrary.h"
#include "MainWindowFixture.h"
#include "MessageHost.h"
#include "RegistryReader.h"
#include "TBauteil_LSR.h"
#include "TClimateImpl.h"
#include "TDane.h"
#include "TForm_Hauptfenster.h"
#include "TForm_MaterialBearbeiten.h"
#include "TKlima_LSR.h"
#include "TVariante_LSR.h"
#include "TextFitChecker.h"
#include "VelmCalculation.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const QString kStockClimate
    = QStringLiteral(VELM_TEST_SOURCE_DIR "/../../data/climate/USA_CA_San_Francisco_TMY3.epw");

// Windows whose faults are still open: their faults are printed as known faults and do not fail the test.
// None: every fault fails.
const QStringList kKnownFaultyWindows = {};

// Answers every question with its default and records nothing: the test looks at windows only.
class QuietHost final : public MessageHost {
public:
    int ShowMessage(const MessageRequest& request) override
    {
        texts.append(request.text);
        return MessageAnswer::No;
    }
    bool ShowWarnings(QObject*, const QStringList&) override { return true; }
    QStringList texts;
};

class VelmTextFit : public MainWindowFixture<QuietHost> {
protected:
    static std::unique_ptr<TForm_Hauptfenster> MakeWindow() { return NewWindow(); }

    // The example wall over two days with the stock climate outside, saved as a project.
    std::unique_ptr<TForm_Hauptfenster> OpenedWindow();

    QString WriteProject()
    {
        const QString file = m_home.filePath(QStringLiteral("wall.v5p"));
        auto window = MakeWindow();
        window->StartUp();
        EXPECT_TRUE(window->Started());
        TVariante_LSR& variant = *window->Document().Current().Cases().At(0);
        BuildExampleCase(variant, 2);
        TClimateImpl exterior(0);
        exterior.SetRecord(&variant.Climate());
        exterior.SetClimateSelectTypeID(1);
        exterior.SetClimateFileName(kStockClimate);
        window->Context().projectFileName = file;
        QString error;
        EXPECT_EQ(window->Document().Save(false, &error), 0) << error.toStdString();
        return file;
    }
};

// Clicks a node of the project tree as a user does.
void ClickNode(QTreeWidget& tree, QTreeWidgetItem* item)
{
    tree.scrollToItem(item);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    QTest::qWait(20);
}

QString NodeName(const QTreeWidgetItem* item)
{
    QString name = item->text(0);
    for (const QTreeWidgetItem* p = item->parent(); p && p->parent(); p = p->parent())
        name = p->text(0).section(u' ', 0, 0) + u'/' + name;
    return name;
}

// The main window with the example project, as the program shows it.
std::unique_ptr<TForm_Hauptfenster> VelmTextFit::OpenedWindow()
{
    const QString file = WriteProject();
    auto window = MakeWindow();
    InstallCalculationWindows(*window);
    window->StartUp();
    window->FileToOpen = file;
    EXPECT_TRUE(window->OpenProject(false));
    return window;
}

struct MenuItem {
    const char* action;
    const char* name;
};

void CheckMenuWindows(TForm_Hauptfenster& window, TextFitReport& report, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        QAction* action = window.CommandAction(QString::fromLatin1(item.action));
        ASSERT_NE(action, nullptr) << item.action;
        report.CheckOpened(QString::fromLatin1(item.name), [&] { ClickMenuItem(window, action); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(VelmTextFit, MainWindowWithEachPageOfTheTree)
{
    auto window = OpenedWindow();
    TextFitReport report(QStringLiteral("VELM-Pages"), kKnownFaultyWindows);
    report.Check(window.get(), QStringLiteral("Main window"));

    // Every node of the project tree, clicked: the main window with the node's page.
    QTreeWidget* tree = window->TreeView_Project();
    QList<QTreeWidgetItem*> nodes;
    std::function<void(QTreeWidgetItem*)> collect = [&](QTreeWidgetItem* item) {
        nodes.append(item);
        item->setExpanded(true);
        for (int i = 0; i < item->childCount(); ++i)
            collect(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        collect(tree->topLevelItem(i));
    ASSERT_GT(nodes.size(), 5);
    for (QTreeWidgetItem* node : nodes) {
        ClickNode(*tree, node);
        report.Check(window.get(), QStringLiteral("Page ") + NodeName(node));
    }

    // The dialogs the pages' buttons open, clicked on their pages.
    struct PageButton {
        const char* page; // the node's text
        const char* button; // the button's caption
        const char* name;
    };
    const PageButton buttons[] = {
        { "Assembly/Monitor Positions", "Sources, Sinks", "Sources, Sinks" },
        { "Assembly/Monitor Positions", "Example Cases", "Example Cases" },
        { "Outdoor (Left Side)", "Browse...", "Climate File Selection" },
        { "Outdoor (Left Side)", "Details...", "Climate File Details" },
    };
    for (const PageButton& b : buttons) {
        const auto node = std::find_if(nodes.begin(), nodes.end(),
            [&](const QTreeWidgetItem* item) { return item->text(0) == QString::fromUtf8(b.page); });
        ASSERT_NE(node, nodes.end()) << b.page;
        ClickNode(*tree, *node);
        QPushButton* button = nullptr;
        for (QPushButton* candidate : window->findChildren<QPushButton*>())
            if (candidate->text() == QString::fromUtf8(b.button) && candidate->isVisible()
                && candidate->isEnabled())
                button = candidate;
        ASSERT_NE(button, nullptr) << b.button << " on " << b.page;
        report.CheckOpened(QString::fromUtf8(b.name),
            [&] { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(VelmTextFit, WindowsOfTheOptionsDatabaseAndHelpMenus)
{
    auto window = OpenedWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TextFitReport report(QStringLiteral("VELM-Dialogs"), kKnownFaultyWindows);
    // The component editor's layer material data dialog, as a double click on a layer opens it.
    TVariante_LSR& variant = *window->Document().Current().Cases().At(0);
    report.CheckOpened(QStringLiteral("Layer/Material Data"),
        [&] { EditLayerMaterials(variant.Component().Layers, 1, window.get()); });
    CheckMenuWindows(*window, report,
        {
            { "Einheiten1", "Options: Unit System" },
            { "Warnungen1", "Options: Warnings" },
            { "Ergebnisdaten1", "Options: Result Data" },
            { "ExportFormat1", "Options: Export Format" },
            { "N18", "Options: Language" },
            { "Materialien1", "Database: Materials" },
            { "Bauteile1", "Database: Constructions" },
            { "About1", "About VELM" },
        });
}

TEST_F(VelmTextFit, CalculationAndResultWindows)
{
    auto window = OpenedWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TextFitReport report(QStringLiteral("VELM-Results"), kKnownFaultyWindows);
    // A run: the calculation window while it computes (left to finish), then the status window it leaves.
    report.CheckOpenedInTurn(
        [&] { ClickMenuItem(*window, window->CommandAction(QStringLiteral("Rechnen2"))); },
        { { QStringLiteral("Calculation window"), false },
            { QStringLiteral("Status after the run"), true } });
    m_host.texts.clear();
    CheckMenuWindows(*window, report,
        {
            { "Eingabedaten1", "Input Data Summary" },
            { "Grafik1", "Result Graphs" },
            { "Messdaten1", "Measured Data" },
            { "ASCIIAusgabe1", "ASCII-Export" },
        });
    EXPECT_TRUE(m_host.texts.isEmpty()) << m_host.texts.join(u'\n').toStdString();
    // The quick graphs in the page area.
    report.CheckOpened(
        QStringLiteral("Quick Graph"),
        [&] { ClickMenuItem(*window, window->CommandAction(QStringLiteral("QuickGraph1"))); }, true,
        window.get());
}

} // namespace
