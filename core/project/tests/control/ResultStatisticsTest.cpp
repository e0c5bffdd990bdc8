// SPDX-License-Identifier: MIT
// Result statistics: fields, scalars, persistence, copy and compare, the unit switch of the quantity texts
// and the report page on a recording canvas.
#include "DatePattern.h"
#include "DayNumbers.h"
#include "NumericText.h"
#include "RecordingCanvas.h"
#include "TBauteil_LS.h"
#include "TErgRechnung_LSR.h"
#include "TPTFiler.h"
#include "TSteuerParameter_LSR.h"
#include "Trys_Objekt.h"
#include "UnitSystem.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using E = TErgRechnung_LSR;

// Each quantity field gets its own index as text, so field 4 holds "4.5" and field 11 holds
// "11.5". The tests below expect such texts and would change if the fields were renumbered.
void Fill(E& e)
{
    e.SetString(E::fComputingTime, QStringLiteral("00:01:23"));
    e.SetString(E::fConvFailureCount, QStringLiteral("2"));
    e.SetDouble(E::fComputingDateStamp, EncodeDateTime(2026, 12, 13, 21.5));
    // Fields are picked by having a quantity, so a new quantity field is filled without a change
    // here. The others stay as they were.
    for (int field = 0; field < E::FieldTotal; ++field)
        if (E::FieldQuantity(field) != 0)
            e.SetString(field, QStringLiteral("%1.5").arg(field));
    auto layer = std::make_unique<TSchichtErg>();
    layer->SetString(TSchichtErg::fLayerName, QStringLiteral("Brick"));
    // The four contents are 10, 20, 30 and 40, and the 40 lands in fWCMax.
    for (int i = 0; i < 4; ++i)
        layer->SetDouble(TSchichtErg::fWCStart + i, 10.0 * (i + 1));
    e.LayerResults().Add(std::move(layer));
}

// The canvas is declared before the drawing object that paints on it, so it outlives it. The texts
// come back in drawing order, which the report test uses to compare positions.
QStringList DrawTexts(const E& e, bool partOfPage, const std::vector<StatisticsSourceRow>& sources = {})
{
    RecordingCanvas canvas;
    Trys_Objekt rys;
    rys.InitForCanvas(1, 2100, true, &canvas);
    e.DrawReportPage(rys, partOfPage, sources);
    rys.FinishDrawing();
    return canvas.TextStrings();
}

} // namespace

TEST(ResultStatisticsTest, FieldsAndScalars)
{
    E e;
    EXPECT_EQ(e.Name(), QStringLiteral("ResultStatistic"));
    ASSERT_EQ(e.FieldCount(), E::FieldTotal);
    for (int i = 0; i < E::FieldTotal; ++i) {
        // Text fields start empty and the others at 0, so the kind of the field decides which
        // getter is asked.
        if (e.FieldData(i)->Kind() == lkText) {
            EXPECT_TRUE(e.GetString(i).isEmpty()) << i;
        } else {
            EXPECT_EQ(e.GetDouble(i), 0.0) << i;
        }
    }
    TScalarList scalars = e.GetScalars();
    ASSERT_EQ(scalars.Count(), 17);
    // Scalars are numbered without gaps while their ids are field indexes. Positions 0 to 7 hold
    // fields 4 to 11, position 8 jumps to field 15 and position 16 holds field 23, which makes 8 +
    // 9 = 17.
    const struct {
        int index, id;
        int32_t quantity;
    } expected[] = { { 0, 4, 15 }, { 5, 9, 45 }, { 6, 10, 45 }, { 7, 11, 15 }, { 8, 15, 15 }, { 14, 21, 45 },
        { 16, 23, 15 } };
    for (const auto& x : expected) {
        EXPECT_EQ(scalars.Item(x.index)->Id(), x.id);
        EXPECT_EQ(E::FieldQuantity(x.id), x.quantity);
    }
    EXPECT_EQ(E::FieldQuantity(E::fComputingTime), 0);
}

