// SPDX-License-Identifier: MIT
// Calculation options of the U-value tool and their ini files.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The options of the monthly calculation and the rating thresholds. Two ini files (section "Options" and
// "SignalLight"): the installation's beside the program, read first, and the user's copy, read after it and
// the only one ever written (the program folder need not be writable).
class TOptions {
public:
    // Defaults only; nothing is read.
    TOptions() = default;
    // Defaults, then ReadIni from the two files (either may be empty or missing).
    TOptions(const QString& programIniFile, const QString& userIniFile);

    double Ra = 0.04; // exterior surface resistance [m²K/W]
    double Ri = 0.13; // interior surface resistance [m²K/W]
    bool Udry = true; // show the steady-state value of the dry component
    bool Uu80 = true; // ... at 80 % relative humidity
    bool Utyp = true; // ... at typical built-in moisture
    bool Uinst = true; // show the transient monthly values
    // Months to calculate; [0] January. The heating months are on, June to September off.
    std::array<bool, 12> Months { true, true, true, true, true, false, false, false, false, true, true,
        true };
    double U1 = -1.0; // rating threshold green/yellow [W/m²K]; read only, never written
    double U2 = -1.0; // rating threshold yellow/red [W/m²K]; raised to U1 when below it

    QString ProgramIniFile;
    QString UserIniFile;

    bool MonthOn(int month) const { return month >= 1 && month <= 12 && Months[size_t(month - 1)]; }

    // Reads the program's file, then the user's, each through the door (a regular file of at most
    // kMaxSettingsFileBytes); a key that is missing or does not read keeps the value it had. Numbers are read
    // with "." whatever the process locale. A file refused (a pipe, a device, a file past the bound) is
    // named with the reason in Refused and keeps every value.
    void ReadIni();
    // Writes the month flags and the options (Booleans as 1 and 0, numbers with ".") to the user's file, its
    // other keys kept; only a regular file or nothing at its name is replaced. False when it is not written:
    // it was refused when it was read (`problem` empty: that was told then), or its name now holds what no
    // save replaces or it cannot be written (`problem` says why, naming the file). The file is left as it is.
    bool WriteIni(QString* problem = nullptr) const;
    // The files ReadIni refused: "<file>: <reason>" each.
    QStringList Refused;

    bool operator==(const TOptions& other) const;

private:
    bool m_userFileRefused = false;
};

// "calvane.ini" beside the running program.
QString DefaultProgramIniFile();
// "VELM/calvane.ini" in the user's configuration folder.
QString DefaultUserIniFile();
