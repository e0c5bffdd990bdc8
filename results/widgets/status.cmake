# SPDX-License-Identifier: MIT
# Windows of the status group: the status of the last calculation and the three output options dialogs.
target_sources(results_widgets PRIVATE
  OptionsDialogFrame.cpp
  TForm_RechenVerlauf.cpp
  TForm_OpcjeWarnung.cpp
  TForm_OpcjeSpeichern.cpp
  TForm_OpcjeAusgabeUmfang.cpp
)
target_link_libraries(results_widgets PUBLIC results_status core_widgets core_project core_drawing)

# The status window and the options dialogs offscreen; one screenshot of each lands in the build folder. The
# status window of the Aachen example scrolled to its end on the display.
velm_add_gtest(results_widgets_StatusWindowsTest SOURCES tests/StatusWindowsTest.cpp
  LIBS results_widgets core_document core_drawing_testing Qt6::Test ZLIB::ZLIB GUI)
