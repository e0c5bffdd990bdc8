// SPDX-License-Identifier: MIT
// Material record persistence: database rows, the material XML element, the exchange file and the older
// field-table formats.
#include "DatabaseConnection.h"
#include "FieldText.h"
#include "FileBounds.h"
#include "FileRoutines.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "SqlHelpers.h"
#include "TDB_Material.h"
#include "TDocFile.h"
#include "TPTFiler.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QBuffer>
#include <QDomDocument>
#include <QSqlError>
#include <QSqlRecord>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// Table names used both in the SQL and as the label passed along with a query or column read. The
// rows of these tables belong together through the number in Material_Nr.
const QString kMaterialTable = QStringLiteral("Material");
const QString kLanguageTable = QStringLiteral("Material_Language");
const QString kQuantityTable = QStringLiteral("Material_Quantity");
const QString kFunctionTable = QStringLiteral("Material_Materialfunction");
const QString kSourceTable = QStringLiteral("Material_Datasource");
const QString kKey = QStringLiteral("Material_Nr");

// Fields of a language entry: 0 language name, 1 name, 2 information text.
constexpr int kEntryName = 1;
// These positions must match the order in which ReadLanguageTexts adds the two fields.
constexpr int kEntryInfo = 2;

// Quantity numbers for values that are handled outside the loop over the material parameters:
// built-in moisture, design conductivity and the unit shown for the drying factor.
constexpr int32_t kQWaterContent = 6;
constexpr int32_t kQConductivity = 4;
constexpr int32_t kQDiffusionResistance = 5;

// The generation flags by function, with their "Material" columns.
struct GenerationColumn {
    // Index of the function in UserTables, from 1 to 7.
    int function;
    const char* column;
};
// Functions 5 and 7 have no column, so their flags are neither read from nor written to the
// database; the XML carries the flags of all seven.
constexpr GenerationColumn kGenerationColumns[]
    = { { 1, "Gener_F1" }, { 2, "Gener_F2" }, { 3, "Gener_F3" }, { 4, "Gener_F4" }, { 6, "Gener_F6" } };

// The "Scalar" elements of the XML: id and the material parameter behind it (0: the drying factor, a
// constant 10 that is written for older readers and ignored on reading).
struct ScalarId {
    // The number in the XML's "id" attribute, by which ReadXML finds the parameter again.
    int id;
    int parameter;
};
// The ids part from the parameter numbers after 6, so they must be looked up and not computed: id
// 9 is parameter 7, id 12 is parameter 9, id 15 is parameter 11. Ids already in use must keep
// their meaning, or existing files would load values into the wrong fields.
constexpr ScalarId kScalarIds[] = { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 }, { 6, 6 }, { 9, 7 },
    { 10, 8 }, { 11, 0 }, { 12, 9 }, { 13, 13 }, { 14, 10 }, { 15, 11 } };

// Decimals of a parameter's text read from the database: the small quantities of parameters 8 and 10
// need seven.
int32_t ParameterDecimals(int parameter)
{
    // The result serves twice in LoadFromDB: for the SI text of the field and again for its text
    // after the switch to IP.
    return (parameter == 8 || parameter == 10) ? 7 : 4;
}

QString TrimmedText(double value, int32_t width, int32_t decimals)
{
    // Writes the system's decimal sign. TextToSI turns a comma back into a point, so such a text
    // can be read again under either setting.
    return qstr::FloatToTrimmedText(value, width, decimals, true, SystemDecimalComma());
}

// LoadFromDB formats a stored coordinate with this when it adds the point and once more when it
// checks whether that point has changed since. Both must give the same text, so a different format
// in one place would break the comparison.
QString PointText(double value)
{
    return qstr::FloatToAutoText(value, 14, 8, true, false, SystemDecimalComma(), 0.0001, 1e7);
}

// A number text of the current system ("," read as ".") as an SI value; nothing for an empty text or
// one that is no number.
std::optional<double> TextToSI(int32_t quantity, const QString& text)
{
    // "0,5" and " 0.5 " both arrive at the number reader as "0.5".
    const std::string s = CommaToPoint(text.trimmed().toStdString());
    double value = 0.0;
    // Infinity and NaN are refused as well, so they cannot reach the database by way of a text.
    if (s.empty() || !ReadNumberText(s, value) || !std::isfinite(value))
        return std::nullopt;
    // The conversion depends on the unit system in force at the time of the call, so the text must
    // have been written in that same system.
    return CurrentToSI(quantity, value);
}

// An unreadable text gives a null that still has the type double, which binds as SQL NULL in a
// statement.
QVariant SIValueOrNull(int32_t quantity, const QString& text)
{
    const std::optional<double> value = TextToSI(quantity, text);
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}

// Lets LoadFromDB pass over a column that the query does not return, where the field then keeps
// its value.
bool HasResultColumn(const QSqlQuery& query, const QString& column)
{
    return query.record().indexOf(column) >= 0;
}

// The content goes in as a text node, so characters such as "<" and "&" are escaped when the
// document is written. The returned element refers to the same node that was appended, so changes
// to it still reach the document.
QDomElement AddTextElement(QDomElement& parent, const QString& name, const QString& text)
{
    QDomDocument doc = parent.ownerDocument();
    QDomElement child = doc.createElement(name);
    child.appendChild(doc.createTextNode(text));
    parent.appendChild(child);
    return child;
}

