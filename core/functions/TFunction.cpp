// SPDX-License-Identifier: MIT
// Point functions: conversion of their points between the unit systems and their stream format.
#include "TFunction.h"

#include "TPQ.h"
#include "TPQTable.h"

#include <QDataStream>
#include <QIODevice>
#include <limits>
#include <vector>

namespace {

constexpr int kInitialCapacity = 30;
constexpr qsizetype kMaxWordLength = std::numeric_limits<uint16_t>::max();
const QString kZero = QStringLiteral("0");

// What one coordinate of a function type is.
enum class AxisKind { Kept, Quantity, WaterContent };

struct Axis {
    AxisKind kind = AxisKind::Kept;
    int32_t quantity = -1; // index of the quantity table for AxisKind::Quantity
};

struct TypeAxes {
    Axis x;
    Axis y;
};

constexpr Axis kKept { AxisKind::Kept, -1 };
constexpr Axis kWater { AxisKind::WaterContent, 6 };
constexpr Axis Quantity(int32_t index)
{
    return Axis { AxisKind::Quantity, index };
}

// X and Y of the function types 0..10. The Y texts of type 5 belong to no quantity of the table; they are
// kept, so that a unit switch does not erase them.
constexpr TypeAxes kTypes[] = {
    { kKept, kWater }, // 0
    { kWater, Quantity(12) }, // 1 liquid transport coefficient (suction)
    { kWater, Quantity(12) }, // 2 liquid transport coefficient (redistribution)
    { kWater, Quantity(4) }, // 3 thermal conductivity
    { kKept, Quantity(5) }, // 4 water vapour diffusion resistance factor
    { Quantity(0), kKept }, // 5 over thickness
    { Quantity(14), Quantity(27) }, // 6 moisture load over temperature
    { Quantity(14), Quantity(14) }, // 7 temperature over temperature
    { Quantity(14), kKept }, // 8
    { kKept, Quantity(28) }, // 9 moisture generation rate
    { Quantity(14), kKept }, // 10
};
constexpr uint32_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);

// Converts one text of an axis from the current system into `destSystem`; a text that cannot be
// converted is kept and the result is false.
bool ConvertText(const Axis& axis, const QString& text, int32_t destSystem, int32_t waterContentForm,
    int32_t destFormOf5, const TPQ* bulkDensitySource, QString& result)
{
    result = text;
    switch (axis.kind) {
    case AxisKind::Kept:
        return true;
    case AxisKind::Quantity: {
        const int32_t destForm = axis.quantity == 5 ? destFormOf5 : kFormDirect;
        return PQConvertText(axis.quantity, text, PQUnitSystem(), kFormDirect, destSystem, destForm, result);
    }
    case AxisKind::WaterContent: {
        TPQWaterContent water(false, QString(), bulkDensitySource);
        QString setError;
        water.SetTextIn(PQUnitSystem(), kWaterContentVolume, setError, text);
        QString getError;
        QString converted;
        water.GetTextIn(destSystem, waterContentForm, getError, converted);
        // A text that is no number has no other form; it stays as it is.
        double unused = 0.0;
        if (PQParseFloat(text, unused))
            result = converted;
        return setError.isEmpty() && getError.isEmpty();
    }
    }
    return false;
}

// Writes and reads with little-endian numbers, whatever the stream's own byte order; restores it after.
class LittleEndianScope {
public:
    explicit LittleEndianScope(QDataStream& stream)
        : m_stream(stream)
        , m_previous(stream.byteOrder())
    {
        m_stream.setByteOrder(QDataStream::LittleEndian);
    }
    ~LittleEndianScope() { m_stream.setByteOrder(m_previous); }
    LittleEndianScope(const LittleEndianScope&) = delete;
    LittleEndianScope& operator=(const LittleEndianScope&) = delete;

private:
    QDataStream& m_stream;
    QDataStream::ByteOrder m_previous;
};

} // namespace

TFunction::TFunction(int32_t functionType, bool registerIt, const TPQ* bulkDensitySource)
    : TStringKurve(kInitialCapacity, QString())
    , m_bulkDensitySource(bulkDensitySource)
{
    SetTypeCode(functionType);
    if (registerIt) {
        m_registry = &CurrentPQUnitSystem();
        m_registry->AddFunction(this);
    }
}

