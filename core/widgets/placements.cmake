# SPDX-License-Identifier: MIT
# Window placements.
