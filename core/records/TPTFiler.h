// SPDX-License-Identifier: MIT
// Filers that write and read field tables in named sections: type-coded binary, zlib binary and XML.
#pragma once

#include "FieldValues.h"
#include "XmlBounds.h"

#include <QDomDocument>
#include <QDomElement>
#include <QIODevice>
#include <map>
#include <memory>
#include <optional>

// Failure of a filer: file access, malformed or truncated content, unsupported modes.
class EFilerError : public ERecordError {
public:
    using ERecordError::ERecordError;
};

// An XML file refused before any parser read it: it declares a DOCTYPE, or names an encoding that cannot
// be read (XmlDoctypeCheck.h).
class EXmlRefused : public EFilerError {
public:
    using EFilerError::EFilerError;
};

// File modes of OpenFiler.
enum FilerMode : uint32_t {
    fmOpenRead = 0,
    fmOpenWrite = 1,
    fmOpenReadWrite = 2,
    fmShareDenyNone = 0x40, // added to fmOpenRead: others may read and write
    fmCreate = 0xFFFF,
};

// Kinds of OpenFiler.
enum FilerKind : int {
    fkBinary = 0,
    fkCompressed = 1,
    fkBinary2 = 2,
    fkXML = 3,
};

// The text a text value held in the other unit system (0 SI, 1 IP) when a unit switch wrote its present
// text: what the switch back gives again, the digits typed there (TLS_Typ).
struct SwitchedFromText {
    int32_t system = 0;
    QString text;
};

// The XML attribute that holds a value's switched-from text: the value's own name ("value" for the text
// of an element) followed by the system, "valueSI" or "valueIP". Older readers pass over it and read the
// value as it stands.
QString SwitchedFromAttribute(const QString& valueName, int32_t system);
// That attribute of an element, when it has one.
std::optional<SwitchedFromText> ReadSwitchedFromAttribute(
    const QDomElement& element, const QString& valueName);
// Sets it on an element.
void WriteSwitchedFromAttribute(QDomElement& element, const QString& valueName, const SwitchedFromText& text);
// The address a field descriptor's value lives at (null for none).
const void* TargetAddress(const TPTTarget& value);

// Abstract filer: one stream (owned) and the stack of open section names.
class TPTFiler {
public:
    virtual ~TPTFiler();
    TPTFiler(const TPTFiler&) = delete;
    TPTFiler& operator=(const TPTFiler&) = delete;

    virtual void WriteValue(const TPT& pt) = 0;
    // Writes a fixed-width value, with its type byte when asked; returns the bytes written.
    virtual int WriteFixed(const TPT& pt, bool withTypeByte) = 0;
    // Reads a fixed-width value whose stored code the caller has read (0: read it here).
    virtual void ReadFixed(const TPT& pt, uint8_t storedCode) = 0;
    virtual void WriteArray(const DynArray& array, uint16_t arrayCode) = 0;
    virtual void ReadArray(DynArray& array, uint16_t elementCode) = 0;
    virtual void ReadValue(const TPT& pt) = 0;

    virtual bool BeginSection(const QString& name);
    virtual void EndSection();
    void Seek(int32_t offset, int origin);
    void Seek64(int64_t offset, int origin);
    virtual void ReadFields(const TPTArray& table);
    virtual void WriteFields(const TPTArray& table);
    // The XML element the filer stands at; a null element for the binary filers.
    virtual QDomElement GetCurrentNode();

    // Completes a written file (the content becomes visible only now). Called by CloseFiler.
    virtual void Finish() { }
    const QStringList& Sections() const { return m_sections; }
    const QString& FileName() const { return m_fileName; }

    // Switched-from texts by the address of the text value they belong to. A record sets those of its
    // fields before it saves them and clears them afterwards; the XML writer writes each beside its value.
    // The XML reader notes what it finds beside a text it reads under the address read into, and the owner
    // of that address takes it. The binary filers write and note none.
    void SetSwitchedFromText(const void* value, const SwitchedFromText& text);
    void ClearSwitchedFromText(const void* value);
    std::optional<SwitchedFromText> TakeSwitchedFromText(const void* value);

protected:
    TPTFiler(std::unique_ptr<QIODevice> stream, const QString& fileName);
    QIODevice& Stream() { return *m_stream; }
    bool HasStream() const { return m_stream != nullptr; }

    const SwitchedFromText* SwitchedFromTextOf(const void* value) const;

    std::unique_ptr<QIODevice> m_stream;
    QStringList m_sections;
    QString m_fileName; // for messages
    std::map<const void*, SwitchedFromText> m_switchedFrom;
};

// Type-coded little-endian binary form; optionally zlib-compressed as a whole.
class TBinaryFiler : public TPTFiler {
public:
    // stream: the device values are read from or written to. commitTarget: when set, Finish() writes the
    // stream's content (deflated when compress is set) to it and commits; else a ReplacingFile stream is
    // committed itself.
    TBinaryFiler(std::unique_ptr<QIODevice> stream, const QString& fileName, bool compress = false,
        std::unique_ptr<QIODevice> commitTarget = nullptr);
    void WriteValue(const TPT& pt) override;
    int WriteFixed(const TPT& pt, bool withTypeByte) override;
    void ReadFixed(const TPT& pt, uint8_t storedCode) override;
    void WriteArray(const DynArray& array, uint16_t arrayCode) override;
    void ReadArray(DynArray& array, uint16_t elementCode) override;
    void ReadValue(const TPT& pt) override;
    void ReadFields(const TPTArray& table) override;
    void WriteFields(const TPTArray& table) override;
    void Finish() override;

private:
    QByteArray ReadExact(int64_t count);
    int64_t Remaining() const;
    uint8_t ReadByte();
    int32_t ReadInt32();
    void WriteBytes(const QByteArray& bytes);
    void WriteByte(uint8_t b);
    void WriteInt32(int32_t v);
    void WriteText(uint8_t storedCode, const QString& text);
    QString ReadText();
    void ReadStored(const TPT& pt, uint8_t storedCode);
    void SkipStored(uint8_t storedCode);
    [[noreturn]] void Fail(const QString& what) const;

