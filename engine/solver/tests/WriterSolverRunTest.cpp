// SPDX-License-Identifier: MIT
// A real solver run writes its film; an independent reader finds the run's grid, materials and states in it.
#include "SolverHarness.h"
#include "TOFBin2.h"
#include "WriterFilmReader.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using writertest::Reader;

// What the host saw of one output step.
struct Seen {
    double dt = 0.0;
    // The test reads theta, phi and w by node number up to n + 1, and qh and gm by face number, so
    // index 0 is never compared.
    std::vector<double> theta, phi, w, qh, gm; // gm: vapour plus liquid flux per face
};

// Narrows an expected value the way a 32-bit film field does, so most comparisons can be exact:
// 0.6 as a double would not equal the float read back.
float S(double v)
{
    return static_cast<float>(v);
}

harness::Material Brick()
{
    harness::Material m = harness::Material::PorousBrick();
    m.name = "Brick";
    return m;
}

harness::Material Insulation()
{
    harness::Material m = harness::Material::Insulation();
    m.name = ""; // written as "Material2"
    return m;
}

TEST(WriterSolverRun, FilmHoldsTheRun)
{
    harness::Harness h;
    h.materials = { Brick(), Insulation() };
    // Each layer gives thickness, element count and material number. 5 + 4 elements make 10 nodes,
    // with layer faces at 1, 6 and 10.
    h.layers = { { 0.12, 5, 1 }, { 0.08, 4, 2 } };
    h.surface[0].rainAbsorptionFactor = 0.7;
    // Each node starts at its own temperature, so a film shifted by one node fails the comparison.
    h.initial = [](int node, double, double& T, double& phi) {
        T = 10.0 + node;
        phi = 0.6;
    };
    // Six hours with a cold, wet exterior and a changing step length.
    h.boundary = [](int step, StepBoundary& b) {
        // Returning false ends the run, so the boundary conditions cover steps 1 to 6.
        if (step > 6)
            return false;
        // Odd steps last 1 h and even ones 0.5 h, so the elapsed time in a record cannot be
        // confused with its step number.
        b.dt = step % 2 == 0 ? 1800.0 : 3600.0;
        b.exteriorTemperature = -5.0 + step;
        b.exteriorHumidity = 0.9;
        b.exteriorShortWave = 50.0 * step;
        b.exteriorRain = step == 3 ? 2.0 : 0.0;
        b.interiorTemperature = 20.0;
        b.interiorHumidity = 0.5;
        return true;
    };
    std::vector<Seen> seen;
    std::vector<int32_t> faces;
    // Copies the state at every output, because the solver overwrites its arrays as it advances.
    // These copies are the reference for both the range block and the records.
    h.stepDone = [&](TVELMCalc1D& s, const StepOutput& o, bool&, bool&) {
        Seen v;
        v.dt = o.dt;
        v.theta = s.Temperature();
        v.phi = s.Humidity(); // the state itself: the per-node minima follow values above 1
        v.w = s.WaterContent();
        v.qh.assign(o.heatFlux.begin(), o.heatFlux.end());
        // The film holds one moisture flux per face, so the two parts are summed here before any
        // narrowing to float.
        for (std::size_t f = 0; f < o.vapourFlux.size(); ++f)
            v.gm.push_back(o.vapourFlux[f] + o.liquidFlux[f]);
        faces.assign(o.layerStartIndices.begin(), o.layerStartIndices.end());
        seen.push_back(std::move(v));
    };

    // The solver gets only a pointer to this stream. Declared before the solver, it is also
    // destroyed after it.
    std::stringstream film(std::ios::in | std::ios::out | std::ios::binary);
    auto callbacks = h.Callbacks();
    callbacks.OnCreateWriter = [&film](TVELMCalc1D&, WriterSettings& settings) {
        settings.kind = 2;
        settings.stream = &film;
        settings.caseName = "Brick wall";
        settings.startDate = 365.0 * 2020;
        settings.climateName = "site.epw";
        settings.climateFileType = 7;
        settings.runStamp = 46000.5;
    };
    auto solver = std::make_unique<TVELMCalc1D>(true, callbacks);
    solver->Initialize();
    solver->Resume();
    ASSERT_TRUE(solver->Finished());
    ASSERT_EQ(seen.size(), 7u); // time 0 and six steps
    EXPECT_EQ(faces, (std::vector<int32_t> { 1, 6, 10 }));

    const int32_t n = solver->NodeCount();
    ASSERT_EQ(n, 10);
    Reader r(film.str());
    // Sizes and counts are asserted rather than expected: after a wrong one, every later read
    // would start at the wrong byte.
    ASSERT_EQ(r.U8(), 39);
    ASSERT_EQ(r.Bytes(39), "@VELM-SOFT:VELMSIMULATION VERSION:3.3.4");
    // These four values point forward into the film. They are kept and compared with the reader's
    // offset once it gets there.
    const int32_t extraPosition = r.I32();
    const int64_t extraLength = r.I64();
    const int64_t headerLength = r.I64();
    const int64_t rangePosition = r.I64();
    // The case name is 10 characters long and stands twice in one 255-byte field, hence two
    // lengths of 10 and 20 characters compared.
    ASSERT_EQ(r.U16(), 10);
    ASSERT_EQ(r.U16(), 10);
    EXPECT_EQ(r.Bytes(255).substr(0, 20), "Brick wallBrick wall");
    ASSERT_EQ(r.U8(), 8);
    EXPECT_EQ(r.Bytes(255).substr(0, 8), "site.epw");
    EXPECT_EQ(r.U8(), 2);
    EXPECT_EQ(r.U8(), 7);

    // Grid and materials as the solver holds them (its storage tables completed by the appended point).
    ASSERT_EQ(r.I32(), n);
    for (int32_t i = 1; i <= n; ++i)
        EXPECT_EQ(r.F32(), S(solver->Coordinates()[i]));
    // Materials start at node 2, giving n - 1 values: nodes 2 to 6 carry material 1, nodes 7 to 10
    // material 2.
    for (int32_t i = 2; i <= n; ++i)
        EXPECT_EQ(r.I32(), i <= 6 ? 1 : 2);
    ASSERT_EQ(r.I32(), 2);
    for (int32_t m = 1; m <= 2; ++m) {
        const SolverMaterial& mat = solver->Material(m);
        EXPECT_EQ(r.Bytes(r.I32()), m == 1 ? "Brick" : "Material2");
        EXPECT_EQ(r.I32(), mat.props.colour);
        EXPECT_EQ(r.F32(), S(mat.props.bulkDensity));
        EXPECT_EQ(r.F32(), S(mat.props.porosity));
        EXPECT_EQ(r.F32(), S(mat.props.heatCapacity));
        EXPECT_EQ(r.F32(), S(mat.wF));
        for (int kind = 1; kind <= 5; ++kind) {
            const FunctionTable& table = mat.tables[kind];
            ASSERT_EQ(r.I32(), table.n) << "material " << m << " kind " << kind;
            for (int32_t p = 1; p <= table.n; ++p) {
                EXPECT_EQ(r.F32(), S(table.p[p].x));
                EXPECT_EQ(r.F32(), S(table.p[p].y));
                // Only the first table kind stores a third value per point; reading it for the
                // others would shift the rest of the header.
                if (kind == 1) {
                    EXPECT_EQ(r.F32(), S(table.p[p].z));
                }
            }
        }
        EXPECT_EQ(mat.tables[1].p[mat.tables[1].n].x, 1.01) << "the storage table ends at 1.01";
    }
    // The explicit length of 8 is needed because the string would otherwise end at its first zero
    // byte.
    EXPECT_EQ(r.Bytes(8), std::string("\1\1\1\0\0\0\1\1", 8));
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(r.F32(), S(h.surface[side].heatTransfer));
        EXPECT_EQ(r.F32(), S(h.surface[side].sd));
        // Two floats that this test does not compare are skipped, here and again after the
        // absorption factor, to stay aligned.
        r.Bytes(8);
        EXPECT_EQ(r.F32(), S(h.surface[side].rainAbsorptionFactor));
        r.Bytes(8);
    }
    ASSERT_EQ(r.I32(), n - 1);
    for (int32_t i = 2; i <= n; ++i)
        EXPECT_EQ(r.F32(), S(10.0 + i));
    for (int32_t i = 2; i <= n; ++i)
        EXPECT_EQ(r.F32(), S(0.6));

    // Range block: per-node extremes over every written step.
    ASSERT_EQ(static_cast<int64_t>(r.Offset()), rangePosition);
    std::vector<double> overall(8);
    for (double& v : overall)
        v = r.F64();
    // Byte length of one per-node array: 11 floats make 44 bytes. Six such arrays follow, minimum
    // and maximum for temperature, humidity and water content.
    ASSERT_EQ(r.I64(), 4 * (n + 1));
    std::vector<std::vector<float>> nodes(6, std::vector<float>(n + 2));
    for (auto& values : nodes)
        for (int32_t i = 1; i <= n + 1; ++i)
            values[i] = r.F32();
    for (int32_t i = 1; i <= n + 1; ++i) {
        // Plus and minus 2^31 lie far outside any state value, so the first snapshot replaces
        // them.
        float minT = 2147483648.0f, maxT = -2147483648.0f, minPhi = minT, maxPhi = maxT, minW = minT,
              maxW = maxT;
        for (const Seen& v : seen) {
            minT = std::min(minT, S(v.theta[i]));
            maxT = std::max(maxT, S(v.theta[i]));
            // The minimum takes humidity uncapped while the maximum is capped at 1. A node at 1.02
            // in every step would have minimum 1.02 and maximum 1.0.
            minPhi = std::min(minPhi, S(v.phi[i]));
            maxPhi = std::max(maxPhi, S(std::min(v.phi[i], 1.0)));
            minW = std::min(minW, S(v.w[i]));
            maxW = std::max(maxW, S(v.w[i]));
        }
        EXPECT_EQ(nodes[0][i], minT) << i;
        EXPECT_EQ(nodes[1][i], maxT) << i;
        EXPECT_EQ(nodes[2][i], minPhi) << i;
        EXPECT_EQ(nodes[3][i], maxPhi) << i;
        EXPECT_EQ(nodes[4][i], minW) << i;
        EXPECT_EQ(nodes[5][i], maxW) << i;
    }
    // The overall extremes span nodes 2 to n; the end iterator n + 1 is exclusive, so the outer
    // entries 1 and n + 1 do not count.
    EXPECT_EQ(overall[0], *std::min_element(nodes[0].begin() + 2, nodes[0].begin() + n + 1));
    EXPECT_EQ(overall[1], *std::max_element(nodes[1].begin() + 2, nodes[1].begin() + n + 1));
    EXPECT_DOUBLE_EQ(r.F64(), 4.0); // the last step (0.5 h) started after 3 × 1 h + 2 × 0.5 h
    EXPECT_EQ(r.F64(), 365.0 * 2020);
    EXPECT_EQ(r.F64(), 365.0 * 2020);
    EXPECT_EQ(r.F64(), 46000.5);
    // With no extra data, its position is simply the end of the header.
    EXPECT_EQ(static_cast<int64_t>(r.Offset()), extraPosition);
    EXPECT_EQ(extraLength, 0);
    // The header length leaves out the first 40 bytes, which are the length byte and the
    // 39-character signature.
    EXPECT_EQ(headerLength, static_cast<int64_t>(r.Offset()) - 40);

    // One record per output step with the states the host saw.
    const std::size_t recordSize = 4 * (3 * n + 13) + 8 * faces.size();
    ASSERT_EQ(r.Size() - r.Offset(), recordSize * seen.size());
    double elapsed = 0.0;
    for (std::size_t k = 0; k < seen.size(); ++k) {
        SCOPED_TRACE("record " + std::to_string(k));
        const Seen& v = seen[k];
        elapsed += v.dt / 3600.0;
        std::vector<float> a(3 * n + 13);
        for (float& f : a)
            f = r.F32();
        EXPECT_FLOAT_EQ(a[0], S(elapsed));
        // Record k carries the boundary values of step k: record 3 has radiation 150, air
        // temperature -2 and rain 2.0, not the 1.4 that the factor 0.7 would leave. Record 0
        // precedes the first step and is left out.
        if (k > 0) {
            EXPECT_EQ(a[8], S(50.0 * k)) << "exterior short-wave radiation";
            EXPECT_FLOAT_EQ(a[10], k == 3 ? 2.0f : 0.0f) << "rain before the absorption factor";
            EXPECT_EQ(a[12], S(-5.0 + k)) << "exterior air temperature";
        }
        EXPECT_EQ(a[13], S(v.theta[n + 1]));
        // Three floats per node start at index 16 for node 2 and end at index 42 for node 10, the
        // last of the 43.
        for (int32_t i = 2; i <= n; ++i) {
            EXPECT_EQ(a[3 * i + 10], S(v.theta[i])) << i;
            EXPECT_EQ(a[3 * i + 11], S(v.w[i])) << i;
            EXPECT_EQ(a[3 * i + 12], S(std::min(v.phi[i], 1.0) * 100.0)) << i;
        }
        // The face fluxes close each record, one heat and moisture pair per layer boundary.
        for (int32_t f : faces) {
            EXPECT_EQ(r.F32(), S(v.qh[f])) << "heat flux of face " << f;
            EXPECT_EQ(r.F32(), S(v.gm[f])) << "moisture flux of face " << f;
        }
    }
    EXPECT_TRUE(r.AtEnd());
}

} // namespace
