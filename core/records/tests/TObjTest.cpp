// SPDX-License-Identifier: MIT
// Field tables: text conversion of every type code, six-byte real and extended, copy and compare.
#include "TObj.h"

#include "AllKindsRecord.h"

#include <QLocale>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {

// One value of any code, read from text and written back.
struct TextCase {
    uint16_t code;
    const char* input;
    const char* expected; // nullptr: the text is rejected with ERecordError
};

// Both directions use the same code, and ValueHolder supplies the storage that code needs. The
// result is the library's own spelling of the value, not an echo of the input: "$1F" read as
// ptcByte comes back as "31". An ERecordError from TextToValue passes straight through to the
// caller, which the rejected cases rely on.
QString RoundTrip(uint16_t code, const QString& input)
{
    ValueHolder holder(code);
    TextToValue(input, holder.Target(), code);
    return ValueToText(holder.Target(), code);
}

class TextConversion : public ::testing::TestWithParam<TextCase> { };

TEST_P(TextConversion, TextToValueAndBack)
{
    const TextCase& c = GetParam();
    if (!c.expected) {
        // A rejected case must end here, because the comparison below would run the same
        // conversion again and its exception would fail the test.
        EXPECT_THROW(RoundTrip(c.code, QString::fromUtf8(c.input)), ERecordError) << c.input;
        return;
    }
    EXPECT_EQ(RoundTrip(c.code, QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
        << "code " << c.code << " input '" << c.input << "'";
}

// The rows sit mostly at the limits of a type or at a choice of spelling. "$FFFFFFFF" fills all 32
// bits and so reads as -1 in a signed ptcLongInt, while 9223372036854775808 is one above the
// ptcInt64 maximum and is rejected. Currency keeps four decimals, so 1.23456 becomes 1.2346, and
// 922337203685477.5807 is the largest 64-bit integer divided by 10000. 1e4000 survives only if
// ptcExtended text never passes through a double. Boolean codes do not reject unknown words: "yes"
// and "1" both give FALSE.
INSTANTIATE_TEST_SUITE_P(EveryCode, TextConversion,
    ::testing::Values(TextCase { ptcByte, "255", "255" }, TextCase { ptcByte, "256", nullptr },
        TextCase { ptcByte, "$1F", "31" }, TextCase { ptcWord, "65535", "65535" },
        TextCase { ptcCardinal, "4294967295", "4294967295" }, TextCase { ptcLongWord, " 12 ", "12" },
        TextCase { ptcShortInt, "-128", "-128" }, TextCase { ptcSmallInt, "-32768", "-32768" },
        TextCase { ptcInteger, "-2147483648", "-2147483648" }, TextCase { ptcLongInt, "$FFFFFFFF", "-1" },
        TextCase { ptcLongInt, "0x10", "16" }, TextCase { ptcLongInt, "12a", nullptr },
        TextCase { ptcLongInt, "1.5", nullptr },
        TextCase { ptcInt64, "-9223372036854775808", "-9223372036854775808" },
        TextCase { ptcInt64, "9223372036854775808", nullptr }, TextCase { ptcSingle, "0.1", "0.1" },
        TextCase { ptcSingle, "0,1", "0.1" }, TextCase { ptcDouble, "0,25", "0.25" },
        TextCase { ptcDouble, "-1.5E20", "-1.5E20" }, TextCase { ptcDouble, "0.000001", "1E-6" },
        TextCase { ptcDouble, "123456789012345", "123456789012345" }, TextCase { ptcDouble, "abc", nullptr },
        TextCase { ptcDouble2, "3.25", "3.25" }, TextCase { ptcReal48, "0.5", "0.5" },
        TextCase { ptcReal48, "1234.5", "1234.5" }, TextCase { ptcReal48, "1e300", nullptr },
        TextCase { ptcExtended, "0.1", "0.1" }, TextCase { ptcExtended, "1e4000", "1E4000" },
        TextCase { ptcDateTime, "2007-03-01 14:05:09", "2007-03-01 14:05:09" },
        TextCase { ptcDateTime, "03/01/2007", "2007-03-01 00:00:00" },
        TextCase { ptcDateTime, "1899-12-30", "1899-12-30 00:00:00" },
        TextCase { ptcDateTime, "1899-12-29 06:00", "1899-12-29 06:00:00" },
        TextCase { ptcString, "a\nb", "a\r\nb" }, TextCase { ptcString, "a\r\nb", "a\r\nb" },
        TextCase { ptcString, "", "" }, TextCase { ptcWideString, "\xe4\xb8\xad", "\xe4\xb8\xad" },
        TextCase { ptcBoolean, "t", "TRUE" }, TextCase { ptcBoolean, "false", "FALSE" },
        TextCase { ptcBoolean, "1", "FALSE" }, TextCase { ptcBoolean, "yes", "FALSE" },
        TextCase { ptcByteBool, "TRUE", "TRUE" }, TextCase { ptcWordBool, "True", "TRUE" },
        TextCase { ptcLongBool, "x", "FALSE" }, TextCase { ptcCurrency, "12.5", "12.5" },
        TextCase { ptcCurrency, "-0,0001", "-0.0001" },
        TextCase { ptcCurrency, "922337203685477.5807", "922337203685477.5807" },
        TextCase { ptcCurrency, "1.23456", "1.2346" }, TextCase { ptcCurrency, "x", nullptr },
        TextCase { ptcColor, "$FF8000", "$FF8000" }, TextCase { ptcColor, "255", "$0000FF" },
        TextCase { ptcColor, "$80000005", "$80000005" }));

TEST(TextConversionEdges, EmptyTextKeepsNumbersAndEmptiesTexts)
{
    // The targets start with values other than zero and false, so a conversion that wrote a
    // default for empty text would be noticed. Text is different: an empty string is a proper
    // value there and replaces "old".
    int32_t number = 42;
    TextToValue(QString(), &number, ptcLongInt);
    EXPECT_EQ(number, 42);
    bool flag = true;
    TextToValue(QString(), &flag, ptcBoolean);
    EXPECT_TRUE(flag);
    QString text = QStringLiteral("old");
    TextToValue(QString(), &text, ptcString);
    EXPECT_TRUE(text.isEmpty());
}

TEST(TextConversionEdges, ByteBooleanStoresAllBits)
{
    // The stored integer is checked instead of the text, because the width matters: true sets all
    // bits, which reads as 255 in an unsigned byte and as -1 in a signed 16-bit word.
    uint8_t b51 = 0;
    TextToValue(QStringLiteral("TRUE"), &b51, ptcByteBool);
    EXPECT_EQ(b51, 255);
    int16_t b52 = 0;
    TextToValue(QStringLiteral("true"), &b52, ptcWordBool);
    EXPECT_EQ(b52, -1);
    bool b50 = false;
    TextToValue(QStringLiteral("t"), &b50, ptcBoolean);
    EXPECT_TRUE(b50);
}

TEST(TextConversionEdges, ColourTextsFromTheValue)
{
    // 16744448 is 255 * 65536 + 128 * 256, that is hexadecimal FF8000. Smaller values are padded
    // to six digits, so 255 is written as $0000FF.
    int32_t colour = 16744448;
    EXPECT_EQ(ValueToText(&colour, ptcColor), QStringLiteral("$FF8000"));
    colour = 255;
    EXPECT_EQ(ValueToText(&colour, ptcColor), QStringLiteral("$0000FF"));
    int32_t back = 0;
    TextToValue(QStringLiteral("$FF8000"), &back, ptcColor);
    EXPECT_EQ(back, 16744448);
}

TEST(TextConversionEdges, TextThatIsNoDateGivesNow)
{
    double dt = 0;
    // Text that cannot be read as a date raises no error, unlike bad numbers; the current time is
    // stored. Since the clock moves on, the result is bracketed by two readings, with a tolerance
    // of 1e-6 day, about 0.09 seconds.
    const double before = NowAsDateTime();
    TextToValue(QStringLiteral("no date"), &dt, ptcDateTime);
    const double after = NowAsDateTime();
    EXPECT_GE(dt, before - 1e-6);
    EXPECT_LE(dt, after + 1e-6);
}

TEST(TextConversionEdges, DateTimeIsDaysSince1899)
{
    EXPECT_DOUBLE_EQ(DateTimeFromParts(1899, 12, 30, 0, 0, 0), 0.0);
    // January 1 lies two days after December 30, and noon adds half a day, hence 2.5.
    EXPECT_DOUBLE_EQ(DateTimeFromParts(1900, 1, 1, 12, 0, 0), 2.5);
    EXPECT_DOUBLE_EQ(DateTimeFromParts(2000, 1, 1, 0, 0, 0), 36526.0);
    // Negative values: the integer part is the day, the fraction counts forward in that day.
    EXPECT_EQ(DateTimeToText(-1.25), QStringLiteral("1899-12-29 06:00:00"));
    // A time of day that rounds up to midnight moves to the following day, before the epoch too.
    EXPECT_EQ(DateTimeToText(-1.9999999999), QStringLiteral("1899-12-30 00:00:00"));
    // Here the integer part is 0, so the day is 1899-12-30 although the value is negative. The
    // fraction lies about 9 microseconds before midnight, rounds up to it and carries into
    // 1899-12-31.
    EXPECT_EQ(DateTimeToText(-0.9999999999), QStringLiteral("1899-12-31 00:00:00"));
    EXPECT_EQ(DateTimeToText(1.9999999999), QStringLiteral("1900-01-01 00:00:00"));
    EXPECT_THROW(DateTimeToText(std::numeric_limits<double>::infinity()), ERecordError);
}

TEST(TextConversionEdges, CharBufferIsCutToItsCapacity)
{
    // The limit comes from two places: a CharBuffer brings its own capacity, here 6, while a
    // ptcShortString target is a plain QString and the code itself imposes 255 characters. Longer
    // text is cut without an error.
    CharBuffer buffer(6);
    TextToValue(QStringLiteral("0123456789"), &buffer, ptcCharBuffer);
    EXPECT_EQ(buffer.Text(), QStringLiteral("012345"));
    QString shortText;
    TextToValue(QString(300, QLatin1Char('x')), &shortText, ptcShortString);
    EXPECT_EQ(shortText.size(), 255);
}

TEST(TextConversionEdges, NumbersIgnoreAGermanProcessLocale)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The name must be copied before the next setlocale call, which may overwrite or invalidate
    // the string that the returned pointer refers to.
    const std::string saved = old ? old : "C";
    const bool haveGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // A default-constructed QLocale takes the default in force at that moment, so it has to be
    // created before setDefault installs the German one.
    const QLocale savedQt;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    double d = 0.25;
    EXPECT_EQ(ValueToText(&d, ptcDouble), QStringLiteral("0.25"));
    double back = 0;
    TextToValue(QStringLiteral("1,5"), &back, ptcDouble);
    EXPECT_EQ(back, 1.5);
    TextToValue(QStringLiteral("2.5"), &back, ptcDouble);
    EXPECT_EQ(back, 2.5);
    // Currency holds an integer count of ten-thousandths: 125000 stands for 12.5.
    Currency c { 125000 };
    EXPECT_EQ(ValueToText(&c, ptcCurrency), QStringLiteral("12.5"));
    // Both locales are process-wide and would otherwise leak into later tests. The EXPECT checks
    // above do not leave the function when they fail, so a mismatch still reaches these two
    // restores.
    QLocale::setDefault(savedQt);
    std::setlocale(LC_ALL, saved.c_str());
    // Without de_DE.UTF-8 installed only the Qt default locale was German.
    RecordProperty("CLocaleGerman", haveGerman ? "yes" : "no");
}

// --- six-byte real and extended ---

TEST(Real48, KnownLayouts)
{
    // The first byte is the binary exponent plus 129, so 1.0 gives 0x81 and 2.0 gives 0x82. The
    // top bit of the last byte is the sign and the bit below it the first fraction bit. The
    // leading 1 of the mantissa is not stored, which is why 1.0 has only zeros after its exponent.
    const Real48 one = Real48::FromDouble(1.0);
    EXPECT_EQ(one.bytes, (std::array<uint8_t, 6> { 0x81, 0, 0, 0, 0, 0 }));
    const Real48 minusTwo = Real48::FromDouble(-2.0);
    EXPECT_EQ(minusTwo.bytes, (std::array<uint8_t, 6> { 0x82, 0, 0, 0, 0, 0x80 }));
    const Real48 threeQuarters = Real48::FromDouble(0.75); // 1.1b * 2^-1
    EXPECT_EQ(threeQuarters.bytes, (std::array<uint8_t, 6> { 0x80, 0, 0, 0, 0, 0x40 }));
    EXPECT_EQ(Real48::FromDouble(0.0).ToDouble(), 0.0);
}

TEST(Real48, ConvertsExactlyWhereRepresentable)
{
    for (double v : { 1.0, -2.5, 1234.5678125, 0.5, 3.0e-39, 1.5e38, -7.0 / 1024.0 }) {
        const Real48 r = Real48::FromDouble(v);
        const double back = r.ToDouble();
        // 40 significant bits: relative error at most 2^-40.
        EXPECT_LE(std::fabs(back - v), std::fabs(v) * std::ldexp(1.0, -40)) << v;
        EXPECT_EQ(Real48::FromDouble(back), r) << v; // a six-byte real survives the double exactly
    }
    EXPECT_EQ(Real48::FromDouble(1e-45).ToDouble(), 0.0); // below the range: zero
    // The two ends of the range behave differently: a value too small quietly becomes zero, but
    // one too large raises an error, as does NaN.
    EXPECT_THROW(Real48::FromDouble(1e39), ERecordError);
    EXPECT_THROW(Real48::FromDouble(std::numeric_limits<double>::quiet_NaN()), ERecordError);
}

TEST(Extended80, MatchesTheX87LayoutOfLongDouble)
{
    const Extended80 one = Extended80::FromDouble(1.0);
    // Unlike the six-byte real, this format stores the leading 1, as the 0x80 in byte 7. The last
    // two bytes are the exponent plus 16383, low byte first: 0x3FFF for 1.0.
    EXPECT_EQ(one.bytes, (std::array<uint8_t, 10> { 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F }));
    const double values[] = { 1.0, -0.1, 1e-310 /* subnormal */, 1.7e308, 0.0, -0.0,
        std::numeric_limits<double>::infinity(), 6.02214076e23 };
    for (double v : values) {
        const Extended80 x = Extended80::FromDouble(v);
        EXPECT_EQ(std::memcmp(&v, &v, sizeof v), 0);
        const double back = x.ToDouble();
        // Bytes are compared because == would accept 0.0 for -0.0 and miss a lost sign. NaN is
        // left to a separate check, which asks only that it stays NaN.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v; // bit-exact both ways
#if LDBL_MANT_DIG == 64
        EXPECT_EQ(x.ToLongDouble(), (long double)v) << v;
        EXPECT_EQ(Extended80::FromLongDouble((long double)v), x) << v;
#endif
    }
    EXPECT_TRUE(std::isnan(Extended80::FromDouble(std::numeric_limits<double>::quiet_NaN()).ToDouble()));
    // Beyond the double range the value becomes infinite.
    Extended80 huge;
    // The exponent field is 0x7EFF, so the value is 2 to the power 16128: finite in this format,
    // but far above the double limit near 2 to the power 1024.
    huge.bytes = { 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F - 1 };
    EXPECT_TRUE(std::isinf(huge.ToDouble()));
}

// --- field table, copy and compare ---

class SmallRecord : public TObj {
public:
    // The table refers to the members by address. They are fully built when this body runs, so the
    // buffer already has its capacity and the array its element code. Entries follow the order of
    // the calls, and positions count only entered fields: Name is 0, Value 1, Values 2.
    SmallRecord()
    {
        AddField(&thickness, ptcCharBuffer, false, ".Thickness");
        AddField(&name, ptcShortString, false, "Name");
        AddField(&value, ptcDouble, false, "Value");
        AddField(&values, DynArrayCode(ptcDouble), false, "Values");
    }
    CharBuffer thickness { 10 };
    QString name;
    double value = 0;
    DynArray values { ptcDouble };
};

TEST(FieldTable, DotNamedFieldsAreNotEntered)
{
    SmallRecord r;
    const TPTArray table = r.GetFieldTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].name, QStringLiteral("Name"));
    EXPECT_TRUE(r.HasFields());
    r.ClearFields();
    EXPECT_FALSE(r.HasFields());
    EXPECT_TRUE(r.GetFieldTable().empty());
}

