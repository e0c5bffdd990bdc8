// SPDX-License-Identifier: MIT
// Packing and extracting project archives with minizip.
#include "ProjectArchive.h"

#include "FileRoutines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <vector>
#include <zip.h>

namespace {

// Unix file-type bits of a member's external attributes (made by a Unix packer, upper 16 bits). Packers
// that write only the permission bits (Python's zipfile, for one) leave the type out: such a member is a
// plain file. Links, devices, pipes and folders are refused.
bool IsRegularMember(const unz_file_info64& info)
{
    const int madeBy = int(info.version >> 8);
    if (madeBy != 3) // not Unix: only the directory flag of the DOS attributes says anything
        return (info.external_fa & 0x10u) == 0;
    const uint32_t mode = uint32_t(info.external_fa >> 16);
    if ((mode & S_IFMT) == 0)
        return (info.external_fa & 0x10u) == 0;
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

struct UnzipCloser {
    void operator()(void* handle) const
    {
        if (handle)
            unzClose(handle);
    }
};
using UnzipHandle = std::unique_ptr<void, UnzipCloser>;

UnzipHandle OpenUnzip(const QString& archiveFile)
{
    UnzipHandle handle(unzOpen64(QFile::encodeName(archiveFile).constData()));
    if (!handle)
        throw EProjectArchive(QStringLiteral("%1: the archive cannot be read").arg(archiveFile));
    return handle;
}

struct Member {
    QString name;
    unz_file_info64 info;
};

std::vector<Member> ReadDirectory(void* zip, const QString& archiveFile)
{
    std::vector<Member> members;
    int status = unzGoToFirstFile(zip);
    while (status == UNZ_OK) {
        Member member;
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &member.info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw EProjectArchive(QStringLiteral("%1: the archive's directory is damaged").arg(archiveFile));
        // Bit 11: the name is UTF-8; older packers wrote the system code page.
        member.name = (member.info.flag & 0x800u) ? QString::fromUtf8(name) : QString::fromLatin1(name);
        members.push_back(member);
        status = unzGoToNextFile(zip);
    }
    if (status != UNZ_END_OF_LIST_OF_FILE)
        throw EProjectArchive(QStringLiteral("%1: the archive's directory is damaged").arg(archiveFile));
    return members;
}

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
    int status = zipOpenNewFileInZip4_64(zip, encoded.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
        stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
        Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8 /* made by Unix */, 0x800 /* UTF-8 name */, 0);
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

// Removes the temporary files that saves of this archive left when they were killed. A save still running
// in another program writes its file continuously; one untouched for ten minutes is left over.
void RemoveStaleTemporaryArchives(const QFileInfo& target)
{
    const QDir folder = target.absoluteDir();
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-600);
    for (const QFileInfo& left :
        folder.entryInfoList({ target.fileName() + TemporaryArchiveMark + QStringLiteral("??????") },
            QDir::Files | QDir::Hidden))
        if (left.lastModified().toUTC() < limit)
            QFile::remove(left.absoluteFilePath());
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
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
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
        error = problem;
        return ZIP_ERRNO;
    }
    // The permissions of the file replaced are kept; a new file gets rw-r--r--.
    const QFileDevice::Permissions kept
        = QFileInfo::exists(targetFile) ? QFile::permissions(targetFile) : QFileDevice::Permissions();

    // The temporary file lies in the target folder, so that the rename replaces the old archive at once. Its
    // name marks it as a save in progress; one left by a save that was killed is removed by the next.
    const QFileInfo target(targetFile);
    RemoveStaleTemporaryArchives(target);
    QTemporaryFile temporary(
        target.absoluteDir().filePath(target.fileName() + TemporaryArchiveMark + QStringLiteral("XXXXXX")));
    if (!temporary.open()) {
        error = QStringLiteral("%1: no temporary file can be made in its folder (%2)")
                    .arg(archiveFile, temporary.errorString());
        return ZIP_ERRNO;
    }
    temporary.close();
    const QString temporaryName = temporary.fileName();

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
        // The packer's codes say little; the system's error (a full disk, say) says what went wrong.
        const QString cause = status == ZIP_ERRNO && errno != 0
            ? QString::fromLocal8Bit(std::strerror(errno))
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
    // Replaces the old archive in one step (rename(2)); until here it is untouched.
    QFile::setPermissions(temporaryName,
        kept ? kept
             : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                | QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(temporaryName).constData(), QFile::encodeName(targetFile).constData())
        != 0) {
        error = QStringLiteral("%1: the archive cannot replace the old file (%2)")
                    .arg(archiveFile, QString::fromLocal8Bit(std::strerror(errno)));
        return ZIP_ERRNO;
    }
    temporary.setAutoRemove(false);
    return 0;
}

