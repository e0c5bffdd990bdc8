# SPDX-License-Identifier: MIT
# Climate record of a case.
# target_sources(core_project PRIVATE ...) and the tests of this group.
