// SPDX-License-Identifier: MIT
// The status window of the last calculation and the three output options dialogs, offscreen; one
// screenshot of each lands in the build folder. The status window of the calculated Aachen example scrolled
// to its end on the display, with the wheel, the keys and the scroll bar.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "BoundEdits.h"
#include "OpenedExampleReport.h"
#include "ProgramContext.h"
#include "RunStatusLayout.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TErgRechnung_LSR.h"
#include "TForm_OpcjeAusgabeUmfang.h"
#include "TForm_OpcjeSpeichern.h"
#include "TForm_OpcjeWarnung.h"
#include "TForm_RechenVerlauf.h"
#include "TGrafika_TypLS.h"
#include "TOptionen.h"
#include "TSchicht.h"
#include "TSource.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "Tstan.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Shows the widget and runs the pending events first, so that layout and paint requests are done
// before the grab. The widget stays shown afterwards, which callers use to read sizes from it. The
// picture lands beside the test executable; a failed save is a non-fatal failure that prints the
// path.
void Screenshot(QWidget& w, const char* name)
{
    w.show();
    QCoreApplication::processEvents();
    const QString shot = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
    EXPECT_TRUE(w.grab().save(shot, "PNG")) << shot.toStdString();
}

// The output ids of a list in order, with a "+" for a shown one: "1+ 2+ 3 ...".
std::string OutputList(const TOptionen& options)
{
    std::string text;
    const TLista_TopcjaAusgabe& list = options.OutputOptions();
    for (int i = 0; i < list.Count(); ++i) {
        text += std::to_string(list.At(i)->GetSmallInt(TopcjaAusgabe::fID));
        if (list.At(i)->GetBoolean(TopcjaAusgabe::fIsShown))
            text += '+';
        // The blank follows the last entry too, so an expected string must end with one, as in "1+
        // 2+ 3 4+ 5+ 6+ 7+ ".
        text += ' ';
    }
    return text;
}

// Writes the rows of the list widget in the format of OutputList, so one expected string serves
// both the widget and the stored options. The user role holds the entry's zero-based place before
// any move: the entry that began in row 5 prints as 6 wherever it is dropped.
std::string ShownRows(const QListWidget& list)
{
    std::string text;
    for (int row = 0; row < list.count(); ++row) {
        text += std::to_string(list.item(row)->data(Qt::UserRole).toInt() + 1);
        if (list.item(row)->checkState() == Qt::Checked)
            text += '+';
        text += ' ';
    }
    return text;
}

// Fixture with one case held in memory: three layers, two graph pages and no statistics until
// FillStatistics is called. A test that needs a finished calculation must call it before it builds
// the window.
class StatusWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        ASSERT_TRUE(m_dir.isValid());
        // Both data folders point into the temporary directory, which is removed with the fixture.
        m_context.userDataFolder = m_dir.path();
        m_context.commonDataFolder = m_dir.path();
        m_context.currentCase = &m_case;

        TBauteil_LSR& component = m_case.Component();
        // A new case already brings one layer, which is only named here. The two added below make
        // three, the count the material list is checked for.
        component.Layer(0)->Material.SetString(TDB_Material::fName, QStringLiteral("Solid brick"));
        for (const char* name : { "Mineral wool", "Gypsum board" }) {
            // The count is read before the layer is added, so the new layers get the numbers 2 and
            // 3.
            auto layer = std::make_unique<TSchicht>(component.Layers.Count() + 1);
            layer->Material.SetString(TDB_Material::fName, QLatin1String(name));
            component.Layers.Add(std::move(layer));
        }
        for (const char* name : { "Temperatures", "Moisture" }) {
            auto page = std::make_unique<TBlatt_TypLS>();
            page->SetString(TBlatt_TypLS::fName, QLatin1String(name));
            m_case.Graphs().Pages().Add(std::move(page));
        }
    }

    // Statistics of a finished run with two layer results and a heat and an air-change source.
    void FillStatistics()
    {
        TErgRechnung_LSR& e = m_case.Statistics();
        e.SetString(TErgRechnung_LSR::fComputingTime, QStringLiteral("00:00:42"));
        e.SetDouble(TErgRechnung_LSR::fComputingDateStamp, 46004.6);
        e.SetString(TErgRechnung_LSR::fConvFailureCount, QStringLiteral("0"));
        e.SetString(TErgRechnung_LSR::fTotalWCStart, QStringLiteral("3.25"));
        e.SetString(TErgRechnung_LSR::fTotalWCEnd, QStringLiteral("2.91"));
        // Only two results for three layers. The expected report height counts these results, not
        // the layers of the component, so adding one here changes that sum.
        for (const char* name : { "Solid brick", "Mineral wool" }) {
            auto layer = std::make_unique<TSchichtErg>();
            layer->SetString(TSchichtErg::fLayerName, QLatin1String(name));
            layer->SetDouble(TSchichtErg::fWCStart, 18.0);
            layer->SetDouble(TSchichtErg::fWCEnd, 16.5);
            e.LayerResults().Add(std::move(layer));
        }
        // Both sources go into the first layer of the component; the layer results above hold no
        // sources.
        TSchicht* layer = m_case.Component().Layer(0);
        for (int kind : { int(TSource::kHeat), int(TSource::kAirChange) }) {
            auto source = std::make_unique<TSource>(kind);
            source->SetString(TSource::fName,
                kind == TSource::kHeat ? QStringLiteral("Heating cable") : QStringLiteral("Air leak"));
            layer->Sources.Add(std::move(source));
        }
    }

    QTemporaryDir m_dir;
    // Must stand before m_installed, which is built from it and is destroyed ahead of it.
    ProgramContext m_context;
    ScopedProgramContext m_installed { m_context };
    TVariante_LSR m_case;
    Tstan m_state;
    TOptionen m_project;
};

} // namespace

