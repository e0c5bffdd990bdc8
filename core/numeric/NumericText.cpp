// SPDX-License-Identifier: MIT
// QString forms of the number helpers and the process-wide decimal separator of number texts.
#include "NumericText.h"

#include <QLocale>
#include <optional>

namespace {

// Passes QString texts as Latin-1 bytes to the global functions of the same names and turns their
// byte results back into QString. The trimming helpers and CommaToPoint work on the QString
// directly. The variable below holds the process-wide decimal separator and is empty until it is
// set or first asked for. The formatting wrappers do not consult it: their callers pass
// decimalComma themselves.
std::optional<QChar> g_decimalSeparator;

// A text that is not pure Latin-1 cannot be a number; it maps to a text that fails every parser
// instead of silently dropping characters.
std::string ToLatin1(const QString& text)
{
    // The test is per UTF-16 unit: U+00B5 passes, U+20AC does not, and both halves of a surrogate
    // pair lie above 0xFF.
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return std::string("\x01");
    return text.toLatin1().toStdString();
}

QString FromLatin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QChar SystemDecimalSeparator()
{
    // The locale is asked only while the optional is empty, so a later locale change has no
    // effect. Any decimal point other than "," becomes ".".
    if (!g_decimalSeparator) {
        const QString point = QLocale::system().decimalPoint();
        g_decimalSeparator = point == QStringLiteral(",") ? QChar(',') : QChar('.');
    }
    return *g_decimalSeparator;
}

void SetSystemDecimalSeparator(QChar separator)
{
    g_decimalSeparator = separator;
}

// Copies the optional itself; calling SystemDecimalSeparator() here would fill it from the locale
// and lose the empty state.
ScopedDecimalSeparator::ScopedDecimalSeparator(QChar separator)
    : m_previous(g_decimalSeparator)
{
    g_decimalSeparator = separator;
}

ScopedDecimalSeparator::~ScopedDecimalSeparator()
{
    // Also discards any separator set in the meantime, so nested objects must end in reverse
    // order.
    g_decimalSeparator = m_previous;
}

bool SystemDecimalComma()
{
    return SystemDecimalSeparator() == QChar(',');
}

namespace qstr {

bool ParseFloatRange(const QString& text, double& value, double minimum, double maximum)
{
    const std::string s = ToLatin1(text);
    // The leading :: is needed, because plain lookup would stop at the qstr function of the same
    // name.
    return ::ParseFloatRange(s.c_str(), value, minimum, maximum);
}

bool ParseFloatRangeStr(const QString& text, double& value, double minimum, double maximum)
{
    return ::ParseFloatRangeStr(ToLatin1(text), value, minimum, maximum);
}

void ParseFloatRangeRec(const QString& text, FloatRangeRec& record, double minimum, double maximum)
{
    const std::string s = ToLatin1(text);
    ::ParseFloatRangeRec(s.c_str(), record, minimum, maximum);
}

bool ParseIntRange(int32_t minimum, int32_t maximum, const QString& text, int32_t& value)
{
    const std::string s = ToLatin1(text);
    return ::ParseIntRange(minimum, maximum, s.c_str(), value);
}

bool ReadNumberToken(int32_t& position, const QString& text, double& value)
{
    // Positions are character positions; a character outside Latin-1 stands in as a non-number byte.
    std::string s;
    // One byte per character keeps position valid in both texts; ToLatin1 would shrink the whole
    // text to a single byte.
    s.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text)
        s.push_back(c.unicode() > 0xFF ? '\x01' : static_cast<char>(c.unicode()));
    return ::ReadNumberToken(position, s, value);
}

QString FloatToFixedText(double value, int32_t width, int32_t decimals, bool trimLeading, bool decimalComma)
{
    return FromLatin1(::FloatToFixedText(value, width, decimals, trimLeading, decimalComma));
}

QString FloatToTrimmedText(double value, int32_t width, int32_t decimals, bool stripZeros, bool decimalComma)
{
    return FromLatin1(::FloatToTrimmedText(value, width, decimals, stripZeros, decimalComma));
}

QString FloatToAutoText(double value, int32_t width, int32_t decimals, bool stripZeros, bool keepDecimals,
    bool decimalComma, double low, double high)
{
    return FromLatin1(
        ::FloatToAutoText(value, width, decimals, stripZeros, keepDecimals, decimalComma, low, high));
}

QString FloatToGeneralText(double value, int32_t precision)
{
    return FromLatin1(::FloatToGeneralText(value, precision));
}

void TrimLeadingSpaces(QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(n) == QChar(' '))
        ++n;
    text.remove(0, n);
}

void TrimTrailingSpaces(QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QChar(' '))
        --n;
    text.truncate(n);
}

void StripTrailingZeros(QString& text)
{
    qsizetype separator = text.indexOf(QChar('.'));
    if (separator < 0)
        separator = text.indexOf(QChar(','));
    if (separator < 0)
        return;
    // Keeps one decimal: "2,500" becomes "2,50", then "2,5", and "3.00" ends as "3.0". Without a
    // separator the return above leaves "100" whole.
    while (text.size() - separator - 1 > 1 && text.endsWith(QChar('0')))
        text.chop(1);
}

QString CommaToPoint(const QString& text)
{
    QString copy = text;
    copy.replace(QChar(','), QChar('.'));
    return copy;
}

} // namespace qstr
