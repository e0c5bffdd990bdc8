// SPDX-License-Identifier: MIT
// Grid generation of a component through the built grid library, the internal search and manual
// subdivisions; monitor positions; the component's input check, recomputation and tree node.
#include "ComponentFixture.h"
#include "DBLookups.h"
#include "GridLibrary.h"
#include "LayerSources.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "RecordingShell.h"
#include "TBauteil_LSR.h"
#include "TInfo.h"
#include "UnitSystem.h"
#include "WarningList.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using componenttest::MakeMaterial;
using componenttest::MakeValidSurface;

// The library is loaded by the first caller and kept in a function-local static, so later tests
// reuse the same binding. It comes back as a reference, and the fixture's scope refers to an
// object that lives until the program ends.
const GridLibraryBinding& BuiltLibrary()
{
    static const GridLibraryBinding binding = LoadGridLibrary(TESSIK_LIBRARY_PATH);
    return binding;
}

// The order matters for reading failures: traces print the value as a number, so "path 0" is the
// library, 1 the internal search and 2 the manual subdivisions.
enum class Path { Library, Internal, Manual };

// Members are built in the order written and destroyed in reverse. Each scope that wraps a fixture
// object (m_context, m_scopedData) therefore stands after that object and ends before it. Keep
// this order when adding members.
class GridGenerationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so a missing library is reported
        // once with its load error and not as a string of grid failures.
        ASSERT_TRUE(BuiltLibrary().IsLoaded()) << BuiltLibrary().loadError;
        // Messages and warnings are global state. Without clearing them, a text left by an earlier
        // test would show up in this one.
        MessageInfo().Reset(nullptr);
        ClearWarningList();
    }
    void TearDown() override { MessageInfo().Reset(nullptr); }

    // Test inputs are texts such as "0.24", so the decimal separator is pinned to a point for the
    // whole test.
    ScopedDecimalSeparator m_point { QLatin1Char('.') };
    // 0 selects SI, and 1 selects IP. Tests that need IP open a further scope inside this one, and
    // SI returns when that scope ends.
    UnitSystemScope m_si { 0 };
    // The tests for a missing library put a second scope with an unloaded binding over this one.
    ScopedGridLibrary m_library { BuiltLibrary() };
    ProgramContext context;
    ScopedProgramContext m_context { context };
    TSourceData m_data;
    ScopedSourceData m_scopedData { m_data };
};

// Layers of the given thicknesses with valid materials; the manual path gets one subdivision per layer
// of ten elements growing by 1.1, the other paths their grid class.
std::unique_ptr<TBauteil_LSR> MakeComponent(
    const std::vector<const char*>& thicknesses, Path path, int gridId = 1)
{
    auto c = std::make_unique<TBauteil_LSR>();
    // Starts from an empty list, so that the layer numbers and material names below begin at 1
    // whatever the constructor has set up.
    c->Layers.ClearItems();
    for (const char* t : thicknesses) {
        auto layer = std::make_unique<TSchicht>(c->Layers.Count() + 1);
        layer->SetString(TSchicht::fThickness, QLatin1String(t));
        // The layer is not in the list yet, so Count() + 1 is its own number: the first material
        // is M1 and the second M2. The expected error texts name layers by these names.
        MakeMaterial(layer->Material, QStringLiteral("M%1").arg(c->Layers.Count() + 1), QString());
        // The subdivision is added on the automatic paths too. A test can then switch a library
        // component to manual by clearing fIsAutoGrid and still find ManualSubdivisions.At(0).
        auto sub = std::make_unique<Tunterteilung>();
        sub->SetString(Tunterteilung::fThickness, QLatin1String(t));
        sub->SetString(Tunterteilung::fElementCount, QStringLiteral("10"));
        sub->SetString(Tunterteilung::fExpFactor, QStringLiteral("1.1"));
        layer->ManualSubdivisions.Add(std::move(sub));
        // The list takes ownership and leaves the local pointer empty, so everything on the layer
        // has to be set before this line.
        c->Layers.Add(std::move(layer));
    }
    c->SetSmallInt(TBauteil_LS::fGridID, int16_t(gridId));
    // Two flags encode the three paths: manual clears fIsAutoGrid, while the enhanced flag
    // separates the library from the internal search.
    c->SetBoolean(TBauteil_LS::fIsAutoGrid, path != Path::Manual);
    c->SetBoolean(TBauteil_LS::fEnhancedGridGenerator, path == Path::Library);
    // Gives the surface valid values, so that CheckInputs fails on what a test changes and not on
    // the surface.
    MakeValidSurface(c->Surface);
    return c;
}

// Adds full element sizes. In an outer layer this exceeds the thickness by half a surface element,
// because that element is centred on the surface; callers have to allow for it.
double SumOfSizes(const TSchicht& layer)
{
    double sum = 0;
    for (int e = 0; e < layer.Elements.Count(); ++e)
        sum += layer.Elements.At(e)->Size;
    return sum;
}

} // namespace

