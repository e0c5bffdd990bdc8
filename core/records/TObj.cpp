// SPDX-License-Identifier: MIT
// Field tables of persistent records: type codes, value types, text conversion, copy and compare.
#include "TObj.h"

#include "DayNumbers.h"
#include "Real48.h"
#include "TPTFiler.h"

#include <QDateTime>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

ERecordError::ERecordError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

// ---------------------------------------------------------------------------------------------------
// Type codes

int TypeSize(uint16_t code)
{
    switch (BaseCode(code)) {
    case ptcByte:
    case ptcShortInt:
    case ptcBoolean:
    case ptcByteBool:
        return 1;
    case ptcWord:
    case ptcSmallInt:
    case ptcWordBool:
        return 2;
    case ptcCardinal:
    case ptcLongWord:
    case ptcInteger:
    case ptcLongInt:
    case ptcSingle:
    case ptcLongBool:
    case ptcColor:
        return 4;
    case ptcReal48:
        return 6;
    case ptcInt64:
    case ptcDouble:
    case ptcDouble2:
    case ptcDateTime:
    case ptcCurrency:
        return 8;
    case ptcExtended:
        return 10;
    default:
        return 0;
    }
}

uint16_t ArrayElementType(uint16_t elementCode)
{
    switch (elementCode) {
    case ptcInteger:
    case ptcColor:
        return ptcLongInt;
    case ptcDouble2:
    case ptcDateTime:
        return ptcDouble;
    default:
        return elementCode;
    }
}

bool IsTextCode(uint16_t code)
{
    const uint16_t c = BaseCode(code);
    return c == ptcString || c == ptcShortString || c == ptcCharBuffer || c == ptcWideString;
}

bool IsFloatCode(uint16_t code)
{
    const uint16_t c = BaseCode(code);
    return c >= ptcSingle && c <= ptcDateTime;
}

static bool IsIntegerCode(uint16_t c)
{
    return (c >= ptcByte && c <= ptcLongWord) || (c >= ptcShortInt && c <= ptcInt64) || c == ptcColor;
}

static bool IsBoolCode(uint16_t c)
{
    return c >= ptcBoolean && c <= ptcLongBool;
}

// Variant index of the target type that each code needs (see TPTTarget); -1 for unknown codes.
static int ExpectedAlternative(uint16_t code)
{
    switch (BaseCode(code)) {
    case ptcByte:
    case ptcByteBool:
        return 1;
    case ptcWord:
        return 2;
    case ptcCardinal:
    case ptcLongWord:
        return 3;
    case ptcShortInt:
        return 4;
    case ptcSmallInt:
    case ptcWordBool:
        return 5;
    case ptcInteger:
    case ptcLongInt:
    case ptcLongBool:
    case ptcColor:
        return 6;
    case ptcInt64:
        return 7;
    case ptcSingle:
        return 8;
    case ptcDouble:
    case ptcDouble2:
    case ptcDateTime:
        return 9;
    case ptcReal48:
        return 10;
    case ptcExtended:
        return 11;
    case ptcString:
    case ptcShortString:
    case ptcWideString:
        return 12;
    case ptcCharBuffer:
        return 13;
    case ptcBoolean:
        return 14;
    case ptcCurrency:
        return 15;
    case ptcRawBlock:
        return 16;
    case ptcDynArray:
    case ptcStaticArray:
        return 17;
    default:
        return -1;
    }
}

static bool IsPointerNull(const TPTTarget& value)
{
    return std::visit(
        [](auto p) {
            if constexpr (std::is_same_v<decltype(p), std::monostate>)
                return true;
            else
                return p == nullptr;
        },
        value);
}

static bool IsValidElementCode(uint16_t code)
{
    return code == ptcString || code == ptcShortString || code == ptcWideString
        || (code <= 0xFF && TypeSize(code) > 0);
}

