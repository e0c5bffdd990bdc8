// SPDX-License-Identifier: MIT
// The dialog "Options : Display": which parts of the input data summary are printed and in which order,
// which layers get a material data sheet and which result pages are printed.
#pragma once

#include "OptionsDialogFrame.h"

#include <QDialog>
#include <QListWidget>
#include <memory>

class QTabWidget;
class TBauteil_LS;
class TGrafika_TypLS;
class TOptionen;
class Tstan;

// The check list of the outputs. Its entries are reordered by dragging the selected ones within the list
// onto a row (OrderAfterDrop); check marks travel with their entries. Each entry keeps the position of
// its output in the options' list as item data (Qt::UserRole).
class OutputCheckList : public QListWidget {
    Q_OBJECT

public:
    explicit OutputCheckList(QWidget* parent = nullptr); // owned by the parent

    // The row a drag at this point of the viewport aims at; -1 for an empty list.
    int TargetRowAt(QPoint viewportPoint) const;
    // The marker of a drag over the list (dotted grey lines above and below the row); -1 none.
    void SetMarkerRow(int row);
    int MarkerRow() const { return m_markerRow; }
    // The drop: the selected entries move to the target row; they stay selected, and no entry is current.
    void DropSelectedOn(int targetRow);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_markerRow = -1;
};

class TForm_OpcjeAusgabeUmfang : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContextId = 1008;

    // projectOptions as in the other options dialogs. component: whose layers are listed (by material
    // name) and get their "IncludeInSummary" on OK; graphs: whose result pages are listed and marked the
    // same way (both not owned; may be null: the list stays empty). Owned by the parent.
    TForm_OpcjeAusgabeUmfang(TOptionen& projectOptions, Tstan* programState, TBauteil_LS* component,
        TGrafika_TypLS* graphs, QWidget* parent = nullptr);
    ~TForm_OpcjeAusgabeUmfang() override;

    OutputCheckList* Outputs() const { return m_outputs; }
    QListWidget* MaterialSheets() const { return m_sheets; }
    QListWidget* ResultGraphs() const { return m_graphs; }
    QTabWidget* PageControl() const { return m_pages; }
    const OptionsDialogButtons& Buttons() const { return m_buttons; }

    // The material-sheet list is enabled while output 3 is checked, the result-graph list while output 7 is.
    void UpdateListsEnabled();

    void accept() override; // writes the copy, then the layers' and pages' marks

private:
    bool IsOutputChecked(int id) const;

    TOptionen& m_project;
    Tstan* m_state; // not owned
    TBauteil_LS* m_component; // not owned
    TGrafika_TypLS* m_graphDefinitions; // not owned
    std::unique_ptr<TOptionen> m_copy;
    OutputCheckList* m_outputs; // children of the dialog
    QTabWidget* m_pages;
    QListWidget* m_sheets;
    QListWidget* m_graphs;
    OptionsDialogButtons m_buttons;
};
