// SPDX-License-Identifier: MIT
// The case input page: the case's name and remarks, and the copying of input groups from another case of
// the project.
#pragma once

#include "InputPage.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class TEditM;
class TVariante_LSR;
class tedit_typ;

// Help context of the case page.
inline constexpr int CasePageHelpContext = 300;

// Borderless page docked in the main window's page panel; the shell owns it (Qt parent). Every edit goes
// straight into the bound case.
class TForm_Variante : public QWidget, public InputPage {
    Q_OBJECT

public:
    explicit TForm_Variante(QWidget* parent = nullptr); // owned by the parent

    // InputPage: binds a TVariante_LSR (another record or null unbinds).
    InputPageKind Kind() const override { return InputPageKind::Case; }
    void Bind(TLS_Typ* record) override;
    TLS_Typ* BoundRecord() const override;
    bool IsVisible() const override { return isVisible(); }
    void Show() override { show(); }
    void Hide() override { hide(); }
    int ActivePageIndex() const override { return 0; }
    void SetActivePageIndex(int) override { }
    QObject* PageParent(int) override { return nullptr; }

    // Binds the edits and the copy flags to the case (not owned) and lists every other case of the open
    // project as a copy source, selecting the remembered position (entry 0 when it lies beyond the end).
    void SetCase(TVariante_LSR* variant);
    TVariante_LSR* Case() const { return m_case; }
    // The copy box is shown only with two cases or more; "Copy Over" is enabled when a group is checked
    // and a source is selected. The main window calls it after a case was deleted.
    void UpdateCopyControls();
    // Copies the checked groups from the selected source into the bound case.
    void CopyOver();
    // The case behind list entry `row`; null outside the list.
    TVariante_LSR* SourceCase(int row) const;

    // Named controls.
    tedit_typ* e0 = nullptr;
    QLabel* nameLimit = nullptr; // shown while the name fills its field
    TEditM* e1 = nullptr;
    QGroupBox* GroupBox1 = nullptr; // "Copy Input Data from"
    QListWidget* ListBox1 = nullptr;
    QList<QCheckBox*> checkBoxes; // checkB1 .. checkB8 in the order of the input groups
    QPushButton* Button1 = nullptr; // "Copy Over"

private:
    void OnNameWritten();
    void ShowNameLimit();
    void OnSourceClicked();
    void OnCheckClicked(int group, bool checked);

    TVariante_LSR* m_case = nullptr; // not owned
    QList<TVariante_LSR*> m_sources; // not owned; the cases behind the list entries
    bool m_binding = false;
};
