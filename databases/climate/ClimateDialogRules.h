// SPDX-License-Identifier: MIT
// The climate dialog's rules that need no display: the curves of a side read through the connector, the
// averaging window and running mean, the step curve of a KLI file, the dates under the time axis, the
// EN 13788 temperature range, the ASHRAE 160 air change rate, the temperature-shift warning and the
// analysis tab's visibility.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

class IClimate;
class TClimateDataConnector;

// The hourly curves of a side: x in hours since the start, temperature in the current unit system,
// relative humidity in %.
struct ClimateCurves {
    std::vector<double> x; // [h]
    std::vector<double> temperature; // current units
    std::vector<double> relativeHumidity; // [%]
    bool hoursMode = false; // a KLI file: x counts its own time steps instead of dates
    bool loaded = false; // a stream was opened and read
};

// Opens the side in the connector's dialog mode (1 January 2004) and reads it to its end: x is the running
// sum of the time steps in hours mode, else (day number - first day number) × 24. No stream: not loaded,
// no message. The opening's exceptions pass (the form shows them).
ClimateCurves LoadClimateCurves(IClimate& climate, TClimateDataConnector& connector);

// Each point becomes two: (x of the previous point, or 0, v) and (x, v), so every value is drawn as a
// step over its own interval.
void MakeStepCurve(ClimateCurves& curves);

// The window of the averaged curve for n points ending at `lastX` hours: about a month (730 h) from 2191 h
// on, a day (24 h) from 731 h on, 8 h below, in points (n / lastX points per hour). 0 (no averaged curve)
// when n is 0, when the last x is not above 0 (no time span to average over), or when fewer than three
// windows fit.
int AveragingWindow(int pointCount, double lastX);
// The library's centred running mean over `window` points (the values taken as a cycle).
std::vector<double> RunningMean(const std::vector<double>& values, int window);

// The day numbers of the five dates under a year's time axis: 1 January, 1 April, 1 July, 1 October and
// 31 December of a year without 29 February.
inline constexpr std::array<int, 5> kDateLabelDays { 2, 92, 183, 275, 366 };
// The system's short date format with every year letter removed (and the separator left before it).
QString DateLabelFormat();
// The five dates in that format.
QStringList DateLabels(const QString& format);
// The x of date label i (0-4) on a plot of that left edge and width: left + i·q, the last 2 pixels to the
// left, q the width divided by 4 without remainder.
int DateLabelX(int left, int width, int index);

// EN 13788 indoor temperature: a text is stored only when it reads as a number ("," accepted) whose value
// in SI lies within 10..30 °C.
bool EN13788TemperatureAccepted(const QString& text);
// Those limits, 10 and 30 °C, in the current unit system.
std::pair<double, double> EN13788TemperatureLimits();
// On leaving the edit: the text to set when the stored text reads as a number outside that range (30 °C
// above it, 10 °C below, in the current unit system); none otherwise.
std::optional<QString> EN13788TemperatureCorrection(const QString& stored);
// Why a text left in the edit was not stored: it is no number, or none of 10..30 °C (the limits in the
// current unit system); empty for a text that is stored.
QString EN13788TemperatureRefusal(const QString& text);

// ASHRAE 160 air change rate: "User Defined" (0) edits the stored text; the constructions 1 and 2 show
// (3 - C) × 0.1 [1/h] read-only.
bool AirChangeRateEditable(int constructionId);
QString AirChangeRateText(int constructionId, const QString& userText);

// The warning after a new file choice: the file name or number changed and the shift reads as a number
// other than 0.
bool TemperatureShiftWarningNeeded(const QString& oldFileName, int oldFileId, const QString& newFileName,
    int newFileId, const QString& shiftText);
// "Temperature Shift 2 K" from the caption of the climate module and the shift text.
QString TemperatureShiftWarningText(const QString& caption, const QString& shiftText);

// The analysis tab: only for the exterior side with a file climate whose file is neither KLI nor unknown.
bool AnalysisTabVisible(int side, int climateTypeId, int fileType);

// True when `displayName` is the translated "No Selection": the side's file number is then reset to 0.
bool IsNoSelection(const QString& displayName);
