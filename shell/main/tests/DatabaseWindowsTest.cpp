// SPDX-License-Identifier: MIT
// The material database as a user meets it in the main window on the display: stock materials assigned in
// turn to a layer of the example wall through the component editor and its kept browser, each followed by
// a short run; a new empty layer; the machine's "DBEdit" setting; the Help buttons and F1 of the database
// windows; a material pasted from the layer editor into the kept browser's list; a stock material copied
// while the units are IP.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../../core/widgets/tests/WindowFraming.h"
#include "ColorTools.h"
#include "DatabaseConnection.h"
#include "DatabaseServices.h"
#include "Daten_Typ.h"
#include "ExampleWall.h"
#include "GlobalSettings.h"
#include "GridLibrary.h"
#include "MainWindowFixture.h"
#include "MessageHost.h"
#include "RegistryReader.h"
#include "SqlHelpers.h"
#include "TBauteil_LSR.h"
#include "TClimateImpl.h"
#include "TDB_Material.h"
#include "TDane.h"
#include "TErgRechnung_LSR.h"
#include "TForm_Bauteile.h"
#include "TForm_DB_BTBearbeiten.h"
#include "TForm_DB_MaterialBearbeiten.h"
#include "TForm_Datenbank_Help_Bauteile.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TForm_Datenbank_Kataloge.h"
#include "TForm_GrafikAusgabe.h"
#include "TForm_Hauptfenster.h"
#include "TForm_MaterialBearbeiten.h"
#include "TForm_RechenVerlauf.h"
#include "TSchicht.h"
#include "TTabela.h"
#include "TVELMDialog.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"
#include "VelmCalculation.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// In the database material editor: the user's catalogue assigned on the page "Assign Catalog" (a
// double-click on it), then OK.
void AssignToOwnCatalogueAndConfirm(TForm_DB_MaterialBearbeiten& materialEditor)
{
    QTabBar* tabs = materialEditor.PageControl()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
        tabs->tabRect(TForm_DB_MaterialBearbeiten::pgCatalogues).center());
    QListWidget* all = materialEditor.ListBox_AllCatalogs();
    const QList<QListWidgetItem*> own
        = all->findItems(QStringLiteral("User Defined Catalog"), Qt::MatchExactly);
    ASSERT_EQ(own.size(), 1);
    const QPoint at = all->visualItemRect(own.front()).center();
    QTest::mouseClick(all->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(all->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(materialEditor.ListBox_Catalogs()->count(), 1);
    QTest::mouseClick(materialEditor.Button_OK(), Qt::LeftButton);
}

const QString kStockClimate
    = QStringLiteral(VELM_TEST_SOURCE_DIR "/../../data/climate/USA_CA_San_Francisco_TMY3.epw");

// Records every message and answers No; records the help topics asked.
class RecordingHost final : public MessageHost {
public:
    int ShowMessage(const MessageRequest& request) override
    {
        // A new run replaces the results of the last one.
        if (request.text.startsWith(QStringLiteral("Results already exist for current case.")))
            return MessageAnswer::Yes;
        // A layer editor left with Abort after its material was unlocked.
        if (request.text.endsWith(QStringLiteral("Shall these changes be ignored?")))
            return MessageAnswer::Yes;
        if (answerDelete && request.text.contains(QStringLiteral("remove this material")))
            return MessageAnswer::Yes;
        // The switch of the unit system warns of rounding.
        if (request.text.contains(QStringLiteral("Rounding errors are possible.")))
            return MessageAnswer::Yes;
        messages.append(request.text);
        return MessageAnswer::No;
    }
    bool ShowWarnings(QObject*, const QStringList&) override { return true; }
    QStringList messages;
    bool answerDelete = false; // the question before a material is deleted gets Yes
};

struct RecordingHelp final : ContextHelp {
    void ShowContext(int topic) override { topics.push_back(topic); }
    std::vector<int> topics;
};

// A process environment of its own (data and settings folders, machine settings, the grid library), as
// the program has it.
class DatabaseWindows : public MainWindowFixture<RecordingHost> {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_helpScope = std::make_unique<ScopedContextHelp>(m_help);
    }
    void TearDown() override
    {
        m_helpScope.reset();
        MainWindowFixture::TearDown();
    }

    static std::unique_ptr<TForm_Hauptfenster> MakeWindow() { return NewWindow(); }

    // The example wall over `days` days with the stock climate outside, saved and opened in a window on
    // the screen with its component page shown.
    std::unique_ptr<TForm_Hauptfenster> OpenExampleOnScreen(int days)
    {
        const QString file = m_home.filePath(QStringLiteral("wall.v5p"));
        {
            auto writer = MakeWindow();
            writer->StartUp();
            TVariante_LSR& variant = *writer->Document().Current().Cases().At(0);
            BuildExampleCase(variant, days);
            TClimateImpl exterior(0);
            exterior.SetRecord(&variant.Climate());
            exterior.SetClimateSelectTypeID(1);
            exterior.SetClimateFileName(kStockClimate);
            writer->Context().projectFileName = file;
            QString error;
            EXPECT_EQ(writer->Document().Save(false, &error), 0) << error.toStdString();
        }
        auto window = MakeWindow();
        InstallCalculationWindows(*window);
        window->StartUp();
        window->FileToOpen = file;
        EXPECT_TRUE(window->OpenProject(false));
        window->resize(1400, 900);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->SelectNode(window->Context().currentCase->Component().Node);
        QApplication::processEvents();
        m_host.messages.clear();
        return window;
    }

    static TForm_Bauteile& Editor(TForm_Hauptfenster& window)
    {
        // The form has no meta-object of its own: found among the widgets by its type.
        TForm_Bauteile* editor = nullptr;
        for (QWidget* w : window.findChildren<QWidget*>())
            if (auto* form = dynamic_cast<TForm_Bauteile*>(w))
                editor = form;
        EXPECT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isVisible());
        return *editor;
    }

    // A click on a radio button's indicator (a wide button takes no click beyond its text).
    static void ClickRadio(QRadioButton* radio)
    {
        QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(8, radio->height() / 2));
    }

    // A click on row `row` (from 1) of the layer table, in table mode.
    static void ClickLayerRow(TForm_Bauteile& editor, int row)
    {
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        ClickRadio(editor.radioTable);
        ASSERT_TRUE(editor.TableMode());
        QApplication::processEvents();
        const QRect cell = editor.Tabela4->CellRect(row, 0);
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(editor.Tabela4, Qt::LeftButton, Qt::NoModifier, cell.center());
        EXPECT_EQ(editor.CurrentLayerIndex(), row - 1);
    }

    // "Material Database", a click on the row of the material named `name` in the browser's list (as it
    // opens) and "Assign".
    static void AssignThroughTheBrowser(TForm_Bauteile& editor, const QString& name, bool screenshot = false)
    {
        DriveModal<TForm_Datenbank_Help_Materialien>(
            [&] { QTest::mouseClick(editor.Button1, Qt::LeftButton); },
            [&](TForm_Datenbank_Help_Materialien& browser) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
                EXPECT_TRUE(browser.IsAssignment());
                QTableView* grid = browser.DBGrid_M();
                const QAbstractItemModel* model = grid->model();
                int row = -1;
                for (int r = 0; r < model->rowCount(); ++r)
                    if (browser.State().Value(r, QStringLiteral("Name")).toString() == name)
                        row = r;
                ASSERT_GE(row, 0) << name.toStdString() << " is not listed";
                int column = 0;
                while (grid->isColumnHidden(column))
                    ++column;
                const QModelIndex index = model->index(row, column);
                grid->scrollTo(index);
                QTest::mouseClick(
                    grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
                EXPECT_EQ(browser.State().CurrentRow(), row);
                // The functions of the material are shown before it is assigned.
                QTRY_VERIFY(browser.State().LoadsCompleted() > 0 && !browser.State().LoadPending());
                if (screenshot)
                    browser.grab().save(QDir(QCoreApplication::applicationDirPath())
                                            .filePath(QStringLiteral("MaterialBrowserAssignment.png")));
                QTest::mouseClick(browser.Button_Assign(), Qt::LeftButton);
            });
    }

    // Run (F5) of the current case; the status window that follows is closed. Answers the case's final
    // total water content [kg/m²] as text.
    QString RunCase(TForm_Hauptfenster& window, bool screenshot = false)
    {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // The calculation window runs by itself; the status window that follows it is closed.
        bool shown = false;
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* status = qobject_cast<TForm_RechenVerlauf*>(w);
                if (status == nullptr || !status->isVisible() || shown)
                    continue;
                shown = true;
                if (screenshot)
                    status->grab().save(QDir(QCoreApplication::applicationDirPath())
                                            .filePath(QStringLiteral("StatusAfterAssignment.png")));
                QTest::mouseClick(status->CloseButton(), Qt::LeftButton);
            }
        });
        driver.start();
        QTest::keyClick(&window, Qt::Key_F5);
        driver.stop();
        EXPECT_TRUE(shown);
        return window.Context().currentCase->Statistics().GetString(TErgRechnung_LSR::fTotalWCEnd).trimmed();
    }

    // Material n as the database gives it, without its per-language texts.
    static std::unique_ptr<TDB_Material> StockMaterial(int n)
    {
        auto material = std::make_unique<TDB_Material>();
        material->LoadFromDB(n);
        material->Language.ClearItems();
        return material;
    }

    static int MaterialNumber(const QString& name)
    {
        QSqlQuery q = RunSql(
            QStringLiteral("SELECT Material_Nr FROM Material_Language WHERE Name = ? AND Language_Nr = 1"),
            { name }, QStringLiteral("test"));
        return q.next() ? q.value(0).toInt() : 0;
    }

    void SetMachineSetting(const QString& key, const QString& name, const QString& value)
    {
        QSettings ini(MachineIni(), QSettings::IniFormat);
        ini.setValue(key + u'/' + name, value);
        ini.sync();
    }

    RecordingHelp m_help;
    std::unique_ptr<ScopedContextHelp> m_helpScope;
};

} // namespace

