// SPDX-License-Identifier: MIT
// ASCII export, byte for byte, on small V and P files: the course and profile phases, header lines, date
// patterns, IP conversion, 16-bit curves, the batch mask and name, and the files that are refused.
#include "AsciiExport.h"

#include "DatePattern.h"
#include "DayNumbers.h"
#include "MaterialDescriptors.h"
#include "MessageHost.h"
#include "NumberPattern.h"
#include "ResultFileWriter.h"
#include "UnitSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <sys/resource.h>

using namespace testresults;

namespace {

constexpr double Stamp = 45000.5;

QString Unit(int kind)
{
    return ResultQuantityUnit(kind).UnitText;
}

class AsciiExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // V: 3 records of 10 bytes: time [h], A (temperature, float), B (relative humidity, 16-bit / 100).
        m_layout.courseFile = Path("V");
        m_layout.profileFile = Path("P");
        m_layout.computingDateStamp = Stamp;
        m_layout.elementCountCourses = 3;
        m_layout.blockCountCourses = 10;
        m_layout.courseCurves = {
            { QStringLiteral("A"), 18, false, 1, 1 },
            { QStringLiteral("B"), 22, true, 100, 2 },
        };
        WriteBytes(m_layout.courseFile,
            Head(Stamp) + Floats({ 0.0f, 20.0f }) + Int16s({ 5000 }) + Floats({ 1.0f, -5.5f })
                + Int16s({ 8123 }) + Floats({ 2.5f, 0.125f }) + Int16s({ -1 }));
        // P: 3 depth positions [cm], then P1 (water content, floats) and P2 (temperature, 16-bit / 10).
        m_layout.elementCountProfiles = 3;
        m_layout.profileCurves = {
            { QStringLiteral("P1"), 26, false, 1, 3 },
            { QStringLiteral("P2"), 38, true, 10, 1 },
        };
        WriteBytes(m_layout.profileFile,
            Head(Stamp) + Floats({ 0.0f, 250.0f, 500.0f }) + Floats({ 1.5f, 2.25f, 100.0f })
                + Int16s({ 200, 215, -30 }));

        m_format.valueFormat = QStringLiteral("0.#######");
        m_selection.coursesFileName = Path("courses.asc");
        m_selection.profilesFileName = Path("profiles.asc");
    }

    QString Path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    static QString Text(const QString& fileName) { return QString::fromUtf8(ReadBytes(fileName)); }

    QTemporaryDir m_dir;
    ResultFilesLayout m_layout;
    ExportFormat m_format;
    AsciiSelection m_selection;
    ScriptedMessageHost m_host;
    ScopedMessageHost m_installedHost { m_host };
    DateTimeSeparators m_separators; // "/" and ":"
    ScopedDateTimeSeparators m_installedSeparators { m_separators };
};

} // namespace

