// SPDX-License-Identifier: MIT
// Grid generation of a component: the three ways to subdivide its layers, the element lists, the element
// flags and the placement of the monitor positions.
#include "GridSubdivision.h"
#include "LayerThickness.h"
#include "NumericText.h"
#include "TBauteil_LSR.h"
#include "TextTranslation.h"

#include <cmath>
#include <limits>

namespace {

// This bound applies twice: to the element count of one manual subdivision when its text is
// parsed, and to the component's total in ManualPath. Exceeding only the total makes the grid
// invalid without naming a layer.
constexpr int kMaxManualElements = 1000000;

QString Trimmed(double value, int width, int decimals)
{
    return qstr::FloatToTrimmedText(value, width, decimals, false, SystemDecimalComma());
}

// A generated run as a subdivision record: its numbers and the texts shown for them.
void AddRun(TkolUnterteilung_LS& list, const SubdivisionRun& run)
{
    auto sub = std::make_unique<Tunterteilung>();
    sub->SetDouble(Tunterteilung::fThicknessDouble, run.thickness);
    // The small integer field cannot hold more than 32767, so larger counts are clamped there.
    // Count and the text keep the full number: 40000 elements are stored as 32767 in the field but
    // as 40000 in Count, which is what BuildElements reads.
    sub->SetSmallInt(Tunterteilung::fElementCountInteger, int16_t(std::min(run.count, 32767)));
    sub->SetDouble(Tunterteilung::fExpFactorDouble, run.factor);
    sub->Count = run.count;
    sub->GrowthFactor = run.factor;
    sub->SetString(Tunterteilung::fThickness, Trimmed(run.thickness, 10, 5));
    sub->SetString(Tunterteilung::fElementCount, QString::number(run.count));
    sub->SetString(Tunterteilung::fExpFactor, Trimmed(run.factor, 9, 4));
    list.Add(std::move(sub));
}

bool ParseThickness(const TSchicht& layer, double& value)
{
    return ParseLayerThickness(layer.GetString(TSchicht::fThickness), value);
}

// Stores the runs the library grid yields for each layer. An unreadable thickness does not stop
// the generation: the runs are still stored, but the grid stays invalid. A library error comes
// back through `libraryText`, with GridValid left false as GenerateGrid set it.
void LibraryPath(TBauteil_LSR& c, QString& libraryText)
{
    const int n0 = GridClassElementCount(
        c.GetSmallInt(TBauteil_LS::fGridID), c.GetSmallInt(TBauteil_LS::fNumberOfGridElements));
    std::vector<double> widths;
    bool allValid = true;
    for (int i = 0; i < c.Layers.Count(); ++i) {
        double w = 0;
        if (!ParseThickness(*c.Layer(i), w)) {
            // The placeholder keeps widths[i] aligned with layer i, which the indexing of
            // grid.layers below relies on.
            w = 0;
            allValid = false;
        }
        widths.push_back(w);
    }
    const LibraryGrid grid = GenerateLibraryGrid(widths, c.GetSmallInt(TBauteil_LS::fGridID), n0);
    if (!grid.ok) {
        for (int i = 0; i < c.Layers.Count(); ++i)
            c.Layer(i)->AutoSubdivisions.ClearItems();
        libraryText = QString::fromStdString(grid.error);
        return;
    }
    c.ElementCount = grid.elementCount;
    for (int i = 0; i < c.Layers.Count(); ++i) {
        TSchicht& layer = *c.Layer(i);
        // BuildElementList returns at once for an invalid grid, so the old elements have to go
        // here; otherwise a layer with an unreadable thickness would keep elements that no longer
        // match its new runs.
        layer.Elements.ClearItems();
        layer.AutoSubdivisions.ClearItems();
        for (const SubdivisionRun& run : grid.layers[size_t(i)])
            AddRun(layer.AutoSubdivisions, run);
    }
    // Must be set before the next call, which builds nothing while GridValid is false.
    c.GridValid = allValid;
    c.BuildElementList();
}

// Unlike LibraryPath, this one generates nothing unless every thickness can be read; the runs and
// counts of the layers then stay as they were.
void InternalPath(TBauteil_LSR& c)
{
    const int n0 = GridClassElementCount(
        c.GetSmallInt(TBauteil_LS::fGridID), c.GetSmallInt(TBauteil_LS::fNumberOfGridElements));
    std::vector<double> thicknesses;
    // A component without layers starts out invalid, since the loop below would never find a fault
    // in it.
    bool allValid = c.Layers.Count() > 0;
    for (int i = 0; i < c.Layers.Count(); ++i) {
        double t = 0;
        // The parse stands left of the && so that it also runs for the layers after a failed one.
        allValid = ParseThickness(*c.Layer(i), t) && allValid;
        thicknesses.push_back(t);
    }
    if (allValid) {
        const InternalGrid grid = GenerateInternalGrid(thicknesses, n0);
        for (int i = 0; i < c.Layers.Count(); ++i) {
            TSchicht& layer = *c.Layer(i);
            layer.AutoSubdivisions.ClearItems();
            layer.ElementCount = 0;
            for (const SubdivisionRun& run : grid.layers[size_t(i)]) {
                AddRun(layer.AutoSubdivisions, run);
                layer.ElementCount += run.count;
            }
        }
        c.ElementCount = grid.elementCount;
        c.GridValid = true;
    }
    // Without valid thicknesses this does nothing, because GenerateGrid has already set GridValid
    // to false.
    c.BuildElementList();
}

// How far the manual subdivisions of a layer may miss its thickness, relative to it: both are typed or
// converted texts of ten characters, and widths written in the other system's display precision (3.498 +
// 3.498 in of a 0.1777 m layer, shown as 6.99606 in; 0.10000005 + 0.10000005 m of a 7.87402 in layer,
// shown as 0.2 m) miss it by a few millionths. A subdivision typed wrong misses it by far more.
constexpr double kManualSumTolerance = 1e-4;
// Below this the two agree whatever the layer (the check's former absolute bound).
constexpr double kManualSumFloor = 1e-7;

// The manual subdivisions of every layer; the name of the first layer whose subdivisions cannot be read or
// do not fill it goes to `failedLayer`.
void ManualPath(TBauteil_LSR& c, QString& failedLayer)
{
    c.ElementCount = 0;
    // `valid` covers the whole component, `layerValid` the current layer. After the first fault
    // the remaining layers only get their element count reset to 0, so `failedLayer` keeps the
    // first name.
    bool valid = true;
    int64_t total = 0;
    for (int i = 0; i < c.Layers.Count(); ++i) {
        TSchicht& layer = *c.Layer(i);
        double thickness = 0;
        bool layerValid = ParseThickness(layer, thickness);
        double sum = 0;
        layer.ElementCount = 0;
        for (int j = 0; j < layer.ManualSubdivisions.Count() && layerValid && valid; ++j) {
            Tunterteilung& sub = *layer.ManualSubdivisions.At(j);
            double t = 0, q = 1;
            int32_t n = 0;
            // The lower bound of 1e-8 also guarantees a sum above zero once a subdivision has been
            // read, which the division by `sum` further down depends on.
            if (!qstr::ParseFloatRange(sub.GetString(Tunterteilung::fThickness), t, 1e-8, 1e10)
                || !qstr::ParseIntRange(
                    1, kMaxManualElements, sub.GetString(Tunterteilung::fElementCount).trimmed(), n)
                || !qstr::ParseFloatRange(sub.GetString(Tunterteilung::fExpFactor), q, 0.2, 2.5)) {
                layerValid = false;
                break;
            }
            sub.SetDouble(Tunterteilung::fThicknessDouble, t);
            sub.SetSmallInt(Tunterteilung::fElementCountInteger, int16_t(std::min<int32_t>(n, 32767)));
            sub.SetDouble(Tunterteilung::fExpFactorDouble, q);
            sub.Count = n;
            sub.GrowthFactor = q;
            sum += t;
            layer.ElementCount += n;
            total += n;
        }
        if (!valid)
            continue;
        // The subdivisions must fill the layer: within the tolerance they do, and where they miss it by more
        // than the floor their elements are sized to fill it exactly.
        const double miss = std::fabs(sum - thickness);
        // For a thickness of 0.2 the bound is 2e-5: subdivisions of 0.09999 and 0.1 miss it by
        // 1e-5 and pass, while a sum of 0.1999 misses it by 1e-4 and fails. Below a thickness of
        // 0.001 the floor is the larger of the two. A layer without subdivisions fails as well.
        if (!layerValid || layer.ManualSubdivisions.Count() == 0
            || miss > std::max(kManualSumFloor, kManualSumTolerance * thickness)) {
            valid = false;
            failedLayer = layer.Material.GetString(TDB_Material::fName);
            continue;
        }
        if (miss > kManualSumFloor) {
            for (int j = 0; j < layer.ManualSubdivisions.Count(); ++j) {
                Tunterteilung& sub = *layer.ManualSubdivisions.At(j);
                // Only the numeric thickness is scaled; the typed text stays as the user entered
                // it. With 0.09999 and 0.1 in a layer of 0.2 the factor is 0.2 / 0.19999, giving
                // about 0.099995 and 0.100005, which add up to 0.2.
                sub.SetDouble(Tunterteilung::fThicknessDouble,
                    sub.GetDouble(Tunterteilung::fThicknessDouble) * thickness / sum);
            }
        }
    }
    // The total is summed in 64 bits, as some 2150 subdivisions of a million elements each would
    // exceed an int; the stored count is capped at the largest int.
    c.ElementCount = int(std::min<int64_t>(total, std::numeric_limits<int>::max()));
    // A component without layers has no grid to run on.
    c.GridValid = valid && c.Layers.Count() > 0 && total <= kMaxManualElements;
    c.BuildElementList();
}

} // namespace

