// SPDX-License-Identifier: MIT
// Every reader of outside files given what no reader may read: a pipe without a writer, a link to /dev/zero,
// a sparse file one byte past the reader's bound, and a link to a proper file swapped for /dev/zero between
// the door's check and the read. Each is refused at once (never waited on), reads no more than the file it
// checked, and names the file where it reports why.
#include "../../../core/base/tests/OutsideFileGuard.h"
#include "../../../uvalue/core/tests/ExchangeFiles.h"
#include "CalvaneInstruction.h"
#include "CaseFile.h"
#include "ClimateSummary.h"
#include "FileBounds.h"
#include "FileRoutines.h"
#include "FilmParameterLibrary.h"
#include "FilmSourceOpen.h"
#include "GlobalSettings.h"
#include "MaterialFileCheck.h"
#include "MeasuredDataImport.h"
#include "MessageHost.h"
#include "PlintorProgram.h"
#include "PostProcIni.h"
#include "ProgramContext.h"
#include "ProjectArchive.h"
#include "ProjectXmlLimits.h"
#include "RegistryReader.h"
#include "RegularFileText.h"
#include "TConfig.h"
#include "TDB_Material.h"
#include "TDocFile.h"
#include "TFEXFile.h"
#include "TFIDFile.h"
#include "TFilmParameter_LSR.h"
#include "TFormMainPlintor.h"
#include "TOptionen.h"
#include "TOptions.h"
#include "TPropTrans.h"
#include "TReOpenList.h"
#include "Tstan.h"
#include "XmlBounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// The guard measures what a reader holds at its peak. The address sanitizer, where the libraries are built
// with it, keeps freed memory back from reuse (256 MB by default): a streaming reader's many small
// allocations, each freed at once, would count as held. A small quarantine keeps the measure to what is
// held. (Without the sanitizer nothing asks for this function.)
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=8";
}

