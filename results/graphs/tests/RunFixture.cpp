// SPDX-License-Identifier: MIT
// Test support: a three-day run written through the calculation set-up's result writer.
#include "RunFixture.h"

#include "RunResults.h"
#include "TGrafika_TypLS.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace testrun {

namespace {

    // A plausible value of a curve kind at an hour: a daily swing around a mean.
    double CourseValue(int kind, double hours)
    {
        const double day = std::sin(2 * std::numbers::pi * hours / 24);
        switch (kind) {
        case 1: // temperature [C]
            return 12 + 6 * day;
        case 2: // relative humidity [-]
            return 0.7 - 0.15 * day;
        case 3: // water content [kg/m3]
            return 20 + 2 * day;
        default:
            return 100 + 80 * day;
        }
    }

} // namespace

bool WriteRun(TGrafika_TypLS& g, const QString& courseFile, const QString& profileFile, QString& error)
{
    RunResultSetup setup;
    setup.profileFileName = profileFile;
    setup.courseFileName = courseFile;
    setup.runStamp = RunStamp;
    setup.startDateTime = 46023.0;
    setup.elementPositions = { 0.5f, 2.0f, 4.0f, 6.0f, 8.0f, 9.5f }; // [cm]
    setup.profileDays = { 46023.0 + 12.0 / 24, 46023.0 + 36.0 / 24 };
    setup.plan.monitorPositions = true;
    setup.plan.monitorCount = 1;
    setup.plan.layerWaterContents = true;
    setup.plan.layerMaterials = { QStringLiteral("Brick") };

    RunResults run;
    if (!run.Prepare(g, setup, error))
        return false;
    const int count = g.CoursesCurves().Count();
    // 72 hourly output steps over nodes 1..6, the profiles warming from the outside in.
    for (int step = 0; step <= 72; ++step) {
        std::vector<double> values(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            values[static_cast<std::size_t>(i)]
                = CourseValue(g.CoursesCurves().At(i)->GetSmallInt(TKurve_TypLS::fCurveUnitID), step);
        std::vector<double> t(8), phi(8), w(8);
        for (int n = 0; n < 8; ++n) {
            t[static_cast<std::size_t>(n)] = 20 - n + 0.05 * step;
            phi[static_cast<std::size_t>(n)] = 0.5 + 0.03 * n;
            w[static_cast<std::size_t>(n)] = 10 + n + 0.02 * step;
        }
        run.Step(g, step == 0 ? 0 : 3600, values, t, phi, w, 1, 6);
    }
    return run.Finish(g, 0.1, true, error); // 10 cm [m]
}

} // namespace testrun
