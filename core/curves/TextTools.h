// SPDX-License-Identifier: MIT
// Small text and file tools shared by the curves, the film engine and the U-value tool.
#pragma once

#include <QString>
#include <QStringList>

// Parses a number, taking every "," as "."; the whole text must be a number (blanks around it allowed).
// On failure, and for an empty text, value = -9e9 and the result is false.
bool ParseFloatDef(const QString& text, double& value);

// Names (without folder) of the files matching a wildcard mask such as "/data/*.epw", in the
// order the file system gives them; folders are left out. The list is cleared first.
void ListFiles(const QString& mask, QStringList& list);

// Splits a text at a separator: pieces are the texts between separators; a separator at the very
// end opens no further piece; an empty text gives one empty piece. With skipLeading, runs of
// separators count as one and separators at the start are dropped.
void SplitString(const QString& text, QStringList& list, QChar separator, bool skipLeading);
