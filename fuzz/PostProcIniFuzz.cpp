// SPDX-License-Identifier: MIT
// libFuzzer target for the post-processors' description files: the input is the ini file, read from a file
// as the host programs do. The file read and the same bytes read from memory agree; every value found is
// trimmed and on one line; section and key names match whatever the case of their ASCII letters.
#include "FuzzSupport.h"
#include "PostProcIni.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace {

// The names of the first sections and keys in the input, as a reader of the file would guess them, plus the
// ones the host programs ask for.
void Probes(const QByteArray& bytes, QStringList& sections, QStringList& keys)
{
    sections = { QStringLiteral("ID_1"), QStringLiteral("ID_50"), QString() };
    keys = { QStringLiteral("Name"), QStringLiteral("ExeName"), QStringLiteral("forVELM1D"),
        QStringLiteral("forPlintor"), QStringLiteral("WindowClassName"), QStringLiteral("Icon"),
        QStringLiteral("AreaSelection") };
    for (const QByteArray& raw : bytes.split('\n')) {
        if (sections.size() > 8 && keys.size() > 16)
            break;
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 2)
            sections << line.mid(1, line.size() - 2);
        else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0)
            keys << line.left(eq);
    }
}

// ASCII letters in one case; other characters as they are (the names of the files are ASCII, and a full
// case mapping would change the length of some Latin-1 letters).
QString AsciiCase(const QString& text, bool upper)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (upper && u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 32));
        else if (!upper && u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::string path = fuzzsupport::WriteScratchFile("ID_1.ini", data, size);
    const std::optional<PostProcIniFile> read = PostProcIniFile::Read(QString::fromStdString(path));
    if (!read)
        fuzzsupport::Fail("description file: a written file could not be read");
    const PostProcIniFile memory = PostProcIniFile::FromText(bytes);

    QStringList sections, keys;
    Probes(bytes, sections, keys);
    for (const QString& section : sections)
        for (const QString& key : keys) {
            const QString value = read->Value(section, key);
            if (value != memory.Value(section, key))
                fuzzsupport::Fail("description file: the file and its bytes read differently");
            if (value != value.trimmed() || value.contains(QLatin1Char('\n')))
                fuzzsupport::Fail("description file: a value not trimmed or over more than one line");
            if (value != read->Value(AsciiCase(section, true), AsciiCase(key, true))
                || value != read->Value(AsciiCase(section, false), AsciiCase(key, false)))
                fuzzsupport::Fail("description file: a name matched with its case");
        }
    return 0;
}
