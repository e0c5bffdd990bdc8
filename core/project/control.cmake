# SPDX-License-Identifier: MIT
# Control parameters, graph definitions, characteristics and statistics.
target_sources(core_project PRIVATE
  TSteuerParameter_LSR.cpp
  TGrafika_TypLS.cpp
)

velm_add_gtest(core_project_ControlParametersTest SOURCES tests/control/ControlParametersTest.cpp
  LIBS core_project core_services_testing)
velm_add_gtest(core_project_GraphDefinitionsTest SOURCES tests/control/GraphDefinitionsTest.cpp
  LIBS core_project)
