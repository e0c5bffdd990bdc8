// SPDX-License-Identifier: MIT
// Conversion of measured courses and profiles into a case's measured-data temp file M.
#include "MeasuredDataImport.h"

#include "DayNumbers.h"
#include "FileBounds.h"
#include "FileRoutines.h"
#include "NumericHelpers.h"
#include "ProgramContext.h"
#include "TFilmParameter_LSR.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "TextTranslation.h"

#include <QtEndian>
#include <bit>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

// The error kind of the message object: error OK with the error icon.
constexpr int ErrorKind = 31;

// Days since 30 December 1899 of a local date-time.
double DateTimeNumber(const QDateTime& moment)
{
    const QDate d = moment.date();
    // The time of day goes in as fractional hours: 13:30 is 48,600,000 ms, divided by 3,600,000
    // gives 13.5.
    return EncodeDateTime(d.year(), d.month(), d.day(), moment.time().msecsSinceStartOfDay() / 3600000.0);
}

// The result is a view into the caller's buffer, not a copy, so the byte array must stay alive and
// unchanged while the view is in use. Both LF and CR LF endings are stripped.
std::string_view WithoutLineEnd(const QByteArray& line)
{
    qsizetype n = line.size();
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
        --n;
    return std::string_view(line.constData(), static_cast<std::size_t>(n));
}

// Takes its counts from the record, so both row counts must be stored before the call. A kind
// without curves is left out of the sentence.
QString ImportSummary(const TMessDaten_TypLS& record)
{
    // What was read, and where the curves are to be found: an import puts them into no graph by itself.
    const auto part = [](int curves, int32_t rows, const char* one, const char* many) {
        // Two curves over 73 rows read "2 measured courses (73 values each)"; the singular text is
        // chosen for exactly one curve.
        return QString::number(curves) + QLatin1Char(' ') + TranslateText(curves == 1 ? one : many)
            + QStringLiteral(" (") + QString::number(rows) + QLatin1Char(' ') + TranslateText("values each")
            + QLatin1Char(')');
    };
    QStringList read;
    if (const int n = record.CoursesCurves().Count(); n > 0)
        read << part(
            n, record.GetLongInt(TMessDaten_TypLS::fCoursesRowCount), "measured course", "measured courses");
    if (const int n = record.ProfilesCurves().Count(); n > 0)
        read << part(n, record.GetLongInt(TMessDaten_TypLS::fProfilesRowCount), "measured profile",
            "measured profiles");
    return TranslateText("Read: ") + read.join(QStringLiteral(", ")) + QStringLiteral(".\n")
        + TranslateText("After OK, show them in Result Graphs (F9): Insert Curve in the context menu of a "
                        "graph's curve list.");
}

} // namespace

MeasuredDataImport::MeasuredDataImport(
    TMessDaten_TypLS& record, const QString& mFileName, QObject* messageOwner)
    : m_record(record)
    , m_mFileName(mFileName)
{
    MessageInfo().Reset(messageOwner);
}

MeasuredDataImport::~MeasuredDataImport()
{
    // Closing leaves the side file on disk, where CommitMeasuredImport or DiscardMeasuredImport
    // finds it by its name.
    CloseFiles();
}

QString MeasuredDataImport::SideFileName(const QString& mFileName)
{
    // The side file lies in the same folder as the M file, so the later move is a plain rename
    // there: "M_0.tmp" is written as "M_0.tmp.import".
    return mFileName + QStringLiteral(".import");
}

