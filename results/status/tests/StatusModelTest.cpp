// SPDX-License-Identifier: MIT
// The status report's height estimate and paint box, the options dialogs' commit and the drop rule of the
// output list.
#include "OutputOptionsEditing.h"
#include "ProgramContext.h"
#include "RunStatusLayout.h"
#include "TBauteil_LSR.h"
#include "TErgRechnung_LSR.h"
#include "TOptionen.h"
#include "TSchicht.h"
#include "TSource.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "Tstan.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Adds sources of the given kinds to the first layer of the case's component.
void AddSources(TVariante_LSR& variant, std::initializer_list<int> kinds)
{
    TSchicht* layer = variant.Component().Layer(0);
    ASSERT_NE(layer, nullptr);
    for (int kind : kinds)
        layer->Sources.Add(std::make_unique<TSource>(kind));
}

std::vector<int> OutputIds(const TOptionen& options)
{
    std::vector<int> ids;
    for (int i = 0; i < options.OutputOptions().Count(); ++i)
        ids.push_back(options.OutputOptions().At(i)->GetSmallInt(TopcjaAusgabe::fID));
    return ids;
}

} // namespace

TEST(StatusReportHeight, SourcesAndLayerResults)
{
    SetCollectMissing(false);
    const struct {
        std::initializer_list<int> kinds;
        int layerResults;
        double expected; // [cm]
    } cases[] = {
        { {}, 0, 18.3 },
        { { TSource::kHeat }, 0, 18.3 + 1.7 },
        { { TSource::kHeat, TSource::kMoisture }, 0, 18.3 + 1.7 + 0.6 },
        { { TSource::kAirChange }, 0, 18.3 + 1.1 + 1.2 },
        { { TSource::kMoisture, TSource::kAirChange }, 3, 18.3 + 1.8 + 1.1 + 1.8 },
    };
    for (const auto& c : cases) {
        TVariante_LSR variant;
        AddSources(variant, c.kinds);
        for (int i = 0; i < c.layerResults; ++i)
            variant.Statistics().LayerResults().Add(std::make_unique<TSchichtErg>());
        EXPECT_NEAR(EstimatedStatusReportHeight(variant), c.expected, 1e-12)
            << c.kinds.size() << " sources, " << c.layerResults << " layer results";
    }
}

TEST(StatusReportHeight, PaintBoxScalesLikeThePage)
{
    // 21 cm page over a 400 px box: 18.3 / 21 * 1.15 * 400 + 50 = 450.86 -> 451.
    EXPECT_EQ(StatusPaintBoxHeight(18.3, 21.0, 400), 451);
    EXPECT_EQ(StatusPaintBoxHeight(18.3, 0.0, 400), 50);
    EXPECT_EQ(StatusPaintBoxWidth(600, 12), 600 - 32 + 2);
    EXPECT_EQ(StatusPaintBoxWidth(600, 20), 600 - 40 + 2);
    // The visible part of an A4 page at 1.13 times the box width still holds the report's tables, which
    // end 1 cm before the right edge.
    const double left = StatusPageScrollLeft(21.0);
    EXPECT_GE(left + 21.0 / 1.13, 20.0);
    EXPECT_LE(left, 3.0);
    EXPECT_EQ(StatusPageScrollLeft(0), 0);
}

TEST(OutputListDrop, TargetRowAndReordering)
{
    // Item height 10 px, 7 rows.
    const struct {
        int y, row;
    } rows[] = { { 0, 0 }, { 5, 0 }, { 10, 0 }, { 11, 1 }, { 20, 1 }, { 69, 6 }, { 500, 6 }, { -4, 0 } };
    for (const auto& r : rows)
        EXPECT_EQ(DropTargetRow(r.y, 10, 7), r.row) << "y = " << r.y;
    EXPECT_EQ(DropTargetRow(5, 10, 0), -1);

    const struct {
        std::vector<int> selected;
        int target;
        std::vector<int> expected;
    } drops[] = {
        { { 1, 2 }, 1, { 0, 1, 2, 3, 4, 5, 6 } }, // onto its own first entry
        { { 1, 2 }, 2, { 0, 1, 2, 3, 4, 5, 6 } }, // onto its second entry: after it, which is where it is
        { { 1, 2 }, 4, { 0, 3, 4, 1, 2, 5, 6 } }, // from above: after the target
        { { 1, 2 }, 6, { 0, 3, 4, 5, 6, 1, 2 } },
        { { 1, 2 }, 0, { 1, 2, 0, 3, 4, 5, 6 } }, // from below: before the target
        { { 5, 6 }, 2, { 0, 1, 5, 6, 2, 3, 4 } },
        { { 1, 5 }, 3, { 0, 2, 3, 1, 5, 4, 6 } }, // a split selection gathers in list order
        { {}, 3, { 0, 1, 2, 3, 4, 5, 6 } },
    };
    for (const auto& d : drops)
        EXPECT_EQ(OrderAfterDrop(7, d.selected, d.target), d.expected) << "target " << d.target;
}

class OptionsCommitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        ASSERT_TRUE(m_dir.isValid());
        m_context.userDataFolder = m_dir.path();
        m_context.commonDataFolder = m_dir.path();
    }
    QTemporaryDir m_dir;
    ProgramContext m_context;
    ScopedProgramContext m_installed { m_context };
};

TEST_F(OptionsCommitTest, GroupsProjectAndDefaults)
{
    struct Case {
        OptionsGroup group;
        bool asDefault;
    };
    for (const Case c : { Case { OptionsGroup::Warnings, false }, Case { OptionsGroup::Warnings, true },
             Case { OptionsGroup::ResultData, false }, Case { OptionsGroup::ResultData, true },
             Case { OptionsGroup::Display, false }, Case { OptionsGroup::Display, true } }) {
        Tstan state;
        TOptionen project;
        TOptionen edited;
        project.KopiujNaP(edited);
        const std::vector<int> defaultOrder = OutputIds(state.Options());
        edited.SetBoolean(TOptionen::fAskForDelete, false);
        edited.SetBoolean(TOptionen::fAskForProcessing, false);
        edited.SetBoolean(TOptionen::fIsFilmSaved, false);
        ReorderOutputList(edited.OutputOptions(), { { 6, true }, { 0, false } });

        CommitEditedOptions(c.group, edited, project, &state, c.asDefault);
        SCOPED_TRACE(int(c.group) * 2 + c.asDefault);
        // The project takes the whole copy, the state its switches, whatever the group.
        EXPECT_TRUE(project.IsEqual(edited));
        EXPECT_FALSE(state.askOnDelete);
        EXPECT_FALSE(state.askBeforeProcessing);
        EXPECT_FALSE(state.keepFilm);
        // The defaults change only with "Use as default", and only in the group's settings.
        const TOptionen& defaults = state.Options();
        const bool warnings = c.asDefault && c.group == OptionsGroup::Warnings;
        const bool resultData = c.asDefault && c.group == OptionsGroup::ResultData;
        const bool display = c.asDefault && c.group == OptionsGroup::Display;
        EXPECT_EQ(defaults.GetBoolean(TOptionen::fAskForDelete), !warnings);
        EXPECT_EQ(defaults.GetBoolean(TOptionen::fAskForProcessing), !warnings);
        EXPECT_EQ(defaults.GetBoolean(TOptionen::fIsFilmSaved), !resultData);
        EXPECT_EQ(OutputIds(defaults) == OutputIds(project), display);
        EXPECT_EQ(OutputIds(defaults) == defaultOrder, !display);
    }
}

TEST(OutputListReorder, OrderMarksAndNothingLost)
{
    SetCollectMissing(false);
    TOptionen options;
    TLista_TopcjaAusgabe& list = options.OutputOptions();
    ASSERT_EQ(list.Count(), 7);
    ReorderOutputList(list, { { 6, true }, { 2, false }, { 2, true }, { 9, true }, { 0, true } });
    const std::vector<int> expectedIds = { 7, 3, 1, 2, 4, 5, 6 };
    const std::vector<bool> expectedShown = { true, false, true, true, true, true, true };
    ASSERT_EQ(list.Count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(list.At(i)->GetSmallInt(TopcjaAusgabe::fID), expectedIds[i]) << i;
        EXPECT_EQ(list.At(i)->GetBoolean(TopcjaAusgabe::fIsShown), expectedShown[i]) << i;
    }
}
