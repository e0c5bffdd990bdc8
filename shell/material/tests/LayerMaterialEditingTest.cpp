// SPDX-License-Identifier: MIT
// The layer material editor's rules without a display: pictures, names, the working copy with its change
// test and copy-back, and the material exchange file's import check on the stock materials of the seed.
#include "LayerMaterialEditing.h"

#include "../../../core/base/tests/PipeGuard.h"
#include "../../../core/xml/tests/InvalidEncodings.h"
#include "../../../core/xml/tests/SwitchedEncodings.h"
#include "../../../databases/materials/tests/StockDatabaseFixture.h"
#include "TDB_Material.h"
#include "TPTFiler.h"
#include "TSchicht.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace layermaterial;

namespace {

class LayerMaterials : public StockDatabase {
protected:
    QString WriteFile(const char* name, const QByteArray& bytes)
    {
        const QString path = m_files.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A component's two layers of stock materials (locked in the stock database).
    void FillLayers(TlistaSchicht& layers)
    {
        layers.ClearItems();
        for (int i = 0; i < 2; ++i) {
            auto layer = std::make_unique<TSchicht>(i + 1);
            layer->Material.LoadFromDB(i + 1);
            layer->SetString(TSchicht::fThickness, i == 0 ? QStringLiteral("0.2") : QStringLiteral("0.05"));
            layers.Add(std::move(layer));
        }
    }

    QTemporaryDir m_files;
    ScopedFilerSlot m_slot;
};

} // namespace

TEST(LayerMaterialRules, PicturesNamesAndLinks)
{
    struct Pictures {
        QStringList files;
        int language;
        QStringList kept;
    };
    const Pictures cases[] = {
        // English current: the English picture stands for the general one; the German one goes.
        { { "M17_2.jpg", "M17_2_en.jpg", "M17_2_de.jpg" }, 1, { "M17_2_en.jpg" } },
        { { "M17_1.png", "M17_1_de.png", "M17_1_en.png" }, 0, { "M17_1_de.png" } },
        // Numbered pictures all stay; codes compare without regard to case.
        { { "M3_1.gif", "M3_2.gif", "M3_2_EN.gif" }, 1, { "M3_1.gif", "M3_2_EN.gif" } },
        { { "M3_1.gif", "M3_2.gif" }, 4, { "M3_1.gif", "M3_2.gif" } },
    };
    for (const Pictures& c : cases)
        EXPECT_EQ(FilterPictureFiles(c.files, c.language), c.kept) << c.files.join(u' ').toStdString();

    EXPECT_EQ(CleanFileName(QStringLiteral("Brick, old 1.5")), QStringLiteral("Brickold1.xml"));
    EXPECT_EQ(CleanFileName(QStringLiteral("Mineral wool")), QStringLiteral("Mineralwool.xml"));
    EXPECT_EQ(CleanFileName(QStringLiteral("Gips-Putz_2 (ä)")), QStringLiteral("Gips-Putz_2.xml"));

    EXPECT_EQ(UnlockedName(QStringLiteral("Brick")), QStringLiteral("Brick (unlocked)"));
    EXPECT_EQ(UnlockedName(QString(68, u'x')).size(), 70);

    for (const char* link : { "http://example.org", "HTTPS://example.org/a" })
        EXPECT_TRUE(IsOpenableLink(QLatin1String(link))) << link;
    for (const char* link : { "", "file:///etc/passwd", "javascript:alert(1)", "example.org", "/bin/sh" })
        EXPECT_FALSE(IsOpenableLink(QLatin1String(link))) << link;
    EXPECT_EQ(DatabaseDateText(0), QStringLiteral("-------"));
    EXPECT_EQ(DatabaseDateText(-3), QStringLiteral("-------"));

    // Logo: a wide picture takes the date panel's height at most, a tall one the room left of the panel;
    // both centred on the panel, never above 8.
    const QRect panel(200, 10, 120, 40);
    EXPECT_EQ(LogoGeometry(QSize(300, 100), panel, 20, 60), QRect(20, 10, 120, 40));
    EXPECT_EQ(LogoGeometry(QSize(300, 200), panel, 20, 60), QRect(20, 10, 60, 40));
    EXPECT_EQ(LogoGeometry(QSize(50, 100), panel, 20, 60), QRect(20, 8, 30, 60));
}

TEST_F(LayerMaterials, WorkingCopyChangeTestAndCopyBack)
{
    TlistaSchicht caller(QStringLiteral("Layers"), QStringLiteral("Layer"));
    FillLayers(caller);
    ASSERT_TRUE(caller.At(0)->Material.IsLocked());
    LayerMaterialEditing editing;
    editing.SetLayers(caller, 1);
    EXPECT_EQ(editing.CurrentIndex(), 1);
    EXPECT_FALSE(editing.Editable());
    EXPECT_FALSE(editing.IsChanged());
    // OK without a change leaves the caller's layers as they are.
    EXPECT_FALSE(editing.CopyBack());

    // A thickness typed into the copy reaches the caller only on OK, with every layer.
    editing.Working().At(0)->SetString(TSchicht::fThickness, QStringLiteral("0.25"));
    EXPECT_EQ(caller.At(0)->GetString(TSchicht::fThickness), QStringLiteral("0.2"));
    EXPECT_TRUE(editing.IsChanged());

    // Unlocking renames the material and makes it editable.
    editing.SelectLayer(0);
    const QString name = caller.At(0)->Material.GetString(TDB_Material::fName);
    EXPECT_TRUE(editing.Unlock());
    EXPECT_FALSE(editing.Unlock());
    EXPECT_TRUE(editing.Editable());
    EXPECT_EQ(editing.CurrentMaterial()->GetString(TDB_Material::fName), UnlockedName(name));

    EXPECT_TRUE(editing.CopyBack());
    EXPECT_EQ(caller.At(0)->GetString(TSchicht::fThickness), QStringLiteral("0.25"));
    EXPECT_FALSE(caller.At(0)->Material.IsLocked());
    EXPECT_EQ(caller.At(0)->Material.GetString(TDB_Material::fName), UnlockedName(name));
    EXPECT_FALSE(editing.IsChanged());
}

// A material file with a DOCTYPE behind a declaration that switches the parser to another encoding is refused
// before any parser reads it; a material file in a code page or a wider encoding, its name outside ASCII,
// imports as the same file in UTF-8 does.
TEST_F(LayerMaterials, ImportReadsAMaterialFileInTheEncodingItsDeclarationNames)
{
    TDB_Material material;
    material.LoadFromDB(1);
    material.SetString(TDB_Material::fName, QStringLiteral("Ziegel Größe ±2 °C"));
    const QString utf8 = m_files.filePath(QStringLiteral("Ziegel Größe.xml"));
    TDB_Material::SaveToXMLFile(material, utf8);
    QFile file(utf8);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    const qsizetype declarationEnd = saved.indexOf("?>") + 2;
    const qsizetype root = saved.indexOf("<VELMMaterial");
    ASSERT_TRUE(declarationEnd > 2 && root > declarationEnd);
    TDB_Material fromUtf8;
    QString error;
    ASSERT_TRUE(ImportMaterialFile(utf8, fromUtf8, error)) << error.toStdString();
    EXPECT_EQ(fromUtf8.GetString(TDB_Material::fName), QStringLiteral("Ziegel Größe ±2 °C"));

    const auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = m_files.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    };
    for (const char* encoding : { "ISO-8859-1", "windows-1252", "UTF-16", "UTF-32" }) {
        SCOPED_TRACE(encoding);
        const QString text
            = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(encoding))
            + QString::fromUtf8(saved.mid(declarationEnd));
        const QString path = write(QStringLiteral("Ziegel Größe %1.xml").arg(QLatin1String(encoding)),
            QStringEncoder(encoding, QStringConverter::Flag::WriteBom).encode(text));
        TDB_Material read;
        ASSERT_TRUE(ImportMaterialFile(path, read, error)) << error.toStdString();
        EXPECT_TRUE(read.IsEqual(fromUtf8));
    }
    const QString hostile = QStringLiteral("\r\n<!DOCTYPE VELMMaterial [<!ENTITY a \"aaaa\">]>")
        + QString::fromUtf8(saved.mid(root)).replace(QStringLiteral("Ziegel"), QStringLiteral("&a;"));
    for (const char* encoding : SwitchedEncodings()) {
        SCOPED_TRACE(encoding);
        const QByteArray bytes = BehindSwitchingDeclaration(encoding, hostile);
        ASSERT_FALSE(bytes.isEmpty());
        const QString path = write(QStringLiteral("hostile-%1.xml").arg(QLatin1String(encoding)), bytes);
        TDB_Material read;
        error.clear();
        EXPECT_FALSE(ImportMaterialFile(path, read, error));
        EXPECT_TRUE(error.contains(QStringLiteral("DOCTYPE and entity declarations are not allowed")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("line 2"))) << error.toStdString();
    }
}

