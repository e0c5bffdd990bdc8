// SPDX-License-Identifier: MIT
// " ASCII - Export": the progress window that runs one ASCII export, with a bar and "Abort".
#pragma once

#include "AsciiExport.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// Runs the export once it is shown (a one-shot timer starts it), shows the phase and the lines written,
// serves the event queue every 50 lines and closes at the end. "Abort" asks first; Yes stops the export
// after the current line and no output file is replaced by a partial one. Numbers are written with "."
// whatever the decimal separator of the user interface.
class TForm_TimerASCIIAusgabe : public QDialog {
    Q_OBJECT
public:
    explicit TForm_TimerASCIIAusgabe(QWidget* parent = nullptr);

    // The export to run (the layout and selection are copied).
    void Setup(const ResultFilesLayout& layout, const AsciiSelection& selection, const ExportFormat& format,
        double startDateTime, bool askOverwrite);
    AsciiExportResult Result() const { return m_result; }

    QLabel* Label() const { return m_label; }
    QProgressBar* ProgressBar() const { return m_bar; }
    QPushButton* BitBtn1() const { return m_abortButton; }

    // Closing the window while it writes is "Abort" with its question.
    void reject() override;

private:
    void Run();
    void AskAbort();

    ResultFilesLayout m_layout;
    AsciiSelection m_selection;
    ExportFormat m_format;
    double m_start = 0;
    bool m_askOverwrite = true;
    bool m_aborted = false;
    bool m_running = false;
    AsciiExportResult m_result = AsciiExportResult::Aborted;
    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_abortButton;
    QTimer* m_timer;
};
