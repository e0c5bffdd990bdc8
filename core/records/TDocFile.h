// SPDX-License-Identifier: MIT
// Compound-file access of the import of older projects: a stack of open storages, one current stream.
#pragma once

#include "CompoundFile.h"
#include "ScopedInstall.h"

#include <QStringList>
#include <functional>

// The largest compound file read [byte]: a compound file of 512-byte sectors (the form older projects
// were written in) addresses at most 2 GiB.
inline constexpr qint64 kMaxCompoundFileBytes = qint64(2) << 30;

// Failures of TDocFile; messages are translated.
class EDocFileError : public ERecordError {
public:
    using ERecordError::ERecordError;
};
class EFileNotExists : public EDocFileError {
public:
    EFileNotExists();
};
class EFileNotProject : public EDocFileError {
public:
    EFileNotProject(const QString& fileName, const QString& kindWord, const QString& detail = QString());
    const QString& Detail() const { return m_detail; } // why the file was not accepted, if known

private:
    QString m_detail;
};
class EFileOverwrite : public EDocFileError {
public:
    explicit EFileOverwrite(const QString& fileName);
};
class EFileCreate : public EDocFileError {
public:
    explicit EFileCreate(const QString& fileName);
};
class EFileRead : public EDocFileError {
public:
    // `reason`, when given, says why the file was not read (the door's reason: "not a regular file" and the
    // like) on a line of its own.
    explicit EFileRead(const QString& fileName, const QString& reason = QString());
};
class EFileWrite : public EDocFileError {
public:
    explicit EFileWrite(const QString& fileName);
};
class ESectionNotExists : public EDocFileError {
public:
    ESectionNotExists(const QString& elementName, const QString& fileName);
};
class ECreateStorage : public EDocFileError {
public:
    ECreateStorage(const QString& storageName, const QString& fileName);
};
class EEnumElements : public EDocFileError {
public:
    explicit EEnumElements(const QString& fileName);
};
// The user declined to overwrite a foreign file: a silent end of the operation.
class EDocFileAbort : public EDocFileError {
public:
    EDocFileAbort();
};

// Questions and notices of TDocFile, answered by the user interface; without it the answer is No
// and notices are dropped.
struct DocFileInteraction {
    std::function<bool(const QString& question)> confirm;
    std::function<void(const QString& message)> inform;
};
// Installs the answers of the user interface and returns the previous ones.
DocFileInteraction SetDocFileInteraction(DocFileInteraction interaction);

// Installs answers for the lifetime of this object and puts the previous ones back afterwards: the
// application installs its dialogs, tests their scripted answers.
class ScopedDocFileInteraction {
public:
    explicit ScopedDocFileInteraction(DocFileInteraction interaction)
        : m_previous(SetDocFileInteraction(std::move(interaction)))
    {
    }
    ~ScopedDocFileInteraction() { SetDocFileInteraction(std::move(m_previous)); }
    ScopedDocFileInteraction(const ScopedDocFileInteraction&) = delete;
    ScopedDocFileInteraction& operator=(const ScopedDocFileInteraction&) = delete;

private:
    DocFileInteraction m_previous;
};

// Text of a storage result code (shown when a compound file cannot be opened).
QString StorageResultText(uint32_t code);

// A compound file opened for the import (whole file held in memory). Storages are pushed and popped in
// stack order below the root; one stream is current. Changes are written back by Flush() (and, as a
// last resort, by the destructor).
class TDocFile {
public:
    enum ElementType { etStorage = 1, etStream = 2 };
    static constexpr int kMaxDepth = 10;

    // mustExist: the file must exist and hold the maker storage; else a missing or foreign file is
    // (after confirmation) replaced by a new compound file holding the maker storage.
    TDocFile(bool mustExist, const QString& kindWord, const QString& makerStorage, const QString& fileName);
    ~TDocFile();
    TDocFile(const TDocFile&) = delete;
    TDocFile& operator=(const TDocFile&) = delete;

    void OpenStorage(const QString& name);
    void CloseStorage();
    void CloseAllStorages();
    void CreateStorage(const QString& name, bool replace);
    int Depth() const { return int(m_stack.size()) - 1; }

    void OpenStream(const QString& name);
    void ReadBuffer(void* buffer, int64_t count);
    int32_t WriteBuffer(const void* buffer, int64_t count); // 0 on success
    // Bytes of the current stream not yet read (0 without a stream).
    int64_t StreamRemaining() const { return m_stream ? m_stream->data.size() - m_streamPos : 0; }
    QString ReadTextStream(const QString& name, const QString& defaultText);
    int32_t ReadIntegerStream(const QString& name, int32_t defaultValue);
    void WriteTextStream(const QString& name, const QString& text);
    void WriteIntegerStream(const QString& name, int32_t value);
    void WriteFloatStream(const QString& name, double value, int precision, int digits);

    bool NextElement(int& counter, QString& name, int& type);
    bool ElementExists(int type, const QString& name);
    int CountElements(int type, const QString& prefix);
    bool ExtractStream(const QString& name, const QString& fileName);

    void ListEntries();
    const QStringList& Entries() const { return m_entries; }
    int32_t LargestCounter() const { return m_largestCounter; }

    // Writes the changed file; EFileWrite on failure.
    void Flush();
    const QString& FileName() const { return m_fileName; }

private:
    CompoundEntry& Top() { return *m_stack.back(); }
    void ConfirmOverwrite(const QString& detail);
    void CreateNew();

    bool m_mustExist;
    QString m_fileName, m_makerStorage, m_kindWord;
    CompoundFile m_file;
    std::vector<CompoundEntry*> m_stack; // [0] the root; not owned
    CompoundEntry* m_stream = nullptr; // current stream; not owned
    QString m_streamName;
    int64_t m_streamPos = 0;
    QStringList m_entries;
    int32_t m_largestCounter = 0;
    bool m_modified = false;
};

// The compound file of the import in progress (not owned); nullptr when none.
TDocFile* CurrentDocFile();
// Makes a file current (not owned) and returns the previous one.
TDocFile* SetCurrentDocFile(TDocFile* file);

// Makes a compound file current for the lifetime of this object (the import of one project), then puts
// the previous one back.
using ScopedCurrentDocFile = ScopedInstall<TDocFile, SetCurrentDocFile>;
