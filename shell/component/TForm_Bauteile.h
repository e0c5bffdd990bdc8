// SPDX-License-Identifier: MIT
// The component editor: the input page of a case's component with its four pages. The first page shows
// the layer assembly as a picture (layers, grid elements, monitor positions, sources) and edits the
// layers in place; there is no OK/Cancel step.
#pragma once

#include "AssemblyEditing.h"
#include "AssemblyLayout.h"
#include "ValidatingEdits.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TTabela;
class TBauteil_LSR;
class TSchicht;
class Tlista_TSources;
class TComboBox_ImageAuswahl;
class TImageAuswahl;
class TOberflacheUbergang_LSR;
class TRadioG;
class TcheckB;
class tedit_typ;
class ComboItemHint;

class TForm_Bauteile;

// The paint box of the assembly: shows the form's off-screen picture and hands the mouse to the form.
class AssemblyPaintBox : public QWidget {
public:
    explicit AssemblyPaintBox(TForm_Bauteile& form, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TForm_Bauteile& m_form;
};

class TForm_Bauteile : public QWidget {
public:
    // The inclinations [°] the inclination's field takes.
    static constexpr double InclinationMinimum = 0;
    static constexpr double InclinationMaximum = 90;

    explicit TForm_Bauteile(QWidget* parent = nullptr);
    ~TForm_Bauteile() override;

    // Binds the form to the component (none: unbound) and refreshes the page.
    void SetComponent(TBauteil_LSR* component);
    TBauteil_LSR* Component() const { return m_component; }
    // The component the form is bound to, also while it is hidden (when it lets go of its controls).
    TBauteil_LSR* BoundComponent() const { return m_component ? m_component : m_remembered; }
    void LoadComponent();
    // Regenerates the grid, lays out and redraws the assembly.
    void RefreshAssembly();
    void DrawAssembly();

    int CurrentLayerIndex() const { return m_currentIndex; }
    void SetCurrentLayer(int index);
    bool TableMode() const { return m_tableMode; }
    void SetTableMode(bool on);

    // Hooks of the dialogs opened from this page; empty hooks do nothing. The material editor answers
    // whether it was left with OK; the source list edits the copy and answers whether to take it.
    std::function<bool(TBauteil_LSR& component, int layerIndex)> editMaterial;
    std::function<bool(TSchicht& layer, Tlista_TSources& sourcesCopy)> editSources;
    // The browsers' showing ("Material Database", "Example Cases"); while one is shown, the kept browser
    // assigns its choice to this form.
    std::function<void()> showMaterialBrowser;
    std::function<void()> showConstructionBrowser;

    const QImage& Picture() const { return m_picture; }
    // A text the assembly picture holds: where its ink may stand (the font's advance and height at the
    // point it was drawn) in picture pixels.
    struct DrawnText {
        QRect rect;
        QString text;
    };
    const std::vector<DrawnText>& DrawnTexts() const { return m_drawnTexts; }
    const assembly::Bands& CurrentBands() const { return m_bands; }
    const std::vector<assembly::LayerExtent>& LayerExtents() const { return m_layers; }
    assembly::Horizontal HorizontalExtent() const;

