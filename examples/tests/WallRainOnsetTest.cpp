// SPDX-License-Identifier: MIT
// The shipped rendered brick wall under the real Aachen weather file (driving rain from the file) from
// 1 October, opened and run as the program runs it. Its autumn rain brings the render to free saturation,
// and later showers begin on a render that is already wet in front of a brick that has stayed drier: the
// wetting front then has to leave the render within the step. Every rain step takes few solves, none is
// taken again in sub-steps, and the year closes its moisture balance.
#include "BenchCases.h"
#include "SolverTestAccess.h"
#include "StepTally.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(WallUnderRealRain, RainStepsTakeFewSolvesAndTheYearClosesItsBalance)
{
    if (!benchcases::WeatherFileFound())
        GTEST_SKIP() << "the shared weather file is absent: " << benchcases::kWeatherFile;
    benchcases::ExampleCase example;
    std::string error;
    TVariante_LSR* const variant = example.Open("wall/wall.v5p", 10, 1, error);
    ASSERT_NE(variant, nullptr) << error;

    TRechObjectNew run(*variant, nullptr);
    benchtally::StepTally tally;
    int subSteps = 0;
    SolverTestHooks hooks;
    hooks.beforeIterate = [&subSteps](TVELMCalc1D& s) {
        if (s.Dt() < s.Boundary().dt)
            ++subSteps;
    };
    hooks.afterIterate = [&tally](TVELMCalc1D& s) { tally.Add(s); };
    SolverTestAccess::InstallHooks(*run.Solver(), &hooks);
    ASSERT_TRUE(run.Start()) << run.ErrorText().toStdString();
    run.Resume();
    ASSERT_TRUE(run.Finished() && run.Ok()) << run.ErrorText().toStdString();

    const TVELMCalc1D& solver = *run.Solver();
    const RunStatistics& st = solver.LastStatistics();
    const benchtally::SolveTally& rain = tally.rain;
    std::printf("%d steps, %.2f solves per step; %d rain steps, %.2f solves each, at most %lld (step %d)\n",
        tally.Steps(), tally.PerStep(), rain.steps, rain.PerStep(), rain.most, rain.mostStep);
    EXPECT_EQ(tally.Steps(), 8760);
    EXPECT_GT(rain.steps, 100) << "the weather file's driving rain reaches the wall";
    EXPECT_EQ(st.convergenceFailures, 0);
    EXPECT_EQ(st.rainFailures, 0);
    EXPECT_EQ(subSteps, 0);
    // A count of solves is a property of the algorithm, not a timing. Rain beginning on the wet render used
    // to take up to 25 solves, draining again what the render had been filled with before its first solve.
    EXPECT_LE(rain.most, 20) << "a rain step takes few solves (step " << rain.mostStep << ")";
    // Water in through the surfaces = change of the stored water.
    const double residual = st.totalWaterCurrent - st.totalWaterInitial
        - (st.exteriorMoisture - st.interiorMoisture + st.moistureSourceTotal);
    EXPECT_LT(std::fabs(residual), 1e-3) << "kg/m2";
}

} // namespace