// Three stock materials in turn on the brick layer of the example, each through the clicks a user makes:
// each time the layer holds the material's whole record, the editor's edits, tables, picture and hint name
// it, and a three-day run calculates with it (its status names it, and the final water contents differ).
TEST_F(DatabaseWindows, ThreeStockMaterialsInTurnOnTheMiddleLayer)
{
    auto window = OpenExampleOnScreen(3);
    TForm_Bauteile& editor = Editor(*window);
    TBauteil_LSR& component = window->Context().currentCase->Component();
    ASSERT_EQ(component.Layers.Count(), 3);
    const QString brick = component.Layer(1)->Material.GetString(TDB_Material::fName);

    const QString picks[] = { QStringLiteral("Concrete (EnergyPlus HAMT sample)"),
        QStringLiteral("Spruce (EnergyPlus HAMT sample)"),
        QStringLiteral("Plasterboard (EnergyPlus HAMT sample)") };
    QStringList finalWater;
    for (const QString& name : picks) {
        SCOPED_TRACE(name.toStdString());
        const bool first = finalWater.isEmpty();
        ClickLayerRow(editor, 2);
        ClickRadio(editor.radioGraph);
        ASSERT_FALSE(editor.TableMode());
        AssignThroughTheBrowser(editor, name, first);
        QApplication::processEvents();

        // The layer's record is the database's, whole.
        const TSchicht& layer = *component.Layer(1);
        const int number = MaterialNumber(name);
        ASSERT_GT(number, 0);
        const std::unique_ptr<TDB_Material> expected = StockMaterial(number);
        EXPECT_TRUE(layer.Material.IsEqual(*expected));
        EXPECT_EQ(layer.Material.GetString(TDB_Material::fName), name);
        EXPECT_EQ(layer.Material.GetLongInt(TDB_Material::fMaterialNr), number);
        // The other layers keep theirs.
        EXPECT_NE(component.Layer(0)->Material.GetString(TDB_Material::fName), name);

        // What the editor shows: the name edit, the caption over the tables, the picture in the material's
        // colour and the name as hint over the layer.
        EXPECT_EQ(editor.tedit_typSchichtName->text(), name);
        EXPECT_TRUE(editor.Label15->text().endsWith(name)) << editor.Label15->text().toStdString();
        const assembly::LayerExtent& extent = editor.LayerExtents().at(1);
        const assembly::Bands& bands = editor.CurrentBands();
        const QPoint inside((extent.left + extent.right) / 2, (bands.rowTop + bands.rowBottom) / 2);
        EXPECT_EQ(editor.Picture().pixelColor(inside).rgb(),
            ColorToQColor(layer.Material.GetLongInt(TDB_Material::fColour)).rgb());
        EXPECT_EQ(editor.HintAt(Qt::NoButton, inside), name);
        if (first)
            EXPECT_TRUE(editor.grab().save(QDir(QCoreApplication::applicationDirPath())
                                               .filePath(QStringLiteral("ComponentAfterAssignment.png"))));

        // A short run calculates with it: no message, the status names the layer's material.
        const QString water = RunCase(*window, first);
        EXPECT_TRUE(m_host.messages.isEmpty()) << m_host.messages.join(u'|').toStdString();
        m_host.messages.clear();
        const TLista_TSchichtErg& results = window->Context().currentCase->Statistics().LayerResults();
        ASSERT_EQ(results.Count(), 3);
        EXPECT_EQ(results.At(1)->GetString(TSchichtErg::fLayerName), name);
        ASSERT_FALSE(water.isEmpty());
        finalWater.append(water);
        if (first) {
            // The result graphs of the run (F9) and their Help: 1007.
            m_help.topics.clear();
            window->activateWindow();
            QApplication::setActiveWindow(window.get());
            QTRY_VERIFY(QApplication::activeWindow() == window.get());
            DriveModal<TForm_GrafikAusgabe>([&] { QTest::keyClick(window.get(), Qt::Key_F9); },
                [&](TForm_GrafikAusgabe& graphs) {
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graphs));
                    for (QPushButton* b : graphs.findChildren<QPushButton*>())
                        if (b->text() == QStringLiteral("&Help"))
                            QTest::mouseClick(b, Qt::LeftButton);
                    graphs.reject();
                });
            EXPECT_EQ(m_help.topics, std::vector<int> { 1007 });
            m_host.messages.clear();
        }
    }
    EXPECT_NE(picks[0], brick);
    // Three materials, three results.
    EXPECT_EQ(QSet<QString>(finalWater.begin(), finalWater.end()).size(), 3)
        << finalWater.join(u' ').toStdString();
}

