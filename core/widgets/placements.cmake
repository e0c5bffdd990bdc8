# SPDX-License-Identifier: MIT
# Window placements.
target_sources(core_widgets PRIVATE TPersistentForm.cpp)
target_link_libraries(core_widgets PUBLIC core_placements)

find_package(Qt6 REQUIRED COMPONENTS Test)
velm_add_gtest(core_widgets_PersistentFormTest SOURCES tests/placements/PersistentFormTest.cpp
  LIBS core_widgets Qt6::Test GUI)
if(TARGET core_widgets_PersistentFormTest)
  set_target_properties(core_widgets_PersistentFormTest PROPERTIES AUTOMOC ON)
endif()
