// SPDX-License-Identifier: MIT
// Compound files: writer and reader agree, files of another writer (gsf) read back, TDocFile
// operations and messages, corrupted files rejected.
#include "TDocFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

QByteArray Pattern(int size, int seed)
{
    QByteArray b(size, 0);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 31 + seed * 7 + i / 251) & 0xFF);
    return b;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A project-like tree: maker storage with two entries (one with a counter), nested storages, a
// stream over several sectors and above the mini-stream limit, small and empty streams.
CompoundFile SampleTree()
{
    CompoundFile file;
    CompoundEntry& maker = file.Root().AddChild(QStringLiteral("QOR_Software"), CompoundEntry::Storage);
    CompoundEntry& p1 = maker.AddChild(QStringLiteral("Projekt1"), CompoundEntry::Storage);
    p1.AddChild(QStringLiteral("Verwaltung"), CompoundEntry::Storage)
        .AddChild(QStringLiteral("Zaehler"), CompoundEntry::Stream)
        .data
        = "17";
    CompoundEntry& p2 = maker.AddChild(QStringLiteral("Projekt2"), CompoundEntry::Storage);
    p2.AddChild(QStringLiteral("Verwaltung"), CompoundEntry::Storage)
        .AddChild(QStringLiteral("Zaehler"), CompoundEntry::Stream)
        .data
        = "42";
    CompoundEntry& deep = p2.AddChild(QStringLiteral("A"), CompoundEntry::Storage)
                              .AddChild(QStringLiteral("B"), CompoundEntry::Storage)
                              .AddChild(QStringLiteral("C"), CompoundEntry::Storage);
    deep.AddChild(QStringLiteral("Big"), CompoundEntry::Stream).data = Pattern(9000, 1);
    deep.AddChild(QStringLiteral("Small"), CompoundEntry::Stream).data = Pattern(100, 2);
    deep.AddChild(QStringLiteral("Empty"), CompoundEntry::Stream);
    maker.AddChild(QStringLiteral("Text"), CompoundEntry::Stream).data = QByteArray(300, 'x') + "END";
    for (int i = 0; i < 20; ++i) // enough siblings to need a real tree of them
        maker.AddChild(QStringLiteral("S%1").arg(i), CompoundEntry::Stream).data = Pattern(i * 37, i);
    return file;
}

const CompoundEntry* Find(const CompoundEntry& from, const QString& path)
{
    const CompoundEntry* e = &from;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        e = e->Child(part);
        if (!e)
            return nullptr;
    }
    return e;
}

void ExpectSameTree(const CompoundEntry& a, const CompoundEntry& b, const QString& where = QString())
{
    ASSERT_EQ(a.children.size(), b.children.size()) << where.toStdString();
    for (const auto& child : a.children) {
        const CompoundEntry* other = b.Child(child->name);
        ASSERT_NE(other, nullptr) << (where + QLatin1Char('/') + child->name).toStdString();
        EXPECT_EQ(other->type, child->type);
        EXPECT_EQ(other->data, child->data) << (where + QLatin1Char('/') + child->name).toStdString();
        ExpectSameTree(*child, *other, where + QLatin1Char('/') + child->name);
    }
}

TEST(CompoundFileFormat, WrittenTreeReadsBackWithNestedStoragesAndLargeStreams)
{
    const CompoundFile written = SampleTree();
    const QByteArray image = written.Serialize();
    EXPECT_EQ(image.size() % 512, 0);
    const CompoundFile read = CompoundFile::Parse(image);
    ExpectSameTree(written.Root(), read.Root());
    const CompoundEntry* big = Find(read.Root(), QStringLiteral("QOR_Software/Projekt2/A/B/C/Big"));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->data.size(), 9000);
}

TEST(CompoundFileFormat, LargeStreamsNeedMoreThanOneAllocationSector)
{
    CompoundFile file;
    file.Root().AddChild(QStringLiteral("Huge"), CompoundEntry::Stream).data = Pattern(200000, 3);
    const CompoundFile read = CompoundFile::Parse(file.Serialize());
    EXPECT_EQ(read.Root().Child(QStringLiteral("Huge"))->data, Pattern(200000, 3));
}

// --- files of another writer ---

QString Gsf()
{
    return QStandardPaths::findExecutable(QStringLiteral("gsf"));
}

