// SPDX-License-Identifier: MIT
// Field values as text (numbers, currency, date-times) and conversion of a value between two codes.
#include "FieldText.h"

#include "DayNumbers.h"

#include <QDateTime>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

// Converts typed field values to text and back, and from one type code to another. ValueToText and
// TextToValue are the centre: they check that the target fits the code and hand over to the
// number, currency, Boolean, date-time or text helpers. ConvertValue uses them when one side is
// text and otherwise goes through a long double or an int64_t. The array methods reuse the same
// pair by unpacking one element into a temporary holder. Failures differ: a misfit target is a
// logic_error there but a silent return in ConvertValue, bad number text is an ERecordError, and
// an unreadable date becomes the current time.
QString DynArray::ItemText(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("array index out of range");
    if (IsText())
        return m_texts.at(index);
    ValueHolder holder(m_elementCode);
    BytesToValue(m_bytes.data() + size_t(index) * size_t(ElementWidth()), holder.Target(), m_elementCode);
    return ValueToText(holder.Target(), m_elementCode);
}

// A packed element makes a round trip from bytes to holder, through the text conversion, and back
// to bytes. If the conversion throws, m_bytes has not been touched yet.
void DynArray::SetItemText(int index, const QString& text)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("array index out of range");
    if (IsText()) {
        m_texts[index] = m_elementCode == ptcShortString ? text.left(255) : text;
        return;
    }
    ValueHolder holder(m_elementCode);
    // The old value is loaded first because TextToValue leaves a number alone when the text is
    // empty. The element then keeps its value instead of taking the initial content of the holder.
    BytesToValue(m_bytes.data() + size_t(index) * size_t(ElementWidth()), holder.Target(), m_elementCode);
    TextToValue(text, holder.Target(), m_elementCode);
    const std::vector<uint8_t> bytes = ValueToBytes(holder.Target(), m_elementCode);
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + ptrdiff_t(index) * ElementWidth());
}

// ---------------------------------------------------------------------------------------------------
// Numbers as text

template <class F> static QString FormatFloat(F v)
{
    // NaN and the infinities get fixed names that ParseFloatOnce can read again, since from_chars
    // accepts "nan" and "inf" in either case.
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Zero would otherwise count as smaller than 1e-5 and come out with an exponent. The sign
    // needs signbit, because -0.0 == 0 holds.
    if (v == 0)
        return std::signbit(v) ? QStringLiteral("-0") : QStringLiteral("0");
    // General format: plain decimals from 1e-5 up to 1e15, else a mantissa and an exponent ("1.5E20",
    // "1E-6"). The digits are the shortest that read back to the same value.
    const F a = std::fabs(v);
    const bool scientific = a >= F(1e15) || a < F(1e-5);
    char buf[160];
    const auto res = std::to_chars(
        buf, buf + sizeof buf, v, scientific ? std::chars_format::scientific : std::chars_format::fixed);
    std::string s(buf, res.ptr);
    if (scientific) {
        // to_chars writes "1.5e+20" and "1e-06". Dropping the plus and the leading zeros of the
        // exponent gives "1.5E20" and "1E-6".
        const size_t e = s.find('e');
        if (e != std::string::npos) {
            std::string mant = s.substr(0, e);
            std::string ex = s.substr(e + 1);
            bool neg = false;
            if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) {
                neg = ex[0] == '-';
                ex.erase(0, 1);
            }
            while (ex.size() > 1 && ex[0] == '0')
                ex.erase(0, 1);
            s = mant + "E" + (neg ? "-" : "") + ex;
        }
    }
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

QString FloatToText(double value)
{
    return FormatFloat(value);
}

template <class F> static bool ParseFloatOnce(const std::string& s, F& out)
{
    if (s.empty())
        return false;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (*first == '+')
        ++first;
    F v {};
    const auto res = std::from_chars(first, last, v, std::chars_format::general);
    // The whole text must be used up, so "12abc" fails. A number outside the range of F fails as
    // well, such as 1e40 for a float.
    if (res.ec != std::errc() || res.ptr != last)
        return false;
    out = v;
    return true;
}

// "." first; when that fails every "," becomes "." and the text is read again.
template <class F> static bool ParseFloatText(const QString& text, F& out)
{
    // For "1,5" the first reading stops at the comma and the second gives 1.5. "1,234.5" turns
    // into "1.234.5" and fails, so a comma never works as a thousands separator.
    std::string s = text.trimmed().toStdString();
    if (ParseFloatOnce(s, out))
        return true;
    for (char& c : s)
        if (c == ',')
            c = '.';
    return ParseFloatOnce(s, out);
}

