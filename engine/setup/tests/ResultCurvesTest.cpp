// SPDX-License-Identifier: MIT
// Result curves of a run: the course record layout and its curves, names and legends, records and profile
// blocks read back by an independent reader, and the default pages made from the registered curves.
#include "ResultCurves.h"

#include "GraphPages.h"
#include "ProgramContext.h"
#include "ResultFileBytes.h"
#include "ResultServices.h"
#include "ResultTempFile.h"
#include "TBauteil_LSR.h"
#include "TGrafika_TypLS.h"
#include "TSchicht.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace resultbytes;
using G = TGrafika_TypLS;
using K = TKurve_TypLS;

// Builds the plan that most of the tests here register, with every optional group of columns
// switched on. The tests follow a curve from registration to use: its byte position and name in
// the course record, its legend, the floats written at that position together with the widened
// value range, and its selection for a default page. Registration has to come first, since writing
// and page building both work on the curves it leaves in the graphics object. Names, offsets and
// counts are spelled out as literals, so a change of the record layout has to be repeated here on
// purpose.
CourseRecordPlan FullPlan(bool explicitRadiation)
{
    CourseRecordPlan plan;
    plan.explicitRadiation = explicitRadiation;
    plan.heatSources = { QStringLiteral("Lamp") };
    plan.moistureSources = { QStringLiteral("Leak") };
    plan.fluxes = true;
    plan.monitorPositions = true;
    plan.monitorCount = 2;
    plan.layerWaterContents = true;
    plan.layerMaterials = { QStringLiteral("Mineral Wool"), QStringLiteral("Brick") };
    return plan;
}

// The record is checked as one gapless row of 4-byte values. The second half compares chosen
// columns, mostly at the edges of each group, where a wrong group size would first show.
TEST(ResultCurvesTest, CourseOffsetsWithAndWithoutExplicitRadiation)
{
    for (const bool explicitRadiation : { false, true }) {
        SCOPED_TRACE(explicitRadiation);
        G g;
        CourseRecord record;
        record.Register(g, FullPlan(explicitRadiation));
        // The offset of the first column behind the radiation group. Rain and four radiation
        // columns precede it without explicit radiation, giving 18 + 4 × 5 = 38; five more columns
        // make it 58.
        const int c = CourseRecord::ClimateOffset(explicitRadiation);
        const int climate = explicitRadiation ? 19 : 14;
        // climate, 2 sources, 3 interfaces × 4, 2 monitor positions × 3, 2 layers + total
        const int count = climate + 2 + 12 + 6 + 3;
        ASSERT_EQ(record.ValueCount(), count);
        ASSERT_EQ(g.CoursesCurves().Count(), count);
        // The extra value is the time that leads each record: 37 values take 4 × 38 = 152 bytes,
        // 42 values take 172.
        EXPECT_EQ(g.GetSmallInt(G::fBlockCountCourses), 4 * (count + 1));
        for (int i = 0; i < count; ++i) {
            const K& curve = *g.CoursesCurves().At(i);
            // The first value starts at 18, behind the 14 bytes of file header and the 4-byte time
            // of the first record.
            EXPECT_EQ(curve.GetLongInt(K::fPosition), 18 + 4 * i) << i;
            EXPECT_FALSE(curve.GetBoolean(K::fNum6));
            EXPECT_EQ(curve.GetDouble(K::fNum7), 1.0);
        }
        // Offsets from c onwards are relative, so one table serves both layouts. The index column
        // counts interfaces from 0, the exterior surface, but monitor positions and layers from 1.
        const struct {
            int offset;
            int unit, type, index;
            const char* name;
        } columns[] = {
            { 18, 5, 1, 0, "Rain (Exterior Climate)" },
            { 34, 6, 18, 0, "Reflected Solar Radiation (Exterior Climate)" },
            { c, 1, 3, 0, "Exterior Air Temperature (Exterior Climate)" },
            { c + 4, 2, 4, 0, "Relative Humidity (Exterior Climate)" },
            { c + 12, 2, 6, 0, "Relative Humidity (Interior Climate)" },
            { c + 16, 13, 24, 0, "Air Pressure" },
            { c + 24, 9, 7, 0, "Vapor Transfer Coefficient (Exterior Surface)" },
            { c + 32, 9, 8, 0, "Vapor Transfer Coefficient (Interior Surface)" },
            { c + 36, 11, 13, 0, "Heat Source; Lamp" },
            { c + 40, 12, 14, 0, "Moisture Source; Leak" },
            { c + 44, 4, -1, 0, "Heat Flux (Exterior Surface)" },
            { c + 60, 4, -1, 1, "Heat Flux (Mineral Wo... - Brick)" },
            { c + 68, 10, -1, 1, "Moisture Flux Diff. (Mineral Wo... - Brick)" },
            { c + 88, 10, -1, 2, "Moisture Flux Cap. (Interior Surface)" },
            { c + 92, 1, 9, 1, "Temperature (Monitorpos. 1 (Exterior Surface))" },
            { c + 112, 13, 15, 2, "Vapor Pressure (Monitorpos. 2 (Interior Surface))" },
            { c + 116, 3, 11, 1, "Water Content : Mineral Wool" },
            { c + 124, 7, 12, 0, "Total Water Content" },
        };
        for (const auto& col : columns) {
            SCOPED_TRACE(col.name);
            // Turns the byte offset back into a curve number: 34 gives (34 - 18) / 4 = 4.
            const K& curve = *g.CoursesCurves().At((col.offset - 18) / 4);
            EXPECT_EQ(curve.GetString(K::fName).toStdString(), col.name);
            EXPECT_EQ(curve.GetSmallInt(K::fCurveUnitID), col.unit);
            EXPECT_EQ(curve.GetSmallInt(K::fCurveTypeID), col.type);
            EXPECT_EQ(curve.GetSmallInt(K::fCurvePositionIndex), col.index);
        }
        if (explicitRadiation) {
            // Curve 9 is the last one before c, as (58 - 18) / 4 = 10; it exists as a radiation
            // column in the explicit layout only.
            EXPECT_EQ(g.CoursesCurves().At(9)->GetString(K::fName),
                QStringLiteral("long-wave Emission of Component"));
        }
    }
}