void MeasuredDataImport::Step()
{
    if (m_endMark != 0)
        return;
    switch (m_state) {
    case sCreate: {
        // The lists must start empty: ConvertLine finds a column's curve by its index in the list,
        // so curves left from an earlier import would take the new values' ranges.
        m_record.CoursesCurves().ClearItems();
        m_record.ProfilesCurves().ClearItems();
        // The record gets the name of the M file, not of the side file; CommitMeasuredImport
        // derives the side file's name from it.
        m_record.SetString(TMessDaten_TypLS::fBinFileName, m_mFileName);
        m_output.setFileName(SideFileName(m_mFileName));
        if (!m_output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            Fail(TranslateText("Result file for measured data (") + m_mFileName
                + TranslateText(") cannot be created."));
            return;
        }
        m_outputBytes = 0;
        // One clock reading serves both the record and the file head, so the two stamps are
        // identical.
        const double stamp = DateTimeNumber(ClockNow());
        m_record.SetDouble(TMessDaten_TypLS::fDateStamp, stamp);
        // Byte 0 holds the length, bytes 1 to 5 the letters and bytes 6 to 13 the stamp, stored
        // little-endian whatever the machine's own byte order.
        char head[measuredfile::HeadBytes];
        head[0] = 5;
        std::memcpy(head + 1, "@VELM", 5);
        qToLittleEndian(std::bit_cast<quint64>(stamp), head + 6);
        if (m_output.write(head, sizeof head) != qint64(sizeof head)) {
            Fail(WriteErrorText());
            return;
        }
        // Value offsets are counted from the start of the file, so the first value after the head
        // gets the offset HeadBytes.
        m_outputBytes = measuredfile::HeadBytes;
        m_state = sCoursesFirstLine;
        return;
    }
    case sCoursesFirstLine:
    case sProfilesFirstLine: {
        const bool courses = m_state == sCoursesFirstLine;
        // Here the line counter still holds the rows of the courses file, or 0 if there was none.
        // It has to be saved now, because the profiles file starts the counter anew.
        if (!courses)
            m_record.SetLongInt(TMessDaten_TypLS::fCoursesRowCount, m_lineCount);
        const QString fileName = m_record.GetString(
            courses ? TMessDaten_TypLS::fCoursesFileName : TMessDaten_TypLS::fProfilesFileName);
        // A kind without a file is skipped, not refused: its row count becomes 0 and the import
        // goes on with the next state.
        if (fileName.isEmpty()) {
            m_lineCount = 0;
            m_state = courses ? sProfilesFirstLine : sFinish;
            return;
        }
        // On false, Fail has already set the state and the end mark, so nothing may be changed
        // here.
        if (!AnalyseFirstLine(
                fileName, courses ? m_record.CoursesCurves() : m_record.ProfilesCurves(), courses))
            return;
        m_status = courses ? TranslateText("Analysing Measured Courses...")
                           : TranslateText("Analysing Measured Profiles ...");
        m_state = courses ? sCoursesLines : sProfilesLines;
        return;
    }
    case sCoursesLines:
    case sProfilesLines: {
        const bool courses = m_state == sCoursesLines;
        const QString fileName = m_record.GetString(
            courses ? TMessDaten_TypLS::fCoursesFileName : TMessDaten_TypLS::fProfilesFileName);
        const int result
            = ConvertLine(fileName, courses ? m_record.CoursesCurves() : m_record.ProfilesCurves());
        // Only the end of the file moves the state on. After 1 the next step converts another line
        // of the same file; after -1 the state is already sFailed and must not be overwritten.
        if (result == 0)
            m_state = courses ? sProfilesFirstLine : sFinish;
        return;
    }
    case sFinish: {
        // Stored before the summary is built, which reads this count from the record.
        m_record.SetLongInt(TMessDaten_TypLS::fProfilesRowCount, m_lineCount);
        m_input.close();
        // Closing flushes the side file: a failure there is a write error like any other.
        if (!m_output.flush()) {
            Fail(WriteErrorText());
            return;
        }
        // QFile::close returns no result, which is why the flush above is checked separately.
        m_output.close();
        m_status = TranslateText("Measured Data transformed succesfully");
        m_lineText = ImportSummary(m_record);
        // The state stays sFinish; the end mark alone tells a finished import from a running one
        // and turns further steps into no-ops.
        m_endMark = 1;
        return;
    }
    default:
        return;
    }
}

void MeasuredDataImport::Abort()
{
    if (m_endMark != 0)
        return;
    CloseFiles();
    ClearResults();
    m_state = sFailed;
    m_endMark = -1;
}

