// SPDX-License-Identifier: MIT
// The input check of the current case before a calculation.
#pragma once

// Checks the current case (CurrentCase) and its component (CurrentComponent, else the case's first):
// the component, the numerics, the calculation period, then both climates opened once through the climate
// connector (exterior first) and the convective part of a wind-dependent exterior heat transfer. The
// first error goes to MessageInfo (kind 31, stop) and ends the check; warnings about the climate data go
// to the warning list. The component's rain coefficients computed by its check are set to 1 and 0 when
// the exterior climate has no wind data. True when nothing stopped the check.
bool CheckCaseInputs();