TEST_F(GridGenerationTest, ElementsFillEveryLayerOnAllThreePaths)
{
    // Covers a single layer holding both surfaces, several layers of mixed thickness, a very thin
    // last layer, and a thin layer before a thick one.
    const std::vector<std::vector<const char*>> components = {
        { "0.24" },
        { "0.015", "0.24", "0.1", "0.0125" },
        { "0.1", "0.001" },
        { "0.05", "0.3" },
    };
    for (const Path path : { Path::Library, Path::Internal, Path::Manual }) {
        for (const auto& thicknesses : components) {
            SCOPED_TRACE(
                testing::Message() << "path " << int(path) << ", " << thicknesses.size() << " layers");
            auto c = MakeComponent(thicknesses, path);
            QString error;
            ASSERT_TRUE(GenerateGrid(*c, error)) << error.toStdString();
            // Comes after GenerateGrid, since it works on the elements that call has made. The
            // checks below look at the result of both calls together.
            MarkGridElements(*c);
            EXPECT_TRUE(c->GridValid);
            int total = 0;
            const int n = c->Layers.Count();
            for (int i = 0; i < n; ++i) {
                const TSchicht& layer = *c->Layer(i);
                // The fixture runs in SI and the texts are plain decimals, so they can be compared
                // with the element sizes without conversion.
                const double t = std::stod(thicknesses[size_t(i)]);
                // Fatal, because the lines below read the first and last elements, which an empty
                // layer does not have.
                ASSERT_GT(layer.Elements.Count(), 0);
                EXPECT_EQ(layer.ElementCount, layer.Elements.Count());
                total += layer.Elements.Count();
                // Sizes add up to the thickness plus the half surface elements beyond the component.
                double outside = 0;
                // The two conditions are separate and not an either-or: in a one-layer component
                // both hold and both halves are added. For example, a first layer of 0.1 with ten
                // equal elements has a size of 0.1/9.5, and ten of them sum to 0.1 plus half an
                // element.
                if (i == 0)
                    outside += layer.Elements.At(0)->Size / 2;
                if (i == n - 1)
                    outside += layer.Elements.At(layer.Elements.Count() - 1)->Size / 2;
                // The tolerance scales with the layer, so a thin layer is held to the same
                // relative accuracy as a thick one.
                EXPECT_NEAR(SumOfSizes(layer), t + outside, 1e-9 * t);
                // Centres rise and lie on the elements.
                for (int e = 1; e < layer.Elements.Count(); ++e) {
                    const TunterteilungEl& a = *layer.Elements.At(e - 1);
                    const TunterteilungEl& b = *layer.Elements.At(e);
                    // Two neighbours that touch without gap or overlap have centres half of each
                    // size apart. This also holds when the sizes grow from one element to the
                    // next.
                    EXPECT_NEAR(b.Centre - a.Centre, (a.Size + b.Size) / 2, 1e-12);
                }
            }
            EXPECT_EQ(total, c->ElementCount);
            if (path == Path::Library) {
                // Grid class 1 gives 70 elements in total, whether the component has one layer or
                // four. The internal path has no fixed total to compare with.
                EXPECT_EQ(total, 70);
            } else if (path == Path::Manual) {
                // MakeComponent gives each layer one subdivision of ten elements, so four layers
                // make 40.
                EXPECT_EQ(total, 10 * n);
            }
            // The surface elements' centres lie on the surfaces and carry the surface flag.
            const TunterteilungEl& first = *c->Layer(0)->Elements.At(0);
            const TSchicht& lastLayer = *c->Layer(n - 1);
            const TunterteilungEl& last = *lastLayer.Elements.At(lastLayer.Elements.Count() - 1);
            EXPECT_NEAR(first.Centre, 0, 1e-12);
            // Centres are measured from the start of their own layer, not through the component.
            // In the four-layer case the last centre is therefore 0.0125 and not the total of
            // 0.3675.
            EXPECT_NEAR(last.Centre, std::stod(thicknesses.back()), 1e-9);
            EXPECT_TRUE(first.GetBoolean(TunterteilungEl::fIsFirstLastElement));
            EXPECT_TRUE(last.GetBoolean(TunterteilungEl::fIsFirstLastElement));
        }
    }
}

TEST_F(GridGenerationTest, LibraryGivesThinLayersEqualElementsAndShowsItsRuns)
{
    // A layer of 1 mm behind one of 100 mm makes the library fall back to a few equal elements in
    // the thin one.
    auto c = MakeComponent({ "0.1", "0.001" }, Path::Library, 1);
    QString error;
    ASSERT_TRUE(GenerateGrid(*c, error)) << error.toStdString();
    const TSchicht& thin = *c->Layer(1);
    // Fatal, because the loop below reads four elements by index.
    ASSERT_EQ(thin.Elements.Count(), 4);
    // The last element carries the surface: its centre on the surface, sized by T/(n − 0.5).
    for (int e = 0; e < 4; ++e)
        EXPECT_NEAR(thin.Elements.At(e)->Size, 0.001 / 3.5, 1e-12);
    // The thin layer takes its four elements out of the class total and leaves 66 for the thick
    // one.
    EXPECT_EQ(c->ElementCount, 70);
    // On an automatic path the runs the library chose are written back as texts in
    // AutoSubdivisions; the manual subdivisions are a separate list.
    const Tunterteilung& run = *c->Layer(0)->AutoSubdivisions.At(0);
    double shown = 0;
    EXPECT_TRUE(qstr::ParseFloatRange(run.GetString(Tunterteilung::fThickness), shown, 0, 1));
    EXPECT_FALSE(run.GetString(Tunterteilung::fExpFactor).isEmpty());
    EXPECT_FALSE(run.GetString(Tunterteilung::fThicknessFirstElement).isEmpty());

    // Class 3 fixes the thin count by the element count.
    for (const auto& [n0, count] : { std::pair { 100, 5 }, std::pair { 60, 4 }, std::pair { 50, 3 } }) {
        auto c3 = MakeComponent({ "0.2", "0.0005" }, Path::Library, 3);
        // In class 3 the requested count is the total, thin layer included: 100 leaves 95 for the
        // thick layer, 60 leaves 56 and 50 leaves 47.
        c3->SetSmallInt(TBauteil_LS::fNumberOfGridElements, int16_t(n0));
        ASSERT_TRUE(GenerateGrid(*c3, error)) << error.toStdString();
        EXPECT_EQ(c3->Layer(1)->Elements.Count(), count) << n0;
        EXPECT_EQ(c3->ElementCount, n0);
    }
}