// Follows the window from a case without results to a finished one: the lock box, the size of the
// paint box, the wheel and Esc. The order matters, since the scroll checks need the tall report
// that FillStatistics produces.
TEST_F(StatusWindowsTest, StatusWindowSizesLocksAndScrolls)
{
    {
        // This window lives in a scope of its own, so it is gone before the statistics are filled
        // and the second window is built from the finished run.
        TForm_RechenVerlauf form(m_case);
        form.show();
        EXPECT_FALSE(form.CalculationLocked()->isEnabled()) << "no calculation yet";
    }
    FillStatistics();
    TForm_RechenVerlauf form(m_case);
    form.resize(620, 500);
    Screenshot(form, "status_last_calculation.png");
    // Two layer results at 0.6 give the 1.2, the same step as the 3 * 0.6 of a run with three
    // layers. The 1.8 and 1.1 belong to the two sources, and the sum is 22.4.
    EXPECT_NEAR(EstimatedStatusReportHeight(m_case), 18.3 + 1.2 + 1.8 + 1.1, 1e-12);
    // Read only after the screenshot has shown the form, because the viewport gets its final width
    // from the layout.
    const int width = form.PaintBox()->width();
    const int scrollBar = form.ScrollBox()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(width, StatusPaintBoxWidth(form.ScrollBox()->viewport()->width(), scrollBar));
    // At least the estimate; taller where the drawn report ends lower.
    EXPECT_GE(
        form.PaintBox()->height(), StatusPaintBoxHeight(EstimatedStatusReportHeight(m_case), 21.0, width));

    // A click on a disabled button does nothing, so the test stops here rather than blame the
    // statistics for a flag that was never set.
    ASSERT_TRUE(form.CalculationLocked()->isEnabled());
    form.CalculationLocked()->click();
    EXPECT_TRUE(m_case.Statistics().GetBoolean(TErgRechnung_LSR::fIsCalcBlocked));

    QScrollBar* bar = form.ScrollBox()->verticalScrollBar();
    // The margin keeps the wheel step of 120 below from being cut off at the bar's maximum.
    ASSERT_GT(bar->maximum(), 200) << "the report is taller than the box";
    const QPoint inside = form.ScrollBox()->viewport()->rect().center();
    // The pixel delta is left empty, so only the angle delta counts: -120 is one notch down. The
    // event is delivered directly and handled before sendEvent returns, so the bar can be read at
    // once.
    QWheelEvent down(inside, form.ScrollBox()->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form.ScrollBox()->viewport(), &down);
    // The angle delta is taken one to one as pixels: 0 + 120 = 120, then half a notch up gives 120
    // - 60 = 60.
    EXPECT_EQ(bar->value(), 120);
    QWheelEvent up(inside, form.ScrollBox()->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, 60),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form.ScrollBox()->viewport(), &up);
    EXPECT_EQ(bar->value(), 60);

    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible()) << "Esc closes";
}

