// SPDX-License-Identifier: MIT
// The stock seed converter: material data set and lookup rows in, INSERT statements out.
#include "StockSeedConverter.h"

#include "LineJson.h"
#include "MaterialDescriptors.h"
#include "TPQTable.h"
#include "UnitSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>

namespace {

using Kind = LineJsonValue::Kind;

// Collects the problems of one input file with their line and field.
class Reporter {
public:
    Reporter(QStringList& errors, const QString& file)
        : m_errors(errors)
        , m_file(QFileInfo(file).fileName())
    {
    }

    void Add(int line, const QString& field, const QString& what)
    {
        m_errors.append(m_file + QStringLiteral(", line ") + QString::number(line)
            + QStringLiteral(", field \"") + field + QStringLiteral("\": ") + what);
    }
    void AddFile(int line, const QString& what)
    {
        m_errors.append(
            m_file + QStringLiteral(", line ") + QString::number(line) + QStringLiteral(": ") + what);
    }

    const QString& File() const { return m_file; }

private:
    QStringList& m_errors;
    QString m_file;
};

bool ReadJson(const QString& path, LineJsonValue& root, QStringList& errors)
{
    Reporter report(errors, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report.AddFile(0, QStringLiteral("cannot be opened: ") + file.errorString());
        return false;
    }
    QString error;
    int line = 0;
    if (!ParseLineJson(QString::fromUtf8(file.readAll()), root, error, line)) {
        report.AddFile(line, error);
        return false;
    }
    return true;
}

// Typed member access; every failure is reported with the member's (or the object's) line.
class Fields {
public:
    Fields(const LineJsonValue& object, const QString& path, Reporter& report)
        : m_object(object)
        , m_path(path)
        , m_report(report)
    {
    }

    QString Path(const QString& name) const
    {
        return m_path.isEmpty() ? name : m_path + QLatin1Char('.') + name;
    }

    const LineJsonValue* Get(
        const QString& name, Kind kind, const char* expected, bool nullable = false) const
    {
        const LineJsonValue* value = m_object.Member(name);
        if (value == nullptr) {
            m_report.Add(m_object.line, Path(name), QStringLiteral("missing"));
            return nullptr;
        }
        if (nullable && value->kind == Kind::Null)
            return nullptr;
        if (value->kind != kind) {
            m_report.Add(
                value->line, Path(name), QStringLiteral("expected ") + QString::fromLatin1(expected));
            return nullptr;
        }
        return value;
    }

    std::optional<QString> Text(const QString& name, int maxLength = -1) const
    {
        const LineJsonValue* value = Get(name, Kind::String, "a text");
        if (value == nullptr)
            return std::nullopt;
        if (maxLength >= 0 && value->string.size() > maxLength) {
            m_report.Add(value->line, Path(name),
                QStringLiteral("longer than ") + QString::number(maxLength) + QStringLiteral(" characters"));
            return std::nullopt;
        }
        return value->string;
    }

    std::optional<int> Integer(const QString& name, int minimum, int maximum) const
    {
        const LineJsonValue* value = Get(name, Kind::Number, "an integer");
        if (value == nullptr)
            return std::nullopt;
        const double x = value->number;
        if (x != static_cast<double>(static_cast<long long>(x)) || x < minimum || x > maximum) {
            m_report.Add(value->line, Path(name),
                QStringLiteral("expected an integer from ") + QString::number(minimum)
                    + QStringLiteral(" to ") + QString::number(maximum));
            return std::nullopt;
        }
        return static_cast<int>(x);
    }

    // A number within [minimum, maximum]; `present` false for null when nullable.
    bool Number(
        const QString& name, double minimum, double maximum, bool nullable, std::optional<double>& out) const
    {
        out.reset();
        const LineJsonValue* member = m_object.Member(name);
        if (nullable && member != nullptr && member->kind == Kind::Null)
            return true;
        const LineJsonValue* value = Get(name, Kind::Number, "a number");
        if (value == nullptr)
            return false;
        if (value->number < minimum || value->number > maximum) {
            m_report.Add(value->line, Path(name),
                QStringLiteral("outside ") + QString::number(minimum) + QStringLiteral(" .. ")
                    + QString::number(maximum));
            return false;
        }
        out = value->number;
        return true;
    }

    bool Boolean(const QString& name, bool& out) const
    {
        const LineJsonValue* value = Get(name, Kind::Boolean, "true or false");
        if (value == nullptr)
            return false;
        out = value->boolean;
        return true;
    }

