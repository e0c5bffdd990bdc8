# SPDX-License-Identifier: MIT
# Climate file selection, file details and climate dialog (filled in as they are built).
