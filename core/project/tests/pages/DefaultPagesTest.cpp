// SPDX-License-Identifier: MIT
// Default result pages built from a synthetic registration of course and profile curves in the order the
// calculation registers them: pages, graphs, pictures, curve copies and places, colours, paste flags and a
// round trip through the XML filer.
#include "GraphPages.h"
#include "PagesFixture.h"
#include "TBauteil_LSR.h"
#include "TPTFiler.h"
#include "TSchicht.h"

#include <QStringList>
#include <vector>

namespace {

using B = TBild_TypLS;
using BB = TBildBlatt_TypLS;
using G = TGrafika_TypLS;
using K = TKurve_TypLS;

// What a run registered.
struct RunSwitches {
    // The tests fill these members by position, so inserting or reordering one changes the meaning
    // of the braces: { false, 2, true, 3, true, 2, true, 2 } is no extended radiation, 2 sources,
    // fluxes, 3 layers, 2 monitor positions, water contents and 2 profile times.
    bool extendedRadiation = false;
    int sources = 0; // heat and moisture source curves
    bool heatFluxes = false;
    int layers = 0;
    bool monitorPositions = false;
    int monitors = 0;
    bool waterContents = false;
    int profileTimes = 0;
    int climateCurves = -1; // -1: all of them (14, or 19 with extended radiation)
};

// Tests go through three steps: Register fills the graphics object with numbered curves,
// CreateDefaultPages builds pages from them, and Describe turns the pages into text lines for one
// comparison. Because a curve's name carries its place in the registration, the expected lines
// show directly which curve a graph picked.
class DefaultPagesTest : public PagesFixture {
protected:
    // Course curves "C<i>" with legend "L<i>" and profile curves "P<i>" with legend "t<i>", with unit kinds
    // and ranges as the calculation registers them.
    void Register(G& g, const RunSwitches& run)
    {
        // The order of the blocks matters, since the index in this list becomes the curve number.
        // Rain is 0 and radiation 1 to 4; extended radiation inserts five curves and so moves the
        // exterior temperature from 5 to 10.
        std::vector<std::pair<int, double>> kinds; // unit kind, largest value
        const int climate[] = { 5, 6, 6, 6, 6 };
        for (int kind : climate)
            kinds.push_back({ kind, 700 });
        if (run.extendedRadiation)
            for (int i = 0; i < 5; ++i)
                kinds.push_back({ 6, 350 });
        for (int kind : { 1, 2, 1, 2, 13, 8, 9, 8, 9 })
            kinds.push_back({ kind, kind == 1 ? 25 : 60 });
        // Cuts after both climate blocks and before the others, so with 0 the next block starts at
        // C0. A number above 14 (19 with extended radiation) would append entries of kind 0 with
        // maximum 0.
        if (run.climateCurves >= 0)
            kinds.resize(std::size_t(run.climateCurves));
        for (int i = 0; i < run.sources; ++i)
            kinds.push_back({ 11 + i % 2, 3 });
        // A run of n layers has n + 1 faces with four curves each, heat flux first. Three layers
        // after 16 curves give C16 to C31, and the last face starts at 16 + 3 * 4 = 28.
        if (run.heatFluxes)
            for (int face = 0; face <= run.layers; ++face)
                for (int kind : { 4, 10, 10, 10 })
                    kinds.push_back({ kind, 12 });
        // Each position takes three numbers although the pages show just its first two curves:
        // with the first position at C32 the second starts at C35.
        if (run.monitorPositions)
            for (int m = 0; m < run.monitors; ++m)
                for (int kind : { 1, 2, 13 })
                    kinds.push_back({ kind, 20 });
        // The total for the whole construction comes after the curves of the single layers and is
        // the last course curve.
        if (run.waterContents) {
            for (int l = 0; l < run.layers; ++l)
                kinds.push_back({ 3, 90 });
            kinds.push_back({ 7, 12 });
        }
        for (std::size_t i = 0; i < kinds.size(); ++i)
            g.CoursesCurves().Add(MakeCurve(QStringLiteral("C%1").arg(i), QStringLiteral("L%1").arg(i),
                kinds[i].first, 0, kinds[i].second));
        // Each time adds temperature, humidity and water content in this order, so with two times
        // P0 and P3 are the temperatures.
        for (int i = 0; i < 3 * run.profileTimes; ++i)
            g.ProfilesCurves().Add(
                MakeCurve(QStringLiteral("P%1").arg(i), QStringLiteral("t%1").arg(i), 1 + i % 3, 0, 20));
        g.SetLongInt(G::fElementCountCourses, 100);
        g.SetLongInt(G::fElementCountProfiles, 30);
        // The axis texts reach the pictures unchanged. They agree with the dates below: 46365 -
        // 46000 = 365 days are 8760 hours, or 12 steps of 730.
        g.SetString(G::fXMaxCourses, QStringLiteral("8760"));
        g.SetString(G::fXStepCourses, QStringLiteral("730"));
        g.SetSmallInt(G::fCoursesUnitID, 0);
        g.SetString(G::fXMaxProfiles, QStringLiteral("0.365"));
        g.SetString(G::fXStepProfiles, QStringLiteral("0.05"));
        g.SetDouble(G::fStartDateCalc, 46000);
        g.SetDouble(G::fEndDateCalc, 46365);

        // One component serves several cases of a test, so the old layers must go first or they
        // would add up.
        component.Layers.ClearItems();
        for (int l = 0; l < run.layers; ++l)
            component.Layers.Add(std::make_unique<TSchicht>(l + 1));
        context.currentComponent = &component;
    }