    const LineJsonValue* Array(const QString& name) const { return Get(name, Kind::Array, "a list"); }

private:
    const LineJsonValue& m_object;
    QString m_path;
    Reporter& m_report;
};

// Shortest text that reads back as the same double; never under the process locale.
QString NumberText(double value)
{
    std::array<char, 32> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

// A derived value (unit conversion, reciprocal) to 7 significant digits, so that the seed carries no
// rounding noise of the arithmetic.
QString DerivedText(double value)
{
    std::array<char, 32> buffer {};
    const auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 7);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString SqlText(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString SqlNumber(const std::optional<double>& value)
{
    return value ? NumberText(*value) : QStringLiteral("NULL");
}

QString Insert(const QString& table, const QStringList& values)
{
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (")
        + values.join(QStringLiteral(", ")) + QStringLiteral(");\n");
}

struct Language {
    int nr = 0;
    QString name; // English
    QString native;
};

struct DataSource {
    int nr = 0;
    QString name;
    QStringList idPrefixes;
};

// A stock material made from a material of the data set: without a number of its own it changes that
// material, with one it is a further material beside it. Its liquid transport tables may be stored for one
// temperature: the calculation multiplies every liquid transport coefficient by its temperature factor, so
// a table of isothermal values (a benchmark's definition) is divided by that factor at the temperature of
// the benchmark's case.
struct MaterialVariant {
    QString of; // id of the material in the data set
    std::optional<int> nr; // a further material's number; none: the material itself
    QString id; // a further material's id
    QString name; // empty: the material's own
    std::optional<double> liquidTemperature; // [°C]
};

// The calculation's temperature factor of liquid transport (viscosity of water against 20 °C):
// 0.555 + 0.0208 θ + 9e-5 θ², at least 0.1.
double LiquidFlowFactor(double theta)
{
    return std::max(0.1, 0.555 + 0.0208 * theta + 9e-5 * theta * theta);
}

struct Category {
    QString id;
    QString name;
};

// Material parameters 1 to 10 and the two columns beside them: data-set member → Material_Quantity column.
struct ScalarColumn {
    const char* member;
    int parameter; // 0: a column not named by a parameter key
    const char* column;
    int quantity;
};

const ScalarColumn kScalars[] = {
    { "bulk_density_kg_m3", 1, nullptr, 0 },
    { "porosity_m3_m3", 2, nullptr, 0 },
    { "specific_heat_capacity_dry_J_kgK", 3, nullptr, 0 },
    { "thermal_conductivity_dry_10C_W_mK", 4, nullptr, 0 },
    { "vapour_diffusion_resistance_factor_dry", 5, nullptr, 0 },
    { "reference_water_content_w80_kg_m3", 6, nullptr, 0 },
    { "free_water_saturation_kg_m3", 7, nullptr, 0 },
    { "water_absorption_coefficient_kg_m2s05", 8, nullptr, 0 },
    { "thermal_conductivity_supplement_moisture_pct_per_mass_pct", 9, nullptr, 0 },
    { "thermal_conductivity_supplement_temperature_W_mK2", 10, nullptr, 0 },
    { "typical_built_in_moisture_kg_m3", 0, "Typical_Water_Content", 6 },
    { "thermal_conductivity_design_W_mK", 0, "Thermal_Conductivity_DesignValue", 4 },
};

class Converter {
public:
    Converter(const StockSeedSources& sources, QStringList& errors)
        : m_sources(sources)
        , m_errors(errors)
    {
    }

    bool Run(QString& seed);

private:
    bool ReadLookups(const LineJsonValue& root, Reporter& report);
    void WriteLookups();
    void WriteClimate();
    void ConvertMaterial(
        const LineJsonValue& object, int index, Reporter& report, const MaterialVariant* variant = nullptr);
    bool ConvertAddedMaterials(const QString& file);
    bool ConvertConstructions(const QString& file);

    const StockSeedSources& m_sources;
    QStringList& m_errors;
    const LineJsonValue* m_lookups = nullptr;
    std::vector<Language> m_languages;
    std::vector<DataSource> m_dataSources;
    std::vector<Category> m_categories;
    std::vector<MaterialVariant> m_variants;
    int m_version = 0;
    int m_stock = 0;
    // (data source, category index) → catalogue number, numbered in key order once all materials are read.
    std::map<std::pair<int, int>, int> m_catalogues;
    std::vector<std::pair<int, std::pair<int, int>>> m_materialCatalogue; // material number, catalogue key
    QSet<int> m_materialNumbers;
    QString m_lookupSql;
    QString m_materialSql;
    QString m_climateSql;
    QString m_constructionSql;
};

bool Converter::ReadLookups(const LineJsonValue& root, Reporter& report)
{
    const int errorsBefore = m_errors.size();
    if (root.kind != Kind::Object) {
        report.AddFile(root.line, QStringLiteral("expected an object"));
        return false;
    }
    const Fields top(root, QString(), report);
    m_version = top.Integer(QStringLiteral("database_version"), 1, 1000000).value_or(0);
    m_stock = top.Integer(QStringLiteral("stock_number"), 1, 1000000).value_or(0);
    if (const LineJsonValue* list = top.Array(QStringLiteral("languages"))) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const Fields f(list->items[i], QStringLiteral("languages[%1]").arg(i), report);
            Language language;
            language.nr = f.Integer(QStringLiteral("nr"), 0, 1000).value_or(-1);
            language.name = f.Text(QStringLiteral("name"), 30).value_or(QString());
            language.native = f.Text(QStringLiteral("native"), 30).value_or(QString());
            m_languages.push_back(language);
        }
    }
    if (const LineJsonValue* list = top.Array(QStringLiteral("datasources"))) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const Fields f(list->items[i], QStringLiteral("datasources[%1]").arg(i), report);
            DataSource source;
            source.nr = f.Integer(QStringLiteral("nr"), 0, 1000000).value_or(-1);
            source.name = f.Text(QStringLiteral("name"), 70).value_or(QString());
            if (const LineJsonValue* prefixes = f.Array(QStringLiteral("id_prefixes")))
                for (const LineJsonValue& p : prefixes->items)
                    source.idPrefixes.append(p.string);
            m_dataSources.push_back(source);
        }
    }
    if (const LineJsonValue* list = top.Array(QStringLiteral("categories"))) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const Fields f(list->items[i], QStringLiteral("categories[%1]").arg(i), report);
            m_categories.push_back({ f.Text(QStringLiteral("id")).value_or(QString()),
                f.Text(QStringLiteral("name"), 70).value_or(QString()) });
        }
    }
    // Optional: stock materials made from materials of the data set.
    if (root.Member(QStringLiteral("material_variants")) != nullptr) {
        if (const LineJsonValue* list = top.Array(QStringLiteral("material_variants"))) {
            for (std::size_t i = 0; i < list->items.size(); ++i) {
                const LineJsonValue& item = list->items[i];
                const Fields f(item, QStringLiteral("material_variants[%1]").arg(i), report);
                MaterialVariant v;
                v.of = f.Text(QStringLiteral("of")).value_or(QString());
                if (item.Member(QStringLiteral("material_nr")) != nullptr) {
                    v.nr = f.Integer(QStringLiteral("material_nr"), 1, 1000000000);
                    v.id = f.Text(QStringLiteral("id")).value_or(QString());
                }
                if (item.Member(QStringLiteral("name")) != nullptr)
                    v.name = f.Text(QStringLiteral("name"), 70).value_or(QString());
                if (item.Member(QStringLiteral("liquid_transport_temperature_C")) != nullptr) {
                    std::optional<double> theta;
                    f.Number(QStringLiteral("liquid_transport_temperature_C"), -50, 100, false, theta);
                    v.liquidTemperature = theta;
                }
                m_variants.push_back(v);
            }
        }
    }
    m_lookups = &root;
    return m_errors.size() == errorsBefore;
}

