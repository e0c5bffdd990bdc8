// SPDX-License-Identifier: MIT
// Tests of the script runner and of the database connection: stock and user files, views, versions.
#include "DatabaseConnection.h"
#include "MaterialDescriptors.h"
#include "OtherUser.h"
#include "SqlHelpers.h"
#include "SqlScript.h"
#include "TPQTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The stock seed: materials of the shared data set, the variant made from one of them and the materials kept
// with the programs; the typical constructions.
constexpr int kStockMaterials = 45;
constexpr int kStockConstructions = 9;

struct SplitCase {
    const char* name;
    const char* script;
    std::vector<std::pair<const char*, int>> statements; // text and first line
};

class SplitSqlTest : public ::testing::TestWithParam<SplitCase> { };

TEST_P(SplitSqlTest, Statements)
{
    const SplitCase& c = GetParam();
    const std::vector<SqlStatement> got = SplitSqlStatements(QString::fromUtf8(c.script));
    ASSERT_EQ(got.size(), c.statements.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text.toStdString(), c.statements[i].first);
        EXPECT_EQ(got[i].line, c.statements[i].second) << i;
    }
}

const SplitCase kSplitCases[] = {
    { "plain", "SELECT 1; SELECT 2;", { { "SELECT 1", 1 }, { "SELECT 2", 1 } } },
    { "last_without_semicolon", "SELECT 1;\nSELECT 2", { { "SELECT 1", 1 }, { "SELECT 2", 2 } } },
    { "empty_statements", ";;\n ; SELECT 1;;", { { "SELECT 1", 2 } } },
    { "single_quotes", "SELECT 'a;b';SELECT 'it''s; ok';",
        { { "SELECT 'a;b'", 1 }, { "SELECT 'it''s; ok'", 1 } } },
    { "double_quotes", "SELECT \"x;y\" FROM t;", { { "SELECT \"x;y\" FROM t", 1 } } },
    { "brackets_and_backticks", "SELECT [a;b], `c;d`;", { { "SELECT [a;b], `c;d`", 1 } } },
    { "line_comment", "-- one; two\nSELECT 1; -- three;\n", { { "SELECT 1", 2 } } },
    { "block_comment", "/* a;\nb; */ SELECT /* ; */ 1;", { { "SELECT   1", 2 } } },
    { "comment_marks_in_quotes", "SELECT '--;', '/*;';", { { "SELECT '--;', '/*;'", 1 } } },
    { "only_comments", "-- nothing\n/* at all */", {} },
    { "multi_line", "\n\nCREATE TABLE t (\n  a INTEGER -- key;\n);\nSELECT 1;",
        { { "CREATE TABLE t (\n  a INTEGER \n)", 3 }, { "SELECT 1", 6 } } },
};

INSTANTIATE_TEST_SUITE_P(Cases, SplitSqlTest, ::testing::ValuesIn(kSplitCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunSqlScript, FailureRollsBackTheWholeScript)
{
    const QString name = QStringLiteral("script_test");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(database.open());
        QString error;
        EXPECT_FALSE(RunSqlScript(database,
            QStringLiteral(
                "CREATE TABLE t (a);\nINSERT INTO t VALUES (1);\n\nINSERT INTO missing VALUES (2);"),
            QStringLiteral("test.sql"), error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("test.sql, line 4: "))) << error.toStdString();
        QSqlQuery query(database);
        EXPECT_FALSE(query.exec(QStringLiteral("SELECT * FROM t"))); // the table went with the rollback

        EXPECT_TRUE(
            RunSqlScript(database, QStringLiteral("CREATE TABLE t (a); INSERT INTO t VALUES ('x;y');"),
                QStringLiteral("ok.sql"), error));
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT a FROM t")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), QStringLiteral("x;y"));
    }
    QSqlDatabase::removeDatabase(name);
}

// A data folder of its own with the user's file and the stock file beside it.
class DatabaseFolder : public ::testing::Test {
protected:
    QString UserFile() const { return m_dir.filePath(DefaultUserDatabaseFileName()); }
    QString StockFile() const { return m_dir.filePath(StockDatabaseFileName()); }

    // First column of the first row.
    static QVariant Value(const DatabaseConnection& db, const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query = db.NewQuery();
        QString error;
        EXPECT_TRUE(db.Execute(query, sql, values, error))
            << sql.toStdString() << ": " << error.toStdString();
        return query.next() ? query.value(0) : QVariant();
    }

