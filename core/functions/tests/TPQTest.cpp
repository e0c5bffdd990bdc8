// SPDX-License-Identifier: MIT
// Physical values as text: storing and reading in both systems, range texts, names, mass-% water
// contents and the unit-system switch of registered values and functions.
#include "TPQ.h"

#include "TFunction.h"
#include "TPQTable.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// b is the expected value. With rtol and atol both 0 the comparison demands equality, which
// several table rows below rely on.
bool Near(double a, double b, double rtol, double atol = 0.0)
{
    return std::fabs(a - b) <= rtol * std::fabs(b) + atol;
}

// Starts from NaN so that a text that does not parse records a failure here and also makes a
// following Near comparison false, instead of passing on a plausible number.
double Number(const QString& text)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(PQParseFloat(text, value)) << text.toStdString();
    return value;
}

// The quantity table and the current unit system are shared between tests, so each test sets up
// the table, starts in SI and puts SI back before the table is finalized. Some tests end in IP,
// which makes that reset necessary. Values declared in a test body are destroyed before TearDown
// runs, so they have left their registry by then.
class Values : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeQuantityTable();
        SetPQUnitSystem(kSystemSI);
    }
    void TearDown() override
    {
        SetPQUnitSystem(kSystemSI);
        FinalizeQuantityTable();
    }
};

TEST_F(Values, TemperatureFollowsTheUnitSystem)
{
    // The last argument registers the value, which makes it follow unit-system switches. 20 °C
    // reads as 20 × 1.8 + 32 = 68 °F.
    TPQ t(14, QStringLiteral("20"), true);
    QString text;
    QString range;
    t.GetText(kSystemIP, text, range);
    EXPECT_EQ(text, QStringLiteral("68"));
    EXPECT_TRUE(range.isEmpty());

    SetPQUnitSystem(kSystemIP);
    EXPECT_EQ(PQUnitSystem(), kSystemIP);
    // GetText converts for the caller, whereas the switch has rewritten the stored text itself, so
    // the stored text is always read in the current system.
    EXPECT_EQ(t.StoredText(), QStringLiteral("68"));
    t.GetText(kSystemSI, text, range);
    EXPECT_EQ(text, QStringLiteral("20"));
    EXPECT_EQ(t.GetUnitText(true), PQUnitText(14, kSystemIP, true));
    EXPECT_EQ(t.GetRangeText(), PQRangeText(14, kSystemIP));
}

TEST_F(Values, SetText)
{
    const struct {
        int32_t current;
        int32_t quantity;
        QString initial; // SI text at creation
        int32_t system;
        QString text;
        QString stored;
        bool rangeError;
    } cases[] = {
        // Out of range: stored all the same, the range text is the error.
        { kSystemSI, 1, QStringLiteral("1000"), kSystemSI, QStringLiteral("6000"), QStringLiteral("6000"),
            true },
        { kSystemSI, 1, QStringLiteral("1000"), kSystemSI, QStringLiteral("2000"), QStringLiteral("2000"),
            false },
        // In the current system any text is stored, also one that is no number.
        { kSystemSI, 1, QStringLiteral("1000"), kSystemSI, QStringLiteral("abc"), QStringLiteral("abc"),
            true },
        { kSystemSI, 14, QStringLiteral("5"), kSystemSI, QStringLiteral("2,5"), QStringLiteral("2,5"),
            false },
        // Another system: converted into the current one.
        { kSystemSI, 14, QStringLiteral("5"), kSystemIP, QStringLiteral("68"), QStringLiteral("20"), false },
        { kSystemSI, 14, QStringLiteral("5"), kSystemIP, QStringLiteral("50,0"), QStringLiteral("10"),
            false },
        { kSystemIP, 14, QStringLiteral("5"), kSystemSI, QStringLiteral("100"), QStringLiteral("212"),
            false },
        // A text that cannot be converted leaves the stored text.
        { kSystemSI, 14, QStringLiteral("5"), kSystemIP, QStringLiteral("abc"), QStringLiteral("5"), true },
        { kSystemSI, 14, QStringLiteral("5"), kSystemIP, QString(), QStringLiteral("5"), true },
    };
    // Each value is created under SI and not registered, so moving to the row's current system
    // leaves its initial text alone. What ends up stored is therefore the work of SetText: with IP
    // current, "100" given in SI becomes "212".
    for (const auto& c : cases) {
        SetPQUnitSystem(kSystemSI);
        TPQ value(c.quantity, c.initial, false);
        SetPQUnitSystem(c.current);
        // A stale text shows whether SetText clears the error on success, not just whether it sets
        // one on failure.
        QString error = QStringLiteral("stale");
        value.SetText(c.system, c.text, error);
        EXPECT_EQ(value.StoredText(), c.stored) << c.text.toStdString();
        // The range text expected here is the one for the row's current system, even when the new
        // text was given in the other system.
        EXPECT_EQ(error, c.rangeError ? value.GetRangeText() : QString()) << c.text.toStdString();
    }
}

