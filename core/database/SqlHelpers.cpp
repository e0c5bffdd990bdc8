// SPDX-License-Identifier: MIT
// Shared SQL helpers of the material database.
#include "SqlHelpers.h"

#include "DBLookups.h"
#include "DBRecords.h"
#include "DatabaseConnection.h"
#include "MaterialDescriptors.h"
#include "NumericText.h"
#include "Tdicke.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <algorithm>
#include <limits>

namespace {

// Accepts only ASCII letters, digits and "_", with no digit in front; QChar's own letter test
// would also let accented letters through. The empty test has to come first because front() needs
// at least one character. QuotedName relies on this check: a quote character inside a name would
// end the quoting early.
bool IsPlainName(const QString& name)
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

// The order of the Add calls fixes the field indices 0, 1 and 2 by which the other functions
// address the record, so a new field belongs at the end. Field 2 is not set here;
// LoadCatalogueAssignment turns it on for the catalogues that hold its item.
std::unique_ptr<TLS_Typ> CatalogueEntry(int32_t dataSource, int32_t catalogue)
{
    auto record = std::make_unique<TLS_Typ>(QStringLiteral("DB_Catalog"));
    record->AddUnnamedTypedField(lkLongInt, 4);
    record->AddUnnamedTypedField(lkLongInt, 4);
    record->AddUnnamedTypedField(lkBoolean, 1);
    record->SetLongInt(0, dataSource);
    record->SetLongInt(1, catalogue);
    return record;
}

// Columns of material parameters 1 to 5 in the browser.
constexpr int32_t kListedParameters = 5;

} // namespace

// Asks CurrentDatabase anew at each call instead of keeping the pointer, so a connection installed
// or closed in the meantime is noticed by the next statement.
DatabaseConnection& RequireDatabase()
{
    DatabaseConnection* db = CurrentDatabase();
    if (db == nullptr || !db->IsOpen())
        throw DatabaseError(TranslateText(QStringLiteral("The material database is not open.")));
    return *db;
}

// The statements that the functions of this file write themselves all run through here, so a
// failure reaches the caller as a DatabaseError and not as a return value. `tables` serves only
// the message and has no effect on the statement.
QSqlQuery RunSql(const QString& sql, const QVariantList& values, const QString& tables)
{
    DatabaseConnection& db = RequireDatabase();
    QSqlQuery query = db.NewQuery();
    QString error;
    if (!db.Execute(query, sql, values, error))
        throw DatabaseError(QStringLiteral("table %1: %2").arg(tables, error));
    return query;
}

QVariant ColumnValue(const QSqlQuery& query, const QString& column, const QString& table)
{
    // indexOf ignores case and returns the first match. That is why "Datasource_Nr" also finds a
    // column spelled "DataSource_Nr", and why the order of the tables in a joined select decides
    // which of two columns with the same name is read.
    const int index = query.record().indexOf(column);
    if (index < 0)
        throw DatabaseError(QStringLiteral("table %1 has no column %2").arg(table, column));
    return query.value(index);
}

