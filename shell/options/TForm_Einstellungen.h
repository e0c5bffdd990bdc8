// SPDX-License-Identifier: MIT
// The options page "Options : Unit System": switches the unit system of the project and the heat-transfer
// form of the current component, and can keep both as the program's defaults.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;
class TRadioG;
class Tstan;

class TForm_Einstellungen : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContextId = 1014;

    // programState: whose options "Use as default" changes (not owned; may be null: nothing is stored).
    explicit TForm_Einstellungen(Tstan* programState, QWidget* parent = nullptr); // owned by the parent

    QRadioButton* RadioButtonSI() const { return m_si; }
    QRadioButton* RadioButtonIP() const { return m_ip; }
    TRadioG* HeatTransfer() const { return m_heatTransfer; }
    QCheckBox* UseAsDefault() const { return m_useAsDefault; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* AbortButton() const { return m_abort; }
    QPushButton* HelpButton() const { return m_help; }
    // The unit system of the checked button: 0 SI, 1 IP.
    int CheckedUnitSystem() const;

    // The two heat-transfer items with the unit texts of the checked system; the selection is kept.
    void RebuildHeatTransferItems();
    // OK: the rounding question and the switch, the component's heat-transfer form, the main window's
    // refresh, the defaults; then the page closes.
    void accept() override;

private:
    Tstan* m_state; // not owned
    QRadioButton* m_si; // children of the page
    QRadioButton* m_ip;
    TRadioG* m_heatTransfer;
    QCheckBox* m_useAsDefault;
    QPushButton* m_ok;
    QPushButton* m_abort;
    QPushButton* m_help;
};
