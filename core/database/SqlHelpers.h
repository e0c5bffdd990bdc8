// SPDX-License-Identifier: MIT
// Shared SQL helpers of the material database: version, record numbers, probes, lookup lists of data
// sources and catalogues, and the browser lists of materials and constructions.
#pragma once

#include "TLS_Typ.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class DatabaseConnection;
class QSqlQueryModel;
class Tdicke;

// A failed database statement or a table or column the database lacks; the text names the table (and the
// column) and carries the database's own message.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    const QString& Text() const { return m_text; }

private:
    QString m_text;
};

// Whether the database refused a statement because another connection (another program) holds its lock:
// SQLite's "database is locked" (busy) and "database table is locked".
bool IsDatabaseBusy(const QSqlError& error);
// What the user is told when the database file is busy: that another program is writing to it, and what to
// do (wait for it or close it, then try again), then the file `file`.
QString DatabaseBusyText(const QString& file);
// What the user is told when a database file cannot be opened because another program holds its lock
// longer than the driver waits: the lock (the database's own words of `error`), what to do, then the file
// `file` and that it was left as it is. Cause and advice come first, since start-up messages are cut.
QString DatabaseLockedText(const QString& file, const QSqlError& error);

// A catalogue kind other than 0 (materials) or 1 (constructions) where one is required.
class NoSuchCatalogue : public std::invalid_argument {
public:
    NoSuchCatalogue()
        : std::invalid_argument("No such Catalogue")
    {
    }
};

// The connection in use; throws DatabaseError when none is installed or it is closed.
DatabaseConnection& RequireDatabase();
// Prepares the statement, binds the values in order and executes it on the connection in use; throws
// DatabaseError naming `tables` and the database's message. A select is left before its first row.
QSqlQuery RunSql(const QString& sql, const QVariantList& values, const QString& tables);
// The value of a column of the current row; throws DatabaseError naming the table and the column when the
// result has no such column.
QVariant ColumnValue(const QSqlQuery& query, const QString& column, const QString& table);
// A column's value as a text: empty for NULL, numbers in their shortest form with ".".
QString ColumnText(const QSqlQuery& query, const QString& column, const QString& table);
// Whether a table (or view) of the connection in use has the column (PRAGMA table_info).
bool HasColumn(const QString& table, const QString& column);
// A fixed table or column name in double quotes; anything but letters, digits and "_" is refused
// (DatabaseError), so that no text from outside can reach the statement as a name.
QString QuotedName(const QString& name);
// printf-style formatting of one number, always with "." whatever the process locale.
QString FormatNumber(const char* format, double value);

// Shows the wait cursor while alive when a GUI application runs; nothing otherwise.
class ScopedWaitCursor {
public:
    ScopedWaitCursor();
    ~ScopedWaitCursor();
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;

private:
    bool m_active = false;
};

// An owning list of texts, each with a record of unnamed fields: the preset and selection lists of the
// database pages and dialogs.
class LookupList {
public:
    int Count() const { return int(m_items.size()); }
    // The text and record at an index; empty text and nullptr outside the list.
    QString Text(int index) const;
    TLS_Typ* Record(int index) const;
    TLS_Typ& Add(const QString& text, std::unique_ptr<TLS_Typ> record);
    void Clear() { m_items.clear(); }
    QStringList Texts() const;

private:
    struct Item {
        QString text;
        std::unique_ptr<TLS_Typ> record;
    };
    std::vector<Item> m_items;
};

// The 32-bit integer field of the record at the index; −1 outside the list.
int32_t GetObjectField(int index, int field, const LookupList& list);
// The last index whose record's 32-bit integer field equals the value; −1 when none.
int FindObjectByField(int32_t value, int field, const LookupList& list);

