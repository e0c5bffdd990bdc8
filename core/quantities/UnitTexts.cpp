// SPDX-License-Identifier: MIT
// The unit text list: keyed display texts of units, from the program resource or a gzip ".uni" file.
#include "UnitTexts.h"

#include "FileRoutines.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>
#include <map>
#include <optional>
#include <zlib.h>

namespace {

// Key (upper case, so that lookups ignore case) to text, sorted.
std::optional<std::map<QString, QString>> g_unitTexts;

constexpr qint64 kMaxFileSize = 4 * 1024 * 1024; // compressed ".uni" file
constexpr qsizetype kMaxContentSize = 16 * 1024 * 1024; // decompressed content

std::map<QString, QString>& List()
{
    if (!g_unitTexts)
        g_unitTexts.emplace();
    return *g_unitTexts;
}

QString Decode(const QByteArray& content)
{
    auto starts = [&content](const char* bom, int n) {
        return content.size() >= n && content.startsWith(QByteArray(bom, n));
    };
    if (starts("\xFF\xFE", 2))
        return QStringDecoder(QStringConverter::Utf16LE).decode(content.mid(2));
    if (starts("\xFE\xFF", 2))
        return QStringDecoder(QStringConverter::Utf16BE).decode(content.mid(2));
    if (starts("\xEF\xBB\xBF", 3))
        return QString::fromUtf8(content.mid(3));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(content);
    return utf8.hasError() ? QString::fromLatin1(content) : text;
}

// gzip members (several may follow each other) inflated through zlib, bounded in size.
bool Gunzip(const QByteArray& packed, QByteArray& out)
{
    out.clear();
    z_stream zs {};
    if (inflateInit2(&zs, 15 + 16) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    zs.avail_in = static_cast<uInt>(packed.size());
    char chunk[16384];
    int rc = Z_OK;
    bool ok = true;
    while (true) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            ok = false; // corrupt data, or truncated (Z_BUF_ERROR with no input left)
            break;
        }
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - zs.avail_out));
        if (out.size() > kMaxContentSize) {
            ok = false;
            break;
        }
        if (rc == Z_STREAM_END) {
            // Like zlib's own gzip reader: bytes after a member that start no new member are ignored.
            if (zs.avail_in < 2 || zs.next_in[0] != 0x1F || zs.next_in[1] != 0x8B)
                break;
            if (inflateReset(&zs) != Z_OK) { // another gzip member follows
                ok = false;
                break;
            }
        } else if (zs.avail_in == 0 && zs.avail_out != 0) {
            ok = false; // input ended inside a member
            break;
        }
    }
    inflateEnd(&zs);
    if (!ok)
        out.clear();
    return ok;
}

} // namespace

int SetUnitTextContent(const QByteArray& content)
{
    auto& list = List();
    list.clear();
    const QString text = Decode(content);
    int added = 0;
    for (QString line : text.split(QChar('\n'))) {
        if (line.endsWith(QChar('\r')))
            line.chop(1);
        const qsizetype eq = line.indexOf(QChar('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (value.isEmpty())
            continue;
        // The first entry of a key wins, as a keyed lookup of the sorted list finds it.
        if (list.emplace(key.toUpper(), value).second)
            ++added;
    }
    return added;
}

bool ReadUnitTextFile(const QString& fileName, QByteArray& content)
{
    content.clear();
    // Read once through the door: a pipe, a device or a file past the bound is refused at once.
    QByteArray raw;
    if (!ReadRegularFile(fileName, kMaxFileSize, raw))
        return false;
    if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0x1F
        && static_cast<unsigned char>(raw[1]) == 0x8B)
        return Gunzip(raw, content);
    content = raw;
    return true;
}

bool LoadUnitTextsFrom(const QString& resourcePath, const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    List();
    QFile resource(resourcePath);
    if (!resourcePath.isEmpty() && resource.open(QIODevice::ReadOnly)) {
        SetUnitTextContent(resource.readAll());
        return true;
    }
    QByteArray content;
    if (ReadUnitTextFile(fileName, content)) {
        SetUnitTextContent(content);
        return true;
    }
    List().clear();
    return false;
}

bool LoadUnitTexts(const QString& fileName)
{
    return LoadUnitTextsFrom(kUnitTextResource, fileName);
}

void ClearUnitTexts()
{
    List().clear();
}

QString UnitTextByKey(const QString& key)
{
    if (!g_unitTexts)
        return {};
    const auto it = g_unitTexts->find(key.toUpper());
    return it == g_unitTexts->end() ? QString() : it->second;
}

int UnitTextCount()
{
    return g_unitTexts ? static_cast<int>(g_unitTexts->size()) : 0;
}
