// SPDX-License-Identifier: MIT
// The project document: a two-case project saved as an archive and opened again, what the archive keeps,
// files that do not open (named by the project file, with their cause), failed saves that keep the project
// modified, and the current case after open.
#include "CompoundFile.h"
#include "Daten_Typ.h"
#include "DocumentFixture.h"
#include "ProjectArchive.h"
#include "RecordingShell.h"
#include "TBauteil_LSR.h"
#include "TCheckSum.h"
#include "TDane.h"
#include "TFilmParameter_LSR.h"
#include "TGrafika_TypLS.h"
#include "TKenndaten.h"
#include "TKlima_LSR.h"
#include "TOptionen.h"
#include "TSchicht.h"
#include "TSource.h"
#include "TVariante_LSR.h"
#include "Tstan.h"
#include "WorkFolder.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

class DocumentTest : public DocumentFixture {
protected:
    // Two cases, the second active and named, result temp files for both and a project picture.
    void FillProject()
    {
        TDaneR& project = document.Current();
        project.Characteristics().SetString(TKenndaten::fProjectName, QStringLiteral("Roof"));
        auto second = std::make_unique<TVariante_LSR>();
        project.AddCase(*second);
        second->SetString(TVariante_LSR::fComment, QStringLiteral("ventilated"));
        project.Cases().Add(std::move(second));
        project.Cases().At(1)->SetBoolean(TVariante_LSR::fIsActive, true);
        document.AssignResultFileNames();
        for (const QString& name : { QStringLiteral("V_0.tmp"), QStringLiteral("P_0.tmp"),
                 QStringLiteral("V_1.tmp"), QStringLiteral("M_1.tmp"), QStringLiteral("F_1.tmp") })
            WriteFile(QDir(WorkFolder()).filePath(name), name.toLatin1().repeated(100));
        WriteFile(QDir(WorkFolder()).filePath(QStringLiteral("k0.png")), QByteArray("\x89PNG picture", 12));
    }
    QString ProjectFile() const { return Path("out/roof.v5p"); }
    QByteArray WorkBytes(const QString& name) const { return ReadFile(QDir(WorkFolder()).filePath(name)); }
};

// A V4P file: the maker storage with the given program entries; `fill` adds each entry's content.
QByteArray V4P(const QStringList& entries, const std::function<void(const QString&, CompoundEntry&)>& fill)
{
    CompoundFile tree;
    CompoundEntry& maker = tree.Root().AddChild(QStringLiteral("QOR_Software"), CompoundEntry::Storage);
    for (const QString& name : entries) {
        CompoundEntry& entry = maker.AddChild(name, CompoundEntry::Storage);
        entry.AddChild(QStringLiteral("Verwaltung"), CompoundEntry::Storage)
            .AddChild(QStringLiteral("Zaehler"), CompoundEntry::Stream)
            .data
            = "1";
        fill(name, entry);
    }
    return tree.Serialize();
}

// The project data of an entry: its ident, the root in the older block layout and result streams.
void AddProjectData(CompoundEntry& entry, const QByteArray& ident, TDane& root)
{
    CompoundEntry& data = entry.AddChild(QStringLiteral("Projektdaten_BIN"), CompoundEntry::Storage);
    data.AddChild(QStringLiteral("Ident_@Tovrask"), CompoundEntry::Stream).data = ident;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    root.WriteToFile(buffer);
    data.AddChild(QStringLiteral("Projekt_BIN"), CompoundEntry::Stream).data = buffer.data();
}

} // namespace

