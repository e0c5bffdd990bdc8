// SPDX-License-Identifier: MIT
// Graph definitions: defaults, the curve sections in XML, persistence, copy and compare of the whole tree,
// clearing before a run, picture ranges and kinds, parsed graph values, volume percent and the unit switch.
#include "MaterialDescriptors.h"
#include "NumericText.h"
#include "TGrafika_TypLS.h"
#include "TPTFiler.h"
#include "UnitSystem.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using B = TBild_TypLS;
using BB = TBildBlatt_TypLS;
using G = TGrafika_TypLS;
using K = TKurve_TypLS;

// The two limits are stored as given, so with the default arguments they become 0 and 0 and
// replace the 1e300 and -1e300 that a new curve starts with. A test that needs the untouched start
// values constructs K directly.
std::unique_ptr<K> MakeCurve(const QString& name, int unitKind, double low = 0, double high = 0)
{
    auto curve = std::make_unique<K>();
    curve->SetString(K::fName, name);
    curve->SetSmallInt(K::fCurveUnitID, int16_t(unitKind));
    curve->SetDouble(K::fYMinValue, low);
    curve->SetDouble(K::fYMaxValue, high);
    return curve;
}

// The name is taken from the count before the picture is added, so the first curve is "c0" and the
// next "c1"; the XML test looks for "c0". The curve picture already owns a curve, so the made one
// is copied onto it and then discarded.
void AddCurvePicture(B& picture, int unitKind, double low = 0, double high = 0)
{
    auto cp = std::make_unique<TKurveBild_TypLS>();
    MakeCurve(QStringLiteral("c%1").arg(picture.CurvePictures().Count()), unitKind, low, high)
        ->KopiujNaP(cp->Curve());
    picture.CurvePictures().Add(std::move(cp));
}

// A page with one graph whose picture shows curves of the given kind.
std::unique_ptr<TBlatt_TypLS> MakePage(const QString& name, int unitKind, bool course)
{
    auto page = std::make_unique<TBlatt_TypLS>();
    page->SetString(TBlatt_TypLS::fName, name);
    auto graph = std::make_unique<BB>();
    graph->Picture().SetBoolean(B::fIsCourse, course);
    AddCurvePicture(graph->Picture(), unitKind, 1, 2);
    // Ownership moves outward with each step, from graph to page to caller, so the graph has to be
    // complete here; `graph` is null after the move.
    page->Graphs().Add(std::move(graph));
    return page;
}

// Definitions with something in every list and the export selection.
void Fill(G& g)
{
    g.SetLongInt(G::fElementCountCourses, 17);
    g.SetSmallInt(G::fStampByteCountCourses, 14);
    g.SetString(G::fXMaxCourses, QStringLiteral("8760"));
    g.SetString(G::fXMaxProfiles, QStringLiteral("0.365"));
    // Set against its default of true, so a load or copy that skipped the field would leave a
    // visible difference.
    g.SetBoolean(G::fIsAutoScaleProfiles, false);
    // 6.5 and the 46000.25 below are exact in binary, so a narrower float format loses nothing and
    // the equality checks after a round trip need no tolerance.
    g.SetReal48(G::fHourInClimateFile, 6.5);
    g.SetDouble(G::fComputingDateStamp, 46000.25);
    g.CoursesCurves().Add(MakeCurve(QStringLiteral("Temperature (Exterior Surface)"), 1, -5, 30));
    g.ProfilesCurves().Add(MakeCurve(QStringLiteral("Water content"), 3, 0, 120));
    auto picture = std::make_unique<B>();
    picture->SetString(B::fName, QStringLiteral("Course picture"));
    AddCurvePicture(*picture, 1, -5, 30);
    g.CoursesPictures().Add(std::move(picture));
    // A picture without curves puts an item with an empty inner list through saving, loading and
    // copying. The copy test later edits its YMax.
    g.ProfilesPictures().Add(std::make_unique<B>());
    // The two page lists get pages that differ in name, unit kind and course flag, so a mix-up of
    // the lists would show. The round trip reads kind 3 back from the user page.
    g.Pages().Add(MakePage(QStringLiteral("Default"), 1, true));
    g.PagesUser().Add(MakePage(QStringLiteral("Mine"), 3, false));
    g.AusgabeASCII().SetString(TAusgabeASCII_typ::fCoursesFileName, QStringLiteral("courses.asc"));
    // Positions 3 and 5 differ so that swapped column lists are noticed.
    g.AusgabeASCII().CoursesColumns().Add(std::make_unique<TpozI_typ>(int16_t(3)));
    g.AusgabeASCII().ProfilesColumns().Add(std::make_unique<TpozI_typ>(int16_t(5)));
}

