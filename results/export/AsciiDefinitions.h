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

// The stored export choice across a run. A run registers its curves anew and empties the chosen columns;
// the choice is taken before the run and put back after it: a column whose curve the definitions had
// before comes back as the column of the curve of that name (left out when the run has none), a column
// stored without a curve (a project that was never calculated) keeps its index where the run's curves
// reach it; a run that registered no curves leaves the choice as it was. The file names are not touched.
struct AsciiChoiceAcrossRun {
    struct Column {
        int index = -1;
        QString curveName; // empty: none known before the run
    };
    std::vector<Column> courses;
    std::vector<Column> profiles;
};
AsciiChoiceAcrossRun KeepAsciiChoice(const TGrafika_TypLS& grafika);
void RestoreAsciiChoice(const AsciiChoiceAcrossRun& choice, TGrafika_TypLS& grafika);
