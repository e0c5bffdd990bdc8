// SPDX-License-Identifier: MIT
// Point functions: conversion of every function type between SI and IP, water contents in mass-%, and
// the stream format with its word-length texts.
#include "TFunction.h"

#include "TPQ.h"
#include "TPQTable.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// The tolerance scales with b, so b must be the expected number. With b = 0 only atol counts, and
// rtol = 0 asks for equality. A NaN on either side makes the comparison false.
bool Near(double a, double b, double rtol, double atol = 0.0)
{
    return std::fabs(a - b) <= rtol * std::fabs(b) + atol;
}

// Starts from NaN because PQParseFloat leaves the value alone when it fails. A text that is no
// number is then reported here and also makes a following Near false.
double Number(const QString& text)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(PQParseFloat(text, value)) << text.toStdString();
    return value;
}

// Reads each byte as one Latin-1 character, so "\xB0" in the stream cases becomes the single
// character U+00B0. Read as UTF-8, that lone byte would be invalid.
QString S(const char* text)
{
    return QString::fromLatin1(text);
}

// IP units per SI unit of the quantities the function types use.
constexpr double kLbPerFt3 = 0.45359237 / (0.3048 * 0.3048 * 0.3048); // kg/m³ per lb/ft³
// SI numbers are divided by these factors to get IP numbers: 100 kg/m³ / 16.018 = 6.243 lb/ft³,
// and 1e-8 / 0.0929 = 1.076e-7.
constexpr double kFt2 = 0.3048 * 0.3048; // m² per ft²

