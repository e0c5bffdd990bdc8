// SPDX-License-Identifier: MIT
// ASCII export of a run's result courses and profiles: the result temp files V and P read against the
// run stamp, written as text columns with the export format; the batch mask and file name.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// One result curve as the run registered it: where its values lie in the result temp file and how.
struct ExportCurve {
    QString name;
    int32_t position = 0; // [bytes] offset of the curve's first value
    bool num6 = false; // values stored as 16-bit integers, divided by num7; else 4-byte floats
    double num7 = 1;
    int32_t curveUnitId = 0; // result quantity kind (1..13), which decides the unit and IP conversion
};

// The layout of a run's V and P files and its curves, as the graph definitions of the case hold it.
struct ResultFilesLayout {
    QString courseFile; // "V"
    QString profileFile; // "P"
    double computingDateStamp = 0; // run stamp that both files must carry (within 1e-4)
    int32_t elementCountCourses = 0; // course records
    int32_t elementCountProfiles = 0; // depth positions
    int32_t stampByteCountCourses = 14; // [bytes] header before the first course record
    int32_t stampByteCountProfiles = 14; // [bytes] header before the depth positions
    int32_t blockCountCourses = 0; // [bytes] one course record
    std::vector<ExportCurve> courseCurves;
    std::vector<ExportCurve> profileCurves;
};

// The export format of the program state.
struct ExportFormat {
    bool includeHeader = false;
    QString dateFormat = QStringLiteral("hhhhh"); // "hhhhh": elapsed hours as a number
    QString valueFormat = QStringLiteral("0.0000000E+0000");
    QString separator = QStringLiteral("   ");
};

// A value pattern of the form "0.", zeros, "#", "E+" and zeros ("0.0000000E+0000", "0.00####E+00"), written
// without parsing the pattern for every number: the same text as FormatNumberPattern with "." as decimal
// separator, built with std::to_chars. Of() answers nothing for any other pattern.
class ScientificPattern {
public:
    static std::optional<ScientificPattern> Of(const QString& pattern);
    QString Format(double value) const;
    // The same text as Latin-1 bytes at `out`, which has room for MaxChars; returns the end.
    static constexpr int MaxChars = 40;
    char* Write(double value, char* out) const;

private:
    int m_fracMin = 0; // decimals always written
    int m_fracMax = 0; // decimals written at most
    int m_exponentDigits = 0; // digits of the exponent at least
};

// The date/time patterns offered, entry 0 being the elapsed hours; the value formats offered; the column
// separators offered ("Spaces", "Tabulator", ";", ",").
const QStringList& ExportDatePatterns();
const QStringList& ExportValueFormats();
const QStringList& ExportSeparators();
// The separator as the program options store it: between apostrophes, cut to the field's 4 characters
// (three blanks become an apostrophe and three blanks); and back, the apostrophes removed.
QString SeparatorForOptions(const QString& separator);
QString SeparatorFromOptions(const QString& stored);

// The choice of the export dialog: indexes into the curve lists, in column order, and the output files.
struct AsciiSelection {
    std::vector<int> coursesColumns;
    std::vector<int> profilesColumns;
    QString coursesFileName;
    QString profilesFileName;
};

// The first of the four warnings that stop an export of this choice, translated; empty when none does.
QString CheckAsciiSelection(const AsciiSelection& selection);

// The course indexes a batch mask selects among `courseCount` entries: character k (from 1) being "1"
// selects entry courseCount - k, so the first character stands for the last course. In list order.
std::vector<int> CoursesOfBatchMask(const QString& mask, int courseCount);
// The course file of a batch run without one: the project file with the extension ".asc" and "_" and the
// case position (from 0) before its extension.
QString BatchCoursesFileName(const QString& projectFileName, int casePosition);

// What the export asks of the window that shows it; every member may stay empty.
struct AsciiExportProgress {
    // A phase begins: its label (translated) and the number of steps of the bar.
    std::function<void(const QString& label, int maximum)> phase;
    // The bar stands at `value`; the window serves its events here. False stops the export.
    std::function<bool(int value)> step;
};

enum class AsciiExportResult {
    Written, // every wanted file written
    Unchosen, // no columns or a file name missing (warned)
    Refused, // a result file of another run or with a damaged head
    NotOverwritten, // the user kept an existing output file
    CannotCreate, // an output file could not be created or completed
    ReadFailed, // a profile file ended before its values
    Aborted, // the user stopped it; no output file was replaced by a partial one
};

// Writes the chosen courses and profiles: header line when asked, one line per course record (elapsed
// hours or, as a date, the date-time the run gave the record: RunDateTime of start and hours) and per depth
// position (metres), values converted into IP when that system is current, "." as decimal separator, CR LF
// line ends. Each output file replaces an existing one only when it is complete. Questions and errors go to
// the message host; `askOverwrite` is off in batch runs. `startDateTime` is the calculation start (days since
// 30 December 1899).
AsciiExportResult ExportAscii(const ResultFilesLayout& layout, const AsciiSelection& selection,
    const ExportFormat& format, double startDateTime, bool askOverwrite,
    const AsciiExportProgress& progress = {});

// The export of a batch run: the mask chooses the courses (CoursesOfBatchMask), the stored profile choice
// stays; without a course file the batch name beside the project (BatchCoursesFileName). Warnings and
// errors go to the message host; existing files are replaced without a question.
AsciiExportResult ExportBatch(const ResultFilesLayout& layout, AsciiSelection selection, const QString& mask,
    const QString& projectFileName, int casePosition, const ExportFormat& format, double startDateTime);

// Which result temp file a column is read from.
enum class ResultKind { Courses = 0, Profiles = 1 };

// Opens the course (V) or profile (P) file for a column read. A missing or empty file or no curves of that
// kind: "No calculation results available."; a file that cannot be read: "read error from <file> (<code>)";
// a head without "@VELM" or with a stamp 1e-4 days or more from the run's: "Result file could not be
// opened". Each goes to the message host captioned "Error"; the result is then false.
bool OpenResultFile(const ResultFilesLayout& layout, ResultKind kind);

// Replaces `values` with one column of a result file: for courses column -1 is the time of each record
// [h], any other the course curve at that index; for profiles column -1 is the depth of each position
// [m] (stored in cm), any other the profile curve at that index. A 16-bit curve is divided by its divisor
// as in the export. False (and `values` empty) for a column below -1 or past the curves, a file refused by
// OpenResultFile or one that ends before its values.
bool ReadResultColumn(
    std::vector<double>& values, const ResultFilesLayout& layout, ResultKind kind, int column);
