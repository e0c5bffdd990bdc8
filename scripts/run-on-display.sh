#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one command on a display of its own: an Xvfb server (1600x1000, 24 bit) with the openbox window
# manager, Qt on the xcb platform. Every GUI test runs through it, so tests that run in parallel never share
# a screen, a focus or a clipboard. The exit code is the command's.
#
#   bash scripts/run-on-display.sh <program> [arguments...]
#   bash scripts/run-on-display.sh --start-pool <folder> <count>
#   bash scripts/run-on-display.sh --stop-pool <folder>
#
# Starting a server and its window manager costs about a second of processor time, more than many a test
# case itself. A pool of displays started once (--start-pool, which also writes <folder>/resources.json, the
# resource file CTest reads, with one slot per display) is lent to one case at a time by CTest: a case
# whose test asks for the resource "displays" runs on the display CTest allocated to it when
# VELM_DISPLAY_POOL names the pool's folder. The windows of a case die with its process; before a case
# starts, what an earlier case may have left is cleared (its process, when CTest killed the launcher on a
# timeout, and the windows of any program it started), and the test main puts the pointer back where a new
# display has it (VELM_DISPLAY_REUSED). A pooled display that is gone or cannot be cleared is not used: the
# case then starts a display of its own, as it does without a pool.
#
# VELM_DISPLAY_SIZE sets the screen (default 1600x1000). With VELM_DISPLAY_KEEP=1 the server's log of a
# display of the case's own stays in the temporary folder it names.
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: run-on-display.sh <program> [arguments...]" >&2
  exit 2
fi
for tool in Xvfb openbox xprop xkill; do
  if ! command -v "$tool" >/dev/null; then
    echo "run-on-display: '$tool' is missing (bash scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

