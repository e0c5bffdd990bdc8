// SPDX-License-Identifier: MIT
// In-memory model of a compound file (structured storage): parser and writer of the binary format.
#include "CompoundFile.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Turns the bytes of a compound file into a CompoundEntry tree and back. On reading, Parser loads
// the header, the sector allocation table, the directory and the mini table in that order, since
// the later ones are found by following chains through the sector table; only then does it walk
// the directory and copy stream data. Visited entries and claimed sectors are recorded, and a
// broken rule ends in ECompoundFileError. Writing flattens the tree into directory records, lays
// out the data in sectors, and builds the allocation table and header last, when the sector count
// is known.
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint32_t kDirEntrySize = 128;
// Bounds the recursion between BuildChildren and AddChild, so that extreme nesting raises an error
// before the call stack runs out.
constexpr int kMaxNesting = 64;
const uint8_t kSignature[8] = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };

uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
// Each byte is widened to 32 bits before its shift, as a high byte of 0x80 or more shifted by 24
// would not fit a plain int. Reading byte by byte gives the same result on every host and needs no
// alignment.
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint64_t U64(const uint8_t* p)
{
    return uint64_t(U32(p)) | (uint64_t(U32(p + 4)) << 32);
}

void Put16(QByteArray& b, qsizetype at, uint16_t v)
{
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}
void Put32(QByteArray& b, qsizetype at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

[[noreturn]] void Corrupt(const QString& what)
{
    throw ECompoundFileError(QStringLiteral("Corrupt compound file: %1").arg(what));
}

bool LessByFormat(const QString& a, const QString& b)
{
    // The format orders siblings by name length first, then by the upper-case names.
    if (a.size() != b.size())
        return a.size() < b.size();
    // Reached for equal lengths only, so "Z" comes before "AA" although the alphabet has it the
    // other way round.
    return a.toUpper() < b.toUpper();
}

// One decoded 128-byte directory record. The links are indexes into m_entries, while start is a
// sector or a mini sector number, depending on the size.
struct DirEntry {
    QString name;
    uint8_t type = 0;
    uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
    std::array<uint8_t, 16> clsid {};
    uint32_t start = 0;
    uint64_t size = 0;
};

// Good for one call of Run, as the tables are appended to and never cleared. It keeps a reference
// to the bytes passed in, so these must outlive it.
class Parser {
public:
    explicit Parser(const QByteArray& bytes)
        : m_image(bytes)
    {
    }

    CompoundFile Run()
    {
        ReadHeader();
        ReadFat();
        ReadDirectory();
        ReadMiniFat();
        CompoundFile file;
        const DirEntry& root = m_entries.at(0);
        if (root.type != CompoundEntry::Root)
            Corrupt(QStringLiteral("the first directory entry is no root"));
        m_visited.assign(m_entries.size(), false);
        // The root counts as visited from the start, so a link back to entry 0 is reported as a
        // loop.
        m_visited[0] = true;
        m_sectorOwned.assign(m_sectorCount, false);
        // The root's data is the mini stream holding all small streams.
        m_miniStream = ReadChain(root.start, root.size, m_fat, m_sectorSize, m_sectorCount, false);
        // Sized from the mini stream, hence after it is read. The division drops an incomplete
        // last mini sector: 200 bytes give 3 usable ones, not 4.
        m_miniSectorOwned.assign(size_t(m_miniStream.size() / kMiniSectorSize), false);
        file.Root().clsid = root.clsid;
        BuildChildren(0, file.Root(), 0);
        return file;
    }

private:
    void ReadHeader()
    {
        if (m_image.size() < 512 || std::memcmp(m_image.constData(), kSignature, 8) != 0)
            Corrupt(QStringLiteral("no compound-file header"));
        const uint8_t* h = reinterpret_cast<const uint8_t*>(m_image.constData());
        m_major = U16(h + 26);
        const uint16_t shift = U16(h + 30);
        // Accepted are the little-endian mark, sectors of 512 or 4096 bytes and mini sectors of 1
        // << 6 = 64 bytes. The last must agree with kMiniSectorSize, which the code below uses as
        // a constant.
        if (U16(h + 28) != 0xFFFE || (shift != 9 && shift != 12) || U16(h + 32) != 6)
            Corrupt(QStringLiteral("unsupported header (sector shift %1)").arg(shift));
        if (U32(h + 56) != kMiniStreamCutoff)
            Corrupt(QStringLiteral("unsupported mini stream cutoff"));
        m_sectorSize = uint32_t(1) << shift;
        const qsizetype body = m_image.size() - qsizetype(m_sectorSize);
        // The header takes up the first whole sector and is not counted. With 1300 bytes and
        // 512-byte sectors the body is 788 bytes, which rounds up to 2 sectors, and the padded
        // copy grows to 1536 bytes.
        m_sectorCount = body <= 0 ? 0 : uint32_t((uint64_t(body) + m_sectorSize - 1) / m_sectorSize);
        // A last sector cut short is read as if padded with zeros.
        m_padded = m_image;
        m_padded.resize(qsizetype(uint64_t(m_sectorCount + 1) * m_sectorSize), 0);
        m_fatSectors = U32(h + 44);
        m_firstDir = U32(h + 48);
        m_firstMiniFat = U32(h + 60);
        m_miniFatSectors = U32(h + 64);
        m_firstDifat = U32(h + 68);
        m_difatSectors = U32(h + 72);
        // Refuses absurd counts before ReadFat reserves memory by them.
        if (m_fatSectors > m_sectorCount || m_difatSectors > m_sectorCount
            || m_miniFatSectors > m_sectorCount)
            Corrupt(QStringLiteral("sector counts exceed the file size"));
        for (uint32_t i = 0; i < 109; ++i)
            m_difat.push_back(U32(h + 76 + 4 * i));
    }

    const uint8_t* Sector(uint32_t id) const
    {
        // Ids from the header reach this point unchecked, for instance from ReadFat, so the test
        // has to precede the pointer arithmetic. Sector 0 follows the header sector, hence the id
        // + 1 below.
        if (id >= m_sectorCount)
            Corrupt(QStringLiteral("sector %1 lies beyond the end of the file").arg(id));
        return reinterpret_cast<const uint8_t*>(m_padded.constData()) + uint64_t(id + 1) * m_sectorSize;
    }

    void ReadFat()
    {
        std::vector<uint32_t> fatIds(
            m_difat.begin(), m_difat.begin() + std::min<uint32_t>(m_fatSectors, 109));
        uint32_t next = m_firstDifat;
        std::vector<bool> seen(m_sectorCount, false);
        const uint32_t perSector = m_sectorSize / 4;
        // The loop runs only when the header's 109 ids are not enough. More sectors than stated, a
        // link out of the file or a sector met before ends it with an error.
        for (uint32_t n = 0; fatIds.size() < m_fatSectors; ++n) {
            if (n >= m_difatSectors || next >= m_sectorCount || seen[next])
                Corrupt(QStringLiteral("the list of allocation-table sectors is broken"));
            seen[next] = true;
            const uint8_t* s = Sector(next);
            // The last slot of each sector links to the next one, so 512 bytes hold 127 ids, not
            // 128.
            for (uint32_t i = 0; i + 1 < perSector && fatIds.size() < m_fatSectors; ++i)
                fatIds.push_back(U32(s + 4 * i));
            next = U32(s + 4 * (perSector - 1));
        }
        m_fat.reserve(size_t(m_fatSectors) * perSector);
        // The order of the ids matters, because entry n of the joined table describes sector n.
        // With 512-byte sectors, sector 130 is entry 2 (counted from 0) of the second table
        // sector.
        for (uint32_t id : fatIds) {
            const uint8_t* s = Sector(id);
            for (uint32_t i = 0; i < perSector; ++i)
                m_fat.push_back(U32(s + 4 * i));
        }
    }

    // The sectors of a chain; a chain that leaves the table or runs longer than the table (a loop)
    // is corrupt.
    std::vector<uint32_t> Chain(uint32_t start, const std::vector<uint32_t>& table, uint32_t limit) const
    {
        std::vector<uint32_t> chain;
        for (uint32_t id = start; id != kEndOfChain;) {
            // The limit is checked besides the table size because the table consists of whole
            // sectors and can have more entries than there are sectors to read.
            if (id >= table.size() || id >= limit)
                Corrupt(QStringLiteral("a sector chain leaves the file"));
            // A chain without repeats has at most limit sectors, so one step more proves a loop
            // without a set of visited ids.
            if (chain.size() >= limit)
                Corrupt(QStringLiteral("a sector chain loops"));
            chain.push_back(id);
            id = table[id];
        }
        return chain;
    }

    // The first `size` bytes of a chain; the chain must hold them. Every sector taken is claimed for
    // this stream: a sector that a second stream claims again is corrupt, so that entries pointing at
    // one chain cannot make the reader hold many copies of it (all data held stays below the size of
    // the file plus the mini stream, itself part of the file).
    QByteArray ReadChain(uint32_t start, uint64_t size, const std::vector<uint32_t>& table, uint32_t unit,
        uint32_t limit, bool mini)
    {
        // The start of an empty stream is ignored, whatever it holds.
        if (size == 0)
            return QByteArray();
        const std::vector<uint32_t> chain = Chain(start, table, limit);
        if (uint64_t(chain.size()) * unit < size)
            Corrupt(QStringLiteral("a stream is shorter than its stated size"));
        // The two kinds of sector are numbered separately, so data sector 5 and mini sector 5 can
        // both be taken.
        std::vector<bool>& owned = mini ? m_miniSectorOwned : m_sectorOwned;
        QByteArray out;
        out.reserve(qsizetype(size));
        for (uint32_t id : chain) {
            if (id >= owned.size() || owned[id])
                Corrupt(QStringLiteral("%1 sector %2 belongs to more than one stream")
                            .arg(mini ? QStringLiteral("mini") : QStringLiteral("data"))
                            .arg(id));
            owned[id] = true;
            const uint64_t take = std::min<uint64_t>(unit, size - uint64_t(out.size()));
            if (mini)
                out.append(m_miniStream.constData() + uint64_t(id) * kMiniSectorSize, qsizetype(take));
            else
                out.append(reinterpret_cast<const char*>(Sector(id)), qsizetype(take));
            // A chain may be longer than the size needs; the surplus sectors are neither copied
            // nor claimed.
            if (uint64_t(out.size()) == size)
                break;
        }
        return out;
    }

    void ReadDirectory()
    {
        const std::vector<uint32_t> chain = Chain(m_firstDir, m_fat, m_sectorCount);
        if (chain.empty())
            Corrupt(QStringLiteral("no directory"));
        for (uint32_t id : chain) {
            const uint8_t* s = Sector(id);
            // Unused records are kept as well, because links between entries are positions in this
            // list and skipping one would shift all that follow.
            for (uint32_t off = 0; off + kDirEntrySize <= m_sectorSize; off += kDirEntrySize)
                m_entries.push_back(DecodeEntry(s + off));
        }
    }

    DirEntry DecodeEntry(const uint8_t* p) const
    {
        DirEntry e;
        e.type = p[66];
        // Type 0 marks an unused record. Its other fields are not checked and its links keep their
        // defaults; a tree link that leads to it is refused in AddChild.
        if (e.type == 0)
            return e;
        const uint16_t nameBytes = U16(p + 64);
        if (nameBytes > 64 || nameBytes % 2 != 0)
            Corrupt(QStringLiteral("a directory entry has an invalid name length"));
        QString name;
        // The length is in bytes and includes the closing zero, so 22 bytes give 10 characters. A
        // length of 0 gives an empty name.
        for (int i = 0; i + 1 < nameBytes / 2; ++i)
            name += QChar(U16(p + 2 * i));
        e.name = name;
        e.left = U32(p + 68);
        e.right = U32(p + 72);
        e.child = U32(p + 76);
        std::memcpy(e.clsid.data(), p + 80, 16);
        e.start = U32(p + 116);
        e.size = U64(p + 120);
        if (m_major == 3)
            e.size &= 0xFFFFFFFFu; // version 3 files may hold garbage in the upper half
        return e;
    }

    void ReadMiniFat()
    {
        // m_miniFat then stays empty, and a small stream that has data is reported as corrupt when
        // its chain is read.
        if (m_firstMiniFat == kEndOfChain || m_miniFatSectors == 0)
            return;
        for (uint32_t id : Chain(m_firstMiniFat, m_fat, m_sectorCount)) {
            const uint8_t* s = Sector(id);
            for (uint32_t i = 0; i < m_sectorSize / 4; ++i)
                m_miniFat.push_back(U32(s + 4 * i));
        }
    }

    // Recursion goes deeper per nested storage only. Siblings use the explicit stack, so a sibling
    // tree that has degenerated into a long list costs no call depth.
    void BuildChildren(uint32_t parent, CompoundEntry& node, int depth)
    {
        if (depth > kMaxNesting)
            Corrupt(QStringLiteral("storages are nested too deeply"));
        // In-order walk of the sibling tree gives the children in the format's name order.
        std::vector<uint32_t> stack;
        uint32_t current = m_entries[parent].child;
        while (current != kNoStream || !stack.empty()) {
            while (current != kNoStream) {
                // The marks cover the whole directory, not one storage, so an entry reachable from
                // two places is refused as well as a cycle.
                if (current >= m_entries.size() || m_visited[current])
                    Corrupt(QStringLiteral("the directory tree is broken or loops"));
                m_visited[current] = true;
                stack.push_back(current);
                current = m_entries[current].left;
            }
            const uint32_t id = stack.back();
            stack.pop_back();
            AddChild(id, node, depth);
            current = m_entries[id].right;
        }
    }

    void AddChild(uint32_t id, CompoundEntry& node, int depth)
    {
        const DirEntry& e = m_entries[id];
        if (e.type != CompoundEntry::Storage && e.type != CompoundEntry::Stream)
            Corrupt(QStringLiteral("a directory entry has an invalid type"));
        auto child = std::make_unique<CompoundEntry>();
        child->name = e.name;
        child->type = CompoundEntry::Type(e.type);
        child->clsid = e.clsid;
        if (e.type == CompoundEntry::Stream) {
            // The size alone decides where the data lies: 4095 bytes are looked up in the mini
            // table, 4096 in the sector table. Serialize splits at the same value.
            if (e.size < kMiniStreamCutoff)
                child->data = ReadChain(e.start, e.size, m_miniFat, kMiniSectorSize,
                    uint32_t(m_miniStream.size() / kMiniSectorSize), true);
            else
                child->data = ReadChain(e.start, e.size, m_fat, m_sectorSize, m_sectorCount, false);
        } else {
            BuildChildren(id, *child, depth + 1);
        }
        node.children.push_back(std::move(child));
    }

    const QByteArray& m_image;
    QByteArray m_padded;
    QByteArray m_miniStream;
    uint16_t m_major = 3;
    uint32_t m_sectorSize = 512;
    uint32_t m_sectorCount = 0;
    uint32_t m_fatSectors = 0, m_firstDir = 0, m_firstMiniFat = 0, m_miniFatSectors = 0;
    uint32_t m_firstDifat = 0, m_difatSectors = 0;
    std::vector<uint32_t> m_difat, m_fat, m_miniFat;
    std::vector<DirEntry> m_entries;
    std::vector<bool> m_visited;
    std::vector<bool> m_sectorOwned; // data sectors already taken by a stream (or the mini stream)
    std::vector<bool> m_miniSectorOwned; // mini sectors already taken by a small stream
};

} // namespace

