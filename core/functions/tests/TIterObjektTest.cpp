// SPDX-License-Identifier: MIT
// Initial-profile point files: reading, sorting, interpolation, unit systems and malformed files.
#include "TIterObjekt.h"

#include "../../base/tests/PipeGuard.h"
#include "UnitSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// Each test gets its own fixture object and with it a fresh temporary directory, so equal file
// names in different tests do not clash. The directory and its files go when the fixture is
// destroyed, after the test body's profiles.
class DayIterObjekt : public ::testing::Test {
protected:
    // Writes the bytes unchanged, since no text mode is asked for, which keeps the CRLF line ends
    // a test passes in. Opening with WriteOnly truncates, so a name used again replaces the
    // earlier content. The file object closes at return, before a profile opens the path.
    QString WriteFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    QTemporaryDir m_dir;
};

// The tolerance scales with the expected value b; the small absolute part keeps the comparison
// usable when b is 0.
bool Near(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::fabs(b) + 1e-12;
}

TEST_F(DayIterObjekt, ReadsSortsAndInterpolates)
{
    // Unsorted depths, two points of equal depth (their file order stays), text after the numbers, CRLF line
    // ends, tabs and trailing blank lines.
    const QString path
        = WriteFile("profile.txt", "0.2 10 outer layer\r\n0.0\t20\r\n0.1 15\n0.1 16\n+0.3 5e0\n\n  \n");
    // The first argument selects temperature (true) or water content (false), and the last one the
    // unit system of the file, here 0 for SI.
    const TIterObjekt profile(true, path, 0);
    ASSERT_TRUE(profile.OK()) << profile.ErrorText().toStdString();
    EXPECT_TRUE(profile.ErrorText().isEmpty());
    ASSERT_EQ(profile.PointCount(), 5);
    const double expected[][2] = { { 0.0, 20 }, { 0.1, 15 }, { 0.1, 16 }, { 0.2, 10 }, { 0.3, 5 } };
    for (int i = 0; i < 5; ++i) {
        double x = -1, y = -1;
        ASSERT_TRUE(profile.GetPoint(i, x, y));
        EXPECT_EQ(x, expected[i][0]);
        EXPECT_EQ(y, expected[i][1]);
    }
    double x = 0, y = 0;
    // Five points have indexes 0 to 4, so both neighbours of that range must be refused.
    EXPECT_FALSE(profile.GetPoint(5, x, y));
    EXPECT_FALSE(profile.GetPoint(-1, x, y));
    EXPECT_EQ(profile.FilePoints().ListName(), "CollectionIter");
    EXPECT_EQ(profile.SIPoints().ListName(), "CollectionIterSI");

    const struct {
        double depth, value;
    } values[] = {
        { -1.0, 20.0 },
        { 0.0, 20.0 },
        { 0.05, 17.5 },
        { 0.1, 15.0 },
        { 0.15, 13.0 },
        { 0.25, 7.5 },
        { 0.3, 5.0 },
        { 9.0, 5.0 },
    };
    // Beyond the ends the end value holds. At the double depth 0.1 the first point wins, giving
    // 15, while the next segment starts from the second: at 0.15, halfway from 16 to 10, the
    // result is 13.
    for (const auto& v : values)
        EXPECT_TRUE(Near(profile.ValueAt(v.depth), v.value)) << v.depth << ": " << profile.ValueAt(v.depth);
}

TEST_F(DayIterObjekt, OnePointGivesItsValueEverywhere)
{
    const TIterObjekt profile(false, WriteFile("one.txt", "0.05 80\n"), 0);
    ASSERT_TRUE(profile.OK());
    EXPECT_EQ(profile.ValueAt(0.0), 80.0);
    EXPECT_EQ(profile.ValueAt(1.0), 80.0);
}

