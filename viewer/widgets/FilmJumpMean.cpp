// SPDX-License-Identifier: MIT
#include "FilmJumpMean.h"

#include "FilmDayNumbers.h"
#include "TFilmCanvas.h"
#include "TFormJump.h"
#include "TFormProgress.h"
#include "TextTranslation.h"

#include <QApplication>
#include <algorithm>
#include <memory>

namespace {

double Ask(const FilmDateAsker& ask, const QString& caption, bool absoluteYears, double lastDate,
    double firstDate, double current, QWidget* parent)
{
    if (ask)
        return ask(caption, absoluteYears, lastDate, firstDate, current, parent);
    return AskFilmDate(caption, absoluteYears, lastDate, firstDate, current, parent);
}

double RecordHours(const TFilmDataSource& source)
{
    return source.Record.empty() ? 0.0 : source.Record[0];
}

} // namespace

bool JumpToAsk(TFilmCanvas& canvas, const FilmDateAsker& ask)
{
    TFilmDataSource& source = canvas.PlayedSource();
    double start = 0.0, end = 0.0;
    source.StartAndEnd(start, end);
    const double chosen = Ask(ask, TranslateText(QStringLiteral("Jump To ...")), source.AbsoluteYears, end,
        start, source.CurrentDateTime(), canvas.window());
    if (chosen == 0.0)
        return false;
    return JumpToDate(canvas, chosen);
}

bool JumpToDate(TFilmCanvas& canvas, double dateTime)
{
    if (!canvas.PlayedSource().JumpTo(dateTime))
        return false;
    canvas.CanvasResize();
    return true;
}

bool MeanUpToAsk(TFilmCanvas& canvas, const FilmDateAsker& ask, TFormProgress* progress)
{
    TFilmDataSource& source = canvas.PlayedSource();
    const double current = source.CurrentDateTime();
    const double chosen = Ask(ask, TranslateText(QStringLiteral("Mean Up To ...")), source.AbsoluteYears,
        source.EndDate(), current, current, canvas.window());
    if (chosen == 0.0)
        return false;
    return MeanUpTo(canvas, chosen, progress);
}

bool MeanUpTo(TFilmCanvas& canvas, double dateTime, TFormProgress* progress)
{
    TFilmDataSource& source = canvas.PlayedSource();
    if (!source.Opened)
        return false;
    // Target in film hours. The film counts its hours in the 365-day year, so the span is taken from the
    // day numbers rather than from a plain date difference (which would count a 29 February).
    double start = 0.0, end = 0.0;
    source.StartAndEnd(start, end);
    const double target = static_cast<float>(HoursBetween(std::min(end, dateTime), start));
    if (!(target > RecordHours(source)))
        return false;

    // The layout restarts the mean: the current record is its first summand, MeanCount = 1.
    canvas.CanvasResize();
    QApplication::processEvents();
    NotifyFilmMaster(fslocked);
    std::unique_ptr<TFormProgress> own;
    if (!progress) {
        own = std::make_unique<TFormProgress>(canvas.window());
        progress = own.get();
    }
    progress->ShowProgress(RecordHours(source), target);
    FilmFrame& frame = canvas.Frame();
    // Every step forward adds the record it reaches and counts it. The loop stops at the first record at or
    // beyond the target (the target's own record is the last summand), at the end of the film, or when
    // cancelled.
    while (RecordHours(source) < target - 1e-6 && !source.AtEnd(false) && !progress->ProgressCancelled()) {
        const double before = RecordHours(source);
        canvas.Step(false, 0);
        progress->SetProgress(RecordHours(source));
        QApplication::processEvents();
        // A source that does not move although it reports no end would keep this loop running forever.
        if (!(RecordHours(source) > before))
            break;
    }
    progress->CloseProgress();
    frame.MeanMode = true;
    canvas.Step(true, 2);
    frame.MeanMode = false;
    NotifyFilmMaster(fsIdle);
    return true;
}
