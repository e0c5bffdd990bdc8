// SPDX-License-Identifier: MIT
// The material record: fields, function tables, generation from the scalars, validation and look-ups.
#include "TDB_Material.h"

#include "FileBounds.h"
#include "FileRoutines.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Section names of the seven function tables, by function number - 1.
const char* const kTableNames[7] = { "Feuchtespeicher", "FluessigleitSaug", "FluessigleitWeit",
    "WaermeFeucht", "Diffusion", "WaermeTemp", "EnthalpieTemp" };

// Minimum point counts of the generated tables of functions 1 to 6.
constexpr int kMinimumGeneratedPoints[6] = { 3, 3, 3, 2, 1, 2 };

// A porosity of 0 would make every water content exceed its limit and divide the one-point storage rule
// to nothing; it is raised to this floor.
constexpr double kMinimumPorosity = 1e-5;

// Field of a language entry holding the material's name.
constexpr int kLanguageNameField = 1;

// Quantity ids of the records' quantity table used here.
constexpr int32_t kQDensity = 1;
constexpr int32_t kQConductivity = 4;
constexpr int32_t kQWaterContent = 6;
constexpr int32_t kQAbsorption = 7;
constexpr int32_t kQLiquidTransport = 12;
constexpr int32_t kQConductivityPerKelvin = 47;

// Relative humidities of the generated storage function in hundredths: 0.1 steps up to 0.5, 0.05 steps
// up to 0.9, 0.01 steps up to 1. Integers, so that φ = 1 is reached exactly.
constexpr int kStorageHumidities[]
    = { 0, 10, 20, 30, 40, 50, 55, 60, 65, 70, 75, 80, 85, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100 };

QString Trimmed(double value, int32_t width, int32_t decimals)
{
    return qstr::FloatToTrimmedText(value, width, decimals, false, SystemDecimalComma());
}

// SI value into the current system.
double FromSI(int32_t quantity, double value)
{
    return IsIPUnits() ? ConvertUnits(quantity, false, value) : value;
}

// Upper bound of water content (quantity 6) in the current system × 1.001: the limit of a material
// whose porosity is unknown.
double UnscaledWaterContentLimit()
{
    return GetQuantityInfo(kQWaterContent).m_maximum * 1.001;
}

// A name that can only denote a file directly inside one folder.
bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// One line of the side table: an x and a y separated by blanks, tabs or commas ("." decimal point).
bool ReadSideTableLine(const QByteArray& line, TXYR& point)
{
    std::vector<std::string> tokens;
    std::string token;
    for (const char c : line) {
        if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n') {
            if (!token.empty())
                tokens.push_back(std::move(token));
            token.clear();
        } else {
            token.push_back(c);
        }
    }
    if (!token.empty())
        tokens.push_back(std::move(token));
    if (tokens.size() < 2)
        return false;
    return ReadNumberText(tokens[0], point.x) && ReadNumberText(tokens[1], point.y);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Table sets

MaterialFunctionTables::MaterialFunctionTables()
{
    for (int i = 0; i < 7; ++i)
        m_tables[size_t(i)] = std::make_unique<TKolekcjaWartosci_Typ>(
            QString::fromLatin1(kTableNames[i]), QStringLiteral("XY"), i + 1);
}

TKolekcjaWartosci_Typ& MaterialFunctionTables::operator[](int function)
{
    if (function < 1 || function > 7)
        throw std::out_of_range("material function " + std::to_string(function) + " is not 1 to 7");
    return *m_tables[size_t(function - 1)];
}

const TKolekcjaWartosci_Typ& MaterialFunctionTables::operator[](int function) const
{
    return const_cast<MaterialFunctionTables&>(*this)[function];
}

TFunctionCalcData& MaterialCalcTables::operator[](int function)
{
    if (function < 1 || function > 8)
        throw std::out_of_range("calculation table " + std::to_string(function) + " is not 1 to 8");
    return m_tables[size_t(function - 1)];
}

const TFunctionCalcData& MaterialCalcTables::operator[](int function) const
{
    return const_cast<MaterialCalcTables&>(*this)[function];
}

// ---------------------------------------------------------------------------------------------------
// TDB_Material