// This and the next two functions differ only in the type parsed. Reading straight into the final
// type avoids rounding twice and applies the range of that type. On failure out keeps its value.
bool ParseExtended(const QString& text, long double& out)
{
    return ParseFloatText(text, out);
}
bool ParseDouble(const QString& text, double& out)
{
    return ParseFloatText(text, out);
}
bool ParseSingle(const QString& text, float& out)
{
    return ParseFloatText(text, out);
}

// One T anywhere is enough: "TRUE" and "t" are true, while "FALSE", "1" and an empty text are
// false.
bool TextIsTrue(const QString& text)
{
    return text.contains(QLatin1Char('T'), Qt::CaseInsensitive);
}

// Integer text: optional sign, then decimal digits or "$"/"0x" and hexadecimal digits; blanks around it.
static bool ParseInteger(const QString& text, int64_t& out, bool& hex)
{
    const std::string s = text.trimmed().toStdString();
    size_t i = 0;
    bool negative = false;
    // The sign is taken here because from_chars accepts none for an unsigned type; a second sign
    // therefore fails.
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= s.size())
        return false;
    // Unsigned, so that a full 64-bit pattern fits: "$FFFFFFFFFFFFFFFF" is read whole and becomes
    // -1 in the final cast.
    uint64_t v = 0;
    const auto res = std::from_chars(s.data() + i, s.data() + s.size(), v, hex ? 16 : 10);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return false;
    if (!hex && !negative && v > uint64_t(std::numeric_limits<int64_t>::max()))
        return false;
    if (!hex && negative && v > uint64_t(std::numeric_limits<int64_t>::max()) + 1)
        return false;
    // Subtracting in unsigned arithmetic also works for "-9223372036854775808", whose positive
    // counterpart does not fit in int64_t.
    out = negative ? int64_t(0 - v) : int64_t(v);
    return true;
}

static ERecordError NotAnInteger(const QString& text)
{
    return ERecordError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

// Stores an integer in the width of an integer or Boolean code; a value outside both the signed and the
// unsigned range of that width is an error (a hexadecimal text gives the bit pattern).
static void StoreInteger(int64_t v, const TPTTarget& value, uint16_t code, const QString& textForError)
{
    const int bits = TypeSize(code) * 8;
    // At 64 bits the shift in hi would be undefined, and no check is needed because v already has
    // that width.
    if (bits < 64) {
        // For 8 bits the range is -128 to 255, so -1 and 255 are both accepted and give the same
        // byte, while -129 and 256 throw.
        const int64_t lo = -(int64_t(1) << (bits - 1));
        const int64_t hi = (int64_t(1) << bits) - 1;
        if (v < lo || v > hi)
            throw ERecordError(
                QStringLiteral("'%1' is out of range for a %2-bit value").arg(textForError).arg(bits));
    }
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(uint64_t(v) >> (8 * i));
    BytesToValue(bytes, value, code);
}

// The loads and stores below go by the target's type, which the callers have checked against the code.
static int64_t LoadInteger(const TPTTarget& value, uint16_t)
{
    return std::visit(
        [](auto p) -> int64_t {
            using T = std::remove_pointer_t<decltype(p)>;
            // A wide Boolean comes out as stored, for instance -1, so callers that want a truth
            // value must compare with zero.
            if constexpr (std::is_integral_v<T>) // Booleans included
                return int64_t(*p);
            else
                return 0;
        },
        value);
}

static long double LoadFloat(const TPTTarget& value, uint16_t)
{
    // Currency counts ten-thousandths, so a stored 12500 is returned as 1.25. Integer targets give
    // 0 here and have to be read with LoadInteger.
    return std::visit(
        [](auto p) -> long double {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_floating_point_v<T>)
                return *p;
            else if constexpr (std::is_same_v<T, Real48>)
                return p->ToDouble();
            else if constexpr (std::is_same_v<T, Extended80>)
                return p->ToLongDouble();
            else if constexpr (std::is_same_v<T, Currency>)
                return (long double)(p->value) / 10000.0L;
            else
                return 0;
        },
        value);
}

