// SPDX-License-Identifier: MIT
// The benchmarks' run: errors counted and named.
#include "VelmBenchRun.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The console's report, keeping the names of the runs that reported an error.
class ErrorKeepingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred)
                failed.push_back(run.benchmark_name() + ": " + run.error_message);
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<std::string> failed;
};

} // namespace

int RunVelmBenchmarks()
{
    ErrorKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed.empty())
        return 0;
    std::fflush(stdout);
    for (const std::string& line : reporter.failed)
        std::fprintf(stderr, "FAILED %s\n", line.c_str());
    std::fprintf(stderr, "%zu benchmark(s) missed their target or could not run\n", reporter.failed.size());
    return 1;
}
