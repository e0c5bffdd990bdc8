// SPDX-License-Identifier: MIT
// Sortable lists of numbers (TVektor) and of points (TRealKurve, TStringKurve); each list owns its values.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

struct TSPoint {
    QString X;
    QString Y;
    bool operator==(const TSPoint&) const = default;
};

struct TRPoint {
    double X = 0;
    double Y = 0;
    bool operator==(const TRPoint&) const = default;
};

TRPoint RealPoint(double x, double y);
TSPoint StringPoint(const QString& x, const QString& y);

// Thrown by TVektor for an index outside the list, like the list's own index error.
class EListError : public std::exception {
public:
    explicit EListError(int index);
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

// Base of all lists: the keep-sorted flag. While it is on, every insertion re-sorts the list;
// switching it on sorts at once, switching it off leaves the order.
class TListe {
public:
    explicit TListe(bool keepSorted = false);
    virtual ~TListe() = default;
    TListe(const TListe&) = delete;
    TListe& operator=(const TListe&) = delete;

    virtual int Count() const = 0;
    bool IsEmpty() const { return Count() == 0; }
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool on);
    virtual void Sort() { }
    virtual void Clear() = 0;

protected:
    // Called after every insertion or replacement.
    void Changed();

private:
    bool m_sorted;
};

// A list of numbers, sorted ascending when kept sorted. The associated record is set by its
// users and never owned.
class TVektor : public TListe {
public:
    explicit TVektor(int capacity = 0, bool keepSorted = false);

    int Count() const override { return int(m_values.size()); }
    // Appends a copy; returns the index it was appended at, even when sorting moved it.
    int Add(double value);
    void SetValue(int index, double value);
    double GetValue(int index) const;
    void Scale(double factor);
    // Arithmetic mean of the values first..last (inclusive); (0, 0) means the whole list. False, and
    // `mean` untouched, for an empty list, last < first, first < 0 or last beyond the list.
    bool Mean(int first, int last, double& mean) const;
    void Sort() override;
    void Clear() override;

    const void* AssociatedRecord() const { return m_record; }
    void SetAssociatedRecord(const void* record) { m_record = record; } // not owned
    const std::vector<double>& Values() const { return m_values; }

private:
    std::vector<double> m_values;
    const void* m_record = nullptr;
};

// A list of points with a type code (-1 at creation; the point functions store their function type there).
class TKurve : public TListe {
public:
    explicit TKurve(bool keepSorted = false);

    int TypeCode() const { return m_typeCode; }
    void SetTypeCode(int code) { m_typeCode = code; }

    // Copies another curve; false when it cannot.
    virtual bool Assign(const TKurve& other);
    // Bit 0: X strictly ascends, bit 1: Y strictly ascends; 0 for an empty curve or one that has
    // points that are not numbers.
    int CheckAscending() const;

protected:
    int m_typeCode = -1;
};

class TRealKurve : public TKurve {
public:
    TRealKurve(
        int capacity, const QString& title, uint32_t colour, int penStyle, int lineWidth, int pointSize);
    // Capacity 0, no title, colour white, no line (pen style 5), width 0, no markers.
    static TRealKurve CreateDefault();
    TRealKurve(TRealKurve&&) = default;

    static constexpr int PenStyleClear = 5;

    int Count() const override { return int(m_points.size()); }
    void Add(const TRPoint& point);
    // A copy of the point; (0, 0) outside the curve.
    TRPoint GetPoint(int index) const;
    void Clear() override;
    void Sort() override;
    // From a real curve the points are copied; from a text curve each X and Y is parsed
    // (ParseFloatDef); the first point that does not parse leaves the curve empty and gives false.
    bool Assign(const TKurve& other) override;

    const std::vector<TRPoint>& Points() const { return m_points; }

    QString Title;
    uint32_t Colour = 0xFFFFFF; // Windows colour value
    int PenStyle = PenStyleClear;
    int LineWidth = 0;
    int PointSize = 0; // 0: no markers
    bool IsChanged = false;

private:
    std::vector<TRPoint> m_points;
};

class TStringKurve : public TKurve {
public:
    explicit TStringKurve(int capacity = 0, const QString& title = QString());

    int Count() const override { return int(m_points.size()); }
    void Add(const TSPoint& point);
    // A copy of the point; two empty texts outside the curve.
    TSPoint GetPoint(int index) const;
    void SetPoint(int index, const TSPoint& point);
    void Delete(int index);
    void Clear() override;
    // From a text curve the points are copied; from a real curve the numbers are written in the
    // general format with 4 significant digits; any other curve gives empty points. Always true.
    bool Assign(const TKurve& other) override;

    const std::vector<TSPoint>& Points() const { return m_points; }

    QString Title;

private:
    std::vector<TSPoint> m_points;
};

// The general number format of the curves' texts: fixed notation when the integer digits fit
// the precision and |value| >= 1e-5, else "d.dddE+dddd" with at least `exponentDigits` digits;
// trailing zeros removed; "." as decimal separator.
QString FormatGeneral(double value, int precision, int exponentDigits);
