// SPDX-License-Identifier: MIT
// Component and layer records: defaults and the project XML, round trips, the older layer block layout,
// thickness and layer checks, unit switches and the component totals.
#include "ComponentFixture.h"
#include "DBLookups.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "TBauteil_LS.h"
#include "TPTFiler.h"
#include "UnitSystem.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

using componenttest::MakeMaterial;

// Base state of the tests: decimal point, unit system 0, a program context and an empty lookup
// set. Members are built in declaration order and destroyed in reverse, so context must stay above
// m_context and m_lookups above m_scopedLookups; otherwise a scope would be handed an object that
// is not yet built, and would outlive it.
class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a temporary directory Path would give useless file names, so the assertion ends
        // the setup here and the test body is not run.
        ASSERT_TRUE(m_dir.isValid());
        // Form 0 is the coefficient form of the surface transfer, the same form that
        // MakeValidSurface sets.
        context.heatTransferForm = [] { return 0; };
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // The number texts in the tests are written with a point. A test that needs a comma opens a
    // second scope inside its own body.
    ScopedDecimalSeparator m_point { QLatin1Char('.') };
    UnitSystemScope m_si { 0 };
    ProgramContext context;
    ScopedProgramContext m_context { context };
    TDBdata m_lookups;
    ScopedDBLookups m_scopedLookups { m_lookups };
    ScopedFilerSlot m_slot;
    QTemporaryDir m_dir;
};

// Save takes no target, so the record goes to whichever filer is open at that moment. CloseFiler
// has to come before the same path is opened again by LoadXml or ReadRoot.
void SaveXml(TLS_Typ& record, const QString& path)
{
    OpenFiler(path, fkXML, fmCreate, QStringLiteral("VELM1D"));
    record.Save();
    CloseFiler();
}

// Fills an existing record from the file. The tests pass a freshly built component, so values that
// differ from the defaults must have come from the XML.
void LoadXml(TLS_Typ& record, const QString& path)
{
    OpenFiler(path, fkXML, fmOpenRead);
    record.Load();
    CloseFiler();
}

// Parses a written project file independently of the filer, so that the tests can look at the raw
// elements. The single static document is replaced on each call: use the returned element before
// calling again. EXPECT is used because the ASSERT macros cannot stand in a function that returns
// a value; after a failure the caller's own null check on the section ends the test.
QDomElement ReadRoot(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    static QDomDocument doc; // keeps the returned element's document alive
    doc = QDomDocument();
    EXPECT_TRUE(doc.setContent(&file));
    return doc.documentElement();
}