TEST_F(AsciiExportTest, CoursesByteForByte)
{
    const double start = EncodeDateTime(2020, 1, 1, 0.0);
    struct Row {
        const char* what;
        bool header;
        const char* dateFormat;
        QString separator;
        int unitSystem;
        std::vector<int> columns;
        QString expected;
    };
    // Header names hold blanks, which the blank separator also is: they stand in quotes.
    const QString a = QStringLiteral("\"A [") + Unit(1) + QStringLiteral("]\"");
    const QString b = QStringLiteral("\"B [") + Unit(2) + QStringLiteral("]\"");
    const Row rows[] = {
        { "hours, spaces, header", true, "hhhhh", QStringLiteral("   "), 0, { 0, 1 },
            QStringLiteral("Date/Time   ") + a + QStringLiteral("   ") + b
                + QStringLiteral("\r\n0   20   50\r\n1   -5.5   81.23\r\n2.5   0.125   -0.01\r\n") },
        { "date pattern, tabulator", false, "dd/mm/yyyy hh:MM", QStringLiteral("\t"), 0, { 1 },
            QStringLiteral(
                "01/01/2020 00:00\t50\r\n01/01/2020 01:00\t81.23\r\n01/01/2020 02:30\t-0.01\r\n") },
        { "literal and seconds, semicolon", false, "yyyy-mm-dd'T'hh:MM:ss", QStringLiteral(";"), 0, { 0 },
            QStringLiteral(
                "2020-01-01T00:00:00;20\r\n2020-01-01T01:00:00;-5.5\r\n2020-01-01T02:30:00;0.125\r\n") },
        // Temperatures in degrees Fahrenheit; percentages stay.
        { "IP", false, "hhhhh", QStringLiteral(","), 1, { 1, 0 },
            QStringLiteral("0,50,68\r\n1,81.23,22.1\r\n2.5,-0.01,32.225\r\n") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        UnitSystemScope units(row.unitSystem);
        m_format.includeHeader = row.header;
        m_format.dateFormat = QString::fromLatin1(row.dateFormat);
        m_format.separator = row.separator;
        m_selection.coursesColumns = row.columns;
        EXPECT_EQ(ExportAscii(m_layout, m_selection, m_format, start, false), AsciiExportResult::Written);
        EXPECT_EQ(Text(m_selection.coursesFileName), row.expected);
        EXPECT_FALSE(QFile::exists(m_selection.profilesFileName));
    }
    EXPECT_TRUE(m_host.messages.isEmpty());
}

// The header line splits into one name per column at the separator outside quotes, whatever the names
// hold: blanks, the separator itself or a quote.
TEST_F(AsciiExportTest, HeaderNamesStayOneColumnEach)
{
    m_layout.courseCurves[0].name = QStringLiteral("Heat; \"Flux\"");
    m_layout.courseCurves[1].name = QStringLiteral("RH,inside");
    m_format.includeHeader = true;
    m_format.dateFormat = QStringLiteral("hhhhh");
    m_selection.coursesColumns = { 0, 1 };
    const struct {
        QString separator;
        QString expected;
    } rows[] = {
        { QStringLiteral(";"),
            QStringLiteral("Date/Time;\"Heat; \"\"Flux\"\" [") + Unit(1) + QStringLiteral("]\";\"RH,inside [")
                + Unit(2) + QStringLiteral("]\"") },
        { QStringLiteral(","),
            QStringLiteral("Date/Time,\"Heat; \"\"Flux\"\" [") + Unit(1) + QStringLiteral("]\",\"RH,inside [")
                + Unit(2) + QStringLiteral("]\"") },
        { QStringLiteral("\t"),
            QStringLiteral("Date/Time\t\"Heat; \"\"Flux\"\" [") + Unit(1)
                + QStringLiteral("]\"\t\"RH,inside [") + Unit(2) + QStringLiteral("]\"") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.separator.toStdString());
        m_format.separator = row.separator;
        ASSERT_EQ(ExportAscii(m_layout, m_selection, m_format, 0, false), AsciiExportResult::Written);
        const QString text = Text(m_selection.coursesFileName);
        EXPECT_EQ(text.left(text.indexOf(QStringLiteral("\r\n"))), row.expected);
    }
}

TEST_F(AsciiExportTest, ProfilesByteForByte)
{
    m_selection.profilesColumns = { 0, 1 };
    m_format.includeHeader = true;
    int steps = 0;
    AsciiExportProgress progress;
    progress.step = [&](int) {
        ++steps;
        return true;
    };
    ASSERT_EQ(ExportAscii(m_layout, m_selection, m_format, 0, false, progress), AsciiExportResult::Written);
    // Positions in metres (250 cm → 2.5); the 16-bit curve divided by its divisor.
    EXPECT_EQ(Text(m_selection.profilesFileName),
        QStringLiteral("\"Position [") + QuantityUnitText(0) + QStringLiteral("]\"   \"P1 [") + Unit(3)
            + QStringLiteral("]\"   \"P2 [") + Unit(1)
            + QStringLiteral("]\"\r\n0   1.5   20\r\n2.5   2.25   21.5\r\n5   100   -3\r\n"));
    // A profiles-only export moves the bar with every line, and once more at the end.
    EXPECT_EQ(steps, 4);

    // In IP the positions are converted as lengths (quantity 0) and temperatures into degrees Fahrenheit.
    UnitSystemScope ip(1);
    m_format.includeHeader = false;
    m_selection.profilesColumns = { 1 };
    ASSERT_EQ(ExportAscii(m_layout, m_selection, m_format, 0, false), AsciiExportResult::Written);
    EXPECT_EQ(Text(m_selection.profilesFileName),
        QStringLiteral("0   68\r\n98.4251969   70.7\r\n196.8503937   26.6\r\n"));
}

TEST_F(AsciiExportTest, ResultFilesOfAnotherRunOrDamagedAreRefused)
{
    struct Row {
        const char* what;
        QByteArray head;
    };
    const Row rows[] = {
        { "stamp 1e-4 later", Head(Stamp + 1e-4) },
        { "stamp 1e-4 earlier", Head(Stamp - 1e-4) },
        { "length byte 6", QByteArray(1, char(6)) + Head(Stamp).mid(1) },
        { "other signature", Head(Stamp).replace("@VELM", "@XELM") },
        { "cut in the stamp", Head(Stamp).left(10) },
    };
    m_selection.coursesColumns = { 0 };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_host.messages.clear();
        WriteBytes(m_layout.courseFile, row.head + Floats({ 0.0f, 20.0f }) + Int16s({ 1 }));
        EXPECT_EQ(ExportAscii(m_layout, m_selection, m_format, 0, false), AsciiExportResult::Refused);
        ASSERT_EQ(m_host.messages.size(), 1);
        EXPECT_EQ(m_host.messages[0].text, QStringLiteral("Result file could not be opened"));
        EXPECT_FALSE(QFile::exists(m_selection.coursesFileName));
    }
    // A difference below 1e-4 is the same run.
    WriteBytes(m_layout.courseFile, Head(Stamp + 5e-5) + Floats({ 0.0f, 20.0f }) + Int16s({ 1 }));
    EXPECT_EQ(ExportAscii(m_layout, m_selection, m_format, 0, false), AsciiExportResult::Written);
    // A V file that ends early ends the courses there: a run stopped before its planned records.
    EXPECT_EQ(Text(m_selection.coursesFileName), QStringLiteral("0   20\r\n"));
}

