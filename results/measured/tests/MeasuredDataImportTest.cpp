// SPDX-License-Identifier: MIT
// The measured-data import run step by step on small text files: the M file byte for byte, the measured
// curves, the failures with their messages, and the file read back as the graph renderer reads it.
#include "MeasuredDataImport.h"

#include "../../../core/base/tests/PipeGuard.h"
#include "MessageHost.h"
#include "ProgramContext.h"
#include "ResultFileWriter.h"
#include "TFilmParameter_LSR.h"
#include "TGrafika_TypLS.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace testresults;

namespace {

// 17 May 2024, 12:00 as days since 30 December 1899.
const QDateTime ImportMoment(QDate(2024, 5, 17), QTime(12, 0));
// Comes to 45429.5: 45429 whole days plus half a day for noon. The half has an exact binary form,
// so the stamp can be compared byte for byte in the head of the M file.
const double ImportStamp = double(QDate(1899, 12, 30).daysTo(QDate(2024, 5, 17))) + 0.5;

// Decodes one 4-byte float of the M file or of an expected block; both sides of the curve
// comparison go through it.
float FloatAt(const QByteArray& bytes, qsizetype offset)
{
    // An offset outside the bytes yields -9999, which occurs in none of the inputs, so a wrong
    // position shows up as a failed comparison instead of a read past the end. In an 8-byte block
    // the last valid offset is 4.
    if (offset < 0 || offset + 4 > bytes.size())
        return -9999.0f;
    // The bytes are taken as little-endian whatever the host's order, and the cast then keeps the
    // bit pattern instead of converting the integer's value.
    return std::bit_cast<float>(qFromLittleEndian<quint32>(bytes.constData() + offset));
}

// One measured curve read back as the renderer reads it: x from the block's first column, y from the curve's
// position, both advancing by the block's bytes per row, for the block's row count.
std::vector<std::pair<float, float>> ReadMeasuredCurve(
    const QByteArray& file, const TMessDaten_TypLS& record, bool courses, int curveIndex)
{
    const auto& curves = courses ? record.CoursesCurves() : record.ProfilesCurves();
    // A missing curve or one of another type gives an empty list, which the caller's check of the
    // point count turns into a failure.
    const auto* curve = dynamic_cast<const TKurve_TypLS*>(curves.Item(curveIndex));
    if (!curve)
        return {};
    // Positions count from the start of the file, not of the block. For courses of 3 columns
    // behind a 14-byte head, x is read at 14, 26, 38 and the second curve at 22, 34, 46.
    qsizetype x = record.GetLongInt(
        courses ? TMessDaten_TypLS::fCoursesPosition : TMessDaten_TypLS::fProfilePosition);
    qsizetype y = curve->GetLongInt(TKurve_TypLS::fPosition);
    const int stride = record.GetLongInt(
        courses ? TMessDaten_TypLS::fCoursesByteCount : TMessDaten_TypLS::fProfilesByteCount);
    const int rows = record.GetLongInt(
        courses ? TMessDaten_TypLS::fCoursesRowCount : TMessDaten_TypLS::fProfilesRowCount);
    std::vector<std::pair<float, float>> points;
    for (int r = 0; r < rows; ++r, x += stride, y += stride)
        points.emplace_back(FloatAt(file, x), FloatAt(file, y));
    return points;
}

// Every test gets a new fixture and so its own folder, record and message list. Within one test
// the record lives on from run to run, so a test that calls Run repeatedly has to reset what an
// earlier run left.
class MeasuredDataImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test writes into a folder
        // that was not created.
        ASSERT_TRUE(m_dir.isValid());
        // With the clock fixed, the stamp in the file and in the record must equal ImportStamp
        // exactly.
        m_context.clock = [] { return ImportMoment; };
        m_mFile = Path("M_0.tmp");
    }

    QString Path(const char* name) const { return QDir(m_dir.path()).filePath(QString::fromLatin1(name)); }

    // Names the files (a null text: none), runs the import to its end and commits its side file.
    int Run(const char* courses, const char* profiles)
    {
        // Null and empty differ: a null text writes no file and leaves the record's file name as
        // it was, while "" writes an empty file and names it.
        if (courses) {
            WriteBytes(Path("courses.mes"), QByteArray(courses));
            m_record.SetString(TMessDaten_TypLS::fCoursesFileName, Path("courses.mes"));
        }
        if (profiles) {
            WriteBytes(Path("profiles.txt"), QByteArray(profiles));
            m_record.SetString(TMessDaten_TypLS::fProfilesFileName, Path("profiles.txt"));
        }
        MeasuredDataImport import(m_record, m_mFile, nullptr);
        // The guard turns an import that never ends into a returned 0, which matches neither the
        // expected 1 nor -1, instead of a test run that hangs.
        for (int guard = 0; import.EndMark() == 0 && guard < 1000; ++guard)
            import.Step();
        // Both texts are copied here because the import object is gone once this method returns.
        m_lastStatus = import.StatusText();
        m_lastLine = import.LineText();
        // The commit is called after a failed import too and must report success there as well;
        // the bad-input cases rely on it.
        EXPECT_TRUE(CommitMeasuredImport(m_record));
        return import.EndMark();
    }

    QTemporaryDir m_dir;
    ProgramContext m_context;
    // Members are built in this order and destroyed in reverse, so the context and the message
    // host must each stand before the object that installs them, which refers to them.
    ScopedProgramContext m_installedContext { m_context };
    ScriptedMessageHost m_host;
    ScopedMessageHost m_installedHost { m_host };
    TMessDaten_TypLS m_record;
    QString m_mFile;
    QString m_lastStatus;
    QString m_lastLine;
};

