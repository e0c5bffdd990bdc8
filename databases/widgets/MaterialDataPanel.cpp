// SPDX-License-Identifier: MIT
// The material data panel.
#include "MaterialDataPanel.h"

#include "BoundEdits.h"
#include "BrowserPainting.h"
#include "CellEditing.h"
#include "ColorTools.h"
#include "MaterialDescriptors.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "TextTranslation.h"
#include "TypedCellTable.h"
#include "UnitSystem.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Quantity of the typical built-in moisture (a water content).
constexpr int kWaterContentQuantity = 6;
constexpr int kShownPointRows = 7;

// Puts the text into the cell, reusing its item: a cell may be refreshed from within its own change signal,
// where deleting the item would pull it out from under the view.
void PutCell(QTableWidget& table, int row, int column, const QString& text, bool readOnly)
{
    QTableWidgetItem* item = table.item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        table.setItem(row, column, item);
    }
    item->setText(text);
    const Qt::ItemFlags flags
        = readOnly ? (item->flags() & ~Qt::ItemIsEditable) : (item->flags() | Qt::ItemIsEditable);
    if (flags != item->flags())
        item->setFlags(flags);
}

// The graph of the selected function, drawn on every paint.
class FunctionGraphBox : public QWidget {
public:
    FunctionGraphBox(
        TDB_Material& material, const int& function, MaterialGraphVariant variant, QWidget* parent)
        : QWidget(parent)
        , m_material(material)
        , m_function(function)
        , m_variant(variant)
    {
        setObjectName(QStringLiteral("PaintBox1"));
        setMinimumSize(260, 200);
    }

protected:
    void paintEvent(QPaintEvent*) override { PaintMaterialGraph(*this, m_material, m_function, m_variant); }

private:
    TDB_Material& m_material;
    const int& m_function;
    MaterialGraphVariant m_variant;
};

} // namespace