void Converter::WriteLookups()
{
    Reporter report(m_errors, m_sources.lookupsFile);
    const Fields top(*m_lookups, QString(), report);
    QString& sql = m_lookupSql;
    sql += QStringLiteral("\n-- Database version and stock number.\n");
    sql += Insert(QStringLiteral("AA_Info"), { QString::number(m_version), QString::number(m_stock) });

    sql += QStringLiteral("\n-- Languages: the name of each language in every language (English where no "
                          "translation is known, the language's own name in itself).\n");
    for (const Language& language : m_languages)
        for (const Language& in : m_languages)
            sql += Insert(QStringLiteral("Language_Language"),
                { QString::number(language.nr), QString::number(in.nr),
                    SqlText(in.nr == language.nr ? language.native : language.name) });

    const auto languageRows = [this, &sql](const QString& table, int key, const QString& name) {
        for (const Language& language : m_languages)
            sql += Insert(table, { QString::number(key), QString::number(language.nr), SqlText(name) });
    };

    sql += QStringLiteral("\n-- Data sources.\n");
    for (const DataSource& source : m_dataSources) {
        sql += Insert(QStringLiteral("Datasource"), { QString::number(source.nr), QStringLiteral("1") });
        languageRows(QStringLiteral("Datasource_Language"), source.nr, source.name);
    }

    // SI rows and IP rows (factors of the records' quantity table).
    constexpr double kResistanceToIP = 5.678263; // m² K/W → h ft² °F/Btu
    constexpr double kFootPerMetre = 0.3048; // s/m → s/ft: R2 multiplies a wind speed
    sql += QStringLiteral(
        "\n-- Building heights: driving-rain coefficients R1 [-] and R2 [s/m] (IP: s/ft).\n");
    if (const LineJsonValue* list = top.Array(QStringLiteral("building_heights"))) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const Fields f(list->items[i], QStringLiteral("building_heights[%1]").arg(i), report);
            const int nr = f.Integer(QStringLiteral("nr"), 1, 1000000).value_or(0);
            const QString name = f.Text(QStringLiteral("name"), 50).value_or(QString());
            std::optional<double> r1;
            std::optional<double> r2;
            f.Number(QStringLiteral("r1"), 0, 10, false, r1);
            f.Number(QStringLiteral("r2_s_m"), 0, 10, false, r2);
            for (const Language& language : m_languages)
                for (int system = 0; system <= 1; ++system)
                    sql += Insert(QStringLiteral("Int_BuildingHeight"),
                        { QString::number(nr), QString::number(language.nr), QString::number(system),
                            QString::number(i + 1), SqlText(name), SqlNumber(r1),
                            system == 0 || !r2 ? SqlNumber(r2) : DerivedText(*r2 * kFootPerMetre) });
        }
    }

    sql += QStringLiteral(
        "\n-- Construction kinds: surface resistances and coefficients, SI (_0) and IP (_1).\n");
    if (const LineJsonValue* list = top.Array(QStringLiteral("construction_kinds"))) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const Fields f(list->items[i], QStringLiteral("construction_kinds[%1]").arg(i), report);
            const int nr = f.Integer(QStringLiteral("nr"), 1, 1000000).value_or(0);
            const QString name = f.Text(QStringLiteral("name"), 70).value_or(QString());
            std::optional<double> ra;
            std::optional<double> ri;
            std::optional<double> rad;
            bool rain = false;
            f.Number(QStringLiteral("rse_m2K_W"), 1e-3, 10, false, ra);
            f.Number(QStringLiteral("rsi_m2K_W"), 1e-3, 10, false, ri);
            f.Number(QStringLiteral("alfa_rad_W_m2K"), 1e-3, 100, false, rad);
            f.Boolean(QStringLiteral("rain"), rain);
            if (!ra || !ri || !rad)
                continue;
            sql += Insert(QStringLiteral("Kind_Construction"),
                { QString::number(nr), NumberText(*ra), DerivedText(*ra * kResistanceToIP), NumberText(*ri),
                    DerivedText(*ri * kResistanceToIP), rain ? QStringLiteral("1") : QStringLiteral("0"),
                    DerivedText(1.0 / *ra), DerivedText(1.0 / (*ra * kResistanceToIP)),
                    DerivedText(1.0 / *ri), DerivedText(1.0 / (*ri * kResistanceToIP)), NumberText(*rad),
                    QStringLiteral("1"), QString::number(i + 1) });
            languageRows(QStringLiteral("Kind_Construction_Language"), nr, name);
        }
    }

    sql += QStringLiteral("\n-- Surface coatings: sd value [m] (IP: perm).\n");
    if (const LineJsonValue* list = top.Array(QStringLiteral("coatings"))) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const Fields f(list->items[i], QStringLiteral("coatings[%1]").arg(i), report);
            const int nr = f.Integer(QStringLiteral("nr"), 1, 1000000).value_or(0);
            const QString name = f.Text(QStringLiteral("name"), 70).value_or(QString());
            std::optional<double> sd;
            bool outer = false;
            bool inner = false;
            f.Number(QStringLiteral("sd_m"), 1e-6, 1e5, false, sd);
            f.Boolean(QStringLiteral("outer"), outer);
            f.Boolean(QStringLiteral("inner"), inner);
            if (!sd)
                continue;
            sql += Insert(QStringLiteral("Surface_Sd"),
                { QString::number(nr), NumberText(*sd), DerivedText(SdToPerm(*sd)), QStringLiteral("1"),
                    outer ? QStringLiteral("1") : QStringLiteral("0"),
                    inner ? QStringLiteral("1") : QStringLiteral("0") });
            languageRows(QStringLiteral("Surface_Sd_Language"), nr, name);
        }
    }

    sql += QStringLiteral("\n-- Ground reflectivity [-].\n");
    if (const LineJsonValue* list = top.Array(QStringLiteral("reflections"))) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const Fields f(list->items[i], QStringLiteral("reflections[%1]").arg(i), report);
            const int nr = f.Integer(QStringLiteral("nr"), 1, 1000000).value_or(0);
            const QString name = f.Text(QStringLiteral("name"), 70).value_or(QString());
            std::optional<double> r;
            f.Number(QStringLiteral("r"), 0, 1, false, r);
            sql += Insert(QStringLiteral("Reflection"), { QString::number(nr), SqlNumber(r) });
            languageRows(QStringLiteral("Reflection_Language"), nr, name);
        }
    }

    sql += QStringLiteral("\n-- Short-wave absorptivity and long-wave emissivity [-], listed by index.\n");
    if (const LineJsonValue* list = top.Array(QStringLiteral("absorption_emission"))) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const Fields f(list->items[i], QStringLiteral("absorption_emission[%1]").arg(i), report);
            const int nr = f.Integer(QStringLiteral("nr"), 1, 1000000).value_or(0);
            const QString name = f.Text(QStringLiteral("name"), 70).value_or(QString());
            std::optional<double> a;
            std::optional<double> e;
            f.Number(QStringLiteral("a"), 0, 1, false, a);
            f.Number(QStringLiteral("e"), 0, 1, false, e);
            sql += Insert(QStringLiteral("Absorption_Emission"),
                { QString::number(nr), SqlNumber(a), SqlNumber(e), QStringLiteral("1"),
                    QString::number(i + 1) });
            languageRows(QStringLiteral("Absorption_Emission_Language"), nr, name);
        }
    }
}

// The PNG signature and the size in its IHDR chunk; false for anything else.
bool PngSize(const QByteArray& bytes, int& width, int& height)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || !bytes.startsWith(QByteArray(signature, 8)) || bytes.mid(12, 4) != "IHDR")
        return false;
    const auto be32 = [&bytes](int at) {
        return (static_cast<quint32>(static_cast<uchar>(bytes[at])) << 24)
            | (static_cast<quint32>(static_cast<uchar>(bytes[at + 1])) << 16)
            | (static_cast<quint32>(static_cast<uchar>(bytes[at + 2])) << 8)
            | static_cast<quint32>(static_cast<uchar>(bytes[at + 3]));
    };
    const quint32 w = be32(16);
    const quint32 h = be32(20);
    if (w > 100000 || h > 100000)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The climate catalogue: maps with their pictures, locations, climate files (names in the climate folder)