TEST(CompoundFileFormat, ReadsAFileMadeByGsf)
{
    if (Gsf().isEmpty())
        GTEST_SKIP() << "the gsf tool (Debian package libgsf-bin) is not installed";
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    QDir().mkpath(src + QStringLiteral("/QOR_Software/P1/Verwaltung"));
    QDir().mkpath(src + QStringLiteral("/QOR_Software/P2/Verwaltung"));
    WriteFile(src + QStringLiteral("/QOR_Software/P1/Verwaltung/Zaehler"), "5");
    WriteFile(src + QStringLiteral("/QOR_Software/P2/Verwaltung/Zaehler"), "12");
    WriteFile(src + QStringLiteral("/QOR_Software/P2/Film"), Pattern(25000, 4));
    WriteFile(src + QStringLiteral("/QOR_Software/P2/Name"), "Wall A");
    const QString ole = dir.filePath(QStringLiteral("gsf.v4p"));
    QProcess gsf;
    gsf.start(Gsf(), { QStringLiteral("createole"), ole, src + QStringLiteral("/QOR_Software") });
    ASSERT_TRUE(gsf.waitForFinished(30000));
    ASSERT_EQ(gsf.exitCode(), 0) << gsf.readAllStandardError().toStdString();

    TDocFile doc(true, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), ole);
    EXPECT_EQ(doc.Entries(), (QStringList { QStringLiteral("P1"), QStringLiteral("P2") }));
    EXPECT_EQ(doc.LargestCounter(), 12);
    doc.OpenStorage(QStringLiteral("P2"));
    EXPECT_EQ(doc.ReadTextStream(QStringLiteral("Name"), QString()), QStringLiteral("Wall A"));
    const QString extracted = dir.filePath(QStringLiteral("film.out"));
    ASSERT_TRUE(doc.ExtractStream(QStringLiteral("Film"), extracted));
    EXPECT_EQ(ReadFile(extracted), Pattern(25000, 4));
}

TEST(CompoundFileFormat, GsfReadsOurFile)
{
    if (Gsf().isEmpty())
        GTEST_SKIP() << "the gsf tool (Debian package libgsf-bin) is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ours.v4p"));
    WriteFile(path, SampleTree().Serialize());
    QProcess list;
    list.start(Gsf(), { QStringLiteral("list"), path });
    ASSERT_TRUE(list.waitForFinished(30000));
    const QString listing = QString::fromUtf8(list.readAllStandardOutput());
    EXPECT_EQ(list.exitCode(), 0) << list.readAllStandardError().toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("QOR_Software/Projekt2/A/B/C/Big"))) << listing.toStdString();
    for (const char* member :
        { "QOR_Software/Projekt2/A/B/C/Big", "QOR_Software/Projekt2/A/B/C/Small", "QOR_Software/S19" }) {
        QProcess cat;
        cat.start(Gsf(), { QStringLiteral("cat"), path, QString::fromLatin1(member) });
        ASSERT_TRUE(cat.waitForFinished(30000));
        EXPECT_EQ(cat.readAllStandardOutput(), Find(SampleTree().Root(), QString::fromLatin1(member))->data)
            << member;
    }
}

// --- TDocFile ---

class DocFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_dir.filePath(QStringLiteral("project.v4p"));
        WriteFile(m_path, SampleTree().Serialize());
    }
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(DocFileFixture, OpensTheMakerStorageAndListsEntries)
{
    TDocFile doc(true, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), m_path);
    EXPECT_EQ(doc.Depth(), 1);
    EXPECT_EQ(doc.Entries(), (QStringList { QStringLiteral("Projekt1"), QStringLiteral("Projekt2") }));
    EXPECT_EQ(doc.LargestCounter(), 42);
    EXPECT_EQ(doc.CountElements(TDocFile::etStream, QStringLiteral("S")), 20);
    EXPECT_TRUE(doc.ElementExists(TDocFile::etStorage, QStringLiteral("Projekt1")));
    EXPECT_FALSE(doc.ElementExists(TDocFile::etStorage, QStringLiteral("projekt1"))); // with regard to case
    EXPECT_FALSE(doc.ElementExists(TDocFile::etStream, QStringLiteral("Projekt1")));
    int counter = 0, type = 0, seen = 0;
    QString name;
    while (doc.NextElement(counter, name, type))
        ++seen;
    EXPECT_EQ(seen, 23);
    EXPECT_EQ(counter, 23);
}

