// SPDX-License-Identifier: MIT
// Layer source checks, source definitions of a run, course-file reader and the source table.
#include "LayerSources.h"

#include "FileBounds.h"
#include "FileRoutines.h"
#include "NumericText.h"
#include "SourceTexts.h"
#include "TTabelaRys.h"
#include "TextTranslation.h"
#include "Trys_Objekt.h"
#include "UnitSystem.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <vector>

namespace {

// These numbers select the quantity in ConvertUnits, CurrentToSI and QuantityUnitText, so they
// must agree with the numbering used there.
constexpr int32_t kQuantityLength = 0;
constexpr int32_t kQuantityWaterContent = 6;
constexpr int32_t kQuantityHeight = 18;
constexpr int32_t kQuantityQ50 = 48;
constexpr int32_t kQuantityPressure = 49;
constexpr int32_t kQuantityMoistureLoad = 50;

TSourceData g_defaultSourceData;
// Not owned: SetSourceData merely swaps the pointer, so an installed object has to outlive its
// installation. While this is null, the default data above is in use.
TSourceData* g_installedSourceData = nullptr;

// "invalid input (<item>)" with both parts translated.
QString InvalidItem(const char* item)
{
    return TranslateText("invalid input") + QStringLiteral(" (") + TranslateText(item) + QLatin1Char(')');
}

bool Parse(const TSource& s, int field, double& value, double minimum, double maximum)
{
    return qstr::ParseFloatRange(s.GetString(field), value, minimum, maximum);
}

// Maximum water saturation taken as the pore volume filled with water: porosity × 1000 kg/m³, in the
// current unit system.
double MaximumWaterSaturation(const TDB_Material& material)
{
    double porosity = 0;
    // A porosity that cannot be read or lies outside 0..1 counts as 0, which yields a maximum of 0
    // instead of an error. A porosity of 0.2 gives 200 kg/m³.
    if (!qstr::ParseFloatRange(material.GetString(TDB_Material::fPorosity), porosity, 0, 1))
        porosity = 0;
    const double si = porosity * 1000.0;
    return IsIPUnits() ? ConvertUnits(kQuantityWaterContent, false, si) : si;
}

// The longest line a course file may hold; anything longer is no course line.
constexpr qint64 kMaxLineLength = 4096;

// Carries no data: ReadTwoColumnFile throws it for any bad line, and its single handler builds the
// message from the line counter.
class ReadError { };

} // namespace

TSourceData& CurrentSourceData()
{
    return g_installedSourceData ? *g_installedSourceData : g_defaultSourceData;
}

// Returns the previously installed pointer so that a caller can put it back afterwards; null
// switches back to the default data.
TSourceData* SetSourceData(TSourceData* data)
{
    TSourceData* previous = g_installedSourceData;
    g_installedSourceData = data;
    return previous;
}

// Finds the first element whose right edge reaches the depth, measured from the layer's left edge.
// With a surface element of 0.02 followed by 0.02 and 0.03 the edges lie at 0.01, 0.03 and 0.06,
// so a depth of 0.02 gives index 1. The surface flags of MarkGridElements must be set before.
int ElementAtDepth(const TkolUnterteilungEl_LS& elements, double depth)
{
    double sum = 0;
    for (int i = 0; i < elements.Count(); ++i) {
        const TunterteilungEl& e = *elements.At(i);
        // A surface element reaches half its size beyond the component.
        sum += e.GetBoolean(TunterteilungEl::fIsFirstLastElement) ? 0.5 * e.Size : e.Size;
        // The small allowance absorbs rounding in the sum, so a depth lying on an edge belongs to
        // the element that ends there and does not slip into the next one.
        if (sum >= depth - 1e-12)
            return i;
    }
    // A depth beyond the last edge gives the last element, and an empty list gives -1, which
    // CheckLayerSources treats as no element.
    return elements.Count() - 1;
}

