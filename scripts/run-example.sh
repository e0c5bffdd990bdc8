#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds VELM in Release and calculates the shipped example project
# (examples/wall/wall.v5p: a solid brick wall, one hourly year) unattended on a copy in out/example/.
# Prints where the results went. Honours VELM_JOBS (parallel build jobs, default: all cores) and
# VELM_EXAMPLE_BUILD_DIR (default build/release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

export CCACHE_BASEDIR="$root"
# The debugging information names the folder it was built in, and the cache counts that folder in unless told
# not to: without this a checkout elsewhere builds everything afresh.
export CCACHE_NOHASHDIR=1
build=${VELM_EXAMPLE_BUILD_DIR:-build/release}
jobs=${VELM_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF
cmake --build "$build" --parallel "$jobs" --target velm

out="$root/out/example"
mkdir -p "$out"
rm -f "$out"/wall*
cp examples/wall/wall.v5p "$out/"

# -C all cases, -s save the project with its results, -v the text export of the result courses: a "1"
# per course selects it, and more ones than courses select them all.
mask=$(printf '1%.0s' $(seq 1 200))
set +e
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/shell/app/velm" "$out/wall.v5p" -C -s "-v$mask" \
  | tee "$out/written.txt"
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "VELM ended with exit code $status (see the messages above)." >&2
  exit "$status"
fi
echo
echo "The results went to $out:"
echo "  wall.v5p    the project with the calculated results (open it in VELM)"
echo "  wall_0.asc  the result courses as text columns"
echo "  written.txt the progress and the files VELM wrote"