TEST_F(DayIterObjekt, MalformedFilesFailAsAWhole)
{
    // The limits depend on the kind of profile, hence the temperature flag in each row. Several
    // rows put good lines around the bad one, so a reader that merely skipped bad lines would be
    // caught.
    const struct {
        const char* what;
        QByteArray content;
        bool temperature;
    } cases[] = {
        { "negative depth", "0 20\n-0.1 15\n0.2 10\n", true },
        { "temperature below its range", "0 20\n0.1 -300\n", true },
        { "water content above its range", "0 20\n0.1 1500\n", false },
        { "negative water content", "0 -1\n", false },
        { "a line that is no number", "0 20\nabc def\n0.2 10\n", true },
        { "a number with trailing letters", "0 20\n0.1 15x\n", true },
        { "decimal comma", "0 20\n0,1 15\n", true },
        { "truncated: depth without value", "0 20\n0.1", true },
        { "empty file", "", true },
        { "only blank lines", "\n \n\t\n", true },
        { "not a number: nan", "0 nan\n", true },
        { "not a number: inf", "inf 20\n", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = WriteFile("bad.txt", c.content);
        const TIterObjekt profile(c.temperature, path, 0);
        EXPECT_FALSE(profile.OK());
        EXPECT_EQ(profile.ErrorText(), "read error from\"" + path + "\"");
        // Points read before the bad line must be dropped too: "0 20" followed by "0.1 15x" leaves
        // none.
        EXPECT_EQ(profile.PointCount(), 0);
    }
}

TEST_F(DayIterObjekt, MissingAndUnreadableFiles)
{
    const QString missing = m_dir.filePath("missing.txt");
    const TIterObjekt absent(true, missing, 0);
    EXPECT_FALSE(absent.OK());
    EXPECT_EQ(absent.ErrorText(), "File \"" + missing + "\" does not exist.");

    // A folder exists but cannot be opened as a file.
    const QString folder = m_dir.filePath("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const TIterObjekt unreadable(true, folder, 0);
    EXPECT_FALSE(unreadable.OK());
    EXPECT_EQ(unreadable.ErrorText(), "File \"" + folder + "\"\ncannot be opened.");

    // A pipe exists but is no file: it is refused at once, never waited on.
    const QString pipe = m_dir.filePath("pipe.txt");
    // Opening a pipe for reading normally blocks until a writer appears, and none is provided
    // here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString error;
    // The message is copied out through the captured reference because the profile lives just
    // inside the lambda.
    EXPECT_FALSE(pipetest::WaitedOnPipe(QFile::encodeName(pipe).toStdString(), [&] {
        const TIterObjekt fromPipe(true, pipe, 0);
        EXPECT_FALSE(fromPipe.OK());
        error = fromPipe.ErrorText();
    })) << "the profile waited in the pipe's open";
    EXPECT_EQ(error, "File \"" + pipe + "\"\ncannot be opened.");
}

TEST_F(DayIterObjekt, ProfileLongerThanTheListFails)
{
    const int capacity = TkolekcjaIter::MaxPoints;
    // Depths 0, 1, 2 and so on with a constant 20 are valid and already sorted, so the line count
    // alone decides between success and failure.
    auto lines = [](int count) {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += QByteArray::number(i) + " 20\n";
        return text;
    };
    // Exactly MaxPoints lines still fit; one more must fail.
    const TIterObjekt full(true, WriteFile("full.txt", lines(capacity)), 0);
    EXPECT_TRUE(full.OK());
    EXPECT_EQ(full.PointCount(), capacity);

    const QString path = WriteFile("long.txt", lines(capacity + 1));
    const TIterObjekt tooLong(true, path, 0);
    EXPECT_FALSE(tooLong.OK()) << "points must not be dropped silently";
    EXPECT_EQ(tooLong.ErrorText(),
        "File \"" + path + "\" holds more than " + QString::number(capacity) + " points.");
}

TEST_F(DayIterObjekt, IPFileIsConvertedAndTheUnitSystemRestored)
{
    // Depth in inches, temperature in °F; the project stays in SI.
    const QString path = WriteFile("ip.txt", "0 32\n10 212\n");
    ASSERT_EQ(GetUnitSystem(), 0);
    const TIterObjekt profile(true, path, 1);
    EXPECT_EQ(GetUnitSystem(), 0);
    ASSERT_TRUE(profile.OK()) << profile.ErrorText().toStdString();
    double x = 0, y = 0;
    ASSERT_TRUE(profile.GetPoint(1, x, y));
    EXPECT_EQ(x, 10.0); // the file-unit list keeps the file's values
    EXPECT_EQ(y, 212.0);
    // 10 in × 0.0254 = 0.254 m, and (212 − 32) / 1.8 = 100 °C.
    EXPECT_TRUE(Near(profile.SIPoints().At(1).x, 0.254));
    EXPECT_TRUE(Near(profile.SIPoints().At(1).y, 100.0));
    // ValueAt works on the SI list: 0.127 m is half of 0.254 m, so the result lies midway between
    // 0 and 100 °C.
    EXPECT_TRUE(Near(profile.ValueAt(0.127), 50.0));

    // From an IP project an SI file is read in SI, and IP stays current afterwards, also after a failure.
    {
        // The scope makes IP current until the end of this block; the check after the block
        // confirms that SI is back.
        UnitSystemScope project(1);
        const TIterObjekt si(true, WriteFile("si.txt", "0 20\n0.1 10\n"), 0);
        EXPECT_TRUE(si.OK());
        EXPECT_TRUE(Near(si.ValueAt(0.05), 15.0));
        EXPECT_EQ(GetUnitSystem(), 1);
        // The text "x" fails while parsing, so this covers restoring the unit system on the error
        // path as well.
        const TIterObjekt bad(true, WriteFile("bad.txt", "x"), 0);
        EXPECT_FALSE(bad.OK());
        EXPECT_EQ(GetUnitSystem(), 1);
    }
    EXPECT_EQ(GetUnitSystem(), 0);
}

} // namespace
