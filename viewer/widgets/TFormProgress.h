// SPDX-License-Identifier: MIT
// The viewer's progress window of long loops (course building, mean up to a date): a bar and Cancel.
#pragma once

#include <QDialog>

class QProgressBar;

// "Calculation in Progress": stays on top while a loop in the user-interface thread processes messages;
// Cancel and closing the window both set the cancel flag, which the loop reads through ProgressCancelled.
class TFormProgress : public QDialog {
public:
    explicit TFormProgress(QWidget* parent = nullptr);

    // Shows the window with the range from..to; the bar counts in sixtieths so that hour steps move it.
    void ShowProgress(double from, double to);
    void SetProgress(double position);
    void CloseProgress();
    bool ProgressCancelled() const { return m_cancelled; }
    void SetCancelled(bool cancelled) { m_cancelled = cancelled; }
    QProgressBar* Bar() const { return m_bar; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QProgressBar* m_bar = nullptr;
    bool m_cancelled = false;
    bool m_closingByProgram = false;
};
