# SPDX-License-Identifier: MIT
# Helpers for test and benchmark targets.

# Where GUI tests run: "xcb" (default) gives each GUI test process a display of its own, an Xvfb
# server with a window manager started by scripts/run-on-display.sh, so that windows are shown,
# exposed and driven through real input events; "offscreen" runs them on Qt's offscreen platform
# (for a machine without Xvfb; it cannot see what a user sees).
set(VELM_GUI_PLATFORM "xcb" CACHE STRING "Platform of the GUI tests: xcb (own Xvfb display) or offscreen")
set_property(CACHE VELM_GUI_PLATFORM PROPERTY STRINGS xcb offscreen)
set(VELM_DISPLAY_LAUNCHER "${CMAKE_CURRENT_LIST_DIR}/../scripts/run-on-display.sh")

# velm_add_gtest(<name> SOURCES <files...> [LIBS <targets...>] [GUI | CORE_APP] [TIMEOUT <seconds>])
# A GoogleTest executable registered in CTest. GUI tests get a main that creates a QApplication
# and run on the platform VELM_GUI_PLATFORM names, CORE_APP tests one that creates a
# QCoreApplication (for Qt plugins such as the SQLite driver); the others a plain gtest main.
# TIMEOUT (default 600 s) is for the few executables whose cases take minutes together even on a quiet
# machine: on a loaded one they need more room than the guard against a hanging test gives the others.
function(velm_add_gtest name)
  if(NOT VELM_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI;CORE_APP" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE velm_gtest_main_gui)
  elseif(ARG_CORE_APP)
    target_link_libraries(${name} PRIVATE velm_gtest_main_core)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    VELM_SHARED_DATA_DIR="${VELM_SHARED_DATA_DIR}"
    VELM_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # A test file's own code (assertion macros, tables of cases) runs for a moment only: in the Sanitize build
  # it is compiled without optimisation and without the sanitizers' instrumentation, which takes a fraction
  # of the time; the code under test keeps both, and the program links the sanitizers' runtimes.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Sanitize>:-O0 -fno-sanitize=all>)
  # One CTest entry per executable: a process start under the sanitizers costs more than most
  # test cases, and a failing case is named in the executable's own output.
  if(ARG_GUI AND VELM_GUI_PLATFORM STREQUAL "xcb")
    add_test(NAME ${name} COMMAND bash "${VELM_DISPLAY_LAUNCHER}" $<TARGET_FILE:${name}>)
    set(_platform "QT_QPA_PLATFORM=xcb")
    set(_labels "${name};gui")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(_platform "QT_QPA_PLATFORM=offscreen")
    set(_labels "${name}")
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${_platform}"
    LABELS "${_labels}"
    TIMEOUT ${ARG_TIMEOUT})
endfunction()

# velm_add_benchmark(<name> SOURCES <files...> [LIBS <targets...>])
# Google Benchmark executables named bench_*; built only with VELM_BENCHMARKS.
function(velm_add_benchmark name)
  if(NOT VELM_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE VELM_SHARED_DATA_DIR="${VELM_SHARED_DATA_DIR}")
  # Benchmarks are timed in Release builds only; the test build compiles them just to keep them building.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Sanitize>:-O0 -fno-sanitize=all>)
endfunction()

if(VELM_TESTS AND NOT TARGET velm_gtest_main_gui)
  add_library(velm_gtest_main_gui STATIC "${CMAKE_CURRENT_LIST_DIR}/gtest_main_gui.cpp")
  target_link_libraries(velm_gtest_main_gui PUBLIC GTest::gtest Qt6::Widgets Qt6::Test)
  add_library(velm_gtest_main_core STATIC "${CMAKE_CURRENT_LIST_DIR}/gtest_main_core.cpp")
  target_link_libraries(velm_gtest_main_core PUBLIC GTest::gtest Qt6::Core)
endif()

# velm_add_gtests_from_folder(<prefix> <folder> LIBS <targets...> [GUI])
# One test executable per "<folder>/*Test.cpp" (named <prefix>_<file stem>), so that one test file
# that does not build yet does not hold back the others of the folder.
function(velm_add_gtests_from_folder prefix folder)
  cmake_parse_arguments(ARG "GUI;CORE_APP" "" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${folder}/*Test.cpp")
  set(_gui "")
  if(ARG_GUI)
    set(_gui GUI)
  elseif(ARG_CORE_APP)
    set(_gui CORE_APP)
  endif()
  foreach(_t ${_tests})
    get_filename_component(_stem "${_t}" NAME_WE)
    velm_add_gtest(${prefix}_${_stem} SOURCES "${_t}" LIBS ${ARG_LIBS} ${_gui})
  endforeach()
endfunction()