QString ColumnText(const QSqlQuery& query, const QString& column, const QString& table)
{
    const QVariant value = ColumnValue(query, column, table);
    // Tested before the type, since a NULL converted as a number would show up as "0".
    if (value.isNull())
        return {};
    // The shortest form that still reads back as the same number: a stored 0.1 gives "0.1" and not
    // a long row of digits.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

bool HasColumn(const QString& table, const QString& column)
{
    QSqlQuery query = RunSql(QStringLiteral("PRAGMA table_info(") + QuotedName(table) + u')', {}, table);
    while (query.next()) {
        // Column 1 of the table_info result is the column's name; SQLite compares names without
        // regard to case, so this does too.
        if (query.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// For the places in a statement where SQL takes no bound value. "Material_Nr" comes back in
// quotes, while "Material Nr", "2nd" and an empty name throw.
QString QuotedName(const QString& name)
{
    if (!IsPlainName(name))
        throw DatabaseError(QStringLiteral("\"%1\" is not a table or column name").arg(name));
    return u'"' + name + u'"';
}

// The format must hold exactly one conversion, and one for a double such as "%.3f": the argument
// is passed untyped, so "%d" would read it wrongly.
QString FormatNumber(const char* format, double value)
{
    // QString::asprintf formats numbers in the C locale.
    return QString::asprintf(format, value);
}

ScopedWaitCursor::ScopedWaitCursor()
{
    // A program without a window has a plain QCoreApplication or no application object at all, and
    // override cursors need the GUI one.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_active = true;
    }
}

ScopedWaitCursor::~ScopedWaitCursor()
{
    // Qt keeps override cursors on a stack, so each object takes off just the one it put on.
    // Nested scopes work for that reason, and m_active keeps an object that set nothing from
    // removing somebody else's cursor.
    if (m_active)
        QGuiApplication::restoreOverrideCursor();
}

QString LookupList::Text(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].text : QString();
}

TLS_Typ* LookupList::Record(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].record.get() : nullptr;
}

// The record must not be null, as it is dereferenced for the result and by the searches over the
// list. The returned reference stays valid when the list grows, because the vector moves only the
// owning pointers and not the records; Clear ends it.
TLS_Typ& LookupList::Add(const QString& text, std::unique_ptr<TLS_Typ> record)
{
    m_items.push_back(Item { text, std::move(record) });
    return *m_items.back().record;
}

QStringList LookupList::Texts() const
{
    QStringList texts;
    for (const Item& item : m_items)
        texts.append(item.text);
    return texts;
}

// The result −1 does not prove that the index was outside the list: the "All Catalogs" entry holds
// −1 in field 0 itself.
int32_t GetObjectField(int index, int field, const LookupList& list)
{
    const TLS_Typ* record = list.Record(index);
    return record != nullptr ? record->GetLongInt(field) : -1;
}

// Searches from the end, so of several records with the same value the one added last is found.
// LocateRecord goes the other way and returns the first.
int FindObjectByField(int32_t value, int field, const LookupList& list)
{
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (list.Record(i)->GetLongInt(field) == value)
            return i;
    }
    return -1;
}

void ReadDBVersion(int32_t& version, int32_t& stockNumber)
{
    const QString table = QStringLiteral("AA_Info");
    QSqlQuery query = RunSql(QStringLiteral("SELECT * FROM AA_Info"), {}, table);
    // Set before the loop, so it is also the result for an empty table. The stock number is left
    // alone here because a version below 20 has to keep the caller's value; `any` tells that case
    // from the empty table.
    version = -1;
    bool any = false;
    while (query.next()) {
        any = true;
        version = ColumnValue(query, QStringLiteral("Version_Nr"), table).toInt();
        // Databases before version 20 keep no stock number.
        if (version >= 20)
            stockNumber = ColumnValue(query, QStringLiteral("Stock_Nr"), table).toInt();
    }
    if (!any)
        stockNumber = -1;
}

int32_t NewRecordNumber(const QString& table, const QString& key)
{
    // Stock and user records share one key column and are kept apart by sign, so the two modes
    // count away from zero in opposite directions. Largest key 120 gives 121 in the super-user
    // mode; smallest key −7 gives −8 otherwise.
    const bool stock = RequireDatabase().SuperUserMode();
    const QString sql
        = (stock ? QStringLiteral("SELECT MAX(%1) FROM %2") : QStringLiteral("SELECT MIN(%1) FROM %2"))
              .arg(QuotedName(key), QuotedName(table));
    QSqlQuery query = RunSql(sql, {}, table);
    // MAX and MIN return one row even for an empty table, with NULL in it, so the NULL test is the
    // one that detects the empty table.
    if (!query.next() || query.value(0).isNull())
        return stock ? 1 : -1;
    // Taken as 64 bits so that the step by one cannot overflow at the ends of the 32-bit range.
    // The clamp also keeps the sign when only the other kind of record exists: a table whose
    // smallest key is 5 gives 4, which becomes −1, and a largest key of −3 gives −2, which becomes
    // 1.
    const qint64 extreme = query.value(0).toLongLong();
    // Stock records are numbered from 1 upwards, the user's records from −1 downwards.
    if (stock)
        return int32_t(std::clamp<qint64>(extreme + 1, 1, std::numeric_limits<int32_t>::max()));
    return int32_t(std::clamp<qint64>(extreme - 1, std::numeric_limits<int32_t>::min(), -1));
}

