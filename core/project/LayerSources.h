// SPDX-License-Identifier: MIT
// Checks of the layer sources, the flattened source definitions handed to a run, the reader of the
// two-column course files and the table of a layer's sources on a page.
#pragma once

#include "ScopedInstall.h"
#include "SourceDefinition.h"
#include "TSchicht.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

class Trys_Objekt;

// The source definitions of the current component (values SI): the installed array, else a
// process-wide default one.
TSourceData& CurrentSourceData();
// Installs an array (not owned; null puts the default back); returns the previously installed one.
TSourceData* SetSourceData(TSourceData* data);
using ScopedSourceData = ScopedInstall<TSourceData, SetSourceData>;

// The grid element (0-based) of the layer that holds the depth, counted from the layer's left edge;
// elements at a surface of the component count with half their size. Never beyond the last element;
// -1 for a layer without elements.
int ElementAtDepth(const TkolUnterteilungEl_LS& elements, double depth);

// The single checks. Each writes its message into the source's error text on failure and answers
// whether it passed; the derived numbers go into the source's members.
bool CheckSourcePosition(TSource& source, const TkolUnterteilungEl_LS& elements, double thickness);
bool CheckAirChangeRate(TSource& source);
bool CheckFraction(TSource& source);
bool CheckInfiltration(TSource& source);
bool CheckMoistureLoad(TSource& source);
bool CheckClipping(TSource& source);
// A course file where the source needs one; with `readFiles` it is read as well.
bool CheckSourceFile(TSource& source, bool readFiles);
// All checks, stopping at the first failure.
bool CheckSource(TSource& source, const TkolUnterteilungEl_LS& elements, bool readFiles, double thickness);

// A moisture-load month mask padded with "F" to 12 months.
QString SetMonthMask(const QString& mask);

// Checks every source of the layer whose first element within the component is `firstElement`, and
// that no two sources claim an element of the same field (heat or moisture). The last error goes to
// `errorText` and to the layer's error text; answers whether there was none.
bool CheckLayerSources(
    TSchicht& layer, int firstElement, int componentElementCount, QString& errorText, bool readFiles);

// Checks the sources of all layers (reading their files when `fill` is set); with `fill` and no error
// the current source data are rebuilt, one entry per source in layer order. Answers whether there was
// no error; the last layer's error is in `errorText`.
bool BuildSourceData(const TlistaSchicht& layers, bool fill, QString& errorText);

// The clipping water content of a moisture source in the current unit system: -1 for no clipping.
double ClippingWaterContent(const TSource& source, const TDB_Material& material);

// Reads a course file of lines "x y" (x rising by at least one second, in hours). With a series the
// values become a step curve. A ".dll" file is a user source library and is not read. Answers whether
// the file was read without error; the error names the file and the line.
bool ReadTwoColumnFile(const QString& fileName, QList<QPointF>* series, QString& errorText);

// The lines of the type cell of a source in the source table.
QStringList SourceDetailRows(const TSource& source, const TSchicht& layer);
// The table of a layer's sources from (x, y); y receives the position below it. Nothing for a layer
// without sources. [cm]
void DrawSourceTable(const TSchicht& layer, Trys_Objekt& drawing, double x, double& y);