// A material file with bytes that are not valid in its encoding (its name "Müller" spoiled) is refused,
// naming the file and the line; the layer keeps its material.
TEST_F(LayerMaterials, ImportRefusesBytesNotValidInTheirEncodingAndKeepsTheLayer)
{
    TDB_Material material;
    material.LoadFromDB(1);
    material.SetString(TDB_Material::fName, QStringLiteral("Müller"));
    const QString saved = m_files.filePath(QStringLiteral("Müller.xml"));
    TDB_Material::SaveToXMLFile(material, saved);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<InvalidEncoding> rows
        = InvalidEncodings(QString::fromUtf8(file.readAll()), QStringLiteral("Müller"));
    ASSERT_EQ(rows.size(), 6u);

    TlistaSchicht caller(QStringLiteral("Layers"), QStringLiteral("Layer"));
    FillLayers(caller);
    LayerMaterialEditing editing;
    editing.SetLayers(caller, 0);
    TDB_Material before;
    editing.CurrentMaterial()->KopiujNaP(before);
    int n = 0;
    for (const InvalidEncoding& row : rows) {
        SCOPED_TRACE(row.what);
        const QString path
            = WriteFile(QByteArray("invalid" + QByteArray::number(++n) + ".xml").constData(), row.bytes);
        QString error;
        EXPECT_FALSE(editing.Import(path, error));
        for (const QString& part : { QFileInfo(path).fileName(), QStringLiteral("line %1:").arg(row.line),
                 QStringLiteral("its content is incorrectly encoded") })
            EXPECT_TRUE(error.contains(part)) << part.toStdString() << " in: " << error.toStdString();
        EXPECT_TRUE(editing.CurrentMaterial()->IsEqual(before));
    }
}

