// SPDX-License-Identifier: MIT
// Language files, lookup fallbacks, the ".missing" list and the search for the language file.
#include "LanguageFileWriter.h"
#include "TPropTrans.h"
#include "TextTranslation.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Open = QStringLiteral("Open");
const QString Oeffnen = QString::fromUtf8("Öffnen");

// An engine whose program file and data folder lie in a temporary folder.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetCollectMissing(true);
        m_engine = std::make_unique<TPropTrans>();
        m_engine->SetProgramFile(Path(QStringLiteral("VELM")));
        m_engine->SetUserDataFolder(Path(QStringLiteral("appdata/VELM/VELM1D")));
    }
    void TearDown() override
    {
        m_engine.reset();
        SetCollectMissing(true);
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString WriteLanguage(const QString& name, const QStringList& lines,
        LanguageEncoding encoding = LanguageEncoding::Utf16LeBom)
    {
        const QString path = Path(name);
        WriteLanguageFile(path, lines, encoding);
        return path;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TPropTrans> m_engine;
};

QStringList ReadMissingFile(const QString& path, QByteArray* rawOut = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray raw = file.readAll();
    if (rawOut)
        *rawOut = raw;
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    QString text = decoder(QByteArrayView(raw).sliced(2));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

} // namespace

class LanguageEncodingTest : public EngineFixture, public ::testing::WithParamInterface<LanguageEncoding> { };

TEST_P(LanguageEncodingTest, PairsAreReadInEveryEncoding)
{
    const QString file = WriteLanguage(QStringLiteral("VELM.Ger"),
        { Open + u'\t' + Oeffnen, QStringLiteral("Save\tSpeichern"),
            QStringLiteral("Close\tSchlie") + QChar(0x00DF) + u'e' },
        GetParam());
    EXPECT_TRUE(m_engine->LoadLanguageFile(file));
    EXPECT_EQ(m_engine->Translate(Open), Oeffnen);
    EXPECT_EQ(m_engine->Translate(QStringLiteral("Save")), QStringLiteral("Speichern"));
    EXPECT_EQ(m_engine->Translate(QStringLiteral("Close")), QString::fromUtf8("Schließe"));
    EXPECT_EQ(m_engine->PairCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Encodings, LanguageEncodingTest,
    ::testing::Values(LanguageEncoding::Utf16LeBom, LanguageEncoding::Utf16BeBom, LanguageEncoding::Utf16Le,
        LanguageEncoding::Utf16Be, LanguageEncoding::Utf8Bom, LanguageEncoding::Latin1));

TEST(LanguageText, UnicodeBeyondLatin1SurvivesUtf16BigEndian)
{
    const QString greek = QString::fromUtf8("Άνοιγμα");
    const QByteArray gz = GzipBytes(EncodeLanguageText(Open + u'\t' + greek, LanguageEncoding::Utf16BeBom));
    const auto text = DecodeLanguageFile(gz);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, Open + u'\t' + greek);
}

struct LookupCase {
    const char* name;
    QString text;
    QString expected;
};

TEST_F(EngineFixture, LookupFallbacks)
{
    m_engine->LoadLanguageFile(WriteLanguage(
        QStringLiteral("VELM.Ger"), { Open + u'\t' + Oeffnen, QStringLiteral("\tno text to translate") }));
    const LookupCase cases[] = {
        { "exact", Open, Oeffnen },
        { "blanks around stay", QStringLiteral("  Open "), QStringLiteral("  ") + Oeffnen + u' ' },
        { "control characters around stay", QStringLiteral("\tOpen\r\n"),
            u'\t' + Oeffnen + QStringLiteral("\r\n") },
        { "three dots", QStringLiteral("Open..."), Oeffnen + QStringLiteral("...") },
        { "leading ampersand", QStringLiteral("&Open"), u'&' + Oeffnen },
        { "ampersand inside the word", QStringLiteral("O&pen"), QStringLiteral("O&pen") },
        { "case matters", QStringLiteral("open"), QStringLiteral("open") },
        { "empty", QString(), QString() },
        { "unknown", QStringLiteral("Close"), QStringLiteral("Close") },
        { "blanks only", QStringLiteral("   "), QStringLiteral("   ") },
        { "dots only", QStringLiteral("..."), QStringLiteral("...") },
        { "ampersand only", QStringLiteral("&"), QStringLiteral("&") },
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(m_engine->Translate(c.text), c.expected) << c.name;
}

TEST_F(EngineFixture, EmptyTranslationIsDroppedAndCollected)
{
    const QString file = WriteLanguage(QStringLiteral("VELM.Eng"),
        { Open + u'\t' + Oeffnen, QStringLiteral("Close\t"), QStringLiteral("no separator at all"),
            QString() });
    m_engine->LoadLanguageFile(file);
    EXPECT_EQ(m_engine->PairCount(), 1);
    EXPECT_FALSE(m_engine->HasName(QStringLiteral("Close")));
    EXPECT_EQ(m_engine->Translate(QStringLiteral("Close")), QStringLiteral("Close"));
    EXPECT_EQ(m_engine->MissingList(), QStringList { QStringLiteral("Close\t") });
}

TEST_F(EngineFixture, CollectingRulesAndMissingFile)
{
    const QString file = WriteLanguage(QStringLiteral("VELM.Eng"), { Open + u'\t' + Oeffnen });
    m_engine->LoadLanguageFile(file);
    m_engine->Translate(QStringLiteral("x")); // one character: never collected
    m_engine->Translate(QStringLiteral("  Zebra  ")); // collected trimmed
    m_engine->Translate(QStringLiteral("Apple"));
    m_engine->Translate(QStringLiteral("Apple")); // duplicates once
    m_engine->Translate(QStringLiteral("12 %")); // collected, left out of the file
    m_engine->Translate(QStringLiteral("(3.5) -/\\#:,")); // marks only: left out of the file
    m_engine->Translate(Open); // translated: not collected
    EXPECT_EQ(m_engine->MissingList(),
        (QStringList { QStringLiteral("(3.5) -/\\#:,\t"), QStringLiteral("12 %\t"), QStringLiteral("Apple\t"),
            QStringLiteral("Zebra\t") }));

    const QString missing = m_engine->MissingTranslationsFile();
    EXPECT_EQ(missing, Path(QStringLiteral("appdata/VELM/VELM1D/VELM.Eng.missing")));
    m_engine.reset(); // the engine writes its list when it ends

    QByteArray raw;
    const QStringList lines = ReadMissingFile(missing, &raw);
    ASSERT_GE(raw.size(), 2);
    EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0xFF); // UTF-16 LE byte-order mark
    EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0xFE);
    EXPECT_EQ(lines, (QStringList { QStringLiteral("Apple\t"), QStringLiteral("Zebra\t") }));
}

