// SPDX-License-Identifier: MIT
// Climate files read once and shared: the climates the library has read from a file, kept between the
// openings of one run (the input check opens both sides, then the run opens them again) so that an unchanged
// file is not read anew, with the process-wide installation of the cache.
#pragma once

#include "ScopedInstall.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What identifies the contents of a climate file on disk: its canonical path, size, modification and
// status-change times, file number and, for a file changed just now, a digest of its bytes. Two stamps are
// equal only when the file was not changed or replaced in between: every write and every replacement sets
// the status-change time anew (also when the modification time is put back), and the digest catches a
// change within the same tick of the file system's clock.
struct ClimateFileStamp {
    QString path; // canonical
    int64_t size = 0; // [byte]
    int64_t modified = 0; // [ns since 1970]
    int64_t changed = 0; // status change [ns since 1970]
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t digest = 0; // of the bytes; 0 when not taken

    // Path, size, times and file number (what stat tells, without reading the file).
    bool SameMetadata(const ClimateFileStamp& other) const;
    bool operator==(const ClimateFileStamp& other) const;
};

// The stamp of a file from its metadata (no digest); nullopt when it does not exist or is no file.
std::optional<ClimateFileStamp> StatClimateFile(const QString& fileName);
// Reads the file and sets the digest of `stamp`; false when the file cannot be read or its size is no
// longer the stamp's.
bool ReadDigest(ClimateFileStamp& stamp);

// One climate read by the library: the file it was read from, the set-up it was registered with (its
// values in the library's order), the start it was first started at (the first start fixes the calendar
// of files without dates) and what it serves as (0 a stream of its own, otherwise the parent of one kind
// of derived climate, which may change the parent's set-up).
struct ClimateFileKey {
    ClimateFileStamp stamp;
    std::vector<double> setup;
    double start = 0; // date-time
    int role = 0;

    bool operator==(const ClimateFileKey& other) const; // set-up and start compared bit for bit
};

// How often the library was asked to read a climate file, and how often a kept climate was taken instead.
struct ClimateFileCacheStatistics {
    int reads = 0;
    int reuses = 0;
    int released = 0; // kept climates given back to the library (stale, evicted or at the end)
};

// Keeps climates that the library has read and that no stream uses, for a later opening of the same
// unchanged file with the same set-up. A stream that was stepped on (a run, the dialog's curves) is not
// kept when it is released: its climate goes back to the library at once, so that what a run read is freed
// when the run ends. At most kKeptLimit climates are kept; the oldest goes first. One thread only.
class ClimateFileCache {
public:
    static constexpr int kKeptLimit = 4;
    // A file changed less than this before it is stamped gets a digest: a second change within the same
    // tick of the file system's clock would leave its times as they are. [ns]
    static constexpr int64_t kRecentChange = 2'000'000'000;

    ClimateFileCache();
    // Gives every kept climate back to the library; streams still lent out give theirs back themselves.
    ~ClimateFileCache();
    ClimateFileCache(const ClimateFileCache&) = delete;
    ClimateFileCache& operator=(const ClimateFileCache&) = delete;

    // The stamp of a file as keys of this cache hold it: its metadata, and its digest when it was changed
    // recently; nullopt when the file cannot be stamped (its climates are then not kept).
    std::optional<ClimateFileStamp> StampOf(const QString& fileName) const;
    // The library id of a kept climate for `key`, which the caller now owns; -1 when none is kept. Kept
    // climates of the same path whose file has changed are given back to the library on the way.
    int32_t Take(const ClimateFileKey& key);
    // Keeps the climate `id` read for `key` (the caller gives up its ownership).
    void Keep(const ClimateFileKey& key, int32_t id);
    // Counts a reading by the library.
    void CountRead() { ++m_shared->statistics.reads; }
    // Gives every kept climate back to the library.
    void Clear();

    int KeptCount() const { return int(m_shared->kept.size()); }
    const ClimateFileCacheStatistics& Statistics() const { return m_shared->statistics; }

    // The clock StampOf compares the file's times with [ns since 1970]; tests put their own here.
    std::function<int64_t()> Now;

    struct Entry {
        ClimateFileKey key;
        int32_t id = -1;
    };
    // What lent streams reach after the cache object is gone: nothing (the weak reference expires).
    struct Shared {
        std::vector<Entry> kept; // oldest first
        ClimateFileCacheStatistics statistics;
    };
    std::weak_ptr<Shared> Handle() const { return m_shared; }
    // Keeps `id` in the cache behind `handle` when it still exists; otherwise gives it back to the library.
    static void KeepOrRelease(const std::weak_ptr<Shared>& handle, const ClimateFileKey& key, int32_t id);

private:
    std::shared_ptr<Shared> m_shared;
};

// The cache in use; null when none is installed (every opening then reads its file).
ClimateFileCache* CurrentClimateFileCache();
// Installs a cache (not owned; null: none); returns the previously installed one.
ClimateFileCache* SetClimateFileCache(ClimateFileCache* cache);
using ScopedClimateFileCache = ScopedInstall<ClimateFileCache, SetClimateFileCache>;