// A probe for existence and not a count: LIMIT 1 lets the database stop at the first match.
bool SelectCount(const QString& table, const QString& key, int32_t n)
{
    QSqlQuery query = RunSql(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(QuotedName(table), QuotedName(key)),
        { n }, table);
    return query.next();
}

void DeleteRecords(const QString& table, const QString& key, int32_t n)
{
    DatabaseConnection& db = RequireDatabase();
    // Called only for its check, the result is dropped. The statement below uses the name that
    // WriteTable returns, which is not quoted here, so an unsuitable table name has to be refused
    // before that.
    QuotedName(table);
    RunSql(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(db.WriteTable(table), QuotedName(key)), { n },
        table);
}

// Removes only the link between a material and one data source; the material's own row and its
// links to other sources stay. No matching row is not an error.
void DeleteMaterialDataSource(int32_t materialNr, int32_t dataSource)
{
    DatabaseConnection& db = RequireDatabase();
    RunSql(QStringLiteral("DELETE FROM %1 WHERE Material_Nr = ? AND Datasource_Nr = ?")
               .arg(db.WriteTable(QStringLiteral("Material_Datasource"))),
        { materialNr, dataSource }, QStringLiteral("Material_Datasource"));
}

int LocateRecord(const QSqlQueryModel& model, const QString& key, const QVariant& value)
{
    // The column is looked up once before the loop. A missing key column gives −1, the same result
    // as a value that is not found, whereas QueryNeighbourValue throws for a missing field.
    const int column = model.record().indexOf(key);
    if (column < 0)
        return -1;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.record(row).value(column) == value)
            return row;
    }
    return -1;
}

int32_t QueryNeighbourValue(const QString& field, const QSqlQueryModel& model, int row)
{
    const int rows = model.rowCount();
    if (rows < 2 || row < 0 || row >= rows)
        return -1;
    // With four rows, row 1 gives row 2, and the last row 3 gives row 2 as well. The test for at
    // least two rows above is what makes row − 1 valid here.
    const int neighbour = row == rows - 1 ? row - 1 : row + 1;
    const QSqlRecord record = model.record(neighbour);
    if (record.indexOf(field) < 0)
        throw DatabaseError(QStringLiteral("list has no column %1").arg(field));
    return record.value(field).toInt();
}

// The one place that maps a kind to its table names. They are fixed literals, which is why the
// callers put them into statements without QuotedName. The values must follow the order of the
// fields in CatalogueTables.
std::optional<CatalogueTables> SelectCatalogueTables(int kind)
{
    if (kind == 0) {
        return CatalogueTables { QStringLiteral("Materialcatalogue"),
            QStringLiteral("Materialcatalogue_Language"), QStringLiteral("Material_Materialcatalogue"),
            QStringLiteral("Material"), QStringLiteral("Material_Language"), QStringLiteral("Material_Nr") };
    }
    if (kind == 1) {
        return CatalogueTables { QStringLiteral("Constructioncatalogue"),
            QStringLiteral("Constructioncatalogue_Language"),
            QStringLiteral("Construction_Constructioncatalogue"), QStringLiteral("Construction"),
            QStringLiteral("Construction_Language"), QStringLiteral("Construction_Nr") };
    }
    return std::nullopt;
}