TEST_F(Values, RangeTextOfBulkDensity)
{
    TPQ density(1, QStringLiteral("1000"), false);
    QString error;
    density.SetText(kSystemSI, QStringLiteral("6000"), error);
    EXPECT_EQ(density.StoredText(), QStringLiteral("6000"));
    EXPECT_EQ(error, PQRangeText(1, kSystemSI));
    QString text;
    QString range;
    density.GetText(kSystemIP, text, range);
    EXPECT_EQ(range, PQRangeText(1, kSystemIP)); // of the asked system
    double value = 0;
    // A true result means that the stored text is a number. Being out of range is reported
    // separately through the error text, so callers have to look at both.
    EXPECT_TRUE(density.GetValue(kSystemSI, value, error));
    EXPECT_EQ(value, 6000.0);
    EXPECT_EQ(error, PQRangeText(1, kSystemSI));
}

TEST_F(Values, SetValueAndGetValue)
{
    // The value is rounded to the row's significant digits when it is stored, even without a
    // conversion: 21.23456 becomes 21.2. In the density row 62.4 × 16.01846337 is about 999.55,
    // hence its tolerance of 0.5 %.
    const struct {
        int32_t current;
        int32_t quantity;
        int32_t system;
        double value;
        double storedValue; // number of the stored text
        double rtol; // the row's significant digits
        bool rangeError;
    } cases[] = {
        { kSystemSI, 14, kSystemIP, 68.0, 20.0, 0, false },
        { kSystemSI, 14, kSystemSI, 21.23456, 21.2, 0, false }, // 3 significant digits also in one system
        { kSystemIP, 14, kSystemSI, 100.0, 212.0, 0, false },
        { kSystemSI, 1, kSystemSI, 6000.0, 6000.0, 0, true },
        { kSystemSI, 1, kSystemIP, 62.4, 62.4 * 16.01846337, 5e-3, false },
        { kSystemSI, 14, kSystemSI, -150.0, -150.0, 0, true },
    };
    for (const auto& c : cases) {
        SetPQUnitSystem(c.current);
        // An empty, unregistered value leaves nothing from before that could pass for the result
        // of SetValue.
        TPQ value(c.quantity, QString(), false);
        QString error;
        value.SetValue(c.system, error, c.value);
        EXPECT_TRUE(Near(Number(value.StoredText()), c.storedValue, c.rtol))
            << value.StoredText().toStdString();
        EXPECT_EQ(error.isEmpty(), !c.rangeError) << c.value;
        // Read back in the system it was given in.
        double back = 0;
        EXPECT_TRUE(value.GetValue(c.system, back, error));
        // Reading back sees the rounded text, so equality cannot be asked for: 21.2 against
        // 21.23456 is off by about 0.16 %, inside the 0.5 % allowed.
        EXPECT_TRUE(Near(back, c.value, 5e-3)) << back << " " << c.value;
        SetPQUnitSystem(kSystemSI);
    }
}

