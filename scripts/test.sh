#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test. Exits non-zero when a build step or a test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

# Compiler-cache hits across checkouts in other folders.
export CCACHE_BASEDIR="$root"

build=${VELM_TEST_BUILD_DIR:-build/sanitize}
jobs=${VELM_JOBS:-$(nproc)}

# Benchmarks are built too, so that they keep compiling; they are timed only by scripts/bench.sh.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DVELM_BENCHMARKS=ON
cmake --build "$build" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600
