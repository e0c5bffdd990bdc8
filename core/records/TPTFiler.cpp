// SPDX-License-Identifier: MIT
// Filers that write and read field tables in named sections: type-coded binary, zlib binary and XML.
#include "TPTFiler.h"

#include "FileRoutines.h"
#include "OptionsFileText.h"
#include "ReplacingFile.h"
#include "TObj.h"
#include "XmlDoctypeCheck.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {
// One pointer for the whole program, null until InstallFilerSlot sets it. The functions at the end
// of the file reach the current filer through it.
FilerSlot* g_installedSlot = nullptr; // not owned

// Largest content a compressed file may expand to; a hostile stream cannot claim more memory.
constexpr int64_t kMaxInflatedBytes = int64_t(512) * 1024 * 1024;
// Largest file a filer reads whole (an XML or binary record file; a compressed one expands to at most
// kMaxInflatedBytes, so its file is smaller still): the same figure.
constexpr int64_t kMaxFilerFileBytes = kMaxInflatedBytes;

// The code a fixed-width value is stored with: the array element code, and a Boolean as a byte.
uint8_t StoredCodeOf(uint16_t code)
{
    // This is the type byte that WriteFixed puts before a value and ReadFixed uses to find the
    // width and the conversion.
    const uint16_t c = BaseCode(code);
    return uint8_t(c == ptcBoolean ? uint16_t(ptcByteBool) : ArrayElementType(c));
}

QByteArray Deflate(const QByteArray& data)
{
    z_stream zs {};
    if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EFilerError(QStringLiteral("Cannot start the compression"));
    QByteArray out;
    char chunk[16384];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    int rc = Z_OK;
    // Z_FINISH is right from the first call because all input is present. Z_OK means that the
    // chunk filled up and more is to come: an output of 40000 bytes takes passes of 16384, 16384
    // and 7232 bytes.
    do {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = deflate(&zs, Z_FINISH);
        out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
    } while (rc == Z_OK);
    // Called before the result is checked, so that the compressor's memory is freed on failure
    // too.
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw EFilerError(QStringLiteral("The compression failed"));
    return out;
}

QByteArray Inflate(const QByteArray& data, const QString& fileName)
{
    z_stream zs {};
    if (inflateInit(&zs) != Z_OK)
        throw EFilerError(QStringLiteral("Cannot start the decompression"));
    QByteArray out;
    char chunk[16384];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    // ReadWholeFile has already limited the data to 512 MiB, which fits the 32-bit count.
    zs.avail_in = uInt(data.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_OK || rc == Z_STREAM_END)
            out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
        // A full chunk is left out of this test: with all input taken, the decompressor may still
        // hold output for the next pass.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
            rc = Z_BUF_ERROR; // input ended before the end of the compressed stream
        // Tested after each chunk, so the output passes the limit by at most one chunk of 16384
        // bytes. Z_MEM_ERROR then selects the "content too large" message below.
        if (out.size() > kMaxInflatedBytes) {
            rc = Z_MEM_ERROR;
            break;
        }
    }
    // Copied while the decompressor's state still exists; inflateEnd follows at once so that the
    // throw below leaks nothing.
    const QString reason = zs.msg ? QString::fromLatin1(zs.msg) : QString();
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw EFilerError(QStringLiteral("File \"%1\" is not a valid compressed file%2")
                              .arg(fileName,
                                  rc == Z_MEM_ERROR      ? QStringLiteral(" (content too large)")
                                      : reason.isEmpty() ? QStringLiteral(" (truncated)")
                                                         : QStringLiteral(" (%1)").arg(reason)));
    return out;
}

bool IsReadMode(uint32_t mode)
{
    // The low four bits hold the kind of access and the other bits are ignored. fmCreate is a
    // value of its own and is ruled out first, whatever its low bits are.
    return mode != fmCreate && (mode & 0x0F) == fmOpenRead;
}

QByteArray ReadWholeFile(const QString& fileName)
{
    // Read once through the door: a pipe, a device or a file larger than a filer reads is refused at once.
    QFile file;
    QString problem;
    if (!OpenRegularFile(file, fileName, kMaxFilerFileBytes, &problem))
        throw EFilerError(QStringLiteral("Cannot open file \"%1\" for reading: %2").arg(fileName, problem));
    QByteArray data;
    // The bound is given to the reading as well as to the opening, so both steps keep to the same
    // figure.
    if (!ReadBounded(file, kMaxFilerFileBytes, data, &problem))
        throw EFilerError(QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, problem));
    return data;
}