TEST_F(Values, ValuesThatAreNoNumbers)
{
    // The number 20 has to survive both refused values; a text that is no number is stored further
    // down, because SetText in the current system accepts it.
    TPQ value(14, QStringLiteral("20"), false);
    QString error;
    // A value without text form is not stored, and says so.
    value.SetValue(kSystemSI, error, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(value.StoredText(), QStringLiteral("20"));
    EXPECT_EQ(error, value.GetRangeText());
    value.SetValue(kSystemSI, error, std::numeric_limits<double>::infinity());
    EXPECT_EQ(value.StoredText(), QStringLiteral("20"));
    EXPECT_FALSE(error.isEmpty());

    value.SetText(kSystemSI, QStringLiteral("warm"), error);
    // The 7 is a sentinel: a failed GetValue must leave the caller's variable as it was.
    double number = 7;
    EXPECT_FALSE(value.GetValue(kSystemSI, number, error));
    EXPECT_EQ(number, 7.0);
    EXPECT_EQ(error, value.GetRangeText());
    QString text;
    QString range;
    value.GetText(kSystemIP, text, range);
    EXPECT_EQ(text, QStringLiteral("warm")); // nothing to convert
    EXPECT_EQ(range, PQRangeText(14, kSystemIP));
}

TEST_F(Values, Names)
{
    // Each "~" in the template is replaced by the quantity's name, and an empty template gives the
    // bare name. The short name ignores the template.
    const struct {
        QString nameTemplate;
        QString name;
    } cases[] = {
        { QString(), QStringLiteral("Bulk Density") },
        { QStringLiteral("Dry ~ of the layer"), QStringLiteral("Dry Bulk Density of the layer") },
        { QStringLiteral("~ / ~"), QStringLiteral("Bulk Density / Bulk Density") },
        { QStringLiteral("no marker"), QStringLiteral("no marker") },
    };
    for (const auto& c : cases) {
        TPQ value(1, QStringLiteral("1000"), false, c.nameTemplate);
        EXPECT_EQ(value.GetName(), c.name);
        EXPECT_EQ(value.GetShortName(), QStringLiteral("Dens."));
    }
}

TEST_F(Values, ParseFloat)
{
    // One comma may stand for the decimal point, but "1,2,3" is no number, and trailing letters
    // spoil the whole text instead of ending it early.
    const struct {
        QString text;
        bool ok;
        double value;
    } cases[] = {
        { QStringLiteral("2.5"), true, 2.5 },
        { QStringLiteral("2,5"), true, 2.5 },
        { QStringLiteral("-1e3"), true, -1000 },
        { QString(), false, 0 },
        { QStringLiteral("2.5x"), false, 0 },
        { QStringLiteral("1,2,3"), false, 0 },
        { QStringLiteral("abc"), false, 0 },
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(PQParseFloat(c.text, value), c.ok) << c.text.toStdString();
        // The starting value −1 must still be there after a failed parse; Number above depends on
        // this to return NaN.
        EXPECT_EQ(value, c.ok ? c.value : -1.0) << c.text.toStdString();
    }
}

TEST_F(Values, WaterContentInMassPercent)
{
    TPQ density(1, QStringLiteral("1000"), false);
    // The water content refers to the density through a pointer, so the density is declared first
    // and outlives it.
    TPQWaterContent water(false, QString(), &density);
    QString error;
    water.SetText(kSystemSI, QStringLiteral("100"), error);
    EXPECT_EQ(water.QuantityIndex(), 6);

    double percent = 0;
    EXPECT_TRUE(water.GetValueIn(kSystemSI, kWaterContentMassPercent, error, percent));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_DOUBLE_EQ(percent, 10.0); // 100 kg/m³ · 100 / 1000 kg/m³
    QString text;
    water.GetTextIn(kSystemSI, kWaterContentMassPercent, error, text);
    EXPECT_EQ(text, QStringLiteral("10"));

    // Mass-% texts take "," and "." alike; stored as x · ρ / 100 in kg/m³.
    const struct {
        QString text;
        QString stored;
        bool error;
    } inputs[] = {
        { QStringLiteral("2.5"), QStringLiteral("25"), false },
        { QStringLiteral("2,5"), QStringLiteral("25"), false },
        { QStringLiteral("12.3456"), QStringLiteral("123.5"), false }, // 4 significant digits
        { QStringLiteral("150"), QStringLiteral("1500"), false }, // no range check
        { QStringLiteral("abc"), QStringLiteral("1500"), true }, // nothing stored
        { QString(), QStringLiteral("1500"), true },
    };
    // The rows share one object and run in order: "150" stores 150 × 1000 / 100 = 1500, and the
    // two failing rows after it must leave exactly that text. The rounding row gives 12.3456 × 10
    // = 123.456, stored as 123.5.
    for (const auto& c : inputs) {
        water.SetTextIn(kSystemSI, kWaterContentMassPercent, error, c.text);
        EXPECT_EQ(water.StoredText(), c.stored) << c.text.toStdString();
        EXPECT_EQ(error, c.error ? water.GetRangeText() : QString()) << c.text.toStdString();
    }

    // A water content out of range still has its mass-%, with the range text as error.
    EXPECT_TRUE(water.GetValueIn(kSystemSI, kWaterContentMassPercent, error, percent));
    // 1500 × 100 / 1000 = 150; as with plain values, the call succeeds and the error text carries
    // the range complaint.
    EXPECT_DOUBLE_EQ(percent, 150.0);
    EXPECT_EQ(error, water.GetRangeText());

    // Form 0 is the plain value.
    water.SetTextIn(kSystemIP, kWaterContentVolume, error, QStringLiteral("6.24"));
    // 6.24 lb/ft³ × 16.018 is about 99.95 kg/m³, which is why this is compared within 0.5 % and
    // not exactly.
    EXPECT_TRUE(Near(Number(water.StoredText()), 100.0, 5e-3));
    double volume = 0;
    EXPECT_TRUE(water.GetValueIn(kSystemIP, kWaterContentVolume, error, volume));
    EXPECT_TRUE(Near(volume, 6.24, 5e-3));
}

TEST_F(Values, MassPercentIsTheSameInBothSystems)
{
    // Both the water content and the bulk density are taken in the current system, so their ratio,
    // the mass-%, does not depend on it.
    TPQ density(1, QStringLiteral("1500"), true);
    // Both objects are registered, so one switch converts both. If one of them stayed behind, the
    // ratio would mix kg/m³ with lb/ft³.
    TPQWaterContent water(true, QString(), &density);
    QString error;
    water.SetTextIn(kSystemSI, kWaterContentMassPercent, error, QStringLiteral("8"));
    EXPECT_TRUE(error.isEmpty());
    // 8 × 1500 / 100 = 120.
    EXPECT_EQ(water.StoredText(), QStringLiteral("120"));

    SetPQUnitSystem(kSystemIP);
    double percent = 0;
    EXPECT_TRUE(water.GetValueIn(kSystemIP, kWaterContentMassPercent, error, percent));
    // In IP the stored numbers are about 7.49 and 93.6 lb/ft³, and their ratio is still 8 % apart
    // from rounding.
    EXPECT_TRUE(Near(percent, 8.0, 5e-3)) << percent;
    // The percentage is set while IP is current, so about 3.75 lb/ft³ is stored. The switch back
    // to SI then turns that into about 60 kg/m³, which is 4 % of 1500.
    water.SetValueIn(kSystemSI, kWaterContentMassPercent, error, 4.0);
    SetPQUnitSystem(kSystemSI);
    EXPECT_TRUE(Near(Number(water.StoredText()), 60.0, 5e-3)) << water.StoredText().toStdString();
}

TEST_F(Values, WaterContentWithoutBulkDensity)
{
    TPQ outOfRange(1, QStringLiteral("6000"), false);
    TPQ noNumber(1, QStringLiteral("dense"), false);
    // No density object, a density out of its range and a density that is no number all have to
    // count as no density available.
    const TPQ* sources[] = { nullptr, &outOfRange, &noNumber };
    for (const TPQ* source : sources) {
        TPQWaterContent water(false, QStringLiteral("~"), source);
        QString error;
        water.SetText(kSystemSI, QStringLiteral("100"), error);

        double percent = -1;
        EXPECT_FALSE(water.GetValueIn(kSystemSI, kWaterContentMassPercent, error, percent));
        EXPECT_EQ(error, QStringLiteral("no bulkdensity available"));
        // The two getters differ on failure: the numeric output keeps its old value, while the
        // text output is emptied.
        EXPECT_EQ(percent, -1.0);
        QString text = QStringLiteral("stale");
        water.GetTextIn(kSystemSI, kWaterContentMassPercent, error, text);
        EXPECT_EQ(error, QStringLiteral("no bulkdensity available"));
        EXPECT_TRUE(text.isEmpty());

        water.SetValueIn(kSystemSI, kWaterContentMassPercent, error, 5.0);
        EXPECT_EQ(error, QStringLiteral("no bulkdensity available"));
        water.SetTextIn(kSystemSI, kWaterContentMassPercent, error, QStringLiteral("5"));
        EXPECT_EQ(error, QStringLiteral("no bulkdensity available"));
        // Checked after both setters, so neither of them may have touched the plain water content
        // stored before.
        EXPECT_EQ(water.StoredText(), QStringLiteral("100"));
        EXPECT_EQ(water.GetName(), QStringLiteral("Water Content"));
    }
}

TEST_F(Values, SwitchConvertsRegisteredObjectsOnly)
{
    // One value of each sort meets the same switch: registered, unregistered, registered but
    // empty, and registered with a text that is no number. Only the first has anything to convert.
    TPQ registered(14, QStringLiteral("20"), true);
    TPQ unregistered(14, QStringLiteral("20"), false);
    TPQ empty(14, QString(), true);
    TPQ word(14, QStringLiteral("warm"), true);
    // Both coordinates of this function are temperatures, so the point (20, 10) becomes (68, 50)
    // in IP.
    TFunction function(7, true);
    function.Add(StringPoint(QStringLiteral("20"), QStringLiteral("10")));
    TFunction loose(7, false);
    loose.Add(StringPoint(QStringLiteral("20"), QStringLiteral("10")));
    {
        // Destroyed objects leave the registries.
        TPQ gone(14, QStringLiteral("1"), true);
        TFunction goneToo(7, true);
    }

    SetPQUnitSystem(kSystemIP);
    EXPECT_EQ(registered.StoredText(), QStringLiteral("68"));
    EXPECT_EQ(unregistered.StoredText(), QStringLiteral("20"));
    EXPECT_TRUE(empty.StoredText().isEmpty());
    EXPECT_EQ(word.StoredText(), QStringLiteral("warm"));
    EXPECT_EQ(function.GetPoint(0), StringPoint(QStringLiteral("68"), QStringLiteral("50")));
    EXPECT_EQ(loose.GetPoint(0), StringPoint(QStringLiteral("20"), QStringLiteral("10")));

    // The same system again changes nothing, not even the number of digits.
    QString error;
    // Text given in the current system keeps all its digits. If setting IP again converted anew,
    // the text would be cut to the row's digits and the next check would fail.
    registered.SetText(kSystemIP, QStringLiteral("68.123456"), error);
    SetPQUnitSystem(kSystemIP);
    EXPECT_EQ(registered.StoredText(), QStringLiteral("68.123456"));
    EXPECT_EQ(function.GetPoint(0), StringPoint(QStringLiteral("68"), QStringLiteral("50")));

    // Systems beyond 0 and 1 count as the nearest one.
    SetPQUnitSystem(7);
    EXPECT_EQ(PQUnitSystem(), kSystemIP);
    SetPQUnitSystem(-3);
    EXPECT_EQ(PQUnitSystem(), kSystemSI);
    // (68.123456 − 32) / 1.8 is about 20.069, shown with three significant digits as 20.1.
    EXPECT_EQ(registered.StoredText(), QStringLiteral("20.1"));
    EXPECT_EQ(function.GetPoint(0), StringPoint(QStringLiteral("20"), QStringLiteral("10")));
}

TEST_F(Values, ObjectsLeaveTheRegistryTheyJoined)
{
    // Held by a smart pointer so that the test can destroy it at a chosen moment, while a
    // different registry is installed.
    auto outer = std::make_unique<TPQ>(14, QStringLiteral("20"), true);
    // The address is taken as the base type that the registry lists, while the object still
    // exists. Later it is just compared, not dereferenced.
    const UnitSystemFollower* const outerAddress = outer.get();
    {
        PQUnitSystemRegistry registry;
        // Until the block ends, new objects register here and unit-system calls act on this
        // registry. Being declared after the registry, the scope is destroyed before it, and the
        // two objects below go before both.
        const ScopedPQUnitSystem installed(registry);
        TPQ value(14, QStringLiteral("20"), true);
        TFunction function(7, true);
        function.Add(StringPoint(QStringLiteral("20"), QStringLiteral("10")));
        // Counts of one show that the outer value did not move to the newly installed registry.
        EXPECT_EQ(registry.Values().size(), 1u);
        EXPECT_EQ(registry.Functions().size(), 1u);
        // Destroyed while another registry is installed: it leaves the built-in one all the same.
        outer.reset();
        SetPQUnitSystem(kSystemIP);
        EXPECT_EQ(value.StoredText(), QStringLiteral("68"));
        EXPECT_EQ(function.GetPoint(0), StringPoint(QStringLiteral("68"), QStringLiteral("50")));
    }
    // The switch to IP inside the block belonged to the inner registry, so the built-in one is
    // still in SI.
    EXPECT_EQ(PQUnitSystem(), kSystemSI);
    const std::vector<UnitSystemFollower*>& values = CurrentPQUnitSystem().Values();
    EXPECT_EQ(std::find(values.begin(), values.end(), outerAddress), values.end());
    SetPQUnitSystem(kSystemIP); // would reach the destroyed value if it had stayed registered
    EXPECT_EQ(PQUnitSystem(), kSystemIP);
}

TEST_F(Values, ObjectsMadeWhileIPIsCurrent)
{
    SetPQUnitSystem(kSystemIP);
    // The creation text is SI; it is kept in the current system.
    TPQ value(14, QStringLiteral("100"), true);
    // The SI text 100 is converted at construction to 100 × 1.8 + 32 = 212, so the stored text
    // matches the current system from the start.
    EXPECT_EQ(value.StoredText(), QStringLiteral("212"));
    auto later = std::make_unique<TPQ>(14, QStringLiteral("0"), true);
    EXPECT_EQ(later->StoredText(), QStringLiteral("32"));
    // Destroying this value before the switch leaves one registered value, which must convert back
    // to its creation text.
    later.reset();
    SetPQUnitSystem(kSystemSI);
    EXPECT_EQ(value.StoredText(), QStringLiteral("100"));
}

} // namespace