// A new layer has no material: the run names the layer and says so; with a stock material assigned through
// the browser the case runs.
TEST_F(DatabaseWindows, ANewEmptyLayerRunsOnceAMaterialIsAssigned)
{
    auto window = OpenExampleOnScreen(2);
    TForm_Bauteile& editor = Editor(*window);
    TBauteil_LSR& component = window->Context().currentCase->Component();
    QTest::mouseClick(editor.Button_NeuSchicht, Qt::LeftButton);
    ASSERT_EQ(component.Layers.Count(), 4);
    ASSERT_EQ(editor.CurrentLayerIndex(), 3);
    const QString layerName = component.Layer(3)->Material.GetString(TDB_Material::fName);
    editor.edit_dicke->setFocus();
    QTest::keyClicks(editor.edit_dicke, QStringLiteral("0.02"));
    EXPECT_EQ(component.Layer(3)->GetString(TSchicht::fThickness), QStringLiteral("0.02"));

    // Without a material the check stops the run before it starts.
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_FALSE(m_host.messages.isEmpty());
    EXPECT_TRUE(m_host.messages.last().contains(layerName)) << m_host.messages.last().toStdString();
    EXPECT_TRUE(m_host.messages.last().contains(QStringLiteral("The layer has no material.")))
        << m_host.messages.last().toStdString();
    EXPECT_FALSE(m_host.messages.last().contains(QStringLiteral("Bulk density")));
    m_host.messages.clear();

    AssignThroughTheBrowser(editor, QStringLiteral("Plasterboard (EnergyPlus HAMT sample)"));
    EXPECT_EQ(component.Layer(3)->Material.GetString(TDB_Material::fName),
        QStringLiteral("Plasterboard (EnergyPlus HAMT sample)"));
    const QString water = RunCase(*window);
    EXPECT_TRUE(m_host.messages.isEmpty()) << m_host.messages.join(u'|').toStdString();
    EXPECT_FALSE(water.isEmpty());
}

