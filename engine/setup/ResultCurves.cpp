// SPDX-License-Identifier: MIT
// The result curves of a run: course record layout and registration, range widening, profile blocks.
#include "ResultCurves.h"

#include "ResultTempFile.h"
#include "TGrafika_TypLS.h"
#include "TextTranslation.h"

#include <algorithm>
#include <limits>

namespace {

using G = TGrafika_TypLS;
using K = TKurve_TypLS;

constexpr int kMaterialNameLength = 10; // characters of a material name in an interface text

// Registers the course columns one after the other.
class CourseColumns {
public:
    // Holds a reference only, so the graph definitions must outlive this helper.
    explicit CourseColumns(G& grafika)
        : m_g(grafika)
    {
    }
    // The order of the Add calls is the byte layout of the record. Each column takes one 4-byte
    // real, so the next one starts 4 bytes further on.
    void Add(const QString& name, const QString& legend, int unitId, int typeId, int positionIndex = 0)
    {
        AddCourseCurve(m_g, false, false, name, legend, unitId, typeId, positionIndex, m_position);
        m_position += 4;
    }
    int Position() const { return m_position; }

private:
    G& m_g;
    // With the 14-byte head the time lies at byte 14 and the first column, rain, at byte 18. Five
    // short-wave columns later the exterior air temperature lands on 38, the value
    // CourseRecord::ClimateOffset gives without the explicit balance.
    int m_position = ResultTempFile::HeadBytes + 4; // after the elapsed time
};

} // namespace

// The chosen list takes ownership of the new curve. The returned reference points at the curve
// inside that list, which lets WriteProfileBlocks add the range once the values are known.
TKurve_TypLS& AddCourseCurve(TGrafika_TypLS& grafika, bool profileList, bool measured, const QString& name,
    const QString& legend, int unitId, int typeId, int positionIndex, int position)
{
    auto curve = std::make_unique<K>();
    curve->SetString(K::fName, name);
    curve->SetString(K::fLegendName, legend);
    curve->SetLongInt(K::fPosition, position);
    curve->SetBoolean(K::fNum6, false);
    curve->SetDouble(K::fNum7, 1.0);
    curve->SetSmallInt(K::fCurveUnitID, int16_t(unitId));
    curve->SetBoolean(K::fIsMeasuredCurve, measured);
    curve->SetSmallInt(K::fCurveTypeID, int16_t(typeId));
    curve->SetSmallInt(K::fCurvePositionIndex, int16_t(positionIndex));
    return (profileList ? grafika.ProfilesCurves() : grafika.CoursesCurves()).Add(std::move(curve));
}

// With n materials there are n + 1 interfaces, and index i lies between materials i - 1 and i. For
// "Brick" and "Mineral Wool", index 1 gives "Brick - Mineral Wo...".
QString InterfaceText(const QStringList& layerMaterials, int index)
{
    if (index <= 0)
        return TranslateText("Exterior Surface");
    // Together with the test above this keeps both list accesses below in range, also for an empty
    // list, where index 0 still gives the exterior text and index 1 the interior one.
    if (index >= layerMaterials.size())
        return TranslateText("Interior Surface");
    const auto cut = [](const QString& name) {
        return name.size() > kMaterialNameLength ? name.left(kMaterialNameLength) + QStringLiteral("...")
                                                 : name;
    };
    return cut(layerMaterials[index - 1]) + QStringLiteral(" - ") + cut(layerMaterials[index]);
}

QString MonitorPositionText(int k, int count)
{
    QString text = TranslateFormat(QStringLiteral("Monitorpos. %d"), k);
    // The first position is tested before the last, so a single monitor position (k = 1, count =
    // 1) is named as the exterior surface.
    if (k == 1)
        text += TranslateText(" (Exterior Surface)");
    else if (k == count)
        text += TranslateText(" (Interior Surface)");
    return text;
}

