// SPDX-License-Identifier: MIT
// Physical values kept as text in the current unit system of the values (TPQ, TPQWaterContent), the
// process-wide unit system of these values and the switch that converts every registered one in place.
#pragma once

#include "PQUnitSystem.h"

#include <QString>
#include <cstdint>

// Water content forms of TPQWaterContent.
inline constexpr int32_t kWaterContentVolume = 0; // kg/m³ or lb/ft³: the plain value
inline constexpr int32_t kWaterContentMassPercent
    = 1; // M.-%, related to the dry mass through the bulk density

// PQUnitSystem() and SetPQUnitSystem(system) (PQUnitSystem.h): the unit system of the values and point
// functions; the switch converts every registered TPQ and then every registered TFunction in place, in
// registration order.

// Reads a number text with every "," taken as "."; false for an empty text or one that is not completely a
// number (the value then stays as it was).
bool PQParseFloat(const QString& text, double& value);

// One physical value: its quantity index of the quantity table and its text in the current PQUnitSystem.
// A registered value joins the current unit-system registry, is converted by SetPQUnitSystem and leaves
// that registry when it is destroyed; the registry never owns it. Texts that are no numbers are kept as they
// are.
class TPQ : public UnitSystemFollower {
public:
    // Stores index and name template, then SetText(SI, siText); with `registerIt` the value joins the
    // registry. Every "~" of a non-empty name template stands for the quantity's long name.
    TPQ(int32_t quantityIndex, const QString& siText, bool registerIt,
        const QString& nameTemplate = QString());
    virtual ~TPQ();
    TPQ(const TPQ&) = delete;
    TPQ& operator=(const TPQ&) = delete;

    // The text given in `system`; stored as it is when that is the current system, else converted into the
    // current one (a text that cannot be converted leaves the stored text unchanged). The error text is the
    // range text when the text is out of range or no number, else empty.
    virtual void SetText(int32_t system, const QString& text, QString& error);
    // The value given in `system`, stored with the current system's significant digits. The error text is
    // the range text when the value is out of range (stored all the same); a value that is not finite is
    // not stored and reports the range text.
    virtual void SetValue(int32_t system, QString& error, double value);
    // The stored value converted into `system`; false when the stored text is no number (the value then
    // stays as it was). The error text is the range text when the stored text is out of range.
    virtual bool GetValue(int32_t system, double& value, QString& error) const;
    // The stored text converted into `system` (unchanged when it is no number); the range text of `system`
    // when the stored text is out of range, else empty.
    virtual void GetText(int32_t system, QString& text, QString& rangeText) const;
    virtual QString GetName() const;
    virtual QString GetShortName() const;
    virtual QString GetUnitText(bool withBrackets) const; // of the current system
    virtual QString GetRangeText() const; // of the current system

    // Converts a non-empty stored text from the current system into the other one; a text that cannot be
    // converted stays. A text still as the last switch wrote it becomes the text it was made from, so that
    // a switch and the switch back keep every digit typed. Called by SetPQUnitSystem before the current
    // system changes.
    void ConvertUnitSystem() override;

    int32_t QuantityIndex() const { return m_quantityIndex; }
    const QString& StoredText() const { return m_text; }
    const QString& NameTemplate() const { return m_nameTemplate; }

private:
    QString m_nameTemplate;
    QString m_text; // in the current PQUnitSystem
    // The last switch: the system converted from, the text it held there and the text written.
    int32_t m_switchedFrom = -1;
    QString m_textBeforeSwitch;
    QString m_textAfterSwitch;
    int32_t m_quantityIndex;
    PQUnitSystemRegistry* m_registry = nullptr; // the registry joined, if any (not owned)
};

// A water content (quantity 6, kg/m³ or lb/ft³) that can also be read and written in mass-% through the
// bulk density that its owner's bulk-density source (a TPQ of quantity 1) gives. The source is not owned
// and must outlive this value; without one the mass-% form reports "no bulkdensity available".
class TPQWaterContent : public TPQ {
public:
    TPQWaterContent(bool registerIt, const QString& nameTemplate, const TPQ* bulkDensitySource);

    // Form 0 is the plain TPQ operation. Form 1 (mass-%) takes both the water content and the bulk density
    // in the current PQUnitSystem, so `system` is not used there.
    // The text read as a number ("," or "." as decimal separator), then SetValueIn; a text that is no
    // number stores nothing and reports the range text.
    void SetTextIn(int32_t system, int32_t form, QString& error, const QString& text);
    // Mass-%: the stored text becomes x × ρ / 100 with 4 significant digits, without range check.
    void SetValueIn(int32_t system, int32_t form, QString& error, double value);
    // Mass-%: w × 100 / ρ. False when no value could be given (stored text no number, or no usable bulk
    // density: error "no bulkdensity available"); a water content out of range gives its value together
    // with the range text.
    bool GetValueIn(int32_t system, int32_t form, QString& error, double& value) const;
    // GetValueIn written with 4 significant digits (empty when there is no value).
    void GetTextIn(int32_t system, int32_t form, QString& error, QString& text) const;

    const TPQ* BulkDensitySource() const { return m_bulkDensitySource; }

private:
    // ρ in the current system; false when there is no source or the source reports an error.
    bool BulkDensity(double& rho) const;

    const TPQ* m_bulkDensitySource; // not owned; may be null
};
