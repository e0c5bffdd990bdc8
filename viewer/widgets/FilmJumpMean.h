// SPDX-License-Identifier: MIT
// The viewer's Jump To and Mean Up To on a film canvas.
#pragma once

#include <QString>
#include <functional>

class QWidget;
class TFilmCanvas;
class TFormProgress;

// The date question (AskFilmDate by default): caption, absolute-years flag, last date, first date, current
// date-time, parent; the chosen date-time, 1e20 for the end of the film, 0 for cancel.
using FilmDateAsker = std::function<double(
    const QString& caption, bool absoluteYears, double lastDate, double firstDate, double current, QWidget*)>;

// Asks "Jump To ..." between the film's start and end and jumps unless cancelled; true when it jumped.
bool JumpToAsk(TFilmCanvas& canvas, const FilmDateAsker& ask = {});
// The source jumps to the date-time (1e20: to the end); the canvas is laid out when the jump succeeded.
bool JumpToDate(TFilmCanvas& canvas, double dateTime);

// Asks "Mean Up To ..." from the current date-time to the film's end and builds that mean.
bool MeanUpToAsk(TFilmCanvas& canvas, const FilmDateAsker& ask = {}, TFormProgress* progress = nullptr);
// The mean profile of every record from the current one up to the date-time (at most the film's end) is
// drawn once. Nothing happens (false) unless the date lies beyond the current record. The film master is
// locked meanwhile; cancelling the progress window ends the mean at the record reached. Without a
// progress window one is made for the run.
bool MeanUpTo(TFilmCanvas& canvas, double dateTime, TFormProgress* progress = nullptr);
