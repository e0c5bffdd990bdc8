// SPDX-License-Identifier: MIT
// The file a save writes in place of a user's file (options, settings, a project's archive): written whole
// into a temporary file in the same folder, which replaces the name only on commit() and only where the
// name holds a regular file or nothing (SafeReplace.h). Unlike QSaveFile it never resolves a link to write
// its target, and never replaces a pipe or a device.
#pragma once

#include <QFile>
#include <QString>

class ReplacingFile : public QFile {
public:
    explicit ReplacingFile(const QString& fileName);
    // An open file that was not committed is removed: the old file stays.
    ~ReplacingFile() override;

    // Opens the temporary file for writing (`mode` must be WriteOnly). False when the name holds what no
    // save replaces, or no temporary file can be made; errorString() then says why, naming the file.
    bool open(OpenMode mode) override;
    // Flushes the new content onto the disk and puts it in place of the name. False when it was not put
    // there (the name now holds what no save replaces, or a write failed); errorString() says why.
    bool commit();
    // Drops the new content: the temporary file is removed and the old file stays.
    void cancelWriting();

    QString TargetName() const { return m_target; }

private:
    QString m_target;
    QString m_temporary; // while open
};
