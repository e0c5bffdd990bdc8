// SPDX-License-Identifier: MIT
// The climate dialog driven offscreen on the stock climate file through the library built here, with the
// climate module started on a stock database: the five kinds (one picture each), the linked interior,
// a KLI climate, the EN 13788 temperature, the shift warning, the ASHRAE 160 air change rate and labels, a
// file the catalogue does not know, and the viewer's variant.
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../../core/widgets/tests/TextFitChecker.h"
#include "ApplicationShell.h"
#include "ClimateAnalysisPage.h"
#include "ClimateDialogRules.h"
#include "ClimateFileType.h"
#include "ClimateModule.h"
#include "ClimateSummary.h"
#include "DatabaseConnection.h"
#include "DatabaseServices.h"
#include "EditableTables.h"
#include "FakeClimate.h"
#include "GlobalSettings.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "SorvaneBinding.h"
#include "TClimateDataConnector.h"
#include "TClimateImpl.h"
#include "TFormClimate.h"
#include "TForm_KlimaAuswahl.h"
#include "TKlima_LSR.h"
#include "TPQTable.h"
#include "TVELMModule.h"
#include "TypedCellTable.h"
#include "TypedDateEdit.h"
#include "UnitSystem.h"
#include "ValidatingEdits.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString ShotPath(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

QString StockClimateFile()
{
    return QDir::cleanPath(
        QStringLiteral(VELM_TEST_SOURCE_DIR "/../../data/climate/USA_CA_San_Francisco_TMY3.epw"));
}

class ClimateDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module.Binding().IsLoaded()) << module.Binding().loadError.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        QString error;
        ASSERT_TRUE(BuildStockDatabase(m_dir.filePath(StockDatabaseFileName()), error))
            << error.toStdString();
        settings.databaseFile = m_dir.filePath(DefaultUserDatabaseFileName());
        settings.climateFolder = QFileInfo(StockClimateFile()).absolutePath() + QLatin1Char('/');
        climate.InitClimateModule(services);
        climate.Exterior()->SetRecord(&record);
        climate.Interior()->SetRecord(&record);
        Exterior().SetClimateSelectTypeID(1);
        Exterior().SetClimateFileName(StockClimateFile());
        Exterior().SetClimateTypeID(0);
        Exterior().SetTempShift(QStringLiteral("0"));
        dialog.SetHelpContext(401);
    }

    TClimateImpl& Exterior() { return *climate.Exterior(); }
    TClimateImpl& Interior() { return *climate.Interior(); }
    // The dialog's form showing a side, at a size that fits the controls.
    TFormClimate& FormFor(TClimateDialog& d, int side)
    {
        auto* form = static_cast<TFormClimate*>(d.GetForm());
        std::shared_ptr<IClimate> data = side == 0 ? std::shared_ptr<IClimate>(climate.Exterior())
                                                   : std::shared_ptr<IClimate>(climate.Interior());
        form->SetData(ModuleData(data));
        form->resize(1100, 760);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return *form;
    }

    UnitSystemScope si { 0 };
    ClimateModule module { LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026 };
    QTemporaryDir m_dir;
    GlobalSettings settings;
    ScopedGlobalSettings scopedSettings { settings };
    ScriptedMessageHost messages;
    ScopedMessageHost scopedMessages { messages };
    DatabaseServices services;
    ScopedDatabaseServices scopedServices { services };
    ClimateSettingsServices climate;
    ScopedClimateSettings scopedClimate { climate };
    TKlima_LSR record;
    TClimateDialog dialog;
};