// Lays the elements of all runs end to end, with centres measured from the layer's left edge.
// `layerNumber` counts from 1. The sizes come from the numeric fields and Count, not from the
// shown texts, so one of the three paths must have filled those first.
bool TSchicht::BuildElements(int layerNumber, int layerCount, bool automatic)
{
    Elements.ClearItems();
    TkolUnterteilung_LS& list = automatic ? AutoSubdivisions : ManualSubdivisions;
    double position = 0;
    int count = 0;
    for (int j = 0; j < list.Count(); ++j) {
        Tunterteilung& sub = *list.At(j);
        const SubdivisionRun run { sub.GetDouble(Tunterteilung::fThicknessDouble), sub.Count,
            sub.GrowthFactor };
        // The outer runs of the component are sized differently from inner ones because they hold
        // a surface element. A single layer with a single run is both first and last.
        const bool atLeft = layerNumber == 1 && j == 0;
        const bool atRight = layerNumber == layerCount && j == list.Count() - 1;
        const RunPlace place = atLeft && atRight ? RunPlace::Both
            : atLeft                             ? RunPlace::FirstOfComponent
            : atRight                            ? RunPlace::LastOfComponent
                                                 : RunPlace::Inner;
        double first = 0;
        // A rejected run ends the build with the elements of the earlier runs already in the list;
        // BuildElementList answers the false result by withdrawing GridValid.
        if (!FirstElementSize(run, place, first))
            return false;
        sub.FirstElementSize = first;
        // The sizes form a geometric series: a first size of 1, factor 2 and 3 elements give 1, 2
        // and 4, the last being 1 * 2^2.
        sub.LastElementSize = first * std::pow(run.factor, run.count - 1);
        sub.SetString(Tunterteilung::fThicknessFirstElement, Trimmed(sub.FirstElementSize, 9, 4));
        sub.SetString(Tunterteilung::fThicknessLastElement, Trimmed(sub.LastElementSize, 9, 4));
        // The surface element's centre lies on the surface: half of it reaches beyond the component.
        if (atLeft)
            position = -first / 2;
        // For a surface run with first size 0.002 and factor 1.5, position starts at -0.001 and
        // the first centre is 0. Position then moves to 0.001, the size grows to 0.003 and the
        // second centre is 0.0025.
        double size = first;
        for (int e = 0; e < run.count; ++e) {
            auto element = std::make_unique<TunterteilungEl>();
            element->Size = size;
            element->Centre = position + size / 2;
            position += size;
            size *= run.factor;
            Elements.Add(std::move(element));
        }
        count += run.count;
    }
    ElementCount = count;
    return true;
}