TEST_F(GridGenerationTest, FailuresMakeTheGridInvalidWithTheirMessage)
{
    const QString tail = QStringLiteral("Check Thicknesses and Meshing values");
    QString error;

    // Subdivisions that miss their layer: the message names it.
    auto manual = MakeComponent({ "0.1", "0.05" }, Path::Manual);
    // 0.0501 against 0.05 is off by 0.002 of the layer, twenty times the accepted ten-thousandth.
    manual->Layer(1)->ManualSubdivisions.At(0)->SetString(
        Tunterteilung::fThickness, QStringLiteral("0.0501"));
    EXPECT_FALSE(GenerateGrid(*manual, error));
    EXPECT_FALSE(manual->GridValid);
    EXPECT_EQ(error, QStringLiteral("Grid could not be defined\nLayer: M2\n") + tail);
    // Within a ten-thousandth of the layer the subdivisions fill it.
    for (const char* width : { "0.05000005", "0.0500002", "0.049996" }) {
        // For a layer of 0.05 the limit is 5e-6. The three widths miss by 5e-8, 2e-7 and 4e-6, the
        // last one close to the limit and on the short side. The same component failed just
        // before, so this also shows that a failure does not stick.
        manual->Layer(1)->ManualSubdivisions.At(0)->SetString(
            Tunterteilung::fThickness, QLatin1String(width));
        EXPECT_TRUE(GenerateGrid(*manual, error)) << width << ": " << error.toStdString();
    }

    const struct {
        const char* label;
        const char *count, *factor;
    } badManual[] = { { "count 0", "0", "1" }, { "negative count", "-3", "1" }, { "factor 3", "10", "3" },
        { "factor text", "10", "x" } };
    for (const auto& k : badManual) {
        SCOPED_TRACE(k.label);
        // A new component for each row, so that one bad value is not combined with the one before.
        // Only the refusal is checked here, not the text.
        auto m = MakeComponent({ "0.1" }, Path::Manual);
        m->Layer(0)->ManualSubdivisions.At(0)->SetString(
            Tunterteilung::fElementCount, QLatin1String(k.count));
        m->Layer(0)->ManualSubdivisions.At(0)->SetString(Tunterteilung::fExpFactor, QLatin1String(k.factor));
        EXPECT_FALSE(GenerateGrid(*m, error));
    }

    // A single subdivision of one element carrying both surfaces cannot be sized.
    auto single = MakeComponent({ "0.1" }, Path::Manual);
    // Half of a surface element lies outside at each surface. With both on one element, 1 − 0.5 −
    // 0.5 = 0 elements are left to share the thickness, and the size would be a division by zero.
    // The message names no layer in this case.
    single->Layer(0)->ManualSubdivisions.At(0)->SetString(Tunterteilung::fElementCount, QStringLiteral("1"));
    EXPECT_FALSE(GenerateGrid(*single, error));
    EXPECT_EQ(error, QStringLiteral("Grid could not be defined\n") + tail);

    // No layers: no grid on any path.
    for (const Path path : { Path::Library, Path::Internal, Path::Manual }) {
        auto empty = MakeComponent({}, path);
        EXPECT_FALSE(GenerateGrid(*empty, error)) << int(path);
    }

    // An invalid thickness on the internal path.
    auto internal = MakeComponent({ "0.1", "abc" }, Path::Internal);
    // The other layer is valid, so it is the unreadable text alone that has to be refused.
    EXPECT_FALSE(GenerateGrid(*internal, error));

    // The library's own text goes between the two lines.
    auto refused = MakeComponent({ "0.1", "0" }, Path::Library);
    EXPECT_FALSE(GenerateGrid(*refused, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Grid could not be defined\n")));
    EXPECT_TRUE(error.endsWith(QStringLiteral("\n") + tail));
    // Header, newline and tail alone would have exactly this length, so being longer proves that
    // the library's text between them is not empty.
    EXPECT_GT(error.size(), QStringLiteral("Grid could not be defined\n\n").size() + tail.size());

    // Without the library the grid is invalid and the message names the library and the reason.
    const GridLibraryBinding missing = LoadGridLibrary("/nonexistent/libTessik.so");
    ScopedGridLibrary noLibrary(missing);
    auto lost = MakeComponent({ "0.1", "0.05" }, Path::Library);
    EXPECT_FALSE(GenerateGrid(*lost, error));
    EXPECT_FALSE(lost->GridValid);
    EXPECT_EQ(error,
        QStringLiteral("Grid could not be defined\n") + QString::fromStdString(missing.loadError)
            + QStringLiteral("\n") + tail);
    // A failed run leaves no automatic subdivisions that could be taken for a valid grid.
    EXPECT_EQ(lost->Layer(0)->AutoSubdivisions.Count(), 0);
}

// Manual subdivisions made in one unit system still fill their layer after a switch to the other, and
// widths written in the other system's display precision are taken: the elements then fill the layer
// exactly. A layer they miss is named in the message.
TEST_F(GridGenerationTest, ManualSubdivisionsFillTheirLayerInEitherUnitSystem)
{
    // A middle layer of `thickness` split into the `widths` given, between two layers of 0.1.
    auto make = [](const char* thickness, std::initializer_list<const char*> widths) {
        // The texts are read in the unit system active at the time, so "0.1" means metres or
        // inches depending on the caller. The outer layers hold both surface elements, so the
        // middle layer's sizes should add up to its thickness with no half element over.
        auto c = MakeComponent({ "0.1", thickness, "0.1" }, Path::Manual);
        TSchicht& layer = *c->Layer(1);
        // Drops the one subdivision MakeComponent made, which would otherwise add its full width
        // to those given here.
        layer.ManualSubdivisions.ClearItems();
        for (const char* width : widths) {
            auto sub = std::make_unique<Tunterteilung>();
            sub->SetString(Tunterteilung::fThickness, QLatin1String(width));
            sub->SetString(Tunterteilung::fElementCount, QStringLiteral("10"));
            sub->SetString(Tunterteilung::fExpFactor, QStringLiteral("1"));
            layer.ManualSubdivisions.Add(std::move(sub));
        }
        return c;
    };
    // Serves as failure output and also for exact comparison: after a round trip the whole line
    // has to read as it was typed.
    auto widthsText = [](const TSchicht& layer) {
        QStringList texts;
        for (int j = 0; j < layer.ManualSubdivisions.Count(); ++j)
            texts << layer.ManualSubdivisions.At(j)->GetString(Tunterteilung::fThickness);
        return (
            layer.GetString(TSchicht::fThickness) + QStringLiteral(" = ") + texts.join(QStringLiteral(" + ")))
            .toStdString();
    };
    // The middle layer's elements fill it within the check's floor of 1e-7 and the rounding of the sums
    // (the other layers hold the surface elements).
    auto expectFilled = [&](const TBauteil_LSR& c) {
        const TSchicht& layer = *c.Layer(1);
        double thickness = 0;
        ASSERT_TRUE(qstr::ParseFloatRange(layer.GetString(TSchicht::fThickness), thickness, 0, 1e6));
        // Text and sizes are compared without conversion, so the sizes are expected in the active
        // unit system, in inches under IP.
        EXPECT_NEAR(SumOfSizes(layer), thickness, 1.5e-7) << widthsText(layer);
    };
    // The sum of the subdivisions' texts against the layer's text, relative to it.
    auto miss = [](const TSchicht& layer) {
        double thickness = 0, sum = 0;
        // EXPECT and not ASSERT, because the fatal macros return without a value and cannot stand
        // in a function that returns a double.
        EXPECT_TRUE(qstr::ParseFloatRange(layer.GetString(TSchicht::fThickness), thickness, 0, 1e6));
        for (int j = 0; j < layer.ManualSubdivisions.Count(); ++j) {
            double w = 0;
            EXPECT_TRUE(qstr::ParseFloatRange(
                layer.ManualSubdivisions.At(j)->GetString(Tunterteilung::fThickness), w, 0, 1e6));
            sum += w;
        }
        return std::fabs(sum - thickness) / thickness;
    };
    QString error;
    {
        SCOPED_TRACE("three widths made in SI, switched to IP");
        auto c = make("0.015", { "0.005", "0.005", "0.005" });
        UnitSystemScope ip(1);
        // Converts to the system that is active at the call, so the scope has to be opened first.
        c->ConvertUnits();
        // In inches the layer is 0.5905512 and each width 0.1968504. Rounded to six digits, the
        // widths would add up to 0.59055 and miss by about 1.7e-6, so this bound holds only if the
        // texts keep more digits.
        EXPECT_LT(miss(*c->Layer(1)), 1e-7) << widthsText(*c->Layer(1));
        ASSERT_TRUE(GenerateGrid(*c, error)) << error.toStdString() << "\n" << widthsText(*c->Layer(1));
        // Nested inside the IP scope, so SI is active for the conversion back. When the block
        // closes, the scopes end in reverse order.
        UnitSystemScope si(0);
        c->ConvertUnits();
        EXPECT_EQ(widthsText(*c->Layer(1)), "0.015 = 0.005 + 0.005 + 0.005");
    }
    {
        SCOPED_TRACE("made in SI, switched to IP");
        // The widths add up to the layer exactly in SI. In inches they are 3.4980315 against
        // 6.9960630, which no short text holds exactly.
        auto c = make("0.1777", { "0.08885", "0.08885" });
        ASSERT_TRUE(GenerateGrid(*c, error)) << error.toStdString();
        UnitSystemScope ip(1);
        c->ConvertUnits();
        // The widths hold their SI values, not the shorter texts shown for them.
        EXPECT_LT(miss(*c->Layer(1)), 1e-7) << widthsText(*c->Layer(1));
        ASSERT_TRUE(GenerateGrid(*c, error)) << error.toStdString() << "\n" << widthsText(*c->Layer(1));
        expectFilled(*c);
        // And back: the texts typed in SI again.
        UnitSystemScope si(0);
        c->ConvertUnits();
        EXPECT_EQ(c->Layer(1)->GetString(TSchicht::fThickness), QStringLiteral("0.1777"));
        EXPECT_EQ(c->Layer(1)->ManualSubdivisions.At(0)->GetString(Tunterteilung::fThickness),
            QStringLiteral("0.08885"));
        ASSERT_TRUE(GenerateGrid(*c, error)) << error.toStdString();
    }
    {
        SCOPED_TRACE("made in IP, switched to SI");
        UnitSystemScope ip(1);
        // Typed after the IP scope was opened, so these are inches: two widths of 3.93701 make
        // 7.87402. In SI that is about 0.2000001 and not a round 0.2.
        auto c = make("7.87402", { "3.93701", "3.93701" });
        ASSERT_TRUE(GenerateGrid(*c, error)) << error.toStdString();
        UnitSystemScope si(0);
        c->ConvertUnits();
        ASSERT_TRUE(GenerateGrid(*c, error)) << error.toStdString() << "\n" << widthsText(*c->Layer(1));
        expectFilled(*c);
    }
    // Widths in the other system's display precision, as a colleague's file holds them.
    const struct {
        const char* label;
        int system;
        const char* thickness;
        std::initializer_list<const char*> widths;
        // Whether the sum lies within a ten-thousandth of the layer. 2 × 3.498 misses 6.99606 by
        // 8.6e-6 of it, and 0.060001 misses 0.06 by 1.7e-5, so both fill. 0.08885 + 0.0888 misses
        // 0.1777 by 2.8e-4 and is refused.
        bool fills;
    } typed[] = {
        { "IP widths of three decimals", 1, "6.99606", { "3.498", "3.498" }, true },
        { "SI widths converted from IP", 0, "0.2", { "0.10000005", "0.10000005" }, true },
        { "three SI widths of a thin layer", 0, "0.06", { "0.02", "0.02", "0.020001" }, true },
        { "a width typed wrong", 0, "0.1777", { "0.08885", "0.0888" }, false },
        { "a width far off", 1, "6.99606", { "3.498", "3.4" }, false },
    };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.label);
        UnitSystemScope system(t.system);
        auto c = make(t.thickness, t.widths);
        EXPECT_EQ(GenerateGrid(*c, error), t.fills) << error.toStdString();
        if (t.fills) {
            // The elements have to fill the layer's thickness and not the sum of the widths. For
            // 6.99606 against 6.996 the difference of 6e-5 is far above the tolerance, so
            // accepting the widths without scaling them would fail here.
            expectFilled(*c);
        } else {
            EXPECT_EQ(error,
                QStringLiteral("Grid could not be defined\nLayer: M2\nCheck Thicknesses and Meshing values"));
        }
    }
}