TEST_F(ClimateDialog, TheFiveKindsOfTheExteriorSide)
{
    TFormClimate& form = FormFor(dialog, 0);
    EXPECT_FALSE(form.LinkedBox()->isVisible()); // the exterior side never links
    EXPECT_TRUE(form.KindButton(0)->isChecked());

    // A whole year of the file: the axis spans the year in four quarters with the dates below it, and the
    // averaged curve runs beside the hourly one.
    ASSERT_TRUE(form.CurvesLoaded());
    EXPECT_TRUE(form.Averaging());
    EXPECT_FALSE(form.HoursMode());
    const ClimateCurveChart& t = form.TemperatureChart();
    EXPECT_EQ(t.hourly->count(), 8760);
    EXPECT_EQ(t.averaged->count(), 8760);
    EXPECT_DOUBLE_EQ(t.axisX->min(), 0);
    EXPECT_DOUBLE_EQ(t.axisX->max(), 8760);
    EXPECT_EQ(t.axisX->tickCount(), 5);
    EXPECT_EQ(t.axisX->titleText(), QStringLiteral("Date"));
    const QStringList dates = DateLabels(DateLabelFormat());
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(t.dates[size_t(i)]->isVisible());
        EXPECT_EQ(t.dates[size_t(i)]->text(), dates[i]);
    }
    EXPECT_TRUE(form.AnalysisTabShown());
    EXPECT_FALSE(form.TemperaturePages()->isVisible());
    EXPECT_TRUE(messages.messages.isEmpty());

    const char* shots[] = { "climate_dialog_file.png", "climate_dialog_sine.png",
        "climate_dialog_en13788.png", "climate_dialog_en15026.png", "climate_dialog_ashrae.png" };
    for (int tag = 0; tag < 5; ++tag) {
        SCOPED_TRACE(tag);
        QTest::mouseClick(form.KindButton(tag), Qt::LeftButton);
        EXPECT_EQ(Exterior().GetClimateTypeID(), tag);
        EXPECT_EQ(form.TopPages()->currentIndex(), tag == 1 ? 1 : 0);
        EXPECT_EQ(form.TemperaturePages()->isVisible(), tag != 0);
        if (tag > 0)
            EXPECT_EQ(form.TemperaturePages()->currentIndex(), tag - 1);
        EXPECT_TRUE(form.CurvesLoaded())
            << (messages.messages.isEmpty() ? std::string() : messages.messages.last().text.toStdString());
        // Derived climates draw no averaged curve and have no analysis.
        EXPECT_EQ(form.TemperatureChart().averaged->count() > 0, tag == 0);
        EXPECT_EQ(form.AnalysisTabShown(), tag == 0);
        EXPECT_EQ(form.TemperatureGroup()->title(),
            tag == 4 ? QStringLiteral("Air-contitioning system") : QStringLiteral("Temperature"));
        EXPECT_TRUE(form.grab().save(ShotPath(QLatin1String(shots[tag])), "PNG"));
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ClimateDialog, TheInteriorUsesTheLeftClimate)
{
    Interior().SetClimateSelectTypeID(1);
    Interior().SetClimateFileName(QString());
    Interior().SetClimateTypeID(0);
    Interior().SetUseClimateFileLink(false);
    TFormClimate& form = FormFor(dialog, 1);
    EXPECT_TRUE(form.LinkedBox()->isVisible());
    EXPECT_FALSE(form.LinkedBox()->isChecked());
    EXPECT_TRUE(form.BrowseButton()->isEnabled());
    EXPECT_FALSE(form.CurvesLoaded()); // no file of its own: empty charts, no message
    EXPECT_TRUE(messages.messages.isEmpty());

    QTest::mouseClick(form.LinkedBox(), Qt::LeftButton);
    EXPECT_TRUE(Interior().GetUseClimateFileLink());
    EXPECT_FALSE(form.BrowseButton()->isEnabled());
    ASSERT_TRUE(form.CurvesLoaded());
    EXPECT_EQ(form.TemperatureChart().hourly->count(), 8760);
    // Ticks on nice steps from a whole multiple of the step; relative humidity up to 100 %.
    const QValueAxis& y = *form.TemperatureChart().axisY;
    ASSERT_GE(y.tickCount(), 2);
    const double step = (y.max() - y.min()) / (y.tickCount() - 1);
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9
        || std::abs(mantissa - 2.5) < 1e-9 || std::abs(mantissa - 5) < 1e-9)
        << step;
    EXPECT_NEAR(std::remainder(y.min(), step), 0.0, 1e-9);
    EXPECT_EQ(form.HumidityChart().axisY->max(), 100.0);
    EXPECT_FALSE(form.AnalysisTabShown()); // the analysis belongs to the exterior side
}

TEST_F(ClimateDialog, AKliClimateCountsHoursAndDrawsSteps)
{
    TClimateDataConnector& connector = climate.Connector();
    const auto libraryOpener = connector.OpenFile;
    connector.OpenFile = [](const QString&, const ClimateFileSetup&) {
        std::vector<ScriptedClimateRow> rows(6);
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].hour = double(i);
            rows[i].temperature = 20.0 + double(i % 2);
            rows[i].relativeHumidity = 0.5;
        }
        auto stream = std::make_shared<ScriptedClimateStream>(rows);
        stream->fileType = ClimateFileKli;
        return stream;
    };
    Exterior().SetClimateFileName(QStringLiteral("/climate/room.kli"));
    TFormClimate& form = FormFor(dialog, 0);
    ASSERT_TRUE(form.CurvesLoaded());
    EXPECT_TRUE(form.HoursMode());
    const ClimateCurveChart& t = form.TemperatureChart();
    EXPECT_EQ(t.axisX->titleText(), QStringLiteral("Time [hours]"));
    EXPECT_EQ(t.averaged->count(), 0);
    EXPECT_FALSE(t.dates[0]->isVisible());
    // Each value is a step over its interval: pairs of points at one level.
    ASSERT_GE(t.hourly->count(), 4);
    EXPECT_DOUBLE_EQ(t.hourly->at(0).x(), 0.0);
    EXPECT_DOUBLE_EQ(t.hourly->at(0).y(), t.hourly->at(1).y());
    EXPECT_DOUBLE_EQ(t.hourly->at(1).x(), t.hourly->at(2).x());
    EXPECT_FALSE(form.AnalysisTabShown());
    EXPECT_TRUE(form.grab().save(ShotPath(QStringLiteral("climate_dialog_kli.png")), "PNG"));
    connector.OpenFile = libraryOpener;
}

TEST_F(ClimateDialog, TheEN13788TemperatureIsStoredOnlyWithinItsRange)
{
    Interior().SetUseClimateFileLink(true);
    Interior().SetClimateTypeID(2);
    Interior().SetEN13788Temp(QStringLiteral("20"));
    TFormClimate& form = FormFor(dialog, 1);
    TVELMEdit& edit = *form.EN13788Temperature();
    EXPECT_EQ(edit.text(), QStringLiteral("20"));
    edit.setText(QStringLiteral("35"));
    EXPECT_EQ(Interior().GetEN13788Temp(), QStringLiteral("20"));
    form.wedCENTempExit();
    EXPECT_EQ(edit.text(), QStringLiteral("20")); // the stored value again
    edit.setText(QStringLiteral("22,5"));
    EXPECT_EQ(Interior().GetEN13788Temp(), QStringLiteral("22,5"));

    // A stored value out of range (from an older project) is pulled to the nearer limit on exit.
    Interior().SetEN13788Temp(QStringLiteral("35"));
    form.wedCENTempExit();
    EXPECT_EQ(Interior().GetEN13788Temp(), QStringLiteral("30"));
    EXPECT_EQ(edit.text(), QStringLiteral("30"));
}

