// SPDX-License-Identifier: MIT
// Packing project archives with minizip, and reading them back (ZIP and ZIP64) with an own reader over zlib.
#include "ProjectArchive.h"

#include "FileRoutines.h"
#include "FileSizeLimit.h"
#include "SafeReplace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace {

// Writes `n` bytes at the position of `out` (opened unbuffered); empty when all are written, else why not.
// A write that the file-size limit stops part of the way leaves the file object without an error of its own
// (Qt reports the bytes written, and "Unknown error"): the cause is named from the limit, and any other
// short write is tried once more for the system's reason.
QString WriteProblem(QFile& out, const char* data, qint64 n)
{
    const qint64 start = out.pos();
    const qint64 written = out.write(data, n);
    if (written == n)
        return {};
    if (const std::string limit = FileSizeLimitProblem(quint64(start + n)); !limit.empty())
        return QString::fromStdString(limit);
    if (written > 0 && out.write(data + written, n - written) == n - written)
        return {};
    if (out.error() != QFileDevice::NoError)
        return out.errorString();
    return QStringLiteral("%1 of %2 bytes were written").arg(std::max<qint64>(written, 0)).arg(n);
}

// A member as the archive's central directory describes it, with the ZIP64 fields applied.
struct Member {
    QString name;
    quint16 madeBy = 0; // "version made by": the packer's system in the upper byte
    quint16 flags = 0;
    quint16 method = 0; // 0 stored, 8 deflated
    quint32 crc = 0;
    quint64 packedSize = 0; // [byte]
    quint64 size = 0; // [byte] unpacked
    quint64 headerOffset = 0; // [byte] of the local header, counted from the archive's first header
    quint32 externalAttributes = 0;
};

// Unix file-type bits of a member's external attributes (made by a Unix packer, upper 16 bits). Packers
// that write only the permission bits (Python's zipfile, for one) leave the type out: such a member is a
// plain file. Links, devices, pipes and folders are refused.
bool IsRegularMember(const Member& member)
{
    const int madeBy = int(member.madeBy >> 8);
    if (madeBy != 3) // not Unix: only the directory flag of the DOS attributes says anything
        return (member.externalAttributes & 0x10u) == 0;
    const uint32_t mode = member.externalAttributes >> 16;
    if ((mode & S_IFMT) == 0)
        return (member.externalAttributes & 0x10u) == 0;
    return S_ISREG(mode);
}

QString MemberNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("an empty name");
    if (name == u'.' || name == QStringLiteral(".."))
        return QStringLiteral("no file name");
    if (name.contains(u'/') || name.contains(u'\\'))
        return QStringLiteral("a folder in its name");
    if (name.size() >= 2 && name[1] == u':')
        return QStringLiteral("a drive in its name");
    return {};
}

// Record layouts of the ZIP format (little-endian): signatures and fixed sizes [byte].
constexpr quint32 kLocalHeaderSignature = 0x04034b50;
constexpr quint32 kDirectoryEntrySignature = 0x02014b50;
constexpr quint32 kEndRecordSignature = 0x06054b50;
constexpr quint32 kZip64EndRecordSignature = 0x06064b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr qint64 kLocalHeaderBytes = 30;
constexpr qint64 kDirectoryEntryBytes = 46;
constexpr qint64 kEndRecordBytes = 22;
constexpr qint64 kZip64EndRecordBytes = 56;
constexpr qint64 kZip64LocatorBytes = 20;
constexpr quint32 kZip64Marker = 0xFFFFFFFFu; // a 32-bit field whose value stands in the ZIP64 extra field

quint16 U16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
quint32 U32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
quint64 U64(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint64>(bytes.constData() + at);
}

