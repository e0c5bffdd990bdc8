// SPDX-License-Identifier: MIT
// Initial temperature or water-content profile over the component depth, read from a two-column point file.
#include "TIterObjekt.h"

#include "FileBounds.h"
#include "FileRoutines.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr int32_t QuantityThickness = 0;
constexpr int32_t QuantityWaterContent = 6;
constexpr int32_t QuantityTemperature = 14;

// The run time's text reading treats every control character and the blank as a separator.
bool IsSeparator(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// Reads the number texts of a point file: numbers separated by blanks, tabs and line ends.
class NumberReader {
public:
    explicit NumberReader(std::string_view text)
        : m_text(text)
    {
    }

    // True at the end of the text or when only separators remain.
    bool AtEnd()
    {
        while (m_pos < m_text.size() && IsSeparator(m_text[m_pos]))
            ++m_pos;
        return m_pos >= m_text.size();
    }

    // The next number; false for a text that is no number and at the end of the text.
    bool Next(double& value)
    {
        if (AtEnd())
            return false;
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && !IsSeparator(m_text[m_pos]))
            ++m_pos;
        std::string_view token = m_text.substr(start, m_pos - start);
        if (!token.empty() && token.front() == '+')
            token.remove_prefix(1);
        const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
        return result.ec == std::errc() && result.ptr == token.data() + token.size() && std::isfinite(value);
    }

    // Skips the rest of the current line.
    void SkipLine()
    {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n')
            ++m_pos;
        if (m_pos < m_text.size())
            ++m_pos;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

QString Quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

bool InsertSortedPoint(TkolekcjaIter& list, IterPoint point)
{
    if (list.Count() >= TkolekcjaIter::MaxPoints)
        return false;
    // After the last point of smaller or equal depth: equal depths keep their file order.
    const auto at = std::upper_bound(list.m_points.begin(), list.m_points.end(), point.x,
        [](double x, const IterPoint& p) { return x < p.x; });
    list.m_points.insert(at, point);
    return true;
}

TIterObjekt::TIterObjekt(bool temperature, const QString& fileName, int32_t unitSystem)
{
    Read(temperature, fileName, unitSystem);
}

void TIterObjekt::Read(bool temperature, const QString& fileName, int32_t unitSystem)
{
    // The file's unit system is current while the file is read; the scope restores the previous one on
    // every path out of this function.
    UnitSystemScope units(unitSystem);
    const int32_t quantity = temperature ? QuantityTemperature : QuantityWaterContent;
    const TQuantityInfo info = GetQuantityInfo(quantity);

    if (!QFileInfo::exists(fileName)) {
        m_errorText = TranslateFormat(QStringLiteral("File \"%s\" does not exist."), fileName);
        return;
    }
    QFile file;
    if (!OpenRegularFile(file, fileName, kMaxPointTableBytes)) {
        m_errorText = TranslateText(QStringLiteral("File ")) + Quoted(fileName) + QLatin1Char('\n')
            + TranslateText(QStringLiteral("cannot be opened."));
        return;
    }
    QByteArray bytes;
    const bool readFailed = !ReadBounded(file, kMaxPointTableBytes, bytes);
    file.close();

    NumberReader reader(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    bool failed = readFailed;
    bool tooMany = false;
    while (!failed && !reader.AtEnd()) {
        double x = 0.0;
        double y = 0.0;
        // A line is taken when both numbers read, the depth is not negative and the value lies in the
        // quantity's admissible range; the first line that fails fails the whole file. Numbers are read as
        // the run time reads them, across line ends; a file that ends before the value fails (it is not
        // taken as 0).
        if (!reader.Next(x) || !reader.Next(y) || x < 0.0 || y < info.m_minimum || y > info.m_maximum) {
            failed = true;
            break;
        }
        reader.SkipLine();
        if (!InsertSortedPoint(m_filePoints, { x, y })
            || !InsertSortedPoint(
                m_siPoints, { CurrentToSI(QuantityThickness, x), CurrentToSI(quantity, y) })) {
            failed = true;
            tooMany = true;
        }
    }

    m_ok = !failed && m_filePoints.Count() > 0;
    if (tooMany) {
        // The list cannot take the whole profile: dropping the rest would shorten it silently.
        m_errorText = TranslateFormat(
            QStringLiteral("File \"%s\" holds more than %d points."), fileName, TkolekcjaIter::MaxPoints);
    } else if (!m_ok) {
        m_errorText = TranslateText(QStringLiteral("read error from")) + Quoted(fileName);
    }
    if (!m_ok) {
        m_filePoints.Clear();
        m_siPoints.Clear();
    }
}

double TIterObjekt::ValueAt(double depth) const
{
    const auto& p = m_siPoints.Points();
    if (p.empty())
        return 0.0;
    if (p.size() == 1 || depth <= p.front().x)
        return p.front().y;
    if (depth >= p.back().x)
        return p.back().y;
    // The first point at or beyond the depth; its predecessor lies strictly before it, so the segment has a
    // positive length: y = y0 + (y1 - y0) (d - x0) / (x1 - x0).
    const auto upper = std::lower_bound(
        p.begin(), p.end(), depth, [](const IterPoint& point, double d) { return point.x < d; });
    const IterPoint& b = *upper;
    const IterPoint& a = *(upper - 1);
    return a.y + (b.y - a.y) * (depth - a.x) / (b.x - a.x);
}

bool TIterObjekt::GetPoint(int32_t index, double& x, double& y) const
{
    if (index < 0 || index >= m_filePoints.Count())
        return false;
    x = m_filePoints.At(index).x;
    y = m_filePoints.At(index).y;
    return true;
}
