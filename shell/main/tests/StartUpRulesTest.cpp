// SPDX-License-Identifier: MIT
// The rules of the start that need no window: the command line, the database gate, the end of the period
// from a climate file and the answers of the console message host.
#include "ConsoleMessageHost.h"
#include "DatabaseConnection.h"
#include "DatabaseOpening.h"
#include "DayNumbers.h"
#include "EndFromClimate.h"
#include "LegacyClimate.h"
#include "TDane.h"
#include "TForm_Hauptfenster.h"
#include "TKlima_LSR.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "TVelmParameters.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Replaces whatever the file held. Without the Text flag the bytes go out unchanged, so a "\r\n"
// in a test row reaches the reader as written. The file is closed as the function returns, so a
// caller can read it at once. A failed open ends only this helper; the calling test runs on,
// already marked as failed.
void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// ---------------------------------------------------------------------------------------- command line

struct CommandLine {
    // Becomes part of the test's name, so it must be unique within the table and hold only
    // letters, digits or underscores.
    const char* name;
    QStringList switches; // after the project file
    bool withProject; // the first argument is an existing file
    // 0 with neither -c nor -C, 1 with -c alone, 2 as soon as -C is among the switches.
    int runMode;
    bool end, save, film;
    // Empty where no mask was given and also where the given one is refused.
    const char* mask;
    // Not the same as a run mode above 0: -s alone leaves the mode at 0 and still makes a batch.
    bool batch;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLine> { };

TEST_P(CommandLineTest, SwitchesAfterAnExistingProjectFile)
{
    const CommandLine& row = GetParam();
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("wall.v5p"));
    // One byte will do: the rows expect the name to be taken over although the content is no
    // project.
    WriteText(project, "x");
    // "missing.v5p" is never written, so its row fails on existence alone, in a folder that does
    // exist.
    QStringList arguments { row.withProject ? project : dir.filePath(QStringLiteral("missing.v5p")) };
    arguments += row.switches;

    const TVelmParameters p = TVelmParameters::FromArguments(arguments);
    EXPECT_EQ(p.ProjectFileName, row.withProject ? project : QString());
    EXPECT_EQ(p.RunMode, row.runMode);
    EXPECT_EQ(p.EndFromClimate, row.end);
    EXPECT_EQ(p.SaveAfterRun, row.save);
    EXPECT_EQ(p.ExportFilmAfterRun, row.film);
    EXPECT_EQ(p.AsciiMask, QString::fromLatin1(row.mask));
    EXPECT_EQ(p.IsBatch, row.batch);
}

// A mask counts only if it consists of 0 and 1 and has at least one 1: "-v01" gives "01", while
// "-v0000" and "-v01x" give an empty mask. Switches match by whole text and case, so "-save" is
// not read as -s. Without an existing project file even -C and -s leave every field at its
// default.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineTest,
    ::testing::Values(CommandLine { "NoSwitch", {}, true, 0, false, false, false, "", false },
        CommandLine { "CurrentCase", { "-c" }, true, 1, false, false, false, "", true },
        CommandLine { "AllCasesEitherOrder", { "-c", "-C" }, true, 2, false, false, false, "", true },
        CommandLine { "AllCasesFirst", { "-C", "-c" }, true, 2, false, false, false, "", true },
        CommandLine {
            "Everything", { "-C", "-e", "-s", "-f", "-v0101" }, true, 2, true, true, true, "0101", true },
        CommandLine { "MaskAloneIsNoBatch", { "-v01" }, true, 0, false, false, false, "01", false },
        CommandLine { "EndAloneIsNoBatch", { "-e" }, true, 0, true, false, false, "", false },
        CommandLine { "MaskWithoutOne", { "-v0000" }, true, 0, false, false, false, "", false },
        CommandLine { "MaskWithOtherCharacter", { "-v01x" }, true, 0, false, false, false, "", false },
        CommandLine { "MaskMissing", { "-v" }, true, 0, false, false, false, "", false },
        CommandLine { "CaseSensitive", { "-S", "-E" }, true, 0, false, false, false, "", false },
        CommandLine { "SlashIsAPath", { "/s" }, true, 0, false, false, false, "", false },
        CommandLine { "LongerSwitchIgnored", { "-cc", "-save" }, true, 0, false, false, false, "", false },
        CommandLine { "SaveAloneIsBatch", { "-s" }, true, 0, false, true, false, "", true },
        CommandLine { "NoProjectIgnoresAll", { "-C", "-s" }, false, 0, false, false, false, "", false }),
    [](const ::testing::TestParamInfo<CommandLine>& info) { return std::string(info.param.name); });

