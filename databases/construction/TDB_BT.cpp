// SPDX-License-Identifier: MIT
// The construction record of the material database.
#include "TDB_BT.h"

#include "DatabaseConnection.h"
#include "DatabaseTransaction.h"
#include "NumericText.h"
#include "SqlHelpers.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

namespace {

const QString kConstructionTable = QStringLiteral("Construction");
const QString kLanguageTable = QStringLiteral("Construction_Language");
const QString kLayerTable = QStringLiteral("Construction_Material");
const QString kKey = QStringLiteral("Construction_Nr");

constexpr int32_t kLengthQuantity = 0; // QuantityID of lengths: m in SI, in in IP

} // namespace

QString LayerThicknessText(double value, int decimals)
{
    return qstr::FloatToTrimmedText(value, 9, decimals, true, SystemDecimalComma());
}

// ---------------------------------------------------------------------------------------------------
// Layers

TSchichtDB::TSchichtDB()
    : TLS_Typ(QStringLiteral("SchichtDB"))
{
    AddUnnamedTypedField(lkLongInt, 4);
    AddUnnamedTypedField(lkText, 10);
    AddUnnamedTypedField(lkText, 70);
}

void TSchichtDB::RememberStored(double metres, const QString& shownText)
{
    m_storedMetres = metres;
    m_storedText = shownText;
}

std::optional<double> TSchichtDB::StoredThicknessSI() const
{
    if (m_storedMetres && GetString(fThickness) == m_storedText)
        return m_storedMetres;
    return std::nullopt;
}

void TSchichtDB::KopiujNaP(TLS_Typ& destination) const
{
    TLS_Typ::KopiujNaP(destination);
    if (auto* layer = dynamic_cast<TSchichtDB*>(&destination)) {
        layer->Thickness = Thickness;
        layer->Colour = Colour;
        layer->m_storedMetres = m_storedMetres;
        layer->m_storedText = m_storedText;
    }
}

TKolekcjaSchichtDB::TKolekcjaSchichtDB()
    : TLista_Typ(QStringLiteral("CollectionLayerDB"), QStringLiteral("Layer"))
{
}

std::unique_ptr<TLS_Typ> TKolekcjaSchichtDB::CopyItem(const TLS_Typ& item) const
{
    auto copy = std::make_unique<TSchichtDB>();
    item.KopiujNaP(*copy);
    return copy;
}

// ---------------------------------------------------------------------------------------------------
// Construction

TDB_BT::TDB_BT()
{
    AddUnnamedTypedField(lkText, 70);
    AddUnnamedTypedField(lkLongInt, 4);
    AddUnnamedTypedField(lkLongInt, 4);
    AddUnnamedTypedField(lkText, 1000);
    AddChild(Layers, kChildCompared | kChildCopied);
}

void TDB_BT::ReadLanguageTexts(TLS_Typ& entry, const QSqlQuery* row)
{
    entry.AddUnnamedTypedField(lkText, 70);
    entry.AddUnnamedTypedField(lkText, 1000);
    if (row == nullptr)
        return;
    entry.SetString(lfName, ColumnText(*row, QStringLiteral("Name"), kLanguageTable));
    entry.SetString(lfInfo, ColumnText(*row, QStringLiteral("Info_Text"), kLanguageTable));
}

void TDB_BT::WriteLanguageTexts(const TLS_Typ& entry, LanguageColumns& columns) const
{
    columns.emplace_back(QStringLiteral("Name"), entry.GetString(lfName));
    columns.emplace_back(QStringLiteral("Info_Text"), entry.GetString(lfInfo));
}

void TDB_BT::LoadFromDB(int32_t n, bool withNames, bool withColours)
{
    TotalThickness = 0;
    ScopedWaitCursor wait;
    LoadLanguageTexts(kLanguageTable, kKey, n);

    Layers.ClearItems();
    const bool ip = IsIPUnits();
    QSqlQuery rows = RunSql(
        QStringLiteral("SELECT * FROM Construction_Material WHERE Construction_Nr = ? ORDER BY Position_"),
        { n }, kLayerTable);
    while (rows.next()) {
        auto layer = std::make_unique<TSchichtDB>();
        layer->SetLongInt(
            TSchichtDB::fMaterialNr, ColumnValue(rows, QStringLiteral("Material_Nr"), kLayerTable).toInt());
        const double metres = ColumnValue(rows, QStringLiteral("Thickness"), kLayerTable).toDouble(); // [m]
        layer->Thickness = ip ? ConvertUnits(kLengthQuantity, false, metres) : metres;
        TotalThickness += layer->Thickness;
        layer->SetString(TSchichtDB::fThickness, LayerThicknessText(layer->Thickness, 4));
        layer->RememberStored(metres, layer->GetString(TSchichtDB::fThickness));
        Layers.Add(std::move(layer));
    }

    const int32_t language = DBLookups().CurrentLanguage;
    for (int i = 0; i < Layers.Count(); ++i) {
        TSchichtDB& layer = *Layers.Layer(i);
        const int32_t material = layer.GetLongInt(TSchichtDB::fMaterialNr);
        if (withNames) {
            QSqlQuery name
                = RunSql(QStringLiteral(
                             "SELECT Name FROM Material_Language WHERE Material_Nr = ? AND Language_Nr = ?"),
                    { material, language }, QStringLiteral("Material_Language"));
            if (name.next())
                layer.SetString(TSchichtDB::fMaterialName,
                    ColumnText(name, QStringLiteral("Name"), QStringLiteral("Material_Language")));
        }
        if (withColours) {
            QSqlQuery colour = RunSql(QStringLiteral("SELECT Color FROM Material WHERE Material_Nr = ?"),
                { material }, QStringLiteral("Material"));
            layer.Colour = colour.next()
                ? ColumnValue(colour, QStringLiteral("Color"), QStringLiteral("Material")).toInt()
                : TSchichtDB::kWhite;
        }
    }

    const TLS_Typ* current = Language.Item(DBLookups().LanguageIndex(language));
    SetString(fName, current != nullptr ? current->GetString(lfName) : QString());
    SetString(fInfo, current != nullptr ? current->GetString(lfInfo) : QString());
}