QStringList ArchiveMembers(const QString& archiveFile)
{
    UnzipHandle zip = OpenUnzip(archiveFile);
    QStringList names;
    for (const Member& member : ReadDirectory(zip.get(), archiveFile))
        names << member.name;
    return names;
}

QStringList ExtractArchive(const QString& archiveFile, const QString& folder,
    const ArchiveMemberLimits& limits, const std::function<bool(const QString& name)>& wanted)
{
    auto limitOf = [&](const QString& name) {
        return std::min(kMaxArchiveMemberBytes, limits.value(name.toLower(), kMaxArchiveMemberBytes));
    };
    UnzipHandle zip = OpenUnzip(archiveFile);
    const std::vector<Member> members = ReadDirectory(zip.get(), archiveFile);
    // No member packs into more bytes than the archive file holds, whatever its headers claim.
    const qint64 archiveBytes = std::max<qint64>(QFileInfo(archiveFile).size(), 1);
    auto packedOf = [&](const Member& member) {
        return std::min<qint64>(
            qint64(std::min<ZPOS64_T>(member.info.compressed_size, ZPOS64_T(1) << 50)), archiveBytes);
    };
    auto taken = [&](const Member& member) { return !wanted || wanted(member.name); };
    // Every name is checked before anything is written.
    for (const Member& member : members) {
        QString problem = MemberNameProblem(member.name);
        if (problem.isEmpty() && !IsRegularMember(member.info))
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
        const qint64 size = qint64(std::min<ZPOS64_T>(member.info.uncompressed_size, ZPOS64_T(1) << 50));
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
        throw EProjectArchive(QStringLiteral("%1: the archive needs %2 MiB in %3, where %4 MiB are free")
                                  .arg(archiveFile)
                                  .arg((declaredTotal >> 20) + 1)
                                  .arg(folder)
                                  .arg(disk.bytesAvailable() >> 20));
    const QDir target(folder);
    QStringList written;
    qint64 total = 0;
    int status = unzGoToFirstFile(zip.get());
    for (const Member& member : members) {
        if (status == UNZ_OK && !taken(member)) {
            status = unzGoToNextFile(zip.get());
            continue;
        }
        if (status != UNZ_OK || unzOpenCurrentFile(zip.get()) != UNZ_OK)
            throw EProjectArchive(
                QStringLiteral("%1: the member \"%2\" cannot be read").arg(archiveFile, member.name));
        // Where the member's packed data begins in the archive file: what was read of it is the distance
        // the reader has gone from here (a directory that overstates the packed size cannot hide a packing
        // ratio no project reaches).
        const ZPOS64_T packedStart = unzGetCurrentFileZStreamPos64(zip.get());
        QFile out(target.filePath(member.name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            unzCloseCurrentFile(zip.get());
            throw EProjectArchive(QStringLiteral("%1: the member \"%2\" cannot be written to %3")
                                      .arg(archiveFile, member.name, folder));
        }
        char block[65536];
        int n = 0;
        qint64 size = 0;
        const qint64 limit = limitOf(member.name);
        while ((n = unzReadCurrentFile(zip.get(), block, sizeof block)) > 0) {
            size += n;
            total += n;
            const qint64 packedRead = qint64(unzGetCurrentFileZStreamPos64(zip.get()) - packedStart);
            QString problem = ArchiveSizeProblem(size, std::min(packedRead, archiveBytes), limit);
            if (problem.isEmpty())
                problem = ArchiveTotalProblem(total, archiveBytes);
            if (!problem.isEmpty()) {
                unzCloseCurrentFile(zip.get());
                // What was written of a refused member does not stay in the folder.
                out.close();
                out.remove();
                throw EProjectArchive(QStringLiteral("%1: the member \"%2\" is refused: %3")
                                          .arg(archiveFile, member.name, problem));
            }
            if (out.write(block, n) != n) {
                unzCloseCurrentFile(zip.get());
                throw EProjectArchive(QStringLiteral("%1: the member \"%2\" cannot be written to %3: %4")
                                          .arg(archiveFile, member.name, folder, out.errorString()));
            }
        }
        // A damaged member fails here: a read error, or the CRC of what was read.
        const int closed = unzCloseCurrentFile(zip.get());
        if (!out.flush() || (out.error() != QFile::NoError))
            throw EProjectArchive(QStringLiteral("%1: the member \"%2\" cannot be written to %3: %4")
                                      .arg(archiveFile, member.name, folder, out.errorString()));
        if (n < 0 || closed != UNZ_OK)
            throw EProjectArchive(
                QStringLiteral("%1: the member \"%2\" is damaged").arg(archiveFile, member.name));
        written << member.name;
        status = unzGoToNextFile(zip.get());
    }
    return written;
}
