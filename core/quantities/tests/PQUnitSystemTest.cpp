// SPDX-License-Identifier: MIT
// The unit-system registry: switching order, clamping, and installed registries that tests replace.
#include "PQUnitSystem.h"

#include "TPQTable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records its conversions in a shared log together with the system it converted from.
class LoggingFollower : public UnitSystemFollower {
public:
    // The log is taken by reference, so several followers append to one vector and their call
    // order can be read from it.
    LoggingFollower(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    // Logs the system in force during the call. The registry calls this before it changes the
    // system, so a switch from SI to IP logs "v1@0", not "v1@1".
    void ConvertUnitSystem() override { m_log.push_back(m_name + "@" + std::to_string(PQUnitSystem())); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST(PQUnitSystemRegistry, ValuesThenFunctionsConvertBeforeTheSystemChanges)
{
    PQUnitSystemRegistry registry;
    // Declared after the registry, so it is destroyed first and the registry is no longer
    // installed when its own lifetime ends.
    const ScopedPQUnitSystem installed(registry);
    std::vector<std::string> log;
    LoggingFollower f1("f1", log), v1("v1", log), v2("v2", log);
    // The function is added first but expected last in the log: values go before functions
    // whatever the order of registration.
    registry.AddFunction(&f1);
    registry.AddValue(&v1);
    registry.AddValue(&v2);

    SetPQUnitSystem(kSystemIP);
    EXPECT_EQ(PQUnitSystem(), kSystemIP);
    EXPECT_EQ(log, (std::vector<std::string> { "v1@0", "v2@0", "f1@0" }));

    log.clear();
    SetPQUnitSystem(kSystemIP); // the same system: nothing is converted
    EXPECT_TRUE(log.empty());

    registry.RemoveValue(&v1);
    SetPQUnitSystem(kSystemSI);
    // Only the remaining followers are called, and "@1" shows that they convert while IP is still
    // in force.
    EXPECT_EQ(log, (std::vector<std::string> { "v2@1", "f1@1" }));
}

TEST(PQUnitSystemRegistry, SystemsOutsideTheRangeCountAsTheNearestOne)
{
    PQUnitSystemRegistry registry;
    const ScopedPQUnitSystem installed(registry);
    struct Case {
        int32_t requested;
        int32_t expected;
    };
    // A fresh registry starts in SI, so these requests move it to 1, 0, 1, 0. Each one is a real
    // change, and a request that was ignored would fail the check.
    for (const Case c :
        { Case { 7, kSystemIP }, Case { -3, kSystemSI }, Case { 1, kSystemIP }, Case { 0, kSystemSI } }) {
        SetPQUnitSystem(c.requested);
        EXPECT_EQ(PQUnitSystem(), c.expected) << c.requested;
    }
}

TEST(PQUnitSystemRegistry, AnInstalledRegistryReplacesTheCurrentOneForItsLifetime)
{
    PQUnitSystemRegistry& outer = CurrentPQUnitSystem();
    // Remembered rather than assumed to be SI, as this registry is not the test's own.
    const int32_t outerSystem = outer.System();
    {
        PQUnitSystemRegistry registry;
        const ScopedPQUnitSystem installed(registry);
        EXPECT_EQ(&CurrentPQUnitSystem(), &registry);
        SetPQUnitSystem(kSystemIP);
        EXPECT_EQ(outer.System(), outerSystem);
        {
            PQUnitSystemRegistry inner;
            const ScopedPQUnitSystem nested(inner);
            // The nested registry brings its own state: it reports SI although the one around it
            // was set to IP.
            EXPECT_EQ(PQUnitSystem(), kSystemSI);
        }
        EXPECT_EQ(PQUnitSystem(), kSystemIP);
    }
    EXPECT_EQ(&CurrentPQUnitSystem(), &outer);
    EXPECT_EQ(PQUnitSystem(), outerSystem);
}

} // namespace
