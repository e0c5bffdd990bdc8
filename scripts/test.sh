#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test. Exits non-zero when a build step or a test fails.
# Honours VELM_JOBS (parallel jobs, default: all cores), VELM_TEST_BUILD_DIR (default build/sanitize)
# and VELM_SHARED_DATA_DIR (folder of the real weather files and stock material data, default
# ../shared/data beside the checkout; tests that need it skip with a message where it is absent).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

# Compiler-cache hits across checkouts in other folders.
export CCACHE_BASEDIR="$root"

build=${VELM_TEST_BUILD_DIR:-build/sanitize}
jobs=${VELM_JOBS:-$(nproc)}

# Every C and C++ file of the tree keeps the repository's format.
git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# A full build with the sanitizers and the fuzz targets takes about 8 GB. Where the disk runs full the
# linker dies with a bus error that names no cause, so a short disk is named here first.
mkdir -p "$build"
free_kb=$(df -Pk "$build" | awk 'NR == 2 { print $4 }')
built_kb=$(du -sk "$build" | cut -f1)
if [ $((free_kb + built_kb)) -lt $((9 * 1024 * 1024)) ]; then
    echo "warning: $((free_kb / 1024)) MB free beside $build; the build and its tests need about 8 GB" >&2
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
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A test that fails is run up to twice more before it counts as failed: windows on a display share the machine
# with every other test, and the leak checker's thread stopper has been seen to crash at a test's exit
# under that load. A test that fails three times fails the run.
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600 --repeat until-pass:3

# ---- fuzzing ---------------------------------------------------------------------------------------------
# A few seconds of every fuzz target (clang build in build/fuzz, seeds from fuzz/corpus/): a reader that
# crashes on its seeds or on what a short mutation finds fails the test command. VELM_FUZZ_SECONDS sets the
# time per target; longer runs: bash scripts/fuzz.sh <seconds>.
bash scripts/fuzz.sh "${VELM_FUZZ_SECONDS:-5}"
