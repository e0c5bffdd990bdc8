// SPDX-License-Identifier: MIT
// Tests of the stock seed converter: malformed input is named by file, line and field and writes no
// seed; the committed seed is what the converter makes of the shared stock material data.
#include "DatabaseConnection.h"
#include "LineJson.h"
#include "SqlScript.h"
#include "StockSeedConverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Joins a file name to the repository's data folder. VELM_REPO_DATA_DIR has to be a string literal
// at compile time, since QStringLiteral accepts nothing else; the folder is therefore fixed when
// the test is built, not when it runs.
QString RepoData(const QString& name)
{
    return QDir(QStringLiteral(VELM_REPO_DATA_DIR)).filePath(name);
}

// Replaces the whole file and reports success only when the file opened and the write took the
// full length, so a short write also counts as failure. The file is opened without
// QIODevice::Text, so "\n" stays one byte on each platform and the byte comparisons below hold. It
// closes when the function returns, before the converter reads it.
bool WriteText(const QString& file, const QByteArray& text)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// Gives an empty array both for an empty file and for one that cannot be opened. Callers that
// compare with known text notice either; the committed seed test has to check for empty on its
// own.
QByteArray ReadBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One material that converts; the cases below change one thing each. Line numbers matter: the
// "functions" list begins on line 20.
const char* const kValidMaterial = R"({
  "material_nr": 1,
  "id": "hamstad-test",
  "name": "Test brick",
  "category": "bricks",
  "colour_int_bgr": 255,
  "source": "written for this test",
  "licence": "none",
  "bulk_density_kg_m3": 1600,
  "porosity_m3_m3": 0.3,
  "specific_heat_capacity_dry_J_kgK": 850,
  "thermal_conductivity_dry_10C_W_mK": 0.6,
  "vapour_diffusion_resistance_factor_dry": 10,
  "reference_water_content_w80_kg_m3": 5,
  "free_water_saturation_kg_m3": 280,
  "water_absorption_coefficient_kg_m2s05": 0.2,
  "thermal_conductivity_supplement_moisture_pct_per_mass_pct": 8,
  "thermal_conductivity_supplement_temperature_W_mK2": 0,
  "thermal_conductivity_design_W_mK": null, "typical_built_in_moisture_kg_m3": null,
  "functions": [
    {"function": 1,
     "x": [0, 0.8, 1],
     "y": [0, 5, 280]},
    {"function": 5,
     "x": [0, 0.9],
     "y": [10, 8]}
  ],
  "doubts": []
})";

// One edit of the valid material and the error it must lead to. A row changes a single thing so
// that the first error can be tied to that change.
struct MalformedCase {
    // Becomes part of the test's name, so it is limited to letters, digits and underscores and
    // must not occur twice in the table.
    const char* name;
    const char* from; // replaced in the valid material (null: the whole file is `to`)
    const char* to;
    const char* error; // expected start of the first error
};

// Gives each test its own folder with a notice and paths for the materials and the seed. The
// malformed cases run on it with a parameter; the TEST_F tests below share it without one and so
// must not call GetParam().
class SeedConverterTest : public ::testing::TestWithParam<MalformedCase> {
protected:
    // A failed assertion here keeps the test body from running, so the bodies can rely on the
    // folder and the notice being there.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(WriteText(Notice(), "notice text\n"));
    }
    QString Materials() const { return m_dir.filePath(QStringLiteral("materials.json")); }
    QString Notice() const { return m_dir.filePath(QStringLiteral("NOTICE-EnergyPlus.txt")); }
    QString Output() const { return m_dir.filePath(QStringLiteral("seed.sql")); }
    // The materials and the notice come from the test's folder, but the lookups are the committed
    // ones. The expectations about categories and data sources therefore depend on that file: it
    // has to know "bricks" and give the id "hamstad-test" data source 1.
    StockSeedSources Sources() const
    {
        return { Materials(), Notice(), RepoData(QStringLiteral("sources/lookups.json")) };
    }

    // GoogleTest builds a new fixture object for each test, so no file is carried from one case to
    // the next; the folder is removed with the object.
    QTemporaryDir m_dir;
};

