// SPDX-License-Identifier: MIT
// The process-wide translation engine: language list, tolerant lookup, form texts and the ".missing" list.
#include "TPropTrans.h"

#include "FileBounds.h"
#include "IniSettingsFile.h"
#include "RegistryReader.h"
#include "RegularFileText.h"
#include "TVELMTranslator.h"
#include "TextTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <memory>
#include <zlib.h>

namespace {

// A language file holds a few thousand pairs; anything that inflates beyond this is not one.
constexpr qsizetype MaxDecompressedSize = 64 * 1024 * 1024;

// Delphi's Trim: blanks and control characters (everything up to U+0020) at both ends.
QString TrimBlanksAndControls(const QString& s)
{
    qsizetype first = 0;
    qsizetype last = s.size() - 1;
    while (first <= last && s[first].unicode() <= 0x20)
        ++first;
    while (last >= first && s[last].unicode() <= 0x20)
        --last;
    return s.mid(first, last - first + 1);
}

QString ProgramFileOfProcess()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

// The program file's name with its extension replaced ("VELM" or "VELM.exe" -> "VELM.lan").
QString WithExtension(const QString& programFile, const QString& extension)
{
    const QFileInfo info(programFile);
    QString base = info.fileName();
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot > 0)
        base.truncate(dot);
    return info.dir().filePath(base + extension);
}

// Paths in settings may have been written with Windows separators.
QString NormalisedPath(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

// Property names of Qt objects that hold texts a user reads (captions, labels, hints, placeholders).
bool IsVisibleTextProperty(const char* name)
{
    static const std::set<QByteArray> names = {
        "windowTitle",
        "windowIconText",
        "text",
        "toolTip",
        "statusTip",
        "whatsThis",
        "title",
        "placeholderText",
        "prefix",
        "suffix",
        "specialValueText",
        "iconText",
        "caption",
        "hint",
        "label",
        "plainText",
    };
    return names.count(QByteArray(name)) > 0;
}

struct CharsetName {
    const char* name;
    int value;
};

constexpr CharsetName Charsets[] = {
    { "ANSI_CHARSET", 0 },
    { "DEFAULT_CHARSET", 1 },
    { "SYMBOL_CHARSET", 2 },
    { "MAC_CHARSET", 77 },
    { "SHIFTJIS_CHARSET", 128 },
    { "HANGEUL_CHARSET", 129 },
    { "JOHAB_CHARSET", 130 },
    { "GB2312_CHARSET", 134 },
    { "CHINESEBIG5_CHARSET", 136 },
    { "GREEK_CHARSET", 161 },
    { "TURKISH_CHARSET", 162 },
    { "VIETNAMESE_CHARSET", 163 },
    { "HEBREW_CHARSET", 177 },
    { "ARABIC_CHARSET", 178 },
    { "BALTIC_CHARSET", 186 },
    { "RUSSIAN_CHARSET", 204 },
    { "THAI_CHARSET", 222 },
    { "EASTEUROPE_CHARSET", 238 },
    { "OEM_CHARSET", 255 },
};

} // namespace

std::optional<int> CharsetFromName(const QString& name)
{
    const QString upper = name.trimmed().toUpper();
    for (const CharsetName& c : Charsets)
        if (upper == QLatin1String(c.name))
            return c.value;
    return std::nullopt;
}

