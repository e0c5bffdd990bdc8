// SPDX-License-Identifier: MIT
// The unit-system switch, the records' quantity table, formula conversions and in-place field conversion.
#include "UnitSystem.h"

#include "NumericText.h"
#include "TPQTable.h"
#include "UnitTexts.h"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

bool Near(double a, double b, double rtol, double atol = 0.0)
{
    return std::fabs(a - b) <= rtol * std::fabs(b) + atol;
}

class UnitSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeQuantityTable();
        ASSERT_TRUE(IsSIUnits());
    }
    void TearDown() override
    {
        EXPECT_TRUE(IsSIUnits()) << "a test left IP in force";
        FinalizeQuantityTable();
    }
};

TEST_F(UnitSystem, ScopeClampsAndRestores)
{
    {
        UnitSystemScope ip(5);
        EXPECT_EQ(GetUnitSystem(), 1);
        EXPECT_EQ(GetUnitSystemText(), QStringLiteral("1"));
        EXPECT_TRUE(IsIPUnits());
        EXPECT_FALSE(IsSIUnits());
        {
            UnitSystemScope si(-3);
            EXPECT_EQ(GetUnitSystem(), 0);
            EXPECT_EQ(GetUnitSystemText(), QStringLiteral("0"));
            EXPECT_EQ(si.Previous(), 1);
        }
        EXPECT_TRUE(IsIPUnits()); // nested scopes restore in order
    }
    EXPECT_TRUE(IsSIUnits());
}

TEST_F(UnitSystem, ScopeRestoresWhenAnExceptionUnwinds)
{
    EXPECT_THROW(
        {
            UnitSystemScope ip(1);
            ASSERT_TRUE(IsIPUnits());
            throw std::runtime_error("record conversion failed");
        },
        std::runtime_error);
    EXPECT_TRUE(IsSIUnits());
}

TEST_F(UnitSystem, KeepLeavesTheNewSystem)
{
    {
        UnitSystemScope ip(1);
        ip.Keep();
    }
    EXPECT_TRUE(IsIPUnits());
    UnitSystemScope back(0);
    back.Keep();
}

TEST_F(UnitSystem, QuantityInfoOfBothSystems)
{
    TQuantityInfo si = GetQuantityInfo(0);
    EXPECT_EQ(si.m_unitText, QStringLiteral("m"));
    EXPECT_EQ(si.m_minimum, 1e-10);
    EXPECT_EQ(GetQuantityInfo(44).m_unitText, QStringLiteral("kg/kg"));
    {
        UnitSystemScope ip(1);
        const TQuantityInfo info = GetQuantityInfo(0);
        EXPECT_EQ(info.m_unitText, QStringLiteral("in"));
        EXPECT_EQ(info.m_factorToSI, 0.0254);
        EXPECT_TRUE(Near(info.m_minimum, 1e-10 * 39.37007874015748, 1e-12));
        EXPECT_EQ(QuantityUnitText(44), QStringLiteral("lb/lb"));
        // Formula quantities keep factors 1; their range is converted point by point (°F is affine).
        EXPECT_EQ(GetQuantityInfo(14).m_factorToIP, 1);
        EXPECT_TRUE(Near(GetQuantityInfo(14).m_minimum, -270 * 1.8 + 32, 1e-12));
        EXPECT_TRUE(Near(GetQuantityInfo(14).m_maximum, 4000 * 1.8 + 32, 1e-12));
        EXPECT_EQ(GetQuantityInfo(14).m_unitText, QStringLiteral("\u00B0F"));
    }
    // Ids without a row.
    for (int32_t id : { 27, 29, 35, 41, 51, -1, 1000 }) {
        const TQuantityInfo none = GetQuantityInfo(id);
        EXPECT_TRUE(none.m_unitText.isEmpty()) << id;
        EXPECT_EQ(none.m_factorToSI, 1);
        EXPECT_EQ(none.m_factorToIP, 1);
        EXPECT_EQ(none.m_minimum, 1);
        EXPECT_EQ(none.m_maximum, 1);
        EXPECT_EQ(ConvertUnits(id, false, 12.5), 12.5);
    }
    // Reduced units reach this table too.
    SetReducedUnits(true);
    EXPECT_EQ(QuantityUnitText(1), QStringLiteral("kg/m^3"));
    SetReducedUnits(false);
    EXPECT_EQ(LookupUnitText(QStringLiteral("SI_PERM")), QStringLiteral("ng/sm\u00B2Pa"));
    // Every row with a range admits values (ids 17, 18, 19, 48 and 49 included).
    for (int32_t id = 0; id <= 50; ++id) {
        const TQuantityInfo info = GetQuantityInfo(id);
        if (!info.m_unitText.isEmpty()) {
            EXPECT_LT(info.m_minimum, info.m_maximum) << id;
        }
    }
}

