// SPDX-License-Identifier: MIT
#include "FilmCourse.h"

#include "ColorTools.h"
#include "DatePattern.h"
#include "FilmCanvasLayout.h"
#include "FilmDayNumbers.h"
#include "FilmPicker.h"
#include "FilmValues.h"
#include "NumericText.h"
#include "TFilmCanvas.h"
#include "TFormProgress.h"
#include "TextTranslation.h"

#include <QApplication>
#include <algorithm>
#include <memory>

namespace {

double ValueAt(const TFilmKurve* curve, int32_t element)
{
    if (!curve || element < 0 || static_cast<std::size_t>(element) >= curve->Values.size())
        return 0.0;
    return curve->Values[static_cast<std::size_t>(element)];
}

// Layer mean = sum of element width x value / sum of element widths over the layer; 0 for zero width.
double LayerMean(const TFilmDataSource& source, const TFilmKurve* curve, int32_t element)
{
    if (!curve || element < 0)
        return 0.0;
    int32_t first = 0;
    for (const TFilmLayer& layer : source.Layers) {
        const int32_t end = first + layer.ElementCount;
        if (element < end) {
            double sum = 0.0, width = 0.0;
            for (int32_t e = first; e < end; ++e) {
                const auto k = static_cast<std::size_t>(e);
                double lower = 0.0, upper = 0.0; // [cm]
                if (k >= curve->Values.size() || !source.GetElementBounds(e, lower, upper))
                    break;
                const double w = upper - lower;
                sum += w * curve->Values[k];
                width += w;
            }
            return width > 0.0 ? sum / width : 0.0;
        }
        first = end;
    }
    return 0.0;
}

// The real date of the current record: a film that counts its years from 2001 shows the course over the
// calculated years all the same, with their four-digit numbers. The record's hours count in the 365-day
// year from the film's real start, as the dates the film shows count them from its shown start (a shift of
// the shown date by a number of days would fall a day off wherever the two years differ in leap days).
double RealDate(const TFilmDataSource& source)
{
    if (source.AbsoluteYears || !source.Opened || source.Record.empty())
        return source.CurrentDateTime();
    return AddHours(source.Record[0], source.StartDateTime);
}

void Store(TFilmCanvas& canvas, int32_t element, FilmCourse& course, std::size_t i)
{
    // The curves recompute their values for the current record without drawing or summing.
    canvas.Step(false, 2);
    const FilmFrame& frame = canvas.Frame();
    const TFilmKurve* water = frame.CurveOfKind(2);
    course.Dates[i] = RealDate(canvas.PlayedSource());
    course.Temperature[i] = ValueAt(frame.CurveOfKind(0), element);
    course.DewPoint[i] = ValueAt(frame.CurveOfKind(1), element);
    course.WaterContent[i] = ValueAt(water, element);
    course.Humidity[i] = ValueAt(frame.CurveOfKind(3), element);
    course.LayerMean[i] = LayerMean(canvas.PlayedSource(), water, element);
}

// The measured course at the element: the last temperature channel and the last humidity channel whose
// depth lies within the element's bounds. Without measured courses, or without a channel at that depth,
// the external arrays keep their single -9e9 entry.
void FillExternal(
    const TFilmDataSource& source, const TObxConnector& connector, int32_t element, FilmCourse& course)
{
    const int32_t count = connector.CourseCount();
    double lower = 0.0, upper = 0.0; // [cm]
    if (count < 1 || !source.GetElementBounds(element, lower, upper))
        return;
    int32_t temperature = -1, humidity = -1;
    for (std::size_t i = 0; i < connector.Channels.size(); ++i) {
        const TObxChannel& channel = connector.Channels[i];
        if (!(lower <= channel.Depth && channel.Depth <= upper))
            continue;
        if (channel.Kind == 0)
            temperature = static_cast<int32_t>(i);
        else if (channel.Kind == 3)
            humidity = static_cast<int32_t>(i);
    }
    if (temperature < 0 && humidity < 0)
        return;
    const QString prefix = TranslateText(QStringLiteral("External Data")) + QStringLiteral(": ");
    const auto n = static_cast<std::size_t>(count);
    course.ExtDates.assign(n, -9e9);
    course.ExtTemperature.assign(n, -9e9);
    course.ExtHumidity.assign(n, -9e9);
    connector.GetCourse(
        course.ExtDates, humidity, temperature, course.ExtHumidity, course.ExtTemperature, lower, upper);
    // A channel that was not asked for has no values, whatever the library left in its array.
    if (temperature >= 0) {
        const TObxChannel& channel = connector.Channels[static_cast<std::size_t>(temperature)];
        course.ExtTemperatureTitle = prefix + channel.Name;
        course.ExtTemperatureColour = ColorToQColor(channel.Colour);
    } else {
        course.ExtTemperature.assign(n, -9e9);
    }
    if (humidity >= 0) {
        const TObxChannel& channel = connector.Channels[static_cast<std::size_t>(humidity)];
        course.ExtHumidityTitle = prefix + channel.Name;
        course.ExtHumidityColour = ColorToQColor(channel.Colour);
    } else {
        course.ExtHumidity.assign(n, -9e9);
    }
}

} // namespace

