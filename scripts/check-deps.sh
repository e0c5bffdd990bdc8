#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every Debian package whose files a configured build uses is installed by
# scripts/install-deps.sh: the package itself is in its list, or a listed package depends on it.
# A machine that happens to have a package from earlier work hides a missing install step; this
# check finds it on that machine already.
#
# usage: bash scripts/check-deps.sh <configured build folder>
#
# What it looks at:
#   - the CMake package folders the configure step found (`*_DIR` entries of the cache): every
#     `*.cmake` file directly inside each;
#   - the programs the cache names (`FILEPATH` entries that are executables);
#   - every library the targets link (`LINK_LIBRARIES` of build.ninja, absolute paths and -l names);
#   - the programs the tests and scripts call.
# Exits 1 and prints the missing package names when any of these belongs to a package outside the
# install list and its dependencies, or to no package at all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: check-deps.sh <configured build folder>}
build=$(cd "$build" && pwd)
cache="$build/CMakeCache.txt"
[ -f "$cache" ] || { echo "check-deps: $cache not found (configure first)" >&2; exit 2; }

# Programs called by tests and scripts; a test that needs a missing one skips, which would hide
# the gap, so they are checked here.
programs=(java javac jar pkg-config nm objdump pdftoppm gsf localedef clang-format Xvfb openbox xprop)

mapfile -t listed < <(bash "$root/scripts/install-deps.sh" --list)

# The install list and everything it pulls in (recommended packages are not installed).
mapfile -t closure < <(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances "${listed[@]}" 2>/dev/null \
    | grep -v '^ ' | tr -d '<>' | sed 's/:.*$//' | sort -u)
declare -A provided=()
for p in "${closure[@]}" "${listed[@]}"; do provided[$p]=1; done

files=()
outside_tree() { case "$1" in "$root"/* | "$build"/*) return 1 ;; *) return 0 ;; esac; }

while IFS= read -r dir; do
    [ -d "$dir" ] || continue
    outside_tree "$dir" || continue
    for f in "$dir"/*.cmake; do [ -f "$f" ] && files+=("$f"); done
done < <(sed -n 's/^[A-Za-z0-9_]*_DIR:PATH=//p' "$cache")

# Programs the cache names (compilers' launchers, java); libraries count only when a target links
# them (below), since configure also records optional finds that nothing uses.
while IFS= read -r f; do
    [ -f "$f" ] && [ -x "$f" ] && outside_tree "$f" && case "$f" in *.so | *.so.*) ;; *) files+=("$f") ;; esac
done < <(sed -n 's/^[A-Za-z0-9_]*:FILEPATH=//p' "$cache")

if [ -f "$build/build.ninja" ]; then
    while IFS= read -r token; do
        case "$token" in
        -l*)
            lib=$(g++ -print-file-name="lib${token#-l}.so")
            [ "$lib" != "lib${token#-l}.so" ] && files+=("$lib")
            ;;
        /*) [ -f "$token" ] && outside_tree "$token" && files+=("$token") ;;
        esac
    done < <(grep -E '^ +LINK_LIBRARIES' "$build/build.ninja" | tr ' ' '\n' | grep -E '^(/|-l)' | sort -u)
fi

missing_programs=()
for prog in "${programs[@]}"; do
    if path=$(command -v "$prog"); then files+=("$path"); else missing_programs+=("$prog"); fi
done

# Owner of each file: the path itself first (development links belong to the -dev package), then
# the resolved path (programs reached through /etc/alternatives). One dpkg call for all paths.
mapfile -t unique < <(printf '%s\n' "${files[@]}" | sort -u)
declare -A owners=()
read_owners() {
    local path list
    while IFS=$'\t' read -r path list; do
        owners[$path]=$list
    done < <(dpkg -S "$@" 2>/dev/null | awk -F': ' '/^[^ ].*: \// {
        n = split($1, names, ", "); list = ""
        for (i = 1; i <= n; i++) { sub(/:.*/, "", names[i]); list = list names[i] " " }
        print $2 "\t" list }')
}
read_owners "${unique[@]}"
declare -A resolved=()
unresolved=()
for f in "${unique[@]}"; do
    if [ -z "${owners[$f]:-}" ]; then
        resolved[$f]=$(readlink -f "$f")
        unresolved+=("${resolved[$f]}")
    fi
done
[ ${#unresolved[@]} -gt 0 ] && read_owners "${unresolved[@]}"

declare -A missing=()
unowned=()
for f in "${unique[@]}"; do
    list=${owners[$f]:-}
    [ -z "$list" ] && [ -n "${resolved[$f]:-}" ] && list=${owners[${resolved[$f]}]:-}
    if [ -z "$list" ]; then
        unowned+=("$f")
        continue
    fi
    ok=0
    for o in $list; do [ -n "${provided[$o]:-}" ] && ok=1; done
    if [ $ok -eq 0 ]; then
        first=${list%% *}
        missing[$first]+="$f "
    fi
done

status=0
if [ ${#missing[@]} -gt 0 ]; then
    echo "check-deps: packages the build uses but scripts/install-deps.sh does not install:" >&2
    for p in $(printf '%s\n' "${!missing[@]}" | sort); do
        read -r -a used <<<"${missing[$p]}"
        more=""
        [ ${#used[@]} -gt 2 ] && more=" and $((${#used[@]} - 2)) more"
        echo "  $p  (for ${used[*]:0:2}$more)" >&2
    done
    status=1
fi
if [ ${#unowned[@]} -gt 0 ]; then
    echo "check-deps: files the build uses that no Debian package installed:" >&2
    printf '  %s\n' "${unowned[@]}" >&2
    status=1
fi
if [ ${#missing_programs[@]} -gt 0 ]; then
    echo "check-deps: programs the tests call that are not installed: ${missing_programs[*]}" >&2
    status=1
fi
if [ $status -eq 0 ]; then
    echo "check-deps: ${#unique[@]} files checked; every package is installed by scripts/install-deps.sh"
fi
exit $status
