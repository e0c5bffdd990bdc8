// SPDX-License-Identifier: MIT
// The characters of the "Symbol" font mapped to their Unicode equivalents (Greek letters, math signs).
#include "SymbolFont.h"

namespace {

// Translates text written in Symbol font codes to Unicode by looking up each character in a
// constant table. The single-character overload does the search, and the string overload applies
// it to each position. Nothing is stored between calls. Translate a text once only: some results
// are themselves codes in the table, so a second pass would change them again, as 0xB4 becomes
// U+00D7 and then U+22C5.
struct SymbolPair {
    // One UTF-16 unit on each side, so a translated string keeps its length and positions found in
    // the source stay valid in the result.
    char16_t code;
    char16_t unicode;
};

// The Symbol font's encoding: Latin letters show Greek letters, and the upper half holds math signs.
constexpr SymbolPair Symbols[] = {
    { u'"', u'\u2200' },
    { u'$', u'\u2203' },
    { u'\'', u'\u220B' },
    { u'*', u'\u2217' },
    { u'-', u'\u2212' },
    { u'@', u'\u2245' },
    { u'A', u'\u0391' },
    { u'B', u'\u0392' },
    { u'C', u'\u03A7' },
    { u'D', u'\u0394' },
    { u'E', u'\u0395' },
    { u'F', u'\u03A6' },
    { u'G', u'\u0393' },
    { u'H', u'\u0397' },
    { u'I', u'\u0399' },
    { u'J', u'\u03D1' },
    { u'K', u'\u039A' },
    { u'L', u'\u039B' },
    { u'M', u'\u039C' },
    { u'N', u'\u039D' },
    { u'O', u'\u039F' },
    { u'P', u'\u03A0' },
    { u'Q', u'\u0398' },
    { u'R', u'\u03A1' },
    { u'S', u'\u03A3' },
    { u'T', u'\u03A4' },
    { u'U', u'\u03A5' },
    { u'V', u'\u03C2' },
    { u'W', u'\u03A9' },
    { u'X', u'\u039E' },
    { u'Y', u'\u03A8' },
    { u'Z', u'\u0396' },
    { u'\\', u'\u2234' },
    { u'^', u'\u22A5' },
    { u'a', u'\u03B1' },
    { u'b', u'\u03B2' },
    { u'c', u'\u03C7' },
    { u'd', u'\u03B4' },
    { u'e', u'\u03B5' },
    { u'f', u'\u03C6' },
    { u'g', u'\u03B3' },
    { u'h', u'\u03B7' },
    { u'i', u'\u03B9' },
    { u'j', u'\u03D5' },
    { u'k', u'\u03BA' },
    { u'l', u'\u03BB' },
    { u'm', u'\u03BC' },
    { u'n', u'\u03BD' },
    { u'o', u'\u03BF' },
    { u'p', u'\u03C0' },
    { u'q', u'\u03B8' },
    { u'r', u'\u03C1' },
    { u's', u'\u03C3' },
    { u't', u'\u03C4' },
    { u'u', u'\u03C5' },
    { u'v', u'\u03D6' },
    { u'w', u'\u03C9' },
    { u'x', u'\u03BE' },
    { u'y', u'\u03C8' },
    { u'z', u'\u03B6' },
    { u'~', u'\u223C' },
    { 0xA1, u'\u03D2' },
    { 0xA2, u'\u2032' },
    { 0xA3, u'\u2264' },
    { 0xA4, u'\u2044' },
    { 0xA5, u'\u221E' },
    { 0xA6, u'\u0192' },
    { 0xA7, u'\u2663' },
    { 0xA8, u'\u2666' },
    { 0xA9, u'\u2665' },
    { 0xAA, u'\u2660' },
    { 0xAB, u'\u2194' },
    { 0xAC, u'\u2190' },
    { 0xAD, u'\u2191' },
    { 0xAE, u'\u2192' },
    { 0xAF, u'\u2193' },
    { 0xB0, u'\u00B0' },
    { 0xB1, u'\u00B1' },
    { 0xB2, u'\u2033' },
    { 0xB3, u'\u2265' },
    { 0xB4, u'\u00D7' },
    { 0xB5, u'\u221D' },
    { 0xB6, u'\u2202' },
    { 0xB7, u'\u2022' },
    { 0xB8, u'\u00F7' },
    { 0xB9, u'\u2260' },
    { 0xBA, u'\u2261' },
    { 0xBB, u'\u2248' },
    { 0xBC, u'\u2026' },
    { 0xC0, u'\u2135' },
    { 0xC1, u'\u2111' },
    { 0xC2, u'\u211C' },
    { 0xC3, u'\u2118' },
    { 0xC4, u'\u2297' },
    { 0xC5, u'\u2295' },
    { 0xC6, u'\u2205' },
    { 0xC7, u'\u2229' },
    { 0xC8, u'\u222A' },
    { 0xC9, u'\u2283' },
    { 0xCA, u'\u2287' },
    { 0xCB, u'\u2284' },
    { 0xCC, u'\u2282' },
    { 0xCD, u'\u2286' },
    { 0xCE, u'\u2208' },
    { 0xCF, u'\u2209' },
    { 0xD0, u'\u2220' },
    { 0xD1, u'\u2207' },
    { 0xD5, u'\u220F' },
    { 0xD6, u'\u221A' },
    { 0xD7, u'\u22C5' },
    { 0xD8, u'\u00AC' },
    { 0xD9, u'\u2227' },
    { 0xDA, u'\u2228' },
    { 0xDB, u'\u21D4' },
    { 0xDC, u'\u21D0' },
    { 0xDD, u'\u21D1' },
    { 0xDE, u'\u21D2' },
    { 0xDF, u'\u21D3' },
    { 0xE0, u'\u25CA' },
    { 0xE1, u'\u2329' },
    { 0xE5, u'\u2211' },
    { 0xF1, u'\u232A' },
    { 0xF2, u'\u222B' },
};

} // namespace

// A linear search that stops at the first match, so the table needs no sorting, but a second entry
// for the same code would have no effect. For example 'a' gives U+03B1, while '5' has no entry and
// comes back unchanged. The same holds for the gaps in the upper half, such as 0xD2 to 0xD4.
QChar SymbolToUnicode(QChar c)
{
    for (const SymbolPair& p : Symbols)
        if (p.code == c.unicode())
            return QChar(p.unicode);
    return c;
}

// Surrogate pairs pass through intact, because neither half matches a code in the table; the
// highest code there is 0xF2. An empty text gives an empty text.
QString SymbolToUnicode(const QString& text)
{
    // The loop writes to this copy; QString detaches it on the first non-const access, so the
    // caller's string is not touched.
    QString out = text;
    for (QChar& c : out)
        c = SymbolToUnicode(c);
    return out;
}
