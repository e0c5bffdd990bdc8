// SPDX-License-Identifier: MIT
// Material function and parameter descriptors and the function-table check.
#include "MaterialDescriptors.h"

#include "NumericHelpers.h"
#include "NumericText.h"
#include "TPQTable.h"
#include "TextTranslation.h"

#include <cmath>

namespace {

// One row of the function table: English texts (translated on use) and quantity ids.
struct FunctionRow {
    int32_t number;
    const char* title;
    const char* titleSuffix; // joined to the title with ", " after translation; null for none
    const char* xShort;
    const char* xLong;
    const char* yShort;
    const char* yLong;
    int32_t xQuantity;
    int32_t yQuantity;
};

const FunctionRow kFunctions[] = {
    { 1, "Moisture Storage Function", nullptr, "RH", "Relative Humidity", "Water Content", "Water Content",
        11, 6 },
    { 2, "Liquid Transport Coefficient", "Suction", "Water Content", "Normalized Water Content", "DWS",
        "Liquid Transport Coefficient", 6, 12 },
    { 3, "Liquid Transport Coefficient", "Redistribution", "Water Content", "Normalized Water Content", "DWW",
        "Liquid Transport Coefficient", 6, 12 },
    { 4, "Thermal Conductivity", "moisture-dependent", "Water Content", "Normalized Water Content",
        "Therm. Cond.", "Thermal Conductivity", 6, 4 },
    { 5, "Water Vapour Diffusion Resistance Factor", "moisture-dependent", "RH", "Relative Humidity",
        "µ-Value", "Diffusion Resistance Factor", 11, 5 },
    { 6, "Thermal Conductivity", "temperature-dependent", "Temp.", "Temperature", "Therm. Cond.",
        "Thermal Conductivity", 14, 4 },
    { 7, "Enthalpy", "temperature-dependent", "Temp.", "Temperature", "Enthalpy", "Spec. Enthalpy", 14, 46 },
    // The sorption enthalpy is drawn over water content: x takes the water-content quantity and y the
    // specific-enthalpy quantity, so that the axes match the captions.
    { 8, "Enthalpy", "Sorption", "Water Content", "Water Content", "Enthalpy", "Enthalpy", 6, 46 },
    { 10, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 14, 24 },
};

const FunctionRow* FindFunction(int32_t number)
{
    for (const FunctionRow& row : kFunctions)
        if (row.number == number)
            return &row;
    return nullptr;
}

QString WithUnit(const QString& name, const QString& unit)
{
    return name + QStringLiteral(" [") + unit + QStringLiteral("]");
}

// Decimals of a converted table value, more where fewer would not give the entered text back on a switch
// to the other unit system and back.
constexpr int32_t kTableDecimals = 4;

// Functions whose y spans decades: ranges count positive values only and the axis is logarithmic.
bool IsLogFunction(int32_t function)
{
    return function == 2 || function == 3 || function == 5;
}

struct ParameterRow {
    int32_t field;
    int32_t quantity;
    const char* longName;
    const char* shortName;
    const char* key;
};

// Parameters 1 to 13 (index + 1). Long and short names of 4 and 5 are completed in GetMaterialParameterInfo.
const ParameterRow kParameters[] = {
    { 1, 1, "Bulk density", "Den.", "Bulk_Density" },
    { 2, 2, "Porosity", "Poro.", "Porosity" },
    { 3, 3, "Specific Heat Capacity, Dry", "H. Cap.", "Specific_Heat_Capacity_Dry" },
    { 4, 4, "Thermal Conductivity, Dry", "Ther.Cond.", "Thermal_Conductivity_Dry" },
    { 5, 5, "Water Vapour Diffusion Resistance Factor", "Diff.Res.Fac.", "Vapour_Diffusion_Resistance_Dry" },
    { 6, 6, "Reference Water Content", "Ref.Water Cont.", "Reference_Water_Content" },
    { 7, 6, "Free Water Saturation", "Free Water Satur.", "Free_Water_Saturation" },
    { 8, 7, "Water Absorption Coefficient", "A-Value", "Water_Absorption_Coefficient" },
    { 9, 8, "Moisture-dep. Thermal Cond. Supplement", "Cond. Supplement", "Thermal_Conductivity_Supplement" },
    { 32, 47, "Temp-dep. Thermal Cond. Supplement", "Cond. Supplement", "Thermal_Conductivity_Supplement_T" },
    { 34, 4, "Thermal Conductivity, Design Value", "Ther.Cond.", "Thermal_Conductivity_Dry" },
    { 12, 5, "Drying Factor", "Dr.Fac.", "Drying Factor" },
    { 24, 6, "Typical Built-In Moisture", "Typical Built-In Moisture", "Typical Built-In Moisture" },
};

// The reference temperature of the dry conductivity: 10 °C, in IP its Fahrenheit value ("50").
QString ReferenceTemperatureText()
{
    if (IsSIUnits())
        return QStringLiteral("10") + LookupUnitText(QStringLiteral("SI_TE"));
    return QString::fromStdString(FloatToFixedText(CelsiusToFahrenheit(10.0), 4, 0, true, false))
        + LookupUnitText(QStringLiteral("IP_TE"));
}

} // namespace