// Turns the depth texts into element indices within the layer: one depth for spread 0, a range for
// spread 1, the whole layer otherwise. On a fault the indices are not assigned and ErrorText tells
// which field is wrong.
bool CheckSourcePosition(TSource& source, const TkolUnterteilungEl_LS& elements, double thickness)
{
    // The fields as the source dialog labels them, the limit as a number field shows it, with its unit.
    const SourceTexts& texts = ProcessSourceTexts();
    QString limit = qstr::FloatToGeneralText(thickness, 6);
    if (SystemDecimalSeparator() == QLatin1Char(','))
        limit.replace(QLatin1Char('.'), QLatin1Char(','));
    const QString range = QStringLiteral(" [0..") + limit + QLatin1Char(' ')
        + QuantityUnitText(kQuantityLength) + QStringLiteral("])");
    // Opens the parenthesis that `range`, or the last message of the range case, closes again.
    const QString invalid = TranslateText("invalid input") + QStringLiteral(" (");
    double start = 0, end = 0;
    switch (source.Spread()) {
    case 0:
        if (!Parse(source, TSource::fDepthInLayer1, start, 0, thickness)) {
            source.ErrorText = invalid + texts.depthInLayer + range;
            return false;
        }
        source.FirstElementInLayer = source.LastElementInLayer = ElementAtDepth(elements, start);
        return true;
    case 1: {
        bool ok = true;
        // The end depth is checked before the start depth, so when both are wrong the message
        // about the start is the one that remains.
        const bool endOk = Parse(source, TSource::fDepthInLayer2, end, 0, thickness);
        if (!endOk) {
            source.ErrorText = invalid + texts.endDepthInLayer + range;
            ok = false;
        }
        const bool startOk = Parse(source, TSource::fDepthInLayer1, start, 0, thickness);
        if (!startOk) {
            source.ErrorText = invalid + texts.startDepthInLayer + range;
            ok = false;
        }
        // Compared only when both depths could be read. Equal depths are accepted and select a
        // single element.
        if (startOk && endOk && end < start) {
            source.ErrorText = invalid + texts.endDepthInLayer + QStringLiteral(" < ")
                + texts.startDepthInLayer + QLatin1Char(')');
            ok = false;
        }
        if (ok) {
            source.FirstElementInLayer = ElementAtDepth(elements, start);
            source.LastElementInLayer = ElementAtDepth(elements, end);
        }
        return ok;
    }
    default:
        // Spread 3 passes through here too; CheckLayerSources then replaces its range by that of
        // the whole component. In a layer without elements the range becomes 0 to -1, which is
        // empty.
        source.FirstElementInLayer = 0;
        source.LastElementInLayer = elements.Count() - 1;
        return true;
    }
}

// The rate stays -1 wherever no constant rate applies: for other kinds of source and for an air
// change with a nonzero transient ID.
bool CheckAirChangeRate(TSource& source)
{
    source.AirChangeRate = -1;
    if (source.Kind() != TSource::kAirChange || source.GetLongInt(TSource::fTransientID) != 0)
        return true;
    if (Parse(source, TSource::fAchValue, source.AirChangeRate, 0, 10000))
        return true;
    // Resets whatever the failed parse may have written, so that -1 keeps meaning "no rate".
    source.AirChangeRate = -1;
    source.ErrorText = InvalidItem("Air Change Rate");
    return false;
}

// Applies to heat and moisture sources of type 1. The text is a percentage while the stored value
// is a share: 25 becomes 0.25. Where it does not apply or cannot be read, the value is -1.
bool CheckFraction(TSource& source)
{
    source.FractionValue = -1;
    if (source.Kind() == TSource::kAirChange || source.Type() != 1)
        return true;
    double percent = 0;
    if (Parse(source, TSource::fFraction, percent, 0, 100)) {
        source.FractionValue = percent / 100.0;
        return true;
    }
    source.ErrorText = TranslateText("invalid input") + QStringLiteral(" (") + TranslateText("Fraction")
        + QStringLiteral(" [0..100])");
    return false;
}

