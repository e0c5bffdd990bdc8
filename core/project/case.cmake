# SPDX-License-Identifier: MIT
# Case record, case list, current case, work folder and input checks.
target_sources(core_project PRIVATE
  WorkFolder.cpp
)

velm_add_gtest(core_project_WorkFolderTest SOURCES tests/case/WorkFolderTest.cpp
  LIBS core_project core_services_testing)
