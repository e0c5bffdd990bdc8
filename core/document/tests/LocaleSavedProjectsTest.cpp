// SPDX-License-Identifier: MIT
// Projects an earlier build saved under the C, English, German and French locales open under each of those
// locales with the values they hold, and are saved back with them. The files (tests/data/locales/) are the
// example wall with comma texts in its names, its remarks and three of its numbers ("87,5", "0,75", "0,45"),
// opened by that build under each locale and saved again (`velm wall.v5p -s` with LC_ALL and LANG set).
#include "DocumentFixture.h"
#include "ProjectArchive.h"
#include "TDane.h"
#include "TKenndaten.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <clocale>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const char* const kLocales[] = { "C", "en_US", "de_DE", "fr_FR" };

// The process's locale for a span, as a session of that language sets it: Qt's default locale, and the C
// library's where the system has it installed.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name)
        : m_qt(QLocale())
        , m_c(std::setlocale(LC_ALL, nullptr))
    {
        QLocale::setDefault(QLocale(QLatin1String(name)));
        const std::string utf8 = std::string(name) + ".UTF-8";
        if (std::setlocale(LC_ALL, utf8.c_str()) == nullptr)
            std::setlocale(LC_ALL, name);
    }
    ~ScopedLocale()
    {
        QLocale::setDefault(m_qt);
        std::setlocale(LC_ALL, m_c.c_str());
    }

private:
    QLocale m_qt;
    std::string m_c;
};

// The project XML of an archive as lines "path: text" and "path@attribute=value", in document order. The
// unit attributes a later build writes beside a value (valueSI, valueIP) are left out: they repeat it.
QStringList Flatten(const QByteArray& xml)
{
    QStringList lines;
    QStringList path;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            path << reader.name().toString();
            const QString where = path.join(u'/');
            for (const QXmlStreamAttribute& a : reader.attributes())
                if (a.name() != QLatin1String("valueSI") && a.name() != QLatin1String("valueIP"))
                    lines << where + u'@' + a.name().toString() + u'=' + a.value().toString();
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            lines << path.join(u'/') + QStringLiteral(": ") + reader.text().toString();
        } else if (reader.isEndElement()) {
            path.removeLast();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return lines;
}

QByteArray ProjectXml(const QString& archive)
{
    QTemporaryDir folder;
    ExtractArchive(archive, folder.path());
    QFile xml(QDir(folder.path()).filePath(QStringLiteral("velm1d.xml")));
    EXPECT_TRUE(xml.open(QIODevice::ReadOnly)) << archive.toStdString();
    return xml.readAll();
}

class LocaleSavedProjects : public DocumentFixture, public ::testing::WithParamInterface<const char*> {
protected:
    static QString Saved(const char* locale)
    {
        return QStringLiteral(VELM_TEST_SOURCE_DIR "/tests/data/locales/wall-saved-under-%1.v5p")
            .arg(QLatin1String(locale));
    }
};

TEST_P(LocaleSavedProjects, OpenUnderEveryLocaleWithTheValuesTheyHold)
{
    const QString file = Saved(GetParam());
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    const QStringList held = Flatten(ProjectXml(file));
    ASSERT_GT(held.size(), 500);
    // The comma texts stand in the file as that build saved them, whatever its locale.
    for (const char* text :
        { "ProjectName: Wand, Nordseite 1,5 m", "Remarks: Putz 1,5 cm, Ziegel 24 cm; 1,500 m²",
            "@name=Inclination", "Name: Brick wall 240 mm, render 1,5 cm" })
        EXPECT_TRUE(held.filter(QString::fromUtf8(text)).size() == 1) << text;

    QByteArray first;
    for (const char* locale : kLocales) {
        SCOPED_TRACE(std::string("opened and saved under ") + locale);
        const ScopedLocale scoped(locale);
        context.projectFileName = file;
        ASSERT_NO_THROW(document.Open());
        EXPECT_EQ(document.Current().Characteristics().GetString(TKenndaten::fProjectName),
            QStringLiteral("Wand, Nordseite 1,5 m"));
        const QString again = Path(QStringLiteral("out/%1.v5p").arg(QLatin1String(locale)));
        QDir().mkpath(Path("out"));
        context.projectFileName = again;
        QString error;
        ASSERT_EQ(document.Save(false, &error), 0) << error.toStdString();
        const QByteArray xml = ProjectXml(again);
        // Every element's text and every attribute as the file held it: nothing read through the locale.
        const QStringList written = Flatten(xml);
        ASSERT_EQ(written.size(), held.size());
        for (qsizetype i = 0; i < held.size(); ++i)
            ASSERT_EQ(written[i], held[i]) << "line " << i;
        // And the same file under every locale.
        if (first.isEmpty())
            first = xml;
        else
            EXPECT_TRUE(xml == first) << "the project saved differs from the one saved under C";
    }
}

INSTANTIATE_TEST_SUITE_P(SavedUnder, LocaleSavedProjects, ::testing::ValuesIn(kLocales),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