TEST_F(AsciiExportTest, OutputFilesAreAskedForAndNeverLeftHalfWritten)
{
    m_selection.coursesColumns = { 0 };
    m_selection.profilesColumns = { 0 };
    WriteBytes(m_selection.coursesFileName, "old courses");

    // Overwriting refused: nothing is written.
    m_host.answers = { MessageAnswer::No };
    EXPECT_EQ(ExportAscii(m_layout, m_selection, m_format, 0, true), AsciiExportResult::NotOverwritten);
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(m_host.messages[0].text,
        QStringLiteral("File: \"") + m_selection.coursesFileName
            + QStringLiteral("\"\nalready exist(s). Overwrite?"));
    EXPECT_EQ(ReadBytes(m_selection.coursesFileName), QByteArray("old courses"));
    EXPECT_FALSE(QFile::exists(m_selection.profilesFileName));

    // A profile file that cannot be created: the course file keeps its old content too.
    m_host.messages.clear();
    m_host.answers = { MessageAnswer::Yes };
    const QString blocker = Path(QStringLiteral("blocker"));
    WriteBytes(blocker, "x");
    m_selection.profilesFileName = QDir(blocker).filePath(QStringLiteral("profiles.asc"));
    EXPECT_EQ(ExportAscii(m_layout, m_selection, m_format, 0, true), AsciiExportResult::CannotCreate);
    ASSERT_EQ(m_host.messages.size(), 2);
    EXPECT_EQ(m_host.messages[1].text,
        QStringLiteral("File: ") + m_selection.profilesFileName + QStringLiteral("\ncannot be created."));
    EXPECT_EQ(ReadBytes(m_selection.coursesFileName), QByteArray("old courses"));

    // Stopped by the user after the first step: the old file stays.
    m_selection.profilesColumns.clear();
    AsciiExportProgress progress;
    progress.step = [](int) { return false; };
    EXPECT_EQ(ExportAscii(m_layout, m_selection, m_format, 0, false, progress), AsciiExportResult::Aborted);
    EXPECT_EQ(ReadBytes(m_selection.coursesFileName), QByteArray("old courses"));

    // A profile file that ends before its values is reported and not written.
    m_host.messages.clear();
    m_selection.profilesColumns = { 1 };
    m_selection.coursesColumns.clear();
    m_selection.profilesFileName = Path(QStringLiteral("profiles.asc"));
    WriteBytes(m_layout.profileFile, Head(Stamp) + Floats({ 0.0f, 250.0f, 500.0f }));
    EXPECT_EQ(ExportAscii(m_layout, m_selection, m_format, 0, false), AsciiExportResult::ReadFailed);
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_FALSE(QFile::exists(m_selection.profilesFileName));
}

