// SPDX-License-Identifier: MIT
// A save's file, committed by a rename over a regular file's name.
#include "ReplacingFile.h"

#include "SafeReplace.h"

#include <unistd.h>

ReplacingFile::ReplacingFile(const QString& fileName)
    : m_target(fileName)
{
}

ReplacingFile::~ReplacingFile()
{
    cancelWriting();
}

bool ReplacingFile::open(OpenMode mode)
{
    if ((mode & ReadOnly) || isOpen()) {
        setErrorString(QStringLiteral("%1: a save only writes").arg(m_target));
        return false;
    }
    // Said before anything is written: the name holds what no save replaces.
    const std::string target = QFile::encodeName(m_target).toStdString();
    std::string problem = ReplacementProblem(target);
    std::string temporary;
    const int fd = problem.empty() ? CreateReplacementFile(target, temporary, &problem) : -1;
    if (fd < 0) {
        setErrorString(QString::fromLocal8Bit(problem));
        return false;
    }
    if (!QFile::open(fd, mode | WriteOnly, AutoCloseHandle)) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    m_temporary = QFile::decodeName(temporary.c_str());
    return true;
}

bool ReplacingFile::commit()
{
    if (!isOpen() || m_temporary.isEmpty())
        return false;
    const std::string temporary = QFile::encodeName(m_temporary).toStdString();
    m_temporary.clear();
    // The new content whole on the disk before its name replaces the old one.
    const bool written = flush() && ::fsync(int(handle())) == 0 && error() == NoError;
    const QString writeError = errorString();
    close();
    if (!written) {
        ::unlink(temporary.c_str());
        setErrorString(QStringLiteral("%1: %2").arg(m_target, writeError));
        return false;
    }
    std::string problem;
    if (!CommitReplacement(temporary, QFile::encodeName(m_target).toStdString(), &problem)) {
        setErrorString(QString::fromLocal8Bit(problem));
        return false;
    }
    return true;
}

void ReplacingFile::cancelWriting()
{
    if (m_temporary.isEmpty())
        return;
    close();
    QFile::remove(m_temporary);
    m_temporary.clear();
}
