# SPDX-License-Identifier: MIT
# Module dialogs: the dialog module and its form, shown inside a page or modally; the climate page host.
target_sources(core_widgets PRIVATE
  TVELMDialog.cpp
  TForm_KlimaAuswahl.cpp
)
# The registry the dialogs derive from, and the page interface and shell the page host works through.
target_link_libraries(core_widgets PUBLIC core_modules core_services)

velm_add_gtest(core_widgets_DialogModuleTest SOURCES tests/dialogs/DialogModuleTest.cpp
  LIBS core_widgets core_services_testing GUI)