TEST_F(DocFileFixture, StorageStackAndStreams)
{
    TDocFile doc(true, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), m_path);
    doc.OpenStorage(QStringLiteral("Projekt2"));
    doc.OpenStorage(QStringLiteral("A"));
    doc.OpenStorage(QStringLiteral("B"));
    doc.OpenStorage(QStringLiteral("C"));
    EXPECT_EQ(doc.Depth(), 5);
    doc.OpenStream(QStringLiteral("Big"));
    QByteArray head(100, 0);
    doc.ReadBuffer(head.data(), 100);
    EXPECT_EQ(head, Pattern(9000, 1).left(100));
    QByteArray rest(8900, 0);
    doc.ReadBuffer(rest.data(), 8900);
    char one = 0;
    EXPECT_THROW(doc.ReadBuffer(&one, 1), EFileRead);
    EXPECT_THROW(doc.OpenStream(QStringLiteral("Missing")), ESectionNotExists);
    doc.CloseAllStorages();
    EXPECT_EQ(doc.Depth(), 0);
    doc.CloseStorage(); // at depth 0: nothing happens
    EXPECT_EQ(doc.Depth(), 0);
    try {
        doc.OpenStorage(QStringLiteral("Nowhere"));
        FAIL();
    } catch (const ESectionNotExists& e) {
        EXPECT_EQ(
            e.Message(), QStringLiteral("Section \"Nowhere\"\nnot found in ") + m_path + QStringLiteral("."));
    }
}

TEST_F(DocFileFixture, TextStreamsGiveDefaultsAndAtMost240Bytes)
{
    TDocFile doc(true, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), m_path);
    EXPECT_EQ(doc.ReadTextStream(QStringLiteral("Missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_EQ(doc.ReadTextStream(QStringLiteral("Text"), QString()), QString(240, QLatin1Char('x')));
    EXPECT_EQ(doc.ReadIntegerStream(QStringLiteral("Missing"), -3), -3);
    EXPECT_THROW(doc.ReadIntegerStream(QStringLiteral("Text"), 0), ERecordError);
}

TEST_F(DocFileFixture, ExtractStreamCopiesInBlocks)
{
    QFile file(m_path);
    CompoundFile tree = SampleTree();
    tree.Root()
        .Child(QStringLiteral("QOR_Software"))
        ->AddChild(QStringLiteral("Film"), CompoundEntry::Stream)
        .data
        = Pattern(25000, 9);
    WriteFile(m_path, tree.Serialize());
    TDocFile doc(true, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), m_path);
    const QString out = m_dir.filePath(QStringLiteral("film.tmp"));
    ASSERT_TRUE(doc.ExtractStream(QStringLiteral("Film"), out));
    EXPECT_EQ(ReadFile(out), Pattern(25000, 9));
    EXPECT_FALSE(doc.ExtractStream(QStringLiteral("NoSuchStream"), out));
    EXPECT_FALSE(doc.ExtractStream(QStringLiteral("Film"), m_dir.filePath(QStringLiteral("no/dir/f"))));
}

TEST_F(DocFileFixture, WrittenStreamsAreKeptAfterFlush)
{
    {
        TDocFile doc(false, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), m_path);
        doc.CreateStorage(QStringLiteral("Neu"), false);
        doc.WriteTextStream(QStringLiteral("Name"), QStringLiteral("Wand"));
        doc.WriteIntegerStream(QStringLiteral("Count"), -12);
        doc.WriteFloatStream(QStringLiteral("Thickness"), 0.125, 10, 3);
        doc.OpenStream(QStringLiteral("Name"));
        EXPECT_EQ(doc.WriteBuffer("Mauer", 5), 0);
        doc.CloseStorage();
        EXPECT_THROW(doc.CreateStorage(QStringLiteral("Neu"), false), ECreateStorage);
        doc.CreateStorage(QStringLiteral("Neu2"), true);
        doc.Flush();
    }
    TDocFile doc(true, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), m_path);
    EXPECT_EQ(doc.Entries().size(), 4);
    doc.OpenStorage(QStringLiteral("Neu"));
    EXPECT_EQ(doc.ReadTextStream(QStringLiteral("Name"), QString()), QStringLiteral("Mauer"));
    EXPECT_EQ(doc.ReadIntegerStream(QStringLiteral("Count"), 0), -12);
    EXPECT_EQ(doc.ReadTextStream(QStringLiteral("Thickness"), QString()), QStringLiteral("0.125"));
}

TEST_F(DocFileFixture, StoragesNestTenDeep)
{
    TDocFile doc(false, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), m_path);
    for (int i = 2; i <= TDocFile::kMaxDepth; ++i)
        doc.CreateStorage(QStringLiteral("L%1").arg(i), false);
    EXPECT_EQ(doc.Depth(), TDocFile::kMaxDepth);
    EXPECT_THROW(doc.CreateStorage(QStringLiteral("TooDeep"), false), ECreateStorage);
}

