// SPDX-License-Identifier: MIT
// Physical values kept as text in the current unit system, with range check and mass-% water contents.
#include "TPQ.h"

#include "NumericText.h"
#include "TPQTable.h"

#include <cmath>

namespace {

constexpr int32_t kWaterContentIndex = 6; // water content [kg/m³ | lb/ft³]
constexpr int32_t kMassPercentDigits = 4; // significant digits of mass-% texts and of their stored results
constexpr int32_t kGeneralDigits = 15; // significant digits of a value before it takes the row's digits

const QString kNoBulkDensity = QStringLiteral("no bulkdensity available");

int32_t OtherSystem(int32_t system)
{
    return system == kSystemSI ? kSystemIP : kSystemSI;
}

} // namespace

bool PQParseFloat(const QString& text, double& value)
{
    // ParseFloatComma: every "," read as ".", the whole text a number, never an empty text.
    return ParseFloatComma(text, value);
}

TPQ::TPQ(int32_t quantityIndex, const QString& siText, bool registerIt, const QString& nameTemplate)
    : m_nameTemplate(nameTemplate)
    , m_quantityIndex(quantityIndex)
{
    QString error;
    TPQ::SetText(kSystemSI, siText, error);
    if (registerIt) {
        m_registry = &CurrentPQUnitSystem();
        m_registry->AddValue(this);
    }
}

TPQ::~TPQ()
{
    if (m_registry)
        m_registry->RemoveValue(this);
}

void TPQ::SetText(int32_t system, const QString& text, QString& error)
{
    error = PQTextOutOfRange(m_quantityIndex, text, system, kFormDirect) ? GetRangeText() : QString();
    if (system == PQUnitSystem()) {
        m_text = text;
        return;
    }
    QString converted;
    if (PQConvertText(m_quantityIndex, text, system, kFormDirect, PQUnitSystem(), kFormDirect, converted))
        m_text = converted;
}

void TPQ::SetValue(int32_t system, QString& error, double value)
{
    // A value that is not finite has no text that reads back and lies in no range.
    if (!std::isfinite(value)) {
        error = GetRangeText();
        return;
    }
    error = PQOutOfRange(m_quantityIndex, system, kFormDirect, value) ? GetRangeText() : QString();
    // Converted also within one system, so that the stored text has the current system's digits.
    QString converted;
    if (PQConvertText(m_quantityIndex, qstr::FloatToGeneralText(value, kGeneralDigits), system, kFormDirect,
            PQUnitSystem(), kFormDirect, converted))
        m_text = converted;
}

bool TPQ::GetValue(int32_t system, double& value, QString& error) const
{
    error
        = PQTextOutOfRange(m_quantityIndex, m_text, PQUnitSystem(), kFormDirect) ? GetRangeText() : QString();
    double stored = 0.0;
    if (!PQParseFloat(m_text, stored))
        return false;
    return PQConvert(m_quantityIndex, stored, PQUnitSystem(), kFormDirect, system, kFormDirect, value);
}

void TPQ::GetText(int32_t system, QString& text, QString& rangeText) const
{
    rangeText = PQTextOutOfRange(m_quantityIndex, m_text, PQUnitSystem(), kFormDirect)
        ? PQRangeText(m_quantityIndex, system, false)
        : QString();
    text = m_text;
    if (system != PQUnitSystem()) {
        QString converted;
        if (PQConvertText(
                m_quantityIndex, m_text, PQUnitSystem(), kFormDirect, system, kFormDirect, converted))
            text = converted;
    }
}

QString TPQ::GetName() const
{
    const QString name = PQName(m_quantityIndex, false);
    if (m_nameTemplate.isEmpty())
        return name;
    QString named = m_nameTemplate;
    named.replace(QChar('~'), name);
    return named;
}

QString TPQ::GetShortName() const
{
    return PQShortName(m_quantityIndex, false);
}

QString TPQ::GetUnitText(bool withBrackets) const
{
    return PQUnitText(m_quantityIndex, PQUnitSystem(), withBrackets, false);
}

QString TPQ::GetRangeText() const
{
    return PQRangeText(m_quantityIndex, PQUnitSystem(), false);
}

void TPQ::ConvertUnitSystem()
{
    if (m_text.isEmpty())
        return;
    const int32_t destination = OtherSystem(PQUnitSystem());
    if (m_switchedFrom == destination && m_text == m_textAfterSwitch) {
        m_text = m_textBeforeSwitch;
        m_switchedFrom = -1;
        return;
    }
    m_switchedFrom = -1;
    QString converted;
    if (PQConvertText(
            m_quantityIndex, m_text, PQUnitSystem(), kFormDirect, destination, kFormDirect, converted)) {
        m_switchedFrom = PQUnitSystem();
        m_textBeforeSwitch = m_text;
        m_textAfterSwitch = converted;
        m_text = converted;
    }
}

TPQWaterContent::TPQWaterContent(bool registerIt, const QString& nameTemplate, const TPQ* bulkDensitySource)
    : TPQ(kWaterContentIndex, QString(), registerIt, nameTemplate)
    , m_bulkDensitySource(bulkDensitySource)
{
}

bool TPQWaterContent::BulkDensity(double& rho) const
{
    if (m_bulkDensitySource == nullptr)
        return false;
    QString error;
    double value = 0.0;
    // The source's range check keeps ρ > 0 (its minimum is just above zero), so ρ can divide.
    if (!m_bulkDensitySource->GetValue(PQUnitSystem(), value, error) || !error.isEmpty())
        return false;
    rho = value;
    return true;
}

void TPQWaterContent::SetTextIn(int32_t system, int32_t form, QString& error, const QString& text)
{
    if (form != kWaterContentMassPercent) {
        SetText(system, text, error);
        return;
    }
    // Mass-% texts take "," as decimal separator like every other number text.
    double value = 0.0;
    if (!PQParseFloat(text, value)) {
        error = GetRangeText();
        return;
    }
    SetValueIn(system, form, error, value);
}

void TPQWaterContent::SetValueIn(int32_t system, int32_t form, QString& error, double value)
{
    if (form != kWaterContentMassPercent) {
        SetValue(system, error, value);
        return;
    }
    double rho = 0.0;
    if (!BulkDensity(rho)) {
        error = kNoBulkDensity;
        return;
    }
    if (!std::isfinite(value)) {
        error = GetRangeText();
        return;
    }
    // w = x · ρ / 100: mass-% of the dry mass to water per volume, both in the current system.
    error.clear();
    QString unused;
    SetText(PQUnitSystem(), qstr::FloatToGeneralText(value * rho / 100.0, kMassPercentDigits), unused);
}

bool TPQWaterContent::GetValueIn(int32_t system, int32_t form, QString& error, double& value) const
{
    if (form != kWaterContentMassPercent)
        return GetValue(system, value, error);
    double w = 0.0;
    if (!GetValue(PQUnitSystem(), w, error))
        return false;
    double rho = 0.0;
    if (!BulkDensity(rho)) {
        error = kNoBulkDensity;
        return false;
    }
    // x = w · 100 / ρ [M.-%]; the range text of w, if any, stays the error text.
    value = w * 100.0 / rho;
    return true;
}

void TPQWaterContent::GetTextIn(int32_t system, int32_t form, QString& error, QString& text) const
{
    if (form != kWaterContentMassPercent) {
        GetText(system, text, error);
        return;
    }
    double value = 0.0;
    text = GetValueIn(system, form, error, value) ? qstr::FloatToGeneralText(value, kMassPercentDigits)
                                                  : QString();
}
