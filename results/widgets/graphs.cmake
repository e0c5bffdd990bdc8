# SPDX-License-Identifier: MIT
# Windows of the graphs group: "Result Graphs" with its page area.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport Test)
target_sources(results_widgets PRIVATE TForm_GrafikAusgabe.cpp TEkranAusgabe_ScrollBox.cpp)
target_link_libraries(results_widgets PUBLIC results_graphs core_printing core_document Qt6::PrintSupport)

velm_add_gtest(results_widgets_GraphsWindowTest SOURCES tests/GraphsWindowTest.cpp
  LIBS results_widgets results_export_testing results_graphs_testing core_drawing_testing Qt6::Test GUI)