TFunction::~TFunction()
{
    if (m_registry)
        m_registry->RemoveFunction(this);
}

bool TFunction::AssignConverted(
    const TFunction& source, int32_t destSystem, int32_t waterContentForm, int32_t destFormOf5)
{
    // Copies first: the source may be this curve.
    const int32_t type = source.TypeCode();
    const std::vector<TSPoint> points = source.Points();
    const TPQ* const bulkDensity = source.BulkDensitySource();
    Clear();
    SetTypeCode(type);

    // A type outside 0..10 (also a negative one) has no quantities: the points are taken as they are.
    const uint32_t typeIndex = static_cast<uint32_t>(type);
    if (typeIndex >= kTypeCount) {
        for (const TSPoint& point : points)
            Add(point);
        return true;
    }

    const TypeAxes& axes = kTypes[typeIndex];
    bool ok = true;
    for (const TSPoint& point : points) {
        TSPoint converted;
        ok = ConvertText(axes.x, point.X, destSystem, waterContentForm, destFormOf5, bulkDensity, converted.X)
            && ok;
        ok = ConvertText(axes.y, point.Y, destSystem, waterContentForm, destFormOf5, bulkDensity, converted.Y)
            && ok;
        Add(converted);
    }
    return ok;
}

void TFunction::ConvertUnitSystem()
{
    const int32_t other = PQUnitSystem() == kSystemSI ? kSystemIP : kSystemSI;
    TFunction converted(-1, false, nullptr);
    converted.AssignConverted(*this, other, kWaterContentVolume, kFormDirect);
    // Taken over whatever the success: texts that could not be converted were kept unchanged.
    Assign(converted);
}

bool TFunction::WriteToStream(QDataStream& stream) const
{
    const std::vector<TSPoint>& points = Points();
    // The first point is left out only when it is the ("0", "0") that reading puts back.
    const bool skipFirst = !points.empty() && points.front() == StringPoint(kZero, kZero);
    const size_t first = skipFirst ? 1 : 0;
    const size_t count = points.size() - first;
    if (count > kMaxWordLength)
        return false;
    for (size_t i = first; i < points.size(); ++i) {
        if (points[i].X.size() > kMaxWordLength || points[i].Y.size() > kMaxWordLength)
            return false;
    }

    LittleEndianScope order(stream);
    stream << (skipFirst ? kStreamVersionSkipFirst : kStreamVersionAll) << static_cast<uint16_t>(count);
    for (size_t i = first; i < points.size(); ++i) {
        if (!WriteWordString(stream, points[i].X) || !WriteWordString(stream, points[i].Y))
            return false;
    }
    return stream.status() == QDataStream::Ok;
}

bool TFunction::ReadFromStream(QDataStream& stream)
{
    LittleEndianScope order(stream);
    uint16_t version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (version != kStreamVersionAll && version != kStreamVersionSkipFirst)
        return false;

    std::vector<TSPoint> points;
    if (version == kStreamVersionSkipFirst)
        points.push_back(StringPoint(kZero, kZero));
    uint16_t count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        TSPoint point;
        if (!ReadWordString(stream, point.X) || !ReadWordString(stream, point.Y))
            return false;
        points.push_back(std::move(point));
    }

    Clear();
    for (const TSPoint& point : points)
        Add(point);
    return true;
}

bool TFunction::WriteToStream(QIODevice& device) const
{
    QDataStream stream(&device);
    return WriteToStream(stream);
}

bool TFunction::ReadFromStream(QIODevice& device)
{
    QDataStream stream(&device);
    return ReadFromStream(stream);
}

bool WriteWordString(QDataStream& stream, const QString& text)
{
    if (text.size() > kMaxWordLength)
        return false;
    const QByteArray bytes = text.toLatin1();
    LittleEndianScope order(stream);
    stream << static_cast<uint16_t>(bytes.size());
    if (!bytes.isEmpty() && stream.writeRawData(bytes.constData(), int(bytes.size())) != bytes.size())
        return false;
    return stream.status() == QDataStream::Ok;
}

bool ReadWordString(QDataStream& stream, QString& text)
{
    LittleEndianScope order(stream);
    uint16_t length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok)
        return false;
    QByteArray bytes(length, Qt::Uninitialized);
    if (length > 0 && stream.readRawData(bytes.data(), length) != length) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    text = QString::fromLatin1(bytes);
    return true;
}