// The archive file opened for reading. Every offset and size is a 64-bit value: the ZIP64 end record (found
// through its locator) gives the directory of an archive past 4 GiB, and a member's ZIP64 extra field its
// sizes and the offset of its local header, whatever the 32-bit fields beside them say.
class ArchiveReader {
public:
    // Finds the central directory; EProjectArchive "the archive cannot be read" when there is none.
    explicit ArchiveReader(const QString& archiveFile)
        : m_name(archiveFile)
    {
        // Opened once through the door: a pipe, a device or a file larger than any archive is refused at
        // once, naming it.
        if (QString problem; !OpenRegularFile(m_file, archiveFile, kMaxProjectArchiveBytes, &problem)) {
            if (QFileInfo::exists(archiveFile))
                throw EProjectArchive(RefusedFileMessage(archiveFile, problem));
            Unreadable();
        }
        m_fileBytes = m_file.size();
        if (m_fileBytes < kEndRecordBytes)
            Unreadable();
        // The end record closes the file, followed only by its comment (at most 65535 bytes); the last
        // signature whose comment fits is taken.
        const qint64 tailStart = m_fileBytes - std::min<qint64>(m_fileBytes, kEndRecordBytes + 0xFFFF);
        const QByteArray tail = ReadAt(tailStart, m_fileBytes - tailStart);
        qsizetype at = tail.size() - kEndRecordBytes;
        for (; at >= 0; --at)
            if (U32(tail, at) == kEndRecordSignature
                && at + kEndRecordBytes + U16(tail, at + 20) <= tail.size())
                break;
        if (at < 0)
            Unreadable();
        qint64 recordStart = tailStart + at;
        quint64 disk = U16(tail, at + 4);
        quint64 directoryDisk = U16(tail, at + 6);
        quint64 entriesHere = U16(tail, at + 8);
        m_count = U16(tail, at + 10);
        m_directoryBytes = U32(tail, at + 12);
        m_directoryOffset = U32(tail, at + 16);
        // A ZIP64 locator just before the end record points to the ZIP64 end record, which holds the
        // directory's place, size and entry count in full. It stands right before the locator; the offset the
        // locator gives counts from the archive's first header, which is the same place unless bytes were put
        // in front of the archive.
        if (recordStart >= kZip64LocatorBytes + kZip64EndRecordBytes) {
            const QByteArray locator = ReadAt(recordStart - kZip64LocatorBytes, kZip64LocatorBytes);
            if (locator.size() == kZip64LocatorBytes && U32(locator, 0) == kZip64LocatorSignature) {
                qint64 zip64Start = recordStart - kZip64LocatorBytes - kZip64EndRecordBytes;
                QByteArray zip64 = ReadAt(zip64Start, kZip64EndRecordBytes);
                if (zip64.size() != kZip64EndRecordBytes || U32(zip64, 0) != kZip64EndRecordSignature) {
                    const quint64 stated = U64(locator, 8);
                    if (stated > quint64(m_fileBytes - kZip64EndRecordBytes))
                        Unreadable();
                    zip64Start = qint64(stated);
                    zip64 = ReadAt(zip64Start, kZip64EndRecordBytes);
                    if (zip64.size() != kZip64EndRecordBytes || U32(zip64, 0) != kZip64EndRecordSignature)
                        Unreadable();
                }
                recordStart = zip64Start;
                disk = U32(zip64, 16);
                directoryDisk = U32(zip64, 20);
                entriesHere = U64(zip64, 24);
                m_count = U64(zip64, 32);
                m_directoryBytes = U64(zip64, 40);
                m_directoryOffset = U64(zip64, 48);
            }
        }
        // One file only (no split archives); the directory ends where the end record begins, and any bytes
        // before it that the offsets do not count were put in front of the archive.
        if (disk != 0 || directoryDisk != 0 || entriesHere != m_count
            || m_directoryBytes > quint64(recordStart)
            || m_directoryOffset > quint64(recordStart) - m_directoryBytes
            || m_count > m_directoryBytes / kDirectoryEntryBytes)
            Unreadable();
        m_shift = recordStart - qint64(m_directoryOffset + m_directoryBytes);
    }

    qint64 FileBytes() const { return m_fileBytes; }

