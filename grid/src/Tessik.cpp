// SPDX-License-Identifier: MIT
// Exported C functions of libTessik.so and the process-wide text of the last error.
#include "Tessik.h"

#include "GridProblem.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>

namespace {

// The text of the last failure, cut to 255 characters; emptied at the start of every computing call.
char g_lastErrorText[256] = "";

void SetLastErrorText(std::string_view text)
{
    const size_t length = std::min(text.size(), sizeof(g_lastErrorText) - 1);
    std::memcpy(g_lastErrorText, text.data(), length);
    g_lastErrorText[length] = '\0';
}

// Runs one call: a GridError gives its code and text, any other exception code 1 with its description.
// Nothing is printed; the caller reads the text through getErrorString.
template <typename Body> int32_t RunGuarded(Body&& body) noexcept
{
    try {
        body();
        return TessikOk;
    } catch (const tessik::GridError& error) {
        SetLastErrorText(error.what());
        return error.Code();
    } catch (const std::exception& error) {
        SetLastErrorText(error.what());
        return TessikArgumentError;
    } catch (...) {
        SetLastErrorText("Unexpected failure in the grid library");
        return TessikArgumentError;
    }
}

} // namespace

extern "C" {

TESSIK_API int32_t generate(int32_t n, const double* wj, int32_t n0, int32_t profile, double* dmj,
    int32_t* nj, double* ej, int32_t* kj, double* grid)
{
    g_lastErrorText[0] = '\0';
    // A missing width array is refused by the work record's check, with its text.
    return RunGuarded([&] {
        tessik::GridProblem problem(n, wj, n0, profile);
        problem.TakeOuterSizes(dmj);
        problem.TakeCounts(nj);
        problem.TakeFactors(ej);
        problem.RequireOutput(kj, "kj", n);
        problem.RequireOutput(grid, "grid", n0);
        problem.Generate();
        problem.WriteResults(dmj, nj, ej, kj, grid);
    });
}

TESSIK_API int32_t regenerate(int32_t n, const double* wj, int32_t n0, int32_t profile, double* dmj,
    int32_t* nj, double* ej, int32_t* kj, double* grid)
{
    g_lastErrorText[0] = '\0';
    return RunGuarded([&] {
        tessik::GridProblem problem(n, wj, n0, profile);
        problem.TakeOuterSizes(dmj);
        problem.TakeFactors(ej);
        problem.TakeCounts(nj);
        problem.TakeAsymmetries(kj);
        problem.RequireOutput(grid, "grid", n0);
        problem.Regenerate();
        problem.WriteResults(dmj, nullptr, ej, kj, grid);
    });
}

TESSIK_API const char* getErrorString(void)
{
    return g_lastErrorText;
}

} // extern "C"
