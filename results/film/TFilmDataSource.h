// SPDX-License-Identifier: MIT
// The record source of a film: the grid, the layers, the axes and the current record, over one film kind.
#pragma once

#include "ScopedInstall.h"
#include "TAxis.h"

#include <QString>
#include <array>
#include <stdexcept>
#include <vector>

class TFilmCanvas;

// A film that cannot be read; the message names the file and the fault.
class FilmError : public std::runtime_error {
public:
    explicit FilmError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

// A film file of a version this reader does not know.
class EUnknownVersion : public FilmError {
public:
    using FilmError::FilmError;
};

// Play states of the film master.
enum FilmPlayState { fsForward = 0, fsBackward = 1, fsIdle = 2, fslocked = 3 };

class TFilmDataSource;

// What the film master plays: a film canvas (the widget layer implements it).
class FilmPlayable {
public:
    virtual ~FilmPlayable() = default;
    virtual TFilmDataSource& PlayedSource() = 0;
    // direction: 0 next record, 1 previous record, 2 stay.
    virtual void Step(bool draw, int direction) = 0;
    // Opens the source when needed, rewinds and lays out again.
    virtual void Reset() = 0;
    // Lays out and draws again.
    virtual void CanvasResize() = 0;
};

// What a source tells the program's film master after a jump, and where canvases register while they
// live; the player installs one.
class FilmMasterNotice {
public:
    virtual ~FilmMasterNotice() = default;
    virtual void NotifyState(FilmPlayState state) = 0;
    virtual void Add(FilmPlayable* /*canvas*/) { }
    virtual void Remove(FilmPlayable* /*canvas*/) { }
};
// The installed film master (not owned); null when none is installed. Returns the previous one.
FilmMasterNotice* CurrentFilmMaster();
FilmMasterNotice* SetFilmMaster(FilmMasterNotice* master);
// Tells the installed film master (when there is one) the play state.
void NotifyFilmMaster(FilmPlayState state);

// One layer of a film.
struct TFilmLayer {
    QString Name;
    double Thickness = 0.0; // [cm]
    double Density = 0.0; // [kg/m³]
    int32_t ElementCount = 0;
    int32_t Colour = 0; // RGB
};

// Base of the film sources (owned by their canvas). Every movement leaves a complete record in Record:
//   0 time [h]; 1 convergence failures; 2..7 convergence readout; 8, 9 short-wave radiation outside and
//   inside [W/m²]; 10, 11 rain outside and inside [mm/h]; 12, 13 air temperatures [°C]; 14, 15 relative
//   humidities [%]; 16 + 3i.. element i: temperature, water content, relative humidity; then per layer
//   boundary j: heat flux, moisture flux.
class TFilmDataSource {
public:
    static constexpr int32_t FirstElementIndex = 16;
    enum AxisIndex { DepthAxis = 0, TemperatureAxis, WaterContentAxis, HumidityAxis, VapourPressureAxis };

    explicit TFilmDataSource(TFilmCanvas* canvas);
    virtual ~TFilmDataSource();
    TFilmDataSource(const TFilmDataSource&) = delete;
    TFilmDataSource& operator=(const TFilmDataSource&) = delete;

    virtual void ReadRecord() = 0;
    virtual bool AtEnd(bool backward) = 0;
    // A date-time beyond 1e10 means the end of the film.
    virtual bool JumpTo(double dateTime) = 0;
    virtual void Open() { }
    virtual void Close() { }
    virtual void Rewind() = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    // The live film of a running calculation (not a film file).
    virtual bool IsLiveSource() const { return false; }

    // StartDate advanced by the record's hours; 0 when not opened.
    double CurrentDateTime() const;
    // StartDateTime with the year 2001 unless the film shows absolute years.
    double StartDate() const;
    double EndDate() const;
    // StartDate and EndDate in one call.
    void StartAndEnd(double& start, double& end) const;
    // Whole days elapsed as a fraction of the film's length.
    double DayProgress() const;
    bool HasConvergenceError() const;
    bool IsFreezing() const;
    // depth in display units (cm, or in when not si): whether it lies inside, the element and its layer
    // (from 0) and the element's centre in display units.
    bool ElementAtPosition(double depth, bool si, int32_t& element, int32_t& layer, double& centre) const;
    const std::vector<float>& GetGrid() const { return ElementBounds; }
    // The element's lower and upper bound [cm]; false for an index outside the grid.
    bool GetElementBounds(int32_t element, double& lower, double& upper) const;
    // A copy of layer index; an empty layer for an index outside the list.
    TFilmLayer GetLayer(int32_t index) const;

    TFilmCanvas* Canvas = nullptr; // not owned; may be absent
    QString Title; // location text
    QString FileName;
    // The film's title line (the canvas shows and edits it).
    QString CanvasTitle;
    // The canvas's year setting: true shows real dates.
    bool AbsoluteYears = true;
    bool HasLayerInfo = false;
    int32_t ElementCount = 0;
    int32_t LayerCount = 0;
    int32_t LastRecordIndex = -1;
    double HeatFluxScale = 0.0;
    double MoistureFluxScale = 0.0;
    double StartDateTime = 0.0;
    double LengthHours = 0.0;
    float TimeStep = 1.0f; // [h]
    std::vector<float> ElementCentres; // [cm]
    std::vector<float> ElementBounds; // ElementCount + 1 entries [cm]
    std::vector<float> ElementDensity; // [kg/m³]
    std::vector<TFilmLayer> Layers;
    bool Opened = false;
    std::vector<float> Record;
    std::array<TAxis, 5> Axes;

protected:
    // Sizes Record for the element and layer counts.
    void AllocateRecord();
    // Sets the axes of the film kinds' defaults with the depth range 0..depthMax.
    void SetDefaultAxes(double depthMax, double depthStep);
    static void NotifyIdle();
};