// Applies one edit, runs the converter over an existing output file, then checks three things: the
// call fails, the first error starts as expected, and the old output is still there byte for byte.
TEST_P(SeedConverterTest, NamesFileLineAndFieldAndWritesNoSeed)
{
    const MalformedCase& c = GetParam();
    QByteArray text = QByteArray("[\n") + kValidMaterial + "\n]\n";
    if (c.from == nullptr)
        text = c.to;
    else {
        // Without this check a pattern that no longer occurs would leave the material valid, and
        // the case would fail later with a misleading message.
        ASSERT_TRUE(text.contains(c.from)) << c.from;
        text.replace(c.from, c.to);
    }
    ASSERT_TRUE(WriteText(Materials(), text));
    // An output that already has content shows more than a missing one would: a failed conversion
    // must neither truncate nor replace the seed that was there.
    ASSERT_TRUE(WriteText(Output(), "previous seed\n"));
    QStringList errors;
    EXPECT_FALSE(WriteStockSeed(Sources(), Output(), errors));
    // This has to stop the test, because first() must not be called on an empty list.
    ASSERT_FALSE(errors.isEmpty());
    // Compares the start only, so a row can leave off the end of a message. Later errors do not
    // matter here, but they are printed when the check fails.
    EXPECT_TRUE(errors.first().startsWith(QString::fromUtf8(c.error))) << errors.join('\n').toStdString();
    EXPECT_EQ(ReadBytes(Output()), QByteArray("previous seed\n"));
}

const MalformedCase kMalformed[] = {
    { "truncated", nullptr, "[\n  {\"material_nr\": 1,\n  \"id\": \"hamst",
        "materials.json, line 3: expected" },
    { "not_a_list", nullptr, "{}", "materials.json, line 1: expected a list of materials" },
    { "number_as_text", "\"porosity_m3_m3\": 0.3", "\"porosity_m3_m3\": \"0.3\"",
        "materials.json, line 11, field \"[0].porosity_m3_m3\": expected a number" },
    { "out_of_range", "\"porosity_m3_m3\": 0.3", "\"porosity_m3_m3\": 1.3",
        "materials.json, line 11, field \"[0].porosity_m3_m3\": outside" },
    { "missing_member", "  \"name\": \"Test brick\",\n", "",
        "materials.json, line 2, field \"[0].name\": missing" },
    { "name_too_long", "\"Test brick\"",
        "\"A name far longer than the seventy characters that the material record keeps\"",
        "materials.json, line 5, field \"[0].name\": longer than 70" },
    { "unknown_category", "\"bricks\"", "\"stones\"",
        "materials.json, line 6, field \"[0].category\": not a category" },
    { "unknown_source", "\"hamstad-test\"", "\"other-test\"",
        "materials.json, line 4, field \"[0].id\": belongs to no" },
    { "count_mismatch", "\"y\": [0, 5, 280]", "\"y\": [0, 5]",
        "materials.json, line 24, field \"[0].functions[0].y\": 2 values for 3 x values" },
    { "point_not_a_number", "\"y\": [10, 8]", "\"y\": [10, null]",
        "materials.json, line 27, field \"[0].functions[1].y[1]\": expected a number" },
    { "x_not_ascending", "\"x\": [0, 0.8, 1]", "\"x\": [0, 0.8, 0.8]",
        "materials.json, line 22, field \"[0].functions[0]\": Material Function: Moisture Storage Function. "
        "RH not "
        "ascending." },
    { "over_porosity", "\"y\": [0, 5, 280]", "\"y\": [0, 5, 301]",
        "materials.json, line 22, field \"[0].functions[0]\": Material Function: Moisture Storage Function. "
        "Water "
        "Content greater than allowed (See Porosity)." },
    { "unknown_function", "{\"function\": 5,", "{\"function\": 9,",
        "materials.json, line 25, field \"[0].functions[1].function\": expected an integer from 1 to 7" },
    { "generated_function_not_generable", "\"doubts\": []", "\"doubts\": [], \"generated_functions\": [2, 5]",
        "materials.json, line 29, field \"[0].generated_functions[1]\": expected 1, 2, 3, 4 or 6" },
    { "generated_liquid_transport_without_a_value", "\"water_absorption_coefficient_kg_m2s05\": 0.2,",
        "\"water_absorption_coefficient_kg_m2s05\": null, \"generated_functions\": [3],",
        "materials.json, line 17, field \"[0].generated_functions[0]\": needs the water absorption "
        "coefficient" },
    { "generated_storage_with_w80_above_free_saturation", "\"reference_water_content_w80_kg_m3\": 5,",
        "\"reference_water_content_w80_kg_m3\": 290, \"generated_functions\": [1],",
        "materials.json, line 15, field \"[0].generated_functions[0]\": needs w80 below the free "
        "saturation" },
};

// Names each test after its row instead of its index, so a filter or a failure report stays right
// when rows are inserted.
INSTANTIATE_TEST_SUITE_P(Cases, SeedConverterTest, ::testing::ValuesIn(kMalformed),
    [](const auto& info) { return std::string(info.param.name); });

