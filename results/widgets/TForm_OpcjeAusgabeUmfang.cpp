// SPDX-License-Identifier: MIT
// The display options dialog and its reorderable output list.
#include "TForm_OpcjeAusgabeUmfang.h"

#include "OutputOptionsEditing.h"
#include "TBauteil_LS.h"
#include "TDB_Material.h"
#include "TGrafika_TypLS.h"
#include "TOptionen.h"
#include "TSchicht.h"
#include "TextTranslation.h"

#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kMaterialDataId = 3;
constexpr int kResultGraphsId = 7;

QListWidgetItem* CheckItem(QListWidget& list, const QString& text, bool checked)
{
    auto* item = new QListWidgetItem(text, &list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool IsChecked(const QListWidgetItem* item)
{
    return item && item->checkState() == Qt::Checked;
}

} // namespace

// -------------------------------------------------------------------------------------------------------
// OutputCheckList

OutputCheckList::OutputCheckList(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The marker lines take the place of Qt's drop indicator.
    setDropIndicatorShown(false);
}

int OutputCheckList::TargetRowAt(QPoint viewportPoint) const
{
    if (count() == 0)
        return -1;
    // Rows are of one height; the first row's rectangle carries the scroll offset.
    const QRect first = visualItemRect(item(0));
    return DropTargetRow(viewportPoint.y() - first.top(), first.height(), count());
}

void OutputCheckList::SetMarkerRow(int row)
{
    if (row == m_markerRow)
        return;
    m_markerRow = row;
    viewport()->update();
}

void OutputCheckList::DropSelectedOn(int targetRow)
{
    std::vector<int> selected;
    for (int row = 0; row < count(); ++row)
        if (item(row)->isSelected())
            selected.push_back(row);
    const std::vector<int> order = OrderAfterDrop(count(), selected, targetRow);
    bool moved = false;
    for (int i = 0; i < int(order.size()); ++i)
        moved = moved || order[i] != i;
    if (moved) {
        std::vector<QListWidgetItem*> items;
        while (count() > 0)
            items.push_back(takeItem(0));
        for (int old : order)
            addItem(items[old]);
        for (int old : selected)
            items[old]->setSelected(true);
    }
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void OutputCheckList::startDrag(Qt::DropActions)
{
    const QList<QListWidgetItem*> items = selectedItems();
    if (items.isEmpty())
        return;
    // The items stay where they are until the drop moves them; the base class would remove them after a
    // move.
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData(items));
    if (items.size() >= 2) {
        // Two or more entries: a stack of two sheets beside the cursor shows a multiple drag.
        QPixmap stack(22, 22);
        stack.fill(Qt::transparent);
        QPainter painter(&stack);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(6, 1, 14, 14);
        painter.drawRect(1, 6, 14, 14);
        painter.end();
        drag->setPixmap(stack);
        drag->setHotSpot(QPoint(-8, -8));
    }
    drag->exec(Qt::MoveAction);
    SetMarkerRow(-1);
}

void OutputCheckList::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void OutputCheckList::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    SetMarkerRow(TargetRowAt(event->position().toPoint()));
    event->acceptProposedAction();
}

void OutputCheckList::dragLeaveEvent(QDragLeaveEvent* event)
{
    SetMarkerRow(-1);
    event->accept();
}

void OutputCheckList::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const int target = TargetRowAt(event->position().toPoint());
    SetMarkerRow(-1);
    DropSelectedOn(target);
    event->acceptProposedAction();
}

void OutputCheckList::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (m_markerRow < 0 || m_markerRow >= count())
        return;
    const QRect row = visualItemRect(item(m_markerRow));
    QPainter painter(viewport());
    painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    painter.drawLine(row.left(), row.top(), row.right(), row.top());
    painter.drawLine(row.left(), row.bottom(), row.right(), row.bottom());
}

// -------------------------------------------------------------------------------------------------------
// TForm_OpcjeAusgabeUmfang