    static QByteArray Bytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(DatabaseFolder, StockDatabaseBuildsFromTheSeed)
{
    DatabaseConnection db;
    QString error;
    ASSERT_TRUE(db.Open(UserFile(), false, error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(StockFile()));
    EXPECT_FALSE(QFile::exists(StockFile() + QStringLiteral(".partial")));
    EXPECT_EQ(Value(db, QStringLiteral("SELECT Version_Nr FROM AA_Info")).toInt(), 24);
    EXPECT_EQ(Value(db, QStringLiteral("SELECT Stock_Nr FROM AA_Info")).toInt(), 76);
    EXPECT_EQ(Value(db, QStringLiteral("SELECT COUNT(*) FROM Material")).toInt(), kStockMaterials);
    EXPECT_EQ(Value(db, QStringLiteral("SELECT MIN(Material_Nr) FROM Material")).toInt(), 1);
    // Every material has its texts in every program language 0 to 13.
    for (int language = 0; language <= 13; ++language)
        EXPECT_EQ(Value(db, QStringLiteral("SELECT COUNT(*) FROM Material_Language WHERE Language_Nr = ?"),
                      { language })
                      .toInt(),
            kStockMaterials)
            << language;
    EXPECT_EQ(
        Value(db, QStringLiteral("SELECT COUNT(DISTINCT Language_Nr) FROM Language_Language")).toInt(), 14);
    EXPECT_EQ(
        Value(db,
            QStringLiteral("SELECT Name FROM Language_Language WHERE Language_Nr = ? AND Language_Nr1 = ?"),
            { 0, 1 })
            .toString(),
        QStringLiteral("German"));
    // The stock constructions, each with at least one layer, every layer a stock material of positive
    // thickness, and each in one catalogue of its own data source.
    EXPECT_EQ(Value(db, QStringLiteral("SELECT COUNT(*) FROM Construction")).toInt(), kStockConstructions);
    EXPECT_EQ(Value(db,
                  QStringLiteral("SELECT COUNT(*) FROM Construction a WHERE NOT EXISTS (SELECT 1 FROM "
                                 "Construction_Material l WHERE l.Construction_Nr = a.Construction_Nr)"))
                  .toInt(),
        0);
    EXPECT_EQ(Value(db,
                  QStringLiteral("SELECT COUNT(*) FROM Construction_Material l WHERE l.Thickness <= 0 OR NOT "
                                 "EXISTS (SELECT 1 FROM Material m WHERE m.Material_Nr = l.Material_Nr "
                                 "AND m.Velm_Mat <> 0)"))
                  .toInt(),
        0);
    EXPECT_EQ(Value(db,
                  QStringLiteral("SELECT COUNT(*) FROM Construction a, Construction_Constructioncatalogue k, "
                                 "Constructioncatalogue c WHERE k.Construction_Nr = a.Construction_Nr AND "
                                 "c.Catalogue_Nr = k.Catalogue_Nr AND c.Datasource_Nr = a.Datasource_Nr"))
                  .toInt(),
        kStockConstructions);
    // The user's file starts empty.
    EXPECT_EQ(Value(db, QStringLiteral("SELECT COUNT(*) FROM main.Material")).toInt(), 0);
}

// Every stock material's tables pass the editor's check with the material's own water-content limit.
TEST_F(DatabaseFolder, StockFunctionsPassTheTableCheck)
{
    DatabaseConnection db;
    QString error;
    ASSERT_TRUE(db.Open(UserFile(), false, error)) << error.toStdString();
    UnitSystemScope si(kSystemSI);
    QSqlQuery materials = db.NewQuery();
    ASSERT_TRUE(db.Execute(
        materials, QStringLiteral("SELECT Material_Nr, Porosity FROM Material_Quantity"), {}, error));
    int checked = 0;
    while (materials.next()) {
        const int nr = materials.value(0).toInt();
        const double limit = std::max(materials.value(1).toDouble(), 1e-5) * 1000.0 * 1.001;
        for (int function = 1; function <= 7; ++function) {
            QSqlQuery points = db.NewQuery();
            ASSERT_TRUE(db.Execute(points,
                QStringLiteral(
                    "SELECT Value_X, Value_Y FROM Material_Materialfunction WHERE Material_Nr = ? AND "
                    "Function_Nr = ? ORDER BY Value_X"),
                { nr, function }, error));
            std::vector<FunctionTextPoint> table;
            while (points.next())
                table.push_back({ QString::number(points.value(0).toDouble(), 'g', 17),
                    QString::number(points.value(1).toDouble(), 'g', 17) });
            TFunctionCalcData data;
            QString message;
            EXPECT_TRUE(ValidateFunctionTable(function, table, limit, data, message))
                << "material " << nr << ": " << message.toStdString();
            if (function == 1) {
                EXPECT_GE(table.size(), 2u) << "material " << nr;
            }
        }
        ++checked;
    }
    EXPECT_EQ(checked, kStockMaterials);
}

TEST_F(DatabaseFolder, ViewsShowStockAndUserRowsAndWritesGoToTheUserFile)
{
    const QByteArray stockBefore = [&] {
        QString error;
        EXPECT_TRUE(BuildStockDatabase(StockFile(), error)) << error.toStdString();
        return Bytes(StockFile());
    }();
    {
        DatabaseConnection db;
        QString error;
        ASSERT_TRUE(db.Open(UserFile(), false, error)) << error.toStdString();
        const QString material = db.WriteTable(QStringLiteral("Material"));
        EXPECT_EQ(material, QStringLiteral("main.Material"));
        ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO ") + material
                + QStringLiteral(" (Material_Nr, Datasource_Nr, Color) VALUES (?, ?, ?)"),
            { -1, 0, 255 }, error))
            << error.toStdString();
        ASSERT_TRUE(
            db.Execute(QStringLiteral("INSERT INTO ") + db.WriteTable(QStringLiteral("Material_Language"))
                    + QStringLiteral(" (Material_Nr, Language_Nr, Name) VALUES (?, ?, ?)"),
                { -1, 1, QStringLiteral("My 'plaster'; \"lime\"") }, error))
            << error.toStdString();
        EXPECT_EQ(Value(db, QStringLiteral("SELECT COUNT(*) FROM Material")).toInt(), kStockMaterials + 1);
        EXPECT_EQ(Value(db, QStringLiteral("SELECT MIN(Material_Nr) FROM Material")).toInt(), -1);
        EXPECT_EQ(Value(db, QStringLiteral("SELECT COUNT(*) FROM main.Material")).toInt(), 1);
        EXPECT_EQ(Value(db, QStringLiteral("SELECT COUNT(*) FROM stock.Material")).toInt(), kStockMaterials);
        EXPECT_EQ(
            Value(db, QStringLiteral("SELECT Name FROM Material_Language WHERE Material_Nr = ?"), { -1 })
                .toString(),
            QStringLiteral("My 'plaster'; \"lime\""));
        // Defaults of the schema apply.
        EXPECT_EQ(
            Value(db, QStringLiteral("SELECT Ver_0 FROM Material WHERE Material_Nr = ?"), { -1 }).toInt(), 1);
        // A join across the views sees stock and user rows alike.
        EXPECT_EQ(
            Value(db,
                QStringLiteral("SELECT COUNT(*) FROM Material a, Material_Language s WHERE a.Material_Nr = "
                               "s.Material_Nr AND s.Language_Nr = ?"),
                { 1 })
                .toInt(),
            kStockMaterials + 1);

        ASSERT_TRUE(db.Execute(
            QStringLiteral("UPDATE ") + material + QStringLiteral(" SET Color = ? WHERE Material_Nr = ?"),
            { 7, -1 }, error))
            << error.toStdString();
        EXPECT_EQ(
            Value(db, QStringLiteral("SELECT Color FROM Material WHERE Material_Nr = ?"), { -1 }).toInt(), 7);

        // Writes to the views or to the stock file fail.
        const char* const refused[] = {
            "INSERT INTO Material (Material_Nr) VALUES (-2)",
            "UPDATE Material SET Color = 1 WHERE Material_Nr = 1",
            "DELETE FROM Material_Language",
            "INSERT INTO stock.Material (Material_Nr) VALUES (99)",
            "UPDATE stock.Material SET Color = 1",
            "DELETE FROM stock.Material_Materialfunction",
        };
        for (const char* sql : refused)
            EXPECT_FALSE(db.Execute(QString::fromLatin1(sql), {}, error)) << sql;
        // The user's table holds no stock rows: deleting a stock number there changes nothing.
        ASSERT_TRUE(
            db.Execute(QStringLiteral("DELETE FROM ") + material + QStringLiteral(" WHERE Material_Nr = ?"),
                { 2 }, error));
        EXPECT_EQ(Value(db, QStringLiteral("SELECT COUNT(*) FROM Material")).toInt(), kStockMaterials + 1);

        ASSERT_TRUE(
            db.Execute(QStringLiteral("DELETE FROM ") + material + QStringLiteral(" WHERE Material_Nr = ?"),
                { -1 }, error))
            << error.toStdString();
        EXPECT_EQ(Value(db, QStringLiteral("SELECT COUNT(*) FROM main.Material")).toInt(), 0);

        // A script runs in one transaction: its failing second statement takes the first one back.
        EXPECT_FALSE(db.RunScript(QStringLiteral("INSERT INTO main.Material (Material_Nr) VALUES (-5);\n"
                                                 "INSERT INTO Material (Material_Nr) VALUES (-6);"),
            QStringLiteral("edit.sql"), error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("edit.sql, line 2: "))) << error.toStdString();
        EXPECT_EQ(
            Value(db, QStringLiteral("SELECT COUNT(*) FROM Material WHERE Material_Nr = ?"), { -5 }).toInt(),
            0);
    }
    EXPECT_EQ(Bytes(StockFile()), stockBefore);
}

