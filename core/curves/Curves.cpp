// SPDX-License-Identifier: MIT
// Sortable lists of numbers and points.
#include "Curves.h"

#include "NumericHelpers.h"
#include "TextTools.h"

#include <algorithm>
#include <string>
#include <string_view>

// Keeps numbers, numeric points and text points in growable lists that share an optional sorted
// state. Adding or replacing an item ends in Changed, which sorts again when that state is on, so
// positions can move after each such call. Curves convert into each other through Assign: text is
// parsed to numbers, and numbers are written as short text by FormatGeneral. Bad indexes are
// handled in two ways: the vector's accessors and the text curve's SetPoint and Delete throw
// EListError, while GetPoint of both curves returns a default point.
TRPoint RealPoint(double x, double y)
{
    return TRPoint { x, y };
}

TSPoint StringPoint(const QString& x, const QString& y)
{
    return TSPoint { x, y };
}

EListError::EListError(int index)
    : m_text("List index out of bounds (" + std::to_string(index) + ")")
{
}

TListe::TListe(bool keepSorted)
    : m_sorted(keepSorted)
{
}

// Switching on sorts the present items at once; switching off leaves them in their current order.
void TListe::SetSorted(bool on)
{
    m_sorted = on;
    if (on)
        Sort();
}

// The whole list is sorted on each change, so a large fill is cheaper with sorting off and
// SetSorted(true) at the end.
void TListe::Changed()
{
    if (m_sorted)
        Sort();
}

// The capacity only reserves memory; the vector starts empty.
TVektor::TVektor(int capacity, bool keepSorted)
    : TListe(keepSorted)
{
    if (capacity > 0)
        m_values.reserve(size_t(capacity));
}

int TVektor::Add(double value)
{
    m_values.push_back(value);
    // This is the position at the end of the list, taken before Changed can move the value.
    const int index = Count() - 1;
    Changed();
    return index;
}

void TVektor::SetValue(int index, double value)
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    m_values[size_t(index)] = value;
    Changed();
}

double TVektor::GetValue(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    return m_values[size_t(index)];
}

void TVektor::Scale(double factor)
{
    for (int i = 0; i < Count(); ++i)
        SetValue(i, GetValue(i) * factor);
}

// A range of 0..0 means all values: for 2, 4, 9 the last index becomes 2 and the mean is 15 / 3 =
// 5. On false, `mean` is left untouched.
bool TVektor::Mean(int first, int last, double& mean) const
{
    if (m_values.empty())
        return false;
    if (first == 0 && last == 0)
        last = Count() - 1;
    if (first < 0 || last < first || last >= Count())
        return false;
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += m_values[size_t(i)];
    mean = sum / double(last - first + 1);
    return true;
}

void TVektor::Sort()
{
    std::sort(m_values.begin(), m_values.end());
}

void TVektor::Clear()
{
    m_values.clear();
    m_record = nullptr;
}

TKurve::TKurve(bool keepSorted)
    : TListe(keepSorted)
{
}

// The base class cannot take over points, so it reports failure and changes nothing.
bool TKurve::Assign(const TKurve&)
{
    return false;
}

// Bit 1 stands for strictly rising X and bit 2 for strictly rising Y; equal neighbours clear the
// bit. The points (0, 5), (1, 5), (2, 7) give 1, and a single point gives 3. The test runs on a
// numeric copy so that text curves work too; an empty curve or unreadable text gives 0.
int TKurve::CheckAscending() const
{
    if (IsEmpty())
        return 0;
    TRealKurve real = TRealKurve::CreateDefault();
    if (!real.Assign(*this))
        return 0;
    bool xUp = true;
    bool yUp = true;
    const auto& p = real.Points();
    for (size_t i = 1; i < p.size(); ++i) {
        xUp = xUp && p[i].X > p[i - 1].X;
        yUp = yUp && p[i].Y > p[i - 1].Y;
    }
    return (xUp ? 1 : 0) | (yUp ? 2 : 0);
}

TRealKurve::TRealKurve(
    int capacity, const QString& title, uint32_t colour, int penStyle, int lineWidth, int pointSize)
    : Title(title)
    , Colour(colour)
    , PenStyle(penStyle)
    , LineWidth(lineWidth)
    , PointSize(pointSize)
{
    if (capacity > 0)
        m_points.reserve(size_t(capacity));
}

TRealKurve TRealKurve::CreateDefault()
{
    return TRealKurve(0, QString(), 0xFFFFFF, PenStyleClear, 0, 0);
}

