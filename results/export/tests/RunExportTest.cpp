// SPDX-License-Identifier: MIT
// An export of the result files as a run writes them: one course line per record the V file holds and
// one profile line per element position, read through the graph definitions the run completed.
#include "AsciiDefinitions.h"
#include "MessageHost.h"
#include "RunResults.h"
#include "TGrafika_TypLS.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QList<QByteArray> Lines(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST(RunExport, OneLinePerRecordOfTheRun)
{
    QTemporaryDir dir;
    RunResultSetup setup;
    setup.profileFileName = dir.filePath(QStringLiteral("P_0.tmp"));
    setup.courseFileName = dir.filePath(QStringLiteral("V_0.tmp"));
    setup.runStamp = 46368.4321;
    setup.startDateTime = 46023.25;
    setup.elementPositions = { 0.5f, 1.5f, 2.5f };
    setup.profileDays = { 46023.25 + 1.0 / 24 };

    TGrafika_TypLS g;
    RunResults run;
    QString error;
    ASSERT_TRUE(run.Prepare(g, setup, error)) << error.toStdString();
    const int count = g.CoursesCurves().Count();
    ASSERT_GT(count, 0);
    const std::vector<double> t { 0, 10, 11, 12, 0 }, phi { 0, 0.5, 0.6, 0.7, 0 }, w { 0, 5, 6, 7, 0 };
    for (int step = 0; step < 4; ++step) {
        std::vector<double> values(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            values[static_cast<std::size_t>(i)] = 10 * step + i;
        run.Step(g, step == 0 ? 0 : 1800, values, t, phi, w, 1, 3);
    }
    ASSERT_TRUE(run.Finish(g, 0.03, true, error)) << error.toStdString();

    const ResultFilesLayout layout = ResultLayoutOf(g);
    AsciiSelection s;
    for (int i = 0; i < count; ++i)
        s.coursesColumns.push_back(i);
    for (int i = 0; i < static_cast<int>(layout.profileCurves.size()); ++i)
        s.profilesColumns.push_back(i);
    s.coursesFileName = dir.filePath(QStringLiteral("courses.asc"));
    s.profilesFileName = dir.filePath(QStringLiteral("profiles.asc"));
    ExportFormat format;
    format.valueFormat = QStringLiteral("0.###");
    ScriptedMessageHost host;
    ScopedMessageHost installed(host);
    ASSERT_EQ(ExportAscii(layout, s, format, setup.startDateTime, false), AsciiExportResult::Written);
    EXPECT_TRUE(host.messages.isEmpty());

    const QList<QByteArray> courses = Lines(s.coursesFileName);
    ASSERT_EQ(courses.size(), run.CourseRecordCount());
    // Each line: the elapsed hours and one value per curve, as the run wrote them.
    EXPECT_EQ(courses[1].split(' ').first(), QByteArray("0.5"));
    QList<QByteArray> cells = courses[3].trimmed().split(' ');
    cells.removeAll(QByteArray());
    ASSERT_EQ(cells.size(), count + 1);
    EXPECT_EQ(cells[1], QByteArray("30"));
    EXPECT_EQ(cells[static_cast<qsizetype>(count)], QByteArray::number(30 + count - 1));

    const QList<QByteArray> profiles = Lines(s.profilesFileName);
    ASSERT_EQ(profiles.size(), layout.elementCountProfiles);
    // Element positions [cm] written in metres.
    EXPECT_TRUE(profiles[2].startsWith("0.025   ")) << profiles[2].toStdString();
}