// A plain TEST may share the fixture's name, as the table's tests are registered under
// "Table/CommandLineTest". HasBatchSwitch looks at the bare arguments: -C counts here behind a
// file that does not exist, where FromArguments would ignore it.
TEST(CommandLineTest, BatchSwitchesAreSeenWhateverTheFirstArgument)
{
    EXPECT_TRUE(HasBatchSwitch({ QStringLiteral("/no/such/file.v5p"), QStringLiteral("-C") }));
    EXPECT_TRUE(HasBatchSwitch({ QStringLiteral("-f") }));
    EXPECT_FALSE(
        HasBatchSwitch({ QStringLiteral("wall.v5p"), QStringLiteral("-e"), QStringLiteral("-v01") }));
    EXPECT_FALSE(HasBatchSwitch({}));
    // 1200 valid digits must come back as exactly kMaxAsciiMaskLength characters: a mask that is
    // too long is cut, not refused.
    const QString longMask = QStringLiteral("-v") + QString(1200, QLatin1Char('1'));
    QTemporaryDir dir;
    WriteText(dir.filePath(QStringLiteral("p.v5p")), "x");
    EXPECT_EQ(
        TVelmParameters::FromArguments({ dir.filePath(QStringLiteral("p.v5p")), longMask }).AsciiMask.size(),
        kMaxAsciiMaskLength);
}

// -------------------------------------------------------------------------------------- database gate

void SetStockVersion(const QString& stockFile, int version, int stock)
{
    {
        // The connection has a name of its own, which keeps it apart from Qt's default connection.
        // The inner block ends the life of both the handle and the query before the name is
        // removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(stockFile);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // There is no WHERE, so every row of AA_Info gets the two numbers.
        ASSERT_TRUE(query.exec(
            QStringLiteral("UPDATE AA_Info SET Version_Nr = %1, Stock_Nr = %2").arg(version).arg(stock)));
        db.close();
    }
    // Must stay outside the block: Qt warns and leaves open queries invalid if a connection is
    // removed while a QSqlDatabase or QSqlQuery still uses it.
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
}

struct GateCase {
    const char* name;
    int version, stock; // written into the stock file; -1: the seed's own
    bool accepted;
};

class DatabaseGateTest : public ::testing::TestWithParam<GateCase> { };

// Puts only the stock file in the folder, with its numbers changed if the row asks for it, and
// opens the database through a user file that is not there yet.
TEST_P(DatabaseGateTest, EachNumberIsComparedByItself)
{
    const GateCase& row = GetParam();
    QTemporaryDir dir;
    const QString user = dir.filePath(DefaultUserDatabaseFileName());
    const QString stock = dir.filePath(StockDatabaseFileName());
    QString error;
    ASSERT_TRUE(BuildStockDatabase(stock, error)) << error.toStdString();
    // The version alone decides; the stock number of a row with version -1 is not looked at.
    if (row.version >= 0)
        SetStockVersion(stock, row.version, row.stock);

    DatabaseConnection connection;
    DatabaseVersion opened;
    const bool ok = OpenDatabase(false, QString(), user, false, connection, error, &opened);
    EXPECT_EQ(ok, row.accepted) << error.toStdString();
    // A refused database must not stay open behind the error.
    EXPECT_EQ(connection.IsOpen(), row.accepted);
    if (row.accepted) {
        EXPECT_TRUE(error.isEmpty());
        // Only a lower bound, since the "Seed" row keeps the numbers the stock file was built
        // with.
        EXPECT_GE(opened.version, 24);
    } else {
        EXPECT_EQ(error, QStringLiteral("Incompatible Version of Database.\rRequired is Version 24.76!"));
    }
}

