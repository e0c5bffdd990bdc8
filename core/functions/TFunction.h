// SPDX-License-Identifier: MIT
// Point functions: text point curves whose function type says which quantities X and Y are, so that
// they follow the unit system; their stream format and the word-length texts it is made of.
#pragma once

#include "Curves.h"
#include "PQUnitSystem.h"

#include <QString>
#include <cstdint>

class QDataStream;
class QIODevice;
class TPQ;

// A curve of text points (X, Y) with a function type (kept in the curve's type code):
//   0 X kept, Y water content          1, 2 X water content, Y liquid transport coefficient
//   3 X water content, Y conductivity  4 X kept, Y vapour diffusion resistance factor
//   5 X thickness, Y kept              6 X temperature, Y moisture load
//   7 X and Y temperature              8 and 10 X temperature, Y kept
//   9 X kept, Y moisture generation rate
// Any other type has no quantities: its points are kept as they are.
// A registered function joins the current unit-system registry, is converted by SetPQUnitSystem and leaves
// that registry when it is destroyed; the registry never owns it. The bulk-density source (not owned, may be
// null) must outlive the function.
class TFunction : public TStringKurve, public UnitSystemFollower {
public:
    explicit TFunction(int32_t functionType, bool registerIt = false, const TPQ* bulkDensitySource = nullptr);
    ~TFunction() override;

    int32_t FunctionType() const { return TypeCode(); }
    const TPQ* BulkDensitySource() const { return m_bulkDensitySource; }

    // This curve becomes `source` (type and points) with its points converted from the current
    // PQUnitSystem into `destSystem`: water contents through a TPQWaterContent with the source's bulk-density
    // source into `waterContentForm`, quantity 5 into `destFormOf5`, every other quantity in the direct form.
    // A text that cannot be converted is kept. True when every conversion succeeded and no water content
    // reported an error.
    bool AssignConverted(
        const TFunction& source, int32_t destSystem, int32_t waterContentForm, int32_t destFormOf5);
    // Converts the points in place from the current system into the other one (called by SetPQUnitSystem
    // before the system changes).
    void ConvertUnitSystem() override;

    // Stream: version (16-bit), count (16-bit), then count pairs of word-length texts, little-endian.
    // Version 2 leaves out the first point, which reads back as ("0", "0"); it is written when the first
    // point is ("0", "0"). Any other curve is written as version 1, which stores every point.
    // False when the curve or one of its texts is too long for the format, or the stream fails; nothing
    // is written then when the failure is known in advance.
    virtual bool WriteToStream(QDataStream& stream) const;
    // Reads versions 1 and 2; false for another version or a stream that ends early, and the curve then
    // stays as it was.
    virtual bool ReadFromStream(QDataStream& stream);
    bool WriteToStream(QIODevice& device) const;
    bool ReadFromStream(QIODevice& device);

    static constexpr uint16_t kStreamVersionAll = 1; // every point stored
    static constexpr uint16_t kStreamVersionSkipFirst = 2; // the first point, ("0", "0"), not stored

private:
    const TPQ* m_bulkDensitySource; // not owned; may be null
    PQUnitSystemRegistry* m_registry = nullptr; // the registry joined, if any (not owned)
};

// A 16-bit length, then the characters as 8-bit Latin-1 (characters beyond it become "?"). False, and
// nothing written, for a text of more than 65535 characters; false when the stream fails.
bool WriteWordString(QDataStream& stream, const QString& text);
// The reverse; false when the stream ends early (the text then stays as it was).
bool ReadWordString(QDataStream& stream, QString& text);
