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

} // namespace