LookupList LoadDataSourceList()
{
    ScopedWaitCursor wait;
    const QString tables = QStringLiteral("Datasource_Language, Datasource");
    // The join drops a data source that has no name in the current language, so it does not appear
    // in the list.
    QSqlQuery query = RunSql(QStringLiteral("SELECT a.Name, b.* FROM Datasource_Language a, Datasource b "
                                            "WHERE a.Datasource_Nr = b.Datasource_Nr AND a.Language_Nr = ? "
                                            "ORDER BY a.Name"),
        { DBLookups().CurrentLanguage }, tables);
    LookupList list;
    while (query.next()) {
        auto record = std::make_unique<TLS_Typ>(QStringLiteral("DB_DataSource"));
        record->AddUnnamedTypedField(lkLongInt, 4);
        record->SetLongInt(0, ColumnValue(query, QStringLiteral("Datasource_Nr"), tables).toInt());
        list.Add(ColumnText(query, QStringLiteral("Name"), tables), std::move(record));
    }
    return list;
}

LookupList LoadCatalogueList(bool currentSourceOnly, int kind)
{
    // The kind is checked before the cursor changes and before the database is touched, so a wrong
    // kind throws without side effects.
    const std::optional<CatalogueTables> t = SelectCatalogueTables(kind);
    if (!t)
        throw NoSuchCatalogue();
    ScopedWaitCursor wait;
    LookupList list;
    // The values −1 and 0 are the ones that MaterialListFilter and ConstructionListFilter take as
    // "no restriction", so the fields of this entry can go into a filter as they are.
    if (!currentSourceOnly)
        list.Add(TranslateText(QStringLiteral("All Catalogs")), CatalogueEntry(-1, 0));
    const QString tables = t->catalogueNames + QStringLiteral(", ") + t->catalogue;
    QString sql = QStringLiteral("SELECT a.*, b.* FROM %1 a, %2 b WHERE a.Catalogue_Nr = b.Catalogue_Nr "
                                 "AND a.Language_Nr = ?")
                      .arg(t->catalogueNames, t->catalogue);
    // Bound by position: the language belongs to the first "?", the data source to the one that is
    // appended below. Text and values must be extended together.
    QVariantList values { DBLookups().CurrentLanguage };
    if (currentSourceOnly) {
        sql += QStringLiteral(" AND Datasource_Nr = ?");
        values.append(DBLookups().CurrentDataSource);
    }
    sql += QStringLiteral(" ORDER BY a.Name");
    QSqlQuery query = RunSql(sql, values, tables);
    while (query.next()) {
        // "Catalogue_Nr" appears in both tables; the first is that of a.
        list.Add(ColumnText(query, QStringLiteral("Name"), tables),
            CatalogueEntry(ColumnValue(query, QStringLiteral("Datasource_Nr"), tables).toInt(),
                ColumnValue(query, QStringLiteral("Catalogue_Nr"), tables).toInt()));
    }
    return list;
}

// Starts from the full list of the current source and then marks entries, so catalogues without
// the item stay in the list. An assignment to a catalogue of another data source matches no entry
// and is passed over.
LookupList LoadCatalogueAssignment(int kind, int32_t n)
{
    LookupList list = LoadCatalogueList(true, kind);
    // Dereferenced without a test because LoadCatalogueList has already thrown for a kind without
    // tables; the two lines must keep this order.
    const CatalogueTables t = *SelectCatalogueTables(kind);
    QSqlQuery query = RunSql(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(t.assignment, t.itemKey), { n }, t.assignment);
    while (query.next()) {
        const int32_t catalogue = ColumnValue(query, QStringLiteral("Catalogue_Nr"), t.assignment).toInt();
        for (int i = 0; i < list.Count(); ++i) {
            if (list.Record(i)->GetLongInt(1) == catalogue)
                list.Record(i)->SetBoolean(2, true);
        }
    }
    return list;
}