namespace {

// What a reader made of a file: refused (nothing taken from it) and, where the reader says why, its text.
struct Read {
    bool refused = false;
    QString message;
};

std::string Native(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}

void Write(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The link the hook below swaps for /dev/zero once, right after the door checked what it leads to.
std::string swapLink;
int swaps = 0;
void SwapForZero(const std::string& fileName)
{
    if (fileName == swapLink && swaps++ == 0)
        outsidefile::SwapLink(swapLink, "/dev/zero");
}

class OutsideFilesTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    ProgramContext m_context;
    ScopedProgramContext m_installedContext { m_context };
    ScriptedMessageHost m_host;
    ScopedMessageHost m_installedHost { m_host };
};

// One reader: the name ending it wants, its bound, a proper file of its kind (what the swapped link leads
// to when the door checks it) and how it is run.
struct Reader {
    const char* what;
    QString suffix;
    qint64 bound;
    QByteArray proper;
    std::function<Read(const QString& name)> read;
    // What the sparse file past the bound begins with (a proper file's beginning, so that the reader goes on
    // to the part the bound is for); nothing when the door's bound is the file's.
    QByteArray head = {};
    // The reader says why the door refused a pipe or a device ("not a regular file").
    bool saysWhy = false;
};

// The beginning of an older film: its mark and the offset of its parameter block, which follows at once.
QByteArray OlderFilmHead()
{
    QByteArray head(TFEXFile::FirstRecord, '\0');
    head.replace(1, 4, "@QOR");
    const qint32 offset = qint32(TFEXFile::FirstRecord);
    for (int b = 0; b < 4; ++b)
        head[26 + b] = char((offset >> (8 * b)) & 0xFF);
    return head;
}

TEST_F(OutsideFilesTest, EveryReaderRefusesPipesDevicesAndOversizedFilesAndReadsWhatItChecked)
{
    ASSERT_TRUE(m_dir.isValid());
    const QString work = Path(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("desc"))));
    QFile example(QStringLiteral(VELM_EXAMPLE_PROJECT));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray project = example.readAll();
    const QByteArray options = "<?xml version=\"1.0\"?><CONFIG><Options><LanID>2</LanID></Options></CONFIG>";
    const QByteArray material = "<?xml version=\"1.0\"?><VELMMaterial UnitSystem=\"0\"></VELMMaterial>";
    const QString caseData = ExchangeDataText(SteadyRecords(48, -5.0, 20.0, 2.0, 0.13, 0.04));

    const Reader readers[] = {
        { "project archive", QStringLiteral(".v5p"), kMaxProjectArchiveBytes, project,
            [&](const QString& name) {
                if (!IsZipFile(name))
                    return Read { true, {} };
                try {
                    ExtractArchive(name, work);
                } catch (const std::exception& e) {
                    return Read { true, QString::fromStdString(e.what()) };
                }
                return Read {};
            } },
        { "older project (compound file)", QStringLiteral(".v4p"), kMaxCompoundFileBytes,
            QByteArray(600, 'x'),
            [&](const QString& name) {
                try {
                    TDocFile doc(true, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), name);
                } catch (const std::exception& e) {
                    return Read { true, QString::fromStdString(e.what()) };
                }
                return Read {};
            },
            {}, true },
        { "project XML", QStringLiteral(".xml"), kMaxProjectXmlBytes, "<?xml version=\"1.0\"?><VELM1D/>",
            [&](const QString& name) {
                try {
                    return Read { CheckProjectXmlLimits(name, name) == 0, {} };
                } catch (const std::exception& e) {
                    return Read { true, QString::fromStdString(e.what()) };
                }
            } },
        { "material import", QStringLiteral(".xml"), layermaterial::kMaxImportFileSize, material,
            [&](const QString& name) {
                TDB_Material target;
                QString error;
                return Read { !layermaterial::ImportMaterialFile(name, target, error), error };
            } },
        { "options file (VELM)", QStringLiteral(".cfg"), kMaxOptionsFileBytes, options,
            [&](const QString& name) {
                Tstan state;
                state.optionsFileName = name;
                bool exists = false;
                bool valid = false;
                std::unique_ptr<TOptionen> read;
                QString refused;
                state.ReadConfigFile(exists, read, valid, &refused);
                return Read { !valid, refused };
            } },
        { "options file (Calvane)", QStringLiteral(".cfg"), kMaxOptionsFileBytes, options,
            [&](const QString& name) {
                QString refused;
                return Read { !ReadHostLanguageId(name, &refused), refused };
            } },
        { "options file (Plintor)", QStringLiteral(".cfg"), kMaxOptionsFileBytes, options,
            [&](const QString& name) {
                QString refused;
                return Read { !ReadHostOptionsFile(name, work, &refused), refused };
            } },
        { "Calvane case descriptor", QStringLiteral(".xml"), kMaxCaseDescriptorBytes, {},
            [&](const QString& name) {
                const CaseLoadResult result = LoadCaseFile(name, {});
                return Read { !result.data, result.errorText };
            } },
        { "Calvane case data", QStringLiteral(".txt"), kMaxMeasuredDataBytes, caseData.toLatin1(),
            [&](const QString& name) {
                ExchangeDescriptor descriptor;
                descriptor.dataFileName = QFileInfo(name).fileName();
                const QString written = WriteExchangeFiles(Path(QStringLiteral("desc")),
                    QStringLiteral("case"), descriptor, SteadyRecords(1, -5.0, 20.0, 2.0, 0.13, 0.04));
                const QString moved = QFileInfo(name).dir().filePath(QStringLiteral("case.xml"));
                QFile::remove(moved);
                QFile::rename(written, moved);
                const CaseLoadResult result = LoadCaseFile(moved, {});
                return Read { !result.data, result.errorText };
            },
            {}, true },
        { "climate file (KLI summary)", QStringLiteral(".kli"), kMaxClimateFileBytes, "KLI\n1 2\n3\n",
            [&](const QString& name) {
                QStringList lines;
                ReadKliFileInfo(name, lines);
                return Read { lines.isEmpty(), {} };
            } },
        { "measured data", QStringLiteral(".mes"), kMaxMeasuredDataBytes, "0 1\n1 2\n2 3\n",
            [&](const QString& name) {
                TMessDaten_TypLS record;
                record.SetString(TMessDaten_TypLS::fCoursesFileName, name);
                m_host.messages.clear();
                MeasuredDataImport import(record, Path(QStringLiteral("M_0.tmp")), nullptr);
                for (int guard = 0; import.EndMark() == 0 && guard < 1000; ++guard)
                    import.Step();
                return Read { import.EndMark() == -1,
                    m_host.messages.isEmpty() ? QString() : m_host.messages.front().text };
            },
            {}, true },
        { "film", QStringLiteral(".fid"), kMaxFilmFileBytes, QByteArray(64, 'f'),
            [&](const QString& name) {
                TFIDFile film(nullptr, name);
                return Read { !film.Opened, film.OpenError() };
            },
            {}, true },
        { "language file", QStringLiteral(".lng"), kMaxLanguageFileBytes, "x",
            [&](const QString& name) {
                TPropTrans translation;
                return Read { !translation.LoadLanguageFile(name), {} };
            } },
        { "post-processor file", QStringLiteral(".ini"), kMaxPostProcFileBytes, "[Program]\nName=x\n",
            [&](const QString& name) {
                return Read { !PostProcIniFile::Read(name).has_value(), {} };
            } },
        { "Calvane's settings (calvane.ini)", QStringLiteral(".ini"), kMaxSettingsFileBytes,
            "[Options]\nRa=0.05\n",
            [&](const QString& name) {
                const TOptions options(QString(), name);
                return Read { !options.Refused.isEmpty(), options.Refused.join(u'\n') };
            },
            {}, true },
        { "Plintor's settings", QStringLiteral(".conf"), kMaxSettingsFileBytes, "[General]\nTcpPort=6001\n",
            [&](const QString& name) {
                const PlintorSettings settings = ReadPlintorSettings(name);
                return Read { !settings.refused.isEmpty(), settings.refused };
            },
            {}, true },
        { "recent-files list (QOR-Software.conf)", QStringLiteral(".conf"), kMaxSettingsFileBytes,
            "[Software]\nQOR-Software\\VELM5\\ReOpen\\MaxCount=10\nQOR-Software\\VELM5\\ReOpen\\Latest=0\n"
            "QOR-Software\\VELM5\\ReOpen\\Entry0=/p/wall.v5p\n",
            [&](const QString& name) {
                const TReOpenList list(VelmReOpenKey, ReOpenDefaultMaxCount, nullptr, name);
                return Read { !list.Refused().isEmpty(), list.Refused() };
            },
            {}, true },
        { "machine settings", QStringLiteral(".ini"), kMaxSettingsFileBytes,
            "[SOFTWARE]\nQOR-Software\\VELM5\\InstDir=/opt/velm\n",
            [&](const QString& name) {
                const ScopedMachineRegistryFile machine(name);
                QString text;
                ReadRegistryString(
                    QStringLiteral("SOFTWARE\\QOR-Software\\VELM5"), QStringLiteral("InstDir"), text);
                const QString refused = MachineRegistryFileRefused();
                return Read { !refused.isEmpty(), refused };
            },
            {}, true },
        // Past the bound: a proper beginning and a parameter block that runs on to the file's end.
        { "older film", QStringLiteral(".fex"), TFEXFile::FirstRecord + kMaxFilmParameterBlockBytes,
            OlderFilmHead() + QByteArray(64, 'p'),
            [&](const QString& name) {
                try {
                    TFEXFile film(nullptr, name);
                    return Read { !film.Opened, {} };
                } catch (const std::exception& e) {
                    return Read { true, QString::fromStdString(e.what()) };
                }
            },
            OlderFilmHead() },
    };
    // The film reader reads the parameter block only with its parser bound, as the viewer has it.
    ASSERT_TRUE(BindFilmParameterLibrary(QStringLiteral(VELM_TARMIEL)));

    enum class Kind { Pipe, Zero, PastBound, Swapped };
    const RegularFileCheckedHook before = SetRegularFileCheckedHook(SwapForZero);
    int n = 0;
    for (const Reader& reader : readers) {
        for (const Kind kind : { Kind::Pipe, Kind::Zero, Kind::PastBound, Kind::Swapped }) {
            const QString name = Path(QStringLiteral("f%1%2").arg(++n).arg(reader.suffix));
            std::string made;
            swapLink.clear();
            swaps = 0;
            switch (kind) {
            case Kind::Pipe:
                made = outsidefile::MakeFifo(Native(name));
                break;
            case Kind::Zero:
                made = outsidefile::MakeLink(Native(name), "/dev/zero");
                break;
            case Kind::PastBound:
                made = outsidefile::MakeSparse(Native(name), reader.bound + 1, reader.head.toStdString());
                break;
            case Kind::Swapped: {
                const QString proper = Path(QStringLiteral("proper%1%2").arg(n).arg(reader.suffix));
                Write(proper, reader.proper);
                made = swapLink = outsidefile::MakeLink(Native(name), Native(proper));
                break;
            }
            }
            ASSERT_FALSE(made.empty()) << reader.what;
            static const char* const kinds[] = { "a pipe", "a link to /dev/zero",
                "a sparse file past the bound", "a link swapped for /dev/zero after the check" };
            const std::string what = std::string(reader.what) + ", " + kinds[int(kind)];
            SCOPED_TRACE(what);
            Read read;
            const outsidefile::Outcome outcome = outsidefile::Guarded(
                what, kind == Kind::Pipe ? made : std::string(), [&] { read = reader.read(name); });
            EXPECT_FALSE(outcome.waitedOnPipe);
            // What a reader holds of a small file and its own state stays far below what any of these
            // files would fill.
            EXPECT_LT(outcome.grownKb, 48 * 1024);
            if (kind == Kind::Swapped) {
                EXPECT_EQ(swaps, 1) << "the door never checked the link";
                continue;
            }
            EXPECT_TRUE(read.refused);
            if (read.message.isEmpty())
                continue;
            EXPECT_TRUE(read.message.contains(name) || read.message.contains(QDir::toNativeSeparators(name)))
                << read.message.toStdString();
            // The door's reason, which tells the user what the name leads to.
            if (reader.saysWhy && (kind == Kind::Pipe || kind == Kind::Zero))
                EXPECT_TRUE(read.message.contains(QStringLiteral("not a regular file")))
                    << read.message.toStdString();
        }
    }
    SetRegularFileCheckedHook(before);
}