MaterialDataPanel::MaterialDataPanel(
    MaterialPanelState& state, bool editable, MaterialGraphVariant variant, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_editable(editable)
    , m_variant(variant)
{
    setObjectName(QStringLiteral("MaterialDataPanel"));
    BuildControls();
    Reload();
}

MaterialDataPanel::~MaterialDataPanel()
{
    m_builtInMoisture->AttachData(nullptr);
}

void MaterialDataPanel::BuildControls()
{
    auto* basicBox = new QGroupBox(TranslateText("Basic Values"), this);
    auto* basicLayout = new QVBoxLayout(basicBox);
    auto* basic = new TypedCellTable(5, 1, basicBox);
    // The basic values are never negative.
    basic->SetEntryRule([](const QModelIndex&) { return CellEntryRule { true, false, false }; });
    m_basic = basic;
    m_basic->setObjectName(QStringLiteral("Tabela2"));
    m_basic->horizontalHeader()->setVisible(false);
    m_basic->horizontalHeader()->setStretchLastSection(true);
    m_basic->horizontalHeader()->setMinimumSectionSize(90);
    basicLayout->addWidget(m_basic);

    auto* approxBox = new QGroupBox(TranslateText("Approximation Parameter"), this);
    auto* approxLayout = new QVBoxLayout(approxBox);
    auto* approximation = new TypedCellTable(0, 1, approxBox);
    approximation->SetEntryRule([](const QModelIndex&) { return CellEntryRule { true, false, true }; });
    m_approximation = approximation;
    m_approximation->setObjectName(QStringLiteral("Tabela3"));
    m_approximation->horizontalHeader()->setVisible(false);
    m_approximation->horizontalHeader()->setStretchLastSection(true);
    m_approximation->horizontalHeader()->setMinimumSectionSize(90);
    approxLayout->addWidget(m_approximation);

    m_functions = new QListWidget(this);
    m_functions->setObjectName(QStringLiteral("ListBox_Functions"));
    for (int f : kFunctionListOrder)
        m_functions->addItem(GetFunctionInfo(f).Title);
    // The function names are read whole.
    m_functions->setMinimumWidth(static_cast<QAbstractItemView*>(m_functions)->sizeHintForColumn(0)
        + 2 * m_functions->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);

    auto* generationBox = new QGroupBox(this);
    auto* generationLayout = new QHBoxLayout(generationBox);
    m_generate = new QCheckBox(TranslateText("Approximate"), generationBox);
    m_generate->setObjectName(QStringLiteral("CheckBox_Generate"));
    m_fromFile = new QPushButton(TranslateText("from File..."), generationBox);
    m_fromFile->setObjectName(QStringLiteral("btnFromFile"));
    // Enter is the table's: it never opens the file dialog of an editor that has no default button.
    m_fromFile->setAutoDefault(false);
    generationLayout->addWidget(m_generate);
    generationLayout->addWidget(m_fromFile);

    auto* points = new TypedCellTable(0, 3, this);
    // Negative numbers only where the column's range has them (the temperatures of functions 6 and 7).
    points->SetEntryRule([this](const QModelIndex& index) {
        double minimum = 0.0;
        double maximum = 0.0;
        FunctionCellRange(m_function, index.column(), minimum, maximum);
        return CellEntryRule { true, false, minimum < 0.0 };
    });
    m_points = points;
    m_points->setObjectName(QStringLiteral("Tabela4"));
    m_points->verticalHeader()->setVisible(false);
    m_points->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_points->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_points->setColumnWidth(0, 36);
    m_points->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_points->setSelectionMode(QAbstractItemView::SingleSelection);
    m_points->setMinimumHeight(m_points->horizontalHeader()->sizeHint().height()
        + kShownPointRows * m_points->verticalHeader()->defaultSectionSize() + 4);
    auto* pointButtons = new QVBoxLayout;
    m_new = new QPushButton(TranslateText("New"), this);
    m_delete = new QPushButton(TranslateText("Delete"), this);
    m_copy = new QPushButton(TranslateText("Copy"), this);
    m_insert = new QPushButton(TranslateText("Insert"), this);
    m_new->setObjectName(QStringLiteral("Button_New"));
    m_delete->setObjectName(QStringLiteral("Button_Delete"));
    m_copy->setObjectName(QStringLiteral("Button_Copy"));
    m_insert->setObjectName(QStringLiteral("Button_Insert"));
    for (QPushButton* b : { m_new, m_delete, m_copy, m_insert }) {
        b->setAutoDefault(false);
        pointButtons->addWidget(b);
    }
    pointButtons->addStretch(1);

    m_graph = new FunctionGraphBox(m_state.Material(), m_function, m_variant, this);

    m_colour = new QPushButton(TranslateText("Color"), this);
    m_colour->setObjectName(QStringLiteral("Button_Color"));
    m_colour->setAutoDefault(false);
    m_labelMoisture = new QLabel(TranslateText("Typical Built-In Moisture") + QStringLiteral(" [")
            + QuantityUnitText(kWaterContentQuantity) + QStringLiteral("]"),
        this);
    m_labelMoisture->setObjectName(QStringLiteral("Label5"));
    m_builtInMoisture = new tedit_typ(this);
    m_builtInMoisture->setObjectName(QStringLiteral("Edit_BuiltInMoisture"));
    m_builtInMoisture->SetRange(ckFloat, 0.0, 1000.0, 6);

    auto* left = new QVBoxLayout;
    left->addWidget(basicBox, 3);
    left->addWidget(approxBox, 3);
    auto* moisture = new QHBoxLayout;
    moisture->addWidget(m_labelMoisture);
    moisture->addWidget(m_builtInMoisture);
    left->addLayout(moisture);
    left->addWidget(m_colour);

    auto* middle = new QVBoxLayout;
    middle->addWidget(m_functions, 2);
    middle->addWidget(generationBox);
    auto* table = new QHBoxLayout;
    table->addWidget(m_points, 1);
    table->addLayout(pointButtons);
    middle->addLayout(table, 3);

    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 6);
    main->addLayout(middle, 4);
    main->addWidget(m_graph, 4);

    connect(m_basic, &QTableWidget::cellChanged, this, &MaterialDataPanel::OnBasicEdited);
    connect(m_approximation, &QTableWidget::cellChanged, this, &MaterialDataPanel::OnApproximationEdited);
    connect(m_points, &QTableWidget::cellChanged, this, &MaterialDataPanel::OnPointEdited);
    connect(m_points, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
    connect(m_functions, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < 7 && !m_filling)
            SelectFunction(kFunctionListOrder[row]);
    });
    connect(m_generate, &QCheckBox::clicked, this, [this](bool on) {
        m_state.SetGenerated(m_function, on);
        FillApproximation();
        ShowFunction();
        emit Changed();
    });
    // After New, Insert and Delete the table takes the keys: what is typed goes into the current cell.
    connect(m_new, &QPushButton::clicked, this, [this] {
        if (m_state.NewRow(m_function)) {
            ShowFunction();
            m_points->setCurrentCell(m_points->rowCount() - 1, 1);
            m_points->setFocus(Qt::OtherFocusReason);
            emit Changed();
        }
    });
    connect(m_insert, &QPushButton::clicked, this, [this] {
        const int row = std::max(0, CurrentPointRow());
        if (m_state.InsertRow(m_function, row)) {
            if (m_copiedPoint) {
                TXY* point = m_state.Material().UserTables[m_function].Point(row);
                point->SetX(m_copiedPoint->x);
                point->SetY(m_copiedPoint->y);
            }
            ShowFunction();
            m_points->setCurrentCell(row, 1);
            m_points->setFocus(Qt::OtherFocusReason);
            emit Changed();
        }
    });
    connect(m_copy, &QPushButton::clicked, this, [this] {
        if (const TXY* point = m_state.ShownTable(m_function).Point(CurrentPointRow()))
            m_copiedPoint = FunctionTextPoint { point->X(), point->Y() };
    });
    connect(m_delete, &QPushButton::clicked, this, &MaterialDataPanel::OnDelete);
    connect(m_fromFile, &QPushButton::clicked, this, &MaterialDataPanel::OnFromFile);
    connect(m_colour, &QPushButton::clicked, this, &MaterialDataPanel::OnColour);
    connect(m_builtInMoisture, &tedit_typ::ValueWritten, this, [this] { emit Changed(); });
}