// The limit is read from the thickness text again; when it cannot be read, PlaceMonitorPositions
// leaves every position of the layer unplaced.
bool TSchicht::MonitorDepthLimit(double& depth) const
{
    return ParseLayerThickness(GetString(fThickness), depth);
}

// Moves each monitor position to the element whose centre is nearest to the depth entered. It
// needs the element list of BuildElements, and must run before MarkGridElements, which counts the
// flags set here.
void TSchicht::PlaceMonitorPositions(bool firstLayer, bool lastLayer)
{
    for (int e = 0; e < Elements.Count(); ++e)
        Elements.At(e)->SetBoolean(TunterteilungEl::fHasMonitorPosition, false);
    double thickness = 0;
    const bool thicknessValid = MonitorDepthLimit(thickness);
    // The component's surface elements are no candidates. In a single layer of 10 elements the
    // indices 1 to 8 remain; in a first layer holding just its surface element the range is empty
    // and the position stays unplaced.
    const int from = firstLayer ? 1 : 0;
    const int to = lastLayer ? Elements.Count() - 2 : Elements.Count() - 1;
    for (int i = 0; i < MonitorPositions.Count(); ++i) {
        Tmonitorpos& m = *MonitorPositions.At(i);
        // Every position starts as unplaced, so each `continue` below leaves dashes and index -1
        // instead of the result of an earlier grid.
        m.SetString(Tmonitorpos::fRealDepthInLayer, QStringLiteral("---"));
        m.SetString(Tmonitorpos::fElementID, QStringLiteral("---"));
        m.ElementIndex = -1;
        double depth = 0;
        if (!thicknessValid
            || !qstr::ParseFloatRange(m.GetString(Tmonitorpos::fDepthInLayer), depth, 0, thickness))
            continue;
        int best = -1;
        for (int e = from; e <= to; ++e) {
            // The strict comparison lets the lower index win a tie: with centres at 1 and 3, a
            // depth of 2 goes to the element at 1.
            if (best < 0
                || std::fabs(Elements.At(e)->Centre - depth) < std::fabs(Elements.At(best)->Centre - depth))
                best = e;
        }
        if (best < 0)
            continue;
        TunterteilungEl& element = *Elements.At(best);
        element.SetBoolean(TunterteilungEl::fHasMonitorPosition, true);
        // The depth reported is the element's centre, which may differ from the depth entered. The
        // number shown counts from 1 within the layer, while ElementIndex counts from 0.
        m.SetString(Tmonitorpos::fRealDepthInLayer, Trimmed(element.Centre, 10, 5));
        m.SetString(Tmonitorpos::fElementID, QString::number(best + 1));
        m.ElementIndex = best;
    }
    // Positions that landed in the same element all get the copy mark. The test for a non-negative
    // index keeps unplaced positions, which share -1, from being taken for copies of each other.
    for (int i = 0; i < MonitorPositions.Count(); ++i) {
        Tmonitorpos& a = *MonitorPositions.At(i);
        for (int j = i + 1; j < MonitorPositions.Count() && a.ElementIndex >= 0; ++j) {
            Tmonitorpos& b = *MonitorPositions.At(j);
            if (b.ElementIndex != a.ElementIndex)
                continue;
            const QString copy
                = QString::number(a.ElementIndex + 1) + TranslateText(QStringLiteral(" (copy)"));
            a.SetString(Tmonitorpos::fElementID, copy);
            b.SetString(Tmonitorpos::fElementID, copy);
        }
    }
}

