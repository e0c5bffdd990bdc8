// SPDX-License-Identifier: MIT
// Film parameters and measured-data references: defaults by unit system, the film-file layout with
// element positions, layer starts, scale texts and the unit switch, and the measured curves.
#include "NumericText.h"
#include "TFilmParameter_LSR.h"
#include "TPTFiler.h"
#include "UnitSystem.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using F = TFilmParameter_LSR;

// Adds a layer at the end of the list, which takes over its ownership. The element count is stored
// as a 16-bit number, so callers must stay within that range.
void AddLayer(F& film, const QString& name, double thickness, int elements)
{
    auto layer = std::make_unique<TSchicht_Film>();
    layer->SetString(TSchicht_Film::fName, name);
    layer->SetDouble(TSchicht_Film::fThickness, thickness);
    layer->SetSmallInt(TSchicht_Film::fElementCount, int16_t(elements));
    film.Layers().Add(std::move(layer));
}

} // namespace

TEST(FilmParameterTest, DefaultsByUnitSystem)
{
    // The defaults are texts such as "0.6", so the separator must be fixed before a record is
    // created.
    ScopedDecimalSeparator point(QLatin1Char('.'));
    // The entries follow the order of the scale fields from ScaleFirst on, one row for each unit
    // system.
    const struct {
        int system;
        std::vector<const char*> scales; // fields 10..22
    } cases[] = {
        { 0, { "-20", "40", "20", "0", "500", "100", "0", "100", "20", "0", "3", "0.6", "5" } },
        { 1, { "-10", "110", "40", "0", "50", "10", "0", "100", "20", "0", "0.5", "0.1", "2" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        // Has to be in place before the record is constructed, because the constructor chooses the
        // default scales.
        UnitSystemScope units(c.system);
        F film;
        EXPECT_EQ(film.Name(), QStringLiteral(".Filmparameter"));
        ASSERT_EQ(film.FieldCount(), F::FieldTotal);
        for (int i = 0; i < F::ScaleCount; ++i)
            EXPECT_EQ(film.GetString(F::ScaleFirst + i), QLatin1String(c.scales[size_t(i)])) << i;
        // Switches 2 to 8 start on; only 9, which keeps the water-content scale, starts off.
        for (int i = 2; i <= 9; ++i)
            EXPECT_EQ(film.GetBoolean(i), i <= 8) << i;
        EXPECT_EQ(film.GetString(24), QStringLiteral("1"));
        EXPECT_TRUE(film.GetString(23).isEmpty());
        EXPECT_EQ(film.GetSmallInt(F::fUnitSystem), c.system);
        EXPECT_EQ(film.Layers().Count(), 0);
        EXPECT_TRUE(film.ElementPositions.empty());
    }
    // The decimal separator of number texts applies to the non-integer defaults.
    ScopedDecimalSeparator comma(QLatin1Char(','));
    // A new record is built here because the separator is applied when the defaults are written,
    // not when they are read.
    EXPECT_EQ(F().GetString(F::fPressureStep), QStringLiteral("0,6"));
}

TEST(FilmParameterTest, LayerStarts)
{
    // There is one more start than there are layers. Inner boundaries are 1 plus the elements so
    // far, the first entry is 2 and the last is the total: 10, 20 and 5 elements give 2, 1 + 10 =
    // 11, 1 + 30 = 31 and 35. With no layers only the 2 remains.
    const struct {
        std::vector<int> elements;
        std::vector<int> starts;
    } cases[] = {
        { { 10, 20, 5 }, { 2, 11, 31, 35 } },
        { { 7 }, { 2, 7 } },
        { {}, { 2 } },
    };
    for (const auto& c : cases) {
        F film;
        for (int e : c.elements)
            AddLayer(film, QStringLiteral("L"), 1, e);
        film.BuildLayerIndex();
        EXPECT_EQ(film.LayerStarts, c.starts);
        EXPECT_EQ(film.LayerCount, int(c.elements.size()));
    }
}

TEST(FilmParameterTest, FilmFileLayoutRoundTrip)
{
    F film;
    film.SetString(F::fTitle, QStringLiteral("Case 1"));
    film.SetString(F::fExportFileName, QStringLiteral("film.fid"));
    film.SetDouble(F::fTotalThickness, 36.5);
    AddLayer(film, QStringLiteral("Brick"), 24, 2);
    AddLayer(film, QStringLiteral("Plaster"), 1.5, 1);
    // Must agree with the number of positions set next, since the reader takes from this field how
    // many doubles to expect: 2 + 1 elements make 3.
    film.SetSmallInt(F::fElementCount, 3);
    film.ElementPositions = { 0.5, 12.25, 36.0 };
    film.CachedValues = { 1, 2, 3, 4, 5, 6, 7, 8 };
    // Copies the cached values into their fields; without it WriteToFile would not carry them, as
    // it writes the fields.
    film.StoreCachedValues();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(film.GetDouble(F::fCachedFirst + i), i + 1);

    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    film.WriteToFile(buffer);
    const qint64 size = buffer.size();
    // The positions close the block: three 8-byte doubles.
    EXPECT_EQ(buffer.data().right(8), QByteArray::fromHex("0000000000004240")); // 36.0
    buffer.seek(0);
    F read;
    read.ReadFromFile(buffer);
    // Reading must stop exactly at the end of the block, or whatever follows it in a film file
    // would be read from the wrong place.
    EXPECT_EQ(buffer.pos(), size);
    EXPECT_TRUE(read.IsEqual(film));
    EXPECT_EQ(read.ElementPositions, film.ElementPositions);
    ASSERT_EQ(read.Layers().Count(), 2);
    EXPECT_EQ(read.Layers().At(1)->GetString(TSchicht_Film::fName), QStringLiteral("Plaster"));

    // Without the to-file flag only the fields are written.
    QBuffer fieldsOnly;
    ASSERT_TRUE(fieldsOnly.open(QIODevice::ReadWrite));
    film.WriteToFile(fieldsOnly, false);
    QBuffer layers;
    ASSERT_TRUE(layers.open(QIODevice::ReadWrite));
    film.Layers().WriteToFile(layers);
    // The full block is the fields, then the layers, then 3 * 8 = 24 bytes of positions, so the
    // sizes must add up with nothing left over.
    EXPECT_EQ(fieldsOnly.size() + layers.size() + 3 * 8, size);

    // Fewer positions than field 27 asks for: a truncated file is refused, not read past its end.
    QByteArray truncated = buffer.data();
    // Four bytes cut the last position in half, so the fields and layers still read well and only
    // the positions fall short.
    truncated.chop(4);
    // The buffer works directly on this array, which therefore has to live as long as the buffer.
    QBuffer shortBuffer(&truncated);
    ASSERT_TRUE(shortBuffer.open(QIODevice::ReadOnly));
    F broken;
    EXPECT_THROW(broken.ReadFromFile(shortBuffer), ERecordError);

    // Loading empties the positions; a record named with "." writes nothing through the filer.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedFilerSlot slot;
    const QString path = dir.filePath(QStringLiteral("f.xml"));
    OpenFiler(path, fkXML, fmCreate, QStringLiteral("VELM1D"));
    film.Save();
    CloseFiler();
    OpenFiler(path, fkXML, fmOpenRead);
    read.Load();
    CloseFiler();
    EXPECT_TRUE(read.ElementPositions.empty());
    // The title is still the one read from the buffer earlier, as the file held nothing to replace
    // it.
    EXPECT_EQ(read.GetString(F::fTitle), QStringLiteral("Case 1"));
}

TEST(FilmParameterTest, ScaleTextsAndUnitSwitch)
{
    F film; // SI
    // A step of zero is a readable number but not a usable one, whereas "abc" below is not a
    // number at all; the two cover both ways to become invalid.
    film.SetString(F::fRHStep, QStringLiteral("0"));
    film.SetString(F::fWCMax, QStringLiteral("abc"));
    ParseFilmScaleTexts(film);
    EXPECT_TRUE(film.ScaleValues[0].valid);
    EXPECT_EQ(film.ScaleValues[0].value, -20);
    EXPECT_FALSE(film.ScaleValues[F::fRHStep - F::ScaleFirst].valid); // a step below 0.001
    EXPECT_FALSE(film.ScaleValues[F::fWCMax - F::ScaleFirst].valid);
    // An unreadable text leaves 1.0 as its value, so the valid flag is what tells it from a real
    // 1.
    EXPECT_EQ(film.ScaleValues[F::fWCMax - F::ScaleFirst].value, 1.0);

    ConvertFilmParameterUnits(film); // same system: nothing
    EXPECT_EQ(film.GetString(F::fTempMin), QStringLiteral("-20"));

    UnitSystemScope ip(1);
    ConvertFilmParameterUnits(film);
    EXPECT_EQ(film.GetSmallInt(F::fUnitSystem), 1);
    // Temperatures and temperature steps convert differently: -20 becomes -20 * 1.8 + 32 = -4, but
    // the step of 20 is a difference and becomes 20 * 1.8 = 36 without the offset.
    const struct {
        int field;
        double expected;
    } converted[] = {
        { F::fTempMin, -4 },
        { F::fTempMax, 104 },
        { F::fTempStep, 36 },
        { F::fWCStep, ConvertUnits(6, false, 100) },
        { F::fPressureMax, ConvertUnits(19, false, 3) },
        { F::fLengthStep, ConvertUnits(16, false, 5) },
    };
    for (const auto& c : converted) {
        double v = 0;
        ASSERT_TRUE(qstr::ParseFloatRange(film.GetString(c.field), v, -1e30, 1e30)) << c.field;
        // The converted number has been through a text, so the tolerance is relative, about 0.1
        // for 104, and does not drop below 0.001 for small values.
        EXPECT_NEAR(v, c.expected, 1e-3 * std::max(1.0, std::fabs(c.expected))) << c.field;
        EXPECT_TRUE(film.ScaleValues[size_t(c.field - F::ScaleFirst)].valid) << c.field;
    }
    // Relative humidity is a percentage in both systems, so its texts stay the same.
    EXPECT_EQ(film.GetString(F::fRHMin), QStringLiteral("0"));
    EXPECT_EQ(film.GetString(F::fRHMax), QStringLiteral("100"));
    // The two texts marked invalid above are carried over as typed instead of being converted.
    EXPECT_EQ(film.GetString(F::fRHStep), QStringLiteral("0"));
    EXPECT_EQ(film.GetString(F::fWCMax), QStringLiteral("abc"));

    // Switch 9 keeps the water-content scale.
    UnitSystemScope si(0);
    F keep;
    // Marks the record as IP while SI is active, so the conversion has work to do and an unchanged
    // 50 is due to the switch alone.
    keep.SetSmallInt(F::fUnitSystem, 1);
    keep.SetBoolean(F::fKeepWaterContentScale, true);
    keep.SetString(F::fWCMax, QStringLiteral("50"));
    ConvertFilmParameterUnits(keep);
    EXPECT_EQ(keep.GetString(F::fWCMax), QStringLiteral("50"));
    // The record counts as SI afterwards even though one scale was kept, so a second call would
    // not convert it again.
    EXPECT_EQ(keep.GetSmallInt(F::fUnitSystem), 0);
}

TEST(FilmParameterTest, MeasuredDataReferences)
{
    TMessDaten_TypLS m;
    EXPECT_EQ(m.Name(), QStringLiteral("MeasuringData"));
    ASSERT_EQ(m.FieldCount(), 10);
    m.SetString(TMessDaten_TypLS::fCoursesFileName, QStringLiteral("M_0.tmp"));
    m.SetLongInt(TMessDaten_TypLS::fCoursesRowCount, 8760);
    auto curve = std::make_unique<TKurve_TypLS>();
    curve->SetString(TKurve_TypLS::fName, QStringLiteral("Measured T"));
    curve->SetBoolean(TKurve_TypLS::fIsMeasuredCurve, true);
    m.CoursesCurves().Add(std::move(curve));
    // One default curve is enough: clearing this list in the copy makes it the only difference
    // IsEqual can find.
    m.ProfilesCurves().Add(std::make_unique<TKurve_TypLS>());

    TMessDaten_TypLS copy;
    m.KopiujNaP(copy);
    EXPECT_TRUE(copy.IsEqual(m));
    copy.ProfilesCurves().ClearItems();
    EXPECT_FALSE(copy.IsEqual(m));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedFilerSlot slot;
    for (const int kind : { int(fkBinary), int(fkXML) }) {
        const QString path = dir.filePath(QStringLiteral("m%1").arg(kind));
        OpenFiler(path, kind, fmCreate, QStringLiteral("VELM1D"));
        m.Save();
        CloseFiler();
        TMessDaten_TypLS loaded;
        OpenFiler(path, kind, fmOpenRead);
        loaded.Load();
        CloseFiler();
        EXPECT_TRUE(loaded.IsEqual(m)) << kind;
        // Checked on a curve that loading created, so the flag has to be right without any help
        // from the test.
        EXPECT_FALSE(loaded.CoursesCurves().At(0)->HasOwnSection());
    }
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    m.WriteToFile(buffer);
    // Back to the start, since the block is read from where the buffer stands.
    buffer.seek(0);
    TMessDaten_TypLS read;
    read.ReadFromFile(buffer);
    EXPECT_TRUE(read.IsEqual(m));
}