// The dialog closed while the EN 13788 temperature has the focus: the temperature typed stands, and the
// field's check on leaving it runs on no form being torn down.
TEST_F(ClimateDialog, AFormClosedWithTheFocusInTheEN13788TemperatureKeepsTheTypedValue)
{
    Interior().SetUseClimateFileLink(true);
    Interior().SetClimateTypeID(2);
    Interior().SetEN13788Temp(QStringLiteral("20"));
    auto closing = std::make_unique<TClimateDialog>();
    closing->SetHelpContext(401);
    TFormClimate& form = FormFor(*closing, 1);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TVELMEdit* edit = form.EN13788Temperature();
    ASSERT_TRUE(edit->isVisible());
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 5000));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("22"));
    QTest::qWait(20);
    ASSERT_EQ(edit->text(), QStringLiteral("22"));
    ASSERT_TRUE(edit->hasFocus());
    closing.reset();
    EXPECT_EQ(Interior().GetEN13788Temp(), QStringLiteral("22"));
}

TEST_F(ClimateDialog, TheShiftWarningOnlyForAnotherFile)
{
    Exterior().SetTempShift(QStringLiteral("2"));
    TFormClimate& form = FormFor(dialog, 0);
    QString next = StockClimateFile();
    form.selectFile = [&next](TClimateImpl& side) {
        side.SetClimateFileName(next);
        return true;
    };
    messages.messages.clear();
    form.btnClimateFileSelectClick(); // the same file again
    EXPECT_TRUE(messages.messages.isEmpty());

    QTemporaryDir dir;
    next = dir.filePath(QStringLiteral("copy.epw"));
    ASSERT_TRUE(QFile::copy(StockClimateFile(), next));
    form.btnClimateFileSelectClick();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("Temperature Shift 2 ") + PQUnitText(17, 0, false));
    EXPECT_EQ(messages.messages[0].helpContext, 401) << "the warning offers the form's help";
    EXPECT_TRUE(form.CurvesLoaded());
}

