// SPDX-License-Identifier: MIT
// The process-wide lookup lists of the material database.
#include "DBLookups.h"

#include "DatabaseConnection.h"
#include "MaterialDescriptors.h"
#include "TInfo.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <algorithm>

namespace {

// Radiative part of the exterior heat transfer coefficient when the database gives none. [W/(m² K)]
constexpr double kDefaultRadiativeCoefficient = 6.5;
// Quantity id of heat transfer coefficients.
constexpr int32_t kQuantityHeatTransferCoefficient = 13;
// Long-wave emissivity of the built-in absorption entries. [-]
constexpr double kDefaultEmissivity = 0.9;
const QString kNone = QStringLiteral(" ----");

// Quantity ids of surface resistances and of the sd-values of coatings.
constexpr int32_t kQuantityHeatTransferResistance = 10;
constexpr int32_t kQuantitySd = 9;
// Width and decimals of the surface record's text fields that the presets fill.
constexpr int32_t kPresetWidth = 10;
constexpr int32_t kPresetDecimals = 4;

// A preset value given in SI as a text of the current unit system. In IP it is the text a switch from SI
// gives the record's fields (the decimals it needs to convert back to the SI text), so a preset chosen in
// IP comes back as its SI text after a switch (6.5, not 6.4999 from a rounded "1.1447"). Empty texts and
// the "no value" mark stay.
QString CurrentSystemText(int32_t quantity, const QString& siText)
{
    if (!IsIPUnits() || siText.trimmed().isEmpty() || siText == kNone)
        return siText;
    return ConvertNumberText(quantity, siText, kPresetWidth, kPresetDecimals).value_or(siText);
}

std::unique_ptr<TLS_Typ> TextRecord(const QString& name, std::initializer_list<QString> values, int width = 6)
{
    auto record = std::make_unique<TLS_Typ>(name);
    int index = 0;
    for (const QString& value : values) {
        record->AddUnnamedTypedField(lkText, width);
        record->SetString(index++, value);
    }
    return record;
}

// The texts in SI; the record holds them in the current unit system.
std::unique_ptr<TLS_Typ> KindRecord(const QString& ra, const QString& ri, bool rain, const QString& alfaa,
    const QString& alfai, double radiativeCoefficient)
{
    auto record = std::make_unique<TLS_Typ>(QStringLiteral("DB_Konstr"));
    const TLSOKind kinds[] = { lkText, lkText, lkBoolean, lkText, lkText, lkBoolean, lkText, lkText };
    for (TLSOKind kind : kinds)
        // As wide as the surface record's fields: a narrower field would cut the decimals a converted value
        // needs to come back (an IP "1.144715" cut to "1.1447" comes back as 6.4999).
        record->AddUnnamedTypedField(kind, kind == lkText ? kPresetWidth : 1);
    record->SetString(0, CurrentSystemText(kQuantityHeatTransferResistance, ra));
    record->SetString(1, CurrentSystemText(kQuantityHeatTransferResistance, ri));
    record->SetBoolean(2, rain);
    record->SetString(3, CurrentSystemText(kQuantityHeatTransferCoefficient, alfaa));
    record->SetString(4, CurrentSystemText(kQuantityHeatTransferCoefficient, alfai));
    // Radiative resistance 1/α_rad; the guard keeps a zero coefficient from dividing by zero.
    record->SetString(6,
        CurrentSystemText(kQuantityHeatTransferResistance,
            FormatNumber("%1.4f", 1.0 / std::max(radiativeCoefficient, 1e-8))));
    record->SetString(
        7, CurrentSystemText(kQuantityHeatTransferCoefficient, FormatNumber("%g", radiativeCoefficient)));
    return record;
}

TDBdata g_defaultLookups;
TDBdata* g_installedLookups = nullptr;

} // namespace

TDBdata::TDBdata()
{
    auto rain = [](const QString& code, int16_t number) {
        auto record = std::make_unique<TLS_Typ>(QStringLiteral("DBData_Pel"));
        record->AddUnnamedTypedField(lkText, 6);
        record->AddUnnamedTypedField(lkSmallInt, 2);
        record->SetString(0, code);
        record->SetSmallInt(1, number);
        return record;
    };
    RainOptions.Add(TranslateText(QStringLiteral("User Defined")), rain(QString(), 0));
    RainOptions.Add(TranslateText(QStringLiteral("According to inclination and construction type")),
        rain(QStringLiteral("GN"), 1));
    RainOptions.Add(TranslateText(QStringLiteral("No absorption")), rain(kNone, 2));
}

