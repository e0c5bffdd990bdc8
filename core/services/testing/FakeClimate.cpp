// SPDX-License-Identifier: MIT
// The scripted climate stream of the tests.
#include "FakeClimate.h"

#include <string>

// Holds a point table whose edits outside its range do nothing, and a climate stream that plays
// back a table of rows. The stream's constructor checks the table and sets the clock to the first
// row's hour; NextStep then advances the clock and lets the row catch up with it. An oriented
// query is recorded and its answer kept, since the header's radiation getters read that answer and
// not the current row.
ScriptedClimateStream::ScriptedClimateStream(std::vector<ScriptedClimateRow> rows, double timeStep)
    : m_rows(std::move(rows))
    , m_timeStep(timeStep)
{
    if (m_rows.empty())
        throw std::invalid_argument("scripted climate: the table has no rows");
    // Written as a negation so that NaN is refused too; the hours below are compared in the same
    // way.
    if (!(timeStep > 0))
        throw std::invalid_argument("scripted climate: the time step must be above 0");
    for (size_t i = 1; i < m_rows.size(); ++i) {
        if (!(m_rows[i].hour > m_rows[i - 1].hour))
            throw std::invalid_argument("scripted climate: row " + std::to_string(i + 1)
                + " does not come after row " + std::to_string(i));
    }
    m_clock = m_rows.front().hour;
}

void FakeFunction::Insert(int index)
{
    // Count() itself is a valid index here and appends, whereas Delete and the setters need an
    // existing point.
    if (index >= 0 && index <= Count())
        points.insert(points.begin() + index, Point {});
}

void FakeFunction::Delete(int index)
{
    if (Valid(index))
        points.erase(points.begin() + index);
}

void FakeFunction::SetX(int index, const QString& text)
{
    if (Valid(index))
        points[size_t(index)].x = text;
}

void FakeFunction::SetY(int index, const QString& text)
{
    if (Valid(index))
        points[size_t(index)].y = text;
}

OrientedClimate ScriptedClimateStream::GetOrientedData(const OrientedClimateQuery& query)
{
    queries.push_back(query);
    m_lastOriented = Current().oriented;
    return m_lastOriented;
}

RadiationSums ScriptedClimateStream::GetRadiationSums(const OrientedClimateQuery& query)
{
    const OrientedClimate o = GetOrientedData(query);
    return { o.direct + o.diffuse + o.reflected,
        o.counterRadiation + o.groundCounterRadiation + o.reflectedCounterRadiation, o.drivingRain,
        o.heatTransfer };
}

bool ScriptedClimateStream::NextStep(double hours)
{
    steps.push_back(hours);
    // The step is already recorded here, so numbering starts at 1 and a failing step counts, while
    // clock and row stay untouched.
    if (failAtStep && static_cast<int>(steps.size()) == *failAtStep)
        throw ScriptedClimateError("scripted climate: step " + std::to_string(steps.size()) + " fails");
    m_clock += hours;
    // Half a second of tolerance, so that a sum of fractional steps reaches its row.
    constexpr double tolerance = 0.5 / 3600.0; // [h]
    while (m_row + 1 < m_rows.size() && m_rows[m_row + 1].hour <= m_clock + tolerance)
        ++m_row;
    const double periodEnd = m_rows.back().hour + m_timeStep;
    m_ended = !(m_clock + tolerance < periodEnd);
    return !m_ended;
}