// The stock file is attached by a file URI: characters that mean something in a URI stay part of the name.
TEST_F(DatabaseFolder, FolderNamesWithUriCharacters)
{
    const QString folder = m_dir.filePath(QStringLiteral("data 50% #1 ?x=y"));
    ASSERT_TRUE(QDir().mkpath(folder));
    DatabaseConnection db;
    QString error;
    ASSERT_TRUE(db.Open(QDir(folder).filePath(QStringLiteral("mine.sqlite")), false, error))
        << error.toStdString();
    EXPECT_EQ(Value(db, QStringLiteral("SELECT COUNT(*) FROM stock.Material")).toInt(), kStockMaterials);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(StockDatabaseFileName())));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST_F(DatabaseFolder, SuperUserWritesTheStockFileAlone)
{
    {
        DatabaseConnection db;
        QString error;
        ASSERT_TRUE(db.Open(UserFile(), true, error)) << error.toStdString();
        EXPECT_TRUE(db.SuperUserMode());
        EXPECT_FALSE(QFile::exists(UserFile())); // the user's file is not needed
        EXPECT_EQ(db.WriteTable(QStringLiteral("Material")), QStringLiteral("Material"));
        ASSERT_TRUE(
            db.Execute(QStringLiteral("INSERT INTO Material (Material_Nr, Datasource_Nr) VALUES (?, ?)"),
                { 1000, 1 }, error))
            << error.toStdString();
        EXPECT_FALSE(
            db.Execute(QStringLiteral("SELECT * FROM stock.Material"), {}, error)); // nothing attached
    }
    DatabaseConnection db;
    QString error;
    ASSERT_TRUE(db.Open(UserFile(), false, error)) << error.toStdString();
    EXPECT_EQ(Value(db, QStringLiteral("SELECT COUNT(*) FROM stock.Material WHERE Material_Nr = ?"), { 1000 })
                  .toInt(),
        1);
}

TEST_F(DatabaseFolder, FilesOfAnotherVersionAreRefusedAndLeftUnchanged)
{
    struct Case {
        const char* name;
        bool stock; // which file is damaged
        const char* sql; // run on that file after it was built; null: replaced by text
        const char* messagePart;
    };
    const Case cases[] = {
        { "user_version", false, "PRAGMA user_version = 7", "schema version 7" },
        { "stock_version", true, "PRAGMA user_version = 2", "schema version 2" },
        { "old_stock", true, "UPDATE AA_Info SET Version_Nr = 23", "version 23" },
        { "small_stock_number", true, "UPDATE AA_Info SET Stock_Nr = 75", "stock 75" },
        { "not_a_database", false, nullptr, "" },
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString user = dir.filePath(DefaultUserDatabaseFileName());
        const QString stock = dir.filePath(StockDatabaseFileName());
        QString error;
        ASSERT_TRUE(BuildStockDatabase(stock, error)) << error.toStdString();
        ASSERT_TRUE(BuildUserDatabase(user, error)) << error.toStdString();
        const QString target = c.stock ? stock : user;
        if (c.sql != nullptr) {
            const QString name = QStringLiteral("damage");
            {
                QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                database.setDatabaseName(target);
                ASSERT_TRUE(database.open());
                QSqlQuery query(database);
                ASSERT_TRUE(query.exec(QString::fromLatin1(c.sql))) << query.lastError().text().toStdString();
                database.close();
            }
            QSqlDatabase::removeDatabase(name);
        } else {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("this is a text file, not a database\n");
        }
        const QByteArray before = Bytes(target);
        DatabaseConnection db;
        EXPECT_FALSE(db.Open(user, false, error)) << c.name;
        EXPECT_FALSE(db.IsOpen()) << c.name;
        EXPECT_TRUE(error.contains(QFileInfo(target).fileName())) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.messagePart)))
            << c.name << ": " << error.toStdString();
        EXPECT_EQ(Bytes(target), before) << c.name;
    }
}

TEST_F(DatabaseFolder, AnUnreadableStockFileIsKeptAsideAndBuiltAgain)
{
    QString error;
    ASSERT_TRUE(BuildStockDatabase(StockFile(), error)) << error.toStdString();
    {
        QFile file(StockFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("damaged: this is no database any more\n");
    }
    const QByteArray damaged = Bytes(StockFile());
    {
        DatabaseConnection db;
        ASSERT_TRUE(db.Open(UserFile(), false, error)) << error.toStdString();
        EXPECT_TRUE(db.Notice().contains(StockDatabaseFileName() + QStringLiteral(".damaged")))
            << db.Notice().toStdString();
        EXPECT_GT(Value(db, QStringLiteral("SELECT COUNT(*) FROM Material")).toInt(), 0);
    }
    EXPECT_EQ(Bytes(StockFile() + QStringLiteral(".damaged")), damaged);
    // Opened again, nothing more to tell.
    DatabaseConnection again;
    ASSERT_TRUE(again.Open(UserFile(), false, error)) << error.toStdString();
    EXPECT_TRUE(again.Notice().isEmpty()) << again.Notice().toStdString();
}

// Another program in the middle of writing the user's file (a write transaction that outlasts the driver's
// wait): the user hears that the file is busy and what to do, not that materials cannot be saved; once the
// other program has finished, the notice is gone and writes go through.
TEST_F(DatabaseFolder, AUserFileLockedByAnotherWriterIsReportedAsBusy)
{
    QString error;
    {
        DatabaseConnection first;
        ASSERT_TRUE(first.Open(UserFile(), false, error)) << error.toStdString();
    }
    const QString other = QStringLiteral("another program");
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        writer.setDatabaseName(UserFile());
        ASSERT_TRUE(writer.open());
        QSqlQuery lock(writer);
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN IMMEDIATE"))) << lock.lastError().text().toStdString();
        {
            DatabaseConnection db;
            ASSERT_TRUE(db.Open(UserFile(), false, error)) << error.toStdString();
            EXPECT_EQ(db.Notice(), DatabaseBusyText(UserFile()));
            EXPECT_TRUE(db.Notice().contains(QLatin1String("is busy: another program is writing to it")))
                << db.Notice().toStdString();
            EXPECT_FALSE(db.Notice().contains(QLatin1String("cannot be saved"))) << db.Notice().toStdString();
        }
        lock.exec(QStringLiteral("ROLLBACK"));
        writer.close();
    }
    QSqlDatabase::removeDatabase(other);
    DatabaseConnection after;
    ASSERT_TRUE(after.Open(UserFile(), false, error)) << error.toStdString();
    EXPECT_TRUE(after.Notice().isEmpty()) << after.Notice().toStdString();
}

