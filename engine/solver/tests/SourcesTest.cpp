// SPDX-License-Identifier: MIT
// Run-time sources: course files, periodic repetition, month masks, limits, air change and user libraries.
#include "sources.h"

#include "../../../core/base/tests/PipeGuard.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Ten elements of 1 cm: face coordinates -0.005 .. 0.095, nodes 2..11.
std::vector<double> Positions()
{
    // The end faces lie half a cell outside the surface nodes, which sit at 0 and 0.09 m. The
    // sources count the two surface cells as half cells, so the layer is 0.005 + 8 · 0.01 + 0.005
    // = 0.09 m wide, the width the tests below divide by.
    std::vector<double> x;
    for (int k = 0; k <= 10; ++k)
        x.push_back(-0.005 + 0.01 * k);
    return x;
}

// A test fills data, calls Prepare once and then Step for each time step, and reads the results
// from heat, moisture and master. The state arrays have 12 entries because they are indexed by
// node number, with the elements at 2..11.
struct Fixture {
    TSourceMaster master;
    TLinSources heat, moisture;
    TSourceData data;
    std::vector<double> T = std::vector<double>(12, 20.0), w = std::vector<double>(12, 0.0),
                        phi = std::vector<double>(12, 0.5);

    void Prepare(const std::string& projectFile = "")
    {
        // The moisture list is passed before the heat list. Both have the same type, so the
        // compiler would not notice a swap.
        master.Prepare(projectFile, Positions(), moisture, heat, 10, 0.0, data);
    }
    void Step(double dt, double shortWave = 0.0, double rain = 0.0, double tExt = 0.0, double phiExt = 0.8,
        double tInt = 20.0, double phiInt = 0.5)
    {
        // The boundary data come first because the two calls below compute from the step's length
        // and climate. Step takes short wave and rain ahead of the climate, in another order than
        // SetBoundaryData, so that a test can leave the climate at its defaults.
        master.SetBoundaryData(dt, 101325.0, tExt, phiExt, tInt, phiInt, shortWave, rain, 0.0);
        master.ComputeHeatSources(T, w, phi, heat);
        master.ComputeMoistureSources(T, w, phi, moisture);
    }
};

// The kind is 0 for heat, 1 for moisture and 2 for an air change, which yields both; type selects
// the source within the kind. The elements are given by node number, so 2..11 is the whole layer.
TSourceDate Source(int kind, int type, int first, int last)
{
    TSourceDate d;
    d.name = "s";
    d.kind = kind;
    d.type = type;
    d.firstElement = first;
    d.lastElement = last;
    return d;
}

// The process id in the name keeps test processes running at the same time apart. The temporary
// stream is destroyed at the end of its statement, so the text is written and closed before a
// caller reads the path. The caller removes the file.
std::filesystem::path WriteTemp(const std::string& name, const std::string& text)
{
    const auto path
        = std::filesystem::temp_directory_path() / ("velm_solver_" + std::to_string(::getpid()) + name);
    std::ofstream(path) << text;
    return path;
}

