// SPDX-License-Identifier: MIT
// The result graph renderer.
#include "GrafikAusgabe_Rys.h"

#include "ColorTools.h"
#include "FieldValues.h"
#include "MaterialDescriptors.h"
#include "PageFrame.h"
#include "ProgramContext.h"
#include "TErgRechnung_LSR.h"
#include "TFilmParameter_LSR.h"
#include "TGrafika_TypLS.h"
#include "TVariante_LSR.h"
#include "TWykres.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

#include <QTimer>
#include <QtEndian>
#include <cmath>

namespace {

using B = TBild_TypLS;
using G = TBildBlatt_TypLS;
using K = TKurve_TypLS;

constexpr double StampTolerance = 1e-4; // [days]
constexpr int WaterContentKind = 3; // quantity kind of volume related water content [kg/m3]
constexpr int TemperatureKind = 1;
constexpr int ThicknessQuantity = 16; // [cm] of the profile positions

// "name [unit]", or the name alone without a unit.
QString AxisTitle(const QString& name, const QString& unit)
{
    return unit.isEmpty() ? name : name + QStringLiteral(" [") + unit + QLatin1Char(']');
}

// A result temp file read at explicit positions.
class ResultFile {
public:
    // Opens and checks the head: length byte 5 and "@VELM", then a stamp within 1e-4 of the expected one.
    // An invalid file is closed again.
    bool Open(const QString& name, double expectedStamp)
    {
        Close();
        if (name.isEmpty())
            return false;
        m_file.setFileName(name);
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        m_size = m_file.size();
        const QByteArray head = m_file.read(ResultTempHeadBytes);
        const bool valid = head.size() == ResultTempHeadBytes
            && head.startsWith(QByteArrayView("\x05@VELM", 6))
            && std::fabs(qFromLittleEndian<double>(head.constData() + 6) - expectedStamp) < StampTolerance;
        if (!valid)
            Close();
        return valid;
    }
    void Close() { m_file.close(); }
    bool IsOpen() const { return m_file.isOpen(); }
    // Back to the start after a curve (the next read seeks anyway).
    void Rewind()
    {
        if (m_file.isOpen())
            m_file.seek(0);
    }

    bool ReadFloat(qint64 offset, double& value)
    {
        char b[4];
        if (!ReadAt(offset, b, 4))
            return false;
        value = std::bit_cast<float>(qFromLittleEndian<quint32>(b));
        return true;
    }
    bool ReadInt16(qint64 offset, double& value)
    {
        char b[2];
        if (!ReadAt(offset, b, 2))
            return false;
        value = qFromLittleEndian<qint16>(b);
        return true;
    }

private:
    bool ReadAt(qint64 offset, char* bytes, qint64 count)
    {
        if (!m_file.isOpen() || offset < 0 || offset + count > m_size)
            return false;
        return m_file.seek(offset) && m_file.read(bytes, count) == count;
    }

    QFile m_file;
    qint64 m_size = 0; // [bytes] of the open file
};

} // namespace

namespace graphdetail {

// One graph being drawn: its diagram, its files and the reading and conversion state of the current curve.
class GraphRun {
public:
    GraphRun(TBildBlatt_TypLS& graph, Trys_Objekt& drawing, const GraphResultSource& source)
        : m_picture(graph.Picture())
        , m_source(source)
    {
        const GraphValues& v = graph.Values;
        m_course = m_picture.GetBoolean(B::fIsCourse);
        m_averaging = m_course && v.averaging;
        m_period = v.averageHours.value;
        const int kind = m_picture.CurveUnitKind();
        m_volumePercent = kind == WaterContentKind && graph.GetBoolean(G::fIsVolumePercent);
        // kg/m3 shown as volume percent: 1 kg/m3 of water is 0.1 % of the volume.
        m_displayFactor = m_volumePercent ? 0.1 : 1.0;
        m_xFactor = (IsIPUnits() && !m_course) ? QuantityFactor(false, ThicknessQuantity) : 1.0;

        QString yTitle;
        if (graph.GetBoolean(G::fIsTitleYAxis)) {
            yTitle
                = AxisTitle(m_picture.GetString(B::fTitleNameYAxis), m_picture.GetString(B::fTitleUnitYAxis));
            // A blank keeps the title's place and the tick labels.
            if (yTitle.isEmpty())
                yTitle = QStringLiteral(" ");
        }
        QString xTitle;
        if (graph.GetBoolean(G::fIsTitleXAxis))
            xTitle
                = AxisTitle(m_picture.GetString(B::fTitleNameXAxis), m_picture.GetString(B::fTitleUnitXAxis));

        m_diagram = std::make_unique<TWykres>(QString(), v.left.value, v.top.value, v.width.value,
            v.height.value, v.yMin.value, v.yMax.value, v.stepY.value, v.xMin.value, v.xMax.value,
            v.stepX.value, yTitle, xTitle, drawing);
        // An empty title also takes the tick labels away (grid lines stay).
        if (yTitle.isEmpty())
            m_diagram->SetYAxisStyle(false, true, true, 0, 0, 0, 0);
        if (xTitle.isEmpty())
            m_diagram->SetXAxisStyle(false, true, true, 0, 0, 0, 0);
        m_diagram->sizes.yTitleMinDistance = 1.65;
        m_diagram->sizes.yLabelGap = 0.1;
        m_diagram->SetLegendPosition(v.legendX.value, v.legendY.value);
        if (m_picture.GetBoolean(B::fIsXStartNull))
            m_diagram->SetXLabelOffset(v.xMin.value);
    }

