// SPDX-License-Identifier: MIT
// The per-process work folder: result temp file names, emptying it with retries and never outside it,
// importing result streams of an older project.
#include "WorkFolder.h"

#include "CompoundFile.h"
#include "ProgramContext.h"
#include "RecordingShell.h"
#include "TDocFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WorkFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        settings.processIdText = QStringLiteral("4711");
        settings.localDataFolder = base.path();
        settings.deleteFile = [this](const QString& path) {
            attempts.append(QFileInfo(path).fileName());
            return locked.contains(QFileInfo(path).fileName()) ? false : QFile::remove(path);
        };
        settings.wait = [this](int milliseconds) { waits.push_back(milliseconds); };
    }
    QString Folder() const { return base.filePath(QStringLiteral("VELM/VELM1D/4711/")); }

    QTemporaryDir base;
    WorkFolderSettings settings;
    ScopedWorkFolderSettings scopedSettings { settings };
    ProgramContext context;
    ScopedProgramContext scopedContext { context };
    RecordingShell shell;
    ScopedShell scopedShell { shell };
    QStringList locked; // file names the deletion refuses
    QStringList attempts; // file name of every deletion attempt
    std::vector<int> waits; // [ms]
};

} // namespace

TEST_F(WorkFolderTest, ResultFilesOfACaseLieInTheFolderOfTheProcess)
{
    EXPECT_EQ(WorkFolder(), Folder());
    EXPECT_TRUE(QFileInfo(Folder()).isDir());
    struct Case {
        QChar letter;
        int position;
        const char* name;
    } cases[] = {
        { CourseFileLetter, 2, "V_2.tmp" },
        { ProfileFileLetter, 0, "P_0.tmp" },
        { MeasuredDataFileLetter, 11, "M_11.tmp" },
        { FilmFileLetter, 1, "F_1.tmp" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaseResultFileName(c.letter, c.position), Folder() + QLatin1String(c.name));
    context.currentCaseIndex = 2;
    EXPECT_EQ(ResultFileName(CourseFileLetter), Folder() + QStringLiteral("V_2.tmp"));

    // The folder is made again when it was removed.
    ASSERT_TRUE(QDir(Folder()).removeRecursively());
    EXPECT_EQ(ResultFileName(FilmFileLetter), Folder() + QStringLiteral("F_2.tmp"));
    EXPECT_TRUE(QFileInfo(Folder()).isDir());
}

TEST_F(WorkFolderTest, ALockedFileIsTried21TimesAndLeftTheOthersGo)
{
    const QString folder = WorkFolder();
    for (const char* name : { "V_0.tmp", "P_0.tmp", "F_1.tmp", ".hidden" })
        WriteFile(folder + QLatin1String(name), "x");
    QDir().mkpath(folder + QStringLiteral("sub"));
    WriteFile(folder + QStringLiteral("sub/keep.tmp"), "x");
    WriteFile(base.filePath(QStringLiteral("VELM/VELM1D/outside.tmp")), "x");
    locked << QStringLiteral("P_0.tmp");

    EXPECT_TRUE(ClearWorkFolder());
    ASSERT_FALSE(shell.calls.isEmpty());
    EXPECT_EQ(shell.calls.first(), QStringLiteral("NotifyPostProcsClosed"));
    EXPECT_EQ(attempts.count(QStringLiteral("P_0.tmp")), 21);
    EXPECT_EQ(waits, std::vector<int>(20, 100));
    for (const char* name : { "V_0.tmp", "F_1.tmp", ".hidden" }) {
        EXPECT_EQ(attempts.count(QLatin1String(name)), 1) << name;
        EXPECT_FALSE(QFile::exists(folder + QLatin1String(name))) << name;
    }
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("P_0.tmp")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("sub/keep.tmp")));
    EXPECT_TRUE(QFile::exists(base.filePath(QStringLiteral("VELM/VELM1D/outside.tmp"))));
}