static void StoreFloat(long double v, const TPTTarget& value, uint16_t)
{
    // Integer and Currency targets match no branch and stay unchanged, which is why ConvertValue
    // stores those by other means.
    std::visit(
        [v](auto p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_floating_point_v<T>)
                *p = T(v);
            else if constexpr (std::is_same_v<T, Real48>)
                *p = Real48::FromDouble(double(v));
            else if constexpr (std::is_same_v<T, Extended80>)
                *p = Extended80::FromLongDouble(v);
        },
        value);
}

// True is every bit set in the wider Boolean codes (255, -1), 1 in code 50.
static void StoreBool(bool b, const TPTTarget& value, uint16_t)
{
    std::visit(
        [b](auto p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, bool>)
                *p = b;
            else if constexpr (std::is_integral_v<T>)
                *p = b ? T(~T(0)) : T(0);
        },
        value);
}

static QString CurrencyToText(int64_t v)
{
    const bool negative = v < 0;
    // Negating in unsigned arithmetic also covers the lowest int64_t, which has no positive
    // counterpart.
    const uint64_t a = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    QString s = QString::number(a / 10000);
    uint64_t frac = a % 10000;
    if (frac != 0) {
        // Padding to four digits keeps the place value: 10050 leaves the fraction 50, which
        // becomes "0050", then "005", and the result is "1.005".
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return negative ? QLatin1Char('-') + s : s;
}

// Currency text: digits with an optional "." or "," and decimals, read exactly (the fifth decimal rounds
// half away from zero); other number forms through the float parser, times 10000, rounded.
static bool TextToCurrency(const QString& text, int64_t& out)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    __int128 units = 0;
    int digits = 0, decimals = 0;
    bool exact = i < t.size(), inFraction = false, roundUp = false;
    for (; i < t.size() && exact; ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            const int d = c.unicode() - '0';
            ++digits;
            if (!inFraction) {
                units = units * 10 + d;
            } else if (decimals < 4) {
                units = units * 10 + d;
                ++decimals;
            } else if (decimals == 4) {
                // The fifth decimal alone decides, and later ones are skipped. "1.23456" collects
                // 12345 units and is rounded to 12346, that is 1.2346.
                roundUp = d >= 5;
                ++decimals;
            }
            // Stops a long run of digits before units can overflow; the float parser below then
            // decides about the text.
            if (units > (__int128(1) << 70))
                exact = false;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !inFraction) {
            inFraction = true;
        } else {
            exact = false;
        }
    }
    if (exact && digits > 0) {
        // Fills up missing decimals: "1.5" leaves the loop as 15 and becomes 15000.
        for (int k = std::min(decimals, 4); k < 4; ++k)
            units *= 10;
        // Done before the sign is applied, so "-0.00005" becomes -0.0001 and not 0.
        if (roundUp)
            units += 1;
        if (negative)
            units = -units;
        if (units < std::numeric_limits<int64_t>::min() || units > std::numeric_limits<int64_t>::max())
            return false;
        out = int64_t(units);
        return true;
    }
    long double f = 0;
    if (!ParseExtended(text, f))
        return false;
    const long double scaled = std::nearbyint(f * 10000.0L);
    // 9.2e18 lies just below the int64_t limit of about 9.22e18, so the cast cannot overflow.
    // Writing the test negated also turns away NaN, for which the comparison is false.
    if (!(std::fabs(scaled) < 9.2e18L))
        return false;
    out = int64_t(scaled);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Date-time: days since 30 December 1899, the fraction is the time of day (for negative values the
// fraction counts forward from the start of the day, as the integer part gives the day).

static const int64_t kMsPerDay = 86400000;

// Before day 0 the time is subtracted, because the integer part names the day: day -1 at 06:00 is
// -1.25, not -0.75. The time parts are not range-checked here.
double DateTimeFromParts(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const int64_t days = DateTimeDay(year, month, day);
    const double time
        = double(int64_t(hour) * 3600000 + minute * 60000 + second * 1000 + msec) / double(kMsPerDay);
    return days >= 0 ? double(days) + time : double(days) - time;
}

double NowAsDateTime()
{
    // The clock is read once, so that date and time cannot come from different sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return DateTimeFromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

QString DateTimeToText(double dateTime)
{
    // Years 1 to 9999 only, as the text has four year digits.
    int y = 0, m = 0, d = 0;
    double hour = 0;
    if (!std::isfinite(dateTime) || dateTime < -693594.0 || dateTime > 2958466.0
        || !DecodeDateTime(dateTime, y, m, d, hour))
        throw ERecordError(QStringLiteral("Invalid date-time value %1").arg(FloatToText(dateTime)));
    // A product just below a full second would lose that second in the integer division, hence the
    // rounding to milliseconds first. The division then drops the milliseconds: 13.5 hours give
    // 48600 seconds, shown as 13:30:00.
    const int64_t secs = std::llround(hour * 3600000.0) / 1000; // hour holds whole milliseconds
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(secs / 3600, 2, 10, QLatin1Char('0'))
        .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(secs % 60, 2, 10, QLatin1Char('0'));
}

// Each part must consist of 1 to 9 ASCII digits, so signs, blanks and the gap in "1//2" fail, and
// toInt cannot overflow. widths keeps the number of digits typed, which tells the year "05" from
// "0005". After a failure the vectors may hold the parts read so far.
static bool ParseSmallNumbers(
    const QString& text, QChar separator, std::vector<int>& parts, std::vector<int>& widths)
{
    parts.clear();
    widths.clear();
    for (const QString& p : text.split(separator)) {
        bool ok = false;
        if (p.isEmpty() || p.size() > 9)
            return false;
        for (QChar c : p)
            if (!c.isDigit() || c.unicode() >= 128)
                return false;
        const int v = p.toInt(&ok);
        if (!ok)
            return false;
        parts.push_back(v);
        widths.push_back(int(p.size()));
    }
    return true;
}

// Takes a date, a time or both in that order. Dates are year-month-day with "-" and month/day/year
// with "/", and a single token with a colon is a time on day 0. out is written only on success.
bool TextToDateTime(const QString& text, double& out)
{
    const QStringList tokens = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.isEmpty() || tokens.size() > 2)
        return false;
    QString datePart = tokens[0];
    QString timePart = tokens.size() > 1 ? tokens[1] : QString();
    if (tokens.size() == 1 && datePart.contains(QLatin1Char(':'))) {
        timePart = datePart;
        datePart.clear();
    }
    int64_t days = 0;
    if (!datePart.isEmpty()) {
        std::vector<int> p, w;
        int y = 0, m = 0, d = 0, yWidth = 0;
        if (datePart.contains(QLatin1Char('-'))) {
            if (!ParseSmallNumbers(datePart, QLatin1Char('-'), p, w) || p.size() != 3)
                return false;
            y = p[0], m = p[1], d = p[2], yWidth = w[0];
        } else {
            if (!ParseSmallNumbers(datePart, QLatin1Char('/'), p, w) || p.size() != 3)
                return false;
            m = p[0], d = p[1], y = p[2], yWidth = w[2];
        }
        if (yWidth <= 2) { // two-digit year: within 50 years before the current year or later
            const int current = QDate::currentDate().year();
            const int base = current - 50;
            // If the current year is 2025, base is 1975: 80 becomes 1980, while 30 becomes 1930,
            // lies before base and moves on to 2030.
            y += base / 100 * 100;
            if (y < base)
                y += 100;
        }
        if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > GregorianDaysInMonth(y, m))
            return false;
        days = DateTimeDay(y, m, d);
    }
    int64_t ms = 0;
    if (!timePart.isEmpty()) {
        QString hms = timePart;
        int msec = 0;
        const int dot = hms.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            bool ok = false;
            const QString z = hms.mid(dot + 1);
            msec = z.toInt(&ok);
            if (!ok || z.size() > 3 || msec < 0)
                return false;
            // The digits are a decimal fraction, so ".5" means 500 ms and ".05" means 50 ms.
            for (int k = int(z.size()); k < 3; ++k)
                msec *= 10;
            hms = hms.left(dot);
        }
        std::vector<int> p, w;
        if (!ParseSmallNumbers(hms, QLatin1Char(':'), p, w) || p.size() < 2 || p.size() > 3)
            return false;
        const int h = p[0], mi = p[1], s = p.size() > 2 ? p[2] : 0;
        if (h > 23 || mi > 59 || s > 59)
            return false;
        ms = int64_t(h) * 3600000 + mi * 60000 + s * 1000 + msec;
    }
    const double time = double(ms) / double(kMsPerDay);
    // The same sign rule as in DateTimeFromParts; the two must stay in step.
    out = days >= 0 ? double(days) + time : double(days) - time;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Value <-> text