TEST_F(ClimateDialog, SineCurveTablesShowPresetsAndTheUsersOwnCurve)
{
    Interior().SetUseClimateFileLink(true);
    Interior().SetClimateTypeID(1);
    Interior().SetWTAMoistureLoadID(2);
    Interior().SetWTAIsTempConstant(true);
    TFormClimate& form = FormFor(dialog, 1);
    ASSERT_TRUE(form.CurvesLoaded());
    QTableWidget& t = *form.WTATemperatureTable();
    QTableWidget& rh = *form.WTAHumidityTable();
    // A preset: three read-only rows with the preset's values, whatever "Constant" says.
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.item(0, 1)->text(), QStringLiteral("21"));
    EXPECT_EQ(t.item(1, 1)->text(), QStringLiteral("1"));
    EXPECT_FALSE(t.item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(rh.item(0, 1)->text(), QStringLiteral("55"));
    EXPECT_EQ(rh.item(1, 1)->text(), QStringLiteral("5"));

    // The user's own curve with a constant temperature: one editable row; a typed mean is stored.
    Interior().SetWTATempMean(QStringLiteral("20"));
    form.WTAMoistureLoad()->setCurrentIndex(4);
    EXPECT_EQ(Interior().GetWTAMoistureLoadID(), 4);
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_TRUE(t.item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(t.item(0, 1)->text(), QStringLiteral("20"));
    t.item(0, 1)->setText(QStringLiteral("19,5"));
    EXPECT_EQ(Interior().GetWTATempMean(), QStringLiteral("19,5"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.CurvesLoaded());
    EXPECT_NEAR(form.Curves().temperature.front(), 19.5, 1e-6);
    EXPECT_EQ(rh.rowCount(), 3);

    // The cell editors: negative numbers for the mean temperature only, the date field for the maximum.
    const auto editor = [](QTableWidget& table, int row) {
        return std::unique_ptr<QWidget>(table.itemDelegate()->createEditor(
            table.viewport(), QStyleOptionViewItem(), table.model()->index(row, 1)));
    };
    const auto mean = editor(t, 0);
    ASSERT_NE(qobject_cast<TVELMEdit*>(mean.get()), nullptr);
    EXPECT_TRUE(qobject_cast<TVELMEdit*>(mean.get())->AllowNegativ());
    const auto rhMean = editor(rh, 0);
    ASSERT_NE(qobject_cast<TVELMEdit*>(rhMean.get()), nullptr);
    EXPECT_FALSE(qobject_cast<TVELMEdit*>(rhMean.get())->AllowNegativ());
    EXPECT_NE(qobject_cast<TypedDateEdit*>(editor(rh, 2).get()), nullptr);
}

// Every item table of the climate dialog that takes input keeps typed keys in its current cell.
TEST_F(ClimateDialog, EveryEditableItemTableKeepsTypedKeysInItsCell)
{
    TFormClimate& form = FormFor(dialog, 1);
    EXPECT_GE(ExpectEditableTablesKeepTypedKeys(form), 3); // the two sine-curve tables and the moisture load
}

TEST_F(ClimateDialog, TheMoistureLoadTableEditsTheSidesFunction)
{
    Interior().SetUseClimateFileLink(true);
    Interior().SetClimateTypeID(2);
    Interior().SetEN13788MoistureLoadID(2);
    Interior().SetEN13788Temp(QStringLiteral("20"));
    TFormClimate& form = FormFor(dialog, 1);
    EXPECT_FALSE(form.EN13788Tabs()->isTabVisible(1)); // a humidity class: no table
    form.EN13788MoistureLoad()->setCurrentIndex(4);
    EXPECT_EQ(Interior().GetEN13788MoistureLoadID(), 4);
    EXPECT_TRUE(form.EN13788Tabs()->isTabVisible(1));
    IFunction& f = *Interior().GetMoistureLoadFunction();
    const int before = f.Count();
    EXPECT_EQ(form.EN13788Table()->rowCount(), before);
    form.FunctionRowAction(0);
    EXPECT_EQ(f.Count(), before + 1);
    EXPECT_EQ(form.EN13788Table()->rowCount(), before + 1);
    form.EN13788Table()->item(before, 0)->setText(QStringLiteral("40"));
    EXPECT_EQ(f.GetX(before), QStringLiteral("40"));
    form.EN13788Table()->setCurrentCell(before, 0);
    form.FunctionRowAction(2);
    EXPECT_EQ(f.Count(), before);
    QCoreApplication::processEvents();
}

TEST_F(ClimateDialog, TheAirChangeRateOfTheConstructions)
{
    Interior().SetUseClimateFileLink(true);
    Interior().SetClimateTypeID(4);
    Interior().SetASH160ConstructionID(0);
    Interior().SetASH160AirChangeRate(QStringLiteral("0.35"));
    Interior().SetASH160Volume(QStringLiteral("250"));
    TFormClimate& form = FormFor(dialog, 1);
    EXPECT_EQ(form.ASHRAEAirChange()->text(), QStringLiteral("0.35"));
    EXPECT_FALSE(form.ASHRAEAirChange()->ReadOnly());
    form.ASHRAEConstruction()->setCurrentIndex(2); // "air tight construction"
    EXPECT_EQ(Interior().GetASH160ConstructionID(), 2);
    EXPECT_EQ(form.ASHRAEAirChange()->text(), QStringLiteral("0.1"));
    EXPECT_TRUE(form.ASHRAEAirChange()->ReadOnly());
    EXPECT_EQ(Interior().GetASH160AirChangeRate(), QStringLiteral("0.35")); // the user's rate is kept
    form.ASHRAEConstruction()->setCurrentIndex(0);
    EXPECT_EQ(form.ASHRAEAirChange()->text(), QStringLiteral("0.35"));
    EXPECT_FALSE(form.ASHRAEAirChange()->ReadOnly());
}

// The dwelling's volume converted to ft³ keeps four decimals in the project; the field shows it to the
// quantity's precision, and the stored value stays until the user types another.
TEST_F(ClimateDialog, TheVolumeShowsToItsPrecision)
{
    UnitSystemScope ip(1);
    Interior().SetUseClimateFileLink(true);
    Interior().SetClimateTypeID(4);
    Interior().SetASH160Volume(QStringLiteral("17657.3334"));
    TFormClimate& form = FormFor(dialog, 1);
    EXPECT_EQ(form.ASHRAEVolume()->text(), QStringLiteral("17657"));
    EXPECT_EQ(Interior().GetASH160Volume(), QStringLiteral("17657.3334"));
    form.ASHRAEVolume()->setFocus();
    form.ASHRAEVolume()->selectAll();
    QTest::keyClicks(form.ASHRAEVolume(), QStringLiteral("20000"));
    EXPECT_EQ(Interior().GetASH160Volume(), QStringLiteral("20000"));
    EXPECT_EQ(ShownQuantityText(26, QStringLiteral("0.12346")), QStringLiteral("0.1235"));
    EXPECT_EQ(ShownQuantityText(26, QStringLiteral("500")), QStringLiteral("500"));
    EXPECT_EQ(ShownQuantityText(26, QStringLiteral("abc")), QStringLiteral("abc"));
}

TEST_F(ClimateDialog, AFileTheCatalogueDoesNotKnowIsNoSelection)
{
    Exterior().SetClimateSelectTypeID(0);
    Exterior().SetClimateFileID(4711);
    TFormClimate& form = FormFor(dialog, 0);
    EXPECT_EQ(form.ClimateEdit()->text(), QStringLiteral("No Selection"));
    EXPECT_EQ(Exterior().GetClimateFileID(), 0);
    EXPECT_FALSE(form.CurvesLoaded());
}

TEST_F(ClimateDialog, TheViewersVariant)
{
    TClimateDialog viewer;
    viewer.SetViewerVariant(true);
    Interior().SetUseClimateFileLink(true);
    Interior().SetClimateTypeID(2);
    Interior().SetEN13788Temp(QStringLiteral("20"));
    TFormClimate& form = FormFor(viewer, 1);
    form.EN13788Temperature()->setText(QStringLiteral("35"));
    EXPECT_EQ(Interior().GetEN13788Temp(), QStringLiteral("35")); // stored as typed
    form.wedCENTempExit();
    EXPECT_EQ(Interior().GetEN13788Temp(), QStringLiteral("35")); // no correction
    EXPECT_EQ(form.AnalysisPage()->PopupMenu(), nullptr);

    // No shift warning when the file changes.
    Exterior().SetTempShift(QStringLiteral("2"));
    TFormClimate& outside = FormFor(viewer, 0);
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.epw"));
    ASSERT_TRUE(QFile::copy(StockClimateFile(), copy));
    outside.selectFile = [&copy](TClimateImpl& side) {
        side.SetClimateFileName(copy);
        return true;
    };
    messages.messages.clear();
    outside.btnClimateFileSelectClick();
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A shell whose climate page is the real page host; every other page is a null page.
class ClimatePageShell final : public ApplicationShell {
public:
    TreeNodeHandle AddChild(TreeNodeHandle, const QString&, int, int, TLS_Typ*) override { return {}; }
    void SetNodeCaption(TreeNodeHandle, const QString&) override { }
    QString NodeCaption(TreeNodeHandle) const override { return {}; }
    TLS_Typ* NodeRecord(TreeNodeHandle) const override { return nullptr; }
    TreeNodeHandle NodeParent(TreeNodeHandle) const override { return {}; }
    std::vector<TreeNodeHandle> Children(TreeNodeHandle) const override { return {}; }
    void SelectNode(TreeNodeHandle) override { }
    TreeNodeHandle SelectedNode() const override { return {}; }
    void ClearProjectPopupMenu() override { }
    void EnableControls(bool) override { }
    void UnitSystemChanged() override { }
    bool ActivateSelectedNode() override { return true; }
    void UpdateProjectCaption() override { }
    void NotifyPostProcsClosed() override { }
    InputPage& InputPageOf(InputPageKind kind) override
    {
        if (kind == InputPageKind::ClimateHost)
            return host;
        m_others.push_back(std::make_unique<NullInputPage>(kind));
        return *m_others.back();
    }
    void DockInputPage(InputPage&) override { }

    TForm_KlimaAuswahl host;

private:
    std::vector<std::unique_ptr<NullInputPage>> m_others;
};

// The climate page of a case shows each side with the registered dialog, embedded in the side's tab.
TEST_F(ClimateDialog, TheClimatePageOfACaseShowsBothSides)
{
    TVELMModuleFactory factory;
    ScopedModuleFactory scopedFactory(factory);
    RegisterClimateDialog();
    ClimatePageShell shell;
    ScopedShell scopedShell(shell);
    shell.host.resize(1100, 800);
    Interior().SetUseClimateFileLink(true);
    Interior().SetClimateTypeID(3);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        record.ShowSidePage(side);
        TVELMModule* module = factory.GetModule(QLatin1String(ClimateDialogClassName));
        ASSERT_NE(module, nullptr);
        auto* dialogModule = dynamic_cast<TClimateDialog*>(module);
        ASSERT_NE(dialogModule, nullptr);
        auto* form = dynamic_cast<TFormClimate*>(dialogModule->Form());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->parent(), shell.host.PageParent(side));
        EXPECT_EQ(form->Climate(), side == 0 ? &Exterior() : &Interior());
        EXPECT_TRUE(form->CurvesLoaded());
        factory.ReleaseModule(module);
    }
    // The module's help goes to the program's context help.
    struct RecordingHelp : ContextHelp {
        std::vector<int> topics;
        void ShowContext(int topic) override { topics.push_back(topic); }
    } help;
    ScopedContextHelp scopedHelp(help);
    climate.Config().ShowHelp(3);
    EXPECT_EQ(help.topics, (std::vector<int> { 5020 }));
}

// Escape in a cell of the sine curves' adjustment table of the page leaves the page as it was: the form is
// part of the page, no window Escape could close.
TEST_F(ClimateDialog, EscapeInTheAdjustmentsTableKeepsThePage)
{
    TVELMModuleFactory factory;
    ScopedModuleFactory scopedFactory(factory);
    RegisterClimateDialog();
    ClimatePageShell shell;
    ScopedShell scopedShell(shell);
    shell.host.resize(1200, 860);
    shell.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell.host));
    Interior().SetUseClimateFileLink(true);
    Interior().SetClimateTypeID(1);
    Interior().SetWTAMoistureLoadID(4);
    record.ShowSidePage(1);
    shell.host.PageControl()->setCurrentIndex(1);
    TVELMModule* module = factory.GetModule(QLatin1String(ClimateDialogClassName));
    ASSERT_NE(module, nullptr);
    auto* form = dynamic_cast<TFormClimate*>(dynamic_cast<TClimateDialog*>(module)->Form());
    ASSERT_NE(form, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->isVisible());
    for (QTableWidget* table : { form->WTATemperatureTable(), form->WTAHumidityTable() }) {
        ASSERT_TRUE(table->isVisible());
        const QPoint cell = table->visualItemRect(table->item(0, 1)).center();
        // A click on a cell, then Escape; a double click that opens the cell's editor, then Escape.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(table->isVisible());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(table->isVisible());
    }
    EXPECT_EQ(form->parent(), shell.host.PageParent(1));
    EXPECT_FALSE(SaveScreenshot(shell.host, QStringLiteral("climate_page_after_escape")).isEmpty());
    factory.ReleaseModule(module);
}

