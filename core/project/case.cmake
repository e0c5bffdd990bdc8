# SPDX-License-Identifier: MIT
# Case record, case list, current case and input checks.
# target_sources(core_project PRIVATE ...) and the tests of this group.