TDB_Material::TDB_Material()
{
    AddUnnamedTypedField(lkText, 70); // 0 name
    for (int i = fBulkDensity; i <= fConductivitySupplement; ++i)
        AddUnnamedTypedField(lkText, 10);
    AddUnnamedTypedField(lkSmallInt, 0); // 10
    for (int i = fGenerateStorage; i <= fGenerateConductivityTemperature; ++i)
        AddUnnamedTypedField(lkBoolean, 0);
    for (int i = fColour; i <= 19; ++i)
        AddUnnamedTypedField(lkLongInt, 0);
    AddUnnamedTypedField(lkText, 5000); // 20 information
    AddUnnamedTypedField(lkText, 10); // 21
    AddUnnamedTypedField(lkText, 10); // 22
    AddUnnamedTypedField(lkSmallInt, 0); // 23 function count
    AddUnnamedTypedField(lkText, 10); // 24 typical built-in moisture
    AddUnnamedTypedField(lkLongInt, 0); // 25 reference point position
    AddUnnamedTypedField(lkBoolean, 0); // 26 is a product
    AddUnnamedTypedField(lkLongInt, 0); // 27 material number
    AddUnnamedTypedField(lkLongInt, 0); // 28 manufacturer number
    AddUnnamedTypedField(lkText, 255); // 29 product information
    AddUnnamedTypedField(lkDateTime, 0); // 30 entry date
    AddUnnamedTypedField(lkDateTime, 0); // 31 update date
    AddUnnamedTypedField(lkText, 10); // 32 temperature supplement
    AddUnnamedTypedField(lkBoolean, 0); // 33 locked
    AddUnnamedTypedField(lkText, 10); // 34 design conductivity

    SetLongInt(fColour, kDefaultColour);
    SetSmallInt(fFunctionCount, 7);
    SetLongInt(fReferencePointPosition, 1);
    SetLongInt(fManufacturerNr, -1);
    SetDouble(fEntryDate, -1.0);
    SetDouble(fUpdateDate, -1.0);
    SetString(fTemperatureSupplement, QStringLiteral("0"));

    // The stored tables after the language texts of the base: saved, compared and copied; in the older
    // block layout as many as field 23 says. The generated tables are only copied.
    for (int f = 1; f <= 7; ++f)
        AddChild(UserTables[f], kChildEverywhere,
            [this, f] { return f <= std::clamp<int>(GetSmallInt(fFunctionCount), 0, 7); });
    for (int f = 1; f <= 7; ++f)
        AddChild(GeneratedTables[f], kChildCopied);
}

bool TDB_Material::IsFunctionGenerated(int function) const
{
    switch (function) {
    case 1:
    case 2:
    case 3:
    case 4:
        return GetBoolean(fGenerateStorage + function - 1);
    case 6:
        return GetBoolean(fGenerateConductivityTemperature);
    default:
        return false;
    }
}

void TDB_Material::SetFunctionGenerated(int function, bool on)
{
    if (function >= 1 && function <= 4)
        SetBoolean(fGenerateStorage + function - 1, on);
    else if (function == 6)
        SetBoolean(fGenerateConductivityTemperature, on);
}

void TDB_Material::AddLanguageEntry(const QString& languageName, const QString& name, const QString& info)
{
    auto entry = std::make_unique<TLS_Typ>(QStringLiteral("DB_Lang"));
    entry->AddUnnamedTypedField(lkText, 30);
    entry->AddUnnamedTypedField(lkText, 70);
    entry->AddUnnamedTypedField(lkText, int(info.size()) + 256);
    entry->SetString(0, languageName);
    entry->SetString(kLanguageNameField, name);
    entry->SetString(2, info);
    Language.Add(std::move(entry));
}

bool TDB_Material::ParameterParses(int parameter, double& value) const
{
    const MaterialParameterInfo info = GetMaterialParameterInfo(parameter);
    return CheckQuantityText(info.Quantity, GetString(info.Field), value);
}

void TDB_Material::ParseParameters()
{
    // Failures leave the parse's failure value; the checks that need a value report them.
    for (int p = 1; p <= 10; ++p)
        ParameterParses(p, ParamValues[size_t(p)]);
    ParamValues[2] = std::max(ParamValues[2], kMinimumPorosity);
    if (!CheckQuantityText(kQWaterContent, GetString(fBuiltInMoisture), BuiltInMoistureValue))
        BuiltInMoistureValue = 0.0;
}

