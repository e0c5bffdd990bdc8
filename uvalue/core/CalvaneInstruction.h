// SPDX-License-Identifier: MIT
// Instructions the U-value tool receives: its command line, the texts forwarded to a running instance, and
// the language setting it takes from the host's options file.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

enum class InstructionAction { Nothing = 0, Open = 1, NewData = 2, Closed = 3 };

// One instruction: an optional file name, a case id and what to do.
struct TInstruction {
    QString FileName;
    QString CaseID;
    InstructionAction Action = InstructionAction::Nothing;
};

// True for the switches "/Action=", "/CaseID=" and "/NOMUTEX" (any case). Every other argument is a file:
// every absolute path begins with "/".
bool IsCalvaneSwitch(const QString& argument);

// Fills the instruction from argument lines: the action is Open unless "/Action=" says "newdata" or "closed"
// (any case); "/CaseID=" gives the case id; the first argument that is not a switch becomes the file name
// when none is set yet. Open without a file name becomes Nothing.
void ParseCalvaneInstruction(const QStringList& lines, TInstruction& instruction);

// A forwarded text: a file name in quotation marks may lead it (it may hold blanks), the rest is split at
// blanks and parsed as argument lines.
TInstruction ParseInstructionText(const QString& text);

// The host's language number: the text of the first "LanID" element below the first child of the options
// file's root; empty when the file is missing, not XML, or holds no integer there. A file refused before it
// is parsed (a DOCTYPE, an encoding that cannot be read) is named in `refused` with the reason; that is
// cleared otherwise.
std::optional<int> ReadHostLanguageId(const QString& optionsFile, QString* refused = nullptr);