// Appends to the course curves without clearing them. The list has to be empty beforehand, because
// Write pairs value i with curve i of the list. Whoever supplies the values must follow the column
// order set here, including the optional groups of the plan.
void CourseRecord::Register(TGrafika_TypLS& grafika, const CourseRecordPlan& plan)
{
    CourseColumns c(grafika);
    c.Add(SideCurveName(QStringLiteral("Rain"), 0), TranslateText("Rain"), 5, 1);
    c.Add(SideCurveName(QStringLiteral("Solar Radiation"), 0), TranslateText("Solar Radiation"), 6, 2);
    c.Add(SideCurveName(QStringLiteral("Direct Solar Radiation"), 0), TranslateText("Direct Solar"), 6, 16);
    c.Add(SideCurveName(QStringLiteral("Diffuse Solar Radiation"), 0), TranslateText("Diffuse Solar"), 6, 17);
    c.Add(SideCurveName(QStringLiteral("Reflected Solar Radiation"), 0), TranslateText("Reflected Solar"), 6,
        18);
    // These five columns move everything behind them by 20 bytes, from 38 to 58 for the exterior
    // air temperature. ClimateOffset has both numbers fixed, so a column added or removed up to
    // this point must be reflected there.
    if (plan.explicitRadiation) {
        c.Add(SideCurveName(QStringLiteral("Counterradiation"), 0), TranslateText("Counterradiation"), 6, 19);
        c.Add(SideCurveName(QStringLiteral("Atmospheric Counterradiation"), 0),
            TranslateText("Atmospheric Counterrad."), 6, 20);
        c.Add(SideCurveName(QStringLiteral("Ground Counterradiation"), 0),
            TranslateText("Ground Counterrad."), 6, 21);
        c.Add(SideCurveName(QStringLiteral("Reflected Atmospheric Counterradiation"), 0),
            TranslateText("Refl. Atm. Counterrad."), 6, 22);
        c.Add(TranslateText("long-wave Emission of Component"), TranslateText("long-wave Emission"), 6, 23);
    }
    c.Add(SideCurveName(QStringLiteral("Exterior Air Temperature"), 0), TranslateText("Exterior Air"), 1, 3);
    c.Add(SideCurveName(QStringLiteral("Relative Humidity"), 0), TranslateText("Exterior Air"), 2, 4);
    c.Add(SideCurveName(QStringLiteral("Interior Air Temperature"), 1), TranslateText("Interior Air"), 1, 5);
    c.Add(SideCurveName(QStringLiteral("Relative Humidity"), 1), TranslateText("Interior Air"), 2, 6);
    c.Add(TranslateText("Air Pressure"), TranslateText("Air Pressure"), 13, 24);
    c.Add(SideCurveName(QStringLiteral("Heat Transfer Coefficient"), 2), TranslateText("Exterior Surface"), 8,
        7);
    c.Add(SideCurveName(QStringLiteral("Vapor Transfer Coefficient"), 2), TranslateText("Exterior Surface"),
        9, 7);
    c.Add(SideCurveName(QStringLiteral("Heat Transfer Coefficient"), 3), TranslateText("Interior Surface"), 8,
        8);
    c.Add(SideCurveName(QStringLiteral("Vapor Transfer Coefficient"), 3), TranslateText("Interior Surface"),
        9, 8);
    // The plan's source names determine the number of columns here, so they must be set before
    // registration. An empty list adds no column.
    for (const QString& source : plan.heatSources)
        c.Add(TranslateText("Heat Source") + QStringLiteral("; ") + source, source, 11, 13);
    for (const QString& source : plan.moistureSources)
        c.Add(TranslateText("Moisture Source") + QStringLiteral("; ") + source, source, 12, 14);
    // The loop includes the upper bound because the interfaces outnumber the layers by one: two
    // layers give faces 0, 1 and 2, hence twelve flux columns. The position index counts from 0
    // here, but from 1 for the monitor positions and layers below.
    if (plan.fluxes)
        for (int face = 0; face <= plan.layerMaterials.size(); ++face) {
            const QString text = InterfaceText(plan.layerMaterials, face);
            const QString inParentheses = QStringLiteral(" (") + text + QLatin1Char(')');
            const QString diff = TranslateText("Diff.");
            const QString cap = TranslateText("Cap.");
            c.Add(TranslateText("Heat Flux") + inParentheses, text, 4, -1, face);
            c.Add(TranslateText("Moisture Flux") + inParentheses, text, 10, -1, face);
            c.Add(TranslateText("Moisture Flux") + QLatin1Char(' ') + diff + inParentheses,
                diff + QLatin1Char(' ') + text, 10, -1, face);
            c.Add(TranslateText("Moisture Flux") + QLatin1Char(' ') + cap + inParentheses,
                cap + QLatin1Char(' ') + text, 10, -1, face);
        }
    if (plan.monitorPositions)
        for (int k = 1; k <= plan.monitorCount; ++k) {
            const QString text = MonitorPositionText(k, plan.monitorCount);
            const QString inParentheses = QLatin1Char('(') + text + QLatin1Char(')');
            c.Add(TranslateFormat(QStringLiteral("Temperature %s"), inParentheses), text, 1, 9, k);
            c.Add(TranslateFormat(QStringLiteral("Relative Humidity %s"), inParentheses), text, 2, 10, k);
            c.Add(TranslateFormat(QStringLiteral("Vapor Pressure %s"), inParentheses), text, 13, 15, k);
        }
    if (plan.layerWaterContents) {
        for (int layer = 0; layer < plan.layerMaterials.size(); ++layer)
            c.Add(TranslateText("Water Content : ") + plan.layerMaterials[layer], plan.layerMaterials[layer],
                3, 11, layer + 1);
        c.Add(TranslateText("Total Water Content"), TranslateText("whole construction"), 7, 12);
    }
    // The time is part of the distance from the head but is not a value, hence the minus 1.
    // Example: two layers, three monitor positions, no sources and no explicit balance give 14 +
    // 12 + 9 + 3 = 38 columns. The position then stands at 18 + 152 = 170, and (170 - 14) / 4 - 1
    // = 38.
    m_valueCount = (c.Position() - ResultTempFile::HeadBytes) / 4 - 1;
    // Drops the remembered curve pointers of an earlier registration, so the next Write reads the
    // ranges of the new curves afresh.
    m_ranges.clear();
    // Needs m_valueCount from above, since RecordBytes is computed from it; 38 values give 156
    // bytes. The field has 16 bits, so a record must stay below 32768 bytes.
    grafika.SetSmallInt(G::fBlockCountCourses, int16_t(RecordBytes()));
}