void MaterialDataPanel::Reload()
{
    m_state.UpdateHeatCapacityFlag();
    m_builtInMoisture->AttachData(&m_state.Material(), TDB_Material::fBuiltInMoisture);
    m_builtInMoisture->SetEditable(true, m_editable);
    m_colour->setEnabled(m_editable);
    FillBasicValues();
    FillApproximation();
    ShowColour();
    SelectFunction(m_function);
}

namespace {

// A table of named values as wide as its row captions and a value column, so that both are read whole.
void FitToCaptions(QTableWidget& table)
{
    // The row header's width for its longest caption.
    const int captions = table.verticalHeader()->sizeHint().width();
    table.setMinimumWidth(captions + table.horizontalHeader()->minimumSectionSize() + 2 * table.frameWidth()
        + table.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table));
}

} // namespace

void MaterialDataPanel::FillBasicValues()
{
    m_filling = true;
    QStringList captions;
    for (int row = 1; row <= 5; ++row) {
        captions << ParameterRowCaption(row);
        PutCell(*m_basic, row - 1, 0, m_state.BasicValueText(row),
            !m_editable || m_state.BasicValueReadOnly(row));
    }
    m_basic->setVerticalHeaderLabels(captions);
    FitToCaptions(*m_basic);
    m_filling = false;
}

void MaterialDataPanel::FillApproximation()
{
    m_filling = true;
    const std::vector<ApproximationRow> rows = m_state.ApproximationParameterRows();
    m_approximation->setRowCount(int(rows.size()));
    QStringList captions;
    for (size_t i = 0; i < rows.size(); ++i) {
        captions << ParameterRowCaption(rows[i].parameter);
        PutCell(*m_approximation, int(i), 0, m_state.Material().GetString(rows[i].field), !m_editable);
    }
    m_approximation->setVerticalHeaderLabels(captions);
    FitToCaptions(*m_approximation);
    m_filling = false;
}

