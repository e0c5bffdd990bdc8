// SPDX-License-Identifier: MIT
// Material persistence: database rows against the seed-built stock database with a user database beside
// it, the material XML element and the exchange file, in SI and IP.
#include "BrickMaterial.h"
#include "DatabaseConnection.h"
#include "NumericText.h"
#include "SqlHelpers.h"
#include "TDB_Material.h"
#include "TPTFiler.h"
#include "UnitSystem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

bool Near(double a, double b, double rtol, double atol)
{
    return std::fabs(a - b) <= rtol * std::fabs(b) + atol;
}

// Two number texts name the same value within the tolerance; two texts that are no numbers must be equal.
void ExpectSameNumberText(const QString& a, const QString& b, double rtol, const std::string& where)
{
    double x = 0.0, y = 0.0;
    const bool ax = ReadNumberText(CommaToPoint(a.trimmed().toStdString()), x);
    const bool by = ReadNumberText(CommaToPoint(b.trimmed().toStdString()), y);
    if (!ax || !by) {
        EXPECT_EQ(a.trimmed().toStdString(), b.trimmed().toStdString()) << where;
        return;
    }
    EXPECT_TRUE(Near(x, y, rtol, 1e-9)) << where << ": " << a.toStdString() << " vs " << b.toStdString();
}

// Every field and the seven stored tables; number texts within rtol (0: the texts themselves).
void ExpectSameMaterial(const TDB_Material& a, const TDB_Material& b, double rtol, const std::string& label)
{
    for (int field = 0; field < TDB_Material::kFieldCount; ++field) {
        const std::string where = label + ", field " + std::to_string(field);
        if (field == TDB_Material::fInfo) {
            // Line breaks are CR LF once the text has passed through XML.
            EXPECT_EQ(QString(a.GetString(field)).remove(QLatin1Char('\r')).toStdString(),
                QString(b.GetString(field)).remove(QLatin1Char('\r')).toStdString())
                << where;
        } else if (rtol == 0.0)
            EXPECT_EQ(a.GetString(field).toStdString(), b.GetString(field).toStdString()) << where;
        else
            ExpectSameNumberText(a.GetString(field), b.GetString(field), rtol, where);
    }
    for (int f = 1; f <= 7; ++f) {
        const std::vector<FunctionTextPoint> pa = a.UserTables[f].TextPoints();
        const std::vector<FunctionTextPoint> pb = b.UserTables[f].TextPoints();
        ASSERT_EQ(pa.size(), pb.size()) << label << ", function " << f;
        for (size_t i = 0; i < pa.size(); ++i) {
            const std::string where
                = label + ", function " + std::to_string(f) + ", point " + std::to_string(i);
            if (rtol == 0.0) {
                EXPECT_EQ(pa[i].x.toStdString(), pb[i].x.toStdString()) << where;
                EXPECT_EQ(pa[i].y.toStdString(), pb[i].y.toStdString()) << where;
            } else {
                ExpectSameNumberText(pa[i].x, pb[i].x, rtol, where + " x");
                ExpectSameNumberText(pa[i].y, pb[i].y, rtol, where + " y");
            }
        }
    }
}

