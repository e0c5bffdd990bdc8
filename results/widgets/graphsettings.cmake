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