// Proves that the seed is SQL the schema accepts, by running both in a database in memory and
// reading the rows back. It also shows that the material the malformed cases start from really
// converts, without which their failures would prove little.
TEST_F(SeedConverterTest, ValidMaterialRunsAfterTheSchema)
{
    ASSERT_TRUE(WriteText(Materials(), QByteArray("[\n") + kValidMaterial + "\n]\n"));
    QStringList errors;
    ASSERT_TRUE(WriteStockSeed(Sources(), Output(), errors)) << errors.join('\n').toStdString();
    const QString seed = QString::fromUtf8(ReadBytes(Output()));
    EXPECT_TRUE(seed.contains(QStringLiteral("-- notice text"))); // the licence notice travels with the data
    // Connection names are shared by the whole process, so each test that opens a database uses
    // its own.
    const QString name = QStringLiteral("seed_test");
    {
        // The block ends the lives of the database handle and the query before removeDatabase() is
        // called below; Qt warns that the connection is still in use if either is alive then. The
        // data in memory goes when the connection closes.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(database.open());
        QString error;
        // The schema has to run first, because the seed fills the tables that it creates.
        ASSERT_TRUE(RunSqlScript(database, DatabaseSchemaScript(), QStringLiteral("schema.sql"), error))
            << error.toStdString();
        ASSERT_TRUE(RunSqlScript(database, seed, QStringLiteral("seed.sql"), error)) << error.toStdString();
        QSqlQuery query(database);
        // Function 1 has the points (0, 0), (0.8, 5) and (1, 280), hence three rows, a smallest x
        // of 0 and a largest y of 280.
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*), MIN(Value_X), MAX(Value_Y) FROM "
                                              "Material_Materialfunction WHERE Function_Nr = 1")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 3);
        EXPECT_EQ(query.value(1).toDouble(), 0.0);
        EXPECT_EQ(query.value(2).toDouble(), 280.0);
        // Columns 2 to 6 are the flags of functions 1, 2, 3, 4 and 6. The query has no flag for
        // function 5, so column 6 stands for function 6.
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT Velm_Mat, Datasource_Nr, Gener_F1, Gener_F2, Gener_F3, "
                                              "Gener_F4, Gener_F6 FROM Material WHERE Material_Nr = 1")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 1);
        EXPECT_EQ(query.value(1).toInt(), 1);
        for (int column = 2; column <= 6; ++column)
            EXPECT_EQ(query.value(column).toInt(), 0) << column; // nothing generated unless the file says so
    }
    QSqlDatabase::removeDatabase(name);
}

// A material whose liquid transport the material record generates from its scalars: the flags of exactly
// those functions are set, and the stored tables of the other functions are kept.
TEST_F(SeedConverterTest, GeneratedFunctionsSetTheirFlags)
{
    QByteArray text = QByteArray("[\n") + kValidMaterial + "\n]\n";
    // Function 3 can be asked for because the valid material has a water absorption coefficient;
    // with null there, the conversion fails, as a malformed case above shows.
    text.replace("\"doubts\": []", "\"doubts\": [], \"generated_functions\": [2, 3]");
    ASSERT_TRUE(WriteText(Materials(), text));
    QStringList errors;
    ASSERT_TRUE(WriteStockSeed(Sources(), Output(), errors)) << errors.join('\n').toStdString();
    const QString name = QStringLiteral("seed_generated_test");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(database.open());
        QString error;
        ASSERT_TRUE(RunSqlScript(database, DatabaseSchemaScript(), QStringLiteral("schema.sql"), error))
            << error.toStdString();
        ASSERT_TRUE(
            RunSqlScript(database, QString::fromUtf8(ReadBytes(Output())), QStringLiteral("seed.sql"), error))
            << error.toStdString();
        QSqlQuery query(database);
        ASSERT_TRUE(query.exec(QStringLiteral(
            "SELECT Gener_F1, Gener_F2, Gener_F3, Gener_F4, Gener_F6 FROM Material WHERE Material_Nr = 1")));
        ASSERT_TRUE(query.next());
        // In the order of the SELECT: functions 1, 2, 3, 4 and 6. The list [2, 3] sets the second
        // and third entries and must leave the others at 0.
        const int expected[] = { 0, 1, 1, 0, 0 };
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(query.value(column).toInt(), expected[column]) << column;
        // Three points of function 1 and two of function 5 make five rows; a generated function
        // elsewhere in the record must not drop them.
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM Material_Materialfunction WHERE "
                                              "Material_Nr = 1 AND Function_Nr IN (1, 5)")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 5);
    }
    QSqlDatabase::removeDatabase(name);
}

