// SPDX-License-Identifier: MIT
// The run of a checked case through the solver: steps and climate advance for dividing and non-dividing
// time steps, numerics, initial conditions and grid positions; an initial profile across layer
// boundaries; the IP twin of a case; a two-day run read back with its moisture balance; runs that cannot
// start.
#include "TRechObjectNew.h"

#include "GraphPages.h"
#include "NumericText.h"
#include "RunFixture.h"
#include "RunInitialState.h"
#include "TErgRechnung_LSR.h"
#include "TFilmParameter_LSR.h"
#include "TGrafika_TypLS.h"
#include "TIterObjekt.h"
#include "TReader1D.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace runtest;
using G = TGrafika_TypLS;

class TRechObjectNewTest : public ::testing::Test, public RunFixture { };

// Runs until `steps` steps are done, then pauses.
void RunSteps(TRechObjectNew& run, int steps)
{
    run.SetPumpMessages([&run, steps] {
        if (run.StepCount() >= steps)
            run.Suspend();
    });
    run.Resume();
}

TEST_F(TRechObjectNewTest, StepsNumericsAndInitialState)
{
    struct Row {
        const char* name;
        double interval; // climate data interval [h]
        const char* timeStep; // [h]
        double dt; // expected solver step [s]
        double climateStep; // expected advance of both climates [h]
        int coordSys;
        const char* r0;
        double expectedR0; // [m]
        int initialRHID;
    };
    const Row rows[] = {
        { "hourly data, hourly steps", 1, "1", 3600, 1, 0, "", -1, 0 },
        { "hourly data, quarter-hour steps", 1, "0.25", 900, 0.25, 0, "", -1, 1 },
        // 0.7 h does not divide the hour: the solver steps 1 h and the climates follow it, not 0.7 h.
        { "hourly data, 0.7 h steps", 1, "0.7", 3600, 1, 0, "", -1, 0 },
        { "half-hourly data, radial", 0.5, "0.25", 900, 0.25, 1, "0.5", 0.5, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakeCase();
        TBauteil_LSR& c = variant->Component();
        TNumerik_LSR& numerik = variant->ControlParameters().Numerik();
        numerik.SetString(TNumerik_LSR::fTimestep, QLatin1String(row.timeStep));
        numerik.SetLongInt(TNumerik_LSR::fCoordSysID, row.coordSys);
        numerik.SetString(TNumerik_LSR::fR0, QLatin1String(row.r0));
        c.SetSmallInt(TBauteil_LS::fInitialRHID, int16_t(row.initialRHID));
        const char* water[] = { "20", "30", "10" };
        for (int k = 0; k < 3; ++k)
            c.Layer(k)->SetString(TSchicht::fInitialWC, QLatin1String(water[k]));
        ASSERT_TRUE(Check(row.interval)) << MessageInfo().Text().toStdString();

        RecordingForm form;
        TRechObjectNew run(*variant, &form);
        ASSERT_TRUE(run.Start()) << run.ErrorText().toStdString();
        RunSteps(run, 3);
        ASSERT_NE(run.Solver(), nullptr);
        EXPECT_DOUBLE_EQ(run.Solver()->Dt(), row.dt);
        EXPECT_NEAR(run.ElapsedHours(), 3 * row.dt / 3600, 1e-9);
        for (const auto& stream : { connector.exterior.stream, connector.interior.stream }) {
            ASSERT_EQ(stream->steps.size(), 3u);
            for (double h : stream->steps)
                EXPECT_DOUBLE_EQ(h, row.climateStep);
        }
        EXPECT_DOUBLE_EQ(run.Solver()->Numerics().R0, row.expectedR0);
        EXPECT_TRUE(run.Solver()->Numerics().latentHeatTempDependency)
            << "the stored flag is False: the dependency stays on";

        // First node at minus half the first element; the first film position is the surface.
        const Tunterteilung* first = c.Layer(0)->AutoSubdivisions.At(0);
        ASSERT_NE(first, nullptr);
        EXPECT_NEAR(run.NodePositions().front(), -first->FirstElementSize / 2, 1e-15);
        ASSERT_FALSE(variant->Film().ElementPositions.empty());
        EXPECT_NEAR(variant->Film().ElementPositions.front(), 0.0, 1e-6);
        EXPECT_EQ(int(run.NodePositions().size()), c.ElementCount + 1);
        EXPECT_NEAR(run.NodePositions().back(),
            0.27
                + c.Layer(2)->AutoSubdivisions.At(c.Layer(2)->AutoSubdivisions.Count() - 1)->LastElementSize
                    / 2,
            1e-9);

        // Initial moisture: one relative humidity everywhere, or each layer's water content.
        const int n = c.ElementCount + 1;
        ASSERT_EQ(int(form.initialHumidity.size()), n + 2);
        for (int i = 2; i <= n; ++i) {
            int32_t layer = 0;
            double x = 0;
            run.GetElementPosition(i - 1, x, layer); // node i is element i - 1
            SCOPED_TRACE(i);
            if (row.initialRHID == 0)
                EXPECT_DOUBLE_EQ(form.initialHumidity[std::size_t(i)], 0.7);
            else
                EXPECT_NEAR(form.initialWater[std::size_t(i)], std::atof(water[layer - 1]),
                    1e-6 * std::atof(water[layer - 1]));
            EXPECT_DOUBLE_EQ(form.initialTemperature[std::size_t(i)], 15.0);
        }
        EXPECT_EQ(form.initialHumidity[1], form.initialHumidity[2]) << "boundary copies";
        EXPECT_EQ(form.initialHumidity[std::size_t(n + 1)], form.initialHumidity[std::size_t(n)]);
        run.Terminate();
        EXPECT_TRUE(run.Stopped());
        EXPECT_EQ(form.finished, 1);
    }
}

// Each layer's initial water content is what the run starts from, up to the end of the material's storage
// curve; one at or beyond the end starts just below it, and the run says so, naming the material value the
// end is: the water content of its filled pores at the porosity its page shows. The render's free
// saturation is 210 kg/m³; at a porosity of 0.21 that fills its pores, at 0.3 the curve goes on to 300
// kg/m³, and a water content above the free saturation but below 300 is kept.
TEST_F(TRechObjectNewTest, InitialWaterContentsAreKeptUpToTheStorageCurvesEnd)
{
    const struct Row {
        const char* porosity;
        double end; // [kg/m³] where the storage curve ends
        double given; // [kg/m³]
        bool limited;
        const char* said; // the end as the message names it, with the porosity
    } rows[] = {
        { "0.21", 210, 0.5 * 210, false, "" },
        { "0.21", 210, 0.95 * 210, false, "" },
        { "0.21", 210, 0.993 * 210, false, "" },
        { "0.21", 210, 210, true,
            "maximum water content 210 kg/m³, its pores filled with water (porosity 0.21)" },
        { "0.21", 210, 1.05 * 210, true,
            "maximum water content 210 kg/m³, its pores filled with water (porosity 0.21)" },
        { "0.3", 300, 250, false, "" },
        { "0.3", 300, 320, true,
            "maximum water content 300 kg/m³, its pores filled with water (porosity 0.3)" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.porosity) + " " + std::to_string(row.given));
        MakeCase();
        TBauteil_LSR& c = variant->Component();
        c.Layer(0)->Material.SetString(TDB_Material::fPorosity, QLatin1String(row.porosity));
        c.SetSmallInt(TBauteil_LS::fInitialRHID, 1);
        const double given = row.given;
        c.Layer(0)->SetString(TSchicht::fInitialWC, QString::number(given, 'g', 17));
        c.Layer(1)->SetString(TSchicht::fInitialWC, QStringLiteral("30"));
        c.Layer(2)->SetString(TSchicht::fInitialWC, QStringLiteral("10"));
        ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
        host.messages.clear();

        RecordingForm form;
        TRechObjectNew run(*variant, &form);
        ASSERT_TRUE(run.Start()) << run.ErrorText().toStdString();
        const TVELMCalc1D& solver = *run.Solver();
        ASSERT_NEAR(solver.StorageCurveEnd(1), row.end, 1e-9);
        const double expected = row.limited ? solver.InitialWaterContentLimit(1) : given;
        ASSERT_EQ(form.initialLayerWater.size(), 4u);
        EXPECT_NEAR(form.initialLayerWater[1], expected, 1e-9 * expected);
        EXPECT_NEAR(form.initialLayerWater[2], 30.0, 1e-9 * 30.0);
        EXPECT_NEAR(form.initialLayerWater[3], 10.0, 1e-9 * 10.0);
        if (row.limited) {
            EXPECT_LT(expected, row.end);
            EXPECT_GE(expected, 0.999 * row.end);
            ASSERT_EQ(host.messages.size(), 1);
            const QString& text = host.messages.front().text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("Layer 1 (*Render): the initial water content ")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(row.said))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("the calculation starts from ")
                + qstr::FloatToGeneralText(expected, 6) + QStringLiteral(" kg/m³.")))
                << text.toStdString();
        } else {
            EXPECT_TRUE(host.messages.isEmpty()) << host.messages.front().text.toStdString();
        }
        run.Terminate();
    }
}

