# SPDX-License-Identifier: MIT
# Windows of the measured group (filled in as they are built).
