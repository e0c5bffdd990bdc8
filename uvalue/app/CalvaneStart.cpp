// SPDX-License-Identifier: MIT
// The U-value tool's command line before its application object exists.
#include "CalvaneStart.h"

#include "CalvaneInstruction.h"
#include "ProgramStart.h"

#include <QDir>

QString CalvaneUsage()
{
    return QStringLiteral(
        "Usage: calvane [case file ...] [/Action=open|newdata|closed] [/CaseID=ID] [/NOMUTEX]\n"
        "Rates the U-value of the cases VELM hands over (the description file VELM writes, or a saved "
        "case).\n"
        "A Calvane that runs already takes the files over and this start ends.\n"
        "  /Action=    what to do with the case: open (default), newdata or closed\n"
        "  /CaseID=    the case (VELM's process id, \"_\" and the case number)\n"
        "  /NOMUTEX    start a Calvane of its own even when one runs\n"
        "  -h, --help  show this text and end\n"
        "Exit codes: 0 done; 1 no display for the window; 2 an unknown switch.\n"
        "User guide: %1\n")
        .arg(QDir(ProgramFolderBeforeStart()).filePath(QStringLiteral("Calvane_en.html")));
}

int CheckCalvaneStart(const QStringList& arguments)
{
    return CheckProgramStart(QStringLiteral("Calvane"), arguments, CalvaneUsage(), IsCalvaneSwitch, true);
}
