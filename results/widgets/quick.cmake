# SPDX-License-Identifier: MIT
# Windows of the quick group: the quick-graph panel (Qt Charts).
find_package(Qt6 REQUIRED COMPONENTS Charts PrintSupport)
target_sources(results_widgets PRIVATE TForm_KurzGrafik.cpp)
target_link_libraries(results_widgets PUBLIC results_quick Qt6::Charts Qt6::PrintSupport)

# The panel with each kind of graph offscreen; one screenshot per kind lands in the build folder.
velm_add_gtest(results_widgets_QuickGraphPanelTest SOURCES tests/QuickGraphPanelTest.cpp
  LIBS results_widgets results_export_testing core_services_testing core_drawing_testing core_charts_testing Qt6::Test
  ZLIB::ZLIB GUI)

# The status window and the quick graphs of a calculation run through the run object and the solver; one
# screenshot of each lands in the build folder.
velm_add_gtest(results_widgets_RunResultsWindowsTest SOURCES tests/RunResultsWindowsTest.cpp
  LIBS results_widgets engine_setup core_services_testing Qt6::Test ZLIB::ZLIB GUI)
if(TARGET results_widgets_RunResultsWindowsTest)
  target_include_directories(results_widgets_RunResultsWindowsTest PRIVATE "${PROJECT_SOURCE_DIR}/engine/setup/tests")
endif()