bool TargetFitsCode(const TPTTarget& value, uint16_t typeCode)
{
    const int expected = ExpectedAlternative(typeCode);
    if (expected < 0 || int(value.index()) != expected || IsPointerNull(value))
        return false;
    if (BaseCode(typeCode) == ptcDynArray || BaseCode(typeCode) == ptcStaticArray)
        return std::get<DynArray*>(value)->ElementCode() == HighByte(typeCode);
    return true;
}

TPT MakePT(TPTTarget value, uint16_t typeCode, const QString& name, bool attribute)
{
    if (!TargetFitsCode(value, typeCode))
        throw std::logic_error("field '" + name.toStdString() + "': value type does not fit type code "
            + std::to_string(typeCode));
    return TPT { value, typeCode, name, attribute };
}

// ---------------------------------------------------------------------------------------------------
// Six-byte real and 80-bit extended

Real48 Real48::FromDouble(double value)
{
    Real48 r;
    if (!std::isfinite(value))
        throw ERecordError(QStringLiteral("The value cannot be stored as a six-byte real (not finite)"));
    if (EncodeReal48(value, Real48Overflow::Refuse, r.bytes) != Real48Status::Ok)
        throw ERecordError(QStringLiteral("The value %1 is too large for a six-byte real").arg(value));
    return r;
}

double Real48::ToDouble() const
{
    return DecodeReal48(bytes);
}

Extended80 Extended80::FromDouble(double value)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const bool negative = bits >> 63;
    const int e = int((bits >> 52) & 0x7FF);
    const uint64_t f = bits & ((uint64_t(1) << 52) - 1);
    uint64_t mantissa = 0;
    int exponent = 0;
    if (e == 0x7FF) {
        exponent = 0x7FFF;
        mantissa = f == 0 ? (uint64_t(1) << 63) : ((uint64_t(3) << 62) | (f << 11));
    } else if (e == 0) {
        if (f != 0) { // subnormal double: value = f * 2^-1074, normalised in the wider exponent range
            const int top = 63 - std::countl_zero(f);
            mantissa = f << (63 - top);
            exponent = top - 1074 + 16383;
        }
    } else {
        mantissa = (uint64_t(1) << 63) | (f << 11);
        exponent = e - 1023 + 16383;
    }
    Extended80 x;
    for (int i = 0; i < 8; ++i)
        x.bytes[i] = uint8_t(mantissa >> (8 * i));
    const uint16_t se = uint16_t(exponent | (negative ? 0x8000 : 0));
    x.bytes[8] = uint8_t(se);
    x.bytes[9] = uint8_t(se >> 8);
    return x;
}

double Extended80::ToDouble() const
{
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa |= uint64_t(bytes[i]) << (8 * i);
    const uint16_t se = uint16_t(bytes[8] | (bytes[9] << 8));
    const bool negative = se & 0x8000;
    const int exponent = se & 0x7FFF;
    double magnitude = 0.0;
    if (exponent == 0x7FFF) {
        if ((mantissa << 1) == 0) {
            magnitude = std::numeric_limits<double>::infinity();
        } else {
            const uint64_t payload = (mantissa >> 11) & ((uint64_t(1) << 51) - 1);
            const uint64_t nanBits = (uint64_t(0x7FF) << 52) | (uint64_t(1) << 51) | payload;
            magnitude = std::bit_cast<double>(nanBits);
        }
    } else if (mantissa != 0) {
        // value = mantissa * 2^(e - 16383 - 63); exponent 0 (denormal) counts as 1.
        // double(mantissa) rounds to 53 bits to nearest even; ldexp is exact except at over/underflow.
        const int unbiased = (exponent == 0 ? 1 : exponent) - 16383;
        magnitude = std::ldexp(double(mantissa), unbiased - 63);
    }
    return negative ? -magnitude : magnitude;
}

Extended80 Extended80::FromLongDouble(long double value)
{
#if LDBL_MANT_DIG == 64
    Extended80 x;
    std::memcpy(x.bytes.data(), &value, 10);
    return x;
#else
    return FromDouble(double(value));
#endif
}