// Runs both dialogs through Abort and OK and compares three places: the project's options, the
// plain fields of the state, and the state's default options. The flags under test start as true
// and each click clears one, so "!step.ok" reads as "still true after Abort, false after OK".
TEST_F(StatusWindowsTest, WarningsAndResultDataWriteOnOkOnly)
{
    struct Step {
        bool ok;
        bool asDefault;
    };
    // Abort comes with "Use as default" ticked, the harder case, since the tick alone must not
    // write anything. The two OK steps differ only in that tick.
    for (const Step step : { Step { false, true }, Step { true, false }, Step { true, true } }) {
        SCOPED_TRACE(std::to_string(step.ok) + std::to_string(step.asDefault));
        Tstan state;
        TOptionen project;
        TForm_OpcjeWarnung warnings(project, &state);
        warnings.AskForDelete()->click();
        warnings.AskForProcessing()->click();
        warnings.Buttons().useAsDefault->setChecked(step.asDefault);
        EXPECT_TRUE(project.GetBoolean(TOptionen::fAskForDelete)) << "the dialog edits a copy";
        (step.ok ? warnings.Buttons().ok : warnings.Buttons().abort)->click();
        EXPECT_EQ(project.GetBoolean(TOptionen::fAskForDelete), !step.ok);
        EXPECT_EQ(project.GetBoolean(TOptionen::fAskForProcessing), !step.ok);
        // This box was not clicked, so OK must leave its option as it was.
        EXPECT_TRUE(project.GetBoolean(TOptionen::fAskForClose));
        // The plain field follows OK alone, while the default options also need the tick. With OK
        // and no tick, askOnDelete is false but the default fAskForDelete stays true.
        EXPECT_EQ(state.askOnDelete, !step.ok);
        EXPECT_EQ(state.Options().GetBoolean(TOptionen::fAskForDelete), !(step.ok && step.asDefault));

        // Opens on the same project and state that the first dialog may have changed. That does no
        // harm to the checks, because they look at other options.
        TForm_OpcjeSpeichern save(project, &state);
        save.FilmData()->click();
        save.Buttons().useAsDefault->setChecked(step.asDefault);
        (step.ok ? save.Buttons().ok : save.Buttons().abort)->click();
        EXPECT_EQ(project.GetBoolean(TOptionen::fIsFilmSaved), !step.ok);
        EXPECT_TRUE(project.GetBoolean(TOptionen::fIsCourseAndProfileSaved));
        EXPECT_EQ(state.keepFilm, !step.ok);
        EXPECT_EQ(state.Options().GetBoolean(TOptionen::fIsFilmSaved), !(step.ok && step.asDefault));
    }
    // These windows use the fixture's own project and state, which the loop never touched, so the
    // pictures show the default settings.
    TForm_OpcjeWarnung warnings(m_project, &m_state);
    Screenshot(warnings, "options_warnings.png");
    TForm_OpcjeSpeichern save(m_project, &m_state);
    Screenshot(save, "options_result_data.png");
}

// Checks that an output's mark enables or disables the list belonging to it, and that OK writes
// the marks of both lists to the layers and graph pages whether or not the list is enabled. Rows
// count from 0 and output ids from 1, so row 2 is output 3 and row 6 is output 7.
TEST_F(StatusWindowsTest, DisplayListsFollowTheirOutputsAndKeepTheirMarks)
{
    TForm_OpcjeAusgabeUmfang form(m_project, &m_state, &m_case.Component(), &m_case.Graphs());
    Screenshot(form, "options_display.png");
    ASSERT_EQ(form.MaterialSheets()->count(), 3);
    EXPECT_EQ(form.MaterialSheets()->item(1)->text(), QStringLiteral("Mineral wool"));
    ASSERT_EQ(form.ResultGraphs()->count(), 2);
    EXPECT_TRUE(form.MaterialSheets()->isEnabled());
    EXPECT_FALSE(form.ResultGraphs()->isEnabled()) << "output 7 is not shown by default";

    // "Material Data" (row 2) unchecked disables its list; a mark set before still reaches the layer.
    form.MaterialSheets()->item(1)->setCheckState(Qt::Unchecked);
    form.Outputs()->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(form.MaterialSheets()->isEnabled());
    // Output 7 starts unmarked, so its list must be enabled this way before a user could change a
    // graph's mark.
    form.Outputs()->item(6)->setCheckState(Qt::Checked);
    EXPECT_TRUE(form.ResultGraphs()->isEnabled());
    form.ResultGraphs()->item(0)->setCheckState(Qt::Unchecked);

    form.Buttons().ok->click();
    EXPECT_EQ(OutputList(m_project), "1+ 2+ 3 4+ 5+ 6+ 7+ ");
    EXPECT_TRUE(m_case.Component().Layer(0)->GetBoolean(TSchicht::fIncludeInSummary));
    // The mark was cleared while the list was still enabled and is written although output 3 is
    // now off.
    EXPECT_FALSE(m_case.Component().Layer(1)->GetBoolean(TSchicht::fIncludeInSummary));
    EXPECT_FALSE(m_case.Graphs().Pages().At(0)->GetBoolean(TBlatt_TypLS::fIncludeInSummary));
    EXPECT_TRUE(m_case.Graphs().Pages().At(1)->GetBoolean(TBlatt_TypLS::fIncludeInSummary));
    EXPECT_EQ(OutputList(m_state.Options()), "1+ 2+ 3+ 4+ 5+ 6+ 7 ")
        << "defaults left without \"Use as default\"";
}