// Version and stock must each reach their own minimum, 24 and 76. Read as one number, 25.10 would
// pass as newer than 24.76, but its stock 10 is below 76 and it is refused; 23.90 fails on the
// version although its stock is high enough.
INSTANTIATE_TEST_SUITE_P(Table, DatabaseGateTest,
    ::testing::Values(GateCase { "Seed", -1, -1, true }, GateCase { "Exactly24_76", 24, 76, true },
        GateCase { "NewerVersionLowStock", 25, 10, false }, GateCase { "OlderVersion", 23, 90, false },
        GateCase { "Newer", 26, 80, true }),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

// The steps share one connection and one error text, so their order matters: the two failures come
// first and must leave the connection usable for the successful opening after them.
TEST(DatabaseGateTest, MissingAndCorruptDatabases)
{
    QTemporaryDir dir;
    DatabaseConnection connection;
    QString error;

    // Nowhere to find or build it.
    EXPECT_FALSE(OpenDatabase(true, dir.path(), dir.filePath(QStringLiteral("no/such/folder/user.sqlite")),
        false, connection, error));
    EXPECT_EQ(error, QStringLiteral("Database not found"));

    // A user file that is no database: the reason follows on its own line; nothing is overwritten.
    const QString user = dir.filePath(QStringLiteral("user.sqlite"));
    WriteText(user, "this is not a database file, only text of some length to fill a page header");
    EXPECT_FALSE(OpenDatabase(false, QString(), user, false, connection, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error during opening database\n"))) << error.toStdString();
    // The prefix alone would satisfy the check before; the greater length proves that a reason
    // follows it.
    EXPECT_GT(error.size(), QStringLiteral("Error during opening database\n").size());
    EXPECT_FALSE(connection.IsOpen());
    // Reads the file back to show that the failed opening did not replace the user's data with a
    // new database.
    QFile file(user);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("this is not"));

    // A first start builds both files; afterwards the program folder's file is found even where the
    // settings name a folder that does not exist.
    QTemporaryDir program;
    EXPECT_TRUE(OpenDatabase(
        true, program.path(), program.filePath(QStringLiteral("user.sqlite")), false, connection, error))
        << error.toStdString();
    EXPECT_TRUE(QFile::exists(program.filePath(StockDatabaseFileName())));
    // Closed first, so that the next call has to find the user file again by itself.
    connection.Close();
    EXPECT_TRUE(OpenDatabase(true, program.path(), dir.filePath(QStringLiteral("elsewhere/user.sqlite")),
        false, connection, error))
        << error.toStdString();
    // The requested path was in "elsewhere"; the connection must report the file it really opened.
    EXPECT_EQ(connection.UserFile(), program.filePath(QStringLiteral("user.sqlite")));
}

// ----------------------------------------------------------------------------- end from climate file

struct LastLineCase {
    const char* name;
    QByteArray content;
    // Empty when the first field of the last line is no number, or when the file has no line at
    // all.
    std::optional<double> hours;
};

class ClimateLastLineTest : public ::testing::TestWithParam<LastLineCase> { };

TEST_P(ClimateLastLineTest, FirstFieldOfTheLastLine)
{
    const LastLineCase& row = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("climate.dat"));
    WriteText(file, row.content);
    // Compared exactly, without a tolerance: the expected values, 8759.5 included, have an exact
    // binary form.
    EXPECT_EQ(ClimateFileLastHours(file), row.hours);
}

// A line end at the close of the file does not count as a further, empty line: "8760\r\n" still
// gives 8760. Tab and blank both end the field. A comma does not, so "87,5" is refused as a whole
// instead of being read as 87.
INSTANTIATE_TEST_SUITE_P(Table, ClimateLastLineTest,
    ::testing::Values(LastLineCase { "NumberAlone", "1\t2\n8760", 8760.0 },
        LastLineCase { "TrailingLineEnd", "1 2\r\n8760\r\n", 8760.0 },
        LastLineCase { "TabSeparated", "0\t1\n8759.5\t12.5\t80\n", 8759.5 },
        LastLineCase { "BlankSeparated", "8760 -3.2 95", 8760.0 },
        LastLineCase { "NotANumber", "hours\nend of file\n", std::nullopt },
        LastLineCase { "CommaIsNoDecimal", "87,5", std::nullopt },
        LastLineCase { "Empty", "", std::nullopt }),
    [](const ::testing::TestParamInfo<LastLineCase>& info) { return std::string(info.param.name); });

TEST(ClimateLastLineTest, HoursMoveTheEndFromTheStart)
{
    TSteuerParameter_LSR control;
    ASSERT_GE(control.Profiles().Count(), 2);
    // The first profile is the start and the last one the end, however many lie between them.
    TZeitProfil_LSR& start = *control.Profiles().Profile(0);
    TZeitProfil_LSR& end = *control.Profiles().Profile(control.Profiles().Count() - 1);
    // Date and time are separate fields: whole days in one, the fraction of a day in the other.
    // CombinedDateTime is compared with their sum.
    start.SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2023, 1, 1));
    start.SetDouble(TZeitProfil_LSR::fTime, 0.25); // 06:00
    // 8760 hours are 365 days, so the end falls on the same time of day, 06:00, one year later.
    ASSERT_TRUE(SetEndAfterHours(control, 8760));
    EXPECT_DOUBLE_EQ(end.CombinedDateTime(), EncodeDateTime(2024, 1, 1) + 0.25);
    EXPECT_DOUBLE_EQ(end.GetDouble(TZeitProfil_LSR::fDate), EncodeDateTime(2024, 1, 1));
    EXPECT_DOUBLE_EQ(end.GetDouble(TZeitProfil_LSR::fTime), 0.25);
    // 36 hours are 1.5 days: 0.25 + 1.5 = 1.75, which is 18:00 on 2 January. The second call
    // counts from the start again, not from the end set by the first.
    ASSERT_TRUE(SetEndAfterHours(control, 36));
    EXPECT_DOUBLE_EQ(end.CombinedDateTime(), EncodeDateTime(2023, 1, 2) + 0.75);
}