// The unit system is process-wide, so each test starts in SI and is put back to SI, even after a
// failed ASSERT has left it in IP. A test's own functions are destroyed before TearDown runs, so
// the switch there finds none of them registered.
class Functions : public ::testing::Test {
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

// One point given as SI texts, with the numbers expected after conversion to IP.
struct TypeCase {
    int32_t type;
    const char* x;
    const char* y;
    // Expected IP numbers; NaN: the text is kept as it is.
    double ipX;
    double ipY;
    double rtol; // significant digits of the quantities
};

TEST_F(Functions, EveryTypeBetweenSIAndIP)
{
    // NaN marks a kept text. It equals nothing, itself included, so the loop has to test for it
    // with std::isnan.
    const double kept = std::numeric_limits<double>::quiet_NaN();
    // Temperatures follow F = C · 1.8 + 32, so 20 gives 68 and -10 gives 14. These come out as
    // whole numbers, which is why rows with only temperatures can use a tolerance of 0. The other
    // rows allow for the rounding of the written texts.
    const TypeCase cases[] = {
        { 0, "0.5", "100", kept, 100 / kLbPerFt3, 5e-3 },
        { 1, "100", "1e-8", 100 / kLbPerFt3, 1e-8 / kFt2, 5e-2 },
        { 2, "250", "2.5E-9", 250 / kLbPerFt3, 2.5e-9 / kFt2, 5e-2 },
        { 3, "50", "0.04", 50 / kLbPerFt3, 0.04 / 1.730734908, 5e-3 },
        { 4, "0.8", "10", kept, 10, 5e-3 },
        { 5, "0.1", "1.5", 0.1 / 0.0254, kept, 5e-3 },
        { 6, "20", "5", 68, 5 / (kLbPerFt3 * 1000), 5e-3 },
        { 7, "20", "10", 68, 50, 0 },
        { 8, "-10", "0.5", 14, kept, 0 },
        { 9, "3", "2", kept, 2 / (0.45359237 / 3600), 5e-3 },
        { 10, "0", "80", 32, kept, 0 },
        // Types without quantities keep their points.
        { -1, "1", "2", kept, kept, 0 },
        { 11, "1", "2", kept, kept, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        TFunction si(c.type);
        si.Add(StringPoint(S(c.x), S(c.y)));
        // Starts with type -1, so the type check below proves that AssignConverted takes over the
        // type of its source.
        TFunction ip(-1);
        EXPECT_TRUE(ip.AssignConverted(si, kSystemIP, kWaterContentVolume, kFormDirect));
        EXPECT_EQ(ip.FunctionType(), c.type);
        ASSERT_EQ(ip.Count(), 1);
        const TSPoint p = ip.GetPoint(0);
        if (std::isnan(c.ipX))
            EXPECT_EQ(p.X, S(c.x));
        else
            EXPECT_TRUE(Near(Number(p.X), c.ipX, c.rtol)) << p.X.toStdString();
        if (std::isnan(c.ipY))
            EXPECT_EQ(p.Y, S(c.y));
        else
            EXPECT_TRUE(Near(Number(p.Y), c.ipY, c.rtol)) << p.Y.toStdString();

        // And back, as a unit switch does with a registered function.
        SetPQUnitSystem(kSystemIP);
        // AssignConverted is told only the target system, so the current system has to be IP, the
        // system of the texts in ip, while it runs. The switch back to SI afterwards is needed by
        // the next case, whose texts are SI again.
        TFunction back(-1);
        EXPECT_TRUE(back.AssignConverted(ip, kSystemSI, kWaterContentVolume, kFormDirect));
        SetPQUnitSystem(kSystemSI);
        const TSPoint q = back.GetPoint(0);
        // The number has been rounded twice by now, once in each direction, hence twice the
        // tolerance. Where the SI number is 0, as in type 10, the result must be exactly 0.
        EXPECT_TRUE(Near(Number(q.X), Number(S(c.x)), 2 * c.rtol)) << q.X.toStdString();
        EXPECT_TRUE(Near(Number(q.Y), Number(S(c.y)), 2 * c.rtol)) << q.Y.toStdString();
    }
}

TEST_F(Functions, TemperatureFunctionExample)
{
    // The second argument registers the function, so SetPQUnitSystem converts its points in place
    // without a call to AssignConverted.
    TFunction f(7, true);
    f.Add(StringPoint(S("20"), S("10")));
    f.Add(StringPoint(S("-40"), S("100")));
    SetPQUnitSystem(kSystemIP);
    EXPECT_EQ(f.GetPoint(0), StringPoint(S("68"), S("50")));
    // -40 is the same temperature on both scales, and 100 becomes 100 · 1.8 + 32 = 212. The
    // comparison is of texts, so a result such as "212.0" would fail.
    EXPECT_EQ(f.GetPoint(1), StringPoint(S("-40"), S("212")));
    EXPECT_EQ(f.FunctionType(), 7);
}

TEST_F(Functions, ThicknessFunctionKeepsItsYTexts)
{
    // The Y texts belong to no quantity; a unit switch must not erase them.
    TFunction f(5, true);
    f.Add(StringPoint(S("0.05"), S("abc")));
    // "3,5" would parse as 3.5, so this point also shows that a Y text that is a number is neither
    // converted nor rewritten with a decimal point.
    f.Add(StringPoint(S("0.1"), S("3,5")));
    SetPQUnitSystem(kSystemIP);
    ASSERT_EQ(f.Count(), 2);
    EXPECT_TRUE(Near(Number(f.GetPoint(0).X), 0.05 / 0.0254, 5e-3));
    EXPECT_EQ(f.GetPoint(0).Y, S("abc"));
    EXPECT_EQ(f.GetPoint(1).Y, S("3,5"));
    SetPQUnitSystem(kSystemSI);
    // The X text must come back exactly as added, although 0.1 m is 3.937... in and has no short
    // exact text in IP.
    EXPECT_EQ(f.GetPoint(1), StringPoint(S("0.1"), S("3,5")));
}

TEST_F(Functions, DiffusionResistanceInTheInverseForm)
{
    // μ = 10 as permeability δ = δa / μ, δa ≈ 188.04 ng/(s·m·Pa) of still air.
    TFunction mu(4);
    mu.Add(StringPoint(S("0.2"), S("10")));
    TFunction delta(-1);
    EXPECT_TRUE(delta.AssignConverted(mu, kSystemSI, kWaterContentVolume, kFormInverse));
    EXPECT_TRUE(Near(Number(delta.GetPoint(0).Y), StillAirPermeability(kSystemSI) / 10, 1e-3));
    // The source still holds SI texts and the current system is still SI, so this one call changes
    // both the form and the unit system.
    EXPECT_TRUE(delta.AssignConverted(mu, kSystemIP, kWaterContentVolume, kFormInverse));
    EXPECT_TRUE(Near(Number(delta.GetPoint(0).Y), StillAirPermeability(kSystemIP) / 10, 1e-3));
    EXPECT_EQ(delta.GetPoint(0).X, S("0.2"));
}

TEST_F(Functions, WaterContentInMassPercent)
{
    // Declared before the function that receives its address, so it is destroyed after that
    // function.
    TPQ density(1, S("1000"), false);
    TFunction storage(0, false, &density);
    storage.Add(StringPoint(S("0.5"), S("20")));
    storage.Add(StringPoint(S("0.8"), S("55")));
    TFunction percent(-1);
    EXPECT_TRUE(percent.AssignConverted(storage, kSystemSI, kWaterContentMassPercent, kFormDirect));
    // Mass-% is w · 100 / ρ: 20 · 100 / 1000 = 2 and 55 · 100 / 1000 = 5.5. The X texts are not
    // touched.
    EXPECT_EQ(percent.GetPoint(0), StringPoint(S("0.5"), S("2")));
    EXPECT_EQ(percent.GetPoint(1), StringPoint(S("0.8"), S("5.5")));

    // Without a bulk density there is no mass-%: the conversion fails and gives no numbers.
    TFunction alone(0);
    alone.Add(StringPoint(S("0.5"), S("20")));
    EXPECT_FALSE(percent.AssignConverted(alone, kSystemSI, kWaterContentMassPercent, kFormDirect));
    // A failed conversion still yields the point. X is kept and Y is empty, so the earlier "2"
    // does not survive as a stale result and the volume value 20 cannot pass for a percentage.
    EXPECT_EQ(percent.GetPoint(0), StringPoint(S("0.5"), QString()));
}

// One text that fails is enough to make the whole conversion return false, but the point itself
// must remain in the target.
TEST_F(Functions, FailedConversionsKeepTheirTexts)
{
    const struct {
        int32_t type;
        TSPoint point;
    } cases[] = {
        { 7, StringPoint(S("warm"), S("10")) },
        { 1, StringPoint(S("dry"), S("1e-8")) },
        { 0, StringPoint(S("0.5"), S("1500")) }, // a water content out of range
        { 6, StringPoint(S("20"), QString()) },
    };
    for (const auto& c : cases) {
        TFunction f(c.type);
        f.Add(c.point);
        TFunction ip(-1);
        EXPECT_FALSE(ip.AssignConverted(f, kSystemIP, kWaterContentVolume, kFormDirect)) << c.type;
        ASSERT_EQ(ip.Count(), 1);
        const TSPoint p = ip.GetPoint(0);
        double unused = 0;
        // Only texts that are no numbers are compared, the empty Y of type 6 among them. For the
        // out-of-range 1500 both texts are numbers, so that case checks just the false result and
        // the count.
        if (!PQParseFloat(c.point.X, unused)) {
            EXPECT_EQ(p.X, c.point.X);
        }
        if (!PQParseFloat(c.point.Y, unused)) {
            EXPECT_EQ(p.Y, c.point.Y);
        }
    }
}

TEST_F(Functions, AssignConvertedIntoItself)
{
    TFunction f(7);
    f.Add(StringPoint(S("20"), S("10")));
    // Source and target are the same object, so the points must be read before the target's list
    // is cleared or overwritten.
    EXPECT_TRUE(f.AssignConverted(f, kSystemIP, kWaterContentVolume, kFormDirect));
    ASSERT_EQ(f.Count(), 1);
    EXPECT_EQ(f.GetPoint(0), StringPoint(S("68"), S("50")));
}

// ---------------------------------------------------------------------------------------------------------
// Stream format
// ---------------------------------------------------------------------------------------------------------

std::vector<TSPoint> Points(std::initializer_list<std::pair<const char*, const char*>> list)
{
    std::vector<TSPoint> points;
    for (const auto& [x, y] : list)
        points.push_back(StringPoint(S(x), S(y)));
    return points;
}

// Gives the complete stream of a function. A failed write is recorded as a test failure, and
// whatever bytes were written are still returned.
QByteArray Written(const TFunction& f)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(f.WriteToStream(buffer));
    return bytes;
}

// Little-endian 16-bit number and word-length texts, for hand-made streams.
QByteArray Word(uint16_t value)
{
    // The low byte comes first: 258 gives the bytes 02 01. QByteArray(1, c) is an array of one
    // byte c.
    return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char(value >> 8));
}

