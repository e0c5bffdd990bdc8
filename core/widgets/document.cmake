# SPDX-License-Identifier: MIT
# The entry choice of shared V4P project files.
target_sources(core_widgets PRIVATE TForm_GemDateiAuswahl.cpp)
velm_add_gtest(core_widgets_EntryChoiceTest SOURCES tests/document/EntryChoiceTest.cpp
  LIBS core_widgets Qt6::Test GUI)
