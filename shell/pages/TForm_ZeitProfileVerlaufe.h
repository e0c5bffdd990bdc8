// SPDX-License-Identifier: MIT
// The control input page: the calculation period as a table of time profiles, the time step and the
// numerical settings of a case.
#pragma once

#include "InputPage.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QTabWidget;
class TNumerik_LSR;
class TRadioG;
class TSteuerParameter_LSR;
class TTabela;
class TZeitProfil_LSR;
class TcheckB;
class tedit_typ;

// Borderless page with the tabs "Calculation Period / Profiles" (0) and "Numerics" (1), docked in the
// main window's page panel; the shell owns it (Qt parent). Every edit goes straight into the bound record.
class TForm_ZeitProfileVerlaufe : public QWidget, public InputPage {
    Q_OBJECT

public:
    explicit TForm_ZeitProfileVerlaufe(QWidget* parent = nullptr); // owned by the parent

    // InputPage: binds a TSteuerParameter_LSR (another record or null unbinds).
    InputPageKind Kind() const override { return InputPageKind::ControlParameters; }
    void Bind(TLS_Typ* record) override;
    TLS_Typ* BoundRecord() const override;
    bool IsVisible() const override { return isVisible(); }
    void Show() override { show(); }
    void Hide() override { hide(); }
    int ActivePageIndex() const override;
    void SetActivePageIndex(int index) override;
    QObject* PageParent(int index) override;

    // Binds the table to the time profiles and every control of the numerics (records not owned; bind null
    // before freeing them), then renumbers the profiles.
    void SetControlParameters(TSteuerParameter_LSR* control);
    TSteuerParameter_LSR* ControlParameters() const { return m_control; }
    // The project document's clipboard profile that Copy and Insert use (not owned; null: none).
    void SetClipboardProfile(TZeitProfil_LSR* profile) { m_clipboard = profile; }
    // Names the profiles ("Start", "End") and repaints the table.
    void RenumberProfiles();
    // "R0 [" + the length unit of the current unit system + "]".
    void UpdateUnitCaptions();

    // Named controls.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet3 = nullptr;
    TTabela* tabela1 = nullptr;
    tedit_typ* tedit_typ2 = nullptr; // time step [h]
    QLabel* lblTimeStepNote = nullptr; // what a step longer than the climate data's interval does
    TcheckB* checkB7 = nullptr; // heat transport
    TcheckB* checkB8 = nullptr; // moisture transport
    TcheckB* checkB9 = nullptr;
    TcheckB* checkB10 = nullptr; // excluding latent heat of evaporation
    TcheckB* checkB11 = nullptr;
    TcheckB* checkB12 = nullptr;
    TcheckB* checkB13 = nullptr;
    TcheckB* checkB14 = nullptr; // excluding its temperature dependency
    TRadioG* rdgThermalCondID = nullptr;
    TcheckB* cbxUseATSC = nullptr;
    QWidget* pnlATSC = nullptr;
    QComboBox* coxSteps = nullptr;
    QComboBox* coxMaxStage = nullptr;
    TRadioG* rdgGeometry = nullptr;
    QWidget* pnlCircular = nullptr;
    QLabel* lblR0 = nullptr;
    tedit_typ* ettR0 = nullptr; // [m] or [ft]

private:
    void BuildProfilesTab();
    void BuildNumericsTab();
    void WireTable();
    void UpdateVisibility();
    void OnListChanged(int tag, int position);
    void OnTabChanged(int index);

    TSteuerParameter_LSR* m_control = nullptr; // not owned
    TNumerik_LSR* m_numerik = nullptr; // not owned
    TZeitProfil_LSR* m_clipboard = nullptr; // not owned
    bool m_binding = false;
};
