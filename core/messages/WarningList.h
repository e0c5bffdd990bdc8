// SPDX-License-Identifier: MIT
// The warnings the input checks collect per case before a calculation, and their showing.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

class QObject;

// The collected entries; each case gets a heading ("Case: n" and a dashed line) before its first warning.
QStringList& WarningLines();
// Empties the list and switches collecting off (current item -1).
void ClearWarningList();
// Makes the case at the 0-based position current; its heading is written with its first warning.
void SetWarningContext(int item);
void AddWarning(const QString& text);
// True (go on) when the list is empty or the question before processing is off; otherwise the list is
// shown and the result is true when the user chose "Continue".
bool ShowWarningList(QObject* owner = nullptr);

// The six texts of the input checks about the climates of the surfaces (English until translated).
std::array<QString, 6>& InputCheckTexts();
// Replaces the six texts by their translations on the first call of the process only.
void TranslateInputCheckTexts();