// The machine settings hold the program's key without a "DBEdit" value: database editing is offered to the
// layer editor, but the database stays the user's: the stock file is only read, the user's own materials
// are listed beside the stock ones, and a new material goes into the user's file.
TEST_F(DatabaseWindows, DatabaseEditingLeavesTheStockFileReadOnly)
{
    SetMachineSetting(
        QStringLiteral("SOFTWARE/QOR-Software/VELM5"), QStringLiteral("InstDir"), m_home.path());
    // A first start builds the user's database; a material of the user's goes into it.
    QString userFile;
    {
        auto first = MakeWindow();
        first->StartUp();
        ASSERT_TRUE(first->Database().IsOpen());
        userFile = first->Database().UserFile();
        RunSql(QStringLiteral("INSERT INTO main.Material (Material_Nr, Datasource_Nr, Manufacturer_Nr, "
                              "Velm_Mat) VALUES (-7, 0, 0, 1)"),
            {}, QStringLiteral("test"));
        RunSql(QStringLiteral("INSERT INTO main.Material_Quantity (Material_Nr, Bulk_Density, Porosity) "
                              "VALUES (-7, 450, 0.4)"),
            {}, QStringLiteral("test"));
        RunSql(QStringLiteral("INSERT INTO main.Material_Language (Material_Nr, Language_Nr, Name) VALUES "
                              "(-7, 1, 'My lime plaster')"),
            {}, QStringLiteral("test"));
        RunSql(QStringLiteral("INSERT INTO main.Material_Datasource VALUES (-7, 0)"), {},
            QStringLiteral("test"));
    }
    const QString stockFile = QFileInfo(userFile).dir().filePath(StockDatabaseFileName());
    const QDateTime stockWritten = QFileInfo(stockFile).lastModified();

    auto window = MakeWindow();
    window->StartUp();
    EXPECT_TRUE(CurrentGlobalSettings().databaseEditing);
    EXPECT_NE(CurrentGlobalSettings().superUserMode, 2);
    DatabaseConnection& db = window->Database();
    ASSERT_TRUE(db.IsOpen());
    EXPECT_FALSE(db.SuperUserMode());
    // The file opened for writing is the user's; the stock file is attached read-only.
    QSqlQuery files = db.NewQuery();
    ASSERT_TRUE(files.exec(QStringLiteral("PRAGMA database_list")));
    QStringList opened;
    while (files.next())
        opened << files.value(1).toString() + u'=' + QFileInfo(files.value(2).toString()).canonicalFilePath();
    EXPECT_TRUE(opened.contains(QStringLiteral("main=") + QFileInfo(userFile).canonicalFilePath()))
        << opened.join(u' ').toStdString();
    QSqlQuery write = db.NewQuery();
    EXPECT_FALSE(write.exec(QStringLiteral("UPDATE stock.Material SET Color = 1 WHERE Material_Nr = 1")));
    // Both the user's and the stock materials are listed.
    QSqlQuery names = db.NewQuery();
    ASSERT_TRUE(
        names.exec(QStringLiteral("SELECT Material_Nr FROM Material_Language WHERE Language_Nr = 1")));
    std::set<int> numbers;
    while (names.next())
        numbers.insert(names.value(0).toInt());
    EXPECT_TRUE(numbers.count(-7));
    EXPECT_TRUE(numbers.count(5));

    // The browse instance of the database menu lists the user's material under its data source.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    DriveModal<TForm_Datenbank_Help_Materialien>(
        [&] { window->CommandAction(QStringLiteral("Materialien1"))->trigger(); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
            const int source = browser.ComboBox_QuelleM()->findText(QStringLiteral("User Defined"));
            ASSERT_GE(source, 0);
            browser.ComboBox_QuelleM()->setCurrentIndex(source);
            bool listed = false;
            for (int r = 0; r < browser.State().RowCount(); ++r)
                listed = listed
                    || browser.State().Value(r, QStringLiteral("Name")).toString() == "My lime plaster";
            EXPECT_TRUE(listed);
            QTest::mouseClick(browser.Button_Close(), Qt::LeftButton);
        });
    EXPECT_EQ(QFileInfo(stockFile).lastModified(), stockWritten);
}