// A solid brick in SI: functions 1 to 4 generated, 5, 6 and 7 entered as tables, with one entry per
// database language.
void MakeBrick(TDB_Material& m)
{
    m.Language.ClearItems();
    for (int i = 0; i < DBLookups().Languages.Count(); ++i) {
        const TLS_Typ* language = DBLookups().Languages.Item(i);
        m.AddLanguageEntry(language->GetString(1), QStringLiteral("Brick %1").arg(language->GetLongInt(0)),
            QStringLiteral("fired clay\r\nline two"));
    }
    const int index = DBLookups().LanguageIndex(-1);
    m.SetString(TDB_Material::fName, m.Language.Item(index)->GetString(1));
    m.SetString(TDB_Material::fInfo, m.Language.Item(index)->GetString(2));
    SetFiredClayBrickScalars(m);
    m.SetString(TDB_Material::fBuiltInMoisture, QStringLiteral("0"));
    m.SetLongInt(TDB_Material::fColour, 0x336699);
    for (int f : { 1, 2, 3, 4 })
        m.SetFunctionGenerated(f, true);
    m.UserTables[5].ClearItems();
    AddBrickDiffusionTable(m);
    TKolekcjaWartosci_Typ& lt = m.UserTables[6];
    lt.ClearItems();
    lt.AddPoint(QStringLiteral("-10"), QStringLiteral("0.58"));
    lt.AddPoint(QStringLiteral("10"), QStringLiteral("0.6"));
    lt.AddPoint(QStringLiteral("40"), QStringLiteral("0.63"));
    m.SetLongInt(TDB_Material::fReferencePointPosition, 2);
    TKolekcjaWartosci_Typ& h = m.UserTables[7];
    h.ClearItems();
    h.AddPoint(QStringLiteral("0"), QStringLiteral("850"));
    h.AddPoint(QStringLiteral("50"), QStringLiteral("870"));
    m.GenerateFunctions();
}

// A data folder with the seed-built stock database and an empty user database, installed with the
// lookups of language 1.
class MaterialDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSystemDecimalSeparator(QLatin1Char('.'));
        QString error;
        ASSERT_TRUE(m_db.Open(m_dir.filePath(DefaultUserDatabaseFileName()), false, error))
            << error.toStdString();
        m_lookups.CurrentLanguage = 1;
        m_lookups.CurrentDataSource = 0;
        m_lookups.LoadLanguages();
        ASSERT_GT(m_lookups.Languages.Count(), 0);
    }

    int Count(const QString& sql, const QVariantList& values = {}) const
    {
        QSqlQuery query = m_db.NewQuery();
        QString error;
        EXPECT_TRUE(m_db.Execute(query, sql, values, error))
            << sql.toStdString() << ": " << error.toStdString();
        return query.next() ? query.value(0).toInt() : -1;
    }

    std::vector<int32_t> StockNumbers() const
    {
        std::vector<int32_t> numbers;
        QSqlQuery query = m_db.NewQuery();
        QString error;
        EXPECT_TRUE(m_db.Execute(
            query, QStringLiteral("SELECT Material_Nr FROM Material ORDER BY Material_Nr"), {}, error));
        while (query.next())
            numbers.push_back(query.value(0).toInt());
        return numbers;
    }

    QTemporaryDir m_dir;
    DatabaseConnection m_db;
    ScopedDatabaseConnection m_dbScope { m_db };
    TDBdata m_lookups;
    ScopedDBLookups m_lookupScope { m_lookups };
    ScopedFilerSlot m_filerSlot;
};

const QStringList kUserTables
    = { QStringLiteral("Material"), QStringLiteral("Material_Quantity"), QStringLiteral("Material_Language"),
          QStringLiteral("Material_Datasource"), QStringLiteral("Material_Materialfunction") };

// SaveToDB → LoadFromDB restores every field and table, in both unit systems; the first user material
// gets −1, the next −2, and the loaded user material is unlocked.
class DatabaseRoundTrip : public MaterialDatabase, public ::testing::WithParamInterface<int32_t> { };