// Can only withdraw GridValid, never grant it. The loop goes on after a failing layer, so the
// others still get their elements.
void TBauteil_LSR::BuildElementList()
{
    if (!GridValid)
        return;
    const int count = Layers.Count();
    for (int i = 0; i < count; ++i) {
        if (!Layer(i)->BuildElements(i + 1, count, GetBoolean(fIsAutoGrid)))
            GridValid = false;
    }
}

bool GenerateGrid(TBauteil_LSR& component, QString& errorText)
{
    // Has to come first: LibraryPath on an error and InternalPath on an unreadable thickness leave
    // the flag alone, and an old true would then pass for success.
    component.GridValid = false;
    errorText.clear();
    QString libraryText;
    QString failedLayer;
    const bool automatic = component.GetBoolean(TBauteil_LS::fIsAutoGrid);
    if (automatic && component.GetBoolean(TBauteil_LS::fEnhancedGridGenerator))
        LibraryPath(component, libraryText);
    else if (automatic)
        InternalPath(component);
    else
        ManualPath(component, failedLayer);

    const int count = component.Layers.Count();
    // Tested after the chosen path has built the elements, since a run rejected there also makes
    // the grid invalid. Monitor positions are placed only on a valid grid.
    if (component.GridValid) {
        for (int i = 0; i < count; ++i)
            component.Layer(i)->PlaceMonitorPositions(i == 0, i == count - 1);
        return true;
    }
    const QString lineFeed = QStringLiteral("\n");
    // The library's own text, or the layer whose manual subdivisions do not fit it, between the two lines.
    QString detail = libraryText;
    if (!failedLayer.isEmpty())
        detail = TranslateFormat(QStringLiteral("Layer: %s"), failedLayer);
    // The filling replaces the "%s" marker: a plain line break without a detail, otherwise the
    // detail on a line of its own.
    const QString filling = detail.isEmpty() ? lineFeed : lineFeed + detail + lineFeed;
    errorText = TranslateText(QStringLiteral("Grid could not be defined"))
        + TranslateFormat(QStringLiteral("%sCheck Thicknesses and Meshing values"), filling);
    return false;
}

