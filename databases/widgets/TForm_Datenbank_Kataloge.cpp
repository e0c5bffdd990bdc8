// SPDX-License-Identifier: MIT
// The catalogue list and the catalogue editor.
#include "TForm_Datenbank_Kataloge.h"

#include "BoundEdits.h"
#include "ConstructionEditing.h"
#include "DBLookups.h"
#include "DatabaseEditorControls.h"
#include "TextTranslation.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kLanguageNameField = 1;
const QString kSourceField = QStringLiteral("Datasource_Nr");

// The catalogue's data source as the user tells catalogues apart: the stock ones (the same names may stand
// in the user's own database as well) and the user's own.
class CatalogueSourceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        return value.toInt() == DBLookups().CurrentDataSource ? TranslateText("own") : TranslateText("stock");
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Catalogue list

TForm_Datenbank_Kataloge::TForm_Datenbank_Kataloge(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Datenbank_Kataloge"));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setModel(&m_state.List);
    // The row the user picks is the one Change and Delete act on. (Connected once here: a unique
    // connection of a lambda is refused by Qt, which left the state on the first row whatever was picked.)
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& index) {
            m_state.SetCurrentRow(index.row());
            ShowEditState();
        });

    m_buttonNew = new QPushButton(TranslateText("New"), this);
    m_buttonChange = new QPushButton(TranslateText("Change"), this);
    m_buttonDelete = new QPushButton(TranslateText("Delete"), this);
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("ComboBox_Sort"));
    m_buttonClose = new QPushButton(TranslateText("&Close"), this);
    m_buttonHelp = new QPushButton(TranslateText("&Help"), this);
    for (QPushButton* b : { m_buttonNew, m_buttonChange, m_buttonDelete, m_buttonClose, m_buttonHelp })
        b->setAutoDefault(false);

    auto* side = new QVBoxLayout;
    side->addWidget(m_buttonNew);
    side->addWidget(m_buttonChange);
    side->addWidget(m_buttonDelete);
    // Why "Change" and "Delete" are off, while they are.
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LabelReadOnly"));
    m_note->setWordWrap(true);
    m_note->setMaximumWidth(m_buttonChange->sizeHint().width() * 2);
    side->addWidget(m_note);
    side->addSpacing(12);
    side->addWidget(new QLabel(TranslateText("Sort"), this));
    side->addWidget(m_sort);
    side->addStretch(1);
    side->addWidget(m_buttonClose);
    side->addWidget(m_buttonHelp);
    auto* main = new QHBoxLayout(this);
    main->addWidget(m_grid, 1);
    main->addLayout(side);
    resize(520, 380);

    connect(m_buttonNew, &QPushButton::clicked, this, [this] { OpenEditor(true); });
    connect(m_buttonChange, &QPushButton::clicked, this, [this] { OpenEditor(false); });
    connect(m_buttonDelete, &QPushButton::clicked, this, [this] {
        if (m_state.DeleteCurrent(this))
            ShowRow();
    });
    connect(m_buttonClose, &QPushButton::clicked, this, &QDialog::accept);
    ConnectContextHelp(this, m_buttonHelp, [this] { return HelpContext(); });
    connect(m_sort, &QComboBox::activated, this, [this](int index) {
        if (m_state.ChooseSort(index))
            ShowRow();
        else
            m_sort->setCurrentIndex(m_state.SortIndex());
    });
}

void TForm_Datenbank_Kataloge::SetKind(int kind)
{
    m_sort->clear();
    m_sort->addItems(TDBdata::SortItems(1));
    m_state.SetKind(kind);
    m_sort->setCurrentIndex(m_state.SortIndex());
    setWindowTitle(TranslateFormat(QStringLiteral("VELM Database: %s - Catalogs"),
        kind == 0 ? TranslateText("Materials") : TranslateText("Constructions")));
    // The name, and beside it whose catalogue it is.
    for (int c = 0; c < m_state.List.columnCount(); ++c) {
        const QString field = m_state.List.record().fieldName(c);
        m_grid->setColumnHidden(c, field != QStringLiteral("Name") && field != kSourceField);
        if (field == kSourceField)
            m_grid->setItemDelegateForColumn(c, new CatalogueSourceDelegate(m_grid));
    }
    ShowRow();
}

void TForm_Datenbank_Kataloge::LoadCatalogues()
{
    m_state.LoadCatalogues();
    ShowRow();
}

void TForm_Datenbank_Kataloge::ShowRow()
{
    const int row = m_state.CurrentRow();
    if (row >= 0)
        m_grid->selectRow(row);
    // The column titles, after every query (a new query resets them).
    const QSqlRecord fields = m_state.List.record();
    if (const int name = fields.indexOf(QStringLiteral("Name")); name >= 0) {
        m_state.List.setHeaderData(name, Qt::Horizontal, TranslateText("Name"));
        m_grid->horizontalHeader()->setStretchLastSection(false);
        m_grid->horizontalHeader()->setSectionResizeMode(name, QHeaderView::Stretch);
    }
    if (const int source = fields.indexOf(kSourceField); source >= 0) {
        m_state.List.setHeaderData(source, Qt::Horizontal, TranslateText("Catalog"));
        m_grid->horizontalHeader()->setSectionResizeMode(source, QHeaderView::ResizeToContents);
    }
    ShowEditState();
}

