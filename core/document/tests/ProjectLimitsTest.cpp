// SPDX-License-Identifier: MIT
// Projects the document refuses before it builds them: a small archive whose project XML holds tens of
// thousands of layers is refused with the memory of a small project (measured in a process of its own),
// and a project file its user may not write is not replaced by a save.
#include "DocumentFixture.h"
#include "ProjectArchive.h"
#include "ProjectXmlLimits.h"
#include "TBauteil_LSR.h"
#include "TCheckSum.h"
#include "TDane.h"
#include "TKenndaten.h"
#include "TSchicht.h"
#include "TVariante_LSR.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <zip.h>

extern char** environ;

namespace {

// Peak resident memory a refused open may take [KiB]: the test program itself (with the sanitizers'
// shadow memory) and the refusal. Opening the project of the big archive below would need gigabytes.
constexpr long kRefusalPeakKiB = 512 * 1024;

const char* const kArchiveVariable = "VELM_TEST_LARGE_ARCHIVE";
const char* const kReportVariable = "VELM_TEST_LARGE_REPORT";

class ProjectLimits : public DocumentFixture {
protected:
    // The project XML of a project whose one component holds one layer with its material's tables, split
    // around that layer: the text before it (up to and including the list's start), the layer, the rest.
    struct Parts {
        QByteArray head, layer, tail;
    };
    Parts OneLayerXml()
    {
        TlistaSchicht& layers = document.Current().Cases().At(0)->Component().Layers;
        layers.ClearItems();
        auto layer = std::make_unique<TSchicht>(1);
        layer->SetString(TSchicht::fThickness, QStringLiteral("0.01"));
        layer->Material.SetString(TDB_Material::fName, QStringLiteral("Solid brick"));
        for (int f = 1; f <= 7; ++f)
            for (int p = 0; p < 20; ++p)
                layer->Material.UserTables[f].AddPoint(QString::number(p * 0.05), QString::number(f * p));
        layers.Add(std::move(layer));
        QDir().mkpath(Path("one"));
        context.projectFileName = Path("one/one.v5p");
        QString error;
        EXPECT_EQ(document.Save(false, &error), 0) << error.toStdString();
        QTemporaryDir unpacked;
        ExtractArchive(Path("one/one.v5p"), unpacked.path());
        QFile file(QDir(unpacked.path()).filePath(state.projectXmlName));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray xml = file.readAll();
        const qsizetype list = xml.indexOf("<Layers Count=\"1\">");
        const qsizetype begin = xml.indexOf("<Layer ", list);
        const qsizetype end = xml.indexOf("</Layer>", begin) + qsizetype(sizeof "</Layer>" - 1);
        EXPECT_TRUE(list > 0 && begin > list && end > begin);
        Parts parts;
        parts.head = xml.left(begin);
        parts.layer = xml.mid(begin, end - begin);
        parts.tail = xml.mid(end);
        return parts;
    }

    // An archive as the program writes it (project XML and its checksum list) whose component holds
    // `count` copies of the layer; streamed into the archive, never held whole. The XML's size in bytes.
    qint64 WriteLayeredArchive(const QString& archive, int count)
    {
        const Parts parts = OneLayerXml();
        QByteArray head = parts.head;
        head.replace("<Layers Count=\"1\">", "<Layers Count=\"" + QByteArray::number(count) + "\">");
        zipFile zip = zipOpen64(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE);
        EXPECT_NE(zip, nullptr);
        zip_fileinfo info {};
        const QByteArray xmlName = state.projectXmlName.toUtf8();
        EXPECT_EQ(zipOpenNewFileInZip64(zip, xmlName.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                      Z_DEFLATED, Z_BEST_SPEED, 1),
            ZIP_OK);
        Crc32Mpeg2 crc;
        qint64 size = 0;
        auto put = [&](const QByteArray& bytes) {
            zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
            crc.Add(bytes);
            size += bytes.size();
        };
        put(head);
        for (int i = 1; i <= count; ++i) {
            QByteArray numbered = parts.layer;
            numbered.replace("<Layer Index=\"1\"", "<Layer Index=\"" + QByteArray::number(i) + "\"");
            put(numbered);
        }
        put(parts.tail);
        zipCloseFileInZip(zip);
        const QByteArray list = xmlName + '=' + QByteArray::number(crc.Value(), 16).toUpper() + '\n';
        EXPECT_EQ(zipOpenNewFileInZip64(zip, "~Checksum", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                      Z_DEFAULT_COMPRESSION, 0),
            ZIP_OK);
        zipWriteInFileInZip(zip, list.constData(), unsigned(list.size()));
        zipCloseFileInZip(zip);
        zipClose(zip, nullptr);
        return size;
    }

