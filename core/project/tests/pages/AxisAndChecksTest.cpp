// SPDX-License-Identifier: MIT
// Automatic y axes of pictures, the check of one graph, and the checks of the result pages: graphs, result
// temp files and mixed curve kinds.
#include "DayNumbers.h"
#include "GraphPages.h"
#include "PagesFixture.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using B = TBild_TypLS;
using BB = TBildBlatt_TypLS;
using G = TGrafika_TypLS;

// Helpers build just enough input for the checks: AddCurve gives a picture a value range, MakePage
// wraps such a picture into a page, and WriteResultFile with Head produces the files whose stamps
// CheckPages compares with the graphics settings. Apart from return values the tests watch two
// channels: MessageInfo(), the recorded refusal, and host.messages, what was really put to the
// user. Both last longer than one loop turn.
class AxisAndChecksTest : public PagesFixture {
protected:
    // low and high are SI values whatever unit system is active. The range goes through a
    // temporary curve into the curve that the new picture entry already owns; the picture then
    // takes over the entry.
    void AddCurve(B& picture, int unitKind, double low, double high)
    {
        auto cp = std::make_unique<TKurveBild_TypLS>();
        MakeCurve(QStringLiteral("c"), QString(), unitKind, low, high)->KopiujNaP(cp->Curve());
        picture.CurvePictures().Add(std::move(cp));
    }

    // A page with one valid graph; its picture shows curves of the given kinds.
    std::unique_ptr<TBlatt_TypLS> MakePage(const QString& name, bool course, std::vector<int> kinds = { 1 })
    {
        // Margins, size and axis texts keep their defaults, which pass Validate, so a test has to
        // spoil a page on purpose. The picture is called after the page with " graph" appended,
        // the name that messages quote.
        auto page = std::make_unique<TBlatt_TypLS>();
        page->SetString(TBlatt_TypLS::fName, name);
        auto graph = std::make_unique<BB>();
        graph->Picture().SetString(B::fName, name + QStringLiteral(" graph"));
        graph->Picture().SetBoolean(B::fIsCourse, course);
        for (int kind : kinds)
            AddCurve(graph->Picture(), kind, 0, 1);
        page->Graphs().Add(std::move(graph));
        return page;
    }