    TWykres& Diagram() { return *m_diagram; }
    int CurveCount() const { return m_picture.CurvePictures().Count(); }

    // The V or P file of the picture, and the M file when a curve is measured. False when the V or P file
    // is missing, short, foreign or of another run.
    bool OpenResultFiles()
    {
        const TGrafika_TypLS* g = m_source.grafika;
        if (!g)
            return false;
        if (m_course) {
            m_xStride = m_yStride = g->GetLongInt(TGrafika_TypLS::fBlockCountCourses);
            m_recordCount = g->GetLongInt(TGrafika_TypLS::fElementCountCourses);
            const int unit = m_picture.GetSmallInt(B::fUnitID);
            m_timeDivisor = unit == 1 ? 24.0 : unit == 2 ? 8760.0 : 1.0;
        } else {
            m_xStride = 4;
            m_recordCount = g->GetLongInt(TGrafika_TypLS::fElementCountProfiles);
            m_timeDivisor = 1.0;
        }
        const bool valid = m_result.Open(
            m_course ? m_source.courseFile : m_source.profileFile, m_source.computingDateStamp);

        m_measuredAvailable = false;
        bool needsMeasured = false;
        const TkolKurvenBild_typLS& curves = m_picture.CurvePictures();
        for (int i = 0; i < curves.Count(); ++i)
            if (const TKurveBild_TypLS* c = curves.At(i))
                needsMeasured = needsMeasured || c->Curve().GetBoolean(K::fIsMeasuredCurve);
        if (needsMeasured && m_source.measured) {
            const TMessDaten_TypLS& m = *m_source.measured;
            m_mStride = m.GetLongInt(
                m_course ? TMessDaten_TypLS::fCoursesByteCount : TMessDaten_TypLS::fProfilesByteCount);
            m_mRowCount = m.GetLongInt(
                m_course ? TMessDaten_TypLS::fCoursesRowCount : TMessDaten_TypLS::fProfilesRowCount);
            m_measuredAvailable
                = m_measured.Open(m_source.measuredFile, m.GetDouble(TMessDaten_TypLS::fDateStamp));
        }
        return valid;
    }

    void CloseFiles()
    {
        m_result.Close();
        m_measured.Close();
    }