void MaterialDataPanel::SelectFunction(int function)
{
    if (function < 1 || function > 7)
        return;
    m_function = function;
    m_filling = true;
    for (int i = 0; i < 7; ++i)
        if (kFunctionListOrder[i] == function)
            m_functions->setCurrentRow(i);
    m_filling = false;
    ShowFunction();
}

int MaterialDataPanel::CurrentPointRow() const
{
    return m_points->currentRow();
}

void MaterialDataPanel::ShowFunction()
{
    const bool hasGeneration = FunctionHasGeneration(m_function);
    const FunctionTableRules rules = m_state.Rules(m_function);
    m_generate->setVisible(hasGeneration);
    m_generate->setText(m_function == 1 ? TranslateText("Approximate") : TranslateText("Generate"));
    m_generate->setChecked(rules.generated);
    m_generate->setEnabled(m_editable);
    m_fromFile->setEnabled(m_editable && !rules.generated);

    m_filling = true;
    const int current = std::max(0, m_points->currentRow());
    // A refresh after a typed cell keeps that cell current, so that the next keys go where the user is.
    const int currentColumn = std::clamp(m_points->currentColumn(), 1, 2);
    // The table holds what is stored: functions 2, 3 and 4 keep water content in the unit of the current
    // system, though their graph draws it divided by the maximum water content.
    const auto titles = [](int function) {
        const TFunctionInfo f = GetFunctionInfo(function);
        const QString x = function >= kFunctionLiquidSuction && function <= kFunctionConductivityMoisture
            ? f.XShort + QStringLiteral(" [") + f.XInfo.m_unitText + QStringLiteral("]")
            : f.XLong;
        return QStringList { TranslateText("No."), x, f.YLong };
    };
    // At least as wide as the titles of every function, so that they are read whole and the window does
    // not change its width with the function: the two value columns share the width equally, so each
    // needs the room of the widest title.
    if (m_pointTitleWidth < 0) {
        for (int function = 1; function <= 7; ++function) {
            m_points->setHorizontalHeaderLabels(titles(function));
            for (int c = 1; c < 3; ++c)
                m_pointTitleWidth
                    = std::max(m_pointTitleWidth, m_points->horizontalHeader()->sectionSizeHint(c));
        }
        m_points->setMinimumWidth(m_points->columnWidth(0) + 2 * m_pointTitleWidth
            + 2 * m_points->frameWidth()
            + m_points->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_points));
    }
    m_points->setHorizontalHeaderLabels(titles(m_function));
    const TKolekcjaWartosci_Typ& table = m_state.ShownTable(m_function);
    m_points->setRowCount(table.Count());
    for (int row = 0; row < table.Count(); ++row) {
        const TXY* point = table.Point(row);
        PutCell(*m_points, row, 0, QString::number(row + 1), true);
        PutCell(*m_points, row, 1, point->X(), !m_editable || rules.CellReadOnly(row, 1));
        PutCell(*m_points, row, 2, point->Y(), !m_editable || rules.CellReadOnly(row, 2));
    }
    if (table.Count() > 0)
        m_points->setCurrentCell(std::min(current, table.Count() - 1), currentColumn);
    m_filling = false;
    UpdateButtons();
    m_graph->update();
}

void MaterialDataPanel::UpdateButtons()
{
    const FunctionTableButtons b = m_state.Rules(m_function).Buttons(CurrentPointRow());
    m_new->setEnabled(m_editable && b.newRow);
    m_delete->setEnabled(m_editable && b.deleteRow && CurrentPointRow() >= 0);
    m_copy->setEnabled(b.copyRow && CurrentPointRow() >= 0);
    m_insert->setEnabled(m_editable && b.insertRow);
}

void MaterialDataPanel::ShowColour()
{
    const QColor colour = ColorToQColor(m_state.Material().GetLongInt(TDB_Material::fColour));
    QPalette palette = m_colour->palette();
    palette.setColor(QPalette::Button, colour);
    m_colour->setPalette(palette);
    m_colour->setAutoFillBackground(true);
}