TEST(FieldTable, TargetMustFitTheCode)
{
    double d = 0;
    // A mismatch between target and code is a programming error and raises std::logic_error when
    // the entry is made, before any value is touched. For arrays the element code must agree as
    // well.
    EXPECT_THROW(MakePT(&d, ptcLongInt, QStringLiteral("x"), false), std::logic_error);
    DynArray a(ptcLongInt);
    EXPECT_THROW(MakePT(&a, DynArrayCode(ptcDouble), QStringLiteral("a"), false), std::logic_error);
    EXPECT_NO_THROW(MakePT(&a, DynArrayCode(ptcLongInt), QStringLiteral("a"), false));
}

TEST(FieldTable, FloatsIgnoreTheirLowestOrderByte)
{
    SmallRecord a, b;
    a.value = 1.0 / 3.0;
    // 0x5A has bits only in the lowest eight, so the comparison must overlook this change; 0x100
    // below flips the next bit up and must be noticed.
    b.value = std::bit_cast<double>(std::bit_cast<uint64_t>(a.value) ^ 0x5A); // lowest byte only
    EXPECT_TRUE(a.Equals(b));
    b.value = std::bit_cast<double>(std::bit_cast<uint64_t>(a.value) ^ 0x100); // second byte
    EXPECT_FALSE(a.Equals(b));

    // Inside an array no byte is left out.
    SmallRecord c, d;
    c.values.Append<double>(a.value);
    d.values.Append<double>(std::bit_cast<double>(std::bit_cast<uint64_t>(a.value) ^ 0x5A));
    EXPECT_FALSE(c.Equals(d));
}

