// SPDX-License-Identifier: MIT
// The ASCII export of a real calculation: a checked case run through the run object and the solver for
// two days under a scripted climate, its V and P files exported through the graph definitions the run
// completed; and one over the end of February of a leap year, dated as the run dated its records.
#include "AsciiDefinitions.h"
#include "DatePattern.h"
#include "DayNumbers.h"
#include "RunFixture.h"
#include "TGrafika_TypLS.h"
#include "TRechObjectNew.h"
#include "TSteuerParameter_LSR.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using G = TGrafika_TypLS;

// The export's lines, each split at its separators (three blanks).
std::vector<std::vector<double>> Rows(const QString& fileName)
{
    std::vector<std::vector<double>> rows;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        EXPECT_TRUE(line.endsWith('\r')) << "CR LF line ends";
        std::vector<double> row;
        for (const QByteArray& cell : line.trimmed().split(' '))
            if (!cell.isEmpty()) {
                bool ok = false;
                row.push_back(cell.toDouble(&ok));
                EXPECT_TRUE(ok) << cell.toStdString();
            }
        rows.push_back(std::move(row));
    }
    return rows;
}

class CalculationExportTest : public ::testing::Test, public runtest::RunFixture { };

TEST_F(CalculationExportTest, OneCourseRowPerRecordOfTheRun)
{
    ASSERT_TRUE(ChecksAndRunsToItsEnd());
    const TGrafika_TypLS& g = variant->Graphs();
    const ResultFilesLayout layout = ResultLayoutOf(g);
    ASSERT_EQ(layout.elementCountCourses, 49) << "time 0 and 48 hourly steps";
    ASSERT_FALSE(layout.courseCurves.empty());
    ASSERT_FALSE(layout.profileCurves.empty());

    AsciiSelection s;
    for (int i = 0; i < int(layout.courseCurves.size()); ++i)
        s.coursesColumns.push_back(i);
    for (int i = 0; i < int(layout.profileCurves.size()); ++i)
        s.profilesColumns.push_back(i);
    s.coursesFileName = dir.filePath(QStringLiteral("courses.asc"));
    s.profilesFileName = dir.filePath(QStringLiteral("profiles.asc"));
    ASSERT_EQ(ExportAscii(layout, s, ExportFormat(), g.GetDouble(G::fStartDateCalc), false),
        AsciiExportResult::Written);
    EXPECT_TRUE(host.messages.isEmpty());

    // One line per course record: the elapsed hours, then every curve as the V file holds it.
    const std::vector<std::vector<double>> courses = Rows(s.coursesFileName);
    ASSERT_EQ(int(courses.size()), layout.elementCountCourses);
    std::vector<std::vector<double>> columns(layout.courseCurves.size());
    for (size_t c = 0; c < columns.size(); ++c)
        ASSERT_TRUE(ReadResultColumn(columns[c], layout, ResultKind::Courses, int(c)));
    for (size_t k = 0; k < courses.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(courses[k].size(), columns.size() + 1);
        EXPECT_NEAR(courses[k][0], double(k), 1e-6);
        for (size_t c = 0; c < columns.size(); ++c)
            EXPECT_NEAR(courses[k][c + 1], columns[c][k], 1e-6 * std::abs(columns[c][k]) + 1e-12);
    }

    // The climate columns of the steps are the scripted climate: indoor air 20 °C throughout, outdoor air
    // swinging daily around 5 °C (the record of time 0 holds the initial state).
    const auto curveOfType = [&g](int type) {
        int found = -1;
        for (int i = 0; i < g.CoursesCurves().Count(); ++i)
            if (g.CoursesCurves().At(i)->GetSmallInt(TKurve_TypLS::fCurveTypeID) == type)
                found = i;
        return found;
    };
    const int indoor = curveOfType(5);
    const int outdoor = curveOfType(3);
    ASSERT_GE(indoor, 0);
    ASSERT_GE(outdoor, 0);
    double lowest = 1e9, highest = -1e9;
    for (size_t k = 1; k < courses.size(); ++k) {
        EXPECT_NEAR(courses[k][size_t(indoor) + 1], 20.0, 1e-5) << k;
        lowest = std::min(lowest, courses[k][size_t(outdoor) + 1]);
        highest = std::max(highest, courses[k][size_t(outdoor) + 1]);
    }
    EXPECT_GE(lowest, 1.0 - 1e-5);
    EXPECT_LE(highest, 9.0 + 1e-5);
    EXPECT_GT(highest - lowest, 7.0) << "two days of the swing";

    // One line per element position: the depth in metres, then the start and end profiles.
    const std::vector<std::vector<double>> profiles = Rows(s.profilesFileName);
    ASSERT_EQ(int(profiles.size()), layout.elementCountProfiles);
    ASSERT_EQ(layout.elementCountProfiles, variant->Component().ElementCount);
    for (size_t k = 1; k < profiles.size(); ++k)
        EXPECT_GT(profiles[k][0], profiles[k - 1][0]) << "depths increase";
    EXPECT_LT(profiles.back()[0], 0.27 + 1e-9);
}

// A run over the end of February of a leap year, from 28 February 2024 to 2 March 2024: the run's clock
// has no 29 February, so the run takes 48 hourly steps and ends on 2 March; the export dates every
// record as the run dated it, the day after 28 February being 1 March.
TEST_F(CalculationExportTest, DatesOfARunOverALeapDayAreTheRunsDates)
{
    SetPeriod(EncodeDateTime(2024, 2, 28), EncodeDateTime(2024, 3, 2));
    ASSERT_TRUE(ChecksAndRunsToItsEnd());
    const TGrafika_TypLS& g = variant->Graphs();
    const ResultFilesLayout layout = ResultLayoutOf(g);
    ASSERT_EQ(layout.elementCountCourses, 49) << "time 0 and 48 hourly steps";
    EXPECT_EQ(g.GetDouble(G::fEndDateCalc), EncodeDateTime(2024, 3, 2));

    AsciiSelection s;
    s.coursesColumns = { 0 };
    s.coursesFileName = dir.filePath(QStringLiteral("courses.asc"));
    ExportFormat format;
    format.dateFormat = QStringLiteral("dd/mm/yyyy hh:MM");
    DateTimeSeparators separators; // "/" and ":"
    const ScopedDateTimeSeparators installedSeparators(separators);
    ASSERT_EQ(
        ExportAscii(layout, s, format, g.GetDouble(G::fStartDateCalc), false), AsciiExportResult::Written);
    QFile f(s.coursesFileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 49);
    const struct {
        int record;
        const char* date;
    } rows[] = { { 0, "28/02/2024 00:00" }, { 23, "28/02/2024 23:00" }, { 24, "01/03/2024 00:00" },
        { 47, "01/03/2024 23:00" }, { 48, "02/03/2024 00:00" } };
    for (const auto& row : rows)
        EXPECT_TRUE(lines[row.record].startsWith(row.date)) << lines[row.record].toStdString();
}

} // namespace
