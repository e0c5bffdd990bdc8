// SPDX-License-Identifier: MIT
// Persistent records: field tables with generic copy, compare, save and load, and the reference-counted
// record.
#include "TObj.h"

#include "TPTFiler.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------------
// Compare and copy

bool SameValueBytes(const uint8_t* a, const uint8_t* b, uint16_t typeCode)
{
    // The code must have a fixed width, so SameEntry asks TypeSize before it calls this.
    const int width = TypeSize(typeCode);
    // Floats ignore their lowest-order byte (the first in memory; for the six-byte real its exponent).
    const int first = IsFloatCode(typeCode) ? 1 : 0;
    // For an eight-byte float bytes 1 to 7 decide: two values that differ in the lowest mantissa
    // byte alone are equal, but a carry into byte 1 makes even close neighbours differ.
    return std::memcmp(a + first, b + first, size_t(width - first)) == 0;
}

bool SameArrays(const DynArray& a, const DynArray& b)
{
    // The element codes are not compared: two arrays with equal counts and different codes of one
    // width are equal when their bytes are.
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
    // Checked first because the std::get calls below throw when b points to a variable of another
    // type; such a pair counts as different.
    if (!TargetFitsCode(b.value, a.typeCode))
        return false;
    const uint16_t c = BaseCode(a.typeCode);
    if (TypeSize(c) > 0) {
        // Both values are turned into bytes with a's code, so the two blocks have the same width.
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

// Walks a alone. With three entries in a and the first two matched by a shorter b the result is 2;
// with the tables exchanged it is -1, which is why Equals compares the sizes as well.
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
    // Without this the Resize(0) below would empty the source before it is read.
    if (&source == &destination)
        return;
    if (source.ElementCode() == destination.ElementCode()) {
        destination.Resize(0);
        destination.Bytes() = source.Bytes();
        destination.Texts() = source.Texts();
        return;
    }
    // Different element codes: each item goes through its text, and emptying the array first
    // leaves no old element behind.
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
    // The destination variable has another type than the source code needs, so the value is
    // converted to the destination's own code.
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
        SetFieldText(FieldText(source.value, c), destination.value, c);
        break;
    case ptcRawBlock: {
        auto& d = std::get<RawBlock*>(destination.value)->bytes;
        const auto& s = std::get<RawBlock*>(source.value)->bytes;
        if (&d != &s) {
            // Taken before d is overwritten. A destination declared with 16 bytes stays at 16: a
            // source of 10 bytes is followed by 6 zeros, one of 20 bytes is cut.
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

// Entries are paired by position, not by name; those beyond the shorter table stay as they are.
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
    // The entry keeps a pointer to the variable, not its value, so the variable has to live as
    // long as the table.
    TPT pt = MakePT(value, typeCode, name, attribute);
    if (BaseCode(typeCode) == ptcRawBlock)
        std::get<RawBlock*>(value)->bytes.resize(HighByte(typeCode), 0);
    m_fields.push_back(std::move(pt));
    m_hasFields = true;
}

void TObj::AddFields(const std::vector<TPTTarget>& values, const QStringList& names, uint16_t typeCode)
{
    // Values beyond the end of the names are entered without a name; the XML filer then numbers
    // them.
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
    const TPTArray &a = GetFieldTable(), &b = other.GetFieldTable();
    // The sizes are compared first because FindDifferentField does not notice entries that only b
    // has.
    return a.size() == b.size() && FindDifferentField(a, b) < 0;
}

void TObj::SaveFields(TPTFiler& filer)
{
    filer.WriteFields(GetFieldTable());
}

void TObj::LoadFields(TPTFiler& filer)
{
    filer.ReadFields(GetFieldTable());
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
    // Kept in a local because no member may be touched after the delete below.
    const int32_t n = --m_refCount;
    if (n == 0)
        delete this; // reference-counted interface object: the last release frees it
    return n;
}

void TIObj::Assign(const TObj& source)
{
    TObj::Assign(source);
    // The reference count and the counting switch belong to the object itself and are not copied.
    if (auto* other = dynamic_cast<const TIObj*>(&source))
        m_tag = other->m_tag;
}
