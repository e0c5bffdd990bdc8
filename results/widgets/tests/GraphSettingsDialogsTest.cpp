// SPDX-License-Identifier: MIT
// The graph settings dialogs offscreen: what OK stores, what a close of a changed copy asks, and one
// screenshot of each in the build folder.
#include "GraphSettingsDialogs.h"

#include "../../../core/widgets/tests/PointerClicks.h"
#include "BoundEdits.h"
#include "DayNumbers.h"
#include "MaterialDescriptors.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "TFilmParameter_LSR.h"
#include "TForm_BildEinstellungen_KurveEinstellung.h"
#include "TForm_BlattEinstellen.h"
#include "TForm_KurvenEinfuegen.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "TypedDateEdit.h"
#include "UnitSystem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

void Screenshot(QWidget& w, const char* name)
{
    w.show();
    QCoreApplication::processEvents();
    const QString shot = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
    EXPECT_TRUE(w.grab().save(shot, "PNG")) << shot.toStdString();
}

void AddCurve(Tkol_pKurve_TypLS& list, const char* name, int kind, int position, bool measured = false)
{
    auto curve = std::make_unique<TKurve_TypLS>();
    curve->SetString(TKurve_TypLS::fName, QString::fromLatin1(name));
    curve->SetSmallInt(TKurve_TypLS::fCurveUnitID, int16_t(kind));
    curve->SetLongInt(TKurve_TypLS::fPosition, position);
    curve->SetBoolean(TKurve_TypLS::fIsMeasuredCurve, measured);
    curve->SetDouble(TKurve_TypLS::fYMinValue, kind == 1 ? -5 : 40);
    curve->SetDouble(TKurve_TypLS::fYMaxValue, kind == 1 ? 25 : 95);
    list.Add(std::move(curve));
}

// Course curves of a run (two temperatures, a humidity) and one measured temperature.
struct Curves {
    Curves()
    {
        AddCurve(definitions.CoursesCurves(), "Temperature, exterior surface", 1, 14);
        AddCurve(definitions.CoursesCurves(), "Relative Humidity, exterior surface", 2, 18);
        AddCurve(definitions.CoursesCurves(), "Temperature, interior surface", 1, 22);
        AddCurve(measured.CoursesCurves(), "Measured temperature", 1, 14, true);
        graph.Picture().SetBoolean(TBild_TypLS::fIsCourse, true);
    }
    QStringList Offered(const TForm_KurvenEinfuegen& dialog) const
    {
        QStringList names;
        for (int i = 0; i < dialog.CurveList()->count(); ++i)
            names << dialog.CurveList()->item(i)->text();
        return names;
    }
    TGrafika_TypLS definitions;
    TMessDaten_TypLS measured;
    TBildBlatt_TypLS graph;
};

// Graph definitions of a run from 1 January 2026 06:00 to 1 March 2026 06:00 with one page of graphs.
struct Definitions {
    static constexpr double kStart = 46023.25; // 1 January 2026 06:00 [days since 30 December 1899]

    Definitions()
    {
        EXPECT_DOUBLE_EQ(EncodeDateTime(2026, 1, 1, 6), kStart);
        definitions.SetDouble(TGrafika_TypLS::fStartDateCalc, kStart);
        definitions.SetDouble(TGrafika_TypLS::fEndDateCalc, EncodeDateTime(2026, 3, 1, 6));
        definitions.SetString(TGrafika_TypLS::fXMaxProfiles, QStringLiteral("27.00"));
        definitions.SetString(TGrafika_TypLS::fXStepProfiles, QStringLiteral("6.75"));
        page = static_cast<TBlatt_TypLS*>(&definitions.Pages().Add(std::make_unique<TBlatt_TypLS>()));
    }