// An interior linked to the left side says on its page when the left side uses no file any more, and which
// file it still derives from.
TEST_F(ClimateDialog, ALinkedInteriorSaysWhenTheLeftSideUsesNoFile)
{
    Interior().SetUseClimateFileLink(true);
    Interior().SetClimateTypeID(4);
    {
        TFormClimate& form = FormFor(dialog, 1);
        EXPECT_TRUE(form.LinkNote()->isHidden());
    }
    Exterior().SetClimateTypeID(1);
    Exterior().SetWTAMoistureLoadID(3);
    TClimateDialog again;
    TFormClimate& form = FormFor(again, 1);
    ASSERT_TRUE(form.LinkNote()->isVisible());
    const QString note = form.LinkNote()->text();
    EXPECT_TRUE(note.contains(QStringLiteral("Sine Curves"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("USA_CA_San_Francisco_TMY3.epw"))) << note.toStdString();
    EXPECT_TRUE(form.LinkedBox()->isChecked());
    EXPECT_FALSE(SaveScreenshot(form, QStringLiteral("climate_linked_interior_note")).isEmpty());
    // The interior's own sine curves take no file: nothing to say.
    Interior().SetClimateTypeID(1);
    TClimateDialog third;
    EXPECT_TRUE(FormFor(third, 1).LinkNote()->isHidden());
}

} // namespace

