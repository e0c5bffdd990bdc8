// SPDX-License-Identifier: MIT
// Output-file probes, single-value writes, the creation message and the fallback-folder file lookup.
#include "FileRoutines.h"

#include "RegularFileText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

void WriteFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

TEST(RewriteBinaryFile, LeavesTheProbeAndPositionZero)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.bin"));
    WriteFile(path, QByteArray(100, 'x')); // an older, longer file is replaced

    QFile file(path);
    ASSERT_TRUE(RewriteBinaryFile(file));
    EXPECT_EQ(file.pos(), 0);
    file.close();
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("\x7b\x00\x00\x00", 4));

    // A missing file is created; a file in a missing folder fails.
    QFile fresh(dir.filePath(QStringLiteral("new.bin")));
    EXPECT_TRUE(RewriteBinaryFile(fresh));
    QFile impossible(dir.filePath(QStringLiteral("no/such/folder/x.bin")));
    EXPECT_FALSE(RewriteBinaryFile(impossible));
}

TEST(WriteSingleValue, FourByteLittleEndianFloat)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("v.bin")));
    ASSERT_TRUE(RewriteBinaryFile(file));
    ASSERT_TRUE(WriteSingleValue(file, 1.5)); // overwrites the probe
    ASSERT_TRUE(WriteSingleValue(file, -2.0));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\x00\x00\xc0\x3f\x00\x00\x00\xc0", 8));
    file.close();
    // A closed file takes no value.
    EXPECT_FALSE(WriteSingleValue(file, 1.0));
}

TEST(CreateTextFile, SuccessAndMessage)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("report.txt"));
    WriteFile(good, "old content");
    QFile file;
    QString message;
    ASSERT_TRUE(CreateTextFile(good, file, message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(file.size(), 0); // truncated
    file.write("new\n");
    file.close();

    const QString bad = dir.filePath(QStringLiteral("missing/report.txt"));
    QFile other;
    EXPECT_FALSE(CreateTextFile(bad, other, message));
    EXPECT_EQ(message, QStringLiteral("File: ") + bad + QChar(10) + QStringLiteral("cannot be created."));
    EXPECT_FALSE(CreateTextFile(QString(), other, message));
}

TEST(LocateFile, FallsBackThroughTheFolders)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("fallback"));
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteFile(folder + QStringLiteral("/data.txt"), "x");
    WriteFile(dir.filePath(QStringLiteral("here.txt")), "x");

    const QString here = dir.filePath(QStringLiteral("here.txt"));
    EXPECT_EQ(LocateFile(here, folder), here);
    const QString elsewhere = QStringLiteral("/nonexistent/place/data.txt");
    EXPECT_EQ(LocateFile(elsewhere, folder), folder + QStringLiteral("/data.txt"));
    EXPECT_EQ(LocateFile(elsewhere, folder + QStringLiteral("/")), folder + QStringLiteral("/data.txt"));
    // No candidate: the name comes back unchanged.
    const QString nowhere = QStringLiteral("/nonexistent/place/none.txt");
    EXPECT_EQ(LocateFile(nowhere, folder), nowhere);
    EXPECT_EQ(LocateFile(nowhere, QString()), nowhere);
    // A folder is not taken for a file.
    EXPECT_EQ(LocateFile(QStringLiteral("/x/fallback"), dir.path()), QStringLiteral("/x/fallback"));
}

TEST(LocateFile, ProgramFolderIsTheLastFallback)
{
    int argc = 1;
    char name[] = "core_numeric_FileRoutinesTest";
    char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    const QString programFile
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velm_locate_probe.txt"));
    WriteFile(programFile, "x");
    QTemporaryDir dir;
    EXPECT_EQ(LocateFile(QStringLiteral("/nonexistent/velm_locate_probe.txt"), dir.path()), programFile);
    // A copy in the given folder comes first.
    WriteFile(dir.filePath(QStringLiteral("velm_locate_probe.txt")), "x");
    EXPECT_EQ(LocateFile(QStringLiteral("/nonexistent/velm_locate_probe.txt"), dir.path()),
        dir.filePath(QStringLiteral("velm_locate_probe.txt")));
    QFile::remove(programFile);
}