// ReadXML compares with "true" regardless of case, so these spellings are read back correctly.
QString BoolText(bool on)
{
    return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The notes of a material hold their line breaks as CR LF whatever they were read from: a database made
// on this platform stores bare LF, and a material read from the database must compare equal to itself
// after passing through the project file.
QString CrLfLineBreaks(QString text)
{
    // Carriage returns go first, which makes a second pass harmless: "a\r\nb" becomes "a\nb" and
    // then "a\r\nb" again. Without this step it would grow to "a\r\r\nb". A lone carriage return
    // is dropped.
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// Reads an integer element's text: decimal, or hexadecimal after "$" (the colour). An absent element is
// nothing; a present one that is no number throws.
std::optional<int32_t> ReadIntElement(
    const QDomElement& parent, const QString& name, const QString& sourceName, bool hexadecimal)
{
    const QDomElement e = parent.firstChildElement(name);
    if (e.isNull())
        return std::nullopt;
    std::string text = e.text().trimmed().toStdString();
    int base = 10;
    // The "$" counts as a prefix just for the colour; in the other elements it makes the text
    // invalid.
    if (hexadecimal && !text.empty() && text.front() == '$') {
        text.erase(0, 1);
        base = 16;
    }
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.erase(0, 1);
    }
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // The value is read into 64 bits, so that a colour above the signed 32-bit range, such as
    // 4278190335, still fits.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    // from_chars stops at the first character it cannot use, so "12x" gives 12 with `ptr` before
    // `end`; that comparison is what rejects trailing text. The last condition refuses numbers
    // that need more than 32 bits.
    if (text.empty() || ec != std::errc() || ptr != end || value > int64_t(UINT32_MAX)) {
        throw EFilerError(
            QStringLiteral("\"%1\" is not a valid integer value (element \"%2\" of the material, "
                           "file \"%3\")")
                .arg(e.text(), name, sourceName));
    }
    if (negative)
        value = -value;
    // A colour is an unsigned 32-bit pattern; keep its bits.
    if (value > INT32_MAX || value < INT32_MIN)
        value = int64_t(int32_t(uint32_t(value)));
    // For example, "$ff0000ff" is read as 4278190335 and returned as -16776961, which has the same
    // 32 bits. WriteXML casts back to unsigned and writes "$ff0000ff" again.
    return int32_t(value);
}

// Inserts a new record's row, or updates an existing record's row in the user's file.
void WriteMaterialRow(
    bool isNew, const QString& table, int32_t n, const QStringList& columns, const QVariantList& values)
{
    // `columns` and `values` must have the same length and order, because values are bound by
    // position. Failures are thrown, and the transaction opened by SaveToDB then undoes the rows
    // already written.
    DatabaseConnection& db = RequireDatabase();
    QStringList quoted;
    for (const QString& c : columns)
        quoted.append(QuotedName(c));
    // For a new record the number must be among the values, since `n` takes part in the UPDATE
    // below and not here.
    if (isNew) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks.append(QStringLiteral("?"));
        RunSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(db.WriteTable(table), quoted.join(QStringLiteral(", ")),
                       marks.join(QStringLiteral(", "))),
            values, table);
        return;
    }
    QStringList assignments;
    for (const QString& c : quoted)
        assignments.append(c + QStringLiteral(" = ?"));
    // The number for the WHERE clause is bound last, after the assignments, as its placeholder is
    // the last in the statement.
    QVariantList bound = values;
    bound.append(n);
    QSqlQuery update = RunSql(QStringLiteral("UPDATE %1 SET %2 WHERE Material_Nr = ?")
                                  .arg(db.WriteTable(table), assignments.join(QStringLiteral(", "))),
        bound, table);
    // An UPDATE that matches no row is no SQL error. Without this check the save would report
    // success with nothing stored.
    if (update.numRowsAffected() == 0)
        throw DatabaseError(
            QStringLiteral("table %1: material %2 has no row in the user's database").arg(table).arg(n));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Language texts

void TDB_Material::ReadLanguageTexts(TLS_Typ& entry, const QSqlQuery* row)
{
    // The order of these two calls fixes the positions: the language name is field 0, so the name
    // becomes field 1 and the information text field 2.
    entry.AddUnnamedTypedField(lkText, 70);
    entry.AddUnnamedTypedField(lkText, 5000);
    // Without a row the entry still gets both fields, left empty, so later reads by position find
    // them.
    if (row == nullptr)
        return;
    entry.SetString(kEntryName, ColumnText(*row, QStringLiteral("Name"), kLanguageTable));
    entry.SetString(kEntryInfo, ColumnText(*row, QStringLiteral("Info_Text"), kLanguageTable));
}

// Supplies pairs of column name and text; the column names must be the ones ReadLanguageTexts
// reads.
void TDB_Material::WriteLanguageTexts(const TLS_Typ& entry, LanguageColumns& columns) const
{
    columns.emplace_back(QStringLiteral("Name"), entry.GetString(kEntryName));
    columns.emplace_back(QStringLiteral("Info_Text"), entry.GetString(kEntryInfo));
}

// ---------------------------------------------------------------------------------------------------
// Database

