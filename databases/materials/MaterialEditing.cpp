// SPDX-License-Identifier: MIT
// The database material editor's panel rules, state and save chain.
#include "MaterialEditing.h"

#include "ConstructionEditing.h"
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "FileBounds.h"
#include "FileRoutines.h"
#include "MaterialDescriptors.h"
#include "MessageHost.h"
#include "NumericHelpers.h"
#include "NumericText.h"
#include "TInfo.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

const QString kCatalogueTable = QStringLiteral("Material_Materialcatalogue");
const QString kThicknessTable = QStringLiteral("Material_Thickness");
const QString kFunctionTable = QStringLiteral("Material_Materialfunction");
const QString kKey = QStringLiteral("Material_Nr");

constexpr int kLanguageNameField = 1; // of a language list entry and of a material language record
constexpr int kLanguageInfoField = 2;

// More points than this do not fit the stored tables.
constexpr int kMaxFilePoints = 16380;

// The number text of a table cell: general form with the decimal separator of the user interface.
QString CellText(double value, int precision)
{
    QString text = qstr::FloatToGeneralText(value, precision);
    if (SystemDecimalComma())
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

// One number of a file line; "," and "." both read as the decimal separator.
bool ReadFileNumber(QString token, double& value)
{
    token.replace(QLatin1Char(','), QLatin1Char('.'));
    return ReadNumberText(token.toStdString(), value) && std::isfinite(value);
}

// The points of a material's function tables as the database holds them, by function, in the order the
// tables read them.
std::map<int, std::vector<std::pair<double, double>>> ReadStoredPoints(int32_t n)
{
    std::map<int, std::vector<std::pair<double, double>>> points;
    QSqlQuery rows
        = RunSql(QStringLiteral("SELECT Function_Nr, Value_X, Value_Y FROM %1 WHERE Material_Nr = ? "
                                "ORDER BY Function_Nr, Value_X")
                     .arg(kFunctionTable),
            { n }, kFunctionTable);
    while (rows.next())
        points[rows.value(0).toInt()].emplace_back(rows.value(1).toDouble(), rows.value(2).toDouble());
    return points;
}

// The range a parameter's quantity admits in the current system.
bool CheckParameterText(int parameter, const QString& text)
{
    double value = 0.0;
    return CheckQuantityText(GetMaterialParameterInfo(parameter).Quantity, text, value);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Function files

bool LoadFunctionTableFile(TKolekcjaWartosci_Typ& table, const QString& fileName, bool replaceFirstX,
    bool replaceFirstY, QString& error)
{
    error.clear();
    QByteArray bytes;
    if (!ReadRegularFile(fileName, kMaxPointTableBytes, bytes)) {
        error = TranslateFormat(QStringLiteral("Cannot read file \"%s\""), fileName);
        return false;
    }

    QString firstX;
    QString firstY;
    if (const TXY* first = table.Point(0)) {
        firstY = first->Y();
        if (!replaceFirstX)
            firstX = first->X();
    }
    std::vector<FunctionTextPoint> points;
    points.push_back({ firstX, firstY });

    static const QRegularExpression separators(QStringLiteral("[\\s;]+"));
    QTextStream stream(bytes, QIODevice::ReadOnly);
    int lineNumber = 0;
    bool firstDataLine = true;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        ++lineNumber;
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QStringList tokens = trimmed.split(separators, Qt::SkipEmptyParts);
        double x = 0.0;
        double y = 0.0;
        if (tokens.size() != 2 || !ReadFileNumber(tokens[0], x) || !ReadFileNumber(tokens[1], y)) {
            error = TranslateFormat(QStringLiteral("File \"%s\", line %s: two numbers expected"), fileName,
                QString::number(lineNumber));
            return false;
        }
        // A first line at x = 0 describes the first point, which the table keeps in any case.
        if (firstDataLine && x == 0.0) {
            if (replaceFirstX)
                points.front().x = CellText(x, 3);
            if (replaceFirstY)
                points.front().y = CellText(y, 3);
        } else {
            if (int(points.size()) >= kMaxFilePoints) {
                error = TranslateFormat(QStringLiteral("File \"%s\", line %s: more than %s points"), fileName,
                    QString::number(lineNumber), QString::number(kMaxFilePoints));
                return false;
            }
            points.push_back({ CellText(x, 7), CellText(y, 5) });
        }
        firstDataLine = false;
    }
    table.SetTextPoints(points);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Function table rules

bool FunctionHasGeneration(int function)
{
    return (function >= 1 && function <= 4) || function == 6;
}

bool FunctionTableRules::CellReadOnly(int row, int column) const
{
    if (column == 0 || generated)
        return true;
    switch (function) {
    case 1:
    case 4:
    case 5:
        return row == 0;
    case 2:
    case 3:
        return row == 0 && column == 1;
    case 6:
        return row + 1 == referenceRow;
    default:
        return false;
    }
}

bool FunctionTableRules::MayDelete(int row) const
{
    if (generated || row < 0)
        return false;
    if (function == 7)
        return true;
    if (function == 6)
        return row + 1 != referenceRow;
    return row > 0;
}

FunctionTableButtons FunctionTableRules::Buttons(int currentRow) const
{
    FunctionTableButtons buttons;
    if (generated) {
        buttons.newRow = false;
        buttons.deleteRow = false;
        buttons.insertRow = false;
        return buttons;
    }
    if (currentRow <= 0) {
        buttons.deleteRow = function == 7 || function == 6;
        buttons.insertRow = function == 6;
    }
    if (function == 6 && currentRow + 1 == referenceRow)
        buttons.deleteRow = false;
    return buttons;
}

void FunctionCellRange(int function, int column, double& minimum, double& maximum)
{
    // The temperatures of functions 6 and 7 from -100 °C, in the unit the table shows.
    constexpr int32_t kQuantityTemperature = 14;
    if (column == 1 && (function == 6 || function == 7)) {
        std::tie(minimum, maximum) = RangeInCurrentSystem(kQuantityTemperature, -100.0, 1e300);
        return;
    }
    minimum = 1e-300;
    maximum = 1e300;
}

// ---------------------------------------------------------------------------------------------------
// Panel rows

std::vector<ApproximationRow> ApproximationRows(const TDB_Material& material)
{
    std::array<int32_t, 5> codes {};
    const int last = material.GeneratedFunctionCodes(codes);
    std::vector<ApproximationRow> rows;
    for (int i = 0; i <= last; ++i)
        rows.push_back({ codes[size_t(i)],
            codes[size_t(i)] == TDB_Material::fTemperatureSupplement ? 10 : codes[size_t(i)] });
    return rows;
}

QString ParameterRowCaption(int parameter)
{
    const MaterialParameterInfo info = GetMaterialParameterInfo(parameter);
    return info.LongName + QStringLiteral(" [") + QuantityUnitText(info.Quantity) + QStringLiteral("]");
}

// ---------------------------------------------------------------------------------------------------
// Panel state

bool MaterialPanelState::UpdateHeatCapacityFlag()
{
    const bool unused = m_material.UserTables[7].Count() > 1;
    const bool changed = unused != m_heatCapacityUnused;
    m_heatCapacityUnused = unused;
    return changed;
}

QString MaterialPanelState::BasicValueText(int row) const
{
    if (BasicValueReadOnly(row))
        return kUnusedHeatCapacityText;
    return m_material.GetString(GetMaterialParameterInfo(row).Field);
}

bool MaterialPanelState::SetBasicValue(int row, const QString& text)
{
    if (row < 1 || row > 5 || BasicValueReadOnly(row) || !CheckParameterText(row, text))
        return false;
    m_material.SetString(GetMaterialParameterInfo(row).Field, text);
    if (row == 2 || row == 4 || row == 5)
        m_material.GenerateFunctions();
    return true;
}

bool MaterialPanelState::SetApproximationValue(int row, const QString& text)
{
    const std::vector<ApproximationRow> rows = ApproximationParameterRows();
    if (row < 0 || row >= int(rows.size()) || !CheckParameterText(rows[size_t(row)].parameter, text))
        return false;
    m_material.SetString(rows[size_t(row)].field, text);
    m_material.GenerateFunctions();
    return true;
}

void MaterialPanelState::SetGenerated(int function, bool on)
{
    if (!FunctionHasGeneration(function))
        return;
    m_material.SetFunctionGenerated(function, on);
    m_material.GenerateFunctions();
}

TKolekcjaWartosci_Typ& MaterialPanelState::ShownTable(int function)
{
    if (FunctionHasGeneration(function) && m_material.IsFunctionGenerated(function))
        return m_material.GeneratedTables[function];
    return m_material.UserTables[function];
}

FunctionTableRules MaterialPanelState::Rules(int function) const
{
    FunctionTableRules rules;
    rules.function = function;
    rules.generated = FunctionHasGeneration(function) && m_material.IsFunctionGenerated(function);
    rules.referenceRow = m_material.GetLongInt(TDB_Material::fReferencePointPosition);
    return rules;
}

bool MaterialPanelState::SetCell(int function, int row, int column, const QString& text, QString* refusal)
{
    if (Rules(function).CellReadOnly(row, column))
        return false;
    TXY* point = m_material.UserTables[function].Point(row);
    if (point == nullptr)
        return false;
    double minimum = 0.0;
    double maximum = 0.0;
    FunctionCellRange(function, column, minimum, maximum);
    double value = 0.0;
    if (!qstr::ParseFloatRange(text, value, minimum, maximum)) {
        if (refusal != nullptr)
            *refusal = TranslateText(QStringLiteral("Material Function: ")) + GetFunctionInfo(function).Title
                + QStringLiteral(".\n") + TranslateText(QStringLiteral("Row")) + QLatin1Char(' ')
                + QString::number(row + 1) + QStringLiteral(": ")
                + TranslateFormat(QStringLiteral("\"%s\" is not a number from %s to %s."), text,
                    QString::number(minimum, 'g', 6), QString::number(maximum, 'g', 6));
        return false;
    }
    // x rises strictly in every function and y in moisture storage and enthalpy, as the function check
    // before a calculation asks: a value out of order against its numeric neighbours is refused here,
    // with the row named, instead of leaving a table whose graph and calculation fall back to other data.
    const TKolekcjaWartosci_Typ& table = m_material.UserTables[function];
    if (column == 1 || function == kFunctionMoistureStorage || function == kFunctionEnthalpyTemperature) {
        const auto neighbour = [&](int r, double& v) {
            const TXY* p = table.Point(r);
            return p != nullptr && qstr::ParseFloatRange(column == 1 ? p->X() : p->Y(), v, -1e300, 1e300);
        };
        double before = 0.0;
        double after = 0.0;
        const bool risesFromBefore = !neighbour(row - 1, before) || value > before;
        const bool risesToAfter = !neighbour(row + 1, after) || value < after;
        if (!risesFromBefore || !risesToAfter) {
            if (refusal != nullptr) {
                const TFunctionInfo info = GetFunctionInfo(function);
                *refusal = TranslateText(QStringLiteral("Material Function: ")) + info.Title
                    + QStringLiteral(".\n") + TranslateText(QStringLiteral("Row")) + QLatin1Char(' ')
                    + QString::number(row + 1) + QStringLiteral(": ")
                    + TranslateFormat(
                        QStringLiteral("%s not ascending"), column == 1 ? info.XShort : info.YShort)
                    + QLatin1Char('.');
            }
            return false;
        }
    }
    if (column == 1)
        point->SetX(text);
    else
        point->SetY(text);
    if (function == 7)
        UpdateHeatCapacityFlag();
    return true;
}

bool MaterialPanelState::NewRow(int function)
{
    if (Rules(function).generated)
        return false;
    m_material.UserTables[function].AddPoint(QString(), QString());
    if (function == 7)
        UpdateHeatCapacityFlag();
    return true;
}

bool MaterialPanelState::InsertRow(int function, int row)
{
    const FunctionTableRules rules = Rules(function);
    TKolekcjaWartosci_Typ& table = m_material.UserTables[function];
    if (rules.generated || row < 0 || row > table.Count() || !rules.Buttons(row).insertRow)
        return false;
    table.InsertPoint(row, QString(), QString());
    if (function == 6 && row + 1 <= rules.referenceRow)
        m_material.SetLongInt(TDB_Material::fReferencePointPosition, rules.referenceRow + 1);
    if (function == 7)
        UpdateHeatCapacityFlag();
    return true;
}

bool MaterialPanelState::DeleteRow(int function, int row, QObject* owner)
{
    const FunctionTableRules rules = Rules(function);
    TKolekcjaWartosci_Typ& table = m_material.UserTables[function];
    if (row >= table.Count() || !rules.MayDelete(row))
        return false;
    if (!ConfirmDelete(owner, TranslateText(QStringLiteral("this row "))))
        return false;
    table.Delete(row);
    if (function == 6 && row + 1 < rules.referenceRow)
        m_material.SetLongInt(TDB_Material::fReferencePointPosition, rules.referenceRow - 1);
    if (function == 7)
        UpdateHeatCapacityFlag();
    return true;
}

bool MaterialPanelState::LoadFunctionFile(int function, const QString& fileName, QString& error)
{
    if (Rules(function).generated)
        return false;
    const bool replaceX = function == 7;
    const bool replaceY = function == 2 || function == 3 || function == 7;
    if (!LoadFunctionTableFile(m_material.UserTables[function], fileName, replaceX, replaceY, error))
        return false;
    if (function == 7)
        UpdateHeatCapacityFlag();
    m_material.GenerateFunctions();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The editor's state

MaterialEditing::MaterialEditing(MaterialEditorHooks hooks)
    : m_hooks(std::move(hooks))
    , m_rememberedDataSource(DBLookups().CurrentDataSource)
{
}

MaterialEditing::~MaterialEditing()
{
    DBLookups().CurrentDataSource = m_rememberedDataSource;
}

void MaterialEditing::SetMaterial(bool isNew, int32_t n)
{
    m_isNew = isNew;
    m_number = n;
    m_fromBrowser = true;
    m_material.LoadFromDB(n);
    {
        UnitSystemScope si(0);
        m_originalSI.LoadFromDB(n);
    }
    m_thickness = LoadMaterialThicknesses(n);
    m_storedPoints = ReadStoredPoints(n);
    LoadCatalogues();
    m_material.GenerateFunctions();
    m_panel.UpdateHeatCapacityFlag();
    KeepCopies();
}

void MaterialEditing::SetNewFromMaterial(const TDB_Material& material)
{
    m_isNew = true;
    m_number = 0;
    m_fromBrowser = false;
    material.KopiujNaP(m_material);
    m_material.Language.ClearItems();
    const TDBdata& lookups = DBLookups();
    const int installation = lookups.LanguageIndex(-1);
    for (int i = 0; i < lookups.Languages.Count(); ++i) {
        const QString languageName = lookups.Languages.Item(i)->GetString(1);
        if (i == installation)
            m_material.AddLanguageEntry(languageName, material.GetString(TDB_Material::fName),
                material.GetString(TDB_Material::fInfo));
        else
            m_material.AddLanguageEntry(languageName, QString(), QString());
    }
    m_thickness.clear();
    m_storedPoints.clear();
    LoadCatalogues();
    m_material.GenerateFunctions();
    m_panel.UpdateHeatCapacityFlag();
    // The layer's material holds texts of the current system; in SI they are the texts they came from.
    m_material.KopiujNaP(m_originalSI);
    if (IsIPUnits()) {
        UnitSystemScope si(0);
        m_originalSI.ConvertUnits();
    }
    KeepCopies();
}

namespace {

// The number fields the database holds as numbers, with their quantities: the material's parameters, the
// built-in moisture and the design conductivity.
std::vector<std::pair<int, int32_t>> ExactFields()
{
    std::vector<std::pair<int, int32_t>> fields;
    for (int p = 1; p <= 10; ++p)
        fields.emplace_back(GetMaterialParameterInfo(p).Field, GetMaterialParameterInfo(p).Quantity);
    fields.emplace_back(TDB_Material::fBuiltInMoisture, 6);
    fields.emplace_back(TDB_Material::fDesignConductivity, 4);
    return fields;
}

} // namespace

void MaterialEditing::StoredInSI(TDB_Material& stored) const
{
    m_material.KopiujNaP(stored);
    if (!IsSIUnits()) {
        {
            UnitSystemScope si(0);
            stored.ConvertUnits();
        }
        for (int i = 0; i < stored.FieldCount() && i < m_originalSI.FieldCount(); ++i) {
            const TLSO_Typ* field = stored.FieldData(i);
            if (field && field->Kind() == lkText && m_material.GetString(i) == m_original.GetString(i))
                stored.SetString(i, m_originalSI.GetString(i));
        }
    }
    // A number field stores the value the user typed at full precision, and one not edited the value it was
    // read with: its text shows it rounded to the field's digits (1.0235 shows as 1.024), and a text
    // converted from IP is cut to the field's ten characters (0.000017 lb/in²s^0.5 came back as
    // 1.69969E-5).
    for (const auto& [field, quantity] : ExactFields()) {
        const QString typed = m_material.GetString(field);
        double value = 0.0;
        if (typed != m_original.GetString(field)) {
            if (ReadFileNumber(typed.trimmed(), value))
                stored.ExactSIValues[field] = CurrentToSI(quantity, value);
        } else if (const auto loaded = m_material.LoadedSIValues.find(field);
                   loaded != m_material.LoadedSIValues.end()) {
            stored.ExactSIValues[field] = loaded->second;
        }
    }
    if (IsSIUnits())
        return;
    for (int f = 1; f <= 7; ++f) {
        if (!TableEdited(f)) {
            stored.UserTables[f].SetTextPoints(m_originalSI.UserTables[f].TextPoints());
            continue;
        }
        // An edited table stores the numbers its IP texts name converted whole: their SI texts, which the
        // conversion writes to the decimals of a function's point, would round them.
        const TFunctionInfo info = GetFunctionInfo(f);
        const auto toSI = [](int32_t quantity, const QString& text) -> std::optional<double> {
            double value = 0.0;
            if (!ReadFileNumber(text.trimmed(), value) || !std::isfinite(value))
                return std::nullopt;
            return CurrentToSI(quantity, value);
        };
        auto& exact = stored.ExactSIPoints[f];
        for (const FunctionTextPoint& point : m_material.UserTables[f].TextPoints())
            exact.emplace_back(toSI(info.XQuantity, point.x), toSI(info.YQuantity, point.y));
    }
}

bool MaterialEditing::TableEdited(int function) const
{
    const std::vector<FunctionTextPoint> shown = m_material.UserTables[function].TextPoints();
    const std::vector<FunctionTextPoint> loaded = m_original.UserTables[function].TextPoints();
    return shown.size() != loaded.size()
        || !std::equal(shown.begin(), shown.end(), loaded.begin(),
            [](const FunctionTextPoint& a, const FunctionTextPoint& b) { return a.x == b.x && a.y == b.y; });
}

void MaterialEditing::KeepCopies()
{
    m_material.KopiujNaP(m_original);
    m_catalogues.KeepFlags();
    m_thicknessOld.clear();
    for (const auto& t : m_thickness)
        m_thicknessOld.append(t->GetString(0));
}

// ---------------------------------------------------------------------------------------------------
// Catalogues and thicknesses

void MaterialEditing::LoadCatalogues()
{
    m_catalogues.Load(kMaterialCatalogue, m_number);
    if (m_isNew && !m_fromBrowser)
        m_catalogues.UnassignAll(); // a pasted material starts in no catalogue
}

void MaterialEditing::SelectDataSource(int32_t dataSource)
{
    DBLookups().CurrentDataSource = dataSource;
    LoadCatalogues();
}

void MaterialEditing::AddThickness(const QString& text)
{
    auto thickness = std::make_unique<Tdicke>();
    thickness->SetString(0, text);
    m_thickness.push_back(std::move(thickness));
}

// ---------------------------------------------------------------------------------------------------
// Change test and saving

bool MaterialEditing::IsChanged() const
{
    if (!m_material.IsEqual(m_original))
        return true;
    if (m_catalogues.IsChanged())
        return true;
    if (int(m_thickness.size()) != m_thicknessOld.size())
        return true;
    for (size_t i = 0; i < m_thickness.size(); ++i)
        if (m_thickness[i]->GetString(0) != m_thicknessOld[int(i)])
            return true;
    return false;
}

bool MaterialEditing::MayClose(QObject* owner) const
{
    return !IsChanged() || ConfirmDiscardChanges(owner);
}

MaterialSaveResult MaterialEditing::Save(const QString& nameEditText, QObject* owner)
{
    ScopedWaitCursor wait;
    if (!m_isNew && !IsChanged())
        return MaterialSaveResult::Unchanged;

    if (AssignedCatalogues().empty()) {
        ShowEditorError(
            owner, TranslateText(QStringLiteral("Material must be assigned to at least on catalog")));
        return MaterialSaveResult::Refused;
    }
    // Thicknesses in metres for the database.
    std::vector<double> thicknessSI;
    for (const auto& t : m_thickness) {
        double value = 0.0;
        if (!qstr::ParseFloatRange(t->GetString(0), value, 1e-300, 1e300)) {
            ShowEditorError(owner, TranslateText(QStringLiteral("Invalid input for Thickness")));
            return MaterialSaveResult::Refused;
        }
        thicknessSI.push_back(CurrentToSI(0, value));
    }
    if (!DatabaseSuperUserMode()) {
        for (int i = 0; i < m_material.Language.Count(); ++i)
            m_material.Language.Item(i)->SetString(kLanguageNameField, nameEditText);
        m_material.SetString(TDB_Material::fName, nameEditText);
    }

    if (!CheckUniqueName(m_material, QStringLiteral("Material_Language"), m_isNew ? 0 : m_number, kKey,
            QStringLiteral("Material : \"%s\" already exists."), owner))
        return MaterialSaveResult::Refused;
    if (!m_material.Validate(true, false, false)) {
        ShowEditorError(owner, m_material.ErrorText);
        return MaterialSaveResult::Refused;
    }

    // The database holds SI values: in IP a value the user did not edit is stored as it was read, not as
    // its IP text converted back (850 J/kgK shown as 0.203011 Btu/lb°F came back as 849.999991).
    TDB_Material stored;
    StoredInSI(stored);

    // The material with its catalogue and thickness rows is one unit: any failure leaves the database
    // as it was, so no material stands without its catalogues.
    int32_t number = m_number;
    const bool written = WriteInTransaction(
        [&](DatabaseConnection& db) {
            {
                UnitSystemScope si(0);
                number = stored.WriteToDB(m_isNew, m_number);
            }
            // A table not edited keeps the points it was read with: its cells show them to fewer digits.
            const QString deletePoints
                = QStringLiteral("DELETE FROM %1 WHERE Material_Nr = ? AND Function_Nr = ?")
                      .arg(db.WriteTable(kFunctionTable));
            const QString insertPoint = QStringLiteral(
                "INSERT INTO %1 (Material_Nr, Function_Nr, Value_X, Value_Y) VALUES (?, ?, ?, ?)")
                                            .arg(db.WriteTable(kFunctionTable));
            for (const auto& [function, points] : m_storedPoints) {
                if (function < 1 || function > 7 || TableEdited(function))
                    continue;
                RunSql(deletePoints, { number, function }, kFunctionTable);
                for (const auto& [x, y] : points)
                    RunSql(insertPoint, { number, function, x, y }, kFunctionTable);
            }
            m_catalogues.WriteRows(kCatalogueTable, kKey, number);
            DeleteRecords(kThicknessTable, kKey, number);
            const QString insertThickness
                = QStringLiteral("INSERT INTO %1 (Material_Nr, Thickness) VALUES (?, ?)")
                      .arg(db.WriteTable(kThicknessTable));
            for (double t : thicknessSI)
                RunSql(insertThickness, { number, t }, kThicknessTable);
        },
        m_material.ErrorText);

    if (written) {
        m_number = number;
        m_isNew = false;
        m_material.SetLongInt(TDB_Material::fMaterialNr, number);
        stored.SetLongInt(TDB_Material::fMaterialNr, number);
        stored.KopiujNaP(m_originalSI);
        m_storedPoints = ReadStoredPoints(number);
        // What was stored is from now on the value a field not edited keeps.
        {
            UnitSystemScope si(0);
            for (const auto& [field, quantity] : ExactFields()) {
                const QVariant value = stored.StoredSIValue(field, quantity);
                if (value.isNull())
                    m_material.LoadedSIValues.erase(field);
                else
                    m_material.LoadedSIValues[field] = value.toDouble();
            }
        }
        KeepCopies();
        if (m_fromBrowser && m_hooks.refreshBrowser)
            m_hooks.refreshBrowser(number);
    }
    return FinishEditorSave(written, m_hooks.releaseAssignmentBrowser, owner);
}
