// SPDX-License-Identifier: MIT
// A small editor for a chart: each series' visibility and colour, each axis automatic or with its range and
// title.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <vector>

class QAbstractAxis;
class QAbstractSeries;
class QChart;
class QCheckBox;
class QLineEdit;
class QPushButton;
class ClickTypedTimeEdit;
class TypedDateEdit;

// A value axis whose values are times (milliseconds since the epoch, as a QDateTimeAxis holds them) carries
// this property set to true: the editor shows and reads its range as dates, like a date-time axis's.
inline constexpr char TimeValueAxisProperty[] = "timeValueAxis";

// Edits a chart in place when accepted; the chart is not owned and must outlive the dialog.
class ChartEditorDialog : public QDialog {
public:
    explicit ChartEditorDialog(QChart& chart, QWidget* parent = nullptr); // parent owns it, if given

    // Writes the dialog's values into the chart: series visibility and colour, axis titles and ranges. An
    // axis set to automatic fits the points of the visible series attached to it; a range whose texts do not
    // read as numbers ("." or ",") or that is empty keeps the old range. A time axis's ends are the dates
    // and times of day taken by its date and time fields.
    void Apply();
    // Takes the times of day being typed in the time axes' fields, as OK does first; false when one names
    // no time of day (its field has told so).
    bool TakeTimeEntries();
    // The refusal OK tells for the first axis range typed that does not read or is empty (the minimum not
    // below the maximum), that field then chosen; empty where every range can be taken. A date that reads
    // is taken.
    QString RefusedRange();

    struct SeriesRow {
        QAbstractSeries* series; // not owned
        QCheckBox* visible;
        QPushButton* colourButton;
        QColor colour;
    };
    // The ends of a time axis: a date ("yyyy-MM-dd") and a time of day ("HH:mm") each.
    struct TimeEnd {
        TypedDateEdit* date = nullptr;
        ClickTypedTimeEdit* time = nullptr;
    };
    struct AxisRow {
        QAbstractAxis* axis; // not owned
        QLineEdit* title;
        QCheckBox* automatic;
        // The ends of a value axis (number fields), or of an axis without a range (disabled); null on a time
        // axis, whose ends are `from` and `to`.
        QLineEdit* minimum = nullptr;
        QLineEdit* maximum = nullptr;
        TimeEnd from;
        TimeEnd to;
        bool Times() const { return from.date != nullptr; }
    };
    std::vector<SeriesRow>& Series() { return m_series; }
    std::vector<AxisRow>& Axes() { return m_axes; }
    // Sets a series' colour as the colour button would.
    void SetSeriesColour(size_t row, const QColor& colour);

private:
    static QDateTime EndTime(const TimeEnd& end);

    QChart& m_chart;
    std::vector<SeriesRow> m_series;
    std::vector<AxisRow> m_axes;
};

// Shows the editor modally; true when it was accepted (and the chart changed accordingly).
bool EditChart(QChart& chart, QWidget* parent = nullptr);

// The colour a series is drawn with (a line's pen, a scatter series' marker fill).
QColor SeriesColour(const QAbstractSeries& series);
void SetSeriesColour(QAbstractSeries& series, const QColor& colour);