void TDBdata::LoadLanguages()
{
    Languages.ClearItems();
    const QString table = QStringLiteral("Language_Language");
    QSqlQuery query
        = RunSql(QStringLiteral("SELECT * FROM Language_Language WHERE Language_Nr1 = ? ORDER BY Name"),
            { CurrentLanguage }, table);
    while (query.next()) {
        auto record = std::make_unique<TLS_Typ>(QStringLiteral("DBLanguage"));
        record->AddUnnamedTypedField(lkLongInt, 4);
        record->AddUnnamedTypedField(lkText, 30);
        record->SetLongInt(0, ColumnValue(query, QStringLiteral("Language_Nr"), table).toInt());
        record->SetString(1, ColumnText(query, QStringLiteral("Name"), table));
        Languages.Add(std::move(record));
    }
    HasManufacturerNr1 = HasColumn(QStringLiteral("Material_Language"), QStringLiteral("Manufacturer_Nr1"));
}

void TDBdata::LoadComponentLookups()
{
    const int32_t system = GetUnitSystem();
    if (LookupUnitSystem == system)
        return;

    // Everything is read into new lists first, so that a failing query leaves the old lists in place.
    LookupRecordList heights(QStringLiteral("Height"), QStringLiteral("DB_Height"));
    {
        // The names in the current system; the rain coefficients R1 [-] and R2 [s/m] of the SI rows in the
        // same order, in either system: the component keeps them in these fixed units and the run reads them
        // so (the IP rows' R2 in s/ft would make the driving rain 3.3 times too small, and would not match
        // the component's value after a switch, which then lost its height).
        const QString table = QStringLiteral("Int_BuildingHeight");
        const QString select = QStringLiteral("SELECT * FROM Int_BuildingHeight WHERE Language_Nr = ? "
                                              "AND SystemUnit_Nr = ? ORDER BY order_nr");
        std::vector<std::pair<QString, QString>> siCoefficients;
        QSqlQuery si = RunSql(select, { CurrentLanguage, 0 }, table);
        while (si.next())
            siCoefficients.emplace_back(
                ColumnText(si, QStringLiteral("R1"), table), ColumnText(si, QStringLiteral("R2"), table));
        QSqlQuery query = RunSql(select, { CurrentLanguage, system }, table);
        while (query.next()) {
            auto record = std::make_unique<TLS_Typ>(QStringLiteral("DB_Height"));
            record->AddUnnamedTypedField(lkText, 50);
            record->AddUnnamedTypedField(lkText, 10);
            record->AddUnnamedTypedField(lkText, 10);
            const size_t index = size_t(heights.Count());
            record->SetString(0, ColumnText(query, QStringLiteral("Name"), table));
            record->SetString(1,
                index < siCoefficients.size() ? siCoefficients[index].first
                                              : ColumnText(query, QStringLiteral("R1"), table));
            record->SetString(2,
                index < siCoefficients.size() ? siCoefficients[index].second
                                              : ColumnText(query, QStringLiteral("R2"), table));
            heights.Add(std::move(record));
        }
    }

    LookupList kinds;
    {
        // The database's values are read in SI and converted here (see CurrentSystemText); its IP columns
        // hold rounded values that would not come back to the SI ones.
        const QString si = QStringLiteral("0");
        kinds.Add(TranslateText(QStringLiteral("User Defined")),
            KindRecord(QString(), QString(), true, QString(), QString(), kDefaultRadiativeCoefficient));
        const QString table = QStringLiteral("Kind_Construction");
        const bool hasAlfaRad = HasColumn(table, QStringLiteral("Alfa_rad"));
        QSqlQuery query
            = RunSql(QStringLiteral("SELECT k.*, s.* FROM Kind_Construction k, Kind_Construction_Language s "
                                    "WHERE k.Kind_Nr = s.Kind_Nr AND Language_Nr = ? AND for_VELM <> 0 "
                                    "ORDER BY k.Order_Load"),
                { CurrentLanguage }, QStringLiteral("Kind_Construction, Kind_Construction_Language"));
        while (query.next()) {
            double radiative = kDefaultRadiativeCoefficient;
            if (hasAlfaRad) {
                const QVariant value = ColumnValue(query, QStringLiteral("Alfa_rad"), table);
                if (!value.isNull())
                    radiative = value.toDouble();
            }
            kinds.Add(ColumnText(query, QStringLiteral("Name"), table),
                KindRecord(ColumnText(query, QStringLiteral("Ra_") + si, table),
                    ColumnText(query, QStringLiteral("Ri_") + si, table),
                    ColumnValue(query, QStringLiteral("Regen_relevant"), table).toInt() != 0,
                    ColumnText(query, QStringLiteral("Alfaa_") + si, table),
                    ColumnText(query, QStringLiteral("Alfai_") + si, table), radiative));
        }
    }

    LookupList outer;
    LookupList inner;
    {
        for (LookupList* list : { &outer, &inner }) {
            const QString name = list == &outer ? QStringLiteral("DB_SD_Auss") : QStringLiteral("DB_SD_Inn");
            list->Add(TranslateText(QStringLiteral("User Defined")), TextRecord(name, { QString() }));
            list->Add(TranslateText(QStringLiteral("No coating")), TextRecord(name, { kNone }));
        }
        const QString table = QStringLiteral("Surface_Sd");
        QSqlQuery query = RunSql(QStringLiteral("SELECT a.*, s.* FROM Surface_Sd a, Surface_Sd_Language s "
                                                "WHERE a.Surface_Nr = s.Surface_Nr AND Language_Nr = ? "
                                                "AND for_VELM <> 0 ORDER BY s.Name"),
            { CurrentLanguage }, QStringLiteral("Surface_Sd, Surface_Sd_Language"));
        while (query.next()) {
            const QString text = ColumnText(query, QStringLiteral("Name"), table);
            const QString sd
                = CurrentSystemText(kQuantitySd, ColumnText(query, QStringLiteral("Sd_0"), table));
            if (ColumnValue(query, QStringLiteral("for_outer"), table).toInt() != 0)
                outer.Add(text, TextRecord(QStringLiteral("DB_SD_Auss"), { sd }, kPresetWidth));
            if (ColumnValue(query, QStringLiteral("for_inner"), table).toInt() != 0)
                inner.Add(text, TextRecord(QStringLiteral("DB_SD_Inn"), { sd }, kPresetWidth));
        }
    }

    Heights.ClearItems();
    while (heights.Count() > 0)
        Heights.Add(heights.Take(0));
    ConstructionKinds = std::move(kinds);
    OuterCoatings = std::move(outer);
    InnerCoatings = std::move(inner);
    LookupUnitSystem = system;
}