size=${VELM_DISPLAY_SIZE:-1600x1000}
case $0 in
  */*) here=$(cd "${0%/*}" && pwd) ;;
  *) here=$PWD ;;
esac

# start_display <folder>: starts a server and its window manager with their files in <folder> (display,
# xvfb.log, openbox.log, xvfb.pid, wm.pid) and waits until the window manager manages the screen. Sets
# xvfb_pid, wm_pid and number. The screen saver is off: a display that lives through a whole run gets no real
# input, and a blanked screen would show in every screenshot after ten minutes.
start_display() {
  local dir=$1
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset -s 0 -dpms 3>"$dir/display" \
    </dev/null >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  echo "$xvfb_pid" >"$dir/xvfb.pid"
  # The server picks a free display number and writes it to the given descriptor once it accepts
  # connections.
  for _ in $(seq 1 200); do
    if [ -s "$dir/display" ] && grep -q $'\n' "$dir/display" 2>/dev/null; then break; fi
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "run-on-display: Xvfb did not start:" >&2
      cat "$dir/xvfb.log" >&2
      return 1
    fi
    sleep 0.05
  done
  number=$(tr -d '[:space:]' <"$dir/display")
  if [ -z "$number" ]; then
    echo "run-on-display: Xvfb named no display" >&2
    return 1
  fi
  # openbox announces itself on the root window early in its start, while it still reads its theme and takes
  # over the windows already there: a window mapped then is managed as one found at start-up (neither placed
  # nor given the focus). It runs the start-up command once it manages the screen; the test starts after
  # that. On a loaded machine that can take a while; a display without its window manager is no display to
  # test on.
  DISPLAY=":$number" HOME="$dir" openbox --sm-disable --startup "touch '$dir/wm-running'" \
    </dev/null >"$dir/openbox.log" 2>&1 &
  wm_pid=$!
  echo "$wm_pid" >"$dir/wm.pid"
  for _ in $(seq 1 1200); do
    if [ -e "$dir/wm-running" ]; then break; fi
    if ! kill -0 "$wm_pid" 2>/dev/null; then
      echo "run-on-display: openbox did not start:" >&2
      cat "$dir/openbox.log" >&2
      return 1
    fi
    sleep 0.05
  done
  if [ ! -e "$dir/wm-running" ] || ! DISPLAY=":$number" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
    grep -q 'window id'; then
    echo "run-on-display: openbox did not take over the display within a minute:" >&2
    cat "$dir/openbox.log" >&2
    return 1
  fi
}

# Whether process $1 runs (an ended one that its parent has not collected yet does not).
alive() {
  local stat
  { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# stop_display <folder>: ends the window manager and the server a start_display wrote there.
stop_display() {
  local dir=$1 pid i
  for pid in $(cat "$dir/wm.pid" "$dir/xvfb.pid" 2>/dev/null); do
    kill "$pid" 2>/dev/null
  done
  for pid in $(cat "$dir/wm.pid" "$dir/xvfb.pid" 2>/dev/null); do
    for ((i = 0; i < 100; ++i)); do
      alive "$pid" || break
      sleep 0.05
    done
    alive "$pid" && kill -9 "$pid" 2>/dev/null
  done
}

# ---- the pool ---------------------------------------------------------------------------------------------
if [ "$1" = --start-pool ]; then
  if [ $# -ne 3 ] || ! [[ "$3" =~ ^[0-9]+$ ]] || [ "$3" -lt 1 ]; then
    echo "usage: run-on-display.sh --start-pool <folder> <count>" >&2
    exit 2
  fi
  pool=$2 count=$3
  mkdir -p "$pool"
  # The displays start side by side; each writes "ok" or "failed" when it is ready or not.
  for ((k = 0; k < count; ++k)); do
    mkdir -p "$pool/$k"
    (
      if start_display "$pool/$k" 2>"$pool/$k/start.log"; then echo ok >"$pool/$k/state"; else
        echo failed >"$pool/$k/state"
      fi
    ) &
  done
  wait
  slots=()
  for ((k = 0; k < count; ++k)); do
    if [ "$(cat "$pool/$k/state" 2>/dev/null)" != ok ]; then
      cat "$pool/$k/start.log" >&2
      echo "run-on-display: display $k of the pool did not start; its cases get displays of their own" >&2
    fi
    # A display that did not start keeps its slot: the case it is lent to starts a display of its own.
    slots+=("{\"id\": \"$k\", \"slots\": 1}")
  done
  joined=$(IFS=,; echo "${slots[*]}")
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": [%s]}]}\n' "$joined" \
    >"$pool/resources.json"
  exit 0
fi
if [ "$1" = --stop-pool ]; then
  if [ $# -ne 2 ]; then
    echo "usage: run-on-display.sh --stop-pool <folder>" >&2
    exit 2
  fi
  for dir in "$2"/*/; do
    [ -d "$dir" ] && stop_display "${dir%/}"
  done
  rm -rf "$2"
  exit 0
fi

# ---- one command ------------------------------------------------------------------------------------------
# On a pooled display the launcher is all a case pays for its display: it runs few programs of its own.
# The case's folder, with its runtime folder: Qt warns about a missing runtime folder and some tests start
# local servers, so each case gets one.
for ((attempt = 0; ; ++attempt)); do
  tmp="${TMPDIR:-/tmp}/velm-display.$$.$RANDOM"
  if mkdir -m 0700 "$tmp" "$tmp/runtime" 2>/dev/null; then break; fi
  if [ "$attempt" -ge 20 ]; then
    echo "run-on-display: cannot make a folder in ${TMPDIR:-/tmp}" >&2
    exit 2
  fi
