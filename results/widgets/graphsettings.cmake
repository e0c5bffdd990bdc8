# SPDX-License-Identifier: MIT
# Graph settings dialogs of the result graphs window.
target_sources(results_widgets PRIVATE
  TForm_BlattEinstellen.cpp
  TForm_BildEinstellungen_KurveEinstellung.cpp
  TForm_KurvenEinfuegen.cpp
  GraphSettingsDialogs.cpp
)

# The dialogs offscreen; one screenshot of each lands in the build folder.
velm_add_gtest(results_widgets_GraphSettingsDialogsTest SOURCES tests/GraphSettingsDialogsTest.cpp
  LIBS results_widgets core_messages GUI)

# A real two-day run's default pages edited through the graphs window.
velm_add_gtest(results_widgets_GraphSettingsRunTest SOURCES tests/GraphSettingsRunTest.cpp
  LIBS results_widgets engine_setup core_services_testing GUI)
if(TARGET results_widgets_GraphSettingsRunTest)
  target_include_directories(results_widgets_GraphSettingsRunTest PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}/../../engine/setup/tests")
endif()