TEST(ResultStatisticsTest, SaveLoadCopyCompare)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedFilerSlot slot;
    E saved;
    Fill(saved);
    for (const int kind : { int(fkBinary), int(fkCompressed), int(fkXML) }) {
        SCOPED_TRACE(kind);
        const QString path = dir.filePath(QStringLiteral("e%1").arg(kind));
        OpenFiler(path, kind, fmCreate, QStringLiteral("VELM1D"));
        saved.Save();
        CloseFiler();
        E loaded;
        OpenFiler(path, kind, fmOpenRead);
        loaded.Load();
        CloseFiler();
        EXPECT_TRUE(loaded.IsEqual(saved));
        // fBalance2 is field 11, hence the "11.5" given by Fill.
        EXPECT_EQ(loaded.GetString(E::fBalance2), QStringLiteral("11.5"));
        EXPECT_EQ(loaded.LayerResults().At(0)->GetDouble(TSchichtErg::fWCMax), 40.0);
    }

    // The quantity texts and layer contents are scalars with their units.
    const QString path = dir.filePath(QStringLiteral("e.xml"));
    OpenFiler(path, fkXML, fmCreate, QStringLiteral("VELM1D"));
    saved.Save();
    CloseFiler();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(&file));
    const QDomElement statistic = doc.documentElement().firstChildElement(QStringLiteral("ResultStatistic"));
    // A quantity text has no element of its own; it appears under Scalars with its id, name and
    // unit.
    EXPECT_TRUE(statistic.firstChildElement(QStringLiteral("HeatFluxLeft")).isNull());
    const QDomElement scalar
        = statistic.firstChildElement(QStringLiteral("Scalars")).firstChildElement(QStringLiteral("Scalar"));
    // Field 4 is the first one with a quantity, so it leads the list.
    EXPECT_EQ(scalar.attribute(QStringLiteral("id")), QStringLiteral("4"));
    EXPECT_EQ(scalar.attribute(QStringLiteral("name")), QStringLiteral("MoisFluxLeftCap"));
    EXPECT_EQ(scalar.attribute(QStringLiteral("unit")), QuantityUnitText(15));
    // The last scalar of the layer is taken, which checks that fWCMax closes the list and carries
    // the water-content unit.
    const QDomElement layerScalar = statistic.firstChildElement(QStringLiteral("LayerResults"))
                                        .firstChildElement(QStringLiteral("LayerResult"))
                                        .firstChildElement(QStringLiteral("Scalars"))
                                        .lastChildElement(QStringLiteral("Scalar"));
    EXPECT_EQ(layerScalar.attribute(QStringLiteral("name")), QStringLiteral("WCMax"));
    EXPECT_EQ(layerScalar.attribute(QStringLiteral("unit")), QuantityUnitText(6));

    E copy;
    saved.KopiujNaP(copy);
    EXPECT_TRUE(copy.IsEqual(saved));
    // Fill gives multiples of ten, so 0.5 is sure to be a change, and it sits in a layer rather
    // than in a direct field.
    copy.LayerResults().At(0)->SetDouble(TSchichtErg::fWCMin, 0.5);
    EXPECT_FALSE(copy.IsEqual(saved));

    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    saved.WriteToFile(buffer);
    buffer.seek(0);
    E read;
    read.ReadFromFile(buffer);
    EXPECT_TRUE(read.IsEqual(saved));
}