// Save() takes no file argument and writes through the filer opened here, so opening, saving and
// closing must keep this order. The tests that call it hold a ScopedFilerSlot.
void SaveFile(G& g, const QString& path, int kind)
{
    OpenFiler(path, kind, fmCreate, QStringLiteral("VELM1D"));
    g.Save();
    CloseFiler();
}

// The caller passes the kind the file was written with. The text given on creation is not repeated
// for reading.
void LoadFile(G& g, const QString& path, int kind)
{
    OpenFiler(path, kind, fmOpenRead);
    g.Load();
    CloseFiler();
}

} // namespace

TEST(GraphDefinitionsTest, FieldsAndDefaults)
{
    // std::function turns each concrete unique_ptr into one to TLS_Typ, so a single loop can ask
    // all the records for their field count and name through the base class.
    const struct {
        const char* what;
        std::function<std::unique_ptr<TLS_Typ>()> make;
        int fields;
        const char* name;
    } records[] = {
        { "curve", [] { return std::make_unique<K>(); }, 13, "Curve" },
        { "curve picture", [] { return std::make_unique<TKurveBild_TypLS>(); }, 5, "" },
        { "picture", [] { return std::make_unique<B>(); }, 22, "" },
        { "graph", [] { return std::make_unique<BB>(); }, 16, "" },
        { "page", [] { return std::make_unique<TBlatt_TypLS>(); }, 4, "" },
        { "column", [] { return std::make_unique<TpozI_typ>(); }, 1, "" },
        { "export", [] { return std::make_unique<TAusgabeASCII_typ>(); }, 2, "AusgabeASCII" },
        { "definitions", [] { return std::make_unique<G>(); }, 21, "Grafika" },
    };
    for (const auto& r : records) {
        SCOPED_TRACE(r.what);
        const std::unique_ptr<TLS_Typ> record = r.make();
        // The count is pinned, so a field added to a record or taken from it has to be entered in
        // the table too.
        EXPECT_EQ(record->FieldCount(), r.fields);
        EXPECT_EQ(record->Name(), QLatin1String(r.name));
    }

    K curve;
    // The limits start inverted: a minimum taken between 1e300 and 5 gives 5, and so does a
    // maximum between -1e300 and 5. The first real value thus replaces both.
    EXPECT_EQ(curve.GetDouble(K::fYMinValue), 1e300);
    EXPECT_EQ(curve.GetDouble(K::fYMaxValue), -1e300);
    // A curve on its own writes its own section. Curves held in the course list report false
    // instead, as the round trip and copy tests check.
    EXPECT_TRUE(curve.HasOwnSection());
    // -1 marks a buffer that was never sized, which keeps it apart from any capacity that was
    // asked for.
    EXPECT_EQ(curve.ValueCapacity(), -1);
    TKurveBild_TypLS cp;
    EXPECT_EQ(cp.GetString(TKurveBild_TypLS::fLineWidth), QStringLiteral("0.08"));
    EXPECT_EQ(cp.GetString(TKurveBild_TypLS::fLengthOfDash), QStringLiteral("0.35"));
    EXPECT_EQ(cp.GetString(TKurveBild_TypLS::fLengthOfGap), QStringLiteral("0.15"));
    B picture;
    // The fields are reached as fXMin + i, so the six must stay adjacent and in this order in the
    // enumeration; a field inserted between them would shift the expected texts.
    const char* texts[] = { "0", "10", "1", "0", "10", "1" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(picture.GetString(B::fXMin + i), QLatin1String(texts[i]));
    EXPECT_EQ(picture.GetString(B::fCurvesCount), QStringLiteral("0"));
    EXPECT_TRUE(picture.GetBoolean(B::fIsXStartNull));
    BB graph;
    EXPECT_EQ(graph.GetString(BB::fDistanceTop), QStringLiteral("5"));
    EXPECT_EQ(graph.GetString(BB::fNum2), QStringLiteral("10"));
    EXPECT_EQ(graph.GetString(BB::fLegendBoxYValue), QStringLiteral("0.2"));
    EXPECT_TRUE(graph.GetBoolean(BB::fIsXAllPictures));
    EXPECT_FALSE(graph.GetBoolean(BB::fIsYAllPictures));
    TBlatt_TypLS page;
    EXPECT_TRUE(page.GetBoolean(TBlatt_TypLS::fIsPortrait));
    EXPECT_TRUE(page.GetBoolean(TBlatt_TypLS::fIncludeInSummary));
    G g;
    EXPECT_TRUE(g.GetBoolean(G::fIsAutoScaleCourses));
    EXPECT_TRUE(g.GetBoolean(G::fIsAutoScaleProfiles));
    EXPECT_EQ(TpozI_typ(int16_t(9)).Position(), 9);
}

TEST(GraphDefinitionsTest, NamesAndLimitTexts)
{
    EXPECT_EQ(
        SideCurveName(QStringLiteral("Temperature"), 0), QStringLiteral("Temperature (Exterior Climate)"));
    // Side 3 still has a text and side 4 has none. The brackets then stay around an empty place
    // instead of being dropped with it.
    EXPECT_EQ(SideCurveName(QStringLiteral("Heat Flux"), 3), QStringLiteral("Heat Flux (Interior Surface)"));
    EXPECT_EQ(SideCurveName(QStringLiteral("Rain"), 4), QStringLiteral("Rain ()"));
    // Kind 13 has a name and 14 gives an empty text, which pins the upper end of the names. Kind 0
    // is the measured curve that the picture tests pass over when they look for a unit kind.
    EXPECT_EQ(CurveUnitName(13), QStringLiteral("Pressure"));
    EXPECT_EQ(CurveUnitName(0), QStringLiteral("Measured Curve"));
    EXPECT_TRUE(CurveUnitName(14).isEmpty());

    K curve;
    curve.SetDouble(K::fYMinValue, -12.345);
    curve.SetDouble(K::fYMaxValue, 1234.5);
    // The texts are made from the two doubles with two decimals: -12.345 becomes "-12.35", rounded
    // away from zero, and 1234.5 is padded to "1234.50" without a grouping mark.
    curve.FormatLimits();
    EXPECT_EQ(curve.GetString(K::fYMin), QStringLiteral("-12.35"));
    EXPECT_EQ(curve.GetString(K::fYMax), QStringLiteral("1234.50"));
}

TEST(GraphDefinitionsTest, ValueBufferIsNeitherStoredNorCopied)
{
    K curve;
    curve.ResizeValueBuffer(4);
    EXPECT_EQ(curve.ValueCapacity(), 4);
    ASSERT_EQ(curve.Values().size(), 4u);
    curve.Values()[2] = 7;
    curve.ValueFillCount = 3;
    ResizeValueBuffer(curve, 4); // same capacity: kept
    EXPECT_EQ(curve.Values()[2], 7);
    EXPECT_EQ(curve.ValueFillCount, 3);
    // Going from 4 to 2 slots resets the fill count. The old count of 3 would otherwise point past
    // the end of the smaller buffer.
    curve.ResizeValueBuffer(2);
    EXPECT_EQ(curve.ValueCapacity(), 2);
    EXPECT_EQ(curve.ValueFillCount, 0);

    K copy;
    // The source has a capacity of 2 here, yet the copy stays at -1 and still compares equal, so
    // neither copying nor comparing looks at the buffer.
    curve.KopiujNaP(copy);
    EXPECT_EQ(copy.ValueCapacity(), -1);
    EXPECT_TRUE(copy.Values().empty());
    EXPECT_TRUE(copy.IsEqual(curve));
}

TEST(GraphDefinitionsTest, ListedCurvesWriteNoNestedSection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Saving and loading reach the filer without being handed it, so the slot is set up before the
    // first of them and lasts to the end of the test.
    ScopedFilerSlot slot;
    G saved;
    Fill(saved);
    const QString path = dir.filePath(QStringLiteral("g.xml"));
    SaveFile(saved, path, fkXML);

    // The file is read with Qt's DOM instead of Load(), so the layout on disk is checked on its
    // own; a mistake shared by writer and reader would still show.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(&file));
    const QDomElement grafika = doc.documentElement().firstChildElement(QStringLiteral("Grafika"));
    ASSERT_FALSE(grafika.isNull());
    // Children in their order, after the fields; the "." fields are not written.
    QStringList sections;
    // Elements whose first child is text are fields and those with child elements are sections. A
    // list written empty has no children and would be skipped here, so this check needs
    // definitions with an item in every list.
    for (QDomElement e = grafika.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.hasChildNodes() && !e.firstChild().isText())
            sections << e.tagName();
    EXPECT_EQ(sections,
        QStringList({ "CoursesCurves", "ProfilesCurves", "CoursesPictures", "ProfilesPictures", "Pages",
            "Pages_User", "AusgabeASCII" }));
    // The field is looked for with and without its dot, since a writer that merely stripped the
    // dot would pass the first check alone.
    EXPECT_TRUE(grafika.firstChildElement(QStringLiteral(".FileCourse")).isNull());
    EXPECT_TRUE(grafika.firstChildElement(QStringLiteral("FileCourse")).isNull());

    const QDomElement listed = grafika.firstChildElement(QStringLiteral("CoursesCurves"))
                                   .firstChildElement(QStringLiteral("Curve"));
    // The Index attribute counts from 1, while At() counts from 0.
    EXPECT_EQ(listed.attribute(QStringLiteral("Index")), QStringLiteral("1"));
    EXPECT_EQ(listed.firstChildElement(QStringLiteral("Name")).text(),
        QStringLiteral("Temperature (Exterior Surface)"));
    // The fields of a listed curve sit directly in the list's own Curve element, so a second Curve
    // inside it would mean that the curve still wrote its own section.
    EXPECT_TRUE(listed.firstChildElement(QStringLiteral("Curve")).isNull());

    // On a null element firstChildElement returns another null element, so a missing level
    // anywhere in the chain ends up in the one assertion below.
    const QDomElement curvePicture = grafika.firstChildElement(QStringLiteral("CoursesPictures"))
                                         .firstChildElement(QStringLiteral("Picture"))
                                         .firstChildElement(QStringLiteral("CurvePictures"))
                                         .firstChildElement(QStringLiteral("CurvePicture"));
    ASSERT_FALSE(curvePicture.isNull());
    EXPECT_FALSE(curvePicture.firstChildElement(QStringLiteral("LineWidth")).isNull());
    // This curve belongs to a curve picture and not to a list, so it does keep a Curve element,
    // next to line fields such as LineWidth.
    const QDomElement nested = curvePicture.firstChildElement(QStringLiteral("Curve"));
    ASSERT_FALSE(nested.isNull());
    EXPECT_EQ(nested.firstChildElement(QStringLiteral("Name")).text(), QStringLiteral("c0"));

    // A graph's picture fields share the graph's section.
    const QDomElement graph = grafika.firstChildElement(QStringLiteral("Pages_User"))
                                  .firstChildElement(QStringLiteral("Page"))
                                  .firstChildElement(QStringLiteral("Graphs"))
                                  .firstChildElement(QStringLiteral("Graph"));
    EXPECT_FALSE(graph.firstChildElement(QStringLiteral("DistanceTop")).isNull());
    EXPECT_FALSE(graph.firstChildElement(QStringLiteral("XMin")).isNull());
    EXPECT_FALSE(graph.firstChildElement(QStringLiteral("CurvePictures")).isNull());
}

TEST(GraphDefinitionsTest, RoundTripThroughEveryFilerAndTheOlderLayout)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedFilerSlot slot;
    G saved;
    Fill(saved);
    saved.SetString(G::fFileCourse, QStringLiteral("V_0.tmp")); // not stored
    // The kind is part of the file name, so the three files lie side by side and no pass can read
    // what another one wrote.
    for (const int kind : { int(fkBinary), int(fkCompressed), int(fkXML) }) {
        SCOPED_TRACE(kind);
        const QString path = dir.filePath(QStringLiteral("g%1").arg(kind));
        SaveFile(saved, path, kind);
        G loaded;
        LoadFile(loaded, path, kind);
        EXPECT_TRUE(loaded.GetString(G::fFileCourse).isEmpty());
        // Put back by hand before the comparison, so the one field that is not stored cannot be
        // what makes the trees differ.
        loaded.SetString(G::fFileCourse, QStringLiteral("V_0.tmp"));
        EXPECT_TRUE(loaded.IsEqual(saved));
        ASSERT_EQ(loaded.CoursesCurves().Count(), 1);
        // A new curve starts with its own section, so the items created while loading have to be
        // marked as listed too; otherwise saving again would nest them.
        EXPECT_FALSE(loaded.CoursesCurves().At(0)->HasOwnSection());
        EXPECT_EQ(loaded.PagesUser().At(0)->Graphs().At(0)->Picture().CurveUnitKind(), 3);
        EXPECT_EQ(loaded.AusgabeASCII().ProfilesColumns().At(0)->Position(), 5);
    }

    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    // This layout goes straight to a device without a filer. The result is compared as read, with
    // no field put back as in the loop above.
    saved.WriteToFile(buffer);
    // Writing leaves the position at the end, so reading without this step would find no data.
    buffer.seek(0);
    G read;
    read.ReadFromFile(buffer);
    EXPECT_TRUE(read.IsEqual(saved));
    // The reader must use up exactly the bytes that were written; a length mismatch at the end
    // shows here even when the values agree.
    EXPECT_EQ(buffer.pos(), buffer.size());
}

