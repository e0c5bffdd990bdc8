// SPDX-License-Identifier: MIT
// The run object of a calculation: its OK flag and error text, the result temp files and course curves,
// the climate streams, the step output into the courses and profiles, and the statistics at the end.
#pragma once

#include "CourseValues.h"
#include "RunClimates.h"
#include "RunResults.h"
#include "RunStatisticsStore.h"
#include "TVELMCalc1D.h"
#include "sources.h"

#include <QString>
#include <functional>
#include <vector>

class TBauteil_LSR;
class TErgRechnung_LSR;
class TFilmParameter_LSR;
class TGrafika_TypLS;
class TKlima_LSR;
class TSource;

// The records of the current case a run writes into, and what it needs from the rest of the case.
struct RunCaseRecords {
    TGrafika_TypLS* grafika = nullptr;
    TErgRechnung_LSR* results = nullptr;
    TFilmParameter_LSR* film = nullptr;
    TKlima_LSR* climate = nullptr;
    QString caseName;
    QString profileFileName; // "P"
    QString courseFileName; // "V"
    // Day numbers of the time profiles in the 365-day climate-year counting, first = start, last = end.
    std::vector<double> profileDays;
    double startDateTime = 0; // date-time of the first profile [days since 30 December 1899]
    double endDateTime = 0; // date-time of the last profile
    double timeStepHours = 1; // validated time step of the numerical settings [h]
    double totalThicknessCm = 0; // [cm]
    double axisThickness = 0; // in the project's length unit (m in SI, in in IP)
    bool si = true;
    bool exteriorIsKliFile = false; // exterior climate given as a user file of type kli
    bool windDependent = false; // wind-dependent exterior heat transfer of the surface record
    std::vector<float> elementPositions; // [cm] of the film elements
    CourseRecordPlan plan;
    CourseGridPlaces places;
    // Layer-source records in layer order; a solver-side source's layerSourceId indexes this list.
    std::vector<TSource*> layerSources;
};

class TRechObject {
public:
    TRechObject() = default;
    virtual ~TRechObject();
    TRechObject(const TRechObject&) = delete;
    TRechObject& operator=(const TRechObject&) = delete;

    bool Ok() const { return m_ok; }
    const QString& ErrorText() const { return m_errorText; }
    // Appends a line to the error text and clears the OK flag.
    void AddError(const QString& line);

    // The moment of the run stamp [days since 30 December 1899]; the wall clock unless replaced.
    void SetClock(std::function<double()> clock) { m_clock = std::move(clock); }
    // The clock's current moment [days since 30 December 1899].
    double Now() const;
    // Moves the start of the computing time on by `days` (the time a question kept the run waiting), so
    // that the computing time stored at the end does not count it. The run stamp of the files stays.
    void ExcludeFromComputingTime(double days) { m_computingStart += days; }
    // Real time since the computing start [days].
    double ComputingDays() const;

    // Prepares a run: stamp, period, flags, climate streams, film parameters and both result files. False
    // (OK flag False, error text set) when a climate cannot be opened or a file cannot be created or
    // written; the run must not start then.
    bool PrepareRun(const RunCaseRecords& records);

    // After a solver step of stepSeconds (0 for the output at time 0): the course record and, at a profile
    // time, the profile blocks. False once a result file could not be written: the run should stop; the
    // error is reported when the run ends.
    bool OutputTimeStep(double stepSeconds, const CourseClimate& climate, const StepOutput& out);

    // The end of a run: divergence message, statistics and source totals, film parameters, graph
    // definitions completed, files closed. The OK flag ends False when a file failed.
    void StoreRunStatistics(const RunStatistics& stats, const RunEndFacts& facts,
        const TLinSources& heatSources, const TLinSources& moistureSources);

    // Closes both result files when open; a failed close adds its error line.
    void CloseFiles();

    const RunClimates& Climates() const { return m_climates; }
    double RunStamp() const { return m_runStamp; }
    double StartDateTime() const { return m_startDateTime; }
    double EndDateTime() const { return m_endDateTime; }
    double PeriodHours() const { return m_periodHours; }
    double TimeStepHours() const { return m_timeStepHours; }
    double ElapsedHours() const { return m_results.ElapsedHours(); }
    double CurrentDateTime() const { return m_results.CurrentDateTime(); }
    int CourseRecordCount() const { return m_results.CourseRecordCount(); }
    int ProfilesRemaining() const { return m_results.ProfilesRemaining(); }
    bool ExteriorIsKli() const { return m_exteriorIsKli; }
    bool WindDependent() const { return m_windDependent; }
    bool CurvesRegistered() const { return m_curvesRegistered; }
    // 1 when that side's stream reads a vbc file (transient climate), else 0.
    int ExteriorTransient() const { return m_transient[0]; }
    int InteriorTransient() const { return m_transient[1]; }

private:
    bool m_ok = false;
    QString m_errorText;
    bool m_filesOpen = false;
    bool m_exteriorIsKli = false;
    bool m_windDependent = false;
    bool m_curvesRegistered = false;
    int m_transient[2] = { 0, 0 };
    double m_runStamp = 0;
    double m_computingStart = 0; // [days since 30 December 1899]
    double m_startDateTime = 0;
    double m_endDateTime = 0;
    double m_periodHours = 0;
    double m_timeStepHours = 0;
    RunCaseRecords m_records;
    RunResults m_results;
    RunClimates m_climates;
    std::function<double()> m_clock;
};
