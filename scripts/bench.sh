#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks in Release and runs each of them to its end. A benchmark that misses its target
# (its program ends non-zero, naming the benchmark: cmake/VelmBenchRun.h), fails or crashes is named at the
# end and makes the script fail, after every other benchmark has run.
#   scripts/bench.sh [bench_name ...]   only the benchmark programs named (all without names)
#   VELM_BENCH_BUILD_DIR  build folder (build/release)
#   VELM_BENCH_JOBS       parallel build jobs (all cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

build=${VELM_BENCH_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_BENCHMARKS=ON
# Only the benchmarks and what they need (the tests are built by the test build).
mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\(bench_[A-Za-z0-9_]*\):.*/\1/p' | sort -u)
if [ "$#" != 0 ]; then
  for name in "$@"; do
    if ! printf '%s\n' "${targets[@]}" | grep -qx -- "$name"; then
      echo "no benchmark named $name"
      exit 1
    fi
  done
  targets=("$@")
fi
if [ "${#targets[@]}" = 0 ]; then
  echo "no benchmarks built"
  exit 0
fi
cmake --build "$build" --parallel "${VELM_BENCH_JOBS:-$(nproc)}" --target "${targets[@]}"

failed=()
for name in "${targets[@]}"; do
  exe=$(find "$build" -type f -executable -name "$name" -print -quit)
  echo "== $name"
  if [ -z "$exe" ]; then
    echo "$name: not built"
    failed+=("$name")
    continue
  fi
  status=0
  "$exe" || status=$?
  if [ "$status" != 0 ]; then
    echo "$name: ended with status $status (a benchmark missed its target, failed or crashed)"
    failed+=("$name")
  fi
done
if [ "${#failed[@]}" != 0 ]; then
  echo "failed: ${failed[*]}"
  exit 1
fi
echo "all ${#targets[@]} benchmarks ran to their end"
