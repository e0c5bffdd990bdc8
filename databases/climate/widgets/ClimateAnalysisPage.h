// SPDX-License-Identifier: MIT
// The climate dialog's page "Climate Analysis": the statistics of the analysed year, the radiation rose,
// the rain rose as a polar chart and the button that runs the analysis, with printing and export.
#pragma once

#include "TAnalysis.h"

#include <QWidget>
#include <functional>
#include <memory>

class IClimateData;
class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineSeries;
class QMenu;
class QPolarChart;
class QPrinter;
class QPushButton;
class QValueAxis;
class QXYSeries;
class TRadiationRose;
class TRadiationScale;

// What the page needs of the side whose climate it analyses (the climate dialog and the connector).
class ClimateAnalysisSide {
public:
    virtual ~ClimateAnalysisSide() = default;
    // Opens the side's climate for the analysis: the file from 1 January with radiation mode 2 (the
    // connector's analysis mode). Null when the side has none; throws when it cannot be opened.
    virtual std::shared_ptr<IClimateData> OpenForAnalysis() = 0;
    // Keeps the analysis with the side's climate record.
    virtual void SetAnalysis(const TAnalysis& analysis) = 0;
};

// The outside world of printing and export, replaced by tests.
struct AnalysisPageSeams {
    // Asks for the printer (the print dialog); False when cancelled.
    std::function<bool(QPrinter& printer, QWidget* parent)> askPrinter;
    // Asks for the picture file (a save dialog with the bitmap filter); empty when cancelled.
    std::function<QString(QWidget* parent)> askPictureFile;
    // Asks for the PDF file of "Print to PDF..." (a save dialog with the PDF filter); empty when cancelled.
    std::function<QString(QWidget* parent)> askPdfFile;
};

// Fills the rain rose: the series is cleared and takes the 16 walls' driving rain in the current unit
// system (TRainSum::PolarPoints) in the order of their angle, closed by the first point again at 360°.
void FillPolarSeries(const TRainSum& sums, QXYSeries& series);

class ClimateAnalysisPage : public QWidget {
public:
    // `viewerVariant`: the viewer's page, without popup menu, whose analysis adds rain and wind every hour.
    explicit ClimateAnalysisPage(
        QWidget* parent = nullptr, bool viewerVariant = false); // owned by the parent
    ~ClimateAnalysisPage() override;

    // The side analysed (not owned; null: none) and the analysis kept with it (copied; null clears).
    void SetSide(ClimateAnalysisSide* side, const TAnalysis* kept);
    const TAnalysis& Analysis() const { return m_analysis; }

    // Clears the analysis and hands it to the side.
    void ClearAnalysis();
    // ClearAnalysis, the rain rose, every value "-", then ShowAnalysis.
    void ResetAnalysisDisplay();
    // The rain rose and the labels of the analysis.
    void ShowAnalysis();
    void ShowRainRose();
    // The eight direction labels of the rain rose, "S" first (items of the chart's scene).
    QGraphicsSimpleTextItem* DirectionLabel(int index) const { return m_directionLabels[index]; }
    QPolarChart* RainChart() const { return m_chart; }
    // Runs the analysis of the side's climate: 8760 hours. Any failure clears the analysis silently.
    void btnAnalyzeClick();
    // The page as a picture: "Analyze" hidden and the bottom panel white while it is drawn.
    QImage AnalysisBitmap();

    void Print1Click();
    // "Print to PDF...": the page picture on a landscape page of a PDF file; needs no printer.
    void PrintPdf1Click();
    void Picture1Click();
    void copytoclipboard1Click();

    AnalysisPageSeams& Seams() { return m_seams; }
    TRadiationRose* Rose() const { return m_rose; }
    TRadiationScale* RoseScale() const { return m_roseScale; }
    QMenu* PopupMenu() const { return m_popup; }
    QLabel* ValueLabel(int index) const; // 0..9 in the order of the page
    QLabel* DescriptionLabel(int index) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void crtRainSumAfterDraw();

    TAnalysis m_analysis;
    ClimateAnalysisSide* m_side = nullptr; // not owned
    bool m_viewerVariant;
    AnalysisPageSeams m_seams;
    QLabel* m_values[10] {};
    QLabel* m_descriptions[10] {};
    TRadiationRose* m_rose = nullptr;
    TRadiationScale* m_roseScale = nullptr;
    QLabel* m_lblRose = nullptr;
    QLabel* m_lblChart = nullptr;
    QPolarChart* m_chart = nullptr;
    QChartView* m_chartView = nullptr;
    QLineSeries* m_series = nullptr;
    QValueAxis* m_angularAxis = nullptr;
    QValueAxis* m_radialAxis = nullptr;
    QGraphicsSimpleTextItem* m_directionLabels[8] {};
    QWidget* m_bottomPanel = nullptr;
    QPushButton* m_btnAnalyze = nullptr;
    QMenu* m_popup = nullptr;
};
