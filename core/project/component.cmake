# SPDX-License-Identifier: MIT
# Component, layers, grid subdivisions, monitor positions and layer sources.
# target_sources(core_project PRIVATE ...) and the tests of this group.
