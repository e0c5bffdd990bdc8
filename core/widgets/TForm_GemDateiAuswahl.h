// SPDX-License-Identifier: MIT
// The choice of the program entry of a shared V4P project file ("Reading from shared Project File").
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class TForm_GemDateiAuswahl : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContextId = 80;

    // The file name shown and the entries listed; `preselected` is selected (the first entry when it
    // names none).
    TForm_GemDateiAuswahl(const QString& fileName, const QStringList& entries, int preselected,
        QWidget* parent = nullptr); // owned by the parent (or the caller)

    QLabel* FileNameLabel() const { return m_fileName; }
    QListWidget* EntryList() const { return m_entries; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* AbortButton() const { return m_abort; }
    QPushButton* HelpButton() const { return m_help; }
    // The selected entry's index, -1 without one.
    int SelectedIndex() const;

private:
    QLabel* m_fileName; // children of the dialog
    QListWidget* m_entries;
    QPushButton* m_ok;
    QPushButton* m_abort;
    QPushButton* m_help;
};

// Shows the choice modally: the chosen index after OK, -1 after Abort. Fits ProjectEntryChooser.
int ChooseSharedProjectEntry(const QString& fileName, const QStringList& entries, int preselected);