// The ASHRAE 160 indoor climate at the size the form opens with, in SI and in IP: each label shows its
// whole text with its unit, the floating shift's unit is that of a temperature difference, and the
// system choice shows whole in its box.
TEST_F(ClimateDialog, TheAshraeIndoorClimateShowsItsLabelsWholeWithTheirUnits)
{
    for (const int system : { 0, 1 }) {
        SCOPED_TRACE(system == 0 ? "SI" : "IP");
        UnitSystemScope units(system);
        Interior().SetUseClimateFileLink(false);
        Interior().SetClimateTypeID(4);
        Interior().SetASH160ACSystemID(2); // AC with dehumidification: every set point shown
        Interior().SetASH160FloatShift(system == 0 ? QStringLiteral("2.8") : QStringLiteral("5.04"));
        auto* form = static_cast<TFormClimate*>(dialog.GetForm());
        form->SetData(ModuleData(std::shared_ptr<IClimate>(climate.Interior())));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        QTest::qWait(50);
        ASSERT_EQ(form->ASHRAESystem()->currentIndex(), 2);
        QLabel* shift = nullptr;
        for (QLabel* label : form->findChildren<QLabel*>())
            if (label->text().startsWith(QLatin1String("floating indoor temperature shift")))
                shift = label;
        ASSERT_NE(shift, nullptr);
        const QString difference = PQUnitText(17, system, true);
        EXPECT_TRUE(shift->text().contains(difference)) << shift->text().toStdString();
        EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("wedASHFloatShift"))->text(),
            system == 0 ? QStringLiteral("2.8") : QStringLiteral("5.04"));
        // Every text of the form whole (the temperature page, the humidity page and the system box), as the
        // checker of every window sees them.
        QStringList faults;
        for (const TextFitFault& fault : CheckTextFit(form))
            if (fault.kind != QLatin1String("unlabeled"))
                faults << fault.ToString();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        EXPECT_TRUE(SaveScreenshot(*form,
                        system == 0 ? QStringLiteral("climate_dialog_ashrae_si")
                                    : QStringLiteral("climate_dialog_ashrae_ip"))
                        .size()
            > 0);
        form->hide();
    }
}

