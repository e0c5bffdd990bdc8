# SPDX-License-Identifier: MIT
# Climate file selection, file details and the climate dialog.
target_sources(databases_widgets PRIVATE
  TFormClimateFileSelect.cpp
  TFormClimateFileDetails.cpp
  TFormClimate.cpp
)
target_link_libraries(databases_widgets PUBLIC databases_climate_settings databases_climate_analysis_side
  core_charts Qt6::Charts)

find_package(Qt6 REQUIRED COMPONENTS Test)
# The file selection (map and user-file pages, close query, sidecar) and the file details driven offscreen;
# their screenshots land in the build folder.
velm_add_gtest(databases_widgets_ClimateFileDialogsTest SOURCES tests/ClimateFileDialogsTest.cpp
  LIBS databases_widgets core_services_testing core_widgets_textfit Qt6::Test GUI)
# The climate dialog driven offscreen through the library built here on a stock database; one picture per
# kind lands in the build folder.
velm_add_gtest(databases_widgets_ClimateDialogTest SOURCES tests/ClimateDialogTest.cpp
  LIBS databases_widgets core_services_testing core_widgets_textfit Qt6::Test GUI)
if(TARGET databases_widgets_ClimateDialogTest)
  add_dependencies(databases_widgets_ClimateDialogTest Sorvane)
  target_compile_definitions(databases_widgets_ClimateDialogTest PRIVATE
    VELM_SORVANE_LIBRARY="$<TARGET_FILE:Sorvane>")
endif()
