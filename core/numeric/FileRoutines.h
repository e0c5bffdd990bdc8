// SPDX-License-Identifier: MIT
// File routines that create or probe output files, and the lookup of a file in fallback folders.
#pragma once

#include <QFile>
#include <QString>

// Erases the file named by `file` (a failure is ignored), creates it for writing and writes the 32-bit
// probe value 123, then seeks back to 0. True only when creating, writing and seeking succeeded; unless
// the caller overwrites them the 4 probe bytes remain in the file.
bool RewriteBinaryFile(QFile& file);
// Opens the file named by `file` for writing as text (truncating it); true when that succeeded.
bool RewriteTextFile(QFile& file);
// Names `file` after `fileName` and calls RewriteTextFile; on failure `message` receives
// "File: <name>\ncannot be created." (translated) for the caller to show.
bool CreateTextFile(const QString& fileName, QFile& file, QString& message);
// The message of CreateTextFile: "File: <name>\ncannot be created." (translated).
QString CannotCreateFileMessage(const QString& fileName);
// Writes the value as a 4-byte little-endian single-precision float; true when all 4 bytes were written.
bool WriteSingleValue(QFile& file, double value);
// Copies `source` to `target`. An existing target is replaced only once the copy is whole (a new file of a
// unique hidden name beside it, renamed over it), so a copy that fails half-way leaves the earlier file as
// it was, and no other file of the folder is touched. False when the copy could not be made; the source is
// never touched.
bool CopyFileReplacing(const QString& source, const QString& target);

// The file that writing to `fileName` replaces: the end of its chain of symbolic links (each link's target
// taken relative to the link's folder), or the name itself when it is no link. A save writes a new file
// beside this one and renames it over it, so that every link of the chain stays a link and the file at its
// end gets the new content. A chain longer than 128 links (a loop) ends at the link reached there.
QString LinkChainTarget(const QString& fileName);

// Opens `fileName` for reading into `file` (closed first), once and without blocking, through the door of
// RegularFileText.h: what the name leads to must be a regular file of at most `maxBytes` bytes (checked on
// the handle opened), which is then read through that same handle. A pipe, a device, a folder or a larger
// file is refused at once, never waited on, and a name swapped for something else between a check and the
// open cannot slip through, since nothing is opened twice. `mode` may add Text or Unbuffered to ReadOnly. The
// QFile keeps no name of its own (Qt names a handle it did not open by nothing): callers keep theirs. Every
// caller states the bound of its kind of file; a caller that reads the file whole reads it with
// ReadRegularFile (or ReadBounded), which also stops at the bound should the file grow after the check. False
// when the file cannot be opened, is no regular file or is larger; `problem`, when given, then says why ("not
// a regular file", "larger than N bytes" or the system's reason).
bool OpenRegularFile(QFile& file, const QString& fileName, qint64 maxBytes, QString* problem = nullptr,
    QIODevice::OpenMode mode = QIODevice::ReadOnly);
// Reads what is left of the opened `file` into `bytes`, but never more than `maxBytes` bytes: false
// (`bytes` empty, `problem` "larger than N bytes" or the read error) when the file holds more.
bool ReadBounded(QFile& file, qint64 maxBytes, QByteArray& bytes, QString* problem = nullptr);
// OpenRegularFile and ReadBounded in one: the whole file into `bytes`.
bool ReadRegularFile(const QString& fileName, qint64 maxBytes, QByteArray& bytes, QString* problem = nullptr);
// The problem text of a file refused by the door, naming it: "<name>: <problem>".
QString RefusedFileMessage(const QString& fileName, const QString& problem);

// The name itself when that file exists; else `folder` + the name's file part when that exists; else the
// program's folder + the file part when that exists; else the unchanged name.
QString LocateFile(const QString& fileName, const QString& folder);
