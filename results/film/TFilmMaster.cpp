// SPDX-License-Identifier: MIT
// The program's film master: keeps every open film canvas in step, plays them on a timer, steps, resets
// and stops them together and reports the play state to the film control and the program.
#include "TFilmMaster.h"

#include "RegistryReader.h"
#include "TPQTable.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>

namespace {
// Above speed 90 a tick keeps stepping rounds that draw nothing for this long before it lets the event
// loop run again, so that the frames skipped between two drawn ones cost no timer round trips.
constexpr qint64 BatchBudgetMs = 4;
} // namespace

TFilmMaster::TFilmMaster()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
}

TFilmMaster::~TFilmMaster()
{
    m_timer.stop();
    for (QEventLoop* loop : m_waiting)
        loop->quit();
}

void TFilmMaster::Add(FilmPlayable* canvas)
{
    if (!canvas || std::find(m_canvases.begin(), m_canvases.end(), canvas) != m_canvases.end())
        return;
    m_canvases.push_back(canvas);
    // A film opened while a loop holds the films (course, mean, export) finds them locked as they are.
    NotifyState(m_locked ? fslocked : fsIdle);
}

void TFilmMaster::Remove(FilmPlayable* canvas)
{
    const auto it = std::find(m_canvases.begin(), m_canvases.end(), canvas);
    if (it == m_canvases.end())
        return;
    m_canvases.erase(it);
    // The last film of a play is gone: nothing plays any more.
    if (m_canvases.empty() && Playing && m_timer.isActive())
        StopRequested = true;
    if (OnState)
        OnState(nullptr, psBetween, m_locked ? fslocked : fsIdle);
}

bool TFilmMaster::IsLive() const
{
    return m_canvases.size() == 1 && m_canvases.front()->PlayedSource().IsLiveSource();
}

bool TFilmMaster::RouteLive(int command)
{
    if (!IsLive() || !OnLive)
        return false;
    if (command == lcPlay) {
        Playing = true;
        NotifyState(fsForward);
        m_frameCounter = 0;
    } else if (command == lcStop) {
        // The stopped live film waits again at its next step, so nothing plays any more.
        Playing = false;
        NotifyState(fsIdle);
    }
    OnLive(*this, command);
    return true;
}

void TFilmMaster::ResetClosedSources()
{
    for (FilmPlayable* canvas : m_canvases) {
        if (!canvas->PlayedSource().Opened)
            canvas->Reset();
    }
}

void TFilmMaster::PlayFilm(int direction)
{
    if (RouteLive(lcPlay) || Playing)
        return;
    direction = direction == 1 ? 1 : 0;
    ResetClosedSources();
    NotifyState(direction == 0 ? fsForward : fsBackward);
    Playing = true;
    StopRequested = false;
    m_frameCounter = 0;
    m_direction = direction;
    m_firstRound = true;
    m_timer.start(0);
}

void TFilmMaster::Stop()
{
    if (RouteLive(lcStop))
        return;
    StopRequested = true;
}

void TFilmMaster::StepAll(int direction)
{
    if (RouteLive(lcStep))
        return;
    ResetClosedSources();
    for (FilmPlayable* canvas : m_canvases)
        canvas->Step(true, direction);
    NotifyState(fsIdle);
}

void TFilmMaster::ResetAll(bool all)
{
    if (RouteLive(lcReset))
        return;
    for (FilmPlayable* canvas : m_canvases) {
        if (all || !canvas->PlayedSource().Opened)
            canvas->Reset();
    }
    NotifyState(fsIdle);
}

FilmFrameTiming TFilmMaster::FrameTiming()
{
    FilmFrameTiming timing;
    if (!Playing)
        return timing;
    const int speed = std::clamp(Speed, 0, 100);
    // Above 90 only every ((speed - 90) x 73)th round is drawn: 73 at 91, 730 at 100.
    timing.draw = speed <= 90 || m_frameCounter % ((speed - 90) * 73) == 0;
    // Below 90 each round waits 2 ms per step of speed: 40 ms at the default 70, 180 ms at 0.
    timing.waitMs = speed < 90 ? 2 * (90 - speed) : 0;
    ++m_frameCounter;
    return timing;
}

