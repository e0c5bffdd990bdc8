// SPDX-License-Identifier: MIT
// "Detailed Options" of a side's climate file: temperature shift, night-time radiation cooling, the part of
// a KLI file and the options of a WET file.
#pragma once

#include "ClimateFileSelection.h"

#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QStackedWidget;
class TClimateImpl;
class TVELMEdit;

// Shows the details for the side's file of `fileType` (nothing for an unknown type); True when OK was
// pressed and a setting that changes the climate data changed. Every setting is written back on OK.
bool ShowClimateFileDetails(int fileType, TClimateImpl& climate, QWidget* parent = nullptr);

// Exists only while shown. The side is not owned.
class TFormClimateFileDetails : public QDialog {
    Q_OBJECT
public:
    TFormClimateFileDetails(
        int fileType, TClimateImpl& climate, QWidget* parent = nullptr); // owned by the caller

    // The options as the controls hold them.
    ClimateFileDetails Details() const;
    // Writes every option into the side; True when one that changes the climate data changed.
    bool Apply();
    void HelpClick();

    QWidget* HeadPanel() const { return m_pnlHead; }
    QLabel* HeadLabel() const { return m_lblHead; }
    QWidget* ShiftPanel() const { return m_pnlShift; }
    QWidget* KliPanel() const { return m_pnlKli; }
    QWidget* WetPanel() const { return m_pnlWet; }
    QWidget* NonePanel() const { return m_pnlNone; }
    QCheckBox* NightCooling() const { return m_chxNightCooling; }
    TVELMEdit* TempShift() const { return m_wedTempShift; }
    QButtonGroup* KliPart() const { return m_kliPart; }
    QButtonGroup* WetTemperature() const { return m_wetTemperature; }
    QButtonGroup* WetRadiation() const { return m_wetRadiation; }
    QButtonGroup* WetRain() const { return m_wetRain; }
    QCheckBox* AdjustRH() const { return m_chxAdjustRH; }
    TVELMEdit* ConstRH() const { return m_wedConstRH; }
    QLabel* NoRadiation() const { return m_lblNoRadiation; }
    QLabel* NoRain() const { return m_lblNoRain; }
    QLabel* AirRHNote() const { return m_lblAirRH; }
    QWidget* ConstRHRow() const { return m_rowConstRH; }

private:
    void UpdatePanels();

    int m_fileType;
    TClimateImpl& m_climate; // not owned
    ClimateFileDetails m_before;
    QWidget* m_pnlHead = nullptr;
    QLabel* m_lblHead = nullptr;
    QWidget* m_pnlShift = nullptr;
    QCheckBox* m_chxNightCooling = nullptr;
    TVELMEdit* m_wedTempShift = nullptr;
    QWidget* m_pnlKli = nullptr;
    QButtonGroup* m_kliPart = nullptr;
    QWidget* m_pnlWet = nullptr;
    QButtonGroup* m_wetTemperature = nullptr;
    QStackedWidget* m_radiationStack = nullptr;
    QButtonGroup* m_wetRadiation = nullptr;
    QLabel* m_lblNoRadiation = nullptr;
    QStackedWidget* m_rainStack = nullptr;
    QButtonGroup* m_wetRain = nullptr;
    QLabel* m_lblNoRain = nullptr;
    QCheckBox* m_chxAdjustRH = nullptr;
    QLabel* m_lblAirRH = nullptr;
    QWidget* m_rowConstRH = nullptr;
    TVELMEdit* m_wedConstRH = nullptr;
    QWidget* m_pnlNone = nullptr;
};