// Drops selected outputs on a target row and checks the list, the project and the defaults, then
// the row found for a mouse position, and last that Abort discards a drop.
TEST_F(StatusWindowsTest, DisplayDropsAndDefaults)
{
    // Entries dragged down land behind the target, entries dragged up land before it. Rows 1 and 2
    // hold outputs 2 and 3; dropped on row 4, which holds output 5, they follow it: 1 4 5 2 3 6 7.
    // Rows 5 and 6 dropped on row 0 come before output 1. Each mark travels with its entry, so 7
    // stays the only one without a "+".
    const struct {
        std::vector<int> selected;
        int target;
        const char* rows;
    } drops[] = {
        { { 1, 2 }, 1, "1+ 2+ 3+ 4+ 5+ 6+ 7 " }, // onto its own first entry: nothing moves
        { { 1, 2 }, 4, "1+ 4+ 5+ 2+ 3+ 6+ 7 " },
        { { 1, 2 }, 6, "1+ 4+ 5+ 6+ 7 2+ 3+ " },
        { { 5, 6 }, 0, "6+ 7 1+ 2+ 3+ 4+ 5+ " },
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.rows);
        // A fresh project and state for each drop, because OK stores the new order and the next
        // drop would otherwise start from it.
        TOptionen project;
        Tstan state;
        TForm_OpcjeAusgabeUmfang form(project, &state, &m_case.Component(), &m_case.Graphs());
        OutputCheckList& list = *form.Outputs();
        for (int row : d.selected)
            list.item(row)->setSelected(true);
        list.DropSelectedOn(d.target);
        EXPECT_EQ(ShownRows(list), d.rows);
        for (int row = 0; row < list.count(); ++row) {
            // Looks the entry up by its original row, not by where it now stands. After the second
            // drop the entries from rows 1 and 2 sit in rows 3 and 4 and must still be the
            // selected ones.
            const bool wasSelected
                = std::find(d.selected.begin(), d.selected.end(), list.item(row)->data(Qt::UserRole).toInt())
                != d.selected.end();
            EXPECT_EQ(list.item(row)->isSelected(), wasSelected) << "row " << row;
        }
        EXPECT_FALSE(list.currentIndex().isValid()) << "no entry is current";
        form.Buttons().useAsDefault->setChecked(true);
        form.Buttons().ok->click();
        EXPECT_EQ(OutputList(project), d.rows);
        EXPECT_EQ(OutputList(state.Options()), d.rows) << "\"Use as default\" copies order and marks";
    }

    // The target row under the mouse: a point on the border between two rows counts to the upper one.
    TForm_OpcjeAusgabeUmfang form(m_project, &m_state, nullptr, nullptr);
    // Shown first, so that the rows are laid out before their rectangles are read.
    form.show();
    OutputCheckList& list = *form.Outputs();
    const QRect second = list.visualItemRect(list.item(1));
    EXPECT_EQ(list.TargetRowAt(QPoint(5, second.top() + 1)), 1);
    // The top pixel of the second row still belongs to row 0; one pixel lower is row 1. A point
    // far below the list gives the last row, 6.
    EXPECT_EQ(list.TargetRowAt(QPoint(5, second.top())), 0);
    EXPECT_EQ(list.TargetRowAt(QPoint(5, 10000)), 6);

    // Abort after a drop leaves the project's list alone.
    list.item(0)->setSelected(true);
    list.DropSelectedOn(3);
    form.Buttons().abort->click();
    EXPECT_EQ(OutputList(m_project), "1+ 2+ 3+ 4+ 5+ 6+ 7 ");
}