TEST_F(EngineFixture, TextTranslatedByALaterFileIsLeftOutOfTheMissingFile)
{
    m_engine->LoadLanguageFile(WriteLanguage(QStringLiteral("A.Eng"), { QStringLiteral("Keep\tBehalten") }));
    m_engine->Translate(QStringLiteral("Later"));
    m_engine->Translate(QStringLiteral("Never"));
    m_engine->LoadLanguageFile(WriteLanguage(QStringLiteral("B.Eng"), { QStringLiteral("Later\tSpäter") }));
    const QString missing = m_engine->MissingTranslationsFile();
    EXPECT_TRUE(missing.endsWith(QStringLiteral("B.Eng.missing")));
    m_engine->WriteMissingFile();
    EXPECT_EQ(ReadMissingFile(missing), QStringList { QStringLiteral("Never\t") });
}

TEST_F(EngineFixture, NothingIsCollectedOrWrittenWhenCollectingIsOff)
{
    const QString file = WriteLanguage(QStringLiteral("VELM.Eng"), { Open + u'\t' + Oeffnen });
    m_engine->LoadLanguageFile(file);
    SetCollectMissing(false);
    m_engine->Translate(QStringLiteral("Apple"));
    EXPECT_TRUE(m_engine->MissingList().isEmpty());
    const QString missing = m_engine->MissingTranslationsFile();
    QDir().mkpath(QFileInfo(missing).absolutePath());
    WriteFileBytes(missing, "old");
    m_engine.reset();
    EXPECT_TRUE(QFile::exists(missing)) << "an engine that does not collect leaves the file alone";
}