QByteArray Text(const char* text)
{
    // The length counts bytes and no terminator follows, so Text("10") is 02 00 31 30.
    return Word(uint16_t(qstrlen(text))) + QByteArray(text);
}

TEST_F(Functions, StreamBytes)
{
    TFunction f(6);
    for (const TSPoint& p : Points({ { "0", "0" }, { "10", "1" }, { "20", "2" } }))
        f.Add(p);
    // Version 2, count 2, the points after the first.
    EXPECT_EQ(Written(f), Word(2) + Word(2) + Text("10") + Text("1") + Text("20") + Text("2"));

    // A first point that version 2 would lose: every point is stored, as version 1.
    TFunction g(6);
    // The first point is not ("0", "0"). Version 2 has no place for it and its reader would put
    // ("0", "0") there instead, so the count here covers both points.
    for (const TSPoint& p : Points({ { "-20", "2" }, { "20", "0" } }))
        g.Add(p);
    EXPECT_EQ(Written(g), Word(1) + Word(2) + Text("-20") + Text("2") + Text("20") + Text("0"));
}

TEST_F(Functions, StreamRoundTrip)
{
    // The cases sit around the choice of version. A lone ("0", "0") can be stored as version 2
    // with no points, but an empty list cannot, since it would come back as one point. A first
    // point ("0", "0,5") has a zero X only and must not be dropped.
    const std::vector<TSPoint> cases[] = {
        Points({ { "0", "0" }, { "10", "1" }, { "20", "2" } }),
        Points({ { "0", "0" } }),
        Points({ { "-20", "2" }, { "0", "2" }, { "20", "0" }, { "30", "0" } }),
        Points({ { "5", "1" } }),
        Points({ { "0", "0,5" }, { "1,5", "2" } }),
        Points({ { "", "" }, { "abc", "\xB0" } }),
        {},
    };
    for (const auto& points : cases) {
        TFunction f(8);
        for (const TSPoint& p : points)
            f.Add(p);
        QByteArray bytes = Written(f);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TFunction g(8);
        // Reading has to replace this point, not append to it.
        g.Add(StringPoint(S("old"), S("old")));
        ASSERT_TRUE(g.ReadFromStream(buffer));
        EXPECT_EQ(g.Points(), points) << bytes.toHex().toStdString();
        // The reader must consume exactly what was written, or data stored after a function would
        // be read from the wrong place.
        EXPECT_TRUE(buffer.atEnd());
    }
}