TEST_F(DocFileFixture, MissingOrForeignFiles)
{
    EXPECT_THROW(TDocFile(true, QStringLiteral("VELM"), QStringLiteral("QOR_Software"),
                     m_dir.filePath(QStringLiteral("none.v4p"))),
        EFileNotExists);
    // A compound file without the maker storage.
    CompoundFile other;
    other.Root().AddChild(QStringLiteral("Other"), CompoundEntry::Storage);
    const QString foreign = m_dir.filePath(QStringLiteral("foreign.v4p"));
    WriteFile(foreign, other.Serialize());
    try {
        TDocFile doc(true, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), foreign);
        FAIL();
    } catch (const EFileNotProject& e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral("File: \n\"") + foreign + QStringLiteral("\" is not VELM  Project File."));
    }
    // Not a compound file at all.
    const QString text = m_dir.filePath(QStringLiteral("text.v4p"));
    WriteFile(text, "just text");
    EXPECT_THROW(
        TDocFile(true, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), text), EFileNotProject);

    // Without must-exist the user is asked; No keeps the file, Yes replaces it.
    QString asked;
    {
        ScopedDocFileInteraction no({ [&](const QString& q) {
                                         asked = q;
                                         return false;
                                     },
            {} });
        EXPECT_THROW(
            TDocFile(false, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), text), EDocFileAbort);
    }
    EXPECT_TRUE(asked.contains(text));
    EXPECT_EQ(ReadFile(text), QByteArray("just text"));
    ScopedDocFileInteraction yes({ [](const QString&) { return true; }, {} });
    {
        TDocFile doc(false, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), text);
        EXPECT_EQ(doc.Depth(), 1);
    }
    EXPECT_TRUE(CompoundFile::Parse(ReadFile(text)).Root().Child(QStringLiteral("QOR_Software")));

    // A missing file is created with the maker storage.
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.v4p"));
    {
        TDocFile doc(false, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), fresh);
    }
    EXPECT_TRUE(CompoundFile::Parse(ReadFile(fresh)).Root().Child(QStringLiteral("QOR_Software")));
}

// --- corrupted files ---

uint32_t Get32(const QByteArray& b, qsizetype at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}
void Set32(QByteArray& b, qsizetype at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}
qsizetype SectorOffset(uint32_t id)
{
    return qsizetype(id + 1) * 512;
}
qsizetype FatEntry(const QByteArray& image, uint32_t sector)
{
    return SectorOffset(Get32(image, 76 + 4 * (sector / 128))) + 4 * (sector % 128);
}

// Byte offset of the directory entry of that name (the writer puts the directory in consecutive sectors).
qsizetype DirEntry(const QByteArray& b, const QString& name)
{
    const qsizetype dir = SectorOffset(Get32(b, 48));
    for (qsizetype at = dir; at + 128 <= b.size(); at += 128) {
        const int chars = (uint8_t(b[at + 64]) | (uint8_t(b[at + 65]) << 8)) / 2 - 1;
        QString entryName;
        for (int k = 0; k < chars; ++k)
            entryName += QChar(char16_t(uint8_t(b[at + 2 * k]) | (uint8_t(b[at + 2 * k + 1]) << 8)));
        if (chars > 0 && entryName == name)
            return at;
    }
    ADD_FAILURE() << "no directory entry " << name.toStdString();
    return 0;
}

void PointStreamAt(QByteArray& b, const QString& stream, const QString& owner)
{
    Set32(b, DirEntry(b, stream) + 116, Get32(b, DirEntry(b, owner) + 116));
}

struct Corruption {
    const char* name;
    void (*apply)(QByteArray& image);
};

