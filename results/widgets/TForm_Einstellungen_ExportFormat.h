// SPDX-License-Identifier: MIT
// "Options : Export Format": header switch, date/time pattern, value format and column separator of the
// ASCII and quick-graph exports.
#pragma once

#include "AsciiExport.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;

// Edits the program state's export format (not owned; it outlives the dialog). OK writes the four
// settings into it and, with "Use as default", hands them to `storeDefaults`, which puts them into the
// program options (the separator as SeparatorForOptions stores it). "Abort" changes nothing.
class TForm_Einstellungen_ExportFormat : public QDialog {
    Q_OBJECT
public:
    using StoreDefaults = std::function<void(const ExportFormat& format, const QString& storedSeparator)>;
    static constexpr int HelpContext = 1010;

    TForm_Einstellungen_ExportFormat(
        ExportFormat& state, StoreDefaults storeDefaults, QWidget* parent = nullptr);

    QCheckBox* CheckBox_Header() const { return m_header; }
    QComboBox* ComboBox_DateTime() const { return m_dateTime; }
    QComboBox* ComboBox_ValueFormat() const { return m_valueFormat; }
    QButtonGroup* RadioGroup_Separator() const { return m_separator; }
    QCheckBox* CheckBox_Default() const { return m_default; }
    QPushButton* Button_OK() const { return m_ok; }
    QPushButton* Button_Abort() const { return m_abort; }

signals:
    void HelpRequested(int helpContext);

private:
    void TakeOver();

    ExportFormat& m_state;
    StoreDefaults m_storeDefaults;
    QCheckBox* m_header;
    QComboBox* m_dateTime;
    QComboBox* m_valueFormat;
    QButtonGroup* m_separator;
    QCheckBox* m_default;
    QPushButton* m_ok;
    QPushButton* m_abort;
    QPushButton* m_help;
};
