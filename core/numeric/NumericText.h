// SPDX-License-Identifier: MIT
// QString forms of the number helpers and the process-wide decimal separator of number texts.
#pragma once

#include "NumericHelpers.h"

#include <QChar>
#include <QString>
#include <optional>

// The decimal separator that number texts shown to the user take ("." or ","); taken from the system
// locale on first use. Only the user-interface thread reads or sets it.
QChar SystemDecimalSeparator();
void SetSystemDecimalSeparator(QChar separator);
// True when SystemDecimalSeparator() is ",".
bool SystemDecimalComma();

// Sets the decimal separator for the lifetime of this object and puts the previous state back afterwards
// (also "not yet taken from the locale"): the application sets it from its options, tests their own.
class ScopedDecimalSeparator {
public:
    explicit ScopedDecimalSeparator(QChar separator);
    ~ScopedDecimalSeparator();
    ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
    ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

private:
    std::optional<QChar> m_previous;
};

// The helpers of NumericHelpers.h for QString texts; number texts are Latin-1, so nothing is lost.
namespace qstr {

bool ParseFloatRange(const QString& text, double& value, double minimum, double maximum);
bool ParseFloatRangeStr(const QString& text, double& value, double minimum, double maximum);
void ParseFloatRangeRec(const QString& text, FloatRangeRec& record, double minimum, double maximum);
bool ParseIntRange(int32_t minimum, int32_t maximum, const QString& text, int32_t& value);
bool ReadNumberToken(int32_t& position, const QString& text, double& value);

QString FloatToFixedText(double value, int32_t width, int32_t decimals, bool trimLeading, bool decimalComma);
QString FloatToTrimmedText(double value, int32_t width, int32_t decimals, bool stripZeros, bool decimalComma);
QString FloatToAutoText(double value, int32_t width, int32_t decimals, bool stripZeros, bool keepDecimals,
    bool decimalComma, double low, double high);
QString FloatToGeneralText(double value, int32_t precision);

void TrimLeadingSpaces(QString& text);
void TrimTrailingSpaces(QString& text);
void StripTrailingZeros(QString& text);
QString CommaToPoint(const QString& text);

} // namespace qstr
