#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two window cases run by CTest one after the other on the one display of a pool (scripts/run-on-display.sh
# --start-pool, the resource "displays"): the second finds the display as a new one shows itself although the
# first left the pointer in a corner, text on the clipboard and a program with a window running; that program
# has been ended.
# Usage: DisplayPoolTest.sh <ctest> <fixture program> <run-on-display.sh>
set -uo pipefail
ctest_bin=$1 fixture=$2 launcher=$3
work=$(mktemp -d)
pool="$work/pool"
trap 'bash "$launcher" --stop-pool "$pool"; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

if ! bash "$launcher" --start-pool "$pool" 1; then
    fail "the pool did not start"
    exit 1
fi
cat > "$work/CTestTestfile.cmake" <<CASES
add_test(leaves bash [==[$launcher]==] [==[$fixture]==]
  --gtest_filter=DisplayPool.LeavesThePointerTheClipboardAndAProgramBehind)
set_tests_properties(leaves PROPERTIES RESOURCE_GROUPS displays:1
  ENVIRONMENT [==[VELM_FIXTURE_PID_FILE=$work/left.pid]==])
add_test(finds bash [==[$launcher]==] [==[$fixture]==] --gtest_filter=DisplayPool.FindsTheDisplayAsANewOneShowsItself)
set_tests_properties(finds PROPERTIES RESOURCE_GROUPS displays:1 DEPENDS leaves)
set_tests_properties(leaves finds PROPERTIES TIMEOUT 120)
CASES
VELM_DISPLAY_POOL="$pool" "$ctest_bin" --test-dir "$work" --output-on-failure --resource-spec-file "$pool/resources.json" \
    > "$work/ctest.log" 2>&1
ctest_status=$?
cat "$work/ctest.log"
if [ "$ctest_status" -ne 0 ]; then
    fail "a case failed"
fi
left=$(cat "$work/left.pid" 2>/dev/null)
if [ -z "$left" ]; then
    fail "the first case started no program"
elif kill -0 "$left" 2>/dev/null && [ "$(awk '{ print $3 }' "/proc/$left/stat" 2>/dev/null)" != Z ]; then
    kill "$left"
    fail "the program the first case left behind still runs"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "every check held"