const QString& FieldText(const TPTTarget& value, uint16_t code)
{
    return BaseCode(code) == ptcCharBuffer ? std::get<CharBuffer*>(value)->Text()
                                           : *std::get<QString*>(value);
}

void SetFieldText(const QString& text, const TPTTarget& value, uint16_t code)
{
    switch (BaseCode(code)) {
    case ptcString:
    case ptcWideString:
        *std::get<QString*>(value) = text;
        break;
    case ptcShortString:
        *std::get<QString*>(value) = text.left(255);
        break;
    case ptcCharBuffer:
        std::get<CharBuffer*>(value)->SetText(text);
        break;
    default:
        break;
    }
}

QString ValueToText(const TPTTarget& value, uint16_t typeCode)
{
    // This check lets the cases below call std::get for one fixed type each.
    if (!TargetFitsCode(value, typeCode))
        throw std::logic_error("ValueToText: value type does not fit code " + std::to_string(typeCode));
    const uint16_t c = BaseCode(typeCode);
    switch (c) {
    case ptcByte:
    case ptcWord:
    case ptcCardinal:
    case ptcLongWord:
    case ptcShortInt:
    case ptcSmallInt:
    case ptcInteger:
    case ptcLongInt:
    case ptcInt64:
        return QString::number(LoadInteger(value, c));
    // Six digits at least, more where needed: 255 gives "$0000FF", and -1 gives "$FFFFFFFF"
    // because the cast makes it unsigned.
    case ptcColor:
        return QLatin1Char('$')
            + QStringLiteral("%1")
                  .arg(uint32_t(*std::get<int32_t*>(value)), 6, 16, QLatin1Char('0'))
                  .toUpper();
    // Formatted as a float on purpose: widened to double first, 0.1 would appear as
    // 0.10000000149011612.
    case ptcSingle:
        return FormatFloat(*std::get<float*>(value));
    case ptcDouble:
    case ptcDouble2:
        return FormatFloat(*std::get<double*>(value));
    case ptcReal48:
        return FormatFloat(std::get<Real48*>(value)->ToDouble());
    // Only a long double with a 64-bit mantissa holds the full precision of the 80-bit format;
    // elsewhere the text is made from a double.
    case ptcExtended:
#if LDBL_MANT_DIG == 64
        return FormatFloat(std::get<Extended80*>(value)->ToLongDouble());
#else
        return FormatFloat(std::get<Extended80*>(value)->ToDouble());
#endif
    case ptcDateTime:
        return DateTimeToText(*std::get<double*>(value));
    case ptcString:
    case ptcShortString:
    case ptcCharBuffer:
    case ptcWideString:
        return FieldText(value, c);
    case ptcBoolean:
    case ptcByteBool:
    case ptcWordBool:
    case ptcLongBool:
        return LoadInteger(value, c) != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case ptcCurrency:
        return CurrencyToText(std::get<Currency*>(value)->value);
    default:
        return QString();
    }
}

