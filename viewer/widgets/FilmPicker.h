// SPDX-License-Identifier: MIT
// Picking a position or a range of a film's cross-section with the mouse.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>

class QEventLoop;
class TFilmCanvas;
class FilmFrame;

// The element under the mouse: -1 over the radiation bar, -2 none.
constexpr int32_t PickOverBar = -1;
constexpr int32_t PickNone = -2;

enum FilmPickMode { pmNone = 0, pmPosition = 1, pmRange = 2 };

struct FilmPickResult {
    int32_t First = PickNone;
    int32_t Last = PickNone;
    double FirstDepth = 0.0; // [m]
    double LastDepth = 0.0; // [m]
};

// A pick on one canvas: an event filter that takes the canvas's mouse while a local event loop waits for
// the button. Only one pick or course build runs at a time in the program: running picks and course builds
// are marked by child objects of the installed film master, the one object the program shares.
class FilmPicker : public QObject {
public:
    // Waits for the left button over an element (hand-point cursor); any other button cancels. True when
    // an element or the radiation bar (First = -1) was picked; First and FirstDepth (the centre) are set.
    static bool PickPosition(TFilmCanvas& canvas, FilmPickResult& result);
    // The press gives the first element and its lower bound, the release the last element and its upper
    // bound; a press and release on one element give its centre as both (0 for the first element, the grid
    // end for the last one). True when both lie in one layer and the last is not before the first.
    static bool PickRange(TFilmCanvas& canvas, FilmPickResult& result);
    // Ends a running pick on the canvas with no element.
    static void CancelPick(TFilmCanvas& canvas);
    // Ends every running pick (before an open, a close or the end of the program).
    static void CancelAllPicks();
    // A pick or a course build is running somewhere in the program.
    static bool Busy();

    // The element under a canvas point (-1 the radiation bar, -2 none) and the hint shown there: "----"
    // outside the graphs, else the element centre's depth (4 digits) with its unit and the layer name.
    static int32_t ElementUnder(const FilmFrame& frame, int x, int y, QString* hint = nullptr);

    // Marks a course build as running (a scope guard for the course builder).
    class BusyScope {
    public:
        BusyScope();
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        QPointer<QObject> m_marker;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FilmPicker(TFilmCanvas& canvas, FilmPickMode mode);
    ~FilmPicker() override;
    bool Run();
    void Finish();

    QPointer<TFilmCanvas> m_canvas;
    FilmPickMode m_mode;
    FilmPickResult m_result;
    bool m_pressed = false;
    bool m_cancelled = false;
    QEventLoop* m_loop = nullptr;
};