// and the EN 15026 indoor-climate functions.
void Converter::WriteClimate()
{
    // Map pictures are shown at this size and PosX, PosY are pixels of it.
    constexpr int kMapWidth = 826;
    constexpr int kMapHeight = 1000;
    Reporter report(m_errors, m_sources.lookupsFile);
    const Fields top(*m_lookups, QString(), report);
    const LineJsonValue* climate = top.Get(QStringLiteral("climate"), Kind::Object, "an object");
    if (climate == nullptr)
        return;
    const Fields c(*climate, QStringLiteral("climate"), report);
    QString& sql = m_climateSql;
    const auto object = [&report](const LineJsonValue& item, const QString& path) {
        if (item.kind == Kind::Object)
            return true;
        report.Add(item.line, path, QStringLiteral("expected an object"));
        return false;
    };
    const auto duplicate
        = [&report](const LineJsonValue& item, const QString& path, QSet<int>& seen, int nr) {
              if (!seen.contains(nr)) {
                  seen.insert(nr);
                  return false;
              }
              report.Add(item.line, path, QStringLiteral("number used twice"));
              return true;
          };

    sql += QStringLiteral(
        "\n-- Climate maps: the picture (PNG, %1 x %2 pixels) and the name in every language.\n")
               .arg(kMapWidth)
               .arg(kMapHeight);
    QSet<int> maps;
    if (const LineJsonValue* list = c.Array(QStringLiteral("maps"))) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const LineJsonValue& item = list->items[i];
            const QString path = QStringLiteral("climate.maps[%1]").arg(i);
            if (!object(item, path))
                continue;
            const Fields f(item, path, report);
            const std::optional<int> nr = f.Integer(QStringLiteral("nr"), 0, 1000000);
            const std::optional<QString> name = f.Text(QStringLiteral("name"), 70);
            const std::optional<QString> picture = f.Text(QStringLiteral("picture"));
            // A map with a usable number is known to its locations even when it has other faults, so that
            // they are not reported as well; the same holds for locations and their files.
            const bool fresh = nr && !duplicate(item, f.Path(QStringLiteral("nr")), maps, *nr);
            if (!fresh || !name || !picture)
                continue;
            // The picture file lies beside the lookups file.
            const QString pictureFile = QFileInfo(m_sources.lookupsFile).dir().filePath(*picture);
            const int line = item.Member(QStringLiteral("picture"))->line;
            QFile file(pictureFile);
            if (!file.open(QIODevice::ReadOnly)) {
                report.Add(line, f.Path(QStringLiteral("picture")),
                    QStringLiteral("cannot be opened: ") + file.errorString());
                continue;
            }
            const QByteArray bytes = file.readAll();
            int width = 0;
            int height = 0;
            if (!PngSize(bytes, width, height) || width != kMapWidth || height != kMapHeight) {
                report.Add(line, f.Path(QStringLiteral("picture")),
                    QStringLiteral("expected a PNG picture of %1 x %2 pixels")
                        .arg(kMapWidth)
                        .arg(kMapHeight));
                continue;
            }
            sql += Insert(QStringLiteral("ClimateMap"),
                { QString::number(*nr),
                    QStringLiteral("X'") + QString::fromLatin1(bytes.toHex().toUpper())
                        + QLatin1Char('\'') });
            for (const Language& language : m_languages)
                sql += Insert(QStringLiteral("ClimateMap_Lan"),
                    { QString::number(*nr), QString::number(language.nr), SqlText(*name) });
        }
    }

    sql += QStringLiteral(
        "\n-- Climate locations: position on the map picture [px], longitude and latitude [°], "
        "height [m], UTC offset [h],\n-- humidity ratio [-] (0: not given); names in every "
        "language.\n");
    QSet<int> locations;
    if (const LineJsonValue* list = c.Array(QStringLiteral("locations"))) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const LineJsonValue& item = list->items[i];
            const QString path = QStringLiteral("climate.locations[%1]").arg(i);
            if (!object(item, path))
                continue;
            const int errorsBefore = m_errors.size();
            const Fields f(item, path, report);
            const std::optional<int> nr = f.Integer(QStringLiteral("nr"), 1, 1000000);
            const std::optional<int> map = f.Integer(QStringLiteral("map"), 0, 1000000);
            const std::optional<QString> name = f.Text(QStringLiteral("name"), 70);
            const std::optional<int> x = f.Integer(QStringLiteral("pos_x"), 0, kMapWidth - 1);
            const std::optional<int> y = f.Integer(QStringLiteral("pos_y"), 0, kMapHeight - 1);
            std::optional<double> longitude;
            std::optional<double> latitude;
            std::optional<double> height;
            std::optional<double> utc;
            std::optional<double> humidityRatio;
            f.Number(QStringLiteral("longitude"), -180, 180, false, longitude);
            f.Number(QStringLiteral("latitude"), -90, 90, false, latitude);
            f.Number(QStringLiteral("height_m"), -500, 9000, false, height);
            f.Number(QStringLiteral("utc_offset_h"), -12, 14, false, utc);
            // A humidity ratio of 0 stands for "not given", so a given one must be positive.
            f.Number(QStringLiteral("humidity_ratio"), 1e-6, 0.1, true, humidityRatio);
            if (map && !maps.contains(*map))
                report.Add(item.Member(QStringLiteral("map"))->line, f.Path(QStringLiteral("map")),
                    QStringLiteral("not a map of the climate catalogue"));
            const bool fresh = nr && !duplicate(item, f.Path(QStringLiteral("nr")), locations, *nr);
            if (!fresh || m_errors.size() != errorsBefore)
                continue;
            sql += Insert(QStringLiteral("ClimateLocation"),
                { QString::number(*nr), QString::number(*map), QString::number(*x), QString::number(*y),
                    NumberText(*longitude), NumberText(*latitude), NumberText(*height), NumberText(*utc),
                    NumberText(humidityRatio.value_or(0.0)) });
            for (const Language& language : m_languages)
                sql += Insert(QStringLiteral("ClimateLocation_Lan"),
                    { QString::number(*nr), QString::number(language.nr), SqlText(*name) });
        }
    }

    sql += QStringLiteral(
        "\n-- Climate files: the file name in the climate folder, name and comment in every "
        "language.\n");
    QSet<int> files;
    if (const LineJsonValue* list = c.Array(QStringLiteral("files"))) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const LineJsonValue& item = list->items[i];
            const QString path = QStringLiteral("climate.files[%1]").arg(i);
            if (!object(item, path))
                continue;
            const int errorsBefore = m_errors.size();
            const Fields f(item, path, report);
            const std::optional<int> nr = f.Integer(QStringLiteral("nr"), 1, 1000000);
            const std::optional<int> location = f.Integer(QStringLiteral("location"), 1, 1000000);
            const std::optional<QString> fileName = f.Text(QStringLiteral("file_name"), 255);
            const std::optional<QString> name = f.Text(QStringLiteral("name"), 70);
            const std::optional<QString> comment = f.Text(QStringLiteral("comment"), 255);
            if (location && !locations.contains(*location))
                report.Add(item.Member(QStringLiteral("location"))->line, f.Path(QStringLiteral("location")),
                    QStringLiteral("not a location of the climate catalogue"));
            // The name is joined to the climate folder: it must name a file in that folder.
            if (fileName
                && (fileName->isEmpty() || fileName->contains(QLatin1Char('/'))
                    || fileName->contains(QLatin1Char('\\')) || *fileName == QStringLiteral(".")
                    || *fileName == QStringLiteral("..")))
                report.Add(item.Member(QStringLiteral("file_name"))->line,
                    f.Path(QStringLiteral("file_name")),
                    QStringLiteral("expected the name of a file in the climate folder"));
            const bool fresh = nr && !duplicate(item, f.Path(QStringLiteral("nr")), files, *nr);
            if (!fresh || m_errors.size() != errorsBefore)
                continue;
            sql += Insert(QStringLiteral("ClimateFile"),
                { QString::number(*nr), QString::number(*location), SqlText(*fileName),
                    QStringLiteral("NULL") });
            for (const Language& language : m_languages)
                sql += Insert(QStringLiteral("ClimateFile_Lan"),
                    { QString::number(*nr), QString::number(language.nr), SqlText(*name),
                        SqlText(*comment) });
        }
    }

    sql += QStringLiteral(
        "\n-- EN 15026 indoor climate over the daily mean outdoor temperature [°C]: type 0 the "
        "indoor temperature [°C],\n-- types 1 (normal) and 2 (high moisture load) the indoor "
        "relative humidity [%].\n");
    QSet<int> types;
    if (const LineJsonValue* list = c.Array(QStringLiteral("en15026_functions"))) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const LineJsonValue& item = list->items[i];
            const QString path = QStringLiteral("climate.en15026_functions[%1]").arg(i);
            if (!object(item, path))
                continue;
            const Fields f(item, path, report);
            const std::optional<int> type = f.Integer(QStringLiteral("type"), 0, 2);
            const LineJsonValue* temps = f.Array(QStringLiteral("temp"));
            const LineJsonValue* values = f.Array(QStringLiteral("value"));
            if (!type || temps == nullptr || values == nullptr
                || duplicate(item, f.Path(QStringLiteral("type")), types, *type))
                continue;
            if (temps->items.size() != values->items.size() || temps->items.size() < 2) {
                report.Add(values->line, f.Path(QStringLiteral("value")),
                    QStringLiteral("%1 values for %2 temperatures; expected two or more of each")
                        .arg(values->items.size())
                        .arg(temps->items.size()));
                continue;
            }
            const double low = *type == 0 ? -50.0 : 0.0;
            const double high = *type == 0 ? 60.0 : 100.0;
            QString rows;
            bool ok = true;
            for (std::size_t p = 0; p < temps->items.size() && ok; ++p) {
                const LineJsonValue& t = temps->items[p];
                const LineJsonValue& v = values->items[p];
                if (t.kind != Kind::Number || t.number < -100 || t.number > 100
                    || (p > 0 && !(t.number > temps->items[p - 1].number))) {
                    report.Add(t.line, f.Path(QStringLiteral("temp[%1]").arg(p)),
                        QStringLiteral("expected a temperature from -100 to 100, above the one before"));
                    ok = false;
                } else if (v.kind != Kind::Number || v.number < low || v.number > high) {
                    report.Add(v.line, f.Path(QStringLiteral("value[%1]").arg(p)),
                        QStringLiteral("expected a number from %1 to %2").arg(low).arg(high));
                    ok = false;
                } else {
                    rows += Insert(QStringLiteral("ClimateTC89Function"),
                        { QString::number(*type), NumberText(t.number), NumberText(v.number) });
                }
            }
            if (ok)
                sql += rows;
        }
    }
}