// Counts sources and monitor points and flags the two surface elements. ElementAtDepth relies on
// that flag, so source depths can be resolved only after this step.
void MarkGridElements(TBauteil_LSR& component)
{
    component.SourceCount = 0;
    int marked = 0;
    const int count = component.Layers.Count();
    for (int i = 0; i < count; ++i) {
        TSchicht& layer = *component.Layer(i);
        component.SourceCount += layer.Sources.Count();
        for (int e = 0; e < layer.Elements.Count(); ++e) {
            TunterteilungEl& element = *layer.Elements.At(e);
            element.SetBoolean(TunterteilungEl::fIsFirstLastElement, false);
            if (element.GetBoolean(TunterteilungEl::fHasMonitorPosition))
                ++marked;
        }
    }
    // The two surfaces always count as monitor points, so three flagged elements give 5. Elements
    // are counted, not positions: two positions sharing an element add one.
    component.MonitorPointCount = 2 + marked;
    if (count == 0)
        return;
    for (TunterteilungEl* surface : { component.Layer(0)->Elements.At(0),
             component.Layer(count - 1)->Elements.At(component.Layer(count - 1)->Elements.Count() - 1) }) {
        // A layer without elements may supply no surface element, which is then passed over.
        if (!surface)
            continue;
        surface->SetBoolean(TunterteilungEl::fHasMonitorPosition, false);
        surface->SetBoolean(TunterteilungEl::fIsFirstLastElement, true);
    }
}

// Drops the error text, so GridValid is what tells a caller of a failure. The marking runs in
// either case, which keeps the source and monitor counts up to date with the lists the layers
// hold.
void BuildGrid(TBauteil_LSR& component)
{
    QString ignored;
    GenerateGrid(component, ignored);
    MarkGridElements(component);
}