// Every Help button and F1 of the database windows asks the installed help for the window's topic.
TEST_F(DatabaseWindows, HelpButtonsAndF1AskTheirTopics)
{
    SetMachineSetting(
        QStringLiteral("SOFTWARE/QOR-Software/VELM5"), QStringLiteral("DBEdit"), QStringLiteral("1"));
    auto window = OpenExampleOnScreen(2);
    TForm_Bauteile& editor = Editor(*window);

    // Presses Help, then F1 in the window, then closes it; `Form` is the window's class.
    auto pressHelp = [this](auto* form, QPushButton* help, int topic, const char* what) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form)) << what;
        // F1 goes to the active window, as a user's key does.
        ASSERT_TRUE(ActiveAsAClickMakesIt(*form)) << what;
        m_help.topics.clear();
        ASSERT_NE(help, nullptr) << what;
        QTest::mouseClick(help, Qt::LeftButton);
        QTest::keyClick(form, Qt::Key_F1);
        EXPECT_EQ(m_help.topics, (std::vector<int> { topic, topic })) << what;
    };
    auto helpButton = [](QWidget* form) {
        for (QPushButton* b : form->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&Help") || b->text() == QStringLiteral("Help"))
                return b;
        return static_cast<QPushButton*>(nullptr);
    };

    // The kept material browser of the component editor: 1001.
    DriveModal<TForm_Datenbank_Help_Materialien>([&] { QTest::mouseClick(editor.Button1, Qt::LeftButton); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            pressHelp(&browser, helpButton(&browser), 1001, "material browser (assign)");
            browser.reject();
        });
    // The kept construction browser: 1002.
    DriveModal<TForm_Datenbank_Help_Bauteile>(
        [&] { QTest::mouseClick(editor.Button_Datenbank, Qt::LeftButton); },
        [&](TForm_Datenbank_Help_Bauteile& browser) {
            pressHelp(&browser, helpButton(&browser), 1002, "construction browser (assign)");
            browser.reject();
        });
    // The browse instance of the database menu, its material editor (1017) and its catalogue list and
    // editor (1015).
    DriveModal<TForm_Datenbank_Help_Materialien>(
        [&] { window->CommandAction(QStringLiteral("Materialien1"))->trigger(); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            pressHelp(&browser, helpButton(&browser), 1015, "material browser");
            DriveModal<TForm_DB_MaterialBearbeiten>([&] { browser.Action_New()->trigger(); },
                [&](TForm_DB_MaterialBearbeiten& materialEditor) {
                    pressHelp(&materialEditor, helpButton(&materialEditor), 1017, "material editor");
                    QTest::mouseClick(materialEditor.Button_Abort(), Qt::LeftButton);
                });
            DriveModal<TForm_Datenbank_Kataloge>([&] { browser.Action_EditCatalog()->trigger(); },
                [&](TForm_Datenbank_Kataloge& list) {
                    pressHelp(&list, helpButton(&list), 1015, "material catalogues");
                    DriveModal<TForm_DB_KatalogBearbeiten>(
                        [&] { QTest::mouseClick(list.Button_New(), Qt::LeftButton); },
                        [&](TForm_DB_KatalogBearbeiten& catalogue) {
                            pressHelp(&catalogue, helpButton(&catalogue), 1015, "catalogue editor");
                            QTest::mouseClick(catalogue.Button_Abort(), Qt::LeftButton);
                        });
                    list.reject();
                });
            browser.reject();
        });
    // The construction browser of the database menu (not modal) and its construction editor: 1016, 1018.
    window->CommandAction(QStringLiteral("Bauteile1"))->trigger();
    TForm_Datenbank_Help_Bauteile* constructions = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<TForm_Datenbank_Help_Bauteile*>(w);
            b && b->isVisible() && !b->IsAssignment())
            constructions = b;
    ASSERT_NE(constructions, nullptr);
    pressHelp(constructions, helpButton(constructions), 1016, "construction browser");
    DriveModal<TForm_DB_BTBearbeiten>([&] { constructions->Action_New()->trigger(); },
        [&](TForm_DB_BTBearbeiten& constructionEditor) {
            pressHelp(&constructionEditor, helpButton(&constructionEditor), 1018, "construction editor");
            QTest::mouseClick(constructionEditor.Button_Abort(), Qt::LeftButton);
        });
    QTest::mouseClick(constructions->Button_Close(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The layer editor's "Paste into Material Database" opens the material editor: 1017.
    DriveModal<TForm_MaterialBearbeiten>(
        [&] { QTest::mouseClick(editor.Button_Materialdaten, Qt::LeftButton); },
        [&](TForm_MaterialBearbeiten& layerEditor) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&layerEditor));
            QTest::mouseClick(layerEditor.spbUserMat, Qt::LeftButton);
            ASSERT_TRUE(layerEditor.Button1->isEnabled());
            DriveModal<TForm_DB_MaterialBearbeiten>(
                [&] { QTest::mouseClick(layerEditor.Button1, Qt::LeftButton); },
                [&](TForm_DB_MaterialBearbeiten& materialEditor) {
                    pressHelp(&materialEditor, helpButton(&materialEditor), 1017, "material editor (paste)");
                    QTest::mouseClick(materialEditor.Button_Abort(), Qt::LeftButton);
                });
            layerEditor.reject();
        });
}

