#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks in Release and runs each of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

build=${VELM_BENCH_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_BENCHMARKS=ON
cmake --build "$build" --parallel "$(nproc)"

found=0
while IFS= read -r -d '' exe; do
  found=1
  echo "== $(basename "$exe")"
  "$exe"
done < <(find "$build" -type f -executable -name 'bench_*' -print0 | sort -z)
[ "$found" = 1 ] || echo "no benchmarks built"
