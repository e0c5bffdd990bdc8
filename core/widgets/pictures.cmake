# SPDX-License-Identifier: MIT
# Zoom box and picture picker.
target_sources(core_widgets PRIVATE
  TZoomBox.cpp
  TPictureEdit.cpp
)
velm_add_gtest(core_widgets_ZoomBoxTest SOURCES tests/pictures/ZoomBoxTest.cpp LIBS core_widgets Qt6::Test GUI)
# The picture picker driven by mouse events; its screenshot lands in the build folder.
velm_add_gtest(core_widgets_PictureEditTest SOURCES tests/pictures/PictureEditTest.cpp
  LIBS core_widgets Qt6::Test GUI)
