// SPDX-License-Identifier: MIT
// The ZIP archive of a project: packing the matching files of a folder and extracting all members back.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

// A failure of the archive; the text names the archive (and member) and the cause.
class EProjectArchive : public std::runtime_error {
public:
    explicit EProjectArchive(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// A sound archive whose members cannot be written out: the system refuses the space (a full disk, the
// file-size limit of the process). No fault of the file, so an open names this cause alone; the text names
// the archive, the member and the cause.
class EWorkFolderWrite : public EProjectArchive {
public:
    using EProjectArchive::EProjectArchive;
};

// True when the file's first four bytes are the ZIP local-header signature ("PK" 3 4); false when it
// cannot be read.
bool IsZipFile(const QString& fileName);

// Whether a member of this name is stored without compression (pictures and the run's result files, which
// deflate little) rather than deflated.
bool IsStoredMember(const QString& name);

// Why the existing file `fileName` (through a link: the file it points to) may not be replaced by a save of
// this user; empty when it may, or when there is no such file. A save writes a new file and renames it over
// the old one, which the folder's rights alone allow: the file's own rights are checked here. Refused is a
// file whose permission bits grant this user no write (the owner's bit for the owner, the group's for a
// member of its group, the others' bit for anyone else), so a file its owner made read-only stays
// protected also from the super-user, who may write anything; and a file the system refuses to this user
// (access(2): access lists, a read-only mount).
QString ProjectFileWriteProblem(const QString& fileName);

// Puts `bytes` in place of the file `fileName` (a file of the work folder) in one step: written whole into a
// new file beside it, then renamed over it. On failure the old file stays, nothing is left behind, and the
// result is false with `error` naming the cause. The work folder is scratch space rebuilt from the archive,
// so the new file is not forced onto the disk first.
bool ReplaceWorkFile(const QString& fileName, const QByteArray& bytes, QString& error);

// Packs the files of `folder` that match the masks (ignoring case), each once, in mask order, under their
// plain names. The archive is written as a temporary file beside `archiveFile` and renamed over it once
// complete; on any failure the old archive stays untouched and the temporary file is removed. An existing
// archive that ProjectFileWriteProblem refuses is not replaced. Result 0 on
// success, otherwise non-zero with `error` naming the archive and the cause. `beforeRename` (tests) may
// fail the step before the rename by returning false.
// A save holds its temporary file locked (flock) until the rename. Before it makes its own, it removes the
// temporary files of this archive that no running save holds: those of saves that were killed.
int PackArchive(const QString& archiveFile, const QString& folder, const QStringList& masks, QString& error,
    const std::function<bool()>& beforeRename = {});

// Extracts every member into `folder` (with `wanted`, only the members whose names it accepts; the others
// are skipped unread). All member names are checked first: an empty name, ".", "..", a
// name holding "/", "\" or a drive ("x:"), and anything but a regular file are refused with an
// EProjectArchive naming the member, and nothing is written. A corrupt archive or member raises an
// EProjectArchive with the archive's name; a member the folder cannot take (too little free space, a write
// the system refuses) an EWorkFolderWrite.
// Sizes no project reaches (a ten-year film of a fine grid stays far below) bound what a hostile archive
// can write: a member, the whole archive, and the packing ratio of a large member and of the whole archive
// (deflate packs a year of results a few times, a run of one byte a thousand times). The ratio is taken
// against the packed bytes actually read, and no member counts more packed bytes than the archive file
// holds, so that headers overstating the packed size pass no more than honest ones.
// Offsets and sizes are 64-bit throughout: archives past 2 and 4 GiB (ZIP64) are read as any other.
inline constexpr qint64 kMaxArchiveMemberBytes = qint64(4) << 30;
inline constexpr qint64 kMaxArchiveTotalBytes = qint64(16) << 30;
// The archive file itself: its members hold at most kMaxArchiveTotalBytes unpacked, stored members as they
// are, plus a local header and a directory entry of under 1 kB each for some thousand members. One GiB more
// than the members may unpack to is more than any directory and headers take.
inline constexpr qint64 kMaxProjectArchiveBytes = kMaxArchiveTotalBytes + (qint64(1) << 30);
inline constexpr qint64 kArchiveRatioCheckBytes = qint64(64) << 20;
inline constexpr qint64 kMaxArchivePackingRatio = 200;
// Members bounded more tightly than any member: the member's name in lower case and its largest unpacked
// size [byte]. The bound holds for the size the directory states (checked before anything is written) and
// for the bytes actually unpacked (a directory can understate them).
using ArchiveMemberLimits = QHash<QString, qint64>;
QStringList ExtractArchive(const QString& archiveFile, const QString& folder,
    const ArchiveMemberLimits& limits = {}, const std::function<bool(const QString& name)>& wanted = {});

// The names of the archive's members in their order (EProjectArchive when it cannot be read).
QStringList ArchiveMembers(const QString& archiveFile);
