// SPDX-License-Identifier: MIT
// The shipped example project.
#include "ExampleWall.h"

#include "AssemblyEditing.h"
#include "Daten_Typ.h"
#include "DayNumbers.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TClimateImpl.h"
#include "TDB_Material.h"
#include "TDane.h"
#include "TKenndaten.h"
#include "TOptionen.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"

#include <QLocale>
#include <stdexcept>
#include <vector>

QDateTime ExampleClock()
{
    return QDateTime(QDate(kExampleYear, 1, 1), QTime(0, 0));
}

void BuildExampleCase(TVariante_LSR& variant, int days)
{
    if (!IsSIUnits())
        throw std::runtime_error("the example wall is built in SI units");
    variant.SetString(TVariante_LSR::fName, QStringLiteral("Brick wall 240 mm"));

    std::vector<assembly::ConstructionLayer> layers;
    for (const ExampleLayer& layer : kExampleLayers)
        layers.push_back({ layer.materialNumber, QLocale::c().toString(layer.thicknessM, 'g', 6) });
    TBauteil_LSR& component = variant.Component();
    assembly::AssignConstruction(component, QStringLiteral("Solid brick, finish on both sides"), layers,
        [](TDB_Material& material, int number) { material.LoadFromDB(number); });
    if (component.Layers.Count() != int(std::size(kExampleLayers)))
        throw std::runtime_error("the example wall's layers could not be assigned");
    // Surface transfer and rain from the presets of the database lookups.
    component.Surface.LoadDefaults();
    component.SetDefaultRainCoefficients();

    TSteuerParameter_LSR& control = variant.ControlParameters();
    if (control.Profiles().Count() < 2)
        throw std::runtime_error("the example case has no calculation period");
    TZeitProfil_LSR& start = *control.Profiles().Profile(0);
    TZeitProfil_LSR& end = *control.Profiles().Profile(control.Profiles().Count() - 1);
    const double first = EncodeDateTime(kExampleYear, 1, 1);
    start.SetDouble(TZeitProfil_LSR::fDate, first);
    start.SetDouble(TZeitProfil_LSR::fTime, 0.0);
    end.SetDouble(TZeitProfil_LSR::fDate, first + days);
    end.SetDouble(TZeitProfil_LSR::fTime, 0.0);
    control.Numerik().SetString(TNumerik_LSR::fTimestep, QLocale::c().toString(kExampleTimeStepHours));

    // Outside the stock EPW file from the climate catalogue; inside EN 15026 normal moisture load derived
    // from it.
    TClimateImpl exterior(0);
    TClimateImpl interior(1, &exterior);
    exterior.SetRecord(&variant.Climate());
    interior.SetRecord(&variant.Climate());
    exterior.SetClimateTypeID(0);
    exterior.SetClimateSelectTypeID(0);
    exterior.SetClimateFileID(kStockClimateFileId);
    exterior.SetTempShift(QStringLiteral("0"));
    interior.SetUseClimateFileLink(true);
    interior.SetClimateTypeID(3);
    interior.SetEN15026MoistureLoadID(0);
}

int WriteExampleProject(Daten_Typ& document, const QString& fileName, QString& error, int days)
{
    UnitSystemScope si(0);
    TDane& project = document.Current();
    project.Characteristics().SetString(TKenndaten::fProjectName, QStringLiteral("Example wall"));
    project.Options().SetBoolean(TOptionen::fIsCourseAndProfileSaved, true);
    project.SetLongInt(TDane::fSystemUnitID, 0);
    TVariante_LSR* variant = project.Cases().At(0);
    if (!variant)
        throw std::runtime_error("the new project has no case");
    BuildExampleCase(*variant, days);
    CurrentProgramContext().projectFileName = fileName;
    return document.Save(false, &error);
}