// Lone line feeds become CR LF; a CR LF already present stays as it is, so texts do not grow when
// they are saved and loaded again.
static QString LineFeedsToCrLf(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
            out += QLatin1Char('\r');
        out += text[i];
    }
    return out;
}

// Targets are written only after the text has been parsed and checked, so a value is unchanged
// when an ERecordError is thrown.
void TextToValue(const QString& rawText, const TPTTarget& value, uint16_t typeCode)
{
    if (!TargetFitsCode(value, typeCode))
        throw std::logic_error("TextToValue: value type does not fit code " + std::to_string(typeCode));
    const QString text = LineFeedsToCrLf(rawText);
    const uint16_t c = BaseCode(typeCode);
    const bool textCode = c >= 40 && c <= 49;
    // An empty text leaves a number, Boolean or date as it was. Codes 40 to 49 go on, because for
    // them the empty text is itself the new value.
    if (text.isEmpty() && !textCode)
        return;
    if (IsIntegerCode(c)) {
        int64_t v = 0;
        bool hex = false;
        if (!ParseInteger(text, v, hex))
            throw NotAnInteger(text);
        StoreInteger(v, value, c, text);
        return;
    }
    switch (c) {
    case ptcSingle:
    case ptcDouble:
    case ptcDouble2:
    case ptcReal48:
    case ptcExtended: {
        long double v = 0;
        bool ok = false;
        // Single and extended are parsed in their own precision, the other codes, Real48 included,
        // as double. Passing the result through long double loses nothing, as it can hold every
        // float and double.
        if (c == ptcSingle) {
            float f = 0;
            ok = ParseSingle(text, f);
            v = f;
        } else if (c == ptcExtended) {
            ok = ParseExtended(text, v);
        } else {
            double d = 0;
            ok = ParseDouble(text, d);
            v = d;
        }
        if (!ok)
            throw ERecordError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        StoreFloat(v, value, c);
        return;
    }
    case ptcDateTime: {
        double dt = 0;
        if (!TextToDateTime(text, dt))
            dt = NowAsDateTime();
        *std::get<double*>(value) = dt;
        return;
    }
    case ptcString:
    case ptcShortString:
    case ptcCharBuffer:
    case ptcWideString:
        SetFieldText(text, value, c);
        return;
    case ptcBoolean:
    case ptcByteBool:
    case ptcWordBool:
    case ptcLongBool:
        StoreBool(TextIsTrue(text), value, c);
        return;
    case ptcCurrency: {
        int64_t v = 0;
        if (!TextToCurrency(text, v))
            throw ERecordError(QStringLiteral("'%1' is not a valid currency value").arg(text));
        std::get<Currency*>(value)->value = v;
        return;
    }
    default:
        return;
    }
}