void TDB_Material::LoadFromDB(int32_t n)
{
    // Loading has two stages. First the rows are read as SI texts within an SI scope; then, if the
    // program shows IP units, the texts are converted and replaced by conversions of the full
    // stored numbers. The language entries come first because the name and the information text
    // are taken from them further down.
    ScopedWaitCursor wait;
    LoadLanguageTexts(kLanguageTable, kKey, n);
    // One stored number at full precision, kept beside its rounded text so that the IP text can be
    // made from the number itself.
    struct LoadedValue {
        int field;
        int32_t quantity;
        double si;
        int32_t decimals; // of the field's conversion into IP
    };
    std::vector<LoadedValue> loadedSI;
    // Emptied first, so that no value of a previously loaded material remains for a column that is
    // NULL or absent this time.
    LoadedSIValues.clear();
    // The functions' points as the database holds them (SI), by function.
    std::map<int, std::vector<std::pair<double, double>>> loadedPoints;

    {
        // Database values are SI: read them as SI texts and convert afterwards.
        UnitSystemScope si(0);

        QSqlQuery material
            = RunSql(QStringLiteral("SELECT * FROM Material WHERE Material_Nr = ?"), { n }, kMaterialTable);
        // Without a row for this number the fields in this block keep what they held, while the
        // function tables below are emptied and refilled in either case.
        if (material.next()) {
            SetLongInt(fColour, ColumnValue(material, QStringLiteral("Color"), kMaterialTable).toInt());
            // The flags are set before GenerateFunctions runs at the end of the block.
            for (const GenerationColumn& g : kGenerationColumns)
                SetFunctionGenerated(g.function,
                    ColumnValue(material, QString::fromLatin1(g.column), kMaterialTable).toInt() != 0);
            SetBoolean(
                fIsProduct, ColumnValue(material, QStringLiteral("IsProduct"), kMaterialTable).toInt() != 0);
            SetLongInt(fMaterialNr, ColumnValue(material, kKey, kMaterialTable).toInt());
            const QVariant manufacturer
                = ColumnValue(material, QStringLiteral("Manufacturer_Nr"), kMaterialTable);
            // NULL becomes -1 here and for the two dates below, which keeps "not given" apart from
            // a stored 0.
            SetLongInt(fManufacturerNr, manufacturer.isNull() ? -1 : manufacturer.toInt());
            SetString(fProductInfo, ColumnText(material, QStringLiteral("ProductInfo"), kMaterialTable));
            const QVariant entry = ColumnValue(material, QStringLiteral("Date"), kMaterialTable);
            SetDouble(fEntryDate, entry.isNull() ? -1.0 : entry.toDouble());
            const QVariant update = ColumnValue(material, QStringLiteral("Update"), kMaterialTable);
            SetDouble(fUpdateDate, update.isNull() ? -1.0 : update.toDouble());
            // Positive numbers are stock materials; WriteToDB uses the same test when it refuses
            // to change them.
            SetBoolean(fLocked, n > 0);
        }

        QSqlQuery language = RunSql(
            QStringLiteral("SELECT * FROM Material_Language WHERE Material_Nr = ? AND Language_Nr = ?"),
            { n, DBLookups().CurrentLanguage }, kLanguageTable);
        if (language.next()) {
            // A manufacturer or product text in the language row takes precedence over the one in
            // "Material", but just when it holds something: NULL, 0 or an empty text leaves the
            // earlier value in place.
            if (HasResultColumn(language, QStringLiteral("Manufacturer_Nr1"))) {
                const QVariant v = language.value(QStringLiteral("Manufacturer_Nr1"));
                if (!v.isNull() && v.toInt() > 0 && v.toInt() != GetLongInt(fManufacturerNr))
                    SetLongInt(fManufacturerNr, v.toInt());
            }
            if (HasResultColumn(language, QStringLiteral("ProductInfo1"))) {
                const QVariant v = language.value(QStringLiteral("ProductInfo1"));
                if (!v.isNull() && !v.toString().isEmpty() && v.toString() != GetString(fProductInfo))
                    SetString(fProductInfo, v.toString());
            }
        }

        QSqlQuery quantity = RunSql(
            QStringLiteral("SELECT * FROM Material_Quantity WHERE Material_Nr = ?"), { n }, kQuantityTable);
        if (quantity.next()) {
            // An absent column leaves the field alone, a NULL empties it, and a number is stored
            // both as rounded text and at full precision. `width` and `decimals` shape the SI
            // text.
            auto readColumn
                = [&](int field, int32_t quantityId, const QString& column, int32_t width, int32_t decimals) {
                      if (!HasResultColumn(quantity, column))
                          return;
                      const QVariant v = quantity.value(column);
                      SetString(field, v.isNull() ? QString() : TrimmedText(v.toDouble(), width, decimals));
                      if (!v.isNull()) {
                          // The switch converts the parameters with their own decimals, the other two
                          // fields with four.
                          loadedSI.push_back({ field, quantityId, v.toDouble(),
                              field == fBuiltInMoisture || field == fDesignConductivity ? 4 : decimals });
                          // Unlike `loadedSI`, this member outlives the load.
                          LoadedSIValues[field] = v.toDouble();
                      }
                  };
            // The same ten parameters, with the same column names from GetMaterialParameterInfo,
            // are written by WriteToDB. Changing one loop without the other would lose a value on
            // saving.
            for (int p = 1; p <= 10; ++p) {
                const MaterialParameterInfo info = GetMaterialParameterInfo(p);
                readColumn(info.Field, info.Quantity, info.Key, 10, ParameterDecimals(p));
            }
            readColumn(fBuiltInMoisture, kQWaterContent, QStringLiteral("Typical_Water_Content"), 9, 3);
            readColumn(fDesignConductivity, kQConductivity,
                QStringLiteral("Thermal_Conductivity_DesignValue"), 9, 3);
        }

        // UserTables is indexed by function number, so its entries 1 to 7 are the ones in use.
        for (int f = 1; f <= 7; ++f) {
            TKolekcjaWartosci_Typ& table = UserTables[f];
            table.ClearItems();
            QSqlQuery points
                = RunSql(QStringLiteral("SELECT * FROM Material_Materialfunction WHERE Material_Nr = ? "
                                        "AND Function_Nr = ? ORDER BY Value_X"),
                    { n, f }, kFunctionTable);
            // Counts from 1, as the reference point position does.
            int position = 0;
            while (points.next()) {
                ++position;
                const double x = ColumnValue(points, QStringLiteral("Value_X"), kFunctionTable).toDouble();
                const double y = ColumnValue(points, QStringLiteral("Value_Y"), kFunctionTable).toDouble();
                table.AddPoint(PointText(x), PointText(y));
                // Added in step with the table's points, so index i in both means the same point.
                // The IP pass below relies on this.
                loadedPoints[f].emplace_back(x, y);
                // The reference point of the temperature function is the one at 10 °C exactly.
                if (f == 6 && x == 10.0)
                    SetLongInt(fReferencePointPosition, position);
            }
        }
        // The temperature function keeps at least one row, and the reference position points at
        // it. The row is empty, so WriteToDB skips it on saving.
        if (UserTables[6].Count() == 0) {
            UserTables[6].AddPoint(QString(), QString());
            SetLongInt(fReferencePointPosition, 1);
        }
        EnsureFunctionTables();

        const int index = DBLookups().LanguageIndex(-1);
        // Without an entry for this index, the name and the information text stay as they were.
        if (const TLS_Typ* entry = Language.Item(index)) {
            SetString(fName, entry->GetString(kEntryName));
            SetString(fInfo, CrLfLineBreaks(entry->GetString(kEntryInfo)));
        }
        // Runs inside the SI scope, where the field texts are still SI numbers.
        GenerateFunctions();
    }
    // The SI scope has ended here, so the test sees the program's own unit system again. In SI the
    // texts read above are already final.
    if (IsIPUnits()) {
        // Converts everything first, including points that the generation made. The loops below
        // then improve just the texts for which a stored number is known.
        ConvertUnits();
        // Every number shows the value the database holds, converted whole: not the SI text of the field's
        // digits converted (1.0325 kg/m³ read as "1.032" would show as 0.064426 lb/ft³, where its function
        // point shows 0.064457), and a value stored from a short IP text (0.000017 lb/in²s^0.5 is
        // 0.011952182... kg/m²s^0.5) as that text again.
        for (const LoadedValue& loaded : loadedSI)
            if (const std::optional<QString> text
                = TextFromSI(loaded.quantity, loaded.si, 10, loaded.decimals))
                SetString(loaded.field, *text);
        // A point keeps what the generation anchored on it (a dry value); the others show the stored value
        // converted whole (0.55 lb/ft³ typed in IP is 0.55 again, not 0.550003).
        constexpr int32_t kPointDecimals = 4; // as the conversion of the functions' points writes them
        // Functions without stored points do not appear in this map and keep the result of the
        // plain conversion.
        for (const auto& [function, points] : loadedPoints) {
            TKolekcjaWartosci_Typ& table = UserTables[function];
            // Both bounds are needed because the generation may have left the table with a
            // different number of points than was read.
            for (size_t i = 0; i < points.size() && int(i) < table.Count(); ++i) {
                TXY& point = *table.Point(int(i));
                for (const bool yAxis : { false, true }) {
                    const double si = yAxis ? points[i].second : points[i].first;
                    const QString read = PointText(si);
                    const QString now = yAxis ? point.Y() : point.X();
                    // Recomputes what the plain conversion makes of the text that was read. If the
                    // point shows something else, it no longer holds the stored value and is left
                    // alone. Where no conversion applies, the text itself is the expected one.
                    if (now != ConvertFunctionText(function, yAxis, read, TXY::kTextSize).value_or(read))
                        continue;
                    const std::optional<QString> text = TextFromSI(
                        FunctionAxisQuantity(function, yAxis), si, TXY::kTextSize, kPointDecimals);
                    // Without a conversion for this axis, the text that is there stays.
                    if (!text)
                        continue;
                    if (yAxis)
                        point.SetY(*text);
                    else
                        point.SetX(*text);
                }
            }
        }
        // Repeated because the parameters have just received more exact texts, and generated
        // functions must follow those and not the rounded ones.
        GenerateFunctions();
    }
}

