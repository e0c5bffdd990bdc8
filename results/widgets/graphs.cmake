# SPDX-License-Identifier: MIT
# Windows of the graphs group (filled in as they are built).
