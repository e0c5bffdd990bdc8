// SPDX-License-Identifier: MIT
// The export's view of a case's graph definitions: layout and curves read from the records, the stored
// choice read and written back, and an export from definitions that write one line per course record.
#include "AsciiDefinitions.h"

#include "MessageHost.h"
#include "ResultFileWriter.h"
#include "TGrafika_TypLS.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testresults;

namespace {

std::unique_ptr<TKurve_TypLS> Curve(
    const QString& name, int32_t position, bool num6, double num7, int16_t kind)
{
    auto c = std::make_unique<TKurve_TypLS>();
    c->SetString(TKurve_TypLS::fName, name);
    c->SetLongInt(TKurve_TypLS::fPosition, position);
    c->SetBoolean(TKurve_TypLS::fNum6, num6);
    c->SetDouble(TKurve_TypLS::fNum7, num7);
    c->SetSmallInt(TKurve_TypLS::fCurveUnitID, kind);
    return c;
}

} // namespace

TEST(AsciiDefinitions, LayoutAndChoiceComeFromTheRecords)
{
    QTemporaryDir dir;
    const double stamp = 45123.25;
    TGrafika_TypLS g;
    g.SetString(TGrafika_TypLS::fFileCourse, QDir(dir.path()).filePath("V"));
    g.SetString(TGrafika_TypLS::fFileProfile, QDir(dir.path()).filePath("P"));
    g.SetDouble(TGrafika_TypLS::fComputingDateStamp, stamp);
    g.SetLongInt(TGrafika_TypLS::fElementCountCourses, 4);
    g.SetSmallInt(TGrafika_TypLS::fStampByteCountCourses, 14);
    g.SetSmallInt(TGrafika_TypLS::fStampByteCountProfiles, 14);
    g.SetSmallInt(TGrafika_TypLS::fBlockCountCourses, 10);
    g.CoursesCurves().Add(Curve(QStringLiteral("T"), 18, false, 1, 1));
    g.CoursesCurves().Add(Curve(QStringLiteral("RH"), 22, true, 100, 2));

    const ResultFilesLayout l = ResultLayoutOf(g);
    EXPECT_EQ(l.courseFile, QDir(dir.path()).filePath("V"));
    EXPECT_DOUBLE_EQ(l.computingDateStamp, stamp);
    EXPECT_EQ(l.elementCountCourses, 4);
    EXPECT_EQ(l.blockCountCourses, 10);
    ASSERT_EQ(l.courseCurves.size(), 2u);
    EXPECT_EQ(l.courseCurves[1].name, QStringLiteral("RH"));
    EXPECT_EQ(l.courseCurves[1].position, 22);
    EXPECT_TRUE(l.courseCurves[1].num6);
    EXPECT_EQ(l.courseCurves[1].num7, 100.0);
    EXPECT_EQ(l.courseCurves[1].curveUnitId, 2);

    // The stored choice goes out and comes back unchanged.
    AsciiSelection s { { 1, 0 }, {}, QDir(dir.path()).filePath("out.asc"), QString() };
    StoreAsciiSelection(s, g.AusgabeASCII());
    const AsciiSelection back = AsciiSelectionOf(g.AusgabeASCII());
    EXPECT_EQ(back.coursesColumns, s.coursesColumns);
    EXPECT_EQ(back.coursesFileName, s.coursesFileName);
    EXPECT_TRUE(back.profilesColumns.empty());

    // One line per course record of the V file.
    QByteArray v = Head(stamp);
    for (int k = 0; k < 4; ++k)
        v += Floats({ float(k), 20.0f }) + Int16s({ qint16(5000 + k) });
    WriteBytes(l.courseFile, v);
    ScriptedMessageHost host;
    ScopedMessageHost installed(host);
    ASSERT_EQ(ExportAscii(l, back, ExportFormat {}, 0, false), AsciiExportResult::Written);
    EXPECT_EQ(ReadBytes(s.coursesFileName).count("\r\n"), 4);
    EXPECT_TRUE(
        ReadBytes(s.coursesFileName).startsWith("0.0000000E+0000   5.0000000E+0001   2.0000000E+0001\r\n"));
}

// A run registers its curves anew and empties the chosen columns: the choice taken before it comes back by
// curve name, a column stored without a curve by its index, and a run that registered nothing leaves it.
TEST(AsciiDefinitions, ChoiceOutlivesARun)
{
    TGrafika_TypLS g;
    g.CoursesCurves().Add(Curve(QStringLiteral("T"), 18, false, 1, 1));
    g.CoursesCurves().Add(Curve(QStringLiteral("RH"), 22, false, 1, 2));
    g.CoursesCurves().Add(Curve(QStringLiteral("Gone"), 26, false, 1, 2));
    // Profiles never calculated: the stored indexes refer to the curves the run will register.
    StoreAsciiSelection(
        { { 2, 1 }, { 1, 7 }, QStringLiteral("c.asc"), QStringLiteral("p.asc") }, g.AusgabeASCII());

    const AsciiChoiceAcrossRun kept = KeepAsciiChoice(g);
    g.Clear();
    EXPECT_EQ(g.AusgabeASCII().ProfilesColumns().Count(), 0);
    // The run registers the courses in another order and without "Gone", and two profiles.
    g.CoursesCurves().Add(Curve(QStringLiteral("RH"), 18, false, 1, 2));
    g.CoursesCurves().Add(Curve(QStringLiteral("T"), 22, false, 1, 1));
    g.ProfilesCurves().Add(Curve(QStringLiteral("w"), 0, false, 1, 3));
    g.ProfilesCurves().Add(Curve(QStringLiteral("RH"), 0, false, 1, 2));
    RestoreAsciiChoice(kept, g);
    const AsciiSelection back = AsciiSelectionOf(g.AusgabeASCII());
    EXPECT_EQ(back.coursesColumns, std::vector<int>({ 0 })); // "RH" found again, "Gone" left out
    EXPECT_EQ(back.profilesColumns, std::vector<int>({ 1 })); // 7 lies beyond the run's curves
    EXPECT_EQ(back.coursesFileName, QStringLiteral("c.asc"));
    EXPECT_EQ(back.profilesFileName, QStringLiteral("p.asc"));

    // A run that did not start registers nothing: the choice stays as stored.
    const AsciiChoiceAcrossRun again = KeepAsciiChoice(g);
    g.Clear();
    RestoreAsciiChoice(again, g);
    EXPECT_EQ(AsciiSelectionOf(g.AusgabeASCII()).coursesColumns, std::vector<int>({ 0 }));
    EXPECT_EQ(AsciiSelectionOf(g.AusgabeASCII()).profilesColumns, std::vector<int>({ 1 }));
}