void TDB_Material::ResetWaterContentLimit()
{
    WaterContentLimit = UnscaledWaterContentLimit();
}

QString TDB_Material::MessagePrefix(bool noPrefix) const
{
    if (noPrefix)
        return QString();
    return TranslateText(QStringLiteral("Material: ")) + GetString(fName) + QStringLiteral(".\n");
}

const TKolekcjaWartosci_Typ& TDB_Material::TableInForce(int function) const
{
    return IsFunctionGenerated(function) ? GeneratedTables[function] : UserTables[function];
}

bool TDB_Material::Validate(bool checkNames, bool noPrefix, bool allowEmpty)
{
    IsCalcDataValid = false;
    ResetWaterContentLimit();
    const QString prefix = MessagePrefix(noPrefix);

    if (checkNames) {
        for (int i = 0; i < Language.Count(); ++i) {
            const QString name = Language.Item(i)->GetString(kLanguageNameField);
            if (name.isEmpty() || name == QStringLiteral(" ")) {
                ErrorText = TranslateText(QStringLiteral("Invalid Material Name"));
                return false;
            }
        }
    }

    ParseParameters();

    // Density, porosity, heat capacity, dry conductivity and diffusion resistance are required.
    for (int p = 1; p <= 5; ++p) {
        const MaterialParameterInfo info = GetMaterialParameterInfo(p);
        const QString text = GetString(info.Field);
        double value = 0.0;
        const bool parsed = CheckQuantityText(info.Quantity, text, value);
        if (parsed) {
            ParamValues[size_t(p)] = value;
        } else if (allowEmpty && (p == 2 || p == 5) && text.trimmed().isEmpty()) {
            ParamValues[size_t(p)] = kMinimumPorosity;
        } else {
            ErrorText = prefix + TranslateFormat(QStringLiteral("Invalid Input (%s)."), info.LongName);
            return false;
        }
        if (p == 2) {
            ParamValues[2] = std::max(ParamValues[2], kMinimumPorosity);
            // Water content cannot exceed the pore volume filled with water.
            if (parsed)
                WaterContentLimit *= ParamValues[2];
        }
    }

    // Parameters the generation of the enabled functions needs.
    double value = 0.0;
    auto require = [&](int parameter) {
        if (ParameterParses(parameter, value))
            return true;
        ErrorText = prefix
            + TranslateFormat(
                QStringLiteral("Invalid input (%s)."), GetMaterialParameterInfo(parameter).LongName);
        return false;
    };
    if (IsFunctionGenerated(1) || IsFunctionGenerated(2) || IsFunctionGenerated(3)) {
        if (!require(6) || !require(7))
            return false;
        if (!(ParamValues[6] < ParamValues[7])) {
            ErrorText = prefix
                + TranslateFormat(QStringLiteral("Invalid input (%s)."), QStringLiteral("w_80 >= w_max"));
            return false;
        }
        if (IsFunctionGenerated(3) && !require(8))
            return false;
    }
    if (IsFunctionGenerated(4) && !require(9))
        return false;
    if (IsFunctionGenerated(6) && !require(10))
        return false;

    for (int f = 1; f <= 7; ++f) {
        TFunctionCalcData& data = CalcTables[f];
        QString message;
        bool ok = true;
        if (checkNames && IsFunctionGenerated(f)) {
            // The editor checks what the user entered; generated tables are checked on the calculation path.
            data = TFunctionCalcData {};
            continue;
        }
        const TKolekcjaWartosci_Typ& table = checkNames ? UserTables[f] : TableInForce(f);
        ok = ValidateFunctionTable(f, table.TextPoints(), WaterContentLimit, data, message);
        if (!ok && allowEmpty && f == kFunctionDiffusionResistance && UserTables[f].Count() == 1)
            ok = true;
        if (!ok) {
            ErrorText = prefix + message;
            return false;
        }
    }

    if (!checkNames)
        ExtendCalcTables();

    IsCalcDataValid = true;
    ConductivityAt80 = ThermalConductivityAtRH(0.8);
    LoadSideTable();
    return true;
}

