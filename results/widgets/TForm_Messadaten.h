// SPDX-License-Identifier: MIT
// "Measured Data": the choice of a case's measured courses and profiles files and their import.
#pragma once

#include "TFilmParameter_LSR.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QWidget;
class TVariante_LSR;
class tedit_typ;

// Works on a copy of the case's measured-data record (the case's record is not owned and must outlive the
// dialog). "Analysing" imports into the copy and a side file of the case's M file. OK with a changed copy
// formats the curves' limits, moves the side file over the M file and copies the record into the case; any
// other close with a changed copy asks ConfirmDiscardChanges and then drops the side file, so the case keeps
// its old record and file.
class TForm_Messadaten : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 5040;
    // The open dialog's filter (translated, then split at "|" into description and patterns).
    static constexpr const char* FileFilter
        = "Measured Data File [ASCII] (*.mes)|*.mes;*.asc;*.txt|All Files (*.*)|*.*";

    // Asks for an existing file: the filter in Qt's form and the current name; empty when cancelled.
    using FileChooser
        = std::function<QString(QWidget* parent, const QString& filter, const QString& current)>;

    TForm_Messadaten(TMessDaten_TypLS& caseRecord, const QString& mFileName, QWidget* parent = nullptr);
    ~TForm_Messadaten() override;

    // Replaces the open dialog (tests script it).
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    // "...": the chosen file into the edit and the copy.
    void Button1Click();
    void Button2Click();
    // "Analysing": the error when both names are empty, else the import window, modally.
    void Button3Click();

    // True once OK has written a changed copy into the case.
    bool CaseChanged() const { return m_caseChanged; }
    const TMessDaten_TypLS& Copy() const { return m_copy; }

    tedit_typ* Edit_Courses() const { return m_courses; }
    tedit_typ* Edit_Profiles() const { return m_profiles; }
    QPushButton* Button3() const { return m_analyse; }
    QPushButton* BitBtn_OK() const { return m_ok; }
    QPushButton* BitBtn_Abort() const { return m_abort; }

    // The Delphi-style filter "text|patterns|text|patterns" as Qt's "text (patterns);;...".
    static QString QtFilter(const QString& filter);

signals:
    void HelpRequested(int helpContext);

protected:
    void done(int result) override;

private:
    void Choose(tedit_typ* edit);

    TMessDaten_TypLS& m_case; // not owned
    TMessDaten_TypLS m_copy;
    QString m_mFileName;
    FileChooser m_chooser;
    bool m_imported = false;
    bool m_caseChanged = false;
    tedit_typ* m_courses;
    tedit_typ* m_profiles;
    QPushButton* m_analyse;
    QPushButton* m_ok;
    QPushButton* m_abort;
};

// The main window's "&Measured Data..." command for a case: the dialog on the case's record and the M file of
// its list position. True when OK changed the case (the caller marks the project modified). A work folder
// that cannot be named is reported and nothing opens. help: called with the help context of "&Help".
bool ShowMeasuredDataDialog(
    TVariante_LSR& variant, QWidget* parent = nullptr, const std::function<void(int)>& help = {});
