// SPDX-License-Identifier: MIT
// The ASCII export's view of a case's graph definitions.
#include "AsciiDefinitions.h"

#include "TGrafika_TypLS.h"

#include <limits>

namespace {

// Carries the export's data between the graph definition records and the plain structs that
// ExportAscii and its callers use. Reading copies curves and column indexes out of the record
// lists; writing a choice goes through StoreColumns, which replaces a list's contents. Across a
// run, KeepAsciiChoice must see the curve lists before the run registers new ones and
// RestoreAsciiChoice must see them afterwards, because the curve name is what links an old index
// to a new one.
std::vector<ExportCurve> Curves(const Tkol_pKurve_TypLS& list)
{
    std::vector<ExportCurve> curves;
    for (int i = 0; i < list.Count(); ++i) {
        const TKurve_TypLS* c = list.At(i);
        if (!c)
            continue;
        // The values go in by position, so their order has to follow ExportCurve. num6 later
        // selects 16-bit integers divided by num7 instead of 4-byte floats.
        curves.push_back({ c->GetString(TKurve_TypLS::fName), c->GetLongInt(TKurve_TypLS::fPosition),
            c->GetBoolean(TKurve_TypLS::fNum6), c->GetDouble(TKurve_TypLS::fNum7),
            c->GetSmallInt(TKurve_TypLS::fCurveUnitID) });
    }
    return curves;
}

std::vector<int> Columns(const Tkol_pPozI_typ& list)
{
    std::vector<int> columns;
    for (int i = 0; i < list.Count(); ++i)
        if (const TpozI_typ* c = list.At(i))
            columns.push_back(c->Position());
    return columns;
}

// Order and duplicates are kept and indexes outside the range are dropped: 3, -1, 40000 is stored
// as 3 alone. An empty vector clears the list.
void StoreColumns(const std::vector<int>& columns, Tkol_pPozI_typ& list)
{
    list.ClearItems();
    // A column is stored as a 16-bit index; no curve list reaches beyond it.
    for (const int c : columns)
        if (c >= 0 && c <= std::numeric_limits<int16_t>::max())
            list.Add(std::make_unique<TpozI_typ>(static_cast<int16_t>(c)));
}

std::vector<AsciiChoiceAcrossRun::Column> KeepColumns(
    const Tkol_pPozI_typ& columns, const Tkol_pKurve_TypLS& curves)
{
    std::vector<AsciiChoiceAcrossRun::Column> kept;
    for (const int index : Columns(columns)) {
        AsciiChoiceAcrossRun::Column column { index, QString() };
        // An index beyond the curves, or one whose entry is null, keeps the empty name that
        // RestoredColumns takes as a column without a curve.
        if (index >= 0 && index < curves.Count())
            if (const TKurve_TypLS* curve = curves.At(index))
                column.curveName = curve->GetString(TKurve_TypLS::fName);
        kept.push_back(column);
    }
    return kept;
}

// Finds the indexes for the curves now registered: a column kept as index 2 with the name "A"
// becomes 0 when "A" now stands first.
std::vector<int> RestoredColumns(
    const std::vector<AsciiChoiceAcrossRun::Column>& kept, const Tkol_pKurve_TypLS& curves)
{
    std::vector<int> columns;
    // A run that registered no curves (it did not start) leaves the choice as it was.
    if (curves.Count() == 0) {
        for (const AsciiChoiceAcrossRun::Column& column : kept)
            columns.push_back(column.index);
        return columns;
    }
    for (const AsciiChoiceAcrossRun::Column& column : kept) {
        if (column.curveName.isEmpty()) {
            // Without a name the index itself must fit: with three curves 2 stays and 3 is
            // dropped.
            if (column.index >= 0 && column.index < curves.Count())
                columns.push_back(column.index);
            continue;
        }
        for (int i = 0; i < curves.Count(); ++i) {
            const TKurve_TypLS* curve = curves.At(i);
            if (curve && curve->GetString(TKurve_TypLS::fName) == column.curveName) {
                columns.push_back(i);
                // The first curve of that name wins, so a kept column yields at most one index.
                break;
            }
        }
    }
    return columns;
}

} // namespace

AsciiChoiceAcrossRun KeepAsciiChoice(const TGrafika_TypLS& g)
{
    const TAusgabeASCII_typ& a = g.AusgabeASCII();
    return { KeepColumns(a.CoursesColumns(), g.CoursesCurves()),
        KeepColumns(a.ProfilesColumns(), g.ProfilesCurves()) };
}

void RestoreAsciiChoice(const AsciiChoiceAcrossRun& choice, TGrafika_TypLS& g)
{
    TAusgabeASCII_typ& a = g.AusgabeASCII();
    StoreColumns(RestoredColumns(choice.courses, g.CoursesCurves()), a.CoursesColumns());
    StoreColumns(RestoredColumns(choice.profiles, g.ProfilesCurves()), a.ProfilesColumns());
}

ResultFilesLayout ResultLayoutOf(const TGrafika_TypLS& g)
{
    ResultFilesLayout l;
    l.courseFile = g.GetString(TGrafika_TypLS::fFileCourse);
    l.profileFile = g.GetString(TGrafika_TypLS::fFileProfile);
    // ResultFile::Open compares this with the stamp in the file's head and refuses a file of
    // another run.
    l.computingDateStamp = g.GetDouble(TGrafika_TypLS::fComputingDateStamp);
    l.elementCountCourses = g.GetLongInt(TGrafika_TypLS::fElementCountCourses);
    l.elementCountProfiles = g.GetLongInt(TGrafika_TypLS::fElementCountProfiles);
    // Byte offset of the first time value; the next one holds the same for depths.
    l.stampByteCountCourses = g.GetSmallInt(TGrafika_TypLS::fStampByteCountCourses);
    l.stampByteCountProfiles = g.GetSmallInt(TGrafika_TypLS::fStampByteCountProfiles);
    // Byte distance between course records. Profiles need none, since their values lie 2 or 4
    // bytes apart.
    l.blockCountCourses = g.GetSmallInt(TGrafika_TypLS::fBlockCountCourses);
    l.courseCurves = Curves(g.CoursesCurves());
    l.profileCurves = Curves(g.ProfilesCurves());
    return l;
}

AsciiSelection AsciiSelectionOf(const TAusgabeASCII_typ& a)
{
    AsciiSelection s;
    // Indexes are not checked against the curves here; ExportAscii leaves out those beyond them.
    s.coursesColumns = Columns(a.CoursesColumns());
    s.profilesColumns = Columns(a.ProfilesColumns());
    s.coursesFileName = a.GetString(TAusgabeASCII_typ::fCoursesFileName);
    s.profilesFileName = a.GetString(TAusgabeASCII_typ::fProfilesFileName);
    return s;
}

void StoreAsciiSelection(const AsciiSelection& s, TAusgabeASCII_typ& a)
{
    StoreColumns(s.coursesColumns, a.CoursesColumns());
    StoreColumns(s.profilesColumns, a.ProfilesColumns());
    a.SetString(TAusgabeASCII_typ::fCoursesFileName, s.coursesFileName);
    a.SetString(TAusgabeASCII_typ::fProfilesFileName, s.profilesFileName);
}