    struct ChildResult {
        bool refused = false; // the open threw
        QString message; // what it threw
        long peakKiB = 0; // peak resident memory of the process
        bool killed = false; // stopped for its memory
        bool unpacked = false; // the project XML was found in the work folder afterwards
    };
    // Opens the archive in a process of its own (this test program, running the child test below) and
    // watches its memory: a process that passes the bound is stopped, so that a fault cannot take the
    // machine's memory with it.
    ChildResult OpenInChild(const QString& archive)
    {
        const QString report = Path("report.txt");
        const std::string archiveSetting = std::string(kArchiveVariable) + '=' + archive.toStdString();
        const std::string reportSetting = std::string(kReportVariable) + '=' + report.toStdString();
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        env.push_back(const_cast<char*>(archiveSetting.c_str()));
        env.push_back(const_cast<char*>(reportSetting.c_str()));
        env.push_back(nullptr);
        std::string program = "/proc/self/exe";
        std::string filter = "--gtest_filter=ProjectLimitsChild.OpensTheArchiveItIsGiven";
        char* argv[] = { program.data(), filter.data(), nullptr };
        pid_t pid = 0;
        ChildResult result;
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()), 0);
        const std::string status = "/proc/" + std::to_string(pid) + "/status";
        int code = 0;
        rusage usage {};
        for (;;) {
            const pid_t done = wait4(pid, &code, WNOHANG, &usage);
            if (done == pid)
                break;
            std::ifstream in(status);
            for (std::string line; std::getline(in, line);)
                if (line.rfind("VmRSS:", 0) == 0 && std::atol(line.c_str() + 6) > kRefusalPeakKiB) {
                    ::kill(pid, SIGKILL);
                    result.killed = true;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        result.peakKiB = usage.ru_maxrss;
        QFile file(report);
        if (!result.killed && file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            result.refused = text.startsWith("refused");
            result.unpacked = text.contains("\nunpacked\n");
            result.message = QString::fromUtf8(text.mid(text.lastIndexOf('\n') + 1));
        }
        return result;
    }
};

} // namespace

// Runs only as the child of the test below: opens the archive it is given and reports what happened.
class ProjectLimitsChild : public DocumentFixture { };