void TDB_Material::ExtendCalcTables()
{
    // The solver looks functions up beyond the entered range; the last value is held to the end of the
    // admissible range (φ = 1 for functions 1 and 5, the water-content limit for 2 to 4).
    const bool ip = IsIPUnits();
    for (int f = 1; f <= 6; ++f) {
        std::vector<TXYR>& points = CalcTables[f].Points;
        if (points.empty())
            continue;
        const double end = (f == 1 || f == 5) ? 1.0 : WaterContentLimit;
        if (!(points.back().x < end))
            continue;
        if (f <= 3) {
            // A single point is the one-point rule of the storage function, not a table to extend.
            if (points.size() > 1)
                points.push_back(TXYR { end, points.back().y });
        } else if (f <= 5) {
            points.push_back(TXYR { end, points.back().y });
        } else {
            // Temperature-dependent conductivity: held constant out to ±100 °C.
            const double low = ip ? -148.0 : -100.0;
            const double high = ip ? 212.0 : 100.0;
            if (points.front().x > low)
                points.insert(points.begin(), TXYR { low, points.front().y });
            if (points.back().x < high)
                points.push_back(TXYR { high, points.back().y });
        }
    }
}

void TDB_Material::LoadSideTable()
{
    TFunctionCalcData& table = CalcTables[kFunctionSorptionEnthalpy];
    table = TFunctionCalcData {};
    // The side file lies in the project's folder and is named after the material; a name that could
    // point elsewhere (a path, "." or "..") or a project without a folder yet has no side file.
    const QString name = GetString(fName);
    const QString folder = ProjectFileFolder();
    if (folder.isEmpty() || !IsPlainFileName(name))
        return;
    const QString path = QDir(folder).filePath(name + QStringLiteral(".hb"));
    if (!QFileInfo(path).isFile())
        return;
    QByteArray bytes;
    if (!ReadRegularFile(path, kMaxPointTableBytes, bytes))
        return;
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    while (!file.atEnd()) {
        TXYR point;
        if (!ReadSideTableLine(file.readLine(), point))
            continue;
        if (table.Points.empty()) {
            table.XMin = table.XMax = point.x;
            table.YMin = table.YMax = point.y;
        }
        table.XMin = std::min(table.XMin, point.x);
        table.XMax = std::max(table.XMax, point.x);
        table.YMin = std::min(table.YMin, point.y);
        table.YMax = std::max(table.YMax, point.y);
        table.Points.push_back(point);
    }
}

void TDB_Material::EnsureFunctionTables()
{
    for (int f = 1; f <= 6; ++f) {
        GeneratedTables[f].PadTo(kMinimumGeneratedPoints[f - 1]);
        if (UserTables[f].Count() == 0)
            UserTables[f].AddPoint(QStringLiteral("0"), QStringLiteral("0"));
    }
}

