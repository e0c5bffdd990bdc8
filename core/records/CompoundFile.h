// SPDX-License-Identifier: MIT
// In-memory model of a compound file (structured storage): parser and writer of the binary format.
#pragma once

#include "TObj.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// A compound file that is not well-formed (bad header, chains that leave the file or loop, ...).
class ECompoundFileError : public ERecordError {
public:
    using ERecordError::ERecordError;
};

// One element of a compound file: a storage (with children) or a stream (with data). The tree owns
// its children.
struct CompoundEntry {
    enum Type : uint8_t { Storage = 1, Stream = 2, Root = 5 };

    QString name;
    Type type = Storage;
    QByteArray data; // streams only
    std::vector<std::unique_ptr<CompoundEntry>> children; // storages and the root only
    std::array<uint8_t, 16> clsid {};

    bool IsStorage() const { return type == Storage || type == Root; }
    // The child of that name (compared with regard to case), or nullptr.
    CompoundEntry* Child(const QString& childName) const;
    CompoundEntry& AddChild(const QString& childName, Type childType); // replaces one of that name
    void RemoveChild(const QString& childName);
};

class CompoundFile {
public:
    CompoundFile();
    CompoundEntry& Root() { return *m_root; }
    const CompoundEntry& Root() const { return *m_root; }

    // True when the bytes begin with the compound-file signature.
    static bool HasSignature(const QByteArray& bytes);
    // Reads a whole file image; ECompoundFileError on any inconsistency. Memory stays bounded by the
    // size of the image: a sector claimed by two streams is refused, so no data is held twice.
    static CompoundFile Parse(const QByteArray& bytes);
    // Writes version 3 (512-byte sectors); streams under 4096 bytes go to the mini stream.
    QByteArray Serialize() const;

private:
    std::unique_ptr<CompoundEntry> m_root;
};
