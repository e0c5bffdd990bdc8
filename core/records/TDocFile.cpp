// SPDX-License-Identifier: MIT
// Compound-file access of the import of older projects: a stack of open storages, one current stream.
#include "TDocFile.h"

#include "FileRoutines.h"
#include "ReplacingFile.h"
#include "TextTranslation.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <utility>

namespace {

// Holds a whole compound file in memory, moves through it with a stack of open storages and writes
// the whole file back once something changed. Construction ends with the maker storage open above
// the root, or with an exception. Binary access goes through one current stream and its byte
// position, while the text and number methods look a stream up by name in the top storage. Changes
// reach the disk only through Flush(). The stack and the current stream point into the tree of
// `m_file`, so whoever replaces `m_file` must rebuild the stack. The answers of the user interface
// and the current file are shared by the whole process, without locking.
DocFileInteraction g_interaction;
TDocFile* g_currentDocFile = nullptr;
const QString kLF = QStringLiteral("\n");

// Fills "%s" placeholders in order.
QString FormatS(QString format, const QStringList& args)
{
    // The search resumes behind each inserted text, so a "%s" inside a file name is not taken for
    // the next placeholder. Surplus arguments are dropped and surplus placeholders stay in the
    // text.
    qsizetype from = 0;
    for (const QString& a : args) {
        const qsizetype at = format.indexOf(QStringLiteral("%s"), from);
        if (at < 0)
            break;
        format.replace(at, 2, a);
        from = at + a.size();
    }
    return format;
}

// Translates the template before the arguments go in, so the lookup sees a constant text. A
// translation must keep the placeholders in the same order, as they are filled by position.
QString Tr(const char* text, const QStringList& args)
{
    return FormatS(TranslateText(QString::fromUtf8(text)), args);
}

} // namespace

EFileNotExists::EFileNotExists()
    : EDocFileError(TranslateText(QStringLiteral("File doesn\u00b4t exist.")))
{
}

EFileNotProject::EFileNotProject(const QString& fileName, const QString& kindWord, const QString& detail)
    : EDocFileError(Tr("File: %s\"%s\" is not %s  Project File.", { kLF, fileName, kindWord }))
    , m_detail(detail)
{
}

EFileOverwrite::EFileOverwrite(const QString& fileName)
    : EDocFileError(Tr("File: %s\"%s\" can not be overwritten.", { kLF, fileName }))
{
}

EFileCreate::EFileCreate(const QString& fileName)
    : EDocFileError(Tr("File: %s\"%s\" can not be created.", { kLF, fileName }))
{
}

// The reason is appended after formatting, so a "%s" in it stays as it is.
EFileRead::EFileRead(const QString& fileName, const QString& reason)
    : EDocFileError(Tr("An error occurred during reading from file: %s\"%s\".", { kLF, fileName })
        + (reason.isEmpty() ? QString() : kLF + reason))
{
}

EFileWrite::EFileWrite(const QString& fileName)
    : EDocFileError(Tr("An error occurred during writing to file: %s\"%s\".", { kLF, fileName }))
{
}

ESectionNotExists::ESectionNotExists(const QString& elementName, const QString& fileName)
    : EDocFileError(TranslateText(QStringLiteral("Section \"")) + elementName + QStringLiteral("\"") + kLF
        + TranslateText(QStringLiteral("not found in ")) + fileName + QStringLiteral("."))
{
}

ECreateStorage::ECreateStorage(const QString& storageName, const QString& fileName)
    : EDocFileError(
        Tr("Section \"%s\"%s in file \"%s\"%s could not be created.", { storageName, kLF, fileName, kLF }))
{
}

EEnumElements::EEnumElements(const QString& fileName)
    : EDocFileError(Tr("Enumeration in \"%s\"%s cannot be executed.", { fileName, kLF }))
{
}

EDocFileAbort::EDocFileAbort()
    : EDocFileError(QStringLiteral("Operation aborted"))
{
}