// Materials made from a material of the data set: one changed in place (its name, and its liquid transport
// tables divided by the calculation's temperature factor at 30 °C, 0.555 + 0.0208 × 30 + 9e-5 × 900 = 1.26),
// one added beside it under a number of its own with the data set's tables unchanged.
TEST_F(SeedConverterTest, MaterialVariantsDivideLiquidTablesAndAddMaterials)
{
    // Starts from the committed lookups and swaps just the list of variants, so that the rest
    // stays what the converter accepts.
    QByteArray lookups = ReadBytes(RepoData(QStringLiteral("sources/lookups.json")));
    const qsizetype from = lookups.indexOf("\"material_variants\": [");
    // Takes the first "]," after the start as the end of the list, so a nested list followed by a
    // comma inside a committed variant would cut the text too early.
    const qsizetype to = lookups.indexOf("],", from);
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    // The length counts the two characters of "]," as well, because the new text brings its own
    // closing bracket and comma.
    lookups.replace(from, to + 2 - from,
        "\"material_variants\": [\n"
        "    { \"of\": \"hamstad-test\", \"name\": \"Test brick at 30\", \"liquid_transport_temperature_C\": "
        "30 },\n"
        "    { \"of\": \"hamstad-test\", \"material_nr\": 7, \"id\": \"hamstad-copy\", \"name\": \"Copy\" }\n"
        "  ],");
    const QString lookupsFile = m_dir.filePath(QStringLiteral("lookups.json"));
    ASSERT_TRUE(WriteText(lookupsFile, lookups));
    // The copied lookups still name the map pictures, and these are looked for beside the lookups
    // file, so they have to move with it. QFile::copy() does not overwrite; it works here because
    // the folder is new.
    for (const QString picture :
        { QStringLiteral("climate_map.png"), QStringLiteral("climate_map_europe.png") })
        ASSERT_TRUE(QFile::copy(RepoData(QStringLiteral("sources/") + picture), m_dir.filePath(picture)));
    QByteArray material = kValidMaterial;
    // Adds a liquid transport table, which the valid material lacks, ahead of function 5. The
    // second value, 1.26e-8, is chosen so that dividing by 1.26 gives a plain 1e-8.
    material.replace("{\"function\": 5,",
        "{\"function\": 2, \"x\": [0, 280], \"y\": [1e-9, 1.26e-8]},\n    {\"function\": 5,");
    ASSERT_TRUE(WriteText(Materials(), "[\n" + material + "\n]\n"));
    QString seed;
    QStringList errors;
    // Converts into a string without writing an output file, which is enough here because the text
    // goes straight into the database.
    ASSERT_TRUE(ConvertStockSeed({ Materials(), Notice(), lookupsFile }, seed, errors))
        << errors.join('\n').toStdString();

    const QString name = QStringLiteral("seed_variants");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(database.open());
        QString error;
        ASSERT_TRUE(RunSqlScript(database, DatabaseSchemaScript(), QStringLiteral("schema.sql"), error))
            << error.toStdString();
        ASSERT_TRUE(RunSqlScript(database, seed, QStringLiteral("seed.sql"), error)) << error.toStdString();
        QSqlQuery query(database);
        // Returns the y values of function 2 in ascending x, so that they can be compared by
        // position. It checks with EXPECT_TRUE because GoogleTest's ASSERT macros cannot be used
        // in a function that returns a value.
        const auto liquid = [&query](int nr) {
            std::vector<double> y;
            EXPECT_TRUE(query.exec(QStringLiteral("SELECT Value_Y FROM Material_Materialfunction WHERE "
                                                  "Material_Nr = %1 AND Function_Nr = 2 ORDER BY Value_X")
                                       .arg(nr)));
            while (query.next())
                y.push_back(query.value(0).toDouble());
            return y;
        };
        const std::vector<double> atThirty = liquid(1);
        ASSERT_EQ(atThirty.size(), 2u);
        // Multiplying by the factor must give back the input: 1e-9 / 1.26 is about 7.94e-10. The
        // tolerances are about a millionth of the values, which leaves room for rounding but not
        // for a different factor.
        EXPECT_NEAR(atThirty[0] * 1.26, 1e-9, 1e-15);
        EXPECT_NEAR(atThirty[1] * 1.26, 1.26e-8, 1e-14);
        // The added material must have the table undivided, although the other variant of the same
        // source material changed its own; exact equality holds because nothing is computed.
        EXPECT_EQ(liquid(7), (std::vector<double> { 1e-9, 1.26e-8 }));
        // Sorted by the first column, so material 1 comes before material 7. The last next() must
        // fail: the variant without a number of its own renames material 1 and adds no third row.
        ASSERT_TRUE(query.exec(QStringLiteral(
            "SELECT Material_Nr, Name, Info_Text FROM Material_Language WHERE Language_Nr = 1 ORDER BY 1")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(1).toString(), QStringLiteral("Test brick at 30"));
        EXPECT_TRUE(query.value(2).toString().contains(QStringLiteral("divided by 1.26")))
            << query.value(2).toString().toStdString();
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 7);
        EXPECT_EQ(query.value(1).toString(), QStringLiteral("Copy"));
        EXPECT_FALSE(query.value(2).toString().contains(QStringLiteral("divided by")));
        EXPECT_FALSE(query.next());
    }
    QSqlDatabase::removeDatabase(name);
}

