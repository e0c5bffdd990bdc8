// SPDX-License-Identifier: MIT
// Plintor, the film viewer: command line and display checks, single-instance rule, then the viewer.
#include "LocalChannel.h"
#include "PlintorProgram.h"
#include "ProgramStart.h"
#include "ScreenKeeper.h"
#include "TFormMainPlintor.h"
#include "WidgetMessageHost.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (const int end = CheckPlintorStart(ProgramArguments(argc, argv)); end >= 0)
        return end;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plintor"));
    QApplication::setApplicationVersion(QStringLiteral(VELM_VERSION));
    const QStringList arguments = QApplication::arguments().mid(1);
    LocalChannelServer server;
    if (ClaimSingleInstance(QString::fromLatin1(TFormMainPlintor::InstanceName), arguments, server)
        == InstanceRole::Forwarded)
        return 0;
    InstallWidgetMessageHost();
    ScreenKeeper screen;
    return RunPlintor(arguments, server);
}