TEST_F(GridGenerationTest, MonitorPositionsGoToTheNearestElement)
{
    auto c = MakeComponent({ "0.1", "0.05" }, Path::Manual);
    // A factor of 1 makes the elements equal, so that the expected centres can be worked out by
    // hand.
    c->Layer(0)->ManualSubdivisions.At(0)->SetString(Tunterteilung::fExpFactor, QStringLiteral("1"));
    TSchicht& layer = *c->Layer(0);
    // The checks below go by index: 0 lies beyond the layer, 1 and 2 share an element, 3 is the
    // surface and 4 is not a number.
    for (const char* depth : { "0.2", "0.05", "0.0501", "0", "x" }) {
        auto m = std::make_unique<Tmonitorpos>();
        m->SetString(Tmonitorpos::fDepthInLayer, QLatin1String(depth));
        layer.MonitorPositions.Add(std::move(m));
    }
    QString error;
    ASSERT_TRUE(GenerateGrid(*c, error)) << error.toStdString();
    MarkGridElements(*c);
    auto id = [&](int i) { return layer.MonitorPositions.At(i)->GetString(Tmonitorpos::fElementID); };
    auto real
        = [&](int i) { return layer.MonitorPositions.At(i)->GetString(Tmonitorpos::fRealDepthInLayer); };
    // Beyond the layer: not placed, never a copy.
    EXPECT_EQ(id(0), QStringLiteral("---"));
    EXPECT_EQ(real(0), QStringLiteral("---"));
    EXPECT_EQ(layer.MonitorPositions.At(0)->ElementIndex, -1);
    // Elements of 0.1/9.5 with the first centre on the surface: centre j·0.1/9.5 (j from 0), so 0.05 and
    // 0.0501 share element 6.
    EXPECT_EQ(id(1), QStringLiteral("6 (copy)"));
    EXPECT_EQ(id(2), QStringLiteral("6 (copy)"));
    // ElementIndex counts from 0 while the shown ID counts from 1, so ID 6 is index 5. Depth 0.05
    // is 4.75 element sizes in, and the nearest centre is 5. Of two positions on one element, the
    // search returns the later one.
    EXPECT_EQ(layer.MonitorPositions.IndexOfElement(5), 2);
    double centre = 0;
    ASSERT_TRUE(qstr::ParseFloatRange(real(1), centre, 0, 1));
    // The real depth is the centre of the chosen element, about 0.05263, not the 0.05 asked for.
    // The tolerance leaves room for the rounding of the shown text.
    EXPECT_NEAR(centre, 5 * 0.1 / 9.5, 1e-5);
    // At the surface the surface element is never chosen.
    EXPECT_EQ(id(3), QStringLiteral("2"));
    EXPECT_EQ(id(4), QStringLiteral("---"));
    // Two points are counted even without monitor positions, as the UpdateComponent test shows.
    // Elements 6 and 2 add two more; the shared element counts once, and the unplaced positions do
    // not count.
    EXPECT_EQ(c->MonitorPointCount, 2 + 2);
    EXPECT_FALSE(layer.Elements.At(0)->GetBoolean(TunterteilungEl::fHasMonitorPosition));
    EXPECT_TRUE(layer.Elements.At(5)->GetBoolean(TunterteilungEl::fHasMonitorPosition));
}

