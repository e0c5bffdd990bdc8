# SPDX-License-Identifier: MIT
# Report pages and the paged screen preview (filled in as they are built).
