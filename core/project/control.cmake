# SPDX-License-Identifier: MIT
# Control parameters, graph definitions, characteristics and statistics.
# target_sources(core_project PRIVATE ...) and the tests of this group.