bool CheckInfiltration(TSource& source)
{
    source.Q50 = source.StackHeight = source.Overpressure = -1;
    if (source.Kind() != TSource::kMoisture || source.Type() != 2)
        return true;
    // All three inputs are parsed even after a fault, and the message of the last faulty one stays
    // in ErrorText.
    bool ok = true;
    if (!Parse(source, TSource::fQ50Value, source.Q50, 0, 1000)) {
        source.ErrorText = InvalidItem("Envelope Infiltration Q50");
        ok = false;
    }
    if (!Parse(source, TSource::fAirHeight, source.StackHeight, 0, 1000)) {
        source.ErrorText = InvalidItem("Stack Height");
        ok = false;
    }
    // Negative pressures are allowed, so -1 may be a real input here as well as the mark for "not
    // set". BuildSourceData therefore goes by kind and type, not by the sign.
    if (!Parse(source, TSource::fAdditionalOverpressure, source.Overpressure, -1000, 1000)) {
        source.ErrorText = InvalidItem("Mechanical Ventilation Overpressure");
        ok = false;
    }
    return ok;
}

// Gives a mask of exactly twelve characters: a longer one is cut, a three-character one gets nine
// 'F's appended and an empty one becomes twelve 'F's.
QString SetMonthMask(const QString& mask)
{
    QString padded = mask.left(12);
    while (padded.size() < 12)
        padded.append(QLatin1Char('F'));
    return padded;
}

bool CheckMoistureLoad(TSource& source)
{
    source.MoistureLoad = -1;
    // Set before the early return because BuildSourceData copies the mask for every source,
    // whatever its kind.
    source.MonthMask = SetMonthMask(source.GetString(TSource::fDryingBufferMonths));
    if (source.Kind() != TSource::kMoisture || source.Type() != 3)
        return true;
    const int id = source.GetLongInt(TSource::fDryingBufferID);
    if (id == 1 || id == 2) {
        // The two preset loads are SI values. MoistureLoad is kept in the current unit system like
        // a typed value, since BuildSourceData converts it to SI later; without the conversion
        // here a preset would be converted once too often in IP units.
        const double si = id == 1 ? 100.0 : 250.0;
        source.MoistureLoad = IsIPUnits() ? ConvertUnits(kQuantityMoistureLoad, false, si) : si;
        return true;
    }
    if (Parse(source, TSource::fDryingBuffer, source.MoistureLoad, 0, 1e10))
        return true;
    source.MoistureLoad = -1;
    source.ErrorText = InvalidItem("Extra Moisture Load");
    return false;
}

// Only clip ID 3 uses a typed value; for IDs 1 and 2 ClippingWaterContent derives the limit from
// the material, so there is no input to check.
bool CheckClipping(TSource& source)
{
    source.ClipValue = -1;
    if (source.Kind() != TSource::kMoisture || source.GetLongInt(TSource::fSourceTermClipID) != 3)
        return true;
    if (Parse(source, TSource::fSourceTermClipValue, source.ClipValue, 0, 1000))
        return true;
    source.ClipValue = -1;
    source.ErrorText = InvalidItem("Source Term Clipping");
    return false;
}

bool CheckSourceFile(TSource& source, bool readFiles)
{
    const int kind = source.Kind();
    // Air change sources read a file when their transient ID is 1, heat and moisture sources when
    // their type is 0. Any other source passes without its file name being looked at.
    const bool needsFile
        = kind == TSource::kAirChange ? source.GetLongInt(TSource::fTransientID) == 1 : source.Type() == 0;
    if (!needsFile)
        return true;
    const QString fileName = source.GetString(TSource::fFileName);
    // Without a name there is nothing to look for: the user is told to choose a file instead of being
    // told that a file without a name is missing.
    if (fileName.trimmed().isEmpty()) {
        source.ErrorText = TranslateText("No file chosen.");
        return false;
    }
    if (!QFileInfo(fileName).isFile()) {
        source.ErrorText
            = TranslateFormat(QStringLiteral("File: %s%snot found."), fileName, QStringLiteral(" "));
        return false;
    }
    // Without `readFiles` the existence of the file is enough; its contents, which take a full
    // read, are left unchecked.
    if (!readFiles)
        return true;
    QString error;
    // Passing no series makes the reader validate the lines without collecting points.
    if (ReadTwoColumnFile(fileName, nullptr, error))
        return true;
    source.ErrorText = error;
    return false;
}

