// SPDX-License-Identifier: MIT
// The installed database services and the calls through their slots.
#include "DatabaseServices.h"

namespace {
DatabaseServices* g_services = nullptr;

DatabaseServices& ProcessServices()
{
    static DatabaseServices services;
    return services;
}

IClimate& SideOrNull(const std::shared_ptr<IClimate>& slot, int side)
{
    if (slot)
        return *slot;
    static NullClimate nullSides[2] { NullClimate(0), NullClimate(1) };
    return nullSides[side];
}
} // namespace

DatabaseServices::DatabaseServices()
    : exteriorClimate(std::make_shared<NullClimate>(0))
    , interiorClimate(std::make_shared<NullClimate>(1))
{
}

DatabaseServices& CurrentDatabaseServices()
{
    return g_services ? *g_services : ProcessServices();
}

DatabaseServices* SetDatabaseServices(DatabaseServices* services)
{
    DatabaseServices* previous = g_services;
    g_services = services;
    return previous;
}

IClimate& ExteriorClimate()
{
    return SideOrNull(CurrentDatabaseServices().exteriorClimate, 0);
}

IClimate& InteriorClimate()
{
    return SideOrNull(CurrentDatabaseServices().interiorClimate, 1);
}

std::shared_ptr<IClimateDataExt> CallClimateConnector(IClimate& side)
{
    const ClimateConnector& hook = CurrentDatabaseServices().climateConnectorHook;
    if (!hook)
        return nullptr;
    return hook(side);
}

QString ResolveClimateFileName(int32_t selectType, const QString& userFileName, int32_t fileId)
{
    const ClimateFileNameResolver& hook = CurrentDatabaseServices().resolveClimateFileName;
    if (hook)
        return hook(selectType, userFileName, fileId);
    // Without a climate database no file number names a file.
    return selectType == 1 ? userFileName : QString();
}

void ReleaseDatabaseHelpWindows()
{
    const auto& hook = CurrentDatabaseServices().releaseDatabaseHelpWindows;
    if (hook)
        hook();
}