// Constructions of the seed: one construction of the test material converts into its tables; each case
// below changes one thing and expects the field named with what is wrong, and no seed.
const char* const kValidConstructions = R"({
  "catalogues": [ { "nr": 1, "data_source": 1, "name": "Walls" } ],
  "constructions": [
    { "nr": 5, "catalogue": 1, "name": "Brick wall", "info": "written for this test",
      "layers": [ { "material_nr": 1, "thickness_m": 0.24 },
                  { "material_nr": 1, "thickness_m": 0.01 } ] }
  ]
})";

// Like the fixture above, but with a constructions file as a further source. Tests have to write
// both the materials and the constructions before they convert.
class ConstructionSeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(WriteText(Notice(), "notice text\n"));
    }
    QString Materials() const { return m_dir.filePath(QStringLiteral("materials.json")); }
    QString Notice() const { return m_dir.filePath(QStringLiteral("NOTICE-EnergyPlus.txt")); }
    QString Output() const { return m_dir.filePath(QStringLiteral("seed.sql")); }
    QString Constructions() const { return m_dir.filePath(QStringLiteral("constructions.json")); }
    StockSeedSources ConstructionSources() const
    {
        // The constructions file is set by name because the list of added materials comes before
        // it in the initialiser order; that list stays empty here.
        StockSeedSources sources { Materials(), Notice(), RepoData(QStringLiteral("sources/lookups.json")) };
        sources.constructionsFile = Constructions();
        return sources;
    }

    QTemporaryDir m_dir;
};

// Follows one construction through its tables: layers, texts, and the catalogue it belongs to.
TEST_F(ConstructionSeedTest, LayersInOrderWithTheirCatalogue)
{
    ASSERT_TRUE(WriteText(Materials(), QByteArray("[\n") + kValidMaterial + "\n]\n"));
    ASSERT_TRUE(WriteText(Constructions(), kValidConstructions));
    QString seed;
    QStringList errors;
    ASSERT_TRUE(ConvertStockSeed(ConstructionSources(), seed, errors)) << errors.join('\n').toStdString();
    const QString name = QStringLiteral("seed_constructions");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(database.open());
        QString error;
        ASSERT_TRUE(RunSqlScript(database, DatabaseSchemaScript(), QStringLiteral("schema.sql"), error))
            << error.toStdString();
        ASSERT_TRUE(RunSqlScript(database, seed, QStringLiteral("seed.sql"), error)) << error.toStdString();
        QSqlQuery query(database);
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT Material_Nr, Position_, Thickness FROM "
                                              "Construction_Material WHERE Construction_Nr = 5 ORDER BY 2")));
        std::vector<std::pair<int, double>> layers;
        while (query.next()) {
            // Positions count from 1 without gaps. The size is read before the row is added, so
            // the first row expects 0 + 1 = 1.
            EXPECT_EQ(query.value(1).toInt(), int(layers.size()) + 1);
            layers.emplace_back(query.value(0).toInt(), query.value(2).toDouble());
        }
        // Both layers are of material 1, so this also shows that equal materials are neither
        // merged nor reordered.
        EXPECT_EQ(layers, (std::vector<std::pair<int, double>> { { 1, 0.24 }, { 1, 0.01 } }));
        // Joins the construction, its texts and its catalogue in language 1. One row is expected;
        // the failing next() at the end rules out a second catalogue link or a doubled text, since
        // either would multiply the rows.
        ASSERT_TRUE(query.exec(QStringLiteral(
            "SELECT a.Datasource_Nr, s.Name, s.Info_Text, k.Catalogue_Nr, c.Datasource_Nr, l.Name FROM "
            "Construction a, Construction_Language s, Construction_Constructioncatalogue k, "
            "Constructioncatalogue c, Constructioncatalogue_Language l WHERE a.Construction_Nr = 5 AND "
            "s.Construction_Nr = 5 AND s.Language_Nr = 1 AND k.Construction_Nr = 5 AND c.Catalogue_Nr = "
            "k.Catalogue_Nr AND l.Catalogue_Nr = k.Catalogue_Nr AND l.Language_Nr = 1")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 1);
        EXPECT_EQ(query.value(1).toString(), QStringLiteral("Brick wall"));
        EXPECT_EQ(query.value(2).toString(), QStringLiteral("written for this test"));
        EXPECT_EQ(query.value(3).toInt(), 1);
        EXPECT_EQ(query.value(4).toInt(), 1);
        EXPECT_EQ(query.value(5).toString(), QStringLiteral("Walls"));
        EXPECT_FALSE(query.next());
    }
    QSqlDatabase::removeDatabase(name);
}

