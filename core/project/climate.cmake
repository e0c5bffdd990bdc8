# SPDX-License-Identifier: MIT
# Climate record of a case and the least climate object over it.
target_sources(core_project PRIVATE
  TKlima_LSR.cpp
  RecordClimate.cpp
)
# The record asks the module registry for the climate dialog.
target_link_libraries(core_project PUBLIC core_modules)

velm_add_gtest(core_project_ClimateRecordTest SOURCES tests/climate/ClimateRecordTest.cpp
  LIBS core_project core_services_testing)
# The page host with a stand-in climate dialog in its exterior page; the screenshot lands in the build folder.
velm_add_gtest(core_project_ClimateHostTest SOURCES tests/climate/ClimateHostTest.cpp
  LIBS core_project core_widgets core_services_testing GUI)