TEST_F(UnitSystem, UnitBracketFollowsTheCurrentSystem)
{
    EXPECT_EQ(PQUnitBracket(0), QStringLiteral(" [m]"));
    EXPECT_EQ(PQUnitBracket(-1), QStringLiteral(" [???]"));
    UnitSystemScope ip(1);
    EXPECT_EQ(PQUnitBracket(0), QStringLiteral(" [in]"));
    EXPECT_EQ(PQUnitBracket(14), QStringLiteral(" [\u00B0F]"));
}

TEST_F(UnitSystem, FormulaConversions)
{
    EXPECT_TRUE(Near(ConvertUnits(9, false, 0.5), 6.56, 1e-14));
    EXPECT_EQ(ConvertUnits(9, true, 1e-12), 1e10);
    EXPECT_EQ(PermToSd(1e12), 0.0);
    EXPECT_DOUBLE_EQ(SdToPerm(1e12), 3.28e-12);
    EXPECT_EQ(ConvertUnits(14, false, 100), 212);
    EXPECT_EQ(ConvertUnits(14, true, 32), 0);
    EXPECT_EQ(ConvertUnits(14, true, -40), -40);
    EXPECT_EQ(ConvertUnits(17, false, 10), 18); // an interval: no offset
    EXPECT_TRUE(Near(ConvertUnits(5, false, 10), 12.88, 1e-14));
    EXPECT_EQ(ConvertUnits(5, true, 0), 1e10);
    EXPECT_EQ(MuToPermIn(1e-10), 1e10);
    EXPECT_TRUE(Near(WaterContentToVolPercent(true, 150), 15, 1e-14));
    EXPECT_TRUE(Near(VolPercentToWaterContent(false, WaterContentToVolPercent(false, 9.5)), 9.5, 1e-14));

    EXPECT_EQ(CurrentToSI(0, 12), 12);
    UnitSystemScope ip(1);
    EXPECT_TRUE(Near(CurrentToSI(0, 12), 0.3048, 1e-14));
    EXPECT_TRUE(Near(CurrentToSI(14, 212), 100, 1e-14));
}

// To IP and back returns every quantity's value.
TEST_F(UnitSystem, RoundTripForEveryId)
{
    for (int32_t id = 0; id <= 50; ++id) {
        for (double v : { 0.37, 12.5, 850.0 }) {
            const double back = ConvertUnits(id, true, ConvertUnits(id, false, v));
            EXPECT_TRUE(Near(back, v, 1e-12)) << id << " " << v;
        }
    }
}

TEST_F(UnitSystem, CheckQuantityTextUsesTheCurrentRange)
{
    double value = 0;
    EXPECT_TRUE(CheckQuantityText(2, QStringLiteral("0,4"), value));
    EXPECT_EQ(value, 0.4);
    EXPECT_FALSE(CheckQuantityText(2, QStringLiteral("1.5"), value));
    EXPECT_EQ(value, 1.0);
    EXPECT_FALSE(CheckQuantityText(0, QStringLiteral("2e"), value));
    EXPECT_TRUE(CheckQuantityText(48, QStringLiteral("3.5"), value));
    EXPECT_TRUE(CheckQuantityText(19, QStringLiteral("1013"), value));
    UnitSystemScope ip(1);
    EXPECT_TRUE(CheckQuantityText(19, QStringLiteral("14.7"), value)); // psi
    EXPECT_FALSE(CheckQuantityText(19, QStringLiteral("1013"), value));
}

// Number texts of a field of declared size 10; a text that is not converted stays as it was.
TEST_F(UnitSystem, ConvertNumberTextOfTextFields)
{
    const QChar oldSeparator = SystemDecimalSeparator();
    SetSystemDecimalSeparator(QChar('.'));
    UnitSystemScope ip(1);
    const struct {
        int32_t id;
        const char* text;
        int32_t decimals;
        bool converted;
        const char* expected;
    } cases[] = {
        { 1, "0,5", 4, true, "0.031214" }, // more decimals: back to 0.5, not 0.4994
        { 14, "100", 2, true, "212" },
        { 14, "100.0", 2, true, "212" }, // whole numbers without decimals
        { 0, "1000", 2, true, "39370.08" },
        { 0, "0.000001", 4, true, "3.9E-5" }, // below the fixed range: exponent form
        { 0, "abc", 4, false, "abc" },
        { 0, "", 4, false, "" },
        { 0, "1.5 m", 4, false, "1.5 m" },
        { 7, "0.1", 4, true, "0.0001422" }, // fixed form kept for the absorption coefficient
        // Fixed form with 4 decimals would need 12 characters: fewer decimals keep it inside the field.
        { 7, "1e9", 4, true, "1422334.24" },
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const std::optional<QString> converted = ConvertNumberText(c.id, text, 10, c.decimals);
        EXPECT_EQ(converted.has_value(), c.converted) << c.text;
        EXPECT_EQ(converted.value_or(text).toStdString(), c.expected) << c.text;
        EXPECT_LE(converted.value_or(text).size(), 10);
    }
    EXPECT_FALSE(ConvertNumberText(0, QStringLiteral("1"), 0, 2)); // a field without room
    SetSystemDecimalSeparator(QChar(','));
    EXPECT_EQ(ConvertNumberText(1, QStringLiteral("0.5"), 10, 4), QStringLiteral("0,031214"));
    SetSystemDecimalSeparator(oldSeparator);
}

