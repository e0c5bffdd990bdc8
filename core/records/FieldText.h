// SPDX-License-Identifier: MIT
// Field values as text (numbers, currency, date-times) and conversion of a value between two codes.
#pragma once

#include "FieldValues.h"

// Conversion between values and text (XML filer, scalar lists). Numbers are written with "." and read
// with "." or ","; the process locale is never used.
QString ValueToText(const TPTTarget& value, uint16_t typeCode);
void TextToValue(const QString& text, const TPTTarget& value, uint16_t typeCode);
bool ParseExtended(const QString& text, long double& out);
bool ParseDouble(const QString& text, double& out);
bool ParseSingle(const QString& text, float& out);
bool TextIsTrue(const QString& text);
QString FloatToText(double value);
QString DateTimeToText(double dateTime); // "yyyy-mm-dd hh:mm:ss"
bool TextToDateTime(const QString& text, double& out); // "yyyy-mm-dd[ time]" or "mm/dd/yy[yy][ time]"
double DateTimeFromParts(int year, int month, int day, int hour, int minute, int second, int msec = 0);
double NowAsDateTime();
// The text of a text field (codes 40, 41, 42, 44), and setting it (41 cut to 255 characters, 42 to
// the buffer's capacity).
const QString& FieldText(const TPTTarget& value, uint16_t typeCode);
void SetFieldText(const QString& text, const TPTTarget& value, uint16_t typeCode);

// Converts a value between two codes through a number, text or Boolean.
void ConvertValue(
    const TPTTarget& source, uint16_t sourceCode, const TPTTarget& destination, uint16_t destinationCode);
