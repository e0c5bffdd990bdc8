# SPDX-License-Identifier: MIT
# Project root and options, program state, options file and global settings.
target_sources(core_project PRIVATE
  TOptionen.cpp
  TDane.cpp
  GlobalSettings.cpp
  Tstan.cpp
  ProgramStartUp.cpp
)
# The build's version as the four numbers of a file version.
set(_velm_tweak "${PROJECT_VERSION_TWEAK}")
if(_velm_tweak STREQUAL "")
  set(_velm_tweak 0)
endif()
set_source_files_properties(GlobalSettings.cpp PROPERTIES COMPILE_DEFINITIONS
  "VELM_FILE_VERSION=\"${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${_velm_tweak}\";VELM_VERSION_TEXT=\"${VELM_VERSION_TEXT}\"")

velm_add_gtest(core_project_RootOptionsTest SOURCES tests/root/RootOptionsTest.cpp
  LIBS core_project core_services_testing)
velm_add_gtest(core_project_ProgramStateTest SOURCES tests/root/ProgramStateTest.cpp
  LIBS core_project core_services_testing GUI)
