// SPDX-License-Identifier: MIT
// VELM, the main program: display platform, application object, then the program and its exit code.
#include "VelmProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    PrepareVelmPlatform(arguments);
    QApplication app(argc, argv);
    return RunVelm(arguments);
}
