# SPDX-License-Identifier: MIT
# Windows of the status group (filled in as they are built).
