# SPDX-License-Identifier: MIT
# Component, layers, grid subdivisions, monitor positions, layer sources, grid generation and the
# component of a case.
target_sources(core_project PRIVATE
  GridGeneration.cpp
  LayerThickness.cpp
  LayerSources.cpp
  TBauteil_LS.cpp
  TBauteil_LSR.cpp
  TSchicht.cpp
  TSource.cpp
)
# The grid arithmetic and the binding of the grid library (standard library only).
target_link_libraries(core_project PUBLIC core_tessik)

velm_add_gtest(core_project_ComponentTest SOURCES tests/component/ComponentTest.cpp
  LIBS core_project ZLIB::ZLIB CORE_APP)
velm_add_gtest(core_project_LayerSourcesTest SOURCES tests/component/LayerSourcesTest.cpp
  LIBS core_project core_drawing CORE_APP)
velm_add_gtest(core_project_GridGenerationTest SOURCES tests/component/GridGenerationTest.cpp
  LIBS core_project core_services_testing CORE_APP)
if(VELM_TESTS)
  target_compile_definitions(core_project_GridGenerationTest PRIVATE
    TESSIK_LIBRARY_PATH="$<TARGET_FILE:Tessik>")
  add_dependencies(core_project_GridGenerationTest Tessik)
endif()
