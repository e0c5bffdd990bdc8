// SPDX-License-Identifier: MIT
// Film values in display units: conversion to IP units, formatted value texts and the film's date format.
#include "FilmValues.h"

#include "DatePattern.h"
#include "NumericText.h"
#include "TextTools.h"

// Converts by kind, while FormatFilmValue wraps this conversion for texts: parse, convert, write
// again. With si set both return their input untouched, so there even a text that is no number
// passes through.
double FilmValueToIP(int kind, bool si, bool variant, double value)
{
    if (si)
        return value;
    switch (kind) {
    case 0:
    case 1:
        return value * 1.8 + 32.0;
    case 2:
        return variant ? value : value / 16.01846;
    case 3:
        return variant ? value / 68.947 : value;
    case 4:
        return value / 2.54;
    // A difference takes no offset of 32: 20 becomes 36 here, but 68 as a temperature.
    case 5:
        return value * 1.8;
    case 6:
        return value / 3.154591;
    case 7:
        return value / 25.4;
    case 8:
        return value / 0.001356;
    default:
        return -9e9;
    }
}

QString FormatFilmValue(int kind, const QString& text, bool si, int digits, bool variant)
{
    if (si)
        return text;
    double value = 0.0;
    if (!ParseFloatDef(text, value))
        return {};
    return qstr::FloatToGeneralText(FilmValueToIP(kind, false, variant, value), digits);
}

QString ShortDateFormatLower(bool absoluteYears)
{
    // Lowered first so that the replacement also finds "YYYY": "DD.MM.YYYY" ends as "dd.mm.yy".
    QString format = ShortDateFormat().toLower();
    if (!absoluteYears)
        format.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    return format;
}