std::unique_ptr<QIODevice> OpenBuffer(QByteArray data)
{
    auto buffer = std::make_unique<QBuffer>();
    // The data must be set before the buffer is opened, since QBuffer ignores setData while it is
    // open. The filer reads from this memory, so the file itself is already closed during loading.
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// The new content goes to a temporary file in the same folder, which replaces the old file only when
// it is complete (ReplacingFile::commit); the old file is never deleted first, and a name that holds no
// regular file (a link, a pipe, a device) is neither replaced nor written through.
std::unique_ptr<QIODevice> OpenSaveFile(const QString& fileName)
{
    auto file = std::make_unique<ReplacingFile>(fileName);
    if (!file->open(QIODevice::WriteOnly))
        throw EFilerError(
            QStringLiteral("Cannot open file \"%1\" for writing: %2").arg(fileName, file->errorString()));
    return file;
}

void Commit(QIODevice& device, const QString& fileName)
{
    // Any other device, such as a memory buffer or a file opened for reading and writing in place,
    // needs no commit and is passed over.
    if (auto* save = dynamic_cast<ReplacingFile*>(&device)) {
        if (!save->commit())
            throw EFilerError(
                QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, save->errorString()));
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Switched-from texts

QString SwitchedFromAttribute(const QString& valueName, int32_t system)
{
    // For the value name "value", system 0 gives "valueSI" and any other number gives "valueIP".
    // Reading and writing both build the name here, so they cannot drift apart.
    return valueName + (system == 0 ? QStringLiteral("SI") : QStringLiteral("IP"));
}

std::optional<SwitchedFromText> ReadSwitchedFromAttribute(
    const QDomElement& element, const QString& valueName)
{
    // System 0 is tried first and wins if an element carries both attributes.
    for (const int32_t system : { 0, 1 }) {
        const QString name = SwitchedFromAttribute(valueName, system);
        if (element.hasAttribute(name))
            return SwitchedFromText { system, element.attribute(name) };
    }
    return std::nullopt;
}

void WriteSwitchedFromAttribute(QDomElement& element, const QString& valueName, const SwitchedFromText& text)
{
    element.setAttribute(SwitchedFromAttribute(valueName, text.system), text.text);
}

const void* TargetAddress(const TPTTarget& value)
{
    // The address serves as the key of the switched-from texts, whatever the type of the variable.
    // A target without a variable gives null, which SetSwitchedFromText does not store.
    return std::visit(
        [](auto pointer) -> const void* {
            if constexpr (std::is_same_v<decltype(pointer), std::monostate>)
                return nullptr;
            else
                return pointer;
        },
        value);
}

// ---------------------------------------------------------------------------------------------------
// TPTFiler

TPTFiler::TPTFiler(std::unique_ptr<QIODevice> stream, const QString& fileName)
    : m_stream(std::move(stream))
    , m_fileName(fileName)
{
}

TPTFiler::~TPTFiler()
{
    // A save file that was not committed is discarded here, which keeps the old file.
    if (auto* save = dynamic_cast<ReplacingFile*>(m_stream.get()))
        save->cancelWriting();
}

void TPTFiler::SetSwitchedFromText(const void* value, const SwitchedFromText& text)
{
    if (value)
        m_switchedFrom[value] = text;
}

void TPTFiler::ClearSwitchedFromText(const void* value)
{
    m_switchedFrom.erase(value);
}

// Hands the text over once: a second call for the same variable finds nothing. Removing the entry
// also keeps it from being applied to another variable that later gets the same address.
std::optional<SwitchedFromText> TPTFiler::TakeSwitchedFromText(const void* value)
{
    const auto found = m_switchedFrom.find(value);
    if (found == m_switchedFrom.end())
        return std::nullopt;
    SwitchedFromText text = std::move(found->second);
    m_switchedFrom.erase(found);
    return text;
}

const SwitchedFromText* TPTFiler::SwitchedFromTextOf(const void* value) const
{
    // The pointer leads into the map and is good only until this entry is taken, cleared or the
    // filer is destroyed.
    const auto found = m_switchedFrom.find(value);
    return found == m_switchedFrom.end() ? nullptr : &found->second;
}

bool TPTFiler::BeginSection(const QString& name)
{
    // The base merely tracks the nesting of names and reports every section as found; the XML
    // reader can answer false.
    m_sections.append(name);
    return true;
}

void TPTFiler::EndSection()
{
    // An EndSection without a matching BeginSection changes nothing.
    if (!m_sections.isEmpty())
        m_sections.removeLast();
}

void TPTFiler::Seek(int32_t offset, int origin)
{
    Seek64(offset, origin);
}

void TPTFiler::Seek64(int64_t offset, int origin)
{
    if (!m_stream)
        return;
    // Origin 0 counts from the start, 1 from the current position, 2 from the end; any other value
    // acts as 0. In a stream of 100 bytes, offset -4 with origin 2 leads to position 96.
    int64_t base = 0;
    if (origin == 1)
        base = m_stream->pos();
    else if (origin == 2)
        base = m_stream->size();
    if (!m_stream->seek(base + offset))
        throw EFilerError(QStringLiteral("Cannot seek in file \"%1\"").arg(m_fileName));
}

void TPTFiler::ReadFields(const TPTArray& table)
{
    // The base reads the entries in table order without a count; the binary filer overrides this
    // to read one first.
    for (const TPT& pt : table)
        ReadValue(pt);
}

void TPTFiler::WriteFields(const TPTArray& table)
{
    for (const TPT& pt : table)
        WriteValue(pt);
}

QDomElement TPTFiler::GetCurrentNode()
{
    // A null element tells the caller that this filer has no XML tree.
    return QDomElement();
}

// ---------------------------------------------------------------------------------------------------
// TBinaryFiler

TBinaryFiler::TBinaryFiler(std::unique_ptr<QIODevice> stream, const QString& fileName, bool compress,
    std::unique_ptr<QIODevice> commitTarget)
    : TPTFiler(std::move(stream), fileName)
    , m_compress(compress)
    , m_commitTarget(std::move(commitTarget))
{
}

void TBinaryFiler::Fail(const QString& what) const
{
    // The offset is the position at the time of the report, so it lies behind a byte or count that
    // has just been read and refused. For a compressed file it counts in the expanded content.
    throw EFilerError(
        QStringLiteral("File \"%1\", offset %2: %3").arg(m_fileName).arg(m_stream->pos()).arg(what));
}

int64_t TBinaryFiler::Remaining() const
{
    return m_stream->size() - m_stream->pos();
}

QByteArray TBinaryFiler::ReadExact(int64_t count)
{
    // Checked before the read, so a corrupt length ends in a clear error and not in a huge
    // allocation. The other read methods get their bytes through here and rely on this check.
    if (count < 0 || count > Remaining())
        Fail(QStringLiteral("unexpected end of data (%1 bytes needed, %2 left)").arg(count).arg(Remaining()));
    QByteArray bytes = m_stream->read(count);
    if (bytes.size() != count)
        Fail(QStringLiteral("read error"));
    return bytes;
}

uint8_t TBinaryFiler::ReadByte()
{
    return uint8_t(ReadExact(1)[0]);
}

int32_t TBinaryFiler::ReadInt32()
{
    const QByteArray b = ReadExact(4);
    uint32_t v = 0;
    // The lowest byte comes first, whatever the machine's own byte order: 2C 01 00 00 gives 300.
    // The cast to uint8_t keeps a byte above 127 from spreading its sign into the higher bytes.
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(b[i])) << (8 * i);
    return int32_t(v);
}

void TBinaryFiler::WriteBytes(const QByteArray& bytes)
{
    // A short write counts as a failure, not only a negative result.
    if (m_stream->write(bytes) != bytes.size())
        throw EFilerError(
            QStringLiteral("Cannot write to file \"%1\": %2").arg(m_fileName, m_stream->errorString()));
}

void TBinaryFiler::WriteByte(uint8_t b)
{
    WriteBytes(QByteArray(1, char(b)));
}

void TBinaryFiler::WriteInt32(int32_t v)
{
    QByteArray b(4, 0);
    // The mirror of ReadInt32: -2 is written as FE FF FF FF.
    for (int i = 0; i < 4; ++i)
        b[i] = char(uint32_t(v) >> (8 * i));
    WriteBytes(b);
}

// Texts are stored as UTF-8: a 32-bit byte count, then the bytes without terminator.
void TBinaryFiler::WriteText(uint8_t storedCode, const QString& text)
{
    // The count written is that of the encoded bytes, not of the characters: a single "é" is
    // stored with count 2.
    const QByteArray utf8 = text.toUtf8();
    // Code 0 leaves out the type byte; array elements use this because their code stands once in
    // the array's head.
    if (storedCode)
        WriteByte(storedCode);
    WriteInt32(int32_t(utf8.size()));
    WriteBytes(utf8);
}

QString TBinaryFiler::ReadText()
{
    // The type byte, if there was one, has been read by the caller. A length beyond the data left
    // is refused by ReadExact.
    const int32_t length = ReadInt32();
    if (length < 0)
        Fail(QStringLiteral("negative text length %1").arg(length));
    return QString::fromUtf8(ReadExact(length));
}

int TBinaryFiler::WriteFixed(const TPT& pt, bool withTypeByte)
{
    const uint8_t stored = StoredCodeOf(pt.typeCode);
    std::vector<uint8_t> payload;
    // A Boolean is written as one byte, 0 or 255, to match the ptcByteBool code that StoredCodeOf
    // gives for it. Reading accepts any non-zero byte as true.
    if (BaseCode(pt.typeCode) == ptcBoolean)
        payload = { uint8_t(*std::get<bool*>(pt.value) ? 255 : 0) };
    else
        payload = ValueToBytes(pt.value, pt.typeCode);
    if (withTypeByte)
        WriteByte(stored);
    WriteBytes(QByteArray(reinterpret_cast<const char*>(payload.data()), qsizetype(payload.size())));
    // The result is the number of bytes written, with the type byte when there is one.
    return int(payload.size()) + (withTypeByte ? 1 : 0);
}

void TBinaryFiler::WriteArray(const DynArray& array, uint16_t arrayCode)
{
    // An array's head is its own code, the element code and a 32-bit count. ReadStored takes the
    // first two and ReadArray the count, so this order is part of the file format.
    WriteByte(uint8_t(BaseCode(arrayCode)));
    WriteByte(uint8_t(ArrayElementType(array.ElementCode())));
    WriteInt32(int32_t(array.Count()));
    if (array.IsText()) {
        for (const QString& t : array.Texts())
            WriteText(0, t);
    } else {
        // Fixed-width elements follow as one block without type bytes; the reader finds its length
        // as count times width.
        WriteBytes(
            QByteArray(reinterpret_cast<const char*>(array.Bytes().data()), qsizetype(array.Bytes().size())));
    }
}

void TBinaryFiler::WriteValue(const TPT& pt)
{
    // Each value starts with its stored type code, which lets a reader with another field type
    // convert the value or step over it.
    const uint16_t c = BaseCode(pt.typeCode);
    if (TypeSize(c) > 0) {
        WriteFixed(pt, true);
        return;
    }
    switch (c) {
    case ptcString:
    case ptcWideString:
        // Both kinds are stored under ptcString, so the file does not tell a wide string from a
        // plain one.
        WriteText(ptcString, *std::get<QString*>(pt.value));
        break;
    case ptcShortString:
        // The cut is at 255 characters, before the encoding; the stored byte count can be larger.
        WriteText(ptcShortString, std::get<QString*>(pt.value)->left(255));
        break;
    case ptcCharBuffer:
        WriteText(ptcCharBuffer, std::get<CharBuffer*>(pt.value)->Text());
        break;
    case ptcRawBlock: {
        const uint8_t size = uint8_t(HighByte(pt.typeCode));
        // Works on a copy, so that padding or cutting to the declared size leaves the record
        // unchanged. The stored size byte and the number of bytes written must agree.
        std::vector<uint8_t> block = std::get<RawBlock*>(pt.value)->bytes;
        block.resize(size, 0);
        WriteByte(ptcRawBlock);
        WriteByte(size);
        WriteBytes(QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
        break;
    }
    case ptcDynArray:
    case ptcStaticArray:
        WriteArray(*std::get<DynArray*>(pt.value), pt.typeCode);
        break;
    default:
        // An unknown code stops the save, since a value left out would no longer match the count
        // that WriteFields has already written.
        throw EFilerError(
            QStringLiteral("Field \"%1\": type code %2 cannot be saved").arg(pt.name).arg(pt.typeCode));
    }
}

void TBinaryFiler::WriteFields(const TPTArray& table)
{
    // The count lets ReadFields cope with a table that has since become longer or shorter.
    WriteInt32(int32_t(table.size()));
    for (const TPT& pt : table)
        WriteValue(pt);
}

void TBinaryFiler::ReadFixed(const TPT& pt, uint8_t storedCode)
{
    // Code 0 means that the caller has not read the type byte yet.
    if (storedCode == 0)
        storedCode = ReadByte();
    const int width = TypeSize(storedCode);
    if (width == 0)
        Fail(QStringLiteral("type code %1 is not a fixed-width value").arg(storedCode));
    const QByteArray raw = ReadExact(width);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(raw.constData());
    const uint16_t f = BaseCode(pt.typeCode);
    // These pairs share one stored form, so the bytes go straight into the field: a ptcLongInt
    // value fills a ptcInteger or ptcColor field, a ptcDouble value a ptcDouble2 or ptcDateTime
    // field.
    if (storedCode == f || ((f == ptcInteger || f == ptcColor) && storedCode == ptcLongInt)
        || ((f == ptcDouble2 || f == ptcDateTime) && storedCode == ptcDouble)) {
        BytesToValue(bytes, pt.value, f);
    } else if (f == ptcBoolean && width == 1) {
        *std::get<bool*>(pt.value) = bytes[0] != 0;
    } else {
        // The stored type differs from the field's: the value is first read as what it was saved
        // as and then converted, for example from ptcLongInt to ptcDouble. The width read is the
        // stored one, so the next value is found at the right place.
        ValueHolder holder(storedCode);
        BytesToValue(bytes, holder.Target(), storedCode);
        ConvertValue(holder.Target(), storedCode, pt.value, f);
    }
}

void TBinaryFiler::ReadArray(DynArray& array, uint16_t elementCode)
{
    const int32_t count = ReadInt32();
    if (count < 0)
        Fail(QStringLiteral("negative array count %1").arg(count));
    // The code must be known before it is used for the width and for the temporary array.
    if (!IsValidElementCode(elementCode))
        Fail(QStringLiteral("unknown array element code %1").arg(elementCode));
    // Every element needs at least its width (texts: their 4-byte length) in the data that is left.
    const int width = TypeSize(elementCode);
    // Computed in 64 bits: a count of 2000000000 with eight-byte elements asks for 16000000000
    // bytes, more than 32 bits can hold, and is refused before anything is allocated.
    const int64_t minimum = int64_t(count) * (width > 0 ? width : 4);
    if (minimum > Remaining())
        Fail(QStringLiteral("array count %1 exceeds the stored data").arg(count));
    // The elements go into a separate array, so an error in the middle leaves the record's own
    // array as it was.
    DynArray stored(elementCode);
    stored.Resize(count);
    if (stored.IsText()) {
        for (int i = 0; i < count; ++i)
            stored.Texts()[i] = ReadText();
    } else {
        // For fixed-width elements the minimum is the exact size of the block.
        const QByteArray block = ReadExact(minimum);
        // An empty array has no storage to copy into (its data pointer may be null).
        if (!block.isEmpty())
            std::memcpy(stored.Bytes().data(), block.constData(), size_t(block.size()));
    }
    // With the same element code, or texts on both sides, the contents are taken over unchanged.
    // The field keeps its own element code, hence the cut to 255 characters when that is
    // ptcShortString.
    if (ArrayElementType(array.ElementCode()) == elementCode || (array.IsText() && stored.IsText())) {
        array.Resize(0);
        if (array.IsText()) {
            array.Texts() = stored.Texts();
            if (array.ElementCode() == ptcShortString)
                for (QString& t : array.Texts())
                    t = t.left(255);
        } else {
            array.Bytes() = std::move(stored.Bytes());
        }
    } else {
        // For other pairs of element codes each item is converted through its text.
        CopyDynArrayData(stored, array);
    }
}

void TBinaryFiler::ReadStored(const TPT& pt, uint8_t storedCode)
{
    const uint16_t f = BaseCode(pt.typeCode);
    // The stored code decides how many bytes are read, and the field's code only what becomes of
    // them. This keeps the stream in step even when a field has changed its type.
    if (TypeSize(storedCode) > 0) {
        ReadFixed(pt, storedCode);
        return;
    }
    switch (storedCode) {
    case ptcString:
    case ptcShortString:
    case ptcCharBuffer:
    case ptcWideString: {
        QString text = ReadText();
        // The text is held as ptcString and converted to the field's code, so a stored text can
        // also reach a numeric field.
        ValueHolder holder(ptcString);
        *std::get<QString*>(holder.Target()) = text;
        ConvertValue(holder.Target(), ptcString, pt.value, f);
        return;
    }
    case ptcRawBlock: {
        const uint8_t size = ReadByte();
        const QByteArray block = ReadExact(size);
        // The block has been read by now; a field of another kind just lets it go and keeps its
        // value.
        if (f == ptcRawBlock) {
            auto& bytes = std::get<RawBlock*>(pt.value)->bytes;
            // The field keeps its declared size. With 16 declared, 8 stored bytes are followed by
            // 8 zeros, and of 20 stored bytes the first 16 are used.
            bytes.assign(size_t(HighByte(pt.typeCode)), 0);
            std::memcpy(bytes.data(), block.constData(), std::min<size_t>(bytes.size(), size_t(size)));
        }
        return;
    }
    case ptcDynArray:
    case ptcStaticArray: {
        const uint8_t elementCode = ReadByte();
        if (f == ptcDynArray || f == ptcStaticArray) {
            ReadArray(*std::get<DynArray*>(pt.value), elementCode);
        } else {
            // The field is no array, yet the elements must be read to reach the next value. The
            // throwaway array takes on the stored element code to spare a conversion; an unknown
            // code is left to ReadArray, which refuses it.
            DynArray discard(ptcByte);
            if (IsValidElementCode(elementCode))
                discard.SetElementCode(elementCode);
            ReadArray(discard, elementCode);
        }
        return;
    }
    default:
        // Without a known code the length of the value is unknown too, so there is no way to step
        // over it.
        Fail(QStringLiteral("unknown type code %1").arg(storedCode));
    }
}

void TBinaryFiler::SkipStored(uint8_t storedCode)
{
    if (TypeSize(storedCode) > 0) {
        ReadExact(TypeSize(storedCode));
        return;
    }
    // Texts, blocks and arrays carry their own lengths, so they are read by the normal path into a
    // text that is then dropped.
    ValueHolder sink(ptcString);
    ReadStored(MakePT(sink.Target(), ptcString, QString(), false), storedCode);
}

void TBinaryFiler::ReadValue(const TPT& pt)
{
    ReadStored(pt, ReadByte());
}

void TBinaryFiler::ReadFields(const TPTArray& table)
{
    const int32_t count = ReadInt32();
    // Each stored value takes at least its type byte: a count beyond the data left is corrupt.
    if (count < 0 || count > Remaining())
        Fail(QStringLiteral("field count %1 does not fit the stored data").arg(count));
    // If 3 values are stored for a table of 5, the last two fields keep what they held. If 7 are
    // stored, 5 are read and 2 skipped.
    const size_t n = std::min(size_t(count), table.size());
    for (size_t i = 0; i < n; ++i)
        ReadValue(table[i]);
    // Values stored beyond this record's fields (a newer record layout) are passed over.
    for (int32_t i = int32_t(n); i < count; ++i)
        SkipStored(ReadByte());
}

void TBinaryFiler::Finish()
{
    // Set for a compressed save: the content was collected uncompressed in a memory buffer, where
    // positions are those of the plain data, and is compressed here in one go.
    if (m_commitTarget) {
        auto* buffer = dynamic_cast<QBuffer*>(m_stream.get());
        const QByteArray content = buffer ? buffer->data() : QByteArray();
        const QByteArray out = m_compress ? Deflate(content) : content;
        if (m_commitTarget->write(out) != out.size())
            throw EFilerError(QStringLiteral("Cannot write to file \"%1\": %2")
                                  .arg(m_fileName, m_commitTarget->errorString()));
        Commit(*m_commitTarget, m_fileName);
        return;
    }
    // Without a commit target the content is already in the stream; for a save file this is the
    // step that replaces the old file.
    Commit(*m_stream, m_fileName);
}

// ---------------------------------------------------------------------------------------------------
// TXMLFiler

TXMLFiler::TXMLFiler(std::unique_ptr<QIODevice> stream, const QString& fileName)
    : TPTFiler(std::move(stream), fileName)
{
}

void TXMLFiler::ResetCounters()
{
    // Both counters are raised before use, so the first unnamed element of a section is "unknown2"
    // and the first unnamed attribute "attr1". Other start values would no longer match the names
    // in existing files.
    m_unnamedFields = 1;
    m_unnamedAttributes = 0;
}

QString TXMLFiler::ElementName(const TPT& pt)
{
    if (!pt.name.isEmpty())
        return pt.name;
    // An unnamed field is found again by its place in the count, so the reader and the writer must
    // call this for the same fields in the same order.
    return QStringLiteral("unknown%1").arg(++m_unnamedFields);
}

QString TXMLFiler::AttributeName(const TPT& pt)
{
    if (!pt.name.isEmpty())
        return pt.name;
    return QStringLiteral("attr%1").arg(++m_unnamedAttributes);
}

void TXMLFiler::EndSection()
{
    // The parent of the root is the document, which is no element; the current element then stays
    // at the root.
    QDomElement parent = m_current.parentNode().toElement();
    m_current = parent.isNull() ? m_doc.documentElement() : parent;
    TPTFiler::EndSection();
    ResetCounters();
}

// ---------------------------------------------------------------------------------------------------
// TXMLReader

TXMLReader::TXMLReader(std::unique_ptr<QIODevice> stream, const QString& fileName, const QString& rootName,
    const XmlBounds& bounds)
    : TXMLFiler(std::move(stream), fileName)
{
    // A DOCTYPE is refused before any parser reads it: its declarations would be expanded as they are read.
    // The parsers are handed the text the check read, so that no encoding the file names can change it.
    // What the tree would hold (its elements, attributes, nesting and memory) is counted first as well:
    // a file beyond the bounds of its kind is refused before the tree is built.
    XmlText xml = ReadXmlText(QByteArrayView(m_stream->readAll()), bounds);
    // A refusal has an exception type of its own, so a caller can tell it from a file that is
    // merely malformed.
    if (!xml.problem.isEmpty())
        throw EXmlRefused(
            QStringLiteral("File \"%1\": %2 (line %3)").arg(fileName, xml.problem).arg(xml.line));
    // White space an editor left before the XML declaration, which no parser takes there, goes behind it:
    // the lines that follow keep their numbers.
    MoveBlanksBehindDeclaration(xml.text);
    QString message;
    int line = 0, column = 0;
    if (!m_doc.setContent(xml.text, &message, &line, &column))
        throw EFilerError(QStringLiteral("File \"%1\" is not well-formed XML: %2 (line %3, column %4)")
                              .arg(fileName, message)
                              .arg(line)
                              .arg(column));
    // The root is the starting point: the first BeginSection looks among its children.
    m_current = m_doc.documentElement();
    if (m_current.isNull())
        throw EFilerError(QStringLiteral("File \"%1\" holds no XML root element").arg(fileName));
    // An empty root name accepts any file; otherwise the names are compared without regard to
    // case.
    if (!rootName.isEmpty() && m_current.tagName().compare(rootName, Qt::CaseInsensitive) != 0)
        throw EFilerError(
            QStringLiteral("File \"%1\" is not of this kind: its root element is <%2>, not <%3>")
                .arg(fileName, m_current.tagName(), rootName));
}

bool TXMLReader::BeginSection(const QString& rawName)
{
    // An unnamed section is named after its depth: inside two open sections it is "Section3". The
    // writer follows the same rule.
    const QString name = rawName.isEmpty() ? QStringLiteral("Section%1").arg(m_sections.size() + 1) : rawName;
    // The writer turns blanks into "_"; look for the name as written.
    const QDomElement child
        = m_current.firstChildElement(QString(name).replace(QLatin1Char(' '), QLatin1Char('_')));
    // Nothing has changed at this point, so after a false result the caller must not call
    // EndSection.
    if (child.isNull())
        return false;
    m_sections.append(name);
    m_current = child;
    ResetCounters();
    return true;
}

void TXMLReader::EndSection()
{
    // Remembered here because the base method moves the current element to the parent. As the
    // element is then removed, each section can be read once only.
    QDomElement left = m_current;
    TXMLFiler::EndSection();
    // The element just read is removed so that the next section of the same name is the next element.
    if (left != m_doc.documentElement() && !left.parentNode().isNull())
        left.parentNode().removeChild(left);
}

void TXMLReader::ReadValue(const TPT& pt)
{
    const uint16_t c = BaseCode(pt.typeCode);
    if (c == ptcRawBlock)
        throw EFilerError(QStringLiteral("Cannot load this type in XML-Format (%1)").arg(pt.name));
    // A static array is passed over and keeps its content, whereas the writer refuses such a
    // field.
    if (c == ptcStaticArray)
        return;
    // A dynamic array is read from an element even when its entry is marked as an attribute.
    if (pt.attribute && c != ptcDynArray) {
        // A missing attribute reads as an empty text: numbers keep their values, texts become empty.
        const QString name = AttributeName(pt);
        TextToValue(m_current.attribute(name), pt.value, pt.typeCode);
        NoteSwitchedFrom(m_current, name, pt);
        return;
    }
    // The name is made even if the element turns out to be missing, so the numbering of unnamed
    // fields that follow stays right.
    const QDomElement element = m_current.firstChildElement(ElementName(pt));
    if (element.isNull())
        return; // a missing element leaves the value as it was
    if (c == ptcDynArray) {
        // ReadArray has no parameter for the element, so it is passed in this member and cleared
        // afterwards.
        m_arrayElement = element;
        ReadArray(*std::get<DynArray*>(pt.value), ArrayElementType(HighByte(pt.typeCode)));
        m_arrayElement = QDomElement();
        return;
    }
    TextToValue(element.text(), pt.value, pt.typeCode);
    NoteSwitchedFrom(element, QStringLiteral("value"), pt);
}

void TXMLReader::NoteSwitchedFrom(const QDomElement& element, const QString& valueName, const TPT& pt)
{
    // The switched-from text exists for text fields only; other kinds leave the map untouched.
    if (!IsTextCode(BaseCode(pt.typeCode)))
        return;
    const void* address = TargetAddress(pt.value);
    // When the attribute is missing, an entry that an earlier read left for the same variable is
    // removed, so it cannot be taken for this value's.
    if (const std::optional<SwitchedFromText> text = ReadSwitchedFromAttribute(element, valueName))
        SetSwitchedFromText(address, *text);
    else
        ClearSwitchedFromText(address);
}

void TXMLReader::ReadArray(DynArray& array, uint16_t)
{
    const QDomElement arrayElement = m_arrayElement.firstChildElement(QStringLiteral("Array"));
    if (arrayElement.isNull())
        return;
    bool ok = false;
    const QString countText = arrayElement.attribute(QStringLiteral("count"));
    const int count = countText.trimmed().toInt(&ok);
    if (!ok || count < 0)
        throw EFilerError(QStringLiteral("File \"%1\": array \"%2\" has an invalid count \"%3\"")
                              .arg(m_fileName, m_arrayElement.tagName(), countText));
    // Items: 'a','b','c' -- each runs up to the next quote followed by a comma, or to the end.
    const QString text = arrayElement.text().trimmed();
    QStringList items;
    qsizetype pos = 0;
    while (pos < text.size()) {
        // In 'a','b' the first match is at position 2: the item is the three characters from 0 and
        // the next search starts at 4. There no match is left, so the rest is the last item.
        const qsizetype end = text.indexOf(QStringLiteral("',"), pos);
        QString item = (end < 0 ? text.mid(pos) : text.mid(pos, end + 1 - pos)).trimmed();
        pos = end < 0 ? text.size() : end + 2;
        // Takes off the outer quotes; a piece shorter than two characters becomes an empty text.
        items.append(item.size() >= 2 ? item.mid(1, item.size() - 2) : QString());
    }
    // The count never sizes memory beyond the items the file holds.
    if (count > items.size())
        throw EFilerError(QStringLiteral("File \"%1\": array \"%2\" claims %3 elements but holds %4")
                              .arg(m_fileName, m_arrayElement.tagName())
                              .arg(count)
                              .arg(items.size()));
    // The array is changed only after the count and the items have been checked, so a refused one
    // keeps its old content. Items beyond the count are ignored.
    array.Resize(0);
    array.Resize(count);
    for (int i = 0; i < count; ++i)
        array.SetItemText(i, items[i]);
}

// ---------------------------------------------------------------------------------------------------
// TXMLWriter

TXMLWriter::TXMLWriter(std::unique_ptr<QIODevice> stream, const QString& fileName, const QString& rootName)
    : TXMLFiler(std::move(stream), fileName)
{
    // The DOM has no separate node for the XML declaration; it is added as a processing
    // instruction and must come before the root.
    m_doc.appendChild(m_doc.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    m_current = m_doc.createElement(rootName.isEmpty() ? QStringLiteral("root") : rootName);
    m_doc.appendChild(m_current);
}

bool TXMLWriter::BeginSection(const QString& rawName)
{
    QString name = rawName.isEmpty() ? QStringLiteral("Section%1").arg(m_sections.size() + 1) : rawName;
    // The list keeps the name with its blanks and the element gets the changed one: "Top Layer"
    // becomes <Top_Layer>. The reader makes the same replacement when it looks for the section.
    m_sections.append(name);
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    QDomElement child = m_doc.createElement(name);
    m_current.appendChild(child);
    m_current = child;
    ResetCounters();
    return true;
}

void TXMLWriter::WriteValue(const TPT& pt)
{
    const uint16_t c = BaseCode(pt.typeCode);
    if (c == ptcRawBlock)
        throw EFilerError(QStringLiteral("Cannot save this type in XML-Format (%1)").arg(pt.name));
    if (c == ptcStaticArray)
        throw EFilerError(QStringLiteral("Cannot save this type in XML-Format"));
    if (pt.attribute && c != ptcDynArray) {
        // Asked for once and reused, because each call for an unnamed field moves the counter on.
        const QString name = AttributeName(pt);
        m_current.setAttribute(name, ValueToText(pt.value, pt.typeCode));
        if (const SwitchedFromText* text = SwitchedFromTextOf(TargetAddress(pt.value)))
            WriteSwitchedFromAttribute(m_current, name, *text);
        return;
    }
    QDomElement element = m_doc.createElement(ElementName(pt));
    m_current.appendChild(element);
    if (c == ptcDynArray) {
        m_arrayElement = element;
        WriteArray(*std::get<DynArray*>(pt.value), pt.typeCode);
        m_arrayElement = QDomElement();
        return;
    }
    // The DOM escapes characters such as "<" and "&" when it writes a text node, so the value goes
    // in as it is.
    element.appendChild(m_doc.createTextNode(ValueToText(pt.value, pt.typeCode)));
    if (const SwitchedFromText* text = SwitchedFromTextOf(TargetAddress(pt.value)))
        WriteSwitchedFromAttribute(element, QStringLiteral("value"), *text);
}

int TXMLWriter::WriteFixed(const TPT&, bool)
{
    // XML has no fixed-width form: values are written as text by WriteValue, and this adds no
    // bytes.
    return 0;
}

void TXMLWriter::WriteArray(const DynArray& array, uint16_t)
{
    QStringList items;
    for (int i = 0; i < array.Count(); ++i) {
        // Items are quoted but not escaped, and the reader splits at a quote followed by a comma.
        // The item ,x would become ',x' and so begin with that very pair.
        const QString quoted = QLatin1Char('\'') + array.ItemText(i) + QLatin1Char('\'');
        // A quote followed by a comma inside the item, its own opening quote included (an item that
        // begins with a comma), would end the item early when it is read back.
        if (quoted.chopped(1).contains(QStringLiteral("',")))
            throw EFilerError(QStringLiteral("Array \"%1\": element %2 holds a quote followed by a comma and "
                                             "cannot be saved in XML-Format")
                                  .arg(m_arrayElement.tagName())
                                  .arg(i + 1));
        items.append(quoted);
    }
    QDomElement arrayElement = m_doc.createElement(QStringLiteral("Array"));
    // The reader checks this count against the items it finds. An empty array is written with
    // count 0 and no text, which passes that check.
    arrayElement.setAttribute(QStringLiteral("count"), QString::number(array.Count()));
    arrayElement.appendChild(m_doc.createTextNode(items.join(QLatin1Char(','))));
    m_arrayElement.appendChild(arrayElement);
}

namespace {

// The DOM writes a tag's attributes in the order of its hash table, which changes from process to process:
// the same project saved twice gave other bytes. Every start tag's attributes go in the order of their
// names. In the DOM's text a value holds no quote and no '<' (both are written as references), so every
// '<' that is followed by a name opens a start tag and every attribute reads name="value".
QString WithAttributesInNameOrder(const QString& xml)
{
    // The groups are the tag name, the run of attributes and the closing part. Tags with fewer
    // than two attributes need no sorting and do not match; neither does the XML declaration,
    // because "?" cannot start a name.
    static const QRegularExpression startTag(
        QStringLiteral(R"(<([A-Za-z_][\w.:-]*)((?:\s+[\w.:-]+="[^"]*"){2,})(\s*/?>))"));
    static const QRegularExpression attribute(QStringLiteral(R"(([\w.:-]+)="[^"]*")"));
    QString out;
    out.reserve(xml.size());
    qsizetype done = 0;
    for (auto tags = startTag.globalMatch(xml); tags.hasNext();) {
        const QRegularExpressionMatch tag = tags.next();
        std::vector<std::pair<QString, QString>> attributes; // name, name="value"
        for (auto it = attribute.globalMatch(tag.capturedView(2)); it.hasNext();) {
            const QRegularExpressionMatch a = it.next();
            attributes.emplace_back(a.captured(1), a.captured(0));
        }
        // Pairs are sorted by name first, and names are unique within a tag: <Scalar name="a"
        // id="1"/> becomes <Scalar id="1" name="a"/>.
        std::sort(attributes.begin(), attributes.end());
        // Copies the text between the previous tag and this one unchanged; "done" marks how far
        // the input has been copied.
        out += QStringView(xml).mid(done, tag.capturedStart(0) - done);
        out += QLatin1Char('<');
        out += tag.capturedView(1);
        for (const auto& a : attributes) {
            out += QLatin1Char(' ');
            out += a.second;
        }
        out += tag.capturedView(3);
        done = tag.capturedEnd(0);
    }
    // The rest behind the last sorted tag, or the whole text when no tag matched.
    out += QStringView(xml).mid(done);
    return out;
}

} // namespace

QByteArray TXMLWriter::SerializedText() const
{
    QString text = WithAttributesInNameOrder(m_doc.toString(2));
    // CR LF and LF are the same line end for an XML parser; normalise before splitting into lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Empty lines at the end are dropped, since the loop below gives each line its own line end.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString root = m_doc.documentElement().tagName().toLower();
    // Goes in as the second line because the XML declaration has to stay first. The name follows
    // the root element in lower case: <Project> gives "project.xslt".
    lines.insert(qMin<qsizetype>(1, lines.size()),
        QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"%1.xslt\"?>").arg(root));
    QString out;
    for (const QString& line : lines)
        out += line + QStringLiteral("\r\n");
    return out.toUtf8();
}

void TXMLWriter::Finish()
{
    // Until now the content exists only as a tree; a save that fails earlier has written nothing
    // to the stream.
    const QByteArray bytes = SerializedText();
    if (m_stream->write(bytes) != bytes.size())
        throw EFilerError(
            QStringLiteral("Cannot write to file \"%1\": %2").arg(m_fileName, m_stream->errorString()));
    Commit(*m_stream, m_fileName);
}

// ---------------------------------------------------------------------------------------------------
// Current filer

FilerSlot* InstalledFilerSlot()
{
    return g_installedSlot;
}

FilerSlot* InstallFilerSlot(FilerSlot* slot)
{
    // The previous slot is returned so that a caller can put it back later. Neither slot is owned
    // or freed here.
    FilerSlot* previous = g_installedSlot;
    g_installedSlot = slot;
    return previous;
}

static FilerSlot& RequireSlot()
{
    if (!g_installedSlot)
        throw EFilerError(QStringLiteral("No file can be opened: the program has installed no filer slot"));
    return *g_installedSlot;
}

TPTFiler* CurrentFiler()
{
    // Null both without a slot and with an empty one, so this can be used to ask whether a file is
    // open.
    return g_installedSlot ? g_installedSlot->Filer() : nullptr;
}

TPTFiler& RequireCurrentFiler()
{
    TPTFiler* filer = CurrentFiler();
    // For code that cannot go on without an open file; the exception replaces a null check in each
    // caller.
    if (!filer)
        throw ERecordError(QStringLiteral("No file is open for saving or loading"));
    return *filer;
}

void SetCurrentFiler(std::unique_ptr<TPTFiler> filer)
{
    // The slot takes ownership of the filer.
    RequireSlot().Set(std::move(filer));
}

void AbandonFiler()
{
    // The filer is dropped without Finish, so a save in progress is not committed and the old file
    // stays.
    if (g_installedSlot)
        g_installedSlot->Set(nullptr);
}

void CloseFiler()
{
    if (!g_installedSlot)
        return;
    // Taken out of the slot before Finish runs, so the slot is empty even if Finish throws.
    std::unique_ptr<TPTFiler> filer = g_installedSlot->Take();
    if (filer)
        filer->Finish(); // on failure the filer is freed by unwinding and the old file stays
}

void OpenFiler(const QString& fileName, int kind, uint32_t mode, const QString& rootName)
{
    FilerSlot& slot = RequireSlot();
    // A filer still in the slot is dropped without Finish. A save must therefore be ended with
    // CloseFiler before the next file is opened.
    slot.Set(nullptr);
    switch (kind) {
    case fkBinary:
    case fkBinary2:
        if (IsReadMode(mode)) {
            slot.Set(std::make_unique<TBinaryFiler>(OpenBuffer(ReadWholeFile(fileName)), fileName));
        } else if (mode == fmOpenReadWrite) {
            // This mode works on the existing file in place: writes go straight into it, with no
            // temporary file and no commit.
            auto file = std::make_unique<QFile>(fileName);
            if (!file->open(QIODevice::ReadWrite))
                throw EFilerError(
                    QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file->errorString()));
            slot.Set(std::make_unique<TBinaryFiler>(std::move(file), fileName));
        } else {
            slot.Set(std::make_unique<TBinaryFiler>(OpenSaveFile(fileName), fileName));
        }
        break;
    case fkCompressed:
        // The mode is compared as a whole here, not by its low bits as in IsReadMode; a mode with
        // further bits set ends in the exception below.
        if (mode == fmOpenRead) {
            slot.Set(std::make_unique<TBinaryFiler>(
                OpenBuffer(Inflate(ReadWholeFile(fileName), fileName)), fileName));
        } else if (mode == fmOpenWrite || mode == fmCreate) {
            // The filer writes to this memory buffer and Finish compresses it into the save file.
            // That file is opened now, so a name that cannot be written fails before any record is
            // saved.
            auto buffer = std::make_unique<QBuffer>();
            buffer->open(QIODevice::ReadWrite);
            slot.Set(
                std::make_unique<TBinaryFiler>(std::move(buffer), fileName, true, OpenSaveFile(fileName)));
        } else {
            throw EFilerError(QStringLiteral("selected Mode not supported for zip-files"));
        }
        break;
    case fkXML:
        if (IsReadMode(mode)) {
            slot.Set(std::make_unique<TXMLReader>(OpenBuffer(ReadWholeFile(fileName)), fileName, rootName));
        } else {
            // Any mode that is not reading starts a new, empty document; existing content is not
            // loaded for changing.
            slot.Set(std::make_unique<TXMLWriter>(OpenSaveFile(fileName), fileName, rootName));
        }
        break;
    default:
        break; // any other kind makes no filer
    }
}
