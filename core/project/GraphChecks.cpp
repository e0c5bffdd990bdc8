// SPDX-License-Identifier: MIT
// Checks before result graphs are shown or printed: the numbers of each graph, the result temp files
// the graphs read, and pictures that mix curve kinds.
#include "FieldValues.h"
#include "GraphPages.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "VELMTranslator.h"
#include "WorkFolder.h"

#include <QFile>
#include <QtEndian>
#include <cmath>

namespace {

using B = TBild_TypLS;

constexpr double kMinXSpan = 0.001; // XMin + this must stay below XMax
constexpr double kMinYSpan = 1e-28;
constexpr double kStampTolerance = 1e-4; // [days]
constexpr int kMessageWarning = 22;
constexpr int kMessageError = 31;

// Replaces the "%s" markers of a format in order; inserted texts are never scanned again.
QString FillMarkers(const QString& format, const QStringList& values)
{
    QString result;
    int next = 0;
    int from = 0;
    for (;;) {
        const int at = format.indexOf(QStringLiteral("%s"), from);
        if (at < 0 || next >= values.size())
            break;
        result += format.mid(from, at - from) + values[next++];
        from = at + 2;
    }
    return result + format.mid(from);
}

} // namespace

bool Validate(TBildBlatt_TypLS& graph, bool askContinue)
{
    graph.ParseValues();
    GraphValues& v = graph.Values;
    const bool course = graph.Picture().GetBoolean(B::fIsCourse);
    const struct {
        const ParsedValue& value;
        const char* fault;
    } flags[] = {
        { v.left, "for left margin." },
        { v.top, "for top margin." },
        { v.height, "for height." },
        { v.width, "for width." },
        { v.xMin, course ? "for Xmin or starting date of diagram" : "for Xmin." },
        { v.xMax, course ? "for Xmax or ending date of graph" : "for Xmax." },
        { v.stepX, "for dX." },
        { v.yMin, "for Ymin." },
        { v.yMax, "for Ymax." },
        { v.stepY, "for dY." },
        { v.legendX, "for X pos. of legend box." },
        { v.legendY, "for Y pos. of legend box." },
        { v.averageHours, "for averaging." },
    };
    const char* fault = nullptr;
    for (const auto& flag : flags)
        if (!flag.value.valid) {
            fault = flag.fault;
            break;
        }
    if (!fault) {
        if (!(v.xMin.value + kMinXSpan < v.xMax.value))
            fault = "for X-axis.";
        else if (!(v.yMin.value + kMinYSpan < v.yMax.value))
            fault = "for Y-axis.";
    }
    v.valid = fault == nullptr;
    if (v.valid)
        return true;

    const QString message = graph.Picture().GetString(B::fName) + QLatin1Char('\n')
        + TranslateText("Invalid input ") + TranslateText(fault);
    TInfo& info = MessageInfo();
    if (askContinue)
        info.Confirm(message + QLatin1Char('\n') + TranslateText("Continue ?"));
    else
        info.SetMessage(kMessageWarning, message, true);
    return false;
}

bool CheckResultFile(const TGrafika_TypLS& grafika, QChar letter)
{
    // Head of a result temp file: the short string "@VELM" (a length byte, then the characters) and the
    // run stamp as a little-endian double.
    constexpr char kTag[] = "\x05@VELM";
    constexpr int kTagLength = 6;
    bool passes = false;
    try {
        QFile file(ResultFileName(letter));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray head = file.read(ResultTempHeadBytes);
            if (head.size() == ResultTempHeadBytes && head.startsWith(QByteArrayView(kTag, kTagLength))) {
                const double stamp = qFromLittleEndian<double>(head.constData() + kTagLength);
                passes = std::fabs(stamp - grafika.GetDouble(TGrafika_TypLS::fComputingDateStamp))
                    < kStampTolerance;
            }
        }
    } catch (const ERecordError&) {
        passes = false; // no work folder: there are no results either
    }
    if (!passes)
        MessageInfo().SetMessage(kMessageError, TranslateText("No calculation results available."), true);
    return passes;
}

void CheckCurveTypes(TGrafika_TypLS& grafika)
{
    TInfo& info = MessageInfo();
    TkolBlatter_typLS& pages = grafika.Pages();
    for (int p = 0; p < pages.Count() && !info.Stopped(); ++p) {
        TBlatt_TypLS* page = pages.At(p);
        if (!page)
            continue;
        for (int g = 0; g < page->Graphs().Count() && !info.Stopped(); ++g) {
            const TBildBlatt_TypLS* graph = page->Graphs().At(g);
            if (!graph)
                continue;
            bool mixed = false;
            int kind = 0;
            int other = 0;
            graph->Picture().FindMixedCurveUnits(mixed, kind, other);
            if (!mixed)
                continue;
            info.Confirm(FillMarkers(
                TranslateText("different curve types (%s, %s) in Page : %s, Graph : %s.%sContinue ?"),
                { CurveUnitName(kind), CurveUnitName(other), page->GetString(TBlatt_TypLS::fName),
                    graph->Picture().GetString(B::fName), QStringLiteral("\n") }));
        }
    }
}

bool CheckPages(TGrafika_TypLS& grafika)
{
    TInfo& info = MessageInfo();
    TkolBlatter_typLS& pages = grafika.Pages();
    if (pages.Count() == 0) {
        info.SetMessage(kMessageError, TranslateText("No Graphics Available."), true);
        return !info.Stopped();
    }
    bool courses = false;
    bool profiles = false;
    for (int p = 0; p < pages.Count() && !info.Stopped(); ++p) {
        TBlatt_TypLS* page = pages.At(p);
        if (!page)
            continue;
        for (int g = 0; g < page->Graphs().Count() && !info.Stopped(); ++g) {
            TBildBlatt_TypLS* graph = page->Graphs().At(g);
            if (!graph)
                continue;
            Validate(*graph, true);
            (graph->Picture().GetBoolean(B::fIsCourse) ? courses : profiles) = true;
        }
    }
    if (courses && !info.Stopped())
        CheckResultFile(grafika, CourseFileLetter);
    if (profiles && !info.Stopped())
        CheckResultFile(grafika, ProfileFileLetter);
    CheckCurveTypes(grafika);
    return !info.Stopped();
}
