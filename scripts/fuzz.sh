#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer, coverage) in
# build/fuzz and runs each for a given time on a copy of its seed corpus. Exits non-zero when a target
# finds a crash, a leak, undefined behaviour or a broken invariant, and names the targets and inputs.
#
#   bash scripts/fuzz.sh [seconds per target, default 60] [target ...]
#
# Environment: VELM_FUZZ_BUILD_DIR (build/fuzz), VELM_FUZZ_JOBS (targets run at once, default 2),
# VELM_JOBS (build jobs, default nproc), VELM_FUZZ_WORK (run folder with the growing corpora, crash
# inputs and logs; default a new folder under ${TMPDIR:-/tmp}, kept when something was found).
# Targets are named fuzz_<corpus folder>, e.g. fuzz_climate_epw; without names every target runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=${1:-60}
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: bash scripts/fuzz.sh [seconds per target] [target ...]" >&2
  exit 2
fi

build=${VELM_FUZZ_BUILD_DIR:-build/fuzz}
jobs=${VELM_JOBS:-$(nproc)}
parallel=${VELM_FUZZ_JOBS:-2}
export CCACHE_BASEDIR="$root"
# The debugging information names the folder it was built in, and the cache counts that folder in unless told
# not to: without this a checkout elsewhere builds everything afresh.
export CCACHE_NOHASHDIR=1

# The whole tree gets the coverage instrumentation; the sanitizers come with the Sanitize build type.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DVELM_FUZZ=ON \
  -DVELM_TESTS=OFF -DVELM_BENCHMARKS=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" --target fuzz_all --parallel "$jobs"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for dir in fuzz/corpus/*/; do
    targets+=("fuzz_$(basename "$dir")")
  done
fi

work=${VELM_FUZZ_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/velm_fuzz.XXXXXX")}
mkdir -p "$work"
# Readers that take file names write each input here, in memory where possible (a disk folder costs them
# most of their speed); removed at the end, also after crashes.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export VELM_FUZZ_SCRATCH=/dev/shm/velm_fuzz_scratch.$$
else
  export VELM_FUZZ_SCRATCH="$work/scratch"
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One target: its corpus is a copy of the seeds in the run folder, so nothing new lands in the repository.
# Writes the exit code to <run folder>/<target>.rc.
run_one() {
  local target=$1
  local name=${target#fuzz_}
  local exe="$build/fuzz/$target"
  local log="$work/$target.log"
  if [ ! -x "$exe" ]; then
    echo "$target: not built" >"$log"
    echo 1 >"$work/$target.rc"
    return
  fi
  mkdir -p "$work/corpus/$name" "$work/crashes/$name"
  if [ -d "fuzz/corpus/$name" ]; then
    cp -n "fuzz/corpus/$name"/* "$work/corpus/$name"/ 2>/dev/null || true
  fi
  local rc=0
  "$exe" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/crashes/$name/" "$work/corpus/$name" >"$log" 2>&1 || rc=$?
  echo "$rc" >"$work/$target.rc"
}

echo "Fuzzing ${#targets[@]} targets for ${seconds} s each, ${parallel} at a time (run folder $work)"
for target in "${targets[@]}"; do
  rm -f "$work/$target.rc"
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    sleep 1
  done
  run_one "$target" &
done
wait

failed=()
for target in "${targets[@]}"; do
  log="$work/$target.log"
  if [ "$(cat "$work/$target.rc" 2>/dev/null || echo 1)" = 0 ]; then
    # The last status line: executions, coverage (cov: edges, ft: features) and corpus size.
    echo "  ok      $target: $(grep -E '^#[0-9]+' "$log" | tail -n 1)"
  else
    failed+=("$target")
    echo "  FAILED  $target (log $log)"
    grep -E 'ERROR: |runtime error|fuzz invariant broken|Test unit written to|not built' "$log" | head -n 6 |
      sed 's/^/          /' || true
  fi
done

rm -rf "$VELM_FUZZ_SCRATCH"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "Fuzzing found problems in: ${failed[*]}"
  echo "Inputs kept in $work/crashes/; reproduce with: $build/fuzz/<target> <input>"
  exit 1
fi
echo "Fuzzing: every target ran clean"
if [ -z "${VELM_FUZZ_WORK:-}" ]; then
  rm -rf "$work"
fi
