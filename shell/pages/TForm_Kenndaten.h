// SPDX-License-Identifier: MIT
// The project-characteristics input page: the bound edits of the characteristics and the project pictures
// kept in the work folder (list, show, add, delete, export).
#pragma once

#include "InputPage.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

class TypedDateEdit;
class QLabel;
class QPushButton;
class TEditM;
class TKenndaten;
class tedit_typ;

// The file dialogs of the page; tests install one that answers by itself.
class PictureFileChooser {
public:
    virtual ~PictureFileChooser() = default;
    // The chosen file, empty when cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& proposed) = 0;
};

// Help context of the page (as the characteristics record sets it).
inline constexpr int CharacteristicsPageHelpContext = 100;

// Borderless page docked in the main window's page panel; the shell owns it (Qt parent).
class TForm_Kenndaten : public QWidget, public InputPage {
    Q_OBJECT

public:
    explicit TForm_Kenndaten(QWidget* parent = nullptr); // owned by the parent
    ~TForm_Kenndaten() override;

    // InputPage: binds a TKenndaten (another record or null unbinds); one page without tabs.
    InputPageKind Kind() const override { return InputPageKind::Characteristics; }
    void Bind(TLS_Typ* record) override;
    TLS_Typ* BoundRecord() const override;
    bool IsVisible() const override { return isVisible(); }
    void Show() override { show(); }
    void Hide() override { hide(); }
    int ActivePageIndex() const override { return 0; }
    void SetActivePageIndex(int) override { }
    QObject* PageParent(int) override { return nullptr; }

    // Binds the edits and the date, refreshes the project caption, takes the work folder as the picture
    // folder and lists its pictures with the first selected. The record is not owned; bind null before
    // freeing it.
    void SetRecord(TKenndaten* record);
    TKenndaten* Record() const { return m_record; }

    // The chooser of the file dialogs (not owned; null: the system's dialogs).
    void SetFileChooser(PictureFileChooser* chooser) { m_chooser = chooser; }

    // Lists "K*.gif", "K*.jpg" and "K*.png" of the picture folder (any case), sorted; selects the last one
    // when asked, else the first.
    void RefreshPictures(bool selectLast);
    // Shows picture `index`: above the last wraps to 0, below 0 to the last.
    void ShowPicture(int index);
    void ShowPrevious() { ShowPicture(m_selected - 1); }
    void ShowNext() { ShowPicture(m_selected + 1); }
    // Copies a chosen picture into the folder as "K" + the smallest free number + its own extension.
    void AddPicture();
    // Asks, then deletes the selected picture.
    void DeletePicture();
    // Saves the selected picture to a chosen file: a copy when the extension stays, else converted.
    void ExportPicture();
    void SetFullSize(bool on);

    QString PictureFolder() const { return m_folder; }
    const QStringList& Pictures() const { return m_pictures; } // file names in the folder
    int SelectedIndex() const { return m_selected; }
    // The smallest n from 0 such that no file of the folder begins with "K" + n (any case).
    int FreePictureNumber() const;

    // Named controls.
    tedit_typ* Edit(int field) const; // e0 .. e8
    TEditM* e9 = nullptr;
    TEditM* EditM10 = nullptr;
    TypedDateEdit* ed = nullptr; // the project's date, taken when typed with Enter or left
    QLabel* imgPicture = nullptr;
    QPushButton* btnFullSize = nullptr;
    QPushButton* btnPrevious = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnAddPicture = nullptr;
    QPushButton* btnDeletePicture = nullptr;
    QPushButton* btnExport = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateButtons();
    void UpdatePixmap();
    void ShowError(const QString& text);
    PictureFileChooser& Chooser();

    TKenndaten* m_record = nullptr; // not owned
    PictureFileChooser* m_chooser = nullptr; // not owned
    QList<tedit_typ*> m_edits;
    QString m_folder;
    QStringList m_pictures;
    int m_selected = 0;
    QPixmap m_pixmap;
    bool m_binding = false;
};
