// SPDX-License-Identifier: MIT
// The ASCII export's view of a case's graph definitions: the layout of the run's result files and the
// stored export choice, read from and written back into the records.
#pragma once

#include "AsciiExport.h"

class TAusgabeASCII_typ;
class TGrafika_TypLS;

// The result files, run stamp, counts, offsets and curves that the graph definitions hold.
ResultFilesLayout ResultLayoutOf(const TGrafika_TypLS& grafika);
// The stored choice: column indexes in stored order and the two file names.
AsciiSelection AsciiSelectionOf(const TAusgabeASCII_typ& ausgabe);
// Replaces the stored choice with a new one.
void StoreAsciiSelection(const AsciiSelection& selection, TAusgabeASCII_typ& ausgabe);
