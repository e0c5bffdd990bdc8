// SPDX-License-Identifier: MIT
// The unit system of the values and point functions, their registries and the switch that converts them.
#include "Registries.h"
#include "TFunction.h"
#include "TPQ.h"
#include "TPQTable.h"

namespace {

int32_t g_unitSystem = kSystemSI;

} // namespace

namespace pqregistry {

// Built on the first registration, so they outlive every object that registers itself, also objects of
// static storage duration, which are destroyed in the reverse order of their construction.

std::vector<TPQ*>& Values()
{
    static std::vector<TPQ*> values;
    return values;
}

std::vector<TFunction*>& Functions()
{
    static std::vector<TFunction*> functions;
    return functions;
}

} // namespace pqregistry

int32_t PQUnitSystem()
{
    return g_unitSystem;
}

void SetPQUnitSystem(int32_t system)
{
    const int32_t target = system <= kSystemSI ? kSystemSI : kSystemIP;
    if (target == g_unitSystem)
        return;
    // The objects convert from the current system, so it changes only after all of them. Copies of the
    // lists: a conversion must not depend on the registries staying untouched meanwhile.
    const std::vector<TPQ*> values = pqregistry::Values();
    for (TPQ* value : values)
        value->ConvertUnitSystem();
    const std::vector<TFunction*> functions = pqregistry::Functions();
    for (TFunction* function : functions)
        function->ConvertUnitSystem();
    g_unitSystem = target;
}
