// SPDX-License-Identifier: MIT
// Persistent records: field tables with generic copy, compare, save and load, and the reference-counted
// record.
#pragma once

#include "FieldText.h"
#include "FieldValues.h"

#include <atomic>

class TPTFiler;

bool SameValueBytes(const uint8_t* a, const uint8_t* b, uint16_t typeCode);
bool SameArrays(const DynArray& a, const DynArray& b);
// Index of the first entry of a whose value differs from b's entry at the same position; -1 when none.
int FindDifferentField(const TPTArray& a, const TPTArray& b);
void CopyValue(const TPT& source, const TPT& destination);
void CopyDynArrayData(const DynArray& source, DynArray& destination);
void FreeDynArrayData(DynArray& array);
void CopyFieldValues(const TPTArray& source, const TPTArray& destination);

// Base of every persistent record: a field table filled in the constructor, with generic copy,
// compare, save and load. Records are not copyable; copying values is Assign.
class TObj {
public:
    TObj() = default;
    virtual ~TObj() = default;
    TObj(const TObj&) = delete;
    TObj& operator=(const TObj&) = delete;

    // Appends one entry; a name beginning with "." is not entered (its owner saves it by other means).
    void AddField(TPTTarget value, uint16_t typeCode, bool attribute, const QString& name);
    // A run of element fields of one code.
    void AddFields(const std::vector<TPTTarget>& values, const QStringList& names, uint16_t typeCode);
    virtual const TPTArray& GetFieldTable() const { return m_fields; }
    void ClearFields();
    bool HasFields() const { return m_hasFields; }

    // Copies values from a source of the same table layout.
    virtual void Assign(const TObj& source);
    // True when no field differs (floats ignore their lowest-order byte).
    virtual bool Equals(const TObj& other) const;
    // Writes or reads the field table through the filer.
    virtual void SaveFields(TPTFiler& filer);
    virtual void LoadFields(TPTFiler& filer);

protected:
    const TPTArray& Fields() const { return m_fields; }

private:
    TPTArray m_fields;
    bool m_hasFields = false;
};

// A TObj with a reference count and a tag word. A new object has count 0; while counting is on,
// Release frees the object at count 0 (so such objects must be created with new and handed over).
class TIObj : public TObj {
public:
    TIObj() = default;
    int32_t AddRef();
    int32_t Release();
    void SetCounting(bool on) { m_counting = on; }
    bool Counting() const { return m_counting; }
    int32_t RefCount() const { return m_refCount.load(); }
    int32_t Tag() const { return m_tag; }
    void SetTag(int32_t tag) { m_tag = tag; }
    void Assign(const TObj& source) override; // also copies the tag of a TIObj source
    virtual void Hook() { }

private:
    std::atomic<int32_t> m_refCount { 0 };
    bool m_counting = true;
    int32_t m_tag = 0;
};