void TDB_Material::GenerateFunctions()
{
    EnsureFunctionTables();
    const bool ip = IsIPUnits();
    const bool comma = SystemDecimalComma();

    double w80 = 0.0;
    double wf = 0.0;
    const bool w80Valid = ParameterParses(6, w80) && w80 > 1e-6;
    const bool wfValid = ParameterParses(7, wf) && wf > w80 + 1e-6;
    const bool bothValid = w80Valid && wfValid;
    const QString w80Text = w80Valid ? Trimmed(w80, 9, 2) : QString();
    const QString wfText = wfValid ? Trimmed(wf, 9, 2) : QString();
    const double w80SI = CurrentToSI(kQWaterContent, w80); // [kg/m³]
    const double wfSI = CurrentToSI(kQWaterContent, wf); // [kg/m³]

    // Moisture storage through (0, 0), (0.8, w80) and (1, wf):
    //   w(φ) = (b − 1)·wf·φ / (b − φ),  b = (r − 1)·0.8 / (r − 0.8),  r = w80 / wf.
    // r = 0.8 makes the curve a straight line (b infinite), |b| ≤ 1 a pole inside 0..1: both fall back to
    // the three points themselves.
    TKolekcjaWartosci_Typ& storage = GeneratedTables[1];
    storage.ClearItems();
    double b = 0.0;
    bool curve = false;
    if (bothValid) {
        const double r = w80SI / wfSI;
        if (std::fabs(r - 0.8) > 1e-6) {
            b = (r - 1.0) * 0.8 / (r - 0.8);
            curve = std::fabs(b) > 1e-8 && std::fabs(b) - 1.0 > 1e-8;
        }
    }
    if (curve) {
        QString previousY;
        for (const int hundredths : kStorageHumidities) {
            const double phi = hundredths / 100.0;
            const double w = (b - 1.0) * wfSI * phi / (b - phi);
            const QString y = Trimmed(FromSI(kQWaterContent, w), 10, 2);
            // Near φ = 0 steps below the printed precision would give points that do not rise.
            if (storage.Count() > 0 && y == previousY)
                continue;
            storage.AddPoint(Trimmed(phi, 6, 2), y);
            previousY = y;
        }
    } else {
        storage.AddPoint(QStringLiteral("0"), QStringLiteral("0"));
        storage.AddPoint(Trimmed(0.8, 6, 1), w80Text);
        storage.AddPoint(QStringLiteral("1"), wfText);
    }

    // Liquid transport from the water absorption coefficient A [kg/(m²s^0.5)]:
    //   Dws(w) = 3.8·(A/wf)²·1000^(w/wf − 1) [m²/s]; redistribution at wf is a tenth of suction.
    TKolekcjaWartosci_Typ& suction = GeneratedTables[2];
    TKolekcjaWartosci_Typ& redistribution = GeneratedTables[3];
    suction.ClearItems();
    redistribution.ClearItems();
    suction.AddPoint(QStringLiteral("0"), QStringLiteral("0"));
    redistribution.AddPoint(QStringLiteral("0"), QStringLiteral("0"));
    double a = 0.0;
    if (ParameterParses(8, a) && bothValid) {
        const double aSI = CurrentToSI(kQAbsorption, a);
        const double dwsAtWf = 3.8 * (aSI / wfSI) * (aSI / wfSI);
        const double dwsAtW80 = dwsAtWf * std::pow(1000.0, w80SI / wfSI - 1.0);
        const auto text = [comma](double valueSI) {
            return qstr::FloatToAutoText(
                FromSI(kQLiquidTransport, valueSI), 9, 2, false, false, comma, 0.001, 1e10);
        };
        suction.AddPoint(w80Text, text(dwsAtW80));
        suction.AddPoint(wfText, text(dwsAtWf));
        redistribution.AddPoint(w80Text, text(dwsAtW80));
        redistribution.AddPoint(wfText, text(dwsAtWf / 10.0));
    } else {
        suction.AddPoint(w80Text, QString());
        suction.AddPoint(wfText, QString());
        redistribution.AddPoint(w80Text, QString());
        redistribution.AddPoint(wfText, QString());
    }

    // Moisture-dependent conductivity: λ(w) = λdry·(1 + b·w/ρ) from dry to capillary saturation
    // w = porosity·1000 kg/m³ (b in % per mass-%, w/ρ the mass ratio).
    TKolekcjaWartosci_Typ& generated4 = GeneratedTables[4];
    TKolekcjaWartosci_Typ& stored4 = UserTables[4];
    generated4.Point(0)->SetX(QStringLiteral("0"));
    generated4.Point(0)->SetY(QString());
    stored4.Point(0)->SetX(QStringLiteral("0"));
    stored4.Point(0)->SetY(QString());
    // A generated point never holds user data: it is rebuilt from the scalars or left empty.
    generated4.Point(1)->SetX(QString());
    generated4.Point(1)->SetY(QString());
    double lambdaDry = 0.0;
    const bool lambdaValid = ParameterParses(4, lambdaDry);
    if (lambdaValid) {
        const QString lambdaText = GetString(fConductivityDry);
        generated4.Point(0)->SetY(lambdaText);
        stored4.Point(0)->SetY(lambdaText);
        double porosity = 0.0;
        if (ParameterParses(2, porosity)) {
            const double saturationSI = porosity * 1000.0; // [kg/m³]
            generated4.Point(1)->SetX(Trimmed(FromSI(kQWaterContent, saturationSI), 10, 2));
            double density = 0.0;
            double supplement = 0.0;
            if (ParameterParses(1, density) && ParameterParses(9, supplement)) {
                const double lambdaSI = CurrentToSI(kQConductivity, lambdaDry);
                const double densitySI = CurrentToSI(kQDensity, density);
                const double lambdaWet = lambdaSI * (1.0 + supplement * saturationSI / densitySI);
                generated4.Point(1)->SetY(Trimmed(FromSI(kQConductivity, lambdaWet), 10, 3));
            }
        }
    }

    // Diffusion resistance: the dry value anchors the stored function at φ = 0.
    double mu = 0.0;
    UserTables[5].Point(0)->SetX(QStringLiteral("0"));
    UserTables[5].Point(0)->SetY(ParameterParses(5, mu) ? GetString(fDiffusionResistance) : QString());

    // Temperature-dependent conductivity: the dry value is the one at 10 °C, λ(T) = λ10 + bT·(T − 10).
    TKolekcjaWartosci_Typ& stored6 = UserTables[6];
    if (TXY* reference = stored6.Point(GetLongInt(fReferencePointPosition) - 1)) {
        reference->SetX(ip ? QStringLiteral("50") : QStringLiteral("10"));
        reference->SetY(GetString(fConductivityDry));
    }
    TKolekcjaWartosci_Typ& generated6 = GeneratedTables[6];
    generated6.ClearItems();
    double perKelvin = 0.0;
    QString coldY;
    QString warmY;
    if (lambdaValid && ParameterParses(10, perKelvin)) {
        const double lambdaSI = CurrentToSI(kQConductivity, lambdaDry);
        const double perKelvinSI = CurrentToSI(kQConductivityPerKelvin, perKelvin);
        coldY = Trimmed(FromSI(kQConductivity, lambdaSI - 30.0 * perKelvinSI), 10, 5);
        warmY = Trimmed(FromSI(kQConductivity, lambdaSI + 70.0 * perKelvinSI), 10, 5);
    }
    generated6.AddPoint(ip ? QStringLiteral("-4") : QStringLiteral("-20"), coldY);
    generated6.AddPoint(ip ? QStringLiteral("176") : QStringLiteral("80"), warmY);
}