    // Every member in the directory's order; EProjectArchive when an entry is damaged.
    std::vector<Member> Directory()
    {
        std::vector<Member> members;
        if (!m_file.seek(qint64(m_directoryOffset) + m_shift))
            Damaged();
        for (quint64 i = 0; i < m_count; ++i) {
            const QByteArray entry = m_file.read(kDirectoryEntryBytes);
            if (entry.size() != kDirectoryEntryBytes || U32(entry, 0) != kDirectoryEntrySignature)
                Damaged();
            Member member;
            member.madeBy = U16(entry, 4);
            member.flags = U16(entry, 8);
            member.method = U16(entry, 10);
            member.crc = U32(entry, 16);
            member.packedSize = U32(entry, 20);
            member.size = U32(entry, 24);
            const qint64 nameBytes = U16(entry, 28);
            const qint64 extraBytes = U16(entry, 30);
            const qint64 commentBytes = U16(entry, 32);
            const quint16 startDisk = U16(entry, 34);
            member.externalAttributes = U32(entry, 38);
            member.headerOffset = U32(entry, 42);
            QByteArray name = m_file.read(nameBytes);
            const QByteArray extra = m_file.read(extraBytes);
            if (name.size() != nameBytes || extra.size() != extraBytes
                || !m_file.seek(m_file.pos() + commentBytes))
                Damaged();
            ApplyZip64Fields(extra, member, startDisk);
            // A name ends at its first zero byte, as C strings do. Flag bit 11: the name is UTF-8; older
            // packers wrote the system code page.
            if (const qsizetype zero = name.indexOf('\0'); zero >= 0)
                name.truncate(zero);
            member.name = (member.flags & 0x800u) ? QString::fromUtf8(name) : QString::fromLatin1(name);
            members.push_back(std::move(member));
        }
        return members;
    }

    QFile& File() { return m_file; }
    // Where the archive's first header lies in the file.
    qint64 Shift() const { return m_shift; }

private:
    [[noreturn]] void Unreadable() const
    {
        throw EProjectArchive(QStringLiteral("%1: the archive cannot be read").arg(m_name));
    }
    [[noreturn]] void Damaged() const
    {
        throw EProjectArchive(QStringLiteral("%1: the archive's directory is damaged").arg(m_name));
    }

    QByteArray ReadAt(qint64 offset, qint64 bytes)
    {
        if (!m_file.seek(offset))
            return {};
        return m_file.read(bytes);
    }

    // The ZIP64 extra field (header 1) holds, in this order, the unpacked size, the packed size and the local
    // header's offset, each 8 bytes, and the start disk, 4 bytes: each only where its 32-bit field is all
    // ones (the disk's 16-bit field).
    void ApplyZip64Fields(const QByteArray& extra, Member& member, quint16 startDisk) const
    {
        qsizetype at = 0;
        while (at + 4 <= extra.size()) {
            const quint16 id = U16(extra, at);
            const qsizetype bytes = U16(extra, at + 2);
            const qsizetype end = at + 4 + bytes;
            if (end > extra.size())
                break;
            if (id == 0x0001) {
                qsizetype field = at + 4;
                auto take = [&](quint64& value) {
                    if (value != kZip64Marker)
                        return;
                    if (field + 8 > end)
                        Damaged();
                    value = U64(extra, field);
                    field += 8;
                };
                take(member.size);
                take(member.packedSize);
                take(member.headerOffset);
                if (startDisk == 0xFFFF && field + 4 > end)
                    Damaged();
                return;
            }
            at = end;
        }
    }

    QString m_name;
    QFile m_file;
    qint64 m_fileBytes = 0;
    quint64 m_count = 0;
    quint64 m_directoryBytes = 0;
    quint64 m_directoryOffset = 0;
    qint64 m_shift = 0;
};

// The unpacked bytes of one member, read block by block from its packed data (stored or deflated), with the
// CRC of what was read. The constructor raises EProjectArchive "cannot be read" for a member whose local
// header is missing or does not match the directory, or whose method is none of the two.
class MemberReader {
public:
    MemberReader(ArchiveReader& archive, const Member& member, const QString& archiveFile)
        : m_file(archive.File())
        , m_member(member)
    {
        auto unreadable = [&] {
            throw EProjectArchive(
                QStringLiteral("%1: the member \"%2\" cannot be read").arg(archiveFile, member.name));
        };
        // Encrypted members (flag bit 0) are no project's.
        if ((member.flags & 1u) || (member.method != 0 && member.method != Z_DEFLATED)
            || member.headerOffset > quint64(archive.FileBytes()))
            unreadable();
        const qint64 header = qint64(member.headerOffset) + archive.Shift();
        if (!m_file.seek(header))
            unreadable();
        const QByteArray local = m_file.read(kLocalHeaderBytes);
        if (local.size() != kLocalHeaderBytes || U32(local, 0) != kLocalHeaderSignature
            || U16(local, 8) != member.method)
            unreadable();
        const qint64 dataStart = header + kLocalHeaderBytes + U16(local, 26) + U16(local, 28);
        if (dataStart > archive.FileBytes() || !m_file.seek(dataStart))
            unreadable();
        if (member.method == Z_DEFLATED) {
            if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
                unreadable();
            m_inflating = true;
        }
        m_input.resize(65536);
    }
    ~MemberReader()
    {
        if (m_inflating)
            inflateEnd(&m_stream);
    }
    MemberReader(const MemberReader&) = delete;
    MemberReader& operator=(const MemberReader&) = delete;

