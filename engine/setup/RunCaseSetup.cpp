// SPDX-License-Identifier: MIT
// The run records of the current case.
#include "RunCaseSetup.h"

#include "ClimateFileType.h"
#include "DatabaseServices.h"
#include "DayNumbers.h"
#include "TBauteil_LSR.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

namespace {
// Quantity of the layer thicknesses: m in SI, in in IP.
constexpr int kLayerThicknessQuantity = 0;
constexpr int kUserClimateFile = 1; // climate select type: the user's own file
} // namespace

// The runs of all layers go into one flat list in layer order, and within a layer in subdivision
// order. Missing layers and subdivisions are skipped.
std::vector<GridRun> ComponentGridRuns(const TBauteil_LSR& component)
{
    const bool automatic = component.GetBoolean(TBauteil_LS::fIsAutoGrid);
    std::vector<GridRun> runs;
    for (int k = 0; k < component.Layers.Count(); ++k) {
        const TSchicht* layer = component.Layer(k);
        if (!layer)
            continue;
        const TkolUnterteilung_LS& list = automatic ? layer->AutoSubdivisions : layer->ManualSubdivisions;
        for (int j = 0; j < list.Count(); ++j)
            if (const Tunterteilung* sub = list.At(j))
                runs.push_back(GridRun { sub->FirstElementSize, sub->Count, sub->GrowthFactor });
    }
    return runs;
}

std::vector<double> ComponentNodePositions(const TBauteil_LSR& component)
{
    // The run widths are in the project's length unit, so the factor to metres is handed on with
    // them; in SI it is 1.
    const double lengthToSI = IsIPUnits() ? QuantityFactor(true, kLayerThicknessQuantity) : 1.0;
    return NodePositions(ComponentGridRuns(component), lengthToSI);
}

// Takes the case by non-const reference because the result keeps pointers into its records, which
// the run then writes to.
RunCaseRecords CaseRunRecords(TVariante_LSR& variant)
{
    RunCaseRecords records;
    records.grafika = &variant.Graphs();
    records.results = &variant.Statistics();
    records.film = &variant.Film();
    records.climate = &variant.Climate();
    records.caseName = variant.CaseName();
    records.profileFileName = CaseResultFileName(ProfileFileLetter, variant.Position);
    records.courseFileName = CaseResultFileName(CourseFileLetter, variant.Position);

    const TSteuerParameter_LSR& control = variant.ControlParameters();
    const TZeitProfileKolekcja_LSR& profiles = control.Profiles();
    for (int i = 0; i < profiles.Count(); ++i) {
        const TZeitProfil_LSR* profile = profiles.Profile(i);
        if (!profile)
            continue;
        const double dateTime = profile->CombinedDateTime();
        // The empty day list marks the first existing profile, so this test must come before the
        // push_back below. The end is overwritten on every pass and keeps the last profile's time:
        // profiles for 1 January, 1 February and 1 March give a start of 1 January and an end of 1
        // March.
        if (records.profileDays.empty())
            records.startDateTime = dateTime;
        records.endDateTime = dateTime;
        records.profileDays.push_back(double(DateTimeToJulianValue(dateTime)));
    }
    records.timeStepHours = control.Numerik().TimeStepHours;

    const TBauteil_LSR& component = variant.Component();
    records.si = IsSIUnits();
    // Stays in the project's length unit, unlike the total thickness below, which is converted:
    // 0.3 m becomes 30 cm.
    records.axisThickness = component.TotalThickness;
    records.totalThicknessCm
        = CurrentToSI(kLayerThicknessQuantity, component.TotalThickness) * 100; // m -> cm
    records.windDependent = component.Surface.WindDependent;

    const std::vector<double> nodes = ComponentNodePositions(component);
    records.elementPositions = FilmElementPositions(nodes);

    // The exterior climate object answers for this case's settings.
    IClimate& exterior = ExteriorClimate();
    // Must precede the two queries below, which read the select type and file name through this
    // object. The file's type is examined only if the user's own file is selected.
    exterior.SetRecord(&variant.Climate());
    records.exteriorIsKliFile = exterior.GetClimateSelectTypeID() == kUserClimateFile
        && ClimateFileType(exterior.GetClimateFileName().toStdString()) == ClimateFileKli;

    // Interfaces: the exterior surface (face 1), the face after each layer's last element, the interior
    // surface (face N = element count + 1). Element e (from 1) is node e + 1.
    records.places.firstElementNode = 2;
    records.places.exteriorEmissivity = component.Surface.SIValues[3];
    records.places.interfaceFaces.push_back(1);
    int elements = 0;
    for (int k = 0; k < component.Layers.Count(); ++k) {
        const TSchicht* layer = component.Layer(k);
        if (!layer)
            continue;
        // Running element total up to and including this layer. Layers of 10 and 20 elements give
        // the faces 1, 11 and 31, where 31 is N for 30 elements.
        elements += layer->ElementCount;
        records.places.interfaceFaces.push_back(elements + 1);
        // Filled in the same pass as the faces, so there is one face more than there are materials
        // even if a layer is missing. CourseRecord::Register relies on the same relation when it
        // adds four flux columns per interface.
        records.plan.layerMaterials.push_back(layer->Material.DisplayName());
        for (int s = 0; s < layer->Sources.Count(); ++s)
            records.layerSources.push_back(layer->Sources.At(s));
    }
    // Uses the same monitor count as the plan below, so the nodes to read and the registered
    // monitor columns are based on one number.
    records.places.monitorNodes = MonitorElementIndices(component, component.MonitorPointCount);

    records.plan.explicitRadiation = component.Surface.IsExplicitRadiationBalance();
    records.plan.fluxes = true;
    records.plan.monitorPositions = true;
    records.plan.layerWaterContents = true;
    records.plan.monitorCount = component.MonitorPointCount;
    return records;
}
