# SPDX-License-Identifier: MIT
# Zoom box and picture picker.