TEST_F(GridGenerationTest, InputCheck)
{
    struct Case {
        const char* label;
        // Applies one change to a component that is otherwise valid, so the expected message can
        // be traced to that change.
        std::function<void(TBauteil_LSR&)> set;
        QString message; // empty: passes
        // A warning does not stop the check: a case may have an empty message and still set this.
        bool warns = false;
    };
    const Case cases[] = {
        { "valid", [](TBauteil_LSR&) {}, QString() },
        { "ASHRAE on an inclined component warns",
            [](TBauteil_LSR& c) {
                c.SetBoolean(TBauteil_LS::fIsASHRAE160, true);
                c.SetString(TBauteil_LS::fInclination, QStringLiteral("45"));
            },
            QString(), true },
        { "inclination 91",
            [](TBauteil_LSR& c) { c.SetString(TBauteil_LS::fInclination, QStringLiteral("91")); },
            QStringLiteral("Invalid input for Inclination.") },
        { "exposure factor",
            [](TBauteil_LSR& c) {
                c.SetBoolean(TBauteil_LS::fIsASHRAE160, true);
                c.SetString(TBauteil_LS::fRainExposureFactor, QStringLiteral("x"));
            },
            QStringLiteral("invalid input (rain exposure factor)") },
        { "R2", [](TBauteil_LSR& c) { c.SetString(TBauteil_LS::fR2, QStringLiteral("-1")); },
            QStringLiteral("Invalid input (coefficient R2).") },
        { "thickness",
            [](TBauteil_LSR& c) { c.Layer(1)->SetString(TSchicht::fThickness, QStringLiteral("0")); },
            QStringLiteral("Layer: M2\r\nInvalid input for Thickness") },
        // Thinner than the grid can divide: refused by the same reading as the grid's, with the layer's
        // message rather than "Grid could not be defined".
        { "thickness below a nanometre",
            [](TBauteil_LSR& c) { c.Layer(1)->SetString(TSchicht::fThickness, QStringLiteral("1e-12")); },
            QStringLiteral("Layer: M2\r\nInvalid input for Thickness") },
        { "initial temperature",
            [](TBauteil_LSR& c) { c.SetString(TBauteil_LS::fInitialTemperature, QStringLiteral("101")); },
            QStringLiteral("Invalid input for Initial Temperature") },
        { "initial humidity",
            [](TBauteil_LSR& c) { c.SetString(TBauteil_LS::fInitialRH, QStringLiteral("1.1")); },
            QStringLiteral("Invalid input for Initial Moisture.") },
        { "missing initial file",
            [](TBauteil_LSR& c) {
                c.SetSmallInt(TBauteil_LS::fInitialTempID, 1);
                c.SetString(TBauteil_LS::fFileInitialTemp, QStringLiteral("/nonexistent/temp.txt"));
            },
            QStringLiteral("Initial Conditions: File \"/nonexistent/temp.txt\" does not exist.") },
        { "manual subdivisions that miss the layer",
            [](TBauteil_LSR& c) {
                // The component is built for the library, where manual subdivisions play no part.
                // Clearing the flag makes them count, and 0.09 in a layer of 0.1 is then too
                // short.
                c.SetBoolean(TBauteil_LS::fIsAutoGrid, false);
                c.Layer(0)->ManualSubdivisions.At(0)->SetString(
                    Tunterteilung::fThickness, QStringLiteral("0.09"));
            },
            QStringLiteral("Grid could not be defined\nLayer: M1\nCheck Thicknesses and Meshing values") },
        { "source error stops the run but fills the members",
            [](TBauteil_LSR& c) {
                // The list hands back a reference to the stored object. The cast is valid because
                // the object just added is a TSource.
                auto& s = static_cast<TSource&>(
                    c.Layer(0)->Sources.Add(std::make_unique<TSource>(TSource::kHeat)));
                s.SetString(TSource::fName, QStringLiteral("S"));
                // The layer is 0.1 thick, so a depth of 0.5 lies outside the range the message
                // states.
                s.SetString(TSource::fDepthInLayer1, QStringLiteral("0.5"));
                s.SetString(TSource::fFraction, QStringLiteral("5"));
            },
            QStringLiteral("invalid input (Depth in Layer [0..0.1 m])\r\nSource \"S\"") },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        // Messages and warnings would carry over from the case before, so they are cleared before
        // the component is built and checked.
        MessageInfo().Reset(nullptr);
        ClearWarningList();
        SetWarningContext(0);
        auto c = MakeComponent({ "0.1", "0.05" }, Path::Library);
        k.set(*c);
        EXPECT_EQ(c->CheckInputs(), k.message.isEmpty());
        EXPECT_EQ(MessageInfo().Text(), k.message);
        EXPECT_EQ(MessageInfo().Stopped(), !k.message.isEmpty());
        EXPECT_EQ(!WarningLines().isEmpty(), k.warns);
        // The source error comes after grid and derived values have been computed, so these are
        // checked for it as for the passing cases. The other failures make no promise about the
        // members.
        if (k.message.isEmpty() || k.message.startsWith(QStringLiteral("invalid input (Depth"))) {
            EXPECT_TRUE(c->GridValid);
            EXPECT_NEAR(c->TotalThickness, 0.15, 1e-12);
            // Inclination is held in radians. The warning case is the one that sets 45 degrees
            // (π/4); the other cases checked here keep the default of 90 (π/2).
            EXPECT_NEAR(c->Inclination, k.warns ? std::numbers::pi / 4 : std::numbers::pi / 2, 1e-12);
        }
    }

    // In IP the initial temperature is in °F: 104 °F (40 °C) is a warm start, 213 °F lies above 100 °C.
    for (const auto& [text, accepted] : { std::pair { "104", true }, std::pair { "213", false } }) {
        SCOPED_TRACE(text);
        auto c = MakeComponent({ "0.1", "0.05" }, Path::Library);
        UnitSystemScope ip(1);
        // Convert first, then set the temperature: the text is then taken as °F. Set before the
        // conversion, it would be converted as a Celsius value. 213 °F is about 100.6 °C, just
        // above the limit.
        c->ConvertUnits();
        MessageInfo().Reset(nullptr);
        c->SetString(TBauteil_LS::fInitialTemperature, QString::fromLatin1(text));
        EXPECT_EQ(c->CheckInputs(), accepted) << MessageInfo().Text().toStdString();
    }

    // Without the grid library the check stops with the library's reason.
    {
        MessageInfo().Reset(nullptr);
        const GridLibraryBinding missing = LoadGridLibrary("/nonexistent/libTessik.so");
        ScopedGridLibrary noLibrary(missing);
        auto c = MakeComponent({ "0.1" }, Path::Library);
        EXPECT_FALSE(c->CheckInputs());
        // The path tried has to appear in the message, so the user can see which file could not be
        // loaded.
        EXPECT_TRUE(MessageInfo().Text().contains(QStringLiteral("/nonexistent/libTessik.so")));
        EXPECT_TRUE(MessageInfo().Stopped());
    }

    // Orientation: North faces π, horizontal 0; the ASHRAE rain coefficient is 0.2 × exposure × deposition.
    for (const auto& [index, azimuth] :
        { std::pair { 7, std::numbers::pi }, std::pair { 8, 0.0 }, std::pair { 3, -std::numbers::pi / 2 } }) {
        MessageInfo().Reset(nullptr);
        auto c = MakeComponent({ "0.1" }, Path::Internal);
        c->SetSmallInt(TBauteil_LS::fOrientationID, int16_t(index));
        c->SetBoolean(TBauteil_LS::fIsASHRAE160, true);
        c->SetString(TBauteil_LS::fRainExposureFactor, QStringLiteral("0.5"));
        c->SetString(TBauteil_LS::fRainDepositionFactor, QStringLiteral("0.35"));
        ASSERT_TRUE(c->CheckInputs()) << MessageInfo().Text().toStdString();
        EXPECT_NEAR(c->Azimuth, azimuth, 1e-12) << index;
        EXPECT_EQ(c->RainCoefficient1, 0);
        // 0.2 × 0.5 × 0.35 = 0.035, while the first coefficient stays 0 under ASHRAE 160.
        EXPECT_NEAR(c->RainCoefficient2, 0.2 * 0.5 * 0.35, 1e-12);
        EXPECT_NEAR(c->SinInclination, 1, 1e-12);
        // The default inclination is 90 degrees, so the sine is 1 and the squared cosine of the
        // half angle, 45 degrees, is 0.5.
        EXPECT_NEAR(c->CosHalfInclinationSquared, 0.5, 1e-12);
    }
}

