// SPDX-License-Identifier: MIT
// Climate files read once and shared between the openings of a run.
#include "ClimateFileCache.h"

#include "FileBounds.h"
#include "FileRoutines.h"
#include "SorvaneBinding.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <algorithm>
#include <bit>
#include <sys/stat.h>
#include <time.h>

namespace {

ClimateFileCache* g_cache = nullptr;

bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

void Release(int32_t id)
{
    if (id > 0)
        ClimLibFinalizeClimateS(id);
}

} // namespace

bool ClimateFileStamp::SameMetadata(const ClimateFileStamp& other) const
{
    return path == other.path && size == other.size && modified == other.modified && changed == other.changed
        && device == other.device && inode == other.inode;
}

bool ClimateFileStamp::operator==(const ClimateFileStamp& other) const
{
    return SameMetadata(other) && digest == other.digest;
}

std::optional<ClimateFileStamp> StatClimateFile(const QString& fileName)
{
    const QString path = QFileInfo(fileName).canonicalFilePath();
    if (path.isEmpty())
        return std::nullopt;
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    ClimateFileStamp stamp;
    stamp.path = path;
    stamp.size = int64_t(status.st_size);
    stamp.modified = int64_t(status.st_mtim.tv_sec) * 1000000000 + int64_t(status.st_mtim.tv_nsec);
    stamp.changed = int64_t(status.st_ctim.tv_sec) * 1000000000 + int64_t(status.st_ctim.tv_nsec);
    stamp.device = uint64_t(status.st_dev);
    stamp.inode = uint64_t(status.st_ino);
    return stamp;
}

bool ReadDigest(ClimateFileStamp& stamp)
{
    QFile file;
    if (!OpenRegularFile(file, stamp.path, kMaxClimateFileBytes))
        return false;
    // Block by block, each block's digest seeded with the one before; the size goes in first.
    constexpr qint64 kBlock = 1 << 20;
    QByteArray block(kBlock, Qt::Uninitialized);
    size_t digest = size_t(stamp.size);
    qint64 total = 0;
    for (qint64 n; (n = file.read(block.data(), kBlock)) > 0; total += n)
        digest = qHashBits(block.constData(), size_t(n), digest);
    if (file.error() != QFile::NoError || total != stamp.size)
        return false;
    stamp.digest = uint64_t(digest);
    return true;
}

bool ClimateFileKey::operator==(const ClimateFileKey& other) const
{
    return stamp == other.stamp && role == other.role && SameBits(start, other.start)
        && std::equal(setup.begin(), setup.end(), other.setup.begin(), other.setup.end(), SameBits);
}

ClimateFileCache::ClimateFileCache()
    : Now([] {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        return int64_t(now.tv_sec) * 1000000000 + int64_t(now.tv_nsec);
    })
    , m_shared(std::make_shared<Shared>())
{
}

ClimateFileCache::~ClimateFileCache()
{
    Clear();
    if (g_cache == this)
        g_cache = nullptr;
}

std::optional<ClimateFileStamp> ClimateFileCache::StampOf(const QString& fileName) const
{
    std::optional<ClimateFileStamp> stamp = StatClimateFile(fileName);
    // Reading the whole file for its digest costs a good part of what the library's reading of it costs:
    // only a file changed just now needs one. A clock set back makes files look recent, which is safe.
    if (stamp && std::max(stamp->modified, stamp->changed) > Now() - kRecentChange) {
        // The digest reads the file by its name: it belongs to the stamp only when the name still names
        // the same file after the reading.
        if (!ReadDigest(*stamp))
            return std::nullopt;
        const std::optional<ClimateFileStamp> after = StatClimateFile(fileName);
        if (!after || !after->SameMetadata(*stamp))
            return std::nullopt;
    }
    return stamp;
}

int32_t ClimateFileCache::Take(const ClimateFileKey& key)
{
    std::vector<Entry>& kept = m_shared->kept;
    int32_t found = -1;
    for (auto it = kept.begin(); it != kept.end();) {
        if (found < 0 && it->key == key) {
            found = it->id;
            it = kept.erase(it);
        } else if (it->key.stamp.path == key.stamp.path && !(it->key.stamp == key.stamp)) {
            // The file was changed or replaced: what was read from it is of no more use.
            Release(it->id);
            ++m_shared->statistics.released;
            it = kept.erase(it);
        } else {
            ++it;
        }
    }
    if (found > 0)
        ++m_shared->statistics.reuses;
    return found;
}

void ClimateFileCache::Keep(const ClimateFileKey& key, int32_t id)
{
    if (id <= 0)
        return;
    std::vector<Entry>& kept = m_shared->kept;
    kept.push_back({ key, id });
    while (int(kept.size()) > kKeptLimit) {
        Release(kept.front().id);
        ++m_shared->statistics.released;
        kept.erase(kept.begin());
    }
}

void ClimateFileCache::Clear()
{
    for (const Entry& entry : m_shared->kept) {
        Release(entry.id);
        ++m_shared->statistics.released;
    }
    m_shared->kept.clear();
}

void ClimateFileCache::KeepOrRelease(
    const std::weak_ptr<Shared>& handle, const ClimateFileKey& key, int32_t id)
{
    if (handle.expired() || !g_cache || g_cache->m_shared != handle.lock()) {
        // The cache it came from is gone or no longer installed.
        Release(id);
        return;
    }
    g_cache->Keep(key, id);
}

ClimateFileCache* CurrentClimateFileCache()
{
    return g_cache;
}

ClimateFileCache* SetClimateFileCache(ClimateFileCache* cache)
{
    ClimateFileCache* previous = g_cache;
    g_cache = cache;
    return previous;
}