// One edit of the valid constructions and the expected start of the first error.
struct ConstructionCase {
    const char* name;
    // Must occur in kValidConstructions. Unlike in the material cases, null has no meaning here.
    const char* from;
    const char* to;
    const char* error;
};

// Adds the parameter to the construction fixture in a class of its own, so that the plain test
// above stays free of it.
class MalformedConstructionTest : public ConstructionSeedTest,
                                  public ::testing::WithParamInterface<ConstructionCase> { };

// The materials stay valid throughout, so an error can come only from the changed constructions.
// As with the materials, an earlier seed must survive the failure.
TEST_P(MalformedConstructionTest, NamesTheFieldAndWritesNoSeed)
{
    const ConstructionCase& c = GetParam();
    QByteArray text = kValidConstructions;
    ASSERT_TRUE(text.contains(c.from)) << c.from;
    text.replace(c.from, c.to);
    ASSERT_TRUE(WriteText(Materials(), QByteArray("[\n") + kValidMaterial + "\n]\n"));
    ASSERT_TRUE(WriteText(Constructions(), text));
    ASSERT_TRUE(WriteText(Output(), "previous seed\n"));
    QStringList errors;
    EXPECT_FALSE(WriteStockSeed(ConstructionSources(), Output(), errors));
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.first().startsWith(QString::fromUtf8(c.error))) << errors.join('\n').toStdString();
    EXPECT_EQ(ReadBytes(Output()), QByteArray("previous seed\n"));
}

const ConstructionCase kMalformedConstructions[] = {
    { "unknown_material", "{ \"material_nr\": 1, \"thickness_m\": 0.01 }",
        "{ \"material_nr\": 2, \"thickness_m\": 0.01 }",
        "constructions.json, line 6, field \"constructions[0].layers[1].material_nr\": not a material" },
    { "zero_thickness", "\"thickness_m\": 0.24", "\"thickness_m\": 0",
        "constructions.json, line 5, field \"constructions[0].layers[0].thickness_m\": outside" },
    { "thickness_as_text", "\"thickness_m\": 0.24", "\"thickness_m\": \"0.24\"",
        "constructions.json, line 5, field \"constructions[0].layers[0].thickness_m\": expected a number" },
    { "no_layer",
        "[ { \"material_nr\": 1, \"thickness_m\": 0.24 },\n                  "
        "{ \"material_nr\": 1, \"thickness_m\": 0.01 } ]",
        "[]", "constructions.json, line 5, field \"constructions[0].layers\": no layer" },
    { "unknown_catalogue", "\"catalogue\": 1", "\"catalogue\": 2",
        "constructions.json, line 4, field \"constructions[0].catalogue\": not a construction catalogue" },
    { "unknown_data_source", "\"data_source\": 1", "\"data_source\": 99",
        "constructions.json, line 2, field \"catalogues[0].data_source\": not a data source" },
    { "empty_name", "\"Brick wall\"", "\"  \"",
        "constructions.json, line 4, field \"constructions[0].name\": empty" },
    { "duplicate_number", "\"catalogues\": [ { \"nr\": 1, \"data_source\": 1, \"name\": \"Walls\" } ]",
        "\"catalogues\": [ { \"nr\": 1, \"data_source\": 1, \"name\": \"Walls\" },\n"
        "    { \"nr\": 1, \"data_source\": 1, \"name\": \"Roofs\" } ]",
        "constructions.json, line 3, field \"catalogues[1].nr\": number used twice" },
};

INSTANTIATE_TEST_SUITE_P(Cases, MalformedConstructionTest, ::testing::ValuesIn(kMalformedConstructions),
    [](const auto& info) { return std::string(info.param.name); });