// The caller's `n` and the record's own number change after a successful commit and not before. On
// a DatabaseError `ok` is false, ErrorText holds the reason and both numbers are as they were.
// Other exceptions pass through to the caller, after the rollback.
void TDB_Material::SaveToDB(bool isNew, int32_t& n, bool& ok)
{
    ok = true;
    try {
        DatabaseConnection& db = RequireDatabase();
        // One transaction for the whole save: a failure at any row leaves the database as it was.
        QSqlDatabase transactionDb = db.Database();
        // Begun before the guard below exists, so a transaction that could not start is not rolled
        // back.
        if (!transactionDb.transaction())
            throw DatabaseError(QStringLiteral("transaction: ") + transactionDb.lastError().text());
        // The destructor runs however the block is left, also for exceptions that the catch below
        // does not handle.
        struct Rollback {
            QSqlDatabase& database;
            bool done = false;
            ~Rollback()
            {
                if (!done)
                    database.rollback();
            }
        } rollback { transactionDb };

        const int32_t number = WriteToDB(isNew, n);
        if (!transactionDb.commit())
            throw DatabaseError(QStringLiteral("commit: ") + transactionDb.lastError().text());
        // Set after the commit, so a failed commit still leads to a rollback.
        rollback.done = true;
        n = number;
        SetLongInt(fMaterialNr, number);
    } catch (const DatabaseError& error) {
        ok = false;
        ErrorText = error.Text();
    }
}