// Stops at the first failing check, so the later ones do not run and their fields keep earlier
// values. CheckLayerSources runs all of them instead.
bool CheckSource(TSource& source, const TkolUnterteilungEl_LS& elements, bool readFiles, double thickness)
{
    return CheckSourcePosition(source, elements, thickness) && CheckAirChangeRate(source)
        && CheckFraction(source) && CheckInfiltration(source) && CheckMoistureLoad(source)
        && CheckClipping(source) && CheckSourceFile(source, readFiles);
}

// Checks every source of one layer and finds those that claim the same element. `firstElement` is
// the component index of the layer's first element, counted from 0. `errorText` ends up with the
// message of the last faulty source, and the return value is true only when it stayed empty.
bool CheckLayerSources(
    TSchicht& layer, int firstElement, int componentElementCount, QString& errorText, bool readFiles)
{
    errorText.clear();
    // A negative count would turn into a huge size when converted for the vectors below.
    const int b = std::max(componentElementCount, 0);
    // The source (index into the layer's list) that claimed each element of the component; -1 free.
    std::vector<int> heat(size_t(b), -1), moisture(size_t(b), -1);
    // Without a valid thickness the limit is so large that a depth is not rejected merely for
    // lying beyond the layer.
    const double thickness = layer.ThicknessValid ? layer.ThicknessValue : 1e10;
    auto fail = [&](const QString& message) {
        errorText = message;
        layer.ErrorText = message;
    };
    for (int i = 0; i < layer.Sources.Count(); ++i) {
        TSource& s = *layer.Sources.At(i);
        // The checks write this text only on a fault, so an empty text after all of them means the
        // source passed. It must be cleared first, or an old fault would count again.
        s.ErrorText.clear();
        CheckSourcePosition(s, layer.Elements, thickness);
        // Taken right after the position check, so it reflects the position alone. Faults found by
        // the later checks show in ErrorText, while an overlap also clears this flag.
        s.Valid = s.ErrorText.isEmpty();
        CheckSourceFile(s, readFiles);
        if (s.Spread() == 3) {
            s.FirstElement = 0;
            s.LastElement = b - 1;
        } else {
            // Shifts layer indices to component indices: index 3 in a layer starting at 10 becomes
            // 13. A negative index stays -1 and is not shifted into a valid range.
            s.FirstElement = s.FirstElementInLayer < 0 ? -1 : s.FirstElementInLayer + firstElement;
            s.LastElement = s.LastElementInLayer < 0 ? -1 : s.LastElementInLayer + firstElement;
        }
        CheckAirChangeRate(s);
        CheckFraction(s);
        CheckInfiltration(s);
        CheckMoistureLoad(s);
        CheckClipping(s);
        const QString name = s.GetString(TSource::fName);
        // A faulty source claims no elements, so it causes no further overlap messages for the
        // sources after it.
        if (!s.ErrorText.isEmpty()) {
            fail(s.ErrorText + QStringLiteral("\r\n") + TranslateText("Source") + QStringLiteral(" \"") + name
                + QLatin1Char('"'));
            continue;
        }
        const int kind = s.Kind();
        for (int e = std::max(s.FirstElement, 0); e <= s.LastElement && e < b; ++e) {
            // A heat source claims the heat list, a moisture source the moisture list and an air
            // change source both. Heat and moisture may therefore share an element, while an air
            // change source overlaps with either.
            std::vector<int>* fields[2] = { kind != TSource::kMoisture ? &heat : nullptr,
                kind != TSource::kHeat ? &moisture : nullptr };
            for (std::vector<int>* field : fields) {
                if (!field)
                    continue;
                int& owner = (*field)[size_t(e)];
                // The stored owner is the index of the earlier source, which lets the message name
                // both. The two breaks end the search at the first conflict, giving one overlap
                // message per source.
                if (owner >= 0 && owner != i) {
                    s.ErrorText = TranslateText("overlapping sources") + QStringLiteral("\r\n") + name
                        + QStringLiteral("\r\n") + layer.Sources.At(owner)->GetString(TSource::fName);
                    s.Valid = false;
                    fail(s.ErrorText);
                    break;
                }
                owner = i;
            }
            if (!s.ErrorText.isEmpty())
                break;
        }
    }
    return errorText.isEmpty();
}

