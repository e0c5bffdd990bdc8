// SPDX-License-Identifier: MIT
// Checks before result graphs are shown or printed: the numbers of each graph, the result temp files
// the graphs read, and pictures that mix curve kinds.
#include "DayNumbers.h"
#include "FieldValues.h"
#include "GraphPages.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "TextTranslation.h"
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

// The legends (or names) of a picture's curves joined by ", ".
QString GraphCurveNames(const TBild_TypLS& picture)
{
    QStringList names;
    for (int i = 0; i < picture.CurvePictures().Count(); ++i)
        if (const TKurveBild_TypLS* c = picture.CurvePictures().At(i)) {
            const QString legend = c->Curve().GetString(TKurve_TypLS::fLegendName);
            names << (legend.isEmpty() ? c->Curve().GetString(TKurve_TypLS::fName) : legend);
        }
    return names.join(QStringLiteral(", "));
}

// A date-time (days since 30 December 1899) as the course graph's settings show it: "dd.MM.yyyy hh:mm".
QString DisplayDateText(double dateTime)
{
    int year = 0, month = 0, day = 0;
    double hour = 0;
    if (!DecodeDateTime(dateTime, year, month, day, hour))
        return QString::number(dateTime, 'g', 10);
    const int minutes = int(std::lround(hour * 60.0));
    return QStringLiteral("%1.%2.%3 %4:%5")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

bool Validate(TBildBlatt_TypLS& graph, bool askContinue)
{
    using BB = TBildBlatt_TypLS;
    graph.ParseValues();
    GraphValues& v = graph.Values;
    const B& picture = graph.Picture();
    const bool course = picture.GetBoolean(B::fIsCourse);
    // Each value with the text it was read from, so that the message shows what is wrong.
    const struct {
        const ParsedValue& value;
        const char* fault;
        QString text;
    } flags[] = {
        { v.left, "for left margin.", graph.GetString(BB::fDistanceLeft) },
        { v.top, "for top margin.", graph.GetString(BB::fDistanceTop) },
        { v.height, "for height.", graph.GetString(BB::fNum3) },
        { v.width, "for width.", graph.GetString(BB::fNum2) },
        { v.xMin, course ? "for Xmin or starting date of diagram" : "for Xmin.",
            picture.GetString(B::fXMin) },
        { v.xMax, course ? "for Xmax or ending date of graph" : "for Xmax.", picture.GetString(B::fXMax) },
        { v.stepX, "for dX.", picture.GetString(B::fStepX) },
        { v.yMin, "for Ymin.", picture.GetString(B::fYMin) },
        { v.yMax, "for Ymax.", picture.GetString(B::fYMax) },
        { v.stepY, "for dY.", picture.GetString(B::fStepY) },
        { v.legendX, "for X pos. of legend box.", graph.GetString(BB::fLegendBoxXValue) },
        { v.legendY, "for Y pos. of legend box.", graph.GetString(BB::fLegendBoxYValue) },
        { v.averageHours, "for averaging.", graph.GetString(BB::fAverageHoursCount) },
    };
    const auto quoted = [](const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
    const char* fault = nullptr;
    QString shown; // the offending text or texts
    for (const auto& flag : flags)
        if (!flag.value.valid) {
            fault = flag.fault;
            shown = quoted(flag.text);
            break;
        }
    if (!fault) {
        if (!(v.xMin.value + kMinXSpan < v.xMax.value)) {
            fault = "for X-axis.";
            // A course graph's axis runs between the dates its settings name: those are what the user set
            // and mends, not the hours or days the axis counts from the calculation's start.
            const double start = picture.GetDouble(B::fStartDateDisplay);
            const double end = picture.GetDouble(B::fEndDateDisplay);
            if (course && (start != 0 || end != 0))
                shown
                    = quoted(DisplayDateText(start)) + QStringLiteral(" .. ") + quoted(DisplayDateText(end));
            else
                shown = quoted(picture.GetString(B::fXMin)) + QStringLiteral(" .. ")
                    + quoted(picture.GetString(B::fXMax));
        } else if (!(v.yMin.value + kMinYSpan < v.yMax.value)) {
            fault = "for Y-axis.";
            shown = quoted(picture.GetString(B::fYMin)) + QStringLiteral(" .. ")
                + quoted(picture.GetString(B::fYMax));
        }
    }
    v.valid = fault == nullptr;
    if (v.valid)
        return true;

    // The graph by name (by its curves when it has none), the fault and the value as it stands.
    QString name = picture.GetString(B::fName);
    if (name.trimmed().isEmpty())
        name = TranslateText("Graph") + QStringLiteral(" (") + GraphCurveNames(picture) + QLatin1Char(')');
    const QString message = name + QLatin1Char('\n') + TranslateText("Invalid input ") + TranslateText(fault)
        + QLatin1Char('\n') + TranslateText("Value: ") + shown;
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
