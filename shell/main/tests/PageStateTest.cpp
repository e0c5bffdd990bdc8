// SPDX-License-Identifier: MIT
// What the pages show is what is saved and calculated: sequences of a user's steps on the main window of the
// test's display (Open, Reopen, New Case, Copy Over, cases chosen in the tree, a unit switch, edits on the
// component pages, Save, Save As, Run), driven through input events only. After every save the saved file is
// read back and each case's pages, visited through the tree, must show what the file holds; a case the file
// holds results of was calculated with the layers its pages show.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "BoundEdits.h"
#include "CellTyping.h"
#include "Daten_Typ.h"
#include "GlobalSettings.h"
#include "GridLibrary.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "PostProc.h"
#include "ProjectArchive.h"
#include "ProjectTree.h"
#include "RegistryReader.h"
#include "ScreenGrab.h"
#include "ShownProject.h"
#include "TBauteil_LSR.h"
#include "TCalculationForm.h"
#include "TDane.h"
#include "TErgRechnung_LSR.h"
#include "TFilmControl.h"
#include "TFormClimate.h"
#include "TFormClimateFileSelect.h"
#include "TFormFilm.h"
#include "TFormOptionLanguage.h"
#include "TForm_Bauteile.h"
#include "TForm_GrafikAusgabe.h"
#include "TForm_Hauptfenster.h"
#include "TForm_Messadaten.h"
#include "TForm_RechenVerlauf.h"
#include "TForm_Variante.h"
#include "TForm_ZeitProfileVerlaufe.h"
#include "TImageAuswahl.h"
#include "TKlima_LSR.h"
#include "TSteuerParameter_LSR.h"
#include "TTabela.h"
#include "TVariante_LSR.h"
#include "TypedDateEdit.h"
#include "UnitSystem.h"
#include "VelmCalculation.h"
#include "WorkFolder.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// The date and hour columns of the period table.
constexpr int kPeriodDateColumn = 3;
constexpr int kPeriodHourColumn = 4;
// The thickness column of the assembly table and the element count column of the grid table.
constexpr int kLayerThicknessColumn = 2;
constexpr int kGridElementsColumn = 2;

// What a case's pages show, as the user reads them.
struct LayerShown {
    QString name;
    double thickness = NAN; // in the unit system shown
};
struct CaseShown {
    QString componentNode; // the caption of the component's tree node
    QString orientation; // the orientation page's choice
    bool automaticGrid = true;
    std::vector<LayerShown> layers;
    QDate periodEnd; // the date of the period table's last row
    QTime periodEndTime; // its hour
};

// What the saved project holds of a case.
struct LayerSaved {
    QString name;
    double thickness = NAN; // in the project's unit system
    double thicknessSI = NAN; // [m]
    int manualSubdivisions = 0;
    double manualWidths = 0; // the manual subdivisions' widths added, in the project's unit system
    std::vector<int> manualElements; // the manual subdivisions' element counts
    int monitorPositions = 0;
    int sources = 0;
};
struct ResultSaved {
    QString name;
    double waterStartSI = NAN; // the layer's mean water content at the start [kg/m³]
};
struct CaseSaved {
    QString component;
    int orientation = -1;
    bool automaticGrid = true;
    std::vector<LayerSaved> layers;
    double totalWaterStartSI = NAN; // [kg/m²]
    std::vector<ResultSaved> results; // the layers of the last run
    QDate periodEnd; // the date of the last time profile
    double periodEndTime = NAN; // its time of day [d]
};
struct ProjectSaved {
    int unitSystem = 0;
    std::vector<CaseSaved> cases;
};

// The scalar of a record's "Scalars" list by its stored name.
QString ScalarValue(const QDomElement& record, const QString& name)
{
    return ScalarEntry(record, name).attribute(QStringLiteral("value"));
}

// A scalar of a record's "Scalars" list in SI, from its value and stored unit; NaN for a unit not listed.
double ScalarSI(const QDomElement& record, const QString& name)
{
    const QDomElement s = ScalarEntry(record, name);
    if (!s.isNull()) {
        static const std::map<QString, double> kToSI = { { QStringLiteral("m"), 1.0 },
            { QStringLiteral("in"), 0.0254 }, { QStringLiteral("ft"), 0.3048 },
            { QStringLiteral("kg/m³"), 1.0 }, { QStringLiteral("lb/ft³"), 16.018463 },
            { QStringLiteral("kg/m²"), 1.0 }, { QStringLiteral("lb/ft²"), 4.8824276 } };
        const auto factor = kToSI.find(s.attribute(QStringLiteral("unit")).trimmed());
        EXPECT_NE(factor, kToSI.end())
            << name.toStdString() << " in " << s.attribute(QStringLiteral("unit")).toStdString();
        return factor == kToSI.end() ? NAN : factor->second * Number(s.attribute(QStringLiteral("value")));
    }
    return NAN;
}

int ListCount(const QDomElement& record, const char* list)
{
    return record.firstChildElement(QLatin1String(list)).attribute(QStringLiteral("Count")).toInt();
}

ProjectSaved ReadSavedProject(const QString& archive, const QString& folder)
{
    ProjectSaved project;
    const QDomDocument xml = SavedProjectXml(archive, folder);
    const QDomElement root = xml.documentElement();
    project.unitSystem = root.firstChildElement(QStringLiteral("SystemUnitID")).text().toInt();
    const QDomNodeList cases = root.firstChildElement(QStringLiteral("Cases")).childNodes();
    for (int c = 0; c < cases.size(); ++c) {
        const QDomElement variant = cases.at(c).toElement();
        const QDomElement component = variant.firstChildElement(QStringLiteral("Component"));
        CaseSaved saved;
        saved.component = component.firstChildElement(QStringLiteral("Name")).text();
        saved.orientation = component.firstChildElement(QStringLiteral("OrientationID")).text().toInt();
        saved.automaticGrid
            = component.firstChildElement(QStringLiteral("IsAutoGrid")).text() == QStringLiteral("TRUE");
        const QDomNodeList layers = component.firstChildElement(QStringLiteral("Layers")).childNodes();
        for (int l = 0; l < layers.size(); ++l) {
            const QDomElement layer = layers.at(l).toElement();
            LayerSaved s;
            s.name = layer.firstChildElement(QStringLiteral("Material"))
                         .firstChildElement(QStringLiteral("Name"))
                         .text();
            s.thickness = Number(ScalarValue(layer, QStringLiteral("Thickness")));
            s.thicknessSI = ScalarSI(layer, QStringLiteral("Thickness"));
            s.manualSubdivisions = ListCount(layer, "GridSubdivisionsManual");
            const QDomNodeList subdivisions
                = layer.firstChildElement(QStringLiteral("GridSubdivisionsManual")).childNodes();
            for (int j = 0; j < subdivisions.size(); ++j) {
                const QDomElement subdivision = subdivisions.at(j).toElement();
                s.manualWidths += Number(ScalarValue(subdivision, QStringLiteral("Thickness")));
                s.manualElements.push_back(Stored(subdivision, QStringLiteral("ElementCount")).toInt());
            }
            s.monitorPositions = ListCount(layer, "MonitorPositions");
            s.sources = ListCount(layer, "Sources");
            saved.layers.push_back(s);
        }
        const QDomElement profiles = variant.firstChildElement(QStringLiteral("ControlParams"))
                                         .firstChildElement(QStringLiteral("TimeProfiles"));
        const QDomElement last = profiles.lastChildElement(QStringLiteral("TimeProfile"));
        saved.periodEnd = QDate::fromString(
            last.firstChildElement(QStringLiteral("Date")).text().left(10), QStringLiteral("yyyy-MM-dd"));
        saved.periodEndTime = Number(Stored(last, QStringLiteral("Time")));
        const QDomElement statistic = variant.firstChildElement(QStringLiteral("ResultStatistic"));
        saved.totalWaterStartSI = ScalarSI(statistic, QStringLiteral("TotalWCStart"));
        const QDomNodeList results = statistic.firstChildElement(QStringLiteral("LayerResults")).childNodes();
        for (int l = 0; l < results.size(); ++l) {
            const QDomElement result = results.at(l).toElement();
            saved.results.push_back({ result.firstChildElement(QStringLiteral("LayerName")).text(),
                ScalarSI(result, QStringLiteral("WCStart")) });
        }
        project.cases.push_back(saved);
    }
    return project;
}

// What the saved project holds of the first case's outdoor climate choice: the select type, the catalogue
// file's number and the user's file name, each as the file holds it.
QStringList SavedOutdoorChoice(const QString& archive, const QString& folder)
{
    const QDomDocument xml = SavedProjectXml(archive, folder);
    const QDomElement outdoor = xml.documentElement()
                                    .firstChildElement(QStringLiteral("Cases"))
                                    .firstChildElement()
                                    .firstChildElement(QStringLiteral("Climate"))
                                    .firstChildElement(QStringLiteral("ClimateLeft"));
    QStringList choice;
    for (const char* field : { "ClimateSelectTypeID", "ClimateFileID", "ClimateFileName" })
        choice << QLatin1String(field) + QLatin1Char('=')
                + outdoor.firstChildElement(QLatin1String(field)).text();
    return choice;
}