namespace {

// The Aachen example as a run leaves it: statistics of a finished year, one water content row per layer,
// and a heat and two moisture sources in its first layer with their totals, so that the table of the
// hygrothermal sources closes the report with rows of its own.
class StatusOfTheExample : public ::testing::Test, public OpenedExampleReport {
protected:
    // Opens the example and then fills its statistics by hand, so no calculation runs. A missing
    // example skips the test instead of failing it.
    void SetUp() override
    {
        const QString example = QStringLiteral(VELM_TEST_SOURCE_DIR "/../../examples/aachen/aachen.v5p");
        if (!QFileInfo::exists(example))
            GTEST_SKIP() << "the example project is missing";
        Open(example);
        // A fatal assertion inside Open leaves only that function. Without this check the code
        // below would go on with a case that may not have been opened.
        if (HasFatalFailure())
            return;
        using E = TErgRechnung_LSR;
        TVariante_LSR& variant = *context.currentCase;
        E& e = variant.Statistics();
        e.SetString(E::fComputingTime, QStringLiteral("00:01:12"));
        e.SetDouble(E::fComputingDateStamp, 46369.75);
        e.SetString(E::fConvFailureCount, QStringLiteral("0"));
        // Relies on eight consecutive field ids from fMoisFluxLeftCap on; the loop below does the
        // same for nine from fTotalWCStart. Reordering the enumeration would fill other fields.
        for (int i = 0; i < 8; ++i)
            e.SetString(E::fMoisFluxLeftCap + i, QStringLiteral("-1.4712"));
        for (int i = 0; i < 9; ++i)
            e.SetString(E::fTotalWCStart + i, QStringLiteral("12.3456"));
        const TBauteil_LSR& component = variant.Component();
        for (int l = 0; l < component.Layers.Count(); ++l) {
            auto layer = std::make_unique<TSchichtErg>();
            layer->SetString(
                TSchichtErg::fLayerName, component.Layers.At(l)->Material.GetString(TDB_Material::fName));
            // Four consecutive fields from fWCStart on get 20, 21, 22 and 23.
            for (int i = 0; i < 4; ++i)
                layer->SetDouble(TSchichtErg::fWCStart + i, 20.0 + i);
            e.LayerResults().Add(std::move(layer));
        }
        TSchicht* first = variant.Component().Layer(0);
        ASSERT_NE(first, nullptr);
        // The order matters: the source added last is the one the test expects in the last row of
        // the table.
        for (const auto& [kind, name] : { std::pair { int(TSource::kHeat), "Solar gain" },
                 std::pair { int(TSource::kMoisture), "Driving rain" },
                 std::pair { int(TSource::kMoisture), "Condensate from the cavity" } }) {
            auto& source = static_cast<TSource&>(first->Sources.Add(std::make_unique<TSource>(kind)));
            source.SetString(TSource::fName, QLatin1String(name));
            source.SetString(TSource::fSumHeat, QStringLiteral("-12.5"));
            source.SetString(TSource::fSumMoisture, QStringLiteral("3.25"));
        }
    }
};

// The ways of scrolling that the test below steps through, one for each window it opens.
enum class Scroll { Wheel, Keys, ScrollBar };

// Where the report draws the text on the paint box (paint box pixels); empty when it draws no such text.
QRectF DrawnBox(TForm_RechenVerlauf& form, const QString& text)
{
    QWidget& box = *form.PaintBox();
    // Draws the report once more into a device that records texts with their boxes, instead of
    // searching pixels. It has the paint box's size and the screen's logical resolution, so the
    // boxes can be used as positions in the real paint box.
    DrawnTextDevice device(box.size(), ScreenLogicalDpi());
    QPainter painter(&device);
    form.PaintReport(painter);
    painter.end();
    const DrawnText* found = device.Find(text);
    // The box is copied out because the device ends with this function. A text that was not found
    // gives an empty rectangle, which the caller tests with isEmpty.
    return found ? found->box : QRectF();
}

} // namespace