void CourseRecord::Write(
    ResultTempFile& file, TGrafika_TypLS& grafika, double hours, std::span<const double> values)
{
    // The time opens the record and has no curve of its own, which is why the value index below
    // starts at 0 with the first registered curve.
    file.Write(float(hours));
    Tkol_pKurve_TypLS& curves = grafika.CoursesCurves();
    m_ranges.resize(std::size_t(std::max(m_valueCount, 0)));
    for (int i = 0; i < m_valueCount; ++i) {
        // A filler 0 keeps the record at its registered length, so later records stay at their
        // expected offsets. It also takes part in the range of its curve like a real value.
        const double value = i < int(values.size()) ? values[std::size_t(i)] : 0.0;
        file.Write(float(value));
        K* curve = curves.At(i);
        // The value is already in the file at this point, so a missing curve costs only the range
        // and does not shift the columns.
        if (!curve)
            continue;
        // The range widens to min(stored, value) and max(stored, value); storing the stored value again
        // changes nothing, so only a value beyond it is stored (and the stored form read back).
        Range& range = m_ranges[std::size_t(i)];
        // Entries created by the resize hold a null curve, so the first record loads the range the
        // curve already stores. Later records compare against this copy and avoid reading the
        // curve again.
        if (range.curve != curve)
            range = { curve, curve->GetDouble(K::fYMinValue), curve->GetDouble(K::fYMaxValue) };
        // A NaN fails both this comparison and the one below, so it goes into the file but leaves
        // the range alone.
        if (value < range.min) {
            curve->SetDouble(K::fYMinValue, value);
            range.min = curve->GetDouble(K::fYMinValue);
        }
        if (range.max < value) {
            curve->SetDouble(K::fYMaxValue, value);
            range.max = curve->GetDouble(K::fYMaxValue);
        }
    }
}

// Each call adds three curves and three consecutive blocks. With 100 nodes in a newly created
// file, the first profile's blocks start at bytes 14, 414 and 814, and the next profile's at 1214.
void WriteProfileBlocks(ResultTempFile& file, TGrafika_TypLS& grafika, int profileNumber,
    const QString& dateText, std::span<const double> temperature,
    std::span<const double> relativeHumidityPercent, std::span<const double> waterContent)
{
    const QString inParentheses = QLatin1Char('(') + dateText + QLatin1Char(')');
    const struct {
        const char* format;
        int unitId;
        std::span<const double> values;
    } blocks[] = {
        { "Temperature %s", 1, temperature },
        { "Relative Humidity %s", 2, relativeHumidityPercent },
        { "Water Content %s", 3, waterContent },
    };
    for (const auto& block : blocks) {
        // The curve has to be registered before its values are written, because the file position
        // at this moment is the offset of the block's first value.
        K& curve = AddCourseCurve(grafika, true, false,
            TranslateFormat(QString::fromLatin1(block.format), inParentheses), dateText, block.unitId, 0,
            profileNumber, int(file.Position()));
        // The limits start at opposite extremes so that the first ordinary value replaces both,
        // also when the values are all negative.
        double lo = std::numeric_limits<double>::max();
        double hi = std::numeric_limits<double>::lowest();
        for (double v : block.values) {
            file.Write(float(v));
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // An empty block keeps its curve but gets no range; otherwise the extreme starting limits
        // would be stored as if they were data.
        if (!block.values.empty()) {
            curve.SetDouble(K::fYMinValue, lo);
            curve.SetDouble(K::fYMaxValue, hi);
        }
    }
}