TEST(ResultCurvesTest, LegendsAndMonitorTexts)
{
    G g;
    CourseRecord record;
    // Without explicit radiation the groups start at curve 0 for climate, 14 for sources, 16 for
    // interfaces, 28 for monitor positions and 34 for layers; the numbers below rest on that.
    record.Register(g, FullPlan(false));
    const auto legend
        = [&](int i) { return g.CoursesCurves().At(i)->GetString(K::fLegendName).toStdString(); };
    EXPECT_EQ(legend(0), "Rain");
    EXPECT_EQ(legend(2), "Direct Solar");
    EXPECT_EQ(legend(5), "Exterior Air");
    EXPECT_EQ(legend(8), "Interior Air");
    EXPECT_EQ(legend(10), "Exterior Surface");
    EXPECT_EQ(legend(14), "Lamp");
    EXPECT_EQ(legend(16), "Exterior Surface");
    // Interface texts cut a long material name to ten characters and three dots, while the layer's
    // own legend, curve 34, keeps it whole. Each interface has four curves, so 22 and 23 are the
    // third and fourth of the second one.
    EXPECT_EQ(legend(22), "Diff. Mineral Wo... - Brick");
    EXPECT_EQ(legend(23), "Cap. Mineral Wo... - Brick");
    EXPECT_EQ(legend(28), "Monitorpos. 1 (Exterior Surface)");
    EXPECT_EQ(legend(31), "Monitorpos. 2 (Interior Surface)");
    EXPECT_EQ(legend(34), "Mineral Wool");
    EXPECT_EQ(legend(36), "whole construction");

    // One position is the exterior surface; a middle position of three names no surface.
    EXPECT_EQ(MonitorPositionText(1, 1), QStringLiteral("Monitorpos. 1 (Exterior Surface)"));
    EXPECT_EQ(MonitorPositionText(2, 3), QStringLiteral("Monitorpos. 2"));
    EXPECT_EQ(MonitorPositionText(3, 3), QStringLiteral("Monitorpos. 3 (Interior Surface)"));
    // Interface 1 lies between the first and second material, because number 0 is the exterior
    // surface.
    EXPECT_EQ(InterfaceText({ QStringLiteral("Plaster"), QStringLiteral("Brick") }, 1),
        QStringLiteral("Plaster - Brick"));
}

