# SPDX-License-Identifier: MIT
# Control parameters, graph definitions, characteristics and statistics.
target_sources(core_project PRIVATE
  TSteuerParameter_LSR.cpp
  TGrafika_TypLS.cpp
  TKenndaten.cpp
  TFilmParameter_LSR.cpp
  TErgRechnung_LSR.cpp
)

velm_add_gtest(core_project_ControlParametersTest SOURCES tests/control/ControlParametersTest.cpp
  LIBS core_project core_services_testing)
velm_add_gtest(core_project_GraphDefinitionsTest SOURCES tests/control/GraphDefinitionsTest.cpp
  LIBS core_project)
velm_add_gtest(core_project_CharacteristicsTest SOURCES tests/control/CharacteristicsTest.cpp
  LIBS core_project core_services_testing)
velm_add_gtest(core_project_FilmParameterTest SOURCES tests/control/FilmParameterTest.cpp
  LIBS core_project)
velm_add_gtest(core_project_ResultStatisticsTest SOURCES tests/control/ResultStatisticsTest.cpp
  LIBS core_project)
# The two report pages painted into PDF files (real fonts need a GUI application object).
velm_add_gtest(core_project_ControlReportPdfTest SOURCES tests/control/ReportPdfTest.cpp
  LIBS core_project core_drawing_testing GUI)