long double Extended80::ToLongDouble() const
{
#if LDBL_MANT_DIG == 64
    long double value = 0;
    std::memcpy(&value, bytes.data(), 10);
    return value;
#else
    return ToDouble();
#endif
}

// ---------------------------------------------------------------------------------------------------
// Fixed-width payloads

static void PutLE(uint8_t* out, uint64_t v, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = uint8_t(v >> (8 * i));
}

static uint64_t GetLE(const uint8_t* in, int n)
{
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= uint64_t(in[i]) << (8 * i);
    return v;
}

std::vector<uint8_t> ValueToBytes(const TPTTarget& value, uint16_t typeCode)
{
    const int width = TypeSize(typeCode);
    std::vector<uint8_t> out(size_t(width), 0);
    if (width == 0 || !TargetFitsCode(value, typeCode))
        throw std::logic_error("ValueToBytes: no fixed-width value of code " + std::to_string(typeCode));
    uint8_t* o = out.data();
    switch (BaseCode(typeCode)) {
    case ptcByte:
    case ptcByteBool:
        o[0] = *std::get<uint8_t*>(value);
        break;
    case ptcWord:
        PutLE(o, *std::get<uint16_t*>(value), 2);
        break;
    case ptcCardinal:
    case ptcLongWord:
        PutLE(o, *std::get<uint32_t*>(value), 4);
        break;
    case ptcShortInt:
        o[0] = uint8_t(*std::get<int8_t*>(value));
        break;
    case ptcSmallInt:
    case ptcWordBool:
        PutLE(o, uint16_t(*std::get<int16_t*>(value)), 2);
        break;
    case ptcInteger:
    case ptcLongInt:
    case ptcLongBool:
    case ptcColor:
        PutLE(o, uint32_t(*std::get<int32_t*>(value)), 4);
        break;
    case ptcInt64:
        PutLE(o, uint64_t(*std::get<int64_t*>(value)), 8);
        break;
    case ptcSingle:
        PutLE(o, std::bit_cast<uint32_t>(*std::get<float*>(value)), 4);
        break;
    case ptcDouble:
    case ptcDouble2:
    case ptcDateTime:
        PutLE(o, std::bit_cast<uint64_t>(*std::get<double*>(value)), 8);
        break;
    case ptcReal48:
        std::memcpy(o, std::get<Real48*>(value)->bytes.data(), 6);
        break;
    case ptcExtended:
        std::memcpy(o, std::get<Extended80*>(value)->bytes.data(), 10);
        break;
    case ptcBoolean:
        o[0] = *std::get<bool*>(value) ? 1 : 0;
        break;
    case ptcCurrency:
        PutLE(o, uint64_t(std::get<Currency*>(value)->value), 8);
        break;
    }
    return out;
}