TEST(ResultStatisticsTest, UnitSwitchReadsWholeTexts)
{
    // The converted texts are searched for '.' at the end of the test, so the separator must not
    // depend on the machine's locale.
    ScopedDecimalSeparator point(QLatin1Char('.'));
    // The texts are ones that a cut at 8 characters would spoil: "123456789" would become
    // 12345678, a tenth of the value, and "1.2345E-05" would lose the digits of its exponent. The
    // others try a decimal comma and a text that is no number.
    const struct {
        const char* text;
        int field;
    } cases[] = {
        { "123456789", E::fBalance1 }, // more than 8 characters
        { "1.2345E-05", E::fTotalWCMin },
        { "-0.123456789", E::fMoisFluxLeft }, // 12 characters
        { "2,5", E::fHeatFluxLeft },
        { "abc", E::fTotalWCEnd },
    };
    E e;
    for (const auto& c : cases)
        e.SetString(c.field, QLatin1String(c.text));
    {
        // The switch lasts for this block only. At its end the former system returns, and the
        // second conversion below then goes the other way.
        UnitSystemScope ip(1);
        ConvertResultUnits(e);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            if (QLatin1String(c.text) == QLatin1String("abc")) {
                // A result text that cannot be read is emptied, unlike a picture limit, which
                // stays as typed. On the way back it is still empty and is skipped.
                EXPECT_TRUE(e.GetString(c.field).isEmpty());
                continue;
            }
            double original = 0, converted = 0;
            ASSERT_TRUE(qstr::ParseFloatRange(QLatin1String(c.text), original, -1e300, 1e300));
            ASSERT_TRUE(qstr::ParseFloatRange(e.GetString(c.field), converted, -1e300, 1e300));
            // The expected value is converted at full precision, so what remains between the two
            // is the rounding of the text.
            const double expected = ConvertUnits(E::FieldQuantity(c.field), false, original);
            // Ten characters leave large values two significant digits in exponent form.
            const double tolerance = std::fabs(expected) >= 100000 ? 0.05 : 1e-3;
            // The fixed 1e-4 is for values near zero: for one around 1e-5 the relative part would
            // allow only about 1e-8, far less than a text with four decimals can hold.
            EXPECT_NEAR(converted, expected, tolerance * std::fabs(expected) + 1e-4)
                << e.GetString(c.field).toStdString();
        }
    }
    ConvertResultUnits(e);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = e.GetString(c.field);
        if (text.isEmpty())
            continue;
        // Back in SI: the value again, written with 4 decimals (or as exponent text for small values).
        double back = 0, original = 0;
        ASSERT_TRUE(qstr::ParseFloatRange(text, back, -1e300, 1e300));
        ASSERT_TRUE(qstr::ParseFloatRange(QLatin1String(c.text), original, -1e300, 1e300));
        EXPECT_NEAR(
            back, original, (std::fabs(original) >= 100000 ? 0.05 : 2e-3) * std::fabs(original) + 1e-4);
        if (std::fabs(original) > 1e-6 && std::fabs(original) < 100000) {
            // The characters after the point are counted: for a text such as "-0.1235" that is 7 -
            // 2 - 1 = 4.
            EXPECT_EQ(text.size() - text.indexOf(QLatin1Char('.')) - 1, 4) << text.toStdString();
        }
    }
}