    QTabWidget* PageControl1 = nullptr;
    AssemblyPaintBox* PaintBox_Aufbau = nullptr;
    QLineEdit* edit_dicke = nullptr;
    QLineEdit* tedit_typSchichtName = nullptr;
    QRadioButton* radioGraph = nullptr;
    QRadioButton* radioTable = nullptr;
    QComboBox* checkB_GitterAutom = nullptr;
    QComboBox* ComboBox2 = nullptr;
    TVELMEdit* edit_NumEle = nullptr;
    QPushButton* Button_NeuSchicht = nullptr;
    QPushButton* Button_Split = nullptr;
    QPushButton* Button_Entfernen = nullptr;
    QPushButton* btnSources = nullptr;
    QPushButton* Button_Materialdaten = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button_Datenbank = nullptr;
    QWidget* Panel4 = nullptr; // layer name and thickness (graph mode)
    QWidget* Panel2_2 = nullptr; // tables (table mode)
    TTabela* Tabela4 = nullptr; // layers
    TTabela* Tabela5 = nullptr; // subdivisions of the current layer
    TTabela* Tabela6 = nullptr; // monitor positions of the current layer
    QLabel* Label15 = nullptr;
    QRadioButton* radioSubdivision = nullptr; // "Table: Subdivision": "Grid"
    QRadioButton* radioMonitors = nullptr; // "Monitor Positions"
    QPushButton* ButtonUnterteilung_Neu = nullptr;
    QPushButton* ButtonUnterteilung_Entfernen = nullptr;
    QPushButton* Button_Aut_Man = nullptr;
    QLabel* lblThickness = nullptr;
    QLabel* lblRValue = nullptr;
    QLabel* lblUValue = nullptr;

    // Mouse on the picture (paint box coordinates).
    void PictureMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos);
    void PictureMouseUp(QPoint pos);
    void PictureMouseMove(Qt::MouseButtons buttons, QPoint pos, QPoint globalPos);
    void PictureDoubleClick(QPoint pos);
    QString HintAt(Qt::MouseButtons buttons, QPoint pos) const;

    // The browsers' chosen rows: a material (with the thickness shown, if any) for the current layer, or a
    // construction that replaces every layer.
    void OpenMaterialBrowser();
    void OpenConstructionBrowser();
    void AssignMaterialFromDatabase(const assembly::MaterialRow& row);
    void AssignConstructionFromDatabase(int constructionNumber, const QString& name);
    // Loads a material by its number (the database by default) and asks Yes/No questions (the message
    // object by default); tests replace them.
    assembly::MaterialLoader loadMaterial;
    assembly::Question askQuestion;
    std::function<std::vector<assembly::ConstructionLayer>(int number)> readConstruction;

    void NewLayer();
    void DuplicateLayer();
    void DeleteLayer();
    void EditSources();

    // ---- Pages 2 to 4: orientation and rain, surface transfer, initial conditions ----------------------
    // What the exterior climate settings of the case say about the orientation page: its inputs, or a
    // memo of lines (the header of a KLI file, or "Dialog is not used").
    struct ClimateFileView {
        bool showInputs = true;
        QStringList lines;
    };
    // The exterior climate of the case that holds the component (the installed exterior climate settings
    // by default); tests replace it.
    std::function<ClimateFileView()> climateFileData;
    // Whether the climate settings report nighttime radiation cooling.
    std::function<bool()> nighttimeRadiationCooling;
    // Whether the project has a file name yet (the program context's by default); while it has none, the
    // first showing of the surface page applies the first database component kind.
    std::function<bool()> projectHasFileName;
    // The wind-dependent heat transfer dialog (coefficient form or not) and the radiation dialog on the
    // surface record; each writes back on OK and answers whether it was OK.
    std::function<bool(TOberflacheUbergang_LSR& surface, bool coefficientForm)> editHeatTransfer;
    std::function<bool(TOberflacheUbergang_LSR& surface)> editRadiation;
    // The initial-profile file dialog for kind 0 (moisture) or 1 (temperature): on OK the file name and the
    // units field of the component are written; answers whether it was OK.
    std::function<bool(int kind, TBauteil_LSR& component)> editInitialProfile;