void TDBdata::LoadRadiationLookups()
{
    LoadLanguages();
    LoadComponentLookups();

    LookupList reflections;
    reflections.Add(
        TranslateText(QStringLiteral("User Defined")), TextRecord(QStringLiteral("DB_REFL"), { QString() }));
    reflections.Add(
        TranslateText(QStringLiteral("No reflection")), TextRecord(QStringLiteral("DB_REFL"), { kNone }));
    {
        const QString table = QStringLiteral("Reflection");
        QSqlQuery query = RunSql(QStringLiteral("SELECT a.*, s.* FROM Reflection a, Reflection_Language s "
                                                "WHERE a.R_Nr = s.R_Nr AND Language_Nr = ? ORDER BY s.Name"),
            { CurrentLanguage }, QStringLiteral("Reflection, Reflection_Language"));
        while (query.next()) {
            const QString r
                = FormatNumber("%5.2f", ColumnValue(query, QStringLiteral("R"), table).toDouble()).trimmed();
            reflections.Add(ColumnText(query, QStringLiteral("Name"), table),
                TextRecord(QStringLiteral("DB_REFL"), { r }));
        }
    }

    LookupList absorption;
    const QString abs = QStringLiteral("DB_ABS");
    absorption.Add(TranslateText(QStringLiteral("User Defined")),
        TextRecord(abs, { QString(), FormatNumber("%g", kDefaultEmissivity) }));
    absorption.Add(
        TranslateText(QStringLiteral("No absorption/emission")), TextRecord(abs, { kNone, kNone }));
    {
        const QString table = QStringLiteral("Absorption_Emission");
        const bool hasIndex = HasColumn(table, QStringLiteral("index"));
        // Databases without an ordering column get the two classic surfaces built in.
        if (!hasIndex) {
            absorption.Add(TranslateText(QStringLiteral("Dark")),
                TextRecord(abs, { FormatNumber("%f", 0.8), FormatNumber("%f", kDefaultEmissivity) }));
            absorption.Add(TranslateText(QStringLiteral("Bright")),
                TextRecord(abs, { FormatNumber("%f", 0.2), FormatNumber("%f", kDefaultEmissivity) }));
        }
        QSqlQuery query = RunSql(QStringLiteral("SELECT a.*, s.* FROM Absorption_Emission a, "
                                                "Absorption_Emission_Language s WHERE a.AE_Nr = s.AE_Nr "
                                                "AND Language_Nr = ? AND for_VELM <> 0 ORDER BY ")
                + (hasIndex ? QStringLiteral("a.\"index\", s.Name") : QStringLiteral("s.Name")),
            { CurrentLanguage }, QStringLiteral("Absorption_Emission, Absorption_Emission_Language"));
        while (query.next()) {
            absorption.Add(ColumnText(query, QStringLiteral("Name"), table),
                TextRecord(abs,
                    { ColumnText(query, QStringLiteral("A"), table),
                        ColumnText(query, QStringLiteral("E"), table) }));
        }
    }
    Reflections = std::move(reflections);
    AbsorptionEmission = std::move(absorption);
}

