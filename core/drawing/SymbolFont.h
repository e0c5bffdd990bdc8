// SPDX-License-Identifier: MIT
// The characters of the "Symbol" font mapped to their Unicode equivalents (Greek letters, math signs).
#pragma once

#include <QChar>
#include <QString>

// The Unicode character the Symbol font shows for a character code; codes without an own glyph
// (digits, most punctuation) map to themselves.
QChar SymbolToUnicode(QChar c);
QString SymbolToUnicode(const QString& text);