    // Up to `capacity` unpacked bytes into `buffer`: their count, 0 at the member's end, -1 for damaged
    // data (cut short, not inflatable, or more bytes than the directory states).
    qint64 Read(char* buffer, qint64 capacity)
    {
        const qint64 room = std::min<qint64>(capacity, 1 << 30);
        qint64 n = 0;
        if (!m_inflating) {
            n = qint64(std::min<quint64>(m_member.packedSize - m_fed, quint64(room)));
            if (n > 0 && m_file.read(buffer, n) != n)
                return -1;
            m_fed += quint64(n);
        } else {
            m_stream.next_out = reinterpret_cast<Bytef*>(buffer);
            m_stream.avail_out = uInt(room);
            while (!m_ended && m_stream.avail_out == uInt(room)) {
                if (m_stream.avail_in == 0) {
                    const qint64 want
                        = qint64(std::min<quint64>(m_member.packedSize - m_fed, quint64(m_input.size())));
                    // The packed data ends before the deflated stream does.
                    if (want <= 0 || m_file.read(m_input.data(), want) != want)
                        return -1;
                    m_fed += quint64(want);
                    m_stream.next_in = reinterpret_cast<Bytef*>(m_input.data());
                    m_stream.avail_in = uInt(want);
                }
                const int status = inflate(&m_stream, Z_NO_FLUSH);
                if (status == Z_STREAM_END)
                    m_ended = true;
                else if (status != Z_OK && (status != Z_BUF_ERROR || m_stream.avail_in > 0))
                    return -1; // damaged data, or no progress with input and room both at hand
            }
            n = room - qint64(m_stream.avail_out);
        }
        m_produced += quint64(n);
        if (m_produced > m_member.size)
            return -1;
        m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef*>(buffer), size_t(n));
        return n;
    }

    // The packed bytes taken in so far (for a deflated member: those the inflater has consumed).
    qint64 PackedRead() const { return qint64(m_fed) - (m_inflating ? qint64(m_stream.avail_in) : 0); }

    // True when everything was read and it matches the directory's size and CRC.
    bool Complete() const
    {
        return (!m_inflating || m_ended) && m_produced == m_member.size && m_crc == m_member.crc;
    }

private:
    QFile& m_file; // the archive's, not owned
    const Member& m_member;
    z_stream m_stream {};
    bool m_inflating = false;
    bool m_ended = false;
    QByteArray m_input;
    quint64 m_fed = 0; // packed bytes read from the file
    quint64 m_produced = 0;
    uLong m_crc = crc32(0, nullptr, 0);
};

tm_zip ZipTime(const QDateTime& time)
{
    tm_zip t {};
    t.tm_sec = uInt(time.time().second());
    t.tm_min = uInt(time.time().minute());
    t.tm_hour = uInt(time.time().hour());
    t.tm_mday = uInt(time.date().day());
    t.tm_mon = uInt(time.date().month() - 1);
    t.tm_year = uInt(time.date().year());
    return t;
}

// Adds one file; 0 or the packer's error code.
int AddFile(zipFile zip, const QString& path, const QString& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ZIP_ERRNO;
    zip_fileinfo info {};
    info.tmz_date = ZipTime(QFileInfo(path).lastModified());
    info.external_fa = (0100644u << 16); // a regular file, rw-r--r--
    const bool stored = IsStoredMember(name);
    const QByteArray encoded = name.toUtf8();
    // A file of 4 GiB or more needs the ZIP64 fields in its local header as well (its sizes do not fit the
    // 32-bit ones); smaller files keep the plain header that every reader knows. Where a header lies past
    // 4 GiB, the packer gives its offset in the directory's ZIP64 field by itself.
    const int zip64 = file.size() >= qint64(0xFFFFFFFF) ? 1 : 0;
    int status = zipOpenNewFileInZip4_64(zip, encoded.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
        stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
        Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8 /* made by Unix */, 0x800 /* UTF-8 name */, zip64);
    if (status != ZIP_OK)
        return status;
    char block[65536];
    for (qint64 n; status == ZIP_OK && (n = file.read(block, sizeof block)) > 0;)
        status = zipWriteInFileInZip(zip, block, unsigned(n));
    if (file.error() != QFile::NoError && status == ZIP_OK)
        status = ZIP_ERRNO;
    const int closed = zipCloseFileInZip(zip);
    return status != ZIP_OK ? status : closed;
}