std::vector<BrowserColumn> FillCatalogueCombo(int kind, bool sortByName, QSqlQueryModel& model)
{
    const std::optional<CatalogueTables> t = SelectCatalogueTables(kind);
    if (!t)
        throw NoSuchCatalogue();
    ScopedWaitCursor wait;
    QString sql = QStringLiteral("SELECT s.*, a.* FROM %1 s, %2 a WHERE s.Catalogue_Nr = a.Catalogue_Nr "
                                 "AND s.Language_Nr = ?")
                      .arg(t->catalogueNames, t->catalogue);
    if (sortByName)
        sql += QStringLiteral(" ORDER BY Name");
    // The model takes over the executed query and holds all selected columns. The returned list
    // names only those to show, so the numbers remain available in the model without being
    // visible.
    model.setQuery(RunSql(
        sql, { DBLookups().CurrentLanguage }, t->catalogueNames + QStringLiteral(", ") + t->catalogue));
    return { BrowserColumn { QStringLiteral("Name"), TranslateText(QStringLiteral("Name")), 70, {} } };
}

// Builds text and values without touching the database. Each "?" is added together with its value,
// in the order language, data source, catalogue. With language 1, data source 3 and catalogue 0
// the values are 1 and 3, Material_Datasource is joined and Material_Materialcatalogue is not.
SqlStatementText MaterialListStatement(
    const MaterialListFilter& filter, bool hasManufacturerNr1, int32_t language)
{
    SqlStatementText s;
    s.sql = QStringLiteral("SELECT s.Name, s.Info_Text, a.Material_Nr, a.DataSource_Nr, a.Manufacturer_Nr");
    // Selected only on request, because a database without this column would refuse the whole
    // statement.
    if (hasManufacturerNr1)
        s.sql += QStringLiteral(", s.Manufacturer_Nr1");
    for (int32_t p = 1; p <= kListedParameters; ++p)
        s.sql += QStringLiteral(", b.") + QuotedName(GetMaterialParameterInfo(p).Key);
    s.sql += QStringLiteral(" FROM Material a, Material_Quantity b, Material_Language s");
    const bool bySource = filter.dataSource != -1;
    const bool byCatalogue = filter.catalogue != 0;
    // The tables have to be named here and tied to the material in the WHERE part below under the
    // same condition; a table joined without its condition would repeat each material once per row
    // of that table.
    if (bySource)
        s.sql += QStringLiteral(", Material_Datasource d");
    if (byCatalogue)
        s.sql += QStringLiteral(", Material_Materialcatalogue k");
    s.sql += QStringLiteral(" WHERE a.Material_Nr = b.Material_Nr AND a.Material_Nr = s.Material_Nr"
                            " AND s.Language_Nr = ?");
    s.values.append(language);
    if (filter.calculableOnly)
        s.sql += QStringLiteral(" AND a.Velm_Mat <> 0");
    if (bySource) {
        s.sql += QStringLiteral(" AND d.Material_Nr = a.Material_Nr AND d.Datasource_Nr = ?");
        s.values.append(filter.dataSource);
    }
    if (byCatalogue) {
        s.sql += QStringLiteral(" AND k.Material_Nr = a.Material_Nr AND k.Catalogue_Nr = ?");
        s.values.append(filter.catalogue);
    }
    if (!filter.sortField.isEmpty()) {
        // The sort column is one of the fixed names of the sort combo, never a text from outside.
        bool known = filter.sortField == QStringLiteral("Name");
        for (int32_t p = 1; p <= kListedParameters && !known; ++p)
            known = filter.sortField == GetMaterialParameterInfo(p).Key;
        // The check also catches what the database would not: SQLite may take a double-quoted name
        // that matches no column as a plain text and then sort by a constant without any error.
        // The accepted names are all in the select list above.
        if (!known)
            throw DatabaseError(
                QStringLiteral("material list cannot be sorted by \"%1\"").arg(filter.sortField));
        s.sql += QStringLiteral(" ORDER BY ") + QuotedName(filter.sortField);
    }
    return s;
}

