// SPDX-License-Identifier: MIT
// VELM's command line: the project file, the run switches of an unattended run and the export mask.
#pragma once

#include <QString>
#include <QStringList>

// Read once at start. Only switches that begin with "-" count: every path of this system begins with "/",
// so slash switches would be taken for file names.
struct TVelmParameters {
    QString ProjectFileName; // absolute name of the first argument; empty unless it names an existing file
    int RunMode = 0; // 0 no run, 1 run the current case ("-c"), 2 run all cases ("-C")
    bool EndFromClimate = false; // "-e"
    bool SaveAfterRun = false; // "-s"
    bool ExportFilmAfterRun = false; // "-f"
    QString AsciiMask; // "-v" followed by '0' and '1' holding at least one '1'; empty otherwise
    bool IsBatch = false; // RunMode 1 or 2, "-s" or "-f"

    // The arguments after the program name. Without an existing file as first argument every argument is
    // ignored.
    static TVelmParameters FromArguments(const QStringList& arguments);
};

// Whether any argument is a switch that makes an unattended run ("-c", "-C", "-s", "-f"), wherever it stands
// and whatever the first argument is. Decided before the application object exists (display platform) and
// to refuse a batch run that names no existing project file.
bool HasBatchSwitch(const QStringList& arguments);

// Whether the argument is one of the switches above ("-c", "-C", "-e", "-s", "-f", "-v" with a mask of only
// '0' and '1' holding at least one '1'); "-v" with any other character, or selecting nothing, is not.
bool IsVelmSwitch(const QString& argument);

// The longest mask "-v" accepts.
inline constexpr int kMaxAsciiMaskLength = 1000;