DocFileInteraction SetDocFileInteraction(DocFileInteraction interaction)
{
    // The previous answers are moved out to the caller, which is what lets
    // ScopedDocFileInteraction put them back.
    return std::exchange(g_interaction, std::move(interaction));
}

TDocFile* CurrentDocFile()
{
    return g_currentDocFile;
}
TDocFile* SetCurrentDocFile(TDocFile* file)
{
    return std::exchange(g_currentDocFile, file);
}

// Searches the table from the top. A code without a row is shown in hexadecimal, so 0x80030003
// ends in "80030003".
QString StorageResultText(uint32_t code)
{
    struct Row {
        uint32_t code;
        const char* text;
    };
    static const Row rows[] = {
        { 0x00000001, "The method succeeded and returned the boolean value FALSE." },
        { 0x8000000A, "The data necessary to complete the operation is not yet available." },
        { 0x80004001, "The method is not implemented." },
        { 0x80004002,
            "The QueryInterface method did not recognize the requested interface. The interface is not "
            "supported." },
        { 0x80004003, "An invalid pointer was used." },
        { 0x80004004, "The operation was aborted because of an unspecified error." },
        { 0x80004005, "An unspecified failure has occurred." },
        { 0x8000FFFF, "A catastrophic failure has occurred." },
        { 0x80030001, "Indicates STGM_DELETEONRELEASE specified in the grfMode parameter." },
        { 0x80030002, "Indicates the specified file does not exist." },
        { 0x80030004, "Indicates the storage object was not opened because there are too many open files." },
        { 0x80030005,
            "Indicates insufficient access to open file. Exclusions specified without read-write "
            "permissions or attempt to open file with conflicting permissions to a simultaneous open." },
        { 0x80030008, "Indicates the storage object was not opened due to a lack of memory." },
        { 0x80030009,
            "Indicates bad pointer in one of the parameters: snbExclude, pwcsName, pstgPriority, or "
            "ppStgOpen." },
        { 0x80030050, "Indicates the file exists but is not a storage object." },
        { 0x800300FC, "Indicates bad name in the pwcsName parameter or the snbExclude parameter." },
        { 0x800300FF, "Indicates bad flag combination in the grfMode parameter." },
        { 0x80030104,
            "Indicates the storage object being opened was created by the Beta 1 storage provider. This "
            "format is no longer supported." },
        { 0x80030105,
            "Indicates the DLL being used to open this storage object is a version prior to the one used "
            "to create it." },
        { 0x80070005, "A general access-denied error." },
        { 0x80070006, "An invalid handle was used." },
        { 0x8007000E, "The method failed to allocate necessary memory." },
        { 0x80070057, "One or more arguments are invalid." },
    };
    for (const Row& r : rows)
        if (r.code == code)
            return QString::fromLatin1(r.text);
    return QStringLiteral("unknow error: %1").arg(code, 0, 16);
}

// ---------------------------------------------------------------------------------------------------

TDocFile::TDocFile(
    bool mustExist, const QString& kindWord, const QString& makerStorage, const QString& fileName)
    : m_mustExist(mustExist)
    , m_fileName(fileName)
    , m_makerStorage(makerStorage)
    , m_kindWord(kindWord)
{
    // The root is the bottom of the stack from the start, so Top() is valid and Depth() is 0
    // before anything is opened. If this constructor throws, the destructor does not run and
    // nothing is flushed.
    m_stack.push_back(&m_file.Root());
    if (!QFileInfo::exists(fileName)) {
        if (mustExist)
            throw EFileNotExists();
        CreateNew();
        return;
    }
    // Read once through the door: a pipe, a device or a file larger than a compound file can be is refused.
    QByteArray bytes;
    // A file that cannot be read ends here even without `mustExist`; overwriting is offered only
    // for content that was read and not accepted.
    if (QString problem; !ReadRegularFile(fileName, kMaxCompoundFileBytes, bytes, &problem))
        throw EFileRead(fileName, problem);
    // Content without the signature goes straight to the question; only a file that has it but
    // fails to parse is also reported through `inform`.
    if (!CompoundFile::HasSignature(bytes)) {
        ConfirmOverwrite(StorageResultText(0x80030050));
        return;
    }
    try {
        m_file = CompoundFile::Parse(bytes);
    } catch (const ECompoundFileError& e) {
        const QString detail = StorageResultText(0x80004005) + kLF + e.Message();
        if (g_interaction.inform)
            g_interaction.inform(detail);
        m_file = CompoundFile();
        // The root pointer is taken again after each assignment to `m_file`, so that the stack
        // holds no pointer into the tree before it.
        m_stack = { &m_file.Root() };
        ConfirmOverwrite(detail);
        return;
    }
    m_stack = { &m_file.Root() };
    // A stream with the maker's name does not count: the file is then treated as foreign. On
    // success Depth() is 1.
    if (CompoundEntry* maker = m_file.Root().Child(makerStorage); maker && maker->IsStorage()) {
        m_stack.push_back(maker);
        if (mustExist)
            ListEntries();
        return;
    }
    // A readable compound file without the maker storage. A confirmed overwrite replaces all of
    // it, including storages of other programs.
    ConfirmOverwrite(QString());
}

