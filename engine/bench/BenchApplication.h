// SPDX-License-Identifier: MIT
// The application object of a case benchmark: created at the first call, offscreen unless a platform is
// set, and never destroyed: at exit Qt's own global objects (the SQL drivers' registry among them) may be
// gone before a static application object, whose destructor still reaches them.
#pragma once

#include <QApplication>

inline QApplication& BenchApplication(const char* programName)
{
    static int argc = 1;
    static char* argv[] = { const_cast<char*>(programName), nullptr };
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* const app = new QApplication(argc, argv);
    return *app;
}
