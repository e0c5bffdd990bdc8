// SPDX-License-Identifier: MIT
// The material data panel: basic values, approximation parameters, the function list with its
// generation box, function table and graph, the colour and the typical built-in moisture of one
// material. Shared by the database material editor and the layer material editor.
#pragma once

#include "MaterialEditing.h"
#include "MaterialFunctionGraph.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class tedit_typ;

// Seams for the dialogs the panel opens; tests install their own. An empty slot uses the Qt dialog.
struct MaterialPanelDialogs {
    // The colour chosen starting from the given one; none when cancelled.
    std::function<std::optional<QColor>(const QColor&)> chooseColour;
    // The function file to read; empty when cancelled.
    std::function<QString()> chooseFunctionFile;
};

// Works on the panel state given (not owned, must outlive the panel); its controls are children.
class MaterialDataPanel : public QWidget {
    Q_OBJECT

public:
    MaterialDataPanel(
        MaterialPanelState& state, bool editable, MaterialGraphVariant variant, QWidget* parent = nullptr);
    ~MaterialDataPanel() override;

    MaterialPanelDialogs dialogs;

    // Shows the material as it now stands (after it was loaded or replaced).
    void Reload();
    // Selects the function (1..7) and shows it.
    void SelectFunction(int function);
    int SelectedFunction() const { return m_function; }
    // The function table's current point row, from 0.
    int CurrentPointRow() const;

    // Controls, named as in the form's design.
    QTableWidget* Tabela2() const { return m_basic; }
    QTableWidget* Tabela3() const { return m_approximation; }
    QTableWidget* Tabela4() const { return m_points; }
    QListWidget* ListBox_Functions() const { return m_functions; }
    QCheckBox* CheckBox_Generate() const { return m_generate; }
    QPushButton* Button_FromFile() const { return m_fromFile; }
    QPushButton* Button_New() const { return m_new; }
    QPushButton* Button_Delete() const { return m_delete; }
    QPushButton* Button_Copy() const { return m_copy; }
    QPushButton* Button_Insert() const { return m_insert; }
    QPushButton* Button_Colour() const { return m_colour; }
    tedit_typ* Edit_BuiltInMoisture() const { return m_builtInMoisture; }
    QWidget* PaintBox1() const { return m_graph; }

signals:
    // The material changed through the panel.
    void Changed();

private:
    void BuildControls();
    void FillBasicValues();
    void FillApproximation();
    void ShowFunction();
    void UpdateButtons();
    void ShowColour();
    void OnBasicEdited(int row, int column);
    void OnApproximationEdited(int row, int column);
    void OnPointEdited(int row, int column);
    // Tells that the parameter's cell refused the typed text and keeps its value.
    void RefuseValue(const QString& caption, const QString& text, const QString& kept);
    void OnDelete();
    void OnFromFile();
    void OnColour();

    MaterialPanelState& m_state;
    bool m_editable;
    MaterialGraphVariant m_variant;
    int m_function = 1;
    int m_pointTitleWidth = -1; // the widest value column title of all functions [px]; -1 before the first
    bool m_filling = false; // tables are being filled: their change signals are not edits
    std::optional<FunctionTextPoint> m_copiedPoint;

    QTableWidget* m_basic = nullptr;
    QTableWidget* m_approximation = nullptr;
    QListWidget* m_functions = nullptr;
    QCheckBox* m_generate = nullptr;
    QPushButton* m_fromFile = nullptr;
    QTableWidget* m_points = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_colour = nullptr;
    QLabel* m_labelMoisture = nullptr;
    tedit_typ* m_builtInMoisture = nullptr;
    QWidget* m_graph = nullptr;
};
