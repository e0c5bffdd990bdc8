# SPDX-License-Identifier: MIT
# Graph settings dialogs (filled in as they are built).