QVariant TDB_Material::StoredSIValue(int field, int32_t quantity) const
{
    // An exact SI value is preferred to the field's text, which has been rounded for display and
    // would lose digits on the way back.
    const auto exact = ExactSIValues.find(field);
    if (exact != ExactSIValues.end())
        return QVariant(exact->second);
    // Without an exact value the text is read in the current unit system; an empty or unreadable
    // one is stored as NULL.
    return SIValueOrNull(quantity, GetString(field));
}

// Meant to run inside the transaction of SaveToDB, since it writes several tables one after
// another and reports failure by throwing. Returns the number the material was stored under, which
// for a new record differs from `n`.
int32_t TDB_Material::WriteToDB(bool isNew, int32_t n)
{
    {
        DatabaseConnection& db = RequireDatabase();
        // Applies to updates alone: a stock material may still be saved as a new record, because
        // it then gets a number of its own.
        if (!isNew && n > 0 && !db.SuperUserMode()) {
            throw DatabaseError(TranslateText(QStringLiteral("Stock materials cannot be changed."))
                + QStringLiteral(" (material %1)").arg(n));
        }
        // Velm_Mat: whether the material passes the full check of the calculation path.
        bool calculable = false;
        {
            // The check runs on a copy, so whatever it does to the tables or fields does not end
            // up in the record being saved.
            TDB_Material probe;
            KopiujNaP(probe);
            calculable = probe.Validate(false, false, false);
        }

        const int32_t source = DBLookups().CurrentDataSource;
        int32_t number = n;
        if (isNew) {
            // The number passed in is replaced here, and the rows below are written under the new
            // one.
            number = NewRecordNumber(kMaterialTable, kKey);
            QSqlQuery present = RunSql(
                QStringLiteral(
                    "SELECT 1 FROM Material_Datasource WHERE Material_Nr = ? AND Datasource_Nr = ? LIMIT 1"),
                { number, source }, kSourceTable);
            // The link between material and data source is added just once, even if a row for this
            // pair already exists.
            if (!present.next())
                RunSql(QStringLiteral("INSERT INTO %1 (Material_Nr, Datasource_Nr) VALUES (?, ?)")
                           .arg(db.WriteTable(kSourceTable)),
                    { number, source }, kSourceTable);
        }

        // "Material": the columns this record writes.
        {
            // Names and values are built side by side; a column added here needs its value at the
            // same place in the other list.
            QStringList columns { kKey, QStringLiteral("Datasource_Nr"), QStringLiteral("Color") };
            QVariantList values { number, source, GetLongInt(fColour) };
            for (const GenerationColumn& g : kGenerationColumns) {
                columns.append(QString::fromLatin1(g.column));
                values.append(IsFunctionGenerated(g.function) ? 1 : 0);
            }
            columns.append(QStringLiteral("Velm_Mat"));
            values.append(calculable ? 1 : 0);
            WriteMaterialRow(isNew, kMaterialTable, number, columns, values);
        }

        // "Material_Quantity" in SI; null for an empty text or one that is no number.
        {
            // The key is included for an update too, where it merely sets the number the row
            // already has.
            QStringList columns { kKey };
            QVariantList values { number };
            for (int p = 1; p <= 10; ++p) {
                const MaterialParameterInfo info = GetMaterialParameterInfo(p);
                columns.append(info.Key);
                values.append(StoredSIValue(info.Field, info.Quantity));
            }
            columns.append(QStringLiteral("Typical_Water_Content"));
            values.append(StoredSIValue(fBuiltInMoisture, kQWaterContent));
            WriteMaterialRow(isNew, kQuantityTable, number, columns, values);
        }

        SaveLanguageTexts(isNew, kLanguageTable, number, kKey);

        // The stored tables, not the calculation tables: those carry the extension points of the
        // calculation path or are empty after a failed check.
        DeleteRecords(kFunctionTable, kKey, number);
        const QString insertPoint = QStringLiteral(
            "INSERT INTO %1 (Material_Nr, Function_Nr, Value_X, Value_Y) VALUES (?, ?, ?, ?)")
                                        .arg(db.WriteTable(kFunctionTable));
        // The old points have been deleted as a whole, so points removed by the user vanish as
        // well. If an insert fails, the rollback brings the old ones back.
        for (int f = 1; f <= 7; ++f) {
            const TFunctionInfo info = GetFunctionInfo(f);
            const TKolekcjaWartosci_Typ& table = UserTables[f];
            // Exact points carry no link to the rows of the table except their position. They are
            // used when both counts agree; with, say, five exact points and six rows, all six are
            // read from their texts instead.
            const auto exact = ExactSIPoints.find(f);
            const bool exactPoints
                = exact != ExactSIPoints.end() && int(exact->second.size()) == table.Count();
            for (int i = 0; i < table.Count(); ++i) {
                const std::optional<double> x = exactPoints ? exact->second[size_t(i)].first
                                                            : TextToSI(info.XQuantity, table.Point(i)->X());
                const std::optional<double> y = exactPoints ? exact->second[size_t(i)].second
                                                            : TextToSI(info.YQuantity, table.Point(i)->Y());
                // An empty point (the placeholder of an empty table) is no row.
                if (!x || !y)
                    continue;
                // A row needs both coordinates, so a half-filled point is not stored either.
                RunSql(insertPoint, { number, f, *x, *y }, kFunctionTable);
            }
        }

        return number;
    }
}