TEST_F(WorkFolderTest, AFolderThatCannotBeNamedIsNeverEmptied)
{
    // Files in the current directory that a relative base would reach.
    QTemporaryDir current;
    ASSERT_TRUE(current.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    QDir().mkpath(QStringLiteral("VELM/VELM1D/4711"));
    WriteFile(QStringLiteral("VELM/VELM1D/4711/V_0.tmp"), "x");

    struct Case {
        const char* name;
        QString local;
        QString pid;
    } cases[] = {
        { "empty base", QString(), QStringLiteral("4711") },
        { "relative base", QStringLiteral("."), QStringLiteral("4711") },
        { "relative path", QStringLiteral("VELM/.."), QStringLiteral("4711") },
        { "no process id", base.path(), QString() },
        { "process id with a path", base.path(), QStringLiteral("../..") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.localDataFolder = c.local;
        settings.processIdText = c.pid;
        EXPECT_THROW(WorkFolder(), EWorkFolder);
        EXPECT_THROW(CaseResultFileName(CourseFileLetter, 0), EWorkFolder);
        EXPECT_FALSE(ClearWorkFolder());
    }
    EXPECT_TRUE(attempts.isEmpty());
    EXPECT_TRUE(QFile::exists(QStringLiteral("VELM/VELM1D/4711/V_0.tmp")));
    QDir::setCurrent(previous);
}

TEST_F(WorkFolderTest, ImportCopiesTheResultStreamsOfEveryCase)
{
    const QString stale = WorkFolder() + QStringLiteral("V_5.tmp");
    WriteFile(stale, "old");
    CompoundFile tree;
    CompoundEntry& maker = tree.Root().AddChild(QStringLiteral("QOR_Software"), CompoundEntry::Storage);
    maker.AddChild(QStringLiteral("Verwaltung"), CompoundEntry::Storage)
        .AddChild(QStringLiteral("Zaehler"), CompoundEntry::Stream)
        .data
        = "1";
    maker.AddChild(QStringLiteral("V_0"), CompoundEntry::Stream).data = "courses of case 1";
    maker.AddChild(QStringLiteral("F_1"), CompoundEntry::Stream).data = QByteArray(30000, 'f');
    maker.AddChild(QStringLiteral("P_2"), CompoundEntry::Stream).data = "beyond the case count";
    const QString path = base.filePath(QStringLiteral("old.v4p"));
    WriteFile(path, tree.Serialize());

    TDocFile document(true, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), path);
    ImportResultStreams(document, 2);
    EXPECT_FALSE(QFile::exists(stale)) << "the folder is emptied first";
    EXPECT_EQ(ReadFile(CaseResultFileName(CourseFileLetter, 0)), QByteArray("courses of case 1"));
    EXPECT_EQ(ReadFile(CaseResultFileName(FilmFileLetter, 1)), QByteArray(30000, 'f'));
    for (QChar letter : { ProfileFileLetter, MeasuredDataFileLetter })
        EXPECT_FALSE(QFile::exists(CaseResultFileName(letter, 0)));
    EXPECT_FALSE(QFile::exists(CaseResultFileName(ProfileFileLetter, 2)));
}

TEST(WorkFolderDefaults, TheProcessIdBelowAnAbsoluteFolder)
{
    const WorkFolderSettings defaults;
    bool number = false;
    EXPECT_GT(defaults.processIdText.toLongLong(&number), 0);
    EXPECT_TRUE(number);
    EXPECT_FALSE(QDir::isRelativePath(defaults.localDataFolder));
}

TEST_F(WorkFolderTest, FoldersOfEndedProcessesAreRemovedThoseOfRunningOnesStay)
{
    // A process that surely ended: a child that has been waited for.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedId = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString endedPid = QString::number(endedId);
    const QDir programs(base.filePath(QStringLiteral("VELM/VELM1D")));
    const QString running = QString::number(QCoreApplication::applicationPid());
    for (const QString& name : { endedPid, running, QStringLiteral("4711"), QStringLiteral("notes") }) {
        ASSERT_TRUE(programs.mkpath(name));
        WriteFile(programs.filePath(name + QStringLiteral("/V_0.tmp")), "course");
    }
    // An id no process can have is as good as ended.
    ASSERT_TRUE(programs.mkpath(QStringLiteral("2147483000")));

    RemoveStaleWorkFolders();
    // This process's own folder ("4711" in the settings), a running process's and a folder not named by a
    // number stay; the others go with their files.
    EXPECT_TRUE(QFileInfo::exists(programs.filePath(running + QStringLiteral("/V_0.tmp"))));
    EXPECT_TRUE(QFileInfo::exists(programs.filePath(QStringLiteral("4711/V_0.tmp"))));
    EXPECT_TRUE(QFileInfo::exists(programs.filePath(QStringLiteral("notes/V_0.tmp"))));
    EXPECT_FALSE(QFileInfo::exists(programs.filePath(QStringLiteral("2147483000"))));
    EXPECT_FALSE(QFileInfo::exists(programs.filePath(endedPid)));

    // At the end of the program its own folder goes once emptied.
    ClearWorkFolder();
    RemoveEmptyWorkFolder();
    EXPECT_FALSE(QFileInfo::exists(programs.filePath(QStringLiteral("4711"))));
}