TEST(CopyFileReplacing, AnEarlierFileGoesOnlyForAWholeCopy)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("film.tmp"));
    const QString target = dir.filePath(QStringLiteral("export.fid"));
    WriteFile(source, "the new film");
    WriteFile(target, "the earlier export");
    // A file of the user's named like the target with ".part" is no scratch file of the copy.
    const QString users = target + QStringLiteral(".part");
    WriteFile(users, "the user's own file");
    ASSERT_TRUE(CopyFileReplacing(source, target));
    QFile copied(target);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("the new film"));
    copied.close();
    QFile own(users);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("the user's own file"));
    own.close();
    // Nothing else is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);

    // A copy that cannot be made leaves the earlier file and no partial one.
    EXPECT_FALSE(CopyFileReplacing(dir.filePath(QStringLiteral("missing.tmp")), target));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the new film"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    EXPECT_FALSE(CopyFileReplacing(source, dir.filePath(QStringLiteral("no/such/folder.fid"))));
    EXPECT_TRUE(QFileInfo::exists(source));
}

} // namespace

// Only a regular file is opened for reading, through the one handle that was checked; a pipe, a folder
// or a missing file is refused at once with the reason.
TEST(OpenRegularFile, ReadsRegularFilesAndRefusesEverythingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath(QStringLiteral("text.txt"));
    WriteFile(text, "line 1\nline 2\n");
    QFile file;
    QString problem;
    ASSERT_TRUE(OpenRegularFile(file, text, 1 << 20, &problem)) << problem.toStdString();
    EXPECT_EQ(file.readLine(), QByteArray("line 1\n"));
    EXPECT_TRUE(file.seek(0));
    EXPECT_EQ(file.readAll(), QByteArray("line 1\nline 2\n"));
    EXPECT_EQ(file.size(), 14);

    const QString pipe = dir.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Row {
        QString name;
        QString problem;
    };
    const Row rows[] = {
        { pipe, QStringLiteral("not a regular file") },
        { dir.path(), QStringLiteral("not a regular file") },
        { dir.filePath(QStringLiteral("missing.txt")), QStringLiteral("No such file or directory") },
    };
    for (const Row& row : rows) {
        QFile refused;
        QString why;
        EXPECT_FALSE(OpenRegularFile(refused, row.name, 1 << 20, &why)) << row.name.toStdString();
        EXPECT_EQ(why, row.problem) << row.name.toStdString();
        EXPECT_FALSE(refused.isOpen());
    }
}

namespace {

QString grownName; // the file the hook below makes grow after the door checked it
void GrowAfterCheck(const std::string& fileName)
{
    if (QFile::decodeName(QByteArray::fromStdString(fileName)) != grownName)
        return;
    QFile file(grownName);
    if (file.open(QIODevice::Append))
        file.write(QByteArray(5000, 'g'));
}

// The Qt door reads a whole file up to its bound: a file at the bound is read, one past it refused on the
// handle before anything is read, and one that grows past it after the check is read no further.
TEST(ReadRegularFile, ReadsUpToTheBoundAndNoFurther)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString at = dir.filePath(QStringLiteral("at.txt"));
    const QString past = dir.filePath(QStringLiteral("past.txt"));
    WriteFile(at, QByteArray(1000, 'a'));
    WriteFile(past, QByteArray(1001, 'p'));
    QByteArray bytes;
    QString problem;
    EXPECT_TRUE(ReadRegularFile(at, 1000, bytes, &problem)) << problem.toStdString();
    EXPECT_EQ(bytes, QByteArray(1000, 'a'));
    EXPECT_FALSE(ReadRegularFile(past, 1000, bytes, &problem));
    EXPECT_EQ(problem, QStringLiteral("larger than 1000 bytes"));
    EXPECT_TRUE(bytes.isEmpty());

    grownName = at;
    const RegularFileCheckedHook before = SetRegularFileCheckedHook(GrowAfterCheck);
    EXPECT_FALSE(ReadRegularFile(at, 2000, bytes, &problem));
    SetRegularFileCheckedHook(before);
    EXPECT_EQ(problem, QStringLiteral("larger than 2000 bytes"));
    EXPECT_TRUE(bytes.isEmpty());
}

} // namespace
