// SPDX-License-Identifier: MIT
// The result temp files of one run and their description in the case's graph definitions.
#include "RunResults.h"

#include "DayNumbers.h"
#include "GraphPages.h"
#include "NumericText.h"
#include "RunTexts.h"
#include "TGrafika_TypLS.h"
#include "TextTranslation.h"

#include <QFileInfo>
#include <algorithm>

namespace {

using G = TGrafika_TypLS;
using K = TKurve_TypLS;

constexpr double kPercent = 100;

QString CannotCreate(const char* what, const QString& name)
{
    return TranslateText(what) + name + QLatin1Char('\n') + TranslateText("cannot be created.");
}

int64_t FileSize(const QString& name)
{
    return QFileInfo(name).size();
}

} // namespace

double RunResults::CurrentDateTime() const
{
    if (m_startDay)
        return JulianToDateTime(static_cast<long double>(*m_startDay + m_elapsedHours / 24));
    return m_startDateTime + m_elapsedHours / 24;
}

bool RunResults::Prepare(TGrafika_TypLS& grafika, const RunResultSetup& setup, QString& error)
{
    m_plan = setup.plan;
    m_schedule = ProfileSchedule(setup.profileDays);
    m_elementCount = int(setup.elementPositions.size());
    m_startDateTime = setup.startDateTime;
    m_startDay = setup.startDay;
    m_elapsedHours = 0;
    m_courseRecords = 0;
    m_writeError.clear();
    grafika.Clear();

    if (!m_profiles.Create(setup.profileFileName, setup.runStamp)) {
        error = CannotCreate("Result file for profiles : ", setup.profileFileName);
        return false;
    }
    m_profiles.Write(setup.elementPositions);
    if (!m_profiles.Flush()) {
        error = TranslateText("Error writing to result file for profiles.");
        return false;
    }
    grafika.SetString(G::fFileProfile, setup.profileFileName);
    grafika.SetExtended(G::fZeitRechnung, 0);
    grafika.SetLongInt(G::fElementCountProfiles, m_elementCount);
    grafika.SetSmallInt(G::fStampByteCountProfiles, ResultTempFile::HeadBytes);
    grafika.SetDouble(G::fComputingDateStamp, setup.runStamp);

    if (!m_courses.Create(setup.courseFileName, setup.runStamp)) {
        error = CannotCreate("Result file for courses : ", setup.courseFileName);
        return false;
    }
    if (!m_courses.Flush()) {
        error = TranslateText("Error writing to result file for courses.");
        return false;
    }
    grafika.SetString(G::fFileCourse, setup.courseFileName);
    grafika.SetLongInt(G::fElementCountCourses, 0);
    grafika.SetSmallInt(G::fStampByteCountCourses, ResultTempFile::HeadBytes);
    grafika.SetDouble(G::fStartDateCalc, setup.startDateTime);
    m_record.Register(grafika, m_plan);
    return true;
}

void RunResults::NoteWriteError(const ResultTempFile& file, const char* text)
{
    if (m_writeError.isEmpty())
        m_writeError = TranslateText(text) + QLatin1Char('\n') + file.FileName();
}

void RunResults::Step(TGrafika_TypLS& grafika, double stepSeconds, std::span<const double> courseValues,
    std::span<const double> temperature, std::span<const double> humidity,
    std::span<const double> waterContent, int firstNode, int lastNode)
{
    m_elapsedHours += stepSeconds / 3600;
    if (!m_writeError.isEmpty() || !m_courses.IsOpen())
        return;
    m_record.Write(m_courses, grafika, m_elapsedHours, courseValues);
    if (m_courses.Failed()) {
        NoteWriteError(m_courses, "Error writing to result file for courses.");
        return;
    }
    ++m_courseRecords;

    const double now = (m_startDay ? *m_startDay : m_startDateTime) + m_elapsedHours / 24;
    const int profile = m_schedule.Reached(now);
    if (profile == 0)
        return;
    // The element nodes firstNode..lastNode, clipped to the arrays.
    const auto slice = [&](std::span<const double> values) {
        const int first = std::clamp(firstNode, 0, int(values.size()));
        const int last = std::clamp(lastNode + 1, first, int(values.size()));
        return values.subspan(std::size_t(first), std::size_t(last - first));
    };
    std::vector<double> percent(slice(humidity).begin(), slice(humidity).end());
    for (double& v : percent)
        v *= kPercent;
    WriteProfileBlocks(m_profiles, grafika, profile, ProfileDateText(CurrentDateTime()), slice(temperature),
        percent, slice(waterContent));
    if (m_profiles.Failed())
        NoteWriteError(m_profiles, "Error writing to result file for profiles.");
}

bool RunResults::Finish(TGrafika_TypLS& grafika, double thickness, bool si, QString& error)
{
    const bool profilesClosed = m_profiles.Close();
    const bool coursesClosed = m_courses.Close();
    if (!m_writeError.isEmpty())
        error = m_writeError;
    else if (!profilesClosed)
        error = TranslateText("Could not close Profile File");
    else if (!coursesClosed)
        error = TranslateText("Could not close Course File") + QLatin1Char('\n') + m_courses.FileName();

    // Describe only what the files hold whole: records counted from the course file's size, profile
    // curves whose block lies within the profile file.
    const int recordBytes = m_record.RecordBytes();
    int records = m_courseRecords;
    if (!error.isEmpty()) {
        records = int(std::min<int64_t>(records,
            ResultTempFile::WholeRecords(
                FileSize(m_courses.FileName()), ResultTempFile::HeadBytes, recordBytes)));
        const int64_t profileBytes = FileSize(m_profiles.FileName());
        Tkol_pKurve_TypLS& curves = grafika.ProfilesCurves();
        for (int i = curves.Count() - 1; i >= 0; --i) {
            const int64_t end = int64_t(curves.At(i)->GetLongInt(K::fPosition)) + 4 * int64_t(m_elementCount);
            if (end > profileBytes)
                curves.Delete(i);
        }
        // A curve group cut short loses its other members too.
        while (curves.Count() % 3 != 0)
            curves.Delete(curves.Count() - 1);
    }

    const CourseAxis axis = CourseAxisFor(m_elapsedHours);
    grafika.SetString(G::fXMaxCourses, axis.xMax);
    grafika.SetString(G::fXStepCourses, axis.xStep);
    grafika.SetSmallInt(G::fCoursesUnitID, int16_t(axis.unitId));
    const double profileEnd = si ? thickness * 100 : thickness; // [cm] in SI
    grafika.SetString(G::fXMaxProfiles, qstr::FloatToTrimmedText(profileEnd, 10, 2, false, false));
    grafika.SetString(G::fXStepProfiles, qstr::FloatToTrimmedText(profileEnd / 4, 10, 2, false, false));
    grafika.SetLongInt(G::fElementCountCourses, records);
    grafika.SetDouble(G::fEndDateCalc, CurrentDateTime());
    CreateDefaultPages(grafika, m_plan.fluxes, m_plan.monitorPositions,
        int(m_plan.heatSources.size() + m_plan.moistureSources.size()), m_plan.monitorCount,
        m_plan.explicitRadiation, m_plan.layerWaterContents, int(m_plan.layerMaterials.size()));
    return error.isEmpty();
}

void RunResults::Abandon()
{
    m_profiles.Close();
    m_courses.Close();
}