std::optional<QString> DecodeLanguageFile(const QByteArray& compressed)
{
    QByteArray plain;
    z_stream zs {};
    // 16 + MAX_WBITS: gzip header and trailer expected.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, inflateEnd);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    zs.avail_in = static_cast<uInt>(compressed.size());
    char buffer[64 * 1024];
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            return std::nullopt; // corrupt data, or truncated (Z_BUF_ERROR with no input left)
        plain.append(buffer, static_cast<qsizetype>(sizeof buffer - zs.avail_out));
        if (plain.size() > MaxDecompressedSize)
            return std::nullopt;
        if (rc == Z_STREAM_END) {
            // gzip allows several members in a row; go on while input remains.
            if (zs.avail_in == 0)
                break;
            if (inflateReset(&zs) != Z_OK)
                return std::nullopt;
        } else if (zs.avail_in == 0 && zs.avail_out != 0) {
            return std::nullopt; // input ended inside the stream
        }
    }

    const auto bytes = [&](int i) { return static_cast<unsigned char>(plain[i]); };
    if (plain.size() >= 2 && bytes(0) == 0xFF && bytes(1) == 0xFE) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return QString(d(QByteArrayView(plain).sliced(2)));
    }
    if (plain.size() >= 2 && bytes(0) == 0xFE && bytes(1) == 0xFF) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return QString(d(QByteArrayView(plain).sliced(2)));
    }
    if (plain.size() >= 3 && bytes(0) == 0xEF && bytes(1) == 0xBB && bytes(2) == 0xBF) {
        QStringDecoder d(QStringDecoder::Utf8);
        return QString(d(QByteArrayView(plain).sliced(3)));
    }
    // Without a byte-order mark: a single-byte text never holds NUL bytes, so NUL bytes mean UTF-16 whose
    // mark was left out; the high bytes of Latin characters are the zeros, at odd offsets for little-endian.
    qsizetype zerosEven = 0;
    qsizetype zerosOdd = 0;
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (plain[i] == '\0')
            ++(i % 2 == 0 ? zerosEven : zerosOdd);
    if (plain.size() % 2 == 0 && zerosEven + zerosOdd > 0) {
        QStringDecoder d(zerosOdd >= zerosEven ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return QString(d(plain));
    }
    // Otherwise the file is in a single-byte Western code page.
    return QString::fromLatin1(plain);
}

QString DefaultUserDataFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("VELM/VELM1D"));
}

TPropTrans::TPropTrans()
    : m_programFile(ProgramFileOfProcess())
    , m_userDataFolder(DefaultUserDataFolder())
{
}

TPropTrans::~TPropTrans()
{
    if (CollectMissing())
        WriteMissingFile();
}

bool TPropTrans::LoadLanguageFile(const QString& fileName)
{
    if (fileName.isEmpty() || fileName == m_languageFileName)
        return false;
    m_languageFileName = fileName;
    // Read once through the door: a pipe, a device or a file larger than any language file is refused at
    // once.
    std::string bytes;
    if (!ReadRegularFileText(QFile::encodeName(fileName).toStdString(), kMaxLanguageFileBytes, bytes))
        return false;
    const std::optional<QString> text
        = DecodeLanguageFile(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
    if (!text)
        return false;

    // Each line: untranslated text, TAB, translation. The first TAB separates; a line without a TAB or
    // with an empty translation is dropped. The lines are sorted, and for a text given twice the line
    // that sorts first wins.
    QStringList lines = text->split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    lines.sort(Qt::CaseSensitive);
    m_pairs.clear();
    for (const QString& line : lines) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0)
            continue; // no separator, or no text to translate
        QString value = line.mid(tab + 1);
        if (value.isEmpty())
            continue;
        m_pairs.emplace(line.left(tab), std::move(value));
    }
    if (m_afterLoad)
        m_afterLoad();
    return true;
}

void TPropTrans::Reload()
{
    QString found;
    const QString lanFile = WithExtension(m_programFile, QStringLiteral(".lan"));
    const QString programFolder = QFileInfo(m_programFile).absolutePath();
    if (QFileInfo::exists(lanFile)) {
        found = lanFile;
        LoadLanguageFile(found);
    } else {
        QString text;
        const RegistryReader& reader = m_registryReader ? m_registryReader : ReadRegistryString;
        if (reader(QStringLiteral("Software\\") + m_regPath, m_regKey, text)) {
            const QString value = NormalisedPath(text);
            if (!value.isEmpty()) {
                found = QFileInfo(value).fileName() == value ? QDir(programFolder).filePath(value) : value;
                LoadLanguageFile(found);
            }
        }
    }
    const QString iniFile = WithExtension(m_programFile, QStringLiteral(".ini"));
    if (QFileInfo::exists(iniFile)) {
        // Through the door, as every settings file: a pipe or a device at the name is not read.
        const QVariantMap ini = ReadIniSettingsFile(iniFile, kMaxSettingsFileBytes).values;
        const QString directory
            = NormalisedPath(ini.value(QStringLiteral("Translation/Directory"), programFolder).toString());
        const QString mainFile = NormalisedPath(
            ini.value(QStringLiteral("Translation/MainFile"), found.isEmpty() ? lanFile : found).toString());
        if (mainFile.contains(u'/'))
            LoadLanguageFile(mainFile);
        else
            LoadLanguageFile(QDir(directory.isEmpty() ? programFolder : directory).filePath(mainFile));
    }
}

