// SPDX-License-Identifier: MIT
// Names, keys and quantities of the material functions and material parameters, and the check that turns
// an entered function table (number texts) into a numeric table with its ranges and a y-axis suggestion.
#pragma once

#include "UnitSystem.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Material function numbers: 1 to 7 are the stored functions of a material, 8 the sorption enthalpy read
// from a side file, 10 the indoor moisture-load tables of the climate record.
inline constexpr int32_t kFunctionMoistureStorage = 1;
inline constexpr int32_t kFunctionLiquidSuction = 2;
inline constexpr int32_t kFunctionLiquidRedistribution = 3;
inline constexpr int32_t kFunctionConductivityMoisture = 4;
inline constexpr int32_t kFunctionDiffusionResistance = 5;
inline constexpr int32_t kFunctionConductivityTemperature = 6;
inline constexpr int32_t kFunctionEnthalpyTemperature = 7;
inline constexpr int32_t kFunctionSorptionEnthalpy = 8;
inline constexpr int32_t kFunctionMoistureLoad = 10;

// Captions and quantities of one function in the current unit system (texts translated).
struct TFunctionInfo {
    QString Title;
    QString XShort;
    QString YShort;
    QString YLong; // y long name + " [" + unit + "]"
    QString XLong; // x long name + " [" + unit + "]"; "Normalized Water Content [ - ]" for 2, 3 and 4
    TQuantityInfo XInfo;
    TQuantityInfo YInfo;
    int32_t XQuantity = -1; // quantity ids of the records' quantity table; -1 for an unknown function
    int32_t YQuantity = -1;
};

// Empty record (quantities -1) for a number not in the function table.
TFunctionInfo GetFunctionInfo(int32_t function);

// One scalar material parameter (1 to 13). Parameters 4 and 11 share the key "Thermal_Conductivity_Dry":
// code that reads or writes by key must name the parameters it means, never loop over 1 to 13.
struct MaterialParameterInfo {
    int32_t Field = -1; // field index of the material record
    int32_t Quantity = -1;
    QString LongName;
    QString ShortName;
    QString Key; // database column and XML tag
};

MaterialParameterInfo GetMaterialParameterInfo(int32_t parameter);

// A numeric point of a function table.
struct TXYR {
    double x = 0.0;
    double y = 0.0;
};

// The numeric form of one function, filled by ValidateFunctionTable, in the current unit system.
struct TFunctionCalcData {
    std::vector<TXYR> Points;
    double XMin = 0.0;
    double XMax = 0.0;
    double YMax = 0.0; // functions 2, 3 and 5: largest positive y (0 while none was found)
    double YMin = 0.0; // functions 2, 3 and 5: smallest positive y (0 while none was found)
    double AxisStart = 0.0; // suggested y axis; decimal logarithms for functions 2, 3 and 5
    double AxisEnd = 0.0;
    double AxisStep = 0.0;
};

// A point as entered: x and y as number texts of the current unit system.
struct FunctionTextPoint {
    QString x;
    QString y;
};

// Checks the points in order (x parses, y parses, x rises strictly, y rises strictly for functions 1 and
// 7, water content at most `waterContentLimit` for functions 1 to 4) and fills `data`. An empty table is
// valid. On failure `data` has no points and `message` names the function and the first failed check.
bool ValidateFunctionTable(int32_t function, std::span<const FunctionTextPoint> points,
    double waterContentLimit, TFunctionCalcData& data, QString& message);

// Rewrites every number text of the points from the other unit system into the current one (y of
// function 5 and the temperature x of 6, 7 and 10 by formula, all others by the quantity's factor) as
// ConvertNumberText writes a field (four decimals, more where a switch and back would not give the text
// again); a text that is no number stays as it is. `width` is the size of the point's text fields.
void ConvertFunctionTableUnits(int32_t function, std::span<FunctionTextPoint> points, int32_t width = 15);
// The quantity of a function's x or y values; -1 for a number that names no function.
int32_t FunctionAxisQuantity(int32_t function, bool yAxis);
// One number text of a function's x or y values converted as ConvertFunctionTableUnits converts it; nothing
// for a text that is no number or a number that names no function.
std::optional<QString> ConvertFunctionText(
    int32_t function, bool yAxis, const QString& text, int32_t width = 15);

// Unit of a result quantity kind (1 to 13) of the course and profile graphs, in the current system.
struct ResultQuantity {
    QString UnitText;
    double FactorToIP = 1.0; // 1 in SI
    int32_t Quantity = 0;
};

// Kinds outside 1 to 13 give an empty text, factor 1 and quantity 0.
ResultQuantity ResultQuantityUnit(int32_t kind);

// Row captions (long name + " [" + unit + "]") of a parameter table: group 1 parameters 9 and 10; group 2
// the given codes (32 stands for parameter 10, codes of 0 or less are skipped); any other group
// parameters 1 to 5.
QStringList ParameterRowCaptions(int32_t group, std::span<const int32_t> codes);

// The function shown at a position of the function list box: 0..6 → 1, 2, 3, 5, 4, 6, 7; -1 otherwise.
int32_t FunctionOfListIndex(int32_t index);

// Column captions of a function table for the list box position: "No.", x short + "\[" + x unit + "]"
// and y short + "\[" + y unit + "]" (the backslash breaks a caption into two lines). Empty when the
// position stands for no function (nothing selected).
QStringList FunctionTableCaptions(int32_t listIndex);
