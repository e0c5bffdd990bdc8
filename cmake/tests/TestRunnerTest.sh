#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Registers the cases of the runner fixture as the build registers every test program's cases
# (cmake/VelmListTestCases.cmake) and runs them with CTest: a skip counts as skipped only when its process
# ends cleanly, a disabled case is named in the run's output, and a program that hangs before it lists its
# cases stops the listing with its time limit named.
# Usage: TestRunnerTest.sh <cmake> <ctest> <fixture program> <VelmListTestCases.cmake>
set -uo pipefail
cmake_bin=$1 ctest_bin=$2 fixture=$3 list_script=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

list_cases() {
    "$cmake_bin" -D "EXE=$fixture" -D NAME=runner_fixture -D "OUT=$work/cases.cmake" -D GUI=0 \
        -D LAUNCHER=unused -D TIMEOUT=60 -D RUN_SERIAL=0 -D LOCALES= "$@" -P "$list_script"
}

if ! list_cases > "$work/list.log" 2>&1; then
    cat "$work/list.log"
    fail "the fixture's cases could not be listed"
    exit 1
fi
echo 'include(cases.cmake)' > "$work/CTestTestfile.cmake"
"$ctest_bin" --test-dir "$work" > "$work/ctest.log" 2>&1
ctest_status=$?
cat "$work/ctest.log"

# Each case and the state CTest must give it, as CTest's own lines name it.
expect() {
    local name=$1 state=$2
    if ! grep -E "runner_fixture:Runner\.$name .*$state" "$work/ctest.log" > /dev/null; then
        fail "Runner.$name is not reported as '$state'"
    fi
}
expect 'Passes' 'Passed'
expect 'Skips' 'Skipped'
expect 'SkipsThenFailsAtExit' 'Failed'
expect 'DISABLED_WaitsForAMend' 'Disabled'
if ! sed -n '/did not run/,$p' "$work/ctest.log" | grep -q 'Runner.DISABLED_WaitsForAMend'; then
    fail "the disabled case is not named among the tests that did not run"
fi
if [ "$ctest_status" -eq 0 ]; then
    fail "CTest ended with 0 although a case failed at its exit"
fi

# A program that hangs at its start.
if VELM_FIXTURE_HANG_AT_START=1 list_cases -D LIST_TIMEOUT=3 > "$work/hang.log" 2>&1; then
    fail "the listing of a program that hangs ended successfully"
elif ! grep -q 'did not end within 3 s' "$work/hang.log"; then
    cat "$work/hang.log"
    fail "the listing of a program that hangs does not name its time limit"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "every check held"