void MaterialDataPanel::OnBasicEdited(int row, int)
{
    if (m_filling)
        return;
    const QString text = m_basic->item(row, 0)->text();
    const bool accepted = m_state.SetBasicValue(row + 1, text);
    FillBasicValues(); // a refused text goes back to the stored one
    if (!accepted) {
        RefuseValue(ParameterRowCaption(row + 1), text, m_state.BasicValueText(row + 1));
        return;
    }
    if (row + 1 == 2 || row + 1 == 4 || row + 1 == 5)
        ShowFunction();
    emit Changed();
}

void MaterialDataPanel::OnApproximationEdited(int row, int)
{
    if (m_filling)
        return;
    const QString text = m_approximation->item(row, 0)->text();
    const std::vector<ApproximationRow> rows = m_state.ApproximationParameterRows();
    const bool accepted = m_state.SetApproximationValue(row, text);
    FillApproximation();
    if (!accepted && row >= 0 && row < int(rows.size()))
        RefuseValue(ParameterRowCaption(rows[size_t(row)].parameter), text,
            m_state.Material().GetString(rows[size_t(row)].field));
    if (accepted) {
        ShowFunction();
        emit Changed();
    }
}

void MaterialDataPanel::RefuseValue(const QString& caption, const QString& text, const QString& kept)
{
    ShowMessageBox(this,
        CellEditing::RefusalMessage(
            caption, TranslateFormat(QStringLiteral("\"%s\" is not a value of this parameter."), text), kept),
        TranslateText("Error"), MessageStyle::IconError | MessageStyle::Ok);
}

void MaterialDataPanel::OnPointEdited(int row, int column)
{
    if (m_filling)
        return;
    QString refusal;
    const bool accepted
        = m_state.SetCell(m_function, row, column, m_points->item(row, column)->text(), &refusal);
    const bool heatCapacityWas = m_state.HeatCapacityUnused();
    ShowFunction(); // a refused text goes back to the stored one
    if (!refusal.isEmpty())
        ShowMessageBox(this, refusal, TranslateText("Error"), MessageStyle::IconError | MessageStyle::Ok);
    if (accepted) {
        if (m_function == 7 && m_state.UpdateHeatCapacityFlag() != heatCapacityWas)
            FillBasicValues();
        emit Changed();
    }
}

void MaterialDataPanel::OnDelete()
{
    const bool heatCapacityWas = m_state.HeatCapacityUnused();
    if (!m_state.DeleteRow(m_function, CurrentPointRow(), this))
        return;
    ShowFunction();
    m_points->setFocus(Qt::OtherFocusReason);
    if (m_state.HeatCapacityUnused() != heatCapacityWas)
        FillBasicValues();
    emit Changed();
}

void MaterialDataPanel::OnFromFile()
{
    const QString fileName = dialogs.chooseFunctionFile
        ? dialogs.chooseFunctionFile()
        : QFileDialog::getOpenFileName(this, TranslateText("from File..."), QString(), QStringLiteral("*.*"));
    if (fileName.isEmpty())
        return;
    QString error;
    if (!m_state.LoadFunctionFile(m_function, fileName, error)) {
        ShowMessageBox(this, error, TranslateText("Error"), MessageStyle::IconError | MessageStyle::Ok);
        return;
    }
    FillBasicValues();
    ShowFunction();
    emit Changed();
}

void MaterialDataPanel::OnColour()
{
    const QColor current = ColorToQColor(m_state.Material().GetLongInt(TDB_Material::fColour));
    std::optional<QColor> chosen;
    if (dialogs.chooseColour) {
        chosen = dialogs.chooseColour(current);
    } else {
        const QColor c = QColorDialog::getColor(current, this);
        if (c.isValid())
            chosen = c;
    }
    if (!chosen)
        return;
    m_state.Material().SetLongInt(TDB_Material::fColour, QColorToColor(*chosen));
    ShowColour();
    emit Changed();
}