// "Paste into Material Database" from the layer editor saves a copy of the layer's material as the user's;
// the component editor's kept browser, opened before, lists it at once. A change of the unit system
// releases both kept browsers.
TEST_F(DatabaseWindows, KeptBrowsersShowAPastedMaterialAndGoWithTheUnitSystem)
{
    SetMachineSetting(
        QStringLiteral("SOFTWARE/QOR-Software/VELM5"), QStringLiteral("DBEdit"), QStringLiteral("1"));
    auto window = OpenExampleOnScreen(2);
    TForm_Bauteile& editor = Editor(*window);
    const QString pasted = QStringLiteral("Brick of my own");
    auto listed = [](TForm_Datenbank_Help_Materialien& browser, const QString& name) {
        const int source = browser.ComboBox_QuelleM()->findText(QStringLiteral("User Defined"));
        EXPECT_GE(source, 0);
        browser.ComboBox_QuelleM()->setCurrentIndex(source);
        for (int r = 0; r < browser.State().RowCount(); ++r)
            if (browser.State().Value(r, QStringLiteral("Name")).toString() == name)
                return true;
        return false;
    };
    // The kept browser, shown once before.
    DriveModal<TForm_Datenbank_Help_Materialien>([&] { QTest::mouseClick(editor.Button1, Qt::LeftButton); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            EXPECT_FALSE(listed(browser, pasted));
            QTest::mouseClick(browser.Button_Close(), Qt::LeftButton);
        });
    ASSERT_TRUE(CurrentMaterialBrowserHost().Exists());

    ClickLayerRow(editor, 2);
    DriveModal<TForm_MaterialBearbeiten>(
        [&] { QTest::mouseClick(editor.Button_Materialdaten, Qt::LeftButton); },
        [&](TForm_MaterialBearbeiten& layerEditor) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&layerEditor));
            QTest::mouseClick(layerEditor.spbUserMat, Qt::LeftButton);
            ASSERT_TRUE(layerEditor.Button1->isEnabled());
            DriveModal<TForm_DB_MaterialBearbeiten>(
                [&] { QTest::mouseClick(layerEditor.Button1, Qt::LeftButton); },
                [&](TForm_DB_MaterialBearbeiten& materialEditor) {
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&materialEditor));
                    materialEditor.Edit_Name()->selectAll();
                    QTest::keyClicks(materialEditor.Edit_Name(), pasted);
                    QTest::keyClick(materialEditor.Edit_Name(), Qt::Key_Tab);
                    AssignToOwnCatalogueAndConfirm(materialEditor);
                });
            layerEditor.reject();
        });
    EXPECT_TRUE(m_host.messages.isEmpty()) << m_host.messages.join(u'|').toStdString();
    DriveModal<TForm_Datenbank_Help_Materialien>([&] { QTest::mouseClick(editor.Button1, Qt::LeftButton); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            EXPECT_TRUE(listed(browser, pasted));
            QTest::mouseClick(browser.Button_Close(), Qt::LeftButton);
        });

    // Deleted again through Database > Materials, the material is gone from the kept browser too.
    m_host.answerDelete = true;
    DriveModal<TForm_Datenbank_Help_Materialien>(
        [&] { ClickMenuItem(*window, window->CommandAction(QStringLiteral("Materialien1"))); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            ASSERT_TRUE(listed(browser, pasted));
            QTableView* grid = browser.DBGrid_M();
            ASSERT_NE(grid, nullptr);
            int row = -1;
            for (int r = 0; r < browser.State().RowCount() && row < 0; ++r)
                if (browser.State().Value(r, QStringLiteral("Name")).toString() == pasted)
                    row = r;
            ASSERT_GE(row, 0);
            grid->scrollTo(grid->model()->index(row, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                grid->visualRect(grid->model()->index(row, 0)).center());
            QWidget* deleteButton = browser.ToolBar()->widgetForAction(browser.Action_Delete());
            ASSERT_NE(deleteButton, nullptr);
            ASSERT_TRUE(deleteButton->isEnabled());
            QTest::mouseClick(deleteButton, Qt::LeftButton);
            EXPECT_FALSE(listed(browser, pasted)) << "the browser still lists the deleted material";
            QTest::mouseClick(browser.Button_Close(), Qt::LeftButton);
        });
    m_host.answerDelete = false;
    DriveModal<TForm_Datenbank_Help_Materialien>([&] { QTest::mouseClick(editor.Button1, Qt::LeftButton); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            EXPECT_FALSE(listed(browser, pasted)) << "the kept browser still offers the deleted material";
            QTest::mouseClick(browser.Button_Close(), Qt::LeftButton);
        });

    // Both kept browsers exist; the unit system's change releases them.
    DriveModal<TForm_Datenbank_Help_Bauteile>(
        [&] { QTest::mouseClick(editor.Button_Datenbank, Qt::LeftButton); },
        [&](TForm_Datenbank_Help_Bauteile& browser) {
            QTest::mouseClick(browser.Button_Close(), Qt::LeftButton);
        });
    ASSERT_TRUE(CurrentMaterialBrowserHost().Exists());
    ASSERT_TRUE(CurrentConstructionBrowserHost().Exists());
    ReleaseDatabaseHelpWindows();
    EXPECT_FALSE(CurrentMaterialBrowserHost().Exists());
    EXPECT_FALSE(CurrentConstructionBrowserHost().Exists());
}