TEST_F(GridGenerationTest, UpdateComponentSplitsPlaceholderThicknesses)
{
    auto c = MakeComponent({ "x", "", "0" }, Path::Library);
    UpdateComponent(*c);
    EXPECT_FALSE(c->GridValid);
    // With no readable thickness at all, a total of 1 is shared equally, so three layers get a
    // third each. The grid stays invalid although the values are usable.
    EXPECT_NEAR(c->TotalThickness, 1.0, 1e-12);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(c->Layer(i)->ThicknessValue, 1.0 / 3, 1e-12);

    auto partly = MakeComponent({ "0.3", "x" }, Path::Library);
    UpdateComponent(*partly);
    EXPECT_FALSE(partly->GridValid);
    // A valid thickness is kept and the unreadable one gets a substitute, here 0.15, half of the
    // valid 0.3.
    EXPECT_NEAR(partly->TotalThickness, 0.3 + 0.15, 1e-12);

    auto valid = MakeComponent({ "0.1", "0.05" }, Path::Internal);
    // A non-zero sd value on the inner side is what marks an interior coating; the outer side is
    // left as MakeValidSurface set it and counts as uncoated.
    valid->Surface.SetString(TOberflacheUbergang_LSR::fSdInt, QStringLiteral("0.5"));
    UpdateComponent(*valid);
    EXPECT_TRUE(valid->GridValid);
    EXPECT_FALSE(valid->ExteriorCoating);
    EXPECT_TRUE(valid->InteriorCoating);
    // No monitor positions were added, so this is the base count that placed positions are added
    // to.
    EXPECT_EQ(valid->MonitorPointCount, 2);
}

