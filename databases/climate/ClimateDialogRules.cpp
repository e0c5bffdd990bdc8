// SPDX-License-Identifier: MIT
// The climate dialog's display-free rules.
#include "ClimateDialogRules.h"

#include "ClimateFileType.h"
#include "SorvaneBinding.h"
#include "TClimateDataConnector.h"
#include "TPQTable.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// Computes what the climate dialog draws and decides: curves from a climate stream, date labels,
// and answers about the texts typed in. LoadClimateCurves fills parallel vectors that
// MakeStepCurve can widen into steps; AveragingWindow answers 0 when there is nothing to average,
// and RunningMean takes that 0 as well. Temperatures are checked in degrees Celsius but read and
// shown in the current unit, so results depend on the unit setting.
constexpr int kTemperature = 14;
constexpr int kMaxValuesRead = 100 * 8784;

} // namespace

// Mode has to be set before Connect. Without a stream `loaded` stays false; a stream already at
// its end gives `loaded` true with empty curves.
ClimateCurves LoadClimateCurves(IClimate& climate, TClimateDataConnector& connector)
{
    ClimateCurves curves;
    connector.Mode = 1;
    std::shared_ptr<IClimateDataExt> stream = connector.Connect(climate);
    if (!stream)
        return curves;
    curves.loaded = true;
    curves.hoursMode = stream->GetFileType() == ClimateFileKli;
    // Read before the first step, because x counts from this day when the file is not in hours
    // mode.
    const double firstDay = stream->GetDayNumber();
    double step = 0;
    double hours = 0;
    // The step onto the last value already reports the end, so the value is taken whatever the step
    // answers. At most a century of hourly values: a stream that never ends cannot hold the dialog.
    for (int read = 0; read < kMaxValuesRead && !stream->IsEndOfPeriod(); ++read) {
        // Each step is given the length the stream reported after the one before; the first gets
        // 0.
        stream->NextStep(step);
        step = stream->GetTimeStep();
        hours += step;
        // Both ways give hours: the sum of the steps, or the days since the start times 24, so
        // that 1.5 days become 36.
        const double x = curves.hoursMode ? hours : (stream->GetDayNumber() - firstDay) * 24.0;
        curves.x.push_back(x);
        curves.temperature.push_back(IsIPUnits() ? ConvertUnits(kTemperature, false, stream->GetTemperature())
                                                 : stream->GetTemperature());
        curves.relativeHumidity.push_back(stream->GetRelativeHumidity() * 100.0);
    }
    return curves;
}

// Holds each value from the previous x to its own: x {1, 2} with values {5, 7} becomes x {0, 1, 1,
// 2} with {5, 5, 7, 7}. The three vectors must be equally long, and a second call would double the
// points again.
void MakeStepCurve(ClimateCurves& curves)
{
    const size_t n = curves.x.size();
    std::vector<double> x(2 * n), t(2 * n), rh(2 * n);
    for (size_t k = 0; k < n; ++k) {
        x[2 * k] = k == 0 ? 0.0 : curves.x[k - 1];
        x[2 * k + 1] = curves.x[k];
        t[2 * k] = t[2 * k + 1] = curves.temperature[k];
        rh[2 * k] = rh[2 * k + 1] = curves.relativeHumidity[k];
    }
    curves.x = std::move(x);
    curves.temperature = std::move(t);
    curves.relativeHumidity = std::move(rh);
}

// Returns the window in points, for a lastX in hours. 8760 hourly points give 730; 20 hourly
// points would give 8, but fewer than three windows fit, so the answer is 0.
int AveragingWindow(int pointCount, double lastX)
{
    // A last x of 0 gives no points per hour: there is nothing to average over.
    if (pointCount <= 0 || !(lastX > 0))
        return 0;
    const double perHour = pointCount / lastX;
    const double hours = lastX >= 2191 ? 730 : (lastX >= 731 ? 24 : 8);
    const int window = int(std::trunc(perHour * hours));
    if (window <= 0 || pointCount < 3 * window)
        return 0;
    return window;
}

// The result is as long as the input; without a window it is all zeros, not a copy of the values.
std::vector<double> RunningMean(const std::vector<double>& values, int window)
{
    std::vector<double> mean(values.size(), 0.0);
    if (window > 0 && !values.empty())
        ClimLibAverage(values.data(), mean.data(), int(values.size()), window);
    return mean;
}