TEST(RunInitialStateTest, ProfileIsNotInterpolatedAcrossLayerBoundaries)
{
    // Two layers of 0.1 m and 0.2 m; element faces on the layer boundary, the surface elements half
    // outside. Midpoints of nodes 2..6: 0, 0.0625 | 0.1375, 0.2125, 0.3.
    InitialStateGrid grid;
    grid.nodePositions = { -0.025, 0.025, 0.1, 0.175, 0.25, 0.35 };
    grid.boundaries = { 0, 0.1, 0.3 };
    struct Row {
        const char* name;
        std::vector<IterPoint> points;
        std::vector<double> expected; // nodes 2..6
    };
    const Row rows[] = {
        { "one interval across the boundary", { { 0, 10 }, { 0.3, 40 } }, { 10, 10, 40, 40, 40 } },
        { "a point on the boundary: linear within each layer", { { 0, 10 }, { 0.1, 20 }, { 0.3, 60 } },
            { 10, 16.25, 27.5, 42.5, 60 } },
        { "beyond the points the end values", { { 0.05, 1 }, { 0.08, 2 } },
            { 1, 1 + 0.0125 / 0.03, 2, 2, 2 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TkolekcjaIter points(QStringLiteral("CollectionIterSI"));
        for (const IterPoint& p : row.points)
            InsertSortedPoint(points, p);
        const std::vector<double> v = ProfileValuesAtNodes(points, grid, 2, 6);
        ASSERT_EQ(v.size(), row.expected.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(v[i], row.expected[i], 1e-9) << "node " << i + 2;
    }
}

TEST_F(TRechObjectNewTest, TemperatureProfileKeepsEachLayerOnItsSide)
{
    // Points at 0, 0.1 and 0.27 m: the intervals span the render/brick and the brick/plaster boundaries.
    const QString file = dir.filePath(QStringLiteral("temperature.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0 10\n0.1 20\n0.27 30\n");
    }
    TBauteil_LSR& c = variant->Component();
    c.SetSmallInt(TBauteil_LS::fInitialTempID, 1);
    c.SetString(TBauteil_LS::fFileInitialTemp, file);
    c.SetSmallInt(TBauteil_LS::fInitialTempUnitsID, 0);
    ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
    RecordingForm form;
    TRechObjectNew run(*variant, &form);
    ASSERT_TRUE(run.Start()) << run.ErrorText().toStdString();
    const double expected[] = { 10, 20, 30 };
    for (int i = 2; i <= c.ElementCount + 1; ++i) {
        int32_t layer = 0;
        double x = 0;
        run.GetElementPosition(i - 1, x, layer); // node i is element i - 1
        EXPECT_DOUBLE_EQ(form.initialTemperature[std::size_t(i)], expected[layer - 1]) << "node " << i;
    }
}

// Every callback answer of a run object before Start, in SI.
struct CallbackAnswers {
    int32_t nodes = 0, layers = 0;
    std::vector<double> coordinates;
    std::map<int, std::vector<std::pair<double, double>>> points; // layer × 10 + kind
    std::vector<int32_t> elementLayers, sizes;
    std::vector<double> properties, surfaces;
    std::vector<double> temperature, humidity;
    NumericsSettings numerics;
};

CallbackAnswers Collect(TRechObjectNew& run)
{
    CallbackAnswers a;
    run.GetGridSize(a.nodes, a.layers);
    for (int i = 1; i <= a.nodes; ++i) {
        double x = 0;
        int32_t layer = 0;
        run.GetElementPosition(i, x, layer);
        a.coordinates.push_back(x);
        a.elementLayers.push_back(layer);
    }
    for (int m = 1; m <= a.layers; ++m) {
        std::array<int32_t, 8> counts {};
        run.GetMaterialTableSizes(m, counts);
        a.sizes.insert(a.sizes.end(), counts.begin(), counts.end());
        MaterialProperties p;
        run.GetMaterialProperties(m, p);
        a.properties.insert(a.properties.end(), { p.bulkDensity, p.porosity, p.heatCapacity });
        for (int kind = 1; kind <= 8; ++kind)
            for (int j = 1; j <= counts[std::size_t(kind - 1)]; ++j) {
                double x = 0, y = 0;
                run.GetMaterialFunctionPoint(m, kind, j, x, y);
                a.points[m * 10 + kind].emplace_back(x, y);
            }
    }
    for (int side = 0; side < 2; ++side) {
        SurfaceParameters s;
        run.GetSurfaceParameters(side, s);
        a.surfaces.insert(a.surfaces.end(),
            { s.heatTransfer, s.longWavePart, s.sd, s.shortWaveAbsorptivity, s.longWaveEmissivity,
                s.rainAbsorptionFactor });
    }
    run.GetNumerics(a.numerics);
    a.temperature.assign(std::size_t(a.nodes) + 2, 0.0);
    a.humidity.assign(std::size_t(a.nodes) + 2, 0.0);
    run.GetInitialConditions(
        2, a.nodes, [](int32_t m, double w) { return m * 1000 + w; }, a.temperature, a.humidity);
    return a;
}

double Interpolate(const std::vector<std::pair<double, double>>& points, double x)
{
    if (points.empty())
        return 0;
    if (x <= points.front().first)
        return points.front().second;
    for (std::size_t i = 1; i < points.size(); ++i)
        if (x <= points[i].first) {
            const auto& [x0, y0] = points[i - 1];
            const auto& [x1, y1] = points[i];
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    return points.back().second;
}

void ExpectClose(
    const std::vector<double>& ip, const std::vector<double>& si, const char* what, double absolute = 1e-6)
{
    ASSERT_EQ(ip.size(), si.size()) << what;
    // The IP texts are rounded to 4 or 5 decimals by the unit switch.
    for (std::size_t i = 0; i < si.size(); ++i)
        EXPECT_NEAR(ip[i], si[i], 2e-3 * std::fabs(si[i]) + absolute) << what << " " << i;
}

TEST_F(TRechObjectNewTest, AnIPTwinGivesTheSameAnswers)
{
    TBauteil_LSR& c = variant->Component();
    c.SetSmallInt(TBauteil_LS::fInitialRHID, 1);
    const char* water[] = { "20", "30", "10" };
    for (int k = 0; k < 3; ++k)
        c.Layer(k)->SetString(TSchicht::fInitialWC, QLatin1String(water[k]));
    ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
    CallbackAnswers si;
    {
        TRechObjectNew run(*variant, nullptr);
        si = Collect(run);
    }
    UnitSystemScope ip(1);
    ConvertCaseUnits(*variant);
    ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
    TRechObjectNew run(*variant, nullptr);
    const CallbackAnswers twin = Collect(run);
    EXPECT_EQ(twin.nodes, si.nodes);
    EXPECT_EQ(twin.layers, si.layers);
    EXPECT_EQ(twin.elementLayers, si.elementLayers);
    ExpectClose(twin.coordinates, si.coordinates, "coordinates");
    ExpectClose(twin.properties, si.properties, "material properties");
    for (const auto& [key, siPoints] : si.points) {
        SCOPED_TRACE(key);
        const auto& ipPoints = twin.points.at(key);
        if (key % 10 == 6) {
            // The temperature-dependent conductivity is held constant to ±100 °C, which the IP table
            // reaches with points of its own: compared as a function.
            for (double t : { -20.0, 0.0, 10.0, 40.0 })
                EXPECT_NEAR(
                    Interpolate(ipPoints, t), Interpolate(siPoints, t), 2e-3 * Interpolate(siPoints, t));
            continue;
        }
        // Water contents (y of the storage function, x of the liquid transport and conductivity
        // functions) are generated in IP with 0.01 lb/ft³ (0.16 kg/m³) steps.
        const int kind = key % 10;
        std::vector<double> ax, bx, ay, by;
        for (const auto& [x, y] : ipPoints) {
            ax.push_back(x);
            ay.push_back(y);
        }
        for (const auto& [x, y] : siPoints) {
            bx.push_back(x);
            by.push_back(y);
        }
        ExpectClose(ax, bx, "function x", kind >= 2 && kind <= 4 ? 0.1 : 1e-6);
        ExpectClose(ay, by, "function y", kind == 1 ? 0.1 : 1e-6);
    }
    ExpectClose(twin.surfaces, si.surfaces, "surfaces");
    ExpectClose(twin.temperature, si.temperature, "initial temperature");
    ExpectClose(twin.humidity, si.humidity, "initial water content");
    EXPECT_EQ(twin.numerics.R0, si.numerics.R0);
    EXPECT_EQ(twin.numerics.moistureTransport, si.numerics.moistureTransport);
}

TEST_F(TRechObjectNewTest, TwoDayRunWritesItsFilesAndClosesItsBalance)
{
    ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
    RecordingForm form;
    {
        TRechObjectNew run(*variant, &form);
        ASSERT_TRUE(run.Start()) << run.ErrorText().toStdString();
        run.Resume();
        EXPECT_TRUE(run.Finished());
        EXPECT_TRUE(run.Ok()) << run.ErrorText().toStdString();
        EXPECT_EQ(run.StepCount(), 49) << "48 steps and the one that ends the run";
        EXPECT_DOUBLE_EQ(run.ElapsedHours(), 48.0);
    }
    EXPECT_EQ(form.outputs, 49) << "time 0 and 48 steps";
    EXPECT_EQ(form.finished, 1);

    const TGrafika_TypLS& g = variant->Graphs();
    EXPECT_EQ(g.GetLongInt(G::fElementCountCourses), 49);
    EXPECT_EQ(g.ProfilesCurves().Count(), 6) << "start and end profile, three quantities each";
    const int recordBytes = g.GetSmallInt(G::fBlockCountCourses);
    EXPECT_EQ(QFileInfo(g.GetString(G::fFileCourse)).size(), 14 + 49 * recordBytes);
    const int elements = variant->Component().ElementCount;
    EXPECT_EQ(QFileInfo(g.GetString(G::fFileProfile)).size(), 14 + 4 * elements + 2 * 3 * 4 * elements);

    // The film reads back through the film engine's reader.
    TReader1D film(CaseResultFileName(FilmFileLetter, variant->Position));
    EXPECT_EQ(film.StepCount(), 49);
    EXPECT_EQ(film.CaseName(), QStringLiteral("Wall"));
    EXPECT_EQ(int(film.Coordinates().size()), elements + 1);
    EXPECT_NEAR(film.SeekTime(1e9), 48.0, 1e-6) << "the last record lies at the end of the run";

    // Moisture balance of the inner part: storage change (Balance 1) against what crossed its first and
    // last inner face (Balance 2). The solver conserves moisture to its iteration tolerance; 1e-3 of the
    // larger of the two (or 1 g/m²) allows for that over 48 steps.
    const RunStatistics& s = form.statistics;
    const double balance1 = s.finalInnerWater - s.initialInnerWater;
    const double balance2 = s.vapourFirstInnerFace + s.liquidFirstInnerFace - s.vapourLastInnerFace
        - s.liquidLastInnerFace + s.moistureSourceTotal;
    EXPECT_NEAR(balance1, balance2, 1e-3 * std::max(std::fabs(balance1), std::fabs(balance2)) + 1e-3);
    EXPECT_GT(std::fabs(balance1), 1e-3) << "the wall takes up or gives off some moisture in two days";
    const TErgRechnung_LSR& stats = variant->Statistics();
    EXPECT_NEAR(stats.GetString(TErgRechnung_LSR::fBalance1).trimmed().toDouble(),
        stats.GetString(TErgRechnung_LSR::fBalance2).trimmed().toDouble(), 0.011);
    EXPECT_TRUE(stats.GetString(TErgRechnung_LSR::fAbortDate).isEmpty());
    EXPECT_FALSE(stats.GetString(TErgRechnung_LSR::fComputingTime).isEmpty());
}

TEST_F(TRechObjectNewTest, ClimateStepFailureIsShownOnceAndTheRunGoesOn)
{
    ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
    connector.exterior.stream->failAtStep = 5;
    TRechObjectNew run(*variant, nullptr);
    ASSERT_TRUE(run.Start()) << run.ErrorText().toStdString();
    run.Resume();
    EXPECT_TRUE(run.Finished());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].text, QStringLiteral("scripted climate: step 5 fails"));
    EXPECT_DOUBLE_EQ(run.ElapsedHours(), 48.0);
}

TEST_F(TRechObjectNewTest, RunsThatCannotStart)
{
    struct Row {
        const char* name;
        std::function<void(TRechObjectNewTest&)> breakIt; // after the check
        QString error; // contained in the error text
    };
    const QString profile = dir.filePath(QStringLiteral("moisture.txt"));
    const Row rows[] = {
        { "the connector throws",
            [](TRechObjectNewTest& t) {
                t.connector.exterior.failure = QStringLiteral("climate file is damaged");
            },
            QStringLiteral("climate file is damaged; Exterior (Left Side)") },
        { "the initial profile is gone", [&](TRechObjectNewTest&) { QFile::remove(profile); },
            QStringLiteral("does not exist") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakeCase();
        {
            QFile f(profile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("0 20\n0.27 20\n");
        }
        TBauteil_LSR& c = variant->Component();
        c.SetSmallInt(TBauteil_LS::fInitialRHID, 2);
        c.SetString(TBauteil_LS::fFileInitialRH, profile);
        ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
        row.breakIt(*this);
        RecordingForm form;
        TRechObjectNew run(*variant, &form);
        EXPECT_FALSE(run.Start());
        EXPECT_FALSE(run.Ok());
        EXPECT_TRUE(run.ErrorText().contains(row.error)) << run.ErrorText().toStdString();
        EXPECT_TRUE(run.Stopped());
        run.Resume(); // nothing to run
        EXPECT_EQ(form.outputs, 0) << "no step and no output";
        EXPECT_EQ(run.CourseRecordCount(), 0);
        EXPECT_FALSE(QFileInfo::exists(CaseResultFileName(FilmFileLetter, variant->Position)));
        // Whatever course file was begun is closed and holds no record.
        const QString course = CaseResultFileName(CourseFileLetter, variant->Position);
        if (QFileInfo::exists(course)) {
            QFile f(course);
            EXPECT_TRUE(f.open(QIODevice::ReadWrite)) << "closed, so it opens again";
            EXPECT_LE(f.size(), 14);
            f.close();
            QFile::remove(course);
        }
    }
}

// The status's source and flux lines of a run with a moisture source from a course file over the whole
// render, the outermost layer (its first element is the exterior surface's half element), without
// clipping, 3e-6 kg/(m² s) for the two days:
// - "Moisture Sources" is what the sources delivered, the sum of their own lines;
// - "Moisture Sources" and "Clipped Moisture Sources" add up to what the sources asked for, and nothing is
//   cut back here;
// - the change of the total water content equals "Moisture Fluxes" left less right plus "Moisture Sources"
//   (the surfaces' balance), and "Balance 1" equals "Balance 2" (the inner part between the first and the
//   last inner face, whose "Integral of fluxes" lines are taken at those faces).
TEST_F(TRechObjectNewTest, StatusSourceAndFluxLinesOfASourceInTheOutermostLayer)
{
    const QString course = dir.filePath(QStringLiteral("source.txt"));
    {
        QFile f(course);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0 3e-6\n48 3e-6\n");
    }
    TSchicht* render = variant->Component().Layer(0);
    ASSERT_NE(render, nullptr);
    auto source = std::make_unique<TSource>(TSource::kMoisture);
    source->SetLongInt(TSource::fTypeID, 0); // from a file
    source->SetString(TSource::fName, QStringLiteral("Source2"));
    source->SetLongInt(TSource::fSpreadID, 2); // the whole layer
    source->SetString(TSource::fFileName, course);
    source->SetLongInt(TSource::fSourceTermClipID, 0); // no clipping
    render->Sources.Add(std::move(source));
    ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
    {
        TRechObjectNew run(*variant, nullptr);
        ASSERT_TRUE(RunsToItsEnd(run));
    }
    const TErgRechnung_LSR& stats = variant->Statistics();
    const auto line = [](const TLS_Typ& record, int field) {
        bool ok = false;
        const double value = record.GetString(field).trimmed().toDouble(&ok);
        EXPECT_TRUE(ok) << field << ": " << record.GetString(field).toStdString();
        return value;
    };
    using E = TErgRechnung_LSR;
    const double asked = 3e-6 * 48 * 3600; // 0.5184 kg/m²
    const double sources = line(stats, E::fTotalMoisSource);
    const double clipped = line(stats, E::fTotalClippedMoisSource);
    const double ownLine = line(*render->Sources.At(0), TSource::fSumMoisture);
    EXPECT_NEAR(ownLine, sources, 0.0011) << "the sources' own lines add up to \"Moisture Sources\"";
    EXPECT_NEAR(sources + clipped, asked, 0.0011) << "delivered and clipped: what the sources asked for";
    EXPECT_NEAR(sources, asked, 0.0011) << "nothing is clipped";
    EXPECT_NEAR(line(stats, E::fTotalWCEnd) - line(stats, E::fTotalWCStart),
        line(stats, E::fMoisFluxLeft) - line(stats, E::fMoisFluxRight) + sources, 0.011)
        << "the surfaces' fluxes and the sources make the change of the total water content";
    EXPECT_NEAR(line(stats, E::fBalance1), line(stats, E::fBalance2), 0.011);
    // The inner faces' integrals: what crossed the first inner face less what crossed the last one is
    // Balance 2 less the part of the sources delivered between them, which is less than all of it here.
    const double innerFaces = line(stats, E::fMoisFluxLeftCap) + line(stats, E::fMoisFluxLeftDiff)
        - line(stats, E::fMoisFluxRightCap) - line(stats, E::fMoisFluxRightDiff);
    const double innerSources = line(stats, E::fBalance2) - innerFaces;
    EXPECT_LT(innerSources, sources - 0.02) << "the exterior surface's half element took part of the source";
    EXPECT_GT(innerSources, 0.5 * sources);
}

// A wall with a solar heat source and a driving-rain source in the brick: every graph of the result pages
// the run makes passes the check the result graphs window runs when it opens, so it opens without a
// warning; the flux graphs show the interface fluxes, whose axes must resolve their small values.
TEST_F(TRechObjectNewTest, ResultPagesOfARunWithSourcesPassTheirChecks)
{
    TSchicht* brick = variant->Component().Layer(1);
    ASSERT_NE(brick, nullptr);
    auto heat = std::make_unique<TSource>(TSource::kHeat);
    heat->SetLongInt(TSource::fTypeID, 1); // a share of the solar radiation
    heat->SetString(TSource::fName, QStringLiteral("Solar"));
    heat->SetString(TSource::fDepthInLayer1, QStringLiteral("0.01"));
    heat->SetString(TSource::fFraction, QStringLiteral("3"));
    brick->Sources.Add(std::move(heat));
    auto rain = std::make_unique<TSource>(TSource::kMoisture);
    rain->SetLongInt(TSource::fTypeID, 1); // a share of the driving rain
    rain->SetString(TSource::fName, QStringLiteral("Rain"));
    rain->SetString(TSource::fDepthInLayer1, QStringLiteral("0.02"));
    rain->SetString(TSource::fFraction, QStringLiteral("1"));
    brick->Sources.Add(std::move(rain));
    ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
    RecordingForm form;
    {
        TRechObjectNew run(*variant, &form);
        ASSERT_TRUE(run.Start()) << run.ErrorText().toStdString();
        run.Resume();
        ASSERT_TRUE(run.Ok()) << run.ErrorText().toStdString();
    }
    TGrafika_TypLS& g = variant->Graphs();
    ASSERT_GT(g.Pages().Count(), 0);
    // Every graph passes, as the run made it, in IP after a switch of the unit system, and in SI again.
    const auto checkAll = [&g](const char* when) {
        SCOPED_TRACE(when);
        for (int p = 0; p < g.Pages().Count(); ++p)
            for (int i = 0; i < g.Pages().At(p)->Graphs().Count(); ++i) {
                TBildBlatt_TypLS& graph = *g.Pages().At(p)->Graphs().At(i);
                const TBild_TypLS& picture = graph.Picture();
                MessageInfo().Reset(nullptr);
                EXPECT_TRUE(Validate(graph, false))
                    << MessageInfo().Text().toStdString() << " (Ymin "
                    << picture.GetString(TBild_TypLS::fYMin).toStdString() << ", Ymax "
                    << picture.GetString(TBild_TypLS::fYMax).toStdString() << ", dY "
                    << picture.GetString(TBild_TypLS::fStepY).toStdString() << ")";
            }
        MessageInfo().Reset(nullptr);
        EXPECT_TRUE(CheckPages(g)) << MessageInfo().Text().toStdString();
        EXPECT_TRUE(MessageInfo().Text().isEmpty()) << MessageInfo().Text().toStdString();
    };
    checkAll("as calculated");
    const auto moistureStep = [&g] {
        for (int p = 0; p < g.Pages().Count(); ++p)
            for (int i = 0; i < g.Pages().At(p)->Graphs().Count(); ++i) {
                const TBild_TypLS& picture = g.Pages().At(p)->Graphs().At(i)->Picture();
                if (picture.GetString(TBild_TypLS::fName) == QStringLiteral("Moisture Fluxes"))
                    return picture.GetString(TBild_TypLS::fStepY);
            }
        return QString();
    };
    const QString step = moistureStep();
    ASSERT_FALSE(step.isEmpty());
    {
        UnitSystemScope ip(1);
        ConvertGrafikaUnits(g);
        checkAll("in IP");
    }
    ConvertGrafikaUnits(g);
    checkAll("back in SI");
    EXPECT_NEAR(moistureStep().toDouble(), step.toDouble(), 1e-9 * step.toDouble()) << "the step comes back";
}

} // namespace