    // A graph of one curve of `kind` whose values run from `low` to `high`.
    TBildBlatt_TypLS& AddGraph(bool course, int kind, double low, double high)
    {
        auto& graph
            = static_cast<TBildBlatt_TypLS&>(page->Graphs().Add(std::make_unique<TBildBlatt_TypLS>()));
        graph.SetString(TBildBlatt_TypLS::fDistanceTop, QStringLiteral("1"));
        graph.SetString(TBildBlatt_TypLS::fDistanceLeft, QStringLiteral("1"));
        graph.SetString(TBildBlatt_TypLS::fNum2, QStringLiteral("15"));
        graph.SetString(TBildBlatt_TypLS::fNum3, QStringLiteral("8"));
        graph.SetString(TBildBlatt_TypLS::fLegendBoxXValue, QStringLiteral("1"));
        graph.SetString(TBildBlatt_TypLS::fLegendBoxYValue, QStringLiteral("1"));
        TBild_TypLS& picture = graph.Picture();
        picture.SetBoolean(TBild_TypLS::fIsCourse, course);
        picture.SetString(TBild_TypLS::fYMin, QString::number(low));
        picture.SetString(TBild_TypLS::fYMax, QString::number(high));
        picture.SetString(TBild_TypLS::fStepY, QString::number((high - low) / 4));
        picture.SetString(TBild_TypLS::fXMin, QStringLiteral("0"));
        picture.SetString(TBild_TypLS::fXMax, course ? QStringLiteral("1416") : QStringLiteral("27"));
        picture.SetString(TBild_TypLS::fStepX, QStringLiteral("48"));
        picture.SetDouble(TBild_TypLS::fStartDateDisplay, kStart);
        picture.SetDouble(TBild_TypLS::fEndDateDisplay, kStart + 59);
        auto curve = std::make_unique<TKurveBild_TypLS>();
        curve->Curve().SetSmallInt(TKurve_TypLS::fCurveUnitID, int16_t(kind));
        curve->Curve().SetDouble(TKurve_TypLS::fYMinValue, low);
        curve->Curve().SetDouble(TKurve_TypLS::fYMaxValue, high);
        picture.CurvePictures().Add(std::move(curve));
        return graph;
    }

    TGrafika_TypLS definitions;
    TBlatt_TypLS* page = nullptr;
};

double Number(const QString& text)
{
    double v = 0;
    EXPECT_TRUE(qstr::ParseFloatRange(text, v, -1e300, 1e300)) << text.toStdString();
    return v;
}

class GraphSettingsDialogsTest : public ::testing::Test {
protected:
    ScriptedMessageHost host;
    ScopedMessageHost scopedHost { host };
    QuestionSwitches questions;
    ScopedQuestionOptions scopedQuestions { questions };
    ProgramContext context;
    ScopedProgramContext scopedContext { context };
};

TEST_F(GraphSettingsDialogsTest, PageNameIsStoredOnOkAndAChangedNameAsksBeforeItIsDropped)
{
    struct Row {
        const char* name;
        const char* typed;
        bool ok; // closed with OK, else with Cancel
        std::deque<int> answers; // to the discard question
        int questions;
        bool closed;
        const char* stored;
    };
    const Row rows[] = {
        { "OK stores the text", "Climate", true, {}, 0, true, "Climate" },
        { "Cancel without a change asks nothing", "Page 1", false, {}, 0, true, "Page 1" },
        { "Cancel after a change, Yes drops it", "Climate", false, { MessageAnswer::Yes }, 1, true,
            "Page 1" },
        { "Cancel after a change, No keeps the dialog open", "Climate", false, { MessageAnswer::No }, 1,
            false, "Page 1" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TBlatt_TypLS page;
        page.SetString(TBlatt_TypLS::fName, QStringLiteral("Page 1"));
        TForm_BlattEinstellen dialog;
        dialog.SetUp(page);
        EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("Page 1"));
        dialog.show();
        host.messages.clear();
        host.answers = row.answers;
        dialog.NameEdit()->setText(QString::fromLatin1(row.typed));
        if (row.ok)
            dialog.accept();
        else
            dialog.reject();
        EXPECT_EQ(host.messages.size(), row.questions);
        EXPECT_EQ(dialog.isVisible(), !row.closed);
        EXPECT_EQ(page.GetString(TBlatt_TypLS::fName), QString::fromLatin1(row.stored));
    }
}

