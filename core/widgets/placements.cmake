# SPDX-License-Identifier: MIT
# Window placements.
target_sources(core_widgets PRIVATE TPersistentForm.cpp ScreenKeeper.cpp)
target_link_libraries(core_widgets PUBLIC core_placements)

find_package(Qt6 REQUIRED COMPONENTS Test)
velm_add_gtest(core_widgets_PersistentFormTest SOURCES tests/placements/PersistentFormTest.cpp
  LIBS core_widgets Qt6::Test GUI)
if(TARGET core_widgets_PersistentFormTest)
  set_target_properties(core_widgets_PersistentFormTest PROPERTIES AUTOMOC ON)
endif()
# Windows opened or grown across the screen's edge are put back inside the available area.
velm_add_gtest(core_widgets_ScreenKeeperTest SOURCES tests/placements/ScreenKeeperTest.cpp
  LIBS core_widgets Qt6::Test GUI)