TEST_F(EngineFixture, AnExistingMissingFileIsReplacedAndDeletedWhenNothingIsMissing)
{
    m_engine->LoadLanguageFile(WriteLanguage(QStringLiteral("VELM.Eng"), { Open + u'\t' + Oeffnen }));
    const QString missing = m_engine->MissingTranslationsFile();
    QDir().mkpath(QFileInfo(missing).absolutePath());
    WriteFileBytes(missing, "stale");
    m_engine->Translate(QStringLiteral("100 %"));
    m_engine.reset();
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(EngineFixture, LoadingRules)
{
    const QString first = WriteLanguage(QStringLiteral("one.lng"), { Open + u'\t' + Oeffnen });
    EXPECT_FALSE(m_engine->LoadLanguageFile(QString()));
    EXPECT_TRUE(m_engine->LanguageFileName().isEmpty());
    EXPECT_TRUE(m_engine->LoadLanguageFile(first));
    EXPECT_FALSE(m_engine->LoadLanguageFile(first)) << "the current name is not loaded again";

    // A file that does not exist becomes the current name and the pairs stay.
    const QString absent = Path(QStringLiteral("absent.lng"));
    EXPECT_FALSE(m_engine->LoadLanguageFile(absent));
    EXPECT_EQ(m_engine->LanguageFileName(), absent);
    EXPECT_EQ(m_engine->Translate(Open), Oeffnen);
}

struct MalformedCase {
    const char* name;
    QByteArray bytes;
};

TEST_F(EngineFixture, MalformedLanguageFilesKeepThePreviousPairs)
{
    const QByteArray good
        = GzipBytes(EncodeLanguageText(QStringLiteral("Save\tSpeichern"), LanguageEncoding::Utf16LeBom));
    const MalformedCase cases[] = {
        { "empty file", QByteArray() },
        { "plain text, not gzip", QByteArrayLiteral("Save\tSpeichern\r\n") },
        { "truncated gzip", good.left(good.size() / 2) },
        { "gzip header only", good.left(10) },
        { "corrupted deflate data",
            [&] {
                QByteArray b = good;
                for (qsizetype i = 12; i < b.size() - 8; ++i)
                    b[i] = static_cast<char>(b[i] ^ 0x5A);
                return b;
            }() },
    };
    m_engine->LoadLanguageFile(WriteLanguage(QStringLiteral("base.lng"), { Open + u'\t' + Oeffnen }));
    int n = 0;
    for (const MalformedCase& c : cases) {
        const QString path = Path(QStringLiteral("bad%1.lng").arg(n++));
        WriteFileBytes(path, c.bytes);
        EXPECT_FALSE(m_engine->LoadLanguageFile(path)) << c.name;
        EXPECT_EQ(m_engine->Translate(Open), Oeffnen) << c.name;
    }
}

TEST_F(EngineFixture, FontNameAndCharsetOfTheLanguage)
{
    m_engine->LoadLanguageFile(WriteLanguage(QStringLiteral("gr.lng"),
        { QStringLiteral("FontName\tArial Greek"), QStringLiteral("CharSet\tGREEK_CHARSET") }));
    EXPECT_EQ(m_engine->GetFontName(), QStringLiteral("Arial Greek"));
    EXPECT_EQ(m_engine->GetCharset(), 161);
}

TEST_F(EngineFixture, FontNameAndCharsetDefaults)
{
    m_engine->LoadLanguageFile(WriteLanguage(QStringLiteral("de.lng"), { Open + u'\t' + Oeffnen }));
    EXPECT_EQ(m_engine->GetFontName(), QStringLiteral("Microsoft Sans Serif"));
    EXPECT_EQ(m_engine->GetCharset(), 1);

    TPropTrans other;
    other.SetUserDataFolder(Path(QStringLiteral("other")));
    other.LoadLanguageFile(WriteLanguage(QStringLiteral("x.lng"),
        { QStringLiteral("FontName\tMS Sans Serif"), QStringLiteral("CharSet\tNO_SUCH_CHARSET") }));
    EXPECT_EQ(other.GetFontName(), QStringLiteral("Microsoft Sans Serif"));
    EXPECT_EQ(other.GetCharset(), 1);
}

TEST_F(EngineFixture, ReloadPrefersTheLanFileBesideTheProgram)
{
    const QString lan = WriteLanguage(QStringLiteral("VELM.lan"), { Open + u'\t' + Oeffnen });
    m_engine->Reload();
    EXPECT_EQ(m_engine->LanguageFileName(), lan);
    EXPECT_EQ(m_engine->Translate(Open), Oeffnen);
}

TEST_F(EngineFixture, ReloadReadsTheSettingsValueThenTheIniFile)
{
    // System-wide settings of "QOR-Software\VELM5" live in a folder of this test.
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Path(QStringLiteral("etc")));
    {
        QSettings settings(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("QOR-Software"),
            QStringLiteral("HKEY_LOCAL_MACHINE"));
        settings.setValue(QStringLiteral("SOFTWARE/QOR-Software/VELM5/LanFile"), QStringLiteral("VELM.Fin"));
        settings.sync();
    }
    const QString fin = WriteLanguage(QStringLiteral("VELM.Fin"), { Open + QStringLiteral("\tAvaa") });
    m_engine->SetRegPath(QStringLiteral("QOR-Software\\VELM5"));
    m_engine->SetRegKey(QStringLiteral("LanFile"));
    EXPECT_EQ(m_engine->LanguageFileName(), fin) << "a name without folder is taken from the program folder";
    EXPECT_EQ(m_engine->Translate(Open), QStringLiteral("Avaa"));

    // The ini file's "Translation" section names another folder and file.
    QDir().mkpath(Path(QStringLiteral("lang")));
    const QString swe = WriteLanguage(QStringLiteral("lang/VELM.Swe"), { Open + QStringLiteral("\tÖppna") });
    {
        QSettings ini(Path(QStringLiteral("VELM.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Translation/Directory"), Path(QStringLiteral("lang")));
        ini.setValue(QStringLiteral("Translation/MainFile"), QStringLiteral("VELM.Swe"));
        ini.sync();
    }
    m_engine->Reload();
    EXPECT_EQ(
        QFileInfo(m_engine->LanguageFileName()).canonicalFilePath(), QFileInfo(swe).canonicalFilePath());
    EXPECT_EQ(m_engine->Translate(Open), QString::fromUtf8("Öppna"));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, QString());
}