// ---------------------------------------------------------------------------------------------------
// Material XML

void TDB_Material::WriteXML(QDomElement& element) const
{
    // Numbers are written as the texts in the fields, in whatever unit system is current. The
    // element itself does not say which; SaveToXMLFile records that on the root of a material
    // file.
    element.setAttribute(QStringLiteral("version"), 2);
    element.setAttribute(QStringLiteral("dbID"), GetLongInt(fMaterialNr));
    AddTextElement(element, QStringLiteral("Name"), GetString(fName));
    AddTextElement(element, QStringLiteral("Info"), CrLfLineBreaks(GetString(fInfo)));
    // Cast to unsigned so that a colour held as a negative number is written as its plain bit
    // pattern, which ReadIntElement turns back.
    AddTextElement(element, QStringLiteral("Color"),
        QStringLiteral("$") + QString::number(uint32_t(GetLongInt(fColour)), 16));
    AddTextElement(
        element, QStringLiteral("Func6ReadOnlyIndex"), QString::number(GetLongInt(fReferencePointPosition)));
    AddTextElement(element, QStringLiteral("IsProduct"), BoolText(GetBoolean(fIsProduct)));
    AddTextElement(element, QStringLiteral("ManufacturerID"), QString::number(GetLongInt(fManufacturerNr)));
    AddTextElement(element, QStringLiteral("ProductWebLink"), GetString(fProductInfo));
    AddTextElement(element, QStringLiteral("DateDB"), DateTimeToText(GetDouble(fEntryDate)));
    AddTextElement(element, QStringLiteral("UpdateDB"), DateTimeToText(GetDouble(fUpdateDate)));
    AddTextElement(element, QStringLiteral("IsLocked"), BoolText(GetBoolean(fLocked)));

    QDomDocument doc = element.ownerDocument();
    QDomElement scalars = doc.createElement(QStringLiteral("Scalars"));
    // Counts the drying factor too, which has no field behind it.
    scalars.setAttribute(QStringLiteral("Count"), int(std::size(kScalarIds)));
    for (const ScalarId& s : kScalarIds) {
        QDomElement scalar = doc.createElement(QStringLiteral("Scalar"));
        scalar.setAttribute(QStringLiteral("id"), s.id);
        if (s.parameter == 0) {
            scalar.setAttribute(QStringLiteral("name"), TranslateText(QStringLiteral("Drying Factor")));
            scalar.setAttribute(QStringLiteral("unit"), QuantityUnitText(kQDiffusionResistance));
            scalar.setAttribute(QStringLiteral("value"), QStringLiteral("10"));
        } else {
            // Name and unit are there for people and other readers. ReadXML goes by the id and
            // takes the value.
            const MaterialParameterInfo p = GetMaterialParameterInfo(s.parameter);
            scalar.setAttribute(QStringLiteral("name"), p.LongName);
            scalar.setAttribute(QStringLiteral("unit"), QuantityUnitText(p.Quantity));
            scalar.setAttribute(QStringLiteral("value"), GetString(p.Field));
            // The text a unit switch made the value from, which a switch back gives again.
            if (const std::optional<SwitchedFromText> from = TextSwitchedFrom(p.Field))
                WriteSwitchedFromAttribute(scalar, QStringLiteral("value"), *from);
        }
        scalars.appendChild(scalar);
    }
    element.appendChild(scalars);

    QDomElement functions = doc.createElement(QStringLiteral("Functions"));
    // All seven functions are written, including empty ones, so that loading the file also empties
    // the tables of an existing record.
    for (int f = 1; f <= 7; ++f) {
        const TFunctionInfo info = GetFunctionInfo(f);
        const TKolekcjaWartosci_Typ& table = UserTables[f];
        QDomElement function = doc.createElement(QStringLiteral("Function"));
        function.setAttribute(QStringLiteral("id"), f);
        function.setAttribute(QStringLiteral("name"), info.Title);
        function.setAttribute(QStringLiteral("version"), 1);
        AddTextElement(function, QStringLiteral("Generated"), BoolText(IsFunctionGenerated(f)));
        AddTextElement(function, QStringLiteral("GenerationMode"), QString::number(table.GenerationMode));
        QDomElement items = doc.createElement(QStringLiteral("Items"));
        items.setAttribute(QStringLiteral("Count"), table.Count());
        items.setAttribute(QStringLiteral("version"), 2);
        items.setAttribute(QStringLiteral("xunit"), info.XInfo.m_unitText);
        items.setAttribute(QStringLiteral("yunit"), info.YInfo.m_unitText);
        for (int i = 0; i < table.Count(); ++i) {
            QDomElement item = doc.createElement(QStringLiteral("Item"));
            // Counts from 1. ReadXML ignores it, as well as "Count", and takes the points in
            // document order.
            item.setAttribute(QStringLiteral("Index"), i + 1);
            item.setAttribute(QStringLiteral("x"), table.Point(i)->X());
            item.setAttribute(QStringLiteral("y"), table.Point(i)->Y());
            // A point numbers its coordinates 0 for x and 1 for y; each can carry the text it had
            // before a unit switch.
            for (const int field : { 0, 1 })
                if (const std::optional<SwitchedFromText> from = table.Point(i)->TextSwitchedFrom(field))
                    WriteSwitchedFromAttribute(
                        item, field == 0 ? QStringLiteral("x") : QStringLiteral("y"), *from);
            items.appendChild(item);
        }
        function.appendChild(items);
        functions.appendChild(function);
    }
    element.appendChild(functions);
}

