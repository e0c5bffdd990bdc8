// SPDX-License-Identifier: MIT
// Test helper: what a user reads off a drawn film frame, taken from the rectangles the frame drew its texts
// into. Every text whole on the canvas and apart from the others, none over a flux row, a bar or a graph;
// the calendar's date and its date and time drawn whole in a legible size, beside a clock that can be read.
#pragma once

#include "FilmFrame.h"
#include "FilmValues.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace filmframetest {

// The least clock a user can read the hands of [px radius], and the least ink height of a date [px] (the
// digits and "/" of the legible type).
inline constexpr int kLeastClockRadius = 12;
inline constexpr int kLeastDateInk = 7;

inline std::string Describe(const FilmDrawnText& t)
{
    return "\"" + t.text.toStdString() + "\" at (" + std::to_string(t.rect.left()) + ","
        + std::to_string(t.rect.top()) + " " + std::to_string(t.rect.width()) + "x"
        + std::to_string(t.rect.height()) + ")";
}

// The date box's text and the date and time under it as the frame must show them, as its user reads them
// off the film's record (in the mean mode the mean's start, " - " and its end).
struct CalendarTexts {
    QString date;
    QString dateTime;
};

// What a user would find wrong with the frame as it is drawn now, which shows the calendar texts `expected`;
// empty when it reads well.
inline std::vector<std::string> ReadingFaults(const FilmFrame& frame, const CalendarTexts& expected)
{
    std::vector<std::string> faults;
    const QRect canvas = frame.Image().rect();
    const std::vector<FilmDrawnText> texts = frame.DrawnTexts();
    for (const FilmDrawnText& t : texts) {
        if (t.cut)
            faults.push_back(Describe(t) + " is cut");
        if (!canvas.contains(t.rect))
            faults.push_back(Describe(t) + " reaches beyond the canvas");
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].rect.intersects(texts[j].rect))
                faults.push_back(Describe(texts[i]) + " overlaps " + Describe(texts[j]));

    // The strips and plots the texts stay off: the flux rows and bars beside the graphs that are shown,
    // and the graphs themselves.
    struct Strip {
        QRect rect;
        std::string name;
    };
    std::vector<Strip> strips;
    const TFilmGraph* graphs[] = { &frame.Graph0, &frame.Graph1 };
    const TFilmBar* bars[] = { &frame.RadiationBar, &frame.SecondBar };
    for (int i = 0; i < 2; ++i) {
        const TFilmGraph& g = *graphs[i];
        if (!g.Visible || g.Height <= 0)
            continue;
        const std::string which = i == 0 ? " of graph 0" : " of graph 1";
        strips.push_back({ g.Bounds, "the plot" + which });
        if (g.Curve1.Visible && g.Curve1.Flux && g.Curve1.Flux->Visible)
            strips.push_back({ g.Curve1.Flux->Bounds, "the flux row" + which });
        if (bars[i]->Visible && !bars[i]->BarRect.isEmpty())
            strips.push_back({ bars[i]->BarRect, "the bar" + which });
    }
    for (const FilmDrawnText& t : texts)
        for (const Strip& s : strips)
            if (t.rect.intersects(s.rect))
                faults.push_back(Describe(t) + " crosses " + s.name);

    if (!frame.Calendar.Visible)
        return faults;
    // The calendar: the whole date in its box, the whole date and time under it (in the mean mode on one or
    // two lines), each legible and within the canvas; the clock round, of a readable size, clear of texts.
    const TFilmCalender& calendar = frame.Calendar;
    int dates = 0;
    QStringList dateTimeLines;
    for (const FilmDrawnText& t : texts) {
        if (t.picture || !calendar.Bounds.contains(t.rect.center()))
            continue;
        if (t.text == expected.date && calendar.DateBox.contains(t.rect))
            ++dates;
        else
            dateTimeLines << t.text;
        if (t.rect.height() < kLeastDateInk)
            faults.push_back(Describe(t) + " is too small to read");
    }
    if (dates != 1)
        faults.push_back("the date box shows " + std::to_string(dates) + " times the date \""
            + expected.date.toStdString() + "\"");
    if (dateTimeLines.join(QStringLiteral(" ")) != expected.dateTime)
        faults.push_back("the date and time read \"" + dateTimeLines.join(QStringLiteral(" | ")).toStdString()
            + "\" instead of \"" + expected.dateTime.toStdString() + "\"");
    const int r = calendar.Radius;
    const QRect clock(calendar.Centre - QPoint(r, r), QSize(2 * r + 1, 2 * r + 1));
    if (r < kLeastClockRadius)
        faults.push_back("the clock's radius is " + std::to_string(r) + " px");
    if (!canvas.contains(clock) || !calendar.Bounds.contains(clock))
        faults.push_back("the clock reaches out of its column");
    for (const FilmDrawnText& t : texts)
        if (t.rect.intersects(clock))
            faults.push_back(Describe(t) + " stands on the clock");
    return faults;
}

} // namespace filmframetest