void TDB_Material::PrepareCalcData()
{
    EnsureFunctionTables();
    IsCalcDataValid = false;
    ResetWaterContentLimit();
    ParseParameters();
    double porosity = 0.0;
    if (ParameterParses(2, porosity))
        WaterContentLimit *= ParamValues[2];
    for (int f = 1; f <= 7; ++f) {
        QString message;
        ValidateFunctionTable(f, TableInForce(f).TextPoints(), WaterContentLimit, CalcTables[f], message);
    }
}

void TDB_Material::ConvertUnits()
{
    for (int p = 1; p <= 10; ++p) {
        const MaterialParameterInfo info = GetMaterialParameterInfo(p);
        ConvertFieldUnits(info.Field, info.Quantity, (p == 8 || p == 10) ? 7 : 4);
    }
    ConvertFieldUnits(fBuiltInMoisture, kQWaterContent, 4);
    ConvertFieldUnits(fDesignConductivity, kQConductivity, 4);
    for (int f = 1; f <= 7; ++f)
        UserTables[f].ConvertUnits(f);
    GenerateFunctions();
}

int TDB_Material::GeneratedFunctionCodes(std::array<int32_t, 5>& codes) const
{
    codes.fill(-1);
    int count = 0;
    if (IsFunctionGenerated(1) || IsFunctionGenerated(2) || IsFunctionGenerated(3)) {
        codes[size_t(count++)] = 6;
        codes[size_t(count++)] = 7;
    }
    if (IsFunctionGenerated(2) || IsFunctionGenerated(3))
        codes[size_t(count++)] = 8;
    if (IsFunctionGenerated(4))
        codes[size_t(count++)] = 9;
    if (IsFunctionGenerated(6))
        codes[size_t(count++)] = 32;
    return count - 1;
}

bool TDB_Material::WaterContentFromTable(const TFunctionCalcData& storage, double relativeHumidity,
    bool porosityParsed, double porosity, double& waterContent) const
{
    const std::vector<TXYR>& points = storage.Points;
    if (points.empty())
        return false;
    double w = 0.0;
    if (points.size() == 1) {
        // One point: a generic sorption curve of the pore volume,
        //   w = φ·P·1000·0.0005 / 1.01 / (1.0105 − φ)  [kg/m³],
        // which has its pole at φ = 1.0105; at and beyond it there is no water content.
        if (!porosityParsed || !(relativeHumidity < 1.0105))
            return false;
        const double wSI = relativeHumidity * porosity * 1000.0 * 0.0005 / 1.01 / (1.0105 - relativeHumidity);
        w = FromSI(kQWaterContent, wSI);
    } else {
        // Segment whose left x is the last below φ; before the first point the first segment.
        size_t i = 0;
        while (i + 1 < points.size() && points[i + 1].x < relativeHumidity)
            ++i;
        if (i + 1 == points.size()) {
            w = points.back().y;
        } else {
            const TXYR& left = points[i];
            const TXYR& right = points[i + 1];
            const double width = right.x - left.x;
            w = width < 1e-10 ? left.y : left.y + (right.y - left.y) * (relativeHumidity - left.x) / width;
        }
    }
    waterContent = w;
    return w >= 0.0;
}