TEST_P(DatabaseRoundTrip, SaveThenLoadRestoresTheMaterial)
{
    UnitSystemScope system(GetParam());
    TDB_Material original;
    {
        UnitSystemScope si(0);
        MakeBrick(original);
    }
    if (GetParam() == 1)
        original.ConvertUnits();
    // A failed check must not change what is written: the stored tables are saved.
    original.Validate(false, false, false);

    int32_t n = 0;
    bool ok = false;
    original.SaveToDB(true, n, ok);
    ASSERT_TRUE(ok) << original.ErrorText.toStdString();
    EXPECT_EQ(n, -1);
    EXPECT_EQ(original.GetLongInt(TDB_Material::fMaterialNr), -1);
    EXPECT_EQ(Count(QStringLiteral("SELECT Velm_Mat FROM main.Material WHERE Material_Nr = -1")), 1);
    // A built-in moisture of 0 is a value, not a missing one.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM main.Material_Quantity WHERE Typical_Water_Content = 0")),
        1);

    TDB_Material loaded;
    loaded.LoadFromDB(n);
    EXPECT_FALSE(loaded.IsLocked());
    EXPECT_TRUE(loaded.DisplayName().startsWith(QLatin1Char('*')));
    // The record's own locked flag and the calculation state are not rows; the number is assigned.
    original.SetBoolean(TDB_Material::fLocked, false);
    // Product fields, dates and the design conductivity are read, never written.
    const double rtol = GetParam() == 0 ? 1e-9 : 2e-3;
    ExpectSameMaterial(original, loaded, rtol, GetParam() == 0 ? "SI" : "IP");
    ASSERT_EQ(loaded.Language.Count(), original.Language.Count());
    for (int i = 0; i < loaded.Language.Count(); ++i) {
        EXPECT_EQ(loaded.Language.Item(i)->GetString(1), original.Language.Item(i)->GetString(1));
        EXPECT_EQ(loaded.Language.Item(i)->GetString(2), original.Language.Item(i)->GetString(2));
    }

    // Saved again as an existing record: one row per table, nothing duplicated; then a second new one.
    loaded.SetString(
        TDB_Material::fBulkDensity, GetParam() == 0 ? QStringLiteral("1700") : QStringLiteral("106"));
    loaded.SaveToDB(false, n, ok);
    ASSERT_TRUE(ok) << loaded.ErrorText.toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM main.Material")), 1);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM main.Material_Materialfunction WHERE Function_Nr = 6")),
        3);
    TDB_Material reloaded;
    reloaded.LoadFromDB(n);
    ExpectSameNumberText(reloaded.GetString(TDB_Material::fBulkDensity),
        loaded.GetString(TDB_Material::fBulkDensity), 1e-12, "saved again");

    int32_t second = 0;
    loaded.SaveToDB(true, second, ok);
    ASSERT_TRUE(ok) << loaded.ErrorText.toStdString();
    EXPECT_EQ(second, -2);
}

INSTANTIATE_TEST_SUITE_P(UnitSystems, DatabaseRoundTrip, ::testing::Values(0, 1),
    [](const auto& info) { return info.param == 0 ? std::string("SI") : std::string("IP"); });

// Every stock material loads locked in both systems, passes the calculation-path check when the database
// marks it calculable, and comes back from an exchange file as written.
class StockMaterials : public MaterialDatabase, public ::testing::WithParamInterface<int32_t> { };

TEST_P(StockMaterials, LoadLockedAndRoundTripThroughAnExchangeFile)
{
    UnitSystemScope system(GetParam());
    const std::vector<int32_t> numbers = StockNumbers();
    ASSERT_FALSE(numbers.empty());
    for (const int32_t n : numbers) {
        const std::string label
            = "stock material " + std::to_string(n) + ", system " + std::to_string(GetParam());
        TDB_Material m;
        m.LoadFromDB(n);
        EXPECT_TRUE(m.IsLocked()) << label;
        EXPECT_FALSE(m.DisplayName().startsWith(QLatin1Char('*'))) << label;
        EXPECT_FALSE(m.GetString(TDB_Material::fName).isEmpty()) << label;
        EXPECT_EQ(m.GetLongInt(TDB_Material::fMaterialNr), n) << label;
        if (Count(QStringLiteral("SELECT Velm_Mat FROM Material WHERE Material_Nr = ?"), { n }) != 0) {
            TDB_Material check;
            m.KopiujNaP(check);
            EXPECT_TRUE(check.Validate(false, false, false))
                << label << ": " << check.ErrorText.toStdString();
        }

        const QString file = m_dir.filePath(QStringLiteral("stock%1.xml").arg(n));
        TDB_Material::SaveToXMLFile(m, file);
        TDB_Material back;
        back.LoadFromXMLFile(file);
        ExpectSameMaterial(m, back, 0.0, label);
    }
}

INSTANTIATE_TEST_SUITE_P(UnitSystems, StockMaterials, ::testing::Values(0, 1),
    [](const auto& info) { return info.param == 0 ? std::string("SI") : std::string("IP"); });

