// SPDX-License-Identifier: MIT
// The run records of the current case.
#include "RunCaseSetup.h"

#include "TBauteil_LSR.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

namespace {
// Quantity of the layer thicknesses: m in SI, in in IP.
constexpr int kLayerThicknessQuantity = 0;
} // namespace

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
    for (int i = 0; i < profiles.Count(); ++i)
        if (const TZeitProfil_LSR* profile = profiles.Profile(i))
            records.profileDays.push_back(profile->CombinedDateTime());
    records.timeStepHours = control.Numerik().TimeStepHours;

    const TBauteil_LSR& component = variant.Component();
    records.si = IsSIUnits();
    records.axisThickness = component.TotalThickness;
    records.totalThicknessCm
        = CurrentToSI(kLayerThicknessQuantity, component.TotalThickness) * 100; // m -> cm
    records.windDependent = component.Surface.WindDependent;

    records.plan.fluxes = control.GetBoolean(TSteuerParameter_LSR::fDoHeatFlowsExtInt);
    records.plan.monitorPositions = control.GetBoolean(TSteuerParameter_LSR::fDoTempRHMonitorPositions);
    records.plan.layerWaterContents = control.GetBoolean(TSteuerParameter_LSR::fDoWCInComponentLayers);
    records.plan.monitorCount = component.MonitorPointCount;
    return records;
}