std::vector<BrowserColumn> LoadMaterialList(const MaterialListFilter& filter, QSqlQueryModel& model)
{
    ScopedWaitCursor wait;
    const SqlStatementText s
        = MaterialListStatement(filter, DBLookups().HasManufacturerNr1, DBLookups().CurrentLanguage);
    model.setQuery(RunSql(s.sql, s.values, QStringLiteral("Material, Material_Quantity, Material_Language")));
    std::vector<BrowserColumn> columns { { QStringLiteral("Manufacturer_Nr"), QStringLiteral(" "), 12,
                                             QStringLiteral("0.###") },
        { QStringLiteral("Name"), TranslateText(QStringLiteral("Name")), 50, {} } };
    // The range has to match the parameters that MaterialListStatement selects, since each key
    // named here must be a column of the model. The label is the short name with the unit in
    // brackets, taken anew at each call.
    for (int32_t p = 1; p <= kListedParameters; ++p) {
        const MaterialParameterInfo info = GetMaterialParameterInfo(p);
        columns.push_back(
            { info.Key, info.ShortName + QStringLiteral(" [") + QuantityUnitText(info.Quantity) + u']', 11,
                QStringLiteral("0.###") });
    }
    return columns;
}

// Follows the pattern of MaterialListStatement, but the data source is a column of Construction
// itself, so this filter needs no further table. Construction_Nr occurs in each joined table; a
// lookup by name finds the one of s, which is selected first.
SqlStatementText ConstructionListStatement(const ConstructionListFilter& filter, int32_t language)
{
    const bool bySource = filter.dataSource != -1;
    const bool byCatalogue = filter.catalogue != 0;
    SqlStatementText s;
    s.sql = QStringLiteral("SELECT s.*, a.*");
    if (byCatalogue)
        s.sql += QStringLiteral(", k.*");
    s.sql += QStringLiteral(" FROM Construction a, Construction_Language s");
    if (byCatalogue)
        s.sql += QStringLiteral(", Construction_Constructioncatalogue k");
    s.sql += QStringLiteral(" WHERE a.Construction_Nr = s.Construction_Nr AND s.Language_Nr = ?");
    s.values.append(language);
    if (bySource) {
        s.sql += QStringLiteral(" AND a.Datasource_Nr = ?");
        s.values.append(filter.dataSource);
    }
    if (byCatalogue) {
        s.sql += QStringLiteral(" AND k.Construction_Nr = a.Construction_Nr AND k.Catalogue_Nr = ?");
        s.values.append(filter.catalogue);
    }
    if (filter.sortByName)
        s.sql += QStringLiteral(" ORDER BY s.Name");
    return s;
}

std::vector<BrowserColumn> LoadConstructionList(const ConstructionListFilter& filter, QSqlQueryModel& model)
{
    ScopedWaitCursor wait;
    const SqlStatementText s = ConstructionListStatement(filter, DBLookups().CurrentLanguage);
    model.setQuery(RunSql(s.sql, s.values, QStringLiteral("Construction, Construction_Language")));
    return { BrowserColumn { QStringLiteral("Name"), TranslateText(QStringLiteral("Name")), 88, {} } };
}

std::vector<std::unique_ptr<Tdicke>> LoadMaterialThicknesses(int32_t materialNr)
{
    ScopedWaitCursor wait;
    const QString table = QStringLiteral("Material_Thickness");
    QSqlQuery query = RunSql(
        QStringLiteral("SELECT Thickness FROM Material_Thickness WHERE Material_Nr = ? ORDER BY Thickness"),
        { materialNr }, table);
    std::vector<std::unique_ptr<Tdicke>> list;
    while (query.next()) {
        double value = ColumnValue(query, QStringLiteral("Thickness"), table).toDouble(); // [m]
        // The stored value is in metres and has to be converted before it is turned into text. The
        // order comes from the database, which compares numbers; the finished texts would sort
        // "10" before "9".
        if (IsIPUnits())
            value = ConvertUnits(0, false, value);
        auto thickness = std::make_unique<Tdicke>();
        thickness->SetString(0, qstr::FloatToTrimmedText(value, 20, 4, true, SystemDecimalComma()));
        list.push_back(std::move(thickness));
    }
    return list;
}

