// SPDX-License-Identifier: MIT
// The language dialog: the languages by number with their flags; OK stores a new language for the next
// start (modal result OK), the current one gives Cancel.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TDataModule1;
class TOptionen;

class TFormOptionLanguage : public QDialog {
    Q_OBJECT

public:
    // `languageNames` holds the lookup names by language number; positions above 11 are offered only when
    // the program's "Chn"/"Kor" language files lie in its folder. The options and the image module are not
    // owned and must outlive the dialog; the parent (if any) owns it.
    TFormOptionLanguage(const QStringList& languageNames, TOptionen& options, const TDataModule1& images,
        const QString& programFile, QWidget* parent = nullptr);

    // As the OK button: nothing without a selection; otherwise the choice is stored (or Cancel).
    void Confirm();

    QComboBox* coxLanguage = nullptr;
    QLabel* lblRestart = nullptr; // "Restart required"
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    TOptionen& m_options;
    QString m_programFile;
    int m_current;
};
