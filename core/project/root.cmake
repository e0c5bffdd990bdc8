# SPDX-License-Identifier: MIT
# Project root and options, program state, options file and global settings.
