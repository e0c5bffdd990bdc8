// SPDX-License-Identifier: MIT
// The checksum list and the project archive: CRC check values, the list's lines and order, packing with
// pictures and result files stored and the rest deflated, extraction back unchanged, refused member names,
// damaged and foreign files, and failed saves that leave the old archive as it was.
#include "LyingArchive.h"
#include "ProjectArchive.h"
#include "TCheckSum.h"
#include "Zip64Writer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An archive written directly by minizip with the given member names (for names the packer never makes).
void WriteRawArchive(const QString& path, const QStringList& names)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const QString& name : names) {
        zip_fileinfo info {};
        const QByteArray encoded = name.toUtf8();
        ASSERT_EQ(zipOpenNewFileInZip64(zip, encoded.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                      Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
            ZIP_OK);
        zipWriteInFileInZip(zip, "data", 4);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// An archive of one member "velm1d.xml" made by a Unix packer with the given upper attribute bits (file
// type and permissions), as other zip tools write them.
void WriteUnixMemberArchive(const QString& path, uint32_t mode)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zip_fileinfo info {};
    info.external_fa = uLong(mode) << 16;
    ASSERT_EQ(zipOpenNewFileInZip4_64(zip, "velm1d.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                  Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                  3 << 8 /* made by Unix */, 0, 0),
        ZIP_OK);
    zipWriteInFileInZip(zip, "<VELM1D/>", 9);
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
}

// Compression method of each member by name.
std::map<QString, int> Methods(const QString& path)
{
    std::map<QString, int> methods;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return methods;
    for (int s = unzGoToFirstFile(zip); s == UNZ_OK; s = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char name[256];
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        methods[QString::fromUtf8(name)] = int(info.compression_method);
    }
    unzClose(zip);
    return methods;
}

class ArchiveTest : public ::testing::Test {
protected:
    QString Work(const QString& name) const { return QDir(work.path()).filePath(name); }
    QString Out(const QString& name) const { return QDir(out.path()).filePath(name); }

    // A work folder as a save leaves it: project XML, result temp files, pictures and the checksum list.
    void FillWorkFolder()
    {
        Write(Work("velm1d.xml"), "<?xml version=\"1.0\"?><VELM1D><MaxCaseID>2</MaxCaseID></VELM1D>");
        Write(Work("V_0.tmp"), QByteArray(5000, 'v'));
        Write(Work("P_1.tmp"), QByteArray(3000, 'p'));
        Write(Work("F_0.tmp"), QByteArray(2000, 'f'));
        Write(Work("k0.png"), QByteArray("\x89PNG picture", 12));
        Write(Work("K1.JPG"), "jpeg picture");
        Write(Work("notes.txt"), "not packed");
        TCheckSum list({}, Work("~Checksum"));
        list.AddMask(QStringLiteral("*.xml"));
        list.Run();
    }
    static QStringList Masks(bool courses, bool film)
    {
        QStringList masks { QStringLiteral("velm1d.xml") };
        if (courses)
            masks << QStringLiteral("V_*.tmp") << QStringLiteral("P_*.tmp") << QStringLiteral("M_*.tmp");
        if (film)
            masks << QStringLiteral("F_*.tmp");
        masks << QStringLiteral("k*.png") << QStringLiteral("k*.gif") << QStringLiteral("k*.jpg")
              << QStringLiteral("~Checksum");
        return masks;
    }

    QTemporaryDir work;
    QTemporaryDir out;
};

} // namespace

TEST(ChecksumTest, CrcCheckValuesAndTheLineOfOneFile)
{
    const struct {
        QByteArray bytes;
        uint32_t crc;
    } rows[] = { { "abc", 0x9B73448Cu }, { "123456789", 0x0376E6E7u }, { "", 0xFFFFFFFFu } };
    for (const auto& row : rows) {
        Crc32Mpeg2 crc;
        crc.Add(row.bytes);
        EXPECT_EQ(crc.Value(), row.crc) << row.bytes.constData();
        // Fed in pieces the register runs on.
        Crc32Mpeg2 pieces;
        for (char c : row.bytes)
            pieces.Add(&c, 1);
        EXPECT_EQ(pieces.Value(), row.crc);
    }
    EXPECT_EQ(TCheckSum::Line(QStringLiteral("a.xml"), "abc"), QStringLiteral("a.xml=9B73448C"));
    // No leading zeros.
    EXPECT_EQ(TCheckSum::Line(QStringLiteral("n.xml"), "123456789"), QStringLiteral("n.xml=376E6E7"));
}

// A disk that is full when the checksum list is written (here: a file size limit of the process, which fails
// writes as a full disk does): the list is not replaced by a shortened one and the save learns of it.
TEST(ChecksumTest, AListTheDiskCannotHoldFailsAndKeepsTheOldList)
{
    QTemporaryDir dir;
    const QString list = QDir(dir.path()).filePath(QStringLiteral("~Checksum"));
    Write(QDir(dir.path()).filePath(QStringLiteral("velm1d.xml")), "<VELM1D/>");
    Write(list, "old list\n");
    TCheckSum sum({}, list);
    sum.AddMask(QStringLiteral("*.xml"));
    bool failed = false;
    {
        rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old;
        limited.rlim_cur = 5;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        try {
            sum.Run();
        } catch (const std::runtime_error&) {
            failed = true;
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(Read(list), QByteArray("old list\n"));
    sum.Run();
    EXPECT_EQ(Read(list), TCheckSum::Line(QStringLiteral("velm1d.xml"), "<VELM1D/>").toUtf8() + '\n');
}

TEST_F(ArchiveTest, TheChecksumListCoversTheXmlFilesSortedByNameIgnoringCase)
{
    Write(Work("b.xml"), "123456789");
    Write(Work("a.xml"), "abc");
    Write(Work("C.XML"), QByteArray(3000, 'x')); // larger than one block
    Write(Work("d.tmp"), "not listed");
    Write(Work("~Checksum"), "old content");
    std::vector<QString> progress;
    TCheckSum list([&](const QString& name, int) { progress.push_back(name); }, Work("~Checksum"));
    list.AddMask(QStringLiteral("*.xml"));
    list.Run();
    Crc32Mpeg2 big;
    big.Add(QByteArray(3000, 'x'));
    const QByteArray expected
        = "a.xml=9B73448C\nb.xml=376E6E7\nC.XML=" + QByteArray::number(big.Value(), 16).toUpper() + "\n";
    EXPECT_EQ(Read(Work("~Checksum")), expected);
    EXPECT_EQ(progress, (std::vector<QString> { "a.xml", "b.xml", "C.XML" }));
}

TEST_F(ArchiveTest, PackedMembersComeBackUnchangedWithPicturesAndResultFilesStoredAndTheRestDeflated)
{
    FillWorkFolder();
    const QString archive = Out("wall.v5p");
    QString error;
    ASSERT_EQ(PackArchive(archive, work.path(), Masks(true, true), error), 0) << error.toStdString();
    EXPECT_TRUE(IsZipFile(archive));
    EXPECT_EQ(ArchiveMembers(archive),
        QStringList({ "velm1d.xml", "V_0.tmp", "P_1.tmp", "F_0.tmp", "k0.png", "K1.JPG", "~Checksum" }));
    const auto methods = Methods(archive);
    EXPECT_EQ(methods.at(QStringLiteral("k0.png")), 0);
    EXPECT_EQ(methods.at(QStringLiteral("K1.JPG")), 0);
    EXPECT_EQ(methods.at(QStringLiteral("V_0.tmp")), 0);
    EXPECT_EQ(methods.at(QStringLiteral("F_0.tmp")), 0);
    EXPECT_EQ(methods.at(QStringLiteral("velm1d.xml")), Z_DEFLATED);
    // No temporary file is left beside the archive.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList({ "wall.v5p" }));

    QTemporaryDir back;
    const QStringList extracted = ExtractArchive(archive, back.path());
    EXPECT_EQ(extracted.size(), 7);
    for (const QString& name : extracted)
        EXPECT_EQ(Read(QDir(back.path()).filePath(name)), Read(Work(name))) << name.toStdString();

    // Both keep options off: only the project XML, the pictures and the checksum list.
    const QString small = Out("small.v5p");
    ASSERT_EQ(PackArchive(small, work.path(), Masks(false, false), error), 0);
    EXPECT_EQ(ArchiveMembers(small), QStringList({ "velm1d.xml", "k0.png", "K1.JPG", "~Checksum" }));

    // A standard reader lists and tests the archive, where one is installed.
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!unzip.isEmpty()) {
        QProcess process;
        process.start(unzip, { QStringLiteral("-t"), archive });
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAll().constData();
    } else if (!python.isEmpty()) {
        QProcess process;
        process.start(python,
            { QStringLiteral("-c"),
                QStringLiteral(
                    "import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); sys.exit(1 if z.testzip() else 0)"),
                archive });
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    } else {
        GTEST_SKIP() << "no standard ZIP reader installed";
    }
}

TEST_F(ArchiveTest, MembersWithFoldersOrDrivesAreRefusedAndNothingIsWritten)
{
    for (const char* bad : { "../x", "/x", "a/b", "a\\b", "c:x", "..", "." }) {
        SCOPED_TRACE(bad);
        const QString archive = Out("bad.zip");
        QFile::remove(archive);
        WriteRawArchive(archive, { QStringLiteral("good.xml"), QString::fromLatin1(bad) });
        QTemporaryDir target;
        try {
            ExtractArchive(archive, target.path());
            ADD_FAILURE() << "extracted";
        } catch (const EProjectArchive& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(bad))) << e.what();
            EXPECT_TRUE(e.Message().contains(archive)) << e.what();
        }
        EXPECT_TRUE(
            QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        EXPECT_FALSE(QFile::exists(QDir(out.path()).filePath(QStringLiteral("x"))));
    }
}

TEST_F(ArchiveTest, MembersWithoutTypeBitsArePlainFilesAndLinksOrDevicesAreRefused)
{
    const struct {
        const char* what;
        uint32_t mode;
        bool accepted;
    } rows[] = {
        { "regular file", 0100644, true },
        { "permissions only (Python's zipfile)", 0600, true },
        { "no bits at all", 0, true },
        { "symbolic link", 0120777, false },
        { "character device", 0020644, false },
        { "named pipe", 0010644, false },
        { "folder", 0040755, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString archive = Out("typed.zip");
        QFile::remove(archive);
        WriteUnixMemberArchive(archive, row.mode);
        QTemporaryDir target;
        try {
            EXPECT_EQ(ExtractArchive(archive, target.path()), QStringList { QStringLiteral("velm1d.xml") });
            EXPECT_TRUE(row.accepted) << "extracted";
            EXPECT_EQ(Read(QDir(target.path()).filePath(QStringLiteral("velm1d.xml"))), "<VELM1D/>");
        } catch (const EProjectArchive& e) {
            EXPECT_FALSE(row.accepted) << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("no regular file"))) << e.what();
        }
    }
}