// ---------------------------------------------------------------------------------------------------
// Conversion between codes

static bool IsConvertible(uint16_t c)
{
    return IsIntegerCode(c) || IsFloatCode(c) || IsTextCode(c) || IsBoolCode(c) || c == ptcCurrency;
}

// Codes that cannot be converted and targets that do not fit leave the destination unchanged
// without an error. Bad number text and numbers out of range throw.
void ConvertValue(
    const TPTTarget& source, uint16_t sourceCode, const TPTTarget& destination, uint16_t destinationCode)
{
    const uint16_t s = BaseCode(sourceCode), d = BaseCode(destinationCode);
    if (!IsConvertible(s) || !IsConvertible(d) || !TargetFitsCode(source, sourceCode)
        || !TargetFitsCode(destination, destinationCode))
        return;
    // Text to text bypasses TextToValue, so lone line feeds are copied as they are. SetFieldText
    // still cuts short strings at 255 characters.
    if (IsTextCode(s) && IsTextCode(d)) {
        SetFieldText(FieldText(source, s), destination, d);
        return;
    }
    if (IsTextCode(s)) {
        TextToValue(FieldText(source, s), destination, d);
        return;
    }
    if (IsTextCode(d)) {
        SetFieldText(ValueToText(source, s), destination, d);
        return;
    }
    // Number or Boolean to number or Boolean.
    const bool sourceIsFloat = IsFloatCode(s) || s == ptcCurrency;
    // Integers are kept in i as well, because a large 64-bit value would lose digits in f on
    // platforms where long double is no wider than double.
    const long double f = sourceIsFloat ? LoadFloat(source, s) : (long double)LoadInteger(source, s);
    const int64_t i = sourceIsFloat ? 0 : LoadInteger(source, s);
    const bool truth = sourceIsFloat ? f != 0 : i != 0;
    if (IsBoolCode(d)) {
        StoreBool(truth, destination, d);
    } else if (IsIntegerCode(d)) {
        int64_t v = i;
        // True may be stored as -1 in a wide Boolean, so it is brought to 1 before it is used as a
        // number.
        if (IsBoolCode(s))
            v = truth ? 1 : 0;
        else if (sourceIsFloat) {
            // Rounds in the current mode, by default to the even neighbour at a half: 2.5 gives 2
            // and 3.5 gives 4.
            const long double r = std::nearbyint(f);
            if (!(std::fabs(r) < 9.2e18L))
                throw ERecordError(QStringLiteral("The value %1 is out of the integer range").arg(double(f)));
            v = int64_t(r);
        }
        StoreInteger(v, destination, d, QString::number(v));
    } else if (d == ptcCurrency) {
        // Scaling comes before rounding so that four decimals survive: 1.25 gives 12500, and true
        // gives 10000.
        const long double scaled = std::nearbyint((IsBoolCode(s) ? (truth ? 1.0L : 0.0L) : f) * 10000.0L);
        if (!(std::fabs(scaled) < 9.2e18L))
            throw ERecordError(QStringLiteral("The value is out of the currency range"));
        std::get<Currency*>(destination)->value = int64_t(scaled);
    } else {
        StoreFloat(IsBoolCode(s) ? (truth ? 1.0L : 0.0L) : f, destination, d);
    }
}
