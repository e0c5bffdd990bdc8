# SPDX-License-Identifier: MIT
# Run after a GoogleTest executable is linked: lists its cases and writes one CTest test per case, so that
# CTest spreads the cases of a long executable over the cores and each case has its time limit to itself.
# Called with -D EXE=<executable> NAME=<executable's test name> OUT=<file to write> GUI=<0|1>
# LAUNCHER=<display launcher> TIMEOUT=<seconds> RUN_SERIAL=<0|1> LOCALES=<further locales, ,-separated>.

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NAME}: listing its test cases failed (${status}):\n${listing}\n${listing_errors}")
endif()

# The listing names each suite on a line of its own ("Suite." or "Prefix/Suite/0.  # TypeParam = ...") and
# its cases below it, indented ("  Case" or "  Case/0  # GetParam() = ...").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(cases "")
foreach(line IN LISTS lines)
  if(line MATCHES "^  ([^ #]+)")
    if(suite STREQUAL "")
      continue()
    endif()
    set(full "${suite}${CMAKE_MATCH_1}")
    if(NOT full MATCHES "(^|\\.|/)DISABLED_")
      list(APPEND cases "${full}")
    endif()
  elseif(line MATCHES "^([^ #]+\\.)")
    set(suite "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(cases STREQUAL "")
  message(FATAL_ERROR "${NAME}: the executable lists no test case")
endif()

set(text "# Generated from the cases of ${NAME}; written anew at each link.\n")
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
      "LABELS [==[${labels}]==] TIMEOUT ${TIMEOUT} SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\] 1 test]==]")
    if(RUN_SERIAL)
      string(APPEND text " RUN_SERIAL TRUE")
    endif()
    string(APPEND text ")\n")
  endforeach()
endforeach()

# Written through a temporary file, so that CTest never reads half a list.
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
