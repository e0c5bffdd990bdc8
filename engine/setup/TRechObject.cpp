// SPDX-License-Identifier: MIT
// The run object of a calculation.
#include "TRechObject.h"

#include "ClimateFileType.h"
#include "FilmRecords.h"
#include "MessageHost.h"
#include "TErgRechnung_LSR.h"
#include "TFilmParameter_LSR.h"
#include "TSource.h"
#include "TextTranslation.h"

#include <QDateTime>
#include <cmath>

namespace {

constexpr int kQuantityMoisturePerArea = 15; // [kg/m²]
constexpr int kQuantityHeatPerArea = 45; // [MJ/m²]
constexpr double kJoulePerMegajoule = 1e6;

double WallClockDays()
{
    const QDateTime now = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

TRechObject::~TRechObject()
{
    CloseFiles();
}

double TRechObject::Now() const
{
    return m_clock ? m_clock() : WallClockDays();
}

double TRechObject::ComputingDays() const
{
    return std::fabs(Now() - m_computingStart);
}

void TRechObject::AddError(const QString& line)
{
    if (!m_errorText.isEmpty())
        m_errorText += QLatin1Char('\n');
    m_errorText += line;
    m_ok = false;
}

void TRechObject::CloseFiles()
{
    if (!m_filesOpen)
        return;
    m_filesOpen = false;
    if (!m_records.grafika)
        return;
    QString error;
    if (!m_results.Finish(*m_records.grafika, m_records.axisThickness, m_records.si, error))
        AddError(error);
}

bool TRechObject::PrepareRun(const RunCaseRecords& records)
{
    CloseFiles();
    m_ok = true;
    m_errorText.clear();
    m_curvesRegistered = false;
    m_records = records;
    m_climates = RunClimates {};
    m_transient[0] = m_transient[1] = 0;

    m_runStamp = Now();
    m_computingStart = m_runStamp;
    if (records.results) {
        records.results->SetDouble(TErgRechnung_LSR::fComputingDateStamp, m_runStamp);
        records.results->SetString(TErgRechnung_LSR::fComputingTime, QString());
    }

    m_startDateTime = records.startDateTime;
    m_endDateTime = records.endDateTime;
    m_periodHours
        = records.profileDays.empty() ? 0 : (records.profileDays.back() - records.profileDays.front()) * 24;
    m_timeStepHours = records.timeStepHours;
    m_exteriorIsKli = records.exteriorIsKliFile;
    m_windDependent = records.windDependent;

    if (!records.grafika || !records.climate) {
        AddError(TranslateText(QStringLiteral("Error writing result file for film data")));
        return false;
    }
    QString error;
    if (!OpenRunClimates(*records.climate, m_climates, error)) {
        AddError(error);
        return false;
    }
    m_transient[0] = m_climates.exterior->GetFileType() == ClimateFileVbc ? 1 : 0;
    m_transient[1] = m_climates.interior->GetFileType() == ClimateFileVbc ? 1 : 0;

    if (records.results) {
        records.results->SetBoolean(TErgRechnung_LSR::fIsStatCalculation, false);
        records.results->SetString(TErgRechnung_LSR::fAbortDate, QString());
    }
    // The film's length axis counts in cm in SI and in the project's unit (in) otherwise.
    if (records.film)
        PrepareFilmParameters(*records.film, records.totalThicknessCm,
            records.si ? records.totalThicknessCm : records.axisThickness, m_runStamp, m_startDateTime);

    RunResultSetup setup;
    setup.profileFileName = records.profileFileName;
    setup.courseFileName = records.courseFileName;
    setup.runStamp = m_runStamp;
    setup.startDateTime = m_startDateTime;
    if (!records.profileDays.empty())
        setup.startDay = records.profileDays.front();
    setup.elementPositions = records.elementPositions;
    setup.profileDays = records.profileDays;
    setup.plan = records.plan;
    if (!m_results.Prepare(*records.grafika, setup, error)) {
        m_results.Abandon();
        AddError(error);
        return false;
    }
    m_filesOpen = true;
    m_curvesRegistered = true;
    return true;
}

bool TRechObject::OutputTimeStep(double stepSeconds, const CourseClimate& climate, const StepOutput& out)
{
    if (!m_filesOpen || !m_records.grafika)
        return false;
    const std::vector<double> values = CourseValues(m_records.plan, climate, m_records.places, out);
    const int firstNode = m_records.places.firstElementNode;
    const int lastNode = firstNode + int(m_records.elementPositions.size()) - 1;
    m_results.Step(*m_records.grafika, stepSeconds, values, out.temperature, out.humidity, out.waterContent,
        firstNode, lastNode);
    return m_results.WriteError().isEmpty();
}

void TRechObject::StoreRunStatistics(const RunStatistics& stats, const RunEndFacts& facts,
    const TLinSources& heatSources, const TLinSources& moistureSources)
{
    if (stats.diverged)
        ShowMessageBox(nullptr,
            TranslateText(QStringLiteral("calculation stopped because of diverging results")), QString(),
            MessageStyle::Ok | MessageStyle::IconError);
    if (m_records.results)
        ::StoreRunStatistics(*m_records.results, stats, facts);

    // Each layer source's own run total: moisture [kg/m²], heat [MJ/m²].
    const auto store = [&](const TLinSources& list, int field, double scale, int decimals, int quantity) {
        for (const TLinSource& entry : list) {
            if (entry.layerSourceId < 0 || std::size_t(entry.layerSourceId) >= m_records.layerSources.size())
                continue;
            StoreFormattedValue(m_records.layerSources[std::size_t(entry.layerSourceId)], field, decimals,
                entry.runTotal / scale, quantity);
        }
    };
    store(moistureSources, TSource::fSumMoisture, 1, 3, kQuantityMoisturePerArea);
    store(heatSources, TSource::fSumHeat, kJoulePerMegajoule, 2, kQuantityHeatPerArea);

    if (m_records.film)
        CompleteFilmParameters(*m_records.film, m_records.caseName, m_results.ElapsedHours());
    CloseFiles();
    // A file that failed to be written or closed leaves its error line and the OK flag False.
    m_ok = m_errorText.isEmpty();
}
