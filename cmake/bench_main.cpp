// SPDX-License-Identifier: MIT
// The main of benchmark programs that need no application object of their own.
#include "VelmBenchRun.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    return RunVelmBenchmarks();
}
