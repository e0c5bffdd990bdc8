#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The test docs_install (cmake/VelmInstall.cmake): installs the build into a temporary prefix and uses the
# installation as another program's developer and a user would, with nothing of the build tree:
#   - the C examples of docs/libraries, as installed, built through pkg-config and run;
#   - the Java example built against the installed jar and run with the installed library;
#   - versioned sonames, and only the documented functions exported;
#   - the CMake package VelmLibraries used by another project;
#   - the installed velm (started through bin/) calculating a two-day copy of the example project with
#     the stock climate it finds beside itself.
# Arguments: build folder, cmake, C compiler, C flags of the build type, javac, java, the example maker,
# the stock climate folder, the library folder below the prefix, the suite's version, then the
# environment assignments for a JVM that loads the library.
set -euo pipefail
build=$1 cmake=$2 cc=$3 cflags=$4 javac=$5 java=$6 make_example=$7 stock=$8 libdir=$9 version=${10}
shift 10
java_env=("$@") # environment of a JVM that loads the library of this build (sanitizer runtimes)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

# ---- what is where -------------------------------------------------------------------------------------
major=${version%%.*}
for f in bin/velm bin/plintor bin/calvane "$libdir/velm/velm" "$libdir/velm/Climate/USA_CA_San_Francisco_TMY3.epw" \
  "$libdir/velm/VELM_en.html" "$libdir/velm/VELM_English.lan" "$libdir/velm/ID_1.ini" \
  include/Sorvane.h include/SorvaneSurface.h include/Tessik.h share/java/sorvane.jar \
  "$libdir/pkgconfig/sorvane.pc" "$libdir/pkgconfig/tessik.pc"; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
for lib in Sorvane Tessik; do
  real="$prefix/$libdir/lib$lib.so.$version"
  [ -f "$real" ] || fail "lib$lib.so.$version not installed"
  [ "$(readlink "$prefix/$libdir/lib$lib.so.$major")" = "lib$lib.so.$version" ] || fail "soname link of lib$lib"
  [ "$(readlink "$prefix/$libdir/lib$lib.so")" = "lib$lib.so.$major" ] || fail "linker link of lib$lib"
  soname=$(objdump -p "$real" | awk '/SONAME/ {print $2}')
  [ "$soname" = "lib$lib.so.$major" ] || fail "soname of lib$lib is '$soname'"
done
grep -q "ExeName=$prefix/$libdir/velm/calvane" "$prefix/$libdir/velm/ID_1.ini" || fail "ID_1.ini names no installed calvane"

# Only the documented functions: the names declared in the headers (and the Java natives).
declared=$(sed -n 's/^SORVANE_API [^(]*[ *]\([A-Za-z0-9_]*\)(.*/\1/p' "$prefix/include/Sorvane.h" | sort -u)
exported=$(nm -D --defined-only "$prefix/$libdir/libSorvane.so.$version" | awk '{print $3}' | grep -v '^Java_ext_libSorvane_' \
  | sed 's/^_Z14getParamNumberPc$/getParamNumber/; s/^_Z11printCDate1d$/printCDate1/' | sort -u)
[ "$exported" = "$declared" ] || fail "libSorvane exports other names than Sorvane.h declares: $(diff <(echo "$declared") <(echo "$exported") | tr '\n' ' ')"
[ "$(echo "$declared" | wc -l)" -eq 37 ] || fail "Sorvane.h declares $(echo "$declared" | wc -l) functions, not 37"
exported=$(nm -D --defined-only "$prefix/$libdir/libTessik.so.$version" | awk '{print $3}' | sort | tr '\n' ' ')
[ "$exported" = "generate getErrorString regenerate " ] || fail "libTessik exports: $exported"

