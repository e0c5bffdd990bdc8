# SPDX-License-Identifier: MIT
# Default result pages, y-axis scaling and graph checks.
