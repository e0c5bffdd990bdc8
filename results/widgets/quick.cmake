# SPDX-License-Identifier: MIT
# Windows of the quick group (filled in as they are built).
