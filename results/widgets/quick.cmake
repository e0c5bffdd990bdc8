# SPDX-License-Identifier: MIT
# Windows of the quick group: the quick-graph panel (Qt Charts).
find_package(Qt6 REQUIRED COMPONENTS Charts PrintSupport)
target_sources(results_widgets PRIVATE TForm_KurzGrafik.cpp)
target_link_libraries(results_widgets PUBLIC results_quick Qt6::Charts Qt6::PrintSupport)

# The panel with each kind of graph offscreen; one screenshot per kind lands in the build folder.
velm_add_gtest(results_widgets_QuickGraphPanelTest SOURCES tests/QuickGraphPanelTest.cpp
  LIBS results_widgets results_export_testing core_services_testing Qt6::Test ZLIB::ZLIB GUI)
