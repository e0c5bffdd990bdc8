# SPDX-License-Identifier: MIT
# Component, layers, grid subdivisions, monitor positions and layer sources.
target_sources(core_project PRIVATE
  LayerSources.cpp
  TBauteil_LS.cpp
  TSchicht.cpp
  TSource.cpp
)

velm_add_gtest(core_project_ComponentTest SOURCES tests/component/ComponentTest.cpp
  LIBS core_project ZLIB::ZLIB CORE_APP)
velm_add_gtest(core_project_LayerSourcesTest SOURCES tests/component/LayerSourcesTest.cpp
  LIBS core_project core_drawing CORE_APP)