// Reads "AA_Info": the version is "Version_Nr" of the last row, and from version 20 on the stock number
// is "Stock_Nr" (below 20 it stays as passed in). An empty table leaves both at −1.
void ReadDBVersion(int32_t& version, int32_t& stockNumber);
// The number of a new record: one below the smallest key and at most −1 (−1 for an empty table); in the
// super-user mode one above the largest key and at least 1 (1 for an empty table).
int32_t NewRecordNumber(const QString& table, const QString& key);
// True when at least one row has key = n.
bool SelectCount(const QString& table, const QString& key, int32_t n);
// Deletes the rows with key = n from the table the connection writes.
void DeleteRecords(const QString& table, const QString& key, int32_t n);
void DeleteMaterialDataSource(int32_t materialNr, int32_t dataSource);

// Row of the model whose key column equals the value; −1 when none.
int LocateRecord(const QSqlQueryModel& model, const QString& key, const QVariant& value);
// For a model with more than one row: the field's integer value in the row after `row`, or in the row
// before when `row` is the last; −1 for an empty model or a single row.
int32_t QueryNeighbourValue(const QString& field, const QSqlQueryModel& model, int row);

// The tables of one catalogue kind (0 materials, 1 constructions).
struct CatalogueTables {
    QString catalogue; // "Materialcatalogue"
    QString catalogueNames; // "Materialcatalogue_Language"
    QString assignment; // "Material_Materialcatalogue"
    QString item; // "Material"
    QString itemNames; // "Material_Language"
    QString itemKey; // "Material_Nr"
};
// Empty for any other kind.
std::optional<CatalogueTables> SelectCatalogueTables(int kind);

// Record "DB_DataSource": field 0 the data source number; text: its name.
LookupList LoadDataSourceList();
// Records "DB_Catalog": field 0 data source, field 1 catalogue number, field 2 assigned. Without the flag
// the list starts with "All Catalogs" (data source −1, catalogue 0). Throws NoSuchCatalogue for a kind
// other than 0 or 1.
LookupList LoadCatalogueList(bool currentSourceOnly, int kind);
// The catalogues of the current data source, those holding item n marked assigned.
LookupList LoadCatalogueAssignment(int kind, int32_t n);

// One visible column of a browser list: the model's column name, the translated label, the display width
// in characters and a number format ("0.###"; empty for texts).
struct BrowserColumn {
    QString field;
    QString label;
    int width = 0;
    QString displayFormat;
};

// The catalogue list of the current language in the model; visible: "Name" (width 70).
std::vector<BrowserColumn> FillCatalogueCombo(int kind, bool sortByName, QSqlQueryModel& model);

// What the material browser's combos chose: data source (−1 all), catalogue (0 all), sort column (empty
// for none; else "Name" or the key of material parameter 1 to 5) and calculable materials only.
struct MaterialListFilter {
    int32_t dataSource = -1;
    int32_t catalogue = 0;
    QString sortField;
    bool calculableOnly = false;
};
struct SqlStatementText {
    QString sql;
    QVariantList values;
};
// The statement of the material list; joins only the tables that the filter needs.
SqlStatementText MaterialListStatement(
    const MaterialListFilter& filter, bool hasManufacturerNr1, int32_t language);
// Fills the model; visible: "Manufacturer_Nr", "Name" and the columns of material parameters 1 to 5.
std::vector<BrowserColumn> LoadMaterialList(const MaterialListFilter& filter, QSqlQueryModel& model);

struct ConstructionListFilter {
    int32_t dataSource = -1;
    int32_t catalogue = 0;
    bool sortByName = true;
};
SqlStatementText ConstructionListStatement(const ConstructionListFilter& filter, int32_t language);
// Fills the model; visible: "Name" (width 88).
std::vector<BrowserColumn> LoadConstructionList(const ConstructionListFilter& filter, QSqlQueryModel& model);

// The thicknesses stored for a material, rising, in the current unit system with the system's decimal
// separator.
std::vector<std::unique_ptr<Tdicke>> LoadMaterialThicknesses(int32_t materialNr);

// Creates the user catalogue ("User Defined Catalog" in every language) of the current data source when
// it has no catalogue of the kind yet. True when one was created.
bool EnsureUserCatalog(int kind);