void TPropTrans::SetRegKey(const QString& name)
{
    m_regKey = name;
    Reload();
}

void TPropTrans::SetRegPath(const QString& path)
{
    m_regPath = path;
    Reload();
}

std::optional<QString> TPropTrans::Lookup(const QString& name) const
{
    // An empty name would "occur" between every two characters of the text it is replaced in.
    if (name.isEmpty())
        return std::nullopt;
    const auto it = m_pairs.find(name);
    if (it == m_pairs.end())
        return std::nullopt;
    return it->second;
}

QString TPropTrans::Translate(const QString& text)
{
    if (text.isEmpty())
        return text;
    if (auto value = Lookup(text))
        return *value;

    // Blanks and control characters around the text stay around the translation.
    QString t = TrimBlanksAndControls(text);
    if (auto value = Lookup(t))
        return QString(text).replace(t, *value);

    // "Open..." finds "Open".
    if (text.endsWith(QLatin1String("..."))) {
        t = QString(text).remove(QStringLiteral("..."));
        if (auto value = Lookup(t))
            return QString(text).replace(t, *value);
    }

    // "&Open" finds "Open" and keeps the "&" before the translation; "O&pen" is left alone because the
    // text without "&" does not occur in it.
    if (t.contains(u'&')) {
        const QString t2 = QString(t).remove(u'&');
        if (auto value = Lookup(t2))
            return QString(text).replace(t2, *value);
    }

    if (CollectMissing() && text.size() > 1)
        m_missing.insert(TrimBlanksAndControls(text) + u'\t');
    return text;
}

bool TPropTrans::IsTranslatableObject(const QObject* object) const
{
    return object && !qobject_cast<const TVELMTranslator*>(object)
        && !object->property("velmNoTranslation").toBool();
}

void TPropTrans::TranslateComponent(QObject* component)
{
    if (!component)
        return;
    const bool collecting = CollectMissing();
    if (collecting) {
        m_errors.clear();
        m_errorsActive = true;
    }
    std::function<void(QObject*)> walk = [&](QObject* object) {
        TranslateObject(object);
        for (QObject* child : object->children())
            walk(child);
    };
    walk(component);
    if (collecting) {
        m_errorsActive = false;
        if (!m_errors.isEmpty() && !m_languageFileName.isEmpty()) {
            m_errors.prepend(FormatText(QStringLiteral("Error while translating '%s'"),
                std::array<FormatArg, 1> { component->objectName() }));
            QFile file(m_languageFileName + component->objectName() + QStringLiteral(".txt"));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
                file.write((m_errors.join(u'\n') + u'\n').toUtf8());
        }
        m_errors.clear();
    }
}

void TPropTrans::TranslateObject(QObject* object)
{
    if (!IsTranslatableObject(object))
        return;
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!TranslateProperty(object, property))
            AddError(FormatText(QStringLiteral("Could not set new value for '%s' of '%s' (is class '%s')"),
                std::array<FormatArg, 3> { QString::fromLatin1(property.name()), object->objectName(),
                    QString::fromLatin1(meta->className()) }));
    }
    if (m_objectExtension)
        m_objectExtension(*this, *object);
}

