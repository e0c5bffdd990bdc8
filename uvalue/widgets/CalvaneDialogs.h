// SPDX-License-Identifier: MIT
// The U-value tool's progress window and options dialog.
#pragma once

#include "MonthlyValues.h"
#include "TOptions.h"
#include "ValidatingEdits.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QProgressBar;

// Progress of the monthly calculation, on top of the other windows; "Cancel" asks the loop to stop.
class TFormCancel : public QDialog, public MonthProgress {
public:
    explicit TFormCancel(QWidget* parent = nullptr); // parent owns it, if given

    void Begin(int monthCount) override;
    bool Step(int index) override;
    void End() override;

    bool CancelRequested() const { return m_cancel; }
    void RequestCancel() { m_cancel = true; }

private:
    QLabel* m_label;
    QProgressBar* m_bar;
    bool m_cancel = false;
};

// "Calculation Options": surface resistances, the values to show and the months to calculate. The dialog
// works on its own fields; TakeValues copies them back. The resistances are the programs' number edits of
// floating-point values without a sign: a key or paste that leaves no number is refused with its message, a
// double click selects the whole number. A text that still reads as no number when OK is pressed (an
// emptied field) is told then, and that resistance keeps its old value.
class TFormOptions : public QDialog {
public:
    explicit TFormOptions(const TOptions& options, QWidget* parent = nullptr); // parent owns it, if given

    // Writes the dialog's values into `options`; a resistance text that does not read as a number ("," is
    // read as ".") or is negative keeps the old value.
    void TakeValues(TOptions& options) const;
    // The message for the resistances whose text reads as no number, which keep the value the dialog was
    // opened with (empty when both read).
    QString KeptResistances() const;
    bool Changed() const { return m_changed; }
    bool Confirmed() const { return m_confirmed; }

    TVELMEdit* ExteriorEdit() const { return m_exterior; }
    TVELMEdit* InteriorEdit() const { return m_interior; }
    QCheckBox* MonthBox(int month) const { return m_months[size_t(month - 1)]; }

private:
    TVELMEdit* m_exterior;
    TVELMEdit* m_interior;
    double m_openedRa; // [m²K/W]
    double m_openedRi; // [m²K/W]
    QCheckBox* m_dry;
    QCheckBox* m_u80;
    QCheckBox* m_typ;
    QCheckBox* m_inst;
    std::array<QCheckBox*, 12> m_months {};
    bool m_changed = false;
    bool m_confirmed = false;
};

// Shows the options dialog without modality and processes events until it is hidden. True only when it was
// closed with "OK" after a change; then the values are in `options`.
bool EditOptions(TOptions& options, QWidget* parent = nullptr);
