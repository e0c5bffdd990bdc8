// SPDX-License-Identifier: MIT
// " Import Measured Data": the window that runs one measured-data import, a step per timer tick.
#pragma once

#include "MeasuredDataImport.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;
class TMessDaten_TypLS;

// Drives a MeasuredDataImport on the record it is handed (not owned; it must outlive the window) with a
// zero-interval timer, so the labels follow each step. At the end "Abort" becomes "OK", which accepts; a
// failed import has shown its message and the window closes (rejected). "Abort" while it runs, or closing
// the window, stops the timer and the import, whose files are closed before the window goes.
class TForm_TimerMessDaten : public QDialog {
    Q_OBJECT
public:
    TForm_TimerMessDaten(TMessDaten_TypLS& record, const QString& mFileName, QWidget* parent = nullptr);
    ~TForm_TimerMessDaten() override;

    const MeasuredDataImport& Import() const { return m_import; }
    QLabel* Label_Status() const { return m_status; }
    QLabel* Label_Line() const { return m_line; }
    QPushButton* BitBtn1() const { return m_button; }

    void reject() override;

private:
    void Tick();
    void ButtonClick();

    MeasuredDataImport m_import;
    QLabel* m_status;
    QLabel* m_line;
    QPushButton* m_button;
    QTimer* m_timer;
    bool m_stopped = false; // Abort or closing: the timer is not started again
};
