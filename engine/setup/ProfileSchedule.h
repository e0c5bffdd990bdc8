// SPDX-License-Identifier: MIT
// When a run writes its profiles: the day numbers of the case's time profiles, reached one per step.
#pragma once

#include <vector>

class ProfileSchedule {
public:
    ProfileSchedule() = default;
    // Day numbers of the profile times [days since 30 December 1899], in the order of the time profiles.
    explicit ProfileSchedule(std::vector<double> profileDays);

    // The number (from 1) of the profile to write after a step that ended at currentDay, or 0. A profile is
    // due once the current day lies past its day less one second (steps end on round times only up to
    // rounding). At most one profile per step; after the last one nothing is due any more.
    int Reached(double currentDay);
    // Profiles still to come.
    int Remaining() const { return int(m_days.size()) - m_next; }

private:
    std::vector<double> m_days;
    int m_next = 0; // index of the next profile
};