TEST_F(GraphSettingsDialogsTest, CurveStyleIsCheckedOnOkAndDashesCountOnlyForADashedLine)
{
    struct Row {
        const char* name;
        int style; // 0 solid, 1 dashed, 2 circles
        const char* width;
        const char* dash;
        const char* gap;
        const char* warning; // empty: saved and closed
    };
    const Row rows[] = {
        { "a solid line saves with a bad dash", 0, "0.1", "x", "", "" },
        { "a dashed line with good numbers", 1, "0.1", "0.5", "0.2", "" },
        { "bad width", 1, "2", "0.5", "0.2", "Invalid input line thickness." },
        { "bad gap after a good dash", 1, "0.1", "0.5", "x", "Invalid input gap length" },
        { "bad dash", 1, "0.1", "20", "0.2", "Invalid input line length." },
        { "circles with a bad gap", 2, "0.05", "0.5", "", "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TKurveBild_TypLS picture;
        picture.Curve().SetString(TKurve_TypLS::fName, QStringLiteral("Temperature, exterior surface"));
        TForm_BildEinstellungen_KurveEinstellung dialog;
        dialog.SetUp(picture);
        dialog.show();
        host.messages.clear();
        dialog.LineProperties()->SetItemIndex(row.style);
        EXPECT_EQ(dialog.DashEdit()->isEnabled(), row.style == 1);
        EXPECT_EQ(dialog.GapEdit()->isEnabled(), row.style == 1);
        dialog.LineWidthEdit()->SetTextValue(QString::fromLatin1(row.width));
        dialog.DashEdit()->SetTextValue(QString::fromLatin1(row.dash));
        dialog.GapEdit()->SetTextValue(QString::fromLatin1(row.gap));
        dialog.LegendEdit()->SetTextValue(QStringLiteral("outside"));
        dialog.accept();
        if (*row.warning) {
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_EQ(host.messages[0].text, QString::fromLatin1(row.warning));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(picture.GetSmallInt(TKurveBild_TypLS::fLinePropertiesID), 0) << "nothing written back";
            EXPECT_EQ(picture.Curve().GetString(TKurve_TypLS::fLegendName), QString());
        } else {
            EXPECT_TRUE(host.messages.isEmpty());
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(picture.GetSmallInt(TKurveBild_TypLS::fLinePropertiesID), row.style);
            EXPECT_EQ(picture.GetString(TKurveBild_TypLS::fLineWidth), QString::fromLatin1(row.width));
            EXPECT_EQ(picture.Curve().GetString(TKurve_TypLS::fLegendName), QStringLiteral("outside"));
            EXPECT_TRUE(picture.LineWidth.valid) << "the numbers are cached";
        }
    }
}

TEST_F(GraphSettingsDialogsTest, CurveColourIsStoredWithRedInTheLowByteAndAChangeAsksOnCancel)
{
    TKurveBild_TypLS picture;
    TForm_BildEinstellungen_KurveEinstellung dialog;
    QColor offered;
    dialog.chooseColor = [&offered](const QColor& current, QWidget*) {
        offered = current;
        return QColor(255, 128, 0);
    };
    picture.SetLongInt(TKurveBild_TypLS::fColor, 0xFF0000); // blue
    dialog.SetUp(picture);
    dialog.show();
    dialog.ColorButton()->click();
    EXPECT_EQ(offered, QColor(0, 0, 255));
    EXPECT_EQ(dialog.Copy().GetLongInt(TKurveBild_TypLS::fColor), 0x0080FF);
    host.answers = { MessageAnswer::No };
    dialog.reject();
    EXPECT_EQ(host.messages.size(), 1) << "the changed copy asks";
    EXPECT_TRUE(dialog.isVisible());
    dialog.accept();
    EXPECT_EQ(picture.GetLongInt(TKurveBild_TypLS::fColor), 0x0080FF);
}

TEST_F(GraphSettingsDialogsTest, AnEmptyPictureOffersTheTypeBoxAndTakesTheUnitOfTheFirstCurve)
{
    Curves c;
    TForm_KurvenEinfuegen dialog;
    dialog.SetUp(c.graph, c.definitions, &c.measured);
    ASSERT_FALSE(dialog.TypeBox()->isHidden());
    EXPECT_EQ(dialog.TypeBox()->count(), 13);
    EXPECT_EQ(dialog.Kind(), 1);
    EXPECT_EQ(dialog.TypeLabel()->text(), QStringLiteral("Type:"));
    EXPECT_EQ(dialog.ListLabel()->text(), QStringLiteral("existing, in picture not included Courses."));
    EXPECT_EQ(c.Offered(dialog),
        (QStringList { QStringLiteral("Temperature, exterior surface"),
            QStringLiteral("Temperature, interior surface"), QStringLiteral("Measured temperature") }))
        << "computed curves first, then measured ones, of the chosen kind";

    // Another type fills the list again.
    dialog.TypeBox()->setCurrentIndex(1);
    emit dialog.TypeBox()->activated(1);
    EXPECT_EQ(dialog.Kind(), 2);
    EXPECT_EQ(c.Offered(dialog), (QStringList { QStringLiteral("Relative Humidity, exterior surface") }));
    dialog.TypeBox()->setCurrentIndex(0);
    emit dialog.TypeBox()->activated(0);

    dialog.CurveList()->item(0)->setSelected(true);
    dialog.CurveList()->item(2)->setSelected(true);
    dialog.accept();
    const TBild_TypLS& picture = c.graph.Picture();
    ASSERT_EQ(picture.CurvePictures().Count(), 2);
    const TKurveBild_TypLS& first = *picture.CurvePictures().At(0);
    EXPECT_EQ(first.Curve().GetString(TKurve_TypLS::fName), QStringLiteral("Temperature, exterior surface"));
    EXPECT_EQ(first.GetString(TKurveBild_TypLS::fLineWidth), QStringLiteral("0.08"));
    EXPECT_EQ(first.GetString(TKurveBild_TypLS::fLengthOfDash), QStringLiteral("0.35"));
    EXPECT_EQ(first.GetString(TKurveBild_TypLS::fLengthOfGap), QStringLiteral("0.15"));
    EXPECT_EQ(first.GetSmallInt(TKurveBild_TypLS::fLinePropertiesID), 0);
    EXPECT_TRUE(first.LineWidth.valid);
    EXPECT_EQ(picture.CurvePictures().At(1)->Curve().GetString(TKurve_TypLS::fName),
        QStringLiteral("Measured temperature"));
    EXPECT_EQ(picture.GetString(TBild_TypLS::fTitleNameYAxis), QStringLiteral("Temperature"));
    EXPECT_EQ(picture.GetString(TBild_TypLS::fTitleUnitYAxis), ResultQuantityUnit(1).UnitText);
    EXPECT_FALSE(picture.GetString(TBild_TypLS::fYMax).isEmpty()) << "the y axis is fitted";
}

TEST_F(GraphSettingsDialogsTest, APictureWithCurvesOffersOnlyWhatItDoesNotHoldAndKeepsItsTitles)
{
    Curves c;
    TBild_TypLS& picture = c.graph.Picture();
    auto shown = std::make_unique<TKurveBild_TypLS>();
    c.definitions.CoursesCurves().At(0)->KopiujNaP(shown->Curve());
    picture.CurvePictures().Add(std::move(shown));
    picture.SetString(TBild_TypLS::fTitleNameYAxis, QStringLiteral("Surfaces"));
    picture.SetString(TBild_TypLS::fTitleUnitYAxis, QStringLiteral("C"));

    TForm_KurvenEinfuegen dialog;
    dialog.SetUp(c.graph, c.definitions, &c.measured);
    EXPECT_TRUE(dialog.TypeBox()->isHidden());
    EXPECT_EQ(dialog.TypeLabel()->text(), QStringLiteral("Type: Temperature/Meassured Values"));
    // The measured curve has the shown curve's position and kind, but in the file of the measured data.
    EXPECT_EQ(c.Offered(dialog),
        (QStringList {
            QStringLiteral("Temperature, interior surface"), QStringLiteral("Measured temperature") }));
    dialog.CurveList()->item(0)->setSelected(true);
    dialog.accept();
    EXPECT_EQ(picture.CurvePictures().Count(), 2);
    EXPECT_EQ(picture.GetString(TBild_TypLS::fTitleNameYAxis), QStringLiteral("Surfaces"));
    EXPECT_EQ(picture.GetString(TBild_TypLS::fTitleUnitYAxis), QStringLiteral("C"));
}

TEST_F(GraphSettingsDialogsTest, TimeUnitChangesCarryTheStepAcross)
{
    struct Row {
        const char* name;
        int from, to;
        const char* step;
        const char* expected;
        const char* unitTitle;
    };
    const Row rows[] = {
        { "48 hours are 2 days", 0, 1, "48", "2.00", "days" },
        { "1 day is a small part of a year: 5 decimals", 1, 2, "1", "0.00274", "years" },
        { "an unreadable step is emptied", 0, 1, "x", "", "days" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Definitions d;
        TBildBlatt_TypLS& graph = d.AddGraph(true, 1, -5, 25);
        graph.Picture().SetSmallInt(TBild_TypLS::fUnitID, int16_t(row.from));
        graph.Picture().SetString(TBild_TypLS::fStepX, QString::fromLatin1(row.step));
        TForm_BildEinstellungenVerlaufe dialog;
        dialog.SetUp(graph, d.definitions);
        EXPECT_EQ(dialog.UnitBox()->currentIndex(), row.from);
        dialog.ChangeUnit(row.to);
        EXPECT_EQ(dialog.Copy().Picture().GetString(TBild_TypLS::fStepX), QString::fromLatin1(row.expected));
        EXPECT_EQ(dialog.StepXEdit()->text(), QString::fromLatin1(row.expected));
        EXPECT_EQ(dialog.Copy().Picture().GetSmallInt(TBild_TypLS::fUnitID), row.to);
        EXPECT_EQ(dialog.Copy().Picture().GetString(TBild_TypLS::fTitleUnitXAxis),
            QString::fromLatin1(row.unitTitle));
    }
}

TEST_F(GraphSettingsDialogsTest, TheXRangeFollowsThePickersAndStartZero)
{
    struct Row {
        const char* name;
        double start, end; // display dates [days after the calculation start]
        bool startNull;
        int unit;
        const char* xMin; // the fields
        const char* xMax;
        const char* minShown; // the read-only edits
        const char* maxShown;
    };
    const Row rows[] = {
        { "a start before the calculation empties XMin", -0.25, 2, false, 0, "", "48.00", "", "48.00" },
        { "Start = 0 shows the period from the start", 10, 20, true, 1, "10.00", "20.00", "0", "10.00" },
        { "without Start = 0 the hours from the calculation start", 1, 2, false, 0, "24.00", "48.00", "24.00",
            "48.00" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Definitions d;
        TBildBlatt_TypLS& graph = d.AddGraph(true, 1, -5, 25);
        TBild_TypLS& picture = graph.Picture();
        picture.SetDouble(TBild_TypLS::fStartDateDisplay, Definitions::kStart + row.start);
        picture.SetDouble(TBild_TypLS::fEndDateDisplay, Definitions::kStart + row.end);
        picture.SetBoolean(TBild_TypLS::fIsXStartNull, row.startNull);
        picture.SetSmallInt(TBild_TypLS::fUnitID, int16_t(row.unit));
        TForm_BildEinstellungenVerlaufe dialog;
        dialog.SetUp(graph, d.definitions);
        const TBild_TypLS& copy = dialog.Copy().Picture();
        EXPECT_EQ(copy.GetString(TBild_TypLS::fXMin), QString::fromLatin1(row.xMin));
        EXPECT_EQ(copy.GetString(TBild_TypLS::fXMax), QString::fromLatin1(row.xMax));
        EXPECT_EQ(dialog.XMinEdit()->text(), QString::fromLatin1(row.minShown));
        EXPECT_EQ(dialog.XMaxEdit()->text(), QString::fromLatin1(row.maxShown));
        EXPECT_EQ(picture.GetString(TBild_TypLS::fXMax), QString::fromLatin1(row.xMax))
            << "the recomputed range goes into the graph at once";
        EXPECT_EQ(dialog.XMinHint()->text(), QStringLiteral("(0.00)"));
        EXPECT_TRUE(dialog.XMinEdit()->isReadOnly());
        EXPECT_TRUE(dialog.XMaxEdit()->isReadOnly());
    }
    // The pickers accept only the calculation period.
    Definitions d;
    TForm_BildEinstellungenVerlaufe dialog;
    dialog.SetUp(d.AddGraph(true, 1, -5, 25), d.definitions);
    EXPECT_EQ(dialog.StartDate()->MinimumDate(), QDate(2026, 1, 1));
    EXPECT_EQ(dialog.EndDate()->MaximumDate(), QDate(2026, 3, 1));
    EXPECT_EQ(dialog.CalcStartLabel()->text(), QStringLiteral("01.01.2026 06:00"));
    // A date typed into a picker and taken with Enter recomputes the range.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* end = dialog.EndDate()->LineEdit();
    ClickAt(end);
    ASSERT_EQ(QApplication::focusWidget(), end) << "a click brings the keys into the end date";
    QTest::keyClick(end, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(end, QStringLiteral("03.01.2026"));
    QTest::keyClick(end, Qt::Key_Return);
    EXPECT_EQ(dialog.EndDate()->Date(), QDate(2026, 1, 3));
    EXPECT_EQ(dialog.Copy().Picture().GetString(TBild_TypLS::fXMax), QStringLiteral("48.00"));
}

TEST_F(GraphSettingsDialogsTest, VolumePercentIsOfferedForWaterContentOnlyAndConvertsAtOnce)
{
    Definitions d;
    TBildBlatt_TypLS& water = d.AddGraph(true, 3, 0, 200);
    TBildBlatt_TypLS& temperature = d.AddGraph(true, 1, -5, 25);
    {
        TForm_BildEinstellungenVerlaufe dialog;
        dialog.SetUp(temperature, d.definitions);
        EXPECT_FALSE(dialog.VolumePercentBox()->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.YAllBox()->text(), QStringLiteral("All Temperature-Courses"));
    }
    TForm_BildEinstellungenVerlaufe dialog;
    dialog.SetUp(water, d.definitions);
    ASSERT_TRUE(dialog.VolumePercentBox()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.YAllBox()->text(), QStringLiteral("All Water Content-Courses"));
    EXPECT_EQ(dialog.YMaxHint()->text(), QStringLiteral("(2e+02)"));
    dialog.VolumePercentBox()->click();
    const TBild_TypLS& picture = dialog.Copy().Picture();
    EXPECT_NEAR(Number(picture.GetString(TBild_TypLS::fYMax)), 20, 1e-9);
    EXPECT_NEAR(Number(picture.GetString(TBild_TypLS::fStepY)), 5, 1e-9);
    EXPECT_EQ(picture.GetString(TBild_TypLS::fTitleUnitYAxis), QStringLiteral("Vol-%"));
    EXPECT_EQ(dialog.YMaxEdit()->text(), picture.GetString(TBild_TypLS::fYMax));
    EXPECT_EQ(dialog.YUnitEdit()->text(), QStringLiteral("Vol-%"));
    EXPECT_EQ(dialog.YMaxHint()->text(), QStringLiteral("(20)"));
    EXPECT_TRUE(dialog.Copy().GetBoolean(TBildBlatt_TypLS::fIsVolumePercent));
}

// Sets a box to `on` the way a click does.
void SetBox(QAbstractButton* box, bool on)
{
    if (box->isChecked() != on)
        box->click();
}

TEST_F(GraphSettingsDialogsTest, ApplyToAllReachesGraphsOfTheSameSortAndKindOnly)
{
    struct Row {
        const char* name;
        bool course;
        bool xAll, yAll;
    };
    const Row rows[] = {
        { "course graphs, x and y", true, true, true },
        { "profile graphs, x and y", false, true, true },
        { "course graphs, y only", true, false, true },
        { "course graphs, neither", true, false, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Definitions d;
        TBildBlatt_TypLS& edited = d.AddGraph(row.course, 1, -5, 25);
        TBildBlatt_TypLS& sameKind = d.AddGraph(row.course, 1, 0, 10);
        TBildBlatt_TypLS& otherKind = d.AddGraph(row.course, 2, 0, 100);
        TBildBlatt_TypLS& otherSort = d.AddGraph(!row.course, 1, 0, 10);
        std::unique_ptr<GraphSettingsDialog> dialog;
        if (row.course) {
            auto course = std::make_unique<TForm_BildEinstellungenVerlaufe>();
            course->SetUp(edited, d.definitions);
            dialog = std::move(course);
        } else {
            auto profile = std::make_unique<TForm_BildEinstellungenProfile>();
            profile->SetUp(edited, d.definitions);
            dialog = std::move(profile);
        }
        dialog->show();
        dialog->StepXEdit()->SetTextValue(QStringLiteral("12"));
        dialog->YMaxEdit()->SetTextValue(QStringLiteral("35"));
        SetBox(dialog->XAllBox(), row.xAll);
        SetBox(dialog->YAllBox(), row.yAll);
        TBildBlatt_TypLS otherSortBefore;
        otherSort.KopiujNaP(otherSortBefore);
        dialog->accept();
        EXPECT_FALSE(dialog->isVisible()) << MessageInfo().Text().toStdString();
        EXPECT_TRUE(context.forcedModified) << "the project counts as changed";
        context.forcedModified = false;
        EXPECT_EQ(edited.Picture().GetString(TBild_TypLS::fStepX), QStringLiteral("12"));
        EXPECT_EQ(edited.Picture().GetString(TBild_TypLS::fYMax), QStringLiteral("35"));
        const QString x = row.xAll ? QStringLiteral("12") : QStringLiteral("48");
        EXPECT_EQ(sameKind.Picture().GetString(TBild_TypLS::fStepX), x);
        EXPECT_EQ(otherKind.Picture().GetString(TBild_TypLS::fStepX), x) << "x for every kind";
        EXPECT_EQ(sameKind.Picture().GetString(TBild_TypLS::fYMax),
            row.yAll ? QStringLiteral("35") : QStringLiteral("10"));
        EXPECT_EQ(sameKind.GetBoolean(TBildBlatt_TypLS::fIsYAllPictures), row.yAll);
        EXPECT_EQ(otherKind.Picture().GetString(TBild_TypLS::fYMax), QStringLiteral("100"))
            << "y for the kind";
        EXPECT_TRUE(otherSort.IsEqual(otherSortBefore)) << "graphs of the other sort stay as they were";
    }
}

TEST_F(GraphSettingsDialogsTest, ABadValueIsShownAndTheDialogStaysOpenAndCancelAsks)
{
    Definitions d;
    TBildBlatt_TypLS& graph = d.AddGraph(true, 1, -5, 25);
    TForm_BildEinstellungenVerlaufe dialog;
    dialog.SetUp(graph, d.definitions);
    dialog.show();
    dialog.YMinEdit()->SetTextValue(QStringLiteral("abc"));
    host.messages.clear();
    dialog.accept();
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_FALSE(host.messages[0].text.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(graph.Picture().GetString(TBild_TypLS::fYMin), QStringLiteral("-5")) << "nothing written back";

    host.messages.clear();
    host.answers = { MessageAnswer::No };
    dialog.reject();
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    host.answers = { MessageAnswer::Yes };
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(graph.Picture().GetString(TBild_TypLS::fYMin), QStringLiteral("-5"));
}

// In IP a profile's x range shows inches: its limits in cm are checked and told in inches, so 0.05 in
// (0.127 cm) is taken as the least end and 5E9 in refused, the other way round than the numbers in cm.
TEST_F(GraphSettingsDialogsTest, TheProfileDepthRangeIsCheckedInTheUnitShown)
{
    constexpr double kCentimetreToInch = 1.0 / 2.54;
    UnitSystemScope ip(1);
    Definitions d;
    TForm_BildEinstellungenProfile dialog;
    dialog.SetUp(d.AddGraph(false, 1, -5, 25), d.definitions);
    const struct {
        const char* what;
        tedit_typ* edit;
        double cmMinimum, cmMaximum;
    } rows[] = {
        { "x min", dialog.XMinEdit(), 0, 1e10 },
        { "x max", dialog.XMaxEdit(), 0.1, 1e10 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto [minimum, maximum] = row.edit->CheckedRange();
        EXPECT_NEAR(minimum, row.cmMinimum * kCentimetreToInch, 1e-12);
        EXPECT_NEAR(maximum, row.cmMaximum * kCentimetreToInch, 1e-3);
        EXPECT_TRUE(RangeAcceptsTypedText(ckFloat, minimum, maximum, QStringLiteral("0.05")));
        EXPECT_EQ(RangeRefusal(ckFloat, minimum, maximum, QStringLiteral("5E9")).toStdString(),
            QStringLiteral("\"5E9\" is not a number from %1 to %2.")
                .arg(QString::number(row.cmMinimum * kCentimetreToInch, 'g', 6),
                    QString::number(row.cmMaximum * kCentimetreToInch, 'g', 6))
                .toStdString());
    }
}

TEST_F(GraphSettingsDialogsTest, Screenshots)
{
    TBlatt_TypLS page;
    page.SetString(TBlatt_TypLS::fName, QStringLiteral("Temperatures"));
    TForm_BlattEinstellen pageDialog;
    pageDialog.SetUp(page);
    Screenshot(pageDialog, "GraphSettings_Page.png");

    TKurveBild_TypLS picture;
    picture.Curve().SetString(TKurve_TypLS::fName, QStringLiteral("Temperature, exterior surface"));
    picture.SetSmallInt(TKurveBild_TypLS::fLinePropertiesID, 1);
    TForm_BildEinstellungen_KurveEinstellung curveDialog;
    curveDialog.SetUp(picture);
    Screenshot(curveDialog, "GraphSettings_Curve.png");

    Curves c;
    TForm_KurvenEinfuegen insertDialog;
    insertDialog.SetUp(c.graph, c.definitions, &c.measured);
    Screenshot(insertDialog, "GraphSettings_InsertCurves.png");

    Definitions d;
    TForm_BildEinstellungenVerlaufe courseDialog;
    courseDialog.SetUp(d.AddGraph(true, 3, 0, 200), d.definitions);
    Screenshot(courseDialog, "GraphSettings_Course.png");
    TForm_BildEinstellungenProfile profileDialog;
    profileDialog.SetUp(d.AddGraph(false, 1, -5, 25), d.definitions);
    Screenshot(profileDialog, "GraphSettings_Profile.png");
}

} // namespace
