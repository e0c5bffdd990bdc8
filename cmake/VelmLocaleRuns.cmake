# SPDX-License-Identifier: MIT
# velm_add_locale_runs(<test target> LOCALES <locale>...): a GUI test made with velm_add_gtest, run again once
# per further locale, each run a CTest entry of its own (<target>_<locale>) with that locale in its environment
# (LC_ALL and LANG), as a user's session sets it and the programs take it at start. The target's own entries
# run under the C locale.
function(velm_add_locale_runs name)
  if(NOT TARGET ${name})
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "LOCALES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  if(TEST ${name})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "LC_ALL=C;LANG=C")
  endif()
  foreach(_locale ${ARG_LOCALES})
    set(_run "${name}_${_locale}")
    if(VELM_GUI_PLATFORM STREQUAL "xcb")
      add_test(NAME ${_run} COMMAND bash "${VELM_DISPLAY_LAUNCHER}" $<TARGET_FILE:${name}>)
      set(_platform "QT_QPA_PLATFORM=xcb")
      set(_labels "${name};gui")
    else()
      add_test(NAME ${_run} COMMAND ${name})
      set(_platform "QT_QPA_PLATFORM=offscreen")
      set(_labels "${name}")
    endif()
    set_tests_properties(${_run} PROPERTIES
      ENVIRONMENT "${_platform};LC_ALL=${_locale}.UTF-8;LANG=${_locale}.UTF-8"
      LABELS "${_labels}"
      TIMEOUT ${ARG_TIMEOUT})
  endforeach()
endfunction()