void BytesToValue(const uint8_t* in, const TPTTarget& value, uint16_t typeCode)
{
    if (TypeSize(typeCode) == 0 || !TargetFitsCode(value, typeCode))
        throw std::logic_error("BytesToValue: no fixed-width value of code " + std::to_string(typeCode));
    switch (BaseCode(typeCode)) {
    case ptcByte:
    case ptcByteBool:
        *std::get<uint8_t*>(value) = in[0];
        break;
    case ptcWord:
        *std::get<uint16_t*>(value) = uint16_t(GetLE(in, 2));
        break;
    case ptcCardinal:
    case ptcLongWord:
        *std::get<uint32_t*>(value) = uint32_t(GetLE(in, 4));
        break;
    case ptcShortInt:
        *std::get<int8_t*>(value) = int8_t(in[0]);
        break;
    case ptcSmallInt:
    case ptcWordBool:
        *std::get<int16_t*>(value) = int16_t(GetLE(in, 2));
        break;
    case ptcInteger:
    case ptcLongInt:
    case ptcLongBool:
    case ptcColor:
        *std::get<int32_t*>(value) = int32_t(uint32_t(GetLE(in, 4)));
        break;
    case ptcInt64:
        *std::get<int64_t*>(value) = int64_t(GetLE(in, 8));
        break;
    case ptcSingle:
        *std::get<float*>(value) = std::bit_cast<float>(uint32_t(GetLE(in, 4)));
        break;
    case ptcDouble:
    case ptcDouble2:
    case ptcDateTime:
        *std::get<double*>(value) = std::bit_cast<double>(GetLE(in, 8));
        break;
    case ptcReal48:
        std::memcpy(std::get<Real48*>(value)->bytes.data(), in, 6);
        break;
    case ptcExtended:
        std::memcpy(std::get<Extended80*>(value)->bytes.data(), in, 10);
        break;
    case ptcBoolean:
        *std::get<bool*>(value) = in[0] != 0;
        break;
    case ptcCurrency:
        std::get<Currency*>(value)->value = int64_t(GetLE(in, 8));
        break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Value holder

ValueHolder::ValueHolder(uint16_t typeCode)
    : m_code(typeCode)
{
    switch (ExpectedAlternative(typeCode)) {
    case 1:
        m_value = uint8_t(0);
        break;
    case 2:
        m_value = uint16_t(0);
        break;
    case 3:
        m_value = uint32_t(0);
        break;
    case 4:
        m_value = int8_t(0);
        break;
    case 5:
        m_value = int16_t(0);
        break;
    case 6:
        m_value = int32_t(0);
        break;
    case 7:
        m_value = int64_t(0);
        break;
    case 8:
        m_value = 0.0f;
        break;
    case 9:
        m_value = 0.0;
        break;
    case 10:
        m_value = Real48 {};
        break;
    case 11:
        m_value = Extended80 {};
        break;
    case 12:
        m_value = QString();
        break;
    case 13:
        m_value = CharBuffer(0x7FFFFFFF);
        break;
    case 14:
        m_value = false;
        break;
    case 15:
        m_value = Currency {};
        break;
    case 16:
        m_value = RawBlock { std::vector<uint8_t>(HighByte(typeCode), 0) };
        break;
    case 17:
        m_value = DynArray(HighByte(typeCode));
        break;
    default:
        break;
    }
}

TPTTarget ValueHolder::Target()
{
    return std::visit(
        [](auto& v) -> TPTTarget {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                return std::monostate {};
            else
                return TPTTarget(&v);
        },
        m_value);
}

// ---------------------------------------------------------------------------------------------------
// DynArray

DynArray::DynArray(uint16_t elementCode)
    : m_elementCode(0)
{
    SetElementCode(elementCode);
}

void DynArray::SetElementCode(uint16_t elementCode)
{
    if (!IsValidElementCode(elementCode))
        throw std::logic_error("array element code " + std::to_string(elementCode) + " is not supported");
    m_elementCode = elementCode;
    m_bytes.clear();
    m_texts.clear();
}

int DynArray::Count() const
{
    return IsText() ? int(m_texts.size()) : int(m_bytes.size() / size_t(ElementWidth()));
}

void DynArray::Resize(int count)
{
    if (count < 0)
        count = 0;
    if (IsText())
        m_texts.resize(count);
    else
        m_bytes.resize(size_t(count) * size_t(ElementWidth()), 0);
}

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

void DynArray::SetItemText(int index, const QString& text)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("array index out of range");
    if (IsText()) {
        m_texts[index] = m_elementCode == ptcShortString ? text.left(255) : text;
        return;
    }
    ValueHolder holder(m_elementCode);
    BytesToValue(m_bytes.data() + size_t(index) * size_t(ElementWidth()), holder.Target(), m_elementCode);
    TextToValue(text, holder.Target(), m_elementCode);
    const std::vector<uint8_t> bytes = ValueToBytes(holder.Target(), m_elementCode);
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + ptrdiff_t(index) * ElementWidth());
}

