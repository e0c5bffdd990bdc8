// SPDX-License-Identifier: MIT
// The result temp files of the cases in the work folder when a case leaves the list.
#pragma once

// The files of the case at `removed` (profiles P, courses V, film F and measured data M) are deleted and
// those of every later position move one position down, so that each file stays with its case. Failures
// are ignored: a file that cannot be deleted or renamed is left.
void RemoveCaseResultFiles(int removed, int caseCount);
