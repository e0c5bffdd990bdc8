// SPDX-License-Identifier: MIT
// Typed records (fields addressed by index) and owning record lists, with their persistence.
#include "TLS_Typ.h"

#include "NumericText.h"
#include "Real48.h"
#include "TPTFiler.h"
#include "UnitSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Byte width of a value in the older binary layout. ReadLegacy asks its reader for exactly this
// many bytes, and the constructor keeps it as the size of non-text kinds. Text yields 0 because it
// carries its own length prefix there.
int LegacyWidth(TLSOKind kind)
{
    switch (kind) {
    case lkBoolean:
        return 1;
    case lkSmallInt:
        return 2;
    case lkLongInt:
    case lkSingle:
    case lkPointer:
        return 4;
    case lkReal48:
        return 6;
    case lkExtended:
        return 10;
    case lkDouble:
    case lkDateTime:
        return 8;
    default:
        return 0;
    }
}

// The count is compared with what is left before the read, so a damaged length ends in an error
// naming both numbers instead of a short array that callers would index past.
QByteArray ReadFromDevice(QIODevice& file, int64_t count)
{
    const int64_t remaining = file.size() - file.pos();
    if (count < 0 || count > remaining)
        throw EFilerError(QStringLiteral("Unexpected end of the file (%1 bytes needed, %2 left)")
                              .arg(count)
                              .arg(remaining));
    return file.read(count);
}

// The range check comes before the buffer is allocated, so a wild count from a damaged stream
// cannot ask for a huge block of memory.
QByteArray ReadFromDoc(TDocFile& source, int64_t count)
{
    if (count < 0 || count > source.StreamRemaining())
        throw EFileRead(source.FileName());
    QByteArray bytes(qsizetype(count), 0);
    source.ReadBuffer(bytes.data(), count);
    return bytes;
}

// Assembles a little-endian integer whatever the byte order of the machine. The caller must pass
// at least four bytes. The cast to uint8_t keeps bytes above 127 from being sign-extended into the
// higher ones. Example: 2C 01 00 00 gives 0x2C + 0x01 * 256 = 300.
int32_t Int32Of(const QByteArray& b)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(b[i])) << (8 * i);
    return int32_t(v);
}

// Inverse of Int32Of, lowest byte first: 300 becomes 2C 01 00 00. The shift is done on the
// unsigned value so that negative numbers keep their two's complement bytes.
QByteArray Int32Bytes(int32_t value)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(uint32_t(value) >> (8 * i));
    return b;
}

