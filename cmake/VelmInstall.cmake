# SPDX-License-Identifier: MIT
# What `cmake --install <build> [--prefix <dir>]` puts where (docs/libraries/README.md shows the layout):
#
#   lib/velm/            the programs velm, plintor and calvane with the files they read beside them
#                        (language file, VELM.ini, user guides, Climate/ with the stock climate files, the
#                        U-value tool's pictures, the post-processor description), and links to the two
#                        libraries, which the programs load from their own folder
#   bin/                 links to the three programs
#   lib/                 libSorvane.so.X.Y.Z and libTessik.so.X.Y.Z with their soname and linker links
#   include/             Sorvane.h, SorvaneSurface.h, Tessik.h
#   lib/pkgconfig/       sorvane.pc, tessik.pc (relocatable)
#   lib/cmake/VelmLibraries/  the CMake package of the two libraries (Velm::Sorvane, Velm::Tessik)
#   share/java/          sorvane.jar (the class ext.libSorvane)
#   share/doc/velm/      the user guides, the libraries' page and its examples
#
# `lib` stands for GNUInstallDirs' CMAKE_INSTALL_LIBDIR. Included by the top-level CMakeLists.txt after every
# subsystem, so that all targets exist.
include(GNUInstallDirs)

set(VELM_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/velm")

# ---- libraries, headers, pkg-config, jar ------------------------------------------------------------------
install(TARGETS Sorvane Tessik EXPORT VelmLibraries
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
# A CMake package as well: find_package(VelmLibraries) gives the imported targets Velm::Sorvane and
# Velm::Tessik.
include(CMakePackageConfigHelpers)
set(_velm_cmake_dir "${CMAKE_INSTALL_LIBDIR}/cmake/VelmLibraries")
install(EXPORT VelmLibraries NAMESPACE Velm:: DESTINATION "${_velm_cmake_dir}" FILE VelmLibrariesTargets.cmake)
file(WRITE "${PROJECT_BINARY_DIR}/VelmLibrariesConfig.cmake"
  "# The libraries Sorvane and Tessik of the VELM suite: imported targets Velm::Sorvane, Velm::Tessik.\n"
  "include(\"\${CMAKE_CURRENT_LIST_DIR}/VelmLibrariesTargets.cmake\")\n")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/VelmLibrariesConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/VelmLibrariesConfig.cmake"
  "${PROJECT_BINARY_DIR}/VelmLibrariesConfigVersion.cmake" DESTINATION "${_velm_cmake_dir}")
install(FILES
  "${PROJECT_SOURCE_DIR}/climate/include/Sorvane.h"
  "${PROJECT_SOURCE_DIR}/climate/include/SorvaneSurface.h"
  "${PROJECT_SOURCE_DIR}/grid/include/Tessik.h"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")

# The pkg-config files find the prefix from their own folder (${pcfiledir}), so an installation can be moved
# or made under any --prefix.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  message(FATAL_ERROR "The install rules need CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_INCLUDEDIR relative to the prefix")
endif()
file(RELATIVE_PATH _velm_pc_to_prefix "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" _velm_pc_to_prefix "${_velm_pc_to_prefix}")
set(VELM_PC_PREFIX "\${pcfiledir}/${_velm_pc_to_prefix}")
foreach(_lib sorvane tessik)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/${_lib}.pc.in" "${PROJECT_BINARY_DIR}/pkgconfig/${_lib}.pc" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/pkgconfig/${_lib}.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endforeach()

install(FILES "${SORVANE_JAR_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/java")

# ---- programs and what they read beside them -----------------------------------------------------------
# The programs load the libraries by their plain names from their own folder (velm's run path is $ORIGIN;
# the other two get the same).
set_target_properties(plintor calvane PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS velm plintor calvane RUNTIME DESTINATION "${VELM_PROGRAM_DIR}")
install(FILES
  "$<TARGET_FILE_DIR:velm>/VELM_English.lan"
  "${PROJECT_SOURCE_DIR}/shell/app/VELM.ini"
  "${PROJECT_SOURCE_DIR}/docs/help/velm/VELM_en.html"
  "${PROJECT_SOURCE_DIR}/docs/help/calvane/Calvane_en.html"
  "${PROJECT_SOURCE_DIR}/uvalue/app/light/N"
  "${PROJECT_SOURCE_DIR}/uvalue/app/light/R"
  "${PROJECT_SOURCE_DIR}/uvalue/app/light/Y"
  "${PROJECT_SOURCE_DIR}/uvalue/app/light/G"
  DESTINATION "${VELM_PROGRAM_DIR}")
install(FILES ${VELM_STOCK_CLIMATE_FILE}
  "${PROJECT_SOURCE_DIR}/data/climate/README.md"
  "${PROJECT_SOURCE_DIR}/data/NOTICE-EnergyPlus.txt"
  DESTINATION "${VELM_PROGRAM_DIR}/Climate")

# Links: the libraries beside the programs, the programs in bin/. The post-processor description names the
# U-value tool by its installed path. Made at install time, under DESTDIR when one is given.
file(RELATIVE_PATH _velm_bin_to_programs "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${VELM_PROGRAM_DIR}")
install(CODE "
  set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(_programs \"\${_root}/${VELM_PROGRAM_DIR}\")
  foreach(_lib Sorvane Tessik)
    file(CREATE_LINK \"../lib\${_lib}.so.${PROJECT_VERSION_MAJOR}\" \"\${_programs}/lib\${_lib}.so\" SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY \"\${_root}/${CMAKE_INSTALL_BINDIR}\")
  foreach(_program velm plintor calvane)
    file(CREATE_LINK \"${_velm_bin_to_programs}/\${_program}\" \"\${_root}/${CMAKE_INSTALL_BINDIR}/\${_program}\"
      SYMBOLIC)
  endforeach()
  get_filename_component(_calvane \"\${CMAKE_INSTALL_PREFIX}/${VELM_PROGRAM_DIR}/calvane\" ABSOLUTE)
  file(WRITE \"\${_programs}/ID_1.ini\"
    \"[ID_1]\\nName=Calvane\\nExeName=\${_calvane}\\nforVELM1D=True\\nWindowClassName=TFormMainCalvane\\n\")
  message(STATUS \"Installing: links to the libraries and programs, \${_programs}/ID_1.ini\")
")

# ---- documentation ---------------------------------------------------------------------------------------
install(FILES
  "${PROJECT_SOURCE_DIR}/docs/help/velm/VELM_en.html"
  "${PROJECT_SOURCE_DIR}/docs/help/calvane/Calvane_en.html"
  "${PROJECT_SOURCE_DIR}/docs/libraries/README.md"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/velm")
install(FILES
  "${PROJECT_SOURCE_DIR}/docs/libraries/examples/climate_means.c"
  "${PROJECT_SOURCE_DIR}/docs/libraries/examples/grid_layers.c"
  "${PROJECT_SOURCE_DIR}/docs/libraries/examples/ClimateMeans.java"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/velm/examples")

# ---- the test of the installation ------------------------------------------------------------------------
# Installs this build into a temporary prefix, builds the C examples there through pkg-config against the
# installed libraries and runs them, runs the Java example against the installed jar, checks the sonames
# and the exported symbols, and runs the installed program on a short copy of the example project.
if(VELM_TESTS)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" _velm_install_build_type)
  set(_velm_example_cflags "${CMAKE_C_FLAGS} ${CMAKE_C_FLAGS_${_velm_install_build_type}}")
  add_test(NAME docs_install
    COMMAND bash "${PROJECT_SOURCE_DIR}/cmake/install-test.sh"
      "${PROJECT_BINARY_DIR}" "${CMAKE_COMMAND}" "${CMAKE_C_COMPILER}" "${_velm_example_cflags}"
      "${SORVANE_JAVAC}" "${SORVANE_JAVA}" "$<TARGET_FILE:velm_make_example>" "${PROJECT_SOURCE_DIR}/data/climate"
      "${CMAKE_INSTALL_LIBDIR}" "${PROJECT_VERSION}" ${SORVANE_JAVA_TEST_ENV})
  # An installation and a build against it: one of the longest tests, started early (COST).
  set_tests_properties(docs_install PROPERTIES LABELS docs_install TIMEOUT 600 COST 60)
endif()