// Looks for any catalogue of the current data source, whatever its name, so a second call after a
// successful one returns false and creates nothing.
bool EnsureUserCatalog(int kind)
{
    const std::optional<CatalogueTables> t = SelectCatalogueTables(kind);
    if (!t)
        throw NoSuchCatalogue();
    ScopedWaitCursor wait;
    TDBdata& lookups = DBLookups();
    QSqlQuery query
        = RunSql(QStringLiteral("SELECT 1 FROM %1 WHERE Datasource_Nr = ? LIMIT 1").arg(t->catalogue),
            { lookups.CurrentDataSource }, t->catalogue);
    if (query.next())
        return false;
    // Ends the select before Save writes, as an open select can keep a read lock on the SQLite
    // file.
    query.finish();
    // Without the database languages the catalogue would get no name at all.
    if (lookups.Languages.Count() == 0)
        lookups.LoadLanguages();
    TDB_Katalog catalogue(kind);
    const QString name = TranslateText(QStringLiteral("User Defined Catalog"));
    // The same translated name is entered for each language, so the catalogue shows up whichever
    // language is chosen later; the lists join on the language and would leave out one without a
    // name.
    for (int i = 0; i < lookups.Languages.Count(); ++i)
        catalogue.AddLanguageName(lookups.Languages.Item(i)->GetString(1), name);
    int32_t n = 0;
    // Save reports failure through this flag and ErrorText; it is turned into an exception here so
    // that callers have one kind of error to handle.
    bool ok = false;
    catalogue.Save(true, n, ok);
    if (!ok)
        throw DatabaseError(catalogue.ErrorText);
    return true;
}

bool IsDatabaseBusy(const QSqlError& error)
{
    // SQLite's primary codes 5 (SQLITE_BUSY) and 6 (SQLITE_LOCKED); extended codes keep them in the low
    // byte.
    bool number = false;
    // The driver gives the code as text; `number` stays false when it is empty or not a number. An
    // extended code such as 517 is 2 · 256 + 5, so its low byte 5 marks it as busy.
    const int code = error.nativeErrorCode().toInt(&number);
    if (number && ((code & 0xFF) == 5 || (code & 0xFF) == 6))
        return true;
    // Reached when there is no numeric code or a different one; the message then decides.
    return error.databaseText().contains(QLatin1String("database is locked"), Qt::CaseInsensitive)
        || error.databaseText().contains(QLatin1String("database table is locked"), Qt::CaseInsensitive);
}

QString DatabaseBusyText(const QString& file)
{
    // The cause and the advice come before the file's name, which can be long.
    return TranslateFormat(
        QStringLiteral("The database file is busy: another program is writing to it. Materials and "
                       "constructions can be saved once it has finished; if it does not finish, close the "
                       "other program, then save again. File: \"%s\""),
        QDir::toNativeSeparators(file));
}

QString DatabaseLockedText(const QString& file, const QSqlError& error)
{
    // The database's own words are preferred; the general text of the error stands in when the
    // driver gave none, so that the brackets in the message are not left empty.
    const QString reason = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // A start-up message is shown cut to its first characters: the lock and what to do come first.
    return TranslateFormat(
        QStringLiteral("The database file cannot be opened: another program holds it locked (%s). Close the "
                       "other program, then start again. File: \"%s\" (left unchanged)"),
        reason, QDir::toNativeSeparators(file));
}