TEST_F(DocumentTest, V4PFilesImportTheChosenEntry)
{
    TDaneR stored;
    stored.Cases().ClearItems();
    stored.SetSmallInt(TDane::fMaxCaseID, 9);
    stored.SetSmallInt(TDane::fFileVersionID, 53);
    stored.Characteristics().SetString(TKenndaten::fProjectName, QStringLiteral("Old wall"));
    stored.Options().SetSmallInt(TOptionen::fUnitsID, 1);
    struct Row {
        const char* what;
        QStringList entries;
        QByteArray ident; // empty: the entry holds only the older "Projektdaten"
        int choice; // the chooser's answer; -2: the chooser must not be asked
        int preselected;
        bool imported; // the stored root was read
        bool replaced; // the project was replaced (by the stored or a new one)
    };
    const Row rows[] = {
        { "the single entry VELM1D, no dialog", { "VELM1D" }, "Velm1D", -2, 0, true, true },
        { "two entries, VELM1D preselected and taken", { "OTHER", "VELM1D" }, "Velm1D", 1, 1, true, true },
        { "two entries, abort", { "OTHER", "VELM1D" }, "Velm1D", -1, 1, false, false },
        { "without project data in the block layout", { "VELM1D" }, "", -2, 0, false, true },
        { "another program's ident", { "VELM1D" }, "Sorvane", -2, 0, false, true },
        { "the ident compared with regard to case", { "VELM1D" }, "VELM1D", -2, 0, false, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        document.FreeProjectData();
        document.NewProjectData();
        document.Current().Characteristics().SetString(TKenndaten::fProjectName, QStringLiteral("Before"));
        const QString file = Path("old.v4p");
        WriteFile(file, V4P(row.entries, [&](const QString&, CompoundEntry& entry) {
            if (row.ident.isEmpty())
                entry.AddChild(QStringLiteral("Projektdaten"), CompoundEntry::Storage);
            else
                AddProjectData(entry, row.ident, stored);
        }));
        int asked = 0;
        document.chooseEntry = [&](const QString& name, const QStringList& entries, int preselected) {
            ++asked;
            EXPECT_EQ(name, file);
            EXPECT_EQ(entries, row.entries);
            EXPECT_EQ(preselected, row.preselected);
            return row.choice;
        };
        context.projectFileName = file;
        document.Open();
        EXPECT_EQ(asked, row.choice == -2 ? 0 : 1);
        const QString name = document.Current().Characteristics().GetString(TKenndaten::fProjectName);
        EXPECT_EQ(name,
            row.imported       ? QStringLiteral("Old wall")
                : row.replaced ? QString()
                               : QStringLiteral("Before"));
        if (row.imported) {
            // The stored project had no case: it got one, numbered after the stored counter.
            EXPECT_EQ(document.Current().GetSmallInt(TDane::fMaxCaseID), 10);
            EXPECT_EQ(document.Current().Cases().At(0)->CaseName(), QStringLiteral("#10"));
            EXPECT_EQ(document.Current().Options().GetSmallInt(TOptionen::fUnitsID), 1);
        }
        // A project without cases gets one, and the current case lies in the project.
        ASSERT_GE(document.Current().Cases().Count(), 1);
        EXPECT_EQ(CurrentCase(), document.Current().Cases().At(context.currentCaseIndex));
        EXPECT_EQ(context.currentComponent, &CurrentCase()->Component());
        EXPECT_EQ(shell.calls.last(), QStringLiteral("EnableControls(true)"));
    }
}

namespace {

// A layer of the given material with a monitor position and, where named, one source.
std::unique_ptr<TSchicht> OldLayer(int number, const char* material, const char* thickness, const char* water)
{
    auto layer = std::make_unique<TSchicht>(number);
    layer->SetString(TSchicht::fThickness, QLatin1String(thickness));
    layer->SetString(TSchicht::fInitialWC, QLatin1String(water));
    layer->Material.SetString(TDB_Material::fName, QLatin1String(material));
    layer->Material.SetString(TDB_Material::fBulkDensity, QStringLiteral("1650"));
    layer->Material.SetString(TDB_Material::fPorosity, QStringLiteral("0.41"));
    // The seven material functions as tables, as every stored material has them.
    for (int f = 1; f <= 7; ++f) {
        layer->Material.UserTables[f].AddPoint(QStringLiteral("0"), QString::number(f));
        layer->Material.UserTables[f].AddPoint(QStringLiteral("0.5"), QString::number(10 * f + number));
    }
    auto& monitor = static_cast<Tmonitorpos&>(layer->MonitorPositions.Add(std::make_unique<Tmonitorpos>()));
    monitor.SetString(Tmonitorpos::fDepthInLayer, QStringLiteral("0.01"));
    return layer;
}

TSource& OldSource(TSchicht& layer, int kind, const char* name, const char* depth)
{
    auto& source = static_cast<TSource&>(layer.Sources.Add(std::make_unique<TSource>(kind)));
    source.SetString(TSource::fName, QLatin1String(name));
    source.SetString(TSource::fDepthInLayer1, QLatin1String(depth));
    return source;
}

// Caps the size of the files this process writes while it lives; a write past the cap fails (EFBIG)
// instead of raising SIGXFSZ, as in the program, which ignores that signal.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit cap = m_old;
        cap.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &cap) == 0;
    }
    ~FileSizeCap()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;
    bool Set() const { return m_set; }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

} // namespace