    void SetUpCurve(int index)
    {
        m_sumX = m_sumY = 0;
        m_blockCount = 0;
        m_curvePicture = m_picture.CurvePictures().At(index);
        m_pointIndex = 0;
        m_pointCount = 0;
        if (!m_curvePicture)
            return;
        TKurve_TypLS& curve = m_curvePicture->Curve();
        const int unitId = curve.GetSmallInt(K::fCurveUnitID);
        m_yUnitFactor = ResultQuantityUnit(unitId).FactorToIP;
        m_toFahrenheit = unitId == TemperatureKind && IsIPUnits();
        if (m_volumePercent)
            m_yUnitFactor = 1;
        m_curveIndex = m_diagram->AddCurve(m_curvePicture->GetSmallInt(TKurveBild_TypLS::fLinePropertiesID),
            ColorToQColor(m_curvePicture->GetLongInt(TKurveBild_TypLS::fColor)),
            m_curvePicture->LineWidth.value, curve.GetString(K::fLegendName),
            m_curvePicture->DashLength.value, m_curvePicture->GapLength.value);

        m_yOffset = curve.GetLongInt(K::fPosition);
        m_int16 = curve.GetBoolean(K::fNum6);
        m_intScale = curve.GetDouble(K::fNum7);
        m_measuredCurve = curve.GetBoolean(K::fIsMeasuredCurve);
        const TGrafika_TypLS& g = *m_source.grafika;
        const TMessDaten_TypLS* m = m_source.measured;
        if (m_course) {
            m_xOffset = g.GetLongInt(TGrafika_TypLS::fStampByteCountCourses);
            m_mxOffset = m ? m->GetLongInt(TMessDaten_TypLS::fCoursesPosition) : 0;
        } else {
            m_yStride = m_int16 ? 2 : 4;
            m_xOffset = g.GetLongInt(TGrafika_TypLS::fStampByteCountProfiles);
            m_mxOffset = m ? m->GetLongInt(TMessDaten_TypLS::fProfilePosition) : 0;
        }
        if (m_measuredCurve)
            m_pointCount = m_measuredAvailable ? std::max(0, m_mRowCount) : 0;
        else
            m_pointCount = std::max(0, m_recordCount);
        // Two values (x, y) per point.
        curve.ResizeValueBuffer(2 * m_pointCount);
    }

    // Reads and plots the next point of the current curve; false when the curve has ended (all points
    // read, or a read failed).
    bool PlotNextPoint()
    {
        if (!m_curvePicture || m_pointIndex >= m_pointCount)
            return false;
        double x = 0;
        double y = 0;
        if (!ReadPoint(m_pointIndex, x, y))
            return false;
        ++m_pointIndex;
        if (!m_averaging) {
            m_diagram->PlotPoint(m_curveIndex, x / m_timeDivisor, y * m_displayFactor);
            return true;
        }
        // Block means over the averaging period; a last block that never reaches it is not drawn.
        if (m_pointIndex == 1)
            m_blockStart = x;
        m_sumX += x;
        m_sumY += y;
        ++m_blockCount;
        if (m_pointIndex >= 2 && x - m_blockStart >= m_period) {
            const long double n = m_blockCount;
            m_diagram->PlotPoint(
                m_curveIndex, double(m_sumX / n) / m_timeDivisor, double(m_sumY / n) * m_displayFactor);
            m_sumX = m_sumY = 0;
            m_blockCount = 0;
            m_blockStart = x;
        }
        return true;
    }

    void RewindFiles()
    {
        m_result.Rewind();
        m_measured.Rewind();
    }

private:
    bool ReadPoint(int n, double& x, double& y)
    {
        TKurve_TypLS& curve = m_curvePicture->Curve();
        std::vector<double>& cache = curve.Values();
        const bool complete = curve.ValueFillCount == curve.ValueCapacity();
        if (complete && 2 * n + 1 < static_cast<int>(cache.size())) {
            x = cache[2 * n];
            y = cache[2 * n + 1];
            return true;
        }
        bool ok = false;
        if (m_measuredCurve) {
            ok = m_measured.ReadFloat(m_mxOffset, x) && m_measured.ReadFloat(m_yOffset, y);
            m_mxOffset += m_mStride;
            m_yOffset += m_mStride;
        } else {
            ok = m_result.ReadFloat(m_xOffset, x);
            m_xOffset += m_xStride;
            if (ok) {
                if (m_int16) {
                    ok = m_result.ReadInt16(m_yOffset, y);
                    y /= m_intScale;
                } else {
                    ok = m_result.ReadFloat(m_yOffset, y);
                }
            }
            m_yOffset += m_yStride;
        }
        if (!ok)
            return false;
        y = m_toFahrenheit ? y * 1.8 + 32 : y * m_yUnitFactor;
        x *= m_xFactor;
        // Kept as 4-byte floats, so a redraw from the cache draws what a read from the file draws.
        x = static_cast<float>(x);
        y = static_cast<float>(y);
        if (curve.ValueFillCount == 2 * n && 2 * n + 1 < static_cast<int>(cache.size())) {
            cache[2 * n] = x;
            cache[2 * n + 1] = y;
            curve.ValueFillCount = 2 * n + 2;
        }
        return true;
    }

