// SPDX-License-Identifier: MIT
// The program's film master: keeps every open film canvas in step, plays them on a timer, steps, resets
// and stops them together and reports the play state to the film control and the program.
#pragma once

#include "TFilmDataSource.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

class QEventLoop;

// Position states of the played films.
enum FilmPositionState { psAtStart = 0, psAtEnd = 1, psBetween = 2 };

// Commands a live source takes through OnLive.
enum FilmLiveCommand { lcClose = 1, lcPlay = 2, lcStop = 3, lcStep = 4, lcReset = 5 };

// The draw flag and the wait of one play round.
struct FilmFrameTiming {
    bool draw = true;
    int waitMs = 0; // [ms]
};

// One per program (the application owns it and installs it with ScopedFilmMaster). Canvases add
// themselves while they live and remove themselves when freed; the master never owns them. Playing runs
// on a timer in the user-interface thread: each tick is one round (or, above speed 90, a short batch of
// rounds that draw nothing), and the wait of a round is the interval to the next tick.
class TFilmMaster : public QObject, public FilmMasterNotice {
public:
    using StateHandler = std::function<void(TFilmMaster* master, int positionState, FilmPlayState playState)>;
    using LiveHandler = std::function<void(TFilmMaster& master, int command)>;

    TFilmMaster();
    ~TFilmMaster() override;

    void Add(FilmPlayable* canvas) override;
    void Remove(FilmPlayable* canvas) override;
    const std::vector<FilmPlayable*>& Canvases() const { return m_canvases; }

    // direction 0 forward, 1 backward. Returns at once; the rounds follow on the timer.
    void PlayFilm(int direction);
    // Ends a play at its next tick (a live film: passes stop on).
    void Stop();
    void StepAll(int direction);
    void ResetAll(bool all);
    void NotifyState(FilmPlayState playState) override;
    // Draw flag and wait of the next round; while playing the frame counter then increases.
    FilmFrameTiming FrameTiming();
    FilmPositionState PositionState() const;
    // Every source at its end in that direction (0 forward, 1 backward); true for no canvas.
    bool AllAtEnd(int direction) const;
    // Exactly one canvas, and its source is the live film of a calculation.
    bool IsLive() const;
    // Clears Playing after a live play ended (the calculation finished or was stopped) and notifies idle.
    void EndLivePlay();
    // Runs a local event loop until no play is running (the viewer's open waits so).
    void WaitUntilStopped();

    // The film control's buttons (installed by the control; called first by NotifyState).
    void SetOnButtons(StateHandler handler) { m_onButtons = std::move(handler); }

    int Speed = 70; // 0..100
    // The program's "ReducedUnits" machine setting (ReadFilmReducedUnits); canvases take it when made.
    bool ReducedUnits = false;
    bool Playing = false;
    bool StopRequested = false;
    StateHandler OnState;
    LiveHandler OnLive;

    int FrameCounter() const { return m_frameCounter; }
    int PlayDirection() const { return m_direction; }

private:
    // Passes a command to the live source when there is one; true when it did.
    bool RouteLive(int command);
    void ResetClosedSources();
    void Tick();
    void Round(const FilmFrameTiming& timing);
    void FinishPlay();

    std::vector<FilmPlayable*> m_canvases; // not owned
    StateHandler m_onButtons;
    bool m_locked = false; // a loop over the films runs (between its fslocked and its fsIdle)
    QTimer m_timer;
    int m_frameCounter = 0;
    int m_direction = 0;
    bool m_firstRound = false;
    std::vector<QEventLoop*> m_waiting; // local loops of WaitUntilStopped, not owned
};

// The installed master when it is a TFilmMaster; null otherwise.
TFilmMaster* InstalledFilmMaster();
using ScopedFilmMaster = ScopedInstall<FilmMasterNotice, SetFilmMaster>;

// The unit text of a scale group in the properties dialog: kind 2 with the variant flag "M.-%"; kind 3
// without it "%"; otherwise the quantity table's unit of temperature (kinds 0, 1), water content (2) or
// vapour pressure (3) in the chosen unit system, in brackets when asked.
QString FilmUnitText(int kind, bool variant, bool si, bool brackets);

// The machine setting "ReducedUnits" under the program's key ("SOFTWARE\QOR-Software\VELM4" for VELM,
// "...\VELM5" for Plintor); false when the key or the value is missing.
bool ReadFilmReducedUnits(const QString& programKey);