const Corruption kCorruptions[] = {
    { "TruncatedHeader", [](QByteArray& b) { b.truncate(300); } },
    { "TruncatedBody", [](QByteArray& b) { b.truncate(b.size() / 2); } },
    { "BadSignature", [](QByteArray& b) { b[0] = 'X'; } },
    { "BadSectorShift", [](QByteArray& b) { b[30] = 20; } },
    { "FatCountBeyondFile", [](QByteArray& b) { Set32(b, 44, 0x7FFFFFFF); } },
    { "FatSectorBeyondFile", [](QByteArray& b) { Set32(b, 76, 0x00FFFFFF); } },
    { "DirectoryStartBeyondFile", [](QByteArray& b) { Set32(b, 48, 0x00FFFFFF); } },
    { "DirectoryChainLoops",
        [](QByteArray& b) {
            const uint32_t dir = Get32(b, 48);
            Set32(b, FatEntry(b, dir), dir);
        } },
    { "BigStreamChainLoops",
        [](QByteArray& b) { Set32(b, FatEntry(b, 0), 0); } }, // sector 0 starts the 9000-byte stream
    { "BigStreamChainEndsEarly", [](QByteArray& b) { Set32(b, FatEntry(b, 0), 0xFFFFFFFE); } },
    { "MiniFatLoops",
        [](QByteArray& b) {
            const uint32_t miniFat = Get32(b, 60);
            Set32(b, SectorOffset(miniFat), 0);
        } },
    { "DirectoryTreeLoops",
        [](QByteArray& b) {
            const qsizetype root = SectorOffset(Get32(b, 48));
            Set32(b, root + 76, 0); // the root's child is the root itself
        } },
    { "SiblingLoops",
        [](QByteArray& b) {
            const qsizetype dir = SectorOffset(Get32(b, 48));
            const uint32_t child = Get32(b, dir + 76);
            Set32(b, dir + 128 * child + 68, child);
        } },
    { "ChildIndexBeyondDirectory", [](QByteArray& b) { Set32(b, SectorOffset(Get32(b, 48)) + 76, 100000); } },
    { "HugeStreamSize",
        [](QByteArray& b) {
            const qsizetype dir = SectorOffset(Get32(b, 48));
            for (int i = 1; i < 4; ++i)
                if (b[dir + 128 * i + 66] == 2)
                    Set32(b, dir + 128 * i + 120, 0xFFFFFFF0);
        } },
    { "BadNameLength", [](QByteArray& b) { b[SectorOffset(Get32(b, 48)) + 128 + 64] = char(200); } },
    { "RootIsNoRoot", [](QByteArray& b) { b[SectorOffset(Get32(b, 48)) + 66] = 1; } },
    // Entries that share a chain would each get their own copy of it: a small file could make the
    // reader hold many times its size.
    { "SmallStreamsShareAChain",
        [](QByteArray& b) { PointStreamAt(b, QStringLiteral("Other"), QStringLiteral("Small")); } },
    { "MiniStreamSharesABigStreamsSectors",
        [](QByteArray& b) { PointStreamAt(b, QStringLiteral("Root Entry"), QStringLiteral("Big")); } },
    { "DifatChainBroken",
        [](QByteArray& b) {
            Set32(b, 44, 200); // more allocation sectors than the header lists
            Set32(b, 68, 0);
            Set32(b, 72, 1);
        } },
};

class CorruptedFiles : public ::testing::TestWithParam<Corruption> { };

TEST_P(CorruptedFiles, AreRejectedCleanly)
{
    CompoundFile tree;
    tree.Root().AddChild(QStringLiteral("Big"), CompoundEntry::Stream).data = Pattern(9000, 5);
    CompoundEntry& s = tree.Root().AddChild(QStringLiteral("Store"), CompoundEntry::Storage);
    s.AddChild(QStringLiteral("Small"), CompoundEntry::Stream).data = Pattern(200, 6);
    s.AddChild(QStringLiteral("Other"), CompoundEntry::Stream).data = Pattern(70, 7);
    QByteArray image = tree.Serialize();
    ASSERT_NO_THROW(CompoundFile::Parse(image));
    GetParam().apply(image);
    EXPECT_THROW(CompoundFile::Parse(image), ECompoundFileError);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.v4p"));
    WriteFile(path, image);
    QString informed;
    ScopedDocFileInteraction inform({ {}, [&](const QString& m) { informed = m; } });
    EXPECT_THROW(TDocFile(true, QStringLiteral("VELM"), QStringLiteral("Store"), path), EFileNotProject);
}

INSTANTIATE_TEST_SUITE_P(Images, CorruptedFiles, ::testing::ValuesIn(kCorruptions),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CorruptedFilesAtRandom, NeverCrash)
{
    const QByteArray image = SampleTree().Serialize();
    std::mt19937 rng(12345);
    int rejected = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray bad = image;
        const int flips = 1 + int(rng() % 8);
        for (int k = 0; k < flips; ++k)
            bad[qsizetype(rng() % uint32_t(bad.size()))] = char(rng());
        if (round % 5 == 0)
            bad.truncate(qsizetype(rng() % uint32_t(bad.size())));
        try {
            CompoundFile::Parse(bad);
        } catch (const ECompoundFileError&) {
            ++rejected;
        }
    }
    EXPECT_GT(rejected, 0);
}

} // namespace