void TRealKurve::Add(const TRPoint& point)
{
    m_points.push_back(point);
    IsChanged = true;
    Changed();
}

TRPoint TRealKurve::GetPoint(int index) const
{
    if (index < 0 || index >= Count())
        return TRPoint {};
    return m_points[size_t(index)];
}

void TRealKurve::Clear()
{
    m_points.clear();
    IsChanged = true;
}

// Only X is compared, and the stable sort keeps points with equal X in their order of insertion:
// (1, 5), (0, 2), (1, 3) becomes (0, 2), (1, 5), (1, 3).
void TRealKurve::Sort()
{
    std::stable_sort(
        m_points.begin(), m_points.end(), [](const TRPoint& a, const TRPoint& b) { return a.X < b.X; });
}

bool TRealKurve::Assign(const TKurve& other)
{
    // Without this test Clear would empty the source before it is copied.
    if (&other == this)
        return true;
    Clear();
    m_typeCode = other.TypeCode();
    if (auto real = dynamic_cast<const TRealKurve*>(&other)) {
        // Copying through Add lets this curve apply its own sorted state, whatever the order of
        // the source.
        for (const TRPoint& p : real->Points())
            Add(p);
        return true;
    }
    if (auto text = dynamic_cast<const TStringKurve*>(&other)) {
        for (const TSPoint& p : text->Points()) {
            double x = 0;
            double y = 0;
            const bool xOk = ParseFloatDef(p.X, x);
            const bool yOk = ParseFloatDef(p.Y, y);
            // One unreadable number drops the points copied so far, so a failed Assign leaves no
            // partial curve. The type code of the source stays taken over.
            if (!xOk || !yOk) {
                Clear();
                return false;
            }
            Add(RealPoint(x, y));
        }
    }
    return true;
}

TStringKurve::TStringKurve(int capacity, const QString& title)
    : Title(title)
{
    if (capacity > 0)
        m_points.reserve(size_t(capacity));
}

void TStringKurve::Add(const TSPoint& point)
{
    m_points.push_back(point);
    Changed();
}

TSPoint TStringKurve::GetPoint(int index) const
{
    if (index < 0 || index >= Count())
        return TSPoint {};
    return m_points[size_t(index)];
}

void TStringKurve::SetPoint(int index, const TSPoint& point)
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    m_points[size_t(index)] = point;
    Changed();
}

void TStringKurve::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    // Removing a point cannot disturb the order of the rest, so Changed is not needed.
    m_points.erase(m_points.begin() + index);
}

void TStringKurve::Clear()
{
    m_points.clear();
}

// Numbers are written with four significant digits, so converting back does not restore them
// exactly: 1234567 becomes "1.235E+0006".
bool TStringKurve::Assign(const TKurve& other)
{
    if (&other == this)
        return true;
    Clear();
    m_typeCode = other.TypeCode();
    if (auto text = dynamic_cast<const TStringKurve*>(&other)) {
        for (const TSPoint& p : text->Points())
            Add(p);
    } else if (auto real = dynamic_cast<const TRealKurve*>(&other)) {
        for (const TRPoint& p : real->Points())
            Add(StringPoint(FormatGeneral(p.X, 4, 4), FormatGeneral(p.Y, 4, 4)));
    } else {
        // For another kind of curve just the number of points is kept, each with empty texts.
        for (int i = 0; i < other.Count(); ++i)
            Add(TSPoint {});
    }
    return true;
}

QString FormatGeneral(double value, int precision, int exponentDigits)
{
    // The significant-digit form of the numeric helpers, with the exponent written as the curves
    // keep it: always signed and at least `exponentDigits` digits ("1.235E+0006").
    std::string text = FloatToGeneralText(value, std::clamp(precision, 1, 17));
    // A text without an exponent is returned unchanged.
    const auto e = text.find('E');
    if (e != std::string::npos) {
        std::string_view digits(text);
        digits.remove_prefix(e + 1);
        const char sign = digits.front() == '-' ? '-' : '+';
        if (sign == '-')
            digits.remove_prefix(1);
        std::string exponent(digits);
        // The width is a minimum: "6" is padded to "0006" for four digits, and a longer exponent
        // is not cut.
        const auto width = size_t(std::clamp(exponentDigits, 0, 4));
        if (exponent.size() < width)
            exponent.insert(0, width - exponent.size(), '0');
        text = text.substr(0, e + 1) + sign + exponent;
    }
    return QString::fromLatin1(text.c_str());
}
