// SPDX-License-Identifier: MIT
// Database records with texts per database language, and the catalogues.
#include "DBRecords.h"

#include "DatabaseConnection.h"
#include "SqlHelpers.h"
#include "TextTranslation.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace {

// Field of a language entry holding the record's name.
constexpr int kNameField = 1;

// Rolls the connection's transaction back unless committed.
class Transaction {
public:
    explicit Transaction(DatabaseConnection& db)
        : m_database(db.Database())
    {
        if (!m_database.transaction())
            throw DatabaseError(IsDatabaseBusy(m_database.lastError())
                    ? DatabaseBusyText(m_database.databaseName())
                    : QStringLiteral("transaction: ") + m_database.lastError().text());
    }
    ~Transaction()
    {
        if (!m_done)
            m_database.rollback();
    }
    void Commit()
    {
        if (!m_database.commit())
            throw DatabaseError(IsDatabaseBusy(m_database.lastError())
                    ? DatabaseBusyText(m_database.databaseName())
                    : QStringLiteral("commit: ") + m_database.lastError().text());
        m_done = true;
    }

private:
    QSqlDatabase m_database;
    bool m_done = false;
};

} // namespace

TDBdata_General::TDBdata_General()
    : TLS_Typ(QStringLiteral("Material"))
{
    // The texts live in the database: compared and copied, never written through a filer.
    AddChild(Language, kChildCompared | kChildCopied);
}

void TDBdata_General::ReadLanguageTexts(TLS_Typ&, const QSqlQuery*) { }

void TDBdata_General::WriteLanguageTexts(const TLS_Typ&, LanguageColumns&) const { }

void TDBdata_General::LoadLanguageTexts(const QString& table, const QString& key, int32_t n)
{
    Language.ClearItems();
    const TDBdata& lookups = DBLookups();
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND Language_Nr = ?")
                            .arg(QuotedName(table), QuotedName(key));
    for (int i = 0; i < lookups.Languages.Count(); ++i) {
        const TLS_Typ* language = lookups.Languages.Item(i);
        auto entry = std::make_unique<TLS_Typ>(QStringLiteral("DB_Lang"));
        entry->AddUnnamedTypedField(lkText, 30);
        entry->SetString(0, language->GetString(1));
        QSqlQuery query = RunSql(sql, { n, language->GetLongInt(0) }, table);
        const bool found = query.next();
        ReadLanguageTexts(*entry, found ? &query : nullptr);
        Language.Add(std::move(entry));
    }
}

void TDBdata_General::SaveLanguageTexts(bool isNew, const QString& table, int32_t n, const QString& key)
{
    DatabaseConnection& db = RequireDatabase();
    const TDBdata& lookups = DBLookups();
    const QString quotedTable = QuotedName(table);
    const QString quotedKey = QuotedName(key);
    const int count = std::min(lookups.Languages.Count(), Language.Count());
    for (int i = 0; i < count; ++i) {
        const int32_t language = lookups.Languages.Item(i)->GetLongInt(0);
        LanguageColumns columns;
        WriteLanguageTexts(*Language.Item(i), columns);
        bool exists = false;
        if (!isNew) {
            QSqlQuery probe
                = RunSql(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND Language_Nr = ? LIMIT 1")
                             .arg(quotedTable, quotedKey),
                    { n, language }, table);
            exists = probe.next();
        }
        if (exists) {
            if (columns.empty())
                continue;
            QStringList assignments;
            QVariantList values;
            for (const auto& [column, value] : columns) {
                assignments.append(QuotedName(column) + QStringLiteral(" = ?"));
                values.append(value);
            }
            values.append(n);
            values.append(language);
            QSqlQuery update
                = RunSql(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND Language_Nr = ?")
                             .arg(db.WriteTable(table), assignments.join(QStringLiteral(", ")), quotedKey),
                    values, table);
            // The row exists but not in the user's file: it is a stock record, which stays as shipped.
            if (update.numRowsAffected() == 0) {
                throw DatabaseError(
                    QStringLiteral("table %1: record %2 belongs to the stock database and cannot be changed")
                        .arg(table)
                        .arg(n));
            }
        } else {
            QStringList names { quotedKey, QStringLiteral("Language_Nr") };
            QVariantList values { n, language };
            for (const auto& [column, value] : columns) {
                names.append(QuotedName(column));
                values.append(value);
            }
            QStringList marks;
            for (qsizetype j = 0; j < names.size(); ++j)
                marks.append(QStringLiteral("?"));
            RunSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(db.WriteTable(table), names.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", "))),
                values, table);
        }
    }
}