// A partial write counts as a failure too, since a record cut short would shift the position of
// everything read after it.
void WriteToDevice(QIODevice& file, const QByteArray& bytes)
{
    if (file.write(bytes) != bytes.size())
        throw EFilerError(QStringLiteral("Cannot write the record: %1").arg(file.errorString()));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// TLSO_Typ

TLSO_Typ::TLSO_Typ(TLSOKind kind, int size, bool attribute, const QString& name)
    : m_kind(kind)
    , m_size(kind == lkText ? std::max(size, 0) : LegacyWidth(kind))
    , m_attribute(attribute)
    , m_name(name)
{
    // The alternative stored here fixes the pointer type that Target() returns, and it has to
    // agree with TypeCodeOf for the same kind. An unknown kind passes LegacyWidth with 0 and is
    // rejected in this switch.
    switch (kind) {
    case lkText:
        // The buffer is as wide as m_size, where a negative requested size has already been raised
        // to 0.
        m_value = CharBuffer(m_size);
        break;
    case lkBoolean:
        m_value = false;
        break;
    case lkSmallInt:
        m_value = int16_t(0);
        break;
    case lkLongInt:
    case lkPointer:
        m_value = int32_t(0);
        break;
    case lkReal48:
        m_value = Real48 {};
        break;
    case lkExtended:
        m_value = Extended80 {};
        break;
    case lkSingle:
        m_value = 0.0f;
        break;
    case lkDouble:
    case lkDateTime:
        m_value = 0.0;
        break;
    default:
        throw std::logic_error("unknown typed-field kind " + std::to_string(int(kind)));
    }
    // A pointer field stays out of the field table, so Save and Load skip it, while ReadFromFile
    // and WriteToFile still carry its four bytes. The table refers to the value inside m_value, so
    // the object must stay at its address and keep the same alternative for as long as the table
    // is used.
    if (kind != lkPointer)
        AddField(Target(), TypeCode(), attribute, name);
}

// Maps a kind to the code that the conversion and filer routines expect. Pointers share the code
// of 32-bit integers, so they are converted as plain numbers. A kind outside the list gives 0.
uint16_t TLSO_Typ::TypeCodeOf(TLSOKind kind)
{
    switch (kind) {
    case lkText:
        return ptcCharBuffer;
    case lkBoolean:
        return ptcBoolean;
    case lkSmallInt:
        return ptcSmallInt;
    case lkLongInt:
    case lkPointer:
        return ptcLongInt;
    case lkReal48:
        return ptcReal48;
    case lkExtended:
        return ptcExtended;
    case lkSingle:
        return ptcSingle;
    case lkDouble:
        return ptcDouble;
    case lkDateTime:
        return ptcDateTime;
    }
    return 0;
}

uint16_t TLSO_Typ::TypeCode() const
{
    return TypeCodeOf(m_kind);
}

// Returns a typed pointer into m_value itself, so a write through it changes the field directly.
// The visitor selects the pointer type from the alternative the constructor stored.
TPTTarget TLSO_Typ::Target()
{
    return std::visit([](auto& v) -> TPTTarget { return TPTTarget(&v); }, m_value);
}

// Without table entries this returns before asking for the current filer, so a pointer field needs
// no open filer.
void TLSO_Typ::Save()
{
    if (HasFields())
        SaveFields(RequireCurrentFiler());
}

void TLSO_Typ::Load()
{
    if (HasFields())
        LoadFields(RequireCurrentFiler());
}

// Decodes one field of the older layout. The byte source is passed in as a function, so plain
// files and compound-file streams share the same rules. Text is a 16-bit length followed by that
// many Latin-1 characters; other kinds are a fixed block of LegacyWidth bytes.
void TLSO_Typ::ReadLegacy(const std::function<QByteArray(int64_t)>& read)
{
    if (m_kind == lkText) {
        const QByteArray lengthBytes = read(2);
        // The length is little-endian: bytes 02 01 mean 2 + 256 = 258 characters.
        const int length = uint8_t(lengthBytes[0]) | (uint8_t(lengthBytes[1]) << 8);
        // Text longer than the field is refused before its characters are read, rather than cut. A
        // text exactly as long as the field passes.
        if (length > m_size)
            throw ERecordError(
                QStringLiteral("Stored text of field \"%1\" has %2 characters, more than its %3")
                    .arg(m_name)
                    .arg(length)
                    .arg(m_size));
        std::get<CharBuffer>(m_value).SetText(QString::fromLatin1(read(length)));
        return;
    }
    const QByteArray bytes = read(LegacyWidth(m_kind));
    BytesToValue(reinterpret_cast<const uint8_t*>(bytes.constData()), Target(), TypeCode());
}

void TLSO_Typ::ReadFromFile(QIODevice& file)
{
    ReadLegacy([&](int64_t n) { return ReadFromDevice(file, n); });
}

void TLSO_Typ::ReadFromDocFile(TDocFile& source)
{
    ReadLegacy([&](int64_t n) { return ReadFromDoc(source, n); });
}

// Writes the layout that ReadLegacy reads, so a change to either has to be made in both.
void TLSO_Typ::WriteToFile(QIODevice& file)
{
    if (m_kind == lkText) {
        // The cut to 65535 characters keeps the length within its two-byte prefix. Latin-1 gives
        // one byte per character, so the byte count equals the character count that the reader
        // expects.
        const QByteArray text = std::get<CharBuffer>(m_value).Text().toLatin1().left(0xFFFF);
        QByteArray out(2, 0);
        // Low byte first: a text of 300 characters gets the prefix 2C 01.
        out[0] = char(text.size());
        out[1] = char(text.size() >> 8);
        WriteToDevice(file, out + text);
        return;
    }
    const std::vector<uint8_t> bytes = ValueToBytes(Target(), TypeCode());
    WriteToDevice(file, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

// ---------------------------------------------------------------------------------------------------
// TListaLSO_Typ

void TListaLSO_Typ::Save()
{
    for (auto& f : m_items)
        f->Save();
}

// Guards the loops that index m_items by a count taken from a file. A smaller count is accepted: a
// record with 12 fields takes a stored count of 10 and leaves its last two fields as they were,
// whereas 13 throws.
void TListaLSO_Typ::CheckLegacyCount(int32_t count, int64_t remaining, const QString& where) const
{
    // The stored count addresses existing fields only, and each field takes at least one byte.
    if (count < 0 || count > Count() || count > remaining)
        throw ERecordError(QStringLiteral("%1: the stored record has %2 fields; it can hold %3")
                               .arg(where)
                               .arg(count)
                               .arg(Count()));
}

// Fields are matched by position alone, since neither names nor kinds are stored. Changing the
// order or kind of the fields therefore changes how existing streams are understood.
void TListaLSO_Typ::Load(TDocFile& source)
{
    const int32_t count = Int32Of(ReadFromDoc(source, 4));
    CheckLegacyCount(count, source.StreamRemaining(), source.FileName());
    for (int32_t i = 0; i < count; ++i)
        m_items.Item(i)->ReadFromDocFile(source);
}

void TListaLSO_Typ::ReadFromFile(QIODevice& file)
{
    const int32_t count = Int32Of(ReadFromDevice(file, 4));
    CheckLegacyCount(count, file.size() - file.pos(), QStringLiteral("Record"));
    for (int32_t i = 0; i < count; ++i)
        m_items.Item(i)->ReadFromFile(file);
}

// The field count goes first because both readers use it to decide how many fields follow.
void TListaLSO_Typ::WriteToFile(QIODevice& file)
{
    WriteToDevice(file, Int32Bytes(Count()));
    for (auto& f : m_items)
        f->WriteToFile(file);
}

// ---------------------------------------------------------------------------------------------------
// TLS_Typ

TLS_Typ::TLS_Typ(const QString& name)
    : m_name(name)
    , m_named(!name.isEmpty())
{
}

// The order of these calls fixes the index by which a field is addressed and its place in the
// binary layout. The size matters for text alone; other kinds take their fixed width.
TLSO_Typ& TLS_Typ::AddTypedField(TLSOKind kind, int size, bool attribute, const QString& name)
{
    return m_fields.Add(std::make_unique<TLSO_Typ>(kind, size, attribute, name));
}

TLSO_Typ& TLS_Typ::AddUnnamedTypedField(TLSOKind kind, int size)
{
    return AddTypedField(kind, size, false, QString());
}

// Writes a value of any supported type into a field of any kind by converting between the two type
// codes. The code must describe T, because the conversion works through a pointer to the value. An
// index without a field is ignored. Unlike in GetValue, a conversion error is passed on to the
// caller.
template <class T> void TLS_Typ::SetValue(int index, uint16_t code, T value)
{
    TLSO_Typ* field = FieldData(index);
    if (!field)
        return;
    ConvertValue(TPTTarget(&value), code, field->Target(), field->TypeCode());
}

// Reads a field as type T whatever its own kind. A missing field and a failed conversion both give
// the zero value, so the caller cannot tell them apart from a stored zero.
template <class T> T TLS_Typ::GetValue(int index, uint16_t code) const
{
    T value {};
    TLSO_Typ* field = FieldData(index);
    if (!field)
        return value;
    try {
        ConvertValue(field->Target(), field->TypeCode(), TPTTarget(&value), code);
    } catch (const ERecordError&) {
        return T {}; // a text that is no number reads as 0
    }
    return value;
}

void TLS_Typ::SetString(int index, const QString& text)
{
    SetValue<QString>(index, ptcString, text);
}
void TLS_Typ::SetBoolean(int index, bool value)
{
    SetValue<bool>(index, ptcBoolean, value);
}
void TLS_Typ::SetSmallInt(int index, int16_t value)
{
    SetValue<int16_t>(index, ptcSmallInt, value);
}
void TLS_Typ::SetLongInt(int index, int32_t value)
{
    SetValue<int32_t>(index, ptcLongInt, value);
}
void TLS_Typ::SetReal48(int index, double value)
{
    // The value goes through the six-byte form whatever the field's kind, so a double field also
    // receives it with the precision of that form.
    SetValue<Real48>(index, ptcReal48, Real48::FromDouble(value));
}
void TLS_Typ::SetExtended(int index, long double value)
{
    SetValue<Extended80>(index, ptcExtended, Extended80::FromLongDouble(value));
}
void TLS_Typ::SetSingle(int index, float value)
{
    SetValue<float>(index, ptcSingle, value);
}
void TLS_Typ::SetDouble(int index, double value)
{
    SetValue<double>(index, ptcDouble, value);
}

// Returns the text form of a field of any kind. An index without a field gives an empty string,
// the same as an empty text field.
QString TLS_Typ::GetString(int index) const
{
    TLSO_Typ* field = FieldData(index);
    if (!field)
        return QString();
    return ValueToText(field->Target(), field->TypeCode());
}

bool TLS_Typ::GetBoolean(int index) const
{
    return GetValue<bool>(index, ptcBoolean);
}
int16_t TLS_Typ::GetSmallInt(int index) const
{
    return GetValue<int16_t>(index, ptcSmallInt);
}
int32_t TLS_Typ::GetLongInt(int index) const
{
    return GetValue<int32_t>(index, ptcLongInt);
}
double TLS_Typ::GetReal48(int index) const
{
    // Read straight as a double, so a field of a wider kind is not first squeezed into six bytes.
    return GetValue<double>(index, ptcDouble);
}
long double TLS_Typ::GetExtended(int index) const
{
    // Goes through the 80-bit form and then widens to the compiler's long double. IsEqual and the
    // compound-file output use this getter for all floating kinds.
    return GetValue<Extended80>(index, ptcExtended).ToLongDouble();
}
float TLS_Typ::GetSingle(int index) const
{
    return GetValue<float>(index, ptcSingle);
}
double TLS_Typ::GetDouble(int index) const
{
    return GetValue<double>(index, ptcDouble);
}

// Expects the unit system to have been switched already: the field still holds a value of the
// other system and is converted into the current one. Each conversion leaves a memo in m_switched,
// so that switching back restores the original number instead of a twice-rounded one. Returns
// false when the field is missing, of a kind without units, or could not be converted.
bool TLS_Typ::ConvertFieldUnits(int index, int32_t quantityId, int32_t decimals)
{
    TLSO_Typ* field = FieldData(index);
    if (!field)
        return false;
    if (field->Kind() == lkText) {
        return ConvertFieldText(index, quantityId, [&](const QString& text) -> std::optional<QString> {
            if (std::optional<QString> converted
                = ConvertNumberText(quantityId, text, field->Size(), decimals))
                return converted;
            // A value that no form of the field's width holds to its digits (a tiny one) is written as the
            // field's width rounds it; the switch back gives the value typed again.
            double value = 0.0;
            // A decimal comma is turned into a point before parsing. Text that is no number ends
            // the attempt, and the field keeps it unchanged.
            if (!ReadNumberText(CommaToPoint(text.trimmed().toStdString()), value))
                return std::nullopt;
            const double shown = ConvertFromOtherSystem(quantityId, value);
            // Tries the most decimals first, leaving two places for a digit and the separator, and
            // takes the first result that fits. A width of 8 tries 6 decimals, then 5, down to 0.
            // A width of 1 starts at -1, so nothing is tried.
            for (int d = field->Size() - 2; d >= 0; --d) {
                const QString rounded
                    = qstr::FloatToTrimmedText(shown, field->Size(), d, true, SystemDecimalComma());
                if (!rounded.isEmpty() && rounded.size() <= field->Size())
                    return rounded;
            }
            return std::nullopt;
        });
    }
    if (field->Kind() != lkReal48 && field->Kind() != lkDouble)
        return false;
    // Back to the system the field was switched from, unchanged since: what it held then.
    const double held = NumberOf(index);
    const auto switched = m_switched.find(index);
    if (switched != m_switched.end()) {
        // The memo is copied because erasing the entry invalidates the iterator. It is dropped
        // even when it does not apply, since the conversion below then makes a new one.
        const SwitchedField memo = switched->second;
        m_switched.erase(switched);
        // The exact comparison of doubles is intended: an untouched field reads back precisely the
        // number noted after the switch, and the smallest edit must make the memo invalid.
        // Example: 10 of system 0 became w in system 1; back in system 0, a field still holding w
        // gets 10 again.
        if (memo.quantityId == quantityId && memo.fromSystem == GetUnitSystem() && memo.afterNumber == held) {
            if (field->Kind() == lkDouble)
                SetDouble(index, memo.beforeNumber);
            else
                SetReal48(index, memo.beforeNumber);
            return true;
        }
    }
    const bool converted = ConvertFieldValue(index, quantityId, decimals);
    // The system noted is the one the old value belonged to, the opposite of the current one. The
    // new number is read back from the field, so the memo holds it as the field's own precision
    // stored it.
    if (converted)
        m_switched[index]
            = { quantityId, GetUnitSystem() == 0 ? 1 : 0, QString(), QString(), held, NumberOf(index) };
    return converted;
}

// Text counterpart of the number branch in ConvertFieldUnits, with the conversion supplied by the
// caller. A memo that still applies wins over converting. When the conversion gives nothing, the
// text stays as it is and false is returned.
bool TLS_Typ::ConvertFieldText(
    int index, int32_t quantityId, const std::function<std::optional<QString>(const QString&)>& convert)
{
    TLSO_Typ* field = FieldData(index);
    if (!field || field->Kind() != lkText)
        return false;
    // Back to the system the field was switched from, unchanged since: what it held then. A text read from
    // a file names no quantity: it is taken when this switch's conversion shows it as the field's text, so
    // that one that does not belong to the value (a value edited by hand in the file) is not.
    const QString held = GetString(index);
    const auto switched = m_switched.find(index);
    if (switched != m_switched.end()) {
        const SwitchedField memo = switched->second;
        m_switched.erase(switched);
        // Repeats the switch that is supposed to have produced the field's text: the remembered
        // text is converted with the other system set as current, then cut to the field's width.
        // The scope object limits that change of system to this lambda, so the caller's system is
        // back before the field is written.
        auto madeHeld = [&] {
            UnitSystemScope there(GetUnitSystem() == 0 ? 1 : 0);
            const std::optional<QString> shown = convert(memo.before);
            return shown && shown->left(field->Size()) == held;
        };
        // The cheap comparisons run first, so the trial conversion is made only for a memo of
        // unknown quantity whose text and system already match.
        if (memo.fromSystem == GetUnitSystem() && memo.after == held
            && (memo.quantityId == quantityId || (memo.quantityId == kAnyQuantity && madeHeld()))) {
            SetString(index, memo.before);
            return true;
        }
    }
    const std::optional<QString> text = convert(held);
    if (!text)
        return false;
    SetString(index, *text);
    // The text is read back from the field rather than taken from the conversion, because later
    // checks compare the memo with what the field really holds.
    m_switched[index] = { quantityId, GetUnitSystem() == 0 ? 1 : 0, held, GetString(index), 0.0, 0.0 };
    return true;
}

// Looks at the memo without using it up, unlike the two conversion methods. Save calls it to
// decide which original texts to write beside the values.
std::optional<SwitchedFromText> TLS_Typ::TextSwitchedFrom(int index) const
{
    const TLSO_Typ* field = FieldData(index);
    const auto switched = m_switched.find(index);
    if (!field || field->Kind() != lkText || switched == m_switched.end())
        return std::nullopt;
    const SwitchedField& memo = switched->second;
    // Only while the switch back would give it: the field still holds what the switch wrote, and the
    // system is the one switched into.
    if (memo.fromSystem == GetUnitSystem() || memo.after != GetString(index))
        return std::nullopt;
    return SwitchedFromText { memo.fromSystem, memo.before };
}

// Call this after the field has its loaded value: the present text is noted as the result of the
// switch, and a later change to it makes the memo invalid. Passing no text removes an existing
// memo.
void TLS_Typ::SetTextSwitchedFrom(int index, const std::optional<SwitchedFromText>& text)
{
    const TLSO_Typ* field = FieldData(index);
    if (!field || field->Kind() != lkText)
        return;
    if (!text) {
        m_switched.erase(index);
        return;
    }
    m_switched[index] = { kAnyQuantity, text->system, text->text, GetString(index), 0.0, 0.0 };
}

double TLS_Typ::NumberOf(int index) const
{
    const TLSO_Typ* field = FieldData(index);
    return field != nullptr && field->Kind() == lkReal48 ? GetReal48(index) : GetDouble(index);
}

// Converts a field in place and keeps no memo; that is left to ConvertFieldUnits. The field
// pointer is used unchecked, so the index must belong to an existing field.
bool TLS_Typ::ConvertFieldValue(int index, int32_t quantityId, int32_t decimals)
{
    TLSO_Typ* field = FieldData(index);
    switch (field->Kind()) {
    case lkReal48: {
        Real48& value = *std::get<Real48*>(field->Target());
        const double converted = ConvertFromOtherSystem(quantityId, value.ToDouble());
        // Any status other than Ok is reported as not converted, so ConvertFieldUnits then stores
        // no memo for the field.
        return EncodeReal48(converted, Real48Overflow::Saturate, value.bytes) == Real48Status::Ok;
    }
    case lkDouble: {
        double& value = *std::get<double*>(field->Target());
        value = ConvertFromOtherSystem(quantityId, value);
        return true;
    }
    case lkText: {
        const std::optional<QString> text
            = ConvertNumberText(quantityId, GetString(index), field->Size(), decimals);
        if (!text)
            return false;
        SetString(index, *text);
        return true;
    }
    default:
        return false; // no quantity in other kinds
    }
}

namespace {

// Whether the older block layout (and the compound-file stream) holds the child at this point.
bool HeldInBlocks(const RecordChild& child)
{
    // The condition is evaluated at the moment of the call and may depend on fields of the parent.
    // That works when reading because the parent's own fields are read before its children are
    // visited. A child without a condition is decided by its flag alone.
    return (child.uses & kChildInBlocks) && (!child.inBlocks || child.inBlocks());
}

} // namespace

// Tells a missing section from an empty one, which is possible for XML alone; other filers and
// unnamed records give false. Spaces become underscores because an XML element name cannot contain
// them: "Load Case" is looked up as "Load_Case".
bool RecordSectionAbsent(const TLS_Typ& record)
{
    TPTFiler& filer = RequireCurrentFiler();
    return dynamic_cast<TXMLFiler*>(&filer) && record.Named()
        && filer.GetCurrentNode().firstChildElement(QString(record.Name()).replace(u' ', u'_')).isNull();
}

// The child is kept as a plain pointer and is not owned, so it must live as long as this record
// uses it. The order of the calls matters: it is the order of the block layout, and Counterpart
// pairs children of two records by position.
void TLS_Typ::AddChild(TLS_Typ& child, unsigned uses, std::function<bool()> inBlocks)
{
    m_children.push_back(RecordChild { &child, nullptr, uses, std::move(inBlocks) });
}

void TLS_Typ::AddChild(TLista_Typ& child, unsigned uses, std::function<bool()> inBlocks)
{
    m_children.push_back(RecordChild { nullptr, &child, uses, std::move(inBlocks) });
}

// Finds the matching child of another record, which needs the same position, the same sort (record
// or list) and the same name. Anything else gives null: IsEqual takes that as a difference,
// KopiujNaP skips the child.
const RecordChild* TLS_Typ::Counterpart(const RecordChild& mine, const TLS_Typ& other, size_t index)
{
    if (index >= other.m_children.size())
        return nullptr;
    const RecordChild& theirs = other.m_children[index];
    if (mine.record && theirs.record && mine.record->Name() == theirs.record->Name())
        return &theirs;
    if (mine.list && theirs.list && mine.list->ListName() == theirs.list->ListName())
        return &theirs;
    return nullptr;
}

// The record's own fields come first, then its children in the order they were added. There are no
// names or markers in between, so ReadFromFile has to walk the same sequence under the same
// conditions.
void TLS_Typ::WriteToFile(QIODevice& file)
{
    m_fields.WriteToFile(file);
    for (const RecordChild& child : m_children)
        if (HeldInBlocks(child))
            child.record ? child.record->WriteToFile(file) : child.list->WriteToFile(file);
}

void TLS_Typ::ReadFromFile(QIODevice& file)
{
    // The values about to be read did not come from a unit switch, so old memos must not restore
    // anything over them.
    m_switched.clear();
    m_fields.ReadFromFile(file);
    for (const RecordChild& child : m_children)
        if (HeldInBlocks(child))
            child.record ? child.record->ReadFromFile(file) : child.list->ReadFromFile(file);
}

void TLS_Typ::SaveChildren()
{
    // Quantities are written as a block of scalars ahead of the child sections, inside the section
    // that Save has opened.
    if (const std::vector<RecordQuantity> quantities = Quantities(); !quantities.empty())
        SaveRecordQuantities(*this, quantities);
    for (const RecordChild& child : m_children)
        if (child.uses & kChildSaved)
            child.record ? child.record->Save() : child.list->Save();
}

// A compound-file stream follows the block layout and its conditions; otherwise the current filer
// is used and the saved flag decides. Quantities are read from the filer alone, as the stream has
// no scalar section.
void TLS_Typ::LoadChildren(TDocFile* source)
{
    if (source) {
        for (const RecordChild& child : m_children)
            if (HeldInBlocks(child))
                child.record ? child.record->Load(source) : child.list->Load(source);
        return;
    }
    if (const std::vector<RecordQuantity> quantities = Quantities(); !quantities.empty())
        LoadRecordQuantities(*this, quantities);
    for (const RecordChild& child : m_children) {
        if (!(child.uses & kChildSaved))
            continue;
        if (child.list) {
            // A list that is never written is emptied rather than looked for.
            if (child.list->ListName().startsWith(QLatin1Char('.')))
                child.list->ClearItems();
            else
                child.list->Load(nullptr);
            continue;
        }
        // Record loading falls back to the enclosing element when its section is missing, which
        // could fill this child with the parent's values. The flag leaves the child untouched in
        // that case.
        if ((child.uses & kChildKeptWhenAbsent) && RecordSectionAbsent(*child.record))
            continue;
        child.record->Load(nullptr);
    }
}

void TLS_Typ::Save()
{
    // A leading dot in the name marks a record that is not written. Load skips it likewise when
    // reading through a filer, but not when reading from a stream.
    if (m_name.startsWith(QLatin1Char('.')))
        return;
    TPTFiler& filer = RequireCurrentFiler();
    // The texts the fields were switched from go beside their values, wherever the record writes them (in
    // its field table or as scalars).
    struct OfferedTexts {
        TPTFiler& filer;
        std::vector<const void*> values;
        // The texts are registered by value address, so they are withdrawn when Save ends, also by
        // an exception. Otherwise a later value at the same address could be written with a text
        // that belongs to another field.
        ~OfferedTexts()
        {
            for (const void* value : values)
                filer.ClearSwitchedFromText(value);
        }
    } offered { filer, {} };
    for (const auto& [index, memo] : m_switched) {
        // A memo overtaken by an edit or by a further change of system yields nothing here and is
        // not written.
        if (const std::optional<SwitchedFromText> text = TextSwitchedFrom(index)) {
            const void* value = TargetAddress(FieldData(index)->Target());
            filer.SetSwitchedFromText(value, *text);
            offered.values.push_back(value);
        }
    }
    // An unnamed record opens no section, so its fields land directly in the section of its
    // parent.
    if (m_named)
        filer.BeginSection(m_name);
    m_fields.Save();
    SaveChildren();
    if (m_named)
        filer.EndSection();
}

// With a stream given, fields are read by position and no names are involved. Without one, the
// current filer looks up sections and fields by name.
void TLS_Typ::Load(TDocFile* source)
{
    // Fields read from a file are no longer what a switch made of them.
    m_switched.clear();
    if (source) {
        m_fields.Load(*source);
        LoadChildren(source);
        return;
    }
    if (m_name.startsWith(QLatin1Char('.')))
        return;
    TPTFiler& filer = RequireCurrentFiler();
    // When the section is missing the fields are read from the enclosing element.
    const bool found = filer.BeginSection(m_name);
    for (int i = 0; i < FieldCount(); ++i)
        FieldData(i)->Load();
    // This has to run before the loop below: loading the quantities as scalars can hand the filer
    // switched-from texts for this record's fields, and the loop collects them. The texts noted
    // there also need the final field values.
    LoadChildren(nullptr);
    // The texts the file keeps beside values of the fields: what a switch made those values from.
    for (int i = 0; i < FieldCount(); ++i)
        if (FieldData(i)->Kind() == lkText)
            SetTextSwitchedFrom(i, filer.TakeSwitchedFromText(TargetAddress(FieldData(i)->Target())));
    // Closed only if it was opened; otherwise the enclosing section would be closed in the middle
    // of the caller's work.
    if (found)
        filer.EndSection();
}

// By default a record has no streams in the compound file. WriteFieldsToDocFile calls this with
// each field index, and with -1 for the name of a storage around them; false means that nothing is
// written for that index.
bool TLS_Typ::GetDocFieldInfo(int, QString& streamName, int& width, int& decimals) const
{
    streamName.clear();
    width = 0;
    decimals = 0;
    return false;
}

// Compares the number, kinds and values of fields by position, then the children; field names play
// no part.
bool TLS_Typ::IsEqual(const TLS_Typ& other) const
{
    if (FieldCount() != other.FieldCount())
        return false;
    for (int i = 0; i < FieldCount(); ++i) {
        TLSO_Typ* a = FieldData(i);
        TLSO_Typ* b = other.FieldData(i);
        if (a->Kind() != b->Kind())
            return false;
        switch (a->Kind()) {
        case lkText:
            if (std::get<CharBuffer*>(a->Target())->Text() != std::get<CharBuffer*>(b->Target())->Text())
                return false;
            break;
        // All whole-number kinds are compared through the 32-bit getter, which is wide enough for
        // each of them.
        case lkBoolean:
        case lkSmallInt:
        case lkLongInt:
        case lkPointer:
            if (GetLongInt(i) != other.GetLongInt(i))
                return false;
            break;
        // The tolerance is absolute, not relative: 1 and 1.000000001 are equal, 1 and 1.0000001
        // are not. The comparison is written in negated form so that a NaN on either side counts
        // as a difference.
        default:
            // Floats: equal when they differ by less than 1e-8 (the six-byte real widened first).
            if (!(std::fabs(GetExtended(i) - other.GetExtended(i)) < 1e-8L))
                return false;
            break;
        }
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        const RecordChild& mine = m_children[i];
        if (!(mine.uses & kChildCompared))
            continue;
        // The flags of this record decide which children are compared, and a child without a
        // counterpart makes the records unequal.
        const RecordChild* theirs = Counterpart(mine, other, i);
        if (!theirs)
            return false;
        if (mine.record ? !mine.record->IsEqual(*theirs->record) : !mine.list->IsEqual(*theirs->list))
            return false;
    }
    return true;
}

// Rebuilds the destination's fields from this record, so pointers and references to its former
// fields are no longer valid afterwards. Children are not created: their contents are copied into
// the matching children that the destination already has.
void TLS_Typ::KopiujNaP(TLS_Typ& destination) const
{
    // Copying onto itself would clear the fields before they could be read.
    if (&destination == this)
        return;
    destination.m_fields.ClearItems();
    // Memos are keyed by field index, and the new fields get the same indexes, so they can be
    // taken over as they are.
    destination.m_switched = m_switched;
    for (int i = 0; i < FieldCount(); ++i) {
        TLSO_Typ* source = FieldData(i);
        TLSO_Typ& copy = destination.m_fields.Add(
            std::make_unique<TLSO_Typ>(source->Kind(), source->Size(), false, source->Name()));
        CopyValue(MakePT(source->Target(), source->TypeCode(), QString(), false),
            MakePT(copy.Target(), copy.TypeCode(), QString(), false));
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        const RecordChild& mine = m_children[i];
        if (!(mine.uses & kChildCopied))
            continue;
        const RecordChild* theirs = Counterpart(mine, destination, i);
        if (theirs)
            mine.record ? mine.record->KopiujNaP(*theirs->record) : mine.list->CopyTo(*theirs->list);
    }
}

// ---------------------------------------------------------------------------------------------------
// TLista_Typ

TLista_Typ::TLista_Typ(const QString& listName, const QString& itemName)
    : m_listName(listName)
    , m_itemName(itemName)
{
}

// Writes the count, then one section per item with its index counted from 1. Load relies on both
// to bound its search and to restore the order.
void TLista_Typ::Save()
{
    if (m_listName.startsWith(QLatin1Char('.')))
        return;
    TPTFiler& filer = RequireCurrentFiler();
    filer.BeginSection(m_listName);
    int32_t count = Count();
    filer.WriteValue(MakePT(&count, ptcInteger, QStringLiteral("Count"), true));
    for (int32_t i = 0; i < count; ++i) {
        filer.BeginSection(m_itemName);
        int32_t index = i + 1;
        filer.WriteValue(MakePT(&index, ptcInteger, QStringLiteral("Index"), true));
        SaveItem(*m_items.Item(i));
        filer.EndSection();
    }
    filer.EndSection();
}

void TLista_Typ::WriteToFile(QIODevice& file)
{
    WriteToDevice(file, Int32Bytes(Count()));
    for (auto& item : m_items)
        WriteItemToFile(file, *item);
}

void TLista_Typ::ReadFromFile(QIODevice& file)
{
    ClearItems();
    // Example: a stored count of 1000 needs at least 4000 bytes after it. The product is formed in
    // 64 bits so that a large count cannot overflow and slip through.
    const int32_t count = Int32Of(ReadFromDevice(file, 4));
    // Every item holds at least its 32-bit field count.
    if (count < 0 || int64_t(count) * 4 > file.size() - file.pos())
        throw ERecordError(
            QStringLiteral("List \"%1\": stored count %2 does not fit the file").arg(m_listName).arg(count));
    // The helper takes the number of items already present, so count - 1 asks whether the last one
    // still fits. An empty list passes -1, which is accepted.
    CheckRoomForItem(count - 1);
    for (int32_t i = 0; i < count; ++i)
        Add(ReadItemFromFile(file));
}

void TLista_Typ::ReadFromDocFile(TDocFile& source)
{
    ClearItems();
    const int32_t count = Int32Of(ReadFromDoc(source, 4));
    if (count < 0 || int64_t(count) * 4 > source.StreamRemaining())
        throw ERecordError(QStringLiteral("List \"%1\": stored count %2 does not fit the stream")
                               .arg(m_listName)
                               .arg(count));
    // The limit is checked once for the whole count, before the first item is created.
    CheckRoomForItem(count - 1);
    for (int32_t i = 0; i < count; ++i)
        Add(LoadItem(&source));
}

// Must be called before an item is added. With a limit of 100, 99 loaded items leave room for one
// more and 100 throw.
void TLista_Typ::CheckRoomForItem(qsizetype loaded) const
{
    if (loaded >= m_maxItems)
        throw ERecordError(QStringLiteral("List \"%1\" holds more than %2 items, more than any project")
                               .arg(m_listName)
                               .arg(m_maxItems));
}

// Replaces the contents of the list. Through a filer it accepts both a section holding the items
// and, when that is missing, item sections lying directly in the current element.
void TLista_Typ::Load(TDocFile* source)
{
    ClearItems();
    if (source) {
        ReadFromDocFile(*source);
        return;
    }
    TPTFiler& filer = RequireCurrentFiler();
    // Items are gathered here first and moved into the list after sorting, so an error on the way
    // leaves the list empty rather than partly filled.
    std::vector<std::pair<int32_t, std::unique_ptr<TLS_Typ>>> found;
    // One item section: its "Index" (1 to count when the list states a count; the next number when
    // missing) and the item.
    auto loadOne = [&](int32_t count) {
        // The smallest integer stands for "no index stored": it is still there after the read when
        // the file gives none. With two items already found, such an item gets number 3.
        int32_t index = std::numeric_limits<int32_t>::min();
        filer.ReadValue(MakePT(&index, ptcInteger, QStringLiteral("Index"), true));
        if (index == std::numeric_limits<int32_t>::min())
            index = int32_t(found.size()) + 1;
        // A negative count means that the list states none, so only the lower bound applies.
        if (index < 1 || (count >= 0 && index > count))
            throw ERecordError(QStringLiteral("List \"%1\": item index %2 lies outside 1 to %3")
                                   .arg(m_listName)
                                   .arg(index)
                                   .arg(count));
        CheckRoomForItem(qsizetype(found.size()));
        std::unique_ptr<TLS_Typ> item = LoadItem(nullptr);
        // Closes the item section that the loop opened before the call, so that the next search
        // starts after it.
        filer.EndSection();
        found.emplace_back(index, std::move(item));
    };
    if (filer.BeginSection(m_listName)) {
        // Stays -1 when no count is stored, and the loop then runs until no further item section
        // is found.
        int32_t count = -1;
        filer.ReadValue(MakePT(&count, ptcInteger, QStringLiteral("Count"), true));
        // The count only bounds the search; memory follows the item sections actually found.
        for (int32_t n = 0; count < 0 || n < count; ++n) {
            if (!filer.BeginSection(m_itemName))
                break;
            loadOne(count);
        }
        filer.EndSection();
    } else {
        while (filer.BeginSection(m_itemName))
            loadOne(-1);
    }
    // Items in the order of their index; missing indexes leave no empty entries.
    std::stable_sort(
        found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Stored indexes serve for ordering and are not kept: items numbered 4, 1 and 4 end up at
    // positions 0, 1 and 2, the two equal ones in file order.
    for (auto& [index, item] : found)
        Add(std::move(item));
}

void TLista_Typ::WriteItemToDocFile(int, TLS_Typ& item)
{
    WriteFieldsToDocFile(item);
}

// Items are compared pairwise by position, so the same items in another order make the lists
// unequal.
bool TLista_Typ::IsEqual(const TLista_Typ& other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!ItemsEqual(*Item(i), *other.Item(i)))
            return false;
    return true;
}

void TLista_Typ::CopyTo(TLista_Typ& destination) const
{
    // Without this test, copying a list onto itself would clear it and copy nothing.
    if (&destination == this)
        return;
    destination.ClearItems();
    for (const auto& item : m_items)
        destination.Add(CopyItem(*item));
}

// The copy is a plain TLS_Typ with no children, so KopiujNaP finds no counterparts and carries
// over the fields and switch memos alone.
std::unique_ptr<TLS_Typ> TLista_Typ::CopyItem(const TLS_Typ& item) const
{
    auto copy = std::make_unique<TLS_Typ>(item.Name());
    item.KopiujNaP(*copy);
    return copy;
}

std::unique_ptr<TLS_Typ> TLista_Typ::ReadItemFromFile(QIODevice& file)
{
    // The new item must already have its fields, because a stored field count above the item's own
    // makes the read throw.
    std::unique_ptr<TLS_Typ> item = NewItem();
    item->ReadFromFile(file);
    return item;
}

std::unique_ptr<TLS_Typ> TLista_Typ::LoadItem(TDocFile* source)
{
    std::unique_ptr<TLS_Typ> item = NewItem();
    item->Load(source);
    return item;
}

// ---------------------------------------------------------------------------------------------------
// TScalar, TScalarList

TScalar::TScalar(int32_t id, TPTTarget value, uint16_t valueCode, const QString& unit, const QString& name)
    : m_id(id)
    , m_name(name)
    , m_unit(unit)
    , m_value(value)
    , m_valueCode(valueCode)
{
    // The id, name and unit entries refer to this object's members, while the value entry refers
    // to storage outside. That storage must outlive the scalar, and the scalar must not move while
    // the table is in use.
    AddField(&m_id, ptcInteger, true, QStringLiteral("id"));
    AddField(&m_name, ptcString, true, QStringLiteral("name"));
    AddField(&m_unit, ptcString, true, QStringLiteral("unit"));
    AddField(value, valueCode, true, QStringLiteral("value"));
}

void TScalar::SaveFields(TPTFiler& filer)
{
    filer.BeginSection(QStringLiteral("Scalar"));
    filer.WriteFields(GetFieldTable());
    filer.EndSection();
}

void TScalar::LoadFields(TPTFiler& filer)
{
    // A missing section leaves all members as they were, so the caller sees the id it passed to
    // the constructor.
    if (!filer.BeginSection(QStringLiteral("Scalar")))
        return;
    filer.ReadFields(GetFieldTable());
    filer.EndSection();
}

void TScalarList::Save()
{
    TPTFiler& filer = RequireCurrentFiler();
    filer.BeginSection(QStringLiteral("Scalars"));
    int32_t count = Count();
    filer.WriteValue(MakePT(&count, ptcInteger, QStringLiteral("Count"), true));
    for (auto& s : m_items)
        s->SaveFields(filer);
    filer.EndSection();
}

// Scalars are matched by id, not by position, so the file may list them in another order. Those
// with an unknown id are passed over, and items without a stored scalar keep their values.
void TScalarList::Load()
{
    TPTFiler& filer = RequireCurrentFiler();
    if (!filer.BeginSection(QStringLiteral("Scalars")))
        return;
    // Zero is kept when no count is stored, and then no scalar is read.
    int32_t count = 0;
    filer.ReadValue(MakePT(&count, ptcInteger, QStringLiteral("Count"), true));
    std::vector<bool> matched(size_t(m_items.Count()), false);
    for (int32_t n = 0; n < count; ++n) {
        QString text;
        // The value is first read as text into a local, because its real type is known only once
        // the id has picked an item. The id of -1 stays when no section is found.
        TScalar stored(-1, &text, ptcString, QString(), QString());
        const QDomElement node = filer.GetCurrentNode(); // null for the binary filers
        if (!node.isNull() && node.firstChildElement(QStringLiteral("Scalar")).isNull())
            break; // fewer sections than the count says
        stored.LoadFields(filer);
        // The filer registered this text under the address of the local, so it is taken from there
        // and registered again under the address of the item's value.
        const std::optional<SwitchedFromText> switchedFrom = filer.TakeSwitchedFromText(&text);
        // The first scalar not yet matched with the same id takes the value, and the text it was switched
        // from for the record that owns the value; name and unit are not used.
        for (int i = 0; i < m_items.Count(); ++i) {
            TScalar& item = *m_items.Item(i);
            // The flag lets repeated ids pair up in order: the second stored scalar with id 7 goes
            // to the second item with id 7, not over the first.
            if (!matched[size_t(i)] && item.Id() == stored.Id()) {
                TextToValue(text, item.Value(), item.ValueCode());
                if (switchedFrom)
                    filer.SetSwitchedFromText(TargetAddress(item.Value()), *switchedFrom);
                else
                    filer.ClearSwitchedFromText(TargetAddress(item.Value()));
                matched[size_t(i)] = true;
                break;
            }
        }
    }
    filer.EndSection();
}

// ---------------------------------------------------------------------------------------------------
// Record quantities and compound-file output

QString RecordQuantityUnitText(int32_t quantityId)
{
    return QuantityUnitText(quantityId);
}

// Builds temporary scalars whose values point straight at the record's text fields, so loading
// them fills the record without a copying step. The record's fields must not be replaced while the
// list exists.
static TScalarList QuantityScalars(TLS_Typ& record, const std::vector<RecordQuantity>& quantities)
{
    TScalarList scalars;
    for (const RecordQuantity& q : quantities) {
        TLSO_Typ* field = record.FieldData(q.fieldIndex);
        // A quantity pointing at a missing or non-text field is an error in the program, not in
        // the data, hence logic_error. The check matters because the scalar is declared below as a
        // character buffer.
        if (!field || field->Kind() != lkText)
            throw std::logic_error("record quantity " + std::to_string(q.number) + " has no text field");
        QString name = field->Name();
        // The leading dot is dropped from the name written out: ".Width" appears as "Width".
        if (name.startsWith(QLatin1Char('.')))
            name.remove(0, 1);
        scalars.Add(std::make_unique<TScalar>(
            q.number, field->Target(), ptcCharBuffer, RecordQuantityUnitText(q.quantityId), name));
    }
    return scalars;
}

void SaveRecordQuantities(TLS_Typ& record, const std::vector<RecordQuantity>& quantities)
{
    QuantityScalars(record, quantities).Save();
}

void LoadRecordQuantities(TLS_Typ& record, const std::vector<RecordQuantity>& quantities)
{
    QuantityScalars(record, quantities).Load();
}

// Writes the fields of a record as separate streams of the open compound file. GetDocFieldInfo
// supplies the names and number formats, and fields for which it gives no name are left out.
void WriteFieldsToDocFile(TLS_Typ& record)
{
    TDocFile* doc = CurrentDocFile();
    if (!doc)
        throw ERecordError(QStringLiteral("No compound file is open"));
    QString name;
    int width = 0, decimals = 0;
    // Index -1 asks for a storage of the record's own. If there is none, the streams go into
    // whichever storage the caller has open.
    const bool created = record.GetDocFieldInfo(-1, name, width, decimals) && !name.isEmpty();
    if (created)
        doc->CreateStorage(name, true);
    for (int i = 0; i < record.FieldCount(); ++i) {
        if (!record.GetDocFieldInfo(i, name, width, decimals) || name.isEmpty())
            continue;
        switch (record.FieldData(i)->Kind()) {
        case lkText:
            doc->WriteTextStream(name, record.GetString(i));
            break;
        case lkBoolean:
        case lkSmallInt:
        case lkLongInt:
            doc->WriteIntegerStream(name, record.GetLongInt(i));
            break;
        case lkReal48:
        case lkExtended:
        case lkSingle:
        case lkDouble:
        case lkDateTime:
            doc->WriteFloatStream(name, double(record.GetExtended(i)), width, decimals);
            break;
        // Pointer fields end here: even with a stream name, they are not written.
        default:
            break;
        }
    }
    // Called before the storage is closed, so whatever the record adds here still goes beside its
    // field streams.
    record.AfterDocWrite(nullptr);
    // Only a storage made here is closed: the caller's storage stays open.
    if (created)
        doc->CloseStorage();
}