TEST_F(GridGenerationTest, TreeNodeAndNodeActionsThroughTheShell)
{
    RecordingShell shell;
    ScopedShell scopedShell(shell);
    auto c = MakeComponent({ "0.1" }, Path::Internal);
    c->SetString(TBauteil_LS::fName, QStringLiteral("Wall"));
    const TreeNodeHandle parent = shell.AddChild({}, QStringLiteral("Case"), 1, 1, nullptr);
    c->BuildTreeNode(4, parent);
    EXPECT_EQ(c->NodeIndex, 4);
    EXPECT_EQ(shell.NodeCaption(c->Node), QStringLiteral("Component: Wall"));
    EXPECT_EQ(shell.NodeImageIndex(c->Node), 7);
    EXPECT_EQ(shell.NodeSelectedImageIndex(c->Node), 7);
    // The tree stores a plain pointer to the component, while the unique_ptr here keeps the
    // ownership. The component has to outlive its use through the node.
    EXPECT_EQ(shell.NodeRecord(c->Node), c.get());
    const std::vector<TreeNodeHandle> children = shell.Children(c->Node);
    ASSERT_EQ(children.size(), 4u);
    const char* captions[]
        = { "Assembly/Monitor Positions", "Orientation", "Surface Transfer Coeff.", "Initial Conditions" };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shell.NodeCaption(children[i]), QLatin1String(captions[i]));
        EXPECT_EQ(shell.NodeImageIndex(children[i]), 10);
        // The child nodes carry no record of their own; the component's node is the one that leads
        // to the data.
        EXPECT_EQ(shell.NodeRecord(children[i]), nullptr);
    }
    c->SetString(TBauteil_LS::fName, QString());
    // Action 1 renews the caption after a change of name. With an empty name the colon goes as
    // well, leaving just "Component".
    c->NodeAction(1);
    EXPECT_EQ(shell.NodeCaption(c->Node), QStringLiteral("Component"));

    RecordingInputPage& editor = shell.Page(InputPageKind::Component);
    // Action 0 opens the editor: it binds the component, shows the page, records it as the current
    // page and moves the selection to the first child.
    c->NodeAction(0);
    EXPECT_EQ(editor.BoundRecord(), c.get());
    EXPECT_TRUE(editor.IsVisible());
    EXPECT_EQ(context.currentInputPage, &editor);
    EXPECT_EQ(shell.SelectedNode(), children[0]);
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("ClearProjectPopupMenu")));

    // This code goes straight to the editor page with index 2 and selects the child with the same
    // index, so page order and child order have to stay in step.
    c->NodeAction(-998);
    EXPECT_EQ(editor.ActivePageIndex(), 2);
    EXPECT_EQ(shell.SelectedNode(), children[2]);
    c->NodeAction(2);
    EXPECT_EQ(context.helpContextId, 202);
    EXPECT_EQ(OrientationText(*c), QStringLiteral("South / 90 ") + QuantityUnitText(43));
}