TEST_F(ArchiveTest, ASaveKeepsTheFilesPermissionsWritesThroughALinkAndClearsLeftOvers)
{
    FillWorkFolder();
    QString error;
    // A private project stays private.
    const QString archive = Out("wall.v5p");
    ASSERT_EQ(PackArchive(archive, work.path(), Masks(false, false), error), 0) << error.toStdString();
    ASSERT_TRUE(QFile::setPermissions(archive, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_EQ(PackArchive(archive, work.path(), Masks(true, false), error), 0) << error.toStdString();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile::permissions(archive) & others);
    EXPECT_TRUE(QFile::permissions(archive) & QFileDevice::WriteOwner);

    // Saved through a link: the link stays and the file it points to is the new archive.
    const QString link = Out("link.v5p");
    ASSERT_TRUE(QFile::link(archive, link));
    ASSERT_EQ(PackArchive(link, work.path(), Masks(true, true), error), 0) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(Methods(archive).count(QStringLiteral("F_0.tmp")));

    // Temporary archives that no save holds go with the next save, old or just written; those of another
    // archive stay.
    const QString stale = Out("wall.v5p.velm-save-Ab12Cd");
    const QString fresh = Out("wall.v5p.velm-save-Ef34Gh");
    const QString other = Out("other.v5p.velm-save-Ab12Cd");
    Write(stale, "left over");
    Write(fresh, "left over just now");
    Write(other, "another archive's");
    {
        QFile old(stale);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(PackArchive(archive, work.path(), Masks(false, false), error), 0) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_TRUE(QFileInfo::exists(other));
}

// A save killed before its archive was complete leaves its temporary file; the next save of that archive
// removes it, while the temporary file of a save running in another process meanwhile stays.
TEST_F(ArchiveTest, TheNextSaveRemovesWhatAKilledSaveLeftAndKeepsASaveInProgress)
{
    FillWorkFolder();
    const QString archive = Out("wall.v5p");
    auto temporaries = [&] {
        return QDir(out.path())
            .entryList({ QStringLiteral("wall.v5p.velm-save-*") }, QDir::Files | QDir::Hidden | QDir::System);
    };
    // A save in a child process; `beforeRename` runs there once its temporary archive is written.
    auto saveInChild = [&](const std::function<bool()>& beforeRename) {
        const pid_t child = ::fork();
        if (child == 0) {
            QString error;
            ::_exit(PackArchive(archive, work.path(), Masks(true, true), error, beforeRename) == 0 ? 0 : 1);
        }
        return child;
    };

    // A save that waits before its rename until the test lets it go on.
    int toTest[2];
    int toSave[2];
    ASSERT_EQ(::pipe(toTest), 0);
    ASSERT_EQ(::pipe(toSave), 0);
    const pid_t running = saveInChild([&] {
        char c = 'w';
        if (::write(toTest[1], &c, 1) != 1 || ::read(toSave[0], &c, 1) != 1)
            return false;
        return c == 'r';
    });
    ASSERT_GT(running, 0);
    // The child's ends: a save that ends early closes the pipe instead of leaving the test waiting.
    ::close(toTest[1]);
    ::close(toSave[0]);
    // A failed check does not leave the waiting save behind.
    struct Reaper {
        pid_t child;
        ~Reaper()
        {
            if (::waitpid(child, nullptr, WNOHANG) == 0) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
            }
        }
    } reaper { running };
    char c = 0;
    ASSERT_EQ(::read(toTest[0], &c, 1), 1);
    const QStringList inProgress = temporaries();
    ASSERT_EQ(inProgress.size(), 1);

    // A save killed with its temporary archive written.
    const pid_t killed = saveInChild([] {
        ::raise(SIGKILL);
        return true;
    });
    ASSERT_GT(killed, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(temporaries().size(), 2);

    QString error;
    ASSERT_EQ(PackArchive(archive, work.path(), Masks(false, false), error), 0) << error.toStdString();
    EXPECT_EQ(temporaries(), inProgress);
    EXPECT_EQ(ArchiveMembers(archive), QStringList({ "velm1d.xml", "k0.png", "K1.JPG", "~Checksum" }));

    // The running save completes and replaces the archive; nothing is left.
    c = 'r';
    ASSERT_EQ(::write(toSave[1], &c, 1), 1);
    ASSERT_EQ(::waitpid(running, &status, 0), running);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(toTest[0]);
    ::close(toSave[1]);
    EXPECT_TRUE(temporaries().isEmpty());
    EXPECT_TRUE(ArchiveMembers(archive).contains(QStringLiteral("F_0.tmp")));
}

// An archive a save writes past 4 GiB opens again. The work folder holds a film file of the largest size a
// member may have (4 GiB, a sparse file): its sizes need the ZIP64 fields, and the members after it have
// their local headers past 4 GiB. They are read back as the open reads them: first the project XML and the
// checksum list, then the others. (The film itself is not unpacked again: that would only write another
// 4 GiB.)
TEST_F(ArchiveTest, AnArchivePast4GiBThatASaveWritesOpensAgain)
{
    const qint64 needed = kMaxArchiveMemberBytes + (qint64(1) << 30);
    if (QStorageInfo(out.path()).bytesAvailable() < needed)
        GTEST_SKIP() << "needs " << (needed >> 30) << " GiB of free disk in " << out.path().toStdString();
    FillWorkFolder();
    {
        QFile film(Work("F_0.tmp"));
        ASSERT_TRUE(film.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(film.seek(kMaxArchiveMemberBytes - 4)); // the rest is a hole
        ASSERT_EQ(film.write("film", 4), 4);
    }
    const QString archive = Out("large.v5p");
    QString error;
    ASSERT_EQ(PackArchive(archive, work.path(), Masks(true, true), error), 0) << error.toStdString();
    EXPECT_GT(QFileInfo(archive).size(), kMaxArchiveMemberBytes);
    EXPECT_EQ(ArchiveMembers(archive),
        QStringList({ "velm1d.xml", "V_0.tmp", "P_1.tmp", "F_0.tmp", "k0.png", "K1.JPG", "~Checksum" }));

    QTemporaryDir target;
    const QStringList first { "velm1d.xml", "~Checksum" };
    const QStringList others { "V_0.tmp", "P_1.tmp", "k0.png", "K1.JPG" };
    try {
        EXPECT_EQ(ExtractArchive(
                      archive, target.path(), {}, [&](const QString& name) { return first.contains(name); }),
            first);
        EXPECT_EQ(ExtractArchive(
                      archive, target.path(), {}, [&](const QString& name) { return others.contains(name); }),
            others);
    } catch (const EProjectArchive& e) {
        ADD_FAILURE() << e.what();
    }
    for (const QString& name : first + others)
        EXPECT_EQ(Read(QDir(target.path()).filePath(name)), Read(Work(name))) << name.toStdString();
    QFile::remove(archive);
}

// ZIP64 archives as other packers write them open: stored members of zeros (holes of a sparse file) carry
// the project's members past 2 or 4 GiB, and the directory past them is found through the ZIP64 end record.
// The fillers are not unpacked (the open takes only the members it knows), so nothing large is read.
TEST_F(ArchiveTest, Zip64ArchivesOfOtherPackersOpen)
{
    const quint64 GiB = quint64(1) << 30;
    const struct {
        const char* what;
        quint64 offsetLimit;
        std::vector<quint64> fillers; // [byte]
    } rows[] = {
        { "offsets past 2 GiB in ZIP64 fields", 0x7FFFFFFFu, { 2 * GiB + (8u << 20) } },
        { "ZIP64 fields only past 4 GiB", 0xFFFFFFFEu, { 2 * GiB + GiB / 4, 2 * GiB + GiB / 4 } },
        { "a member of more than 4 GiB before the others", 0xFFFFFFFEu, { 4 * GiB + (1u << 20) } },
    };
    const QByteArray xml = "<?xml version=\"1.0\"?><VELM1D><MaxCaseID>2</MaxCaseID></VELM1D>";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString archive = Out("foreign.v5p");
        {
            Zip64Writer zip(archive, row.offsetLimit);
            zip.Add("k0000.png", "first picture");
            int n = 0;
            for (quint64 size : row.fillers)
                zip.AddZeros(QStringLiteral("k%1.png").arg(++n, 4, 10, QLatin1Char('0')).toLatin1(), size);
            zip.Add("k0255.png", "a picture past the fillers");
            zip.Add("velm1d.xml", xml);
            zip.Add("~Checksum", TCheckSum::Line(QStringLiteral("velm1d.xml"), xml).toUtf8() + '\n');
            zip.Finish();
        }
        ASSERT_GT(QFileInfo(archive).size(), qint64(2 * GiB));
        EXPECT_EQ(ArchiveMembers(archive).size(), qsizetype(row.fillers.size() + 4));
        QTemporaryDir target;
        const QStringList wanted { "k0000.png", "k0255.png", "velm1d.xml", "~Checksum" };
        try {
            EXPECT_EQ(ExtractArchive(archive, target.path(), {},
                          [&](const QString& name) { return wanted.contains(name); }),
                wanted);
        } catch (const EProjectArchive& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(Read(QDir(target.path()).filePath("k0255.png")), "a picture past the fillers");
        EXPECT_EQ(Read(QDir(target.path()).filePath("velm1d.xml")), xml);
        QFile::remove(archive);
    }
}

TEST_F(ArchiveTest, AMemberThatUnpacksFarBeyondItsPackedSizeIsRefusedBeforeItIsWritten)
{
    // 80 MiB of one byte pack to some 80 kB: a ratio no project's results reach.
    const QString archive = Out("bomb.zip");
    zipFile zip = zipOpen64(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zip_fileinfo info {};
    ASSERT_EQ(zipOpenNewFileInZip64(
                  zip, "F_0.tmp", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_BEST_COMPRESSION, 1),
        ZIP_OK);
    const QByteArray block(1 << 20, '\0');
    for (int i = 0; i < 80; ++i)
        zipWriteInFileInZip(zip, block.constData(), unsigned(block.size()));
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
    QTemporaryDir target;
    try {
        ExtractArchive(archive, target.path());
        ADD_FAILURE() << "extracted";
    } catch (const EProjectArchive& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("F_0.tmp"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("times its packed size"))) << e.what();
    }
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files).isEmpty());
}

// Headers that overstate a member's packed size do not lift the bound of the packing ratio: the ratio is
// taken against the packed bytes actually read, and the archive file's own size bounds them. A member of
// 256 MiB of zeros whose headers claim 16 MiB packed, in an archive of some 3 MB (a ratio of 80 by the
// archive's size, about a thousand in truth), is refused once 64 MiB of it are unpacked; the same member in
// a small archive is refused by the archive's size before anything is written; and members each too small
// for a member's ratio to be checked that together unpack to a thousand times the archive are refused.
// Nothing of a refused member stays in the folder, and no file there grows past 64 MiB.
TEST_F(ArchiveTest, APackingRatioHiddenBehindOverstatedSizesIsRefused)
{
    struct Row {
        const char* what;
        qint64 zeros; // of the lying member
        int padding; // bytes of a stored member after it
        int honest; // further members of 40 MiB of zeros each, with their true sizes
        const char* reason;
    };
    const Row rows[] = {
        { "a member of 256 MiB that claims 16 MiB packed, in an archive of 3 MB", qint64(256) << 20, 3 << 20,
            0, "times its packed size" },
        { "a member of 256 MiB that claims 16 MiB packed, in an archive of 300 kB", qint64(256) << 20,
            1 << 16, 0, "times its packed size" },
        { "three members of 40 MiB", qint64(40) << 20, 1 << 16, 2, "times the size of the archive" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString archive = Out(QStringLiteral("lying.zip"));
        QFile::remove(archive);
        WriteLyingArchive(archive, QStringLiteral("F_0.tmp"), row.zeros, 16u << 20,
            { { QStringLiteral("k0.png"), QByteArray(row.padding, 'p') } });
        if (row.honest > 0) {
            zipFile zip = zipOpen64(QFile::encodeName(archive).constData(), APPEND_STATUS_ADDINZIP);
            ASSERT_NE(zip, nullptr);
            const QByteArray block(1 << 20, '\0');
            for (int m = 1; m <= row.honest; ++m) {
                zip_fileinfo info {};
                const QByteArray name = "V_" + QByteArray::number(m) + ".tmp";
                ASSERT_EQ(zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_BEST_COMPRESSION, 0),
                    ZIP_OK);
                for (int i = 0; i < 40; ++i)
                    zipWriteInFileInZip(zip, block.constData(), unsigned(block.size()));
                zipCloseFileInZip(zip);
            }
            ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
        }
        QTemporaryDir target;
        try {
            ExtractArchive(archive, target.path());
            ADD_FAILURE() << "extracted";
        } catch (const EProjectArchive& e) {
            EXPECT_TRUE(e.Message().contains(archive)) << e.what();
            EXPECT_TRUE(e.Message().contains(QLatin1String(row.reason))) << e.what();
        }
        for (const QString& name : QDir(target.path()).entryList(QDir::Files))
            EXPECT_LE(QFileInfo(QDir(target.path()).filePath(name)).size(), qint64(64) << 20)
                << name.toStdString();
    }
}

// Members the caller does not want are skipped unread: they pass no bound, and nothing of them is written.
TEST_F(ArchiveTest, MembersTheCallerDoesNotWantAreNotUnpacked)
{
    const QString archive = Out(QStringLiteral("extra.zip"));
    WriteLyingArchive(archive, QStringLiteral("F_9.tmp"), qint64(256) << 20, 16u << 20,
        { { QStringLiteral("velm1d.xml"), QByteArray("<VELM1D/>") } });
    QTemporaryDir target;
    const QStringList written = ExtractArchive(
        archive, target.path(), {}, [](const QString& name) { return name == QStringLiteral("velm1d.xml"); });
    EXPECT_EQ(written, QStringList { QStringLiteral("velm1d.xml") });
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList { QStringLiteral("velm1d.xml") });
}

