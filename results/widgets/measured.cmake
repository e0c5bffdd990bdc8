# SPDX-License-Identifier: MIT
# Windows of the measured-data import: "Measured Data" and its progress window " Import Measured Data".
target_sources(results_widgets PRIVATE TForm_Messadaten.cpp TForm_TimerMessDaten.cpp)
target_link_libraries(results_widgets PUBLIC results_measured core_widgets core_project)

velm_add_gtest(results_widgets_MeasuredWindowsTest SOURCES tests/MeasuredWindowsTest.cpp
  LIBS results_widgets results_export_testing core_widgets_textfit Qt6::Test GUI)