TEST(SolverSources, CourseFileLines)
{
    // A line counts if it holds exactly two numbers within range and its time lies far enough
    // after the last line kept. 1.0001 h is 0.36 s after 1 h and is dropped, while 1.001 h is 3.6
    // s after it and stays.
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::pair<double, double>> expected;
    } cases[] = {
        { "tab separated", "12\t3.5\n", { { 12.0, 3.5 } } },
        { "three numbers skipped", "1 2 3\n2 5\n", { { 2.0, 5.0 } } },
        { "repeated time skipped", "1 2\n1 3\n2 4\n", { { 1.0, 2.0 }, { 2.0, 4.0 } } },
        { "less than a second later skipped", "1 2\n1.0001 3\n1.001 4\n", { { 1.0, 2.0 }, { 1.001, 4.0 } } },
        { "time going backwards skipped", "5 1\n4 2\n6 3\n", { { 5.0, 1.0 }, { 6.0, 3.0 } } },
        { "text and empty lines skipped", "time value\n\n  0   1e-3  \r\nx 1\n3 abc\n", { { 0.0, 1e-3 } } },
        { "values out of range skipped", "0 1\n1 3e9\n3e9 1\n2 -5\n", { { 0.0, 1.0 }, { 2.0, -5.0 } } },
        { "truncated last line", "0 1\n24", { { 0.0, 1.0 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(sources::TFileSource::ParseCourse(c.text, 1.0), c.expected) << c.name;
    // The second argument is a factor on the values: 2 read with 0.5 gives 1.
    EXPECT_EQ(sources::TFileSource::ParseCourse("0 2\n", 0.5),
        (std::vector<std::pair<double, double>> { { 0.0, 1.0 } }));
}

TEST(SolverSources, CourseRepeatsWithItsPeriod)
{
    const auto file = WriteTemp("course.txt", "0 1\n24 5\n");
    Fixture f;
    TSourceDate d = Source(0, 0, 2, 11);
    d.fileName = file.string();
    f.data = { d };
    f.Prepare();
    ASSERT_EQ(f.heat.size(), 1u);
    auto* src = dynamic_cast<sources::TFileSource*>(f.master.HeatList()[0].get());
    ASSERT_NE(src, nullptr);
    EXPECT_DOUBLE_EQ(src->Period(), 24.0);
    // A value holds for the interval that ends at its time, without interpolation: at 6 h the
    // course already gives the 5 of its 24 h entry. 30 h wraps to 6 h, and 48 h gives the value at
    // the period's end, not the 1 of hour 0.
    struct Probe {
        double hours, value;
    } probes[] = { { 0.0, 1.0 }, { 6.0, 5.0 }, { 24.0, 5.0 }, { 30.0, 5.0 }, { 48.0, 5.0 } };
    double last = 0.0;
    for (const auto& p : probes) {
        // Step takes a length, not a time, so the probes must be in rising order. The first one
        // has length 0 and reads the course at its start.
        f.Step(p.hours * 3600.0 - last);
        last = p.hours * 3600.0;
        EXPECT_DOUBLE_EQ(src->CurrentValue(), p.value) << p.hours;
        EXPECT_NEAR(f.heat[0].total, p.value, 1e-12) << p.hours;
    }
    std::filesystem::remove(file);
}

// A course file that is a pipe is no course: the source runs with an empty course, and the run never waits
// in the pipe's open.
TEST(SolverSources, APipeAsCourseFileGivesAnEmptyCourse)
{
    const auto pipe
        = std::filesystem::temp_directory_path() / ("velm_solver_" + std::to_string(::getpid()) + "pipe.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Fixture f;
    TSourceDate d = Source(0, 0, 2, 11);
    d.fileName = pipe.string();
    f.data = { d };
    // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here.
    // Prepare therefore runs inside the guard, which reports a wait as a failure.
    EXPECT_FALSE(pipetest::WaitedOnPipe(pipe.string(), [&] { f.Prepare(); }))
        << "the source waited in the pipe's open";
    ASSERT_EQ(f.heat.size(), 1u);
    auto* src = dynamic_cast<sources::TFileSource*>(f.master.HeatList()[0].get());
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->Course().empty());
    EXPECT_DOUBLE_EQ(src->Period(), 0.0);
    std::filesystem::remove(pipe);
}

TEST(SolverSources, IpCourseValuesAreConverted)
{
    const auto file = WriteTemp("ipcourse.txt", "0 2\n10 2\n");
    // The factor depends on the source's kind. It is applied when the course is loaded, so
    // Course() holds converted values before any step: 2 becomes 6.309182 for heat.
    struct Case {
        int kind;
        double factor;
    } cases[] = { { 0, 3.154591 }, { 1, 0.00135623 } };
    for (const auto& c : cases) {
        Fixture f;
        TSourceDate d = Source(c.kind, 0, 2, 11);
        d.fileName = file.string();
        d.IP = true;
        f.data = { d };
        f.Prepare();
        auto& list = c.kind == 0 ? f.master.HeatList() : f.master.MoistureList();
        auto* src = dynamic_cast<sources::TFileSource*>(list[0].get());
        ASSERT_NE(src, nullptr);
        EXPECT_DOUBLE_EQ(src->Course()[0].second, 2.0 * c.factor);
    }
    std::filesystem::remove(file);
}

TEST(SolverSources, DistributionFollowsTheCellWidths)
{
    Fixture f;
    TSourceDate d = Source(0, 1, 2, 11); // heat: fraction of the short-wave radiation
    d.fraction = 0.5;
    f.data = { d };
    f.Prepare();
    f.Step(3600.0, 200.0);
    // The total is 0.5 · 200 = 100 W/m². A full cell gets 100 · 0.01 / 0.09 = 11.11 and a surface
    // cell half of that, so 8 full and 2 half cells add up to the total again.
    const TLinSource& e = f.heat[0];
    ASSERT_EQ(e.values.size(), 10u);
    EXPECT_NEAR(e.total, 100.0, 1e-12);
    // The two surface elements are half cells.
    EXPECT_NEAR(e.values[0], 100.0 * 0.005 / 0.09, 1e-12);
    EXPECT_NEAR(e.values[5], 100.0 * 0.01 / 0.09, 1e-12);
    EXPECT_NEAR(e.values[9], 100.0 * 0.005 / 0.09, 1e-12);
    EXPECT_DOUBLE_EQ(f.master.heatSourceSum, e.total);
}

TEST(SolverSources, MoistureLoadFollowsTheMonthMask)
{
    Fixture f;
    TSourceDate d = Source(1, 3, 2, 11);
    d.moistureLoad = 1000.0;
    d.monthMask = "TTTFFFFFFFFF";
    f.data = { d };
    f.Prepare();
    // The load is spread over the seconds of the active months alone: January to March have 90
    // days, or 2160 h. A mask with fewer months gives a stronger source for the same load.
    const double strength = 1000.0 * 0.001 / (2160.0 * 3600.0);
    auto* src = dynamic_cast<sources::TMoistureLoad*>(f.master.MoistureList()[0].get());
    ASSERT_NE(src, nullptr);
    EXPECT_DOUBLE_EQ(src->Strength(), strength);
    struct Probe {
        double hour; // end of the step
        double value;
    } probes[] = { { 1, strength }, { 744, strength }, { 2160, strength }, { 2161, 0.0 }, { 8000, 0.0 },
        { 8761, 0.0 }, { 8762, strength } };
    double last = 0.0;
    for (const auto& p : probes) {
        // One step may span several months, as from hour 744 to 2160; the mask is looked up for
        // the hour the step ends at. Hour 2160 is the last of March and still active, 2161 is not.
        f.Step(p.hour * 3600.0 - last);
        last = p.hour * 3600.0;
        EXPECT_DOUBLE_EQ(src->CurrentValue(), p.value) << p.hour;
        // The strength is only about 1.3e-7 kg/(m² s), so the tolerance has to be far below the
        // one used for heat.
        EXPECT_NEAR(f.moisture[0].total, p.value, 1e-18) << p.hour;
    }
}

TEST(SolverSources, LimitedSourceFillsUpToItsLimit)
{
    // The limit of 50 kg/m³ leaves an empty layer room for 50 · 0.09 = 4.5 kg/m², more than the 1
    // kg/m² offered in the hour, so nothing is clipped in the first case.
    struct Case {
        const char* name;
        double wNodes; // water content of every node [kg/m³]
        double strength; // [kg/(m² h)] of the rain fraction
        double expectTotal; // [kg/(m²s)]
        double expectSurplus; // [kg/m²] added to the clipped total at the next step
    } cases[] = {
        { "room enough", 0.0, 1.0, 1.0 / 3600.0, 0.0 },
        { "at the limit", 50.0, 1.0, 0.0, 1.0 },
        // free room 1 kg/m³ over 0.09 m = 0.09 kg/m² < 1 kg/m² offered in the hour
        { "partly full", 49.0, 1.0, 0.09 / 3600.0, 1.0 - 0.09 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TSourceDate d = Source(1, 1, 2, 11);
        d.fraction = 1.0;
        d.limit = 50.0;
        f.data = { d };
        f.Prepare();
        std::fill(f.w.begin(), f.w.end(), c.wNodes);
        f.Step(3600.0, 0.0, c.strength);
        EXPECT_NEAR(f.moisture[0].total, c.expectTotal, 1e-15);
        // The requested share is the one before clipping, so it does not depend on the water
        // content. Index 3 is a full inner cell.
        EXPECT_NEAR(f.moisture[0].requested[3], c.strength / 3600.0 * 0.01 / 0.09, 1e-15);
        // What the first step clipped enters the sum when the next step begins, hence a second
        // step, without rain so that it adds nothing of its own.
        f.Step(3600.0, 0.0, 0.0);
        EXPECT_NEAR(f.master.MoistureSourceSum(), c.expectSurplus, 1e-12);
        // Taking the step back restores the clipped total of its start.
        f.master.UndoStep();
        EXPECT_NEAR(f.master.MoistureSourceSum(), 0.0, 1e-12);
    }
}

TEST(SolverSources, AirChangeGivesOneHeatAndOneMoistureSource)
{
    Fixture f;
    TSourceDate d = Source(2, 0, 2, 11);
    d.airChangeRate = 3.6; // 0.001 1/s
    d.airChangeOrigin = 1; // interior air
    f.data = { d };
    f.Prepare();
    ASSERT_EQ(f.heat.size(), 1u);
    ASSERT_EQ(f.moisture.size(), 1u);
    std::fill(f.T.begin(), f.T.end(), 10.0);
    std::fill(f.phi.begin(), f.phi.end(), 0.5);
    f.Step(3600.0, 0.0, 0.0, 0.0, 0.8, 20.0, 0.6);
    const double width = 0.09;
    // The density is that of the incoming room air at 20 °C (293.15 K), about 1.206 kg/m³, not of
    // the layer's air at 10 °C.
    const double rhoAir = 101325.0 / 286.6896551724138 / 293.15;
    EXPECT_NEAR(f.heat[0].total, rhoAir * 0.001 * width * 1003.4137931034483 * 10.0, 1e-9);
    // The exchanged air brings vapour at the room's density and takes it away at the cells' own,
    // so the source is positive while the room air holds more vapour than the pore air.
    EXPECT_NEAR(f.moisture[0].total,
        0.001 * width * (SaturationVapourDensity(20.0) * 0.6 - SaturationVapourDensity(10.0) * 0.5), 1e-15);
    EXPECT_GT(f.moisture[0].total, 0.0);
}

TEST(SolverSources, InfiltrationCondensesAtTheColdestElement)
{
    Fixture f;
    TSourceDate d = Source(1, 2, 2, 11);
    d.q50 = 3.0;
    d.stackHeight = 5.0;
    d.overpressure = 0.0;
    f.data = { d };
    f.Prepare();
    for (int i = 2; i <= 11; ++i)
        f.T[std::size_t(i)] = 20.0 - 2.0 * i; // coldest node -2 °C
    f.Step(3600.0, 0.0, 0.0, -10.0, 0.8, 20.0, 0.5);
    // The 30 K between the room and the exterior at -10 °C give about 3.26 Pa over the 5 m height.
    // The overpressure is set to 0 so that this stack pressure alone drives the flow.
    const double dp = 30.0 * 5.0 * 12.753 / 2.0 / 293.15;
    // The room air releases what it holds beyond saturation at the coldest node, node 11 at -2 °C.
    // The exterior humidity plays no part.
    const double flux = dp * 3.0 / 15.0 / 50.0 / 3600.0
        * (SaturationVapourDensity(20.0) * 0.5 - SaturationVapourDensity(-2.0));
    EXPECT_NEAR(f.moisture[0].total, flux, 1e-15);
    // Exterior warmer than interior: no stack pressure, no flux.
    f.Step(3600.0, 0.0, 0.0, 30.0, 0.8, 20.0, 0.5);
    EXPECT_DOUBLE_EQ(f.moisture[0].total, 0.0);
}

TEST(SolverSources, FactoryBuildsTheKindsInOrder)
{
    Fixture f;
    f.data = { Source(0, 0, 2, 3), Source(0, 1, 2, 3), Source(1, 0, 2, 3), Source(1, 1, 2, 3),
        Source(1, 2, 2, 3), Source(1, 3, 2, 3), Source(1, 9, 2, 3), Source(2, 0, 2, 3) };
    // Numbers from 100 on cannot be mistaken for positions in the lists, so an index stored in
    // place of the id would show.
    for (std::size_t k = 0; k < f.data.size(); ++k)
        f.data[k].layerSourceId = int32_t(100 + k); // the set-up's numbering of the project's layer sources
    f.Prepare();
    auto& h = f.master.HeatList();
    auto& m = f.master.MoistureList();
    // Two heat entries and the air change make three; four moisture entries and the air change
    // make five. The unknown moisture type 9 creates no source and shifts no later one.
    ASSERT_EQ(h.size(), 3u);
    ASSERT_EQ(m.size(), 5u);
    EXPECT_NE(dynamic_cast<sources::TFileSource*>(h[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<sources::TFractionOfBC*>(h[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<sources::TAirChangeRate*>(h[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<sources::TInfiltrationQOR*>(m[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<sources::TMoistureLoad*>(m[3].get()), nullptr);
    EXPECT_NE(dynamic_cast<sources::TAirChangeRate*>(m[4].get()), nullptr);
    // Both halves of an air change have the same class, so IsMoisture is what tells them apart.
    EXPECT_TRUE(m[4]->IsMoisture());
    EXPECT_FALSE(h[2]->IsMoisture());
    EXPECT_EQ(f.data[0].runTimeSource, h[0].get());
    // Each solver-side entry names the layer source it came from, for the set-up to resolve.
    ASSERT_EQ(f.heat.size(), 3u);
    ASSERT_EQ(f.moisture.size(), 5u);
    EXPECT_EQ(f.heat[0].layerSourceId, 100);
    EXPECT_EQ(f.heat[1].layerSourceId, 101);
    EXPECT_EQ(f.moisture[0].layerSourceId, 102);
    for (const auto& s : h) {
        EXPECT_GE(s->Identifier(), 256);
        EXPECT_LE(s->Identifier(), 1279);
    }
}

TEST(SolverSources, UserLibrariesAreLoadedAndChecked)
{
    {
        // Each block has its own fixture, so the messages about one library are not counted for
        // the next.
        Fixture f;
        TSourceDate d = Source(0, 1, 2, 3);
        // For type 1 the file name means a user library, where type 0 takes it as a course file.
        d.fileName = VELM_USER_SOURCE_LIB;
        f.data = { d };
        f.Prepare();
        const auto& s = *f.master.HeatList()[0];
        EXPECT_TRUE(s.LibraryLoaded());
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(s.HasEntryPoint(k)) << k;
        EXPECT_TRUE(f.master.Messages().empty());
    }
    {
        Fixture f;
        TSourceDate d = Source(0, 1, 2, 3);
        d.fileName = VELM_USER_SOURCE_INCOMPLETE_LIB;
        f.data = { d };
        f.Prepare();
        const auto& s = *f.master.HeatList()[0];
        // A library that lacks an entry point stays loaded; the gap is reported in a message
        // naming the function.
        EXPECT_TRUE(s.LibraryLoaded());
        EXPECT_TRUE(s.HasEntryPoint(0));
        EXPECT_FALSE(s.HasEntryPoint(1));
        ASSERT_EQ(f.master.Messages().size(), 1u);
        EXPECT_NE(f.master.Messages()[0].find("getSource"), std::string::npos);
    }
    {
        // Not a library at all: reported, nothing loaded.
        const auto bogus = WriteTemp("bogus.so", "not an ELF file");
        Fixture f;
        TSourceDate d = Source(0, 1, 2, 3);
        d.fileName = bogus.string();
        f.data = { d };
        f.Prepare();
        // The source stays in the list although its library could not be loaded, and Prepare
        // reports this by message instead of throwing.
        EXPECT_FALSE(f.master.HeatList()[0]->LibraryLoaded());
        EXPECT_EQ(f.master.Messages().size(), 1u);
        std::filesystem::remove(bogus);
    }
}

TEST(SolverSources, CourseFileIsFoundBesideTheProject)
{
    const auto dir
        = std::filesystem::temp_directory_path() / ("velm_solver_proj_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "heat.txt") << "0 7\n1 7\n";
    Fixture f;
    TSourceDate d = Source(0, 0, 2, 3);
    // This directory does not exist, so the course can only be found by its bare file name in the
    // project's directory.
    d.fileName = "/nowhere/heat.txt";
    f.data = { d };
    // The project file itself is never created; its path serves to give the directory to search.
    f.Prepare((dir / "project.v5p").string());
    f.Step(1800.0);
    EXPECT_DOUBLE_EQ(f.heat[0].total, 7.0);
    std::filesystem::remove_all(dir);
}

} // namespace