// A save through a chain of links with relative targets ("top" to "a/mid" to "../b/real") writes the file
// at the chain's end and keeps every link.
TEST_F(ArchiveTest, ASaveThroughAChainOfLinksWritesItsEndAndKeepsEveryLink)
{
    FillWorkFolder();
    ASSERT_TRUE(QDir(out.path()).mkpath(QStringLiteral("a")));
    ASSERT_TRUE(QDir(out.path()).mkpath(QStringLiteral("b")));
    Write(Out("b/real.v5p"), "old archive");
    ASSERT_EQ(::symlink("../b/real.v5p", QFile::encodeName(Out("a/mid.v5p")).constData()), 0);
    ASSERT_EQ(::symlink("a/mid.v5p", QFile::encodeName(Out("top.v5p")).constData()), 0);
    QString error;
    ASSERT_EQ(PackArchive(Out("top.v5p"), work.path(), Masks(true, false), error), 0) << error.toStdString();
    EXPECT_TRUE(QFileInfo(Out("top.v5p")).isSymLink());
    EXPECT_TRUE(QFileInfo(Out("a/mid.v5p")).isSymLink());
    EXPECT_TRUE(IsZipFile(Out("b/real.v5p")));
    EXPECT_TRUE(ArchiveMembers(Out("b/real.v5p")).contains(QStringLiteral("V_0.tmp")));
    EXPECT_EQ(QDir(Out("a")).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList { "mid.v5p" });
    EXPECT_EQ(QDir(Out("b")).entryList(QDir::Files | QDir::Hidden), QStringList { "real.v5p" });
}

