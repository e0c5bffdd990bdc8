// SPDX-License-Identifier: MIT
// Projects the document refuses before it builds them: a small archive whose project XML holds tens of
// thousands of layers, a list of millions of points or millions of elements the records do not know is
// refused with the memory of a small project (measured in a process of its own), and a project file its
// user may not write is not replaced by a save.
#include "../../database/tests/OtherUser.h"
#include "../../xml/tests/DoctypeProjects.h"
#include "../../xml/tests/InvalidEncodings.h"
#include "DocumentFixture.h"
#include "ProjectArchive.h"
#include "ProjectXmlLimits.h"
#include "TBauteil_LSR.h"
#include "TCheckSum.h"
#include "TDane.h"
#include "TKenndaten.h"
#include "TKlima_LSR.h"
#include "TPTFiler.h"
#include "TSchicht.h"
#include "TVariante_LSR.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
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
    // The project XML of the fixture's project as a save writes it.
    QByteArray SavedXml()
    {
        QDir().mkpath(Path("one"));
        context.projectFileName = Path("one/one.v5p");
        QString error;
        EXPECT_EQ(document.Save(false, &error), 0) << error.toStdString();
        QTemporaryDir unpacked;
        ExtractArchive(Path("one/one.v5p"), unpacked.path());
        QFile file(QDir(unpacked.path()).filePath(state.projectXmlName));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // An archive as the program writes it (project XML and its checksum list) whose XML is streamed into
    // it piece by piece, never held whole.
    class StreamedArchive {
    public:
        StreamedArchive(const QString& archive, const QString& xmlName)
            : m_xmlName(xmlName.toUtf8())
            , m_zip(zipOpen64(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE))
        {
            EXPECT_NE(m_zip, nullptr);
            zip_fileinfo info {};
            EXPECT_EQ(zipOpenNewFileInZip64(m_zip, m_xmlName.constData(), &info, nullptr, 0, nullptr, 0,
                          nullptr, Z_DEFLATED, Z_BEST_SPEED, 1),
                ZIP_OK);
        }
        void Put(const QByteArray& bytes)
        {
            zipWriteInFileInZip(m_zip, bytes.constData(), unsigned(bytes.size()));
            m_crc.Add(bytes);
            m_size += bytes.size();
        }
        // Completes the archive with the checksum list; answers the XML's size in bytes.
        qint64 Close()
        {
            zipCloseFileInZip(m_zip);
            const QByteArray list = m_xmlName + '=' + QByteArray::number(m_crc.Value(), 16).toUpper() + '\n';
            zip_fileinfo info {};
            EXPECT_EQ(zipOpenNewFileInZip64(m_zip, "~Checksum", &info, nullptr, 0, nullptr, 0, nullptr,
                          Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                ZIP_OK);
            zipWriteInFileInZip(m_zip, list.constData(), unsigned(list.size()));
            zipCloseFileInZip(m_zip);
            zipClose(m_zip, nullptr);
            return m_size;
        }

    private:
        QByteArray m_xmlName;
        zipFile m_zip;
        Crc32Mpeg2 m_crc;
        qint64 m_size = 0;
    };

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
        const QByteArray xml = SavedXml();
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
        StreamedArchive zip(archive, state.projectXmlName);
        zip.Put(head);
        for (int i = 1; i <= count; ++i) {
            QByteArray numbered = parts.layer;
            numbered.replace("<Layer Index=\"1\"", "<Layer Index=\"" + QByteArray::number(i) + "\"");
            zip.Put(numbered);
        }
        zip.Put(parts.tail);
        return zip.Close();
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
    // Opens the archive in a child process and expects it refused within the memory bound, naming the
    // archive and the reason.
    ChildResult ExpectRefusedInChild(const QString& archive, const QString& reason)
    {
        const ChildResult child = OpenInChild(archive);
        EXPECT_FALSE(child.killed) << "the open passed " << kRefusalPeakKiB / 1024 << " MiB";
        EXPECT_LT(child.peakKiB, kRefusalPeakKiB);
        EXPECT_TRUE(child.refused) << child.message.toStdString();
        EXPECT_TRUE(child.message.contains(archive)) << child.message.toStdString();
        EXPECT_TRUE(child.message.contains(reason)) << child.message.toStdString();
        return child;
    }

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
        // The peak is the child's own high-water mark (VmHWM), seen while it runs and reported by it at
        // its end. The resource usage that wait4 answers would not do: the spawn shares this process's
        // memory until the exec, and the kernel keeps this process's peak as the child's.
        for (;;) {
            const pid_t done = waitpid(pid, &code, WNOHANG);
            if (done == pid)
                break;
            std::ifstream in(status);
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("VmHWM:", 0) == 0)
                    result.peakKiB = std::max(result.peakKiB, std::atol(line.c_str() + 6));
                if (line.rfind("VmRSS:", 0) == 0 && std::atol(line.c_str() + 6) > kRefusalPeakKiB) {
                    ::kill(pid, SIGKILL);
                    result.killed = true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        QFile file(report);
        if (!result.killed && file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            result.refused = text.startsWith("refused");
            result.unpacked = text.contains("\nunpacked\n");
            const qsizetype peak = text.indexOf("\npeak ");
            if (peak >= 0)
                result.peakKiB = std::max(result.peakKiB, std::atol(text.constData() + peak + 6));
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
    // Four lines: what happened, whether the project XML was unpacked, the peak resident memory of this
    // process [KiB], the message (or the layers).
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
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            text += "peak " + QByteArray::number(qlonglong(std::atol(line.c_str() + 6))) + '\n';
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
        const ChildResult child = ExpectRefusedInChild(archive, row.reason);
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

// The program writes no DOCTYPE. A project XML that declares one, with an entity of 4,000 characters
// referred to 100,000 times or sixteen attribute defaults of 4,000 characters on 20,000 elements, packs to a
// few kB and expands to gigabytes: the streaming pass refuses it at its prolog, before anything it declares
// is expanded, naming the declarations.
TEST_F(ProjectLimits, AProjectXmlThatDeclaresADoctypeIsRefusedBeforeAnythingIsExpanded)
{
    const std::vector<DoctypeProject> projects = DoctypeProjects(SavedXml());
    ASSERT_EQ(projects.size(), 2u);
    int n = 0;
    for (const DoctypeProject& row : projects) {
        SCOPED_TRACE(row.name);
        QByteArray hostile = row.xml;
        const QString archive = Path(QStringLiteral("doctype-%1.v5p").arg(++n));
        StreamedArchive zip(archive, state.projectXmlName);
        zip.Put(hostile);
        zip.Close();
        EXPECT_LT(QFileInfo(archive).size(), qint64(64) << 10) << "a small archive";
        const ChildResult child = ExpectRefusedInChild(archive, QString::fromLatin1(row.named));
        EXPECT_TRUE(child.message.contains(QStringLiteral("DOCTYPE and entity declarations are not allowed")))
            << child.message.toStdString();
        EXPECT_TRUE(child.message.contains(QStringLiteral("(line 2)"))) << child.message.toStdString();

        // The pass itself, on the XML alone.
        QBuffer buffer(&hostile);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        qint64 line = 0;
        EXPECT_TRUE(ProjectXmlLimitProblem(buffer, hostile.size(), &line).contains(QLatin1String(row.named)));
        EXPECT_EQ(line, 2);
    }
}

// The same behind a declaration that switches the parser to another encoding: the DOCTYPE's parameter
// entities, referred to 100,000 times inside it, would be expanded while the parser reads the declaration.
// The pass reads the text as the parser would and refuses it at its prolog.
TEST_F(ProjectLimits, AProjectXmlThatDeclaresADoctypeInTheEncodingItsDeclarationNamesIsRefused)
{
    const std::vector<DoctypeProject> projects = SwitchedDoctypeProjects(SavedXml());
    ASSERT_EQ(projects.size(), SwitchedEncodings().size());
    for (const DoctypeProject& row : projects) {
        SCOPED_TRACE(row.name);
        QByteArray hostile = row.xml;
        ASSERT_FALSE(hostile.isEmpty());
        const QString archive = Path(QStringLiteral("switched-%1.v5p").arg(QLatin1String(row.name)));
        StreamedArchive zip(archive, state.projectXmlName);
        zip.Put(hostile);
        zip.Close();
        EXPECT_LT(QFileInfo(archive).size(), qint64(64) << 10) << "a small archive";
        const ChildResult child = ExpectRefusedInChild(archive, QString::fromLatin1(row.named));
        EXPECT_TRUE(child.message.contains(QStringLiteral("DOCTYPE and entity declarations are not allowed")))
            << child.message.toStdString();
        EXPECT_TRUE(child.message.contains(QStringLiteral("(line 2)"))) << child.message.toStdString();

        QBuffer buffer(&hostile);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        qint64 line = 0;
        EXPECT_TRUE(ProjectXmlLimitProblem(buffer, hostile.size(), &line).contains(QLatin1String(row.named)));
        EXPECT_EQ(line, 2);
    }
}

// The project the program saves (its name outside ASCII), rewritten in each encoding real files use, passes
// the pass with the same case count, opens, and saves again as the same XML.
TEST_F(ProjectLimits, AProjectXmlInACodePageOrAWiderEncodingOpensWithTheSameValues)
{
    const QString name = QStringLiteral("Wärme Süd, Größe ±2 °C");
    document.Current().Characteristics().SetString(TKenndaten::fProjectName, name);
    const QByteArray xml = SavedXml();
    ASSERT_TRUE(xml.contains(name.toUtf8()));
    const qsizetype declarationEnd = xml.indexOf("?>") + 2;
    ASSERT_GT(declarationEnd, 2);
    const QString rest = QString::fromUtf8(xml.mid(declarationEnd));
    const int caseCount = document.Current().Cases().Count();
    const struct {
        const char* declared;
        const char* written;
        bool mark;
    } rows[] = {
        { "ISO-8859-1", "ISO-8859-1", false },
        { "windows-1252", "windows-1252", false },
        { "UTF-16", "UTF-16LE", true },
        { "UTF-32", "UTF-32BE", true },
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.declared);
        const QString text
            = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(row.declared))
            + rest;
        QStringEncoder encoder(
            row.written, row.mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        QByteArray bytes = encoder.encode(text);
        ASSERT_FALSE(encoder.hasError());
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        int cases = 0;
        EXPECT_TRUE(ProjectXmlLimitProblem(buffer, bytes.size(), nullptr, &cases).isEmpty());
        EXPECT_EQ(cases, caseCount);
        const QString archive = Path(QStringLiteral("encoded-%1.v5p").arg(++n));
        StreamedArchive zip(archive, state.projectXmlName);
        zip.Put(bytes);
        zip.Close();
        context.projectFileName = archive;
        document.Open();
        EXPECT_EQ(document.Current().Characteristics().GetString(TKenndaten::fProjectName), name);
        EXPECT_EQ(document.Current().Cases().Count(), caseCount);
        EXPECT_EQ(SavedXml(), xml);
    }
}

// A project XML with bytes that are not valid in its encoding (its name "Müller" spoiled) would be read with
// U+FFFD in their place, and a save would keep that for good: the open refuses it, naming the archive and
// the line, and leaves the archive as it was.
TEST_F(ProjectLimits, AProjectXmlWithBytesNotValidInItsEncodingIsRefusedAtTheirLine)
{
    document.Current().Characteristics().SetString(TKenndaten::fProjectName, QStringLiteral("Müller"));
    const QByteArray xml = SavedXml();
    const std::vector<InvalidEncoding> rows
        = InvalidEncodings(QString::fromUtf8(xml), QStringLiteral("Müller"));
    ASSERT_EQ(rows.size(), 6u);
    int n = 0;
    for (const InvalidEncoding& row : rows) {
        SCOPED_TRACE(row.what);
        QByteArray bytes = row.bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        qint64 line = 0;
        EXPECT_TRUE(ProjectXmlLimitProblem(buffer, bytes.size(), &line)
                        .startsWith(QStringLiteral("its content is incorrectly encoded")));
        EXPECT_EQ(line, row.line);

        const QString archive = Path(QStringLiteral("invalid-%1.v5p").arg(++n));
        StreamedArchive zip(archive, state.projectXmlName);
        zip.Put(bytes);
        zip.Close();
        const QByteArray before = [&] {
            QFile file(archive);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        context.projectFileName = archive;
        QString message;
        try {
            document.Open();
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
        for (const QString& part :
            { archive, QStringLiteral("incorrectly encoded"), QStringLiteral("(line %1)").arg(row.line) })
            EXPECT_TRUE(message.contains(part)) << part.toStdString() << " in: " << message.toStdString();
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }
}

// A list of millions of points, and millions of small elements the records do not know: a few MB packed,
// 100 to 160 MB of XML within its size and element bounds, gigabytes as a document tree. The streaming
// pass refuses each before the tree is built and names the bound: the left climate's moisture load list
// and a flat block by the items one element holds (the records' text for a list too long), a block in
// groups of a thousand (within every count) by the memory its tree would take, with one short attribute
// per element and with random text.
TEST_F(ProjectLimits, AListOrABlockOfMillionsOfElementsIsRefusedWithTheMemoryOfASmallProject)
{
    const QByteArray xml = SavedXml();
    const qsizetype climate = xml.indexOf("<ClimateLeft>");
    const qsizetype listBegin = xml.indexOf("<MoistureLoad ", climate);
    const qsizetype listEnd = xml.indexOf("</MoistureLoad>", listBegin);
    const qsizetype rootEnd = xml.lastIndexOf("</VELM1D>");
    ASSERT_TRUE(climate > 0 && listBegin > climate && listEnd > listBegin && rootEnd > listEnd);
    qint64 ownElements = 0;
    for (QXmlStreamReader r(xml); !r.atEnd();)
        ownElements += r.readNext() == QXmlStreamReader::StartElement;
    const qint64 ownPoints = xml.mid(listBegin, listEnd - listBegin).count("<XY ");
    // The elements a block below the root may hold besides its own, up to the element bound.
    const qint64 blockRoom = kMaxProjectXmlElements - ownElements - 1;

    enum class Layout { Points, FlatBlock, GroupedBlock, RandomTextBlock };
    // The moisture load list of `points` points in place of the project's own; written a megabyte at a time.
    auto writePoints = [&](const QString& archive, int points) {
        StreamedArchive zip(archive, state.projectXmlName);
        zip.Put(xml.left(listBegin) + "<MoistureLoad Count=\"" + QByteArray::number(points) + "\">\n");
        std::vector<char> chunk(1 << 20);
        size_t used = 0;
        for (int i = 1; i <= points; ++i) {
            char number[16];
            const auto digits = size_t(std::to_chars(number, number + sizeof number, i).ptr - number);
            auto add = [&](const char* text, size_t size) {
                std::memcpy(chunk.data() + used, text, size);
                used += size;
            };
            add("<XY Index=\"", 11);
            add(number, digits);
            add("\" X=\"", 5);
            add(number, digits);
            add("\" Y=\"2\"/>\n", 10);
            if (used > chunk.size() - 64 || i == points) {
                zip.Put(QByteArray::fromRawData(chunk.data(), qsizetype(used)));
                used = 0;
            }
        }
        zip.Put(xml.mid(listEnd));
        return zip.Close();
    };
    // A block of elements of one attribute each before the root's end, the block holding them directly
    // or in groups of a thousand; the attribute's value a digit or 30 random letters.
    auto writeBlock = [&](const QString& archive, bool grouped, bool randomText) {
        StreamedArchive zip(archive, state.projectXmlName);
        zip.Put(xml.left(rootEnd) + "<Unknown>\n");
        const qint64 groups = grouped ? blockRoom / 1001 + 1 : 0;
        const qint64 items = blockRoom - groups;
        // Random letters: a megabyte of them drawn once, each value a window of it at a random place.
        quint64 random = 88172645463325252ULL;
        auto next = [&random] {
            random ^= random << 13;
            random ^= random >> 7;
            random ^= random << 17;
            return random;
        };
        QByteArray letters(randomText ? 1 << 20 : 0, Qt::Uninitialized);
        for (char& c : letters)
            c = char('a' + next() % 26);
        QByteArray element = "<u a=\"" + QByteArray(randomText ? 30 : 1, '1') + "\"/>\n";
        QByteArray thousand;
        for (qint64 done = 0; done < items; done += 1000) {
            const qint64 count = std::min<qint64>(1000, items - done);
            if (randomText || thousand.isEmpty() || count < 1000) {
                thousand.clear();
                if (grouped)
                    thousand += "<g>\n";
                for (qint64 i = 0; i < count; ++i) {
                    if (randomText)
                        std::memcpy(
                            element.data() + 6, letters.constData() + next() % (letters.size() - 30), 30);
                    thousand += element;
                }
                if (grouped)
                    thousand += "</g>\n";
            }
            zip.Put(thousand);
        }
        zip.Put("</Unknown>\n" + xml.mid(rootEnd));
        return zip.Close();
    };

    struct Row {
        const char* what;
        Layout layout;
        QString reason;
    };
    const QString treeReason = QStringLiteral("its elements would take more than %1 MiB of memory when read")
                                   .arg(kMaxProjectTreeBytes >> 20);
    const Row rows[] = {
        { "4,049,000 moisture load points", Layout::Points,
            QStringLiteral("List \"MoistureLoad\" holds more than 100000 items") },
        { "a flat block of small elements", Layout::FlatBlock,
            QStringLiteral("List \"Unknown\" holds more than 100000 items") },
        { "small elements in groups", Layout::GroupedBlock, treeReason },
        { "elements of random text in groups", Layout::RandomTextBlock, treeReason },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString archive = Path("hostile.v5p");
        QFile::remove(archive);
        qint64 xmlBytes = 0;
        if (row.layout == Layout::Points) {
            const int points = 4049000;
            EXPECT_LE(ownElements - ownPoints + points, kMaxProjectXmlElements) << "within the element bound";
            xmlBytes = writePoints(archive, points);
        } else {
            xmlBytes
                = writeBlock(archive, row.layout != Layout::FlatBlock, row.layout == Layout::RandomTextBlock);
        }
        EXPECT_LT(xmlBytes, kMaxProjectXmlBytes) << "an XML within the size bound";
        ExpectRefusedInChild(archive, row.reason);
    }
}

// The bounds of one element, each at its edge, in the streaming pass: the items of a list (the records'
// own text), the attributes of an element and the nesting the XML reader follows.
TEST_F(ProjectLimits, TheBoundsOfOneElementHoldAtTheirEdges)
{
    const QByteArray xml = SavedXml();
    const qsizetype listBegin = xml.indexOf("<MoistureLoad ", xml.indexOf("<ClimateLeft>"));
    const qsizetype listEnd = xml.indexOf("</MoistureLoad>", listBegin);
    const qsizetype rootEnd = xml.lastIndexOf("</VELM1D>");
    ASSERT_TRUE(listBegin > 0 && listEnd > listBegin && rootEnd > listEnd);
    auto points = [&](int count) {
        QByteArray text
            = xml.left(listBegin) + "<MoistureLoad Count=\"" + QByteArray::number(count) + "\">\n";
        for (int i = 1; i <= count; ++i)
            text += "<XY Index=\"" + QByteArray::number(i) + "\" X=\"" + QByteArray::number(i)
                + "\" Y=\"2\"/>\n";
        return text + xml.mid(listEnd);
    };
    auto attributes = [&](int count) {
        QByteArray element = "<Unknown";
        for (int i = 0; i < count; ++i)
            element += " a" + QByteArray::number(i) + "=\"1\"";
        return xml.left(rootEnd) + element + "/>\n" + xml.mid(rootEnd);
    };
    // A chain of elements below the root: with the root, `levels` levels.
    auto nesting = [&](int levels) {
        return xml.left(rootEnd) + QByteArray("<n>").repeated(levels - 1)
            + QByteArray("</n>").repeated(levels - 1) + xml.mid(rootEnd);
    };
    struct Row {
        const char* what;
        QByteArray xml;
        QString problem; // empty: admitted
    };
    const QString listProblem = QStringLiteral("List \"MoistureLoad\" holds more than 100000 items");
    const Row rows[] = {
        { "100000 points", points(kMaxProjectListItems), {} },
        { "100001 points", points(kMaxProjectListItems + 1), listProblem },
        { "16 attributes", attributes(kMaxProjectXmlAttributes), {} },
        { "17 attributes", attributes(kMaxProjectXmlAttributes + 1),
            QStringLiteral("an element holds more than 16 attributes") },
        { "256 levels", nesting(TXMLReader::kMaxXmlDepth), {} },
        { "257 levels", nesting(TXMLReader::kMaxXmlDepth + 1),
            QStringLiteral("its elements nest deeper than 256 levels") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QBuffer buffer;
        buffer.setData(row.xml);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const QString problem = ProjectXmlLimitProblem(buffer, row.xml.size());
        if (row.problem.isEmpty())
            EXPECT_EQ(problem, QString());
        else
            EXPECT_TRUE(problem.contains(row.problem)) << problem.toStdString();
    }
    // The records hold a list to the same bound.
    EXPECT_EQ(document.Current().Cases().At(0)->Climate().MoistureLoad(0).MaxItems(), kMaxProjectListItems);
}

// Items far longer than a block of the streaming pass (two of each, back to back, at the top of the root
// and before its end) are read whole: the cases after them are counted, and a bound passed after them is
// named with its line.
TEST_F(ProjectLimits, ItemsLongerThanManyBlocksAreReadWithTheCountsAndLinesAfterThem)
{
    const QByteArray xml = SavedXml();
    const qsizetype rootStart = xml.indexOf('>', xml.indexOf("<VELM1D")) + 1;
    const qsizetype rootEnd = xml.lastIndexOf("</VELM1D>");
    ASSERT_TRUE(rootStart > 0 && rootEnd > rootStart);
    const int linesPerItem = 40000; // of 64 characters: 2.56 MB, forty blocks
    // `open`, then `line` filled to 63 characters and a line feed, repeated, then `close`.
    const auto item = [&](const char* open, const char* line, const char* close) {
        const QByteArray filled = QByteArray(line).leftJustified(63, ' ') + '\n';
        return open + filled.repeated(linesPerItem) + close;
    };
    const struct {
        const char* what;
        QByteArray item;
    } rows[] = {
        { "comment", item("<!--", "a remark - with <tags>, & and ]]> in it", "-->") },
        { "CDATA section", item("<![CDATA[", "<markup> & text with ]] and ?> in it", "]]>") },
        { "processing instruction", item("<?long ", "data with <tags>, ? and ]]> in it", "?>") },
        { "text run", item("", "text with &lt;, &amp; and ]] in it", "") },
        { "white space", item("", "\t", "") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QByteArray twice = row.item + row.item;
        const QByteArray admitted = xml.left(rootStart) + twice + xml.mid(rootStart, rootEnd - rootStart)
            + twice + xml.mid(rootEnd);
        QBuffer buffer;
        buffer.setData(admitted);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        qint64 line = -1;
        int cases = -1;
        EXPECT_EQ(ProjectXmlLimitProblem(buffer, admitted.size(), &line, &cases), QString());
        EXPECT_EQ(line, 0);
        EXPECT_EQ(cases, document.Current().Cases().Count());

        QByteArray element = "<Unknown";
        for (int i = 0; i <= kMaxProjectXmlAttributes; ++i)
            element += " a" + QByteArray::number(i) + "=\"1\"";
        const QByteArray refused = xml.left(rootStart) + twice + element + "/>" + xml.mid(rootStart);
        buffer.close();
        buffer.setData(refused);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        EXPECT_TRUE(ProjectXmlLimitProblem(buffer, refused.size(), &line)
                        .contains(QLatin1String("an element holds more than 16 attributes")));
        EXPECT_EQ(line, xml.left(rootStart).count('\n') + 2 * linesPerItem + 1);
    }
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
    other_user::SkippedRows skipped;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.otherOwner && ::geteuid() != 0) {
            // Only the super-user gives a file away; the owner's rows show the rule.
            skipped.Add(row.what, "it needs the test to run as root");
            continue;
        }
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
    if (!skipped.Empty())
        GTEST_SKIP() << skipped.Reason();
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