// Marks the temporary file of a save in progress: "<archive>.velm-save-XXXXXX" beside the archive.
const QString TemporaryArchiveMark = QStringLiteral(".velm-save-");

// A save holds an exclusive lock (flock(2)) on its temporary file from its creation until the rename. The
// system drops the lock when the holder ends, however it ends (a kill included), so an unlocked temporary
// file of this archive is one that no running save writes. Where the file system keeps no such locks, a
// file untouched for ten minutes is taken for left over instead.
void RemoveStaleTemporaryArchives(const QFileInfo& target)
{
    const QDir folder = target.absoluteDir();
    const QString prefix = target.fileName() + TemporaryArchiveMark;
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-600);
    // Names are compared as they stand: a project name may hold characters that wildcards would read.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix) || name.size() != prefix.size() + 6)
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        // Without following a link, and without waiting on a pipe of that name.
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened { };
        struct stat named { };
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
            bool left = false;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                left = true;
            else if (errno != EWOULDBLOCK)
                left = QDateTime::fromSecsSinceEpoch(opened.st_mtim.tv_sec) < limit;
            // Removed only while the name still means the file that was checked.
            if (left && ::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev
                && named.st_ino == opened.st_ino)
                ::unlink(path.constData());
        }
        ::close(fd);
    }
}

// Makes the temporary file of a save beside `target` and locks it (see RemoveStaleTemporaryArchives); null
// when none can be made, with `error` saying why. A file that another save took for left over and removed
// between its creation and the lock is given up for a new one.
std::unique_ptr<QTemporaryFile> MakeTemporaryArchive(const QFileInfo& target, QString& error)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        auto temporary = std::make_unique<QTemporaryFile>(target.absoluteDir().filePath(
            target.fileName() + TemporaryArchiveMark + QStringLiteral("XXXXXX")));
        if (!temporary->open()) {
            error = temporary->errorString();
            return nullptr;
        }
        // The name first: a file opened without one (O_TMPFILE) is linked into the folder here.
        if (temporary->fileName().isEmpty()) {
            error = QStringLiteral("the file has no name");
            return nullptr;
        }
        const int fd = int(temporary->handle());
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                continue; // held by a save that is removing it
            return temporary; // no locks on this file system: the age of a file tells instead
        }
        struct stat status { };
        if (::fstat(fd, &status) == 0 && status.st_nlink > 0)
            return temporary;
    }
    error = QStringLiteral("other saves keep removing it");
    return nullptr;
}

// Why a member of `size` unpacked bytes from `packed` bytes is refused; empty when it is not. `limit` is
// the member's own bound.
QString ArchiveSizeProblem(qint64 size, qint64 packed, qint64 limit = kMaxArchiveMemberBytes)
{
    if (size > limit)
        return limit >= (qint64(1) << 20) ? QStringLiteral("it unpacks to more than %1 MiB").arg(limit >> 20)
                                          : QStringLiteral("it unpacks to more than %1 bytes").arg(limit);
    if (size > kArchiveRatioCheckBytes && size > kMaxArchivePackingRatio * std::max<qint64>(packed, 1))
        return QStringLiteral("it unpacks to %1 times its packed size")
            .arg(size / std::max<qint64>(packed, 1));
    return {};
}

// Why an archive of `archiveBytes` bytes whose members unpack to `total` bytes is refused; empty when it is
// not. The packing ratio is bounded for the whole archive as for a member, so that many members, each
// below the size where a member's ratio is checked, cannot together fill the disk.
QString ArchiveTotalProblem(qint64 total, qint64 archiveBytes)
{
    if (total > kMaxArchiveTotalBytes)
        return QStringLiteral("it unpacks to more than %1 MiB, more than any project")
            .arg(kMaxArchiveTotalBytes >> 20);
    if (total > kArchiveRatioCheckBytes && total > kMaxArchivePackingRatio * archiveBytes)
        return QStringLiteral("it unpacks to %1 times the size of the archive").arg(total / archiveBytes);
    return {};
}

} // namespace