// ---------------------------------------------------------------------------------------------------

CompoundEntry* CompoundEntry::Child(const QString& childName) const
{
    for (const auto& c : children)
        if (c->name.compare(childName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

// A replaced entry goes with its whole subtree, so pointers into it become invalid. The returned
// reference survives later additions, because a growing vector moves only the owning pointers.
CompoundEntry& CompoundEntry::AddChild(const QString& childName, Type childType)
{
    RemoveChild(childName);
    auto child = std::make_unique<CompoundEntry>();
    child->name = childName;
    child->type = childType;
    children.push_back(std::move(child));
    return *children.back();
}

void CompoundEntry::RemoveChild(const QString& childName)
{
    std::erase_if(
        children, [&](const auto& c) { return c->name.compare(childName, Qt::CaseInsensitive) == 0; });
}

// A new file has its root at once, so Root can dereference it. Parsed files keep this name too, as
// Run takes over only the clsid of the stored root.
CompoundFile::CompoundFile()
    : m_root(std::make_unique<CompoundEntry>())
{
    m_root->name = QStringLiteral("Root Entry");
    m_root->type = CompoundEntry::Root;
}

bool CompoundFile::HasSignature(const QByteArray& bytes)
{
    return bytes.size() >= 8 && std::memcmp(bytes.constData(), kSignature, 8) == 0;
}

CompoundFile CompoundFile::Parse(const QByteArray& bytes)
{
    return Parser(bytes).Run();
}

QByteArray CompoundFile::Serialize() const
{
    struct Flat {
        const CompoundEntry* entry;
        uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
        uint32_t start = kEndOfChain;
        uint64_t size = 0;
    };
    std::vector<Flat> flat { Flat { m_root.get() } };

    // Directory: every storage's children form a balanced binary tree in the format's name order.
    std::function<void(size_t)> addChildren = [&](size_t parent) {
        std::vector<const CompoundEntry*> sorted;
        for (const auto& c : flat[parent].entry->children) {
            // 31 characters and the closing zero fill the 64-byte name field.
            if (c->name.size() > 31)
                throw ECompoundFileError(
                    QStringLiteral("Element name \"%1\" is longer than 31 characters").arg(c->name));
            sorted.push_back(c.get());
        }
        std::sort(sorted.begin(), sorted.end(),
            [](const CompoundEntry* a, const CompoundEntry* b) { return LessByFormat(a->name, b->name); });
        // All siblings are appended before any of them is descended into, so build can turn a
        // position in sorted into a directory index by adding first.
        const size_t first = flat.size();
        for (const CompoundEntry* c : sorted)
            flat.push_back(Flat { c });
        std::function<uint32_t(size_t, size_t)> build = [&](size_t lo, size_t hi) -> uint32_t {
            if (lo >= hi)
                return kNoStream;
            // The middle one becomes the parent of both halves. Of 4 siblings, number 2 is on top,
            // with 1 on its left (and 0 below that) and 3 on its right.
            const size_t mid = lo + (hi - lo) / 2;
            flat[first + mid].left = build(lo, mid);
            flat[first + mid].right = build(mid + 1, hi);
            return uint32_t(first + mid);
        };
        flat[parent].child = build(0, sorted.size());
        for (size_t i = 0; i < sorted.size(); ++i)
            if (sorted[i]->IsStorage())
                addChildren(first + i);
    };
    addChildren(0);

    QByteArray body;
    std::vector<uint32_t> fat;
    // fat and body grow together, so the size of fat is the number of the next sector. 1000 bytes
    // placed at sector 5 make entry 5 point to 6, end the chain at 6 and add 24 zero bytes.
    auto allocate = [&](const QByteArray& data) -> uint32_t {
        const uint32_t count = uint32_t((data.size() + 511) / 512);
        if (count == 0)
            return kEndOfChain;
        const uint32_t start = uint32_t(fat.size());
        for (uint32_t k = 0; k < count; ++k)
            fat.push_back(k + 1 < count ? start + k + 1 : kEndOfChain);
        body.append(data);
        body.append(QByteArray(qsizetype(count) * 512 - data.size(), 0));
        return start;
    };

    // Streams: large ones in their own sectors, small ones in the mini stream.
    QByteArray miniStream;
    std::vector<uint32_t> miniFat;
    for (Flat& f : flat) {
        if (f.entry->type != CompoundEntry::Stream)
            continue;
        const QByteArray& data = f.entry->data;
        f.size = uint64_t(data.size());
        if (data.isEmpty())
            continue;
        if (data.size() >= qsizetype(kMiniStreamCutoff)) {
            f.start = allocate(data);
        } else {
            const uint32_t count = uint32_t((data.size() + kMiniSectorSize - 1) / kMiniSectorSize);
            f.start = uint32_t(miniFat.size());
            for (uint32_t k = 0; k < count; ++k)
                miniFat.push_back(k + 1 < count ? f.start + k + 1 : kEndOfChain);
            // 100 bytes take 2 mini sectors with 28 bytes of padding. The padding makes the next
            // stream start at a multiple of 64, as the numbers in miniFat assume.
            miniStream.append(data);
            miniStream.append(QByteArray(qsizetype(count * kMiniSectorSize) - data.size(), 0));
        }
    }
    // The root record describes the mini stream, so this waits until all small streams are in it.
    flat[0].size = uint64_t(miniStream.size());
    flat[0].start = allocate(miniStream);

    // Filling with 0xFF makes the unused entries equal to kFreeSect. Without small streams the
    // array is empty and allocate returns kEndOfChain.
    QByteArray miniFatBytes(qsizetype(((miniFat.size() * 4 + 511) / 512) * 512), char(0xFF));
    for (size_t i = 0; i < miniFat.size(); ++i)
        Put32(miniFatBytes, qsizetype(4 * i), miniFat[i]);
    const uint32_t firstMiniFat = allocate(miniFatBytes);
    const uint32_t miniFatSectors = uint32_t(miniFatBytes.size() / 512);

    // Four records fill a sector, so 5 records are rounded up to 8. The added ones keep type 0,
    // which DecodeEntry takes for unused.
    const size_t dirCount = (flat.size() + 3) / 4 * 4;
    QByteArray dir(qsizetype(dirCount * kDirEntrySize), 0);
    for (size_t i = 0; i < dirCount; ++i) {
        const qsizetype at = qsizetype(i * kDirEntrySize);
        if (i >= flat.size()) {
            Put32(dir, at + 68, kNoStream);
            Put32(dir, at + 72, kNoStream);
            Put32(dir, at + 76, kNoStream);
            continue;
        }
        const Flat& f = flat[i];
        const QString& name = f.entry->name;
        for (qsizetype k = 0; k < name.size(); ++k)
            Put16(dir, at + 2 * k, name[k].unicode());
        Put16(dir, at + 64, uint16_t((name.size() + 1) * 2));
        dir[at + 66] = char(f.entry->type);
        dir[at + 67] = 1; // black: a balanced tree needs no red nodes to be valid for readers
        Put32(dir, at + 68, f.left);
        Put32(dir, at + 72, f.right);
        Put32(dir, at + 76, f.child);
        std::memcpy(dir.data() + at + 80, f.entry->clsid.data(), 16);
        // A storage has no data of its own, but the root must keep its start, which leads to the
        // mini stream.
        Put32(dir, at + 116, f.entry->type == CompoundEntry::Storage ? 0 : f.start);
        Put32(dir, at + 120, uint32_t(f.size));
    }
    const uint32_t firstDir = allocate(dir);

    // Allocation table: f sectors must map the data sectors and themselves (128 entries each).
    const uint32_t dataSectors = uint32_t(fat.size());
    uint32_t fatSectors = 0;
    // Each table sector needs an entry too, so the count is found by trying: 127 data sectors fit
    // in 1 table sector, 128 need 2.
    while (uint64_t(fatSectors) * 128 < uint64_t(dataSectors) + fatSectors)
        ++fatSectors;
    // The header has room for 109 table sector numbers, and no further list is written. That
    // allows 109 * 128 = 13952 sectors in all, about 7 MB.
    if (fatSectors > 109)
        throw ECompoundFileError(QStringLiteral("The compound file is too large to be written"));
    for (uint32_t k = 0; k < fatSectors; ++k)
        fat.push_back(kFatSect);
    fat.resize(size_t(fatSectors) * 128, kFreeSect);
    QByteArray fatBytes(qsizetype(fat.size() * 4), 0);
    for (size_t i = 0; i < fat.size(); ++i)
        Put32(fatBytes, qsizetype(4 * i), fat[i]);

    QByteArray header(512, 0);
    std::memcpy(header.data(), kSignature, 8);
    Put16(header, 24, 0x3E);
    Put16(header, 26, 3);
    Put16(header, 28, 0xFFFE);
    Put16(header, 30, 9);
    Put16(header, 32, 6);
    Put32(header, 44, fatSectors);
    Put32(header, 48, firstDir);
    Put32(header, 56, kMiniStreamCutoff);
    Put32(header, 60, miniFatSectors ? firstMiniFat : kEndOfChain);
    Put32(header, 64, miniFatSectors);
    Put32(header, 68, kEndOfChain);
    Put32(header, 72, 0);
    // The table sectors follow body directly, so their numbers start at dataSectors. This holds
    // only while the parts are joined in the order of the return statement.
    for (uint32_t i = 0; i < 109; ++i)
        Put32(header, 76 + 4 * i, i < fatSectors ? dataSectors + i : kFreeSect);
    return header + body + fatBytes;
}