bool MeasuredDataImport::AnalyseFirstLine(const QString& fileName, Tkol_pKurve_TypLS& curves, bool courses)
{
    // The same file object serves both kinds, so the courses file must be closed before the
    // profiles file is opened.
    m_input.close();
    m_lineCount = 1;
    m_status = TranslateText("Analysing: ") + fileName;
    m_lineText.clear();
    // A pipe, a device or a file larger than any measured data is refused at once, as a file that cannot be
    // opened: the message names it and says why ("not a regular file", "larger than N bytes").
    QString problem;
    if (!OpenRegularFile(m_input, fileName, kMaxMeasuredDataBytes, &problem)) {
        Fail(TranslateText("File: ") + fileName + QLatin1Char('\n') + TranslateText("cannot be opened.")
            + (problem.isEmpty() ? QString() : QLatin1Char('\n') + problem));
        return false;
    }
    QByteArray line;
    if (!ReadLine(line)) {
        Fail(TranslateText("Error reading from: ") + fileName);
        return false;
    }
    const std::string_view text = WithoutLineEnd(line);
    const QString prefix = courses ? TranslateText("Measured Course ") : TranslateText("Measured Profile ");
    int32_t position = 1;
    double value = 0;
    int k = 0;
    // Counting stops at the first token that is not a number.
    while (ReadNumberToken(position, text, value)) {
        ++k;
        // Taken before WriteValue advances the byte count, so it is the offset of this value's own
        // first byte.
        const auto offset = static_cast<int32_t>(m_outputBytes);
        if (k == 1) {
            m_record.SetLongInt(
                courses ? TMessDaten_TypLS::fCoursesPosition : TMessDaten_TypLS::fProfilePosition, offset);
        } else {
            auto curve = std::make_unique<TKurve_TypLS>();
            const QString name = prefix + QString::number(k - 1);
            curve->SetString(TKurve_TypLS::fName, name);
            curve->SetString(TKurve_TypLS::fLegendName, name);
            // The first value seeds both limits; ConvertLine then widens them row by row.
            curve->SetDouble(TKurve_TypLS::fYMinValue, value);
            curve->SetDouble(TKurve_TypLS::fYMaxValue, value);
            curve->SetBoolean(TKurve_TypLS::fNum6, false);
            curve->SetDouble(TKurve_TypLS::fNum7, 1.0);
            curve->SetSmallInt(TKurve_TypLS::fCurveUnitID, 0);
            curve->SetSmallInt(TKurve_TypLS::fCurveTypeID, 0);
            curve->SetSmallInt(TKurve_TypLS::fCurvePositionIndex, static_cast<int16_t>(k - 1));
            curve->SetBoolean(TKurve_TypLS::fIsMeasuredCurve, true);
            // Rows follow each other without gaps, so the curve's value in row r, counted from 0,
            // lies at this offset plus r times the byte count of a row.
            curve->SetLongInt(TKurve_TypLS::fPosition, offset);
            curves.Add(std::move(curve));
        }
        if (!WriteValue(value)) {
            Fail(TranslateText("Error writing result file for measured data"));
            return false;
        }
    }
    // Fixes the row width for the rest of the file: every later line must supply this many
    // numbers.
    m_columns = k;
    m_record.SetLongInt(courses ? TMessDaten_TypLS::fCoursesByteCount : TMessDaten_TypLS::fProfilesByteCount,
        measuredfile::ValueBytes * k);
    // At least the axis and one curve are needed.
    if (k < 2) {
        Fail(TranslateText("Too few columns in: ") + fileName);
        return false;
    }
    return true;
}

