// SPDX-License-Identifier: MIT
// The example project opened and saved again: the archive holds the same members, each byte for byte, so
// that nothing of the project is lost, added or written in another form on its way through the records.
#include "Daten_Typ.h"
#include "DocumentFixture.h"
#include "ProjectArchive.h"
#include "RecordingShell.h"
#include "TBauteil_LSR.h"
#include "TDane.h"
#include "TOberflacheUbergang_LSR.h"
#include "TPQTable.h"
#include "TVariante_LSR.h"
#include "Tstan.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

namespace {

class ExampleProjectTest : public DocumentFixture {
protected:
    // The first line in which two texts differ, with its number, for a readable failure.
    static std::string FirstDifference(const QByteArray& expected, const QByteArray& actual)
    {
        const QList<QByteArray> a = expected.split('\n');
        const QList<QByteArray> b = actual.split('\n');
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QByteArray x = i < a.size() ? a[i] : QByteArray("<none>");
            const QByteArray y = i < b.size() ? b[i] : QByteArray("<none>");
            if (x != y)
                return "line " + std::to_string(i + 1) + ": expected \"" + x.toStdString() + "\", saved \""
                    + y.toStdString() + "\"";
        }
        return "same lines, other line ends";
    }
};

TEST_F(ExampleProjectTest, OpenedAndSavedAgainEveryMemberIsTheSameByteForByte)
{
    const QString example = QStringLiteral(VELM_EXAMPLE_PROJECT);
    ASSERT_TRUE(QFileInfo(example).isFile()) << example.toStdString();
    // A copy: the example in the source tree is never written.
    const QString opened = Path("in/wall.v5p");
    WriteFile(opened, ReadFile(example));
    context.projectFileName = opened;
    document.Open();
    ASSERT_EQ(document.Current().Cases().Count(), 1);

    const QString saved = Path("out/wall.v5p");
    QDir().mkpath(Path("out"));
    context.projectFileName = saved;
    QString error;
    ASSERT_EQ(document.Save(false, &error), 0) << error.toStdString();

    const QStringList members = ArchiveMembers(example);
    ASSERT_TRUE(members.contains(QStringLiteral("velm1d.xml")));
    EXPECT_EQ(ArchiveMembers(saved), members);
    for (const char* folder : { "before", "after" })
        QDir().mkpath(Path(folder));
    ExtractArchive(example, Path("before"));
    ExtractArchive(saved, Path("after"));
    for (const QString& member : members) {
        SCOPED_TRACE(member.toStdString());
        const QByteArray before = ReadFile(Path("before/") + member);
        const QByteArray after = ReadFile(Path("after/") + member);
        ASSERT_FALSE(before.isEmpty());
        // The checksum list follows the XML's bytes; the reopening below checks it.
        if (member == QStringLiteral("~Checksum"))
            continue;
        EXPECT_TRUE(before == after) << FirstDifference(before, after);
    }

    // What was saved opens again into a project equal to the one it was saved from.
    TDaneR copy;
    document.Current().KopiujNaP(copy);
    document.Open();
    EXPECT_TRUE(document.Current().IsEqual(copy));
}

using Surface = TOberflacheUbergang_LSR;

Surface& WallSurface(Daten_Typ& document)
{
    return document.Current().Cases().At(0)->Component().Surface;
}

// The wall's surface sd values typed in SI, the project switched to IP, saved, opened again and switched
// back to SI: the sd values are the ones typed, to their last digit, while the file's values are the
// permeances shown in IP.
TEST_F(ExampleProjectTest, SdValuesTypedInSIAndSavedInIPComeBackAsTyped)
{
    const QString opened = Path("in/wall.v5p");
    WriteFile(opened, ReadFile(QStringLiteral(VELM_EXAMPLE_PROJECT)));
    context.projectFileName = opened;
    ASSERT_TRUE(IsSIUnits());
    document.Open();
    const struct {
        int field;
        QString typed;
        QString shownInIP;
    } values[] = {
        { Surface::fSdExt, QStringLiteral("-1E-7"), QStringLiteral("-3.3E+0007") },
        { Surface::fSdInt, QStringLiteral("-0.00002"), QStringLiteral("-1.6E+0005") },
    };
    for (const auto& v : values) {
        WallSurface(document).SetString(v.field, v.typed);
        WallSurface(document).SetBoolean(Surface::fUserDefinedFirst + v.field, true);
    }
    const QString saved = Path("out/wall.v5p");
    QDir().mkpath(Path("out"));
    {
        UnitSystemScope ip(kSystemIP);
        document.ApplyUnitSystem();
        for (const auto& v : values)
            EXPECT_EQ(WallSurface(document).GetString(v.field).toStdString(), v.shownInIP.toStdString());
        context.projectFileName = saved;
        QString error;
        ASSERT_EQ(document.Save(false, &error), 0) << error.toStdString();
        document.Open();
        for (const auto& v : values)
            EXPECT_EQ(WallSurface(document).GetString(v.field).toStdString(), v.shownInIP.toStdString());
    }
    document.ApplyUnitSystem();
    for (const auto& v : values)
        EXPECT_EQ(WallSurface(document).GetString(v.field).toStdString(), v.typed.toStdString());

    // The file holds the permeances shown, which a program that reads only the values finds, and beside
    // them the texts typed.
    QDir().mkpath(Path("saved"));
    ExtractArchive(saved, Path("saved"));
    const QByteArray xml = ReadFile(Path("saved/velm1d.xml"));
    for (const auto& v : values)
        EXPECT_TRUE(
            xml.contains("value=\"" + v.shownInIP.toUtf8() + "\" valueSI=\"" + v.typed.toUtf8() + '"'))
            << v.typed.toStdString();
}

// Each example opened in SI, switched to IP, saved, opened again and switched back to SI: saved then, the
// project is the one first opened, byte for byte, every value of every record as it was typed.
TEST_F(ExampleProjectTest, EachExampleSavedInIPComesBackInSIAsItWas)
{
    for (const QString example :
        { QStringLiteral(VELM_EXAMPLE_PROJECT), QStringLiteral(VELM_SECOND_EXAMPLE_PROJECT) }) {
        SCOPED_TRACE(example.toStdString());
        const QString name = QFileInfo(example).completeBaseName();
        auto saveAs = [&](const QString& step) {
            const QString folder = Path(name + QLatin1Char('/') + step);
            QDir().mkpath(folder);
            context.projectFileName = folder + QStringLiteral("/project.v5p");
            QString error;
            EXPECT_EQ(document.Save(false, &error), 0) << error.toStdString();
            ExtractArchive(context.projectFileName, folder);
            return ReadFile(folder + QStringLiteral("/velm1d.xml"));
        };
        const QString opened = Path(name + QStringLiteral(".v5p"));
        WriteFile(opened, ReadFile(example));
        context.projectFileName = opened;
        ASSERT_TRUE(IsSIUnits());
        document.Open();
        const QByteArray before = saveAs(QStringLiteral("si"));
        {
            UnitSystemScope ip(kSystemIP);
            document.ApplyUnitSystem();
            const QByteArray inIP = saveAs(QStringLiteral("ip"));
            EXPECT_NE(inIP, before);
            document.Open();
        }
        document.ApplyUnitSystem();
        const QByteArray after = saveAs(QStringLiteral("back"));
        EXPECT_TRUE(after == before) << FirstDifference(before, after);
    }
}

} // namespace
