# SPDX-License-Identifier: MIT
# Case record, case list, current case, work folder and input checks.
target_sources(core_project PRIVATE
  CaseInputs.cpp
  TVariante_LSR.cpp
  WorkFolder.cpp
)

velm_add_gtest(core_project_CaseRecordTest SOURCES tests/case/CaseRecordTest.cpp
  LIBS core_project core_services_testing)
velm_add_gtest(core_project_WorkFolderTest SOURCES tests/case/WorkFolderTest.cpp
  LIBS core_project core_services_testing)
velm_add_gtest(core_project_CaseInputsTest SOURCES tests/case/CaseInputsTest.cpp
  LIBS core_project core_services_testing)