void TForm_Datenbank_Kataloge::ShowEditState()
{
    const bool editable = m_state.ChangeEnabled();
    m_buttonChange->setEnabled(editable);
    m_buttonDelete->setEnabled(editable);
    const QString why = editable || m_state.CurrentRow() < 0
        ? QString()
        : TranslateText("A stock catalog cannot be changed or deleted; \"New\" makes one of your own.");
    m_note->setText(why);
    m_note->setVisible(!why.isEmpty());
    m_buttonChange->setToolTip(why);
    m_buttonDelete->setToolTip(why);
}

void TForm_Datenbank_Kataloge::OpenEditor(bool isNew)
{
    if (!isNew && !m_state.ChangeEnabled())
        return;
    if (runEditor) {
        runEditor(isNew);
        return;
    }
    TForm_DB_KatalogBearbeiten editor(&m_state, HelpContext(), this);
    editor.SetCatalogue(m_state.Kind(), isNew);
    if (editor.exec() == QDialog::Accepted)
        m_state.NoteChange();
    ShowRow();
}

// ---------------------------------------------------------------------------------------------------
// Catalogue editor

TForm_DB_KatalogBearbeiten::TForm_DB_KatalogBearbeiten(
    CatalogueListState* list, int helpContext, QWidget* parent)
    : QDialog(parent)
    , m_list(list)
    , m_helpContext(helpContext)
{
    setObjectName(QStringLiteral("Form_DB_KatalogBearbeiten"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(TranslateText("Name of catalog"), this));
    m_editName = new tedit_typ(this);
    m_editName->setObjectName(QStringLiteral("tedit_typ1"));
    nameRow->addWidget(m_editName, 1);
    auto* languageRow = new QHBoxLayout;
    m_labelLanguage = new QLabel(TranslateText("Language"), this);
    m_comboLanguage = new QComboBox(this);
    m_comboLanguage->setObjectName(QStringLiteral("ComboBox_Language"));
    languageRow->addWidget(m_labelLanguage);
    languageRow->addWidget(m_comboLanguage, 1);

    m_sourcePanel = new QWidget(this);
    auto* sourceLayout = new QVBoxLayout(m_sourcePanel);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    sourceLayout->addWidget(new QLabel(TranslateText("Assign Source"), m_sourcePanel));
    m_dataSources = new QListWidget(m_sourcePanel);
    sourceLayout->addWidget(m_dataSources);

    m_buttonOk = new QPushButton(TranslateText("OK"), this);
    m_buttonAbort = new QPushButton(TranslateText("Abort"), this);
    m_buttonHelp = new QPushButton(TranslateText("&Help"), this);
    for (QPushButton* b : { m_buttonOk, m_buttonAbort, m_buttonHelp })
        b->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_buttonOk);
    bottom->addWidget(m_buttonAbort);
    bottom->addWidget(m_buttonHelp);

    auto* main = new QVBoxLayout(this);
    main->addLayout(nameRow);
    main->addLayout(languageRow);
    main->addWidget(m_sourcePanel, 1);
    main->addLayout(bottom);

    m_comboLanguage->addItems(DBLookups().LanguageNames());
    const bool superUser = DatabaseSuperUserMode();
    m_comboLanguage->setVisible(superUser);
    m_labelLanguage->setVisible(superUser);
    // The data source is assigned in the maintenance mode only; otherwise the form is shorter.
    m_sourcePanel->setVisible(superUser);
    if (superUser) {
        m_dataSourceList = LoadDataSourceList();
        m_dataSources->addItems(m_dataSourceList.Texts());
        m_dataSources->setCurrentRow(FindObjectByField(DBLookups().CurrentDataSource, 0, m_dataSourceList));
        connect(m_dataSources, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            m_editing.SelectDataSource(GetObjectField(m_dataSources->row(item), 0, m_dataSourceList));
        });
    }
    resize(420, superUser ? 320 : 140);

    connect(m_buttonOk, &QPushButton::clicked, this, [this] {
        if (m_editing.Save(m_editName->text(), m_list, this) != CatalogueSaveResult::Refused)
            QDialog::done(Accepted);
    });
    connect(m_buttonAbort, &QPushButton::clicked, this, &QDialog::reject);
    ConnectContextHelp(this, m_buttonHelp, [this] { return m_helpContext; });
    connect(m_comboLanguage, &QComboBox::activated, this, [this] { ShowLanguageName(); });
}

TForm_DB_KatalogBearbeiten::~TForm_DB_KatalogBearbeiten()
{
    m_editName->AttachData(nullptr);
}

void TForm_DB_KatalogBearbeiten::SetCatalogue(int kind, bool isNew)
{
    m_editName->AttachData(nullptr);
    m_editing.SetCatalogue(kind, isNew, m_list != nullptr ? m_list->CurrentNumber() : -1);
    setWindowTitle(isNew ? TranslateText(" VELM Datenbase : New Catalog")
                         : TranslateText(" VELM Datenbase : Change Catalog"));
    m_comboLanguage->setCurrentIndex(DBLookups().LanguageIndex(-1));
    ShowLanguageName();
}

void TForm_DB_KatalogBearbeiten::ShowLanguageName()
{
    m_editName->AttachData(m_editing.LanguageRecord(m_comboLanguage->currentIndex()), kLanguageNameField);
}

void TForm_DB_KatalogBearbeiten::done(int result)
{
    if (result != Accepted && !m_editing.MayClose(this))
        return;
    QDialog::done(result);
}