TFunctionInfo GetFunctionInfo(int32_t function)
{
    TFunctionInfo info;
    const FunctionRow* row = FindFunction(function);
    if (row == nullptr)
        return info;
    const bool ip = IsIPUnits() && function == kFunctionDiffusionResistance;
    info.Title = ip ? TranslateText("Permeability") : TranslateText(row->title);
    if (row->titleSuffix != nullptr)
        info.Title += QStringLiteral(", ") + TranslateText(row->titleSuffix);
    info.XShort = TranslateText(row->xShort);
    info.YShort = ip ? TranslateText("Perm.") : TranslateText(row->yShort);
    info.XQuantity = row->xQuantity;
    info.YQuantity = row->yQuantity;
    info.XInfo = GetQuantityInfo(row->xQuantity);
    info.YInfo = GetQuantityInfo(row->yQuantity);
    if (row->title != nullptr) {
        const QString yLong = ip ? TranslateText("Permeability") : TranslateText(row->yLong);
        info.YLong = WithUnit(yLong, info.YInfo.m_unitText);
        if (function >= 2 && function <= 4)
            info.XLong = TranslateText("Normalized Water Content") + QStringLiteral(" [ - ]");
        else
            info.XLong = WithUnit(TranslateText(row->xLong), info.XInfo.m_unitText);
    }
    return info;
}

MaterialParameterInfo GetMaterialParameterInfo(int32_t parameter)
{
    MaterialParameterInfo info;
    if (parameter < 1 || parameter > 13)
        return info;
    const ParameterRow& row = kParameters[parameter - 1];
    info.Field = row.field;
    info.Quantity = row.quantity;
    info.Key = QString::fromLatin1(row.key);
    info.LongName = TranslateText(row.longName);
    info.ShortName = TranslateText(row.shortName);
    if (parameter == 4)
        info.LongName += QStringLiteral(", ") + ReferenceTemperatureText();
    if (parameter == 5 && IsIPUnits()) {
        info.LongName = TranslateText("Permeability");
        info.ShortName = TranslateText("Permeability");
    }
    return info;
}

bool ValidateFunctionTable(int32_t function, std::span<const FunctionTextPoint> points,
    double waterContentLimit, TFunctionCalcData& data, QString& message)
{
    data.Points.clear();
    message.clear();
    const TFunctionInfo info = GetFunctionInfo(function);
    // The ranges are in the current system (a temperature's in °F in IP).
    const double xMin = info.XInfo.m_minimum;
    const double xMax = info.XInfo.m_maximum;
    const double yMin = info.YInfo.m_minimum;
    const double yMax = info.YInfo.m_maximum;
    const bool logarithmic = IsLogFunction(function);
    const bool yMustRise = function == 1 || function == 7;

    bool xParsed = true;
    bool yParsed = true;
    bool xRising = true;
    bool yRising = true;
    bool waterBelowLimit = true;
    for (std::size_t i = 0; i < points.size(); ++i) {
        double x = 1.0;
        double y = 1.0;
        if (xParsed)
            xParsed = qstr::ParseFloatRange(points[i].x, x, xMin, xMax);
        if (yParsed)
            yParsed = qstr::ParseFloatRange(points[i].y, y, yMin, yMax);
        if (i > 0) {
            const TXYR& previous = data.Points.back();
            if (!(x > previous.x))
                xRising = false;
            if (yMustRise && !(y > previous.y))
                yRising = false;
        }
        if (function == 1 && y > waterContentLimit)
            waterBelowLimit = false;
        if (function >= 2 && function <= 4 && x > waterContentLimit)
            waterBelowLimit = false;
        data.Points.push_back({ x, y });

        // Logarithmic functions track positive y only; 0 marks "none found yet".
        const bool countsForY = !logarithmic || y > 0.0;
        if (i == 0) {
            data.XMin = data.XMax = x;
            data.YMin = data.YMax = countsForY ? y : 0.0;
            continue;
        }
        data.XMin = std::min(data.XMin, x);
        data.XMax = std::max(data.XMax, x);
        if (countsForY) {
            if ((logarithmic && data.YMax == 0.0) || y > data.YMax)
                data.YMax = y;
            if ((logarithmic && data.YMin == 0.0) || y < data.YMin)
                data.YMin = y;
        }
    }

    const bool ok = xParsed && yParsed && xRising && yRising && waterBelowLimit;
    if (!ok) {
        data.Points.clear();
        QString check;
        if (!xParsed)
            check = TranslateFormat(QStringLiteral("Invalid input %s"), info.XShort);
        else if (!yParsed)
            check = TranslateFormat(QStringLiteral("Invalid input %s"), info.YShort);
        else if (!xRising)
            check = TranslateFormat(QStringLiteral("%s not ascending"), info.XShort);
        else if (!yRising)
            check = TranslateFormat(QStringLiteral("%s not ascending"), info.YShort);
        else
            check = TranslateText(QStringLiteral("Water Content greater than allowed (See Porosity)."));
        // Every message ends in one full stop, also the one whose text has its own.
        if (!check.endsWith(QLatin1Char('.')))
            check += QLatin1Char('.');
        message = TranslateText(QStringLiteral("Material Function: ")) + info.Title + QStringLiteral(".\n")
            + check;
        return false;
    }

    double lo = 0.0;
    double hi = data.YMax;
    if (logarithmic) {
        lo = data.YMin > 0.0 ? std::log10(data.YMin) : -10.0;
        hi = data.YMax > 0.0 ? std::log10(data.YMax) : -5.0;
        if (!(lo < hi))
            hi = lo + 1.0;
    }
    const AxisScale axis = CalcAxisScale(5, lo, hi);
    data.AxisStart = axis.start;
    data.AxisEnd = axis.end;
    data.AxisStep = axis.step;
    if (logarithmic) {
        // Drop whole empty steps above the data; CalcAxisScale guarantees a positive step.
        while (hi + data.AxisStep < data.AxisEnd)
            data.AxisEnd -= data.AxisStep;
        if (!(data.AxisEnd > data.AxisStart))
            data.AxisEnd = data.AxisStart + 3.0 * data.AxisStep;
    }
    return true;
}