// Opened, the window shows the report's top with the scroll bar at its top; each way of scrolling down moves
// the report up under the bar's thumb, and at its end the window shows the last row of the sources table,
// also when the window is maximised.
TEST_F(StatusOfTheExample, ScrollsToTheLastRowOfTheSourcesTable)
{
    // Must equal the drawn text exactly, so the part in brackets comes from SourceCaption and not
    // from a fixed string.
    const QString lastRow = QStringLiteral("Condensate from the cavity (")
        + SourceCaption(TSource::kMoisture, 0) + QLatin1Char(')');
    const struct {
        Scroll way;
        bool maximised;
        const char* name;
    } ways[] = {
        { Scroll::Wheel, false, "wheel" },
        { Scroll::Keys, false, "keys" },
        { Scroll::ScrollBar, false, "scroll_bar" },
        { Scroll::Keys, true, "keys_maximised" },
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        TForm_RechenVerlauf form(*context.currentCase);
        if (w.maximised)
            form.showMaximized();
        else
            form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Lets the event loop run a little longer, so that late resizes are over before the bar
        // and the paint box are measured.
        QTest::qWait(50);
        QScrollArea& scroll = *form.ScrollBox();
        QWidget& viewport = *scroll.viewport();
        QWidget& paintBox = *form.PaintBox();
        QScrollBar& bar = *scroll.verticalScrollBar();
        ASSERT_GT(bar.maximum(), 0) << "the report is taller than the window";
        EXPECT_EQ(bar.value(), 0) << "the thumb at the top";
        EXPECT_EQ(paintBox.y(), 0) << "the report's top in view";
        // Measured in paint box coordinates, which do not change with scrolling, so the same box
        // is used again at the end.
        const QRectF last = DrawnBox(form, lastRow);
        ASSERT_FALSE(last.isEmpty()) << "the sources table's last row is drawn";
        EXPECT_LE(last.bottom(), paintBox.height()) << "the paint box holds the last row";

        // One step down moves the report up, and the thumb down with it.
        const auto stepDown = [&] {
            switch (w.way) {
            case Scroll::Wheel: {
                const QPoint inside = viewport.rect().center();
                QWheelEvent wheel(inside, viewport.mapToGlobal(inside), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(&viewport, &wheel);
                break;
            }
            case Scroll::Keys:
                // One step sends both keys: the small step of Down and the page step of PageDown.
                QTest::keyClick(&scroll, Qt::Key_Down);
                QTest::keyClick(&scroll, Qt::Key_PageDown);
                break;
            // The arrow is taken to be as high as the bar is wide. On a bar 16 wide and 500 high
            // the click falls at y = 480, 4 pixels above an arrow beginning at 484.
            case Scroll::ScrollBar:
                // A click on the bar just above its down arrow pages down.
                QTest::mouseClick(
                    &bar, Qt::LeftButton, {}, QPoint(bar.width() / 2, bar.height() - bar.width() - 4));
                break;
            }
            QCoreApplication::processEvents();
        };
        if (w.way == Scroll::Keys)
            QTest::mouseClick(&viewport, Qt::LeftButton, {}, viewport.rect().center());
        stepDown();
        EXPECT_GT(bar.value(), 0) << "the thumb moves down";
        // The scroll area moves its widget by the bar's value: a value of 120 puts the paint box
        // at y = -120.
        EXPECT_EQ(paintBox.y(), -bar.value()) << "the report moves up by as much";
        // The limit of 200 steps ends the loop even if a step stops moving the bar; the check
        // after it then reports the failure.
        for (int i = 0; i < 200 && bar.value() < bar.maximum(); ++i)
            stepDown();
        EXPECT_EQ(bar.value(), bar.maximum()) << "scrolled to the end";
        // The grab below reads the screen and not the widget, so the last scroll step needs time
        // to be painted there.
        QTest::qWait(50);

        // The last row lies within the view, and the screen shows ink there.
        const QRect onViewport
            = QRectF(last.translated(paintBox.mapTo(&viewport, QPoint(0, 0)))).toAlignedRect();
        // The row's box was shifted by the paint box's place in the viewport: a row at 900 with
        // the bar at 600 appears at 300. Rounding goes outwards, so a row cut by even part of a
        // pixel fails.
        EXPECT_TRUE(viewport.rect().contains(onViewport))
            << "the row at " << onViewport.top() << ".." << onViewport.bottom() << " of a view "
            << viewport.height() << " px high";
        // The area is clipped to the viewport, so that nothing outside the view can supply the
        // colours counted next.
        const QImage row
            = GrabScreenArea(QRect(viewport.mapToGlobal(onViewport.topLeft()), onViewport.size())
                                 .intersected(QRect(viewport.mapToGlobal(QPoint(0, 0)), viewport.size())),
                form.screen());
        // An unpainted strip has a single colour; text on its background gives at least two.
        EXPECT_GT(ColourCount(row), 1) << "the row is painted on the screen";
        SaveScreenshot(form, QStringLiteral("status_scrolled_to_end_") + QLatin1String(w.name));
    }
}