// One XML reader: the root it wants (its start tag alone on the second line, after the declaration), what
// stands before the root's end tag after the rows' content, the bounds of its kind and how it is run.
struct XmlReader {
    const char* what;
    QString suffix;
    QString root; // start tag
    QString rootEnd;
    QString tail;
    XmlBounds bounds;
    std::function<Read(const QString& name)> read;
};

// Every XML reader fed about 1 MB of small elements, of attributes of one element and of nesting before its
// root's end tag: each refuses the file at the line where it passed the bounds of its kind, names the file,
// and holds no more than the streaming count does (a few MB), where its document tree would have taken some
// 250 bytes a byte of the file.
TEST_F(OutsideFilesTest, EveryXmlReaderRefusesWhatItWouldBuildBeyondItsBoundsAtItsLine)
{
    ASSERT_TRUE(m_dir.isValid());
    const QString placements = Path(QStringLiteral("placements"));
    ASSERT_TRUE(QDir().mkpath(placements));
    const auto thrown = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const ERecordError& e) {
            return Read { true, e.Message() };
        } catch (const std::exception& e) {
            return Read { true, QString::fromStdString(e.what()) };
        }
        return Read {};
    };
    const XmlReader readers[] = {
        { "project XML", QStringLiteral(".xml"), QStringLiteral("<VELM1D>"), QStringLiteral("</VELM1D>"), {},
            kRecordFileXmlBounds,
            [&](const QString& name) { return thrown([&] { CheckProjectXmlLimits(name, name); }); } },
        { "material import", QStringLiteral(".xml"), QStringLiteral("<VELMMaterial UnitSystem=\"0\">"),
            QStringLiteral("</VELMMaterial>"), {}, kMaterialFileXmlBounds,
            [&](const QString& name) {
                TDB_Material target;
                QString error;
                return Read { !layermaterial::ImportMaterialFile(name, target, error), error };
            } },
        { "material file (database)", QStringLiteral(".xml"),
            QStringLiteral("<VELMMaterial UnitSystem=\"0\">"), QStringLiteral("</VELMMaterial>"), {},
            kMaterialFileXmlBounds,
            [&](const QString& name) {
                TDB_Material target;
                return thrown([&] { target.LoadFromXMLFile(name); });
            } },
        { "options file (VELM)", QStringLiteral(".cfg"), QStringLiteral("<CONFIG>"),
            QStringLiteral("</CONFIG>"), QStringLiteral("<Options><LanID>2</LanID></Options>\n"),
            kSmallFileXmlBounds,
            [&](const QString& name) {
                Tstan state;
                state.optionsFileName = name;
                bool exists = false;
                bool valid = false;
                std::unique_ptr<TOptionen> read;
                QString refused;
                state.ReadConfigFile(exists, read, valid, &refused);
                return Read { !valid, refused };
            } },
        { "options file (Calvane)", QStringLiteral(".cfg"), QStringLiteral("<CONFIG>"),
            QStringLiteral("</CONFIG>"), QStringLiteral("<Options><LanID>2</LanID></Options>\n"),
            kSmallFileXmlBounds,
            [&](const QString& name) {
                QString refused;
                return Read { !ReadHostLanguageId(name, &refused), refused };
            } },
        { "options file (Plintor)", QStringLiteral(".cfg"), QStringLiteral("<CONFIG>"),
            QStringLiteral("</CONFIG>"), QStringLiteral("<Options><LanID>2</LanID></Options>\n"),
            kSmallFileXmlBounds,
            [&](const QString& name) {
                QString refused;
                return Read { !ReadHostOptionsFile(name, Path(QStringLiteral("work")), &refused), refused };
            } },
        { "Calvane case descriptor", QStringLiteral(".xml"), QStringLiteral("<calvane>"),
            QStringLiteral("</calvane>"), {}, kSmallFileXmlBounds,
            [&](const QString& name) {
                const CaseLoadResult result = LoadCaseFile(name, {});
                return Read { !result.data, result.errorText };
            } },
        { "window placements", QStringLiteral(".xml"), QStringLiteral("<CONFIG>"),
            QStringLiteral("</CONFIG>"), QStringLiteral("<TForm_X><Width>7</Width></TForm_X>\n"),
            kSmallFileXmlBounds,
            [&](const QString& name) {
                const QString placed = QDir(placements).filePath(QStringLiteral("VELM1D.xml"));
                QFile::remove(placed);
                if (!QFile::rename(name, placed))
                    return Read {};
                TConfig config(placements);
                TConfigOptions options(1, 1, 0, 0, 0);
                return Read { !config.LoadOne(QStringLiteral("TForm_X"), options), {} };
            } },
    };

    enum class Shape { Elements, Attributes, Nesting };
    int n = 0;
    for (const XmlReader& reader : readers) {
        for (const Shape shape : { Shape::Elements, Shape::Attributes, Shape::Nesting }) {
            static const char* const shapes[]
                = { "1 MB of small elements", "1 MB of attributes of one element", "1 MB of nesting" };
            const std::string what = std::string(reader.what) + ", " + shapes[int(shape)];
            SCOPED_TRACE(what);
            // The content begins on line 3; the line where each shape passes the bounds.
            QByteArray content = "<?xml version=\"1.0\"?>\n" + reader.root.toUtf8() + "\n";
            qint64 line = 0;
            switch (shape) {
            case Shape::Elements:
                // Children of the root beyond its bound of child elements (the project's: 100,000).
                for (int i = 0; i < 110000; ++i)
                    content += "<x a=\"1\"/>\n";
                line = 3 + reader.bounds.children;
                break;
            case Shape::Attributes:
                content += "<x";
                for (int i = 0; i < 100000; ++i)
                    content += " a" + QByteArray::number(i) + "=\"1\"";
                content += "/>\n";
                line = 3;
                break;
            case Shape::Nesting:
                for (int i = 0; i < 250000; ++i)
                    content += "<x>\n";
                // The root is at the first level: the x of the level past the bound.
                line = 2 + reader.bounds.depth;
                break;
            }
            content += reader.tail.toUtf8() + reader.rootEnd.toUtf8() + "\n";
            const QString name = Path(QStringLiteral("x%1%2").arg(++n).arg(reader.suffix));
            Write(name, content);
            Read read;
            const outsidefile::Outcome outcome
                = outsidefile::Guarded(what, {}, [&] { read = reader.read(name); });
            EXPECT_TRUE(read.refused);
            // The bytes, their text and the count: a few MB, where the tree of the small elements alone
            // would take 280 MB.
            EXPECT_LT(outcome.grownKb, 48 * 1024);
            if (read.message.isEmpty())
                continue;
            EXPECT_TRUE(read.message.contains(name) || read.message.contains(QDir::toNativeSeparators(name)))
                << read.message.toStdString();
            const QRegularExpressionMatch said
                = QRegularExpression(QStringLiteral("line (\\d+)")).match(read.message);
            EXPECT_TRUE(said.hasMatch()) << read.message.toStdString();
            EXPECT_EQ(said.captured(1).toLongLong(), line) << read.message.toStdString();
        }
    }
}

} // namespace