TEST_F(LayerMaterials, ImportRefusesHostileFilesAndKeepsTheLayer)
{
    // A stock material written in IP units is the good file, and the base of the bad ones.
    QString good;
    TDB_Material siMaterial;
    siMaterial.LoadFromDB(1);
    {
        UnitSystemScope ip { 1 };
        TDB_Material ipMaterial;
        ipMaterial.LoadFromDB(1);
        good = m_files.filePath(QStringLiteral("good.xml"));
        TDB_Material::SaveToXMLFile(ipMaterial, good);
    }
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray base = goodFile.readAll();
    ASSERT_TRUE(base.contains("<Item "));
    ASSERT_TRUE(base.contains("UnitSystem=\"1\""));

    // Read into an SI project: converted back to the SI values of the database.
    {
        TDB_Material read;
        QString error;
        ASSERT_TRUE(ImportMaterialFile(good, read, error)) << error.toStdString();
        for (int field : { TDB_Material::fBulkDensity, TDB_Material::fConductivityDry }) {
            const double expected = siMaterial.GetString(field).toDouble();
            EXPECT_NEAR(read.GetString(field).toDouble(), expected, 1e-3 * std::abs(expected) + 1e-9)
                << field;
        }
    }

    auto replaced = [&](const char* from, const char* to) {
        QByteArray bytes = base;
        const qsizetype at = bytes.indexOf(from);
        EXPECT_GE(at, 0) << from;
        bytes.replace(at, qsizetype(qstrlen(from)), to);
        return bytes;
    };
    // One function with 16381 points.
    QByteArray tooMany = base;
    {
        QByteArray items;
        for (int i = 0; i < kMaxFunctionPoints + 1; ++i)
            items += "<Item Index=\"" + QByteArray::number(i + 1) + "\" x=\"0.5\" y=\"1\"/>";
        tooMany.replace(tooMany.indexOf("<Item "), 0, items);
    }
    struct Hostile {
        const char* what;
        QByteArray bytes;
        const char* message; // part of the message
    };
    const Hostile cases[] = {
        { "not well-formed", base.left(base.size() / 2), "not well-formed" },
        { "another root", replaced("<VELMMaterial", "<Project"), "root element" },
        { "DOCTYPE",
            "<?xml version=\"1.0\"?><!DOCTYPE VELMMaterial [<!ENTITY a \"aaaa\">]>"
                + base.mid(base.indexOf("<VELMMaterial")),
            "DOCTYPE" },
        { "a point that is no number", replaced(" x=\"", " x=\"abc"), "finite number" },
        { "a point that is not finite", replaced(" y=\"", " y=\"1e999"), "finite number" },
        { "a count that does not parse", replaced("Count=\"", "Count=\"x"), "invalid count" },
        { "too many points", tooMany, "more than 16380 points" },
        { "unknown unit system", replaced("UnitSystem=\"1\"", "UnitSystem=\"7\""), "unknown unit system" },
        { "an integer element that does not parse", replaced("<ManufacturerID>", "<ManufacturerID>x"), "" },
    };

    TlistaSchicht caller(QStringLiteral("Layers"), QStringLiteral("Layer"));
    FillLayers(caller);
    LayerMaterialEditing editing;
    editing.SetLayers(caller, 0);
    TDB_Material before;
    editing.CurrentMaterial()->KopiujNaP(before);
    int n = 0;
    for (const Hostile& c : cases) {
        const QString path
            = WriteFile(QByteArray("bad" + QByteArray::number(n++) + ".xml").constData(), c.bytes);
        QString error;
        EXPECT_FALSE(editing.Import(path, error)) << c.what;
        EXPECT_TRUE(error.contains(QStringLiteral("bad"))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(editing.CurrentMaterial()->IsEqual(before)) << c.what;
    }
    // A pipe in place of the file: refused at once, never waited on.
    {
        const QString pipe = m_files.filePath(QStringLiteral("pipe.xml"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QString error;
        bool imported = true;
        EXPECT_FALSE(pipetest::WaitedOnPipe(QFile::encodeName(pipe).toStdString(), [&] {
            imported = editing.Import(pipe, error);
        })) << "the import waited in the pipe's open";
        EXPECT_FALSE(imported);
        EXPECT_TRUE(error.contains(QStringLiteral("pipe.xml"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("not a regular file"))) << error.toStdString();
        EXPECT_TRUE(editing.CurrentMaterial()->IsEqual(before));
    }
    // Above the size limit: refused before it is read.
    {
        const QString path = m_files.filePath(QStringLiteral("huge.xml"));
        QFile huge(path);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(kMaxImportFileSize + 1));
        huge.close();
        QString error;
        EXPECT_FALSE(editing.Import(path, error));
        EXPECT_TRUE(error.contains(QStringLiteral("larger than"))) << error.toStdString();
        EXPECT_TRUE(editing.CurrentMaterial()->IsEqual(before));
    }

    // The good file: the layer takes it as a free material of its own.
    QString error;
    ASSERT_TRUE(editing.Import(good, error)) << error.toStdString();
    const TDB_Material& imported = *editing.CurrentMaterial();
    EXPECT_FALSE(imported.IsLocked());
    EXPECT_FALSE(imported.GetBoolean(TDB_Material::fIsProduct));
    EXPECT_EQ(imported.GetLongInt(TDB_Material::fMaterialNr), 0);
    EXPECT_EQ(imported.GetLongInt(TDB_Material::fManufacturerNr), -1);

    // Export then import compares equal.
    const QString exported = m_files.filePath(QStringLiteral("exported.xml"));
    TDB_Material::SaveToXMLFile(imported, exported);
    TDB_Material again;
    ASSERT_TRUE(ImportMaterialFile(exported, again, error)) << error.toStdString();
    EXPECT_TRUE(again.IsEqual(imported));
}