    TBild_TypLS& m_picture;
    const GraphResultSource& m_source;
    std::unique_ptr<TWykres> m_diagram;
    ResultFile m_result;
    ResultFile m_measured;
    bool m_course = true;
    bool m_measuredAvailable = false;
    bool m_volumePercent = false;

    // Reading.
    qint64 m_xOffset = 0; // [bytes] next x in the V or P file
    qint64 m_yOffset = 0; // [bytes] next y (V, P or M)
    qint64 m_mxOffset = 0; // [bytes] next x in the M file
    qint64 m_xStride = 0; // [bytes]
    qint64 m_yStride = 0; // [bytes]
    qint64 m_mStride = 0; // [bytes] x and y in the M file
    int m_recordCount = 0;
    int m_mRowCount = 0;
    int m_pointIndex = 0;
    int m_pointCount = 0;
    bool m_int16 = false;
    double m_intScale = 1;
    bool m_measuredCurve = false;
    TKurveBild_TypLS* m_curvePicture = nullptr; // of m_picture
    int m_curveIndex = 0; // in the diagram

    // Conversion.
    double m_timeDivisor = 1; // hours per plotted x unit: 1, 24 or 8760
    double m_xFactor = 1;
    double m_yUnitFactor = 1;
    bool m_toFahrenheit = false;
    double m_displayFactor = 1;

    // Averaging.
    bool m_averaging = false;
    double m_period = 1; // [h]
    double m_blockStart = 0; // [h]
    long double m_sumX = 0;
    long double m_sumY = 0;
    int m_blockCount = 0;
};

} // namespace graphdetail

using graphdetail::GraphRun;

namespace {

// Graphs first..last of the page for a requested index: negative all, below the count that one, else none.
void GraphRange(int requested, int count, int& first, int& last)
{
    first = 0;
    if (requested < 0) {
        last = count - 1;
    } else if (requested < count) {
        first = last = requested;
    } else {
        last = -10;
    }
}

// The footer of a graph page, which carries no page number.
void PageFooterWithoutNumber(Trys_Objekt& drawing)
{
    PagePrintSettings& settings = PageSettings();
    const bool number = settings.footerPageNumber;
    settings.footerPageNumber = false;
    PrintPageFooter(drawing);
    settings.footerPageNumber = number;
}

// The end of a graph: frame, ticks, labels and titles over the curves, then the legend.
void FinishGraph(TWykres& diagram)
{
    diagram.DrawAxes(false);
    diagram.DrawCurveLegend();
}

} // namespace

GraphResultSource CurrentCaseResultSource()
{
    GraphResultSource source;
    TVariante_LSR* variant = CurrentCase();
    if (!variant)
        return source;
    source.grafika = &variant->Graphs();
    source.measured = &variant->MeasuredData();
    source.computingDateStamp = variant->Statistics().GetDouble(TErgRechnung_LSR::fComputingDateStamp);
    try {
        source.courseFile = ResultFileName(CourseFileLetter);
        source.profileFile = ResultFileName(ProfileFileLetter);
        source.measuredFile = ResultFileName(MeasuredDataFileLetter);
    } catch (const ERecordError&) {
        // No work folder: no results to read; the graphs keep their frames.
    }
    return source;
}

TGrafikAusgabeRysEkran::TGrafikAusgabeRysEkran(QTimer* timer)
    : m_timer(timer)
{
    m_drawing.SetUpPaper();
}

TGrafikAusgabeRysEkran::~TGrafikAusgabeRysEkran()
{
    Stop();
}

void TGrafikAusgabeRysEkran::StartScreen(DrawCanvas* canvas, double pixelWidth, bool portrait)
{
    Start(canvas, pixelWidth, portrait, false);
}

void TGrafikAusgabeRysEkran::StartMetafile(DrawCanvas* canvas, double printerPageWidth, bool portrait)
{
    Start(canvas, printerPageWidth, portrait, true);
}

void TGrafikAusgabeRysEkran::Start(DrawCanvas* canvas, double pixelWidth, bool portrait, bool metafile)
{
    Stop();
    m_metafile = metafile;
    m_drawing.InitScreen(canvas, pixelWidth, 0, 0, 0, portrait);
    m_frames.clear();
    m_state = 0;
    TimerOn();
}

