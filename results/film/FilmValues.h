// SPDX-License-Identifier: MIT
// Film values in display units: conversion to IP units, formatted value texts and the film's date format.
#pragma once

#include <QString>

// The value unchanged when si is set; else converted to IP by its kind: 0, 1 temperature (°F); 2 water
// content (lb/ft³, unchanged with the variant flag, which means mass percent); 3 vapour pressure (psi with
// the variant flag, else relative humidity unchanged); 4 length (in); 5 temperature difference (°F);
// 6 radiation (Btu/(h ft²)); 7 rain (in); 8 moisture flux. Any other kind gives -9e9.
double FilmValueToIP(int kind, bool si, bool variant, double value);

// The text unchanged when si is set; else parsed, converted with FilmValueToIP and written in general
// format with the given significant digits. An unparsable text gives an empty text.
QString FormatFilmValue(int kind, const QString& text, bool si, int digits, bool variant);

// The system's short date format in lower case; without absoluteYears every "yyyy" becomes "yy".
QString ShortDateFormatLower(bool absoluteYears);