void WriteText(const QString& file, const QByteArray& text)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
    out.write(text);
}

// Per case of a saved project, the text of the element at the path of child element names below the case's.
QStringList SavedCaseTexts(const QString& archive, const QString& folder, const QStringList& path)
{
    const QDomDocument xml = SavedProjectXml(archive, folder);
    const QDomNodeList cases = xml.documentElement().firstChildElement(QStringLiteral("Cases")).childNodes();
    QStringList texts;
    for (int c = 0; c < cases.size(); ++c) {
        QDomElement element = cases.at(c).toElement();
        for (const QString& name : path)
            element = element.firstChildElement(name);
        texts << element.text();
    }
    return texts;
}

// Selects the edit's text with the keyboard, types over it and leaves the edit with Tab.
void TypeOver(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    Click(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::qWait(20);
}

class PageStateTest : public ShownProjectTest<AnsweringHost> {
public:
    // Calvane in "Result Analysis" is a stand-in that ends at once: the hand-over VELM writes for it stays in
    // the exchange folder, where a sequence reads which case it was given.
    void SetUp() override
    {
        const QString tools = m_home.filePath(QStringLiteral("tools"));
        ASSERT_TRUE(QDir().mkpath(tools));
        WriteText(QDir(tools).filePath(QStringLiteral("ID_1.ini")),
            "[ID_1]\r\nName=Calvane\r\nExeName=/bin/true\r\nforVELM1D=True\r\n");
        WriteText(m_home.filePath(QStringLiteral("machine.ini")),
            QStringLiteral("[Software\\QOR-Software]\nDirPostProc=%1\n").arg(tools).toUtf8());
        ShownProjectTest::SetUp();
    }

    // ---- steps of the user ----------------------------------------------------------------------------

    // Project > Reopen > the first (the latest) file.
    void Reopen()
    {
        QMenu* project = m_window->ProjectMenu();
        auto* reopen = project->findChild<QMenu*>(QStringLiteral("Reopen1"));
        ASSERT_NE(reopen, nullptr);
        QMenuBar* bar = m_window->menuBar();
        Click(bar, bar->actionGeometry(project->menuAction()).center());
        for (int i = 0; i < 200 && !project->isVisible(); ++i)
            QTest::qWait(10);
        ASSERT_TRUE(project->isVisible());
        Click(project, project->actionGeometry(reopen->menuAction()).center());
        for (int i = 0; i < 200 && !reopen->isVisible(); ++i)
            QTest::qWait(10);
        ASSERT_TRUE(reopen->isVisible()) << "no Reopen list";
        ASSERT_FALSE(reopen->actions().isEmpty());
        QAction* latest = reopen->actions().front();
        ASSERT_TRUE(latest->text().contains(QFileInfo(m_file).fileName())) << latest->text().toStdString();
        Click(reopen, reopen->actionGeometry(latest).center());
        QTest::qWait(50);
    }

    void NewCase()
    {
        const int before = Cases().Count();
        ClickMenuItem(*m_window, m_window->CommandAction(QStringLiteral("NeueVariante1")));
        QTest::qWait(50);
        ASSERT_EQ(Cases().Count(), before + 1);
    }

    // The case node's own page: every input group ticked, the first case chosen, "Copy Over".
    void CopyOverFromFirst(int into)
    {
        ClickNode(Cases().At(into)->Node);
        auto* page = ShownChild<TForm_Variante>(*m_window);
        ASSERT_NE(page, nullptr) << "no case page";
        for (QCheckBox* box : page->checkBoxes)
            if (!box->isChecked())
                Click(box);
        QListWidget* list = page->ListBox1;
        ASSERT_GT(list->count(), 0);
        Click(list->viewport(), list->visualItemRect(list->item(0)).center());
        ASSERT_TRUE(page->Button1->isEnabled()) << "Copy Over stays disabled";
        Click(page->Button1);
        QTest::qWait(50);
    }

    // A sub-page of a case's component (0 assembly, 1 orientation, 2 surface transfer, 3 initial
    // conditions) through its tree node; the component editor that shows it.
    TForm_Bauteile* ShowComponentPage(int casePosition, int page)
    {
        if (!ClickChildNode(Cases().At(casePosition)->Component().Node, page))
            return nullptr;
        auto* editor = ShownChildOnceShown<TForm_Bauteile>(*m_window);
        EXPECT_NE(editor, nullptr)
            << "no component editor; current page "
            << (m_window->Context().currentInputPage ? int(m_window->Context().currentInputPage->Kind()) : -1)
            << " visible "
            << (m_window->Context().currentInputPage ? m_window->Context().currentInputPage->IsVisible()
                                                     : false)
            << " selected " << m_window->TreeView_Project()->currentItem()->text(0).toStdString() << " menu "
            << m_window->ProjectMenu()->isEnabled() << " pages " << [this] {
                   std::string out;
                   for (int k = 0; k < InputPageKindCount; ++k)
                       out += std::to_string(m_window->InputPageOf(InputPageKind(k)).IsVisible());
                   for (QWidget* w : m_window->Panel_E()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                       out += std::string(" ") + w->metaObject()->className() + ":"
                           + std::to_string(w->isVisible()) + "/" + std::to_string(w->isHidden());
                   return out;
               }();
        if (editor && editor->radioGraph && page == 0 && !editor->radioGraph->isChecked())
            ClickRadio(editor->radioGraph);
        return editor;
    }

    // The case's period table through its tree node, and the date cell of a row (from 1) clicked.
    TTabela* ClickPeriodDate(int casePosition, int row)
    {
        // The control node's first page: the period and its profiles.
        ClickFirstPage(Cases().At(casePosition)->ControlParameters().Node());
        auto* page = ShownChildOnceShown<TForm_ZeitProfileVerlaufe>(*m_window);
        if (page == nullptr) {
            ADD_FAILURE() << "no period page";
            return nullptr;
        }
        TTabela* table = page->tabela1;
        Click(table, table->CellRect(row, kPeriodDateColumn).center());
        for (int i = 0; i < 200 && !table->DateEditor()->isVisible(); ++i)
            QTest::qWait(10);
        EXPECT_TRUE(table->DateEditor()->isVisible()) << "no date field in row " << row;
        return table;
    }

    // A date typed over a row's date in the period table. The field is left by the user's next step, which
    // may be F5 right away.
    void TypePeriodDate(int casePosition, int row, const QString& text)
    {
        TTabela* table = ClickPeriodDate(casePosition, row);
        ASSERT_NE(table, nullptr);
        QLineEdit* edit = table->DateEditor()->LineEdit();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        ASSERT_EQ(edit->text(), text);
    }

    // The outdoor climate page of the first case through its tree node.
    TFormClimate* ShowOutdoorClimate()
    {
        const std::vector<TreeNodeHandle> sides = m_window->Children(Cases().At(0)->Climate().Node());
        if (sides.empty()) {
            ADD_FAILURE() << "no climate pages";
            return nullptr;
        }
        ClickNode(sides.front());
        auto* page = ShownChildOnceShown<TFormClimate>(*m_window);
        EXPECT_NE(page, nullptr) << "no outdoor climate page";
        return page;
    }

    // The climate file the outdoor page names.
    QString OutdoorClimateShown()
    {
        TFormClimate* page = ShowOutdoorClimate();
        auto* edit = page ? page->findChild<QLineEdit*>(QStringLiteral("edtClimate")) : nullptr;
        EXPECT_NE(edit, nullptr);
        return edit ? edit->text() : QString();
    }

    // Outdoor › Browse... › "User defined Climate File", then `steps` in the selection, given the number of
    // notices said before Browse... was clicked; that number.
    qsizetype InOutdoorClimateFileSelection(
        const std::function<void(TFormClimateFileSelect& form, qsizetype said)>& steps)
    {
        const qsizetype before = m_host.notices.size();
        TFormClimate* page = ShowOutdoorClimate();
        EXPECT_NE(page, nullptr);
        auto* select = page ? page->findChild<QPushButton*>(QStringLiteral("btnClimateFileSelect")) : nullptr;
        EXPECT_NE(select, nullptr);
        if (select == nullptr)
            return before;
        const qsizetype said = m_host.notices.size();
        DriveModal<TFormClimateFileSelect>([&] { Click(select); },
            [&](TFormClimateFileSelect& form) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
                ClickRadio(form.UserChoice());
                steps(form, said);
            });
        QTest::qWait(50);
        return said;
    }

    // Outdoor › Browse... › "User defined Climate File" › Browse... with `file` chosen in the open dialog:
    // the library refuses it (the message is answered with OK and kept), then OK.
    void RefuseOutdoorClimateFile(const QString& file)
    {
        InOutdoorClimateFileSelection([&](TFormClimateFileSelect& form, qsizetype said) {
            form.askOpenFileName = [&](const QString&, const QString&) { return file; };
            Click(form.findChild<QPushButton*>(QStringLiteral("btnBrowse")));
            QTest::qWait(20);
            EXPECT_GT(m_host.notices.size(), said) << "the file was not refused";
            SaveScreenshot(form, QStringLiteral("page_state_refused_climate_file"));
            Click(form.OkButton());
            QTest::qWait(20);
            EXPECT_FALSE(form.isVisible()) << "OK did not close the selection after the refusal";
        });
    }

    // Outdoor › Browse... › "User defined Climate File", `file` typed over the path in the "Climate File"
    // field, then OK clicked or Enter pressed in the field: the library refuses the file, said once. OK
    // again when the selection stayed open after the refusal.
    void TypeRefusedOutdoorClimateFile(const QString& file, bool enter)
    {
        const qsizetype said = InOutdoorClimateFileSelection([&](TFormClimateFileSelect& form, qsizetype) {
            QLineEdit* edit = form.PathEdit();
            ASSERT_NE(edit, nullptr);
            Click(edit);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, file);
            if (enter)
                QTest::keyClick(edit, Qt::Key_Return);
            else
                Click(form.OkButton());
            QTest::qWait(20);
            if (form.isVisible()) {
                SaveScreenshot(form, QStringLiteral("page_state_typed_refused_climate_file"));
                Click(form.OkButton());
                QTest::qWait(20);
            }
            EXPECT_FALSE(form.isVisible()) << "OK did not close the selection";
        });
        const QStringList added = m_host.notices.mid(said);
        ASSERT_EQ(added.size(), 1) << "the refusal is not said once: " << added.join(u'|').toStdString();
        EXPECT_TRUE(added.front().contains(file)) << added.front().toStdString();
    }

    // The layer clicked in the assembly picture.
    void ClickLayer(TForm_Bauteile& editor, int layer)
    {
        const auto& extents = editor.LayerExtents();
        ASSERT_GT(extents.size(), size_t(layer));
        const assembly::Bands& bands = editor.CurrentBands();
        const auto& e = extents[size_t(layer)];
        Click(editor.PaintBox_Aufbau, QPoint((e.left + e.right) / 2, (bands.rowTop + bands.rowBottom) / 2));
        QTest::qWait(20);
        ASSERT_EQ(editor.CurrentLayerIndex(), layer);
    }

    void TypeLayerThickness(int casePosition, int layer, const QString& text)
    {
        TForm_Bauteile* editor = ShowComponentPage(casePosition, 0);
        ASSERT_NE(editor, nullptr);
        ClickLayer(*editor, layer);
        TypeOver(editor->edit_dicke, text);
        ASSERT_EQ(editor->edit_dicke->text(), text);
    }

    // A cell of the case's assembly table (layer from 0) typed over as a user does: a double click on it,
    // the text key by key, Enter; back to the picture.
    void RetypeLayerCell(int casePosition, int layer, int column, const QString& text)
    {
        TForm_Bauteile* editor = ShowComponentPage(casePosition, 0);
        ASSERT_NE(editor, nullptr);
        ClickRadio(editor->radioTable);
        TTabela* table = editor->Tabela4;
        ASSERT_TRUE(table->isVisible());
        DoubleClickAt(table, table->CellRect(layer + 1 - table->ZeileOffset(), column).center());
        TypeAtFocus(text);
        KeyAtFocus(Qt::Key_Return);
        ClickRadio(editor->radioGraph);
    }

    // A cell of a layer's manual grid (row from 1) typed over after a double click on it; back to the
    // picture.
    void RetypeGridCell(int casePosition, int layer, int row, int column, const QString& text)
    {
        TForm_Bauteile* editor = ShowComponentPage(casePosition, 0);
        ASSERT_NE(editor, nullptr);
        ClickRadio(editor->radioTable);
        ClickTableCell(editor->Tabela4, layer + 1 - editor->Tabela4->ZeileOffset(), kLayerThicknessColumn);
        ASSERT_EQ(editor->CurrentLayerIndex(), layer);
        ClickRadio(editor->radioSubdivision);
        TTabela* grid = editor->Tabela5;
        ASSERT_TRUE(grid->isVisible());
        DoubleClickAt(grid, grid->CellRect(row - grid->ZeileOffset(), column).center());
        TypeAtFocus(text);
        KeyAtFocus(Qt::Key_Return);
        ClickRadio(editor->radioGraph);
    }

    // A time typed into the Hour cell of a row (from 1) of the case's period table after a click on it,
    // Enter.
    void TypePeriodHour(int casePosition, int row, const QString& text)
    {
        ClickFirstPage(Cases().At(casePosition)->ControlParameters().Node());
        auto* page = ShownChildOnceShown<TForm_ZeitProfileVerlaufe>(*m_window);
        ASSERT_NE(page, nullptr) << "no period page";
        TTabela* table = page->tabela1;
        ClickTableCell(table, row, kPeriodHourColumn);
        ASSERT_EQ(QApplication::focusWidget(), table->Kalendar()) << "no time field over the Hour cell";
        TypeAtFocus(text);
        KeyAtFocus(Qt::Key_Return);
    }

    // The project file as saved last.
    ProjectSaved Saved() { return ReadSavedProject(m_file, m_home.filePath(QStringLiteral("saved"))); }

    void ChooseOrientation(int casePosition, const QString& direction)
    {
        TForm_Bauteile* editor = ShowComponentPage(casePosition, 1);
        ASSERT_NE(editor, nullptr);
        ChooseInCombo(editor->ComboBox_Orient, direction);
    }

    // The assembly's tables: Table, the grid table, "Copy Auto. Grid Def. for Manual Editing"; back to
    // the graph.
    void CopyAutomaticGridForEditing(int casePosition)
    {
        TForm_Bauteile* editor = ShowComponentPage(casePosition, 0);
        ASSERT_NE(editor, nullptr);
        ClickRadio(editor->radioTable);
        ClickRadio(editor->radioSubdivision);
        ASSERT_TRUE(editor->Button_Aut_Man->isEnabled());
        Click(editor->Button_Aut_Man);
        QTest::qWait(20);
        ClickRadio(editor->radioGraph);
    }

    // The grid table of a layer of the first case shown (Table, the grid table) and saved as a screenshot;
    // back to the graph.
    void ShowGridTable(int layer, const QString& screenshot)
    {
        TForm_Bauteile* editor = ShowComponentPage(0, 0);
        ASSERT_NE(editor, nullptr);
        ClickLayer(*editor, layer);
        ClickRadio(editor->radioTable);
        ClickRadio(editor->radioSubdivision);
        QTest::qWait(100);
        SaveScreenshot(*m_window, screenshot);
        ClickRadio(editor->radioGraph);
    }

    // Options > Unit System, the system's radio button and OK, each clicked.
    void SwitchUnits(bool ip)
    {
        auto* options = m_window->findChild<QMenu*>(QStringLiteral("Optionen1"));
        ASSERT_NE(options, nullptr);
        QTimer driver;
        bool answered = false;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || answered)
                return;
            auto* radio = dialog->findChild<QRadioButton*>(
                ip ? QStringLiteral("RadioButton_IP") : QStringLiteral("RadioButton_SI"));
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("BitBtn_OK"));
            if (radio == nullptr || ok == nullptr)
                return;
            answered = true;
            ClickRadio(radio);
            Click(ok);
        });
        driver.start(20);
        ClickMenuItem(*m_window, m_window->CommandAction(QStringLiteral("Einheiten1")));
        driver.stop();
        ASSERT_TRUE(answered) << "no unit system dialog";
        ASSERT_EQ(IsIPUnits(), ip);
    }

    void Save()
    {
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
        QTest::qWait(50);
        ExpectSavedAsShown(m_file);
    }

    void SaveAs(const char* name)
    {
        const QString target = m_home.filePath(QLatin1String(name));
        m_window->chooseSaveFileName = [target](const QString&) { return target; };
        ClickMenuItem(*m_window, m_window->CommandAction(QStringLiteral("Speichernals1")));
        QTest::qWait(50);
        m_file = target;
        ExpectSavedAsShown(m_file);
    }

    // A run through its menu key; the calculation window is waited for and the run status shown after it
    // is closed. `all`: Run All Cases from the menu.
    // `abort`: the calculation window's Abort button is clicked once the run is under way, and the
    // question confirmed.
    void Run(bool all, bool abort = false)
    {
        m_calculationEnd.clear();
        m_casesRun.clear();
        QPointer<TForm_RechnenTimer> lastForm;
        bool running = true;
        bool aborted = false;
        QTimer watcher;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* status = qobject_cast<TForm_RechenVerlauf*>(modal)) {
                KeepStatusShown(*status);
                status->close();
                return;
            }
            auto* form = qobject_cast<TForm_RechnenTimer*>(modal);
            if (form)
                m_calculationEnd = form->EndDateLabel()->text();
            // Each calculation window runs the case current when it comes.
            if (form && form != lastForm) {
                lastForm = form;
                m_casesRun.push_back(m_window->Context().currentCaseIndex);
            }
            if (abort && !aborted && form && form->Run().StepCount() > 10) {
                aborted = true;
                QTest::mouseClick(form->AbortButton(), Qt::LeftButton);
                return;
            }
            if (clock.elapsed() > 600000 && modal) {
                ADD_FAILURE() << "the run did not end: " << modal->metaObject()->className();
                if (auto* form = qobject_cast<TForm_RechnenTimer*>(modal))
                    form->Abort();
                else
                    modal->close();
            }
        });
        watcher.start(20);
        if (all) {
            ClickMenuItem(*m_window, m_window->CommandAction(QStringLiteral("mniRunAll")));
        } else {
            m_window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
            QTest::keyClick(m_window.get(), Qt::Key_F5);
        }
        running = false;
        watcher.stop();
        QTest::qWait(50);
        static_cast<void>(running);
        EXPECT_EQ(aborted, abort) << "the run ended before it could be aborted";
    }

    // A run (Run All with `all`) that goes through: nothing but the questions above is said during it, and
    // the current case then holds its results.
    void RunExpectingResults(bool all)
    {
        const qsizetype from = m_host.notices.size();
        Run(all);
        for (qsizetype i = from; i < m_host.notices.size(); ++i)
            ADD_FAILURE() << "the run said: " << m_host.notices[i].toStdString();
        EXPECT_FALSE(m_window->Context()
                         .currentCase->Statistics()
                         .GetString(TErgRechnung_LSR::fComputingTime)
                         .isEmpty())
            << "no results";
    }

    // The status window as it was shown after the last run: its drawn texts, and a screenshot.
    void KeepStatusShown(TForm_RechenVerlauf& status)
    {
        QWidget* box = status.PaintBox();
        m_statusDevice = std::make_unique<DrawnTextDevice>(box->size(), ScreenLogicalDpi());
        QPainter painter(m_statusDevice.get());
        status.PaintReport(painter);
        painter.end();
        QString test = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        test = test.mid(test.lastIndexOf(u'/') + 1);
        const QString name = QStringLiteral("page_state_status_%1_%2").arg(test).arg(++m_statusShown);
        SaveScreenshot(status, name);
        // The whole report, also the part below the scroll box's view.
        box->grab().save(ScreenshotPath(name + QStringLiteral("_report")));
    }

    // The value the status window drew on the line of `label` (the last text right of it).
    QString StatusValue(const QString& label) const
    {
        if (!m_statusDevice)
            return {};
        const DrawnText* row = m_statusDevice->Find(label);
        if (row == nullptr)
            return {};
        QString value;
        double right = row->box.right();
        for (const DrawnText& t : m_statusDevice->texts)
            if (std::abs(t.box.center().y() - row->box.center().y()) < row->box.height() / 2
                && t.box.left() >= right) {
                value = t.text;
                right = t.box.left();
            }
        return value;
    }

    // The status bar names the current case's last calculation, or says that it has none.
    void ExpectStatusOfTheCurrentCase()
    {
        const TErgRechnung_LSR& results = m_window->Context().currentCase->Statistics();
        const QString shown = m_window->StatusPanel(1)->text();
        if (results.GetString(TErgRechnung_LSR::fComputingTime).isEmpty()) {
            EXPECT_EQ(shown.toStdString(), "No calculation results available.");
            return;
        }
        const double stamp = results.GetDouble(TErgRechnung_LSR::fComputingDateStamp);
        const QString date = QLocale::c().toString(
            QDate(1899, 12, 30).addDays(qint64(std::floor(stamp))), QStringLiteral("yyyy-MM-dd"));
        EXPECT_EQ(shown.toStdString(), ("Last Calculation: " + date).toStdString());
    }

    // Inputs > Numerics, and the moisture transport's box clicked until it shows `on`.
    void SetMoistureTransport(bool on)
    {
        ClickMenuItem(*m_window, m_window->CommandAction(QStringLiteral("Numerik1")));
        auto* page = ShownChildOnceShown<TForm_ZeitProfileVerlaufe>(*m_window);
        ASSERT_NE(page, nullptr) << "no numerics page";
        QCheckBox* box = page->checkB8;
        for (int i = 0; i < 200 && !box->isVisible(); ++i)
            QTest::qWait(10);
        ASSERT_TRUE(box->isVisible()) << "the moisture transport's box is not shown";
        if (box->isChecked() != on)
            Click(box, QPoint(8, box->height() / 2));
        EXPECT_EQ(box->isChecked(), on);
        EXPECT_EQ(m_window->Context().currentCase->ControlParameters().Numerik().GetBoolean(
                      TNumerik_LSR::fMoistureTransport),
            on);
    }

    // Run with film (F6); once the film has taken a step and waits, its Close is clicked: the question of
    // Abort comes, and No leaves the film, its run and the case's results as they were (no aborted run
    // replaces them). Close again, answered Yes, ends the run as Abort does.
    void CloseAWaitingFilm()
    {
        const TErgRechnung_LSR& results = m_window->Context().currentCase->Statistics();
        auto resultTexts = [&results] {
            QStringList texts;
            for (int f = 0; f < results.FieldCount(); ++f)
                texts << results.GetString(f);
            return texts;
        };
        QStringList beforeClose;
        const QString question
            = QStringLiteral("You have activated \"Cancel\". Do you want to abort the calculation now?");
        enum { Opening, Stepping, Asking, Ending, Done } stage = Opening;
        bool keptAfterNo = false;
        bool filmAfterNo = false;
        bool askedOnce = false;
        QElapsedTimer clock;
        clock.start();
        auto closeFilm = [](TFormFilm& film) {
            for (QToolBar* bar : film.findChildren<QToolBar*>())
                for (QAction* action : bar->actions())
                    if (action->text() == QStringLiteral("Close"))
                        Click(bar->widgetForAction(action));
        };
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (auto* status = qobject_cast<TForm_RechenVerlauf*>(QApplication::activeModalWidget())) {
                KeepStatusShown(*status);
                status->close();
                return;
            }
            TFormFilm* film = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = dynamic_cast<TFormFilm*>(w); f && f->isVisible())
                    film = f;
            if (clock.elapsed() > 600000) {
                ADD_FAILURE() << "the film did not end";
                if (film)
                    film->hide();
                stage = Done;
            }
            if (film == nullptr || film->Calculator() == nullptr || stage == Done)
                return;
            TCalculator& calculator = *film->Calculator();
            if (stage == Opening) {
                stage = Stepping;
                // The run takes one step and waits, inside the click: clicked from an event of its own, so
                // that this watcher goes on meanwhile.
                QTimer::singleShot(
                    0, m_window.get(), [this] { Click(m_window->FilmControl().spbForwardStep); });
            } else if (stage == Stepping && calculator.Waiting()) {
                stage = Asking;
                SaveScreenshot(*film, QStringLiteral("page_state_film_waiting"));
                m_host.abortAnswer = MessageAnswer::No;
                beforeClose = resultTexts();
                const qsizetype asked = m_host.texts.count(question);
                closeFilm(*film);
                askedOnce = m_host.texts.count(question) == asked + 1;
                filmAfterNo = film->isVisible() && !calculator.Finished;
                keptAfterNo = resultTexts() == beforeClose;
            } else if (stage == Asking) {
                stage = Ending;
                m_host.abortAnswer = MessageAnswer::Yes;
                closeFilm(*film);
            }
        });
        watcher.start(20);
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window.get(), Qt::Key_F6);
        watcher.stop();
        m_host.abortAnswer = MessageAnswer::Yes;
        EXPECT_EQ(stage, Ending) << "the film window was not closed while it waited";
        EXPECT_TRUE(askedOnce) << "closing the waiting film did not ask whether to abort the calculation";
        EXPECT_TRUE(filmAfterNo) << "No closed the film or ended its run";
        EXPECT_TRUE(keptAfterNo) << "No did not keep the case's results";
        // Yes ended the run as Abort ends it: its results are those of a run stopped where it stood.
        EXPECT_FALSE(results.GetString(TErgRechnung_LSR::fAbortDate).trimmed().isEmpty());
    }

    // Options > Language, the language chosen in the dialog's list and OK.
    void ChooseLanguage(const QString& name)
    {
        m_restarts = 0;
        m_window->restartProgram = [this](const QString&, const QStringList&, const QString&) {
            ++m_restarts;
            return true;
        };
        DriveModal<TFormOptionLanguage>(
            [&] { ClickMenuItem(*m_window, m_window->CommandAction(QStringLiteral("N18"))); },
            [&](TFormOptionLanguage& dialog) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
                ChooseInCombo(dialog.coxLanguage, name);
                SaveScreenshot(dialog, QStringLiteral("page_state_language_chosen"));
                Click(dialog.btnOK);
            });
    }

    // The language the dialog names as current (it is left with Cancel).
    QString LanguageShown()
    {
        QString shown;
        DriveModal<TFormOptionLanguage>(
            [&] { ClickMenuItem(*m_window, m_window->CommandAction(QStringLiteral("N18"))); },
            [&](TFormOptionLanguage& dialog) {
                shown = dialog.coxLanguage->currentText();
                Click(dialog.btnCancel);
            });
        return shown;
    }

    // After a command that made the cases current in turn, the case at `position` is the one current case:
    // only its node carries "(Act. Case)" and is drawn bold, the page shown and the project caption are its
    // own, and F9, the hand-over to Calvane and Measured Data act on it. `measured`: the courses file that
    // Measured Data is given.
    void ExpectOneCurrentCase(int position, const QString& measured)
    {
        TVariante_LSR& current = *Cases().At(position);
        EXPECT_EQ(m_window->Context().currentCase, &current) << "the commands act on another case";
        for (int c = 0; c < Cases().Count(); ++c) {
            SCOPED_TRACE("case " + std::to_string(c + 1));
            const TreeNodeHandle node = Cases().At(c)->Node;
            const QString caption = m_window->NodeCaption(node);
            EXPECT_EQ(caption.endsWith(QStringLiteral("(Act. Case)")), c == position)
                << caption.toStdString();
            EXPECT_EQ(m_window->NodeFont(node).bold(), c == position) << caption.toStdString();
        }
        const QTreeWidgetItem* selected = m_window->TreeView_Project()->currentItem();
        EXPECT_EQ(ProjectTree::CaseOfItem(selected), &current)
            << "the page shown is of another case: " << (selected ? selected->text(0).toStdString() : "");
        if (auto* editor = ShownChild<TForm_Bauteile>(*m_window))
            EXPECT_EQ(editor->Component(), &current.Component()) << "the assembly shown is another case's";
        const QString projectCaption = m_window->Panel_ProjectName()->text();
        EXPECT_TRUE(projectCaption.endsWith(current.CaseName())) << projectCaption.toStdString();
        SaveScreenshot(*m_window, QStringLiteral("page_state_one_current_case"));

        // F9: the result graphs of the case.
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        QString drawn;
        const bool graphs = DriveModal<TForm_GrafikAusgabe>(
            [&] { QTest::keyClick(m_window.get(), Qt::Key_F9); },
            [&](TForm_GrafikAusgabe& window) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
                EXPECT_TRUE(
                    QTest::qWaitFor([&] { return !window.Renderer().source.courseFile.isEmpty(); }, 5000));
                drawn = window.Renderer().source.courseFile;
                SaveScreenshot(window, QStringLiteral("page_state_graphs_of_the_current_case"));
                QTest::keyClick(&window, Qt::Key_Escape);
            });
        EXPECT_TRUE(graphs) << "F9 showed no result graphs";
        EXPECT_EQ(drawn.toStdString(), CaseResultFileName(CourseFileLetter, position).toStdString())
            << "F9 draws another case's results";

        // Result Analysis > Calvane: the hand-over names the case.
        QMenu* analysis = m_window->findChild<QMenu*>(QStringLiteral("ResultAnalysis1"));
        ASSERT_NE(analysis, nullptr);
        QAction* calvane = nullptr;
        for (QAction* action : analysis->actions())
            if (action->text() == QStringLiteral("Calvane"))
                calvane = action;
        ASSERT_NE(calvane, nullptr) << "no Calvane in Result Analysis";
        const TPostProcs& tools = m_window->PostProcs();
        QFile handOver(tools.ExchangeFolder + tools.ExchangeFileNames(QStringLiteral("Calvane_")).first);
        handOver.remove();
        ClickMenuItem(*m_window, calvane);
        QTest::qWait(50);
        ASSERT_TRUE(handOver.open(QIODevice::ReadOnly)) << "nothing was handed over to Calvane";
        const QByteArray descriptor = handOver.readAll();
        const QByteArray caseId = "<CaseID>"
            + PostProcCaseId(tools.ProcessId, current.GetLongInt(TVariante_LSR::fCaseID)).toUtf8()
            + "</CaseID>";
        EXPECT_TRUE(descriptor.contains(caseId)) << descriptor.toStdString();

        // Outputs > Measured Data: the courses file chosen with "..." and OK goes into the case.
        const bool dialog = DriveModal<TForm_Messadaten>(
            [&] { ClickMenuItem(*m_window, m_window->CommandAction(QStringLiteral("Messdaten1"))); },
            [&](TForm_Messadaten& window) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
                window.SetFileChooser([&](QWidget*, const QString&, const QString&) { return measured; });
                Click(window.findChild<QPushButton*>(QStringLiteral("Button1")));
                QTest::qWait(20);
                EXPECT_EQ(window.Edit_Courses()->text().toStdString(), measured.toStdString());
                SaveScreenshot(window, QStringLiteral("page_state_measured_data_of_the_current_case"));
                Click(window.BitBtn_OK());
            });
        EXPECT_TRUE(dialog) << "Measured Data did not open";
        for (int c = 0; c < Cases().Count(); ++c)
            EXPECT_EQ(Cases().At(c)->MeasuredData().GetString(TMessDaten_TypLS::fCoursesFileName) == measured,
                c == position)
                << "case " << c + 1;
    }

    // ---- what the pages show against what the file holds ---------------------------------------------

    // The grid strip as the paint box paints it: in each layer of more than two elements, the lines between
    // its elements (a layer drawn without its grid, or with lines in its own colour, has none). The paint box
    // is asked, not the screen: under load the main window of these tests has been seen larger than the
    // screen for a moment, with the strip outside it.
    void ExpectGridDrawn(TForm_Bauteile& editor)
    {
        QWidget* box = editor.PaintBox_Aufbau;
        const assembly::Bands& bands = editor.CurrentBands();
        const int y = bands.stripBottom - 3;
        ASSERT_GT(y, bands.stripTop);
        const auto& layers = editor.LayerExtents();
        // The layers whose lines are too few on the screen; looked at again while the window is still
        // being painted (a loaded machine may take a while after a run or a save).
        std::vector<std::string> missing;
        QImage screen;
        for (int attempt = 0; attempt < 50; ++attempt) {
            QTest::qWait(attempt == 0 ? 50 : 100);
            QCoreApplication::processEvents();
            screen = box->grab().toImage();
            missing.clear();
            for (size_t l = 0; l < layers.size(); ++l) {
                const auto& e = layers[l];
                if (e.elements.size() < 3 || e.right - e.left < 3 * int(e.elements.size()))
                    continue;
                // A line is drawn where the strip's colour changes and changes back.
                int changes = 0;
                for (int x = e.left + 2; x < e.right - 1; ++x)
                    if (screen.pixel(x, y) != screen.pixel(x - 1, y))
                        ++changes;
                if (changes / 2 < int(e.elements.size()) - 2)
                    missing.push_back("layer " + std::to_string(l) + ": " + std::to_string(e.elements.size())
                        + " elements, " + std::to_string(changes / 2) + " lines drawn");
            }
            if (missing.empty())
                return;
        }
        screen.save(ScreenshotPath(QStringLiteral("page_state_grid_not_drawn")));
        for (const std::string& m : missing)
            ADD_FAILURE() << "the grid strip is not drawn: " << m;
    }

    CaseShown Shown(int casePosition)
    {
        CaseShown shown;
        TVariante_LSR& variant = *Cases().At(casePosition);
        shown.componentNode = m_window->NodeCaption(variant.Component().Node);
        TForm_Bauteile* editor = ShowComponentPage(casePosition, 0);
        if (editor == nullptr)
            return shown;
        shown.automaticGrid = editor->checkB_GitterAutom->currentIndex() != 0;
        // A grid the user left short of its layer is no grid to draw.
        const bool leftShort = std::any_of(m_gridsLeftShort.begin(), m_gridsLeftShort.end(),
            [casePosition](const auto& grid) { return grid.first.first == casePosition; });
        if (!leftShort)
            ExpectGridDrawn(*editor);
        for (size_t l = 0; l < editor->LayerExtents().size(); ++l) {
            ClickLayer(*editor, int(l));
            shown.layers.push_back(
                { editor->tedit_typSchichtName->text(), Number(editor->edit_dicke->text()) });
        }
        editor = ShowComponentPage(casePosition, 1);
        if (editor)
            shown.orientation = editor->ComboBox_Orient->currentText();
        const int profiles = variant.ControlParameters().Profiles().Count();
        if (TTabela* table = profiles > 0 ? ClickPeriodDate(casePosition, profiles) : nullptr) {
            shown.periodEnd
                = QDate::fromString(table->DateEditor()->Text(), table->DateEditor()->DisplayFormat());
            ClickTableCell(table, profiles, kPeriodHourColumn);
            shown.periodEndTime = table->Kalendar()->time();
        }
        return shown;
    }

    void ExpectSavedAsShown(const QString& file)
    {
        ASSERT_TRUE(m_host.unanswered.isEmpty()) << m_host.unanswered.join(u'\n').toStdString();
        ASSERT_FALSE(m_window->Document().IsProjectModified()) << "the save left the project modified";
        const ProjectSaved saved = ReadSavedProject(file, m_home.filePath(QStringLiteral("saved")));
        ASSERT_EQ(int(saved.cases.size()), Cases().Count());
        const bool ip = IsIPUnits();
        ASSERT_EQ(saved.unitSystem, ip ? 1 : 0);
        static const char* const kDirections[]
            = { "South", "South-East", "South-West", "East", "West", "North-East", "North-West", "North" };
        for (int c = 0; c < Cases().Count(); ++c) {
            SCOPED_TRACE("case " + std::to_string(c + 1));
            const CaseShown shown = Shown(c);
            const CaseSaved& s = saved.cases[size_t(c)];
            EXPECT_EQ(shown.componentNode.toStdString(), ("Component: " + s.component).toStdString());
            ASSERT_GE(s.orientation, 0);
            ASSERT_LT(s.orientation, 8);
            EXPECT_EQ(shown.orientation.toStdString(), kDirections[s.orientation]);
            EXPECT_EQ(shown.automaticGrid, s.automaticGrid);
            EXPECT_EQ(shown.periodEnd, s.periodEnd);
            EXPECT_NEAR(shown.periodEndTime.msecsSinceStartOfDay() / 86400000.0, s.periodEndTime, 1e-7)
                << "the period end shows " << shown.periodEndTime.toString().toStdString();
            ASSERT_EQ(shown.layers.size(), s.layers.size());
            for (size_t l = 0; l < s.layers.size(); ++l) {
                EXPECT_EQ(shown.layers[l].name.toStdString(), s.layers[l].name.toStdString())
                    << "layer " << l;
                EXPECT_NEAR(shown.layers[l].thickness, s.layers[l].thickness, 1e-9) << "layer " << l;
                // A manual grid fills its layer: the widths the file holds add up to its thickness, within
                // the five decimals an automatic grid's widths are written with (3.93701 + 3.93701 in of a
                // 0.2 m layer), not the three a display rounding leaves (3.498 + 3.498 in of 6.99606 in).
                if (!s.automaticGrid && s.layers[l].manualSubdivisions > 0) {
                    const auto shortGrid = m_gridsLeftShort.find({ c, int(l) });
                    if (shortGrid == m_gridsLeftShort.end())
                        EXPECT_NEAR(
                            s.layers[l].manualWidths, s.layers[l].thickness, 1e-6 * s.layers[l].thickness)
                            << "the manual grid of layer " << l << " does not fill it";
                    else
                        EXPECT_NEAR(s.layers[l].manualWidths, shortGrid->second, 1e-6 * shortGrid->second)
                            << "the manual grid of layer " << l << " that the user left short was changed";
                }
            }
            // A case with results was calculated with these layers: their names, and the water at the
            // start that the layers' mean water contents give over the thicknesses shown.
            if (s.results.empty())
                continue;
            ASSERT_EQ(s.results.size(), s.layers.size()) << "the run had another number of layers";
            double total = 0;
            for (size_t l = 0; l < s.results.size(); ++l) {
                EXPECT_EQ(s.results[l].name.toStdString(), s.layers[l].name.toStdString()) << "layer " << l;
                total += s.results[l].waterStartSI * s.layers[l].thicknessSI;
            }
            // The total is stored rounded to two decimals (0.01 lb/ft² is 0.05 kg/m²).
            EXPECT_NEAR(total, s.totalWaterStartSI, ip ? 0.03 : 0.006)
                << "the run's water at the start is not that of the layers shown";
        }
    }

    QString m_calculationEnd; // the end date the calculation window of the last run showed; empty: none
    std::vector<int> m_casesRun; // the case positions the calculation windows of the last run ran, in order
    // The manual grids a user left short of their layer (case and layer from 0), with the widths they add up
    // to: they stay so, invalid, and are saved as they are.
    std::map<std::pair<int, int>, double> m_gridsLeftShort;
    std::unique_ptr<DrawnTextDevice> m_statusDevice; // what the last status window drew
    int m_statusShown = 0;
    int m_restarts = 0; // the program's restarts asked for
};