void TFilmMaster::Round(const FilmFrameTiming& timing)
{
    // A copy: a canvas may go while it draws (its window closed from a slot further down).
    const std::vector<FilmPlayable*> canvases = m_canvases;
    for (FilmPlayable* canvas : canvases) {
        if (std::find(m_canvases.begin(), m_canvases.end(), canvas) != m_canvases.end())
            canvas->Step(timing.draw, m_direction);
    }
    if (m_firstRound) {
        m_firstRound = false;
        NotifyState(m_direction == 0 ? fsForward : fsBackward);
    }
}

void TFilmMaster::Tick()
{
    if (!Playing)
        return;
    if (StopRequested || AllAtEnd(m_direction)) {
        FinishPlay();
        return;
    }
    QElapsedTimer batch;
    batch.start();
    FilmFrameTiming timing;
    for (;;) {
        timing = FrameTiming();
        Round(timing);
        if (StopRequested || AllAtEnd(m_direction)) {
            FinishPlay();
            return;
        }
        if (timing.draw || timing.waitMs > 0 || batch.elapsed() >= BatchBudgetMs)
            break;
    }
    m_timer.start(timing.waitMs);
}

void TFilmMaster::FinishPlay()
{
    m_timer.stop();
    Playing = false;
    StopRequested = false;
    const std::vector<FilmPlayable*> canvases = m_canvases;
    for (FilmPlayable* canvas : canvases)
        canvas->Step(true, 2);
    NotifyState(fsIdle);
    for (QEventLoop* loop : m_waiting)
        loop->quit();
}

void TFilmMaster::EndLivePlay()
{
    Playing = false;
    StopRequested = false;
    NotifyState(fsIdle);
}

void TFilmMaster::WaitUntilStopped()
{
    if (!Playing || !m_timer.isActive())
        return;
    QEventLoop loop;
    m_waiting.push_back(&loop);
    loop.exec();
    m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), &loop));
}

bool TFilmMaster::AllAtEnd(int direction) const
{
    return std::all_of(m_canvases.begin(), m_canvases.end(),
        [direction](FilmPlayable* canvas) { return canvas->PlayedSource().AtEnd(direction == 1); });
}

FilmPositionState TFilmMaster::PositionState() const
{
    if (AllAtEnd(0))
        return psAtEnd;
    if (AllAtEnd(1))
        return psAtStart;
    return psBetween;
}

void TFilmMaster::NotifyState(FilmPlayState playState)
{
    // Locked from the loop's fslocked up to its fsIdle; playing leaves the lock as it is.
    if (playState == fslocked)
        m_locked = true;
    else if (playState == fsIdle)
        m_locked = false;
    const int position = playState == fsIdle || playState == fslocked ? PositionState() : psBetween;
    if (m_onButtons)
        m_onButtons(this, position, playState);
    if (!m_canvases.empty() && OnState)
        OnState(this, position, playState);
}

TFilmMaster* InstalledFilmMaster()
{
    return dynamic_cast<TFilmMaster*>(CurrentFilmMaster());
}

QString FilmUnitText(int kind, bool variant, bool si, bool brackets)
{
    QString unit;
    if (kind == 2 && variant)
        unit = QStringLiteral("M.-%");
    else if (kind == 3 && !variant)
        unit = QStringLiteral("%");
    else {
        const int quantity = kind == 2 ? 6 : kind == 3 ? 19 : 14;
        return PQUnitText(quantity, si ? 0 : 1, brackets);
    }
    return brackets ? QStringLiteral("[") + unit + QStringLiteral("]") : unit;
}

bool ReadFilmReducedUnits(const QString& programKey)
{
    QString text;
    if (!ReadRegistryString(programKey, QStringLiteral("ReducedUnits"), text))
        return false;
    const QString t = text.trimmed();
    bool ok = false;
    const int number = t.toInt(&ok);
    if (ok)
        return number != 0;
    return t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}