TEST_F(EngineFixture, AnInstalledRegistryReaderIsAsked)
{
    const QString ger = WriteLanguage(QStringLiteral("VELM.Ger"), { Open + u'\t' + Oeffnen });
    QString askedPath;
    QString askedName;
    m_engine->SetRegistryReader([&](const QString& keyPath, const QString& valueName, QString& text) {
        askedPath = keyPath;
        askedName = valueName;
        text = QStringLiteral("VELM.Ger");
        return true;
    });
    m_engine->SetRegKey(QStringLiteral("LanFile"));
    EXPECT_EQ(askedPath, QStringLiteral("Software\\QOR-Software\\VELM5"));
    EXPECT_EQ(askedName, QStringLiteral("LanFile"));
    EXPECT_EQ(m_engine->LanguageFileName(), ger);
}

struct FormatCase {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

TEST(FormatText, DirectivesUnderAnyLocale)
{
    const FormatCase cases[] = {
        { "Do you really want to delete %s ?", { "Brick" }, "Do you really want to delete Brick ?" },
        { "Input has changed.%sDo you want to save?", { "\n\n" },
            "Input has changed.\n\nDo you want to save?" },
        { "%d of %d", { 3, 12 }, "3 of 12" },
        { "%.2f m", { 1.005e3 }, "1005.00 m" },
        { "%5d|%-5d|", { 42, 42 }, "   42|42   |" },
        { "%1:s %0:s", { "b", "a" }, "a b" },
        { "100%%", {}, "100%" },
        { "%x", { 255 }, "FF" },
        { "%.3d", { 7 }, "007" },
        { "%n", { 1234567.5 }, "1,234,567.50" },
        { "%s and %s", { "one" }, "one and %s" },
        { "%d", { "text" }, "%d" },
        { "%.2e", { 12345.0 }, "1.2E+004" },
        { "%g", { 0.25 }, "0.25" },
        { "%", {}, "%" },
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatText(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected)) << c.format;
}

TEST(CharsetNames, KnownAndUnknown)
{
    EXPECT_EQ(CharsetFromName(QStringLiteral("RUSSIAN_CHARSET")), 204);
    EXPECT_EQ(CharsetFromName(QStringLiteral("DEFAULT_CHARSET")), 1);
    EXPECT_FALSE(CharsetFromName(QStringLiteral("KLINGON_CHARSET")).has_value());
}