QString FourDigitYears(const QString& pattern)
{
    if (pattern.contains(QStringLiteral("yyyy")))
        return pattern;
    QString format = pattern;
    const qsizetype at = format.indexOf(QStringLiteral("yy"));
    if (at >= 0)
        format.replace(at, 2, QStringLiteral("yyyy"));
    return format;
}

bool FillCourse(
    TFilmCanvas& canvas, int32_t element, double depth, FilmCourse& course, TFormProgress* progress)
{
    FilmPicker::BusyScope building;
    TFilmDataSource& source = canvas.PlayedSource();
    const FilmFrame& frame = canvas.Frame();
    const bool si = frame.Options.UnitsSI;
    course = FilmCourse();
    course.Element = element;
    course.DateFormat = FourDigitYears(ShortDateFormatLower(true));
    const int kinds[4] = { 0, 3, 2, 1 };
    for (int k = 0; k < 4; ++k) {
        const TFilmKurve* curve = frame.CurveOfKind(kinds[k]);
        const bool alt = curve && curve->AltUnit;
        course.Names[k] = TranslateText(FilmCurveName(kinds[k], alt));
        course.Units[k] = FilmCurveUnit(kinds[k], si, alt, frame.Options.ReducedUnits);
        course.Colours[k] = curve ? curve->Colour : QColor(Qt::black);
    }
    std::size_t n = 0;
    if (element >= 0) {
        // depth [m] shown in the canvas's length unit.
        course.PositionText = qstr::FloatToGeneralText(FilmValueToIP(4, si, false, depth * 100.0), 4)
            + (si ? QStringLiteral(" cm") : QStringLiteral(" in"));
        course.FileName = source.FileName;
        int32_t layer = 0;
        int32_t cumulative = 0;
        for (std::size_t j = 0; j < source.Layers.size(); ++j) {
            cumulative += source.Layers[j].ElementCount;
            if (cumulative > element) {
                layer = static_cast<int32_t>(j);
                break;
            }
        }
        course.LayerName = source.GetLayer(layer).Name;
        n = static_cast<std::size_t>(std::max(source.LastRecordIndex + 1, 0));
    }

    NotifyFilmMaster(fslocked);
    std::unique_ptr<TFormProgress> own;
    if (!progress) {
        own = std::make_unique<TFormProgress>(canvas.window());
        progress = own.get();
    }
    progress->ShowProgress(0, static_cast<double>(n));
    for (std::vector<double>* a : { &course.Dates, &course.Temperature, &course.DewPoint, &course.Humidity,
             &course.WaterContent, &course.LayerMean })
        a->assign(n, 0.0);
    const double remembered = source.CurrentDateTime();
    source.Rewind();
    std::size_t i = 0;
    if (n > 0)
        Store(canvas, element, course, 0);
    while (i + 1 < n && !source.AtEnd(false) && !progress->ProgressCancelled()) {
        QApplication::processEvents();
        if (progress->ProgressCancelled())
            break;
        source.Next();
        ++i;
        progress->SetProgress(static_cast<double>(i));
        Store(canvas, element, course, i);
    }
    const bool cancelled = progress->ProgressCancelled();
    if (!cancelled && element >= 0 && frame.Connector)
        FillExternal(source, *frame.Connector, element, course);
    QApplication::processEvents();
    progress->CloseProgress();
    source.JumpTo(remembered);
    canvas.CanvasResize();
    NotifyFilmMaster(fsIdle);
    return !cancelled;
}

bool BuildCourse(TFilmCanvas& canvas, FilmCourse& course, TFormProgress* progress)
{
    FilmPickResult pick;
    if (!FilmPicker::PickPosition(canvas, pick))
        return false;
    return FillCourse(canvas, pick.First, pick.FirstDepth, course, progress);
}

QByteArray CourseAscText(const FilmCourse& course)
{
    const QString tab = QStringLiteral("\t");
    const QString eol = QStringLiteral("\r\n");
    const QString mean = course.Names[2] + QLatin1Char(' ') + TranslateText(QStringLiteral("(Mean)"));
    QString text = QStringLiteral("VELM Export Courses") + eol + course.Title() + eol;
    text += QStringLiteral("Time\t\t") + course.Names[0] + tab + course.Names[1] + tab + course.Names[2] + tab
        + course.Names[3] + tab + mean + eol;
    const auto bracket = [](const QString& unit) { return QLatin1Char('[') + unit + QLatin1Char(']'); };
    text += QStringLiteral("\t\t") + bracket(course.Units[0]) + tab + bracket(course.Units[1]) + tab
        + bracket(course.Units[2]) + tab + bracket(course.Units[3]) + tab + bracket(course.Units[2]) + eol;
    for (std::size_t i = 0; i < course.Dates.size(); ++i) {
        text += FormatDatePattern(course.DateFormat, course.Dates[i]) + tab
            + FormatDatePattern(QStringLiteral("hh:nn"), course.Dates[i]);
        for (const double v : { course.Temperature[i], course.Humidity[i], course.WaterContent[i],
                 course.DewPoint[i], course.LayerMean[i] })
            text += tab + qstr::FloatToGeneralText(v, 5);
        text += eol;
    }
    return text.toUtf8();
}
