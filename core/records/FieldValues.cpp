// SPDX-License-Identifier: MIT
// Field values of persistent records: type codes, value types, arrays and their fixed-width bytes.
#include "FieldValues.h"

#include "Real48.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

// Ties each type code to the C++ type that holds its value and to the value's byte form. Two
// tables carry this: TypeSize gives the width, ExpectedAlternative the variant index of the
// pointer. TargetFitsCode checks a pointer against its code, and MakePT, ValueToBytes and
// BytesToValue call it before they go on. ValueHolder owns a value of the type a code needs and
// lends a pointer to it through Target. DynArray keeps its elements as packed bytes or as texts,
// depending on its element code. A wrong pairing of type and code throws std::logic_error, while a
// number that cannot be stored throws ERecordError.
ERecordError::ERecordError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

// ---------------------------------------------------------------------------------------------------
// Type codes

int TypeSize(uint16_t code)
{
    // Zero means "no fixed width", and ValueToBytes, BytesToValue and IsValidElementCode rely on
    // that to turn text, block and array codes away. A new fixed-width code needs an entry here
    // and in ExpectedAlternative.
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
    // Ten is the stored width; sizeof(long double) is often larger because of padding.
    case ptcExtended:
        return 10;
    default:
        return 0;
    }
}

// Folds codes that share one storage type into a single element code, so ptcColor becomes
// ptcLongInt and ptcDateTime becomes ptcDouble. Other codes pass through unchanged, unknown ones
// included.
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
    // A range test, so it depends on the numeric order of the code constants; a constant placed
    // between these two would count as a float.
    return c >= ptcSingle && c <= ptcDateTime;
}

bool IsIntegerCode(uint16_t code)
{
    const uint16_t c = BaseCode(code);
    return (c >= ptcByte && c <= ptcLongWord) || (c >= ptcShortInt && c <= ptcInt64) || c == ptcColor;
}

bool IsBoolCode(uint16_t code)
{
    const uint16_t c = BaseCode(code);
    return c >= ptcBoolean && c <= ptcLongBool;
}

// Variant index of the target type that each code needs (see TPTTarget); -1 for unknown codes.
static int ExpectedAlternative(uint16_t code)
{
    // The numbers are positions in TPTTarget and must change with its order. Zero is
    // std::monostate, which no code maps to.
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
    // Only this Boolean is held as a bool. The other three Boolean codes use integer types, so
    // their exact bit pattern survives a trip through ValueToBytes and BytesToValue.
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
    // The empty alternative has no pointer to compare, so it counts as null.
    return std::visit(
        [](auto p) {
            if constexpr (std::is_same_v<decltype(p), std::monostate>)
                return true;
            else
                return p == nullptr;
        },
        value);
}

bool IsValidElementCode(uint16_t code)
{
    // The three text codes are listed because their TypeSize is zero. Other codes must fit in one
    // byte and have a fixed width, which rules out ptcCharBuffer, raw blocks and nested arrays.
    return code == ptcString || code == ptcShortString || code == ptcWideString
        || (code <= 0xFF && TypeSize(code) > 0);
}

bool TargetFitsCode(const TPTTarget& value, uint16_t typeCode)
{
    const int expected = ExpectedAlternative(typeCode);
    // This order matters: once index and null check have passed, the std::get below cannot throw
    // and its pointer can be followed.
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
    // The TPT keeps the pointer, not a copy of the value, so the field must outlive it.
    return TPT { value, typeCode, name, attribute };
}

// ---------------------------------------------------------------------------------------------------
// Six-byte real and 80-bit extended

