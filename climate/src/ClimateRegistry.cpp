// SPDX-License-Identifier: MIT
// The process-wide registry of climates (owned, keyed by id) and the debug log "Sorvane.debug".
#include "ClimateRegistry.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Keeps climates in a map under integer ids and writes a text log through a single file handle;
// both objects are built at first use. A climate enters through Insert, which picks its id, is
// reached with Find, and is destroyed by Erase or Clear. These calls share one cursor into the
// map, which goes back to the end whenever entries are removed. The formatters below build number
// texts with to_chars, so a decimal comma in the locale cannot alter them.
ClimateRegistry& ClimateRegistry::Instance()
{
    static ClimateRegistry registry;
    return registry;
}

Climate* ClimateRegistry::Find(int32_t id)
{
    m_lookupCursor = m_map.find(id);
    if (m_lookupCursor == m_map.end())
        return nullptr;
    return m_lookupCursor->second.get();
}

int32_t ClimateRegistry::Insert(std::unique_ptr<Climate> climate)
{
    // Only the low 32 bits survive the cast, so a 64-bit address may come out negative, zero or
    // equal to another id. 0x7F0012345678 gives 305419896 and is used; 0x7F0092345678 has its top
    // bit set, turns negative and falls to the random draw.
    const auto address
        = static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(climate.get())));
    int32_t id = -1;
    if (address > 0 && m_map.find(address) == m_map.end()) {
        id = address;
    } else {
        // Draws can repeat, so the loop is bounded, and -1 does not prove that 1 to 1000 are all
        // taken.
        for (int attempt = 0; attempt < 1001; ++attempt) {
            const int32_t candidate = std::rand() % 1000 + 1;
            if (m_map.find(candidate) == m_map.end()) {
                id = candidate;
                break;
            }
        }
    }
    if (id < 0) {
        if (DebugLog::Instance().On())
            DebugLog::Instance().Write("insertClimate failed -1\n");
        return -1; // the climate is deleted with its owner
    }
    m_map.emplace(id, std::move(climate));
    m_lookupCursor = m_map.end();
    return id;
}

bool ClimateRegistry::Erase(int32_t id)
{
    auto it = m_map.find(id);
    if (it == m_map.end())
        return false;
    m_map.erase(it);
    // Erasing invalidates iterators to the removed entry, and the cursor may have been standing on
    // it.
    m_lookupCursor = m_map.end();
    return true;
}

void ClimateRegistry::Clear()
{
    // Deleted in id order; derived climates hold only plain pointers and touch no parent here.
    for (auto& entry : m_map)
        entry.second.reset();
    m_map.clear();
    m_lookupCursor = m_map.end();
}

void ClimateRegistry::LogListing(int32_t askedId)
{
    DebugLog& log = DebugLog::Instance();
    if (log.Level() < 3)
        return;
    log.Write("validClimate " + FormatInt(askedId) + "\n");
    log.Write("getClimate: number of climates=" + FormatInt(static_cast<int64_t>(m_map.size())) + "\n");
    // The shared cursor is the loop variable, so a listing leaves it at the end, whereas the early
    // return below level 3 leaves it in place.
    for (m_lookupCursor = m_map.begin(); m_lookupCursor != m_map.end(); ++m_lookupCursor) {
        log.Write("getClimate: " + FormatInt(askedId) + " " + FormatInt(m_lookupCursor->first) + " "
            + FormatInt(static_cast<int64_t>(reinterpret_cast<uintptr_t>(m_lookupCursor->second.get())))
            + "\n");
    }
}

DebugLog& DebugLog::Instance()
{
    static DebugLog log;
    return log;
}

DebugLog::~DebugLog()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

// Mode "w" empties the log, so setting a level again, even the same one, discards the earlier
// text.
void DebugLog::SetLevel(int level)
{
    m_level = level;
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    // A log that cannot be created leaves the level set and nothing written.
    if (level != 0)
        m_file = std::fopen("Sorvane.debug", "w");
}

void DebugLog::Write(const std::string& text)
{
    if (m_file == nullptr)
        return;
    std::fwrite(text.data(), 1, text.size(), m_file);
    std::fflush(m_file);
}

namespace {

std::string formatWith(double v, std::chars_format format)
{
    if (std::isnan(v))
        return v < 0 ? "-nan" : "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    // The longest fixed text is 309 digits, a sign, a point and 6 decimals, 317 characters in all.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v, format, 6);
    if (result.ec != std::errc())
        return "?";
    return std::string(buffer, result.ptr);
}

} // namespace

std::string FormatFixed(double v)
{
    return formatWith(v, std::chars_format::fixed);
}

std::string FormatExp(double v)
{
    return formatWith(v, std::chars_format::scientific);
}

std::string FormatInt(int64_t v)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}
