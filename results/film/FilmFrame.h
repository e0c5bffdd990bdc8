// SPDX-License-Identifier: MIT
// One film frame drawn off-screen: two profile graphs with flux rows, two boundary bars, the calendar,
// the cross-section and the layer names, over a film source.
#pragma once

#include "FilmCanvasLayout.h"
#include "TAxis.h"
#include "TFilmDataSource.h"
#include "TObxConnector.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The film engine's texts that are shown translated: curve, flux, bar and calendar titles and the frame's
// captions. They are translated where they are drawn; TranslateFilmTexts passes them all through the
// translator once at start-up, so that a missing translation is collected before a film is shown, and
// gives them back translated.
QStringList FilmTexts();
QStringList TranslateFilmTexts();

// The default water-content axis in mass percent: the source's water-content axis [kg/m³] over the
// layers' thickness-weighted density, rounded out to five steps of 1, 2, 2.5 or 5 times a power of ten.
// The same in both unit systems (mass percent has no IP unit); the source's axis itself without densities.
TAxis FilmMassPercentAxis(const TFilmDataSource& source);

// The display options of a film (kept in the film properties file).
struct FilmDisplayOptions {
    bool UnitsSI = true;
    bool ShowThickness = true; // the cross-section with thickness labels
    bool ShowLayerNames = true;
    bool AbsoluteYears = true; // real dates with four-digit years; false: the film starts in 2001
    bool ShowBars = true;
    bool ReducedUnits = false; // "^2", "^3", "deg" instead of the special characters
    int32_t FontFactor = 7; // font height = reference size x factor / 200
    // bit 0 x grid lines over the full height, bit 1 layer colours behind the profiles, bit 2 element
    // boundaries as silver lines.
    uint8_t GridFlags = 6;
    int32_t ColourLightening = 7; // layer colours lightened by factor / 10 of the missing lightness
};

// The three texts of a point of the frame.
struct FilmInfo {
    QString value;
    QString position;
    QString title;
};

// Base of the drawn elements.
class TFilmVisualElement {
public:
    virtual ~TFilmVisualElement() = default;
    QString Title;
    QRect Bounds; // [px] where the element is drawn
};

// A flux row above a graph: one value per layer boundary [display unit].
class TFilmFlux : public TFilmVisualElement {
public:
    QString Unit;
    bool Visible = true;
    bool LogScale = false;
    bool FixedScale = false;
    double ScaleMax = 0;
    std::vector<double> Values;
    std::vector<int> Positions; // [px] boundary x, for boundaries inside the view; else -1
};

// A profile curve: its kind (FilmCurveKind) and its values over the elements.
class TFilmKurve : public TFilmVisualElement {
public:
    int Kind = 0;
    bool Visible = true;
    bool AltUnit = false; // water content in mass percent, vapour pressure instead of humidity
    QColor Colour;
    QColor TrailColour;
    int BoundaryIndex = -1; // record index of the exterior boundary value; -1 for none
    std::vector<double> Values; // [display unit] shown values
    std::vector<double> Sums; // running sums of the mean
    std::vector<QPoint> Points; // [px]
    double Boundary[2] = { 0, 0 }; // exterior, interior value
    double BoundarySums[2] = { 0, 0 };
    int BoundaryY[2] = { 0, 0 };
    std::unique_ptr<TFilmFlux> Flux; // kinds 0 and 2
};

// The measured points of one graph: the connector's channels of its quantity.
class TFilmExtData : public TFilmVisualElement {
public:
    int Quantity = 0; // 0 temperature (graph 0), 3 relative humidity (graph 1)
    QString Unit;
    std::vector<int> Channels; // indices into the connector's channels
    int Radius = 5; // [px]
    std::vector<QPoint> Points; // one per entry of Channels
};

// A profile graph with two curves.
class TFilmGraph : public TFilmVisualElement {
public:
    int Kind = 0;
    bool Visible = true;
    bool Trails = false;
    int Top = 0; // [px]
    int Height = 0; // [px]
    TAxis LeftAxis;
    TAxis RightAxis;
    TFilmKurve Curve1;
    TFilmKurve Curve2;
    TFilmExtData ExtData;
    QImage Background;
};