TEST(ClimateLastLineTest, HoursCountTheRunsYearsAcrossALeapDay)
{
    // A run counts 365-day years: a year of climate hours from 1 January 2024 ends on 1 January 2025, and
    // one from 1 March 2023 on 1 March 2024, never on 29 February.
    struct Row {
        int year, month, day;
        double hours;
        int endYear, endMonth, endDay;
    };
    // 24 hours from 28 February 2024 lead straight to 1 March, as 29 February is not counted. The
    // last row is 3650 days; by the calendar, with the leap days of 2024, 2028 and 2032, it would
    // end on 29 December 2032 instead of 1 January 2033.
    const Row rows[] = {
        { 2024, 1, 1, 8760, 2025, 1, 1 },
        { 2023, 3, 1, 8760, 2024, 3, 1 },
        { 2024, 2, 28, 24, 2024, 3, 1 },
        { 2023, 1, 1, 10 * 8760, 2033, 1, 1 },
    };
    for (const Row& row : rows) {
        // Shows the row's start date as one number in a failure message, such as 20240228.
        SCOPED_TRACE(row.year * 10000 + row.month * 100 + row.day);
        TSteuerParameter_LSR control;
        TZeitProfil_LSR& start = *control.Profiles().Profile(0);
        TZeitProfil_LSR& end = *control.Profiles().Profile(control.Profiles().Count() - 1);
        start.SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(row.year, row.month, row.day));
        start.SetDouble(TZeitProfil_LSR::fTime, 0.0);
        ASSERT_TRUE(SetEndAfterHours(control, row.hours));
        EXPECT_DOUBLE_EQ(end.CombinedDateTime(), EncodeDateTime(row.endYear, row.endMonth, row.endDay));
    }
}

// ------------------------------------------------------------------------------------ console host

TEST(ConsoleMessageHostTest, WritesEveryLineAndAnswersNo)
{
    QStringList lines;
    // The host hands its output line by line to this function, which holds a reference to the
    // list; the list is therefore declared before the host.
    ConsoleMessageHost host([&lines](const QString& line) { lines.append(line); });
    struct Row {
        int style;
        int answer;
    };
    // Where there is a No, it is the answer, even if Cancel is offered too. Cancel is given only
    // for OK and Cancel, and OK only where nothing else can be chosen.
    const Row rows[] = {
        { MessageStyle::YesNo | MessageStyle::IconQuestion, MessageAnswer::No },
        { MessageStyle::YesNoCancel, MessageAnswer::No },
        { MessageStyle::OkCancel, MessageAnswer::Cancel },
        { MessageStyle::Ok | MessageStyle::IconError, MessageAnswer::Ok },
    };
    for (const Row& row : rows) {
        MessageRequest request;
        request.text = QStringLiteral("first\r\nsecond");
        request.caption = QStringLiteral("Error");
        request.style = row.style;
        EXPECT_EQ(host.ShowMessage(request), row.answer) << row.style;
    }
    // Four requests of two lines each: the "\r\n" in the text splits it, and the caption stands
    // before the first part only.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("Error: first"));
    EXPECT_EQ(lines[1], QStringLiteral("second"));
    EXPECT_FALSE(host.ShowWarnings(nullptr, { QStringLiteral("Case: 1"), QStringLiteral("dry layer") }));
    EXPECT_EQ(lines.last(), QStringLiteral("Warning: dry layer"));
}

