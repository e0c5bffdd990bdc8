// SPDX-License-Identifier: MIT
// The component editor: the input page of a case's component with its four pages. The first page shows
// the layer assembly as a picture (layers, grid elements, monitor positions, sources) and edits the
// layers in place; there is no OK/Cancel step.
#pragma once

#include "AssemblyEditing.h"
#include "AssemblyLayout.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TTabela;
class TBauteil_LSR;
class TSchicht;
class Tlista_TSources;

class TForm_Bauteile;

// The paint box of the assembly: shows the form's off-screen picture and hands the mouse to the form.
class AssemblyPaintBox : public QWidget {
public:
    explicit AssemblyPaintBox(TForm_Bauteile& form, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TForm_Bauteile& m_form;
};

class TForm_Bauteile : public QWidget {
public:
    explicit TForm_Bauteile(QWidget* parent = nullptr);

    // Binds the form to the component (none: unbound) and refreshes the page.
    void SetComponent(TBauteil_LSR* component);
    TBauteil_LSR* Component() const { return m_component; }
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
    std::function<void()> showMaterialBrowser;
    std::function<void()> showConstructionBrowser;

    const QImage& Picture() const { return m_picture; }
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
    QLineEdit* edit_NumEle = nullptr;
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

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void SyncLayerTables();
    void UpdateSubdivisionButtons();
    void NewTableRow();
    void DeleteTableRow();

private:
    QWidget* BuildAssemblyPage();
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
    mutable assembly::Horizontal m_horizontal { 4, 100 };
    std::vector<assembly::LayerExtent> m_layers;
};