namespace {

// The IP-to-SI factors of the quantity table as written down for the program (SI = IP × factor); 0 stands
// for the Fahrenheit formula of temperatures.
double TableFactor(int32_t index)
{
    // The factors are built from unit definitions independently of the quantity table, so the test
    // does not check the table against itself. The position in the array is the quantity index:
    // entry 1, pound / foot³, is about 16.018, and entries 14 and 31 hold the 0 for temperatures.
    // A new quantity needs its factor at the matching position.
    const double inch = 0.0254;
    const double foot = 0.3048;
    const double pound = 0.45359237;
    const double btu = 1055.056;
    const double fahrenheitInterval = 1 / 1.8;
    const double poundForce = 4.4482216152605;
    const double factors[] = { inch, pound / (foot * foot * foot), 1, 4186.800585, 1.730734908, 1,
        pound / (foot * foot * foot), pound / (inch * inch), 1, inch,
        (((foot * foot) * fahrenheitInterval) / btu) * 3600, 1, foot * foot,
        ((btu / (foot * foot)) / fahrenheitInterval) / 3600, 0, pound / (foot * foot), 2.54,
        fahrenheitInterval, foot, (poundForce / (inch * inch)) / 100, 25.4, (btu / 3600) / (foot * foot), 1,
        25.4, 1, (pound / 3600) / (foot * foot), foot * foot * foot, (pound / (foot * foot * foot)) * 1000,
        pound / 3600, 1, 1, 0, 1 / foot, 1, ((17999.69722 * inch) / (foot * foot)) / 3377,
        (17999.69722 / (foot * foot)) / 3377, 1, inch * inch, foot * foot, pound,
        (btu / 3600) / (foot * foot), 25.4, ((pound / 3600) / (foot * foot)) / (poundForce / (inch * inch)),
        1, 1, (btu / (foot * foot)) / 1e6, 2326.000325,
        btu / (((fahrenheitInterval * fahrenheitInterval) * foot) * 3600), 1, 1,
        (pound * 1000) / (foot * foot) };
    // An index outside the list gives −1, which differs from the 0 for temperatures, so the test
    // can tell a row without a factor from a Fahrenheit row.
    return index >= 0 && index < int32_t(std::size(factors)) ? factors[index] : -1;
}

// Divides because the factors run from IP to SI; 20 with factor 0 takes the formula and gives 68.
// The index must have a factor, as −1 would merely flip the sign.
double TableToIP(int32_t index, double si)
{
    const double factor = TableFactor(index);
    return factor == 0 ? si * 1.8 + 32 : si / factor;
}

} // namespace