void records_detail::CheckItemType(const DynArray& array, const TPTTarget& probe, int index)
{
    if (int(probe.index()) != ExpectedAlternative(array.ElementCode()))
        throw std::logic_error(
            "array element type does not fit element code " + std::to_string(array.ElementCode()));
    if (index < 0 || index >= array.Count())
        throw std::out_of_range("array index out of range");
}

// ---------------------------------------------------------------------------------------------------
// Numbers as text

template <class F> static QString FormatFloat(F v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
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
    if (res.ec != std::errc() || res.ptr != last)
        return false;
    out = v;
    return true;
}

// "." first; when that fails every "," becomes "." and the text is read again.
template <class F> static bool ParseFloatText(const QString& text, F& out)
{
    std::string s = text.trimmed().toStdString();
    if (ParseFloatOnce(s, out))
        return true;
    for (char& c : s)
        if (c == ',')
            c = '.';
    return ParseFloatOnce(s, out);
}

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
    uint64_t v = 0;
    const auto res = std::from_chars(s.data() + i, s.data() + s.size(), v, hex ? 16 : 10);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return false;
    if (!hex && !negative && v > uint64_t(std::numeric_limits<int64_t>::max()))
        return false;
    if (!hex && negative && v > uint64_t(std::numeric_limits<int64_t>::max()) + 1)
        return false;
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
    if (bits < 64) {
        const int64_t lo = -(int64_t(1) << (bits - 1));
        const int64_t hi = (int64_t(1) << bits) - 1;
        if (v < lo || v > hi)
            throw ERecordError(
                QStringLiteral("'%1' is out of range for a %2-bit value").arg(textForError).arg(bits));
    }
    uint8_t bytes[8];
    PutLE(bytes, uint64_t(v), 8);
    BytesToValue(bytes, value, code);
}

static int64_t LoadInteger(const TPTTarget& value, uint16_t code)
{
    switch (BaseCode(code)) {
    case ptcByte:
    case ptcByteBool:
        return *std::get<uint8_t*>(value);
    case ptcWord:
        return *std::get<uint16_t*>(value);
    case ptcCardinal:
    case ptcLongWord:
        return *std::get<uint32_t*>(value);
    case ptcShortInt:
        return *std::get<int8_t*>(value);
    case ptcSmallInt:
    case ptcWordBool:
        return *std::get<int16_t*>(value);
    case ptcInteger:
    case ptcLongInt:
    case ptcLongBool:
    case ptcColor:
        return *std::get<int32_t*>(value);
    case ptcInt64:
        return *std::get<int64_t*>(value);
    case ptcBoolean:
        return *std::get<bool*>(value) ? 1 : 0;
    default:
        return 0;
    }
}

static long double LoadFloat(const TPTTarget& value, uint16_t code)
{
    switch (BaseCode(code)) {
    case ptcSingle:
        return *std::get<float*>(value);
    case ptcDouble:
    case ptcDouble2:
    case ptcDateTime:
        return *std::get<double*>(value);
    case ptcReal48:
        return std::get<Real48*>(value)->ToDouble();
    case ptcExtended:
        return std::get<Extended80*>(value)->ToLongDouble();
    case ptcCurrency:
        return (long double)(std::get<Currency*>(value)->value) / 10000.0L;
    default:
        return 0;
    }
}

static void StoreFloat(long double v, const TPTTarget& value, uint16_t code)
{
    switch (BaseCode(code)) {
    case ptcSingle:
        *std::get<float*>(value) = float(v);
        break;
    case ptcDouble:
    case ptcDouble2:
    case ptcDateTime:
        *std::get<double*>(value) = double(v);
        break;
    case ptcReal48:
        *std::get<Real48*>(value) = Real48::FromDouble(double(v));
        break;
    case ptcExtended:
        *std::get<Extended80*>(value) = Extended80::FromLongDouble(v);
        break;
    default:
        break;
    }
}

