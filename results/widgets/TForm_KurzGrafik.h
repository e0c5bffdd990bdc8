// SPDX-License-Identifier: MIT
// The quick-graph panel: one quick graph of a case as a chart with zoom, the humidity style, the water
// content in M-%, a marker line, printing and the exports, docked into the main window's page panel.
#pragma once

#include "AsciiExport.h"
#include "QuickGraphPlot.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

class QCategoryAxis;
class QChart;
class QChartView;
class QCheckBox;
class QGroupBox;
class QuickPointLayer;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QRadioButton;
class QValueAxis;
class QXYSeries;
class QuickGraphModule;
class TKurzGrafik;

class TForm_KurzGrafik : public QWidget {
    Q_OBJECT

public:
    static constexpr int HelpContextId = 5030;

    // module: the settings all quick graphs share (not owned; may be null: local settings). Owned by the
    // parent (the main window's page panel).
    explicit TForm_KurzGrafik(QuickGraphModule* module, QWidget* parent = nullptr);
    ~TForm_KurzGrafik() override;

    // Shows a graph (not owned; null shows none): the controls of its kind, then the drawing.
    void SetGraph(TKurzGrafik* graph);
    TKurzGrafik* Graph() const { return m_graph; }
    // Draws the graph again from its file with the current settings, then undoes the zoom.
    void Draw();
    // Back to the full range: the axes rescaled and the time labels set.
    void UndoZoom();
    // Zooms into a rectangle of the plot area: x date-times (or temperatures on an isopleth), y the values.
    void ZoomTo(const QRectF& valueRect);
    // Takes a marker text (-1..1500) and draws again; false when refused.
    bool SetMarkerText(const QString& text);

    // The export format of the ASC export, asked at the moment of the export (the program state's export
    // settings); unset: the defaults.
    std::function<ExportFormat()> exportFormat;

    // The exports; false when the file cannot be written.
    bool ExportAsc(const QString& fileName);
    bool SavePicture(const QString& fileName); // ".pdf": a PDF page; otherwise a bitmap
    // "Print to PDF...": the chart with the print footer on a page of a PDF file, with the page set-up of
    // the last print; needs no printer. False when the file cannot be written.
    bool PrintToPdf(const QString& fileName);
    void CopyToClipboard();
    QImage ChartImage(); // the chart at its current size on white

    const QuickPlot& Plot() const { return m_plot; }
    QChart* Chart() const { return m_chart; }
    QChartView* ChartView() const { return m_view; }
    QValueAxis* LeftAxis() const { return m_left; }
    QValueAxis* RightAxis() const { return m_right; }
    // The time axis counts the run's days of 365-day years (a date-time's place: see TimePosition below);
    // each label names the date of its place.
    QCategoryAxis* TimeAxis() const { return m_time; }
    QValueAxis* TemperatureAxis() const { return m_temperature; }
    // The points of the isopleth drawn on the plot area (the layer beside the chart's series).
    qsizetype DrawnScatterPoints() const;
    QGroupBox* HumidityGroup() const { return m_humidity; }
    QRadioButton* RelativeHumidity() const { return m_relative; }
    QRadioButton* DewPoint() const { return m_dewPoint; }
    QCheckBox* ShowInMassPercent() const { return m_massPercent; }
    QCheckBox* ShowMassPercentAxis() const { return m_massPercentAxis; }
    QPlainTextEdit* Note() const { return m_note; }
    QMenu* Popup() const { return m_popup; }
    QAction* MarkerAction() const { return m_markerAction; }

    // The popup opens when a button other than the left is pressed and released without moving.
    void ChartMousePress(Qt::MouseButton button, QPoint position);
    void ChartMouseMove();
    bool ChartMouseRelease(Qt::MouseButton button, QPoint position); // true: popup requested

signals:
    // The popup would open at this global position (tests watch it instead of a blocking menu).
    void PopupRequested(QPoint globalPosition);

private:
    QuickPlotSettings Settings() const;
    void Fill();
    void AddSeries(QXYSeries* series, const QuickSeries& s); // takes the series into the chart
    void SetTimeLabels();
    // A run counts its time in years of 365 days: the day after 28 February is 1 March. The time axis follows
    // that calendar: a date-time stands at its day number of the run (DateTimeToJulianValue), moved so that
    // the plot's earliest date-time keeps its own value. A plot without 29 February is drawn at its
    // date-times as they are; after each 29 February passed, the places lie a day lower.
    void SetTimeOrigin();
    double TimePosition(double dateTime) const;
    // The date-time at a place on the time axis (JulianToDateTime of its day number).
    double PositionDateTime(double position) const;
    void UpdateRightAxis();
    void AskMarker();
    void PrintChart();
    void PrintChartToPdf();
    bool PrintChartTo(QPrinter& printer);
    void AskAscFile();
    void AskPictureFile();

    QuickGraphModule* m_module; // not owned
    int m_localHumidityStyle = 0;
    bool m_localMassPercent = false;
    TKurzGrafik* m_graph = nullptr; // not owned
    QuickPlot m_plot;
    double m_timeOrigin = 0; // the plot's earliest date-time, which stands at its own value
    long double m_timeOriginDay = -1; // its day number of the run; below 0: none, places are date-times
    bool m_drawing = false;
    bool m_pressed = false;
    bool m_moved = false;
    Qt::MouseButton m_pressButton = Qt::NoButton;

    QChart* m_chart; // owned by the view
    QChartView* m_view; // children of the panel
    QValueAxis* m_left;
    QValueAxis* m_right;
    QCategoryAxis* m_time;
    QValueAxis* m_temperature;
    QuickPointLayer* m_points; // the isopleth's points, a child item of the chart
    QGroupBox* m_humidity;
    QRadioButton* m_relative;
    QRadioButton* m_dewPoint;
    QCheckBox* m_massPercent;
    QCheckBox* m_massPercentAxis;
    QPlainTextEdit* m_note;
    QMenu* m_popup;
    QAction* m_markerAction;
    std::unique_ptr<QPrinter> m_printer; // the page set-up kept between prints
    int m_defaultRightMargin = 0; // [px] of the chart, before room is kept for slanted time labels
};

// Shows a quick graph in the panel: the input page shown before is hidden (and no longer current), the
// panel takes the graph, is shown and gives the main window its help context.
void ShowQuickGraph(TKurzGrafik& graph, TForm_KurzGrafik& panel);