// A file that another program holds locked (an exclusive transaction that outlasts the driver's wait) is not
// damaged: the open is refused with the lock and the file named, the file stays where and as it is and no
// ".damaged" copy is made; once the other program lets go, the same open goes through with nothing to tell.
TEST_F(DatabaseFolder, AFileHeldLockedByAnotherProgramIsNamedAndLeftAsItIs)
{
    QString error;
    {
        DatabaseConnection first;
        ASSERT_TRUE(first.Open(UserFile(), false, error)) << error.toStdString();
    }
    const struct {
        const char* what;
        QString file;
    } rows[] = { { "the stock file", StockFile() }, { "the user's file", UserFile() } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QByteArray before = Bytes(row.file);
        const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        const QString other = QStringLiteral("another program");
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
            holder.setDatabaseName(row.file);
            ASSERT_TRUE(holder.open());
            QSqlQuery lock(holder);
            ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")))
                << lock.lastError().text().toStdString();
            {
                DatabaseConnection db;
                EXPECT_FALSE(db.Open(UserFile(), false, error));
                EXPECT_FALSE(db.IsOpen());
                EXPECT_TRUE(error.contains(QLatin1String("database is locked"))) << error.toStdString();
                EXPECT_TRUE(error.contains(QLatin1String("another program holds it locked")))
                    << error.toStdString();
                EXPECT_TRUE(error.contains(QFileInfo(row.file).fileName())) << error.toStdString();
                EXPECT_FALSE(error.contains(QLatin1String("damaged"))) << error.toStdString();
            }
            EXPECT_EQ(Bytes(row.file), before);
            EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
            lock.exec(QStringLiteral("ROLLBACK"));
            holder.close();
        }
        QSqlDatabase::removeDatabase(other);
        DatabaseConnection after;
        ASSERT_TRUE(after.Open(UserFile(), false, error)) << error.toStdString();
        EXPECT_TRUE(after.Notice().isEmpty()) << after.Notice().toStdString();
        EXPECT_GT(Value(after, QStringLiteral("SELECT COUNT(*) FROM Material")).toInt(), 0);
    }
}

// A file-size limit (as "ulimit -f" sets it) below the stock file's size at its first build: the build is
// refused with the limit named, not with the "Unknown error" of the failed write, and leaves no file. The
// build runs in a child process, which ignores SIGXFSZ as the program does.
TEST_F(DatabaseFolder, AStockBuildBeyondTheFileSizeLimitNamesTheLimit)
{
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 64 << 10;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            QString error;
            const bool built = BuildStockDatabase(StockFile(), error);
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            std::_Exit(!built && QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "The database file cannot be built: the file is larger than the system allows \\(a file may hold at "
        "most 65536 bytes here\\)\\. File: \".*/VELM_Stock\\.sqlite\"");
}

// The same for the user's file, built from the schema when the stock file is there already: the driver
// says no more than "disk I/O error", the message names the limit. Nothing of the file is left, and the
// stock file is as it was.
TEST_F(DatabaseFolder, AUserFileBuildBeyondTheFileSizeLimitNamesTheLimit)
{
    QString error;
    ASSERT_TRUE(BuildStockDatabase(StockFile(), error)) << error.toStdString();
    const QByteArray stock = Bytes(StockFile());
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 8 << 10;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            DatabaseConnection db;
            QString failure;
            const bool opened = db.Open(UserFile(), false, failure);
            std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
            const QStringList left = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
            std::_Exit(!opened && left == QStringList { StockDatabaseFileName() } ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "The database file cannot be built: the file is larger than the system allows \\(a file may hold at "
        "most 8192 bytes here\\)\\. File: \".*/VELM_User\\.sqlite\"");
    EXPECT_EQ(Bytes(StockFile()), stock);
}

// What a build killed on its way left beside the file (its temporary file and journal, its lock, which no
// running program holds any more) neither stops nor slows the next start, which removes it.
TEST_F(DatabaseFolder, WhatAKilledBuildLeftIsRemovedByTheNext)
{
    const QString leftovers[] = { StockFile() + QStringLiteral(".partial"),
        StockFile() + QStringLiteral(".4242-0.partial"), UserFile() + QStringLiteral(".4243-1.partial"),
        UserFile() + QStringLiteral(".4243-1.partial-journal") };
    for (const QString& name : leftovers) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half a database");
    }
    // Locks taken by a process that ended without letting them go.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile stock(StockFile() + QStringLiteral(".lock"));
        QLockFile user(UserFile() + QStringLiteral(".lock"));
        std::_Exit(stock.tryLock(0) && user.tryLock(0) ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(StockFile() + QStringLiteral(".lock")));

    QElapsedTimer clock;
    clock.start();
    DatabaseConnection db;
    QString error;
    ASSERT_TRUE(db.Open(UserFile(), false, error)) << error.toStdString();
    EXPECT_LT(clock.elapsed(), 20000) << "the start waited for a lock that no program holds";
    EXPECT_GT(Value(db, QStringLiteral("SELECT COUNT(*) FROM Material")).toInt(), 0);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { StockDatabaseFileName(), DefaultUserDatabaseFileName() }));
}

// A lock of a process that ended, left at `lockFile` as a killed start leaves it.
void LeaveLockOfEndedProcess(const QString& lockFile)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(lockFile);
        std::_Exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo(lockFile).isFile());
}

// A process of another program that runs while it lives (`sleep`), as a lock left behind may name one
// whose number came free and was given again.
class OtherProgram {
public:
    OtherProgram()
    {
        m_process.start(QStringLiteral("sleep"), { QStringLiteral("600") });
        m_started = m_process.waitForStarted(30000);
    }
    ~OtherProgram()
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    qint64 Pid() const { return m_started ? m_process.processId() : 0; }

private:
    QProcess m_process;
    bool m_started = false;
};