// A boundary-condition bar.
class TFilmBar : public TFilmVisualElement {
public:
    int Kind = 0; // 0 radiation (linear), 1 rain (logarithmic)
    int RecordIndex = 8;
    double Max = 1000;
    double Step = 250; // radiation
    double Min = 0.01; // rain
    QColor Colour;
    QString Unit;
    bool Visible = true;
    QString OwnIcon = QStringLiteral("RAD");
    QString LastIcon;
    QRect IconRect; // [px] where the icon shown last stands
    double Value = 0; // [display unit] of the current record (0 in the mean mode), drawn or not
    QRect BarRect;
};

class TFilmCalender : public TFilmVisualElement {
public:
    bool Visible = true;
    QPoint Centre;
    int Radius = 0;
    QRect DateBox;
    QRect Progress;
};

// A text (or a small picture) the frame drew: where its ink stands in the image [px], taken from the font's
// metrics as drawn (also where the drawing cut it), and whether a box or clip region it was drawn into cut
// part of it off.
struct FilmDrawnText {
    QRect rect;
    QString text;
    bool cut = false;
    bool picture = false;
};

// A text drawn shortened and where it stands [px].
struct FilmWholeText {
    QRect box;
    QString text;
};

// The film frame: owns its source and draws into a 32-bit RGB image. CanvasResize lays everything out and
// draws the parts that stay; Step moves the source and draws the parts that change.
class FilmFrame {
public:
    // The measured channels come from the library (the program's binding unless a test gives one); it
    // outlives the frame.
    explicit FilmFrame(
        std::unique_ptr<TFilmDataSource> source, const ObrastLibrary& library = ProgramObrast());

    TFilmDataSource& Source() { return *m_source; }
    const TFilmDataSource& Source() const { return *m_source; }
    const QImage& Image() const { return m_image; }

    void CanvasResize(int width, int height);
    // direction: 0 next record, 1 previous record, 2 stay.
    void Step(bool draw, int direction);
    // Opens the source when needed, rewinds and lays out again.
    void Reset();

    int DepthToX(double depth) const; // [display unit] -> [px]
    double XToDepth(int x) const;
    enum ElementKind { ekNone = 0, ekCalendar, ekGraph0, ekGraph1, ekFlux0, ekFlux1, ekBar0, ekBar1 };
    ElementKind ElementAt(int x, int y) const;
    FilmInfo GetInfoAt(int x, int y) const;
    // The layer whose name label is drawn at the point, -1 for none.
    int LayerNameAt(int x, int y) const;
    // The whole text of what is drawn at the point where it shows less (a layer's label, which may also be
    // shortened, the location or the title shortened with "…"); an empty text elsewhere.
    FilmWholeText WholeTextAt(int x, int y) const;
    int32_t LightenedLayerColour(int layer) const;

    // Zoom into a rectangle of the canvas over a graph [px]; a rectangle of 10 px or less either way is
    // ignored. Backwards restores the source's default axes.
    void ZoomToRect(const QRect& rect, bool backwards);
    // Moves the depth range by the depth between two x positions when it stays inside the component.
    void PanDepth(int fromX, int toX);
    // The source's axes in display units.
    void RestoreDefaultAxes();

    FilmDisplayOptions Options;
    FilmLayout Layout;
    TAxis XAxis; // [display unit] the visible depth range
    TFilmGraph Graph0;
    TFilmGraph Graph1;
    TFilmBar RadiationBar;
    TFilmBar SecondBar;
    TFilmCalender Calendar;
    std::unique_ptr<TObxConnector> Connector;
    bool ShowExtBoundary = true;
    bool ShowIntBoundary = true;
    bool MeanMode = false;
    double MeanStart = 0;
    int32_t MeanCount = 1;
    QString Title;
    QString XAxisTitle;
    std::vector<TPointAndName> LayerNames;
    int LayerNameRows = 0;

    // The curve of a kind (FilmCurveKind) on either graph; null when no graph carries it.
    const TFilmKurve* CurveOfKind(int kind) const;

