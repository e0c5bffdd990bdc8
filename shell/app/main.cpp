// SPDX-License-Identifier: MIT
// VELM, the main program: command line and display checks, application object, then the program and its
// exit code.
#include "ProgramStart.h"
#include "VelmProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const QStringList arguments = ProgramArguments(argc, argv);
    if (const int end = PrepareVelmStart(arguments); end >= 0)
        return end;
    QApplication app(argc, argv);
    return RunVelm(arguments);
}