void Converter::ConvertMaterial(
    const LineJsonValue& object, int index, Reporter& report, const MaterialVariant* variant)
{
    const QString path = QStringLiteral("[%1]").arg(index);
    if (object.kind != Kind::Object) {
        report.Add(object.line, path, QStringLiteral("expected an object"));
        return;
    }
    const int errorsBefore = m_errors.size();
    const Fields f(object, path, report);
    std::optional<int> nr = f.Integer(QStringLiteral("material_nr"), 1, 1000000000);
    std::optional<QString> id = f.Text(QStringLiteral("id"));
    std::optional<QString> name = f.Text(QStringLiteral("name"), 70);
    // The material as the lookups change it, or the further material made from it.
    const QString originalId = id.value_or(QString());
    const int originalNr = nr.value_or(0);
    if (variant == nullptr)
        for (const MaterialVariant& v : m_variants)
            if (!v.nr && id && v.of == *id)
                variant = &v;
    if (variant != nullptr) {
        if (variant->nr) {
            nr = variant->nr;
            id = variant->id;
        }
        if (!variant->name.isEmpty())
            name = variant->name;
    }
    const std::optional<QString> category = f.Text(QStringLiteral("category"));
    const std::optional<int> colour = f.Integer(QStringLiteral("colour_int_bgr"), 0, 0xFFFFFF);
    const std::optional<QString> source = f.Text(QStringLiteral("source"));
    const std::optional<QString> licence = f.Text(QStringLiteral("licence"));

    if (nr && m_materialNumbers.contains(*nr))
        report.Add(object.Member(QStringLiteral("material_nr"))->line, f.Path(QStringLiteral("material_nr")),
            QStringLiteral("number used twice"));
    int dataSource = -1;
    if (id) {
        for (const DataSource& s : m_dataSources)
            for (const QString& prefix : s.idPrefixes)
                if (id->startsWith(prefix))
                    dataSource = s.nr;
        if (dataSource < 0)
            report.Add(object.Member(QStringLiteral("id"))->line, f.Path(QStringLiteral("id")),
                QStringLiteral("belongs to no data source of the lookups"));
    }
    int categoryIndex = -1;
    if (category) {
        for (std::size_t i = 0; i < m_categories.size(); ++i)
            if (m_categories[i].id == *category)
                categoryIndex = static_cast<int>(i);
        if (categoryIndex < 0)
            report.Add(object.Member(QStringLiteral("category"))->line, f.Path(QStringLiteral("category")),
                QStringLiteral("not a category of the lookups"));
    }

    // Scalars within the ranges of their quantities (SI).
    std::array<std::optional<double>, std::size(kScalars)> scalars;
    for (std::size_t i = 0; i < std::size(kScalars); ++i) {
        const ScalarColumn& s = kScalars[i];
        const int quantity = s.parameter > 0 ? GetMaterialParameterInfo(s.parameter).Quantity : s.quantity;
        const TQuantityInfo info = GetQuantityInfo(quantity);
        f.Number(QString::fromLatin1(s.member), info.m_minimum, info.m_maximum, true, scalars[i]);
    }

    // Liquid transport tables stored for one temperature are divided by the calculation's factor there.
    const std::optional<double> liquidTemperature
        = variant != nullptr ? variant->liquidTemperature : std::optional<double>();
    const double liquidDivisor = liquidTemperature ? LiquidFlowFactor(*liquidTemperature) : 1.0;

    // Functions: every table must pass the same check as the material editor's, with the material's limit.
    const std::optional<double>& porosity = scalars[1];
    const double limit = 1000.0 * 1.001 * (porosity ? std::max(*porosity, 1e-5) : 1.0);
    QString functionSql;
    QSet<int> functionsSeen;
    if (const LineJsonValue* functions = f.Array(QStringLiteral("functions"))) {
        for (std::size_t k = 0; k < functions->items.size(); ++k) {
            const LineJsonValue& item = functions->items[k];
            const QString itemPath = f.Path(QStringLiteral("functions[%1]").arg(k));
            if (item.kind != Kind::Object) {
                report.Add(item.line, itemPath, QStringLiteral("expected an object"));
                continue;
            }
            const Fields ff(item, itemPath, report);
            const std::optional<int> number = ff.Integer(QStringLiteral("function"), 1, 7);
            const LineJsonValue* xs = ff.Array(QStringLiteral("x"));
            const LineJsonValue* ys = ff.Array(QStringLiteral("y"));
            if (!number || xs == nullptr || ys == nullptr)
                continue;
            if (functionsSeen.contains(*number)) {
                report.Add(item.line, itemPath, QStringLiteral("function given twice"));
                continue;
            }
            functionsSeen.insert(*number);
            if (xs->items.size() != ys->items.size()) {
                report.Add(ys->line, ff.Path(QStringLiteral("y")),
                    QStringLiteral("%1 values for %2 x values").arg(ys->items.size()).arg(xs->items.size()));
                continue;
            }
            std::vector<FunctionTextPoint> points;
            bool numbers = true;
            for (std::size_t p = 0; p < xs->items.size(); ++p) {
                for (const auto& [list, axis] : { std::pair { xs, "x" }, std::pair { ys, "y" } }) {
                    const LineJsonValue& v = list->items[p];
                    if (v.kind != Kind::Number) {
                        report.Add(v.line, ff.Path(QStringLiteral("%1[%2]").arg(QLatin1String(axis)).arg(p)),
                            QStringLiteral("expected a number"));
                        numbers = false;
                    }
                }
                const bool liquid = *number == 2 || *number == 3;
                points.push_back({ NumberText(xs->items[p].number),
                    liquid && liquidDivisor != 1.0 ? DerivedText(ys->items[p].number / liquidDivisor)
                                                   : NumberText(ys->items[p].number) });
            }
            if (!numbers)
                continue;
            TFunctionCalcData data;
            QString message;
            if (!ValidateFunctionTable(*number, points, limit, data, message)) {
                report.Add(item.line, itemPath, message.replace(QLatin1Char('\n'), QLatin1Char(' ')));
                continue;
            }
            for (const TXYR& point : data.Points)
                functionSql += Insert(QStringLiteral("Material_Materialfunction"),
                    { QString::number(nr.value_or(0)), QString::number(*number), NumberText(point.x),
                        NumberText(point.y) });
        }
    }

    // Functions the material record generates from its scalars (storage from w80 and the free saturation,
    // liquid transport also from the water absorption coefficient): each needs its scalars, and the
    // storage function needs w80 below the free saturation.
    std::array<bool, 7> generated {};
    if (object.Member(QStringLiteral("generated_functions")) != nullptr) {
        if (const LineJsonValue* list = f.Array(QStringLiteral("generated_functions"))) {
            const std::optional<double>& w80 = scalars[5];
            const std::optional<double>& wf = scalars[6];
            for (std::size_t k = 0; k < list->items.size(); ++k) {
                const LineJsonValue& item = list->items[k];
                const QString itemPath = f.Path(QStringLiteral("generated_functions[%1]").arg(k));
                const int number = item.kind == Kind::Number ? static_cast<int>(item.number) : 0;
                if (item.kind != Kind::Number || item.number != number || number < 1 || number > 6
                    || number == 5) {
                    report.Add(item.line, itemPath, QStringLiteral("expected 1, 2, 3, 4 or 6"));
                    continue;
                }
                QString missing;
                if (number <= 3 && (!w80 || !wf))
                    missing = QStringLiteral("needs w80 and the free saturation");
                else if (number <= 3 && *w80 >= *wf)
                    missing = QStringLiteral("needs w80 below the free saturation");
                else if ((number == 2 || number == 3) && !scalars[7])
                    missing = QStringLiteral("needs the water absorption coefficient");
                else if (number == 4 && !scalars[8])
                    missing = QStringLiteral("needs the moisture supplement of conductivity");
                else if (number == 6 && !scalars[9])
                    missing = QStringLiteral("needs the temperature supplement of conductivity");
                if (!missing.isEmpty())
                    report.Add(item.line, itemPath, missing);
                else
                    generated[static_cast<std::size_t>(number)] = true;
            }
        }
    }

    QStringList infoParts;
    if (source)
        infoParts.append(QStringLiteral("Source: ") + *source);
    if (licence)
        infoParts.append(QStringLiteral("Licence: ") + *licence);
    if (variant != nullptr && variant->nr)
        infoParts.append(QStringLiteral("Made from stock material %1 (%2) with the same data, under a "
                                        "number of its own, so that each benchmark case has its material.")
                             .arg(originalNr)
                             .arg(originalId));
    if (liquidTemperature)
        infoParts.append(QStringLiteral("Liquid transport: the tables of liquid transport (suction and "
                                        "redistribution) are the source's isothermal values divided by %1, "
                                        "the calculation's temperature factor of liquid transport at %2 °C, "
                                        "so that a calculation at %2 °C reproduces the source's values. At "
                                        "other temperatures the factor changes them as for any material.")
                             .arg(DerivedText(liquidDivisor), NumberText(*liquidTemperature)));
    // What was done to the source's figures, where the file says it for the information text.
    if (object.Member(QStringLiteral("info_notes")) != nullptr) {
        if (const LineJsonValue* notes = f.Array(QStringLiteral("info_notes"))) {
            QStringList noteTexts;
            for (std::size_t k = 0; k < notes->items.size(); ++k) {
                if (notes->items[k].kind != Kind::String)
                    report.Add(notes->items[k].line, f.Path(QStringLiteral("info_notes[%1]").arg(k)),
                        QStringLiteral("expected a text"));
                else
                    noteTexts.append(notes->items[k].string);
            }
            if (!noteTexts.isEmpty())
                infoParts.append(QStringLiteral("Notes: ") + noteTexts.join(QLatin1Char(' ')));
        }
    }
    if (const LineJsonValue* doubts = f.Array(QStringLiteral("doubts"))) {
        QStringList doubtTexts;
        for (std::size_t k = 0; k < doubts->items.size(); ++k) {
            if (doubts->items[k].kind != Kind::String)
                report.Add(doubts->items[k].line, f.Path(QStringLiteral("doubts[%1]").arg(k)),
                    QStringLiteral("expected a text"));
            else
                doubtTexts.append(doubts->items[k].string);
        }
        if (!doubtTexts.isEmpty())
            infoParts.append(QStringLiteral("Doubts: ") + doubtTexts.join(QLatin1Char(' ')));
    }
    if (m_errors.size() != errorsBefore)
        return;

    m_materialNumbers.insert(*nr);
    const auto key = std::make_pair(dataSource, categoryIndex);
    m_catalogues[key] = 0;
    m_materialCatalogue.emplace_back(*nr, key);
    // Every parameter 1 to 5 is present and every table passed: the material can be calculated.
    bool calculable = true;
    for (std::size_t i = 0; i < 5; ++i)
        calculable = calculable && scalars[i].has_value();

    const auto flag = [&generated](int function) {
        return generated[static_cast<std::size_t>(function)] ? QStringLiteral("1") : QStringLiteral("0");
    };
    QString& sql = m_materialSql;
    sql += QStringLiteral("\n-- ") + *id + QStringLiteral("\n");
    sql += Insert(QStringLiteral("Material"),
        { QString::number(*nr), QString::number(dataSource), QString::number(*colour), flag(1), flag(2),
            flag(3), flag(4), flag(6), QStringLiteral("0"), QStringLiteral("NULL"), QStringLiteral("NULL"),
            QStringLiteral("NULL"), QStringLiteral("NULL"),
            calculable ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("1") });
    const QString info = infoParts.join(QLatin1Char('\n')).left(5000);
    for (const Language& language : m_languages)
        sql += Insert(QStringLiteral("Material_Language"),
            { QString::number(*nr), QString::number(language.nr), SqlText(*name), SqlText(info),
                QStringLiteral("NULL"), QStringLiteral("NULL") });
    QStringList quantityValues { QString::number(*nr) };
    for (const std::optional<double>& value : scalars)
        quantityValues.append(SqlNumber(value));
    sql += Insert(QStringLiteral("Material_Quantity"), quantityValues);
    sql += functionSql;
    sql += Insert(
        QStringLiteral("Material_Datasource"), { QString::number(*nr), QString::number(dataSource) });
}