TEST_F(Functions, ReadStoredStreams)
{
    const std::vector<TSPoint> old = Points({ { "old", "old" } });
    // Several streams break off after a complete point or text. "fewer points than counted"
    // delivers ("10", "1") in full and must still leave the old list, so points may be taken over
    // only once the whole stream has been read.
    const struct {
        const char* name;
        QByteArray bytes;
        bool ok;
        std::vector<TSPoint> points;
    } cases[] = {
        { "version 1", Word(1) + Word(2) + Text("10") + Text("1") + Text("20") + Text("2"), true,
            Points({ { "10", "1" }, { "20", "2" } }) },
        { "version 2", Word(2) + Word(2) + Text("10") + Text("1") + Text("20") + Text("2"), true,
            Points({ { "0", "0" }, { "10", "1" }, { "20", "2" } }) },
        { "version 2, no points", Word(2) + Word(0), true, Points({ { "0", "0" } }) },
        { "version 1, no points", Word(1) + Word(0), true, {} },
        // Unknown versions and streams that end early are failures and change nothing.
        { "version 3", Word(3) + Word(1) + Text("1") + Text("2"), false, old },
        { "version 0", Word(0) + Word(0), false, old },
        { "empty stream", QByteArray(), false, old },
        { "half a version", QByteArray(1, 1), false, old },
        { "no count", Word(2), false, old },
        { "half a count", Word(1) + QByteArray(1, 2), false, old },
        { "fewer points than counted", Word(1) + Word(2) + Text("10") + Text("1"), false, old },
        { "point without Y", Word(1) + Word(1) + Text("10"), false, old },
        { "text shorter than its length", Word(1) + Word(1) + Text("10") + Word(5) + QByteArray("ab"), false,
            old },
        { "half a length", Word(1) + Word(1) + Text("10") + QByteArray(1, 3), false, old },
    };
    for (const auto& c : cases) {
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TFunction f(7);
        for (const TSPoint& p : old)
            f.Add(p);
        EXPECT_EQ(f.ReadFromStream(buffer), c.ok) << c.name;
        EXPECT_EQ(f.Points(), c.points) << c.name;
        // The stream carries no type, so the function keeps its own after a good reading as well
        // as after a failed one.
        EXPECT_EQ(f.FunctionType(), 7) << c.name;
    }
}

