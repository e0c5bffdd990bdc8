// SPDX-License-Identifier: MIT
// Calvane, the U-value tool: command line and display checks, single-instance rule, then the window.
#include "CalvaneProgram.h"
#include "CalvaneStart.h"
#include "LocalChannel.h"
#include "ProgramStart.h"
#include "ScreenKeeper.h"
#include "TFormMainCalvane.h"
#include "WidgetMessageHost.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (const int end = CheckCalvaneStart(ProgramArguments(argc, argv)); end >= 0)
        return end;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Calvane"));
    QApplication::setApplicationVersion(QStringLiteral(VELM_VERSION));
    const QStringList arguments = QApplication::arguments().mid(1);
    LocalChannelServer server;
    if (ClaimSingleInstance(QString::fromLatin1(TFormMainCalvane::InstanceName), arguments, server)
        == InstanceRole::Forwarded)
        return 0;
    InstallWidgetMessageHost();
    ScreenKeeper screen;
    return RunCalvane(arguments, server);
}
