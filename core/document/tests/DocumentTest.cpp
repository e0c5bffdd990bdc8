// SPDX-License-Identifier: MIT
// The project document: a two-case project saved as an archive and opened again, what the archive keeps,
// files that do not open, failed saves that keep the project modified, and the current case after open.
#include "../../project/tests/root/RootFixture.h"
#include "CompoundFile.h"
#include "Daten_Typ.h"
#include "ProjectArchive.h"
#include "RecordingShell.h"
#include "TBauteil_LSR.h"
#include "TDane.h"
#include "TGrafika_TypLS.h"
#include "TKenndaten.h"
#include "TOptionen.h"
#include "TVariante_LSR.h"
#include "Tstan.h"
#include "WorkFolder.h"

#include <QBuffer>

namespace {

class DocumentTest : public RootFixture {
protected:
    DocumentTest()
    {
        work.processIdText = QStringLiteral("4711");
        work.localDataFolder = Path("local");
        document.NewProjectData();
        document.CreateClipboard();
        document.ConnectContext(context, questions);
    }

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

    WorkFolderSettings work;
    ScopedWorkFolderSettings scopedWork { work };
    RecordingShell shell;
    ScopedShell scopedShell { shell };
    Tstan state;
    Daten_Typ document { state };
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

    struct Row {
        const char* what;
        std::function<void()> prepare;
        const char* message; // empty: opens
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
            document.Open();
            EXPECT_STREQ(row.message, "") << "opened";
            EXPECT_EQ(document.Current().Cases().Count(), 2);
        } catch (const std::exception& e) {
            EXPECT_TRUE(*row.message && QString::fromUtf8(e.what()).contains(QString::fromUtf8(row.message)))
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