bool TDB_Material::WaterContentAtRH(double relativeHumidity, double& waterContent)
{
    if (std::isnan(relativeHumidity))
        return false;
    if (relativeHumidity < 1e-30) {
        waterContent = 0.0;
        return true;
    }
    // The storage table in force as PrepareCalcData builds it, but into a table of its own: the
    // validated calculation tables stay as they are.
    EnsureFunctionTables();
    double porosity = 0.0;
    const bool porosityParsed = ParameterParses(2, porosity);
    porosity = std::max(porosity, kMinimumPorosity);
    const double limit = UnscaledWaterContentLimit() * (porosityParsed ? porosity : 1.0);
    TFunctionCalcData storage;
    QString message;
    ValidateFunctionTable(kFunctionMoistureStorage, TableInForce(1).TextPoints(), limit, storage, message);
    return WaterContentFromTable(storage, relativeHumidity, porosityParsed, porosity, waterContent);
}

double TDB_Material::InterpolateTable(const TFunctionCalcData& table, double x)
{
    const std::vector<TXYR>& points = table.Points;
    if (points.empty())
        return -1.0;
    if (points.size() == 1 || x < points.front().x)
        return points.front().y;
    size_t i = 0;
    while (i + 2 < points.size() && points[i + 1].x < x)
        ++i;
    const TXYR& left = points[i];
    const TXYR& right = points[i + 1];
    const double width = right.x - left.x;
    if (width < 1e-10)
        return left.y;
    return left.y + (right.y - left.y) * (x - left.x) / width;
}

double TDB_Material::ThermalConductivityAtRH(double relativeHumidity)
{
    GenerateFunctions();
    const double limit = UnscaledWaterContentLimit();
    TFunctionCalcData storage;
    TFunctionCalcData conductivity;
    QString message;
    ValidateFunctionTable(kFunctionMoistureStorage, TableInForce(1).TextPoints(), limit, storage, message);
    ValidateFunctionTable(
        kFunctionConductivityMoisture, TableInForce(4).TextPoints(), limit, conductivity, message);

    double design = 0.0;
    if (qstr::ParseFloatRange(GetString(fDesignConductivity), design, 0.0, 1000.0))
        return design;
    if (std::isnan(relativeHumidity))
        return -1.0;

    double w = -1.0;
    if (relativeHumidity < 0.0) {
        double builtIn = 0.0;
        if (qstr::ParseFloatRange(GetString(fBuiltInMoisture), builtIn, 0.0, 1000.0))
            w = builtIn;
    } else if (relativeHumidity < 1e-30) {
        w = 0.0;
    } else if (storage.Points.size() == 1) {
        double porosity = 0.0;
        const bool porosityParsed = ParameterParses(2, porosity);
        porosity = std::max(porosity, kMinimumPorosity);
        if (!WaterContentFromTable(storage, relativeHumidity, porosityParsed, porosity, w))
            w = -1.0;
    } else {
        w = InterpolateTable(storage, relativeHumidity);
    }
    if (w < 0.0)
        return -1.0;
    return InterpolateTable(conductivity, w);
}

QString TDB_Material::DisplayName() const
{
    const QString name = GetString(fName);
    return IsLocked() ? name : QStringLiteral("*") + name;
}

bool TDB_Material::IsEqual(const TLS_Typ& other) const
{
    const auto* material = dynamic_cast<const TDB_Material*>(&other);
    return material != nullptr && TLS_Typ::IsEqual(other) && MoistureLocked == material->MoistureLocked;
}

void TDB_Material::KopiujNaP(TLS_Typ& destination) const
{
    if (&destination == this)
        return;
    TLS_Typ::KopiujNaP(destination);
    if (auto* material = dynamic_cast<TDB_Material*>(&destination)) {
        material->MoistureLocked = MoistureLocked;
        material->IsCalcDataValid = false;
    }
}