// Writes at `lockFile` what a start of VELM (program "velm") writes there when it takes the lock, naming
// process `pid` of this machine, without taking its file lock, dated `age` [s] ago.
void WriteLockNaming(const QString& lockFile, qint64 pid, int age = 0)
{
    QFile file(lockFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::number(pid) + "\nvelm\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime));
}

// Lock files that no program holds (no file lock taken on them, no running program at the process they
// name) and that a start neither takes nor removes: a folder, a link to nothing or to a folder, an empty
// file, a file or a link to a freshly written file that is no lock, the lock of an ended process that this
// user may not remove, a lock past its stale age naming a live process of another program that this user
// may not remove. The start is refused at once (not after the build lock's long wait for another program)
// with the lock file named and what it is, tells no wait for another program, and the lock stays as it is.
// The locks that cannot be removed: run as root (who may remove anything the permission bits guard),
// another user's lock in a folder that keeps each user's files (the sticky bit, as in /tmp), opened by an
// unprivileged user; run as another user, a lock in a folder it may not write.
TEST_F(DatabaseFolder, ALockFileNoProgramHoldsThatCannotBeRemovedIsNamedAtOnce)
{
    OtherProgram sleeping;
    ASSERT_GT(sleeping.Pid(), 0) << "sleep did not start";
    const auto writeFile = [](const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    const struct {
        const char* what;
        std::function<void(const QString& lockFile, const QString& folder)> make;
        bool unprivileged; // opened by a user who may not remove the lock
        std::string reason; // pattern of what the message says the lock file is
    } rows[] = {
        { "a folder", [](const QString& lock, const QString&) { ASSERT_TRUE(QDir().mkpath(lock)); }, false,
            "it is a folder" },
        { "a link to a missing file",
            [](const QString& lock, const QString& folder) {
                ASSERT_EQ(
                    ::symlink(QFile::encodeName(QDir(folder).filePath(QStringLiteral("gone"))).constData(),
                        QFile::encodeName(lock).constData()),
                    0);
            },
            false, "it is a link to a missing file" },
        { "a link to a folder",
            [](const QString& lock, const QString& folder) {
                const QString target = QDir(folder).filePath(QStringLiteral("elsewhere"));
                ASSERT_TRUE(QDir().mkpath(target));
                ASSERT_EQ(
                    ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(lock).constData()), 0);
            },
            false, "it is a link to a folder" },
        { "an empty file", [&writeFile](const QString& lock, const QString&) { writeFile(lock, {}); }, false,
            "it is an empty file" },
        { "a file that is no lock",
            [&writeFile](const QString& lock, const QString&) { writeFile(lock, "some notes\n"); }, false,
            "it is a file that is no lock" },
        { "a link to a freshly written file that is no lock",
            [&writeFile](const QString& lock, const QString& folder) {
                const QString target = QDir(folder).filePath(QStringLiteral("notes.txt"));
                writeFile(target, "written just now\n");
                ASSERT_EQ(
                    ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(lock).constData()), 0);
            },
            false, "it is a link to a file that is no lock" },
        { "a link to an empty file",
            [&writeFile](const QString& lock, const QString& folder) {
                const QString target = QDir(folder).filePath(QStringLiteral("empty"));
                writeFile(target, {});
                ASSERT_EQ(
                    ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(lock).constData()), 0);
            },
            false, "it is a link to an empty file" },
        { "the lock of an ended process this user may not remove",
            [](const QString& lock, const QString&) { LeaveLockOfEndedProcess(lock); }, true,
            "it was left by process [0-9]+, which has ended" },
        { "a lock past its stale age naming a live process of another program, which this user may not "
          "remove",
            [&sleeping](const QString& lock, const QString&) { WriteLockNaming(lock, sleeping.Pid(), 181); },
            true, "its process " + std::to_string(sleeping.Pid()) + " does not hold it" },
    };
    const bool root = ::geteuid() == 0;
    other_user::SkippedRows skipped;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir data;
        QTemporaryDir outside;
        ASSERT_TRUE(data.isValid() && outside.isValid());
        if (row.unprivileged && root) {
            // The folder is opened to all below: the folders on its way must be within that user's reach.
            const std::string unreachable
                = other_user::CannotReach({ { QFileInfo(data.path()).absolutePath(), X_OK } });
            if (!unreachable.empty()) {
                skipped.Add(row.what, unreachable);
                continue;
            }
        }
        const QString user = data.filePath(DefaultUserDatabaseFileName());
        const QString lockFile = data.filePath(StockDatabaseFileName() + QStringLiteral(".lock"));
        row.make(lockFile, outside.path());
        if (HasFatalFailure())
            return;
        if (row.unprivileged) {
            // Root: a folder everyone writes that keeps each user's files (the sticky bit). Another user: a
            // folder it may not write.
            ASSERT_EQ(::chmod(QFile::encodeName(data.path()).constData(), root ? 01777 : 0500), 0);
        }
        const QString linkTarget = QFileInfo(lockFile).symLinkTarget();
        const QByteArray bytes = QFileInfo(lockFile).isFile() ? Bytes(lockFile) : QByteArray();
        // In a child process: the unprivileged user cannot be left again. A wait for another program told
        // on the way fails the run.
        EXPECT_EXIT(
            {
                if (row.unprivileged && root && !other_user::Become())
                    std::_Exit(2);
                DatabaseConnection db;
                QStringList told;
                db.SetWaitHooks(
                    { .began = [&told](const QString& what) { told << what; }, .waiting = {}, .ended = {} });
                QString error;
                const bool opened = db.Open(user, false, error);
                std::fprintf(stderr, "%s\n", error.toUtf8().constData());
                for (const QString& what : told)
                    std::fprintf(stderr, "told: %s\n", what.toUtf8().constData());
                std::_Exit(opened || !told.isEmpty() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0),
            std::string("The database's lock file \"VELM_Stock\\.sqlite\\.lock\" cannot be taken or removed "
                        "\\(")
                + row.reason + "\\)\\. Remove it, then start again\\. Folder: \"" + data.path().toStdString()
                + "\"");
        QFile::setPermissions(data.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Left as it was, and nothing built beside it.
        const QFileInfo after(lockFile);
        EXPECT_TRUE(after.isSymLink() || after.exists());
        EXPECT_EQ(after.symLinkTarget(), linkTarget);
        if (after.isFile()) {
            EXPECT_EQ(Bytes(lockFile), bytes);
        }
        EXPECT_FALSE(QFileInfo::exists(data.filePath(StockDatabaseFileName())));
    }
    if (!skipped.Empty())
        GTEST_SKIP() << skipped.Reason();
}

