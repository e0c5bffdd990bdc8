# SPDX-License-Identifier: MIT
# Report pages and the paged screen preview: the preview control and the output window.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport Test)
target_sources(results_widgets PRIVATE TEkranAusgabe.cpp TForm_AusgabeFenster.cpp)
target_link_libraries(results_widgets PUBLIC results_reports core_printing Qt6::PrintSupport)

# The output window driven offscreen: zoom, page buttons, status, wheel and printing through a recorder; the
# report of the example project printed to PDF (PNG where pdftoppm is installed) and one screenshot.
velm_add_gtest(results_widgets_OutputWindowTest SOURCES tests/OutputWindowTest.cpp
  LIBS results_widgets core_document core_drawing_testing Qt6::Test ZLIB::ZLIB GUI)

# Every text of the printed report whole (not cut, not elided, within the margins and its table's rules): the
# example projects in SI and IP, the stock catalogue's timber frame wall with cellulose insulation, and a case
# with long source texts, printed onto a recording device.
velm_add_gtest(results_widgets_ReportTextsTest SOURCES tests/ReportTextsTest.cpp
  LIBS results_widgets core_document core_drawing_testing examples_wall Qt6::Test GUI TIMEOUT 1200)
# Every printed text of the examples' reports: among the longest cases; started early.
velm_test_properties(results_widgets_ReportTextsTest COST 40)
