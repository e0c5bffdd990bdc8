// SPDX-License-Identifier: MIT
// The dialog that shows the warning list before a calculation: "Continue" or "Cancel".
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Created for each showing (parent = owner form, Qt parent ownership) and released afterwards.
class TForm_Warning : public QDialog {
    Q_OBJECT

public:
    explicit TForm_Warning(QWidget* owner = nullptr);

    // The entries, one after the other; entries may hold line breaks of their own.
    void SetLines(const QStringList& lines);

    QPlainTextEdit* Memo() const { return m_memo; }
    QPushButton* ContinueButton() const { return m_continue; }
    QPushButton* CancelButton() const { return m_cancel; }
    QLabel* Image() const { return m_image; }

private:
    QLabel* m_image;
    QPlainTextEdit* m_memo;
    QPushButton* m_continue;
    QPushButton* m_cancel;
};