TEST(GraphDefinitionsTest, CopyIsEqualAndEveryChangeIsSeen)
{
    G original;
    Fill(original);
    G copy;
    // The copy runs from the object to the argument: `original` is read and `copy` is overwritten.
    original.KopiujNaP(copy);
    EXPECT_TRUE(copy.IsEqual(original));
    // Copies hold items of the list's class: columns stay columns, listed curves stay listed.
    ASSERT_NE(copy.AusgabeASCII().CoursesColumns().At(0), nullptr);
    EXPECT_EQ(copy.AusgabeASCII().CoursesColumns().At(0)->Position(), 3);
    EXPECT_FALSE(copy.CoursesCurves().At(0)->HasOwnSection());
    // The curve inside a curve picture is the opposite case. It writes its own Curve element, so
    // its flag has to stay true in the copy.
    EXPECT_TRUE(copy.CoursesPictures().At(0)->CurvePictures().At(0)->Curve().HasOwnSection());

    // Each row changes one place at a different depth, from a direct field down to a curve inside
    // a user page. One row empties a list and another lengthens one, so a comparison that stops at
    // the shorter list fails too.
    const std::vector<std::pair<const char*, std::function<void(G&)>>> changes = {
        { "field", [](G& g) { g.SetSmallInt(G::fBlockCountCourses, 9); } },
        { "course curve", [](G& g) { g.CoursesCurves().At(0)->SetSmallInt(K::fCurveTypeID, 4); } },
        { "profile curves", [](G& g) { g.ProfilesCurves().ClearItems(); } },
        { "course pictures", [](G& g) { g.CoursesPictures().Add(std::make_unique<B>()); } },
        { "profile picture",
            [](G& g) { g.ProfilesPictures().At(0)->SetString(B::fYMax, QStringLiteral("20")); } },
        { "page", [](G& g) { g.Pages().At(0)->SetBoolean(TBlatt_TypLS::fIsPortrait, false); } },
        { "user page graph",
            [](G& g) {
                g.PagesUser().At(0)->Graphs().At(0)->SetString(BB::fAverageHoursCount, QStringLiteral("24"));
            } },
        { "nested curve",
            [](G& g) {
                g.PagesUser().At(0)->Graphs().At(0)->Picture().CurvePictures().At(0)->Curve().SetString(
                    K::fLegendName, QStringLiteral("x"));
            } },
        { "export field",
            [](G& g) {
                g.AusgabeASCII().SetString(TAusgabeASCII_typ::fProfilesFileName, QStringLiteral("p"));
            } },
        { "export column", [](G& g) { g.AusgabeASCII().ProfilesColumns().At(0)->SetSmallInt(0, 6); } },
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        G changed;
        // A fresh copy for each row keeps the changes from piling up, and the assertion after it
        // proves that a later difference comes from `change` alone.
        original.KopiujNaP(changed);
        ASSERT_TRUE(changed.IsEqual(original));
        change(changed);
        EXPECT_FALSE(changed.IsEqual(original));
        // Asked from both sides, because with two course pictures against one, a comparison led by
        // its own item count could miss the extra item from one of them.
        EXPECT_FALSE(original.IsEqual(changed));
    }
}