# ---- the examples through pkg-config -------------------------------------------------------------------
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
[ "$(pkg-config --modversion sorvane)" = "$version" ] || fail "pkg-config --modversion sorvane"
[ "$(pkg-config --modversion tessik)" = "$version" ] || fail "pkg-config --modversion tessik"
examples="$prefix/share/doc/velm/examples"
[ -f "$examples/climate_means.c" ] || fail "the examples are not in share/doc/velm/examples"
cd "$work"
# shellcheck disable=SC2046,SC2086 # the flags are lists of words
"$cc" $cflags -std=c11 -Wall -Wextra -Werror "$examples/climate_means.c" $(pkg-config --cflags --libs sorvane) \
  -Wl,-rpath,"$(pkg-config --variable=libdir sorvane)" -o climate_means
# shellcheck disable=SC2046,SC2086
"$cc" $cflags -std=c11 -Wall -Wextra -Werror "$examples/grid_layers.c" $(pkg-config --cflags --libs tessik) \
  -Wl,-rpath,"$(pkg-config --variable=libdir tessik)" -o grid_layers
objdump -p ./climate_means | grep -Eq "R(UN)?PATH +$prefix/" || fail "climate_means is not linked to the installed library"

expected="hours: 8760 (end of period 1)
mean temperature [C]: 14.7938
mean relative humidity [%]: 74.4756
rain [mm]: 205.00
global horizontal radiation [kWh/m2]: 1716.434"
./climate_means "$stock/USA_CA_San_Francisco_TMY3.epw" >c.txt || fail "climate_means ended with $?"
grep -qF "$expected" c.txt || { cat c.txt; fail "climate_means printed other values"; }
./grid_layers >grid.txt || { cat grid.txt; fail "grid_layers ended with $?"; }
grep -q "widths sum to 0.240000000000 m" grid.txt || { cat grid.txt; fail "grid_layers"; }

"$javac" -encoding UTF-8 -cp "$prefix/share/java/sorvane.jar" -d classes "$examples/ClimateMeans.java"
env "${java_env[@]}" "$java" -cp "$prefix/share/java/sorvane.jar:classes" \
  -Djava.library.path="$(pkg-config --variable=libdir sorvane)" ClimateMeans "$stock/USA_CA_San_Francisco_TMY3.epw" >java.txt \
  || { cat java.txt; fail "the Java example ended with $?"; }
cmp c.txt java.txt || fail "the Java example printed other lines than the C example"

# The CMake package: another project's find_package(VelmLibraries) and the imported target Velm::Tessik.
mkdir -p "$work/cmake-user"
cat >"$work/cmake-user/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(GridUser LANGUAGES C)
find_package(VelmLibraries $major REQUIRED)
add_executable(grid_layers "$examples/grid_layers.c")
target_link_libraries(grid_layers PRIVATE Velm::Tessik)
EOF
"$cmake" -S "$work/cmake-user" -B "$work/cmake-user/build" -G Ninja -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_PREFIX_PATH="$prefix" >"$work/cmake-user.log" 2>&1 \
  && "$cmake" --build "$work/cmake-user/build" >>"$work/cmake-user.log" 2>&1 \
  || { cat "$work/cmake-user.log"; fail "a CMake project cannot use find_package(VelmLibraries)"; }
"$work/cmake-user/build/grid_layers" | cmp - grid.txt || fail "grid_layers through the CMake package printed other lines"

# ---- the installed program -----------------------------------------------------------------------------
home="$work/home"
mkdir -p "$home/run"
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
unset QT_QPA_PLATFORM
"$make_example" --days 2 "$home/run/wall.v5p" >/dev/null || fail "the example maker"
mask=$(printf '1%.0s' $(seq 1 40))
cd "$home/run"
"$prefix/bin/velm" "$home/run/wall.v5p" -C -s "-v$mask" >velm.txt 2>velm.err || {
  cat velm.txt velm.err
  fail "the installed velm ended with $?"
}
grep -q "wall_0.asc" velm.txt || { cat velm.txt velm.err; fail "the installed velm wrote no courses"; }
[ -s "$home/run/wall_0.asc" ] || fail "no course export"
echo "installed into $prefix: programs, libraries $version, headers, pkg-config, jar; examples and velm ran"