// A disk that fills up while the export is written (here: a file size limit of the process, which fails
// the writes as a full disk does) leaves no file cut short in the output's place, also when only the last
// block of the file fails to go out, and the export is not reported as written: the old file stays and
// the message names the file.
TEST_F(AsciiExportTest, AFileTheDiskCannotHoldIsNotLeftCutShort)
{
    m_selection.coursesColumns = { 0, 1 };
    ASSERT_EQ(ExportAscii(m_layout, m_selection, m_format, 0, false), AsciiExportResult::Written);
    const qint64 whole = ReadBytes(m_selection.coursesFileName).size();
    ASSERT_GT(whole, 20);
    for (const qint64 room : { qint64(0), qint64(10), whole - 1 }) {
        SCOPED_TRACE(room);
        WriteBytes(m_selection.coursesFileName, "old courses");
        m_host.messages.clear();
        AsciiExportResult result = AsciiExportResult::Written;
        {
            rlimit old {};
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
            const auto previous = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limited = old;
            limited.rlim_cur = rlim_t(room);
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
            result = ExportAscii(m_layout, m_selection, m_format, 0, false);
            ::setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, previous);
        }
        EXPECT_EQ(result, AsciiExportResult::CannotCreate);
        EXPECT_EQ(ReadBytes(m_selection.coursesFileName), QByteArray("old courses"));
        EXPECT_EQ(QDir(m_dir.path()).entryList({ QStringLiteral("courses*") }, QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("courses.asc") });
        ASSERT_EQ(m_host.messages.size(), 1);
        EXPECT_TRUE(m_host.messages[0].text.contains(m_selection.coursesFileName))
            << m_host.messages[0].text.toStdString();
        EXPECT_TRUE(m_host.messages[0].text.contains(QLatin1String("cannot be written completely")))
            << m_host.messages[0].text.toStdString();
        // The system's reason, also where the write stored a part of its bytes before it failed.
        EXPECT_TRUE(m_host.messages[0].text.endsWith(
            QStringLiteral("(%1)").arg(QString::fromLocal8Bit(std::strerror(EFBIG)))))
            << m_host.messages[0].text.toStdString();
    }
}

