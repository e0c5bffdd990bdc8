# SPDX-License-Identifier: MIT
# Module dialogs.