TEST(GraphDefinitionsTest, ClearKeepsTheUsersPages)
{
    G g;
    Fill(g);
    // Fill leaves these three alone, so they are given values first; the empty texts and the 0
    // expected below would otherwise prove nothing.
    g.SetString(G::fCalcStart, QStringLiteral("01.01.2026"));
    g.SetString(G::fXStepCourses, QStringLiteral("720"));
    g.SetSmallInt(G::fCoursesUnitID, 1);
    // Only part of the tree is reset. Calculated lists, pages, export columns and course axis
    // texts go, while the element count, the profile maximum and the export file name stay. A new
    // field has to be assigned to one of the two groups.
    g.Clear();
    EXPECT_EQ(g.CoursesCurves().Count(), 0);
    EXPECT_EQ(g.ProfilesCurves().Count(), 0);
    EXPECT_EQ(g.CoursesPictures().Count(), 0);
    EXPECT_EQ(g.ProfilesPictures().Count(), 0);
    EXPECT_EQ(g.Pages().Count(), 0);
    EXPECT_EQ(g.AusgabeASCII().CoursesColumns().Count(), 0);
    EXPECT_EQ(g.AusgabeASCII().ProfilesColumns().Count(), 0);
    // An assertion, because the next line takes item 0.
    ASSERT_EQ(g.PagesUser().Count(), 1);
    EXPECT_EQ(g.PagesUser().At(0)->Graphs().Count(), 1);
    for (int field : { G::fCalcStart, G::fXMaxCourses, G::fXStepCourses })
        EXPECT_TRUE(g.GetString(field).isEmpty()) << field;
    EXPECT_EQ(g.GetSmallInt(G::fCoursesUnitID), 0);
    // The constructor sets this to true and Fill does not touch it, so the false comes from Clear,
    // which does not simply restore the defaults.
    EXPECT_FALSE(g.GetBoolean(G::fIsAutoScaleCourses));
    EXPECT_FALSE(g.GetBoolean(G::fIsAutoScaleProfiles)); // kept as it was
    EXPECT_EQ(g.GetLongInt(G::fElementCountCourses), 17);
    EXPECT_EQ(g.GetString(G::fXMaxProfiles), QStringLiteral("0.365"));
    EXPECT_EQ(g.AusgabeASCII().GetString(TAusgabeASCII_typ::fCoursesFileName), QStringLiteral("courses.asc"));
}