QString DateLabelFormat()
{
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    format.remove(QLatin1Char('y'));
    format.remove(QLatin1Char('Y'));
    // The separator that stood before or after the year goes with it.
    static const QRegularExpression edges(QStringLiteral("^[^dMm]+|[^dMm]+$"));
    // "dd.MM.yyyy" ends as "dd.MM" and "yyyy-MM-dd" as "MM-dd"; separators between day and month
    // stay.
    format.remove(edges);
    return format;
}

QStringList DateLabels(const QString& format)
{
    QStringList labels;
    // Day numbers of the date system count from 30 December 1899: day 2 is 1 January 1900, a year
    // without 29 February.
    const QDate origin(1899, 12, 30);
    for (int day : kDateLabelDays)
        labels << QLocale::system().toString(origin.addDays(day), format);
    return labels;
}

// The integer division drops a remainder: left 10 and width 403 give steps of 100, and index 4,
// moved back by 2, lands at 408.
int DateLabelX(int left, int width, int index)
{
    const int q = width / 4;
    return left + index * q - (index == 4 ? 2 : 0);
}

bool EN13788TemperatureAccepted(const QString& text)
{
    double value = 0;
    if (!ParseFloatComma(text, value))
        return false;
    const double celsius = CurrentToSI(kTemperature, value);
    return celsius >= 10.0 && celsius <= 30.0;
}

// An empty optional means "leave it as it is", for a value within the limits and also for a text
// that is no number. In Celsius a stored 35 gives "30" and 5 gives "10".
std::optional<QString> EN13788TemperatureCorrection(const QString& stored)
{
    double value = 0;
    if (!ParseFloatComma(stored, value))
        return std::nullopt;
    const double celsius = CurrentToSI(kTemperature, value);
    if (celsius >= 10.0 && celsius <= 30.0)
        return std::nullopt;
    const double limit = celsius > 30.0 ? 30.0 : 10.0;
    const double shown = IsIPUnits() ? ConvertUnits(kTemperature, false, limit) : limit;
    return QLocale::c().toString(shown, 'g', 6);
}

// The lower limit comes first; EN13788TemperatureRefusal relies on that order.
std::pair<double, double> EN13788TemperatureLimits()
{
    const auto shown
        = [](double celsius) { return IsIPUnits() ? ConvertUnits(kTemperature, false, celsius) : celsius; };
    return { shown(10.0), shown(30.0) };
}

QString EN13788TemperatureRefusal(const QString& text)
{
    if (EN13788TemperatureAccepted(text))
        return {};
    const auto [lowest, highest] = EN13788TemperatureLimits();
    return TranslateFormat(QStringLiteral("\"%s\" is not a number from %s to %s."), text,
        QLocale::c().toString(lowest, 'g', 6), QLocale::c().toString(highest, 'g', 6));
}

bool AirChangeRateEditable(int constructionId)
{
    return constructionId == 0;
}

QString AirChangeRateText(int constructionId, const QString& userText)
{
    if (AirChangeRateEditable(constructionId))
        return userText;
    // Construction 1 gives 0.2, 2 gives 0.1 and 3 gives 0; six digits hide the binary rounding of
    // the product.
    return QLocale::c().toString((3 - constructionId) * 0.1, 'g', 6);
}

bool TemperatureShiftWarningNeeded(const QString& oldFileName, int oldFileId, const QString& newFileName,
    int newFileId, const QString& shiftText)
{
    if (oldFileName == newFileName && oldFileId == newFileId)
        return false;
    double shift = 0;
    // A shift in either direction counts, but a text that is no number, or one within 1e-6 of
    // zero, needs no warning.
    return ParseFloatComma(shiftText, shift) && std::fabs(shift) > 1e-6;
}

QString TemperatureShiftWarningText(const QString& caption, const QString& shiftText)
{
    QString text = caption;
    return text.replace(QStringLiteral("%s"), shiftText);
}

bool AnalysisTabVisible(int side, int climateTypeId, int fileType)
{
    return side == 0 && climateTypeId == 0 && fileType != ClimateFileKli
        && fileType != ClimateFileUnsupported;
}

bool IsNoSelection(const QString& displayName)
{
    // Compares with the translated text, so the name must come from the same language setting.
    return displayName == TranslateText(QStringLiteral("No Selection"));
}