Real48 Real48::FromDouble(double value)
{
    Real48 r;
    // Infinity and NaN are refused first, so that they get their own message instead of "too
    // large".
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

// Widens without rounding: the 52 fraction bits move up by 11 and the leading 1, implied in a
// double, is written out as bit 63. For 1.0, e is 1023 and f is 0, giving mantissa 2^63 and
// exponent 16383.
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
        // Infinity has only the top bit set. A NaN also gets bit 62, which makes it quiet, and
        // keeps its payload.
        mantissa = f == 0 ? (uint64_t(1) << 63) : ((uint64_t(3) << 62) | (f << 11));
    } else if (e == 0) {
        if (f != 0) { // subnormal double: value = f * 2^-1074, normalised in the wider exponent range
            // Shifts the highest set bit up to bit 63. The smallest subnormal has f = 1, so top is
            // 0, the mantissa is 2^63 and the exponent is 15309. When f is 0, both stay zero and
            // only the sign is stored.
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
        // The shift drops the explicit leading bit, so infinity is recognised whether or not that
        // bit is set.
        if ((mantissa << 1) == 0) {
            magnitude = std::numeric_limits<double>::infinity();
        } else {
            // Undoes the shift by 11 from FromDouble. The quiet bit is set separately, so the
            // result stays a NaN even when the payload is zero.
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
    // Negating at the end also restores the sign of zero.
    return negative ? -magnitude : magnitude;
}

Extended80 Extended80::FromLongDouble(long double value)
{
#if LDBL_MANT_DIG == 64
    // With a 64-bit mantissa, long double already has this layout in its first ten bytes, so they
    // are copied and the padding is left out. The other branch goes through double and keeps 53
    // bits of precision.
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

// Every fixed-width code has a target type of its own width (see TPTTarget), so the type alone gives the
// byte form: integers and Booleans little-endian in their width, floats by their bit pattern, the
// six-byte real and the extended float as their bytes, currency as its 64-bit count.
namespace {
template <class T> constexpr bool kIsRawBytes = std::is_same_v<T, Real48> || std::is_same_v<T, Extended80>;
}

std::vector<uint8_t> ValueToBytes(const TPTTarget& value, uint16_t typeCode)
{
    if (TypeSize(typeCode) == 0 || !TargetFitsCode(value, typeCode))
        throw std::logic_error("ValueToBytes: no fixed-width value of code " + std::to_string(typeCode));
    std::vector<uint8_t> out;
    const auto putLE = [&out](uint64_t v, size_t n) {
        // Lowest byte first on any host: 0x1234 in two bytes gives 34 12.
        for (size_t i = 0; i < n; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    std::visit(
        [&](auto p) {
            using T = std::remove_pointer_t<decltype(p)>;
            // bool must be tested before the integers, because it is an integral type too and
            // std::make_unsigned does not accept it.
            if constexpr (std::is_same_v<T, bool>)
                out.push_back(*p ? 1 : 0);
            else if constexpr (std::is_integral_v<T>)
                putLE(uint64_t(std::make_unsigned_t<T>(*p)), sizeof(T));
            else if constexpr (std::is_same_v<T, float>)
                putLE(std::bit_cast<uint32_t>(*p), 4);
            else if constexpr (std::is_same_v<T, double>)
                putLE(std::bit_cast<uint64_t>(*p), 8);
            else if constexpr (kIsRawBytes<T>)
                out.assign(p->bytes.begin(), p->bytes.end());
            else if constexpr (std::is_same_v<T, Currency>)
                putLE(uint64_t(p->value), 8);
        },
        value);
    return out;
}

// The input carries no length, so the caller must supply at least TypeSize(typeCode) bytes.
void BytesToValue(const uint8_t* in, const TPTTarget& value, uint16_t typeCode)
{
    if (TypeSize(typeCode) == 0 || !TargetFitsCode(value, typeCode))
        throw std::logic_error("BytesToValue: no fixed-width value of code " + std::to_string(typeCode));
    const auto getLE = [in](size_t n) {
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i)
            v |= uint64_t(in[i]) << (8 * i);
        return v;
    };
    std::visit(
        [&](auto p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, bool>)
                *p = in[0] != 0;
            else if constexpr (std::is_integral_v<T>)
                *p = T(std::make_unsigned_t<T>(getLE(sizeof(T))));
            else if constexpr (std::is_same_v<T, float>)
                *p = std::bit_cast<float>(uint32_t(getLE(4)));
            else if constexpr (std::is_same_v<T, double>)
                *p = std::bit_cast<double>(getLE(8));
            else if constexpr (kIsRawBytes<T>)
                std::memcpy(p->bytes.data(), in, p->bytes.size());
            else if constexpr (std::is_same_v<T, Currency>)
                p->value = int64_t(getLE(8));
        },
        value);
}

// ---------------------------------------------------------------------------------------------------
// Value holder

namespace {
// Makes the alternative of that index (the value types stand in the same order as the target types).
template <size_t I = 0, class V> void EmplaceAlternative(V& v, size_t index)
{
    if constexpr (I < std::variant_size_v<V>) {
        if (I == index)
            v.template emplace<I>();
        else
            EmplaceAlternative<I + 1>(v, index);
    }
}
} // namespace

ValueHolder::ValueHolder(uint16_t typeCode)
    : m_code(typeCode)
{
    // Checks only that both variants have the same number of alternatives; their matching order
    // has to be kept by hand.
    static_assert(std::variant_size_v<decltype(m_value)> == std::variant_size_v<TPTTarget>);
    const int alternative = ExpectedAlternative(typeCode);
    // An unknown code gives -1 and leaves the holder as it was initialised. Otherwise the new
    // value is value-initialised, so numbers start at zero.
    if (alternative > 0)
        EmplaceAlternative(m_value, size_t(alternative));
    if (auto* buffer = std::get_if<CharBuffer>(&m_value))
        *buffer = CharBuffer(0x7FFFFFFF);
    else if (auto* block = std::get_if<RawBlock>(&m_value))
        block->bytes.assign(HighByte(typeCode), 0);
    else if (auto* array = std::get_if<DynArray>(&m_value))
        *array = DynArray(HighByte(typeCode));
}

// The pointer leads into this holder, so it is valid only while the holder exists and keeps the
// same alternative.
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
    // Checked before anything changes, so a refused code leaves the array as it was. An accepted
    // code empties the array, even if it equals the current one.
    if (!IsValidElementCode(elementCode))
        throw std::logic_error("array element code " + std::to_string(elementCode) + " is not supported");
    m_elementCode = elementCode;
    m_bytes.clear();
    m_texts.clear();
}

int DynArray::Count() const
{
    // Only one of the two stores is in use at a time. With two-byte elements, six bytes count as
    // three.
    return IsText() ? int(m_texts.size()) : int(m_bytes.size() / size_t(ElementWidth()));
}

void DynArray::Resize(int count)
{
    // A negative count empties the array. Growing keeps the existing elements and adds zero bytes
    // or empty texts; shrinking drops elements from the end.
    if (count < 0)
        count = 0;
    if (IsText())
        m_texts.resize(count);
    else
        m_bytes.resize(size_t(count) * size_t(ElementWidth()), 0);
}

void records_detail::CheckItemType(const DynArray& array, const TPTTarget& probe, int index)
{
    // Only the pointer type of the probe matters, so it may be null. Codes that share a target
    // type, such as ptcInteger and ptcColor, accept the same probe.
    if (int(probe.index()) != ExpectedAlternative(array.ElementCode()))
        throw std::logic_error(
            "array element type does not fit element code " + std::to_string(array.ElementCode()));
    // Valid indexes run from 0 to Count() - 1, so an empty array refuses every index.
    if (index < 0 || index >= array.Count())
        throw std::out_of_range("array index out of range");
}