EProjectArchive::EProjectArchive(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

bool IsZipFile(const QString& fileName)
{
    QFile file;
    if (!OpenRegularFile(file, fileName, kMaxProjectArchiveBytes))
        return false;
    const QByteArray head = file.read(4);
    return head.size() == 4 && head == QByteArray("PK\x03\x04", 4);
}

bool IsStoredMember(const QString& name)
{
    // Pictures are compressed already. The result files of a run (courses, profiles, film: "*.tmp") hold
    // 4-byte floats that deflate by only about 17 %, at any level, while deflating them takes most of a
    // save: for the example's year (9.8 MB of members) zlib level 6 gives 8.11 MB in 0.43-0.49 s, level 1
    // 8.14 MB in 0.41-0.47 s, Huffman only 8.56 MB in 0.20 s; stored they make 9.66 MB (+19 %) in the
    // time of the checksum. The project XML deflates twelvefold and stays deflated.
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QStringLiteral("gif") || suffix == QStringLiteral("png")
        || suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg")
        || suffix == QStringLiteral("tmp");
}

QString ProjectFileWriteProblem(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat status { };
    if (::stat(path.constData(), &status) != 0)
        return {}; // no file yet (or none that stat reaches): the save makes it
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("%1: the project file cannot be replaced: it is no regular file").arg(fileName);
    // The permission bits as they apply to this user, without the super-user's exemption.
    const uid_t user = ::geteuid();
    mode_t writeBit = S_IWOTH;
    if (status.st_uid == user) {
        writeBit = S_IWUSR;
    } else {
        bool member = status.st_gid == ::getegid();
        if (!member) {
            const int count = ::getgroups(0, nullptr);
            std::vector<gid_t> groups(size_t(std::max(count, 0)));
            if (count > 0 && ::getgroups(count, groups.data()) == count)
                member = std::find(groups.begin(), groups.end(), status.st_gid) != groups.end();
        }
        if (member)
            writeBit = S_IWGRP;
    }
    if ((status.st_mode & writeBit) == 0)
        return QStringLiteral("%1: the project file is read-only (its permissions do not let you write it); "
                              "save the project under another name or make the file writable")
            .arg(fileName);
    if (::access(path.constData(), W_OK) != 0)
        return QStringLiteral("%1: the project file may not be written (%2); save the project under another "
                              "name")
            .arg(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

bool ReplaceWorkFile(const QString& fileName, const QByteArray& bytes, QString& error)
{
    const QFileInfo target(fileName);
    QTemporaryFile partial(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!partial.open()) {
        error = partial.errorString();
        return false;
    }
    if (partial.write(bytes) != bytes.size() || !partial.flush()) {
        error = partial.errorString();
        return false;
    }
    const QString partialName = partial.fileName();
    partial.close();
    if (partial.error() != QFileDevice::NoError || QFileInfo(partialName).size() != bytes.size()) {
        error = partial.errorString();
        return false;
    }
    if (std::rename(QFile::encodeName(partialName).constData(), QFile::encodeName(fileName).constData())
        != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    partial.setAutoRemove(false);
    return true;
}

int PackArchive(const QString& archiveFile, const QString& folder, const QStringList& masks, QString& error,
    const std::function<bool()>& beforeRename)
{
    const QDir source(folder);
    QStringList names;
    QSet<QString> taken;
    for (const QString& mask : masks)
        for (const QString& name : source.entryList(
                 { mask }, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
            if (!taken.contains(name)) {
                taken.insert(name);
                names << name;
            }

    // Saving through a symbolic link (or a chain of them) writes the file at the chain's end and keeps every
    // link.
    const QString targetFile = LinkChainTarget(archiveFile);
    if (const QString problem = ProjectFileWriteProblem(targetFile); !problem.isEmpty()) {
        // The name the user gave comes first where it is a link to the file refused.
        error = targetFile == archiveFile ? problem : QStringLiteral("%1: %2").arg(archiveFile, problem);
        return ZIP_ERRNO;
    }
    // The permissions of the file replaced are kept; a new file gets rw-r--r--.
    const QFileDevice::Permissions kept
        = QFileInfo::exists(targetFile) ? QFile::permissions(targetFile) : QFileDevice::Permissions();

    // The temporary file lies in the target folder, so that the rename replaces the old archive at once. Its
    // name marks it as a save in progress; one left by a save that was killed is removed by the next.
    const QFileInfo target(targetFile);
    RemoveStaleTemporaryArchives(target);
    QString cause;
    // Kept open (and so locked) until the rename; the packer writes the file through a handle of its own.
    const std::unique_ptr<QTemporaryFile> temporary = MakeTemporaryArchive(target, cause);
    if (!temporary) {
        error
            = QStringLiteral("%1: no temporary file can be made in its folder (%2)").arg(archiveFile, cause);
        return ZIP_ERRNO;
    }
    const QString temporaryName = temporary->fileName();

    errno = 0;
    zipFile zip = zipOpen64(QFile::encodeName(temporaryName).constData(), APPEND_STATUS_CREATE);
    if (!zip) {
        error = QStringLiteral("%1: the archive cannot be written").arg(archiveFile);
        return ZIP_ERRNO;
    }
    int status = ZIP_OK;
    QString failedMember;
    for (const QString& name : names) {
        status = AddFile(zip, source.filePath(name), name);
        if (status != ZIP_OK) {
            failedMember = name;
            break;
        }
    }
    const int closed = zipClose(zip, nullptr);
    if (status == ZIP_OK)
        status = closed;
    if (status != ZIP_OK) {
        // The packer's codes say little; the system's error (a full disk, say) says what went wrong, and a
        // file that grew past the file-size limit is named with the limit.
        const int reason = errno;
        const std::string limit = reason == EFBIG
            ? FileSizeLimitProblem(std::numeric_limits<std::uint64_t>::max())
            : std::string();
        const QString cause = !limit.empty()     ? QString::fromStdString(limit)
            : status == ZIP_ERRNO && reason != 0 ? QString::fromLocal8Bit(std::strerror(reason))
                                                 : QStringLiteral("the packer failed (code %1)").arg(status);
        error = failedMember.isEmpty()
            ? QStringLiteral("%1: the archive cannot be completed: %2").arg(archiveFile, cause)
            : QStringLiteral("%1: the file \"%2\" cannot be packed: %3")
                  .arg(archiveFile, failedMember, cause);
        return status;
    }
    if (beforeRename && !beforeRename()) {
        error = QStringLiteral("%1: the archive cannot be completed").arg(archiveFile);
        return ZIP_ERRNO;
    }
    // Replaces the old archive in one step (rename(2)); until here it is untouched. The commit looks at the
    // name once more: what was put there since the check above and is no regular file (a link, a pipe, a
    // device) is left as it is, and the save fails naming it.
    QFile::setPermissions(temporaryName,
        kept ? kept
             : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                | QFileDevice::ReadOther);
    std::string problem;
    if (!CommitReplacement(QFile::encodeName(temporaryName).toStdString(),
            QFile::encodeName(targetFile).toStdString(), &problem)) {
        error = QStringLiteral("%1: the archive cannot replace the old file (%2)")
                    .arg(archiveFile, QString::fromLocal8Bit(problem));
        return ZIP_ERRNO;
    }
    temporary->setAutoRemove(false);
    return 0;
}

QStringList ArchiveMembers(const QString& archiveFile)
{
    ArchiveReader archive(archiveFile);
    QStringList names;
    for (const Member& member : archive.Directory())
        names << member.name;
    return names;
}

QStringList ExtractArchive(const QString& archiveFile, const QString& folder,
    const ArchiveMemberLimits& limits, const std::function<bool(const QString& name)>& wanted)
{
    auto limitOf = [&](const QString& name) {
        return std::min(kMaxArchiveMemberBytes, limits.value(name.toLower(), kMaxArchiveMemberBytes));
    };
    ArchiveReader archive(archiveFile);
    const std::vector<Member> members = archive.Directory();
    // No member packs into more bytes than the archive file holds, whatever its headers claim.
    const qint64 archiveBytes = std::max<qint64>(archive.FileBytes(), 1);
    auto packedOf = [&](const Member& member) {
        return std::min<qint64>(qint64(std::min<quint64>(member.packedSize, quint64(1) << 50)), archiveBytes);
    };
    auto taken = [&](const Member& member) { return !wanted || wanted(member.name); };
    // Every name is checked before anything is written.
    for (const Member& member : members) {
        QString problem = MemberNameProblem(member.name);
        if (problem.isEmpty() && !IsRegularMember(member))
            problem = QStringLiteral("no regular file");
        if (!problem.isEmpty())
            throw EProjectArchive(QStringLiteral("%1: the member \"%2\" is refused: %3")
                                      .arg(archiveFile, member.name, problem));
    }
    // Sizes as the directory states them, checked before anything is written; what is read is checked
    // again below, since a directory can understate them.
    qint64 declaredTotal = 0;
    for (const Member& member : members) {
        if (!taken(member))
            continue;
        // Sizes clamped far above any bound, so that their sum cannot overflow.
        const qint64 size = qint64(std::min<quint64>(member.size, quint64(1) << 50));
        declaredTotal += size;
        const QString problem = ArchiveSizeProblem(size, packedOf(member), limitOf(member.name));
        if (!problem.isEmpty())
            throw EProjectArchive(QStringLiteral("%1: the member \"%2\" is refused: %3")
                                      .arg(archiveFile, member.name, problem));
    }
    if (const QString problem = ArchiveTotalProblem(declaredTotal, archiveBytes); !problem.isEmpty())
        throw EProjectArchive(QStringLiteral("%1: the archive is refused: %2").arg(archiveFile, problem));
    if (const QStorageInfo disk(folder);
        disk.isValid() && disk.bytesAvailable() >= 0 && declaredTotal > disk.bytesAvailable())
        throw EWorkFolderWrite(QStringLiteral("%1: the archive needs %2 MiB in %3, where %4 MiB are free")
                                   .arg(archiveFile)
                                   .arg((declaredTotal >> 20) + 1)
                                   .arg(folder)
                                   .arg(disk.bytesAvailable() >> 20));
    const QDir target(folder);
    QStringList written;
    qint64 total = 0;
    // Members not taken are skipped unread (their data and CRC are never looked at).
    for (const Member& member : members) {
        if (!taken(member))
            continue;
        MemberReader data(archive, member, archiveFile);
        QFile out(target.filePath(member.name));
        // Unbuffered: each block reaches the file at once, so that a write that stops short is seen at the
        // block that caused it.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw EWorkFolderWrite(QStringLiteral("%1: the member \"%2\" cannot be written to %3")
                                       .arg(archiveFile, member.name, folder));
        char block[65536];
        qint64 n = 0;
        qint64 size = 0;
        const qint64 limit = limitOf(member.name);
        while ((n = data.Read(block, sizeof block)) > 0) {
            size += n;
            total += n;
            // The ratio is taken against the packed bytes actually read (a directory that overstates the
            // packed size cannot hide a packing ratio no project reaches).
            QString problem = ArchiveSizeProblem(size, std::min(data.PackedRead(), archiveBytes), limit);
            if (problem.isEmpty())
                problem = ArchiveTotalProblem(total, archiveBytes);
            if (!problem.isEmpty()) {
                // What was written of a refused member does not stay in the folder.
                out.close();
                out.remove();
                throw EProjectArchive(QStringLiteral("%1: the member \"%2\" is refused: %3")
                                          .arg(archiveFile, member.name, problem));
            }
            if (const QString problem = WriteProblem(out, block, n); !problem.isEmpty())
                throw EWorkFolderWrite(QStringLiteral("%1: the member \"%2\" cannot be written to %3: %4")
                                           .arg(archiveFile, member.name, folder, problem));
        }
        if (!out.flush() || (out.error() != QFile::NoError))
            throw EWorkFolderWrite(QStringLiteral("%1: the member \"%2\" cannot be written to %3: %4")
                                       .arg(archiveFile, member.name, folder, out.errorString()));
        // A damaged member fails here: a read error, data cut short, or the CRC of what was read.
        if (n < 0 || !data.Complete())
            throw EProjectArchive(
                QStringLiteral("%1: the member \"%2\" is damaged").arg(archiveFile, member.name));
        written << member.name;
    }
    return written;
}