// The number of bedrooms of the ASHRAE 160 indoor climate, typed into as its user does: a pasted text that is
// no whole number, keys that form none and a number out of its range are refused with a message naming the
// values it takes, and the record keeps its count; a count it takes is stored as typed; Escape gives back the
// count that stood before the entry.
TEST_F(ClimateDialog, TheBedroomsTellWhatTheyRefuseAndKeepTheirCount)
{
    Interior().SetUseClimateFileLink(false);
    Interior().SetClimateTypeID(4);
    Interior().SetASH160IsUserDefMoisRate(false);
    Interior().SetASH160BedroomCount(3);
    auto* form = static_cast<TFormClimate*>(dialog.GetForm());
    form->SetData(ModuleData(std::shared_ptr<IClimate>(climate.Interior())));
    form->resize(1100, 760);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    QTest::qWait(50);
    auto* bedrooms = form->findChild<QAbstractSpinBox*>(QStringLiteral("seASHBedrooms"));
    ASSERT_NE(bedrooms, nullptr);
    ASSERT_TRUE(bedrooms->isVisible());
    QLineEdit* line = bedrooms->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->text(), QStringLiteral("3"));

    struct Case {
        const char* name;
        bool paste; // through the clipboard with Ctrl+V, else typed key by key
        QString text;
        Qt::Key take; // the key that ends the entry
        QString told; // a part of the one message it gives; empty: none
        int count; // the record's count afterwards
    };
    const Case cases[] = {
        { "a pasted text of two decimal points", true, QStringLiteral("1.2.3"), Qt::Key_Tab,
            QStringLiteral("\"1.2.3\" is not a whole number from 1 to 20."), 3 },
        { "keys forming no whole number, told once", false, QStringLiteral("..."), Qt::Key_Tab,
            QStringLiteral("\".\" is not a whole number from 1 to 20."), 3 },
        { "a number above the range: the count typed on the way is no count that stood", false,
            QStringLiteral("25"), Qt::Key_Tab, QStringLiteral("\"25\" is not a whole number from 1 to 20."),
            3 },
        { "a number below the range, Enter", false, QStringLiteral("0"), Qt::Key_Return,
            QStringLiteral("\"0\" is not a whole number from 1 to 20."), 3 },
        { "nothing left", false, QString(), Qt::Key_Tab, QStringLiteral("from 1 to 20."), 3 },
        { "a count it takes", false, QStringLiteral("7"), Qt::Key_Tab, QString(), 7 },
        // "1.2.3" typed: the keys after the refused point go to the message box, which holds the focus then.
        { "a digit, then a key that makes it no whole number: the count before the entry stays", false,
            QStringLiteral("1."), Qt::Key_Tab, QStringLiteral("\"1.\" is not a whole number from 1 to 20."),
            7 },
        // The digits after the refused comma form "001", a count of 1 the field takes on the way; Escape
        // gives back the count that stood before the entry.
        { "a German group form, then Escape", false, QStringLiteral("1,001"), Qt::Key_Escape,
            QStringLiteral("\"1,\" is not a whole number from 1 to 20."), 7 },
        { "a count typed, then Escape", false, QStringLiteral("12"), Qt::Key_Escape, QString(), 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shownBefore = line->text();
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == bedrooms; }, 2000));
        QTest::keyClick(bedrooms, Qt::Key_A, Qt::ControlModifier);
        const qsizetype told = messages.messages.size();
        if (c.paste) {
            QApplication::clipboard()->setText(c.text);
            QTest::keyClick(bedrooms, Qt::Key_V, Qt::ControlModifier);
        } else if (c.text.isEmpty()) {
            QTest::keyClick(bedrooms, Qt::Key_Delete);
        } else {
            QTest::keyClicks(bedrooms, c.text);
        }
        QTest::keyClick(QApplication::focusWidget(), c.take);
        QTest::qWait(60);
        if (c.told.isEmpty()) {
            EXPECT_EQ(messages.messages.size(), told);
            EXPECT_EQ(Interior().GetASH160BedroomCount(), c.count);
            EXPECT_EQ(line->text(), QString::number(c.count));
            continue;
        }
        ASSERT_EQ(messages.messages.size(), told + 1);
        const QString text = messages.messages.back().text;
        EXPECT_TRUE(text.contains(c.told)) << text.toStdString();
        // The field and the record keep the count that stood before the entry began, and the message names
        // it.
        EXPECT_EQ(Interior().GetASH160BedroomCount(), c.count);
        EXPECT_EQ(bedrooms->property("value").toInt(), c.count);
        EXPECT_EQ(line->text(), shownBefore);
        EXPECT_TRUE(text.contains(QStringLiteral("The field keeps \"%1\".").arg(shownBefore)))
            << text.toStdString();
    }
    EXPECT_TRUE(SaveScreenshot(*form, QStringLiteral("climate_dialog_bedrooms")).size() > 0);
    form->hide();
}

namespace {

// A number as its user reads it: "," or "." before the decimals, nothing around the digits; NaN for a text
// that is none. Read here, not with the programs' reader, so that what the rows expect does not come from the
// code they test.
double AsUserReads(const QString& text)
{
    bool ok = false;
    const double value
        = QLocale::c().toDouble(QString(text).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    return ok ? value : NAN;
}

// A field or a cell editor typed over as its user does: a click into it, Ctrl+A, the keys, then `take`.
void TypeOver(QWidget* edit, const QString& text, Qt::Key take)
{
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 5000));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(QApplication::focusWidget(), take);
    QTest::qWait(40);
}

} // namespace

// The ASHRAE 160 building volume typed with real keys, with the programs' decimal separator and default
// locale of C, English (United States), German and French in turn: a comma is the decimal separator, as in
// every number field and cell, never a group separator, and a decimal separator just typed stays in the field
// for the digits after it. "7,5" is 7.5 m³, "1,500" is 1.5 m³, as the sine curve's amplitude reads it
// (below); the record holds what was typed, the field shows it.
TEST_F(ClimateDialog, TheBuildingVolumeReadsACommaAsEveryNumberFieldDoes)
{
    Interior().SetUseClimateFileLink(false);
    Interior().SetClimateTypeID(4);
    Interior().SetASH160Volume(QStringLiteral("250"));
    TFormClimate& form = FormFor(dialog, 1);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TVELMEdit* volume = form.ASHRAEVolume();
    ASSERT_TRUE(volume->isVisible());
    const QLocale before;
    for (const char* name : { "C", "en_US", "de_DE", "fr_FR" }) {
        const QLocale locale { QString::fromLatin1(name) };
        QLocale::setDefault(locale);
        const ScopedDecimalSeparator separator(locale.decimalPoint().at(0));
        for (const char* typed : { "7,5", "1,500", "7.5", "1.500", "2,25", "250" }) {
            SCOPED_TRACE(std::string(name) + " " + typed);
            messages.messages.clear();
            TypeOver(volume, QLatin1String(typed), Qt::Key_Tab);
            EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.front().text.toStdString();
            EXPECT_EQ(AsUserReads(Interior().GetASH160Volume()), AsUserReads(QLatin1String(typed)))
                << "stored: " << Interior().GetASH160Volume().toStdString();
            EXPECT_EQ(AsUserReads(volume->text()), AsUserReads(QLatin1String(typed)))
                << "shown: " << volume->text().toStdString();
        }
    }
    QLocale::setDefault(before);
    EXPECT_TRUE(SaveScreenshot(form, QStringLiteral("climate_dialog_volume_comma")).size() > 0);
    form.hide();
}

