// SPDX-License-Identifier: MIT
// Initial temperature or water-content profile over the component depth, read from a two-column point file.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// One point of a profile: depth and value.
struct IterPoint {
    double x = 0.0; // depth [m in SI, in in IP]
    double y = 0.0; // temperature or water content
};

// A list of profile points kept sorted by depth; points of equal depth keep their order of insertion.
class TkolekcjaIter {
public:
    // A list takes a point while it holds at most 32000 points.
    static constexpr int32_t MaxPoints = 32001;

    explicit TkolekcjaIter(QString listName)
        : m_listName(std::move(listName))
    {
    }

    const QString& ListName() const { return m_listName; }
    int32_t Count() const { return static_cast<int32_t>(m_points.size()); }
    const IterPoint& At(int32_t index) const { return m_points[static_cast<std::size_t>(index)]; }
    const std::vector<IterPoint>& Points() const { return m_points; }
    void Clear() { m_points.clear(); }

    friend bool InsertSortedPoint(TkolekcjaIter& list, IterPoint point);

private:
    QString m_listName;
    std::vector<IterPoint> m_points;
};

// Inserts the point after the last point whose depth is less than or equal to its depth. False (and the
// point is not inserted) when the list is full (MaxPoints).
bool InsertSortedPoint(TkolekcjaIter& list, IterPoint point);

// The point file of an initial profile, read at construction: per line a depth and a value, separated by
// blanks or tabs, anything after them ignored. Depths are thicknesses, values temperatures (quantity 14) or
// water contents (quantity 6), both in the unit system of the file. The object keeps the points as read
// ("CollectionIter") and converted to SI ("CollectionIterSI"). Bad files are results: OK false and the
// translated ErrorText; nothing raises. The process-wide unit system is the same after the reading as before.
class TIterObjekt {
public:
    // temperature: a temperature profile, else water content; unitSystem: of the file, 0 SI, 1 IP.
    TIterObjekt(bool temperature, const QString& fileName, int32_t unitSystem);

    bool OK() const { return m_ok; }
    const QString& ErrorText() const { return m_errorText; }

    // The value in SI at a depth in SI [m]: the first value before the first point, the last beyond the
    // last point, linear in between. 0 without points (only used when OK).
    double ValueAt(double depth) const;
    // The point of that index in the file's units; false outside 0..PointCount() - 1.
    bool GetPoint(int32_t index, double& x, double& y) const;
    int32_t PointCount() const { return m_filePoints.Count(); }

    const TkolekcjaIter& FilePoints() const { return m_filePoints; }
    const TkolekcjaIter& SIPoints() const { return m_siPoints; }

private:
    void Read(bool temperature, const QString& fileName, int32_t unitSystem);

    bool m_ok = false;
    QString m_errorText;
    TkolekcjaIter m_filePoints { QStringLiteral("CollectionIter") };
    TkolekcjaIter m_siPoints { QStringLiteral("CollectionIterSI") };
};
