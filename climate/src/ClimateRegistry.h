// SPDX-License-Identifier: MIT
// The process-wide registry of climates (owned, keyed by id) and the debug log "Sorvane.debug".
#pragma once

#include "Climate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// Owns every registered climate. One shared lookup cursor moves with every lookup: onto the entry
// found, or to the end when the id is absent. No locks: one caller thread at a time.
class ClimateRegistry {
public:
    using Map = std::map<int32_t, std::unique_ptr<Climate>>;

    static ClimateRegistry& Instance();

    // The climate of an id, or null (absent id, or an entry without object).
    Climate* Find(int32_t id);
    // Registers a climate: its address as a 32-bit id when that is positive and free, else one of
    // rand() % 1000 + 1 (1001 draws). Returns the id, or -1 (the climate is then deleted).
    int32_t Insert(std::unique_ptr<Climate> climate);
    // Deletes the climate of an id; false when the id is not registered.
    bool Erase(int32_t id);
    void Clear();
    size_t Count() const { return m_map.size(); }
    Map& Entries() { return m_map; }
    // Level 3 listing of the registry for an id check.
    void LogListing(int32_t askedId);

private:
    Map m_map;
    Map::iterator m_lookupCursor = m_map.end();
};

// The debug level and log. Levels: not 0 set-up and registration lines; 2 and above per-call lines
// of stepping and querying; 3 and above registry listings and value dumps.
class DebugLog {
public:
    static DebugLog& Instance();
    void SetLevel(int level);
    int Level() const { return m_level; }
    bool On() const { return m_level != 0; }
    // Writes text as it stands (no line end added). Silently does nothing without an open log.
    void Write(const std::string& text);
    ~DebugLog();

private:
    int m_level = 0;
    std::FILE* m_file = nullptr;
};

// printf-like number texts that never depend on the process locale.
std::string FormatFixed(double v); // as "%f"
std::string FormatExp(double v); // as "%e"
std::string FormatInt(int64_t v); // as "%ld"
