// SPDX-License-Identifier: MIT
// The installed result services.
#include "ResultServices.h"

namespace {
ResultServices* g_services = nullptr;
} // namespace

ResultServices& CurrentResultServices()
{
    if (g_services)
        return *g_services;
    static ResultServices processServices;
    return processServices;
}

ResultServices* SetResultServices(ResultServices* services)
{
    ResultServices* previous = g_services;
    g_services = services;
    return previous;
}

std::unique_ptr<QuickResultOverview> MakeQuickResultOverview(TVariante_LSR& owner)
{
    const QuickResultOverviewMaker& maker = CurrentResultServices().makeQuickResultOverview;
    std::unique_ptr<QuickResultOverview> overview = maker ? maker(owner) : nullptr;
    if (!overview)
        overview = std::make_unique<NullQuickResultOverview>();
    return overview;
}