// Two layers, monitor positions, a manual subdivision and one source of each kind.
void FillComponent(TBauteil_LS& c)
{
    // The values differ from the constructor's where the defaults are known: 60 instead of 90 for
    // the inclination, 0.07 instead of 0 for R2, true instead of false for the ASHRAE flag. A
    // field lost on the way through a file therefore shows up as a difference.
    c.SetString(TBauteil_LS::fName, QStringLiteral("Brick wall"));
    c.SetSmallInt(TBauteil_LS::fOrientationID, 4);
    c.SetString(TBauteil_LS::fInclination, QStringLiteral("60"));
    c.SetBoolean(TBauteil_LS::fIsASHRAE160, true);
    c.SetString(TBauteil_LS::fR2, QStringLiteral("0.07"));
    // Layer 0 is the one the constructor of the component creates; only the second layer has to be
    // added.
    TSchicht& brick = *c.Layer(0);
    brick.SetString(TSchicht::fThickness, QStringLiteral("0.24"));
    brick.SetString(TSchicht::fInitialWC, QStringLiteral("12.5"));
    MakeMaterial(brick.Material, QStringLiteral("Brick"), QStringLiteral("0.6"));
    // The list takes ownership and Add returns the stored item as its base type. The cast is valid
    // because the item just added is a Tunterteilung.
    auto& sub = static_cast<Tunterteilung&>(brick.ManualSubdivisions.Add(std::make_unique<Tunterteilung>()));
    sub.SetString(Tunterteilung::fThickness, QStringLiteral("0.24"));
    sub.SetString(Tunterteilung::fElementCount, QStringLiteral("12"));
    sub.SetString(Tunterteilung::fExpFactor, QStringLiteral("1.1"));
    // The order counts: the round trip and the unit test both look for 0.12 at index 1.
    for (const char* depth : { "0.01", "0.12" }) {
        auto& m = static_cast<Tmonitorpos&>(brick.MonitorPositions.Add(std::make_unique<Tmonitorpos>()));
        m.SetString(Tmonitorpos::fDepthInLayer, QLatin1String(depth));
    }
    auto& heat = static_cast<TSource&>(brick.Sources.Add(std::make_unique<TSource>(TSource::kHeat)));
    heat.SetString(TSource::fName, QStringLiteral("Sun"));
    heat.SetString(TSource::fDepthInLayer1, QStringLiteral("0.02"));
    heat.SetString(TSource::fFraction, QStringLiteral("20"));
    heat.SetBoolean(TSource::fIsFileInIP, true);

    // The layer is completed while it is still held locally and handed over at the end. After the
    // move the pointer is empty, so nothing may be set through it below that point.
    auto insulation = std::make_unique<TSchicht>(2);
    insulation->SetString(TSchicht::fThickness, QStringLiteral("0.1"));
    insulation->SetBoolean(TSchicht::fIncludeInSummary, false);
    MakeMaterial(insulation->Material, QStringLiteral("Mineral wool"), QStringLiteral("0.04"));
    // The moisture source has to be added before the air change source, since the tests address
    // them as index 0 and index 1 of this layer.
    auto& rain
        = static_cast<TSource&>(insulation->Sources.Add(std::make_unique<TSource>(TSource::kMoisture)));
    rain.SetString(TSource::fName, QStringLiteral("Leak"));
    rain.SetLongInt(TSource::fTypeID, 3);
    rain.SetLongInt(TSource::fSpreadID, 1);
    rain.SetString(TSource::fDepthInLayer1, QStringLiteral("0.01"));
    rain.SetString(TSource::fDepthInLayer2, QStringLiteral("0.03"));
    rain.SetLongInt(TSource::fDryingBufferID, 0);
    rain.SetString(TSource::fDryingBuffer, QStringLiteral("400"));
    rain.SetString(TSource::fDryingBufferMonths, QStringLiteral("TFTFTFTFTFTF"));
    rain.SetString(TSource::fSourceTermClipValue, QStringLiteral("80"));
    auto& air
        = static_cast<TSource&>(insulation->Sources.Add(std::make_unique<TSource>(TSource::kAirChange)));
    air.SetString(TSource::fName, QStringLiteral("Cavity"));
    air.SetLongInt(TSource::fTransientID, 0);
    air.SetLongInt(TSource::fAchOriginID, 1);
    air.SetString(TSource::fAchValue, QStringLiteral("2.5"));
    c.Layers.Add(std::move(insulation));
}

} // namespace

// Pins the values a component has straight after construction, first with point and system 0, then
// with comma and system 1.
TEST_F(ComponentTest, NewComponentHasItsDefaultsAndOneLayer)
{
    TBauteil_LS c;
    EXPECT_EQ(c.FieldCount(), TBauteil_LS::kFieldCount);
    EXPECT_EQ(c.Name(), QStringLiteral("Component"));
    const struct {
        int field;
        const char* text;
    } texts[] = {
        { TBauteil_LS::fInitialTemperature, "20" },
        { TBauteil_LS::fInitialRH, "0.8" },
        { TBauteil_LS::fInclination, "90" },
        { TBauteil_LS::fR1, "1" },
        { TBauteil_LS::fR2, "0" },
        { TBauteil_LS::fRainExposureFactor, "1.0" },
        { TBauteil_LS::fRainDepositionFactor, "0.5" },
        { TBauteil_LS::fEmpiricalRainConstant, "0.2" },
    };
    // The field index is appended to the message, because the line number of a failure is the same
    // for each row of the table.
    for (const auto& t : texts)
        EXPECT_EQ(c.GetString(t.field), QLatin1String(t.text)) << t.field;
    EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fGridID), 1);
    EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fNumberOfGridElements), 50);
    EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fIndexExposureFactor), 1);
    EXPECT_TRUE(c.GetBoolean(TBauteil_LS::fIsAutoGrid));
    EXPECT_FALSE(c.GetBoolean(TBauteil_LS::fIsASHRAE160));
    // A hard assertion, since the next line dereferences layer 0.
    ASSERT_EQ(c.Layers.Count(), 1);
    const TSchicht& layer = *c.Layer(0);
    EXPECT_EQ(layer.Material.GetString(TDB_Material::fName), QStringLiteral("Layer1"));
    EXPECT_TRUE(layer.GetBoolean(TSchicht::fHasSources));
    EXPECT_TRUE(layer.GetBoolean(TSchicht::fIncludeInSummary));
    EXPECT_EQ(layer.Sources.Count(), 0);

    // The one-decimal defaults take the separator of the user interface; the unit system ids the
    // current system.
    ScopedDecimalSeparator comma(QLatin1Char(','));
    // Both scopes must be open before c2 is built, because the constructor reads the separator and
    // the unit system. The component c above keeps its texts with the point.
    UnitSystemScope ip(1);
    TBauteil_LS c2;
    EXPECT_EQ(c2.GetString(TBauteil_LS::fInitialRH), QStringLiteral("0,8"));
    EXPECT_EQ(c2.GetString(TBauteil_LS::fRainDepositionFactor), QStringLiteral("0,5"));
    EXPECT_EQ(c2.GetSmallInt(TBauteil_LS::fInitialRHUnitsID), 1);
    EXPECT_EQ(c2.GetSmallInt(TBauteil_LS::fInitialTempUnitsID), 1);
}

