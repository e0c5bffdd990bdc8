#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test. Exits non-zero when a build step or a test fails.
# Honours VELM_JOBS (parallel build jobs, default: all cores), VELM_TEST_JOBS (test cases run at once, default
# twice VELM_JOBS), VELM_TEST_BUILD_DIR (default build/sanitize)
# and VELM_SHARED_DATA_DIR (folder of the real weather files and stock material data, default
# ../shared/data beside the checkout; tests that need it skip with a message where it is absent).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

# Compiler-cache hits across checkouts in other folders.
export CCACHE_BASEDIR="$root"
# The debugging information names the folder it was built in, and the cache counts that folder in unless told
# not to: without this a checkout elsewhere builds everything afresh.
export CCACHE_NOHASHDIR=1

build=${VELM_TEST_BUILD_DIR:-build/sanitize}
jobs=${VELM_JOBS:-$(nproc)}
# A window case spends about half of its time waiting: on the display's round trips, on the time a window
# takes to come, on the short waits after a click or a key that let a modal loop start. Twice as many cases as
# cores keep the cores busy through those waits; each case still has a display to itself.
test_jobs=${VELM_TEST_JOBS:-$((2 * jobs))}

# Every C and C++ file of the tree keeps the repository's format.
git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# A full build with the sanitizers and the fuzz targets takes about 7 GB. Where the disk runs full the
# linker dies with a bus error that names no cause, so a short disk is named here first.
mkdir -p "$build"
free_kb=$(df -Pk "$build" | awk 'NR == 2 { print $4 }')
built_kb=$(du -sk "$build" | cut -f1)
if [ $((free_kb + built_kb)) -lt $((8 * 1024 * 1024)) ]; then
    echo "warning: $((free_kb / 1024)) MB free beside $build; the build and its tests need about 7 GB" >&2
fi

# Benchmarks are built too, so that they keep compiling; they are timed only by scripts/bench.sh.
data_args=()
if [ -n "${VELM_SHARED_DATA_DIR:-}" ]; then data_args=(-DVELM_SHARED_DATA_DIR="$VELM_SHARED_DATA_DIR"); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DVELM_BENCHMARKS=ON "${data_args[@]}"
# Every package whose files the build uses must come from scripts/install-deps.sh.
bash scripts/check-deps.sh "$build"
cmake --build "$build" --parallel "$jobs"

# GUI tests run on a display of their own each (scripts/run-on-display.sh: Xvfb, openbox, xcb); what
# runs without one stays off any screen.
export QT_QPA_PLATFORM=offscreen
# intercept_tls_get_addr=0: the leak checker of gcc 12's runtime takes a thread-local block of a loaded
# library for an old glibc's block with a header whenever the block happens to start 16 bytes past a page
# boundary, reads a length and an address from before it and crashes its thread stopper scanning that range
# ("Tracer caught signal 11" after a test that passed). Without the interception such blocks go unscanned.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A test that fails is run up to twice more before it counts as failed: windows on a display share the machine
# with every other test. A test that fails three times fails the run. Every test that needed a second or third
# run is named at the end, so that a test that only passes on a retry is seen and mended.
ctest_args=(--test-dir "$build" --output-on-failure --timeout 600 --parallel "$test_jobs")
failed_list="$build/Testing/Temporary/LastTestsFailed.log"
first_output=$(mktemp)
# The window cases run on a pool of displays, one per parallel job, started once for the run: CTest lends
# each to one case at a time (the resource "displays" of every GUI case), instead of a server and a window
# manager started and stopped for each of the more than a thousand window cases.
display_pool=$(mktemp -d "${TMPDIR:-/tmp}/velm-displays.XXXXXX")
trap 'rm -f "$first_output"; bash scripts/run-on-display.sh --stop-pool "$display_pool"' EXIT
bash scripts/run-on-display.sh --start-pool "$display_pool" "$test_jobs"
export VELM_DISPLAY_POOL="$display_pool"
ctest_args+=(--resource-spec-file "$display_pool/resources.json")
rm -f "$failed_list"
status=0
ctest "${ctest_args[@]}" 2>&1 | tee "$first_output" || status=$?
total=$(sed -n 's/.* tests failed out of \([0-9][0-9]*\).*/\1/p' "$first_output" | tail -n 1)
retried=()
still_failing=()
declare -A passed_on=()
if [ "$status" -ne 0 ]; then
    # LastTestsFailed.log lists "<number>:<name>" per failed test; without it ctest itself failed.
    if [ ! -s "$failed_list" ] || [ -z "$total" ]; then
        echo "ctest failed before it ran the tests (exit code $status)" >&2
        exit "$status"
    fi
    mapfile -t retried < <(cut -d: -f2- "$failed_list")
    still_failing=("${retried[@]}")
    for attempt in second third; do
        echo "---- the $attempt run of the tests that failed: ${still_failing[*]}"
        before=("${still_failing[@]}")
        if ctest "${ctest_args[@]}" --rerun-failed; then
            still_failing=()
        else
            mapfile -t still_failing < <(cut -d: -f2- "$failed_list")
        fi
        for name in "${before[@]}"; do
            again=0
            for failing in "${still_failing[@]}"; do
                if [ "$failing" = "$name" ]; then again=1; fi
            done
            if [ "$again" -eq 0 ]; then passed_on[$name]=$attempt; fi
        done
        if [ ${#still_failing[@]} -eq 0 ]; then break; fi
    done
fi
if [ ${#retried[@]} -gt 0 ]; then
    echo
    echo "Tests that needed a retry:"
    for name in "${retried[@]}"; do
        if [ -n "${passed_on[$name]:-}" ]; then
            echo "  $name (passed on its ${passed_on[$name]} run)"
        else
            echo "  $name (failed three times)"
        fi
    done
    # The closing line counts every test of the run, as ctest's own does.
    failed=${#still_failing[@]}
    passed=$((total - failed))
    percent=$(((passed * 200 + total) / (2 * total)))
    if [ "$failed" -gt 0 ] && [ "$percent" -gt 99 ]; then percent=99; fi
    echo
    if [ "$failed" -eq 0 ]; then
        echo "100% tests passed, 0 tests failed out of $total"
    else
        echo "$percent% tests passed, $failed tests failed out of $total"
        exit 1
    fi
else
    echo "No test needed a retry."
fi

# ---- fuzzing ---------------------------------------------------------------------------------------------
# A few seconds of every fuzz target (clang build in build/fuzz, seeds from fuzz/corpus/): a reader that
# crashes on its seeds or on what a short mutation finds fails the test command. VELM_FUZZ_SECONDS sets the
# time per target; longer runs: bash scripts/fuzz.sh <seconds>.
bash scripts/fuzz.sh "${VELM_FUZZ_SECONDS:-5}"