TEST_F(Functions, StreamInsideALargerStream)
{
    // Little-endian whatever the data stream's own order, which is restored; what follows stays readable.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::BigEndian);
        TFunction f(10);
        for (const TSPoint& p : Points({ { "0", "0" }, { "5", "80" } }))
            f.Add(p);
        ASSERT_TRUE(f.WriteToStream(out));
        EXPECT_EQ(out.byteOrder(), QDataStream::BigEndian);
        // Written in big-endian order directly after the function, as the bytes A1 B2 C3 D4.
        out << quint32(0xA1B2C3D4);
    }
    // Only the start is compared, because the four bytes of the trailing number follow.
    EXPECT_TRUE(bytes.startsWith(Word(2) + Word(1) + Text("5") + Text("80")));
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::BigEndian);
    TFunction g(10);
    ASSERT_TRUE(g.ReadFromStream(in));
    EXPECT_EQ(g.Points(), Points({ { "0", "0" }, { "5", "80" } }));
    quint32 tail = 0;
    in >> tail;
    // Had reading left the stream little-endian, this would be 0xD4C3B2A1. A reader that took too
    // many or too few bytes would fail here too.
    EXPECT_EQ(tail, 0xA1B2C3D4u);
}

TEST_F(Functions, WritesThatCannotSucceed)
{
    // A text longer than a word can count.
    TFunction longText(8);
    longText.Add(StringPoint(S("1"), QString(70000, QChar('9'))));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(longText.WriteToStream(buffer));
    // The length has to be checked before the first byte goes out, so that a refused write leaves
    // no partial stream.
    EXPECT_TRUE(bytes.isEmpty());

    // 65536 points fit only when the first is the ("0", "0") that version 2 leaves out.
    TFunction many(8);
    many.Add(StringPoint(S("0"), S("0")));
    // With the first point this makes 65536. Version 2 leaves that one out and counts 65535, the
    // largest number a word holds.
    for (int i = 1; i < 65536; ++i)
        many.Add(StringPoint(S("1"), S("2")));
    QByteArray big;
    QBuffer bigBuffer(&big);
    bigBuffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(many.WriteToStream(bigBuffer));
    EXPECT_TRUE(big.startsWith(Word(2) + Word(65535)));
    // The number of points stays 65536, but now every one has to be stored, which is one more than
    // the count can express.
    many.SetPoint(0, StringPoint(S("1"), S("2")));
    QByteArray tooBig;
    QBuffer tooBigBuffer(&tooBig);
    tooBigBuffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(many.WriteToStream(tooBigBuffer));
    EXPECT_TRUE(tooBig.isEmpty());

    // A device that cannot be written.
    TFunction small(8);
    small.Add(StringPoint(S("1"), S("2")));
    QByteArray fixed("x");
    QBuffer readOnly(&fixed);
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(small.WriteToStream(readOnly));
}

TEST_F(Functions, WordStrings)
{
    // Covers both ends of the length word: a null string with length 0 and a text of 65535
    // characters.
    const QString cases[] = {
        QString(),
        S("abc"),
        QString::fromUtf8("20 \u00B0C"), // Latin-1 characters are kept
        QString(65535, QChar('7')),
    };
    for (const QString& text : cases) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            ASSERT_TRUE(WriteWordString(out, text));
        }
        // Two bytes of length and one byte per character, which holds for the degree sign too
        // because the texts are Latin-1 and not UTF-8.
        EXPECT_EQ(bytes.size(), 2 + text.size());
        QDataStream in(bytes);
        // The old content must go even when the stored text is empty.
        QString back = S("stale");
        ASSERT_TRUE(ReadWordString(in, back));
        EXPECT_EQ(back, text);
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // One character more than the length word can count: the write is refused without output, and
    // the same stream must still accept the next text.
    EXPECT_FALSE(WriteWordString(out, QString(65536, QChar('7'))));
    EXPECT_TRUE(bytes.isEmpty());
    // Characters beyond Latin-1 have no 8-bit form.
    EXPECT_TRUE(WriteWordString(out, QString::fromUtf8("\u03BC")));
    // The write succeeds although the character is lost: the μ is stored as "?", giving the bytes
    // 01 00 3F.
    EXPECT_EQ(bytes, Text("?"));
}

} // namespace
