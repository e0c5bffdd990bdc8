// SPDX-License-Identifier: MIT
// The shipped example project.
#include "ExampleWall.h"

#include "AssemblyEditing.h"
#include "Daten_Typ.h"
#include "DayNumbers.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TClimateImpl.h"
#include "TDB_BT.h"
#include "TDB_Material.h"
#include "TDane.h"
#include "TKenndaten.h"
#include "TOptionen.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"

#include <QLocale>
#include <functional>
#include <stdexcept>
#include <vector>

QDateTime ExampleClock()
{
    return QDateTime(QDate(kExampleYear, 1, 1), QTime(0, 0));
}

namespace {

// Surface transfer and rain from the presets, the period from 1 January of kExampleYear for `days` days in
// hourly steps, the stock climate file `climateFileId` outside and EN 15026 normal moisture load inside.
void SetSurfacesPeriodAndClimates(TVariante_LSR& variant, int days, int climateFileId)
{
    TBauteil_LSR& component = variant.Component();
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
    exterior.SetClimateFileID(climateFileId);
    exterior.SetTempShift(QStringLiteral("0"));
    interior.SetUseClimateFileLink(true);
    interior.SetClimateTypeID(3);
    interior.SetEN15026MoistureLoadID(0);
}

// The project around the case the builder makes, saved through the project document.
int WriteProject(Daten_Typ& document, const QString& fileName, QString& error, const QString& projectName,
    const std::function<void(TVariante_LSR&)>& build)
{
    UnitSystemScope si(0);
    TDane& project = document.Current();
    project.Characteristics().SetString(TKenndaten::fProjectName, projectName);
    project.Options().SetBoolean(TOptionen::fIsCourseAndProfileSaved, true);
    project.SetLongInt(TDane::fSystemUnitID, 0);
    TVariante_LSR* variant = project.Cases().At(0);
    if (!variant)
        throw std::runtime_error("the new project has no case");
    build(*variant);
    CurrentProgramContext().projectFileName = fileName;
    return document.Save(false, &error);
}

} // namespace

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
    SetSurfacesPeriodAndClimates(variant, days, kStockClimateFileId);
}

void BuildCatalogueExampleCase(TVariante_LSR& variant, int days)
{
    BuildCatalogueCase(variant, kCatalogueConstruction, days);
    variant.SetString(TVariante_LSR::fName, QStringLiteral("Concrete wall in Aachen"));
}

void BuildCatalogueCase(TVariante_LSR& variant, int constructionNr, int days)
{
    if (!IsSIUnits())
        throw std::runtime_error("the example is built in SI units");
    TDB_BT construction;
    construction.LoadFromDB(constructionNr, false, false);
    const QString name = construction.GetString(TDB_BT::fName);
    const std::vector<assembly::ConstructionLayer> layers = assembly::ReadConstructionLayers(constructionNr);
    if (name.isEmpty() || layers.empty())
        throw std::runtime_error("the catalogue construction of the example is not in the database");
    variant.SetString(TVariante_LSR::fName, name);
    TBauteil_LSR& component = variant.Component();
    assembly::AssignConstruction(
        component, name, layers, [](TDB_Material& material, int number) { material.LoadFromDB(number); });
    if (component.Layers.Count() != int(layers.size()))
        throw std::runtime_error("the example's layers could not be assigned");
    SetSurfacesPeriodAndClimates(variant, days, kAachenClimateFileId);
}

int WriteExampleProject(Daten_Typ& document, const QString& fileName, QString& error, int days)
{
    return WriteProject(document, fileName, error, QStringLiteral("Example wall"),
        [days](TVariante_LSR& variant) { BuildExampleCase(variant, days); });
}

int WriteCatalogueExampleProject(Daten_Typ& document, const QString& fileName, QString& error, int days)
{
    return WriteProject(document, fileName, error, QStringLiteral("Concrete wall in Aachen"),
        [days](TVariante_LSR& variant) { BuildCatalogueExampleCase(variant, days); });
}
