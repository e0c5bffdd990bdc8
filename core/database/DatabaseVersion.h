// SPDX-License-Identifier: MIT
// The versions a material database file carries, apart from the connection (the build step that writes
// the stock file knows them too).
#pragma once

#include <cstdint>

// Schema version kept in PRAGMA user_version of both files; a file with another one is refused.
inline constexpr int32_t kDatabaseSchemaVersion = 1;
// The least database version and stock number (table AA_Info) the programs accept in the stock file.
inline constexpr int32_t kMinimumDatabaseVersion = 24;
inline constexpr int32_t kMinimumStockNumber = 76;