TEST(GraphDefinitionsTest, PictureRangeAndKinds)
{
    // Measured curves (kind 0) widen the range but do not decide the kind: in "measured first"
    // -3..5 and 2..8 join to -3..8 and the kind is 1. In "mixed" the kinds are 1, 4 and 2, so the
    // kind is 1 and the other is 4, the first that differs, not the later 2.
    const struct {
        const char* what;
        std::vector<std::tuple<int, double, double>> curves; // kind, low, high
        double rangeMin, rangeMax;
        int kind;
        bool mixed;
        // Not being mixed does not make this 0: "measured first" and "same kinds" report 1, the
        // same as their kind. A caller has to ask `mixed` and not compare this with 0.
        int other;
    } cases[] = {
        { "no curves", {}, 0, 0, 0, false, 0 },
        { "one curve", { { 2, 40, 90 } }, 40, 90, 2, false, 0 },
        { "measured first", { { 0, -3, 5 }, { 1, 2, 8 } }, -3, 8, 1, false, 1 },
        { "same kinds", { { 1, 0, 1 }, { 0, -9, 0 }, { 1, 4, 20 } }, -9, 20, 1, false, 1 },
        { "mixed", { { 1, 0, 1 }, { 4, 0, 2 }, { 2, 0, 3 } }, 0, 3, 1, true, 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        B picture;
        for (const auto& [kind, low, high] : c.curves)
            AddCurvePicture(picture, kind, low, high);
        picture.UpdateRange();
        // Without curves the range is 0 to 0 and not the inverted limits of an unused curve.
        EXPECT_EQ(picture.RangeMin, c.rangeMin);
        EXPECT_EQ(picture.RangeMax, c.rangeMax);
        EXPECT_EQ(picture.CurveUnitKind(), c.kind);
        // The three outputs start with values the call must not leave behind, the opposite flag
        // and -1, so an output that is never written fails the checks.
        bool mixed = !c.mixed;
        int kind = -1, other = -1;
        picture.FindMixedCurveUnits(mixed, kind, other);
        EXPECT_EQ(mixed, c.mixed);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(other, c.other);
    }
}

TEST(GraphDefinitionsTest, ParseValuesOfAGraph)
{
    // The rows sit close to the borders. A left distance of 21 passes while 21.5 and -1 do not; a
    // step of 1e-11 passes while 0 does not, and "0,5" is read with its comma. An empty averaging
    // text on a course is valid and means off, whereas "abc" is off and invalid.
    const struct {
        const char* what;
        bool course;
        const char* averaging;
        const char* left;
        const char* stepY;
        bool averagingOn, averagingValid, leftValid, stepYValid;
    } cases[] = {
        { "profile without averaging", false, "", "5", "1", false, true, true, true },
        { "profile ignores averaging", false, "abc", "0", "1e-11", false, true, true, true },
        { "course averaging a day", true, "24", "21", "0,5", true, true, true, true },
        { "course with bad averaging", true, "abc", "21.5", "0", false, false, false, false },
        { "course without averaging", true, "", "-1", "x", false, true, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BB graph;
        // The course flag is kept in the picture and not in the graph. It decides whether the
        // averaging text is looked at: for a profile even "abc" counts as valid.
        graph.Picture().SetBoolean(B::fIsCourse, c.course);
        graph.SetString(BB::fAverageHoursCount, QLatin1String(c.averaging));
        graph.SetString(BB::fDistanceLeft, QLatin1String(c.left));
        graph.Picture().SetString(B::fStepY, QLatin1String(c.stepY));
        AddCurvePicture(graph.Picture(), 1);
        graph.Picture().CurvePictures().At(0)->SetString(TKurveBild_TypLS::fLineWidth, QStringLiteral("2"));
        // Parsing runs after all texts are set. It fills the graph's Values and also the line
        // values of each curve picture.
        graph.ParseValues();
        EXPECT_EQ(graph.Values.averaging, c.averagingOn);
        EXPECT_EQ(graph.Values.averageHours.valid, c.averagingValid);
        EXPECT_EQ(graph.Values.left.valid, c.leftValid);
        EXPECT_EQ(graph.Values.stepY.valid, c.stepYValid);
        if (!c.leftValid) {
            // A refused text leaves 1.0 behind, for "21.5" and "-1" alike, so the value alone does
            // not tell whether the input was accepted.
            EXPECT_EQ(graph.Values.left.value, 1.0);
        }
        EXPECT_TRUE(graph.Values.width.valid);
        // Neither the width nor the x maximum is set above, so both tens come from default texts.
        EXPECT_EQ(graph.Values.width.value, 10.0);
        EXPECT_EQ(graph.Values.xMax.value, 10.0);
        const TKurveBild_TypLS& cp = *graph.Picture().CurvePictures().At(0);
        EXPECT_FALSE(cp.LineWidth.valid); // above 1 cm
        // Each line text is judged for itself: the refused width of 2 does not touch the default
        // dash and gap.
        EXPECT_TRUE(cp.DashLength.valid);
        EXPECT_DOUBLE_EQ(cp.GapLength.value, 0.15);
    }
}

TEST(GraphDefinitionsTest, VolumePercentOnlyForWaterContent)
{
    for (const int system : { 0, 1 }) {
        SCOPED_TRACE(system);
        UnitSystemScope units(system);
        const bool si = system == 0;
        // Not a water-content picture: nothing changes.
        BB temperature;
        AddCurvePicture(temperature.Picture(), 1);
        temperature.Picture().SetString(B::fYMax, QStringLiteral("150"));
        // The copy taken beforehand makes one comparison cover the whole graph, instead of naming
        // each field that must stay.
        BB before;
        temperature.KopiujNaP(before);
        temperature.SetVolumePercent(true);
        EXPECT_TRUE(temperature.IsEqual(before));

        BB water;
        AddCurvePicture(water.Picture(), 0); // a measured curve first: the kind comes from the next one
        AddCurvePicture(water.Picture(), 3);
        water.Picture().SetString(B::fYMin, QStringLiteral("abc"));
        water.Picture().SetString(B::fYMax, QStringLiteral("150"));
        water.Picture().SetString(B::fStepY, QStringLiteral("12,5"));
        // The call acts on a change of state only. Asking for the state already set writes no unit
        // title and must not scale the limits, or a repeated call would scale them twice.
        water.SetVolumePercent(false); // already off
        EXPECT_TRUE(water.Picture().GetString(B::fTitleUnitYAxis).isEmpty());
        water.SetVolumePercent(true);
        EXPECT_TRUE(water.GetBoolean(BB::fIsVolumePercent));
        EXPECT_EQ(water.Picture().GetString(B::fTitleUnitYAxis), QStringLiteral("Vol-%"));
        // A text that is no number is left as typed, and the other limits are converted all the
        // same.
        EXPECT_EQ(water.Picture().GetString(B::fYMin), QStringLiteral("abc"));
        double yMax = 0, step = 0;
        ASSERT_TRUE(qstr::ParseFloatRange(water.Picture().GetString(B::fYMax), yMax, -1e9, 1e9));
        ASSERT_TRUE(qstr::ParseFloatRange(water.Picture().GetString(B::fStepY), step, -1e9, 1e9));
        // The limits are texts, rounded when written, so the parsed value is compared with a
        // tolerance. The step counts as 12.5, read from "12,5".
        EXPECT_NEAR(yMax, WaterContentToVolPercent(si, 150), 1e-3);
        EXPECT_NEAR(step, WaterContentToVolPercent(si, 12.5), 1e-3);

        water.SetVolumePercent(false);
        EXPECT_FALSE(water.GetBoolean(BB::fIsVolumePercent));
        // Switching off writes the plain unit of the active system; it does not bring back the
        // empty title from before.
        EXPECT_EQ(water.Picture().GetString(B::fTitleUnitYAxis), QuantityUnitText(6));
        ASSERT_TRUE(qstr::ParseFloatRange(water.Picture().GetString(B::fYMax), yMax, -1e9, 1e9));
        // The value has been rounded to text twice by now, on the way to percent and back, hence
        // the wider tolerance.
        EXPECT_NEAR(yMax, 150, 0.05);
    }
}

TEST(GraphDefinitionsTest, UnitSwitchConvertsEveryPicture)
{
    G g;
    g.SetString(G::fXMaxProfiles, QStringLiteral("0.3048"));
    g.Pages().Add(MakePage(QStringLiteral("Default"), 1, true));
    g.PagesUser().Add(MakePage(QStringLiteral("Mine"), 1, false));
    g.PagesUser().Add(MakePage(QStringLiteral("Percent"), 3, false));
    // The flag is set directly and not through SetVolumePercent, so no conversion takes place and
    // the picture keeps the texts it is given below.
    g.PagesUser().At(1)->Graphs().At(0)->SetBoolean(BB::fIsVolumePercent, true);
    auto picture = std::make_unique<B>();
    AddCurvePicture(*picture, 1);
    g.CoursesPictures().Add(std::move(picture));
    g.ProfilesPictures().Add(std::make_unique<B>()); // no kind: unchanged
    // All five pictures get the same four texts, so a difference after the switch comes from their
    // kind, their course flag or the percent flag. The pointers stay valid because nothing is
    // added to the lists any more.
    for (TBild_TypLS* p : { &g.Pages().At(0)->Graphs().At(0)->Picture(),
             &g.PagesUser().At(0)->Graphs().At(0)->Picture(), &g.PagesUser().At(1)->Graphs().At(0)->Picture(),
             g.CoursesPictures().At(0), g.ProfilesPictures().At(0) }) {
        p->SetString(B::fYMin, QStringLiteral("0"));
        p->SetString(B::fYMax, QStringLiteral("100"));
        p->SetString(B::fStepY, QStringLiteral("10"));
        p->SetString(B::fXMax, QStringLiteral("0.1"));
    }

    // The system has to be switched before the call, which is handed no direction and converts to
    // the one now active.
    UnitSystemScope ip(1);
    ConvertGrafikaUnits(g);
    double x = 0;
    ASSERT_TRUE(qstr::ParseFloatRange(g.GetString(G::fXMaxProfiles), x, 0, 1e9));
    EXPECT_NEAR(x, ConvertUnits(16, false, 0.3048), 1e-3);

    // Temperature pictures: limits by formula, the step as a difference.
    for (TBild_TypLS* p : { &g.Pages().At(0)->Graphs().At(0)->Picture(),
             &g.PagesUser().At(0)->Graphs().At(0)->Picture(), g.CoursesPictures().At(0) }) {
        // 0 becomes 32 and 100 becomes 212, but a step of 10 becomes 18, the factor 1.8 without
        // the offset. Treated like a limit it would be 50.
        EXPECT_DOUBLE_EQ(p->GetString(B::fYMin).toDouble(), 32);
        EXPECT_DOUBLE_EQ(p->GetString(B::fYMax).toDouble(), 212);
        EXPECT_DOUBLE_EQ(p->GetString(B::fStepY).toDouble(), 18);
        EXPECT_EQ(p->GetString(B::fTitleUnitYAxis), ResultQuantityUnit(1).UnitText);
    }
    // Only profile pictures have a length axis.
    const B& userProfile = g.PagesUser().At(0)->Graphs().At(0)->Picture();
    ASSERT_TRUE(qstr::ParseFloatRange(userProfile.GetString(B::fXMax), x, 0, 1e9));
    EXPECT_NEAR(x, ConvertUnits(16, false, 0.1), 0.01);
    EXPECT_EQ(userProfile.GetString(B::fTitleUnitXAxis), QuantityUnitText(16));
    // A course page keeps the "0.1" because its x axis is not a length.
    EXPECT_EQ(g.Pages().At(0)->Graphs().At(0)->Picture().GetString(B::fXMax), QStringLiteral("0.1"));
    // A water-content graph in volume percent keeps its y axis.
    const B& percent = g.PagesUser().At(1)->Graphs().At(0)->Picture();
    EXPECT_EQ(percent.GetString(B::fYMax), QStringLiteral("100"));
    // The percent flag protects the y axis alone; this is a profile, so its x axis is converted
    // like the others.
    EXPECT_NE(percent.GetString(B::fXMax), QStringLiteral("0.1"));
    // This picture has no curves and so no unit kind to convert its y limits by.
    EXPECT_EQ(g.ProfilesPictures().At(0)->GetString(B::fYMax), QStringLiteral("100"));
}