TEST(FieldTable, ALaterDifferenceIsFound)
{
    SmallRecord a, b;
    a.name = b.name = QStringLiteral("same");
    b.value = 2;
    EXPECT_FALSE(a.Equals(b));
    EXPECT_EQ(FindDifferentField(a.GetFieldTable(), b.GetFieldTable()), 1);
}

TEST(FieldTable, AssignCopiesEveryKindAndEqualsSeesEachDifference)
{
    AllKindsRecord source(true), copy(true);
    source.Fill();
    EXPECT_FALSE(source.Equals(copy));
    copy.Assign(source);
    EXPECT_TRUE(source.Equals(copy));
    EXPECT_EQ(copy.ai.Item<int32_t>(1), -2);
    EXPECT_EQ(copy.as.Item<QString>(1), QStringLiteral("it's"));
    EXPECT_EQ(copy.raw.bytes, source.raw.bytes);

    // Changing any one field makes the records differ at that position.
    const TPTArray table = copy.GetFieldTable();
    // Each pass starts from a new copy of the source, so field i is the only difference and the
    // search must answer exactly i. A shared copy would keep earlier changes and stop at the first
    // of them.
    for (size_t i = 0; i < table.size(); ++i) {
        AllKindsRecord changed(true);
        changed.Assign(source);
        const TPT pt = changed.GetFieldTable()[i];
        const uint16_t c = BaseCode(pt.typeCode);
        // Booleans are negated instead of having a bit flipped, because a bool object may hold
        // only the patterns for true and false.
        if (c == ptcBoolean) {
            *std::get<bool*>(pt.value) = !*std::get<bool*>(pt.value);
        } else if (TypeSize(c) > 0) {
            auto bytes = ValueToBytes(pt.value, pt.typeCode);
            bytes.back() ^= 0x40; // the highest-order byte: compared for every code
            BytesToValue(bytes.data(), pt.value, pt.typeCode);
        } else if (c == ptcCharBuffer) {
            std::get<CharBuffer*>(pt.value)->SetText(QStringLiteral("other"));
        } else if (IsTextCode(c)) {
            *std::get<QString*>(pt.value) += QLatin1Char('x');
        } else if (c == ptcRawBlock) {
            std::get<RawBlock*>(pt.value)->bytes[0] ^= 1;
        } else {
            std::get<DynArray*>(pt.value)->Resize(std::get<DynArray*>(pt.value)->Count() + 1);
        }
        EXPECT_EQ(FindDifferentField(source.GetFieldTable(), changed.GetFieldTable()), int(i))
            << pt.name.toStdString();
    }
}

