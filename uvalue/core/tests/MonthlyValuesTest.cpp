// SPDX-License-Identifier: MIT
// Monthly R- and U-values against steady-state hand calculations, the 2 K rule, the rating and the text form.
#include "MonthlyValues.h"

#include "CaseFile.h"
#include "DayNumbers.h"
#include "ExchangeFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool Near(double a, double b, double rtol, double atol = 0)
{
    return std::abs(a - b) <= rtol * std::abs(b) + atol;
}

// Builds a case record by record: hourly from 01:00 on the start date, the values a function of the hour.
struct Values {
    double heatFlux;
    double surfaceDelta;
    double airDelta;
};
std::unique_ptr<TUValueData> MakeCase(
    int year, int month, int day, int hours, const std::function<Values(int)>& at)
{
    auto data = std::make_unique<TUValueData>();
    data->HasSurfaceData = true;
    data->HasAirData = true;
    data->StartDate = EncodeDateTime(year, month, day);
    for (int h = 1; h <= hours; ++h) {
        const Values v = at(h);
        data->Times.Add(data->StartDate + h / 24.0);
        data->HeatFlux.Add(v.heatFlux);
        data->SurfaceDelta.Add(v.surfaceDelta);
        data->AirDelta.Add(v.airDelta);
    }
    data->EndDate = data->Times.GetValue(data->Times.Count() - 1);
    FindMonthStarts(*data);
    return data;
}

// Records the progress calls and stops before month `stopAt`.
class RecordingProgress : public MonthProgress {
public:
    void Begin(int count) override { months = count; }
    bool Step(int index) override
    {
        steps.push_back(index);
        return index != stopAt;
    }
    void End() override { ended = true; }
    int months = -1;
    int stopAt = -1;
    std::vector<int> steps;
    bool ended = false;
};

} // namespace

// A year of hourly records of a steady state, written as the host writes its files: every month whose flag is
// on gives R = Σd/λ and U = 1 / (Ri + Σd/λ + Ra) to the six digits the file carries, and the steady-state
// line of the same resistance lies on the monthly U-values.
TEST(MonthlyValues, SteadyStateLayeredWalls)
{
    struct Wall {
        const char* name;
        double r; // Σ d/λ [m²K/W]
        double u; // hand value [W/m²K]
    };
    const Wall walls[] = {
        { "0.2 m at 0.04", 0.2 / 0.04, 1.0 / (0.13 + 5.0 + 0.04) },
        { "0.2 m at 0.04 + 0.175 m at 0.8", 0.2 / 0.04 + 0.175 / 0.8, 0.18557 },
        { "0.3 m at 0.8", 0.3 / 0.8, 1.0 / (0.13 + 0.375 + 0.04) },
    };
    const TOptions options; // Ri 0.13, Ra 0.04, October to May on
    for (const Wall& w : walls) {
        QTemporaryDir dir;
        const QString xml = WriteExchangeFiles(
            dir.path(), QStringLiteral("steady"), {}, SteadyRecords(8760, -5.0, 20.0, w.r, 0.13, 0.04));
        CaseLoadResult loaded = LoadCaseFile(xml, QString());
        ASSERT_TRUE(loaded.data) << loaded.errorText.toStdString();
        TUValueData& c = *loaded.data;
        EXPECT_TRUE(CalculateMonths(c, options));
        ASSERT_EQ(c.RCurve.Count(), 8) << w.name;
        ASSERT_EQ(c.UCurve.Count(), 8) << w.name;
        const int expectedMonths[] = { 1, 2, 3, 4, 5, 10, 11, 12 };
        for (int i = 0; i < 8; ++i) {
            const TRPoint r = c.RCurve.GetPoint(i);
            const TRPoint u = c.UCurve.GetPoint(i);
            EXPECT_EQ(r.X, EncodeDateTime(2001, expectedMonths[i], 15)) << w.name << " point " << i;
            EXPECT_EQ(u.X, r.X);
            EXPECT_TRUE(Near(r.Y, w.r, 2e-5)) << w.name << ": R " << r.Y << " vs " << w.r;
            EXPECT_TRUE(Near(u.Y, w.u, 2e-5)) << w.name << ": U " << u.Y << " vs " << w.u;
            EXPECT_TRUE(Near(SteadyStateU(r.Y, options), u.Y, 2e-5)) << w.name;
        }
        EXPECT_FALSE(c.RNegative);
        EXPECT_FALSE(c.UNegative);
    }
    TOptions o;
    EXPECT_NEAR(SteadyStateU(5.21875, o), 0.18557, 5e-6);
}

// ΔTs exactly 2 K gives no R point, 2.01 K one; likewise ΔTa for U. A positive mean flux gives 0 and the
// warning flag.
TEST(MonthlyValues, TwoKelvinRuleAndNegativeValues)
{
    struct Case {
        const char* name;
        Values v;
        int rPoints, uPoints;
        double r, u;
        bool rNegative, uNegative;
    };
    const Case cases[] = {
        { "2 K", { -0.5, 2.0, 2.0 }, 0, 0, 0, 0, false, false },
        { "2.01 K", { -0.5, 2.01, 2.01 }, 1, 1, 4.02, 0.5 / 2.01, false, false },
        { "surface only", { -0.5, 2.01, 1.0 }, 1, 0, 4.02, 0, false, false },
        { "flux into the room", { 0.5, 10.0, 12.5 }, 1, 1, 0, 0, true, true },
        { "no flux", { 0.0, 10.0, 12.5 }, 1, 1, 0, 0, true, false },
    };
    TOptions options;
    for (const Case& c : cases) {
        auto data = MakeCase(2001, 1, 1, 24 * 20, [&](int) { return c.v; });
        CalculateMonths(*data, options);
        ASSERT_EQ(data->RCurve.Count(), c.rPoints) << c.name;
        ASSERT_EQ(data->UCurve.Count(), c.uPoints) << c.name;
        if (c.rPoints) {
            EXPECT_NEAR(data->RCurve.GetPoint(0).Y, c.r, 1e-12) << c.name;
        }
        if (c.uPoints) {
            EXPECT_NEAR(data->UCurve.GetPoint(0).Y, c.u, 1e-12) << c.name;
        }
        EXPECT_EQ(data->RNegative, c.rNegative) << c.name;
        EXPECT_EQ(data->UNegative, c.uNegative) << c.name;
    }
}