// A project as the older program kept it: two cases with their components, layers with monitor positions
// and sources, climates, and the result streams of both cases. Everything written comes back: the records
// field for field, each source in its layer, and each result stream as the case's result file.
TEST_F(DocumentTest, AnOlderProjectWithTwoCasesLayersSourcesAndResultsImportsRecordForRecord)
{
    TDaneR stored;
    stored.SetSmallInt(TDane::fMaxCaseID, 2);
    stored.Characteristics().SetString(TKenndaten::fProjectName, QStringLiteral("Old church"));
    stored.Options().SetSmallInt(TOptionen::fUnitsID, 0);
    ASSERT_EQ(stored.Cases().Count(), 1);
    auto second = std::make_unique<TVariante_LSR>();
    stored.AddCase(*second);
    stored.Cases().Add(std::move(second));
    ASSERT_EQ(stored.Cases().Count(), 2);
    const char* comments[] = { "north wall", "north wall, interior insulation" };
    const char* climates[] = { "/climate/Holzkirchen.vbc", "/climate/Aachen.epw" };
    for (int c = 0; c < 2; ++c) {
        TVariante_LSR& variant = *stored.Cases().At(c);
        variant.SetString(TVariante_LSR::fComment, QLatin1String(comments[c]));
        variant.Climate().SetString(TKlima_LSR::fClimateFileName, QLatin1String(climates[c]));
        TlistaSchicht& layers = variant.Component().Layers;
        layers.ClearItems();
        layers.Add(OldLayer(1, "Lime plaster", "0.015", "8"));
        layers.Add(OldLayer(2, "Solid brick", "0.365", "12.5"));
        if (c == 1)
            layers.Add(OldLayer(3, "Calcium silicate", "0.06", "3"));
    }
    TlistaSchicht& first = stored.Cases().At(0)->Component().Layers;
    OldSource(*first.At(1), TSource::kHeat, "Heating pipe", "0.1")
        .SetString(TSource::fFraction, QStringLiteral("40"));
    TlistaSchicht& insulated = stored.Cases().At(1)->Component().Layers;
    TSource& leak = OldSource(*insulated.At(1), TSource::kMoisture, "Rain leak", "0.005");
    leak.SetLongInt(TSource::fTypeID, 2);
    leak.SetString(TSource::fQ50Value, QStringLiteral("3"));
    OldSource(*insulated.At(2), TSource::kAirChange, "Air gap", "0.02");
    stored.Cases().At(1)->SetBoolean(TVariante_LSR::fIsActive, true);

    // Each case's result streams, with contents that tell them apart.
    const std::map<QString, QByteArray> results = { { QStringLiteral("V_0"), "course of case 1" },
        { QStringLiteral("P_0"), "profiles of case 1" }, { QStringLiteral("V_1"), "course of case 2" },
        { QStringLiteral("M_1"), "measured data of case 2" }, { QStringLiteral("F_1"), "film of case 2" } };
    const QString file = Path("church.v4p");
    WriteFile(file, V4P({ QStringLiteral("VELM1D") }, [&](const QString&, CompoundEntry& entry) {
        AddProjectData(entry, "Velm1D", stored);
        CompoundEntry& data = *entry.Child(QStringLiteral("Projektdaten_BIN"));
        for (const auto& [name, bytes] : results)
            data.AddChild(name, CompoundEntry::Stream).data = bytes;
    }));
    // A result file of an earlier project in the work folder must not survive the import.
    WriteFile(QDir(WorkFolder()).filePath(QStringLiteral("P_1.tmp")), "stale");

    context.projectFileName = file;
    document.Open();

    const TDaneR& imported = document.Current();
    // The active case is current.
    EXPECT_EQ(CurrentCase(), imported.Cases().At(1));
    EXPECT_EQ(context.currentCaseIndex, 1);
    // Record for record what was written, with the work folder's result files named in each case.
    TDaneR expected;
    stored.KopiujNaP(expected);
    for (int c = 0; c < expected.Cases().Count(); ++c) {
        TVariante_LSR& variant = *expected.Cases().At(c);
        variant.Graphs().SetString(TGrafika_TypLS::fFileCourse, CaseResultFileName(CourseFileLetter, c));
        variant.Graphs().SetString(TGrafika_TypLS::fFileProfile, CaseResultFileName(ProfileFileLetter, c));
        variant.Film().SetString(TFilmParameter_LSR::fFileName, CaseResultFileName(FilmFileLetter, c));
    }
    EXPECT_TRUE(imported.IsEqual(expected));
    EXPECT_FALSE(imported.IsEqual(stored)) << "the comparison sees the result file names";
    ASSERT_EQ(imported.Cases().Count(), 2);
    EXPECT_EQ(imported.Characteristics().GetString(TKenndaten::fProjectName), QStringLiteral("Old church"));
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const TVariante_LSR& variant = *imported.Cases().At(c);
        EXPECT_EQ(variant.GetString(TVariante_LSR::fComment), QLatin1String(comments[c]));
        EXPECT_EQ(variant.Climate().GetString(TKlima_LSR::fClimateFileName), QLatin1String(climates[c]));
        const TlistaSchicht& layers = variant.Component().Layers;
        ASSERT_EQ(layers.Count(), c == 0 ? 2 : 3);
        const TlistaSchicht& written = stored.Cases().At(c)->Component().Layers;
        for (int l = 0; l < layers.Count(); ++l) {
            SCOPED_TRACE(l);
            const TSchicht& layer = *layers.At(l);
            const TSchicht& original = *written.At(l);
            EXPECT_TRUE(layer.IsEqual(original));
            EXPECT_EQ(layer.GetString(TSchicht::fThickness), original.GetString(TSchicht::fThickness));
            EXPECT_EQ(layer.GetString(TSchicht::fInitialWC), original.GetString(TSchicht::fInitialWC));
            EXPECT_EQ(layer.Material.GetString(TDB_Material::fName),
                original.Material.GetString(TDB_Material::fName));
            for (int f = 1; f <= 7; ++f) {
                ASSERT_EQ(layer.Material.UserTables[f].Count(), 2) << "function " << f;
                EXPECT_EQ(layer.Material.UserTables[f].Point(1)->Y(), QString::number(10 * f + l + 1));
            }
            ASSERT_EQ(layer.MonitorPositions.Count(), 1);
            EXPECT_EQ(
                layer.MonitorPositions.At(0)->GetString(Tmonitorpos::fDepthInLayer), QStringLiteral("0.01"));
            ASSERT_EQ(layer.Sources.Count(), original.Sources.Count());
            for (int k = 0; k < layer.Sources.Count(); ++k) {
                const TSource& source = *layer.Sources.At(k);
                const TSource& expected = *original.Sources.At(k);
                EXPECT_TRUE(source.IsEqual(expected));
                EXPECT_EQ(source.Kind(), expected.Kind());
                EXPECT_EQ(source.GetString(TSource::fName), expected.GetString(TSource::fName));
                EXPECT_EQ(
                    source.GetString(TSource::fDepthInLayer1), expected.GetString(TSource::fDepthInLayer1));
            }
        }
    }
    EXPECT_EQ(imported.Cases().At(1)->Component().Layers.At(1)->Sources.At(0)->GetString(TSource::fQ50Value),
        QStringLiteral("3"));
    // The streams became the cases' result files; no other result file is left.
    for (const auto& [name, bytes] : results)
        EXPECT_EQ(WorkBytes(name + QStringLiteral(".tmp")), bytes) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(WorkFolder()).filePath(QStringLiteral("P_1.tmp"))));
    EXPECT_EQ(imported.Cases().At(0)->Graphs().GetString(TGrafika_TypLS::fFileCourse),
        CaseResultFileName(CourseFileLetter, 0));
    EXPECT_EQ(imported.Cases().At(1)->Graphs().GetString(TGrafika_TypLS::fFileCourse),
        CaseResultFileName(CourseFileLetter, 1));
}

