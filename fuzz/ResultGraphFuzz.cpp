// SPDX-License-Identifier: MIT
// libFuzzer target for the result graph renderer: the input serves as the course file V and as the measured
// file M of a course graph with a 4-byte, a 16-bit (divisor 0 included) and a measured curve. Its head's
// stamp is taken as the run's, so the values behind the head are read. Drawing must end with every curve's
// value cache within its size.
#include "FuzzSupport.h"
#include "GrafikAusgabe_Rys.h"
#include "GraphPages.h"
#include "MessageHost.h"
#include "RecordingCanvas.h"
#include "TFilmParameter_LSR.h"
#include "TGrafika_TypLS.h"

#include <QString>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using B = TBild_TypLS;
using K = TKurve_TypLS;

void AddCurve(TBild_TypLS& picture, int32_t position, bool int16, double divisor, bool measured)
{
    auto cp = std::make_unique<TKurveBild_TypLS>();
    K& k = cp->Curve();
    k.SetLongInt(K::fPosition, position);
    k.SetBoolean(K::fNum6, int16);
    k.SetDouble(K::fNum7, divisor);
    k.SetSmallInt(K::fCurveUnitID, 1);
    k.SetBoolean(K::fIsMeasuredCurve, measured);
    k.SetString(K::fLegendName, QStringLiteral("curve"));
    picture.CurvePictures().Add(std::move(cp));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = QString::fromStdString(fuzzsupport::WriteScratchFile("V_0.tmp", data, size));
    ScriptedMessageHost host;
    ScopedMessageHost installed(host);
    double stamp = 0;
    if (size >= 14)
        stamp = qFromLittleEndian<double>(data + 6);
    // The layout comes from the input too where it is long enough: record bytes and record count.
    int32_t block = 8;
    int32_t records = 64;
    if (size >= 18) {
        block = 4 + (data[14] % 16) * 2;
        records = data[15] | (data[16] << 8);
    }

    TGrafika_TypLS grafika;
    grafika.SetLongInt(TGrafika_TypLS::fStampByteCountCourses, 14);
    grafika.SetLongInt(TGrafika_TypLS::fBlockCountCourses, block);
    grafika.SetLongInt(TGrafika_TypLS::fElementCountCourses, records);
    TMessDaten_TypLS measured;
    measured.SetDouble(TMessDaten_TypLS::fDateStamp, stamp);
    measured.SetLongInt(TMessDaten_TypLS::fCoursesPosition, 14);
    measured.SetLongInt(TMessDaten_TypLS::fCoursesByteCount, block);
    measured.SetLongInt(TMessDaten_TypLS::fCoursesRowCount, records);

    TBlatt_TypLS page;
    auto graph = std::make_unique<TBildBlatt_TypLS>();
    graph->SetString(TBildBlatt_TypLS::fDistanceLeft, QStringLiteral("2"));
    graph->SetString(TBildBlatt_TypLS::fDistanceTop, QStringLiteral("2"));
    graph->SetString(TBildBlatt_TypLS::fNum2, QStringLiteral("10"));
    graph->SetString(TBildBlatt_TypLS::fNum3, QStringLiteral("8"));
    graph->SetString(TBildBlatt_TypLS::fLegendBoxXValue, QStringLiteral("0.2"));
    graph->SetString(TBildBlatt_TypLS::fLegendBoxYValue, QStringLiteral("0.2"));
    graph->SetString(TBildBlatt_TypLS::fAverageHoursCount, (size % 2) ? QStringLiteral("3") : QString());
    B& p = graph->Picture();
    p.SetBoolean(B::fIsCourse, true);
    for (auto [field, text] :
        { std::pair { B::fXMin, "0" }, std::pair { B::fXMax, "100" }, std::pair { B::fStepX, "10" },
            std::pair { B::fYMin, "-50" }, std::pair { B::fYMax, "50" }, std::pair { B::fStepY, "10" } })
        p.SetString(field, QString::fromLatin1(text));
    AddCurve(p, 18, false, 1, false);
    AddCurve(p, 18, true, (size % 3) ? 100.0 : 0.0, false);
    AddCurve(p, 18, false, 1, true);
    page.Graphs().Add(std::move(graph));
    if (!Validate(*page.Graphs().At(0), false))
        fuzzsupport::Fail("result graph: the fixed graph does not validate");

    GraphResultSource source;
    source.grafika = &grafika;
    source.measured = &measured;
    source.computingDateStamp = stamp;
    source.courseFile = file;
    source.measuredFile = file;

    RecordingCanvas canvas;
    Trys_Objekt drawing;
    drawing.InitScreen(&canvas, 2100, 0, 0, 0, true);
    DrawPageGraphs(-1, page, drawing, source);

    const TBild_TypLS& drawn = page.Graphs().At(0)->Picture();
    for (int i = 0; i < drawn.CurvePictures().Count(); ++i) {
        const TKurve_TypLS& curve = drawn.CurvePictures().At(i)->Curve();
        if (curve.ValueFillCount < 0 || curve.ValueFillCount > static_cast<int>(curve.Values().size()))
            fuzzsupport::Fail("result graph: a value cache filled beyond its size");
    }
    return 0;
}
