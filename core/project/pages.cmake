# SPDX-License-Identifier: MIT
# Default result pages, y-axis scaling and graph checks.
target_sources(core_project PRIVATE
  AxisScaling.cpp
  DefaultPages.cpp
  GraphChecks.cpp
)

velm_add_gtest(core_project_GraphAxisAndChecksTest SOURCES tests/pages/AxisAndChecksTest.cpp
  LIBS core_project)
velm_add_gtest(core_project_DefaultPagesTest SOURCES tests/pages/DefaultPagesTest.cpp
  LIBS core_project)