// A further material file in the layout of the data set: its materials follow those of the data set.
bool Converter::ConvertAddedMaterials(const QString& file)
{
    LineJsonValue materials;
    if (!ReadJson(file, materials, m_errors))
        return false;
    const int errorsBefore = m_errors.size();
    Reporter report(m_errors, file);
    if (materials.kind != Kind::Array) {
        report.AddFile(materials.line, QStringLiteral("expected a list of materials"));
        return false;
    }
    for (std::size_t i = 0; i < materials.items.size(); ++i)
        ConvertMaterial(materials.items[i], static_cast<int>(i), report);
    return m_errors.size() == errorsBefore;
}

// The stock constructions: catalogues with their data source, constructions of stock materials with
// their layers from outside to inside. A layer names a material of the seed and a thickness within the
// range of the length quantity.
bool Converter::ConvertConstructions(const QString& file)
{
    LineJsonValue root;
    if (!ReadJson(file, root, m_errors))
        return false;
    const int errorsBefore = m_errors.size();
    Reporter report(m_errors, file);
    if (root.kind != Kind::Object) {
        report.AddFile(root.line, QStringLiteral("expected an object"));
        return false;
    }
    QSet<int> sources;
    for (const DataSource& s : m_dataSources)
        sources.insert(s.nr);
    const Fields top(root, QString(), report);
    QString sql
        = QStringLiteral("\n-- Construction catalogues: the data source and the name in every language.\n");
    std::map<int, int> catalogueSource; // catalogue number → data source
    if (const LineJsonValue* list = top.Array(QStringLiteral("catalogues"))) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const LineJsonValue& item = list->items[i];
            const QString path = QStringLiteral("catalogues[%1]").arg(i);
            if (item.kind != Kind::Object) {
                report.Add(item.line, path, QStringLiteral("expected an object"));
                continue;
            }
            const int before = m_errors.size();
            const Fields f(item, path, report);
            const std::optional<int> nr = f.Integer(QStringLiteral("nr"), 1, 1000000);
            const std::optional<int> source = f.Integer(QStringLiteral("data_source"), 0, 1000000);
            const std::optional<QString> name = f.Text(QStringLiteral("name"), 70);
            if (source && !sources.contains(*source))
                report.Add(item.Member(QStringLiteral("data_source"))->line,
                    f.Path(QStringLiteral("data_source")),
                    QStringLiteral("not a data source of the lookups"));
            if (nr && catalogueSource.count(*nr) != 0)
                report.Add(item.line, f.Path(QStringLiteral("nr")), QStringLiteral("number used twice"));
            if (m_errors.size() != before)
                continue;
            catalogueSource[*nr] = *source;
            sql += Insert(QStringLiteral("Constructioncatalogue"),
                { QString::number(*nr), QString::number(*source), QStringLiteral("1") });
            for (const Language& language : m_languages)
                sql += Insert(QStringLiteral("Constructioncatalogue_Language"),
                    { QString::number(*nr), QString::number(language.nr), SqlText(*name) });
        }
    }

    sql += QStringLiteral("\n-- Constructions: names and information texts in every language, the layers "
                          "from outside to inside\n-- (material number, position from 1, thickness [m]) and "
                          "the catalogue.\n");
    QSet<int> constructions;
    if (const LineJsonValue* list = top.Array(QStringLiteral("constructions"))) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const LineJsonValue& item = list->items[i];
            const QString path = QStringLiteral("constructions[%1]").arg(i);
            if (item.kind != Kind::Object) {
                report.Add(item.line, path, QStringLiteral("expected an object"));
                continue;
            }
            const int before = m_errors.size();
            const Fields f(item, path, report);
            const std::optional<int> nr = f.Integer(QStringLiteral("nr"), 1, 1000000000);
            const std::optional<int> catalogue = f.Integer(QStringLiteral("catalogue"), 1, 1000000);
            const std::optional<QString> name = f.Text(QStringLiteral("name"), 70);
            const std::optional<QString> info = f.Text(QStringLiteral("info"), 1000);
            if (name && name->trimmed().isEmpty())
                report.Add(item.Member(QStringLiteral("name"))->line, f.Path(QStringLiteral("name")),
                    QStringLiteral("empty"));
            if (catalogue && catalogueSource.count(*catalogue) == 0)
                report.Add(item.Member(QStringLiteral("catalogue"))->line,
                    f.Path(QStringLiteral("catalogue")),
                    QStringLiteral("not a construction catalogue of this file"));
            if (nr && constructions.contains(*nr))
                report.Add(item.line, f.Path(QStringLiteral("nr")), QStringLiteral("number used twice"));
            QString layerSql;
            int position = 0;
            if (const LineJsonValue* layers = f.Array(QStringLiteral("layers"))) {
                if (layers->items.empty())
                    report.Add(layers->line, f.Path(QStringLiteral("layers")), QStringLiteral("no layer"));
                for (std::size_t k = 0; k < layers->items.size(); ++k) {
                    const LineJsonValue& layer = layers->items[k];
                    const QString layerPath = f.Path(QStringLiteral("layers[%1]").arg(k));
                    if (layer.kind != Kind::Object) {
                        report.Add(layer.line, layerPath, QStringLiteral("expected an object"));
                        continue;
                    }
                    const Fields lf(layer, layerPath, report);
                    const std::optional<int> material
                        = lf.Integer(QStringLiteral("material_nr"), 1, 1000000000);
                    std::optional<double> thickness;
                    // From a tenth of a millimetre (thinner layers cannot be divided into grid elements)
                    // to 10 m.
                    lf.Number(QStringLiteral("thickness_m"), 1e-4, 10.0, false, thickness);
                    if (material && !m_materialNumbers.contains(*material))
                        report.Add(layer.Member(QStringLiteral("material_nr"))->line,
                            lf.Path(QStringLiteral("material_nr")),
                            QStringLiteral("not a material of the stock seed"));
                    if (!material || !thickness)
                        continue;
                    layerSql += Insert(QStringLiteral("Construction_Material"),
                        { QString::number(nr.value_or(0)), QString::number(*material),
                            QString::number(++position), NumberText(*thickness) });
                }
            }
            if (m_errors.size() != before)
                continue;
            constructions.insert(*nr);
            sql += QStringLiteral("\n");
            sql += Insert(QStringLiteral("Construction"),
                { QString::number(*nr), QString::number(catalogueSource.at(*catalogue)),
                    QStringLiteral("1") });
            for (const Language& language : m_languages)
                sql += Insert(QStringLiteral("Construction_Language"),
                    { QString::number(*nr), QString::number(language.nr), SqlText(*name), SqlText(*info) });
            sql += layerSql;
            sql += Insert(QStringLiteral("Construction_Constructioncatalogue"),
                { QString::number(*nr), QString::number(*catalogue) });
        }
    }
    if (m_errors.size() != errorsBefore)
        return false;
    m_constructionSql = sql;
    return true;
}

