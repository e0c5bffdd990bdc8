// SPDX-License-Identifier: MIT
// Monitor element indices of a two-layer component: surfaces always, flagged elements in between, the list
// capped at its capacity.
#include "RunGridPlaces.h"

#include "TBauteil_LS.h"
#include "TSchicht.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A layer of `count` elements; flags[i]: 0 none, 1 monitor position, 2 surface element.
void AddLayer(TBauteil_LS& component, const std::vector<int>& flags)
{
    auto layer = std::make_unique<TSchicht>(component.Layers.Count() + 1);
    for (int flag : flags) {
        auto element = std::make_unique<TunterteilungEl>();
        element->SetBoolean(TunterteilungEl::fHasMonitorPosition, flag == 1);
        element->SetBoolean(TunterteilungEl::fIsFirstLastElement, flag == 2);
        layer->Elements.Add(std::move(element));
    }
    component.Layers.Add(std::move(layer));
}

TEST(RunGridPlacesTest, MonitorElementIndices)
{
    TBauteil_LS component;
    AddLayer(component, { 2, 0, 1, 0 }); // elements 2..5
    AddLayer(component, { 0, 1, 0, 2 }); // elements 6..9
    const struct {
        int capacity;
        std::vector<int> expected;
    } cases[] = {
        { 4, { 2, 4, 7, 9 } },
        { 6, { 2, 4, 7, 9 } },
        { 2, { 2, 4 } },
        { 0, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        EXPECT_EQ(MonitorElementIndices(component, c.capacity), c.expected);
    }
}

TEST(RunGridPlacesTest, NodePositionsAndFilmMidpoints)
{
    // Two layers: 0.02 m in two equal elements, then 0.07 m as 0.01, 0.02, 0.04 (growth 2).
    const std::vector<GridRun> runs = { { 0.01, 2, 1 }, { 0.01, 3, 2 } };
    const std::vector<double> positions = NodePositions(runs, 1);
    const std::vector<double> expected = { -0.005, 0.005, 0.015, 0.025, 0.045, 0.085 };
    ASSERT_EQ(positions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(positions[i], expected[i], 1e-12) << i;
    // The elements span the layers' thickness.
    EXPECT_NEAR(positions.back() - positions.front(), 0.09, 1e-12);

    const std::vector<float> film = FilmElementPositions(positions);
    const std::vector<float> midpoints = { 0.0f, 1.0f, 2.0f, 3.5f, 6.5f }; // [cm]
    ASSERT_EQ(film.size(), midpoints.size());
    for (std::size_t j = 0; j < film.size(); ++j)
        EXPECT_NEAR(film[j], midpoints[j], 1e-5) << j;

    // Widths in inches scale by 0.0254 m/in.
    const std::vector<double> inches = NodePositions({ { 1, 2, 1 } }, 0.0254);
    EXPECT_NEAR(inches.front(), -0.0127, 1e-12);
    EXPECT_NEAR(inches.back(), 0.0381, 1e-12);
}

} // namespace