TEST_F(MeasuredDataImportTest, WritesTheMeasuredFileAndItsCurves)
{
    struct Row {
        const char* what;
        const char* courses;
        const char* profiles;
        QByteArray coursesBlock;
        QByteArray profilesBlock;
        // Column counts include the x column, so 3 columns mean two curves; 0 stands for an input
        // that is not given.
        int coursesColumns, profilesColumns;
        int coursesRows, profilesRows;
        const char* summary; // what the import says it read
    };
    const Row rows[] = {
        { "courses only, final line break", "0 20.5 80\n1 21 79.5\n2 19.5 81\n", nullptr,
            Floats({ 0, 20.5f, 80, 1, 21, 79.5f, 2, 19.5f, 81 }), {}, 3, 0, 3, 0,
            "Read: 2 measured courses (3 values each)" },
        // The profiles block then starts right behind the head.
        { "profiles only, no final line break", nullptr, "0.5\t100\r\n1.5\t120", {},
            Floats({ 0.5f, 100, 1.5f, 120 }), 0, 2, 0, 2, "Read: 1 measured profile (2 values each)" },
        // Counting stops at the word; later lines need only three numbers, further ones are ignored.
        { "both; a word ends the first line's columns", "0 1 2 word 3\n1 4 5\n2 7 8 99 100\n", "0,5\n1,6\n",
            Floats({ 0, 1, 2, 1, 4, 5, 2, 7, 8 }), Floats({ 0, 5, 1, 6 }), 3, 2, 3, 2,
            "Read: 2 measured courses (3 values each), 1 measured profile (2 values each)" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Run sets a name only for a text it is given. Without this reset the "profiles only" case
        // would import the courses file of the case before it again.
        m_record.SetString(TMessDaten_TypLS::fCoursesFileName, QString());
        m_record.SetString(TMessDaten_TypLS::fProfilesFileName, QString());
        ASSERT_EQ(Run(row.courses, row.profiles), 1);
        EXPECT_EQ(m_lastStatus, QStringLiteral("Measured Data transformed succesfully"));
        EXPECT_EQ(m_lastLine,
            QString::fromUtf8(row.summary)
                + QStringLiteral(".\nAfter OK, show them in Result Graphs (F9): Insert Curve in the context "
                                 "menu of a graph's curve list."));
        EXPECT_TRUE(m_host.messages.isEmpty());
        // Run has committed by now, so the result must stand under the M file's own name with no
        // side file left over.
        EXPECT_FALSE(QFile::exists(MeasuredDataImport::SideFileName(m_mFile)));

        const QByteArray file = ReadBytes(m_mFile);
        // Comparing the whole file also rules out padding or trailing bytes. The third case has 14
        // bytes of head, 9 floats of courses and 4 floats of profiles, 66 bytes together.
        EXPECT_EQ(file, Head(ImportStamp) + row.coursesBlock + row.profilesBlock);
        EXPECT_EQ(m_record.GetString(TMessDaten_TypLS::fBinFileName), m_mFile);
        EXPECT_DOUBLE_EQ(m_record.GetDouble(TMessDaten_TypLS::fDateStamp), ImportStamp);
        EXPECT_EQ(m_record.GetLongInt(TMessDaten_TypLS::fCoursesRowCount), row.coursesRows);
        EXPECT_EQ(m_record.GetLongInt(TMessDaten_TypLS::fProfilesRowCount), row.profilesRows);
        // The first column is x and makes no curve. The lower bound of 0 covers an absent input,
        // where 0 - 1 would ask for a count of -1.
        ASSERT_EQ(m_record.CoursesCurves().Count(), std::max(0, row.coursesColumns - 1));
        ASSERT_EQ(m_record.ProfilesCurves().Count(), std::max(0, row.profilesColumns - 1));
        if (row.coursesColumns > 0) {
            EXPECT_EQ(m_record.GetLongInt(TMessDaten_TypLS::fCoursesPosition), 14);
            EXPECT_EQ(m_record.GetLongInt(TMessDaten_TypLS::fCoursesByteCount), 4 * row.coursesColumns);
        }
        if (row.profilesColumns > 0) {
            // Profiles follow the courses block directly: at 14 + 36 = 50 in the third case, and
            // at 14 when there are no courses.
            EXPECT_EQ(m_record.GetLongInt(TMessDaten_TypLS::fProfilePosition), 14 + row.coursesBlock.size());
            EXPECT_EQ(m_record.GetLongInt(TMessDaten_TypLS::fProfilesByteCount), 4 * row.profilesColumns);
        }

        // Every curve read back through the record gives the columns of the input, row by row.
        for (const bool courses : { true, false }) {
            const QByteArray& block = courses ? row.coursesBlock : row.profilesBlock;
            const int n = courses ? row.coursesColumns : row.profilesColumns;
            const int rowCount = courses ? row.coursesRows : row.profilesRows;
            const auto& curves = courses ? m_record.CoursesCurves() : m_record.ProfilesCurves();
            // Curve c belongs to column c + 1. Written as a sum, the condition also holds no
            // iteration for n = 0.
            for (int c = 0; c + 1 < n; ++c) {
                const auto* curve = dynamic_cast<const TKurve_TypLS*>(curves.Item(c));
                ASSERT_NE(curve, nullptr);
                const QString name
                    = (courses ? QStringLiteral("Measured Course ") : QStringLiteral("Measured Profile "))
                    + QString::number(c + 1);
                EXPECT_EQ(curve->GetString(TKurve_TypLS::fName), name);
                EXPECT_EQ(curve->GetString(TKurve_TypLS::fLegendName), name);
                EXPECT_TRUE(curve->GetBoolean(TKurve_TypLS::fIsMeasuredCurve));
                EXPECT_FALSE(curve->GetBoolean(TKurve_TypLS::fNum6));
                EXPECT_EQ(curve->GetDouble(TKurve_TypLS::fNum7), 1.0);
                EXPECT_EQ(curve->GetSmallInt(TKurve_TypLS::fCurveUnitID), 0);
                EXPECT_EQ(curve->GetSmallInt(TKurve_TypLS::fCurveTypeID), 0);
                EXPECT_EQ(curve->GetSmallInt(TKurve_TypLS::fCurvePositionIndex), c + 1);
                // The points come from the positions and strides stored in the record, while the
                // expected values below are indexed from the column count alone, so an error in
                // the stored layout cannot cancel itself out.
                const auto points = ReadMeasuredCurve(file, m_record, courses, c);
                ASSERT_EQ(static_cast<int>(points.size()), rowCount);
                // Start values far outside the test data, so that the first y replaces both.
                float low = 1e30f, high = -1e30f;
                for (int r = 0; r < rowCount; ++r) {
                    EXPECT_EQ(points[r].first, FloatAt(block, qsizetype(4) * n * r));
                    // Rows are stored one after the other. In the third case, curve 1 in row 2 of
                    // the courses lies at 4 * (3 * 2 + 1 + 1) = 32, the ninth float, which is 8.
                    const float y = FloatAt(block, qsizetype(4) * (n * r + c + 1));
                    EXPECT_EQ(points[r].second, y);
                    low = std::min(low, y);
                    high = std::max(high, y);
                }
                // The limits are those of the y column alone, without x and without a margin: 19.5
                // and 21 for the first course of the first case. Widening a float to double is
                // exact, so plain equality works.
                EXPECT_EQ(curve->GetDouble(TKurve_TypLS::fYMinValue), low);
                EXPECT_EQ(curve->GetDouble(TKurve_TypLS::fYMaxValue), high);
            }
        }
    }
}

TEST_F(MeasuredDataImportTest, EqualColumnValuesGiveEqualLimits)
{
    ASSERT_EQ(Run("0 7.25\n1 7.25\n2 7.25\n", nullptr), 1);
    const auto* curve = dynamic_cast<const TKurve_TypLS*>(m_record.CoursesCurves().Item(0));
    ASSERT_NE(curve, nullptr);
    // A constant column keeps a range of zero width; nothing is added to spread the limits. 7.25
    // is exact as a float, so no rounding blurs the check.
    EXPECT_EQ(curve->GetDouble(TKurve_TypLS::fYMinValue), 7.25);
    EXPECT_EQ(curve->GetDouble(TKurve_TypLS::fYMaxValue), 7.25);
}

TEST_F(MeasuredDataImportTest, BadInputEndsWithItsMessageAndNoCurves)
{
    struct Row {
        const char* what;
        const char* courses;
        const char* profiles;
        QString message; // {C}: the courses file, {P}: the profiles file
    };
    // The first line decides the number of columns, and fewer than two leading numbers give "Too
    // few columns". A later line that is blank, short or broken by a word gives a read error with
    // its line number, counted from 1 with blank lines included; an empty file has no line to
    // name.
    const Row rows[] = {
        { "one number", "5\n6\n", nullptr, QStringLiteral("Too few columns in: {C}") },
        { "a word first", "time 1 2\n", nullptr, QStringLiteral("Too few columns in: {C}") },
        { "empty file", "", nullptr, QStringLiteral("Error reading from: {C}") },
        { "empty middle line", "0 1\n1 2\n\n3 4\n", nullptr,
            QStringLiteral("Error reading from: {C}\nLine: 3.") },
        { "short line", "0 1 2\n1 2 3\n2 3\n", nullptr, QStringLiteral("Error reading from: {C}\nLine: 3.") },
        { "a word among the columns", "0 1\n1 x\n", nullptr,
            QStringLiteral("Error reading from: {C}\nLine: 2.") },
        // The courses converted first are dropped as well.
        { "short profile line after good courses", "0 1\n1 2\n", "0 5 6\n1 7\n",
            QStringLiteral("Error reading from: {P}\nLine: 2.") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The host collects messages across the cases, so the list must be emptied for the count
        // of exactly one below to hold.
        m_host.messages.clear();
        m_record.SetString(TMessDaten_TypLS::fCoursesFileName, QString());
        m_record.SetString(TMessDaten_TypLS::fProfilesFileName, QString());
        EXPECT_EQ(Run(row.courses, row.profiles), -1);
        ASSERT_EQ(m_host.messages.size(), 1);
        // The placeholders are filled in only here, because the folder's name is first known at
        // run time.
        EXPECT_EQ(m_host.messages[0].text,
            QString(row.message)
                .replace(QStringLiteral("{C}"), Path("courses.mes"))
                .replace(QStringLiteral("{P}"), Path("profiles.txt")));
        EXPECT_EQ(m_host.messages[0].caption, QStringLiteral("Error"));
        // A failure leaves no partial result in the record: curves and row counts are back at zero
        // for both inputs, whichever of the two failed.
        EXPECT_EQ(m_record.CoursesCurves().Count(), 0);
        EXPECT_EQ(m_record.ProfilesCurves().Count(), 0);
        EXPECT_EQ(m_record.GetLongInt(TMessDaten_TypLS::fCoursesRowCount), 0);
        EXPECT_EQ(m_record.GetLongInt(TMessDaten_TypLS::fProfilesRowCount), 0);
    }
}

TEST_F(MeasuredDataImportTest, FilesThatCannotBeOpenedOrCreated)
{
    // An input file that does not exist.
    m_record.SetString(TMessDaten_TypLS::fCoursesFileName, Path("missing.mes"));
    {
        // The block ends the import's life before the next one works with the same record and M
        // file.
        MeasuredDataImport import(m_record, m_mFile, nullptr);
        while (import.EndMark() == 0)
            import.Step();
        EXPECT_EQ(import.EndMark(), -1);
    }
    ASSERT_EQ(m_host.messages.size(), 1);
    // With the system's reason on a line of its own.
    EXPECT_TRUE(m_host.messages[0].text.startsWith(
        QStringLiteral("File: ") + Path("missing.mes") + QStringLiteral("\ncannot be opened.\n")))
        << m_host.messages[0].text.toStdString();

    // An input file that is a pipe: refused the same way at once, never waited on.
    m_host.messages.clear();
    const QString pipe = Path("pipe.mes");
    // Opening a pipe for reading normally blocks until a writer comes, and nothing here writes to
    // this one. A plain open in the import would therefore hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    m_record.SetString(TMessDaten_TypLS::fCoursesFileName, pipe);
    // The import runs inside the guard, which tells whether it got stuck in the open; the checks
    // on its end mark are made within the same call.
    EXPECT_FALSE(pipetest::WaitedOnPipe(QFile::encodeName(pipe).toStdString(), [&] {
        MeasuredDataImport import(m_record, m_mFile, nullptr);
        while (import.EndMark() == 0)
            import.Step();
        EXPECT_EQ(import.EndMark(), -1);
    })) << "the import waited in the pipe's open";
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(m_host.messages[0].text,
        QStringLiteral("File: ") + pipe + QStringLiteral("\ncannot be opened.\nnot a regular file"));
    // The courses file is missing again for the last part. That only the M file is reported there
    // shows that it is created before an input is opened.
    m_record.SetString(TMessDaten_TypLS::fCoursesFileName, Path("missing.mes"));

    // An M file in a folder that does not exist.
    m_host.messages.clear();
    const QString unreachable = Path("no/such/folder/M_0.tmp");
    // One step is enough, since creating the output belongs to the first step. The message must
    // carry the path given here and not the name of the side file.
    MeasuredDataImport import(m_record, unreachable, nullptr);
    import.Step();
    EXPECT_EQ(import.EndMark(), -1);
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(m_host.messages[0].text,
        QStringLiteral("Result file for measured data (") + unreachable
            + QStringLiteral(") cannot be created."));
}

TEST_F(MeasuredDataImportTest, AbortClosesTheFilesAndCancelKeepsTheOldFile)
{
    // Recognisable old content, to show below that neither the import nor the discard touches the
    // case's M file.
    WriteBytes(m_mFile, "old");
    WriteBytes(Path("courses.mes"), "0 1\n1 2\n2 3\n");
    m_record.SetString(TMessDaten_TypLS::fCoursesFileName, Path("courses.mes"));
    {
        MeasuredDataImport import(m_record, m_mFile, nullptr);
        // Each step handles the head or a single line, so three steps stop in the middle of the
        // courses with one line still unread.
        for (int i = 0; i < 3; ++i)
            import.Step(); // head, first line, one more line
        EXPECT_EQ(import.State(), MeasuredDataImport::sCoursesLines);
        EXPECT_EQ(import.LineText(), QStringLiteral("Line: 2"));
        import.Abort();
        // The abort takes effect at once and without a message; the caller learns of it from the
        // end mark alone.
        EXPECT_EQ(import.EndMark(), -1);
        import.Step(); // an ended import does nothing more
        EXPECT_EQ(import.EndMark(), -1);
    }
    EXPECT_TRUE(m_host.messages.isEmpty());
    EXPECT_EQ(m_record.CoursesCurves().Count(), 0);
    EXPECT_EQ(m_record.GetLongInt(TMessDaten_TypLS::fCoursesRowCount), 0);
    // The case's M file is untouched until the import is committed; discarding drops the side file.
    EXPECT_EQ(ReadBytes(m_mFile), QByteArray("old"));
    // The side file outlives the import object, so whoever started an import has to finish it with
    // either the commit or the discard.
    EXPECT_TRUE(QFile::exists(MeasuredDataImport::SideFileName(m_mFile)));
    DiscardMeasuredImport(m_mFile);
    EXPECT_FALSE(QFile::exists(MeasuredDataImport::SideFileName(m_mFile)));
    EXPECT_EQ(ReadBytes(m_mFile), QByteArray("old"));
}

} // namespace