// Returns the limit in the current unit system, or -1 for no limit. For ID 3 it relies on
// CheckClipping having filled ClipValue before.
double ClippingWaterContent(const TSource& source, const TDB_Material& material)
{
    switch (source.GetLongInt(TSource::fSourceTermClipID)) {
    case 1:
        return MaximumWaterSaturation(material);
    case 2: {
        // The last point of the storage function in force, as the layer's validation left it. A table
        // of fewer than two points has no such point: then the free saturation is estimated from the
        // maximum, as for a single-point function.
        const std::vector<TXYR>& points = material.CalcTables[1].Points;
        if (points.size() >= 2)
            return points.back().y;
        // With a porosity of 0.2 the maximum is 200 kg/m³ and this estimate 9.4 kg/m³.
        return 0.047 * MaximumWaterSaturation(material);
    }
    case 3:
        return source.ClipValue;
    default:
        return -1;
    }
}

// Works in two passes: all layers are checked first, and only if `fill` is set and no fault was
// found are the definitions written. A failed check therefore leaves the current source data as it
// was. `fill` also decides whether the source files are read or just looked up.
bool BuildSourceData(const TlistaSchicht& layers, bool fill, QString& errorText)
{
    errorText.clear();
    // The total has to be known before the first check, because a source spread over the whole
    // component refers to elements of later layers.
    int b = 0;
    for (int i = 0; i < layers.Count(); ++i)
        b += layers.At(i)->Elements.Count();
    int a = 0;
    for (int i = 0; i < layers.Count(); ++i) {
        TSchicht& layer = *layers.At(i);
        QString text;
        CheckLayerSources(layer, a, b, text, fill);
        // Each call clears its own text, so a fault is copied only when present; otherwise a later
        // layer without faults would erase it.
        if (!text.isEmpty())
            errorText = text;
        // Moves the start index to the next layer: after layers of 10 and 5 elements the third one
        // starts at 15.
        a += layer.Elements.Count();
    }
    if (!fill || !errorText.isEmpty())
        return errorText.isEmpty();

    TSourceData& data = CurrentSourceData();
    data.clear();
    for (int i = 0; i < layers.Count(); ++i) {
        const TSchicht& layer = *layers.At(i);
        for (int j = 0; j < layer.Sources.Count(); ++j) {
            const TSource& s = *layer.Sources.At(j);
            TSourceDate d;
            d.name = s.GetString(TSource::fName).toStdString();
            d.fileName = s.GetString(TSource::fFileName).toStdString();
            d.IP = s.GetBoolean(TSource::fIsFileInIP);
            // The size before the append is this entry's own index, so the IDs run from 0 across
            // all layers.
            d.layerSourceId = int32_t(data.size());
            d.kind = s.Kind();
            d.type = s.Type();
            d.airChangeOrigin = s.GetLongInt(TSource::fAchOriginID);
            d.transient = s.GetLongInt(TSource::fTransientID);
            d.spread = s.Spread();
            // Solver nodes: node 1 is the exterior air, so grid element e (0-based) is node e + 2.
            d.firstElement = s.FirstElement + 2;
            d.lastElement = s.LastElement + 2;
            d.fraction = s.FractionValue;
            d.airChangeRate = s.AirChangeRate;
            const double clip = s.Kind() == TSource::kMoisture ? ClippingWaterContent(s, layer.Material) : -1;
            // Negative marks skip the conversion here and in the similar lines below: a converted
            // -1 would be scaled to another negative number in IP units and no longer equal the
            // mark.
            d.limit = clip < 0 ? -1 : CurrentToSI(kQuantityWaterContent, clip);
            d.q50 = s.Q50 < 0 ? -1 : CurrentToSI(kQuantityQ50, s.Q50);
            d.stackHeight = s.StackHeight < 0 ? -1 : CurrentToSI(kQuantityHeight, s.StackHeight);
            // -1 is an admissible overpressure: the value is converted whenever the model applies.
            d.overpressure = s.Kind() == TSource::kMoisture && s.Type() == 2
                ? CurrentToSI(kQuantityPressure, s.Overpressure)
                : -1;
            d.moistureLoad = s.MoistureLoad < 0 ? -1 : CurrentToSI(kQuantityMoistureLoad, s.MoistureLoad);
            d.monthMask = s.MonthMask.toStdString();
            data.push_back(std::move(d));
        }
    }
    return true;
}

