// SPDX-License-Identifier: MIT
// The installed program context, its readers, the docking of the current input page and the run mode.
#include "ProgramContext.h"

#include "ApplicationShell.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
ProgramContext* g_context = nullptr;

ProgramContext& ProcessContext()
{
    static ProgramContext context;
    return context;
}
} // namespace

ProgramContext& CurrentProgramContext()
{
    return g_context ? *g_context : ProcessContext();
}

ProgramContext* SetProgramContext(ProgramContext* context)
{
    ProgramContext* previous = g_context;
    g_context = context;
    return previous;
}

TVariante_LSR* CurrentCase()
{
    return CurrentProgramContext().currentCase;
}

QString ProjectFileFolder()
{
    const QString& file = CurrentProgramContext().projectFileName;
    if (file.isEmpty())
        return {};
    return QFileInfo(file).absolutePath();
}

int OptionsHeatTransferForm()
{
    const auto& hook = CurrentProgramContext().heatTransferForm;
    return hook ? hook() : 1;
}

int ProjectVersionId()
{
    const auto& hook = CurrentProgramContext().projectVersionId;
    return hook ? hook() : 0;
}

int ProjectSystemUnitId()
{
    const auto& hook = CurrentProgramContext().projectSystemUnitId;
    return hook ? hook() : 0;
}

bool CurrentCaseMoistureTransport()
{
    const auto& hook = CurrentProgramContext().moistureTransportOn;
    return hook ? hook() : true;
}

QDateTime ClockNow()
{
    const auto& hook = CurrentProgramContext().clock;
    return hook ? hook() : QDateTime::currentDateTime();
}

QDate ClockToday()
{
    return ClockNow().date();
}

namespace {
QString ProgramDataFolder(const QString& set, const QString& platformBase)
{
    QString folder = set;
    if (folder.isEmpty())
        folder = QDir(platformBase.isEmpty() ? QDir::homePath() : platformBase)
                     .filePath(QStringLiteral("VELM/VELM1D"));
    folder = QDir::cleanPath(folder);
    // A folder that cannot be made (no rights) is still named: its users report the failed access.
    QDir().mkpath(folder);
    return folder;
}
} // namespace

QString UserDataFolder()
{
    return ProgramDataFolder(CurrentProgramContext().userDataFolder,
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString CommonDataFolder()
{
    // The shared data locations follow the user's own one; the last is the system-wide one.
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    return ProgramDataFolder(
        CurrentProgramContext().commonDataFolder, all.isEmpty() ? QString() : all.last());
}

void ShowInputPage()
{
    if (InputPage* page = CurrentProgramContext().currentInputPage)
        Shell().DockInputPage(*page);
}

int RunModeFromArguments(const QStringList& arguments)
{
    int mode = 0;
    for (const QString& argument : arguments) {
        // Only "-" introduces these switches: on this system "/" begins a path.
        if (argument.size() != 2 || argument[0] != u'-')
            continue;
        if (argument[1] == u'c' && mode == 0)
            mode = 1;
        else if (argument[1] == u'C')
            mode = 2;
    }
    return mode;
}
