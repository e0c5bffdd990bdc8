// SPDX-License-Identifier: MIT
// The course window: the heat chart (temperature, dew point, measured temperature) and the moisture chart
// (water content, relative humidity on the right axis, layer mean, measured humidity) of one film course.
#pragma once

#include "FilmCourse.h"

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <vector>

class QAbstractAxis;
class QChart;
class QChartView;
class QMenu;
class QPrinter;
class QXYSeries;

class TFormCourse : public QDialog {
public:
    // title, value and position texts of the point under the mouse (the canvas's information handler).
    using InfoHandler
        = std::function<void(const QString& title, const QString& value, const QString& position)>;
    // A save dialog: caption, proposed name, filter; the chosen name, empty when cancelled.
    using SaveAsker
        = std::function<QString(const QString& caption, const QString& proposed, const QString& filter)>;

    explicit TFormCourse(const FilmCourse& course, QWidget* parent = nullptr);

    QChartView* HeatView() const { return m_heatView; }
    QChartView* MoistureView() const { return m_moisView; }
    QChart* HeatChart() const;
    QChart* MoistureChart() const;
    const FilmCourse& Course() const { return m_course; }
    // The context menu of a chart (the heat chart with "To Clipboard").
    QMenu* ContextMenu(bool heat);

    // "ASC-Course...": asks for the name (".asc" beside the film; none for a ".tmp" film) and writes the
    // text; false when cancelled or the file cannot be written.
    bool ExportAsc();
    // "&Picture..": the window's image as a bitmap when the chosen name ends in ".bmp".
    bool ExportPicture();
    void CopyToClipboard();
    void PrintTo(QPrinter& printer);
    // Aligns the two plot areas: the chart whose plot starts further left gets the difference added to its
    // left margin, the one whose plot ends further right to its right margin.
    void AlignPlotAreas();

    InfoHandler OnInfo;
    SaveAsker AskSaveName;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Adds the series to the chart on the axes, shown or hidden, with its hint on hovered points.
    void AddSeries(QChart* chart, QXYSeries* series, QAbstractAxis* x, QAbstractAxis* y, const QString& unit,
        bool visible);
    // Both charts over the chart times of the film's dates (NaN for records without a date).
    void BuildHeat(const std::vector<qreal>& times);
    void BuildMoisture(const std::vector<qreal>& times);
    void SyncRange(QChart* from, QChart* to);

    FilmCourse m_course;
    QChartView* m_heatView = nullptr;
    QChartView* m_moisView = nullptr;
    bool m_syncing = false;
    bool m_aligning = false;
    QPrinter m_printer { QPrinter::HighResolution }; // the page set-up kept between prints
};

// The modal course window; the point texts go to the handler.
void ShowCourse(const FilmCourse& course, const TFormCourse::InfoHandler& onInfo, QWidget* parent = nullptr);
