// SPDX-License-Identifier: MIT
// Small x/y diagrams drawn through a drawing object: frame, grid, tick labels, titles, curves and legend.
#pragma once

#include "Trys_Objekt.h"

#include <QColor>
#include <QString>
#include <vector>

// One curve of a diagram; its points are fed one by one through TWykres::PlotPoint.
struct TkurveRys {
    int kind = 0; // 0 solid, 1 dashed, 2 circles
    double width = 0.02; // [cm] line width
    QColor colour = Qt::black;
    QString legend; // empty: not listed in the legend
    double previousX = 0; // [cm] inside the diagram
    double previousY = 0; // [cm] inside the diagram
    bool penUp = true; // the next point starts a new piece
    TLineDashState dash;
};

// The curves of one diagram in the order added; owns them.
class TListaDiagr {
public:
    void Add(TkurveRys curve) { m_curves.push_back(std::move(curve)); }
    int Count() const { return static_cast<int>(m_curves.size()); }
    TkurveRys& At(int index) { return m_curves.at(static_cast<std::size_t>(index)); }
    const TkurveRys& At(int index) const { return m_curves.at(static_cast<std::size_t>(index)); }

private:
    std::vector<TkurveRys> m_curves;
};

// Sizes of the parts of a diagram, all in cm. Callers may change them after the diagram is created.
struct TWykresSizes {
    double yLabelFont = 0.25;
    double xLabelFont = 0.25;
    double titleFont = 0.25;
    double axisTitleFont = 0.25;
    double legendFont = 0.15;
    double yLabelGap = 0.15; // from the frame to the right end of a y label
    double xLabelGap = 0.15; // from the frame to the top of an x label
    double titleDistance = 0.3; // baseline of the title above the frame
    double yTitleMinDistance = 1.3; // of the y title from the frame, grown by wider labels
    double xTitleDistance = 1.0; // top of the x title below the frame
    double frameWidth = 0.035; // frame line width
    double legendX = 0.2; // legend box relative to the diagram's top left
    double legendY = 0.2;
    double sampleLength = 0.6; // legend sample line
    double legendLeftInset = 0.1;
    double legendRightInset = 0.1;
    double sampleGap = 0.12; // between the sample and the legend text
    double legendTopInset = 0.15;
    double legendBottomInset = 0.15;
    double legendLineSpacing = 0.15; // added to the legend font size per line
    double yAxisExtra = 0; // given with the y axis style; not used in drawing
};

// An x/y diagram at a place on the page, drawn through a drawing object (not owned, outlives the
// diagram). Coordinates inside it are cm from the frame's top left corner, y downwards. On a
// logarithmic y axis the y range and step are decades (exponents of ten).
class TWykres {
public:
    // Stores the ranges and titles, computes the scales and the small-values flag (both y limits within
    // +-0.01) and sets every size to its default.
    TWykres(const QString& title, double left, double top, double width, double height, double yMin,
        double yMax, double yStep, double xMin, double xMax, double xStep, const QString& yTitle,
        const QString& xTitle, Trys_Objekt& drawing);

    // The switches are always taken, each size only when it is above 0.
    void SetYAxisStyle(bool labels, bool gridLines, bool titleShown, double unusedSize,
        double minYTitleDistance, double labelFont, double labelGap);
    void SetXAxisStyle(bool labels, bool gridLines, bool titleShown, double axisTitleFont,
        double xTitleDistance, double labelFont, double labelGap);
    void SetTitleShown(bool on) { m_titleShown = on; }
    // secondSwitch is kept but not used in drawing.
    void SetLogarithmicY(bool on, bool secondSwitch);
    void SetLegendPosition(double x, double y);
    // Subtracted from x values before they are written as labels.
    void SetXLabelOffset(double offset) { m_xLabelOffset = offset; }

    // Returns the new curve's index. dashLength and gapLength [cm] are used by kind 1.
    int AddCurve(int kind, const QColor& colour, double width, const QString& legend, double dashLength,
        double gapLength);
    void SetCurvePen(int curve);

    // Offsets become the diagram's top left; unless offsetsOnly, the frame, grid, labels and titles.
    void DrawAxes(bool offsetsOnly);
    // How far the y labels and the y title reach left of the frame when drawn [cm]; sets the font.
    double LeftExtent();
    // One point of a curve in diagram units; the first point of a piece only moves the pen.
    void PlotPoint(int curve, double x, double y);
    void DrawCurveLegend();
    void BreakCurve(int curve);
    void ClipToPlot();
    void EndClip();

    TWykresSizes sizes;

    // Read access for callers and tests.
    double YScale() const { return m_yScale; } // [cm per unit]
    double XScale() const { return m_xScale; } // [cm per unit]
    bool SmallValues() const { return m_smallValues; }
    bool LogarithmicY() const { return m_logY; }
    bool LogarithmicSecondSwitch() const { return m_logSecond; }
    const TListaDiagr& Curves() const { return m_curves; }
    double Left() const { return m_left; }
    double Top() const { return m_top; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    // The legend box of the last DrawCurveLegend (width, height) [cm]; 0 before.
    double LegendBoxWidth() const { return m_legendWidth; }
    double LegendBoxHeight() const { return m_legendHeight; }

    // Tick loops draw nothing when an axis would need more ticks than this (a step of 0, below 0, not
    // finite, or far below the range would otherwise never end or draw millions of lines).
    static constexpr int MaxTicks = 1000;

private:
    void DrawYAxis();
    // Room a y label takes left of the frame, its gap included [cm]; the label font must be set.
    double YLabelWidth(double v, int decimals) const;
    void DrawXAxis();
    void DrawTitles();

    Trys_Objekt& m_rys; // not owned
    double m_left; // [cm] on the page
    double m_top; // [cm]
    double m_width; // [cm]
    double m_height; // [cm]
    double m_yMin;
    double m_yMax;
    double m_yStep;
    double m_yScale; // [cm per unit]
    double m_xMin;
    double m_xMax;
    double m_xStep;
    double m_xScale; // [cm per unit]
    QString m_title;
    QString m_yTitle;
    QString m_xTitle;
    bool m_yGrid = true;
    bool m_xGrid = true;
    bool m_yLabels = true;
    bool m_xLabels = true;
    bool m_yTitleShown = true;
    bool m_titleShown = true;
    bool m_xTitleShown = true;
    bool m_logY = false;
    bool m_logSecond = false;
    bool m_smallValues = false;
    double m_xLabelOffset = 0;
    double m_yTitleDistance = 0; // [cm] of the last DrawAxes: the y title's distance from the frame
    double m_legendWidth = 0; // [cm]
    double m_legendHeight = 0; // [cm]
    TListaDiagr m_curves;
};
