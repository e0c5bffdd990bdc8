// SPDX-License-Identifier: MIT
// Profile times reached by the steps of a run: one block group per profile time, none after the last.
#include "ProfileSchedule.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Profiles reached by a run from startDay in steps of stepHours, as (step number, profile number) pairs.
std::vector<std::pair<int, int>> StepThrough(
    ProfileSchedule schedule, double startDay, double stepHours, int steps)
{
    std::vector<std::pair<int, int>> reached;
    double day = startDay;
    if (int p = schedule.Reached(day))
        reached.push_back({ 0, p }); // the initial output
    for (int s = 1; s <= steps; ++s) {
        day += stepHours / 24;
        if (int p = schedule.Reached(day))
            reached.push_back({ s, p });
    }
    return reached;
}

TEST(ProfileScheduleTest, OneGroupPerProfileTime)
{
    const double start = 46000;
    const struct {
        const char* what;
        std::vector<double> days;
        double stepHours;
        int steps;
        std::vector<std::pair<int, int>> reached;
    } cases[] = {
        { "start and end of a day in hourly steps", { start, start + 1 }, 1, 48, { { 0, 1 }, { 24, 2 } } },
        { "a time inside a step is written after that step", { start + 0.5 / 24 }, 1, 5, { { 1, 1 } } },
        { "a time just before the step's end counts", { start + 1.0 / 24 + 0.5 / 86400 }, 1, 5,
            { { 1, 1 } } },
        { "a step across two times writes one, the next step the other",
            { start + 1.0 / 24, start + 2.0 / 24 }, 3, 3, { { 1, 1 }, { 2, 2 } } },
        { "nothing after the last profile", { start }, 1, 100, { { 0, 1 } } },
        { "no profiles", {}, 1, 10, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StepThrough(ProfileSchedule(c.days), start, c.stepHours, c.steps), c.reached);
    }
}

TEST(ProfileScheduleTest, RemainingProfiles)
{
    ProfileSchedule schedule({ 1, 2 });
    EXPECT_EQ(schedule.Remaining(), 2);
    EXPECT_EQ(schedule.Reached(1.5), 1);
    EXPECT_EQ(schedule.Remaining(), 1);
    EXPECT_EQ(schedule.Reached(1.6), 0);
    EXPECT_EQ(schedule.Reached(2), 2);
    EXPECT_EQ(schedule.Remaining(), 0);
    EXPECT_EQ(schedule.Reached(3), 0);
}

} // namespace
