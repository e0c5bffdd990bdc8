// SPDX-License-Identifier: MIT
// What the suite's programs check before their application object exists: the command line's switches,
// the texts they write on the terminal, and whether the display platform can show a window at all (Qt
// aborts the process when it cannot, without saying what to do).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Exit codes the programs share before their own work starts.
namespace ProgramStartExit {
constexpr int Done = 0; // the usage was asked for and written
constexpr int NoDisplay = 1; // the program could not start: no display for its window
constexpr int BadCommandLine = 2; // an unknown switch
} // namespace ProgramStartExit

// The arguments after the program name, as the terminal passed them.
QStringList ProgramArguments(int argc, char** argv);

// Whether the argument asks for the usage: "-h", "-?", "--help" or "/?".
bool IsHelpSwitch(const QString& argument);

// Whether an argument is shaped like a switch: it begins with "-", or it is "/" with letters and an
// optional "=" and value ("/NOMUTEX", "/Action=open") and names no existing file or folder (every Linux
// path begins with "/"). Qt's own options ("-platform offscreen", "-style fusion", "-reverse") are no
// switches of the programs and are passed to Qt.
bool LooksLikeSwitch(const QString& argument);

// The first switch-shaped argument that `known` does not accept, skipping Qt's own options and their values
// and the help switches; empty when there is none.
QString FirstUnknownSwitch(const QStringList& arguments, const std::function<bool(const QString&)>& known);

// Empty when the display platform Qt will use ("-platform", else QT_QPA_PLATFORM, else the desktop
// session's) can open a window; otherwise what is missing, as a sentence for the terminal.
QString DisplayProblem(const QStringList& arguments);

// "<program>: <text>" and a line end on standard error.
void WriteStartError(const QString& program, const QString& text);
// The text on standard output (the usage after "--help").
void WriteStartOutput(const QString& text);

// The folder of the running program file (read before the application object exists).
QString ProgramFolderBeforeStart();

// The common answer to a command line before the application object: the usage on standard output and
// Done for a help switch; "unknown switch" with the usage on standard error and BadCommandLine; when the
// program will show a window (`needsDisplay`) and the platform cannot, the reason and NoDisplay. -1 when
// the program goes on.
int CheckProgramStart(const QString& program, const QStringList& arguments, const QString& usage,
    const std::function<bool(const QString&)>& knownSwitch, bool needsDisplay);