// A lock that a program may hold is waited for as before, the wait told, until it goes: one whose file lock
// is taken, also where it names a live process of another program or nothing at all, and one naming a
// running program of the name it gives (which may be taking it just now) without its file lock.
TEST_F(DatabaseFolder, ALockThatAProgramMayHoldIsWaitedFor)
{
    OtherProgram sleeping;
    ASSERT_GT(sleeping.Pid(), 0) << "sleep did not start";
    const QString lockFile = StockFile() + QStringLiteral(".lock");
    // Takes the file lock of the lock file as its holder does.
    const auto holdFileLock = [&lockFile](int& fd) {
        fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    };
    const std::string self = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    const struct {
        const char* what;
        QByteArray content; // what the lock file says
        bool fileLock; // its file lock taken
    } rows[] = {
        { "held, naming a live process of another program",
            QByteArray::number(sleeping.Pid()) + "\nvelm\n" + QSysInfo::machineHostName().toUtf8() + "\n",
            true },
        { "held, and empty", {}, true },
        { "naming a running program of its name, without its file lock",
            QByteArray::number(QCoreApplication::applicationPid()) + "\n" + QByteArray(self.c_str()) + "\n"
                + QSysInfo::machineHostName().toUtf8() + "\n",
            false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QFile::remove(StockFile());
        QFile::remove(UserFile());
        {
            QFile file(lockFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(row.content), row.content.size());
        }
        int fd = -1;
        if (row.fileLock)
            holdFileLock(fd);
        if (HasFatalFailure())
            return;
        QStringList began;
        int polls = 0;
        DatabaseConnection db;
        db.SetWaitHooks({ .began = [&began](const QString& what) { began << what; },
            .waiting =
                [&] {
                    // The holder lets go once the start has waited a while (past the moment in which a lock
                    // that no program holds is named).
                    if (++polls == 200) {
                        QFile::remove(lockFile);
                        if (fd >= 0)
                            ::close(fd);
                        fd = -1;
                    }
                },
            .ended = {} });
        QString error;
        EXPECT_TRUE(db.Open(UserFile(), false, error)) << error.toStdString();
        if (fd >= 0)
            ::close(fd);
        EXPECT_GE(polls, 200);
        EXPECT_EQ(began,
            QStringList { QStringLiteral("Waiting for another program, which is building the database file. "
                                         "File: \"")
                + StockFile() + QLatin1Char('"') });
    }
}

// Makes a folder below `base` whose path, `base` taken with its links resolved, is `length` bytes long
// (ASCII names of at most 200 characters), and returns it.
QString MakeFolderOfLength(const QString& base, qsizetype length)
{
    QString path = QFileInfo(base).canonicalFilePath();
    while (path.size() < length) {
        const qsizetype rest = length - path.size() - 1; // after the separator
        qsizetype name = std::min<qsizetype>(rest, 200);
        if (rest - name == 1)
            --name; // the next name needs its separator and a character
        EXPECT_GT(name, 0) << "no folder of " << length << " bytes below " << base.toStdString();
        if (name <= 0)
            break;
        path += QLatin1Char('/') + QString(name, QLatin1Char('f'));
    }
    EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
    return path;
}

// The database (SQLite) opens no file at a path longer than kDatabasePathLimit, and says no more than
// "unable to open database file" there. A start in a folder that long is refused before anything is built,
// with the path's length and the limit: the stock file's path one byte past the limit, the user's file
// whose build (under a longer temporary name) passes it, a home folder of 580 characters. Files that are
// there already open at the limit, written and read, and one byte past it neither SQLite nor the start
// opens them.
TEST_F(DatabaseFolder, APathLongerThanTheDatabaseTakesIsRefusedWithItsLengthAndTheLimit)
{
    const qsizetype stockName = StockDatabaseFileName().size() + 1; // with its separator
    const qsizetype limit = kDatabasePathLimit;
    ASSERT_EQ(limit, 504);
    const struct {
        const char* what;
        qsizetype folder; // the length of the folder's path [byte]
        std::string pattern; // the refusal
    } rows[] = {
        { "the stock file one byte past the limit", limit - stockName + 1,
            "The database file cannot be opened: its path is 505 bytes long, and the database opens files at "
            "paths of at most 504 bytes\\. File: \".*/VELM_Stock\\.sqlite\"" },
        { "the stock file at the limit, the user's file built under a longer name", limit - stockName,
            "The database file cannot be built: its path is 503 bytes long, and the database builds files at "
            "paths of at most 4[0-9][0-9] bytes\\. File: \".*/VELM_User\\.sqlite\"" },
        { "a home of 580 characters", 580 + qsizetype(std::strlen("/.local/share/VELM/VELM1D")),
            "The database file cannot be opened: its path is 623 bytes long, and the database opens files at "
            "paths of at most 504 bytes\\. File: \".*/VELM_Stock\\.sqlite\"" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir base;
        const QString folder = MakeFolderOfLength(base.path(), row.folder);
        ASSERT_EQ(QFile::encodeName(folder).size(), row.folder);
        DatabaseConnection db;
        QString error;
        EXPECT_FALSE(db.Open(QDir(folder).filePath(DefaultUserDatabaseFileName()), false, error));
        EXPECT_TRUE(
            QRegularExpression(QString::fromStdString("^" + row.pattern + "$")).match(error).hasMatch())
            << error.toStdString();
        EXPECT_TRUE(error.endsWith(QLatin1Char('"') + folder + QLatin1Char('/')
            + (error.contains(QLatin1String("VELM_User")) ? DefaultUserDatabaseFileName()
                                                          : StockDatabaseFileName())
            + QLatin1Char('"')))
            << error.toStdString();
        // Nothing built, nothing left.
        EXPECT_EQ(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // The build on its own says the same.
        if (row.folder == limit - stockName) {
            EXPECT_FALSE(BuildUserDatabase(QDir(folder).filePath(DefaultUserDatabaseFileName()), error));
            EXPECT_TRUE(error.startsWith(
                QLatin1String("The database file cannot be built: its path is 503 bytes long")))
                << error.toStdString();
        }
    }

    // Files built in a short folder, then taken to the limit by the folder's new name.
    QTemporaryDir base;
    constexpr qsizetype kLastName = 100;
    const QString parent = MakeFolderOfLength(base.path(), limit - stockName - 1 - kLastName);
    const QString built = QDir(parent).filePath(QStringLiteral("s"));
    ASSERT_TRUE(QDir().mkpath(built));
    {
        DatabaseConnection db;
        QString error;
        ASSERT_TRUE(db.Open(QDir(built).filePath(DefaultUserDatabaseFileName()), false, error))
            << error.toStdString();
    }
    QString folder = built;
    for (const qsizetype last : { kLastName, kLastName + 1 }) {
        SCOPED_TRACE(std::to_string(last) + " characters of the last folder's name");
        const QString renamed = QDir(parent).filePath(QString(last, QLatin1Char('g')));
        ASSERT_TRUE(QDir().rename(folder, renamed));
        folder = renamed;
        const QString stock = QDir(folder).filePath(StockDatabaseFileName());
        const qsizetype length = QFile::encodeName(stock).size();
        ASSERT_EQ(length, limit + (last - kLastName));
        DatabaseConnection db;
        QString error;
        const bool opened = db.Open(QDir(folder).filePath(DefaultUserDatabaseFileName()), false, error);
        if (length <= limit) {
            ASSERT_TRUE(opened) << error.toStdString();
            EXPECT_GT(Value(db, QStringLiteral("SELECT COUNT(*) FROM Material")).toInt(), 0);
            EXPECT_TRUE(db.Execute(QStringLiteral("INSERT INTO main.Material (Material_Nr, Datasource_Nr, "
                                                  "Manufacturer_Nr, Velm_Mat) VALUES (-3, 0, 0, 1)"),
                {}, error))
                << error.toStdString();
            EXPECT_EQ(Value(db, QStringLiteral("SELECT COUNT(*) FROM main.Material WHERE Material_Nr = -3"))
                          .toInt(),
                1);
            continue;
        }
        EXPECT_FALSE(opened);
        EXPECT_EQ(error.toStdString(),
            ("The database file cannot be opened: its path is 505 bytes long, and the database opens files "
             "at "
             "paths of at most 504 bytes. File: \""
                + stock + "\"")
                .toStdString());
        // The limit is the database's own: SQLite does not open the file there either.
        const QString name = QStringLiteral("past the limit");
        {
            QSqlDatabase direct = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            direct.setDatabaseName(stock);
            direct.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            bool read = direct.open();
            QString failure = direct.lastError().text();
            if (read) {
                QSqlQuery query(direct);
                read = query.exec(QStringLiteral("SELECT COUNT(*) FROM Material"));
                failure = query.lastError().text();
            }
            EXPECT_FALSE(read);
            EXPECT_TRUE(failure.contains(QLatin1String("unable to open database file")))
                << failure.toStdString();
            direct.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

// The texts of the refusal name what the lock file is.
TEST_F(DatabaseFolder, TheRefusalOfAnOddLockSaysWhatItIs)
{
    const QString lockFile = StockFile() + QStringLiteral(".lock");
    ASSERT_TRUE(QDir().mkpath(lockFile));
    DatabaseConnection db;
    QString error;
    EXPECT_FALSE(db.Open(UserFile(), false, error));
    EXPECT_TRUE(error.contains(QLatin1String("(it is a folder)"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("Folder: \"") + m_dir.path() + QLatin1Char('"')))
        << error.toStdString();
    ASSERT_TRUE(QDir().rmdir(lockFile));
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(lockFile).constData()), 0);
    EXPECT_FALSE(db.Open(UserFile(), false, error));
    EXPECT_TRUE(error.contains(QLatin1String("(it is a link to a missing file)"))) << error.toStdString();
}

// A lock that links to a file elsewhere holding the lock of an ended process is removed as any lock left
// behind: the link goes, the file it points to stays as it was, and the start opens the files it built.
TEST_F(DatabaseFolder, ALockThatLinksElsewhereIsRemovedWithoutWritingThroughIt)
{
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("someone.lock"));
    LeaveLockOfEndedProcess(target);
    const QByteArray before = Bytes(target);
    const QString lockFile = StockFile() + QStringLiteral(".lock");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(lockFile).constData()), 0);
    DatabaseConnection db;
    QString error;
    ASSERT_TRUE(db.Open(UserFile(), false, error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(lockFile).isSymLink());
    EXPECT_EQ(Bytes(target), before);
    EXPECT_GT(Value(db, QStringLiteral("SELECT COUNT(*) FROM Material")).toInt(), 0);
}

// A start that waits for another program says so once, with the file named, while it waits: for a build
// of the stock file that another program runs (its build lock held) and for a database file that another
// program holds locked. Once the other program lets go, the start goes on and the wait is over.
TEST_F(DatabaseFolder, AStartThatWaitsSaysOnceWhatItWaitsFor)
{
    struct Heard {
        QStringList began;
        int waiting = 0;
        int ended = 0;
    };
    const auto hooks = [](Heard& heard, const std::function<void()>& letGo) {
        return DatabaseWaitHooks {
            .began = [&heard](const QString& what) { heard.began << what; },
            .waiting =
                [&heard, letGo] {
                    // Let go after a few polls, so that the start sees the other program go.
                    if (++heard.waiting == 3)
                        letGo();
                },
            .ended = [&heard] { ++heard.ended; },
        };
    };
    {
        SCOPED_TRACE("a build of the stock file");
        QLockFile building(StockFile() + QStringLiteral(".lock"));
        ASSERT_TRUE(building.tryLock(0));
        Heard heard;
        DatabaseConnection db;
        db.SetWaitHooks(hooks(heard, [&building] { building.unlock(); }));
        QString error;
        ASSERT_TRUE(db.Open(UserFile(), false, error)) << error.toStdString();
        EXPECT_EQ(heard.began,
            QStringList { QStringLiteral("Waiting for another program, which is building the database file. "
                                         "File: \"")
                + StockFile() + QLatin1Char('"') });
        EXPECT_GE(heard.waiting, 3);
        EXPECT_EQ(heard.ended, 1);
    }
    const QString other = QStringLiteral("another program");
    {
        SCOPED_TRACE("the stock file held locked");
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        holder.setDatabaseName(StockFile());
        ASSERT_TRUE(holder.open());
        QSqlQuery lock(holder);
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE"))) << lock.lastError().text().toStdString();
        Heard heard;
        QString locked;
        EXPECT_TRUE(WaitWhileFileLocked(
            StockFile(), hooks(heard, [&lock] { lock.exec(QStringLiteral("ROLLBACK")); }), locked));
        EXPECT_TRUE(locked.isEmpty()) << locked.toStdString();
        EXPECT_EQ(heard.began,
            QStringList { QStringLiteral("Waiting for another program, which holds the database file locked. "
                                         "File: \"")
                + StockFile() + QLatin1Char('"') });
        EXPECT_EQ(heard.ended, 1);
        // Held longer than the driver waits: refused with the lock named, the wait told once.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE"))) << lock.lastError().text().toStdString();
        Heard kept;
        EXPECT_FALSE(WaitWhileFileLocked(StockFile(), hooks(kept, [] {}), locked));
        EXPECT_TRUE(locked.contains(QLatin1String("another program holds it locked (database is locked)")))
            << locked.toStdString();
        EXPECT_EQ(kept.began.size(), 1);
        EXPECT_EQ(kept.ended, 1);
        lock.exec(QStringLiteral("ROLLBACK"));
        holder.close();
    }
    QSqlDatabase::removeDatabase(other);
    {
        SCOPED_TRACE("the user's file being written");
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        writer.setDatabaseName(UserFile());
        ASSERT_TRUE(writer.open());
        QSqlQuery lock(writer);
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN IMMEDIATE"))) << lock.lastError().text().toStdString();
        Heard heard;
        DatabaseConnection db;
        db.SetWaitHooks(hooks(heard, [&lock] { lock.exec(QStringLiteral("ROLLBACK")); }));
        QString error;
        ASSERT_TRUE(db.Open(UserFile(), false, error)) << error.toStdString();
        EXPECT_TRUE(db.Notice().isEmpty()) << db.Notice().toStdString();
        EXPECT_EQ(heard.began,
            QStringList {
                QStringLiteral("Waiting for another program, which is writing to the database file. "
                               "File: \"")
                + UserFile() + QLatin1Char('"') });
        EXPECT_EQ(heard.ended, 1);
        // What the user adds is written once the other program has finished.
        EXPECT_TRUE(db.Execute(QStringLiteral("INSERT INTO main.Material (Material_Nr, Datasource_Nr, "
                                              "Manufacturer_Nr, Velm_Mat) VALUES (-3, 0, 0, 1)"),
            {}, error))
            << error.toStdString();
        db.Close();
        writer.close();
    }
    QSqlDatabase::removeDatabase(other);
}

// Programs started at once on a fresh folder build each file once between them: every one opens, and
// none sees a file half built or finds its build renamed away.
TEST_F(DatabaseFolder, StartsAtOnceOnAFreshFolderAllOpenTheFilesOneOfThemBuilt)
{
    constexpr int kStarts = 4;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir folder;
        const QString user = folder.filePath(DefaultUserDatabaseFileName());
        std::vector<pid_t> children;
        for (int i = 0; i < kStarts; ++i) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                DatabaseConnection db;
                QString error;
                const bool opened = db.Open(user, false, error);
                if (!opened)
                    std::fprintf(stderr, "%s\n", error.toUtf8().constData());
                std::_Exit(opened ? 0 : 1);
            }
            children.push_back(child);
        }
        for (const pid_t child : children) {
            int status = -1;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a start failed";
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList { StockDatabaseFileName(), DefaultUserDatabaseFileName() }));
    }
}