    void UnitSystemChanged();
    void FillLookupLists();
    void UpdateHeatTransferCaptions();
    void ShowClimateFileData();
    void UpdateRainAbsorption();
    // Under "Constant Across Component": every layer's initial water content from the humidity edit.
    void ApplyInitialRH();
    void ShowMoisturePage();
    void ShowTemperaturePage();
    void SetExplRadGUI();
    // The inclination edit's text: a number from 0 to 90 is taken, another text is replaced by the last
    // valid one. Then the pictures follow.
    void CheckInclinationText();
    // Takes `text`, read as an inclination within its range, into the component and the pictures.
    void StoreInclination(const QString& text);
    // A text the user typed into the inclination, which the edit's check let pass: taken once it is an
    // inclination; an input only begun ("1e", "1e-", "") is left standing until the edit is left.
    void TakeTypedInclination(const QString& text);
    // The inclination edit left (or its entry taken with Enter): an input only begun is refused and told,
    // and the inclination from before the entry comes back; an empty one is replaced by the last valid
    // inclination. Left for another window or a menu, nothing is judged yet.
    void InclinationLeft();
    // The up-down control: 5° up or down, clamped to 0..90, written as a whole number.
    void StepInclination(bool up);
    const QString& LastValidInclination() const { return m_lastInclination; }
    // A choice of a preset list at a position, as a click on its item.
    void ChoosePreset(QComboBox* list, int position);
    // Keeps the name typed into a preset list made editable for a stored name that matches no entry.
    void KeepPresetName(QComboBox* list, const QString& text);
    void ChooseBuildingHeight(int position);
    void ChooseExposure();
    void ChooseDeposition(int position);
    void SetWindDependent(bool on);
    void SetExplicitRadiationBalance(bool on);
    void AssignTypicalMoisture();
    void ChooseInitialFile(int kind);
    // The hint text of a preset list's item (empty: none), as the open list shows it.
    QString PresetItemHint(const QComboBox* list, int item) const;
    ComboItemHint* ItemHint() const { return m_itemHint; }

    QWidget* pnlOrientInputs = nullptr; // inputs of page 2, replaced by the memo when not used
    QPlainTextEdit* Memo_KLI = nullptr;
    TImageAuswahl* ImageAuswahl_Orient = nullptr;
    TComboBox_ImageAuswahl* ComboBox_Orient = nullptr;
    TImageAuswahl* ImageAuswahl_Neigung = nullptr;
    QLineEdit* edit1 = nullptr; // inclination [°]
    QToolButton* UpDown1Up = nullptr;
    QToolButton* UpDown1Down = nullptr;
    QLabel* Label14 = nullptr;
    TImageAuswahl* ImageAuswahl_GebHoehe = nullptr;
    TComboBox_ImageAuswahl* ComboBox_GebHoehe = nullptr;
    QLabel* Label32 = nullptr;
    TcheckB* cbxASHRAERain = nullptr;
    QWidget* pnlASHRAERain = nullptr;
    QWidget* pnlQORRain = nullptr;
    tedit_typ* tedit_typ2 = nullptr; // R1
    tedit_typ* tedit_typ3 = nullptr; // R2
    QComboBox* CBBuildingHeight = nullptr;
    QComboBox* CBExposureFactor = nullptr;
    QComboBox* CBDepositionFactor = nullptr;
    tedit_typ* ettFE = nullptr;
    tedit_typ* ettFD = nullptr;

    QComboBox* ComboBox_Auswahl_ArtBT = nullptr;
    QComboBox* ComboBox_Auswahl_SDA = nullptr;
    QComboBox* ComboBox_Auswahl_SDI = nullptr;
    QComboBox* ComboBox_Auswahl_AbsorptionEmission = nullptr;
    QComboBox* cba_TerrShortRefl = nullptr;
    QComboBox* ComboBox_Auswahl_Reg = nullptr;
    tedit_typ* tedit_typ1 = nullptr; // exterior heat transfer
    tedit_typ* tedit_typ4 = nullptr; // exterior sd
    tedit_typ* tedit_typ5 = nullptr; // short-wave absorptivity
    tedit_typ* tedit_typ6 = nullptr; // long-wave emissivity
    tedit_typ* tedit_typ7 = nullptr; // rain absorption factor
    tedit_typ* tedit_typ8 = nullptr; // interior heat transfer
    tedit_typ* tedit_typ9 = nullptr; // interior sd
    tedit_typ* tedit_typ10 = nullptr; // long-wave part of the exterior coefficient
    tedit_typ* ettSR = nullptr; // ground short-wave reflectivity
    QLabel* Label30 = nullptr;
    QLabel* Label24 = nullptr;
    QLabel* LabelLongRadParts = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label25 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* lblSR = nullptr;
    QLabel* Label18 = nullptr;
    QLineEdit* Label13 = nullptr; // " ----" over the exterior coefficient
    QLineEdit* Label31 = nullptr; // " ----" over the long-wave part
    QLineEdit* Edit2 = nullptr; // " ----" over the emissivity
    TcheckB* checkB1 = nullptr; // "wind dependent "
    QPushButton* Button2 = nullptr; // "..."
    TcheckB* cbxExplicitRadBalance = nullptr;
    QPushButton* btnDetails = nullptr;