void TDBdata::SetSurfaceTransferDefaults()
{
    if (surfaceTransferDefaultsHook)
        surfaceTransferDefaultsHook();
}

int TDBdata::LanguageIndex(int32_t number) const
{
    if (number < 0)
        number = CurrentLanguage;
    for (int i = 0; i < Languages.Count(); ++i) {
        if (Languages.Item(i)->GetLongInt(0) == number)
            return i;
    }
    return -1;
}

int32_t TDBdata::LanguageNumber(int index) const
{
    const TLS_Typ* record = Languages.Item(index);
    return record != nullptr ? record->GetLongInt(0) : -1;
}

QStringList TDBdata::LanguageNames() const
{
    QStringList names;
    for (int i = 0; i < Languages.Count(); ++i)
        names.append(Languages.Item(i)->GetString(1));
    return names;
}

QStringList TDBdata::SortItems(int flag)
{
    QStringList items { TranslateText(QStringLiteral("None")), TranslateText(QStringLiteral("Name")) };
    if (flag == 0) {
        for (int32_t p = 1; p <= 5; ++p)
            items.append(GetMaterialParameterInfo(p).LongName);
    }
    return items;
}

bool TDBdata::SortFieldOfIndex(int flag, int index, QString& field)
{
    if (index == 1) {
        field = QStringLiteral("Name");
        return true;
    }
    if (flag == 0 && index >= 2 && index <= 6) {
        field = GetMaterialParameterInfo(index - 1).Key;
        return true;
    }
    return false;
}

TDBdata& DBLookups()
{
    return g_installedLookups != nullptr ? *g_installedLookups : g_defaultLookups;
}

TDBdata* SetDBLookups(TDBdata* lookups)
{
    TDBdata* previous = g_installedLookups;
    g_installedLookups = lookups;
    return previous;
}

bool StartDatabaseLookups(TDBdata& lookups, int32_t programLanguage)
{
    lookups.CurrentLanguage = programLanguage;
    lookups.CurrentDataSource = 0;
    try {
        lookups.LoadRadiationLookups();
    } catch (const DatabaseError& error) {
        MessageInfo().SetMessage(31,
            TranslateText(QStringLiteral("Error during database access:")) + QStringLiteral("\r\n")
                + error.Text(),
            false);
        MessageInfo().Show();
        if (DatabaseConnection* db = CurrentDatabase())
            db->Close();
        return false;
    }
    lookups.SetSurfaceTransferDefaults();
    return true;
}