TEST_F(GridGenerationTest, ComponentsOfAListConvertAndFollowTheirSurfaceForm)
{
    Tlista_TBauteilR components(QStringLiteral("Components"), QStringLiteral("Component"));
    components.Add(MakeComponent({ "0.1" }, Path::Internal));
    components.Add(MakeComponent({ "0.2", "0.05" }, Path::Internal));
    {
        UnitSystemScope ip(1);
        // Takes no target system: it converts to the one active at the call, which is IP inside
        // this block. After the closing brace SI is active again, and the same call converts back.
        ConvertComponentsUnits(components);
        auto number = [](const QString& text) {
            double v = 0;
            EXPECT_TRUE(qstr::ParseFloatRange(text, v, -1e30, 1e30)) << text.toStdString();
            return v;
        };
        for (int i = 0; i < components.Count(); ++i) {
            const TBauteil_LSR& c = *components.At(i);
            // 20 × 1.8 + 32 = 68.
            EXPECT_NEAR(number(c.GetString(TBauteil_LS::fInitialTemperature)), 68, 1e-9); // 20 °C in °F
            EXPECT_NEAR(
                number(c.Layer(0)->GetString(TSchicht::fThickness)), (i == 0 ? 0.1 : 0.2) / 0.0254, 1e-4);
            // The text is in IP units, so the way back to SI has to be taken while the IP scope is
            // still open. The wider tolerance allows for the rounding of the converted text.
            EXPECT_NEAR(
                CurrentToSI(13, number(c.Surface.GetString(TOberflacheUbergang_LSR::fHeatTransferExt))), 17,
                1e-3);
        }
    }
    // And back into SI.
    ConvertComponentsUnits(components);
    double back = 0;
    ASSERT_TRUE(qstr::ParseFloatRange(
        components.At(0)->GetString(TBauteil_LS::fInitialTemperature), back, -100, 100));
    EXPECT_NEAR(back, 20, 1e-9);
    // A changed selection of the heat transfer form turns the texts into resistances.
    for (int i = 0; i < components.Count(); ++i)
        components.At(i)->Surface.SetSmallInt(TOberflacheUbergang_LSR::fHeatTransferForm, 1);
    // Changing the selection alone does not touch the texts; this call brings them into line. A
    // resistance is the reciprocal of the coefficient, so 0.125 stands for a coefficient of 8.
    SyncSurfaceUnitsAll(components);
    EXPECT_EQ(components.At(1)->Surface.GetString(TOberflacheUbergang_LSR::fHeatTransferInt),
        QStringLiteral("0.125"));
    EXPECT_EQ(components.At(1)->Surface.HTCForm, 1);

    // The lookups' surface defaults go to the current case's component.
    TDBdata lookups;
    lookups.InnerCoatings.Add(
        QStringLiteral("User Defined"), std::make_unique<TLS_Typ>(QStringLiteral("DB")));
    auto paint = std::make_unique<TLS_Typ>(QStringLiteral("DB"));
    // The field has to exist before SetString can address it by index 0.
    paint->AddUnnamedTypedField(lkText, 6);
    paint->SetString(0, QStringLiteral("0.1"));
    lookups.InnerCoatings.Add(QStringLiteral("Paint"), std::move(paint));
    ScopedDBLookups scopedLookups(lookups);
    // The installed function looks up the current component when it is called, not now. That is
    // why the same installation does nothing in the next line and works once a component is set.
    InstallCurrentComponentSurfaceDefaults(lookups);
    lookups.SetSurfaceTransferDefaults(); // no current component: nothing happens
    // Remembered so that the test can show that components other than the current one stay
    // unchanged.
    const QString other = components.At(1)->Surface.GetString(TOberflacheUbergang_LSR::fSdInt);
    context.currentComponent = components.At(0);
    lookups.SetSurfaceTransferDefaults();
    EXPECT_EQ(components.At(0)->Surface.GetString(TOberflacheUbergang_LSR::fSdInt), QStringLiteral("0.1"));
    EXPECT_EQ(components.At(1)->Surface.GetString(TOberflacheUbergang_LSR::fSdInt), other);
    // Takes the installed function out again at the end of the test.
    InstallSurfaceTransferDefaults(lookups, nullptr);
}
