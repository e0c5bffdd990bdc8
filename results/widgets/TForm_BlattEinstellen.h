// SPDX-License-Identifier: MIT
// The dialog "Page Setup": the name of one page of the result graphs.
#pragma once

#include <QDialog>

class QLineEdit;
class TBlatt_TypLS;

// Edits the name of a page; OK stores the text, any other close of a changed text asks first. The page is
// not owned and must outlive the dialog.
class TForm_BlattEinstellen : public QDialog {
    Q_OBJECT

public:
    explicit TForm_BlattEinstellen(QWidget* parent = nullptr);

    void SetUp(TBlatt_TypLS& page);
    QLineEdit* NameEdit() const { return m_name; }

    void accept() override;
    // Esc, Cancel and the window's close (QDialog routes it here): a changed name asks first.
    void reject() override;

private:
    bool Changed() const;

    TBlatt_TypLS* m_page = nullptr; // not owned
    QLineEdit* m_name; // child of the dialog
};

// Shows "Page Setup" modally for a page; true when closed with OK.
bool ShowPageSetup(TBlatt_TypLS& page, QWidget* parent = nullptr);