// Checks a file of two numbers per line and, if `series` is given, turns it into the points of a
// step curve. On failure the series is empty and `errorText` names the fault.
bool ReadTwoColumnFile(const QString& fileName, QList<QPointF>* series, QString& errorText)
{
    errorText.clear();
    if (series)
        series->clear();
    if (!QFileInfo(fileName).isFile()) {
        errorText = TranslateText("File not found");
        return false;
    }
    // A library has no lines to check, so it passes with the series left empty.
    if (fileName.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        return true; // a user source library
    QByteArray bytes;
    // The whole file is read up to a size limit before parsing. A failed read is reported with the
    // same text as a missing file.
    if (!ReadRegularFile(fileName, kMaxPointTableBytes, bytes)) {
        errorText = TranslateText("File not found");
        return false;
    }
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    constexpr double kLimit = 2147483647.0;
    int lineNumber = 0; // over the non-empty lines
    double previousX = 0;
    bool first = true;
    try {
        while (!file.atEnd()) {
            // One byte more than the limit is requested, so that a longer line shows up as a piece
            // without a line end.
            QByteArray raw = file.readLine(kMaxLineLength + 1);
            // The last line may lack its line end, so reaching the end of the file also counts as
            // complete.
            const bool complete = raw.endsWith('\n') || file.atEnd();
            // Tabs separate like blanks; line ends belong to no value. Any other control byte, or a line
            // longer than a course line can be, makes the file no course file.
            QString line;
            line.reserve(raw.size());
            bool binary = false;
            for (char c : raw) {
                // Printable ASCII from 0x20 to 0x7e is kept. Bytes of accented letters or of a
                // byte order mark fall outside and make the line invalid.
                const auto u = static_cast<unsigned char>(c);
                if (c == '\t')
                    line.append(QLatin1Char(' '));
                else if (c == '\r' || c == '\n')
                    continue;
                else if (u < 0x20 || u >= 0x7f)
                    binary = true;
                else
                    line.append(QLatin1Char(c));
            }
            if (line.trimmed().isEmpty() && !binary && complete)
                continue;
            // Counted before the tests below so that a message names the faulty line itself.
            ++lineNumber;
            if (!complete || binary)
                throw ReadError();
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            double x = 0, y = 0;
            if (parts.size() != 2)
                throw ReadError();
            // x rises by at least one second (1/3600 h) from line to line.
            const double xMin = first ? -kLimit : previousX + 1.0 / 3600.0;
            // After an x of 1 the next one must be at least about 1.000278, so repeated or falling
            // values are rejected along with text that is no number.
            if (!qstr::ParseFloatRange(parts[0], x, xMin, kLimit)
                || !qstr::ParseFloatRange(parts[1], y, -kLimit, kLimit))
                throw ReadError();
            // Each line holds its y over the interval that ends at its x. Lines "1 5" and "2 7"
            // give the points (0,5), (1,5), (1,7), (2,7). A line with x = 0 has no interval before
            // it and adds no points, but still sets the start of the next one.
            if (series && x != 0) {
                series->append(QPointF(first ? 0.0 : previousX, y));
                series->append(QPointF(x, y));
            }
            previousX = x;
            first = false;
        }
    } catch (const ReadError&) {
        // Points of the lines before the fault are dropped, so a caller never gets a partial
        // curve.
        if (series)
            series->clear();
        errorText = TranslateText("Read Error") + QLatin1Char('\r') + TranslateText("File") + QLatin1Char(' ')
            + fileName + QLatin1Char('\r') + TranslateText("Line") + QLatin1Char(' ')
            + QString::number(lineNumber);
        return false;
    }
    return true;
}

// Builds the rows in a fixed order: kind, position, then what applies to that kind. Inputs appear
// as the texts the user entered, not as parsed numbers, so they show even when a check rejected
// them.
QStringList SourceDetailRows(const TSource& source, const TSchicht& layer)
{
    const SourceTexts& texts = ProcessSourceTexts();
    const SourceEditorCaptions captions = TranslatedSourceEditorCaptions();
    // QStringList::value returns an empty string for an index outside the list, so an unexpected
    // ID leaves a gap in the row instead of reading past the end.
    auto option = [](const QStringList& list, int index) { return list.value(index); };
    const QString lengthUnit
        = QStringLiteral(" [") + QuantityUnitText(kQuantityLength) + QStringLiteral("]: ");
    const int kind = source.Kind();
    const int type = source.Type();
    QStringList rows;

    QString kindText;
    if (kind == TSource::kHeat) {
        kindText = texts.heatSource;
    } else if (kind == TSource::kMoisture) {
        kindText = texts.moistureSource;
        if (type == 2)
            kindText += QStringLiteral("; ") + option(captions.moistureSourceTypes, 2);
    } else {
        kindText = texts.airChangeSource + QLatin1Char(' ')
            + option(captions.airChangeOrigins, source.GetLongInt(TSource::fAchOriginID));
    }
    rows << kindText;

    switch (source.Spread()) {
    case 0:
        rows << texts.depthInLayer + lengthUnit + source.GetString(TSource::fDepthInLayer1);
        break;
    case 1:
        rows << texts.startDepthInLayer + lengthUnit + source.GetString(TSource::fDepthInLayer1);
        rows << texts.endDepthInLayer + lengthUnit + source.GetString(TSource::fDepthInLayer2);
        break;
    case 2:
        rows << captions.wholeLayer;
        break;
    default:
        rows << TranslateText("Whole Component");
        break;
    }

    const QString file = source.GetString(TSource::fFileName);
    if (kind == TSource::kAirChange) {
        if (source.GetLongInt(TSource::fTransientID) == 0)
            rows << texts.airChanges + QStringLiteral(" [1/h]: ") + source.GetString(TSource::fAchValue);
        else
            rows << texts.airChangeFromFile + QStringLiteral(": ") + file;
        // Clipping applies to moisture sources only, so an air change source ends here and a heat
        // source after its file or fraction row.
        return rows;
    }
    if (type == 0) {
        rows << (kind == TSource::kHeat ? texts.heatTransientFromFile : texts.moistureTransientFromFile)
                + QStringLiteral(": ") + file;
    } else if (type == 1) {
        rows << (kind == TSource::kHeat ? texts.fractionOfSolarRadiation : texts.fractionOfDrivingRain)
                + QStringLiteral(" [%]: ") + source.GetString(TSource::fFraction);
    }
    if (kind != TSource::kMoisture)
        return rows;
    const int clipId = source.GetLongInt(TSource::fSourceTermClipID);
    QString clipValue = QStringLiteral("---");
    if (clipId == 3) {
        clipValue = source.GetString(TSource::fSourceTermClipValue);
    } else if (clipId != 0) {
        // For the limits derived from the material the number is computed now, in the current unit
        // system that the unit text of this row names. A typed limit is shown as entered, and ID 0
        // keeps the dashes.
        const double w = ClippingWaterContent(source, layer.Material);
        clipValue = qstr::FloatToTrimmedText(w, 10, 2, false, SystemDecimalComma());
    }
    rows << captions.clipping + QStringLiteral(": ") + option(captions.clippingOptions, clipId)
            + QStringLiteral(" [") + QuantityUnitText(kQuantityWaterContent) + QStringLiteral("]: ")
            + clipValue;
    if (type == 2) {
        rows << texts.envelopeInfiltrationQ50 + QStringLiteral(" [") + QuantityUnitText(kQuantityQ50)
                + QStringLiteral("]: ") + source.GetString(TSource::fQ50Value);
        rows << texts.stackHeight + QStringLiteral(" [") + QuantityUnitText(kQuantityHeight)
                + QStringLiteral("]: ") + source.GetString(TSource::fAirHeight);
        rows << texts.mechanicalVentilationOverpressure + QStringLiteral(" [")
                + QuantityUnitText(kQuantityPressure) + QStringLiteral("]: ")
                + source.GetString(TSource::fAdditionalOverpressure);
    }
    return rows;
}

// `y` is both input and result: it enters as the top of the heading and leaves as the bottom of
// the table. A layer without sources draws nothing and leaves it unchanged.
void DrawSourceTable(const TSchicht& layer, Trys_Objekt& drawing, double x, double& y)
{
    if (layer.Sources.Count() == 0)
        return;
    TranslateSourceTexts();
    drawing.NewLine(0.5, 3, y);
    drawing.SetTextAlignment(0, 0);
    drawing.SetFontStyle(3, true);
    drawing.TextOut(layer.Material.GetString(TDB_Material::fName), x, y);
    drawing.SetDefaultFontStyle();
    drawing.NewLine(0.5, 0.5, y);
    drawing.SetY(y);

    TTabelaRys table(QString(), x, y, 0.65, 0.65, drawing);
    // The order of these two calls fixes the column numbers, 0 for the name and 1 for the details,
    // used when wrapping and writing cells.
    table.AddColumn(TranslateText("Name"), 5, 0.2, 0.2);
    table.AddColumn(TranslateText("Type"), 12, 0.2, 0.2);
    // A text longer than its cell goes on over the next lines of the cell (a long source name, the
    // clipping line with its option text and unit), so that nothing is cut.
    std::vector<std::pair<QStringList, QStringList>> rows;
    // All cells are wrapped before the table begins, because BeginTable takes the total number of
    // rows. A source needs as many rows as its longer cell: a name of one line beside five detail
    // lines adds 5.
    int rowCount = 0;
    for (int i = 0; i < layer.Sources.Count(); ++i) {
        const TSource& s = *layer.Sources.At(i);
        QStringList details;
        for (const QString& detail : SourceDetailRows(s, layer))
            details << table.WrapCellText(1, detail);
        rows.emplace_back(table.WrapCellText(0, s.GetString(TSource::fName)), details);
        rowCount += int(std::max(rows.back().first.size(), details.size()));
    }
    table.BeginTable(rowCount, 0);
    for (const auto& [name, details] : rows) {
        // The shorter of the two cells runs out first, and its remaining rows stay empty.
        for (qsizetype line = 0; line < std::max(name.size(), details.size()); ++line) {
            table.NewRow();
            if (line < name.size())
                table.CellText(0, name[line], 0, true);
            if (line < details.size())
                table.CellText(1, details[line], 0, true);
        }
        // Drawn once after the last row of a source, so that its wrapped lines stay together as
        // one block.
        table.RowLine();
    }
    // The caller's position and the drawing's own are both moved, so whatever is drawn next by
    // either starts below the table.
    y = table.RowBottom();
    drawing.SetY(y);
}