TEST(ResultStatisticsTest, ReportPage)
{
    E empty;
    // Without results the page consists of the message alone, and as part of a larger page it also
    // leaves out its heading.
    for (const bool part : { false, true }) {
        const QStringList texts = DrawTexts(empty, part);
        QStringList expected;
        if (!part)
            expected << QStringLiteral("Results from Last Calculation");
        expected << QStringLiteral("No calculation results available.");
        EXPECT_EQ(texts, expected);
    }

    E e;
    Fill(e);
    e.SetString(E::fAbortDate, QStringLiteral("01.02.2027 03:00"));
    TSteuerParameter_LSR control;
    control.Profiles().Profile(0)->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2026, 10, 1));
    // The time is added to the date and rounded to whole days, so a start on 1 October is printed
    // as 2 October.
    control.Profiles().Profile(0)->SetDouble(TZeitProfil_LSR::fTime, 0.75); // rounds to the next day
    e.ControlParameters = &control;
    // The kinds 0, 1 and 2 are heat, moisture and air change, one row of each.
    std::vector<StatisticsSourceRow> sources = {
        { QStringLiteral("Heater"), 0, 0, QStringLiteral("12.5"), QString() },
        { QStringLiteral("Leak"), 1, 2, QString(), QStringLiteral("0.75") },
        { QStringLiteral("Vent"), 2, 0, QStringLiteral("1"), QStringLiteral("2") },
    };
    const QStringList texts = DrawTexts(e, false, sources);
    // Whole texts are compared, not parts of them. "4.5  5.5" is therefore one drawn text that
    // holds fields 4 and 5, and "8.5" is field 8.
    for (const char* t : { "Status of Calculation", "Computing Time", "00:01:23", "Calculation aborted at ",
             "01.02.2027 03:00", "Check for numerical quality", "Balance 1", "8.5", "4.5  5.5",
             "Total Water Content", "Layer/Material", "Brick", "Time Integral of fluxes",
             "Hygrothermal Sources", "Clipped Moisture Sources", "Heater (Heat Source)", "12.5",
             "Vent (Air Change Source)" })
        EXPECT_TRUE(texts.contains(QLatin1String(t))) << t;
    // The start is the rounded date. The end is not set in this test and follows from the control
    // parameters as constructed.
    const QString period = FormatDatePattern(ShortDateFormat(), EncodeDateTime(2026, 10, 2))
        + QStringLiteral(" / ") + FormatDatePattern(ShortDateFormat(), EncodeDateTime(2029, 10, 1));
    EXPECT_TRUE(texts.contains(period)) << texts.join(QLatin1Char('|')).toStdString();
    const QString infiltration = QStringLiteral("Leak (") + SourceCaption(1, 2) + QLatin1Char(')');
    // Only the start of the caption is fixed, and the next line asks that something follows it, so
    // the wording for moisture type 2 may change without breaking the test.
    EXPECT_TRUE(infiltration.startsWith(QStringLiteral("Leak (Moisture Source; ")));
    EXPECT_GT(SourceCaption(1, 2).size(), QStringLiteral("Moisture Source; ").size());
    // A label longer than its column goes on over the next lines of its row: the index of its first line,
    // -1 when its words are not all drawn.
    auto drawnAt = [&](const QString& full) -> qsizetype {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // An empty text would count as the start of any label, so it is passed over.
            if (texts[i].isEmpty() || !full.startsWith(texts[i]))
                continue;
            QString rest = full.mid(texts[i].size()).trimmed();
            // The rest of the label is eaten up piece by piece: after "Leak (Moisture" it would
            // begin with "Source;". Texts that do not fit are skipped, because other columns of
            // the row may be drawn in between.
            for (qsizetype j = i + 1; j < texts.size() && !rest.isEmpty(); ++j)
                if (!texts[j].isEmpty() && rest.startsWith(texts[j]))
                    rest = rest.mid(texts[j].size()).trimmed();
            if (rest.isEmpty())
                return i;
        }
        return -1;
    };
    EXPECT_GE(drawnAt(infiltration), 0) << texts.join(QLatin1Char('|')).toStdString();
    // Type 0 adds nothing to the caption, and a kind beyond the three gives an empty one.
    EXPECT_EQ(SourceCaption(1, 0), QStringLiteral("Moisture Source"));
    EXPECT_TRUE(SourceCaption(3, 0).isEmpty());
    // Air-change sources are listed with the heat and with the moisture sources.
    EXPECT_EQ(texts.count(QStringLiteral("Vent (Air Change Source)")), 2);
    // indexOf gives -1 for a text that is missing, which would pass this comparison, but the list
    // of expected texts above has already asked for the heater.
    EXPECT_LT(texts.indexOf(QStringLiteral("Heater (Heat Source)")),
        texts.indexOf(QStringLiteral("Moisture Sources")));
    EXPECT_GT(drawnAt(infiltration), texts.indexOf(QStringLiteral("Clipped Moisture Sources")));
    // The layer table shows the SI contents with 2 decimals.
    EXPECT_TRUE(texts.contains(QStringLiteral("40.00")));
}