// ---------------------------------------------------------------------------- legacy climate fields

struct LegacyCase {
    const char* name;
    int climateIdInDb;
    int typicalYear;
    int expectedFileId;
};

class LegacyClimateTest : public ::testing::TestWithParam<LegacyCase> { };

// Numbers below 63 are moved into a new range, by 800 for typical year 1 and by 700 for another
// year: 12 becomes 812 or 712. From 63 on the number is kept whatever the year, so 62 gives 862
// but 63 stays 63.
TEST_P(LegacyClimateTest, DatabaseClimateNumbers)
{
    const LegacyCase& row = GetParam();
    TKlima_LSR climate;
    climate.SetLongInt(TKlima_LSR::fClimateIDInDB, row.climateIdInDb);
    climate.SetSmallInt(TKlima_LSR::fTypicalYearID, int16_t(row.typicalYear));
    ConvertLegacyClimateSettings(climate);
    EXPECT_EQ(climate.GetLongInt(TKlima_LSR::fClimateFileID), row.expectedFileId);
}

INSTANTIATE_TEST_SUITE_P(Table, LegacyClimateTest,
    ::testing::Values(LegacyCase { "TypicalYearOne", 12, 1, 812 }, LegacyCase { "OtherYear", 12, 2, 712 },
        LegacyCase { "Last", 62, 1, 862 }, LegacyCase { "NotBelow63", 63, 1, 63 },
        LegacyCase { "Above", 140, 0, 140 }),
    [](const ::testing::TestParamInfo<LegacyCase>& info) { return std::string(info.param.name); });