    // Every text and picture of the current image: those of the layout and those of the last step.
    std::vector<FilmDrawnText> DrawnTexts() const;
    // The location line of the frame's top left: "Location:" and the source's title, without the word
    // doubled when the title begins with it.
    QString LocationText() const;

    // The three texts of the point: the drawn element decides (see ElementAt).
    static QString ConvergenceText(const TFilmDataSource& source);

    // [px] The frame's type is never smaller than this, whatever the font size and the canvas; nor are
    // the date and the date and time of the calendar.
    static constexpr int LegibleFontHeight = 9;
    // [px] The least canvas in which every text of the frame stands whole and apart in that type.
    static constexpr int MinimumWidth = 360;
    static constexpr int MinimumHeight = 270;

private:
    // The calendar's column under the clock, in the calendar's types for a font height [px].
    struct CalendarStack {
        int dateBoxHeight = 0;
        int progressHeight = 0;
        int underClock = 0; // date box, progress and the lines of the date and time with their gaps
        int minRadius = 0; // of the clock
    };
    static CalendarStack CalendarStackOf(int fontHeight, int timeLines);
    static QFont FontOfHeight(int pixels, bool bold);
    static QFont CalendarDateFont(int fontHeight);
    static QFont CalendarTimeFont(int fontHeight);
    static int IconSize(int fontHeight, int barWidth);
    // One layout of the canvas for the input's font limits: the room the texts need measured in that type,
    // the layer names placed, Layout set.
    void LayOut(FilmLayoutInput& in);
    bool IsMembrane() const;
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    double DepthMax() const; // [display unit]
    void UpdateVisibility();
    void ComputeValues(TFilmKurve& curve, const TFilmGraph& graph, bool accumulate);
    void ComputeFlux(TFilmKurve& curve);
    int ValueToY(const TFilmGraph& graph, const TFilmKurve& curve, double value) const;
    const TAxis& AxisOf(const TFilmGraph& graph, const TFilmKurve& curve) const;
    void DrawStatic();
    void DrawGraph(TFilmGraph& graph);
    void DrawCurve(QPainter& painter, const TFilmGraph& graph, const TFilmKurve& curve, bool trail);
    void DrawFlux(const TFilmGraph& graph, TFilmKurve& curve);
    void ComputeBarValue(TFilmBar& bar);
    void DrawBar(TFilmBar& bar, bool graphVisible);
    void DrawCalendar();
    void ComputeExtPoints(TFilmGraph& graph);
    void DrawExtPoints(QPainter& painter, const TFilmGraph& graph, bool trail);
    void MakeBackground(TFilmGraph& graph);
    std::vector<LayerSpan> LayerSpans() const;
    QString LengthUnit() const;
    QString FluxUnit(int kind) const;
    QFont Font(bool bold = true, double scale = 1) const;
    const TFilmGraph* GraphAt(int x, int y) const;
    QImage Icon(const QString& name) const;
    // Draw a text into a box (flags as QPainter::drawText) or from a baseline point and keep where it went,
    // with the layout's texts (step false) or the step's (step true).
    void PutText(QPainter& painter, const QRect& box, int flags, const QString& text, bool step = false);
    void PutText(QPainter& painter, const QPoint& baseline, const QString& text, bool step = false);
    // A label of a column drawn from the top down: drawn (with the layout's texts) only where its ink
    // begins below clearBelow, which then moves below it.
    void PutClearText(QPainter& painter, const QRect& box, int flags, const QString& text, int& clearBelow);
    void Keep(const QPainter& painter, const QRect& ink, const QString& text, bool cut, bool step,
        bool picture = false);

    std::unique_ptr<TFilmDataSource> m_source;
    QImage m_image;
    bool m_sumsFresh = true; // the mean sums hold no record yet
    std::vector<FilmDrawnText> m_layoutTexts;
    std::vector<FilmDrawnText> m_stepTexts;
    std::vector<QRect> m_layerNameBoxes; // [px] per layer, empty where its label shows nothing
    std::vector<FilmWholeText> m_wholeTexts; // the location and the title where they are shortened
};