// Checks the file itself and not just what Load makes of it: which fields appear, and the id, name
// and unit stored with each scalar.
TEST_F(ComponentTest, NewComponentXmlHoldsFieldsWithoutDotAndEightScalars)
{
    TBauteil_LS c;
    SaveXml(c, Path(QStringLiteral("new.xml")));
    const QDomElement section
        = ReadRoot(Path(QStringLiteral("new.xml"))).firstChildElement(QStringLiteral("Component"));
    ASSERT_FALSE(section.isNull());
    std::set<QString> children;
    for (QDomElement e = section.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children.insert(e.tagName());
    // A leading dot in a field name marks a field that is not written. The dot is cut off for the
    // lookup, so a field called .X must not turn up as element X either, while a name without a
    // dot must be present.
    for (int i = 0; i < c.FieldCount(); ++i) {
        const QString name = c.FieldData(i)->Name();
        if (name.startsWith(QLatin1Char('.')))
            EXPECT_FALSE(children.count(name.mid(1))) << name.toStdString();
        else
            EXPECT_TRUE(children.count(name)) << name.toStdString();
    }
    const QDomElement scalars = section.firstChildElement(QStringLiteral("Scalars"));
    EXPECT_EQ(scalars.attribute(QStringLiteral("Count")), QStringLiteral("8"));
    // Keyed by id, so two scalars with the same id would collapse into one entry and the size
    // comparison below would find seven instead of eight.
    std::map<int, std::pair<QString, QString>> found;
    for (QDomElement e = scalars.firstChildElement(QStringLiteral("Scalar")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Scalar")))
        found[e.attribute(QStringLiteral("id")).toInt()]
            = { e.attribute(QStringLiteral("name")), e.attribute(QStringLiteral("unit")) };
    const struct {
        int id;
        const char* name;
        // A QString and not a literal, because three of the units come from the unit table of the
        // current system; the others are the same text in the file whatever the table says.
        QString unit;
    } expected[] = {
        { 2, "InitialTemperature", QuantityUnitText(14) },
        { 3, "InitialRH", QuantityUnitText(11) },
        { 11, "Inclination", QuantityUnitText(43) },
        { 15, "R1", QStringLiteral("-") },
        { 16, "R2", QStringLiteral("s/m") },
        { 18, "RainExposureFactor", QStringLiteral("-") },
        { 19, "RainDepositionFactor", QStringLiteral("-") },
        { 20, "EmpiricalRainConstant", QStringLiteral("s/m") },
    };
    // Must hold before the loop: operator[] on the map would silently insert an empty pair for a
    // missing id.
    ASSERT_EQ(found.size(), std::size(expected));
    for (const auto& e : expected) {
        EXPECT_EQ(found[e.id].first, QLatin1String(e.name)) << e.id;
        EXPECT_EQ(found[e.id].second, e.unit) << e.id;
    }
    const QDomElement layers = section.firstChildElement(QStringLiteral("Layers"));
    EXPECT_EQ(layers.attribute(QStringLiteral("Count")), QStringLiteral("1"));
    const QDomElement layer = layers.firstChildElement(QStringLiteral("Layer"));
    ASSERT_FALSE(layer.isNull());
    // The derived lists are never written; the entered ones are.
    EXPECT_TRUE(layer.firstChildElement(QStringLiteral(".GridSubdivisionsAuto")).isNull());
    EXPECT_TRUE(layer.firstChildElement(QStringLiteral(".GridSubdivisionsEl")).isNull());
    for (const char* list : { "GridSubdivisionsManual", "MonitorPositions", "Sources", "Material" })
        EXPECT_FALSE(layer.firstChildElement(QLatin1String(list)).isNull()) << list;
    EXPECT_FALSE(section.firstChildElement(QStringLiteral("SurfaceTransfer")).isNull());

    // The same file is also read back, which ties the element checks above to what the loader
    // accepts.
    TBauteil_LS loaded;
    LoadXml(loaded, Path(QStringLiteral("new.xml")));
    EXPECT_EQ(loaded.Layer(0)->Material.GetString(TDB_Material::fName), QStringLiteral("Layer1"));
    EXPECT_TRUE(loaded.IsEqual(c));
}

TEST_F(ComponentTest, FullComponentRoundTripsThroughTheProjectXml)
{
    TBauteil_LS c;
    FillComponent(c);
    SaveXml(c, Path(QStringLiteral("full.xml")));
    TBauteil_LS loaded;
    LoadXml(loaded, Path(QStringLiteral("full.xml")));
    // Equality is asked from both sides, so a comparison that overlooks something held by only one
    // of the two records would be noticed.
    EXPECT_TRUE(loaded.IsEqual(c));
    EXPECT_TRUE(c.IsEqual(loaded));
    ASSERT_EQ(loaded.Layers.Count(), 2);
    const TSchicht& brick = *loaded.Layer(0);
    EXPECT_EQ(brick.GetString(TSchicht::fThickness), QStringLiteral("0.24"));
    EXPECT_EQ(brick.GetString(TSchicht::fInitialWC), QStringLiteral("12.5"));
    EXPECT_EQ(brick.Material.GetString(TDB_Material::fName), QStringLiteral("Brick"));
    ASSERT_EQ(brick.MonitorPositions.Count(), 2);
    EXPECT_EQ(brick.MonitorPositions.At(1)->GetString(Tmonitorpos::fDepthInLayer), QStringLiteral("0.12"));
    // FillComponent never sets the element id of a monitor position; the dashes are its initial
    // text and must survive the file as well.
    EXPECT_EQ(brick.MonitorPositions.At(1)->GetString(Tmonitorpos::fElementID), QStringLiteral("---"));
    ASSERT_EQ(brick.ManualSubdivisions.Count(), 1);
    EXPECT_EQ(brick.ManualSubdivisions.At(0)->GetString(Tunterteilung::fThickness), QStringLiteral("0.24"));
    EXPECT_EQ(brick.ManualSubdivisions.At(0)->GetString(Tunterteilung::fExpFactor), QStringLiteral("1.1"));
    const TSchicht& insulation = *loaded.Layer(1);
    EXPECT_FALSE(insulation.GetBoolean(TSchicht::fIncludeInSummary));
    ASSERT_EQ(insulation.Sources.Count(), 2);
    const TSource& moisture = *insulation.Sources.At(0);
    EXPECT_EQ(moisture.Kind(), TSource::kMoisture);
    EXPECT_EQ(moisture.Type(), 3);
    EXPECT_EQ(moisture.GetString(TSource::fDryingBufferMonths), QStringLiteral("TFTFTFTFTFTF"));
    EXPECT_EQ(moisture.GetString(TSource::fDryingBuffer), QStringLiteral("400"));
    EXPECT_EQ(insulation.Sources.At(1)->Kind(), TSource::kAirChange);
    EXPECT_EQ(insulation.Sources.At(1)->GetString(TSource::fAchValue), QStringLiteral("2.5"));
    EXPECT_EQ(loaded.GetString(TBauteil_LS::fR2), QStringLiteral("0.07"));

    // A difference anywhere below the component is seen; a copy is equal and independent.
    TBauteil_LS copy;
    // KopiujNaP copies from c into its argument. It is called again before each of the later
    // changes, so that every comparison sees exactly one difference: a source value, a surface
    // value, a missing monitor position.
    c.KopiujNaP(copy);
    EXPECT_TRUE(copy.IsEqual(c));
    copy.Layer(1)->Sources.At(1)->SetString(TSource::fAchValue, QStringLiteral("3"));
    EXPECT_FALSE(copy.IsEqual(c));
    EXPECT_EQ(c.Layer(1)->Sources.At(1)->GetString(TSource::fAchValue), QStringLiteral("2.5"));
    c.KopiujNaP(copy);
    copy.Surface.SetString(TOberflacheUbergang_LSR::fSdInt, QStringLiteral("3"));
    EXPECT_FALSE(copy.IsEqual(c));
    c.KopiujNaP(copy);
    copy.Layer(0)->MonitorPositions.Delete(0);
    EXPECT_FALSE(copy.IsEqual(c));
}

// The binary block stores the source list only if fHasSources was true when it was written, and
// the reader must follow the same rule or it would lose its place in the stream.
TEST_F(ComponentTest, OlderLayerBlockReadsTheSourceListOnlyWhenStored)
{
    for (const bool storedSources : { false, true }) {
        SCOPED_TRACE(storedSources);
        TSchicht written(3);
        written.SetString(TSchicht::fThickness, QStringLiteral("0.05"));
        written.SetBoolean(TSchicht::fHasSources, storedSources);
        written.MonitorPositions.Add(std::make_unique<Tmonitorpos>());
        // The source is present in both passes; only the flag decides whether it reaches the
        // buffer.
        written.Sources.Add(std::make_unique<TSource>(TSource::kMoisture));
        // The material block without function tables.
        written.Material.SetSmallInt(TDB_Material::fFunctionCount, 0);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        // Fields, the material block, the four lists, then the sources when the layer says it has them.
        written.WriteToFile(buffer);
        // Writing leaves the position at the end, so without going back the reader would find
        // nothing.
        buffer.seek(0);

        TSchicht read(1);
        // A heat source put in beforehand shows that reading replaces the list: afterwards there
        // is either no source or the single moisture source, never the old one.
        read.Sources.Add(std::make_unique<TSource>(TSource::kHeat));
        read.ReadFromFile(buffer);
        // Reader and writer must agree on the length of the block; a list skipped or read too many
        // would leave the position short of the end or fail earlier.
        EXPECT_EQ(buffer.pos(), buffer.size());
        // The flag is true after reading even when false was stored. It steers the reading of the
        // block and does not remain as a property of the layer.
        EXPECT_TRUE(read.GetBoolean(TSchicht::fHasSources));
        EXPECT_EQ(read.GetString(TSchicht::fThickness), QStringLiteral("0.05"));
        EXPECT_EQ(read.MonitorPositions.Count(), 1);
        ASSERT_EQ(read.Sources.Count(), storedSources ? 1 : 0);
        if (storedSources)
            EXPECT_EQ(read.Sources.At(0)->Kind(), TSource::kMoisture);
    }
}

TEST_F(ComponentTest, CheckThicknessAndLayerMessages)
{
    // The rows bracket the accepted range: 1e-12 fails and 1e-9 passes, 1e10 passes and 1e11
    // fails. Zero, negative, empty and non-numeric texts fail too.
    const struct {
        const char* thickness;
        bool ok;
    } cases[] = { { "0", false }, { "", false }, { "abc", false }, { "-0.1", false }, { "1e31", false },
        { "1e11", false }, { "1e-30", false }, { "1e-12", false }, { "0.1", true }, { "1e-9", true },
        { "1e10", true } };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.thickness);
        TSchicht layer(2);
        layer.SetString(TSchicht::fThickness, QLatin1String(k.thickness));
        EXPECT_EQ(layer.CheckThickness(), k.ok);
        EXPECT_EQ(layer.ThicknessValid, k.ok);
        if (!k.ok)
            EXPECT_EQ(layer.ErrorText, QStringLiteral("Layer: Layer2\r\nInvalid input for Thickness"));
    }

    // A new layer has no material: the message says so and names the layer.
    TSchicht empty(1);
    empty.SetString(TSchicht::fThickness, QStringLiteral("0.2"));
    EXPECT_FALSE(empty.HasMaterialData());
    EXPECT_FALSE(empty.CheckLayer(false));
    EXPECT_EQ(empty.ErrorText,
        QStringLiteral("Layer: Layer1\r\nThe layer has no material. Assign one from the Material Database or "
                       "enter its data under Material Data."));

    // The empty text leaves the design conductivity unset, and the layer still has to pass: this
    // value is not required by CheckLayer.
    TSchicht layer(1);
    MakeMaterial(layer.Material, QStringLiteral("Brick"), QString());
    EXPECT_TRUE(layer.HasMaterialData());
    layer.SetString(TSchicht::fThickness, QStringLiteral("0.2"));
    layer.SetString(TSchicht::fInitialWC, QStringLiteral("2000"));
    // The argument decides whether the initial water content is examined. With true, 2000 is
    // rejected; with false, the same text is ignored and InitialWCValue is 0.
    EXPECT_FALSE(layer.CheckLayer(true));
    EXPECT_EQ(
        layer.ErrorText, QStringLiteral("Layer: Brick\r\nInvalid input for Initial Moisture Conditions"));
    EXPECT_TRUE(layer.CheckLayer(false)) << layer.ErrorText.toStdString();
    EXPECT_EQ(layer.InitialWCValue, 0);
    layer.SetString(TSchicht::fInitialWC, QStringLiteral("15"));
    EXPECT_TRUE(layer.CheckLayer(true)) << layer.ErrorText.toStdString();
    EXPECT_DOUBLE_EQ(layer.InitialWCValue, 15);
    EXPECT_TRUE(layer.Material.IsCalcDataValid);

    // The material's validation decides and gives the message.
    layer.Material.SetString(TDB_Material::fBulkDensity, QStringLiteral("x"));
    EXPECT_FALSE(layer.CheckLayer(false));
    EXPECT_FALSE(layer.ErrorText.isEmpty());
    EXPECT_EQ(layer.ErrorText, layer.Material.ErrorText);
}

TEST_F(ComponentTest, InitialWaterContentFollowsTheStorageFunction)
{
    TSchicht layer(1);
    MakeMaterial(layer.Material, QStringLiteral("Brick"), QString());
    // The functions must be generated first, because SetInitialWaterContent takes its result from
    // the storage function at the given humidity.
    layer.Material.GenerateFunctions();
    layer.SetInitialWaterContent(0.8);
    double w = 0;
    ASSERT_TRUE(qstr::ParseFloatRange(layer.GetString(TSchicht::fInitialWC), w, 0, 1000));
    // The generated storage function passes through the reference water content at 80 %.
    EXPECT_NEAR(w, 9.2, 0.01);
    TSchicht empty(1);
    // A value is entered beforehand so that the empty text at the end proves it was cleared.
    // Without a usable storage function the old content must not stay, as it would look like a
    // result.
    empty.SetString(TSchicht::fInitialWC, QStringLiteral("5"));
    empty.Material.SetString(TDB_Material::fPorosity, QStringLiteral("x"));
    empty.Material.SetFunctionGenerated(1, false);
    empty.SetInitialWaterContent(0.5);
    EXPECT_TRUE(empty.GetString(TSchicht::fInitialWC).isEmpty());
}

TEST_F(ComponentTest, RainCoefficientsComeFromTheFirstHeight)
{
    TBauteil_LS c;
    c.SetDefaultRainCoefficients(); // no heights: unchanged
    EXPECT_EQ(c.GetString(TBauteil_LS::fR1), QStringLiteral("1"));
    // Both rows have R1 = 0 and differ in R2, so R2 = 0.07 shows that the first row was taken and
    // not the last.
    for (const auto& [name, r1, r2] :
        { std::tuple { "Low", "0", "0.07" }, std::tuple { "High", "0", "0.2" } }) {
        auto h = std::make_unique<TLS_Typ>(QStringLiteral("DB_Height"));
        // The fields are addressed by position: 0 is the name, 1 is R1 and 2 is R2. They must
        // exist before the texts are set.
        h->AddUnnamedTypedField(lkText, 50);
        h->AddUnnamedTypedField(lkText, 10);
        h->AddUnnamedTypedField(lkText, 10);
        h->SetString(0, QLatin1String(name));
        h->SetString(1, QLatin1String(r1));
        h->SetString(2, QLatin1String(r2));
        m_lookups.Heights.Add(std::move(h));
    }
    c.SetDefaultRainCoefficients();
    EXPECT_EQ(c.GetString(TBauteil_LS::fR1), QStringLiteral("0"));
    EXPECT_EQ(c.GetString(TBauteil_LS::fR2), QStringLiteral("0.07"));
}

TEST_F(ComponentTest, LayerConvertsItsLengthsAndSourcesIntoTheOtherSystem)
{
    TBauteil_LS c;
    FillComponent(c);
    TSchicht& brick = *c.Layer(0);
    TSchicht& insulation = *c.Layer(1);
    // The component has to be filled before this scope opens: its numbers are meant in system 0,
    // and ConvertUnits turns them into the system that is current when it is called.
    UnitSystemScope ip(1);
    brick.ConvertUnits();
    insulation.ConvertUnits();
    auto number = [](const QString& text) {
        double v = 0;
        EXPECT_TRUE(qstr::ParseFloatRange(text, v, -1e30, 1e30)) << text.toStdString();
        return v;
    };
    // 1 in = 0.0254 m
    EXPECT_NEAR(number(brick.GetString(TSchicht::fThickness)), 0.24 / 0.0254, 1e-4);
    // 1 lb/ft³ is 16.01846 kg/m³, so 12.5 becomes about 0.780.
    EXPECT_NEAR(number(brick.GetString(TSchicht::fInitialWC)), 12.5 / 16.01846, 1e-3);
    EXPECT_NEAR(
        number(brick.ManualSubdivisions.At(0)->GetString(Tunterteilung::fThickness)), 0.24 / 0.0254, 1e-3);
    // The expansion factor has no unit and must keep its text exactly; the same goes for the
    // fraction of the heat source below.
    EXPECT_EQ(brick.ManualSubdivisions.At(0)->GetString(Tunterteilung::fExpFactor), QStringLiteral("1.1"));
    EXPECT_NEAR(
        number(brick.MonitorPositions.At(1)->GetString(Tmonitorpos::fDepthInLayer)), 0.12 / 0.0254, 1e-3);
    EXPECT_NEAR(number(brick.Sources.At(0)->GetString(TSource::fDepthInLayer1)), 0.02 / 0.0254, 1e-3);
    EXPECT_EQ(brick.Sources.At(0)->GetString(TSource::fFraction), QStringLiteral("20"));
    const TSource& moisture = *insulation.Sources.At(0);
    EXPECT_NEAR(number(moisture.GetString(TSource::fSourceTermClipValue)), 80 / 16.01846, 1e-3);
    // Checked by converting back, which avoids repeating the factor here. The air height in the
    // next line was not set by FillComponent, so its initial value of 5 is what gets converted.
    EXPECT_NEAR(CurrentToSI(50, number(moisture.GetString(TSource::fDryingBuffer))), 400, 0.01);
    EXPECT_NEAR(CurrentToSI(18, number(moisture.GetString(TSource::fAirHeight))), 5, 1e-3);
}

TEST_F(ComponentTest, TotalsOfThicknessResistanceAndUValue)
{
    struct Case {
        const char* label;
        int system;
        std::vector<std::pair<const char*, const char*>> layers; // thickness, design conductivity
        int form; // 0 coefficients, 1 resistances
        const char *exterior, *interior;
        // Expected results; -1 stands for a total that cannot be calculated.
        double thickness, resistance, uValue;
    };
    // 0.4 + 2.5 = 2.9. With the coefficients 25 and 8 the U-value is 1 / (0.04 + 2.9 + 0.125),
    // about 0.326. A coefficient of 0 means no heat passes the surface, so that row expects 0 and
    // not -1. In the IP row 12 in are 1 ft, giving 1 / 0.5 = 2 and 1 / (0.5 + 2 + 0.5) = 1/3.
    const double r = 0.24 / 0.6 + 0.1 / 0.04;
    const Case cases[] = {
        { "two layers, coefficients", 0, { { "0.24", "0.6" }, { "0.1", "0.04" } }, 0, "25", "8", 0.34, r,
            1 / (1 / 25.0 + r + 1 / 8.0) },
        { "two layers, resistances", 0, { { "0.24", "0.6" }, { "0.1", "0.04" } }, 1, "0.04", "0.13", 0.34, r,
            1 / (0.04 + r + 0.13) },
        { "conductivity 0", 0, { { "0.24", "0.6" }, { "0.1", "0" } }, 0, "25", "8", 0.34, -1, -1 },
        { "exterior coefficient 0", 0, { { "0.24", "0.6" } }, 0, "0", "8", 0.24, 0.4, 0 },
        { "invalid thickness", 0, { { "0.24", "0.6" }, { "x", "0.04" } }, 0, "25", "8", -1, -1, -1 },
        { "invalid surface", 0, { { "0.24", "0.6" } }, 0, "", "8", 0.24, 0.4, -1 },
        // IP: the thickness in inches enters the resistance in feet.
        { "IP thickness in feet", 1, { { "12", "0.5" } }, 1, "0.5", "0.5", 12, 2, 1 / 3.0 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        UnitSystemScope system(k.system);
        TBauteil_LS c;
        // Removes the layer that the constructor adds; it would otherwise enter the sums.
        c.Layers.ClearItems();
        for (const auto& [d, lambda] : k.layers) {
            auto layer = std::make_unique<TSchicht>(c.Layers.Count() + 1);
            layer->SetString(TSchicht::fThickness, QLatin1String(d));
            layer->Material.SetString(TDB_Material::fDesignConductivity, QLatin1String(lambda));
            c.Layers.Add(std::move(layer));
        }
        c.Surface.SetSmallInt(TOberflacheUbergang_LSR::fHeatTransferForm, int16_t(k.form));
        c.Surface.SetString(TOberflacheUbergang_LSR::fHeatTransferExt, QLatin1String(k.exterior));
        c.Surface.SetString(TOberflacheUbergang_LSR::fHeatTransferInt, QLatin1String(k.interior));
        const ComponentTotals t = CalcComponentTotals(c, 0.8);
        EXPECT_NEAR(t.thickness, k.thickness, 1e-12);
        EXPECT_NEAR(t.resistance, k.resistance, 1e-12);
        EXPECT_NEAR(t.uValue, k.uValue, 1e-12);
        const ComponentTotalsTexts texts = ComponentTotalsText(c, 0.8);
        // The dashes must appear exactly when the number is negative. A U-value of 0 is a valid
        // result and is shown as a number.
        EXPECT_EQ(texts.resistance == QStringLiteral("---"), k.resistance < 0);
        EXPECT_EQ(texts.uValue == QStringLiteral("---"), k.uValue < 0);
        EXPECT_EQ(texts.thickness == QStringLiteral("---"), k.thickness < 0);
    }

    // The texts: two decimals for thickness and resistance, three for the U-value, with the units.
    TBauteil_LS c;
    c.Layer(0)->SetString(TSchicht::fThickness, QStringLiteral("0.24"));
    c.Layer(0)->Material.SetString(TDB_Material::fDesignConductivity, QStringLiteral("0.6"));
    c.Surface.SetSmallInt(TOberflacheUbergang_LSR::fHeatTransferForm, 1);
    c.Surface.SetString(TOberflacheUbergang_LSR::fHeatTransferExt, QStringLiteral("0.04"));
    c.Surface.SetString(TOberflacheUbergang_LSR::fHeatTransferInt, QStringLiteral("0.13"));
    const ComponentTotalsTexts texts = ComponentTotalsText(c, -1);
    EXPECT_EQ(texts.thickness, QStringLiteral("0.24 ") + QuantityUnitText(0));
    EXPECT_EQ(texts.resistance, QStringLiteral("0.40 ") + QuantityUnitText(10));
    // 1 / (0.04 + 0.4 + 0.13) = 1 / 0.57 = 1.7544, shown as 1.754.
    EXPECT_EQ(texts.uValue, QStringLiteral("1.754 ") + QuantityUnitText(13));
}