TEST(LegacyClimateTest, IndoorFieldsFileAndLink)
{
    // Fields kept for both sides lie next to each other: the plain index is the exterior, index +
    // 1 the interior.
    constexpr int interior = 1;
    TKlima_LSR climate;
    climate.SetString(TKlima_LSR::fTemperature, QStringLiteral("21"));
    climate.SetString(TKlima_LSR::fAmplitudeTemp, QStringLiteral("1,5"));
    // A fraction with a decimal comma; the converted field holds percent, so "0,55" must become
    // "55", while the temperatures keep their text.
    climate.SetString(TKlima_LSR::fRH, QStringLiteral("0,55"));
    climate.SetString(TKlima_LSR::fAmplitudeRH, QStringLiteral("n/a"));
    // Filled beforehand, so that the test can tell a kept value from one overwritten by the
    // unreadable "n/a".
    climate.SetString(TKlima_LSR::fWTARHAmpl + interior, QStringLiteral("7"));
    climate.SetDouble(TKlima_LSR::fMaxTemp, 45000.0);
    climate.SetDouble(TKlima_LSR::fMaxRH, 45100.0);
    climate.SetLongInt(TKlima_LSR::fSelectionIndoorClimate, 3);
    climate.SetSmallInt(TKlima_LSR::fFileOriginID, 1);
    climate.SetString(TKlima_LSR::fVELMFileName, QStringLiteral("site/Holzkirchen.wet"));
    climate.SetBoolean(TKlima_LSR::fMechanicalVentilation, true);
    climate.SetBoolean(TKlima_LSR::fTransferIndoorClimate, true);
    // This field, the link and the side start with values other than the expected 0, true and 1,
    // so only the conversion can have set them.
    climate.SetLongInt(TKlima_LSR::fClimateTypeID + interior, 2);
    climate.SetBoolean(TKlima_LSR::fUseClimateFileLink, false);
    climate.SetLongInt(TKlima_LSR::fKLIClimateSideID + interior, 0);

    ConvertLegacyClimateSettings(climate);
    EXPECT_EQ(climate.GetString(TKlima_LSR::fWTATempMean + interior), QStringLiteral("21"));
    EXPECT_EQ(climate.GetString(TKlima_LSR::fWTATempAmpl + interior), QStringLiteral("1,5"));
    EXPECT_EQ(climate.GetString(TKlima_LSR::fWTARHMean + interior), QStringLiteral("55"));
    EXPECT_EQ(
        climate.GetString(TKlima_LSR::fWTARHAmpl + interior), QStringLiteral("7")); // not a number: kept
    EXPECT_DOUBLE_EQ(climate.GetDouble(TKlima_LSR::fWTATempMaxDate + interior), 45000.0);
    EXPECT_DOUBLE_EQ(climate.GetDouble(TKlima_LSR::fWTARHMaxDate + interior), 45100.0);
    // One less than the old selection, which was 3.
    EXPECT_EQ(climate.GetLongInt(TKlima_LSR::fWTAMoistureLoadID + interior), 2);
    EXPECT_EQ(climate.GetLongInt(TKlima_LSR::fClimateSelectTypeID), 1);
    EXPECT_EQ(climate.GetString(TKlima_LSR::fClimateFileName), QStringLiteral("site/Holzkirchen.wet"));
    EXPECT_TRUE(climate.GetBoolean(TKlima_LSR::fWTAIsTempConstant + interior));
    EXPECT_TRUE(climate.GetBoolean(TKlima_LSR::fWTAIsRHConstant + interior));
    // The interior follows the exterior file.
    EXPECT_EQ(
        climate.GetString(TKlima_LSR::fClimateFileName + interior), QStringLiteral("site/Holzkirchen.wet"));
    EXPECT_EQ(climate.GetLongInt(TKlima_LSR::fClimateTypeID + interior), 0);
    EXPECT_TRUE(climate.GetBoolean(TKlima_LSR::fUseClimateFileLink));
    EXPECT_EQ(climate.GetLongInt(TKlima_LSR::fKLIClimateSideID + interior), 1);
}

// The overload for a whole project checks the file version before it touches a case; the one for a
// single climate, used in the tests above, converts without asking.
TEST(LegacyClimateTest, OnlyProjectsReadAsVersion33)
{
    TDane project;
    // A reference into the project, so the checks below see what the conversion changes in place.
    TKlima_LSR& climate = project.Cases().At(0)->Climate();
    climate.SetLongInt(TKlima_LSR::fClimateFileID, 1);
    project.LoadedFileVersion = TDane::CurrentFileVersion;
    // False says that nothing was converted; the number 1 must still be there afterwards.
    EXPECT_FALSE(ConvertLegacyClimateSettings(project));
    EXPECT_EQ(climate.GetLongInt(TKlima_LSR::fClimateFileID), 1);
    project.LoadedFileVersion = TDane::OldestFileVersion;
    EXPECT_TRUE(ConvertLegacyClimateSettings(project));
    EXPECT_EQ(climate.GetLongInt(TKlima_LSR::fClimateFileID), -1); // the default "none" of the older field
}

// --------------------------------------------------------------------------------- batch film name

TEST(BatchFilmFileNameTest, PositionBeforeTheExtension)
{
    struct Row {
        const char* project;
        int position;
        bool fex;
        const char* expected;
    };
    // Only the last extension of the file name is replaced, in either case of letters:
    // "wall.old.v5p" keeps ".old". The dot in the folder "v1.2" must not be taken for one, so
    // "/data/v1.2/wall" just gets "_3.fid" added. The position is used as given, 0 included.
    const Row rows[] = {
        { "/data/walls/wall.V5P", 2, false, "/data/walls/wall_2.fid" },
        { "/data/walls/wall.V5P", 2, true, "/data/walls/wall_2.fex" },
        { "/data/v1.2/wall.v5p", 0, false, "/data/v1.2/wall_0.fid" },
        { "/data/v1.2/wall.old.v5p", 1, false, "/data/v1.2/wall.old_1.fid" },
        { "/data/v1.2/wall", 3, false, "/data/v1.2/wall_3.fid" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(BatchFilmFileName(QString::fromUtf8(row.project), row.position, row.fex),
            QString::fromUtf8(row.expected))
            << row.project;
}

} // namespace
