// SPDX-License-Identifier: MIT
// The result curves of a run in the case's graph definitions: the layout of one course record, the curves
// that describe its columns, the widening of their ranges as records are written, and the profile curves
// of the blocks of the profile file.
#pragma once

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

class ResultTempFile;
class TGrafika_TypLS;
class TKurve_TypLS;

// Appends a curve to the course or the profile curves: name, legend, byte position of its first value,
// 4-byte reals (divisor 1), unit kind, measured flag, curve type and position index.
TKurve_TypLS& AddCourseCurve(TGrafika_TypLS& grafika, bool profileList, bool measured, const QString& name,
    const QString& legend, int unitId, int typeId, int positionIndex, int position);

// What a run writes into each course record besides the climate and surface values.
struct CourseRecordPlan {
    bool explicitRadiation = false; // five long-wave columns after the short-wave ones
    QStringList heatSources; // names, in the solver's order
    QStringList moistureSources;
    bool fluxes = false; // four columns per interface, exterior surface to interior surface
    bool monitorPositions = false; // temperature, relative humidity and vapour pressure per position
    int monitorCount = 0;
    bool layerWaterContents = false; // one column per layer, then the total
    QStringList layerMaterials; // display names of the layers' materials, exterior first
};

// The columns of a course record: the elapsed time at byte 14, then one 4-byte real per registered curve in
// the order of "CoursesCurves".
class CourseRecord {
public:
    // Byte offset of the exterior air temperature: after the short-wave columns, or after the five
    // long-wave ones of an explicit radiation balance.
    static int ClimateOffset(bool explicitRadiation) { return explicitRadiation ? 58 : 38; }

    // Registers the course curves of the plan in record order and sets "BlockCountCourses".
    void Register(TGrafika_TypLS& grafika, const CourseRecordPlan& plan);
    // Values after the time, as registered.
    int ValueCount() const { return m_valueCount; }
    // Bytes of one record, the time included.
    int RecordBytes() const { return 4 * (m_valueCount + 1); }

    // Writes one record (the time [h], then the values in curve order; missing values are written as 0,
    // extra ones are ignored) and widens "YMinValue"/"YMaxValue" of each value's curve.
    void Write(ResultTempFile& file, TGrafika_TypLS& grafika, double hours, std::span<const double> values);

private:
    // The range a curve holds as last stored (read back), so that a record only stores a value that
    // widens it.
    struct Range {
        const TKurve_TypLS* curve = nullptr;
        double min = 0;
        double max = 0;
    };
    int m_valueCount = 0;
    std::vector<Range> m_ranges;
};

// The text naming an interface: "Exterior Surface" for index 0, "Interior Surface" for the last one, else
// the materials on both sides (each cut to 10 characters and "...") joined by " - ".
QString InterfaceText(const QStringList& layerMaterials, int index);
// "Monitorpos. <k>", with " (Exterior Surface)" for the first position, " (Interior Surface)" for the last.
QString MonitorPositionText(int k, int count);

// Writes the three profile blocks (temperature, relative humidity [%], water content) of one profile time
// and registers a curve for each at its file position, ranged by the block's values.
void WriteProfileBlocks(ResultTempFile& file, TGrafika_TypLS& grafika, int profileNumber,
    const QString& dateText, std::span<const double> temperature,
    std::span<const double> relativeHumidityPercent, std::span<const double> waterContent);