bool Converter::Run(QString& seed)
{
    const int errorsBefore = m_errors.size();
    LineJsonValue lookups;
    LineJsonValue materials;
    if (!ReadJson(m_sources.lookupsFile, lookups, m_errors)
        || !ReadJson(m_sources.materialsFile, materials, m_errors))
        return false;
    QFile noticeFile(m_sources.noticeFile);
    if (!noticeFile.open(QIODevice::ReadOnly)) {
        Reporter(m_errors, m_sources.noticeFile)
            .AddFile(0, QStringLiteral("cannot be opened: ") + noticeFile.errorString());
        return false;
    }
    const QString notice = QString::fromUtf8(noticeFile.readAll());

    Reporter lookupReport(m_errors, m_sources.lookupsFile);
    if (!ReadLookups(lookups, lookupReport))
        return false;
    WriteLookups();
    WriteClimate();

    // Stock values are SI: every check runs in SI whatever the caller's unit system.
    UnitSystemScope si(kSystemSI);
    Reporter materialReport(m_errors, m_sources.materialsFile);
    if (materials.kind != Kind::Array) {
        materialReport.AddFile(materials.line, QStringLiteral("expected a list of materials"));
        return false;
    }
    for (std::size_t i = 0; i < materials.items.size(); ++i)
        ConvertMaterial(materials.items[i], static_cast<int>(i), materialReport);
    // Further materials made from materials of the data set, after them (left out where the data set
    // lacks the material).
    for (const MaterialVariant& v : m_variants) {
        if (!v.nr)
            continue;
        for (std::size_t i = 0; i < materials.items.size(); ++i) {
            const LineJsonValue* id = materials.items[i].Member(QStringLiteral("id"));
            if (id != nullptr && id->kind == Kind::String && id->string == v.of)
                ConvertMaterial(materials.items[i], static_cast<int>(i), materialReport, &v);
        }
    }
    for (const QString& file : m_sources.addedMaterialFiles)
        ConvertAddedMaterials(file);
    if (m_errors.size() != errorsBefore)
        return false;
    if (!m_sources.constructionsFile.isEmpty() && !ConvertConstructions(m_sources.constructionsFile))
        return false;

    QString catalogueSql = QStringLiteral("\n-- Material catalogues: one per data source and category.\n");
    int nextCatalogue = 1;
    for (auto& entry : m_catalogues)
        entry.second = nextCatalogue++;
    for (const auto& [key, number] : m_catalogues) {
        catalogueSql += Insert(QStringLiteral("Materialcatalogue"),
            { QString::number(number), QString::number(key.first), QStringLiteral("1") });
        for (const Language& language : m_languages)
            catalogueSql += Insert(QStringLiteral("Materialcatalogue_Language"),
                { QString::number(number), QString::number(language.nr),
                    SqlText(m_categories[static_cast<std::size_t>(key.second)].name) });
    }

    QString header;
    header += QStringLiteral(
        "-- Stock seed of the material database: run after schema.sql on an empty database.\n");
    header += QStringLiteral("-- Written by velm-seed-convert from ")
        + QFileInfo(m_sources.materialsFile).fileName()
        + QStringLiteral(" (the stock material data set) and ") + QFileInfo(m_sources.lookupsFile).fileName()
        + QStringLiteral(
            " (languages, data sources, catalogues, lookup lists, climate catalogue); do not edit by "
            "hand.\n");
    header += QStringLiteral(
        "--\n"
        "-- Sources of the materials:\n"
        "-- * Data source 1: EN 15026:2007 Annex A and the HAMSTAD benchmarks 1 to 5 (Hagentoft, C-E. "
        "(2002),\n"
        "--   HAMSTAD - Final report: Methodology of HAM-modeling, Report R-02:8, and HAMSTAD - WP2 "
        "Modeling,\n"
        "--   Report R-02:9, Chalmers University of Technology). Published benchmark definitions, used as "
        "facts\n"
        "--   with their source named; the closed-form functions were sampled into point tables. The water\n"
        "--   absorption coefficients were derived from the benchmarks' liquid conductivity, not given by "
        "them.\n"
        "-- * Data source 2: the HAMT sample materials of datasets/MoistureMaterials.idf of EnergyPlus\n"
        "--   (repository NREL/EnergyPlus), adjusted as each material's information text says. They are\n"
        "--   synthesised samples, not data of a product. Their licence asks for the notice below.\n"
        "-- Each material's information text names its source, licence and doubtful values.\n");
    for (const QString& file : m_sources.addedMaterialFiles)
        header += QStringLiteral("-- * Further materials: ") + QFileInfo(file).fileName()
            + QStringLiteral(", kept with the programs; each names its source in its information text.\n");
    if (!m_sources.constructionsFile.isEmpty())
        header += QStringLiteral("-- Constructions: ") + QFileInfo(m_sources.constructionsFile).fileName()
            + QStringLiteral(", typical assemblies of the stock materials with thicknesses chosen there.\n");
    header += QStringLiteral("--\n");
    for (const QString& line : notice.split(QLatin1Char('\n'))) {
        QString l = line;
        l.remove(QLatin1Char('\r'));
        header += l.isEmpty() ? QStringLiteral("--\n") : QStringLiteral("-- ") + l + QLatin1Char('\n');
    }
    QString assignmentSql = QStringLiteral("\n-- Catalogue of each material.\n");
    for (const auto& [material, key] : m_materialCatalogue)
        assignmentSql += Insert(QStringLiteral("Material_Materialcatalogue"),
            { QString::number(material), QString::number(m_catalogues.at(key)) });
    seed = header + m_lookupSql + catalogueSql + m_materialSql + assignmentSql + m_constructionSql
        + m_climateSql;
    return true;
}

} // namespace

bool ConvertStockSeed(const StockSeedSources& sources, QString& seed, QStringList& errors)
{
    seed.clear();
    Converter converter(sources, errors);
    QString text;
    if (!converter.Run(text))
        return false;
    seed = text;
    return true;
}

bool WriteStockSeed(const StockSeedSources& sources, const QString& outputFile, QStringList& errors)
{
    QString seed;
    if (!ConvertStockSeed(sources, seed, errors))
        return false;
    QSaveFile file(outputFile);
    if (!file.open(QIODevice::WriteOnly)) {
        errors.append(outputFile + QStringLiteral(": cannot be written: ") + file.errorString());
        return false;
    }
    file.write(seed.toUtf8());
    if (!file.commit()) {
        errors.append(outputFile + QStringLiteral(": cannot be written: ") + file.errorString());
        return false;
    }
    return true;
}
