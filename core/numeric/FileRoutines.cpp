// SPDX-License-Identifier: MIT
// File routines that create or probe output files, and the lookup of a file in fallback folders.
#include "FileRoutines.h"

#include "RegularFileText.h"
#include "TextTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool OpenRegularFile(
    QFile& file, const QString& fileName, qint64 maxBytes, QString* problem, QIODevice::OpenMode mode)
{
    // QFile does not open a file object that is already open.
    if (file.isOpen())
        file.close();
    std::string why;
    const int fd = OpenRegularFileHandle(QFile::encodeName(fileName).toStdString(), maxBytes, &why);
    if (fd < 0) {
        if (problem)
            *problem = QString::fromLocal8Bit(why);
        return false;
    }
    // Writing is masked out of the mode, so even ReadWrite ends up as reading only.
    // AutoCloseHandle makes the QFile the owner of the descriptor, but only once open() succeeds;
    // on failure it has to be closed here.
    if (!file.open(fd, (mode & ~QIODevice::WriteOnly) | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (problem)
            *problem = file.errorString();
        return false;
    }
    return true;
}

bool ReadBounded(QFile& file, qint64 maxBytes, QByteArray& bytes, QString* problem)
{
    // One byte past the bound tells a larger file; read() sets aside what it is asked for, so the file's own
    // size (checked against the bound) sizes the request where it is smaller.
    const qint64 left = std::max<qint64>(file.size() - file.pos(), 0);
    // With a bound of 100, a file with 40 bytes left is asked for 41 and one with 500 left for
    // 101; a result of 101 bytes is what marks it as too large.
    bytes = file.read(std::min(left, maxBytes) + 1);
    // Goes on when the file delivers more than its size promised, for instance because it has
    // grown. The requests together still stop at maxBytes + 1.
    while (bytes.size() <= maxBytes && !file.atEnd()) {
        const QByteArray more = file.read(maxBytes + 1 - bytes.size());
        // An empty read can mean the end or an error; the check after the loop tells them apart.
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (file.error() != QFileDevice::NoError) {
        if (problem)
            *problem = file.errorString();
        bytes.clear();
        return false;
    }
    if (bytes.size() > maxBytes) {
        if (problem)
            *problem = QString::fromStdString(RegularFileTooLarge(maxBytes));
        bytes.clear();
        return false;
    }
    return true;
}

bool ReadRegularFile(const QString& fileName, qint64 maxBytes, QByteArray& bytes, QString* problem)
{
    // Cleared first, so that a file refused at opening does not leave the caller with old content.
    bytes.clear();
    QFile file;
    return OpenRegularFile(file, fileName, maxBytes, problem) && ReadBounded(file, maxBytes, bytes, problem);
}

QString RefusedFileMessage(const QString& fileName, const QString& problem)
{
    // Both texts go in with a single arg() call, so a "%2" within a file name is not taken for a
    // place to fill.
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), problem);
}

bool RewriteBinaryFile(QFile& file)
{
    if (file.isOpen())
        file.close();
    file.unsetError();
    file.remove(); // a missing file is no failure here
    // Clears the error that a failed remove() sets, so that a later error() speaks of the open or
    // the write.
    file.unsetError();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The bytes on disk are 7B 00 00 00 on any machine.
    const std::int32_t probe = qToLittleEndian<std::int32_t>(123);
    const bool written = file.write(reinterpret_cast<const char*>(&probe), sizeof probe) == sizeof probe;
    const bool sought = file.seek(0);
    return written && sought;
}

bool RewriteTextFile(QFile& file)
{
    if (file.isOpen())
        file.close();
    file.unsetError();
    // The file is emptied, not removed as in RewriteBinaryFile, so an existing file keeps its
    // permissions and a link to it stays valid.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
}

bool CreateTextFile(const QString& fileName, QFile& file, QString& message)
{
    if (file.isOpen())
        file.close();
    file.setFileName(fileName);
    // An empty name goes straight to the failure message without an attempt to open it.
    if (!fileName.isEmpty() && RewriteTextFile(file))
        return true;
    file.unsetError();
    message = CannotCreateFileMessage(fileName);
    return false;
}

QString CannotCreateFileMessage(const QString& fileName)
{
    return TranslateText(QStringLiteral("File: ")) + fileName + QChar(10)
        + TranslateText(QStringLiteral("cannot be created."));
}

bool WriteSingleValue(QFile& file, double value)
{
    const float single = static_cast<float>(value);
    std::uint32_t bits = 0;
    // Copies the bit pattern instead of converting the number: 1.0 is 3F800000 and is written as
    // 00 00 80 3F.
    std::memcpy(&bits, &single, sizeof bits);
    bits = qToLittleEndian(bits);
    return file.write(reinterpret_cast<const char*>(&bits), sizeof bits) == sizeof bits;
}

QString LocateFile(const QString& fileName, const QString& folder)
{
    if (fileName.isEmpty())
        return fileName;
    if (QFileInfo(fileName).isFile())
        return fileName;
    // Only the last part of the name is looked for elsewhere: "data/a.txt" with the folder "out"
    // is tried as "out/a.txt".
    const QString filePart = QFileInfo(fileName).fileName();
    auto inFolder = [&filePart](QString dir) {
        // Without this an empty folder would turn into "/" and the search would go to the root.
        if (dir.isEmpty())
            return QString();
        if (!dir.endsWith(QChar('/')))
            dir += QChar('/');
        return dir + filePart;
    };
    const QString candidate = inFolder(folder);
    if (!candidate.isEmpty() && QFileInfo(candidate).isFile())
        return candidate;
    // The program's folder is known only once the application object exists.
    if (QCoreApplication::instance() != nullptr) {
        const QString programCandidate = inFolder(QCoreApplication::applicationDirPath());
        if (!programCandidate.isEmpty() && QFileInfo(programCandidate).isFile())
            return programCandidate;
    }
    return fileName;
}

bool CopyFileReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // A new file of a unique name beside the target: never a file of the user's.
    QTemporaryFile partial(QFileInfo(target).absoluteDir().filePath(
        QStringLiteral(".") + QFileInfo(target).fileName() + QStringLiteral(".XXXXXX")));
    // The new file stands in the target's own folder because rename(2) cannot move a file to
    // another file system.
    if (!partial.open())
        return false;
    QByteArray chunk;
    // read() returns nothing both at the end and on an error, so in.error() is asked after the
    // loop.
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (partial.write(chunk) != chunk.size())
            return false;
    // The flush brings out a late write failure, such as a full disk, while the target is still
    // untouched.
    if (in.error() != QFileDevice::NoError || !partial.flush())
        return false;
    // A temporary file is created for its owner alone, so the source's permissions are passed on.
    partial.setPermissions(in.permissions());
    // rename(2) replaces the target in one step.
    const QString partialName = partial.fileName();
    partial.close();
    if (std::rename(QFile::encodeName(partialName).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    // Auto-removal stays on until the rename has succeeded, so each earlier return deletes the
    // partial file.
    partial.setAutoRemove(false);
    return true;
}

QString LinkChainTarget(const QString& fileName)
{
    QFileInfo target(fileName);
    // For links a to b to c the loop ends at c. An empty link target ends it too, keeping the last
    // name reached.
    for (int depth = 0; depth < 128 && target.isSymLink() && !target.symLinkTarget().isEmpty(); ++depth)
        target.setFile(target.symLinkTarget());
    return target.filePath();
}