TForm_OpcjeAusgabeUmfang::TForm_OpcjeAusgabeUmfang(TOptionen& projectOptions, Tstan* programState,
    TBauteil_LS* component, TGrafika_TypLS* graphs, QWidget* parent)
    : QDialog(parent)
    , m_project(projectOptions)
    , m_state(programState)
    , m_component(component)
    , m_graphDefinitions(graphs)
    , m_copy(std::make_unique<TOptionen>())
{
    projectOptions.KopiujNaP(*m_copy);
    setObjectName(QStringLiteral("Form_OpcjeAusgabeUmfang"));
    setWindowTitle(TranslateText(QStringLiteral("Options : Display")));
    auto* layout = new QVBoxLayout(this);

    auto* outputsTab = new QTabWidget(this);
    outputsTab->setObjectName(QStringLiteral("TabControl_Outputs"));
    m_outputs = new OutputCheckList(outputsTab);
    m_outputs->setObjectName(QStringLiteral("ListBox1"));
    outputsTab->addTab(m_outputs, TranslateText(QStringLiteral("Selected Outputs:")));
    layout->addWidget(outputsTab, 1);
    const TLista_TopcjaAusgabe& outputs = m_copy->OutputOptions();
    for (int i = 0; i < outputs.Count(); ++i) {
        const TopcjaAusgabe* output = outputs.At(i);
        if (!output)
            continue;
        QListWidgetItem* item = CheckItem(*m_outputs, TranslateText(output->GetString(TopcjaAusgabe::fName)),
            output->GetBoolean(TopcjaAusgabe::fIsShown));
        item->setData(Qt::UserRole, i);
    }

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_sheets = new QListWidget(m_pages);
    m_sheets->setObjectName(QStringLiteral("CheckListBox_Materials"));
    m_graphs = new QListWidget(m_pages);
    m_graphs->setObjectName(QStringLiteral("CheckListBox_Graphs"));
    m_pages->addTab(m_sheets, TranslateText(QStringLiteral("Selected Material Data Sheets")));
    m_pages->addTab(m_graphs, TranslateText(QStringLiteral("Selected Result Graphs")));
    layout->addWidget(m_pages, 1);
    if (m_component) {
        for (int i = 0; i < m_component->Layers.Count(); ++i) {
            const TSchicht* layer = m_component->Layer(i);
            CheckItem(*m_sheets, layer ? layer->Material.GetString(TDB_Material::fName) : QString(),
                layer && layer->GetBoolean(TSchicht::fIncludeInSummary));
        }
    }
    if (m_graphDefinitions) {
        const TkolBlatter_typLS& pages = m_graphDefinitions->Pages();
        for (int i = 0; i < pages.Count(); ++i) {
            const TBlatt_TypLS* page = pages.At(i);
            CheckItem(*m_graphs, page ? page->GetString(TBlatt_TypLS::fName) : QString(),
                page && page->GetBoolean(TBlatt_TypLS::fIncludeInSummary));
        }
    }

    m_buttons = AddOptionsDialogButtons(*this, *layout, HelpContextId);
    connect(m_outputs, &QListWidget::itemChanged, this, [this] { UpdateListsEnabled(); });
    UpdateListsEnabled();
    resize(420, 520);
}

TForm_OpcjeAusgabeUmfang::~TForm_OpcjeAusgabeUmfang() = default;

bool TForm_OpcjeAusgabeUmfang::IsOutputChecked(int id) const
{
    const TLista_TopcjaAusgabe& outputs = m_copy->OutputOptions();
    for (int row = 0; row < m_outputs->count(); ++row) {
        const QListWidgetItem* item = m_outputs->item(row);
        const TopcjaAusgabe* output = outputs.At(item->data(Qt::UserRole).toInt());
        if (output && output->GetSmallInt(TopcjaAusgabe::fID) == id)
            return IsChecked(item);
    }
    return false;
}

void TForm_OpcjeAusgabeUmfang::UpdateListsEnabled()
{
    m_sheets->setEnabled(IsOutputChecked(kMaterialDataId));
    m_graphs->setEnabled(IsOutputChecked(kResultGraphsId));
}

void TForm_OpcjeAusgabeUmfang::accept()
{
    std::vector<ShownOutput> rows;
    for (int row = 0; row < m_outputs->count(); ++row) {
        const QListWidgetItem* item = m_outputs->item(row);
        rows.push_back({ item->data(Qt::UserRole).toInt(), IsChecked(item) });
    }
    ReorderOutputList(m_copy->OutputOptions(), rows);
    CommitEditedOptions(
        OptionsGroup::Display, *m_copy, m_project, m_state, m_buttons.useAsDefault->isChecked());
    // The marks of a disabled list count as well: they stay for when its output is checked again.
    if (m_component) {
        for (int i = 0; i < m_component->Layers.Count() && i < m_sheets->count(); ++i)
            if (TSchicht* layer = m_component->Layer(i))
                layer->SetBoolean(TSchicht::fIncludeInSummary, IsChecked(m_sheets->item(i)));
    }
    if (m_graphDefinitions) {
        TkolBlatter_typLS& pages = m_graphDefinitions->Pages();
        for (int i = 0; i < pages.Count() && i < m_graphs->count(); ++i)
            if (TBlatt_TypLS* page = pages.At(i))
                page->SetBoolean(TBlatt_TypLS::fIncludeInSummary, IsChecked(m_graphs->item(i)));
    }
    QDialog::accept();
}
