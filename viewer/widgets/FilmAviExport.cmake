# SPDX-License-Identifier: MIT
# The AVI export of a film canvas: the AVI file of one export over the RIFF writer, the frame loop, the
# options and compression dialogs and the AVI-Film command.
target_sources(viewer_film PRIVATE FilmAviExport.cpp TFormAviExport.cpp)
target_link_libraries(viewer_film PUBLIC results_avi)

# Frame selection over an in-memory film, the written file walked by the AVI writer tests' RIFF reader,
# the files decoded by ffprobe and ffmpeg (skipped when absent), the size limit, the compression dialog's
# Cancel, and the options dialog (one PNG).
velm_add_gtest(viewer_widgets_FilmAviExportTest SOURCES tests/FilmAviExportTest.cpp
  LIBS viewer_film Qt6::Test GUI)
if(TARGET viewer_widgets_FilmAviExportTest)
  target_include_directories(viewer_widgets_FilmAviExportTest PRIVATE "${CMAKE_SOURCE_DIR}/results/avi/tests")
endif()