done
xvfb_pid=""
wm_pid=""
pooled=""
case_pid=""
cleanup() {
  [ -n "$case_pid" ] && kill "$case_pid" 2>/dev/null
  if [ -z "$pooled" ]; then
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  fi
  if [ "${VELM_DISPLAY_KEEP:-0}" = 1 ] && [ -z "$pooled" ]; then
    echo "run-on-display: logs kept in $tmp" >&2
  elif [ -n "$pooled" ]; then
    rm -rf "$tmp" "$pooled/case"
  else
    rm -rf "$tmp"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# started=<the start time of process $1>, so that a process number taken again by another process is not
# mistaken for it (the 22nd field of its stat; the fields after the name, which may hold spaces, from the 3rd).
start_time() {
  local stat fields
  started=""
  { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 0
  read -r -a fields <<<"${stat##*) }"
  started=${fields[19]:-}
}

# windows=<the windows the window manager manages on display $1>; fails when the display does not answer.
managed_windows() {
  local list
  list=$(DISPLAY=":$1" xprop -root _NET_CLIENT_LIST 2>/dev/null) || return 1
  list=${list#*#}
  windows=${list//,/ }
}

# use_pooled <folder>: whether the pool's display in <folder> can take the case; clears what an earlier case
# left on it. A reason on stderr where it cannot.
use_pooled() {
  local dir=$1 pid recorded state="" xvfb="" wm="" window i
  read -r state 2>/dev/null <"$dir/state"
  if [ "$state" != ok ]; then
    echo "it did not start" >&2
    return 1
  fi
  read -r xvfb <"$dir/xvfb.pid"
  read -r wm <"$dir/wm.pid"
  if ! alive "$xvfb" || ! alive "$wm"; then
    echo "its server or window manager has ended" >&2
    return 1
  fi
  read -r number <"$dir/display"
  # A case whose launcher was killed (CTest's time limit) may still run: CTest lends the display to one case at
  # a time, so the process named here is that case's.
  if read -r pid recorded 2>/dev/null <"$dir/case"; then
    start_time "$pid"
    if [ -n "$recorded" ] && [ "$started" = "$recorded" ]; then
      kill -9 "$pid" 2>/dev/null
      for ((i = 0; i < 100; ++i)); do
        alive "$pid" || break
        sleep 0.05
      done
    fi
  fi
  # Windows of a program an earlier case started and left running: their clients are disconnected, which
  # ends them.
  for ((i = 0; i < 40; ++i)); do
    if ! managed_windows "$number"; then
      echo "it does not answer" >&2
      return 1
    fi
    if [[ ! "$windows" =~ 0x ]]; then return 0; fi
    for window in $windows; do
      DISPLAY=":$number" xkill -id "$window" >/dev/null 2>&1
    done
    sleep 0.05
  done
  echo "windows of an earlier case stay on it" >&2
  return 1
}

if [ -n "${VELM_DISPLAY_POOL:-}" ] && [ "${CTEST_RESOURCE_GROUP_COUNT:-0}" -ge 1 ] &&
  [[ "${CTEST_RESOURCE_GROUP_0_DISPLAYS:-}" =~ ^id:([0-9]+), ]]; then
  dir="$VELM_DISPLAY_POOL/${BASH_REMATCH[1]}"
  if use_pooled "$dir" 2>"$tmp/pool-reason"; then
    pooled=$dir
    export VELM_DISPLAY_REUSED=1
  else
    echo "run-on-display: the pool's display $dir is not used ($(cat "$tmp/pool-reason")); the case gets" \
      "a display of its own" >&2
  fi
fi
if [ -z "$pooled" ]; then
  start_display "$tmp" || exit 2
fi
export DISPLAY=":$number"

export QT_QPA_PLATFORM=xcb
# Under the sanitizers: the libraries of the display keep a few allocations of their own for the life of
# the process; they are not ours to free.
export LSAN_OPTIONS="suppressions=$here/lsan-system.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$tmp/runtime"

# The command runs as a child that the launcher waits for, so that its process is known: a signal to the
# launcher ends it, and on a pooled display the next case ends it if the launcher itself was killed.
"$@" <&0 &
case_pid=$!
if [ -n "$pooled" ]; then
  start_time "$case_pid"
  echo "$case_pid $started" >"$pooled/case"
fi
wait "$case_pid"
status=$?
case_pid=""
exit $status
