// SPDX-License-Identifier: MIT
// The climate module's view of the installation settings and the program options.
#include "TClimateConfigImpl.h"

#include "DatabaseConnection.h"
#include "GlobalSettings.h"
#include "TOptionen.h"

#include <QDir>
#include <QFileInfo>
#include <cstdint>

int ClimateHelpTopic(int kind)
{
    switch (kind) {
    case 1:
        return 5010;
    case 2:
        return 5011;
    case 3:
        return 5020;
    default:
        return 0;
    }
}

int TClimateConfigImpl::GetLanguage() const
{
    return CurrentGlobalSettings().languageId;
}

int TClimateConfigImpl::GetDefaultMap() const
{
    return CurrentGlobalSettings().defaultMapId;
}

QString TClimateConfigImpl::GetDatabasePath() const
{
    if (const DatabaseConnection* connection = CurrentDatabase(); connection && connection->IsOpen())
        return connection->StockFile();
    const QString& userFile = CurrentGlobalSettings().databaseFile;
    if (userFile.isEmpty())
        return QString();
    return QFileInfo(userFile).absoluteDir().filePath(StockDatabaseFileName());
}

QString TClimateConfigImpl::GetClimateDirectory() const
{
    return CurrentGlobalSettings().climateFolder;
}

void TClimateConfigImpl::ShowHelp(int kind)
{
    const int topic = ClimateHelpTopic(kind);
    if (topic != 0 && m_helpViewer)
        m_helpViewer(topic);
}

void TClimateConfigImpl::SetDefaultMap(int map)
{
    CurrentGlobalSettings().defaultMapId = map;
    if (m_options)
        m_options->SetSmallInt(TOptionen::fMapID, int16_t(map));
}