// The amplitude of the user's own sine curve typed into its cell with real keys: "1,500" is 1.5 °C there, as
// it is 1.5 m³ in the building volume (above).
TEST_F(ClimateDialog, TheSineAmplitudeReadsACommaAsTheBuildingVolumeDoes)
{
    Interior().SetUseClimateFileLink(false);
    Interior().SetClimateTypeID(1);
    Interior().SetWTAMoistureLoadID(4);
    Interior().SetWTAIsTempConstant(false);
    Interior().SetWTATempAmpl(QStringLiteral("3"));
    TFormClimate& form = FormFor(dialog, 1);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTableWidget& table = *form.WTATemperatureTable();
    ASSERT_EQ(table.rowCount(), 3);
    ASSERT_TRUE(table.item(1, 1)->flags() & Qt::ItemIsEditable);
    const QRect cell = table.visualRect(table.model()->index(1, 1));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return editor != nullptr && table.viewport()->isAncestorOf(editor);
        },
        5000))
        << "no cell editor";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("1,500"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(40);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.front().text.toStdString();
    EXPECT_EQ(AsUserReads(Interior().GetWTATempAmpl()), 1.5)
        << "stored: " << Interior().GetWTATempAmpl().toStdString();
    form.hide();
}

// The EN 13788 indoor temperature typed over as its user does: "165" passes through 16, which the field takes
// on the way, and is refused when the field is left. The field, the record and the message hold the 20 that
// stood before the entry began; a temperature typed after it is taken.
TEST_F(ClimateDialog, ARefusedEN13788TemperatureLeavesTheOneThatStood)
{
    Interior().SetUseClimateFileLink(true);
    Interior().SetClimateTypeID(2);
    Interior().SetEN13788Temp(QStringLiteral("20"));
    TFormClimate& form = FormFor(dialog, 1);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TVELMEdit* edit = form.EN13788Temperature();
    ASSERT_TRUE(edit->isVisible());
    TypeOver(edit, QStringLiteral("165"), Qt::Key_Tab);
    EXPECT_EQ(Interior().GetEN13788Temp(), QStringLiteral("20"));
    EXPECT_EQ(edit->text(), QStringLiteral("20"));
    ASSERT_EQ(messages.messages.size(), 1);
    const QString told = messages.messages.front().text;
    EXPECT_TRUE(told.contains(QStringLiteral("\"165\" is not a number from 10 to 30.")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("The field keeps \"20\"."))) << told.toStdString();

    TypeOver(edit, QStringLiteral("22,5"), Qt::Key_Tab);
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(AsUserReads(Interior().GetEN13788Temp()), 22.5);
    form.hide();
}

// The curves are drawn where their points lie: for the file's year and for the sine curves, the hours of the
// lowest and highest value of each chart (and for the sine curves, without an averaged curve over them, the
// first and last hour) show the hourly curve's colour within two pixels of the place the axes give them.
TEST_F(ClimateDialog, TheCurvesAreDrawnWhereTheirPointsLie)
{
    TFormClimate& form = FormFor(dialog, 0);
    for (int kind : { 0, 1 }) {
        SCOPED_TRACE(kind);
        QTest::mouseClick(form.KindButton(kind), Qt::LeftButton);
        ASSERT_TRUE(form.CurvesLoaded());
        QApplication::processEvents();
        for (const ClimateCurveChart* c : { &form.TemperatureChart(), &form.HumidityChart() }) {
            const QList<QPointF> points = c->hourly->points();
            ASSERT_GE(points.size(), 8760); // a year of hours (the sine curves also the year's end)
            const QImage image = c->view->grab().toImage();
            const QColor colour = c->hourly->color();
            const auto byValue = [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); };
            QList<QPointF> picked = { *std::min_element(points.begin(), points.end(), byValue),
                *std::max_element(points.begin(), points.end(), byValue) };
            // Where the averaged curve runs over the hourly one, only the extremes stand clear of it.
            if (c->averaged->count() == 0)
                picked << points.front() << points.back();
            for (const QPointF& p : picked) {
                SCOPED_TRACE(QStringLiteral("hour %1, value %2").arg(p.x()).arg(p.y()).toStdString());
                EXPECT_GE(p.y(), c->axisY->min());
                EXPECT_LE(p.y(), c->axisY->max());
                const QPoint at = c->view->mapFromScene(c->chart->mapToPosition(p, c->hourly));
                ASSERT_TRUE(image.rect().contains(at));
                bool drawn = false;
                for (int dx = -2; dx <= 2 && !drawn; ++dx)
                    for (int dy = -2; dy <= 2 && !drawn; ++dy) {
                        const QPoint q = at + QPoint(dx, dy);
                        if (!image.rect().contains(q))
                            continue;
                        const QColor seen = image.pixelColor(q);
                        drawn = std::abs(seen.red() - colour.red()) < 40
                            && std::abs(seen.green() - colour.green()) < 40
                            && std::abs(seen.blue() - colour.blue()) < 40;
                    }
                EXPECT_TRUE(drawn) << "no pixel of the curve's colour near (" << at.x() << ", " << at.y()
                                   << ")";
            }
        }
    }
}
