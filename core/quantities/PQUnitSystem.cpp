// SPDX-License-Identifier: MIT
// The unit system of the values and point functions, their registries and the switch that converts them.
#include "PQUnitSystem.h"

#include "TPQTable.h"

#include <algorithm>

namespace {

PQUnitSystemRegistry* g_installed = nullptr; // not owned

// Built on the first use, so it outlives every object that registers itself, also objects of static storage
// duration, which are destroyed in the reverse order of their construction.
PQUnitSystemRegistry& BuiltInRegistry()
{
    static PQUnitSystemRegistry registry;
    return registry;
}

} // namespace

void PQUnitSystemRegistry::SetSystem(int32_t system)
{
    const int32_t target = system <= kSystemSI ? kSystemSI : kSystemIP;
    if (target == m_system)
        return;
    // The objects convert from the current system, so it changes only after all of them. Copies of the
    // lists: a conversion must not depend on the registries staying untouched meanwhile.
    const std::vector<UnitSystemFollower*> values = m_values;
    for (UnitSystemFollower* value : values)
        value->ConvertUnitSystem();
    const std::vector<UnitSystemFollower*> functions = m_functions;
    for (UnitSystemFollower* function : functions)
        function->ConvertUnitSystem();
    m_system = target;
}

void PQUnitSystemRegistry::RemoveValue(const UnitSystemFollower* value)
{
    std::erase(m_values, value);
}

void PQUnitSystemRegistry::RemoveFunction(const UnitSystemFollower* function)
{
    std::erase(m_functions, function);
}

PQUnitSystemRegistry& CurrentPQUnitSystem()
{
    return g_installed ? *g_installed : BuiltInRegistry();
}

ScopedPQUnitSystem::ScopedPQUnitSystem(PQUnitSystemRegistry& registry)
    : m_previous(g_installed)
{
    g_installed = &registry;
}

ScopedPQUnitSystem::~ScopedPQUnitSystem()
{
    g_installed = m_previous;
}

int32_t PQUnitSystem()
{
    return CurrentPQUnitSystem().System();
}

void SetPQUnitSystem(int32_t system)
{
    CurrentPQUnitSystem().SetSystem(system);
}