// A stock material copied through Database > Materials while the program shows IP units: the user's
// database holds the copy's values and function points as the stock row holds them (850 J/kgK shown as
// 0.203011 Btu/lb°F was stored as 849.999991).
TEST_F(DatabaseWindows, AStockMaterialCopiedInIPIsStoredAsItWas)
{
    SetMachineSetting(
        QStringLiteral("SOFTWARE/QOR-Software/VELM5"), QStringLiteral("DBEdit"), QStringLiteral("1"));
    auto window = OpenExampleOnScreen(2);
    // Options > Unit System: IP and OK.
    const bool switched = DriveModal<QDialog>(
        [&] { ClickMenuItem(*window, window->CommandAction(QStringLiteral("Einheiten1"))); },
        [&](QDialog& dialog) {
            auto* ip = dialog.findChild<QRadioButton*>(QStringLiteral("RadioButton_IP"));
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn_OK"));
            ASSERT_NE(ip, nullptr);
            ASSERT_NE(ok, nullptr);
            ClickRadio(ip);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    ASSERT_TRUE(switched);
    ASSERT_TRUE(IsIPUnits());

    const QString stockName = QStringLiteral("Concrete (EnergyPlus HAMT sample)");
    const QString copyName = QStringLiteral("Concrete copied in IP");
    const int stock = MaterialNumber(stockName);
    ASSERT_GT(stock, 0) << "no stock material " << stockName.toStdString();
    DriveModal<TForm_Datenbank_Help_Materialien>(
        [&] { ClickMenuItem(*window, window->CommandAction(QStringLiteral("Materialien1"))); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
            QTableView* grid = browser.DBGrid_M();
            int row = -1;
            for (int r = 0; r < browser.State().RowCount() && row < 0; ++r)
                if (browser.State().Value(r, QStringLiteral("Name")).toString() == stockName)
                    row = r;
            ASSERT_GE(row, 0) << stockName.toStdString() << " is not listed";
            int column = 0;
            while (grid->isColumnHidden(column))
                ++column;
            const QModelIndex index = grid->model()->index(row, column);
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
            QTRY_VERIFY(browser.State().LoadsCompleted() > 0 && !browser.State().LoadPending());
            QWidget* newButton = browser.ToolBar()->widgetForAction(browser.Action_New());
            ASSERT_NE(newButton, nullptr);
            ASSERT_TRUE(newButton->isEnabled());
            DriveModal<TForm_DB_MaterialBearbeiten>([&] { QTest::mouseClick(newButton, Qt::LeftButton); },
                [&](TForm_DB_MaterialBearbeiten& materialEditor) {
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&materialEditor));
                    materialEditor.Edit_Name()->selectAll();
                    QTest::keyClicks(materialEditor.Edit_Name(), copyName);
                    QTest::keyClick(materialEditor.Edit_Name(), Qt::Key_Tab);
                    SaveScreenshot(materialEditor, QStringLiteral("database_copy_in_ip"));
                    AssignToOwnCatalogueAndConfirm(materialEditor);
                });
            QTest::mouseClick(browser.Button_Close(), Qt::LeftButton);
        });
    EXPECT_TRUE(m_host.messages.isEmpty()) << m_host.messages.join(u'|').toStdString();

    // The user's database read back: the copy's values and points are the stock material's, exactly.
    const int copy = MaterialNumber(copyName);
    ASSERT_NE(copy, 0) << "the copy was not stored";
    ASSERT_NE(copy, stock);
    QSqlQuery original = RunSql(QStringLiteral("SELECT * FROM Material_Quantity WHERE Material_Nr = ?"),
        { stock }, QStringLiteral("test"));
    QSqlQuery stored = RunSql(QStringLiteral("SELECT * FROM Material_Quantity WHERE Material_Nr = ?"),
        { copy }, QStringLiteral("test"));
    ASSERT_TRUE(original.next());
    ASSERT_TRUE(stored.next());
    const QSqlRecord columns = original.record();
    for (int c = 0; c < columns.count(); ++c) {
        const QString name = columns.fieldName(c);
        if (name == QStringLiteral("Material_Nr"))
            continue;
        EXPECT_EQ(stored.value(name).isNull(), original.value(name).isNull()) << name.toStdString();
        EXPECT_EQ(stored.value(name).toDouble(), original.value(name).toDouble())
            << name.toStdString() << " stored as " << stored.value(name).toString().toStdString() << " for "
            << original.value(name).toString().toStdString();
    }
    auto points = [](int material) {
        QSqlQuery q
            = RunSql(QStringLiteral("SELECT Function_Nr, Value_X, Value_Y FROM Material_Materialfunction "
                                    "WHERE Material_Nr = ? ORDER BY Function_Nr, Value_X"),
                { material }, QStringLiteral("test"));
        std::vector<std::tuple<int, double, double>> all;
        while (q.next())
            all.emplace_back(q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble());
        return all;
    };
    const auto stockPoints = points(stock);
    const auto copyPoints = points(copy);
    // Every point of the stock functions, exactly; the editor adds the temperature function's reference
    // point at 10 °C, which holds the dry conductivity as stored.
    for (const auto& point : stockPoints)
        EXPECT_NE(std::find(copyPoints.begin(), copyPoints.end(), point), copyPoints.end())
            << "function " << std::get<0>(point) << ": " << std::get<1>(point) << ", " << std::get<2>(point)
            << " was not stored as it was";
    for (const auto& point : copyPoints) {
        if (std::find(stockPoints.begin(), stockPoints.end(), point) != stockPoints.end())
            continue;
        EXPECT_EQ(std::get<0>(point), 6);
        EXPECT_EQ(std::get<1>(point), 10.0);
        EXPECT_EQ(std::get<2>(point), original.value(QStringLiteral("Thermal_Conductivity_Dry")).toDouble())
            << "the reference point of the temperature function";
    }
}