    bool m_compress;
    std::unique_ptr<QIODevice> m_commitTarget;
};

// XML form on a DOM document: sections are elements, fields child elements or attributes.
class TXMLFiler : public TPTFiler {
public:
    void WriteValue(const TPT&) override { }
    int WriteFixed(const TPT&, bool) override { return 0; }
    void ReadFixed(const TPT&, uint8_t) override { }
    void WriteArray(const DynArray&, uint16_t) override { }
    void ReadArray(DynArray&, uint16_t) override { }
    void ReadValue(const TPT&) override { }
    void EndSection() override;
    QDomElement GetCurrentNode() override { return m_current; }
    QDomDocument& Document() { return m_doc; }

protected:
    TXMLFiler(std::unique_ptr<QIODevice> stream, const QString& fileName);
    QString ElementName(const TPT& pt);
    QString AttributeName(const TPT& pt);
    void ResetCounters();

    QDomDocument m_doc;
    QDomElement m_current;
    QDomElement m_arrayElement; // element of the array field being read or written
    int m_unnamedFields = 0;
    int m_unnamedAttributes = 0;
};

class TXMLReader : public TXMLFiler {
public:
    // Parses the whole stream; EXmlRefused when it holds a DOCTYPE, names an encoding that cannot be read
    // or is beyond `bounds` (the bounds of its kind, XmlBounds.h: elements, attributes, nesting, the tree's
    // memory; refused before it is parsed), EFilerError when it is not well-formed XML or, with a root name
    // given, its root element has another name.
    TXMLReader(std::unique_ptr<QIODevice> stream, const QString& fileName, const QString& rootName = {},
        const XmlBounds& bounds = kRecordFileXmlBounds);
    // The nesting every kind of XML file is held to (XmlBounds.h).
    static constexpr int kMaxXmlDepth = ::kMaxXmlDepth;
    void ReadArray(DynArray& array, uint16_t elementCode) override;
    void ReadValue(const TPT& pt) override;
    bool BeginSection(const QString& name) override;
    void EndSection() override;

private:
    // Notes the switched-from text beside a text value just read (or that there is none).
    void NoteSwitchedFrom(const QDomElement& element, const QString& valueName, const TPT& pt);
};

class TXMLWriter : public TXMLFiler {
public:
    // stream: a ReplacingFile (committed by Finish) or any writable device.
    TXMLWriter(std::unique_ptr<QIODevice> stream, const QString& fileName, const QString& rootName);
    void WriteValue(const TPT& pt) override;
    int WriteFixed(const TPT& pt, bool withTypeByte) override;
    void WriteArray(const DynArray& array, uint16_t arrayCode) override;
    bool BeginSection(const QString& name) override;
    void Finish() override;
    // The text that Finish writes: declaration, stylesheet instruction, the document; CR LF line ends.
    QByteArray SerializedText() const;
};

// Holds the current filer: at most one open file that records save to and load from. The application
// owns one for its lifetime and installs it (ScopedFilerSlot); tests install their own. A filer still
// held when the slot ends is abandoned (a file being written keeps its old content).
class FilerSlot {
public:
    FilerSlot() = default;
    FilerSlot(const FilerSlot&) = delete;
    FilerSlot& operator=(const FilerSlot&) = delete;

    TPTFiler* Filer() const { return m_filer.get(); }
    void Set(std::unique_ptr<TPTFiler> filer) { m_filer = std::move(filer); }
    std::unique_ptr<TPTFiler> Take() { return std::move(m_filer); }

private:
    std::unique_ptr<TPTFiler> m_filer;
};

// The installed slot; null when none is.
FilerSlot* InstalledFilerSlot();
// Installs a slot (not owned; it must outlive its installation) and returns the previous one.
FilerSlot* InstallFilerSlot(FilerSlot* slot);

// Owns a slot and installs it for the lifetime of this object, then puts the previous one back.
class ScopedFilerSlot {
public:
    ScopedFilerSlot()
        : m_previous(InstallFilerSlot(&m_slot))
    {
    }
    ~ScopedFilerSlot() { InstallFilerSlot(m_previous); }
    ScopedFilerSlot(const ScopedFilerSlot&) = delete;
    ScopedFilerSlot& operator=(const ScopedFilerSlot&) = delete;
    FilerSlot& Slot() { return m_slot; }

private:
    FilerSlot m_slot;
    FilerSlot* m_previous;
};

// The current filer of the installed slot (none when closed or when no slot is installed).
TPTFiler* CurrentFiler();
// The current filer; ERecordError "No file is open for saving or loading" when there is none.
TPTFiler& RequireCurrentFiler();
// Opens the current filer on a file (kind 0/2 binary, 1 zlib binary, 3 XML); any other kind makes no
// filer. A filer still open from an earlier failure is discarded. Throws EFilerError, also when no slot
// is installed.
void OpenFiler(const QString& fileName, int kind, uint32_t mode, const QString& rootName = QString());
// Makes the current filer from a filer built on a stream (tests, in-memory use); EFilerError when no
// slot is installed.
void SetCurrentFiler(std::unique_ptr<TPTFiler> filer);
// Completes and frees the current filer; a written file is replaced only now. Throws on failure
// (the filer is freed and an old file kept).
void CloseFiler();
// Frees the current filer without completing it: a file being written keeps its old content.
void AbandonFiler();