// The climate catalogue of the lookups: each case changes one thing of the committed lookups file (copied
// with its map picture into a folder of the test) and expects the field named with what is wrong.
struct ClimateLookupCase {
    const char* name;
    // Has to match the committed lookups character for character, so reformatting or reordering
    // that file can require a change here.
    const char* from;
    const char* to;
    const char* error; // expected after "lookups.json, line <n>, field "
};

// Has no SetUp, so the test checks the folder itself before it writes to it.
class ClimateLookupsTest : public ::testing::TestWithParam<ClimateLookupCase> {
protected:
    QTemporaryDir m_dir;
};

// Edits a copy of the committed lookups and expects exactly one error, with the earlier seed left
// alone.
TEST_P(ClimateLookupsTest, NamesTheFieldAndWritesNoSeed)
{
    const ClimateLookupCase& c = GetParam();
    ASSERT_TRUE(m_dir.isValid());
    QByteArray lookups = ReadBytes(RepoData(QStringLiteral("sources/lookups.json")));
    ASSERT_TRUE(lookups.contains(c.from)) << c.from;
    // Replaces each occurrence, not just the first, so a pattern that also matches another entry
    // could produce a second error and fail the count below.
    lookups.replace(c.from, c.to);
    const QString lookupsFile = m_dir.filePath(QStringLiteral("lookups.json"));
    const QString materials = m_dir.filePath(QStringLiteral("materials.json"));
    const QString notice = m_dir.filePath(QStringLiteral("NOTICE.txt"));
    const QString output = m_dir.filePath(QStringLiteral("seed.sql"));
    ASSERT_TRUE(WriteText(lookupsFile, lookups));
    for (const QString picture :
        { QStringLiteral("climate_map.png"), QStringLiteral("climate_map_europe.png") })
        ASSERT_TRUE(QFile::copy(RepoData(QStringLiteral("sources/") + picture), m_dir.filePath(picture)));
    ASSERT_TRUE(WriteText(materials, QByteArray("[\n") + kValidMaterial + "\n]\n"));
    ASSERT_TRUE(WriteText(notice, "notice text\n"));
    ASSERT_TRUE(WriteText(output, "previous seed\n"));
    QStringList errors;
    EXPECT_FALSE(WriteStockSeed({ materials, notice, lookupsFile }, output, errors));
    // Stricter than the tests above: one wrong value must not set off further errors.
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    const QString& error = errors.first();
    // The line number is left open because the committed file may gain or lose lines; the field
    // path is what the case pins down.
    EXPECT_TRUE(error.startsWith(QStringLiteral("lookups.json, line "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral(", field ") + QString::fromUtf8(c.error)))
        << error.toStdString();
    EXPECT_EQ(ReadBytes(output), QByteArray("previous seed\n"));
}

// The picture is 826 pixels wide, so positions run from 0 to 825 and 826 is the first one refused.
// The two picture cases differ in where they fail: "none.png" cannot be opened, while
// "lookups.json" exists beside the copy and is refused for its content. The single point has as
// many values as temperatures and is refused all the same, so matching counts are not enough.
const ClimateLookupCase kClimateLookupCases[] = {
    { "position_outside_the_picture", "\"pos_x\": 195", "\"pos_x\": 826",
        "\"climate.locations[0].pos_x\": expected an integer from 0 to 825" },
    { "unknown_map", "\"map\": 0,", "\"map\": 3,", "\"climate.locations[0].map\": not a map of" },
    { "humidity_ratio_zero", "\"utc_offset_h\": -8, \"humidity_ratio\": null",
        "\"utc_offset_h\": -8, \"humidity_ratio\": 0", "\"climate.locations[0].humidity_ratio\": outside" },
    { "unknown_location", "\"location\": 1,", "\"location\": 3,",
        "\"climate.files[0].location\": not a location of" },
    { "file_in_another_folder", "\"file_name\": \"USA_CA_San_Francisco_TMY3.epw\"",
        "\"file_name\": \"../USA_CA_San_Francisco_TMY3.epw\"",
        "\"climate.files[0].file_name\": expected the name of a file in the climate folder" },
    { "picture_missing", "\"picture\": \"climate_map.png\"", "\"picture\": \"none.png\"",
        "\"climate.maps[0].picture\": cannot be opened" },
    { "picture_not_a_png", "\"picture\": \"climate_map.png\"", "\"picture\": \"lookups.json\"",
        "\"climate.maps[0].picture\": expected a PNG picture of 826 x 1000 pixels" },
    { "temperatures_not_ascending", "\"temp\": [10, 20]", "\"temp\": [20, 10]",
        "\"climate.en15026_functions[0].temp[1]\": expected a temperature" },
    { "humidity_over_100_percent", "\"value\": [30, 60]", "\"value\": [30, 160]",
        "\"climate.en15026_functions[1].value[1]\": expected a number from 0 to 100" },
    { "one_point", "\"temp\": [-10, 20], \"value\": [40, 70]", "\"temp\": [-10], \"value\": [40]",
        "\"climate.en15026_functions[2].value\": 1 values for 1 temperatures" },
    { "map_number_twice", "\"nr\": 0, \"name\": \"California\", \"picture\": \"climate_map.png\" }",
        "\"nr\": 0, \"name\": \"California\", \"picture\": \"climate_map.png\" },\n      { \"nr\": 0, "
        "\"name\": "
        "\"Again\", \"picture\": \"climate_map.png\" }",
        "\"climate.maps[1].nr\": number used twice" },
};

INSTANTIATE_TEST_SUITE_P(Cases, ClimateLookupsTest, ::testing::ValuesIn(kClimateLookupCases),
    [](const auto& info) { return std::string(info.param.name); });

// The committed seed is exactly what the converter writes from the shared stock material data.
TEST(CommittedSeed, MatchesTheSharedData)
{
    // The folder name is joined to the macro by the compiler, so VELM_SHARED_DATA_DIR too has to
    // be a string literal.
    const QDir shared(QStringLiteral(VELM_SHARED_DATA_DIR "/materials"));
    // The shared data lies outside the repository's data folder and may be absent; the test then
    // counts as skipped, not as passed.
    if (!shared.exists(QStringLiteral("materials.json")))
        GTEST_SKIP() << "stock material data not found in " << shared.path().toStdString();
    // These sources have to be the ones the committed seed was made from, added materials and
    // constructions included; leaving one out would make the texts differ.
    const StockSeedSources sources { shared.filePath(QStringLiteral("materials.json")),
        shared.filePath(QStringLiteral("NOTICE-EnergyPlus.txt")),
        RepoData(QStringLiteral("sources/lookups.json")),
        { RepoData(QStringLiteral("sources/added_materials.json")) },
        RepoData(QStringLiteral("sources/constructions.json")) };
    QString seed;
    QStringList errors;
    ASSERT_TRUE(ConvertStockSeed(sources, seed, errors)) << errors.join('\n').toStdString();
    const QByteArray committed = ReadBytes(RepoData(QStringLiteral("stock_seed.sql")));
    // Tells a missing or unreadable seed apart from an outdated one.
    ASSERT_FALSE(committed.isEmpty());
    // Compares inside EXPECT_TRUE so that a difference prints the advice alone; EXPECT_EQ would
    // print both seeds.
    EXPECT_TRUE(seed.toUtf8() == committed) << "data/stock_seed.sql is out of date: run velm-seed-convert";
}

// Checks the parser on its own: the line it reports for malformed text, its limit on nesting, and
// the values and lines it stores for valid text.
TEST(LineJson, MalformedTexts)
{
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        { "", 1 },
        { "[1, 2", 1 },
        { "{\"a\": 1,\n\"b\" 2}", 2 },
        { "[\n\n1.2.3]", 3 },
        { "\"open\nstring\"", 1 },
        { "[1] 2", 1 },
        { "{\"a\":\n tru}", 2 },
    };
    for (const Case& c : cases) {
        LineJsonValue root;
        QString error;
        // Starts at 0, which no case expects, so a parser that fails without setting the line is
        // noticed.
        int line = 0;
        EXPECT_FALSE(ParseLineJson(QString::fromUtf8(c.text), root, error, line)) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_TRUE(error.startsWith(QStringLiteral("expected"))) << c.text;
    }
    // Deep nesting is refused rather than exhausting the stack.
    LineJsonValue root;
    QString error;
    int line = 0;
    // A list opened 100000 times and never closed; the test checks only that the parser returns
    // false.
    EXPECT_FALSE(ParseLineJson(QString(100000, QLatin1Char('[')), root, error, line));
    ASSERT_TRUE(ParseLineJson(
        QStringLiteral("{\"a\": [1, -2.5e3, \"x\\u00b5\\\"\"],\n \"b\": {\"c\": null}}"), root, error, line));
    const LineJsonValue* a = root.Member(QStringLiteral("a"));
    // Member() gives a pointer, so this has to stop the test before the items are read through it.
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->items.size(), 3u);
    EXPECT_EQ(a->items[1].number, -2500.0);
    EXPECT_EQ(a->items[2].string, QStringLiteral("xµ\""));
    EXPECT_EQ(root.Member(QStringLiteral("b"))->line, 2);
}

} // namespace
