// SPDX-License-Identifier: MIT
// When a run writes its profiles.
#include "ProfileSchedule.h"

#include <utility>

namespace {

constexpr double kOneSecond = 1.0 / 86400; // [days]

} // namespace

ProfileSchedule::ProfileSchedule(std::vector<double> profileDays)
    : m_days(std::move(profileDays))
{
}

int ProfileSchedule::Reached(double currentDay)
{
    if (m_next >= int(m_days.size()))
        return 0; // every profile written: later steps add no blocks
    if (!(currentDay > m_days[std::size_t(m_next)] - kOneSecond))
        return 0;
    return ++m_next;
}