// Numbers beyond the expected columns are ignored. A line with too few, including a blank one,
// fails the whole import, since a short row would shift all offsets after it.
int MeasuredDataImport::ConvertLine(const QString& fileName, Tkol_pKurve_TypLS& curves)
{
    if (m_input.atEnd())
        return 0;
    // Counted before reading, so an error names the line at fault; at the end of the file the
    // counter equals the number of rows.
    ++m_lineCount;
    m_lineText = TranslateText("Line: ") + QString::number(m_lineCount);
    const QString readError = TranslateText("Error reading from: ") + fileName + QLatin1Char('\n')
        + TranslateText("Line: ") + QString::number(m_lineCount) + QLatin1Char('.');
    QByteArray line;
    if (!ReadLine(line)) {
        Fail(readError);
        return -1;
    }
    const std::string_view text = WithoutLineEnd(line);
    int32_t position = 1;
    for (int k = 1; k <= m_columns; ++k) {
        double value = 0;
        if (!ReadNumberToken(position, text, value)) {
            Fail(readError);
            return -1;
        }
        // Column 1 has no curve, so column 3, for example, belongs to the curve at index 1.
        if (k >= 2) {
            if (auto* curve = dynamic_cast<TKurve_TypLS*>(curves.Item(k - 2))) {
                if (value < curve->GetDouble(TKurve_TypLS::fYMinValue))
                    curve->SetDouble(TKurve_TypLS::fYMinValue, value);
                if (value > curve->GetDouble(TKurve_TypLS::fYMaxValue))
                    curve->SetDouble(TKurve_TypLS::fYMaxValue, value);
            }
        }
        if (!WriteValue(value)) {
            Fail(WriteErrorText());
            return -1;
        }
    }
    return 1;
}

bool MeasuredDataImport::ReadLine(QByteArray& line)
{
    if (!m_input.isOpen() || m_input.atEnd())
        return false;
    // The line keeps its terminator, which the callers strip. A read error is visible only through
    // the file's error state, as readLine itself just returns an empty array.
    line = m_input.readLine();
    // A file that grew past the bound after its check is read no further.
    return m_input.error() == QFileDevice::NoError && m_input.pos() <= kMaxMeasuredDataBytes;
}

// Values are narrowed to 4-byte floats, about seven significant digits, while the curve limits
// keep the full double.
bool MeasuredDataImport::WriteValue(double value)
{
    char bytes[measuredfile::ValueBytes];
    qToLittleEndian(std::bit_cast<quint32>(static_cast<float>(value)), bytes);
    if (m_output.write(bytes, sizeof bytes) != qint64(sizeof bytes))
        return false;
    m_outputBytes += measuredfile::ValueBytes;
    return true;
}

QString MeasuredDataImport::WriteErrorText() const
{
    return TranslateText("Error writing result file for measured data (") + m_mFileName
        + QStringLiteral(").");
}

void MeasuredDataImport::Fail(const QString& message)
{
    MessageInfo().SetMessage(ErrorKind, message, true);
    // Set before the message is shown: a step that arrives while it is on screen finds sFailed and
    // does nothing, although the end mark is still 0.
    m_state = sFailed;
    // State -1: both files closed, no curves, no rows, the message shown, end mark -1.
    CloseFiles();
    ClearResults();
    MessageInfo().Show();
    m_endMark = -1;
}

void MeasuredDataImport::CloseFiles()
{
    // Closing a file that is not open does nothing, so this may run again from the destructor
    // after Fail or Abort.
    m_input.close();
    m_output.close();
}

// Resets only the curve lists and row counts; the file name, stamp, offsets and row sizes in the
// record stay as the import left them.
void MeasuredDataImport::ClearResults()
{
    m_record.CoursesCurves().ClearItems();
    m_record.ProfilesCurves().ClearItems();
    m_record.SetLongInt(TMessDaten_TypLS::fCoursesRowCount, 0);
    m_record.SetLongInt(TMessDaten_TypLS::fProfilesRowCount, 0);
}

bool CommitMeasuredImport(const TMessDaten_TypLS& record)
{
    const QString mFile = record.GetString(TMessDaten_TypLS::fBinFileName);
    if (mFile.isEmpty())
        return true;
    const QString side = MeasuredDataImport::SideFileName(mFile);
    // Without a side file there is nothing to move, as when the dialog is confirmed without an
    // import.
    if (!QFile::exists(side))
        return true;
    // QFile::rename does not overwrite an existing file, so the old M file has to go first.
    if (QFile::exists(mFile) && !QFile::remove(mFile))
        return false;
    return QFile::rename(side, mFile);
}

void DiscardMeasuredImport(const QString& mFileName)
{
    // An empty name would otherwise address a file called just ".import". A missing side file is
    // no error, so the result is ignored.
    if (!mFileName.isEmpty())
        QFile::remove(MeasuredDataImport::SideFileName(mFileName));
}