TEST_F(MaterialDatabase, SavingAStockNumberIsRefused)
{
    UnitSystemScope si(0);
    TDB_Material m;
    m.LoadFromDB(1);
    int32_t n = 1;
    bool ok = true;
    m.SaveToDB(false, n, ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(m.ErrorText.isEmpty());
    EXPECT_EQ(n, 1);
    for (const QString& table : kUserTables)
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM main.%1").arg(table)), 0) << table.toStdString();
}

// A statement that fails after the first rows are written (here a trigger on the function rows) rolls
// back the whole save.
TEST_F(MaterialDatabase, FailureMidwayLeavesNoRows)
{
    UnitSystemScope si(0);
    QString error;
    ASSERT_TRUE(m_db.Execute(QStringLiteral("CREATE TRIGGER main.refuse_heat_capacity BEFORE INSERT ON "
                                            "Material_Materialfunction WHEN NEW.Function_Nr = 7 BEGIN "
                                            "SELECT RAISE(ABORT, 'refused for the test'); END"),
        {}, error))
        << error.toStdString();
    TDB_Material m;
    MakeBrick(m);
    int32_t n = 0;
    bool ok = true;
    m.SaveToDB(true, n, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(m.ErrorText.contains(QStringLiteral("refused for the test"))) << m.ErrorText.toStdString();
    for (const QString& table : kUserTables)
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM main.%1").arg(table)), 0) << table.toStdString();

    // Without the trigger the same save goes through and still gets the first number.
    ASSERT_TRUE(m_db.Execute(QStringLiteral("DROP TRIGGER main.refuse_heat_capacity"), {}, error));
    m.SaveToDB(true, n, ok);
    EXPECT_TRUE(ok) << m.ErrorText.toStdString();
    EXPECT_EQ(n, -1);
}

// Exchange files: written in one system and read in the other, the texts are converted; read in the same
// system they are kept as written.
TEST_F(MaterialDatabase, ExchangeFileConvertsBetweenUnitSystems)
{
    struct Case {
        int32_t written;
        int32_t read;
    };
    for (const Case c : { Case { 0, 0 }, Case { 1, 1 }, Case { 1, 0 }, Case { 0, 1 } }) {
        const std::string label = "written " + std::to_string(c.written) + ", read " + std::to_string(c.read);
        UnitSystemScope si(0);
        TDB_Material brick;
        MakeBrick(brick);
        TDB_Material written;
        brick.KopiujNaP(written);
        const QString file = m_dir.filePath(QStringLiteral("brick.xml"));
        {
            UnitSystemScope w(c.written);
            if (c.written == 1)
                written.ConvertUnits();
            TDB_Material::SaveToXMLFile(written, file);
        }
        TDB_Material read;
        {
            UnitSystemScope r(c.read);
            read.LoadFromXMLFile(file);
        }
        if (c.written == c.read) {
            ExpectSameMaterial(written, read, 0.0, label);
        } else {
            // Back in the system the brick was made in, the values are the brick's.
            TDB_Material expected;
            brick.KopiujNaP(expected);
            if (c.read == 1) {
                UnitSystemScope ip(1);
                expected.ConvertUnits();
            }
            ExpectSameMaterial(expected, read, 2e-3, label);
            EXPECT_NE(
                read.GetString(TDB_Material::fBulkDensity), written.GetString(TDB_Material::fBulkDensity))
                << label;
        }
    }
}

// A material XML whose integer element is no number fails with a message naming the element and the
// file, and the record keeps what it had.
TEST_F(MaterialDatabase, BadIntegerElementLeavesTheRecord)
{
    UnitSystemScope si(0);
    TDB_Material brick;
    MakeBrick(brick);
    const QString file = m_dir.filePath(QStringLiteral("bad.xml"));
    TDB_Material::SaveToXMLFile(brick, file);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString good = QString::fromUtf8(in.readAll());
    in.close();

    struct Case {
        const char* element;
        const char* badValue;
    };
    for (const Case c : { Case { "Color", "$zz" }, Case { "Func6ReadOnlyIndex", "2x" },
             Case { "ManufacturerID", "" }, Case { "ManufacturerID", "-" } }) {
        const QString element = QString::fromLatin1(c.element);
        QString text = good;
        const qsizetype start = text.indexOf(QStringLiteral("<%1>").arg(element));
        const qsizetype end = text.indexOf(QStringLiteral("</%1>").arg(element));
        ASSERT_GE(start, 0) << c.element;
        ASSERT_GT(end, start) << c.element;
        text.replace(
            start, end - start, QStringLiteral("<%1>%2").arg(element, QString::fromLatin1(c.badValue)));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
        out.close();

        TDB_Material target;
        target.SetString(TDB_Material::fName, QStringLiteral("untouched"));
        TDB_Material before;
        target.KopiujNaP(before);
        try {
            target.LoadFromXMLFile(file);
            ADD_FAILURE() << c.element << " was accepted";
        } catch (const EFilerError& e) {
            EXPECT_TRUE(e.Message().contains(element)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
        }
        ExpectSameMaterial(before, target, 0.0, c.element);
        EXPECT_EQ(CurrentFiler(), nullptr);
    }
}

// The element's fixed parts: attributes, colour in hexadecimal, the drying factor, "FALSE" for 5 and 7
// and line breaks as CR LF.
TEST_F(MaterialDatabase, XmlElementLayout)
{
    UnitSystemScope si(0);
    TDB_Material brick;
    MakeBrick(brick);
    brick.SetString(TDB_Material::fInfo, QStringLiteral("a\nb"));
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Material"));
    doc.appendChild(root);
    brick.WriteXML(root);
    EXPECT_EQ(root.attribute(QStringLiteral("version")), QStringLiteral("2"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("Color")).text(), QStringLiteral("$336699"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("Info")).text(), QStringLiteral("a\r\nb"));
    const QDomElement scalars = root.firstChildElement(QStringLiteral("Scalars"));
    EXPECT_EQ(scalars.attribute(QStringLiteral("Count")), QStringLiteral("13"));
    int scalarCount = 0;
    for (QDomElement s = scalars.firstChildElement(); !s.isNull();
         s = s.nextSiblingElement(), ++scalarCount) {
        if (s.attribute(QStringLiteral("id")) == QStringLiteral("11"))
            EXPECT_EQ(s.attribute(QStringLiteral("value")), QStringLiteral("10"));
    }
    EXPECT_EQ(scalarCount, 13);
    for (QDomElement f = root.firstChildElement(QStringLiteral("Functions")).firstChildElement(); !f.isNull();
         f = f.nextSiblingElement()) {
        const int id = f.attribute(QStringLiteral("id")).toInt();
        const QString generated = f.firstChildElement(QStringLiteral("Generated")).text();
        EXPECT_EQ(generated, (id <= 4) ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) << id;
        const QDomElement first = f.firstChildElement(QStringLiteral("Items")).firstChildElement();
        if (!first.isNull())
            EXPECT_EQ(first.attribute(QStringLiteral("Index")), QStringLiteral("1")) << id;
    }

    // Read back: the drying factor is ignored and "true" in any case sets a flag.
    root.firstChildElement(QStringLiteral("IsProduct")).firstChild().setNodeValue(QStringLiteral("True"));
    TDB_Material back;
    back.ReadXML(root, QStringLiteral("memory"));
    EXPECT_TRUE(back.GetBoolean(TDB_Material::fIsProduct));
    EXPECT_EQ(back.GetString(TDB_Material::fInfo), QStringLiteral("a\r\nb"));
    EXPECT_EQ(back.GetLongInt(TDB_Material::fColour), 0x336699);
    EXPECT_EQ(back.GetString(TDB_Material::fBulkDensity), QStringLiteral("1650"));
}

// Notes read from the database hold CR LF line breaks whatever the row stores, so the material compares
// equal to itself after passing through the XML of a project file.
TEST_F(MaterialDatabase, NotesFromTheDatabaseSurviveTheProjectXml)
{
    UnitSystemScope si(0);
    TDB_Material m;
    MakeBrick(m);
    int32_t n = 0;
    bool ok = false;
    m.SaveToDB(true, n, ok);
    ASSERT_TRUE(ok) << m.ErrorText.toStdString();
    for (const char* stored :
        { "first\nsecond\n\nlast", "first\r\nsecond\r\n\r\nlast", "first\nsecond\r\n\nlast" }) {
        QString error;
        ASSERT_TRUE(m_db.Execute(
            QStringLiteral("UPDATE main.Material_Language SET Info_Text = ? WHERE Material_Nr = ?"),
            { QString::fromLatin1(stored), n }, error))
            << error.toStdString();
        TDB_Material loaded;
        loaded.LoadFromDB(n);
        EXPECT_EQ(loaded.GetString(TDB_Material::fInfo), QStringLiteral("first\r\nsecond\r\n\r\nlast"))
            << stored;

        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("Material"));
        doc.appendChild(root);
        loaded.WriteXML(root);
        QDomDocument parsed;
        ASSERT_TRUE(parsed.setContent(doc.toString(2)));
        TDB_Material back;
        back.ReadXML(parsed.documentElement(), QStringLiteral("memory"));
        // The per-language texts stay in the database; the element holds the current language's.
        loaded.Language.ClearItems();
        EXPECT_TRUE(back.IsEqual(loaded)) << stored;
    }
}

// The product fields of the language row replace those of the material row only where the database has
// those columns.
TEST_F(MaterialDatabase, ProductFieldsOfTheLanguageRowNeedTheirColumns)
{
    UnitSystemScope si(0);
    struct Case {
        const char* name;
        bool languageColumns;
        int32_t manufacturer;
        const char* product;
    };
    for (const Case c : { Case { "with the columns", true, 9, "language row" },
             Case { "without the columns", false, 5, "material row" } }) {
        TDB_Material m;
        MakeBrick(m);
        int32_t n = 0;
        bool ok = false;
        m.SaveToDB(true, n, ok);
        ASSERT_TRUE(ok) << m.ErrorText.toStdString();
        QString error;
        ASSERT_TRUE(m_db.Execute(QStringLiteral("UPDATE main.Material SET Manufacturer_Nr = 5, ProductInfo = "
                                                "'material row' WHERE Material_Nr = ?"),
            { n }, error))
            << error.toStdString();
        ASSERT_TRUE(m_db.Execute(QStringLiteral("UPDATE main.Material_Language SET Manufacturer_Nr1 = 9, "
                                                "ProductInfo1 = 'language row' WHERE Material_Nr = ?"),
            { n }, error))
            << error.toStdString();
        if (!c.languageColumns) {
            // An older database: the language table without the two columns.
            ASSERT_TRUE(m_db.Execute(QStringLiteral("DROP VIEW temp.Material_Language"), {}, error));
            ASSERT_TRUE(m_db.Execute(
                QStringLiteral(
                    "CREATE TEMP VIEW Material_Language AS SELECT Material_Nr, Language_Nr, Name, "
                    "Info_Text FROM stock.Material_Language UNION ALL SELECT Material_Nr, Language_Nr, "
                    "Name, Info_Text FROM main.Material_Language"),
                {}, error))
                << error.toStdString();
        }
        TDB_Material loaded;
        loaded.LoadFromDB(n);
        EXPECT_EQ(loaded.GetLongInt(TDB_Material::fManufacturerNr), c.manufacturer) << c.name;
        EXPECT_EQ(loaded.GetString(TDB_Material::fProductInfo), QString::fromLatin1(c.product)) << c.name;
        EXPECT_EQ(loaded.GetString(TDB_Material::fName), m.GetString(TDB_Material::fName)) << c.name;
    }
}

// The older block layout: as many stored tables as field 23 says are read; the record then counts 7.
TEST(MaterialOlderFormat, ReadsTheTablesFieldTwentyThreeCounts)
{
    UnitSystemScope si(0);
    for (const int16_t count : { int16_t(0), int16_t(3), int16_t(7) }) {
        TDB_Material source;
        source.SetString(TDB_Material::fName, QStringLiteral("Old"));
        source.SetString(TDB_Material::fBulkDensity, QStringLiteral("1200"));
        for (int f = 1; f <= 7; ++f) {
            source.UserTables[f].AddPoint(QStringLiteral("0"), QString::number(f));
            source.UserTables[f].AddPoint(QStringLiteral("1"), QString::number(10 * f));
        }
        source.SetSmallInt(TDB_Material::fFunctionCount, count);
        QBuffer buffer;
        ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
        source.Fields().WriteToFile(buffer);
        for (int f = 1; f <= count; ++f)
            source.UserTables[f].WriteToFile(buffer);
        buffer.seek(0);

        TDB_Material read;
        read.ReadFromFile(buffer);
        EXPECT_EQ(buffer.pos(), buffer.size()) << count;
        EXPECT_EQ(read.GetSmallInt(TDB_Material::fFunctionCount), 7) << count;
        EXPECT_EQ(read.GetString(TDB_Material::fBulkDensity), QStringLiteral("1200")) << count;
        for (int f = 1; f <= count; ++f) {
            ASSERT_EQ(read.UserTables[f].Count(), 2) << count << ", function " << f;
            EXPECT_EQ(read.UserTables[f].Point(1)->Y(), QString::number(10 * f))
                << count << ", function " << f;
        }
    }
}

// The block writer gives that layout: a material written among other records is read back with its seven
// tables, and the record after it starts where the material ends.
TEST(MaterialOlderFormat, WrittenBlocksReadBackWithTheirTables)
{
    UnitSystemScope si(0);
    TDB_Material source;
    source.SetString(TDB_Material::fName, QStringLiteral("Solid brick"));
    source.SetString(TDB_Material::fPorosity, QStringLiteral("0.31"));
    source.SetSmallInt(TDB_Material::fFunctionCount, 2); // what the record says is not what it writes
    for (int f = 1; f <= 7; ++f)
        for (int p = 0; p < f; ++p)
            source.UserTables[f].AddPoint(QString::number(p), QString::number(100 * f + p));
    TDB_Material after;
    after.SetString(TDB_Material::fName, QStringLiteral("Next"));
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    source.WriteToFile(buffer);
    after.WriteToFile(buffer);
    buffer.seek(0);

    TDB_Material read;
    TDB_Material readAfter;
    read.ReadFromFile(buffer);
    readAfter.ReadFromFile(buffer);
    EXPECT_EQ(buffer.pos(), buffer.size());
    EXPECT_EQ(read.GetString(TDB_Material::fPorosity), QStringLiteral("0.31"));
    for (int f = 1; f <= 7; ++f) {
        ASSERT_EQ(read.UserTables[f].Count(), f) << "function " << f;
        EXPECT_EQ(read.UserTables[f].Point(f - 1)->Y(), QString::number(100 * f + f - 1)) << "function " << f;
    }
    EXPECT_EQ(readAfter.GetString(TDB_Material::fName), QStringLiteral("Next"));
}

// A binary filer holds no material: saving writes nothing and loading changes nothing.
TEST(MaterialBinaryFiler, WritesAndReadsNothing)
{
    UnitSystemScope si(0);
    ScopedFilerSlot slot;
    auto buffer = std::make_unique<QBuffer>();
    ASSERT_TRUE(buffer->open(QIODevice::ReadWrite));
    QBuffer* device = buffer.get();
    SetCurrentFiler(std::make_unique<TBinaryFiler>(std::move(buffer), QStringLiteral("memory")));
    TDB_Material m;
    m.SetString(TDB_Material::fName, QStringLiteral("Brick"));
    m.UserTables[5].AddPoint(QStringLiteral("0"), QStringLiteral("9.5"));
    m.Save();
    EXPECT_EQ(device->size(), 0);
    TDB_Material before;
    m.KopiujNaP(before);
    m.Load();
    EXPECT_TRUE(m.IsEqual(before));
    AbandonFiler();
}

} // namespace
