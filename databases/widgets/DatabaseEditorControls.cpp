// SPDX-License-Identifier: MIT
// Controls the construction and material editors share.
#include "DatabaseEditorControls.h"

#include "BoundEdits.h"
#include "CatalogueAssignment.h"
#include "DBLookups.h"
#include "SqlHelpers.h"
#include "TVELMDialog.h"
#include "TextTranslation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

void ConnectContextHelp(QWidget* window, QAbstractButton* helpButton, std::function<int()> topic)
{
    auto show = [topic = std::move(topic)] {
        if (ContextHelp* help = InstalledContextHelp())
            help->ShowContext(topic());
    };
    if (helpButton != nullptr)
        QObject::connect(helpButton, &QAbstractButton::clicked, window, show);
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    QObject::connect(key, &QShortcut::activated, window, show);
}

QHBoxLayout* BuildNameRow(QWidget* owner, DatabaseEditorControls& controls)
{
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(TranslateText("Name"), owner));
    controls.name = new tedit_typ(owner);
    controls.name->setObjectName(QStringLiteral("Edit_Name"));
    top->addWidget(controls.name, 3);
    controls.labelLanguage = new QLabel(TranslateText("Language"), owner);
    top->addWidget(controls.labelLanguage);
    controls.language = new QComboBox(owner);
    controls.language->setObjectName(QStringLiteral("ComboBox_Language"));
    top->addWidget(controls.language, 1);
    return top;
}

QWidget* BuildCataloguePage(QWidget* parent, const QString& assignedCaption, DatabaseEditorControls& controls)
{
    auto* page = new QWidget(parent);
    auto* layout = new QHBoxLayout(page);
    auto* allColumn = new QVBoxLayout;
    allColumn->addWidget(new QLabel(TranslateText("All Catalogs (select by Double Click)"), page));
    controls.allCatalogues = new QListWidget(page);
    controls.allCatalogues->setObjectName(QStringLiteral("ListBox_AllCatalogs"));
    allColumn->addWidget(controls.allCatalogues);
    auto* assignedColumn = new QVBoxLayout;
    assignedColumn->addWidget(new QLabel(assignedCaption, page));
    controls.assignedCatalogues = new QListWidget(page);
    controls.assignedCatalogues->setObjectName(QStringLiteral("ListBox_Catalogs"));
    assignedColumn->addWidget(controls.assignedCatalogues);
    controls.deleteCatalogue = new QPushButton(TranslateText("Delete Catalog"), page);
    controls.deleteCatalogue->setObjectName(QStringLiteral("Button_DeleteCatalog"));
    assignedColumn->addWidget(controls.deleteCatalogue);
    layout->addLayout(allColumn);
    layout->addLayout(assignedColumn);
    return page;
}

QListWidget* BuildDataSourcePage(QWidget* parent, DatabaseEditorControls& controls)
{
    controls.dataSources = new QListWidget(parent);
    controls.dataSources->setObjectName(QStringLiteral("ListBox_Datasource"));
    return controls.dataSources;
}

QHBoxLayout* BuildButtonRow(QWidget* owner, DatabaseEditorControls& controls)
{
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    controls.ok = new QPushButton(TranslateText("OK"), owner);
    controls.ok->setObjectName(QStringLiteral("Button_OK"));
    controls.abort = new QPushButton(TranslateText("Abort"), owner);
    controls.abort->setObjectName(QStringLiteral("Button_Abort"));
    controls.help = new QPushButton(TranslateText("&Help"), owner);
    controls.help->setObjectName(QStringLiteral("Button_Help"));
    bottom->addWidget(controls.ok);
    bottom->addWidget(controls.abort);
    bottom->addWidget(controls.help);
    return bottom;
}

void LayOutEditor(QDialog* owner, QHBoxLayout* top, QTabWidget* pages, const QString& assignedCaption,
    DatabaseEditorControls& controls)
{
    pages->addTab(BuildCataloguePage(pages, assignedCaption, controls), TranslateText("Assign Catalog"));
    pages->addTab(BuildDataSourcePage(pages, controls), TranslateText("Datasource"));
    QHBoxLayout* bottom = BuildButtonRow(owner, controls);
    for (QPushButton* b : { controls.ok, controls.abort, controls.help, controls.deleteCatalogue })
        b->setAutoDefault(false);

    auto* main = new QVBoxLayout(owner);
    main->addLayout(top);
    main->addWidget(pages, 1);
    main->addLayout(bottom);
    QObject::connect(controls.abort, &QPushButton::clicked, owner, &QDialog::reject);
}

bool PrepareLanguageControls(const DatabaseEditorControls& controls, QTabWidget* pages, int dataSourcePage)
{
    controls.language->addItems(DBLookups().LanguageNames());
    const bool superUser = DatabaseSuperUserMode();
    controls.language->setVisible(superUser);
    controls.labelLanguage->setVisible(superUser);
    pages->setTabVisible(dataSourcePage, superUser);
    return superUser;
}

void FillCatalogueLists(
    const DatabaseEditorControls& controls, const QStringList& allNames, const QStringList& assignedNames)
{
    controls.allCatalogues->clear();
    controls.allCatalogues->addItems(allNames);
    controls.assignedCatalogues->clear();
    controls.assignedCatalogues->addItems(assignedNames);
}

void FillDataSourceList(QListWidget& list, LookupList& sources)
{
    sources = LoadDataSourceList();
    // Filled while disabled: selecting the current source is no click of the user.
    list.setEnabled(false);
    list.clear();
    list.addItems(sources.Texts());
    list.setCurrentRow(FindObjectByField(DBLookups().CurrentDataSource, 0, sources));
    list.setEnabled(true);
}

int32_t DataSourceOfRow(int row, const LookupList& sources)
{
    return GetObjectField(row, 0, sources);
}