TEST_F(DocumentTest, ATwoCaseProjectSavedAndOpenedComesBackEqualWithItsFiles)
{
    FillProject();
    QDir().mkpath(Path("out"));
    context.projectFileName = ProjectFile();
    std::map<QString, QByteArray> before;
    for (const QString& name : QDir(WorkFolder()).entryList(QDir::Files))
        before[name] = WorkBytes(name);
    state.modified = true;
    context.forcedModified = true;
    QString error;
    ASSERT_EQ(document.Save(false, &error), 0) << error.toStdString();
    EXPECT_FALSE(state.modified);
    EXPECT_FALSE(context.forcedModified);
    EXPECT_TRUE(document.Saved().IsEqual(document.Current()));
    EXPECT_FALSE(document.IsProjectModified());
    EXPECT_EQ(ArchiveMembers(ProjectFile()),
        QStringList(
            { "velm1d.xml", "V_0.tmp", "V_1.tmp", "P_0.tmp", "M_1.tmp", "F_1.tmp", "k0.png", "~Checksum" }));
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("EnableControls(false)")));
    EXPECT_EQ(shell.calls.last(), QStringLiteral("EnableControls(true)"));

    TDaneR copy;
    document.Current().KopiujNaP(copy);
    document.Open();
    EXPECT_TRUE(document.Current().IsEqual(copy));
    // The loaded project is current: its active case with its component and position.
    ASSERT_EQ(document.Current().Cases().Count(), 2);
    EXPECT_EQ(CurrentCase(), document.Current().Cases().At(1));
    EXPECT_EQ(context.currentCaseIndex, 1);
    EXPECT_EQ(context.currentComponent, &document.Current().Cases().At(1)->Component());
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(WorkBytes(name), bytes) << name.toStdString();
    EXPECT_EQ(document.Current().Cases().At(1)->Graphs().GetString(TGrafika_TypLS::fFileCourse),
        CaseResultFileName(CourseFileLetter, 1));
    // The question switches ask the document.
    ASSERT_TRUE(bool(questions.projectModified));
    document.Saved().KopiujNaP(document.Current());
    EXPECT_FALSE(questions.projectModified());
    document.Current().Characteristics().SetString(TKenndaten::fProjectName, QStringLiteral("Wall"));
    EXPECT_TRUE(questions.projectModified());
    EXPECT_TRUE(state.modified);
}