void TDB_Material::ReadXML(const QDomElement& element, const QString& sourceName)
{
    // The integer elements first, so that a bad one leaves the record untouched.
    const std::optional<int32_t> colour = ReadIntElement(element, QStringLiteral("Color"), sourceName, true);
    const std::optional<int32_t> reference
        = ReadIntElement(element, QStringLiteral("Func6ReadOnlyIndex"), sourceName, false);
    const std::optional<int32_t> manufacturer
        = ReadIntElement(element, QStringLiteral("ManufacturerID"), sourceName, false);

    // A missing or unreadable "dbID" leaves the record's number unchanged.
    bool idOk = false;
    const int32_t id = element.attribute(QStringLiteral("dbID")).toInt(&idOk);
    if (idOk)
        SetLongInt(fMaterialNr, id);
    // Keeps an absent element apart from an empty one: the first leaves the field as it is, the
    // second clears it.
    auto text = [&](const QString& name) -> std::optional<QString> {
        const QDomElement e = element.firstChildElement(name);
        return e.isNull() ? std::nullopt : std::optional<QString>(e.text());
    };
    if (auto v = text(QStringLiteral("Name")))
        SetString(fName, *v);
    if (auto v = text(QStringLiteral("Info")))
        SetString(fInfo, CrLfLineBreaks(*v));
    if (colour)
        SetLongInt(fColour, *colour);
    if (reference)
        SetLongInt(fReferencePointPosition, *reference);
    // Any text other than "true" in some mix of cases means false; a missing element changes
    // nothing.
    if (auto v = text(QStringLiteral("IsProduct")))
        SetBoolean(fIsProduct, v->trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0);
    if (manufacturer)
        SetLongInt(fManufacturerNr, *manufacturer);
    if (auto v = text(QStringLiteral("ProductWebLink")))
        SetString(fProductInfo, *v);
    auto date = [&](const QString& name, int field) {
        if (auto v = text(name)) {
            double value = -1.0;
            // A date that cannot be read leaves the field alone and does not stop the load, unlike
            // a bad integer element.
            if (TextToDateTime(v->trimmed(), value))
                SetDouble(field, value);
        }
    };
    date(QStringLiteral("DateDB"), fEntryDate);
    date(QStringLiteral("UpdateDB"), fUpdateDate);
    if (auto v = text(QStringLiteral("IsLocked")))
        SetBoolean(fLocked, v->trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0);

    // If the element is missing, firstChildElement returns a null element, which has no children,
    // and the loop does not run. The same holds for "Functions" and "Items" below.
    const QDomElement scalars = element.firstChildElement(QStringLiteral("Scalars"));
    for (QDomElement s = scalars.firstChildElement(QStringLiteral("Scalar")); !s.isNull();
         s = s.nextSiblingElement(QStringLiteral("Scalar"))) {
        // A missing or unreadable id gives 0, which matches no entry of the list, so the scalar is
        // passed over like one with an unknown id.
        const int sid = s.attribute(QStringLiteral("id")).toInt();
        for (const ScalarId& known : kScalarIds) {
            if (known.id == sid && known.parameter != 0) {
                const int field = GetMaterialParameterInfo(known.parameter).Field;
                SetString(field, s.attribute(QStringLiteral("value")));
                // Set in both cases, so that a text remembered from an earlier value does not stay
                // attached to the new one.
                SetTextSwitchedFrom(field, ReadSwitchedFromAttribute(s, QStringLiteral("value")));
            }
        }
    }

    const QDomElement functions = element.firstChildElement(QStringLiteral("Functions"));
    for (QDomElement fe = functions.firstChildElement(QStringLiteral("Function")); !fe.isNull();
         fe = fe.nextSiblingElement(QStringLiteral("Function"))) {
        const int f = fe.attribute(QStringLiteral("id")).toInt();
        // Also catches a missing id, which reads as 0, and keeps the index within the tables.
        if (f < 1 || f > 7)
            continue;
        TKolekcjaWartosci_Typ& table = UserTables[f];
        const QDomElement generated = fe.firstChildElement(QStringLiteral("Generated"));
        if (!generated.isNull()) {
            const bool on
                = generated.text().trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
            // The flag is held in two places, the record and the table, and both are set together.
            SetFunctionGenerated(f, on);
            table.Generated = on;
        }
        const QDomElement mode = fe.firstChildElement(QStringLiteral("GenerationMode"));
        if (!mode.isNull() && !mode.text().trimmed().isEmpty()) {
            bool modeOk = false;
            const int32_t m = mode.text().trimmed().toInt(&modeOk);
            // An empty or unreadable mode leaves the table's present one in force.
            if (modeOk)
                table.GenerationMode = m;
        }
        // Points are replaced and not merged. A function that the file does not list at all keeps
        // the points it had.
        table.ClearItems();
        const QDomElement items = fe.firstChildElement(QStringLiteral("Items"));
        for (QDomElement item = items.firstChildElement(QStringLiteral("Item")); !item.isNull();
             item = item.nextSiblingElement(QStringLiteral("Item"))) {
            // The reference is used up before the next point is added, so it does not matter if
            // the table moves its points as it grows.
            TXY& point
                = table.AddPoint(item.attribute(QStringLiteral("x")), item.attribute(QStringLiteral("y")));
            point.SetTextSwitchedFrom(0, ReadSwitchedFromAttribute(item, QStringLiteral("x")));
            point.SetTextSwitchedFrom(1, ReadSwitchedFromAttribute(item, QStringLiteral("y")));
        }
    }
}

