// SPDX-License-Identifier: MIT
// The viewer's post-processors: the list for host 5 in the "Result Analysis" menu and on ToolBar2, the
// pick on the active film and the start of a tool with its pick list.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TFilmCanvas;
class TFilmDataSource;
class TFormMainPlintor;
class TPostProcs;
struct FilmPickResult;

// The pick list of a picked element or range (lines "name=value"): "LayerName" (the layer of the first
// element), "BulkDensity" (its density [kg/m³], 5 significant digits), "ElementIndex", "Depth" (the first
// depth [m], 4 significant digits) and, when the last element differs from the first, "ElementIndex2" and
// "Depth2". Numbers take the decimal separator of number texts. Empty for a pick without an element.
QStringList PostProcPickList(const TFilmDataSource& source, const FilmPickResult& pick);

// The viewer's post-processor command for entry `index`: a range pick on the canvas for a tool with
// AreaSelection, else a position pick (`cursorHolder`, when given, shows the hand-point cursor meanwhile);
// then the tool's start with case id 0, the action "open", the pick list and the film file. False when the
// pick was cancelled, picked no element, or the tool did not start.
bool PostProcPick(TPostProcs& list, int index, TFilmCanvas& canvas, const QString& filmFile,
    QWidget* cursorHolder = nullptr);

// Builds the list for host 5 (`programFolder` empty: the application's folder) and its items and buttons
// in the window; a click picks on the active film window. The list (not owned) outlives the window.
void BuildViewerPostProcs(TFormMainPlintor& window, TPostProcs& list, const QString& programFolder = {});