TEST(ResultCurvesTest, RecordsAndProfileBlocksReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    G g;
    CourseRecordPlan plan;
    plan.monitorPositions = true;
    plan.monitorCount = 1;
    CourseRecord record;
    record.Register(g, plan);
    // 14 climate values and three for the one monitor position; the other groups stay off by
    // default.
    ASSERT_EQ(record.ValueCount(), 17);

    const QString coursePath = dir.filePath(QStringLiteral("V_0.tmp"));
    const QString profilePath = dir.filePath(QStringLiteral("P_0.tmp"));
    ResultTempFile courses;
    ResultTempFile profiles;
    ASSERT_TRUE(courses.Create(coursePath, 46000.5));
    ASSERT_TRUE(profiles.Create(profilePath, 46000.5));
    const float positions[] = { 0.5f, 1.5f, 2.5f }; // [cm]
    // The node positions go in before any profile, so the first profile block starts 12 bytes
    // behind the header.
    profiles.Write(positions);

    // A range the curve holds before the records (as after an earlier widening) is widened from, not
    // replaced.
    g.CoursesCurves().At(0)->SetDouble(K::fYMinValue, -100.0);
    g.CoursesCurves().At(0)->SetDouble(K::fYMaxValue, 100.0);
    // Just below this curve's first value, 2, so the first record must leave it alone and the
    // second, with -1.75, must lower it.
    g.CoursesCurves().At(1)->SetDouble(K::fYMinValue, 1.9);
    std::vector<std::vector<double>> fed;
    for (int step = 0; step < 3; ++step) {
        // The middle step flips the sign so that the minimum comes from neither the first nor the
        // last record. Curve 4 receives 5, -4.75 and 5.5.
        std::vector<double> values(17);
        for (int i = 0; i < 17; ++i)
            values[std::size_t(i)] = (i + 1) * (step == 1 ? -1.0 : 1.0) + 0.25 * step;
        record.Write(courses, g, step * 0.5, values);
        fed.push_back(values);
    }
    // Each profile rises or falls steadily, one of them downwards, so its extremes are its two end
    // values and may come in either order.
    const double t[] = { 20, 15, 10 }, rh[] = { 50, 60, 70 }, w[] = { 1, 2, 3 };
    WriteProfileBlocks(profiles, g, 1, QStringLiteral("01/01/2026 06:00"), t, rh, w);
    // Both files must be closed before they are read back, or buffered data could be missing from
    // them.
    EXPECT_TRUE(courses.Close());
    EXPECT_TRUE(profiles.Close());

    const QByteArray v = ReadAll(coursePath);
    const int recordBytes = g.GetSmallInt(G::fBlockCountCourses);
    // Header plus three records of 4 × 18 = 72 bytes, 230 in all.
    ASSERT_EQ(v.size(), 14 + 3 * recordBytes);
    for (int step = 0; step < 3; ++step) {
        const int base = 14 + step * recordBytes;
        EXPECT_EQ(FloatAt(v, base), float(step * 0.5));
        for (int i = 0; i < 17; ++i) {
            // The stored position points into the first record; later ones are reached by adding
            // whole records. Curve 4 sits at byte 34, and at 34 + 2 × 72 = 178 in the third.
            const int position = g.CoursesCurves().At(i)->GetLongInt(K::fPosition);
            // The expected value is narrowed to float as well, since the file holds single
            // precision.
            EXPECT_EQ(
                FloatAt(v, position + step * recordBytes), float(fed[std::size_t(step)][std::size_t(i)]));
        }
    }
    // Ranges widened over the three records: value i+1, -(i+1)+0.25, i+1.5.
    const K& fifth = *g.CoursesCurves().At(4);
    EXPECT_EQ(fifth.GetDouble(K::fYMinValue), -4.75);
    EXPECT_EQ(fifth.GetDouble(K::fYMaxValue), 5.5);
    // Starts at 2 because curves 0 and 1 had ranges set by hand and are checked on their own
    // below.
    for (int i = 2; i < 17; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.CoursesCurves().At(i)->GetDouble(K::fYMinValue), -(i + 1) + 0.25);
        EXPECT_EQ(g.CoursesCurves().At(i)->GetDouble(K::fYMaxValue), i + 1.5);
    }
    // Curve 0 received 1, -0.75 and 1.5, all inside the range it already had, so neither limit may
    // shrink.
    EXPECT_EQ(g.CoursesCurves().At(0)->GetDouble(K::fYMinValue), -100.0);
    EXPECT_EQ(g.CoursesCurves().At(0)->GetDouble(K::fYMaxValue), 100.0);
    EXPECT_EQ(g.CoursesCurves().At(1)->GetDouble(K::fYMinValue), -1.75);
    EXPECT_EQ(g.CoursesCurves().At(1)->GetDouble(K::fYMaxValue), 2.5);

    const QByteArray p = ReadAll(profilePath);
    // Four blocks of three 4-byte values follow the header: positions, temperature, humidity and
    // water content.
    ASSERT_EQ(p.size(), 14 + 4 * 3 * 4);
    ASSERT_EQ(g.ProfilesCurves().Count(), 3);
    const double* blocks[] = { t, rh, w };
    const char* names[] = { "Temperature (01/01/2026 06:00)", "Relative Humidity (01/01/2026 06:00)",
        "Water Content (01/01/2026 06:00)" };
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        const K& curve = *g.ProfilesCurves().At(b);
        EXPECT_EQ(curve.GetString(K::fName).toStdString(), names[b]);
        EXPECT_EQ(curve.GetString(K::fLegendName), QStringLiteral("01/01/2026 06:00"));
        EXPECT_EQ(curve.GetSmallInt(K::fCurveUnitID), b + 1);
        EXPECT_EQ(curve.GetSmallInt(K::fCurvePositionIndex), 1);
        const int position = curve.GetLongInt(K::fPosition);
        // Skips the header and the positions, then one 12-byte block per quantity: 26, 38 and 50.
        EXPECT_EQ(position, 14 + 12 + 12 * b);
        for (int e = 0; e < 3; ++e)
            EXPECT_EQ(FloatAt(p, position + 4 * e), float(blocks[b][e]));
        EXPECT_EQ(curve.GetDouble(K::fYMinValue), std::min(blocks[b][0], blocks[b][2]));
        EXPECT_EQ(curve.GetDouble(K::fYMaxValue), std::max(blocks[b][0], blocks[b][2]));
    }
}

