// SPDX-License-Identifier: MIT
// The layer material editor: the materials of a component's layers on a working copy (thickness, material
// data panel, info text and product panel), material file import and export, and the hand-over of a layer
// material to the material database. Created for one use by the component editor, shown modally and
// released; its controls are children.
#pragma once

#include "LayerMaterialEditing.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class MaterialDataPanel;
class MaterialPanelState;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TEditM;
class tedit_typ;

class TForm_MaterialBearbeiten : public QDialog {
    Q_OBJECT

public:
    static constexpr int kHelpContext = 1003;

    explicit TForm_MaterialBearbeiten(QWidget* parent = nullptr);
    ~TForm_MaterialBearbeiten() override;

    // The caller's layers (not owned; they must outlive the form) and the layer to show.
    void SetLayers(TlistaSchicht& layers, int index);
    void ShowLayer(int index);
    void Unlock();
    // The material file chosen for import or export (empty: cancelled); tests replace them.
    std::function<QString()> chooseImportFile;
    std::function<QString(const QString& proposedName)> chooseExportFile;
    // Hands the material to the database material editor; tests replace it.
    std::function<void(const TDB_Material& material)> pasteIntoDatabase;
    // Opens a web address; tests replace it.
    std::function<void(const QString& link)> openLink;
    // Marks the project modified (the program context by default).
    std::function<void()> markProjectModified;

    bool Import();
    bool Export();
    void OpenProductLink();
    // Steps the shown picture (−1, 0, +1).
    void StepPicture(int step);

    layermaterial::LayerMaterialEditing& Editing() { return m_editing; }
    MaterialDataPanel* DataPanel() const { return m_panel; }
    const QStringList& PictureFiles() const { return m_pictures; }
    int PictureIndex() const { return m_pictureIndex; }

    QComboBox* ComboBox_Schichten = nullptr;
    QToolButton* spbUserMat = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLabel* Label_dicke = nullptr;
    tedit_typ* edit_Dicke = nullptr;
    QWidget* pnlLambdaDesign = nullptr;
    QLabel* Label_LambdaDesign = nullptr;
    tedit_typ* edit_LambdaDesign = nullptr;
    TEditM* Memo_Info = nullptr;
    QWidget* pnlProduct = nullptr;
    QLabel* Image_Picture = nullptr;
    QPushButton* btnFullSize = nullptr;
    QPushButton* btnPrevious = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnExportPicture = nullptr;
    QLabel* Image_Logo = nullptr;
    QLabel* lblLink = nullptr;
    QWidget* pnlDates = nullptr;
    QLabel* lblAdded = nullptr;
    QLabel* lblUpdated = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Abort = nullptr;
    QPushButton* Button_Help = nullptr;
    QPushButton* Button1 = nullptr; // "Paste into Material Database"
    QPushButton* Button_Import = nullptr;
    QPushButton* Button_Export = nullptr;

    void accept() override; // OK: copies a changed working copy back
    void reject() override; // other closes: a changed copy asks ConfirmDiscardChanges

private:
    void BuildControls();
    void ShowPicture();
    void ShowLogo();
    QString DatabaseFolder() const;
    bool MayDiscard();

    layermaterial::LayerMaterialEditing m_editing;
    std::unique_ptr<MaterialPanelState> m_panelState;
    MaterialDataPanel* m_panel = nullptr; // child; rebuilt for each layer shown
    QWidget* m_panelHost = nullptr;
    QStringList m_pictures;
    int m_pictureIndex = -1;
    bool m_closing = false;
};

// Runs the editor on the component's layers with the layer at `index` current; true when left with OK.
bool EditLayerMaterials(TlistaSchicht& layers, int index, QWidget* parent);