bool TDBdata_General::NameExists(
    const QString& table, const QString& nameColumn, int32_t n, const QString& key, QString& duplicate) const
{
    const TDBdata& lookups = DBLookups();
    // The name is a bound value: quotes in it are data, and it can never be read as a column name.
    const QString sql
        = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND Language_Nr = ? AND %3 <> ? LIMIT 1")
              .arg(QuotedName(table), QuotedName(nameColumn), QuotedName(key));
    const int count = std::min(lookups.Languages.Count(), Language.Count());
    for (int i = 0; i < count; ++i) {
        duplicate = Language.Item(i)->GetString(kNameField);
        QSqlQuery query = RunSql(sql, { duplicate, lookups.Languages.Item(i)->GetLongInt(0), n }, table);
        if (query.next())
            return true;
    }
    return false;
}

TDB_Katalog::TDB_Katalog(int kind)
    : CatalogueKind(kind)
{
}

void TDB_Katalog::AddLanguageName(const QString& languageName, const QString& name)
{
    auto entry = std::make_unique<TLS_Typ>(QStringLiteral("DB_Lang"));
    entry->AddUnnamedTypedField(lkText, 30);
    entry->AddUnnamedTypedField(lkText, 70);
    entry->SetString(0, languageName);
    entry->SetString(kNameField, name);
    Language.Add(std::move(entry));
}

void TDB_Katalog::Load(int32_t n)
{
    if (CatalogueKind == 2)
        throw NoSuchCatalogue();
    const std::optional<CatalogueTables> t = SelectCatalogueTables(CatalogueKind);
    if (t)
        LoadLanguageTexts(t->catalogueNames, QStringLiteral("Catalogue_Nr"), n);
}

void TDB_Katalog::Save(bool isNew, int32_t& n, bool& ok)
{
    ok = true;
    const std::optional<CatalogueTables> t = SelectCatalogueTables(CatalogueKind);
    if (!t)
        throw NoSuchCatalogue();
    try {
        DatabaseConnection& db = RequireDatabase();
        Transaction transaction(db);
        int32_t number = n;
        if (isNew) {
            number = NewRecordNumber(t->catalogue, QStringLiteral("Catalogue_Nr"));
            RunSql(QStringLiteral("INSERT INTO %1 (Catalogue_Nr, Datasource_Nr, Ver_0) VALUES (?, ?, 1)")
                       .arg(db.WriteTable(t->catalogue)),
                { number, DBLookups().CurrentDataSource }, t->catalogue);
        }
        SaveLanguageTexts(isNew, t->catalogueNames, number, QStringLiteral("Catalogue_Nr"));
        transaction.Commit();
        n = number;
    } catch (const DatabaseError& error) {
        ok = false;
        ErrorText = error.Text();
    }
}

bool TDB_Katalog::ValidateNames()
{
    for (int i = 0; i < Language.Count(); ++i) {
        const QString name = Language.Item(i)->GetString(kNameField);
        if (name.isEmpty() || name == QStringLiteral(" ")) {
            ErrorText = TranslateText(QStringLiteral("Invalid catalog name"));
            return false;
        }
    }
    return true;
}

void TDB_Katalog::ReadLanguageTexts(TLS_Typ& entry, const QSqlQuery* row)
{
    entry.AddUnnamedTypedField(lkText, 70);
    if (row == nullptr)
        return;
    const std::optional<CatalogueTables> t = SelectCatalogueTables(CatalogueKind);
    entry.SetString(kNameField,
        ColumnText(*row, QStringLiteral("Name"), t ? t->catalogueNames : QStringLiteral("catalogue names")));
}

void TDB_Katalog::WriteLanguageTexts(const TLS_Typ& entry, LanguageColumns& columns) const
{
    columns.emplace_back(QStringLiteral("Name"), entry.GetString(kNameField));
}

bool TDB_Katalog::IsEqual(const TLS_Typ& other) const
{
    const auto* catalogue = dynamic_cast<const TDB_Katalog*>(&other);
    return catalogue != nullptr && TLS_Typ::IsEqual(other) && CatalogueKind == catalogue->CatalogueKind;
}

void TDB_Katalog::KopiujNaP(TLS_Typ& destination) const
{
    TLS_Typ::KopiujNaP(destination);
    auto* catalogue = dynamic_cast<TDB_Katalog*>(&destination);
    if (catalogue == nullptr)
        return;
    catalogue->CatalogueKind = CatalogueKind;
    catalogue->ErrorText = ErrorText;
}