    TRadioG* RadioGRF = nullptr;
    TRadioG* RadioGT = nullptr;
    QWidget* pnlRFConstant = nullptr;
    QWidget* pnlRFLayers = nullptr;
    QWidget* pnlRFFile = nullptr;
    QWidget* pnlTConstant = nullptr;
    QWidget* pnlTFile = nullptr;
    tedit_typ* tedit_RF = nullptr;
    tedit_typ* tedit_T = nullptr;
    tedit_typ* tedit_DateiRF = nullptr;
    tedit_typ* tedit_DateiT = nullptr;
    QPushButton* ButtonDateiRF = nullptr;
    QPushButton* ButtonDateiT = nullptr;
    QPushButton* Button_TypicalMoisture = nullptr;
    TTabela* tabela1 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label7 = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    // The picture spans the layer name edit to the thickness edit: when those move, it is laid out anew.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

    void SyncLayerTables();
    void UpdateSubdivisionButtons();
    void NewTableRow();
    void DeleteTableRow();

private:
    QWidget* BuildAssemblyPage();
    QWidget* BuildOrientationPage();
    QWidget* BuildSurfacePage();
    QWidget* BuildInitialPage();
    void ConnectPageHandlers();
    // Loading steps of pages 2 to 4 before and after the assembly's.
    void LoadRainInputs();
    void LoadPages();
    void UnbindPages();
    void UpdateHeightPicture();
    void UpdateEmissivityPlaceholder();
    void StoreUserDefinedKindValue(int offset, const QString& text);
    QString RainFactorText() const;
    TOberflacheUbergang_LSR* Surface() const;
    QWidget* BuildTablePanel(QWidget* page);
    bool AutomaticGrid() const;
    void UnbindTables();
    void BindLayerEdits();
    void UpdateLayerButtons();
    void UpdateGridControls();
    void AfterLayerOperation();
    TSchicht* CurrentLayer() const;

    TBauteil_LSR* m_component = nullptr;
    TBauteil_LSR* m_remembered = nullptr;
    int m_currentIndex = 0;
    bool m_dragging = false;
    bool m_swallow = false;
    bool m_overLayer = false;
    bool m_tableMode = false;
    bool m_layerEditsBound = true;
    QImage m_picture;
    QImage m_camera;
    QImage m_heat;
    QImage m_moisture;
    assembly::Bands m_bands;
    // L from the paint box's left edge and R from its right edge in the last graph layout. [pixels]
    mutable int m_leftOffset = 4;
    mutable int m_rightMargin = 4;
    std::vector<assembly::LayerExtent> m_layers;
    assembly::Horizontal m_layersExtent; // the extent m_layers were laid out in
    std::vector<DrawnText> m_drawnTexts;

    QString m_lastInclination = QStringLiteral("90");
    bool m_inclinationLeftForWindow = false; // the edit lost the focus to another window or a menu
    int m_appliedUnitSystem = -1; // none at creation
    bool m_loadingPages = false; // the loading steps set controls: their change handlers stay quiet
    bool m_surfaceShown = false; // the surface page was shown once in this run
    QString m_fromFileText;
    ComboItemHint* m_itemHint = nullptr; // child of the form
};