TEST_F(ArchiveTest, ForeignAndDamagedFilesFailNamingTheArchive)
{
    Write(Out("project.v5p"), "<?xml version=\"1.0\"?><VELM1D/>");
    Write(Out("short.v5p"), "PK");
    EXPECT_FALSE(IsZipFile(Out("project.v5p")));
    EXPECT_FALSE(IsZipFile(Out("short.v5p")));
    EXPECT_FALSE(IsZipFile(Out("missing.v5p")));
    EXPECT_THROW(ExtractArchive(Out("project.v5p"), out.path()), EProjectArchive);

    FillWorkFolder();
    const QString archive = Out("wall.v5p");
    QString error;
    ASSERT_EQ(PackArchive(archive, work.path(), Masks(true, false), error), 0);
    QByteArray bytes = Read(archive);
    // Damage the deflated data of the large course file (it lies after the first members' headers).
    const qsizetype at = bytes.indexOf("V_0.tmp") + 40;
    for (qsizetype i = at; i < at + 16 && i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    const QString damaged = Out("damaged.v5p");
    Write(damaged, bytes);
    QTemporaryDir target;
    try {
        ExtractArchive(damaged, target.path());
        ADD_FAILURE() << "extracted";
    } catch (const EProjectArchive& e) {
        EXPECT_TRUE(e.Message().contains(damaged)) << e.what();
    }
}

TEST_F(ArchiveTest, AFailedSaveLeavesTheOldArchiveAndNoTemporaryFile)
{
    FillWorkFolder();
    const QString archive = Out("wall.v5p");
    Write(archive, "old archive");
    QString error;
    // A failure just before the old file would be replaced.
    EXPECT_NE(PackArchive(archive, work.path(), Masks(true, true), error, [] { return false; }), 0);
    EXPECT_TRUE(error.contains(archive)) << error.toStdString();
    EXPECT_EQ(Read(archive), "old archive");
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList({ "wall.v5p" }));
}

TEST_F(ArchiveTest, ASaveIntoAFolderThatCannotBeWrittenLeavesTheOldArchive)
{
    FillWorkFolder();
    QString error;
    QTemporaryDir locked;
    const QString lockedArchive = QDir(locked.path()).filePath(QStringLiteral("wall.v5p"));
    Write(lockedArchive, "old archive");
    QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool writable = QFileInfo(locked.path()).isWritable()
        && QFile(QDir(locked.path()).filePath("probe")).open(QIODevice::WriteOnly);
    if (!writable) {
        error.clear();
        EXPECT_NE(PackArchive(lockedArchive, work.path(), Masks(true, true), error), 0);
        EXPECT_TRUE(error.contains(lockedArchive)) << error.toStdString();
        EXPECT_EQ(Read(lockedArchive), "old archive");
    }
    QFile::remove(QDir(locked.path()).filePath(QStringLiteral("probe")));
    QFile::setPermissions(
        locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (writable)
        GTEST_SKIP() << "running with rights that write into a read-only folder";
}
