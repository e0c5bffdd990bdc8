// SPDX-License-Identifier: MIT
// Field values of persistent records: type codes, value types, arrays, field descriptors and the
// fixed-width byte form of each value.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <variant>
#include <vector>

// Failure of the record framework or a filer; the message is English and translated before display.
class ERecordError : public std::runtime_error {
public:
    explicit ERecordError(const QString& message);
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

// Type codes of field-table entries. The low byte selects the kind; for raw blocks and arrays the high
// byte carries the block size or the element code.
enum TPTTypeCode : uint16_t {
    ptcByte = 10,
    ptcWord = 11,
    ptcCardinal = 12,
    ptcLongWord = 13,
    ptcShortInt = 20,
    ptcSmallInt = 21,
    ptcInteger = 22,
    ptcLongInt = 23,
    ptcInt64 = 24,
    ptcSingle = 30,
    ptcDouble = 31,
    ptcDouble2 = 32,
    ptcReal48 = 33,
    ptcExtended = 34,
    ptcDateTime = 35,
    ptcString = 40,
    ptcShortString = 41,
    ptcCharBuffer = 42,
    ptcWideString = 44,
    ptcBoolean = 50,
    ptcByteBool = 51,
    ptcWordBool = 52,
    ptcLongBool = 53,
    ptcCurrency = 60,
    ptcColor = 70,
    ptcRawBlock = 126,
    ptcDynArray = 127,
    ptcStaticArray = 128,
};

constexpr uint16_t BaseCode(uint16_t code)
{
    return code & 0xFF;
}
constexpr uint16_t HighByte(uint16_t code)
{
    return code >> 8;
}
constexpr uint16_t DynArrayCode(uint16_t elementCode)
{
    return uint16_t(ptcDynArray | (elementCode << 8));
}
constexpr uint16_t StaticArrayCode(uint16_t elementCode)
{
    return uint16_t(ptcStaticArray | (elementCode << 8));
}
constexpr uint16_t RawBlockCode(uint8_t size)
{
    return uint16_t(ptcRawBlock | (size << 8));
}

// Storage width in bytes of a code (0 = variable or unknown); only the low byte counts.
int TypeSize(uint16_t code);
// Element code of an array as stored: 22 and 70 become 23, 32 and 35 become 31.
uint16_t ArrayElementType(uint16_t elementCode);
bool IsTextCode(uint16_t code); // 40, 41, 42, 44
bool IsFloatCode(uint16_t code); // 30 to 35

// A field value in the six-byte real layout (see Real48.h of the base helpers).
struct Real48 {
    std::array<uint8_t, 6> bytes {};
    // Rounds to 40 significant bits; ERecordError for a value that is not finite or beyond the range
    // (a record never holds a silently clipped value); below the range it becomes 0.
    static Real48 FromDouble(double value);
    double ToDouble() const; // exact
    bool operator==(const Real48&) const = default;
};

// 80-bit extended float in x87 layout: 64-bit mantissa with explicit integer bit, 15-bit exponent and sign.
struct Extended80 {
    std::array<uint8_t, 10> bytes {};
    static Extended80 FromDouble(double value); // exact
    double ToDouble() const; // rounded to nearest even; overflow gives infinity
    static Extended80 FromLongDouble(long double value);
    long double ToLongDouble() const;
    bool operator==(const Extended80&) const = default;
};

// Currency: a 64-bit integer in units of 1/10000.
struct Currency {
    int64_t value = 0; // [1/10000]
    bool operator==(const Currency&) const = default;
};

// Zero-terminated character buffer of a fixed capacity (in characters, terminator not counted).
class CharBuffer {
public:
    explicit CharBuffer(int capacity = 255)
        : m_capacity(capacity < 0 ? 0 : capacity)
    {
    }
    int Capacity() const { return m_capacity; }
    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text.left(m_capacity); } // cut to the capacity
    bool operator==(const CharBuffer& other) const { return m_text == other.m_text; }

private:
    int m_capacity;
    QString m_text;
};

// Raw block of bytes; its size is the high byte of the field's code.
struct RawBlock {
    std::vector<uint8_t> bytes;
};

// Dynamic (or static) array of one element code. Fixed-width elements are held as their little-endian
// bytes, texts (40, 41, 44) as strings; typed access goes through Item/SetItem.
class DynArray {
public:
    explicit DynArray(uint16_t elementCode = ptcLongInt);
    uint16_t ElementCode() const { return m_elementCode; }
    int Count() const;
    // New count; new elements are zero or empty.
    void Resize(int count);
    void Clear() { Resize(0); }