TDocFile::~TDocFile()
{
    try {
        Flush();
    } catch (...) {
        // Destruction cannot report; callers that write call Flush() themselves.
    }
}

// Returns only after a new file is in place. Otherwise it throws: EFileNotProject if the file had
// to exist, EDocFileAbort for a No, EFileOverwrite if the old file cannot be removed, EFileCreate
// if the new one cannot be written.
void TDocFile::ConfirmOverwrite(const QString& detail)
{
    if (m_mustExist)
        throw EFileNotProject(m_fileName, m_kindWord, detail);
    const QString question = TranslateText(QStringLiteral("File: ")) + m_fileName + kLF
        + TranslateText(QStringLiteral(" is not a")) + m_kindWord
        + TranslateText(QStringLiteral(" Overwrite Project File"));
    if (!g_interaction.confirm || !g_interaction.confirm(question))
        throw EDocFileAbort();
    if (!QFile::remove(m_fileName))
        throw EFileOverwrite(m_fileName);
    CreateNew();
}

void TDocFile::CreateNew()
{
    m_file = CompoundFile();
    m_stack = { &m_file.Root() };
    m_stack.push_back(&m_file.Root().AddChild(m_makerStorage, CompoundEntry::Storage));
    // Without this mark Flush() would return at once and no file would appear on the disk.
    m_modified = true;
    try {
        // Written immediately, so that a folder or name that cannot be written shows up while
        // opening and not after the work is done.
        Flush();
    } catch (const EFileWrite&) {
        throw EFileCreate(m_fileName);
    }
}

void TDocFile::Flush()
{
    if (!m_modified)
        return;
    // Replaces only a regular file or nothing at the name, never writing through a link (ReplacingFile.h).
    ReplacingFile out(m_fileName);
    // Serialized before the temporary file is opened, so content that cannot be serialized leaves
    // the disk untouched.
    QByteArray bytes;
    try {
        bytes = m_file.Serialize();
    } catch (const ECompoundFileError&) {
        throw EFileWrite(m_fileName);
    }
    // The order matters: commit() runs only after a complete write. If opening or writing fails,
    // the destructor of `out` drops the temporary file and the old file stays.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw EFileWrite(m_fileName);
    // Cleared only after the commit, so after a failure a later Flush(), or the destructor, tries
    // again.
    m_modified = false;
}

void TDocFile::OpenStorage(const QString& name)
{
    // Only direct children of the top storage are found. At depth 10 a further storage is refused
    // with the same exception as a missing one; the stack is unchanged in both cases.
    CompoundEntry* child = Top().Child(name);
    if (!child || !child->IsStorage() || Depth() >= kMaxDepth)
        throw ESectionNotExists(name, m_fileName);
    m_stack.push_back(child);
}

