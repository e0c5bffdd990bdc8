# SPDX-License-Identifier: MIT
# Run after a GoogleTest executable is linked: lists its cases and writes one CTest test per case, so that
# CTest spreads the cases of a long executable over the cores and each case has its time limit to itself.
# Called with -D EXE=<executable> NAME=<executable's test name> OUT=<file to write> GUI=<0|1>
# LAUNCHER=<display launcher> TIMEOUT=<seconds> RUN_SERIAL=<0|1> LOCALES=<further locales, ,-separated>
# COST=<seconds a case takes about, 0 where not known>
# and optionally LIST_TIMEOUT=<seconds> (default 300), the time the listing may take.
#
# A case that GoogleTest skips counts as skipped only when its process ends cleanly: the test mains
# (cmake/VelmTestExit.h) then exit with the code VELM_TEST_SKIP_EXIT_CODE names, and a process that ends
# otherwise (a sanitizer's report at exit, a crash after the skip) fails. Disabled cases ("DISABLED_") are
# registered as disabled tests, so that every run names them among the tests that did not run.

if(NOT DEFINED LIST_TIMEOUT)
  set(LIST_TIMEOUT 300)
endif()
set(skip_code 77)

# A program that hangs before it lists anything must stop the build, not hold it.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE status
  TIMEOUT ${LIST_TIMEOUT})
if(NOT status EQUAL 0)
  if(status MATCHES "timeout")
    message(FATAL_ERROR "${NAME}: listing its test cases did not end within ${LIST_TIMEOUT} s:\n${listing}\n"
      "${listing_errors}")
  endif()
  message(FATAL_ERROR "${NAME}: listing its test cases failed (${status}):\n${listing}\n${listing_errors}")
endif()

# The listing names each suite on a line of its own ("Suite." or "Prefix/Suite/0.  # TypeParam = ...") and
# its cases below it, indented ("  Case" or "  Case/0  # GetParam() = ...").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(cases "")
set(disabled "")
foreach(line IN LISTS lines)
  if(line MATCHES "^  ([^ #]+)")
    if(suite STREQUAL "")
      continue()
    endif()
    set(full "${suite}${CMAKE_MATCH_1}")
    if(full MATCHES "(^|\\.|/)DISABLED_")
      list(APPEND disabled "${full}")
    else()
      list(APPEND cases "${full}")
    endif()
  elseif(line MATCHES "^([^ #]+\\.)")
    set(suite "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(cases STREQUAL "" AND disabled STREQUAL "")
  message(FATAL_ERROR "${NAME}: the executable lists no test case")
endif()

set(text "# Generated from the cases of ${NAME}; written anew at each link.\n")
# A window case asks CTest for one of the displays a run may start beforehand (scripts/test.sh hands CTest
# the pool's resource file, written by scripts/run-on-display.sh --start-pool): CTest then lends each display
# to one case at a time. Without that file CTest allocates nothing and the launcher starts a display per case.
if(GUI)
  set(command "bash [==[${LAUNCHER}]==] [==[${EXE}]==]")
  set(platform "QT_QPA_PLATFORM=xcb")
  set(labels "${NAME};gui")
else()
  set(command "[==[${EXE}]==]")
  set(platform "QT_QPA_PLATFORM=offscreen")
  set(labels "${NAME}")
endif()
# Each run: its name's prefix and its environment. With further locales the cases' own entries run under C.
set(platform "${platform};VELM_TEST_SKIP_EXIT_CODE=${skip_code}")
set(runs "${NAME}")
set(env_${NAME} "${platform}")
if(LOCALES)
  set(env_${NAME} "${platform};LC_ALL=C;LANG=C")
  string(REPLACE "," ";" locales "${LOCALES}")
  foreach(locale IN LISTS locales)
    list(APPEND runs "${NAME}_${locale}")
    set(env_${NAME}_${locale} "${platform};LC_ALL=${locale}.UTF-8;LANG=${locale}.UTF-8")
  endforeach()
endif()
foreach(run IN LISTS runs)
  foreach(full IN LISTS cases)
    set(test "${run}:${full}")
    string(APPEND text "add_test([==[${test}]==] ${command} [==[--gtest_filter=${full}]==])\n")
    string(APPEND text "set_tests_properties([==[${test}]==] PROPERTIES ENVIRONMENT [==[${env_${run}}]==] "
      "LABELS [==[${labels}]==] TIMEOUT ${TIMEOUT} SKIP_RETURN_CODE ${skip_code}")
    if(RUN_SERIAL)
      string(APPEND text " RUN_SERIAL TRUE")
    endif()
    if(GUI)
      string(APPEND text " RESOURCE_GROUPS displays:1")
    endif()
    if(DEFINED COST AND NOT COST STREQUAL "" AND NOT COST STREQUAL "0")
      string(APPEND text " COST ${COST}")
    endif()
    string(APPEND text ")\n")
  endforeach()
  foreach(full IN LISTS disabled)
    set(test "${run}:${full}")
    string(APPEND text "add_test([==[${test}]==] ${command} [==[--gtest_filter=${full}]==] "
      "--gtest_also_run_disabled_tests)\n")
    string(APPEND text "set_tests_properties([==[${test}]==] PROPERTIES DISABLED TRUE LABELS [==[${labels}]==])\n")
  endforeach()
endforeach()

# Written through a temporary file, so that CTest never reads half a list.
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
