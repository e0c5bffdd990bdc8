// SPDX-License-Identifier: MIT
// Controls the construction and material editors share: the name row, the catalogue assignment page,
// the data-source page and the button row.
#pragma once

#include <QListWidget>
#include <QObject>
#include <QPushButton>
#include <functional>

class QAbstractButton;
class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QTabWidget;
class QWidget;
class LookupList;
class tedit_typ;

// The window's "&Help" button and the F1 key open the user guide at the topic the window names at that
// moment, through the installed context help (nothing without one).
void ConnectContextHelp(QWidget* window, QAbstractButton* helpButton, std::function<int()> topic);

// Child controls of one editor (not owned: their parents are the editor's widgets).
struct DatabaseEditorControls {
    tedit_typ* name = nullptr;
    QLabel* labelLanguage = nullptr;
    QComboBox* language = nullptr;
    QListWidget* allCatalogues = nullptr;
    QListWidget* assignedCatalogues = nullptr;
    QPushButton* deleteCatalogue = nullptr;
    QListWidget* dataSources = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* abort = nullptr;
    QPushButton* help = nullptr;
};

// Name edit, language label and language choice; the controls are children of owner.
QHBoxLayout* BuildNameRow(QWidget* owner, DatabaseEditorControls& controls);
// The page listing all catalogues beside the assigned ones (captioned assignedCaption).
QWidget* BuildCataloguePage(
    QWidget* parent, const QString& assignedCaption, DatabaseEditorControls& controls);
// The data-source list (a page of its own).
QListWidget* BuildDataSourcePage(QWidget* parent, DatabaseEditorControls& controls);
// OK, Abort and "&Help" on the right; the controls are children of owner.
QHBoxLayout* BuildButtonRow(QWidget* owner, DatabaseEditorControls& controls);

// The frame of an editor around its own pages: appends the catalogue page (captioned assignedCaption) and
// the data-source page to pages, builds the button row and lays out the name row `top`, the pages and
// the buttons in owner. Enter must not close the editor, so none of the shared buttons is a default
// button; Abort rejects.
void LayOutEditor(QDialog* owner, QHBoxLayout* top, QTabWidget* pages, const QString& assignedCaption,
    DatabaseEditorControls& controls);
// Fills the language choice with the database languages. Outside the super-user mode one name serves
// every language: the language choice and the data-source page (index dataSourcePage) are hidden.
// Answers whether the super-user mode is on.
bool PrepareLanguageControls(const DatabaseEditorControls& controls, QTabWidget* pages, int dataSourcePage);

void FillCatalogueLists(
    const DatabaseEditorControls& controls, const QStringList& allNames, const QStringList& assignedNames);
// Loads the data sources into sources and lists them with the current one selected.
void FillDataSourceList(QListWidget& list, LookupList& sources);
int32_t DataSourceOfRow(int row, const LookupList& sources);

// Double click on a catalogue assigns it, the delete button removes the assignment, a chosen data source
// is taken; each change calls refill. Editing offers AssignCatalogue, RemoveAssignment and
// SelectDataSource; editing and sources outlive owner.
template <class Editing, class Refill>
void ConnectCatalogueControls(QWidget* owner, Editing& editing, const DatabaseEditorControls& c,
    const LookupList& sources, Refill refill)
{
    QObject::connect(c.allCatalogues, &QListWidget::itemDoubleClicked, owner,
        [owner, &editing, all = c.allCatalogues, refill](QListWidgetItem* item) {
            if (editing.AssignCatalogue(all->row(item), owner))
                refill();
        });
    QObject::connect(c.deleteCatalogue, &QPushButton::clicked, owner,
        [owner, &editing, assigned = c.assignedCatalogues, refill] {
            if (editing.RemoveAssignment(assigned->currentRow(), owner))
                refill();
        });
    QObject::connect(c.dataSources, &QListWidget::currentRowChanged, owner,
        [&editing, &sources, list = c.dataSources, refill](int row) {
            // Filling the list disables it: selecting the current source is no click of the user.
            if (row < 0 || !list->isEnabled())
                return;
            editing.SelectDataSource(DataSourceOfRow(row, sources));
            refill();
        });
}