void TDocFile::CloseStorage()
{
    // The root is never popped, so one call too many does nothing.
    if (Depth() > 0) {
        // Comparing the pointer, not just the name, keeps a stream of an outer storage current
        // even when the storage being closed has a stream of the same name.
        if (m_stream && m_stack.back()->Child(m_streamName) == m_stream)
            m_stream = nullptr; // the stream belonged to the storage being closed
        m_stack.pop_back();
    }
}

void TDocFile::CloseAllStorages()
{
    // Goes through CloseStorage() so that a stream is dropped along with its storage. A current
    // stream that lies directly in the root stays current.
    while (Depth() > 0)
        CloseStorage();
}

void TDocFile::CreateStorage(const QString& name, bool replace)
{
    // A directory entry of a compound file has room for 32 UTF-16 units including the terminator,
    // hence at most 31 characters.
    if (Depth() >= kMaxDepth || name.isEmpty() || name.size() > 31)
        throw ECreateStorage(name, m_fileName);
    CompoundEntry* existing = Top().Child(name);
    if (existing && !replace)
        throw ECreateStorage(name, m_fileName);
    // The current stream may be the entry being replaced or lie anywhere below it. It is dropped
    // without searching, so a caller must open its stream again after a replacement.
    if (m_stream && existing)
        m_stream = nullptr;
    // The new storage becomes the top one; the caller closes it with CloseStorage().
    m_stack.push_back(&Top().AddChild(name, CompoundEntry::Storage));
    m_modified = true;
}

void TDocFile::OpenStream(const QString& name)
{
    // Reset first, so that after a failed open a read throws instead of continuing in the previous
    // stream.
    m_stream = nullptr;
    CompoundEntry* child = Top().Child(name);
    if (!child || child->type != CompoundEntry::Stream)
        throw ESectionNotExists(name, m_fileName);
    m_stream = child;
    m_streamName = name;
    m_streamPos = 0;
}

void TDocFile::ReadBuffer(void* buffer, int64_t count)
{
    // All or nothing: with 100 bytes and position 90, a count of 10 is read and 11 throws, leaving
    // position and buffer as they were. Subtracting instead of adding keeps a huge count from
    // overflowing.
    if (!m_stream || count < 0 || count > m_stream->data.size() - m_streamPos)
        throw EFileRead(m_fileName);
    std::memcpy(buffer, m_stream->data.constData() + m_streamPos, size_t(count));
    m_streamPos += count;
}

int32_t TDocFile::WriteBuffer(const void* buffer, int64_t count)
{
    // Reports by result code, not by exception, so callers must check it; StorageResultText() has
    // a text for this code.
    if (!m_stream || count < 0)
        return int32_t(0x80030009);
    const int64_t end = m_streamPos + count;
    // Grows the stream only when the write passes its end. With 100 bytes and position 90, writing
    // 20 bytes gives 110, while writing 5 keeps 100 and the last 5 old bytes.
    if (end > m_stream->data.size())
        m_stream->data.resize(qsizetype(end));
    std::memcpy(m_stream->data.data() + m_streamPos, buffer, size_t(count));
    m_streamPos = end;
    m_modified = true;
    return 0;
}

// Stream texts are single-byte texts of the writing system (read as Latin-1), at most 240 bytes,
// ending at a terminator if one is stored.
QString TDocFile::ReadTextStream(const QString& name, const QString& defaultText)
{
    // Neither uses nor moves the current stream. A missing name and a storage of that name both
    // give the default.
    const CompoundEntry* child = Top().Child(name);
    if (!child || child->type != CompoundEntry::Stream)
        return defaultText;
    QByteArray bytes = child->data.left(240);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(bytes);
}

int32_t TDocFile::ReadIntegerStream(const QString& name, int32_t defaultValue)
{
    // The default takes the same way as a stored text, so a missing stream yields it unchanged. A
    // blank stream becomes "x" below and fails like any other text that is no number.
    const QString text = ReadTextStream(name, QString::number(defaultValue)).trimmed();
    int32_t value = 0;
    TextToValue(text.isEmpty() ? QStringLiteral("x") : text, &value, ptcLongInt); // throws for no number
    return value;
}