// Month means follow the record ranges: a month whose flag is off is skipped, the others average exactly
// their own records, including the record of 00:00 on the 1st of the following month.
TEST(MonthlyValues, MonthMeansAndFlags)
{
    // Flux -1 W/m² in January, -2 from 1 February 01:00; the record of 1 February 00:00 is January's.
    auto data = MakeCase(2001, 1, 1, 24 * 59, [](int h) {
        const bool february = h > 24 * 31;
        return Values { february ? -2.0 : -1.0, 10.0, 10.0 };
    });
    TOptions options;
    CalculateMonths(*data, options);
    ASSERT_EQ(data->RCurve.Count(), 2);
    EXPECT_NEAR(data->RCurve.GetPoint(0).Y, 10.0, 1e-12);
    EXPECT_NEAR(data->RCurve.GetPoint(1).Y, 5.0, 1e-12);
    options.Months[0] = false; // January off
    CalculateMonths(*data, options);
    ASSERT_EQ(data->RCurve.Count(), 1);
    EXPECT_EQ(data->RCurve.GetPoint(0).X, EncodeDateTime(2001, 2, 15));
    EXPECT_EQ(data->UCurve.Count(), 1);
}

TEST(MonthlyValues, Rating)
{
    struct Case {
        const char* name;
        int days; // span from the first to the last record
        std::vector<double> u; // monthly U-values, from January
        double u1, u2;
        const char* rating;
    };
    const Case cases[] = {
        { "363 days", 363, { 0.1, 0.1 }, 0.2, 0.25, "None" },
        { "364 days", 364, { 0.1, 0.1 }, 0.2, 0.25, "Green" },
        { "yellow", 364, { 0.18, 0.22 }, 0.2, 0.25, "Yellow" },
        { "at U1", 364, { 0.2 }, 0.2, 0.25, "Yellow" },
        { "at U2", 364, { 0.25 }, 0.2, 0.25, "Yellow" },
        { "red", 364, { 0.18, 0.22, 0.26 }, 0.2, 0.25, "Red" },
        { "U1 zero", 364, { 0.3 }, 0.0, 0.25, "None" },
        { "no thresholds", 364, { 0.3 }, -1.0, -1.0, "None" },
        { "no U points", 364, {}, 0.2, 0.25, "None" },
    };
    for (const Case& c : cases) {
        // Hourly records, the monthly U from the table (0.1 beyond it) through a constant ΔTa of 10 K.
        auto data = MakeCase(2001, 1, 1, 24 * c.days + 1, [&](int h) {
            const int month = MonthKey(EncodeDateTime(2001, 1, 1) + (h - 1) / 24.0) - 2001 * 12;
            const double u = size_t(month) < c.u.size() ? c.u[size_t(month)] : 0.1;
            return Values { -10.0 * u, 10.0, c.u.empty() ? 0.0 : 10.0 };
        });
        TOptions options;
        options.Months.fill(true);
        options.U1 = c.u1;
        options.U2 = c.u2;
        CalculateMonths(*data, options);
        EXPECT_EQ(data->Rating, QString::fromLatin1(c.rating)) << c.name;
    }
}

TEST(MonthlyValues, CancelKeepsTheMonthsDoneAndRatesNone)
{
    auto data = MakeCase(2001, 1, 1, 24 * 365, [](int) { return Values { -1.0, 10.0, 10.0 }; });
    TOptions options;
    options.Months.fill(true);
    options.U1 = 0.2;
    options.U2 = 0.25;
    RecordingProgress progress;
    EXPECT_TRUE(CalculateMonths(*data, options, &progress));
    EXPECT_EQ(progress.months, 12);
    EXPECT_EQ(progress.steps.size(), 12u);
    EXPECT_TRUE(progress.ended);
    EXPECT_EQ(data->Rating, QStringLiteral("Green"));

    RecordingProgress stopping;
    stopping.stopAt = 3;
    EXPECT_FALSE(CalculateMonths(*data, options, &stopping));
    EXPECT_EQ(data->RCurve.Count(), 3);
    EXPECT_EQ(data->UCurve.Count(), 3);
    EXPECT_TRUE(stopping.ended);
    EXPECT_EQ(data->Rating, QStringLiteral("None"));
}

TEST(MonthlyValues, ClipboardText)
{
    auto data = MakeCase(2001, 1, 1, 24 * 59, [](int h) {
        const bool february = h > 24 * 31;
        // February's air difference is below 2 K: an R point without a U point.
        return Values { -1.0 / 3.0, 10.0, february ? 1.0 : 5.0 };
    });
    CalculateMonths(*data, TOptions());
    const QString text = ResultsClipboardText(*data);
    EXPECT_EQ(text,
        QStringLiteral("36906\tJan.2001\t30.000000000\t0.066666667\r\n"
                       "36937\tFeb.2001\t30.000000000\t0.000000000"));
    EXPECT_EQ(EncodeDateTime(2001, 1, 15), 36906.0);
}
