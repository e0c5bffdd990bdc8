#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one command on a display of its own: a fresh Xvfb server (1600x1000, 24 bit) with the openbox
# window manager, Qt on the xcb platform. Every GUI test runs through it, so tests that run in
# parallel never share a screen, a focus or a clipboard. The exit code is the command's.
#
#   bash scripts/run-on-display.sh <program> [arguments...]
#
# VELM_DISPLAY_SIZE sets the screen (default 1600x1000). With VELM_DISPLAY_KEEP=1 the server's
# log stays in the temporary folder it names.
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: run-on-display.sh <program> [arguments...]" >&2
  exit 2
fi
for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "run-on-display: '$tool' is missing (bash scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

size=${VELM_DISPLAY_SIZE:-1600x1000}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/velm-display.XXXXXX")
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  if [ "${VELM_DISPLAY_KEEP:-0}" = 1 ]; then
    echo "run-on-display: logs kept in $tmp" >&2
  else
    rm -rf "$tmp"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The server picks a free display number and writes it to the given descriptor once it accepts
# connections.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do
  if [ -s "$tmp/display" ] && grep -q $'\n' "$tmp/display" 2>/dev/null; then break; fi
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "run-on-display: Xvfb did not start:" >&2
    cat "$tmp/xvfb.log" >&2
    exit 2
  fi
  sleep 0.05
done
number=$(tr -d '[:space:]' <"$tmp/display")
if [ -z "$number" ]; then
  echo "run-on-display: Xvfb named no display" >&2
  exit 2
fi
export DISPLAY=":$number"

# openbox announces itself on the root window early in its start, while it still reads its theme and takes
# over the windows already there: a window mapped then is managed as one found at start-up (neither placed
# nor given the focus). It runs the start-up command once it manages the screen; the test starts after that.
# On a loaded machine that can take a while; a display without its window manager is no display to test on.
HOME="$tmp" openbox --sm-disable --startup "touch '$tmp/wm-running'" >"$tmp/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 1200); do
  if [ -e "$tmp/wm-running" ]; then break; fi
  if ! kill -0 "$wm_pid" 2>/dev/null; then
    echo "run-on-display: openbox did not start:" >&2
    cat "$tmp/openbox.log" >&2
    exit 2
  fi
  sleep 0.05
done
if [ ! -e "$tmp/wm-running" ] || ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "run-on-display: openbox did not take over the display within a minute:" >&2
  cat "$tmp/openbox.log" >&2
  exit 2
fi

export QT_QPA_PLATFORM=xcb
# Under the sanitizers: the libraries of the display keep a few allocations of their own for the life of
# the process; they are not ours to free.
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan-system.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset WAYLAND_DISPLAY
# Qt warns about a missing runtime folder and some tests start local servers: each display gets one.
mkdir -m 0700 "$tmp/runtime"
export XDG_RUNTIME_DIR="$tmp/runtime"

"$@"
status=$?
exit $status
