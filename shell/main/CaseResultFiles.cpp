// SPDX-License-Identifier: MIT
// The result temp files of the cases when a case leaves the list.
#include "CaseResultFiles.h"

#include "WorkFolder.h"

#include <QFile>

void RemoveCaseResultFiles(int removed, int caseCount)
{
    // The measured data move with the others: left behind, every later case would read its neighbour's.
    const QChar letters[] = { ProfileFileLetter, CourseFileLetter, FilmFileLetter, MeasuredDataFileLetter };
    for (const QChar letter : letters)
        QFile::remove(CaseResultFileName(letter, removed));
    for (int position = removed + 1; position < caseCount; ++position)
        for (const QChar letter : letters) {
            const QString from = CaseResultFileName(letter, position);
            if (QFile::exists(from))
                QFile::rename(from, CaseResultFileName(letter, position - 1));
        }
}
