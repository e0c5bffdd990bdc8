// SPDX-License-Identifier: MIT
// Opening the material database at start: finding the user's file, the version gate of the stock file and
// the messages the main window shows when the database cannot be used.
#pragma once

#include <QString>
#include <cstdint>

class DatabaseConnection;

// The version pair of table "AA_Info" of a stock file.
struct DatabaseVersion {
    int32_t version = -1;
    int32_t stockNumber = -1;
};

// The stock file's version pair, read on a connection of its own; empty pair (-1, -1) when the file cannot
// be read as a database with that table. `locked`, when given, receives what the user is told when the file
// could not be read because another program holds it locked (empty otherwise).
DatabaseVersion ReadStockVersion(const QString& stockFile, QString* locked = nullptr);

// The database is accepted when its version is at least 24 and its stock number at least 76, each compared
// by itself (25.10 is refused like 23.90).
bool AcceptedDatabaseVersion(const DatabaseVersion& v);

// Opens `connection` on the user's database file and the stock file beside it.
//   1. With `tryProgramFolder`: the program folder + the file-name part of `databaseFile`, when it exists.
//   2. Otherwise `databaseFile`; on the first start it does not exist yet and is built with the stock file
//      in its folder, so it is "not found" only when that folder is missing too.
//   3. A stock file already there is refused before opening when its version is not accepted, or when
//      another program holds it or the user's file locked longer than the driver waits (the lock is named;
//      the file is left as it is); the wait is told to the connection's wait hooks.
//   4. The connection opens (building whichever file is missing); a failure is "Error during opening
//      database" followed by a line feed and the reason.
// On failure `error` holds the translated text, the connection is closed and the result is false. On
// success `opened` receives the stock file's version pair.
bool OpenDatabase(bool tryProgramFolder, const QString& programFolder, const QString& databaseFile,
    bool superUser, DatabaseConnection& connection, QString& error, DatabaseVersion* opened = nullptr);