// An export longer than the blocks it is written in: byte for byte the text the general pattern formatting
// makes, written through a link into the file the link names (the link stays, the file keeps its
// permissions); and a disk that fills up part-way through, after some blocks went out, leaves the old file
// and nothing beside it.
TEST_F(AsciiExportTest, ALongExportGoesOutWholeOrNotAtAll)
{
    constexpr int Records = 30000;
    m_format.valueFormat = QStringLiteral("0.0000000E+0000");
    QByteArray v = Head(Stamp);
    QString expected;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> temperature(-30.0f, 60.0f);
    std::uniform_int_distribution<int> humidity(-10000, 10000);
    const auto text
        = [&](double value) { return FormatNumberPattern(m_format.valueFormat, value, QLatin1Char('.')); };
    for (int k = 0; k < Records; ++k) {
        const float t = 0.5f * float(k);
        const float a = temperature(random);
        const auto b = qint16(humidity(random));
        v += Floats({ t, a }) + Int16s({ b });
        expected += text(t) + QStringLiteral("   ") + text(a) + QStringLiteral("   ") + text(b / 100.0)
            + QStringLiteral("\r\n");
    }
    WriteBytes(m_layout.courseFile, v);
    m_layout.elementCountCourses = Records;
    const QByteArray whole = expected.toUtf8();
    ASSERT_GT(whole.size(), 3 * (1 << 18)); // several blocks

    const QString target = Path(QStringLiteral("target.asc"));
    WriteBytes(target, "old courses");
    ASSERT_TRUE(QFile::setPermissions(
        target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    ASSERT_TRUE(QFile::link(target, m_selection.coursesFileName));
    m_selection.coursesColumns = { 0, 1 };
    ASSERT_EQ(ExportAscii(m_layout, m_selection, m_format, 0, false), AsciiExportResult::Written);
    EXPECT_TRUE(QFileInfo(m_selection.coursesFileName).isSymLink());
    EXPECT_EQ(ReadBytes(target), whole);
    EXPECT_EQ(QFileInfo(target).permissions() & 0x7077, // owner, group and others (not the user bits)
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);

    WriteBytes(target, "old courses");
    {
        rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old;
        limited.rlim_cur = rlim_t(whole.size() / 2);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        const AsciiExportResult result = ExportAscii(m_layout, m_selection, m_format, 0, false);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(result, AsciiExportResult::CannotCreate);
    }
    EXPECT_EQ(ReadBytes(target), QByteArray("old courses"));
    EXPECT_TRUE(QFileInfo(m_selection.coursesFileName).isSymLink());
    EXPECT_EQ(QDir(m_dir.path())
                  .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)
                  .join(QLatin1Char(' '))
                  .toStdString(),
        "P V courses.asc target.asc");
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_TRUE(m_host.messages[0].text.contains(QLatin1String("cannot be written completely")));
}

// The export writes scientific value patterns without parsing the pattern per number: the texts equal the
// general pattern formatting for every offered scientific pattern, at rounding ties, carries into the
// exponent, signs, zeros, the ends of the double range and values that are no numbers.
TEST(ScientificPattern, WritesWhatThePatternFormattingWrites)
{
    for (const QString& pattern : ExportValueFormats()) {
        const std::optional<ScientificPattern> fast = ScientificPattern::Of(pattern);
        if (!pattern.contains(QLatin1Char('E'))) {
            EXPECT_FALSE(fast) << pattern.toStdString();
            continue;
        }
        ASSERT_TRUE(fast) << pattern.toStdString();
        std::vector<double> values = { 0.0, -0.0, 1.0, -1.0, 0.5, 1.23456785, 1.234567850000001, 9.99999995,
            -9.99999995, 99999999.5, 1e-300, 4.9e-324, -2.2250738585072014e-308, 1.7976931348623157e308,
            123.456, 20.0, 0.95, 1013.25, std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
        std::uniform_int_distribution<int> exponent(-40, 40);
        for (int i = 0; i < 20000; ++i)
            values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
        for (const float f : { 0.1f, 21.7f, 0.8f, 129.02f, -3.3e-7f })
            values.push_back(double(f)); // values as the result files hold them
        for (const double v : values)
            ASSERT_EQ(fast->Format(v), FormatNumberPattern(pattern, v, QLatin1Char('.')))
                << pattern.toStdString() << " " << v;
    }
    EXPECT_FALSE(ScientificPattern::Of(QStringLiteral("0.00E-00")));
    EXPECT_FALSE(ScientificPattern::Of(QStringLiteral("#0.00E+00")));
}

// The fifteen significant digits that the scientific patterns round from are those of std::to_chars (the
// exact binary value rounded to nearest, ties to even), which the export finds in integers for the values a
// run writes: the pattern that keeps all fifteen shows them unchanged. Cases: values as the result files
// hold them (floats), doubles across and beyond the integer range, the neighbours of powers of ten (where
// the decimal exponent changes), and exact ties at the fifteenth digit.
TEST(ScientificPattern, FifteenDigitsAsToChars)
{
    const std::optional<ScientificPattern> all
        = ScientificPattern::Of(QStringLiteral("0.00000000000000E+000"));
    ASSERT_TRUE(all);
    const auto expected = [](double v) {
        char text[48];
        const auto end
            = std::to_chars(text, text + sizeof text, std::fabs(v), std::chars_format::scientific, 14);
        std::string s(text, end.ptr);
        const std::size_t e = s.find('e');
        std::string exponent = s.substr(e + 2);
        while (exponent.size() < 3)
            exponent.insert(exponent.begin(), '0');
        return (v < 0 ? "-" : "") + s.substr(0, e) + "E" + s[e + 1] + exponent;
    };
    std::vector<double> values;
    std::mt19937_64 random(11);
    std::uniform_real_distribution<float> result(-2000.0f, 2000.0f);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 18);
    for (int i = 0; i < 200000; ++i) {
        values.push_back(double(result(random)));
        values.push_back(double(result(random)) * 1e-6);
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    }
    for (int p = -10; p <= 16; ++p) {
        const double power = std::pow(10.0, p);
        double below = power;
        double above = power;
        for (int i = 0; i < 40; ++i) {
            values.push_back(below = std::nextafter(below, 0.0));
            values.push_back(above = std::nextafter(above, 1e300));
        }
        values.push_back(power);
    }
    // n + 0.5 between 1e14 and 1e15 has sixteen digits and ends in a 5: a tie at the fifteenth digit, also
    // scaled by powers of two, which keep the digits' tie.
    std::uniform_int_distribution<int64_t> whole(100000000000000, 999999999999999);
    for (int i = 0; i < 20000; ++i) {
        const double tie = double(whole(random)) + 0.5;
        values.push_back(tie);
        values.push_back(-tie / 1024.0);
        values.push_back(tie / 1099511627776.0);
    }
    for (const double v :
        { 999999999999999.5, 999999999999998.5, 100000000000000.5, 1e-8, 9.999999999999999e-9 })
        values.push_back(v);
    for (const double v : values)
        ASSERT_EQ(all->Format(v).toStdString(), expected(v)) << std::setprecision(17) << v;
}

TEST(AsciiSelection, WarningsInTheirOrder)
{
    struct Row {
        std::vector<int> courses, profiles;
        const char* coursesFile;
        const char* profilesFile;
        const char* warning;
    };
    const Row rows[] = {
        { {}, {}, "a", "b", "No Courses/Profiles for ASCII-Export have been defined" },
        { { 0 }, { 0 }, "", "", "File for Courses is not defined" },
        { { 0 }, {}, "same", "same", "Files for Courses and Profiles must have different names" },
        { { 0 }, { 1 }, "a", "", "File for Profile not defined" },
        { {}, { 1 }, "", "b", "" },
        { { 0 }, {}, "a", "", "" },
    };
    for (const Row& row : rows) {
        const AsciiSelection s { row.courses, row.profiles, QString::fromLatin1(row.coursesFile),
            QString::fromLatin1(row.profilesFile) };
        EXPECT_EQ(CheckAsciiSelection(s).toStdString(), row.warning);
    }
}

TEST(AsciiBatch, MaskSelectsFromTheEndOfTheList)
{
    struct Row {
        const char* mask;
        std::vector<int> chosen;
    };
    // Four courses: the first character stands for the last one.
    const Row rows[] = {
        { "1", { 3 } },
        { "01", { 2 } },
        { "0x1", { 1 } },
        { "1111111", { 0, 1, 2, 3 } },
        { "1001", { 0, 3 } },
        { "", {} },
        { "yes", {} },
    };
    for (const Row& row : rows)
        EXPECT_EQ(CoursesOfBatchMask(QString::fromLatin1(row.mask), 4), row.chosen) << row.mask;
    EXPECT_TRUE(CoursesOfBatchMask(QStringLiteral("1"), 0).empty());

    EXPECT_EQ(BatchCoursesFileName(QStringLiteral("/p/wall.v5p"), 0), QStringLiteral("/p/wall_0.asc"));
    EXPECT_EQ(BatchCoursesFileName(QStringLiteral("/p.d/wall"), 2), QStringLiteral("/p.d/wall_2.asc"));
    EXPECT_EQ(BatchCoursesFileName(QStringLiteral("/p/a.b.v5p"), 1), QStringLiteral("/p/a.b_1.asc"));
}

TEST_F(AsciiExportTest, BatchWritesBesideTheProjectWithoutQuestions)
{
    const QString project = Path(QStringLiteral("wall.v5p"));
    m_selection.coursesFileName.clear();
    m_selection.profilesColumns = {};
    WriteBytes(Path(QStringLiteral("wall_0.asc")), "old");
    // "01" of two courses: the second from the end, the first of the list.
    EXPECT_EQ(ExportBatch(m_layout, m_selection, QStringLiteral("01"), project, 0, m_format, 0),
        AsciiExportResult::Written);
    EXPECT_EQ(
        Text(Path(QStringLiteral("wall_0.asc"))), QStringLiteral("0   20\r\n1   -5.5\r\n2.5   0.125\r\n"));
    EXPECT_TRUE(m_host.messages.isEmpty());

    // Nothing chosen: the warning goes to the message host.
    EXPECT_EQ(ExportBatch(m_layout, m_selection, QStringLiteral("00"), project, 0, m_format, 0),
        AsciiExportResult::Unchosen);
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(
        m_host.messages[0].text, QStringLiteral("No Courses/Profiles for ASCII-Export have been defined"));
}

TEST_F(AsciiExportTest, ReadResultColumnReadsTimesDepthsAndCurves)
{
    struct Case {
        ResultKind kind;
        int column;
        std::vector<double> expected;
    };
    for (const Case& c :
        { Case { ResultKind::Courses, -1, { 0, 1, 2.5 } }, { ResultKind::Courses, 0, { 20, -5.5, 0.125 } },
            { ResultKind::Courses, 1, { 50, 81.23, -0.01 } }, { ResultKind::Profiles, -1, { 0, 2.5, 5 } },
            { ResultKind::Profiles, 0, { 1.5, 2.25, 100 } },
            { ResultKind::Profiles, 1, { 20, 21.5, -3 } } }) {
        SCOPED_TRACE(c.column);
        std::vector<double> values { 99 };
        ASSERT_TRUE(ReadResultColumn(values, m_layout, c.kind, c.column));
        ASSERT_EQ(values.size(), c.expected.size());
        for (size_t k = 0; k < values.size(); ++k)
            EXPECT_NEAR(values[k], c.expected[k], 1e-6);
    }
    std::vector<double> values { 1 };
    EXPECT_FALSE(ReadResultColumn(values, m_layout, ResultKind::Courses, -2));
    EXPECT_FALSE(ReadResultColumn(values, m_layout, ResultKind::Profiles, 2));
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(m_host.messages.isEmpty());
}

TEST_F(AsciiExportTest, OpenResultFileNamesWhyItRefuses)
{
    struct Case {
        double stamp;
        bool truncated;
        bool removed;
        const char* message; // empty: accepted
    };
    for (const Case& c : { Case { Stamp + 5e-5, false, false, "" }, { Stamp - 5e-5, false, false, "" },
             { Stamp + 2e-4, false, false, "Result file could not be opened" },
             { Stamp, true, false, "Result file could not be opened" },
             { Stamp, false, true, "No calculation results available." } }) {
        SCOPED_TRACE(c.stamp);
        m_host.messages.clear();
        QByteArray bytes = Head(c.stamp) + Floats({ 0.0f, 250.0f, 500.0f }) + Floats({ 1.5f, 2.25f, 100.0f });
        if (c.truncated)
            bytes = bytes.left(10);
        WriteBytes(m_layout.profileFile, bytes);
        if (c.removed)
            QFile::remove(m_layout.profileFile);
        std::vector<double> values;
        EXPECT_EQ(ReadResultColumn(values, m_layout, ResultKind::Profiles, 0), *c.message == 0);
        if (*c.message == 0) {
            EXPECT_TRUE(m_host.messages.isEmpty());
            EXPECT_EQ(values.size(), 3u);
        } else {
            ASSERT_EQ(m_host.messages.size(), 1);
            EXPECT_EQ(m_host.messages[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(m_host.messages[0].caption, QStringLiteral("Error"));
        }
    }
    // No profile curves defined: nothing to read.
    m_layout.profileCurves.clear();
    std::vector<double> values;
    EXPECT_FALSE(OpenResultFile(m_layout, ResultKind::Profiles));
}
