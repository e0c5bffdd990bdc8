# SPDX-License-Identifier: MIT
# Helpers for test and benchmark targets.

# Where GUI tests run: "xcb" (default) gives each GUI test process a display of its own, an Xvfb
# server with a window manager started by scripts/run-on-display.sh, so that windows are shown,
# exposed and driven through real input events; "offscreen" runs them on Qt's offscreen platform
# (for a machine without Xvfb; it cannot see what a user sees).
set(VELM_GUI_PLATFORM "xcb" CACHE STRING "Platform of the GUI tests: xcb (own Xvfb display) or offscreen")
set_property(CACHE VELM_GUI_PLATFORM PROPERTY STRINGS xcb offscreen)
set(VELM_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(VELM_DISPLAY_LAUNCHER "${CMAKE_CURRENT_LIST_DIR}/../scripts/run-on-display.sh")
set(VELM_LIST_TEST_CASES "${CMAKE_CURRENT_LIST_DIR}/VelmListTestCases.cmake")

# velm_add_gtest(<name> SOURCES <files...> [LIBS <targets...>] [GUI | CORE_APP] [TIMEOUT <seconds>])
# A GoogleTest executable registered in CTest. GUI tests get a main that creates a QApplication
# and run on the platform VELM_GUI_PLATFORM names, CORE_APP tests one that creates a
# QCoreApplication (for Qt plugins such as the SQLite driver); the others a plain gtest main.
# Each test case is a CTest test of its own, named "<name>:<Suite>.<Case>" and labelled <name> (so that
# "ctest -L <name>" runs the executable's cases). TIMEOUT (default 600 s) is each case's limit.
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
    target_link_libraries(${name} PRIVATE velm_gtest_main_plain)
  endif()
  target_compile_definitions(${name} PRIVATE
    VELM_SHARED_DATA_DIR="${VELM_SHARED_DATA_DIR}"
    VELM_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # A test file's own code (assertion macros, tables of cases) runs for a moment only: in the Sanitize build
  # it is compiled without optimisation and without the sanitizers' instrumentation, which takes a fraction
  # of the time; the code under test keeps both, and the program links the sanitizers' runtimes.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Sanitize>:-O0 -fno-sanitize=all>)
  # One CTest test per test case, listed from the executable once it is linked (cmake/VelmListTestCases.cmake):
  # CTest spreads the cases of a long executable over the cores, each case has its time limit to itself and
  # each window case gets a display of its own. velm_test_properties() sets the time limit and RUN_SERIAL of
  # every case of an executable.
  set_target_properties(${name} PROPERTIES VELM_TEST_TIMEOUT ${ARG_TIMEOUT} VELM_TEST_RUN_SERIAL 0
    VELM_TEST_LOCALES "" VELM_TEST_COST 0)
  if(ARG_GUI AND VELM_GUI_PLATFORM STREQUAL "xcb")
    set(_gui 1)
  else()
    set(_gui 0)
  endif()
  set(_cases "${CMAKE_CURRENT_BINARY_DIR}/${name}_cases.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "EXE=$<TARGET_FILE:${name}>" -D "NAME=${name}" -D "OUT=${_cases}"
      -D "GUI=${_gui}" -D "LAUNCHER=${VELM_DISPLAY_LAUNCHER}"
      -D "TIMEOUT=$<TARGET_PROPERTY:${name},VELM_TEST_TIMEOUT>"
      -D "RUN_SERIAL=$<TARGET_PROPERTY:${name},VELM_TEST_RUN_SERIAL>"
      -D "LOCALES=$<JOIN:$<TARGET_PROPERTY:${name},VELM_TEST_LOCALES>,,>"
      -D "COST=$<TARGET_PROPERTY:${name},VELM_TEST_COST>"
      -P "${VELM_LIST_TEST_CASES}"
    BYPRODUCTS "${_cases}"
    VERBATIM)
  # Until the executable is built its cases are unknown: CTest then runs one test that says so.
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE "${_include}"
    "if(EXISTS [==[${_cases}]==])\n"
    "  include([==[${_cases}]==])\n"
    "else()\n"
    "  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()

# velm_test_properties(<name> [TIMEOUT <seconds>] [RUN_SERIAL] [LOCALES <locale>...] [COST <seconds>]): the
# time limit of each case of the test executable <name>, whether its cases run alone (no other test beside
# them), further locales (such as en_US, de_DE) each case runs under once more, as
# "<name>_<locale>:<Suite>.<Case>" with LC_ALL and LANG set as a user's session sets them (the cases' own
# entries then run under the C locale), and about how long one of its cases runs in the test build: CTest
# starts the cases of the largest cost first, so that on a new build folder, which has no times of an earlier
# run yet, the long cases do not start last and keep the run going on one core while the others are idle.
function(velm_test_properties name)
  if(NOT TARGET ${name})
    return()
  endif()
  cmake_parse_arguments(ARG "RUN_SERIAL" "TIMEOUT;COST" "LOCALES" ${ARGN})
  if(ARG_COST)
    set_target_properties(${name} PROPERTIES VELM_TEST_COST ${ARG_COST})
  endif()
  if(ARG_TIMEOUT)
    set_target_properties(${name} PROPERTIES VELM_TEST_TIMEOUT ${ARG_TIMEOUT})
  endif()
  if(ARG_RUN_SERIAL)
    set_target_properties(${name} PROPERTIES VELM_TEST_RUN_SERIAL 1)
  endif()
  if(ARG_LOCALES)
    set_target_properties(${name} PROPERTIES VELM_TEST_LOCALES "${ARG_LOCALES}")
  endif()
endfunction()

# velm_add_benchmark(<name> SOURCES <files...> [LIBS <targets...>])
# Google Benchmark executables named bench_*; built only with VELM_BENCHMARKS.
function(velm_add_benchmark name)
  if(NOT VELM_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  # The run that names a benchmark that missed its target and ends non-zero (VelmBenchRun.h); its main
  # where the program has none of its own.
  if(NOT TARGET velm_bench_run)
    add_library(velm_bench_run STATIC "${VELM_CMAKE_DIR}/VelmBenchRun.cpp")
    target_include_directories(velm_bench_run PUBLIC "${VELM_CMAKE_DIR}")
    target_link_libraries(velm_bench_run PUBLIC benchmark::benchmark)
    add_library(velm_bench_main STATIC "${VELM_CMAKE_DIR}/bench_main.cpp")
    target_link_libraries(velm_bench_main PUBLIC velm_bench_run)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} velm_bench_run velm_bench_main)
  target_compile_definitions(${name} PRIVATE VELM_SHARED_DATA_DIR="${VELM_SHARED_DATA_DIR}")
  # Benchmarks are timed in Release builds only; the test build compiles them just to keep them building.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Sanitize>:-O0 -fno-sanitize=all>)
endfunction()

if(VELM_TESTS AND NOT TARGET velm_gtest_main_gui)
  add_library(velm_gtest_main_gui STATIC "${CMAKE_CURRENT_LIST_DIR}/gtest_main_gui.cpp")
  target_link_libraries(velm_gtest_main_gui PUBLIC GTest::gtest Qt6::Widgets Qt6::Test)
  add_library(velm_gtest_main_core STATIC "${CMAKE_CURRENT_LIST_DIR}/gtest_main_core.cpp")
  target_link_libraries(velm_gtest_main_core PUBLIC GTest::gtest Qt6::Core)
  add_library(velm_gtest_main_plain STATIC "${CMAKE_CURRENT_LIST_DIR}/gtest_main_plain.cpp")
  target_link_libraries(velm_gtest_main_plain PUBLIC GTest::gtest)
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