// Writes into the filer that is current, as its owner has opened it. Without a current node, or
// for a material that has no name, nothing is written and no error is raised.
void TDB_Material::Save()
{
    TPTFiler& filer = RequireCurrentFiler();
    if (filer.GetCurrentNode().isNull() || !Named())
        return;
    filer.BeginSection(QStringLiteral("Material"));
    // Fetched after BeginSection, so it is the new "Material" element and not its parent.
    QDomElement element = filer.GetCurrentNode();
    WriteXML(element);
    filer.EndSection();
}

void TDB_Material::Load(TDocFile* source)
{
    // With a document file the base class reads the older field tables; without one the material
    // comes from the current XML filer.
    if (source != nullptr) {
        TLS_Typ::Load(source);
        return;
    }
    TPTFiler& filer = RequireCurrentFiler();
    if (filer.GetCurrentNode().isNull())
        return;
    // A file without a "Material" section leaves the record as it was.
    if (!filer.BeginSection(QStringLiteral("Material")))
        return;
    // The file name serves the error messages. If ReadXML throws, the section stays open, and
    // whoever opened the filer has to abandon it, as LoadFromXMLBytes does.
    ReadXML(filer.GetCurrentNode(), filer.FileName());
    filer.EndSection();
}

void TDB_Material::SaveToXMLFile(const TDB_Material& material, const QString& fileName)
{
    // A filer slot of its own: a material file is written whole while the program has no file open, and
    // a project file open for saving or loading is not disturbed.
    ScopedFilerSlot slot;
    OpenFiler(fileName, 3, fmOpenWrite, QStringLiteral("VELMMaterial"));
    try {
        // The texts are written as shown on screen, so without this attribute a reader could not
        // tell in which units they are. LoadFromXMLBytes reads it from the same root element.
        RequireCurrentFiler().GetCurrentNode().setAttribute(QStringLiteral("UnitSystem"), GetUnitSystem());
        // Save is not declared const, although it passes the record to WriteXML, which is.
        const_cast<TDB_Material&>(material).Save();
        CloseFiler();
    } catch (...) {
        // Drops the filer without the normal closing and passes the error on, so the caller learns
        // that the file was not written.
        AbandonFiler();
        throw;
    }
}

void TDB_Material::LoadFromXMLFile(const QString& fileName)
{
    QByteArray bytes;
    QString problem;
    // The file is read whole and within a size limit before any parsing, so a refused file leaves
    // the record untouched.
    if (!ReadRegularFile(fileName, kMaxMaterialFileBytes, bytes, &problem))
        throw EFilerError(RefusedFileMessage(fileName, problem));
    LoadFromXMLBytes(bytes, fileName);
}

// Also serves LoadFromXMLFile; here `fileName` is just the name used in messages, as the content
// comes from `bytes`.
void TDB_Material::LoadFromXMLBytes(const QByteArray& bytes, const QString& fileName)
{
    ScopedFilerSlot slot;
    // Handed over to the reader below, which owns the buffer from then on.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    SetCurrentFiler(
        std::make_unique<TXMLReader>(std::move(buffer), fileName, QString(), kMaterialFileXmlBounds));
    try {
        TPTFiler& filer = RequireCurrentFiler();
        // Read before Load and before the filer is closed, while the current node is still the
        // root element.
        const QString systemText = filer.GetCurrentNode().attribute(QStringLiteral("UnitSystem"));
        Load();
        CloseFiler();
        bool systemOk = false;
        const int system = systemText.toInt(&systemOk);
        // The loaded texts are in the file's units. With "1" in the file and SI on screen the test
        // is true and the record is converted; when both agree, the texts stay exactly as stored.
        // Without a readable attribute they are taken to be in the current system.
        if (systemOk && (system != 0) != IsIPUnits())
            ConvertUnits();
    } catch (...) {
        AbandonFiler();
        throw;
    }
}

// ---------------------------------------------------------------------------------------------------
// Older formats

void TDB_Material::ReadFromFile(QIODevice& file)
{
    // The base reads the fields and then as many stored tables as field 23 says.
    TLS_Typ::ReadFromFile(file);
    // Set after the base has read, because the base needs the count from the file to know how many
    // tables follow. From here on the record has the seven tables that the other methods index.
    SetSmallInt(fFunctionCount, 7);
    EnsureFunctionTables();
}

void TDB_Material::WriteToFile(QIODevice& file)
{
    // Without its tables a stored material would be read back with the tables' bytes taken for the
    // records that follow it.
    SetSmallInt(fFunctionCount, 7);
    TLS_Typ::WriteToFile(file);
}

void TDB_Material::SaveChildren()
{
    // The count is fixed before the children are written, for the same reason as in WriteToFile.
    SetSmallInt(fFunctionCount, 7);
    TLS_Typ::SaveChildren();
}

void TDB_Material::LoadChildren(TDocFile* source)
{
    // The base goes first here too; the count and the full set of tables are restored once it has
    // read what the source holds.
    TLS_Typ::LoadChildren(source);
    SetSmallInt(fFunctionCount, 7);
    EnsureFunctionTables();
}