TEST_F(DocumentTest, WithoutTheKeepOptionsOnlyTheXmlThePicturesAndTheChecksumListArePacked)
{
    FillProject();
    QDir().mkpath(Path("out"));
    context.projectFileName = ProjectFile();
    state.keepCoursesAndProfiles = false;
    state.keepFilm = false;
    ASSERT_EQ(document.Save(false), 0);
    EXPECT_EQ(ArchiveMembers(ProjectFile()), QStringList({ "velm1d.xml", "k0.png", "~Checksum" }));
}

TEST_F(DocumentTest, FilesThatDoNotOpenLeaveANewProjectCurrent)
{
    FillProject();
    QDir().mkpath(Path("out"));
    context.projectFileName = ProjectFile();
    ASSERT_EQ(document.Save(false), 0);
    const QByteArray archive = ReadFile(ProjectFile());

    // The archive of the saved project with its members changed by `change` (in a folder of its own), its
    // checksum list made again for the changed XML, as another program writing a project would.
    const auto repacked = [&](const char* name, const std::function<void(const QDir&)>& change) {
        QTemporaryDir temp;
        ExtractArchive(ProjectFile(), temp.path());
        change(QDir(temp.path()));
        TCheckSum list({}, QDir(temp.path()).filePath(QStringLiteral("~Checksum")));
        list.AddMask(QStringLiteral("*.xml"));
        list.Run();
        QString error;
        const QString file = Path(name);
        EXPECT_EQ(PackArchive(file, temp.path(), { QStringLiteral("*") }, error), 0) << error.toStdString();
        context.projectFileName = file;
    };
    const QString workXml = QDir(WorkFolder()).filePath(QStringLiteral("velm1d.xml"));

    struct Row {
        const char* what;
        std::function<void()> prepare;
        const char* message; // empty: opens
        rlim_t fileSizeCap = 0; // [byte] the largest file the open may write; 0: no cap
        bool namesProject = false; // the message names the project file the user opened
    };
    const Row rows[] = {
        { "a .v5p that is no ZIP",
            [&] {
                WriteFile(Path("out/x.v5p"), "no archive");
                context.projectFileName = Path("out/x.v5p");
            },
            "is no VELM project archive" },
        { "an XML file of any name",
            [&] {
                WriteFile(Path("out/x.dat"), "<?xml version=\"1.0\"?><VELM1D/>");
                context.projectFileName = Path("out/x.dat");
            },
            "is no VELM project archive" },
        { "an edited project XML",
            [&] {
                QTemporaryDir temp;
                ExtractArchive(ProjectFile(), temp.path());
                QFile xml(QDir(temp.path()).filePath(QStringLiteral("velm1d.xml")));
                ASSERT_TRUE(xml.open(QIODevice::Append));
                xml.write(" ");
                xml.close();
                QString error;
                ASSERT_EQ(
                    PackArchive(Path("out/edited.v5p"), temp.path(), { QStringLiteral("*") }, error), 0);
                context.projectFileName = Path("out/edited.v5p");
            },
            "checksum mismatch" },
        { "no checksum list",
            [&] {
                QTemporaryDir temp;
                ExtractArchive(ProjectFile(), temp.path());
                QFile::remove(QDir(temp.path()).filePath(QStringLiteral("~Checksum")));
                QString error;
                ASSERT_EQ(
                    PackArchive(Path("out/nolist.v5p"), temp.path(), { QStringLiteral("*") }, error), 0);
                context.projectFileName = Path("out/nolist.v5p");
            },
            "checksum mismatch" },
        { "a project XML that is not well-formed",
            [&] {
                repacked("out/broken.v5p", [](const QDir& folder) {
                    QFile xml(folder.filePath(QStringLiteral("velm1d.xml")));
                    ASSERT_TRUE(xml.open(QIODevice::ReadWrite));
                    ASSERT_TRUE(xml.resize(xml.size() / 2));
                });
            },
            "is not well-formed XML", 0, true },
        // A limit within a block of the unpacking, so that the write that meets it stops part of the way.
        { "a member larger than the file-size limit",
            [&] {
                repacked("out/large.v5p", [&](const QDir& folder) {
                    WriteFile(folder.filePath(QStringLiteral("V_0.tmp")), QByteArray(1 << 20, 'v'));
                });
            },
            "the member \"V_0.tmp\" cannot be written", (512 << 10) + 1000, true },
        { "an edited project XML in the super-user mode",
            [&] {
                global.superUserMode = 2;
                context.projectFileName = Path("out/edited.v5p");
            },
            "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.prepare();
        try {
            std::optional<FileSizeCap> cap;
            if (row.fileSizeCap > 0) {
                cap.emplace(row.fileSizeCap);
                ASSERT_TRUE(cap->Set());
            }
            document.Open();
            EXPECT_STREQ(row.message, "") << "opened";
            EXPECT_EQ(document.Current().Cases().Count(), 2);
        } catch (const std::exception& e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(*row.message && text.contains(QString::fromUtf8(row.message))) << e.what();
            // Never the work folder's copy of the XML, which the user has not made; never a cause left
            // unnamed.
            EXPECT_FALSE(text.contains(workXml)) << e.what();
            EXPECT_FALSE(text.contains(QLatin1String("Unknown error"))) << e.what();
            if (row.namesProject)
                EXPECT_TRUE(text.contains(context.projectFileName)) << e.what();
            if (row.fileSizeCap > 0)
                EXPECT_TRUE(text.contains(QLatin1String("the file is larger than the system allows")))
                    << e.what();
            // A new default project with its case current.
            EXPECT_EQ(document.Current().Cases().Count(), 1);
            EXPECT_TRUE(document.Current().Characteristics().GetString(TKenndaten::fProjectName).isEmpty());
        }
        ASSERT_NE(CurrentCase(), nullptr);
        EXPECT_EQ(CurrentCase(), document.Current().Cases().At(context.currentCaseIndex));
        EXPECT_EQ(shell.calls.last(), QStringLiteral("EnableControls(true)"));
    }
    EXPECT_EQ(ReadFile(ProjectFile()), archive);
}

TEST_F(DocumentTest, AFailedOrDeclinedSaveKeepsTheOldFileAndTheProjectModified)
{
    FillProject();
    QDir().mkpath(Path("out"));
    // The project file's name is taken by a folder: the archive cannot replace it.
    QDir().mkpath(Path("out/taken.v5p"));
    context.projectFileName = Path("out/taken.v5p");
    state.modified = true;
    context.forcedModified = true;
    QString error;
    EXPECT_NE(document.Save(false, &error), 0);
    EXPECT_TRUE(error.contains(Path("out/taken.v5p"))) << error.toStdString();
    EXPECT_TRUE(state.modified);
    EXPECT_TRUE(context.forcedModified);
    EXPECT_FALSE(document.Saved().IsEqual(document.Current()));
    EXPECT_TRUE(QFileInfo(Path("out/taken.v5p")).isDir());
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files | QDir::Hidden), QStringList());

    // The project's XML cannot be written in the work folder (its name is taken by a folder, as a full disk
    // refuses it): a failed save with the reason, not an exception out of the save.
    const QString xml = QDir(WorkFolder()).filePath(state.projectXmlName);
    QFile::remove(xml);
    ASSERT_TRUE(QDir().mkpath(xml));
    context.projectFileName = Path("out/blocked.v5p");
    error.clear();
    EXPECT_EQ(document.Save(false, &error), 3);
    EXPECT_TRUE(error.contains(Path("out/blocked.v5p"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("out/blocked.v5p")));
    EXPECT_TRUE(state.modified);
    ASSERT_TRUE(QDir(xml).removeRecursively());

    // An existing file and the question answered with No.
    WriteFile(ProjectFile(), "old");
    context.projectFileName = ProjectFile();
    host.answers = { MessageAnswer::No };
    EXPECT_EQ(document.Save(true), 2);
    EXPECT_EQ(ReadFile(ProjectFile()), "old");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.front().text,
        QStringLiteral("Overwrite Project-File: \n") + ProjectFile() + QStringLiteral(" ?"));
    EXPECT_EQ(host.messages.front().caption, QStringLiteral("Warning"));
    EXPECT_TRUE(state.modified);
    // Not asked when the document does not ask.
    document.askBeforeOverwrite = false;
    EXPECT_EQ(document.Save(true), 0);
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(IsZipFile(ProjectFile()));
    EXPECT_FALSE(state.modified);
}

TEST_F(DocumentTest, IsNewFormatByExtensionOrXmlContent)
{
    WriteFile(Path("a.xyz"), "<?xml version=\"1.0\"?>");
    WriteFile(Path("b.v4p"), "compound");
    const struct {
        QString name;
        bool expected;
    } rows[] = { { Path("x.V5P"), true }, { Path("x.Zip"), true }, { Path("a.xyz"), true },
        { Path("b.v4p"), false }, { Path("missing.v4p"), false } };
    for (const auto& row : rows)
        EXPECT_EQ(Daten_Typ::IsNewFormat(row.name), row.expected) << row.name.toStdString();
}
