// SPDX-License-Identifier: MIT
// The unit system of the values and point functions, the objects that follow it and the switch that
// converts them.
#pragma once

#include <cstdint>
#include <vector>

// An object whose texts are kept in the current unit system and that converts itself when it changes.
class UnitSystemFollower {
public:
    // Converts from the current system into the other one; called before the current system changes.
    virtual void ConvertUnitSystem() = 0;

protected:
    ~UnitSystemFollower() = default;
};

// The current unit system (0 SI, 1 IP) with the values and point functions registered to follow it. The
// application owns one and installs it with ScopedPQUnitSystem; until then a built-in one serves, which
// exists from the first registration on, so it also outlives objects of static storage duration. Tests
// install their own to start from SI with empty lists. The registry never owns its followers; each one
// leaves the registry it joined when it is destroyed.
class PQUnitSystemRegistry {
public:
    PQUnitSystemRegistry() = default;
    PQUnitSystemRegistry(const PQUnitSystemRegistry&) = delete;
    PQUnitSystemRegistry& operator=(const PQUnitSystemRegistry&) = delete;

    int32_t System() const { return m_system; }
    // Switches to `system` (below 0 counts as SI, above 1 as IP). When it differs from the current one, every
    // registered value and then every registered function is converted, in registration order, before the
    // system changes; with the same system nothing happens.
    void SetSystem(int32_t system);

    void AddValue(UnitSystemFollower* value) { m_values.push_back(value); }
    void RemoveValue(const UnitSystemFollower* value);
    void AddFunction(UnitSystemFollower* function) { m_functions.push_back(function); }
    void RemoveFunction(const UnitSystemFollower* function);

    const std::vector<UnitSystemFollower*>& Values() const { return m_values; }
    const std::vector<UnitSystemFollower*>& Functions() const { return m_functions; }

private:
    int32_t m_system = 0;
    std::vector<UnitSystemFollower*> m_values; // TPQ objects
    std::vector<UnitSystemFollower*> m_functions; // TFunction objects
};

// The registry in use: the installed one, else the built-in one.
PQUnitSystemRegistry& CurrentPQUnitSystem();

// Installs a registry for the lifetime of this object (not owned; it must outlive this object and every
// follower that joins it) and puts the previous one back afterwards.
class ScopedPQUnitSystem {
public:
    explicit ScopedPQUnitSystem(PQUnitSystemRegistry& registry);
    ~ScopedPQUnitSystem();
    ScopedPQUnitSystem(const ScopedPQUnitSystem&) = delete;
    ScopedPQUnitSystem& operator=(const ScopedPQUnitSystem&) = delete;

private:
    PQUnitSystemRegistry* m_previous;
};

// The unit system of the values and point functions: 0 SI, 1 IP; 0 at program start.
int32_t PQUnitSystem();
// CurrentPQUnitSystem().SetSystem(system).
void SetPQUnitSystem(int32_t system);