TEST(ResultCurvesTest, DefaultPagesPickTheRegisteredCurves)
{
    TBauteil_LSR component;
    component.Layers.ClearItems(); // a new component has one layer
    component.Layers.Add(std::make_unique<TSchicht>(1));
    component.Layers.Add(std::make_unique<TSchicht>(2));
    ProgramContext context;
    // The context holds a plain pointer to the component, which is declared earlier and so is
    // destroyed after the scope that uses it.
    context.currentComponent = &component;
    ScopedProgramContext scopedContext { context };
    ResultServices services;
    ScopedResultServices scopedServices { services };

    G g;
    CourseRecord record;
    const CourseRecordPlan plan = FullPlan(true);
    record.Register(g, plan);
    // The options must be those the curves were registered with, since the pages are made up of
    // registered curves.
    CreateDefaultPages(g, plan.fluxes, plan.monitorPositions, 2, plan.monitorCount, plan.explicitRadiation,
        plan.layerWaterContents, int(plan.layerMaterials.size()));
    // Joins the names in drawing order, so a wrong order fails just like a wrong or missing curve.
    const auto curves = [&](int page, int graph) {
        QStringList names;
        const TBild_TypLS& picture = g.Pages().At(page)->Graphs().At(graph)->Picture();
        for (int i = 0; i < picture.CurvePictures().Count(); ++i)
            names << picture.CurvePictures().At(i)->Curve().GetString(K::fName);
        return names.join(QStringLiteral(" | ")).toStdString();
    };
    // Stops the test on a wrong count, as the checks below reach up to page 5.
    ASSERT_EQ(g.Pages().Count(), 6);
    EXPECT_EQ(curves(0, 1),
        "Solar Radiation (Exterior Climate) | Counterradiation (Exterior Climate) | long-wave Emission of "
        "Component");
    EXPECT_EQ(curves(1, 0),
        "Exterior Air Temperature (Exterior Climate) | Interior Air Temperature (Interior Climate)");
    // The flux graphs take the two outer surfaces only; the registered curves of the boundary
    // between the layers stay off them.
    EXPECT_EQ(curves(2, 0), "Heat Flux (Exterior Surface) | Heat Flux (Interior Surface)");
    EXPECT_EQ(curves(2, 1), "Moisture Flux (Exterior Surface) | Moisture Flux (Interior Surface)");
    EXPECT_EQ(curves(3, 0),
        "Temperature (Monitorpos. 1 (Exterior Surface)) | Temperature (Monitorpos. 2 (Interior Surface))");
    EXPECT_EQ(curves(4, 0), "Water Content : Mineral Wool | Water Content : Brick");
    EXPECT_EQ(curves(5, 0), "Total Water Content");
}

} // namespace