TEST(FieldTable, ConvertValueBetweenCodes)
{
    int32_t i = 7;
    double d = 0;
    ConvertValue(&i, ptcLongInt, &d, ptcDouble);
    EXPECT_EQ(d, 7.0);
    d = 2.6;
    // Conversion to an integer rounds instead of cutting off: 2.6 gives 3. The variable i keeps
    // that 3 for the boolean step below, where a value other than zero becomes true with all bits
    // set.
    ConvertValue(&d, ptcDouble, &i, ptcLongInt);
    EXPECT_EQ(i, 3);
    QString text;
    ConvertValue(&d, ptcDouble, &text, ptcString);
    EXPECT_EQ(text, QStringLiteral("2.6"));
    uint8_t b51 = 0;
    ConvertValue(&i, ptcLongInt, &b51, ptcByteBool);
    EXPECT_EQ(b51, 255);
    Currency cur;
    ConvertValue(&d, ptcDouble, &cur, ptcCurrency);
    EXPECT_EQ(cur.value, 26000);
    RawBlock raw;
    ConvertValue(&i, ptcLongInt, &raw, RawBlockCode(4)); // unsupported pair: unchanged
    EXPECT_TRUE(raw.bytes.empty());
}

TEST(TIObjCount, CountsAndFreesAtZero)
{
    class Counted : public TIObj {
    public:
        explicit Counted(bool* freed)
            : m_freed(freed)
        {
        }
        ~Counted() override { *m_freed = true; }
        bool* m_freed;
    };
    bool freed = false;
    // A new object starts at count zero, so the creator holds no reference until the first AddRef.
    // The Release that brings the count back to zero deletes the object, so it must not be used
    // afterwards; the flag therefore lives outside it.
    auto* object = new Counted(&freed);
    EXPECT_EQ(object->RefCount(), 0);
    EXPECT_EQ(object->AddRef(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_FALSE(freed);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_TRUE(freed);

    TIObj uncounted;
    // With counting off, both calls answer -1 and never delete, which suits an object on the stack
    // like this one.
    uncounted.SetCounting(false);
    EXPECT_EQ(uncounted.AddRef(), -1);
    EXPECT_EQ(uncounted.Release(), -1);
    TIObj tagged;
    tagged.SetTag(17);
    uncounted.Assign(tagged);
    EXPECT_EQ(uncounted.Tag(), 17);
}

} // namespace