    // Writes a result temp file of the current case: the given head bytes, then some data.
    void WriteResultFile(QChar letter, const QByteArray& bytes)
    {
        // A failed open ends just this helper, not the calling test. WriteOnly truncates an older
        // file, and leaving the helper closes the file, so the bytes are written before CheckPages
        // reads them.
        QFile file(ResultFileName(letter));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Lays out 30 bytes: six tag bytes (a length byte of 5 and five characters), the stamp as
    // eight little-endian bytes, and 16 zero bytes. Six bytes are read from tag without looking at
    // its length, so a shorter literal must not be passed.
    static QByteArray Head(double stamp, const char* tag = "\x05@VELM")
    {
        QByteArray head(tag, 6);
        char raw[8];
        qToLittleEndian(stamp, raw);
        head.append(raw, 8);
        return head + QByteArray(16, '\0');
    }
};

TEST_F(AxisAndChecksTest, AutoScaleYPresetsEdgesAndGeneralScaling)
{
    // lo and hi stay in SI units even under IP, while the expected texts are in the displayed
    // system: -5..25 °C is 23..77 °F and gets the axis 10..90.
    struct Case {
        const char* what;
        int system; // 0 SI, 1 IP
        int kind; // -1: no curves
        double lo, hi;
        const char *yMin, *yMax, *stepY; // null: general scaling, checked for order and coverage
    };
    // The rows sit on both sides of the preset limits. Temperature limits are exclusive at both
    // ends: -10 or 30 leaves the axis -10..30 for -20..60, and 60 falls to general scaling. Upper
    // limits of humidity and water are exclusive too, except the last: exactly 100 and exactly
    // 1000 still get a preset, 100.5 and 1000.1 do not. Radiation has no such exception, 1600
    // already scales generally.
    const Case cases[] = {
        { "temperature -5..25 SI", 0, 1, -5, 25, "-10", "30", "10" },
        { "temperature -5..25 IP", 1, 1, -5, 25, "10", "90", "20" },
        { "temperature at -10 leaves the first preset", 0, 1, -10, 25, "-20", "60", "20" },
        { "temperature at 30 leaves the first preset", 0, 1, 0, 30, "-20", "60", "20" },
        { "temperature second preset IP", 1, 1, -15, 50, "-10", "150", "40" },
        { "temperature at 60 general", 0, 1, 0, 60, nullptr, nullptr, nullptr },
        { "RH below 40", 0, 2, 10, 39.9, "0", "40", "10" },
        { "RH at 40", 0, 2, 10, 40, "0", "80", "20" },
        { "RH at 80", 1, 2, 10, 80, "0", "100", "25" },
        { "RH exactly 100", 0, 2, 10, 100, "0", "100", "25" },
        { "RH 100.5 general", 0, 2, 10, 100.5, nullptr, nullptr, nullptr },
        { "water 7.9", 0, 3, 0, 7.9, "0", "8", "2" },
        { "water at 8", 0, 3, 0, 8, "0", "20", "5" },
        { "water at 20 IP", 1, 3, 0, 20, "0", "2.5", "0.5" },
        { "water 100 SI", 0, 3, 0, 100, "0", "200", "50" },
        { "water 900 SI", 0, 3, 0, 900, "0", "1000", "250" },
        { "water exactly 1000 SI", 0, 3, 0, 1000, "0", "1000", "250" },
        { "water 900 IP", 1, 3, 0, 900, "0", "80", "20" },
        { "water 1000.1 general", 0, 3, 0, 1000.1, nullptr, nullptr, nullptr },
        { "area water 5 IP", 1, 7, 0, 5, "0", "2", "0.5" },
        { "area water 15 IP", 1, 7, 0, 15, "0", "5", "1" },
        { "area water 500 IP", 1, 7, 0, 500, "0", "200", "50" },
        { "area water 1000.1 IP general", 1, 7, 0, 1000.1, nullptr, nullptr, nullptr },
        { "radiation 399 SI", 0, 6, 0, 399, "0", "400", "100" },
        { "radiation 400 IP", 1, 6, 0, 400, "0", "300", "60" },
        { "radiation 999 IP", 1, 6, 0, 999, "0", "320", "80" },
        { "radiation 1500 SI", 0, 6, 0, 1500, "0", "1600", "400" },
        { "radiation 1600 general", 0, 6, 0, 1600, nullptr, nullptr, nullptr },
        { "heat flux general", 0, 4, -12.5, 33.3, nullptr, nullptr, nullptr },
        { "picture without curves", 0, -1, 0, 0, nullptr, nullptr, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitSystemScope units(c.system);
        B picture;
        // A picture without curves has no range, yet its axis must be usable; lo = hi = 0 makes
        // the checks below demand that it includes zero.
        if (c.kind >= 0)
            AddCurve(picture, c.kind, c.lo, c.hi);
        AutoScaleY(picture, 4);
        if (c.yMin) {
            EXPECT_EQ(picture.GetString(B::fYMin), QLatin1String(c.yMin));
            EXPECT_EQ(picture.GetString(B::fYMax), QLatin1String(c.yMax));
            EXPECT_EQ(picture.GetString(B::fStepY), QLatin1String(c.stepY));
            continue;
        }
        // General scaling: finite texts that read back, an axis that covers the values in the current
        // system, and a positive step.
        double lo = c.lo, hi = c.hi;
        // Area water is the one general row under IP, so no other range needs converting before it
        // is compared with the displayed axis. Another general row under IP needs its own
        // conversion here, for temperature an offset as well as a factor.
        if (c.system == 1 && c.kind == 7) {
            lo *= QuantityFactor(false, 15);
            hi *= QuantityFactor(false, 15);
        }
        bool ok[3] = {};
        const double yMin = picture.GetString(B::fYMin).toDouble(&ok[0]);
        const double yMax = picture.GetString(B::fYMax).toDouble(&ok[1]);
        const double step = picture.GetString(B::fStepY).toDouble(&ok[2]);
        ASSERT_TRUE(ok[0] && ok[1] && ok[2])
            << picture.GetString(B::fYMin).toStdString() << " " << picture.GetString(B::fYMax).toStdString();
        EXPECT_TRUE(std::isfinite(yMin) && std::isfinite(yMax) && std::isfinite(step));
        EXPECT_LT(yMin, yMax);
        EXPECT_GT(step, 0);
        EXPECT_LE(yMin, lo);
        EXPECT_GE(yMax, hi);
    }
}

TEST_F(AxisAndChecksTest, AxisTextsFromTheRange)
{
    // The lower end comes from the first curve, the upper end from the second. The step is the
    // span over 4, 1235.75 / 4 = 308.94, and three significant digits give the texts 1.23e+03 and
    // 309.
    B picture;
    AddCurve(picture, 4, -1.25, 2.5);
    AddCurve(picture, 4, 0, 1234.5);
    FormatAxisText(picture, false, 4);
    EXPECT_EQ(picture.GetString(B::fYMin), QStringLiteral("-1.25"));
    EXPECT_EQ(picture.GetString(B::fYMax), QStringLiteral("1.23e+03"));
    EXPECT_EQ(picture.GetString(B::fStepY), QStringLiteral("309"));

    // With true the presets apply: the upper end becomes 30, not the curve's own maximum of 25.
    B temperature;
    AddCurve(temperature, 1, -5, 25);
    FormatAxisText(temperature, true, 4);
    EXPECT_EQ(temperature.GetString(B::fYMax), QStringLiteral("30"));
}

TEST_F(AxisAndChecksTest, ValidateReportsTheFirstFault)
{
    // A row lists just the texts that differ from a fresh graph, those of the graph apart from
    // those of its picture. fault completes the words "Invalid input", and shown includes the
    // quotation marks.
    struct Case {
        const char* what;
        bool course;
        std::vector<std::pair<int, const char*>> graphFields;
        std::vector<std::pair<int, const char*>> pictureFields;
        const char* fault; // null: valid
        const char* shown = nullptr; // the offending text(s) the message quotes
    };
    // Rows with two bad texts fix the order of the checks: left margin before Xmin, height before
    // width, Ymin before Ymax. The default y axis is 0..10, so Ymin 20 alone reverses it.
    // Averaging counts for course graphs; a profile graph accepts 0 or an empty text there. Being
    // a number is not enough: 2e29 for Ymax or 30 for the width is refused. A decimal comma is
    // read as a point, so Xmax "0,5" is valid.
    const Case cases[] = {
        { "defaults", true, {}, {}, nullptr },
        { "x span too small", false, {}, { { B::fXMax, "0.0005" } }, "for X-axis.", "\"0\" .. \"0.0005\"" },
        { "y ends equal", false, {}, { { B::fYMax, "0" } }, "for Y-axis.", "\"0\" .. \"0\"" },
        { "y ends reversed", true, {}, { { B::fYMin, "20" } }, "for Y-axis.", "\"20\" .. \"10\"" },
        { "course averaging 0", true, { { BB::fAverageHoursCount, "0" } }, {}, "for averaging.", "\"0\"" },
        { "course averaging 24", true, { { BB::fAverageHoursCount, "24" } }, {}, nullptr },
        { "profile averaging empty", false, { { BB::fAverageHoursCount, "" } }, {}, nullptr },
        { "profile averaging ignored", false, { { BB::fAverageHoursCount, "0" } }, {}, nullptr },
        { "left margin before xmin", true, { { BB::fDistanceLeft, "abc" } }, { { B::fXMin, "x" } },
            "for left margin.", "\"abc\"" },
        { "top margin", false, { { BB::fDistanceTop, "22" } }, {}, "for top margin.", "\"22\"" },
        { "height before width", false, { { BB::fNum3, "0" }, { BB::fNum2, "30" } }, {}, "for height.",
            "\"0\"" },
        { "width", false, { { BB::fNum2, "30" } }, {}, "for width.", "\"30\"" },
        { "course xmin", true, {}, { { B::fXMin, "1e" } }, "for Xmin or starting date of diagram", "\"1e\"" },
        { "profile xmin", false, {}, { { B::fXMin, "" } }, "for Xmin.", "\"\"" },
        { "course xmax", true, {}, { { B::fXMax, "-" } }, "for Xmax or ending date of graph", "\"-\"" },
        { "profile xmax", false, {}, { { B::fXMax, "x" } }, "for Xmax.", "\"x\"" },
        { "dx", false, {}, { { B::fStepX, "0" } }, "for dX.", "\"0\"" },
        { "ymin before ymax", false, {}, { { B::fYMin, "?" }, { B::fYMax, "?" } }, "for Ymin.", "\"?\"" },
        { "ymax", false, {}, { { B::fYMax, "2e29" } }, "for Ymax.", "\"2e29\"" },
        { "dy", false, {}, { { B::fStepY, "0" } }, "for dY.", "\"0\"" },
        { "legend x", false, { { BB::fLegendBoxXValue, "a" } }, {}, "for X pos. of legend box.", "\"a\"" },
        { "legend y", false, { { BB::fLegendBoxYValue, "a" } }, {}, "for Y pos. of legend box.", "\"a\"" },
        { "comma as point", false, {}, { { B::fXMax, "0,5" } }, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is shared by the turns. Without the reset the valid row "course averaging 24"
        // would still find the text left by "course averaging 0".
        MessageInfo().Reset(nullptr);
        BB graph;
        graph.Picture().SetString(B::fName, QStringLiteral("Pic"));
        graph.Picture().SetBoolean(B::fIsCourse, c.course);
        for (const auto& [field, text] : c.graphFields)
            graph.SetString(field, QString::fromLatin1(text));
        for (const auto& [field, text] : c.pictureFields)
            graph.Picture().SetString(field, QString::fromLatin1(text));
        // With false a fault is recorded in MessageInfo() and nobody is asked; the last line of
        // the test confirms for the whole table that nothing reached the host.
        const bool valid = Validate(graph, false);
        EXPECT_EQ(valid, c.fault == nullptr);
        EXPECT_EQ(graph.Values.valid, valid);
        if (!c.fault) {
            EXPECT_FALSE(MessageInfo().Stopped());
            EXPECT_TRUE(MessageInfo().Text().isEmpty());
            continue;
        }
        EXPECT_EQ(MessageInfo().Kind(), 22);
        EXPECT_TRUE(MessageInfo().Stopped());
        EXPECT_EQ(MessageInfo().Text(),
            QStringLiteral("Pic\nInvalid input ") + QLatin1String(c.fault) + QStringLiteral("\nValue: ")
                + QString::fromLatin1(c.shown));
    }
    EXPECT_TRUE(host.messages.isEmpty());
}

// A course graph whose start lies after its end (the tester's end of 29 February, taken as 1 March, after a
// start that morning): the X-axis refusal names the dates of the settings, not the days the axis counts.
TEST_F(AxisAndChecksTest, ACourseGraphsXAxisRefusalNamesItsDates)
{
    MessageInfo().Reset(nullptr);
    BB graph;
    graph.Picture().SetString(B::fName, QStringLiteral("Pic"));
    graph.Picture().SetBoolean(B::fIsCourse, true);
    // The axis texts are reversed by 0.27 day, about six and a half hours, like the 06:30 start
    // and the midnight end below. The message quotes the two display dates in place of these
    // texts.
    graph.Picture().SetString(B::fXMin, QStringLiteral("424.27"));
    graph.Picture().SetString(B::fXMax, QStringLiteral("424.00"));
    graph.Picture().SetDouble(B::fStartDateDisplay, EncodeDateTime(2024, 3, 1, 6.5));
    graph.Picture().SetDouble(B::fEndDateDisplay, EncodeDateTime(2024, 3, 1));
    EXPECT_FALSE(Validate(graph, false));
    EXPECT_EQ(MessageInfo().Text().toStdString(),
        "Pic\nInvalid input for X-axis.\nValue: \"01.03.2024 06:30\" .. \"01.03.2024 00:00\"");
}

TEST_F(AxisAndChecksTest, ValidateAsksWhetherToGoOn)
{
    for (const int answer : { MessageAnswer::Yes, MessageAnswer::No }) {
        SCOPED_TRACE(answer);
        MessageInfo().Reset(nullptr);
        host.messages.clear();
        host.answers = { answer };
        BB graph;
        graph.Picture().SetString(B::fName, QStringLiteral("Pic"));
        graph.Picture().SetString(B::fYMax, QStringLiteral("0"));
        // With true the user is asked. The graph stays invalid whatever the answer, so false comes
        // back both times; the answer shows in Stopped(), which No sets and Yes leaves clear.
        EXPECT_FALSE(Validate(graph, true));
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_EQ(host.messages[0].text,
            QStringLiteral("Pic\nInvalid input for Y-axis.\nValue: \"0\" .. \"0\"\nContinue ?"));
        EXPECT_EQ(MessageInfo().Stopped(), answer == MessageAnswer::No);
    }
}

TEST_F(AxisAndChecksTest, CheckPagesWithoutPagesAndWithFreshResults)
{
    G g;
    g.PagesUser().Add(MakePage(QStringLiteral("Mine"), true));
    EXPECT_FALSE(CheckPages(g)); // the user's pages are not checked
    EXPECT_EQ(MessageInfo().Kind(), 31);
    EXPECT_EQ(MessageInfo().Text(), QStringLiteral("No Graphics Available."));

    MessageInfo().Reset(nullptr);
    g.SetDouble(G::fComputingDateStamp, 46004.875);
    g.Pages().Add(MakePage(QStringLiteral("Courses"), true));
    g.Pages().Add(MakePage(QStringLiteral("Profiles"), false));
    // A stamp may differ slightly from the one in the settings: 5e-5 is accepted here, 2e-4 counts
    // as stale in the next test. Both files are needed because both kinds of page are present.
    WriteResultFile(CourseFileLetter, Head(46004.875 + 5e-5));
    WriteResultFile(ProfileFileLetter, Head(46004.875));
    EXPECT_TRUE(CheckPages(g));
    EXPECT_TRUE(MessageInfo().Text().isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(AxisAndChecksTest, BadResultFilesAreReportedOnce)
{
    struct Case {
        const char* what;
        std::optional<QByteArray> courseFile; // none: missing
        bool profilePages;
    };
    const double stamp = 46004.875;
    // The two wrong tags come with the right stamp, so the tag alone makes them fail. left(10)
    // keeps the six tag bytes and half of the stamp. An empty QByteArray still creates a file of
    // zero bytes, nullopt creates none.
    const Case cases[] = {
        { "stale stamp", Head(stamp + 2e-4), true },
        { "foreign header", Head(stamp, "\x05@VELX"), true },
        { "wrong length byte", Head(stamp, "\x06@VELM"), false },
        { "short file", Head(stamp).left(10), true },
        { "empty file", QByteArray(), false },
        { "missing file", std::nullopt, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageInfo().Reset(nullptr);
        // Files outlive a turn: without the removal the last row would find the empty file of the
        // row before it instead of a missing one.
        QFile::remove(ResultFileName(CourseFileLetter));
        QFile::remove(ResultFileName(ProfileFileLetter)); // the profile file is missing too
        if (c.courseFile)
            WriteResultFile(CourseFileLetter, *c.courseFile);
        G g;
        g.SetDouble(G::fComputingDateStamp, stamp);
        g.Pages().Add(MakePage(QStringLiteral("Courses"), true));
        if (c.profilePages)
            g.Pages().Add(MakePage(QStringLiteral("Profiles"), false));
        EXPECT_FALSE(CheckPages(g));
        EXPECT_EQ(MessageInfo().Kind(), 31);
        EXPECT_TRUE(MessageInfo().Stopped());
        EXPECT_EQ(MessageInfo().Text(), QStringLiteral("No calculation results available."));
        EXPECT_TRUE(host.messages.isEmpty());
        // The message is shown once; the check of the profile file adds nothing after it.
        EXPECT_EQ(MessageInfo().Show(), MessageAnswer::None);
        EXPECT_EQ(host.messages.size(), 1);
        host.messages.clear();
    }
}

TEST_F(AxisAndChecksTest, MixedCurveKindsAskTheQuestion)
{
    for (const int answer : { MessageAnswer::Yes, MessageAnswer::No }) {
        SCOPED_TRACE(answer);
        MessageInfo().Reset(nullptr);
        host.messages.clear();
        host.answers = { answer };
        G g;
        g.SetDouble(G::fComputingDateStamp, 1.5);
        // Profile pages need just the profile file, so no course file is written. Its stamp has to
        // match, or the answer Yes could not lead to true.
        WriteResultFile(ProfileFileLetter, Head(1.5));
        // The question names kinds 1 and 2 once each: repeats are dropped and kind 0 is left out.
        // Page B repeats a single kind and raises no question, so one message remains even after
        // Yes.
        g.Pages().Add(MakePage(QStringLiteral("Page A"), false, { 0, 1, 0, 2, 1 }));
        g.Pages().Add(MakePage(QStringLiteral("Page B"), false, { 3, 3 }));
        EXPECT_EQ(CheckPages(g), answer == MessageAnswer::Yes);
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_EQ(host.messages[0].text,
            QStringLiteral("different curve types (Temperature, Relative Humidity) in Page : Page A, Graph : "
                           "Page A graph.\nContinue ?"));
    }
}

TEST_F(AxisAndChecksTest, AnInvalidGraphAnsweredNoStopsBeforeTheFiles)
{
    host.answers = { MessageAnswer::No };
    G g;
    g.Pages().Add(MakePage(QStringLiteral("Courses"), true));
    // Xmin stays at its default 0, so an Xmax of 0 leaves the axis no span. Graphs are checked
    // ahead of the result files, and this test writes no file at all.
    g.Pages().At(0)->Graphs().At(0)->Picture().SetString(B::fXMax, QStringLiteral("0"));
    EXPECT_FALSE(CheckPages(g));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].text.startsWith(QStringLiteral("Courses graph\nInvalid input for X-axis.")));
    // The missing result file was never reported: the first stop ended the checks.
    EXPECT_TRUE(MessageInfo().Text().isEmpty());
}

} // namespace
