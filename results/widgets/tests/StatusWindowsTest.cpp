// SPDX-License-Identifier: MIT
// The status window of the last calculation and the three output options dialogs, offscreen; one
// screenshot of each lands in the build folder.
#include "BoundEdits.h"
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
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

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
        text += ' ';
    }
    return text;
}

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

class StatusWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        ASSERT_TRUE(m_dir.isValid());
        m_context.userDataFolder = m_dir.path();
        m_context.commonDataFolder = m_dir.path();
        m_context.currentCase = &m_case;

        TBauteil_LSR& component = m_case.Component();
        component.Layer(0)->Material.SetString(TDB_Material::fName, QStringLiteral("Solid brick"));
        for (const char* name : { "Mineral wool", "Gypsum board" }) {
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
        for (const char* name : { "Solid brick", "Mineral wool" }) {
            auto layer = std::make_unique<TSchichtErg>();
            layer->SetString(TSchichtErg::fLayerName, QLatin1String(name));
            layer->SetDouble(TSchichtErg::fWCStart, 18.0);
            layer->SetDouble(TSchichtErg::fWCEnd, 16.5);
            e.LayerResults().Add(std::move(layer));
        }
        TSchicht* layer = m_case.Component().Layer(0);
        for (int kind : { int(TSource::kHeat), int(TSource::kAirChange) }) {
            auto source = std::make_unique<TSource>(kind);
            source->SetString(TSource::fName,
                kind == TSource::kHeat ? QStringLiteral("Heating cable") : QStringLiteral("Air leak"));
            layer->Sources.Add(std::move(source));
        }
    }

    QTemporaryDir m_dir;
    ProgramContext m_context;
    ScopedProgramContext m_installed { m_context };
    TVariante_LSR m_case;
    Tstan m_state;
    TOptionen m_project;
};

} // namespace

TEST_F(StatusWindowsTest, StatusWindowSizesLocksAndScrolls)
{
    {
        TForm_RechenVerlauf form(m_case);
        form.show();
        EXPECT_FALSE(form.CalculationLocked()->isEnabled()) << "no calculation yet";
    }
    FillStatistics();
    TForm_RechenVerlauf form(m_case);
    form.resize(620, 500);
    Screenshot(form, "status_last_calculation.png");
    EXPECT_NEAR(EstimatedStatusReportHeight(m_case), 18.3 + 1.2 + 1.8 + 1.1, 1e-12);
    const int width = form.PaintBox()->width();
    const int scrollBar = form.ScrollBox()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(width, StatusPaintBoxWidth(form.ScrollBox()->viewport()->width(), scrollBar));
    EXPECT_EQ(
        form.PaintBox()->height(), StatusPaintBoxHeight(EstimatedStatusReportHeight(m_case), 21.0, width));

    ASSERT_TRUE(form.CalculationLocked()->isEnabled());
    form.CalculationLocked()->click();
    EXPECT_TRUE(m_case.Statistics().GetBoolean(TErgRechnung_LSR::fIsCalcBlocked));

    QScrollBar* bar = form.ScrollBox()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 200) << "the report is taller than the box";
    const QPoint inside = form.ScrollBox()->viewport()->rect().center();
    QWheelEvent down(inside, form.ScrollBox()->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form.ScrollBox()->viewport(), &down);
    EXPECT_EQ(bar->value(), 120);
    QWheelEvent up(inside, form.ScrollBox()->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, 60),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form.ScrollBox()->viewport(), &up);
    EXPECT_EQ(bar->value(), 60);

    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible()) << "Esc closes";
}

TEST_F(StatusWindowsTest, WarningsAndResultDataWriteOnOkOnly)
{
    struct Step {
        bool ok;
        bool asDefault;
    };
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
        EXPECT_TRUE(project.GetBoolean(TOptionen::fAskForClose));
        EXPECT_EQ(state.askOnDelete, !step.ok);
        EXPECT_EQ(state.Options().GetBoolean(TOptionen::fAskForDelete), !(step.ok && step.asDefault));

        TForm_OpcjeSpeichern save(project, &state);
        save.FilmData()->click();
        save.Buttons().useAsDefault->setChecked(step.asDefault);
        (step.ok ? save.Buttons().ok : save.Buttons().abort)->click();
        EXPECT_EQ(project.GetBoolean(TOptionen::fIsFilmSaved), !step.ok);
        EXPECT_TRUE(project.GetBoolean(TOptionen::fIsCourseAndProfileSaved));
        EXPECT_EQ(state.keepFilm, !step.ok);
        EXPECT_EQ(state.Options().GetBoolean(TOptionen::fIsFilmSaved), !(step.ok && step.asDefault));
    }
    TForm_OpcjeWarnung warnings(m_project, &m_state);
    Screenshot(warnings, "options_warnings.png");
    TForm_OpcjeSpeichern save(m_project, &m_state);
    Screenshot(save, "options_result_data.png");
}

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
    form.Outputs()->item(6)->setCheckState(Qt::Checked);
    EXPECT_TRUE(form.ResultGraphs()->isEnabled());
    form.ResultGraphs()->item(0)->setCheckState(Qt::Unchecked);

    form.Buttons().ok->click();
    EXPECT_EQ(OutputList(m_project), "1+ 2+ 3 4+ 5+ 6+ 7+ ");
    EXPECT_TRUE(m_case.Component().Layer(0)->GetBoolean(TSchicht::fIncludeInSummary));
    EXPECT_FALSE(m_case.Component().Layer(1)->GetBoolean(TSchicht::fIncludeInSummary));
    EXPECT_FALSE(m_case.Graphs().Pages().At(0)->GetBoolean(TBlatt_TypLS::fIncludeInSummary));
    EXPECT_TRUE(m_case.Graphs().Pages().At(1)->GetBoolean(TBlatt_TypLS::fIncludeInSummary));
    EXPECT_EQ(OutputList(m_state.Options()), "1+ 2+ 3+ 4+ 5+ 6+ 7 ")
        << "defaults left without \"Use as default\"";
}

TEST_F(StatusWindowsTest, DisplayDropsAndDefaults)
{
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
        TOptionen project;
        Tstan state;
        TForm_OpcjeAusgabeUmfang form(project, &state, &m_case.Component(), &m_case.Graphs());
        OutputCheckList& list = *form.Outputs();
        for (int row : d.selected)
            list.item(row)->setSelected(true);
        list.DropSelectedOn(d.target);
        EXPECT_EQ(ShownRows(list), d.rows);
        for (int row = 0; row < list.count(); ++row) {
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
    form.show();
    OutputCheckList& list = *form.Outputs();
    const QRect second = list.visualItemRect(list.item(1));
    EXPECT_EQ(list.TargetRowAt(QPoint(5, second.top() + 1)), 1);
    EXPECT_EQ(list.TargetRowAt(QPoint(5, second.top())), 0);
    EXPECT_EQ(list.TargetRowAt(QPoint(5, 10000)), 6);

    // Abort after a drop leaves the project's list alone.
    list.item(0)->setSelected(true);
    list.DropSelectedOn(3);
    form.Buttons().abort->click();
    EXPECT_EQ(OutputList(m_project), "1+ 2+ 3+ 4+ 5+ 6+ 7 ");
}
