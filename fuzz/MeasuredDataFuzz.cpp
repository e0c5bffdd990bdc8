// SPDX-License-Identifier: MIT
// libFuzzer target for the measured-data import: the input is the measured courses file. An import that
// ends well leaves an M file of the head and one row of n 4-byte values per converted line, n - 1 measured
// curves whose limits hold every value, and no message; one that fails leaves no curves, no rows and exactly
// one message.
#include "FuzzSupport.h"
#include "MeasuredDataImport.h"
#include "MessageHost.h"
#include "TFilmParameter_LSR.h"
#include "TGrafika_TypLS.h"

#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromStdString(fuzzsupport::WriteScratchFile("courses.mes", data, size));
    const QString mFile = QString::fromStdString((fuzzsupport::ScratchDir() / "M_0.tmp").string());
    ScriptedMessageHost host;
    ScopedMessageHost installed(host);
    TMessDaten_TypLS record;
    record.SetString(TMessDaten_TypLS::fCoursesFileName, input);
    int steps = 0;
    {
        MeasuredDataImport import(record, mFile, nullptr);
        // One step per line plus the state changes: a file of `size` bytes has at most size + 1 lines.
        while (import.EndMark() == 0) {
            if (++steps > static_cast<int>(size) + 10)
                fuzzsupport::Fail("measured data: the import does not end");
            import.Step();
        }
        if (import.EndMark() < 0) {
            if (host.messages.size() != 1)
                fuzzsupport::Fail("measured data: a failed import without exactly one message");
            if (record.CoursesCurves().Count() != 0
                || record.GetLongInt(TMessDaten_TypLS::fCoursesRowCount) != 0)
                fuzzsupport::Fail("measured data: a failed import left curves or rows");
            DiscardMeasuredImport(mFile);
            return 0;
        }
    }
    if (!host.messages.isEmpty())
        fuzzsupport::Fail("measured data: a message after a successful import");
    const int32_t rows = record.GetLongInt(TMessDaten_TypLS::fCoursesRowCount);
    const int32_t rowBytes = record.GetLongInt(TMessDaten_TypLS::fCoursesByteCount);
    if (rows < 1 || rowBytes < 8 || rowBytes % 4 != 0 || record.CoursesCurves().Count() != rowBytes / 4 - 1)
        fuzzsupport::Fail("measured data: rows, row bytes and curves do not agree");
    const QString side = MeasuredDataImport::SideFileName(mFile);
    if (QFile(side).size() != measuredfile::HeadBytes + qint64(rows) * rowBytes)
        fuzzsupport::Fail("measured data: the file does not hold the head and the rows");
    for (int i = 0; i < record.CoursesCurves().Count(); ++i) {
        const TKurve_TypLS* curve = record.CoursesCurves().At(i);
        if (!(curve->GetDouble(TKurve_TypLS::fYMinValue) <= curve->GetDouble(TKurve_TypLS::fYMaxValue)))
            fuzzsupport::Fail("measured data: limits of a curve out of order");
    }
    DiscardMeasuredImport(mFile);
    return 0;
}