// A switch to IP and back gives the stored number again, also where the fixed decimals of the field would
// lose it (6.5 W/m²K as 1.1447 came back as 6.4999); the IP text is still the value converted. The texts
// of function tables have fifteen characters.
TEST_F(UnitSystem, ConvertNumberTextRoundTripKeepsTheStoredText)
{
    const QChar oldSeparator = SystemDecimalSeparator();
    SetSystemDecimalSeparator(QChar('.'));
    const struct {
        int32_t id;
        const char* text;
        int32_t decimals;
        int32_t width = 10;
    } cases[] = {
        { 13, "6.5", 4 }, // heat transfer coefficient
        { 13, "8", 4 },
        { 10, "0.0588", 4 }, // heat resistance
        { 10, "0.125", 4 },
        { 14, "20", 4 }, // temperature
        { 14, "-12.5", 4 },
        { 0, "0.24", 5 }, // length
        { 0, "0.015", 4 },
        { 6, "35", 4 }, // water content
        { 9, "0.5", 4 }, // sd value by formula
        { 13, "0", 4 },
        // A field of ten characters whose fixed decimals cannot hold the IP value finely enough: the
        // absorption coefficient 0.0506 kg/m²s^0.5 is 7.2E-5 lb/in²s^0.5 (0.0000720 came back as 0.050621),
        // 0.141 is 0.0002005 (back as 0.1409655).
        { 7, "0.0506", 7 },
        { 7, "0.141", 7 },
        { 7, "0.05062", 7 },
        { 7, "0.00012", 7 },
        { 6, "36.7709", 4, 15 }, // points of material functions
        { 12, "9.75137E-9", 4, 15 },
        { 12, "1.9658E-5", 4, 15 },
        { 6, "4.90999", 4, 15 },
        { 1, "1900", 4 }, // bulk density
        { 3, "850", 4 }, // heat capacity
        { 4, "0.6", 4 }, // conductivity
        { 0, "1.5E-7", 4 }, // in exponent form
        // Trailing zeros that say how finely a length was written (a grid's 0.00750 m is 0.29528 in, and
        // came back as 0.0075001).
        { 0, "0.00750", 4 },
        { 0, "0.0120", 4 },
        { 0, "0.100", 4 },
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        std::optional<QString> ip;
        {
            UnitSystemScope scope(1);
            ip = ConvertNumberText(c.id, text, c.width, c.decimals);
        }
        ASSERT_TRUE(ip.has_value()) << c.text;
        double shown = 0.0;
        ASSERT_TRUE(qstr::ParseFloatRange(*ip, shown, -1e30, 1e30)) << ip->toStdString();
        const double expected = ConvertUnits(c.id, false, text.toDouble());
        EXPECT_TRUE(Near(shown, expected, 1e-3, 1e-4)) << c.text << " shown as " << ip->toStdString();
        EXPECT_LE(ip->size(), c.width) << ip->toStdString();
        const std::optional<QString> back = ConvertNumberText(c.id, *ip, c.width, c.decimals);
        ASSERT_TRUE(back.has_value()) << c.text;
        EXPECT_EQ(back->toDouble(), text.toDouble())
            << c.text << " came back as " << back->toStdString() << " via " << ip->toStdString();
    }
    SetSystemDecimalSeparator(oldSeparator);
}

TEST_F(UnitSystem, ConvertFromOtherSystemGoesTowardsTheCurrentOne)
{
    {
        UnitSystemScope ip(1);
        EXPECT_EQ(ConvertFromOtherSystem(14, 100.0), 212.0);
    }
    EXPECT_TRUE(Near(ConvertFromOtherSystem(0, 10.0), 0.254, 1e-11)); // back to SI: the value came from IP
}

} // namespace