void ConvertFunctionTableUnits(int32_t function, std::span<FunctionTextPoint> points, int32_t width)
{
    if (FindFunction(function) == nullptr)
        return;
    for (FunctionTextPoint& point : points) {
        point.x = ConvertFunctionText(function, false, point.x, width).value_or(point.x);
        point.y = ConvertFunctionText(function, true, point.y, width).value_or(point.y);
    }
}

int32_t FunctionAxisQuantity(int32_t function, bool yAxis)
{
    const FunctionRow* row = FindFunction(function);
    if (row == nullptr)
        return -1;
    return yAxis ? row->yQuantity : row->xQuantity;
}

std::optional<QString> ConvertFunctionText(int32_t function, bool yAxis, const QString& text, int32_t width)
{
    const int32_t quantity = FunctionAxisQuantity(function, yAxis);
    if (quantity < 0)
        return std::nullopt;
    return ConvertNumberText(quantity, text, width, kTableDecimals);
}

ResultQuantity ResultQuantityUnit(int32_t kind)
{
    static constexpr int32_t kQuantities[] = { 14, 22, 6, 21, 23, 21, 15, 13, 42, 25, 21, 25, 19 };
    ResultQuantity result;
    if (kind < 1 || kind > 13)
        return result;
    result.Quantity = kQuantities[kind - 1];
    const TQuantityInfo info = GetQuantityInfo(result.Quantity);
    result.UnitText = info.m_unitText;
    result.FactorToIP = IsIPUnits() ? info.m_factorToIP : 1.0;
    return result;
}

QStringList ParameterRowCaptions(int32_t group, std::span<const int32_t> codes)
{
    std::vector<int32_t> parameters;
    if (group == 1) {
        parameters = { 9, 10 };
    } else if (group == 2) {
        for (const int32_t code : codes)
            if (code > 0)
                parameters.push_back(code == 32 ? 10 : code);
    } else {
        parameters = { 1, 2, 3, 4, 5 };
    }
    QStringList captions;
    for (const int32_t parameter : parameters) {
        const MaterialParameterInfo info = GetMaterialParameterInfo(parameter);
        captions.append(WithUnit(info.LongName, QuantityUnitText(info.Quantity)));
    }
    return captions;
}

int32_t FunctionOfListIndex(int32_t index)
{
    static constexpr int32_t kOrder[] = { 1, 2, 3, 5, 4, 6, 7 };
    return index >= 0 && index < 7 ? kOrder[index] : -1;
}

QStringList FunctionTableCaptions(int32_t listIndex)
{
    const int32_t function = FunctionOfListIndex(listIndex);
    if (function < 0)
        return {};
    const TFunctionInfo info = GetFunctionInfo(function);
    return { TranslateText(QStringLiteral("No.")),
        info.XShort + QStringLiteral("\\[") + info.XInfo.m_unitText + QStringLiteral("]"),
        info.YShort + QStringLiteral("\\[") + info.YInfo.m_unitText + QStringLiteral("]") };
}