void TDocFile::WriteTextStream(const QString& name, const QString& text)
{
    if (name.isEmpty() || name.size() > 31)
        throw EFileWrite(m_fileName);
    // Rewriting the current stream by name ends its use as current, so that the old position is
    // not applied to the new content.
    if (m_stream && Top().Child(name) == m_stream)
        m_stream = nullptr;
    // Stored without a terminator and without a length limit; ReadTextStream() returns at most the
    // first 240 bytes.
    Top().AddChild(name, CompoundEntry::Stream).data = text.toLatin1();
    m_modified = true;
}

void TDocFile::WriteIntegerStream(const QString& name, int32_t value)
{
    WriteTextStream(name, QString::number(value));
}

void TDocFile::WriteFloatStream(const QString& name, double value, int precision, int digits)
{
    // Fixed-point text with "." and `digits` decimals; the width only matters for padding, which a
    // stream text does not need.
    Q_UNUSED(precision);
    // For example, 1.5 with 3 digits is stored as "1.500"; a digit count outside 0 to 18 is moved
    // to the nearer limit.
    WriteTextStream(name, QString::number(value, 'f', std::clamp(digits, 0, 18)));
}

// The caller's counter is the whole state of the enumeration: start it at 0 and leave the top
// storage and its children unchanged between calls. At the end the result is false and counter,
// name and type keep their values.
bool TDocFile::NextElement(int& counter, QString& name, int& type)
{
    const auto& children = Top().children;
    if (counter < 0)
        throw EEnumElements(m_fileName);
    if (size_t(counter) >= children.size())
        return false;
    const CompoundEntry& e = *children[size_t(counter)];
    ++counter;
    name = e.name;
    type = e.type == CompoundEntry::Stream ? etStream : etStorage;
    return true;
}

bool TDocFile::ElementExists(int type, const QString& name)
{
    int counter = 0, t = 0;
    // Names are compared exactly, including case.
    QString n;
    while (NextElement(counter, n, t))
        if (t == type && n == name)
            return true;
    return false;
}

int TDocFile::CountElements(int type, const QString& prefix)
{
    int counter = 0, t = 0, count = 0;
    QString n;
    // An empty prefix counts every element of the type.
    while (NextElement(counter, n, t))
        if (t == type && n.startsWith(prefix))
            ++count;
    return count;
}

// False means no such stream or a target that cannot be opened; a failing write throws instead. An
// existing target is emptied first.
bool TDocFile::ExtractStream(const QString& name, const QString& fileName)
{
    const CompoundEntry* child = Top().Child(name);
    if (!child || child->type != CompoundEntry::Stream)
        return false;
    QFile out(fileName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray& data = child->data;
    // A stream of 25000 bytes is written as 10000, 10000 and 5000; an empty one leaves an empty
    // file.
    for (qsizetype at = 0; at < data.size(); at += 10000) { // blocks of at most 10000 bytes
        const qsizetype n = std::min<qsizetype>(10000, data.size() - at);
        if (out.write(data.constData() + at, n) != n)
            throw EFileWrite(fileName);
    }
    return true;
}

void TDocFile::ListEntries()
{
    m_entries.clear();
    m_largestCounter = 0;
    int counter = 0, type = 0;
    QString name;
    // All names are collected before any storage is opened, because NextElement() reads the top
    // storage and OpenStorage() changes it.
    while (NextElement(counter, name, type))
        if (type == etStorage)
            m_entries.append(name);
    for (const QString& entry : std::as_const(m_entries)) {
        OpenStorage(entry);
        if (Top().Child(QStringLiteral("Verwaltung"))) {
            OpenStorage(QStringLiteral("Verwaltung"));
            // Keeps the largest value, starting from 0: counters 3, 17 and 5 give 17. A missing
            // stream counts as 0, but one that holds no number throws and so ends the constructor
            // that called this.
            m_largestCounter = std::max(m_largestCounter, ReadIntegerStream(QStringLiteral("Zaehler"), 0));
            CloseStorage();
        }
        CloseStorage();
    }
}