    // Element access: T must be the value type of the element code (see TPTTarget); index is checked.
    template <class T> T Item(int index) const;
    template <class T> void SetItem(int index, const T& value);
    template <class T> void Append(const T& value)
    {
        Resize(Count() + 1);
        SetItem<T>(Count() - 1, value);
    }

    // Raw views used by the filers and compare/copy.
    bool IsText() const { return IsTextCode(m_elementCode); }
    int ElementWidth() const { return TypeSize(m_elementCode); }
    std::vector<uint8_t>& Bytes() { return m_bytes; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    QStringList& Texts() { return m_texts; }
    const QStringList& Texts() const { return m_texts; }
    QString ItemText(int index) const; // ValueToText of one element
    void SetItemText(int index, const QString& text); // TextToValue into one element
    void SetElementCode(uint16_t elementCode); // empties the array

private:
    uint16_t m_elementCode;
    std::vector<uint8_t> m_bytes; // fixed-width elements, little-endian
    QStringList m_texts; // text elements
};

// Where a field's value lives: a typed pointer to the owner's member. The alternative must match the
// type code (checked when the entry is made):
//   10, 51 uint8_t; 11 uint16_t; 12, 13 uint32_t; 20 int8_t; 21, 52 int16_t; 22, 23, 53, 70 int32_t;
//   24 int64_t; 30 float; 31, 32, 35 double (35: days since 30 December 1899); 33 Real48; 34 Extended80;
//   40, 41, 44 QString; 42 CharBuffer; 50 bool; 60 Currency; 126 RawBlock; 127, 128 DynArray.
using TPTTarget
    = std::variant<std::monostate, uint8_t*, uint16_t*, uint32_t*, int8_t*, int16_t*, int32_t*, int64_t*,
        float*, double*, Real48*, Extended80*, QString*, CharBuffer*, bool*, Currency*, RawBlock*, DynArray*>;

// One field descriptor: the value, its type code, its name in files (empty = unnamed) and whether the
// XML filer stores it as an attribute.
struct TPT {
    TPTTarget value;
    uint16_t typeCode = 0;
    QString name;
    bool attribute = false;
};
using TPTArray = std::vector<TPT>;

// One-off descriptor for a single value; throws std::logic_error when the target does not fit the code.
TPT MakePT(TPTTarget value, uint16_t typeCode, const QString& name, bool attribute);
// True when the target's C++ type is the value type of the code.
bool TargetFitsCode(const TPTTarget& value, uint16_t typeCode);
// Kinds of codes; only the low byte counts.
bool IsIntegerCode(uint16_t code); // 10 to 13, 20 to 24, 70
bool IsBoolCode(uint16_t code); // 50 to 53
// Codes an array element may have: texts 40, 41, 44 and every fixed-width code.
bool IsValidElementCode(uint16_t code);

// Fixed-width payload of a value as little-endian bytes (width TypeSize(code)).
std::vector<uint8_t> ValueToBytes(const TPTTarget& value, uint16_t typeCode);
void BytesToValue(const uint8_t* bytes, const TPTTarget& value, uint16_t typeCode);

// A value of any code, owned here; used where a value must be read before its destination is known
// (a stored code that differs from the field's code, array elements).
class ValueHolder {
public:
    explicit ValueHolder(uint16_t typeCode);
    uint16_t TypeCode() const { return m_code; }
    TPTTarget Target();

private:
    uint16_t m_code;
    std::variant<std::monostate, uint8_t, uint16_t, uint32_t, int8_t, int16_t, int32_t, int64_t, float,
        double, Real48, Extended80, QString, CharBuffer, bool, Currency, RawBlock, DynArray>
        m_value;
};

// --- DynArray element access ---
namespace records_detail {
template <class T> TPTTarget Target(T* p)
{
    return TPTTarget(p);
}
void CheckItemType(const DynArray& array, const TPTTarget& probe, int index);
}

template <class T> T DynArray::Item(int index) const
{
    T value {};
    TPTTarget target(&value);
    records_detail::CheckItemType(*this, target, index);
    if (IsText()) {
        if constexpr (std::is_same_v<T, QString>)
            value = m_texts.at(index);
    } else {
        BytesToValue(m_bytes.data() + size_t(index) * ElementWidth(), target, m_elementCode);
    }
    return value;
}

template <class T> void DynArray::SetItem(int index, const T& value)
{
    T copy = value;
    TPTTarget target(&copy);
    records_detail::CheckItemType(*this, target, index);
    if (IsText()) {
        if constexpr (std::is_same_v<T, QString>)
            m_texts[index] = m_elementCode == ptcShortString ? copy.left(255) : copy;
    } else {
        const std::vector<uint8_t> bytes = ValueToBytes(target, m_elementCode);
        std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + ptrdiff_t(index) * ElementWidth());
    }
}