// A row of the table: the user's steps in order; every Save and Save As compares the file with the pages.
struct Sequence {
    const char* name;
    std::function<void(PageStateTest&)> steps;
};

class PageStateSequences : public PageStateTest, public ::testing::WithParamInterface<Sequence> { };

TEST_P(PageStateSequences, SavedAndCalculatedAsShown)
{
    GetParam().steps(*this);
    SaveScreenshot(Window(), QStringLiteral("page_state_") + QLatin1String(GetParam().name));
}

// The layer of the wall example's brick and of the aachen example's concrete.
constexpr int kBrick = 1;
constexpr int kConcrete = 1;

INSTANTIATE_TEST_SUITE_P(Table, PageStateSequences,
    ::testing::Values(
        // An edit after Reopen goes into the reopened project, not the one before it.
        Sequence { "EditAfterReopen",
            [](PageStateTest& t) {
                t.OpenCopy("wall/wall.v5p");
                t.TypeLayerThickness(0, kBrick, QStringLiteral("0.3"));
                t.Save();
                t.Reopen();
                t.TypeLayerThickness(0, kBrick, QStringLiteral("0.25"));
                t.Save();
            } },
        // Reopen twice, each time an edit and a run.
        Sequence { "RunAfterReopen",
            [](PageStateTest& t) {
                t.OpenCopy("wall/wall.v5p");
                t.Reopen();
                t.TypeLayerThickness(0, kBrick, QStringLiteral("0.2"));
                t.Run(false);
                t.Save();
                t.Reopen();
                t.TypeLayerThickness(0, kBrick, QStringLiteral("0.3"));
                t.Run(false);
                t.Save();
            } },
        // Case 2's pages edit case 2: a copy of case 1, then its own thickness and orientation, Run All.
        Sequence { "SecondCaseEditsItself",
            [](PageStateTest& t) {
                t.OpenCopy("aachen/aachen.v5p");
                t.NewCase();
                t.CopyOverFromFirst(1);
                t.TypeLayerThickness(1, kConcrete, QStringLiteral("0.3"));
                t.ChooseOrientation(1, QStringLiteral("North"));
                t.TypeLayerThickness(0, kConcrete, QStringLiteral("0.15"));
                t.ChooseOrientation(0, QStringLiteral("East"));
                t.Run(true);
                t.SaveAs("two_cases.v5p");
            } },
        // The first case's pages shown first, then case 2 chosen in the tree while the editor is shown.
        Sequence { "CasesInTurnAfterReopen",
            [](PageStateTest& t) {
                t.OpenCopy("wall/wall.v5p");
                t.NewCase();
                t.CopyOverFromFirst(1);
                t.Save();
                t.Reopen();
                t.TypeLayerThickness(0, kBrick, QStringLiteral("0.2"));
                t.TypeLayerThickness(1, kBrick, QStringLiteral("0.35"));
                t.ChooseOrientation(1, QStringLiteral("West"));
                t.Save();
            } },
        // A manual grid copied from the automatic one runs as it is, in IP and in SI.
        Sequence { "ManualGridRunsInBothSystems",
            [](PageStateTest& t) {
                t.OpenCopy("aachen/aachen.v5p");
                t.Reopen();
                t.SwitchUnits(true);
                t.CopyAutomaticGridForEditing(0);
                t.Run(false);
                t.Save();
                t.SwitchUnits(false);
                t.OpenCopy("aachen/aachen.v5p");
                t.TypeLayerThickness(0, kConcrete, QStringLiteral("0.1777"));
                t.CopyAutomaticGridForEditing(0);
                t.Run(false);
                t.Save();
            } },
        // A period end typed into the table is the calculation's end, also when F5 leaves the field, and
        // the saved one.
        Sequence { "PeriodEndTypedThenRun",
            [](PageStateTest& t) {
                t.OpenCopy("aachen/aachen.v5p");
                t.TypePeriodDate(0, 2, QStringLiteral("1 Jan 2033"));
                t.Run(false, true);
                EXPECT_EQ(t.m_calculationEnd.toStdString(), "2033-01-01 00:00:00");
                t.Save();
                t.Reopen();
                t.TypePeriodDate(0, 2, QStringLiteral("1 Jul 2024"));
                t.Run(false, true);
                EXPECT_EQ(t.m_calculationEnd.toStdString(), "2024-07-01 00:00:00");
                t.Save();
            } },
        // A manual grid made in SI runs after the switch to IP, is saved in IP filling its layer, and runs
        // again in SI after Reopen.
        Sequence { "ManualGridMadeInSIRunsInIP",
            [](PageStateTest& t) {
                t.OpenCopy("wall/wall.v5p");
                t.TypeLayerThickness(0, kBrick, QStringLiteral("0.1777"));
                t.CopyAutomaticGridForEditing(0);
                t.RunExpectingResults(false);
                t.SwitchUnits(true);
                t.RunExpectingResults(false);
                t.ShowGridTable(kBrick, QStringLiteral("page_state_manual_grid_in_ip"));
                t.Save();
                t.Reopen();
                t.SwitchUnits(false);
                t.RunExpectingResults(false);
                t.Save();
            } },
        // Cells typed into the tables of the second case after Reopen, as into those of the first: each case
        // keeps what was typed into its own tables, and the other case's values stay.
        Sequence { "TableCellsOfTwoCasesAfterReopen",
            [](PageStateTest& t) {
                t.OpenCopy("wall/wall.v5p");
                t.NewCase();
                t.CopyOverFromFirst(1);
                t.Save();
                const ProjectSaved before = t.Saved();
                t.Reopen();
                t.RetypeLayerCell(1, kBrick, kLayerThicknessColumn, QStringLiteral("0.3"));
                t.TypePeriodHour(1, 2, QStringLiteral("08:30"));
                t.RetypeLayerCell(0, kBrick, kLayerThicknessColumn, QStringLiteral("0.05"));
                t.Save();
                const ProjectSaved after = t.Saved();
                ASSERT_EQ(after.cases.size(), 2u);
                EXPECT_DOUBLE_EQ(after.cases[1].layers[kBrick].thicknessSI, 0.3);
                EXPECT_DOUBLE_EQ(after.cases[0].layers[kBrick].thicknessSI, 0.05);
                EXPECT_NEAR(after.cases[1].periodEndTime, 8.5 / 24, 1e-9);
                EXPECT_EQ(after.cases[0].periodEndTime, before.cases[0].periodEndTime);
            } },
        // In IP a decimal typed into the assembly table after a double click is the thickness in the unit
        // shown, and an element count typed into a manual grid stays through the switch back to SI and
        // Reopen, the layer's thickness with it.
        Sequence { "TableCellsInIPWithAManualGrid",
            [](PageStateTest& t) {
                t.OpenCopy("wall/wall.v5p");
                t.SwitchUnits(true);
                t.RetypeLayerCell(0, kBrick, kLayerThicknessColumn, QStringLiteral("0.3"));
                t.CopyAutomaticGridForEditing(0);
                t.RetypeGridCell(0, kBrick, 1, kGridElementsColumn, QStringLiteral("7"));
                t.Save();
                const LayerSaved inIP = t.Saved().cases[0].layers[kBrick];
                EXPECT_DOUBLE_EQ(inIP.thickness, 0.3);
                ASSERT_FALSE(inIP.manualElements.empty());
                EXPECT_EQ(inIP.manualElements.front(), 7);
                t.SwitchUnits(false);
                t.Save();
                t.Reopen();
                t.Save();
                const LayerSaved inSI = t.Saved().cases[0].layers[kBrick];
                EXPECT_NEAR(inSI.thicknessSI, inIP.thicknessSI, 1e-9);
                EXPECT_EQ(inSI.manualElements, inIP.manualElements);
            } },
        // A manual grid made in IP runs after the switch to SI.
        Sequence { "ManualGridMadeInIPRunsInSI",
            [](PageStateTest& t) {
                t.OpenCopy("aachen/aachen.v5p");
                t.SwitchUnits(true);
                t.CopyAutomaticGridForEditing(0);
                t.SwitchUnits(false);
                t.RunExpectingResults(false);
                t.Save();
            } },
        // After Run All the status bar names the last calculation of the case it ended on.
        Sequence { "StatusAfterRunAll",
            [](PageStateTest& t) {
                t.OpenCopy("aachen/aachen.v5p");
                t.NewCase();
                t.CopyOverFromFirst(1);
                t.ExpectStatusOfTheCurrentCase();
                t.RunExpectingResults(true);
                t.ExpectStatusOfTheCurrentCase();
                t.Save();
            } },
        // Without moisture transport the wall takes no moisture: the status shows none crossing a
        // surface, and the water it holds stays.
        Sequence { "NoMoistureTakenWithoutMoistureTransport",
            [](PageStateTest& t) {
                t.OpenCopy("wall/wall.v5p");
                t.SetMoistureTransport(false);
                t.RunExpectingResults(false);
                const TErgRechnung_LSR& results = t.Window().Context().currentCase->Statistics();
                for (int field : { TErgRechnung_LSR::fMoisFluxLeft, TErgRechnung_LSR::fMoisFluxRight,
                         TErgRechnung_LSR::fMoisFluxLeftCap, TErgRechnung_LSR::fMoisFluxLeftDiff,
                         TErgRechnung_LSR::fMoisFluxRightCap, TErgRechnung_LSR::fMoisFluxRightDiff })
                    EXPECT_EQ(Number(results.GetString(field)), 0.0)
                        << field << ": " << results.GetString(field).toStdString();
                EXPECT_EQ(results.GetString(TErgRechnung_LSR::fTotalWCStart),
                    results.GetString(TErgRechnung_LSR::fTotalWCEnd));
                for (const char* side : { "Moisture Fluxes, left side", "Moisture Fluxes, right side" }) {
                    const QString shown = t.StatusValue(QLatin1String(side));
                    EXPECT_EQ(Number(shown), 0.0) << side << " shown as " << shown.toStdString();
                }
                t.Save();
            } },
        // Closing the film window while its run waits asks as Abort does; No keeps the last results.
        Sequence { "ClosingAWaitingFilmAsksFirst",
            [](PageStateTest& t) {
                t.OpenCopy("wall/wall.v5p");
                t.RunExpectingResults(false);
                t.CloseAWaitingFilm();
            } },
        // A language whose file is not installed is refused with a word, and the current one stays.
        Sequence { "ALanguageWithoutItsFileIsNotChosen",
            [](PageStateTest& t) {
                t.OpenCopy("wall/wall.v5p");
                t.ChooseLanguage(QStringLiteral("German"));
                EXPECT_EQ(t.m_restarts, 0) << "the program was started again in a language it does not have";
                ASSERT_FALSE(t.m_host.notices.isEmpty()) << "nothing was said";
                EXPECT_TRUE(t.m_host.notices.back().contains(QStringLiteral("is not installed")))
                    << t.m_host.notices.back().toStdString();
                EXPECT_EQ(t.LanguageShown().toStdString(), "English");
            } },
        // A climate file the library refuses leaves the case's catalogue choice as it was: the page names the
        // stock climate again and the saved file holds the same choice, not the catalogue file's place in the
        // program's folder as a user file. An empty file, then the shared data's 10-day file.
        Sequence { "RefusedClimateFileKeepsTheStockChoice",
            [](PageStateTest& t) {
                t.OpenCopy("aachen/aachen.v5p");
                const QString folder = t.m_home.filePath(QStringLiteral("climate_choice"));
                const QStringList before = SavedOutdoorChoice(t.m_file, folder);
                ASSERT_EQ(before.front().toStdString(), "ClimateSelectTypeID=0");
                const QString shown = t.OutdoorClimateShown();
                ASSERT_EQ(shown.toStdString(), "Aachen; Typical year (ISD-TMYx)");
                const QString empty = t.m_home.filePath(QStringLiteral("x.epw"));
                {
                    QFile none(empty);
                    ASSERT_TRUE(none.open(QIODevice::WriteOnly));
                }
                const QString tenDays
                    = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/Aachen-Orsbach_2022-01-01_10days.epw");
                for (const QString& file : { empty, tenDays }) {
                    if (!QFileInfo::exists(file))
                        GTEST_SKIP() << file.toStdString() << " is absent: only the empty file was tried";
                    SCOPED_TRACE(file.toStdString());
                    t.RefuseOutdoorClimateFile(file);
                    EXPECT_EQ(t.OutdoorClimateShown().toStdString(), shown.toStdString());
                    t.Save();
                    EXPECT_EQ(SavedOutdoorChoice(t.m_file, folder).join(u'|').toStdString(),
                        before.join(u'|').toStdString());
                }
            } },
        // A refused climate file typed into the selection's "Climate File" field, OK clicked or Enter
        // pressed, leaves the case's catalogue choice as a refused file chosen through Browse does: the page
        // names the stock climate, the saved file holds the same choice, and F5 calculates the case with it.
        Sequence { "TypedRefusedClimateFileKeepsTheStockChoice",
            [](PageStateTest& t) {
                t.OpenCopy("aachen/aachen.v5p");
                const QString folder = t.m_home.filePath(QStringLiteral("climate_choice"));
                const QStringList before = SavedOutdoorChoice(t.m_file, folder);
                ASSERT_EQ(before.front().toStdString(), "ClimateSelectTypeID=0");
                const QString shown = t.OutdoorClimateShown();
                ASSERT_EQ(shown.toStdString(), "Aachen; Typical year (ISD-TMYx)");
                const QString tenDays
                    = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/Aachen-Orsbach_2022-01-01_10days.epw");
                if (!QFileInfo::exists(tenDays))
                    GTEST_SKIP() << tenDays.toStdString() << " is absent";
                for (const bool enter : { false, true }) {
                    SCOPED_TRACE(enter ? "Enter in the field" : "OK clicked");
                    t.TypeRefusedOutdoorClimateFile(tenDays, enter);
                    EXPECT_EQ(t.OutdoorClimateShown().toStdString(), shown.toStdString());
                    t.Save();
                    EXPECT_EQ(SavedOutdoorChoice(t.m_file, folder).join(u'|').toStdString(),
                        before.join(u'|').toStdString());
                }
                t.RunExpectingResults(false);
            } },
        // A date typed into the period's end cell that is no date is refused before F5 runs anything: the
        // message comes first, no run starts with the old end, and the period keeps its end.
        Sequence { "RefusedPeriodEndStopsTheRun",
            [](PageStateTest& t) {
                t.OpenCopy("aachen/aachen.v5p");
                const QDate end = ReadSavedProject(t.m_file, t.m_home.filePath(QStringLiteral("opened")))
                                      .cases.at(0)
                                      .periodEnd;
                ASSERT_TRUE(end.isValid());
                t.TypePeriodDate(0, 2, QStringLiteral("01/01/2033"));
                const qsizetype said = t.m_host.notices.size();
                t.Run(false);
                EXPECT_TRUE(t.m_calculationEnd.isEmpty())
                    << "a run started, ending " << t.m_calculationEnd.toStdString();
                ASSERT_GT(t.m_host.notices.size(), said) << "the date was not refused";
                EXPECT_TRUE(t.m_host.notices[said].contains(QStringLiteral("is not a date")))
                    << t.m_host.notices[said].toStdString();
                t.Save();
                const ProjectSaved saved
                    = ReadSavedProject(t.m_file, t.m_home.filePath(QStringLiteral("saved")));
                EXPECT_EQ(saved.cases.at(0).periodEnd, end);
            } },
        // Run All with a case whose manual grid no longer fills its layer: the refusal names the case, once,
        // and ends the checks; the warning list and the question follow, the cases before and after it are
        // calculated and it is skipped. Its grid stays as the user left it, and the status bar tells each
        // case's results as they are (also right after New Case).
        Sequence { "RunAllRefusesACaseWhoseGridNoLongerFits",
            [](PageStateTest& t) {
                t.OpenCopy("aachen/aachen.v5p");
                t.SwitchUnits(true);
                t.TypeLayerThickness(0, kConcrete, QStringLiteral("4"));
                t.CopyAutomaticGridForEditing(0);
                t.RunExpectingResults(false);
                t.ExpectStatusOfTheCurrentCase();
                t.NewCase();
                t.ExpectStatusOfTheCurrentCase();
                t.CopyOverFromFirst(1);
                t.TypeLayerThickness(1, kConcrete, QStringLiteral("6"));
                // Case 3: a copy of case 1, whose grid fills its layer.
                t.NewCase();
                t.CopyOverFromFirst(2);
                for (int c : { 1, 2 })
                    ASSERT_TRUE(
                        t.Cases().At(c)->Statistics().GetString(TErgRechnung_LSR::fComputingTime).isEmpty());
                t.m_host.texts.clear();
                t.m_host.warningLists.clear();
                t.Run(true);
                const std::string said = t.m_host.texts.join(QStringLiteral(" | ")).toStdString();
                // The refusal, naming case 2 on a line of its own, then the question.
                ASSERT_EQ(t.m_host.texts.size(), 2) << said;
                const QStringList refusal = t.m_host.texts.front().split(u'\n');
                EXPECT_EQ(
                    refusal.front().toStdString(), "Case 2: " + t.Cases().At(1)->CaseName().toStdString())
                    << said;
                EXPECT_TRUE(t.m_host.texts.front().contains(QStringLiteral("Grid could not be defined")))
                    << said;
                EXPECT_TRUE(t.m_host.texts.front().contains(QStringLiteral("Layer: Concrete"))) << said;
                EXPECT_EQ(t.m_host.texts.back().toStdString(),
                    "existing results of all cases my be overwritten.\nContinue ?");
                // The warning list, when the cases checked have warnings, comes between the two.
                if (!t.m_host.warnings.isEmpty())
                    EXPECT_EQ(t.m_host.warningLists, QList<qsizetype> { 1 });
                else
                    EXPECT_TRUE(t.m_host.warningLists.isEmpty());
                EXPECT_EQ(t.m_casesRun, (std::vector<int> { 0, 2 })) << "the cases run, from 0";
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(
                        t.Cases().At(c)->Statistics().GetString(TErgRechnung_LSR::fComputingTime).isEmpty(),
                        c == 1)
                        << "case " << c + 1;
                t.ExpectStatusOfTheCurrentCase();
                // Each case's pages, the status bar with them.
                for (int c = 0; c < 3; ++c) {
                    ASSERT_NE(t.ShowComponentPage(c, 0), nullptr);
                    t.ExpectStatusOfTheCurrentCase();
                }
                ASSERT_NE(t.ShowComponentPage(1, 0), nullptr);
                SaveScreenshot(t.Window(), QStringLiteral("page_state_run_all_refused"));
                // The grid of case 2 stays the 4 in it was copied as.
                t.m_gridsLeftShort[{ 1, kConcrete }] = 4.0;
                t.Save();
            } },
        // After Run All, started while a page of case 1 is shown, the case it ended on is the one current
        // case: the marker, the page shown and the commands agree, and the saved file holds it as active.
        Sequence { "RunAllEndsOnOneCurrentCase",
            [](PageStateTest& t) {
                t.OpenCopy("wall/wall.v5p");
                t.NewCase();
                t.CopyOverFromFirst(1);
                ASSERT_NE(t.ShowComponentPage(0, 0), nullptr);
                ASSERT_EQ(t.Window().Context().currentCase, t.Cases().At(0));
                t.RunExpectingResults(true);
                EXPECT_EQ(t.m_casesRun, (std::vector<int> { 0, 1 })) << "the cases run, from 0";
                const QString measured = t.m_home.filePath(QStringLiteral("measured.mes"));
                WriteText(measured, "0 20 50\n1 21 52\n2 22 54\n");
                t.ExpectOneCurrentCase(1, measured);
                t.Save();
                const QString folder = t.m_home.filePath(QStringLiteral("active"));
                EXPECT_EQ(
                    SavedCaseTexts(t.m_file, folder, { QStringLiteral("IsActive") }).join(u'|').toStdString(),
                    "FALSE|TRUE");
                EXPECT_EQ(SavedCaseTexts(t.m_file, folder,
                              { QStringLiteral("MeasuringData"), QStringLiteral("CoursesFileName") })
                              .join(u'|')
                              .toStdString(),
                    "|" + measured.toStdString());
            } },
        // The window closed through Project > Close while the inclination has the focus (the project left
        // unsaved): the record holds the inclination typed until the window goes, and the page goes with
        // the window without its check on a page being torn down.
        Sequence { "InclinationInTheFocusAsTheWindowCloses",
            [](PageStateTest& t) {
                t.OpenCopy("wall/wall.v5p");
                TForm_Bauteile* editor = t.ShowComponentPage(0, 1);
                ASSERT_NE(editor, nullptr);
                QLineEdit* inclination = editor->edit1;
                Click(inclination);
                QTest::keyClick(inclination, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(inclination, QStringLiteral("45"));
                QTest::qWait(20);
                ASSERT_TRUE(inclination->hasFocus());
                ClickMenuItem(t.Window(), t.Window().CommandAction(QStringLiteral("Ende1")));
                QTest::qWait(50);
                EXPECT_FALSE(t.Window().isVisible()) << t.MessagesSaid().toStdString();
                EXPECT_TRUE(t.MessagesSaid().contains(QStringLiteral("Do you want to save?")));
                EXPECT_EQ(
                    t.FirstCase().Component().GetString(TBauteil_LS::fInclination), QStringLiteral("45"));
                // The window and its pages go as the test ends.
            } },
        // A run aborted in the window, and one refused, leave the window program's exit code at 0.
        Sequence { "AbortedAndRefusedRunsEndWithZero",
            [](PageStateTest& t) {
                t.OpenCopy("wall/wall.v5p");
                t.Run(false, true);
                t.TypeLayerThickness(0, kBrick, QStringLiteral("0"));
                t.Run(false);
                EXPECT_FALSE(t.m_host.texts.isEmpty())
                    << "the run of a layer without thickness was not refused";
                t.TypeLayerThickness(0, kBrick, QStringLiteral("0.24"));
                t.Save();
                EXPECT_EQ(t.Window().ExitCode(), 0);
            } }),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

} // namespace