TEST(ResultStatisticsTest, SourcesOfTheComponentInLayerOrder)
{
    TBauteil_LS component;
    const struct {
        int layer, kind, type;
        const char *name, *heat, *moisture;
    } sources[]
        = { { 0, TSource::kHeat, 1, "Sun", "3.5", "0" }, { 1, TSource::kMoisture, 2, "Leak", "0", "0.25" },
              { 1, TSource::kAirChange, 0, "Vent", "1.5", "0.5" } };
    // Layers are numbered from 1 when they are made, while component.Layer() below takes an index
    // from 0.
    for (int l = 0; l < 2; ++l)
        component.Layers.Add(std::make_unique<TSchicht>(l + 1));
    for (const auto& s : sources) {
        auto source = std::make_unique<TSource>(s.kind);
        source->SetLongInt(TSource::fTypeID, s.type);
        source->SetString(TSource::fName, QLatin1String(s.name));
        source->SetString(TSource::fSumHeat, QLatin1String(s.heat));
        source->SetString(TSource::fSumMoisture, QLatin1String(s.moisture));
        component.Layer(s.layer)->Sources.Add(std::move(source));
    }
    // The rows come layer by layer and, within a layer, in the order the sources were added: "Sun"
    // from the first, then "Leak" and "Vent" from the second. That is also the order of the table.
    const std::vector<StatisticsSourceRow> rows = StatisticsSources(component);
    // The loop uses the row index on the table too, so a wrong count has to stop the test here.
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, QLatin1String(sources[i].name));
        EXPECT_EQ(rows[i].kind, sources[i].kind);
        EXPECT_EQ(rows[i].type, sources[i].type);
        // Totals are passed on as texts without change, so a "0" stays "0" and is not blanked.
        EXPECT_EQ(rows[i].heatTotal, QLatin1String(sources[i].heat));
        EXPECT_EQ(rows[i].moistureTotal, QLatin1String(sources[i].moisture));
    }
}

// The water-content tables give a long layer name the room the value columns can spare: the first column
// keeps its designed 6 cm for short names, grows to a long name's width plus its offsets, and stops where the
// value columns would no longer hold their widest text; the table stays 17 cm wide.
TEST(ResultStatisticsTest, WaterContentColumnsMakeRoomForLongNames)
{
    // A name of 8.5 needs 9.0 with its offsets, which leaves (17 - 9) / 4 = 2.0 for each value
    // column. Values of 1.5 need 1.95, so a name of 14.0 gets at most 17 - 4 * 1.95 = 9.2. Values
    // of 2.5 would leave the first column less than 6, so nothing is moved.
    const struct {
        double widestName, widestValue; // [cm]
        double first, value;
    } cases[] = {
        { 3.0, 1.2, 6.0, 2.75 }, // short names: the designed split
        { 8.5, 1.2, 9.0, 2.0 }, // a long name fits whole
        { 14.0, 1.5, 9.2, 1.95 }, // a very long one gets what the values can spare
        { 8.5, 2.5, 6.0, 2.75 }, // wide values keep the designed split
    };
    for (const auto& c : cases) {
        const TErgRechnung_LSR::WaterContentColumns w
            = TErgRechnung_LSR::WaterContentColumnWidths(c.widestName, c.widestValue);
        EXPECT_NEAR(w.first, c.first, 1e-9) << c.widestName << " " << c.widestValue;
        EXPECT_NEAR(w.value, c.value, 1e-9) << c.widestName << " " << c.widestValue;
        // Whatever the first column gains, the four value columns give up in equal parts.
        EXPECT_NEAR(w.first + 4 * w.value, 17.0, 1e-9);
    }
}