    void Create(G& g, const RunSwitches& run)
    {
        Register(g, run);
        // The parameters stand in another order than the members of RunSwitches, and neighbours
        // share a type, so a swap compiles without notice. profileTimes and climateCurves are not
        // passed; they show just in the number of registered curves.
        CreateDefaultPages(g, run.heatFluxes, run.monitorPositions, run.sources, run.monitors,
            run.extendedRadiation, run.waterContents, run.layers);
    }

    // One line per page ("page|name|count") and per graph ("  picture|top|left|x title|curve names").
    static QStringList Describe(const G& g)
    {
        // The number in a page line is the stored text of fGraphCount, not Graphs().Count(), and
        // the two can differ: the flux page says 1 and is followed by two graph lines.
        QStringList lines;
        for (int p = 0; p < g.Pages().Count(); ++p) {
            const TBlatt_TypLS& page = *g.Pages().At(p);
            lines << QStringLiteral("page|%1|%2")
                         .arg(page.GetString(TBlatt_TypLS::fName), page.GetString(TBlatt_TypLS::fGraphCount));
            for (int i = 0; i < page.Graphs().Count(); ++i) {
                const BB& graph = *page.Graphs().At(i);
                QStringList curves;
                for (int c = 0; c < graph.Picture().CurvePictures().Count(); ++c)
                    curves << graph.Picture().CurvePictures().At(c)->Curve().GetString(K::fName);
                lines << QStringLiteral("  %1|%2|%3|%4|%5")
                             .arg(graph.Picture().GetString(B::fName), graph.GetString(BB::fDistanceTop),
                                 graph.GetString(BB::fDistanceLeft),
                                 graph.GetBoolean(BB::fIsTitleXAxis) ? QStringLiteral("x")
                                                                     : QStringLiteral("-"),
                                 curves.join(QLatin1Char(',')));
            }
        }
        return lines;
    }