std::optional<QRect> TGrafikAusgabeRysEkran::GraphFrame(int index) const
{
    const auto found = m_frames.find(index);
    if (found == m_frames.end())
        return std::nullopt;
    return found->second;
}

void TGrafikAusgabeRysEkran::TimerOn()
{
    if (m_timer)
        m_timer->start();
}

void TGrafikAusgabeRysEkran::TimerOff()
{
    if (m_timer)
        m_timer->stop();
}

void TGrafikAusgabeRysEkran::Stop()
{
    TimerOff();
    if (m_run) {
        m_run->Diagram().EndClip();
        m_run->CloseFiles();
        m_run.reset();
    }
    // Nothing is left to step until the next start, which begins at state 0 again.
    m_state = 7;
}

void TGrafikAusgabeRysEkran::DrawStep()
{
    TimerOff();
    switch (m_state) {
    case 0: {
        const int count = page ? page->Graphs().Count() : 0;
        if (count == 0)
            return;
        GraphRange(graphIndex, count, m_first, m_last);
        m_current = m_first - 1;
        NextGraph();
        return;
    }
    case 3:
        DrawPoints();
        return;
    case 7:
        return;
    default:
        NextGraph();
        return;
    }
}

void TGrafikAusgabeRysEkran::NextGraph()
{
    while (++m_current <= m_last) {
        TBildBlatt_TypLS* graph = page->Graphs().At(m_current);
        if (!graph || !graph->Values.valid)
            continue;
        m_run = std::make_unique<GraphRun>(*graph, m_drawing, source);
        TWykres& diagram = m_run->Diagram();
        // On screen the frame, ticks, labels and titles appear at once; in a recording they only take their
        // place and are drawn over the curves at the end of the graph.
        diagram.DrawAxes(m_metafile);
        m_frames[m_current] = QRect(QPoint(m_drawing.ToDeviceX(0), m_drawing.ToDeviceY(0)),
            QPoint(m_drawing.ToDeviceX(diagram.Width()), m_drawing.ToDeviceY(diagram.Height())));
        m_curveIndex = -1;
        if (m_run->OpenResultFiles()) {
            if (NextCurve())
                return;
        }
        EndGraph();
    }
    // End of the page.
    PageFooterWithoutNumber(m_drawing);
    m_drawing.FinishDrawing();
    m_state = 7;
}

bool TGrafikAusgabeRysEkran::NextCurve()
{
    const int next = m_curveIndex + 1;
    if (next >= m_run->CurveCount())
        return false;
    m_curveIndex = next;
    m_run->SetUpCurve(next);
    m_state = 3;
    TimerOn();
    return true;
}

void TGrafikAusgabeRysEkran::DrawPoints()
{
    TWykres& diagram = m_run->Diagram();
    diagram.ClipToPlot();
    for (int drawn = 0; drawn < PointsPerStep; ++drawn) {
        if (!m_run->PlotNextPoint()) {
            // The curve has ended.
            diagram.EndClip();
            m_run->RewindFiles();
            if (NextCurve())
                return;
            EndGraph();
            NextGraph();
            return;
        }
    }
    TimerOn();
}

void TGrafikAusgabeRysEkran::EndGraph()
{
    m_run->CloseFiles();
    FinishGraph(m_run->Diagram());
    m_run.reset();
    m_curveIndex = -1;
}

void DrawPageGraphs(int graphIndex, TBlatt_TypLS& page, Trys_Objekt& drawing, const GraphResultSource& source,
    const InvalidGraphSignal& invalidGraph)
{
    int first = 0;
    int last = -1;
    GraphRange(graphIndex, page.Graphs().Count(), first, last);
    for (int g = first; g <= last; ++g) {
        TBildBlatt_TypLS* graph = page.Graphs().At(g);
        if (!graph)
            continue;
        if (!graph->Values.valid) {
            if (invalidGraph)
                invalidGraph();
            continue;
        }
        GraphRun run(*graph, drawing, source);
        TWykres& diagram = run.Diagram();
        diagram.DrawAxes(true);
        if (run.OpenResultFiles()) {
            diagram.ClipToPlot();
            for (int c = 0; c < run.CurveCount(); ++c) {
                run.SetUpCurve(c);
                while (run.PlotNextPoint()) { }
                run.RewindFiles();
            }
            run.CloseFiles();
            diagram.EndClip();
        }
        FinishGraph(diagram);
    }
    PageFooterWithoutNumber(drawing);
}
