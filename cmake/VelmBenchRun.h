// SPDX-License-Identifier: MIT
// How every benchmark program runs its benchmarks: a benchmark that misses its target (or cannot run) marks
// itself with State::SkipWithError, and the program then names it and ends with a non-zero status, so that
// scripts/bench.sh names the program and fails.
#pragma once

// Runs the benchmarks selected on the command line (benchmark::Initialize done) on the console and answers
// the program's exit status: 0 when none reported an error, else 1 after naming each on standard error.
int RunVelmBenchmarks();
