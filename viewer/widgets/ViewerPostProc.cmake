# SPDX-License-Identifier: MIT
# The viewer's post-processor list: items and buttons, picks and starts (included by this folder's list).
target_sources(viewer_widgets PRIVATE ViewerPostProc.cpp)
target_link_libraries(viewer_widgets PUBLIC shell_postproc_widgets)

# Pick lists of position and range picks; starts through the menu with a pick on a written film, received
# by the stand-in tool (arguments, descriptor, data file); a window without descriptions.
velm_add_gtest(viewer_widgets_ViewerPostProcTest SOURCES tests/ViewerPostProcTest.cpp
  LIBS viewer_widgets solver Qt6::Test GUI)
if(TARGET viewer_widgets_ViewerPostProcTest)
  target_include_directories(viewer_widgets_ViewerPostProcTest PRIVATE "${CMAKE_SOURCE_DIR}/engine/solver/tests")
  target_compile_definitions(viewer_widgets_ViewerPostProcTest PRIVATE FAKE_POSTPROC="$<TARGET_FILE:fake_postproc>")
  add_dependencies(viewer_widgets_ViewerPostProcTest fake_postproc)
endif()