    static void ExpectLines(const QStringList& actual, const QStringList& expected)
    {
        // Joined strings make a failure print readable lines, and a missing, extra or displaced
        // line fails as well.
        EXPECT_EQ(
            actual.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    }

    // A member and not a local, because context.currentComponent still points to it after Register
    // has returned.
    TBauteil_LSR component;
};

TEST_F(DefaultPagesTest, FullRunWithThreeLayersTwoMonitorsAndTwoProfileTimes)
{
    // 14 climate + 2 sources = 16; fluxes 16..31 (4 faces × 4); monitors 32..37; layers 38..40; total 41.
    G g;
    // A page of the user without graphs is there to show that building the default pages leaves
    // PagesUser() alone.
    g.PagesUser().Add(std::make_unique<TBlatt_TypLS>());
    g.PagesUser().At(0)->SetString(TBlatt_TypLS::fName, QStringLiteral("Mine"));
    // Both flags start as true, so the checks below prove that they were cleared.
    services.graphPasteAvailable = services.pagePasteAvailable = true;
    Create(g, RunSwitches { false, 2, true, 3, true, 2, true, 2 });
    // The flux graphs pair the first face with the last, C16 with C28 and C17 with C29, and skip
    // the faces between. Water contents go two layers to a graph, which leaves the third alone.
    // The x title appears on the lowest graph of each page.
    ExpectLines(Describe(g),
        {
            "page|Rain, Radiation (Exterior Climate)|2",
            "  Rain (Exterior Climate)|4.00|5.00|-|C0",
            "  Solar Radiation (Exterior Climate)|13.00|5.00|x|C1",
            "page|Air Temperature, RH (Exterior, Interior)|2",
            "  Air Temperature  (Exterior, Interior)|4.00|5.00|-|C5,C7",
            "  Rel. Humidity (Exterior, Interior)|13.00|5.00|x|C6,C8",
            "page|Heat,Moisture Fluxes|1",
            "  Heat Fluxes|4.00|5.00|-|C16,C28",
            "  Moisture Fluxes|13.00|5.00|x|C17,C29",
            "page|Temperature, RH (Monitor Position1, 2)|2",
            "  Temperature (Monitor Position1, 2)|4.00|5.00|-|C32,C35",
            "  RH (Monitor Position1, 2)|13.00|5.00|x|C33,C36",
            "page|Water Content of Individual Materials|2",
            "  Water Content (L38, L39)|4.00|5.00|-|C38,C39",
            "  Water Content (L40)|13.00|5.00|x|C40",
            "page|Total Water Content in Construction|1",
            "  Total Water Content in Construction|4.00|5.00|x|C41",
            "page|Profiles|3",
            "  T.(t0, t3)|3.00|7.00|-|P0,P3",
            "  RH (t1, t4)|11.00|7.00|-|P1,P4",
            "  W.Cont.(t2, t5)|19.00|7.00|x|P2,P5",
        });

    // Picture lists: one kept picture per graph, course and profile apart.
    EXPECT_EQ(g.CoursesPictures().Count(), 11);
    // The 11 course pictures are 2 + 2 + 2 + 2 + 2 + 1 over the first six pages; the seventh page
    // gives these three.
    EXPECT_EQ(g.ProfilesPictures().Count(), 3);
    EXPECT_EQ(g.PagesUser().Count(), 1);
    EXPECT_EQ(g.PagesUser().At(0)->Graphs().Count(), 0);
    EXPECT_FALSE(services.graphPasteAvailable);
    EXPECT_FALSE(services.pagePasteAvailable);

    // The limits of the registered curves were formatted before they were copied.
    EXPECT_EQ(g.CoursesCurves().At(0)->GetString(K::fYMax), QStringLiteral("700.00"));

    const BB& rain = *g.Pages().At(0)->Graphs().At(0);
    // The curve was registered with legend "L0", yet its copy in this one-curve picture has none.
    EXPECT_TRUE(rain.Picture().CurvePictures().At(0)->Curve().GetString(K::fLegendName).isEmpty());
    EXPECT_EQ(rain.Picture().GetString(B::fCurvesCount), QStringLiteral("1"));
    EXPECT_EQ(rain.Picture().GetString(B::fTitleNameYAxis), QStringLiteral("Rain"));
    EXPECT_EQ(rain.Picture().GetString(B::fTitleNameXAxis), QStringLiteral("Time"));
    EXPECT_EQ(rain.Picture().GetString(B::fTitleUnitXAxis), QStringLiteral("hours"));
    // Course graphs are 12 wide and 8 high. With tops at 4 and 13 they leave a gap of 1, as 4 + 8
    // = 12; profile graphs of height 7 at 3, 11 and 19 do the same.
    EXPECT_EQ(rain.GetString(BB::fNum2), QStringLiteral("12"));
    EXPECT_EQ(rain.GetString(BB::fNum3), QStringLiteral("8"));
    EXPECT_EQ(rain.Picture().GetString(B::fXMin), QStringLiteral("0"));
    EXPECT_EQ(rain.Picture().GetString(B::fXMax), QStringLiteral("8760"));
    EXPECT_EQ(rain.Picture().GetString(B::fStepX), QStringLiteral("730"));
    EXPECT_TRUE(rain.Picture().GetBoolean(B::fIsCourse));
    EXPECT_EQ(rain.Picture().GetDouble(B::fStartDateDisplay), 46000);
    EXPECT_EQ(rain.Picture().GetDouble(B::fEndDateDisplay), 46365);

    // A two-curve picture: second curve dashed, colours red and blue, y axis from the temperature preset.
    const B& air = g.Pages().At(1)->Graphs().At(0)->Picture();
    EXPECT_EQ(air.GetString(B::fCurvesCount), QStringLiteral("2"));
    EXPECT_EQ(air.CurvePictures().At(0)->GetSmallInt(TKurveBild_TypLS::fLinePropertiesID), 0);
    EXPECT_EQ(air.CurvePictures().At(1)->GetSmallInt(TKurveBild_TypLS::fLinePropertiesID), 1);
    // The low byte of a colour is red and the third byte blue, so 255 is pure red and 0xFF0000
    // pure blue.
    EXPECT_EQ(air.CurvePictures().At(0)->GetLongInt(TKurveBild_TypLS::fColor), 255);
    EXPECT_EQ(air.CurvePictures().At(1)->GetLongInt(TKurveBild_TypLS::fColor), 0xFF0000);
    // Both air temperature curves span 0..25, which fits the first temperature preset.
    EXPECT_EQ(air.GetString(B::fYMin), QStringLiteral("-10"));
    EXPECT_EQ(air.GetString(B::fYMax), QStringLiteral("30"));
    EXPECT_EQ(air.GetString(B::fTitleUnitYAxis), QuantityUnitText(14));
    // The kept picture is the one the graph shows, before the colours of the pages.
    const B& kept = *g.CoursesPictures().At(2);
    // Index 2 follows the order of the pages: rain and solar radiation were kept before the air
    // temperature.
    EXPECT_EQ(kept.GetString(B::fName), air.GetString(B::fName));
    EXPECT_EQ(kept.GetString(B::fYMax), air.GetString(B::fYMax));
    EXPECT_EQ(kept.CurvePictures().Count(), 2);

    // A profile graph.
    const BB& profile = *g.Pages().At(6)->Graphs().At(2);
    EXPECT_EQ(profile.GetString(BB::fNum2), QStringLiteral("7"));
    EXPECT_EQ(profile.GetString(BB::fNum3), QStringLiteral("7"));
    EXPECT_FALSE(profile.Picture().GetBoolean(B::fIsCourse));
    EXPECT_EQ(profile.Picture().GetString(B::fXMax), QStringLiteral("0.365"));
    EXPECT_EQ(profile.Picture().GetString(B::fStepX), QStringLiteral("0.05"));
    EXPECT_EQ(profile.Picture().GetString(B::fTitleNameXAxis), QStringLiteral("Distance"));
    EXPECT_EQ(profile.Picture().GetString(B::fTitleUnitXAxis), QuantityUnitText(16));
    // Preset limits are exclusive, so a maximum of exactly 20 no longer fits the axis 0..20 and
    // takes the next one.
    EXPECT_EQ(profile.Picture().GetString(B::fYMax), QStringLiteral("40")); // water content up to 20 kg/m³
}

TEST_F(DefaultPagesTest, PageSetsOfOtherRuns)
{
    struct Case {
        const char* what;
        RunSwitches run;
        QStringList expected;
    };
    // Counting explains the names. In the second case 19 climate curves put the monitors at C19,
    // C22 and C25, two to a page, and the solar graph adds the first and last of the five extra
    // curves. In the third, 14 climate curves and 1 source come first, two faces take C15 to C22,
    // the monitor C23 to C25, the layer C26 and the total C27. In the fourth, layers C14 to C17
    // fill one page and C18 gets its own.
    const Case cases[] = {
        { "fewer than 6 course curves: no climate pages, counting from 0",
            RunSwitches { false, 0, false, 3, false, 0, true, 0, 0 },
            {
                "page|Water Content of Individual Materials|2",
                "  Water Content (L0, L1)|4.00|5.00|-|C0,C1",
                "  Water Content (L2)|13.00|5.00|x|C2",
                "page|Total Water Content in Construction|1",
                "  Total Water Content in Construction|4.00|5.00|x|C3",
            } },
        { "extended radiation, three monitor positions", RunSwitches { true, 0, false, 1, true, 3, false, 0 },
            {
                "page|Rain, Radiation (Exterior Climate)|2",
                "  Rain (Exterior Climate)|4.00|5.00|-|C0",
                "  Solar Radiation (Exterior Climate)|13.00|5.00|x|C1,C5,C9",
                "page|Air Temperature, RH (Exterior, Interior)|2",
                "  Air Temperature  (Exterior, Interior)|4.00|5.00|-|C10,C12",
                "  Rel. Humidity (Exterior, Interior)|13.00|5.00|x|C11,C13",
                "page|Temperature, RH (Monitor Position1, 2)|2",
                "  Temperature (Monitor Position1, 2)|4.00|5.00|-|C19,C22",
                "  RH (Monitor Position1, 2)|13.00|5.00|x|C20,C23",
                "page|Temperature, RH (Monitor Position3)|2",
                "  Temperature (Monitor Position3)|4.00|5.00|-|C25",
                "  RH (Monitor Position3)|13.00|5.00|x|C26",
            } },
        { "one monitor position, one layer, fluxes, one profile time",
            RunSwitches { false, 1, true, 1, true, 1, true, 1 },
            {
                "page|Rain, Radiation (Exterior Climate)|2",
                "  Rain (Exterior Climate)|4.00|5.00|-|C0",
                "  Solar Radiation (Exterior Climate)|13.00|5.00|x|C1",
                "page|Air Temperature, RH (Exterior, Interior)|2",
                "  Air Temperature  (Exterior, Interior)|4.00|5.00|-|C5,C7",
                "  Rel. Humidity (Exterior, Interior)|13.00|5.00|x|C6,C8",
                "page|Heat,Moisture Fluxes|1",
                "  Heat Fluxes|4.00|5.00|-|C15,C19",
                "  Moisture Fluxes|13.00|5.00|x|C16,C20",
                "page|Temperature, RH (Monitor Position1)|2",
                "  Temperature (Monitor Position1)|4.00|5.00|-|C23",
                "  RH (Monitor Position1)|13.00|5.00|x|C24",
                "page|Water Content of Individual Materials|1",
                "  Water Content (L26)|4.00|5.00|x|C26",
                "page|Total Water Content in Construction|1",
                "  Total Water Content in Construction|4.00|5.00|x|C27",
                "page|Profiles|3",
                "  T.(t0)|3.00|7.00|-|P0",
                "  RH (t1)|11.00|7.00|-|P1",
                "  W.Cont.(t2)|19.00|7.00|x|P2",
            } },
        { "five layers: the water contents over two pages",
            RunSwitches { false, 0, false, 5, false, 0, true, 0 },
            {
                "page|Rain, Radiation (Exterior Climate)|2",
                "  Rain (Exterior Climate)|4.00|5.00|-|C0",
                "  Solar Radiation (Exterior Climate)|13.00|5.00|x|C1",
                "page|Air Temperature, RH (Exterior, Interior)|2",
                "  Air Temperature  (Exterior, Interior)|4.00|5.00|-|C5,C7",
                "  Rel. Humidity (Exterior, Interior)|13.00|5.00|x|C6,C8",
                "page|Water Content of Individual Materials|2",
                "  Water Content (L14, L15)|4.00|5.00|-|C14,C15",
                "  Water Content (L16, L17)|13.00|5.00|x|C16,C17",
                "page|Water Content of Individual Materials|1",
                "  Water Content (L18)|4.00|5.00|x|C18",
                "page|Total Water Content in Construction|1",
                "  Total Water Content in Construction|4.00|5.00|x|C19",
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Register appends to the curve lists, so an object reused from the case before would
        // shift the curve numbers.
        G g;
        Create(g, c.run);
        ExpectLines(Describe(g), c.expected);
    }
}

TEST_F(DefaultPagesTest, SolarPictureKeepsItsExtraCurvesPlain)
{
    G g;
    Create(g, RunSwitches { true, 0, false, 0, false, 0, false, 0 });
    // The picture holds C1, C5 and C9 while its count text stays at 1. All three keep line
    // property 0, unlike the second curve of the air temperature picture, which gets 1.
    const B& solar = g.Pages().At(0)->Graphs().At(1)->Picture();
    ASSERT_EQ(solar.CurvePictures().Count(), 3);
    EXPECT_EQ(solar.GetString(B::fCurvesCount), QStringLiteral("1"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(solar.CurvePictures().At(i)->GetSmallInt(TKurveBild_TypLS::fLinePropertiesID), 0);
    // Radiation up to 700 W/m²: the preset 0..800 in steps of 200.
    EXPECT_EQ(solar.GetString(B::fYMax), QStringLiteral("800"));
    EXPECT_EQ(solar.GetString(B::fStepY), QStringLiteral("200"));
}

TEST_F(DefaultPagesTest, TheFluxPageFollowsTheLayersOfTheRunNotOfTheCurrentCase)
{
    // A run of two layers (three interfaces: C14 to C25) while the current case has five layers: the
    // flux graphs pair the exterior surface C14/C15 with the interior surface C22/C23 of the run.
    G g;
    const RunSwitches run { false, 0, true, 2, false, 0, false, 0 };
    // Register is called directly instead of Create, because the layers have to be exchanged
    // between the registration and the building of the pages.
    Register(g, run);
    component.Layers.ClearItems();
    for (int l = 0; l < 5; ++l)
        component.Layers.Add(std::make_unique<TSchicht>(l + 1));
    // With the component's five layers the last face would start at 14 + 5 * 4 = 34, beyond the
    // last registered curve C25. run.layers = 2 gives 14 + 2 * 4 = 22.
    CreateDefaultPages(g, run.heatFluxes, false, 0, 0, false, false, run.layers);
    // The title line of the flux page contains "Flux" too, so the two leading spaces pick out the
    // graph lines. Field 4, counted from 0, holds the curve names.
    QStringList fluxGraphs;
    for (const QString& line : Describe(g))
        if (line.contains(QStringLiteral("Flux")) && line.startsWith(QStringLiteral("  ")))
            fluxGraphs << line.section(QLatin1Char('|'), 4);
    EXPECT_EQ(fluxGraphs, QStringList({ QStringLiteral("C14,C22"), QStringLiteral("C15,C23") }));
}

TEST_F(DefaultPagesTest, ARebuildReplacesThePagesAndTheSetSurvivesTheXmlFiler)
{
    G g;
    const RunSwitches run { true, 2, true, 2, true, 3, true, 2 };
    Create(g, run);
    const QStringList first = Describe(g);
    // The curves are not registered again: a second build from the same lists must replace the
    // pages, where appending would double the lines.
    CreateDefaultPages(g, run.heatFluxes, run.monitorPositions, run.sources, run.monitors,
        run.extendedRadiation, run.waterContents, run.layers);
    EXPECT_EQ(Describe(g), first);

    // Save and Load take no filer argument and work on the one that OpenFiler has opened, so the
    // slot is set up first, and the file is closed after writing before the same path is opened
    // for reading.
    ScopedFilerSlot slot;
    const QString path = temp.filePath(QStringLiteral("pages.xml"));
    OpenFiler(path, fkXML, fmCreate, QStringLiteral("VELM1D"));
    g.Save();
    CloseFiler();
    G loaded;
    OpenFiler(path, fkXML, fmOpenRead);
    loaded.Load();
    CloseFiler();
    // IsEqual compares the two sets as a whole. The lines then catch a change in names, places or
    // order on their own and show it as readable text.
    EXPECT_TRUE(loaded.IsEqual(g));
    EXPECT_EQ(Describe(loaded), first);
}

} // namespace
