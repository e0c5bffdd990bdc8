// SPDX-License-Identifier: MIT
// The viewer's post-processors: items and buttons, the pick on the active film and the start of a tool.
#include "ViewerPostProc.h"

#include "FilmPicker.h"
#include "NumericText.h"
#include "PostProc.h"
#include "PostProcMenus.h"
#include "TFilmCanvas.h"
#include "TFilmDataSource.h"
#include "TFormMainPlintor.h"

#include <QPointer>
#include <QToolBar>

namespace {
// The general format of number texts with the given significant digits and the user's separator.
QString General(double value, int digits)
{
    QString text = qstr::FloatToGeneralText(value, digits);
    if (SystemDecimalSeparator() != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), SystemDecimalSeparator());
    return text;
}

// The index of the layer holding the element; the last layer for an element past the grid.
int32_t LayerOf(const TFilmDataSource& source, int32_t element)
{
    int32_t end = 0;
    for (std::size_t j = 0; j < source.Layers.size(); ++j) {
        end += source.Layers[j].ElementCount;
        if (element < end)
            return static_cast<int32_t>(j);
    }
    return static_cast<int32_t>(source.Layers.size()) - 1;
}
} // namespace

QStringList PostProcPickList(const TFilmDataSource& source, const FilmPickResult& pick)
{
    if (pick.First < 0 || source.Layers.empty())
        return {};
    const TFilmLayer layer = source.GetLayer(LayerOf(source, pick.First));
    // The name comes from the film file: a line break in it would add lines of its own to the pick list.
    QString name = layer.Name;
    name.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStringList lines { QStringLiteral("LayerName=") + name,
        QStringLiteral("BulkDensity=") + General(layer.Density, 5),
        QStringLiteral("ElementIndex=") + QString::number(pick.First),
        QStringLiteral("Depth=") + General(pick.FirstDepth, 4) };
    if (pick.Last >= 0 && pick.Last != pick.First)
        lines << QStringLiteral("ElementIndex2=") + QString::number(pick.Last)
              << QStringLiteral("Depth2=") + General(pick.LastDepth, 4);
    return lines;
}

bool PostProcPick(
    TPostProcs& list, int index, TFilmCanvas& canvas, const QString& filmFile, QWidget* cursorHolder)
{
    // Entry 0 is the viewer itself, never started from here.
    if (index < 1 || index >= list.Count())
        return false;
    TPostProc& entry = list.Entry(index);
    // The pick runs an event loop, in which the window may close the film or the tool bar.
    const QPointer<TFilmCanvas> alive(&canvas);
    const QPointer<QWidget> holder(cursorHolder);
    if (holder)
        holder->setCursor(Qt::PointingHandCursor);
    FilmPickResult pick;
    const bool picked
        = entry.AreaSelection ? FilmPicker::PickRange(canvas, pick) : FilmPicker::PickPosition(canvas, pick);
    if (holder)
        holder->unsetCursor();
    // The radiation bar (-1) is no element of the component.
    if (!picked || pick.First < 0 || !alive)
        return false;
    const QStringList pickList = PostProcPickList(alive->PlayedSource(), pick);
    if (pickList.isEmpty())
        return false;
    return entry.Start(0, QStringLiteral("open"), &pickList, filmFile);
}

void BuildViewerPostProcs(TFormMainPlintor& window, TPostProcs& list, const QString& programFolder)
{
    window.BuildPostProcessors([&window, &list, programFolder](QMenu* menu, QToolBar* bar, int host) {
        const QPointer<QToolBar> toolBar(bar);
        FillPostProcMenus(
            list, host, { menu, bar, {} },
            [&window, &list, toolBar](int index) {
                TMDIChild* child = window.ActiveChild();
                if (!child || !child->Canvas)
                    return;
                // A copy: the film window may close while the pick waits.
                const QString filmFile = child->FileName;
                PostProcPick(list, index, *child->Canvas, filmFile, toolBar.data());
            },
            programFolder);
    });
}