// Every quantity of the table as a registered value: typed in either system with many digits, tiny, huge,
// negative and at the range's ends, the switch to the other system shows the converted value with the row's
// digits and the switch back gives the text typed.
TEST_F(Values, EveryQuantityComesBackAsTypedThroughTheSwitch)
{
    // An empty table would let the loops below pass without checking anything.
    ASSERT_GT(PQTable().Count(), 0);
    for (int32_t index = 0; index < PQTable().Count(); ++index) {
        ASSERT_GT(TableFactor(index), -1) << "quantity " << index << " has no written factor";
        const TPQDataSet& row = PQTable().Row(index);
        for (const int32_t system : { kSystemSI, kSystemIP }) {
            const int32_t other = system == kSystemSI ? kSystemIP : kSystemSI;
            // The row's limits are in SI, so they are converted before being typed as IP texts.
            const double ends[] = { row.m_minimum, row.m_maximum };
            std::vector<QString> texts
                = { QStringLiteral("0"), QStringLiteral("1.23456789"), QStringLiteral("-4.5678901"),
                      QStringLiteral("0.000017"), QStringLiteral("7.25E+12"), QStringLiteral("----") };
            for (const double end : ends)
                texts.push_back(QString::number(system == kSystemSI ? end : TableToIP(index, end), 'g', 17));
            for (const QString& typed : texts) {
                SCOPED_TRACE("quantity " + std::to_string(index) + ", " + typed.toStdString() + " typed in "
                    + (system == kSystemSI ? "SI" : "IP"));
                SetPQUnitSystem(system);
                // Created empty, so construction has nothing to convert, and registered, so the
                // switches below reach it. It is destroyed at the end of each pass, before the
                // next text changes the unit system.
                TPQ value(index, QString(), true);
                QString error;
                value.SetText(system, typed, error);
                // Fatal on purpose: if the typed text is not stored unchanged, the comparisons
                // after the switches mean nothing.
                ASSERT_EQ(value.StoredText(), typed);
                SetPQUnitSystem(other);
                double typedValue = 0;
                if (PQParseFloat(typed, typedValue)) {
                    const double shown = Number(value.StoredText());
                    // One of the two numbers is what was typed and the other is what the switch
                    // displayed, depending on the system typed in.
                    const double si = system == kSystemSI ? typedValue : shown;
                    const double ip = system == kSystemSI ? shown : typedValue;
                    // The digits are those of the system switched to, since that is where the
                    // displayed text was rounded.
                    const int32_t digits = other == kSystemIP ? row.m_ipDigits : row.m_siDigits;
                    // The row's significant digits (0: all of them) of the converted value.
                    const double tolerance = digits > 0 ? 0.51 * std::pow(10.0, 1 - digits) : 1e-12;
                    // The displayed number comes first and the expected one second, because Near
                    // scales its tolerance by the second. The conversion runs from the typed
                    // number in whichever direction the switch went.
                    EXPECT_TRUE(Near(system == kSystemSI ? ip : si,
                        system == kSystemSI
                            ? TableToIP(index, si)
                            : (TableFactor(index) == 0 ? (ip - 32) / 1.8 : ip * TableFactor(index)),
                        tolerance, 1e-300))
                        << value.StoredText().toStdString();
                } else {
                    // The text "----" takes this branch: with nothing to convert, it passes
                    // through the switch as it is.
                    EXPECT_EQ(value.StoredText(), typed);
                }
                SetPQUnitSystem(system);
                // Converting the rounded display back could not in general restore a text such as
                // 1.23456789, so an unedited value has to return to the exact text typed, digits
                // and notation included.
                EXPECT_EQ(value.StoredText(), typed);
            }
        }
    }
}