// The stock file a first start copies holds exactly what the schema and the committed seed give, row by
// row and table by table, with the schema version; it is the user's to write.
TEST_F(DatabaseFolder, TheCopiedStockFileIsTheSchemaAndTheCommittedSeed)
{
    QFile seedFile(QStringLiteral(VELM_REPO_DATA_DIR "/stock_seed.sql"));
    ASSERT_TRUE(seedFile.open(QIODevice::ReadOnly));
    const QString reference = m_dir.filePath(QStringLiteral("reference.sqlite"));
    QString error;
    ASSERT_TRUE(WriteDatabaseFile(reference,
        { DatabaseSchemaScript(), QString::fromUtf8(seedFile.readAll()) },
        { QStringLiteral("schema.sql"), QStringLiteral("stock_seed.sql") }, kDatabaseSchemaVersion, error))
        << error.toStdString();
    ASSERT_TRUE(BuildStockDatabase(StockFile(), error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(StockFile()).isWritable());

    const QString name = QStringLiteral("compare_stock");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(StockFile());
        ASSERT_TRUE(database.open());
        QSqlQuery query(database);
        ASSERT_TRUE(query.exec(QStringLiteral("ATTACH DATABASE '") + reference + QStringLiteral("' AS ref")));
        const auto value = [&query](const QString& sql) {
            EXPECT_TRUE(query.exec(sql))
                << sql.toStdString() << ": " << query.lastError().text().toStdString();
            return query.next() ? query.value(0) : QVariant();
        };
        EXPECT_EQ(value(QStringLiteral("PRAGMA main.user_version")).toInt(), kDatabaseSchemaVersion);
        const QString schemaDiffers = QStringLiteral("SELECT COUNT(*) FROM (SELECT type, name, sql FROM "
                                                     "%1.sqlite_master EXCEPT SELECT type, name, sql "
                                                     "FROM %2.sqlite_master)");
        EXPECT_EQ(value(schemaDiffers.arg(QStringLiteral("main"), QStringLiteral("ref"))).toInt(), 0);
        EXPECT_EQ(value(schemaDiffers.arg(QStringLiteral("ref"), QStringLiteral("main"))).toInt(), 0);
        QStringList tables;
        ASSERT_TRUE(query.exec(QStringLiteral(
            "SELECT name FROM ref.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")));
        while (query.next())
            tables.append(query.value(0).toString());
        EXPECT_GT(tables.size(), 10);
        int rows = 0;
        for (const QString& table : tables) {
            const int count = value(QStringLiteral("SELECT COUNT(*) FROM ref.\"%1\"").arg(table)).toInt();
            rows += count;
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM main.\"%1\"").arg(table)).toInt(), count)
                << table.toStdString();
            EXPECT_EQ(
                value(QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM ref.\"%1\" EXCEPT SELECT * FROM "
                                     "main.\"%1\")")
                          .arg(table))
                    .toInt(),
                0)
                << table.toStdString();
        }
        EXPECT_GT(rows, 1000);
        query.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

TEST_F(DatabaseFolder, BuildNeverOverwrites)
{
    QString error;
    ASSERT_TRUE(BuildUserDatabase(UserFile(), error)) << error.toStdString();
    const QByteArray before = Bytes(UserFile());
    EXPECT_FALSE(BuildUserDatabase(UserFile(), error));
    EXPECT_TRUE(error.contains(DefaultUserDatabaseFileName())) << error.toStdString();
    EXPECT_FALSE(BuildStockDatabase(UserFile(), error));
    EXPECT_EQ(Bytes(UserFile()), before);
}

TEST(ScopedDatabaseConnection, InstallsAndRestores)
{
    EXPECT_EQ(CurrentDatabase(), nullptr);
    DatabaseConnection outer;
    DatabaseConnection inner;
    {
        ScopedDatabaseConnection a(outer);
        EXPECT_EQ(CurrentDatabase(), &outer);
        {
            ScopedDatabaseConnection b(inner);
            EXPECT_EQ(CurrentDatabase(), &inner);
        }
        EXPECT_EQ(CurrentDatabase(), &outer);
    }
    EXPECT_EQ(CurrentDatabase(), nullptr);
}

} // namespace
