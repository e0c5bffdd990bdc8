// SPDX-License-Identifier: MIT
#pragma once

// A control that reads what was typed into it only when it is left (a table's in-place date field). Before a
// command runs it is asked to take that text or refuse it, so that the command never reads the value from
// before the typing and never goes on past a refusal.
class PendingEntry {
public:
    virtual ~PendingEntry() = default;
    // Takes the typed text; false when it is refused, after the refusal has been told.
    virtual bool TakePendingEntry() = 0;

protected:
    PendingEntry() = default;
    PendingEntry(const PendingEntry&) = default;
    PendingEntry& operator=(const PendingEntry&) = default;
};

// Takes what the user typed into the field that has the focus, as leaving the field would, and gives the
// focus back (to the field, or to the nearest control around it that still takes it). A command started by
// its key or from a menu leaves the focus where it is: without this it would save or calculate the value
// the field had before the typing. False when a control around the field refused the typed text: it has
// said why, and the command must not go on.
[[nodiscard]] bool CommitFocusedEdit();