bool TPropTrans::TranslateProperty(QObject* object, const QMetaProperty& property)
{
    if (!property.isReadable() || !property.isWritable())
        return true;
    const char* name = property.name();
    if (qstrcmp(name, "objectName") == 0)
        return true;
    const int type = property.metaType().id();
    if (type == QMetaType::QString && IsVisibleTextProperty(name)) {
        const QString old = property.read(object).toString();
        if (qstrcmp(name, "plainText") == 0) {
            // A memo's lines are translated as one text without its line breaks, and only a found
            // translation replaces the text (the user's line breaks are kept otherwise).
            QString joined = old;
            joined.remove(u'\r').remove(u'\n');
            if (joined.isEmpty() || !HasName(joined))
                return true;
            return property.write(object, Translate(joined));
        }
        const QString translated = Translate(old);
        if (translated == old)
            return true;
        if (!property.write(object, translated)) {
            AddError(FormatText(QStringLiteral("Could not change '%s' into '%s'"),
                std::array<FormatArg, 2> { old, translated }));
            return false;
        }
        return true;
    }
    if (type == QMetaType::QStringList) {
        // Item lists are translated line by line; a selected index survives the change.
        const QMetaObject* meta = object->metaObject();
        std::optional<QVariant> index;
        for (const char* indexName : { "ItemIndex", "currentIndex", "currentRow" }) {
            const int at = meta->indexOfProperty(indexName);
            if (at >= 0) {
                index = meta->property(at).read(object);
                break;
            }
        }
        QStringList items = property.read(object).toStringList();
        bool changed = false;
        for (QString& item : items) {
            QString translated = Translate(item);
            if (translated != item) {
                item = std::move(translated);
                changed = true;
            }
        }
        if (!changed)
            return true;
        const bool ok = property.write(object, items);
        if (index) {
            for (const char* indexName : { "ItemIndex", "currentIndex", "currentRow" }) {
                const int at = meta->indexOfProperty(indexName);
                if (at >= 0) {
                    meta->property(at).write(object, *index);
                    break;
                }
            }
        }
        return ok;
    }
    return true;
}

void TPropTrans::AddError(const QString& line)
{
    if (m_errorsActive)
        m_errors.append(line);
}

QString TPropTrans::GetFontName()
{
    if (!m_fontName) {
        const QString key = QStringLiteral("FontName");
        QString name = Translate(key);
        if (name.isEmpty() || name == key || name.contains(QLatin1String("Sans Serif")))
            name = QStringLiteral("Microsoft Sans Serif");
        m_fontName = name;
    }
    return *m_fontName;
}

int TPropTrans::GetCharset()
{
    if (m_charset == -1)
        m_charset = CharsetFromName(Translate(QStringLiteral("CharSet"))).value_or(1);
    return m_charset;
}

QString TPropTrans::MissingTranslationsFile() const
{
    return QDir(m_userDataFolder)
        .filePath(QFileInfo(m_languageFileName).fileName() + QStringLiteral(".missing"));
}

QStringList TPropTrans::MissingList() const
{
    return QStringList(m_missing.begin(), m_missing.end());
}

void TPropTrans::WriteMissingFile()
{
    if (m_languageFileName.isEmpty())
        return;
    const QString path = MissingTranslationsFile();
    QFile::remove(path);
    QStringList lines;
    static const QString marksOnly = QStringLiteral("0123456789,.-%()#:/\\ ");
    for (const QString& entry : m_missing) {
        const QString text = entry.endsWith(u'\t') ? entry.chopped(1) : entry;
        const bool onlyMarks
            = std::all_of(text.begin(), text.end(), [](QChar c) { return marksOnly.contains(c); });
        if (onlyMarks || HasName(text))
            continue;
        lines.append(entry);
    }
    if (lines.isEmpty())
        return;
    QDir().mkpath(m_userDataFolder);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    file.write(encoder(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

TPropTrans& TranslationEngine()
{
    // Lives to the end of the process so that late callers still get texts; its destructor writes
    // the ".missing" file.
    static TPropTrans engine;
    static const bool initialised = [] {
        engine.SetAfterLoadHook([] { PatchBuiltInTexts(engine); });
        engine.Reload();
        return true;
    }();
    (void)initialised;
    return engine;
}
