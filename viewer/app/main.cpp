// SPDX-License-Identifier: MIT
// Plintor, the film viewer: single-instance rule, then the viewer.
#include "LocalChannel.h"
#include "PlintorProgram.h"
#include "WidgetMessageHost.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plintor"));
    QApplication::setApplicationVersion(QStringLiteral(VELM_VERSION));
    const QStringList arguments = QApplication::arguments().mid(1);
    LocalChannelServer server;
    if (ClaimSingleInstance(QStringLiteral("TFormMainPlintor"), arguments, server) == InstanceRole::Forwarded)
        return 0;
    InstallWidgetMessageHost();
    return RunPlintor(arguments, server);
}