int32_t TDB_BT::WriteToDB(bool isNew, int32_t n)
{
    DatabaseConnection& db = RequireDatabase();
    // Stock constructions stay as shipped; only the maintenance mode, which writes the stock file, may
    // change them.
    if (!isNew && n > 0 && !db.SuperUserMode()) {
        throw DatabaseError(TranslateText(QStringLiteral("Stock constructions cannot be changed."))
            + QStringLiteral(" (construction %1)").arg(n));
    }
    const int32_t number = isNew ? NewRecordNumber(kConstructionTable, kKey) : n;
    const int32_t source = DBLookups().CurrentDataSource;
    if (isNew) {
        RunSql(QStringLiteral("INSERT INTO %1 (Construction_Nr, Datasource_Nr, Ver_0) VALUES (?, ?, 1)")
                   .arg(db.WriteTable(kConstructionTable)),
            { number, source }, kConstructionTable);
    } else {
        QSqlQuery update = RunSql(QStringLiteral("UPDATE %1 SET Datasource_Nr = ? WHERE Construction_Nr = ?")
                                      .arg(db.WriteTable(kConstructionTable)),
            { source, number }, kConstructionTable);
        if (update.numRowsAffected() == 0)
            throw DatabaseError(QStringLiteral("table %1: construction %2 has no row in the database written")
                                    .arg(kConstructionTable)
                                    .arg(number));
    }

    DeleteRecords(kLayerTable, kKey, number);
    const QString insertLayer = QStringLiteral(
        "INSERT INTO %1 (Construction_Nr, Material_Nr, Position_, Thickness) VALUES (?, ?, ?, ?)")
                                    .arg(db.WriteTable(kLayerTable));
    const bool ip = IsIPUnits();
    for (int i = 0; i < Layers.Count(); ++i) {
        const TSchichtDB& layer = *Layers.Layer(i);
        const std::optional<double> stored = layer.StoredThicknessSI();
        // SI thickness = IP thickness × factor of lengths to SI.
        const double metres = stored ? *stored
            : ip                     ? layer.Thickness * QuantityFactor(true, kLengthQuantity)
                                     : layer.Thickness; // [m]
        RunSql(
            insertLayer, { number, layer.GetLongInt(TSchichtDB::fMaterialNr), i + 1, metres }, kLayerTable);
    }

    SaveLanguageTexts(isNew, kLanguageTable, number, kKey);
    return number;
}

void TDB_BT::SaveToDB(bool isNew, int32_t& n, bool& ok)
{
    ok = true;
    try {
        DatabaseTransaction transaction(RequireDatabase());
        const int32_t number = WriteToDB(isNew, n);
        transaction.Commit();
        n = number;
    } catch (const DatabaseError& error) {
        ok = false;
        ErrorText = error.Text();
    }
}

bool TDB_BT::Validate(bool checkNames)
{
    if (checkNames) {
        for (int i = 0; i < Language.Count(); ++i) {
            const QString name = Language.Item(i)->GetString(lfName);
            if (name.isEmpty() || name == QStringLiteral(" ")) {
                ErrorText = TranslateText(QStringLiteral("Invalid Construction Name"));
                return false;
            }
        }
    }
    if (Layers.Count() == 0) {
        ErrorText = TranslateText(QStringLiteral("No Layers defined"));
        return false;
    }
    for (int i = 0; i < Layers.Count(); ++i) {
        TSchichtDB& layer = *Layers.Layer(i);
        double value = 0;
        if (!qstr::ParseFloatRange(layer.GetString(TSchichtDB::fThickness).trimmed(), value, 1e-300, 1e300)) {
            ErrorText = TranslateText(QStringLiteral("Invalid input for Thickness")) + u'\n'
                + TranslateFormat(QStringLiteral("Layer: %s."), layer.GetString(TSchichtDB::fMaterialName));
            return false;
        }
        layer.Thickness = value;
    }
    return true;
}

void TDB_BT::SetLanguageName(int languageIndex, const QString& name)
{
    if (TLS_Typ* entry = Language.Item(languageIndex))
        entry->SetString(lfName, name);
}

QString TDB_BT::LanguageName(int languageIndex) const
{
    const TLS_Typ* entry = Language.Item(languageIndex);
    return entry != nullptr ? entry->GetString(lfName) : QString();
}

void TDB_BT::KopiujNaP(TLS_Typ& destination) const
{
    TLS_Typ::KopiujNaP(destination);
    auto* construction = dynamic_cast<TDB_BT*>(&destination);
    if (construction == nullptr)
        return;
    construction->TotalThickness = TotalThickness;
    construction->ErrorText = ErrorText;
}
