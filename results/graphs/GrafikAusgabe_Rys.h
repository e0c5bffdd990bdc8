// SPDX-License-Identifier: MIT
// The result graph renderer: the course, profile and measured curves of a result page drawn from the case's
// result temp files V, P and M through a drawing object, progressively (a step per timer tick) or at once.
#pragma once

#include "Trys_Objekt.h"

#include <QFile>
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTimer;
class TBildBlatt_TypLS;
class TBlatt_TypLS;
class TGrafika_TypLS;
class TMessDaten_TypLS;
class TWykres;

// Where the renderer reads a case's results: the layout of the V and P files (graph definitions), the
// layout of the M file (measured data), the run stamp the V and P files must carry and the three file names.
// The records are not owned and must outlive the drawing.
struct GraphResultSource {
    const TGrafika_TypLS* grafika = nullptr;
    const TMessDaten_TypLS* measured = nullptr;
    double computingDateStamp = 0; // "ComputingDateStamp" of the case's result statistics [days]
    QString courseFile; // V
    QString profileFile; // P
    QString measuredFile; // M
};

// The current case's source: its graph definitions, measured data, run stamp and result temp files. All
// empty without a current case or when the work folder cannot be named.
GraphResultSource CurrentCaseResultSource();

// Called where a graph cannot be drawn because its numbers did not pass the graph checks: the direct
// drawing of a window sounds a beep here.
using InvalidGraphSignal = std::function<void()>;

namespace graphdetail {
class GraphRun;
}

// Progressive drawing of one result page for the graphs window and its clipboard copy. The window sets the
// page, the requested graph (negative: every graph) and the source, starts it on a canvas and calls
// DrawStep from its timer (owned by the window, not by the renderer) until the timer stays off. Each step
// draws at most PointsPerStep points; the timer is off during a step and on again only when the step
// returns while points remain. The graphs' frames in device pixels are kept for the window's hit test.
class TGrafikAusgabeRysEkran {
public:
    static constexpr int PointsPerStep = 10000;

    // Creates the drawing object with the printer's paper (A4 without a printer). timer: not owned, may be
    // null (the caller then calls DrawStep until Finished()).
    explicit TGrafikAusgabeRysEkran(QTimer* timer);
    ~TGrafikAusgabeRysEkran();
    TGrafikAusgabeRysEkran(const TGrafikAusgabeRysEkran&) = delete;
    TGrafikAusgabeRysEkran& operator=(const TGrafikAusgabeRysEkran&) = delete;

    // The request; set before a start.
    TBlatt_TypLS* page = nullptr; // not owned
    int graphIndex = -1;
    GraphResultSource source;

    // The screen: the paint box's canvas (not owned) and width [px], page 0 first, no scrolling.
    void StartScreen(DrawCanvas* canvas, double pixelWidth, bool portrait);
    // A recording for the clipboard: the canvas of the recording (not owned) at the printer's page width
    // [device units]; the axes are drawn only at the end of each graph, over its curves.
    void StartMetafile(DrawCanvas* canvas, double printerPageWidth, bool portrait);
    void DrawStep();
    // Timer off; the diagram and its clip dropped; open result files closed; no more steps until a start.
    void Stop();

    int State() const { return m_state; }
    bool Finished() const { return m_state == 7; }
    Trys_Objekt& Drawing() { return m_drawing; }
    // The frame of a graph of the page as last drawn on screen (left, top, right, bottom in device pixels);
    // none for a graph not drawn since the last start.
    std::optional<QRect> GraphFrame(int graphIndex) const;

private:
    void Start(DrawCanvas* canvas, double pixelWidth, bool portrait, bool metafile);
    void NextGraph();
    bool NextCurve();
    void DrawPoints();
    void EndGraph();
    void TimerOn();
    void TimerOff();

    QTimer* m_timer; // not owned
    Trys_Objekt m_drawing;
    bool m_metafile = false;
    int m_state = 0;
    int m_first = 0;
    int m_last = -1;
    int m_current = 0;
    int m_curveIndex = -1; // curve picture of the current graph
    std::unique_ptr<graphdetail::GraphRun> m_run;
    std::map<int, QRect> m_frames;
};

// Draws a graph of the page (a negative index: all graphs; an index at or past the count: none) on the
// drawing object at once, then the page footer without a page number. A graph whose numbers did not pass
// the checks is skipped after `invalidGraph`.
void DrawPageGraphs(int graphIndex, TBlatt_TypLS& page, Trys_Objekt& drawing, const GraphResultSource& source,
    const InvalidGraphSignal& invalidGraph = {});