static void StoreBool(bool b, const TPTTarget& value, uint16_t code)
{
    switch (BaseCode(code)) {
    case ptcBoolean:
        *std::get<bool*>(value) = b;
        break;
    case ptcByteBool:
        *std::get<uint8_t*>(value) = b ? 255 : 0;
        break;
    case ptcWordBool:
        *std::get<int16_t*>(value) = b ? -1 : 0;
        break;
    case ptcLongBool:
        *std::get<int32_t*>(value) = b ? -1 : 0;
        break;
    default:
        break;
    }
}

static QString CurrencyToText(int64_t v)
{
    const bool negative = v < 0;
    const uint64_t a = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    QString s = QString::number(a / 10000);
    uint64_t frac = a % 10000;
    if (frac != 0) {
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
                roundUp = d >= 5;
                ++decimals;
            }
            if (units > (__int128(1) << 70))
                exact = false;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !inFraction) {
            inFraction = true;
        } else {
            exact = false;
        }
    }
    if (exact && digits > 0) {
        for (int k = std::min(decimals, 4); k < 4; ++k)
            units *= 10;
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
    if (!(std::fabs(scaled) < 9.2e18L))
        return false;
    out = int64_t(scaled);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Date-time: days since 30 December 1899, the fraction is the time of day (for negative values the
// fraction counts forward from the start of the day, as the integer part gives the day).

static const int64_t kMsPerDay = 86400000;

double DateTimeFromParts(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const int64_t days = DateTimeDay(year, month, day);
    const double time
        = double(int64_t(hour) * 3600000 + minute * 60000 + second * 1000 + msec) / double(kMsPerDay);
    return days >= 0 ? double(days) + time : double(days) - time;
}

double NowAsDateTime()
{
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
    const int64_t secs = std::llround(hour * 3600000.0) / 1000; // hour holds whole milliseconds
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(secs / 3600, 2, 10, QLatin1Char('0'))
        .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(secs % 60, 2, 10, QLatin1Char('0'));
}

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
    out = days >= 0 ? double(days) + time : double(days) - time;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Value <-> text

static const QString* TextOf(const TPTTarget& value, uint16_t code)
{
    return BaseCode(code) == ptcCharBuffer ? &std::get<CharBuffer*>(value)->Text()
                                           : std::get<QString*>(value);
}

static void SetText(const QString& text, const TPTTarget& value, uint16_t code)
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
    case ptcColor:
        return QLatin1Char('$')
            + QStringLiteral("%1")
                  .arg(uint32_t(*std::get<int32_t*>(value)), 6, 16, QLatin1Char('0'))
                  .toUpper();
    case ptcSingle:
        return FormatFloat(*std::get<float*>(value));
    case ptcDouble:
    case ptcDouble2:
        return FormatFloat(*std::get<double*>(value));
    case ptcReal48:
        return FormatFloat(std::get<Real48*>(value)->ToDouble());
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
        return *TextOf(value, c);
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

void TextToValue(const QString& rawText, const TPTTarget& value, uint16_t typeCode)
{
    if (!TargetFitsCode(value, typeCode))
        throw std::logic_error("TextToValue: value type does not fit code " + std::to_string(typeCode));
    const QString text = LineFeedsToCrLf(rawText);
    const uint16_t c = BaseCode(typeCode);
    const bool textCode = c >= 40 && c <= 49;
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
        SetText(text, value, c);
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

void ConvertValue(
    const TPTTarget& source, uint16_t sourceCode, const TPTTarget& destination, uint16_t destinationCode)
{
    const uint16_t s = BaseCode(sourceCode), d = BaseCode(destinationCode);
    if (!IsConvertible(s) || !IsConvertible(d) || !TargetFitsCode(source, sourceCode)
        || !TargetFitsCode(destination, destinationCode))
        return;
    if (IsTextCode(s) && IsTextCode(d)) {
        SetText(*TextOf(source, s), destination, d);
        return;
    }
    if (IsTextCode(s)) {
        TextToValue(*TextOf(source, s), destination, d);
        return;
    }
    if (IsTextCode(d)) {
        SetText(ValueToText(source, s), destination, d);
        return;
    }
    // Number or Boolean to number or Boolean.
    const bool sourceIsFloat = IsFloatCode(s) || s == ptcCurrency;
    const long double f = sourceIsFloat ? LoadFloat(source, s) : (long double)LoadInteger(source, s);
    const int64_t i = sourceIsFloat ? 0 : LoadInteger(source, s);
    const bool truth = sourceIsFloat ? f != 0 : i != 0;
    if (IsBoolCode(d)) {
        StoreBool(truth, destination, d);
    } else if (IsIntegerCode(d)) {
        int64_t v = i;
        if (IsBoolCode(s))
            v = truth ? 1 : 0;
        else if (sourceIsFloat) {
            const long double r = std::nearbyint(f);
            if (!(std::fabs(r) < 9.2e18L))
                throw ERecordError(QStringLiteral("The value %1 is out of the integer range").arg(double(f)));
            v = int64_t(r);
        }
        StoreInteger(v, destination, d, QString::number(v));
    } else if (d == ptcCurrency) {
        const long double scaled = std::nearbyint((IsBoolCode(s) ? (truth ? 1.0L : 0.0L) : f) * 10000.0L);
        if (!(std::fabs(scaled) < 9.2e18L))
            throw ERecordError(QStringLiteral("The value is out of the currency range"));
        std::get<Currency*>(destination)->value = int64_t(scaled);
    } else {
        StoreFloat(IsBoolCode(s) ? (truth ? 1.0L : 0.0L) : f, destination, d);
    }
}

// ---------------------------------------------------------------------------------------------------
// Compare and copy

bool SameValueBytes(const uint8_t* a, const uint8_t* b, uint16_t typeCode)
{
    const int width = TypeSize(typeCode);
    // Floats ignore their lowest-order byte (the first in memory; for the six-byte real its exponent).
    const int first = IsFloatCode(typeCode) ? 1 : 0;
    return std::memcmp(a + first, b + first, size_t(width - first)) == 0;
}

bool SameArrays(const DynArray& a, const DynArray& b)
{
    if (a.Count() != b.Count())
        return false;
    if (a.IsText() != b.IsText())
        return false;
    if (a.IsText())
        return a.Texts() == b.Texts();
    return a.Bytes() == b.Bytes(); // fixed-width elements as one block, no byte left out
}

static bool SameEntry(const TPT& a, const TPT& b)
{
    if (!TargetFitsCode(b.value, a.typeCode))
        return false;
    const uint16_t c = BaseCode(a.typeCode);
    if (TypeSize(c) > 0) {
        const auto x = ValueToBytes(a.value, a.typeCode), y = ValueToBytes(b.value, a.typeCode);
        return SameValueBytes(x.data(), y.data(), c);
    }
    switch (c) {
    case ptcString:
    case ptcShortString:
    case ptcWideString:
        return *std::get<QString*>(a.value) == *std::get<QString*>(b.value);
    case ptcCharBuffer:
        return std::get<CharBuffer*>(a.value)->Text() == std::get<CharBuffer*>(b.value)->Text();
    case ptcRawBlock:
        return std::get<RawBlock*>(a.value)->bytes == std::get<RawBlock*>(b.value)->bytes;
    case ptcDynArray:
    case ptcStaticArray:
        return SameArrays(*std::get<DynArray*>(a.value), *std::get<DynArray*>(b.value));
    default:
        return true;
    }
}

int FindDifferentField(const TPTArray& a, const TPTArray& b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        if (i >= b.size() || !SameEntry(a[i], b[i]))
            return int(i);
    }
    return -1;
}

void CopyDynArrayData(const DynArray& source, DynArray& destination)
{
    if (&source == &destination)
        return;
    if (source.ElementCode() == destination.ElementCode()) {
        destination.Resize(0);
        destination.Bytes() = source.Bytes();
        destination.Texts() = source.Texts();
        return;
    }
    destination.Resize(0);
    destination.Resize(source.Count());
    for (int i = 0; i < source.Count(); ++i)
        destination.SetItemText(i, source.ItemText(i));
}

void FreeDynArrayData(DynArray& array)
{
    array.Clear();
}

void CopyValue(const TPT& source, const TPT& destination)
{
    const uint16_t c = BaseCode(source.typeCode);
    if (!TargetFitsCode(destination.value, source.typeCode)) {
        ConvertValue(source.value, source.typeCode, destination.value, destination.typeCode);
        return;
    }
    if (TypeSize(c) > 0) {
        const auto bytes = ValueToBytes(source.value, source.typeCode);
        BytesToValue(bytes.data(), destination.value, source.typeCode);
        return;
    }
    switch (c) {
    case ptcString:
    case ptcShortString:
    case ptcWideString:
    case ptcCharBuffer:
        SetText(*TextOf(source.value, c), destination.value, c);
        break;
    case ptcRawBlock: {
        auto& d = std::get<RawBlock*>(destination.value)->bytes;
        const auto& s = std::get<RawBlock*>(source.value)->bytes;
        if (&d != &s) {
            const size_t n = std::max<size_t>(HighByte(destination.typeCode), d.size());
            d = s;
            d.resize(n, 0);
        }
        break;
    }
    case ptcDynArray:
    case ptcStaticArray:
        CopyDynArrayData(*std::get<DynArray*>(source.value), *std::get<DynArray*>(destination.value));
        break;
    default:
        break;
    }
}

void CopyFieldValues(const TPTArray& source, const TPTArray& destination)
{
    const size_t n = std::min(source.size(), destination.size());
    for (size_t i = 0; i < n; ++i)
        CopyValue(source[i], destination[i]);
}

// ---------------------------------------------------------------------------------------------------
// TObj, TIObj

void TObj::AddField(TPTTarget value, uint16_t typeCode, bool attribute, const QString& name)
{
    if (name.startsWith(QLatin1Char('.')))
        return; // saved by its owner through a scalar list
    TPT pt = MakePT(value, typeCode, name, attribute);
    if (BaseCode(typeCode) == ptcRawBlock)
        std::get<RawBlock*>(value)->bytes.resize(HighByte(typeCode), 0);
    m_fields.push_back(std::move(pt));
    m_hasFields = true;
}

void TObj::AddFields(const std::vector<TPTTarget>& values, const QStringList& names, uint16_t typeCode)
{
    for (size_t i = 0; i < values.size(); ++i)
        AddField(values[i], typeCode, false, qsizetype(i) < names.size() ? names[qsizetype(i)] : QString());
}

void TObj::ClearFields()
{
    m_fields.clear();
    m_hasFields = false;
}

void TObj::Assign(const TObj& source)
{
    if (&source != this)
        CopyFieldValues(source.GetFieldTable(), GetFieldTable());
}

bool TObj::Equals(const TObj& other) const
{
    const TPTArray a = GetFieldTable(), b = other.GetFieldTable();
    return a.size() == b.size() && FindDifferentField(a, b) < 0;
}

static TPTFiler& RequireFiler()
{
    TPTFiler* filer = CurrentFiler();
    if (!filer)
        throw ERecordError(QStringLiteral("No file is open for saving or loading"));
    return *filer;
}

void TObj::SaveFields()
{
    RequireFiler().WriteFields(GetFieldTable());
}
void TObj::LoadFields()
{
    RequireFiler().ReadFields(GetFieldTable());
}

int32_t TIObj::AddRef()
{
    if (!m_counting)
        return -1;
    return ++m_refCount;
}

int32_t TIObj::Release()
{
    if (!m_counting)
        return -1;
    const int32_t n = --m_refCount;
    if (n == 0)
        delete this; // reference-counted interface object: the last release frees it
    return n;
}

void TIObj::Assign(const TObj& source)
{
    TObj::Assign(source);
    if (auto* other = dynamic_cast<const TIObj*>(&source))
        m_tag = other->m_tag;
}
