// SPDX-License-Identifier: MIT
// The record source of a film: the grid, the layers, the axes and the current record, over one film kind.
#include "TFilmDataSource.h"

#include "DayNumbers.h"
#include "FilmDayNumbers.h"
#include "FilmValues.h"

#include <cmath>

namespace {
// Holds what the film kinds share: a record buffer, grid, layers and axes that the derived sources
// fill, and the queries that read them. Dates come from Record[0], the current hour, counted from
// StartDate, so they follow whichever record was read last. Play-state notices go to one
// process-wide master, which may be null.
FilmMasterNotice* g_filmMaster = nullptr;
}

FilmMasterNotice* CurrentFilmMaster()
{
    return g_filmMaster;
}

FilmMasterNotice* SetFilmMaster(FilmMasterNotice* master)
{
    // The pointer is not owned. Handing back the previous master lets a caller restore it later,
    // and passing null turns notices off.
    FilmMasterNotice* previous = g_filmMaster;
    g_filmMaster = master;
    return previous;
}

TFilmDataSource::TFilmDataSource(TFilmCanvas* canvas)
    : Canvas(canvas)
{
}

TFilmDataSource::~TFilmDataSource() = default;

void TFilmDataSource::AllocateRecord()
{
    // Leading slots, then 3 values per element, then 2 per layer boundary: 10 elements and 2
    // layers need 30 + 6 values after FirstElementIndex. The counts must be set before this call.
    Record.assign(static_cast<std::size_t>(FirstElementIndex) + 3 * static_cast<std::size_t>(ElementCount)
            + 2 * (static_cast<std::size_t>(LayerCount) + 1),
        0.0f);
}

void TFilmDataSource::SetDefaultAxes(double depthMax, double depthStep)
{
    Axes[DepthAxis].SetRange(depthStep, depthMax, 0.0);
    Axes[TemperatureAxis].SetRange(20.0, 40.0, -20.0);
    Axes[WaterContentAxis].SetRange(100.0, 500.0, 0.0);
    Axes[HumidityAxis].SetRange(20.0, 100.0, 0.0);
    Axes[VapourPressureAxis].SetRange(4.0, 20.0, 0.0);
}

void NotifyFilmMaster(FilmPlayState state)
{
    if (FilmMasterNotice* master = CurrentFilmMaster())
        master->NotifyState(state);
}

void TFilmDataSource::NotifyIdle()
{
    NotifyFilmMaster(fsIdle);
}

double TFilmDataSource::CurrentDateTime() const
{
    if (!Opened || Record.empty())
        return 0.0;
    return AddHours(Record[0], StartDate());
}

double TFilmDataSource::StartDate() const
{
    // Without AbsoluteYears the start keeps its month, day and hour but moves to 2001, so 15 March
    // 1998 becomes 15 March 2001. A date that cannot be decoded is used unchanged.
    if (AbsoluteYears)
        return StartDateTime;
    int year = 0, month = 0, day = 0;
    double hour = 0.0;
    if (!DecodeDateTime(StartDateTime, year, month, day, hour))
        return StartDateTime;
    // 2001 has no 29 February; the film's calendar counts it as 1 March.
    if (month == 2 && day == 29) {
        month = 3;
        day = 1;
    }
    return EncodeDateTime(2001, month, day, hour);
}

double TFilmDataSource::EndDate() const
{
    return AddHours(LengthHours, StartDate());
}

void TFilmDataSource::StartAndEnd(double& start, double& end) const
{
    start = StartDate();
    end = EndDate();
}

double TFilmDataSource::DayProgress() const
{
    const double span = EndDate() - StartDate();
    if (!(span > 0.0))
        return 0.0;
    // Counts whole days only: 3.7 days into a 10-day film gives 0.3. The negated test above also
    // catches a NaN span.
    return std::trunc(CurrentDateTime() - StartDate()) / span;
}

bool TFilmDataSource::HasConvergenceError() const
{
    // TFEXFile clears this slot in each record it reads, so its films report no error here.
    return Record.size() > 1 && Record[1] != 0.0f;
}

bool TFilmDataSource::IsFreezing() const
{
    return Record.size() > FirstElementIndex && Record[FirstElementIndex] < 0.0f;
}

bool TFilmDataSource::GetElementBounds(int32_t element, double& lower, double& upper) const
{
    // The grid holds ElementCount + 1 bounds; a source whose arrays disagree with its count answers only
    // for the elements both cover.
    if (element < 0 || element >= ElementCount
        || static_cast<std::size_t>(element) + 1 >= ElementBounds.size())
        return false;
    lower = ElementBounds[static_cast<std::size_t>(element)];
    upper = ElementBounds[static_cast<std::size_t>(element) + 1];
    return true;
}

bool TFilmDataSource::ElementAtPosition(
    double depth, bool si, int32_t& element, int32_t& layer, double& centre) const
{
    // Bounds and the depth axis are in cm, so an IP depth is converted first: 2 in becomes 5.08.
    const double depthCm = si ? depth : depth * 2.54;
    const bool inside = depthCm >= 0.0 && depthCm <= Axes[DepthAxis].Max;
    element = ElementCount - 1;
    // Takes the first element whose lower face reaches the depth, so a depth exactly on a bound
    // belongs to the shallower element. Past the last bound the last element remains, and a
    // negative depth gives element 0; the result tells whether the depth was inside.
    for (int32_t i = 0; i < ElementCount; ++i) {
        if (static_cast<std::size_t>(i) + 1 < ElementBounds.size() && ElementBounds[i + 1] >= depthCm) {
            element = i;
            break;
        }
    }
    centre = element >= 0 && static_cast<std::size_t>(element) < ElementCentres.size()
        ? FilmValueToIP(4, si, false, ElementCentres[element])
        : 0.0;
    layer = static_cast<int32_t>(Layers.size()) - 1;
    int32_t cumulative = 0;
    // With layers of 3 and 4 elements, element 3 fails 3 > 3 and passes 7 > 3, so it is in layer
    // 1. If the counts fall short of the element, the last layer stands.
    for (std::size_t j = 0; j < Layers.size(); ++j) {
        cumulative += Layers[j].ElementCount;
        if (cumulative > element) {
            layer = static_cast<int32_t>(j);
            break;
        }
    }
    return inside;
}

TFilmLayer TFilmDataSource::GetLayer(int32_t index) const
{
    // An index outside the list gives a default layer, so callers need not check it; the result is
    // a copy.
    if (index < 0 || static_cast<std::size_t>(index) >= Layers.size())
        return {};
    return Layers[static_cast<std::size_t>(index)];
}