TEST_F(ProjectLimitsChild, OpensTheArchiveItIsGiven)
{
    const char* archive = std::getenv(kArchiveVariable);
    const char* report = std::getenv(kReportVariable);
    if (!archive || !report)
        GTEST_SKIP() << "run by ProjectLimits.* in a process of its own";
    // Three lines: what happened, whether the project XML was unpacked, the message (or the layers).
    QByteArray text;
    QByteArray message;
    try {
        context.projectFileName = QString::fromUtf8(archive);
        document.Open();
        text = "opened";
        message = QByteArray::number(document.Current().Cases().At(0)->Component().Layers.Count());
    } catch (const std::exception& e) {
        text = "refused";
        message = e.what();
    }
    text += QFileInfo::exists(QDir(WorkFolder()).filePath(state.projectXmlName)) ? "\nunpacked\n"
                                                                                 : "\nclean\n";
    text += message;
    QFile file(QString::fromUtf8(report));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// 25,000 layers: a few MB packed, about 260 MB of XML. Refused by the XML's unpacked size, before anything
// is unpacked; 1,000 layers fit that size and are refused by the streaming count of the component's
// layers, before the document tree is built. Both with the memory of a small project.
TEST_F(ProjectLimits, AnArchiveOfTensOfThousandsOfLayersIsRefusedWithTheMemoryOfASmallProject)
{
    struct Row {
        int layers;
        QString reason;
    };
    const Row rows[] = {
        { 25000, QStringLiteral("unpacks to more than %1 MiB").arg(kMaxProjectXmlBytes >> 20) },
        { 1000, QStringLiteral("a component holds more than 500 layers") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layers);
        const QString archive = Path(QStringLiteral("layers%1.v5p").arg(row.layers));
        const qint64 xmlBytes = WriteLayeredArchive(archive, row.layers);
        if (row.layers == 25000) {
            EXPECT_GT(xmlBytes, kMaxProjectXmlBytes) << "an XML beyond the size bound";
        } else {
            EXPECT_LT(xmlBytes, kMaxProjectXmlBytes) << "an XML within the size bound";
        }
        const ChildResult child = OpenInChild(archive);
        EXPECT_FALSE(child.killed) << "the open passed " << kRefusalPeakKiB / 1024 << " MiB";
        EXPECT_LT(child.peakKiB, kRefusalPeakKiB);
        EXPECT_TRUE(child.refused) << child.message.toStdString();
        EXPECT_TRUE(child.message.contains(archive)) << child.message.toStdString();
        EXPECT_TRUE(child.message.contains(row.reason)) << child.message.toStdString();
        // The XML too large is not unpacked at all.
        if (row.layers == 25000) {
            EXPECT_FALSE(child.unpacked);
        }
    }
    // A component of 500 layers, the most it holds, opens.
    const QString archive = Path("layers500.v5p");
    WriteLayeredArchive(archive, 500);
    context.projectFileName = archive;
    document.Open();
    EXPECT_EQ(document.Current().Cases().At(0)->Component().Layers.Count(), 500);
}

// A save never replaces a project file its user may not write, whether the permission bits say so for
// its owner (also when the owner is the super-user, who could write it) or for a user who is not its owner.
// The refusal names the file and comes before the question whether to overwrite it; the old file stays
// byte for byte, and the project stays modified.
TEST_F(ProjectLimits, AProjectFileTheUserMayNotWriteIsNotReplaced)
{
    QDir().mkpath(Path("out"));
    const QString file = Path("out/locked.v5p");
    context.projectFileName = file;
    QString error;
    ASSERT_EQ(document.Save(false, &error), 0) << error.toStdString();
    const QByteArray xml = QFile::encodeName(file);

    struct Row {
        const char* what;
        mode_t mode;
        bool otherOwner; // the file belongs to another user (and group)
        bool refused;
    };
    const Row rows[] = {
        { "read-only for its owner", 0444, false, true },
        { "writable by its owner", 0644, false, false },
        { "another user's file, writable only by that user", 0644, true, true },
        { "another user's file, writable by everyone", 0666, true, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.otherOwner && ::geteuid() != 0)
            continue; // only the super-user gives a file away; the owner's rows show the rule
        ASSERT_EQ(::chown(xml.constData(), row.otherOwner ? 65534 : ::geteuid(),
                      row.otherOwner ? 65534 : ::getegid()),
            0);
        ASSERT_EQ(::chmod(xml.constData(), row.mode), 0);
        const QByteArray old = ReadFile(file);
        document.Current().Characteristics().SetString(TKenndaten::fProjectName, QLatin1String(row.what));
        state.modified = true;
        host.messages.clear();
        host.answers = { MessageAnswer::Yes };
        error.clear();
        const int result = document.Save(true, &error);
        if (row.refused) {
            EXPECT_NE(result, 0);
            EXPECT_TRUE(error.contains(file)) << error.toStdString();
            EXPECT_TRUE(error.contains(QLatin1String("read-only"))) << error.toStdString();
            EXPECT_TRUE(host.messages.isEmpty()) << "not asked whether to overwrite";
            EXPECT_EQ(ReadFile(file), old);
            EXPECT_TRUE(state.modified);
            EXPECT_FALSE(document.Saved().IsEqual(document.Current()));
            EXPECT_NE(ProjectFileWriteProblem(file), QString());
        } else {
            EXPECT_EQ(result, 0) << error.toStdString();
            EXPECT_FALSE(state.modified);
            struct stat status { };
            ASSERT_EQ(::stat(xml.constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, row.mode) << "the permissions are kept";
        }
        EXPECT_TRUE(QDir(Path("out"))
                        .entryList({ QStringLiteral("*.velm-save-*") }, QDir::Files | QDir::Hidden)
                        .isEmpty());
    }
}

// A project the open would refuse is not saved: 501 cases, one more than a project file may hold. The save
// says why, and neither the project file nor the work folder's project XML is replaced; the project stays
// modified. With one case less it is saved and opens again.
TEST_F(ProjectLimits, ASaveTheOpenWouldRefuseIsRefusedBeforeAnythingIsReplaced)
{
    QDir().mkpath(Path("out"));
    const QString file = Path("out/many.v5p");
    context.projectFileName = file;
    QString error;
    ASSERT_EQ(document.Save(false, &error), 0) << error.toStdString();
    const QByteArray savedFile = ReadFile(file);
    const QString workXml = QDir(WorkFolder()).filePath(state.projectXmlName);
    const QByteArray savedXml = ReadFile(workXml);

    TDane& project = document.Current();
    while (project.Cases().Count() < kMaxProjectCases + 1) {
        auto variant = std::make_unique<TVariante_LSR>();
        project.AddCase(*variant);
        project.Cases().Add(std::move(variant));
    }
    state.modified = true;
    error.clear();
    EXPECT_EQ(document.Save(false, &error), 3);
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("more than %1 cases").arg(kMaxProjectCases)))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("not saved"))) << error.toStdString();
    EXPECT_EQ(ReadFile(file), savedFile);
    EXPECT_EQ(ReadFile(workXml), savedXml);
    EXPECT_TRUE(state.modified);
    EXPECT_TRUE(QDir(Path("out"))
                    .entryList({ QStringLiteral("*.velm-save-*") }, QDir::Files | QDir::Hidden)
                    .isEmpty());

    project.Cases().Delete(kMaxProjectCases);
    error.clear();
    ASSERT_EQ(document.Save(false, &error), 0) << error.toStdString();
    document.Open();
    EXPECT_EQ(document.Current().Cases().Count(), kMaxProjectCases);
}
