// SPDX-License-Identifier: MIT
// Conversion of measured courses and profiles (text columns) into a case's measured-data temp file M and the
// curves of its measured-data record, one step per call.
#pragma once

#include "WorkFolder.h"

#include <QFile>
#include <QString>
#include <cstdint>

class QObject;
class TKurve_TypLS;
class Tkol_pKurve_TypLS;
class TMessDaten_TypLS;

// The M file as the import writes it and the renderer reads it: the short string "@VELM" (length byte 5),
// the import's date-time as an 8-byte double [days since 30 December 1899], then the courses block and the
// profiles block, each a row of n little-endian 4-byte floats per converted input line.
namespace measuredfile {
inline constexpr int HeadBytes = ResultTempHeadBytes;
inline constexpr int ValueBytes = 4;
} // namespace measuredfile

// Imports the files named in fields 0 and 1 of a measured-data record (the dialog's copy, not owned; it must
// outlive the import). The states and their order:
//   0 create the side file and write its head; 1 analyse the first courses line; 2 convert one courses line;
//   3 analyse the first profiles line; 4 convert one profiles line; 5 finish; -1 failed.
// Each Step() does one state transition or converts one line, so a timer can drive it and the labels follow.
// The import never writes the case's M file itself: it writes a side file beside it (SideFileName), which
// CommitMeasuredImport moves over the M file when the dialog is confirmed; a cancelled dialog drops it with
// DiscardMeasuredImport, so the case's record and its M file always come from the same import. Every failure
// is stored as an error in the message object (MessageInfo) and shown in state -1.
class MeasuredDataImport {
public:
    enum StateId : int {
        sCreate = 0,
        sCoursesFirstLine = 1,
        sCoursesLines = 2,
        sProfilesFirstLine = 3,
        sProfilesLines = 4,
        sFinish = 5,
        sFailed = -1,
    };

    // mFileName: the case's M file (it goes into "BinFileName"); messageOwner: the window the messages
    // belong to (not owned, may be null). Resets the message object for that owner.
    MeasuredDataImport(TMessDaten_TypLS& record, const QString& mFileName, QObject* messageOwner);
    ~MeasuredDataImport(); // closes both files
    MeasuredDataImport(const MeasuredDataImport&) = delete;
    MeasuredDataImport& operator=(const MeasuredDataImport&) = delete;

    // One step of the current state; nothing once the import has ended.
    void Step();
    // Stops a running import as a failure without a message: both files closed, both curve lists emptied,
    // both row counts 0, end mark -1. Nothing once the import has ended.
    void Abort();

    int State() const { return m_state; }
    // 0 running, 1 finished, -1 failed or aborted.
    int EndMark() const { return m_endMark; }
    // The texts of the window's status and line labels (translated).
    const QString& StatusText() const { return m_status; }
    const QString& LineText() const { return m_lineText; }

    // The file the import writes in place of the M file: the M file name followed by ".import".
    static QString SideFileName(const QString& mFileName);

private:
    bool AnalyseFirstLine(const QString& fileName, Tkol_pKurve_TypLS& curves, bool courses);
    // 1: a line converted; 0: the end of the file; -1: failed (message stored).
    int ConvertLine(const QString& fileName, Tkol_pKurve_TypLS& curves);
    bool ReadLine(QByteArray& line);
    bool WriteValue(double value);
    void Fail(const QString& message);
    void CloseFiles();
    void ClearResults();
    QString WriteErrorText() const;

    TMessDaten_TypLS& m_record; // not owned
    QString m_mFileName;
    int m_state = sCreate;
    int m_endMark = 0;
    QFile m_input;
    QFile m_output;
    int64_t m_outputBytes = 0; // bytes written to the side file so far
    int m_columns = 0; // n of the file being converted
    int32_t m_lineCount = 0;
    QString m_status;
    QString m_lineText;
};

// After the dialog's OK: moves the side file of the record's M file ("BinFileName") over the M file. True
// when there was no side file or it was moved; false (the side file left in place) when the M file could not
// be replaced.
bool CommitMeasuredImport(const TMessDaten_TypLS& record);
// After a cancelled dialog: removes the side file of an M file, so the case keeps its old file and record.
void DiscardMeasuredImport(const QString& mFileName);
