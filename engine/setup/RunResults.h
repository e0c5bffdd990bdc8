// SPDX-License-Identifier: MIT
// The result temp files of one run and their description in the case's graph definitions: created with
// the run stamp, one course record per output step, the profile blocks at the profile times, and at the end
// the axis settings, the record counts the files really hold and the default result pages.
#pragma once

#include "ProfileSchedule.h"
#include "ResultCurves.h"
#include "ResultTempFile.h"

#include <QString>
#include <optional>
#include <span>
#include <vector>

class TGrafika_TypLS;

// What the files of a run need to know before its first step.
struct RunResultSetup {
    QString profileFileName; // "P" file of the case
    QString courseFileName; // "V" file of the case
    double runStamp = 0; // [days since 30 December 1899], the moment the run was prepared
    double startDateTime = 0; // simulation start [days since 30 December 1899]
    // Day number of the start in the 365-day climate-year counting. When given, the run's clock counts in
    // that calendar (as the climates do): the profile days are day numbers and the current date-time is
    // converted from the current day number, so that a 29 February is skipped as the climates skip it.
    // Without it the profile days are date-times of the same axis as startDateTime.
    std::optional<double> startDay;
    std::vector<float> elementPositions; // [cm] of the film elements, first to last
    std::vector<double> profileDays; // day numbers of the profile times
    CourseRecordPlan plan;
};

class RunResults {
public:
    // Empties the graph definitions, creates the profile file (head and element positions) and the course
    // file (head), and registers the file layout and the course curves. False with the error text when a
    // file cannot be created or written; the run must not start then.
    bool Prepare(TGrafika_TypLS& grafika, const RunResultSetup& setup, QString& error);

    // After a step of stepSeconds (0 for the output at time 0): the simulation time moves on, the course
    // record is written and, when a profile time was reached, its three blocks over the element nodes
    // firstNode..lastNode of the step output. Nothing more is written once a write failed.
    void Step(TGrafika_TypLS& grafika, double stepSeconds, std::span<const double> courseValues,
        std::span<const double> temperature, std::span<const double> humidity,
        std::span<const double> waterContent, int firstNode, int lastNode);
    // The first write error, naming its file; empty while every write succeeded.
    const QString& WriteError() const { return m_writeError; }

    // Closes both files and completes the graph definitions: the course time axis, the profile axis from
    // the component's thickness (in the project's length unit; centimetres when si), the course records
    // and profile curves the files hold whole, the end date, then the default result pages. False with the
    // error text when a write or close failed; the definitions then describe what the files hold.
    bool Finish(TGrafika_TypLS& grafika, double thickness, bool si, QString& error);

    // Closes both files without touching the graph definitions (a preparation that failed).
    void Abandon();

    double ElapsedHours() const { return m_elapsedHours; } // [h]
    double CurrentDateTime() const;
    int CourseRecordCount() const { return m_courseRecords; }
    // Time profiles not yet written.
    int ProfilesRemaining() const { return m_schedule.Remaining(); }

private:
    void NoteWriteError(const ResultTempFile& file, const char* text);

    ResultTempFile m_profiles;
    ResultTempFile m_courses;
    CourseRecord m_record;
    CourseRecordPlan m_plan;
    ProfileSchedule m_schedule;
    int m_elementCount = 0;
    double m_startDateTime = 0;
    std::optional<double> m_startDay;
    double m_elapsedHours = 0;
    int m_courseRecords = 0;
    QString m_writeError;
};
