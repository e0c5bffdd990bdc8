// SPDX-License-Identifier: MIT
// The material database browser.
#include "TForm_Datenbank_Help_Materialien.h"

#include "BoundEdits.h"
#include "BrowserPainting.h"
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "DatabaseEditorControls.h"
#include "MaterialDescriptors.h"
#include "MaterialFunctionGraph.h"
#include "NumericText.h"
#include "TForm_DB_MaterialBearbeiten.h"
#include "TForm_Datenbank_Help_Bauteile.h"
#include "TPersistentForm.h"
#include "TTabela.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Quantity of a basic-value column by its field name (compared in lower case); 0 for the thickness
// column, −1 for any other.
int ColumnKind(const QString& field)
{
    // Lowering the name once lets the plain comparisons below match whatever case the database
    // reports.
    const QString f = field.toLower();
    if (f == QStringLiteral("thickness"))
        return 0;
    // The position in this table fixes the kind: the match at index k returns k + 1, so "porosity"
    // at index 1 gives 2. The kind is passed on to FormatGridNumber, so reordering the entries
    // would format columns as the wrong quantity.
    static const char* const kValues[] = { "bulk_density", "porosity", "specific_heat_capacity_dry",
        "thermal_conductivity_dry", "vapour_diffusion_resistance_dry" };
    for (int k = 0; k < 5; ++k)
        if (f == QLatin1String(kValues[k]))
            return k + 1;
    // Name, maker and other columns end up here, and the delegate then draws them as plain text.
    return -1;
}

// "#0.#####": up to five decimals, no trailing zeros, no separator without decimals.
QString ThicknessText(double metres)
{
    // The IP branch returns on its own and hands the decimal comma to the formatter. The trimming
    // below serves metric text only.
    if (IsIPUnits()) {
        // Inches: fixed with three decimals.
        return qstr::FloatToTrimmedText(ConvertUnits(0, false, metres), 10, 3, false, SystemDecimalComma());
    }
    // Fixed format always writes a point and five decimals, so the loop can strip zeros without
    // reaching the whole number: 0.0125 gives "0.01250" and then "0.0125", while 10 gives
    // "10.00000", then "10." and finally "10".
    QString text = QString::number(metres, 'f', 5);
    while (text.endsWith(u'0'))
        text.chop(1);
    // This has to run before the point is swapped for a comma, because it looks for the point left
    // over when all decimals were zeros.
    if (text.endsWith(u'.'))
        text.chop(1);
    if (SystemDecimalComma())
        text.replace(u'.', u',');
    return text;
}

// Draws the cells of the material list: alternate rows, logos and formatted basic values, and the name
// of the current row as hint.
class MaterialListDelegate : public QStyledItemDelegate {
public:
    // The state is held by reference and must outlive the delegate. The logo store is reached
    // through a function called at each paint, so a missing store is seen as null there and not
    // fixed at construction.
    MaterialListDelegate(
        MaterialBrowserState& state, std::function<ManufacturerLogos*()> logos, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_state(state)
        , m_logos(std::move(logos))
    {
    }

    // Replaces the default cell drawing altogether: first the row background, then either a logo
    // or one line of text. The field name of the column decides which, so the order of columns in
    // the query doesn't matter.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = PaintListRowBackground(*painter, option, index);
        // The whole row is read, not just this cell, because the logo column may take its number
        // from a second field of the same row.
        const QSqlRecord record = m_state.List.record(index.row());
        const QString field = record.fieldName(index.column());
        if (field.compare(QStringLiteral("Manufacturer_Nr"), Qt::CaseInsensitive) == 0) {
            // A value in Manufacturer_Nr1 wins over Manufacturer_Nr as soon as it isn't NULL. With
            // 12 and 7 the maker is 7; with 12 and NULL it stays 12.
            int maker = record.value(index.column()).toInt();
            const int second = record.indexOf(QStringLiteral("Manufacturer_Nr1"));
            if (second >= 0 && !record.isNull(second))
                maker = record.value(second).toInt();
            // The store is null when no database was open as the dialog was built. The picture is
            // then null too, and ArrangeLogoCell decides from the maker number and the missing
            // picture what the cell shows.
            ManufacturerLogos* logos = m_logos();
            const QImage* picture = logos != nullptr ? logos->Logo(maker) : nullptr;
            const LogoCell cell = ArrangeLogoCell(maker, picture, option.rect);
            // For any kind other than these two, only the row background remains. The Picture
            // branch dereferences the pointer, so it relies on that kind being returned only when
            // a picture was passed in.
            if (cell.kind == LogoCell::Kind::Silver)
                painter->fillRect(cell.target, QColor(0xC0, 0xC0, 0xC0));
            else if (cell.kind == LogoCell::Kind::Picture)
                painter->drawImage(cell.target, *picture);
            return;
        }
        const int kind = ColumnKind(field);
        QString text;
        Qt::Alignment alignment = Qt::AlignLeft;
        // Kinds 1 to 5 are numbers, formatted and right-aligned. Kind 0 and −1 both fall to the
        // plain text branch.
        if (kind >= 1) {
            const QVariant value = record.value(index.column());
            // A NULL value leaves the text empty, so a missing value can be told apart from a
            // stored 0.
            if (!value.isNull())
                text = FormatGridNumber(value.toDouble(), kind);
            alignment = Qt::AlignRight;
        } else {
            text = record.value(index.column()).toString();
        }
        // The text colour follows what PaintListRowBackground reported as selected, so that text
        // and background match.
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect.adjusted(2, 0, -2, 0), int(alignment | Qt::AlignVCenter), text);
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override
    {
        // The hint appears only over the first column of the current row. Anywhere else an open
        // hint is hidden, and returning true in both cases reports the event as handled.
        if (index.isValid() && index.column() == 0 && index.row() == m_state.CurrentRow()) {
            QToolTip::showText(event->globalPos(), index.data().toString(), view);
            return true;
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }

private:
    MaterialBrowserState& m_state;
    std::function<ManufacturerLogos*()> m_logos;
};

// Only the first maker column counts as the logo column. Manufacturer_Nr1 merely supplies a number
// for it.
bool IsLogoField(const QString& field)
{
    return field.compare(QStringLiteral("Manufacturer_Nr"), Qt::CaseInsensitive) == 0;
}

// Whether a row of the list names a maker (a logo number above 0 in either maker column).
bool ListNamesAManufacturer(const QSqlQueryModel& list)
{
    // The record without a row number carries just the field names, so both positions are looked
    // up once for all rows. A field the query lacks gives −1 and is skipped in the loop.
    const QSqlRecord fields = list.record();
    const int first = fields.indexOf(QStringLiteral("Manufacturer_Nr"));
    const int second = fields.indexOf(QStringLiteral("Manufacturer_Nr1"));
    for (int row = 0; row < list.rowCount(); ++row) {
        const QSqlRecord record = list.record(row);
        // One maker in either column of one row is enough, and the search stops there. NULL and 0
        // both count as no maker.
        for (int c : { first, second })
            if (c >= 0 && !record.isNull(c) && record.value(c).toInt() > 0)
                return true;
    }
    return false;
}

// Product thicknesses: metres shown as "#0.#####", or in inches in IP.
class ThicknessDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the displayed text is converted; the model keeps its value in metres. A NULL thickness
    // reads as 0 and shows as "0" in metric units.
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        return ThicknessText(value.toDouble());
    }
};

} // namespace

// The graph of the shown function, drawn on every paint; nothing below 100 × 100 px.
class MaterialGraphBox : public QWidget {
public:
    // Keeps a reference to the browser state and no copy of the material, so an update() is enough
    // to show a new material or function.
    MaterialGraphBox(MaterialBrowserState& state, QWidget* parent)
        : QWidget(parent)
        , m_state(state)
    {
        setObjectName(QStringLiteral("PaintBox1"));
        setMinimumSize(200, 150);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // An empty list (its last material deleted) shows no graph: there is no material to draw.
        if (m_state.CurrentRow() < 0)
            return;
        PaintMaterialGraph(
            *this, m_state.Material, m_state.SelectedFunction, MaterialGraphVariant::Browser());
    }

private:
    MaterialBrowserState& m_state;
};

namespace {

// "New"/"Change" open the database material editor and "Edit catalog" the material catalogue list, unless
// the opener installed its own.
MaterialBrowserHooks WithDefaultEditors(MaterialBrowserHooks hooks, TForm_Datenbank_Help_Materialien* browser)
{
    // The lambda only stores the browser pointer. This matters because the function runs in the
    // constructor's initializer list, when the dialog's controls don't exist yet.
    if (!hooks.editMaterial)
        hooks.editMaterial = [browser](bool isNew, int32_t n) { EditDatabaseMaterial(*browser, isNew, n); };
    // The default editor list is opened with the browser as its parent, and its return value goes
    // back to the state as the hook's result.
    if (!hooks.editCatalogues)
        hooks.editCatalogues = [browser] { return EditCatalogueList(0, browser); };
    return hooks;
}

} // namespace

// The state is constructed with its hooks before any control exists, and the controls are then
// built on top of its models. The material list itself isn't read here but at the first showing.
TForm_Datenbank_Help_Materialien::TForm_Datenbank_Help_Materialien(
    MaterialBrowserHooks hooks, MaterialBrowserSettings settings, QWidget* parent)
    : QDialog(parent)
    , m_state(WithDefaultEditors(std::move(hooks), this))
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("Form_Datenbank_Help_Materialien"));
    setWindowTitle(TranslateText("  VELM : Database Materials"));
    setMinimumSize(920, 480);
    // Logos are looked for beside the user database file. Without an open database the pointer
    // stays null, which the list delegate allows for.
    if (const DatabaseConnection* db = CurrentDatabase(); db != nullptr && db->IsOpen())
        m_logos = std::make_unique<ManufacturerLogos>(QFileInfo(db->UserFile()).absolutePath());
    // The controls must exist before the check boxes are set, the filter boxes filled and the
    // callback below installed, since all of these reach into them.
    BuildControls();

    // The stored check boxes, without their click actions.
    m_state.HideThermalOnly = m_settings.hideThermalOnly;
    m_state.ShowFunctions = m_settings.showFunctions;
    // setChecked doesn't emit clicked, the signal the handlers are connected to, so neither a
    // reload nor a function load starts here. That is why the two flags are written to the state
    // separately.
    m_hideThermalOnly->setChecked(m_settings.hideThermalOnly);
    m_showFunctions->setChecked(m_settings.showFunctions);

    // The callback uses the function table and the graph, so it is installed only once both have
    // been made.
    m_state.materialShown = [this] { OnMaterialShown(); };
    // The filters must be loaded first, because FillFilterCombos merely copies texts and indexes
    // out of the state.
    m_state.LoadFilters();
    FillFilterCombos();
    // The table and the graph stay hidden until the state reports a material through
    // materialShown; OnMaterialShown then reveals them.
    m_functionTable->setVisible(false);
    m_graph->setVisible(false);
    // Starts in browsing mode, with the tool bar and without "Assign". The code −1 stands until a
    // caller sets its own through SetMode.
    SetMode(-1, false);
    // Room for the material names, the column titles and the function names side by side, within the
    // screen.
    QSize size(1400, 760);
    // Width and height are limited separately. An available area of 1280 × 1024 allows 1216 × 972,
    // so the size becomes 1216 × 760. The minimum size is applied afterwards and wins on a very
    // small screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size.expandedTo(minimumSize()));
    m_placement = new TPersistentForm(this, QString::fromLatin1(PlacementKey));
}

TForm_Datenbank_Help_Materialien::~TForm_Datenbank_Help_Materialien()
{
    // The load is cancelled before anything it works with goes away. The check box and the table
    // point into the material held by m_state, but as child widgets they are destroyed after the
    // members, so they are detached here first.
    m_state.CancelLoad();
    m_generated->AttachData(nullptr);
    m_functionTable->SetDataList(nullptr);
}

QWidget* TForm_Datenbank_Help_Materialien::PaintBox1() const
{
    return m_graph;
}

// Creates all controls and connects their signals at the very end, so that values set during the
// build don't trigger the handlers. The left panel and the bottom bar get no layout objects;
// ArrangeLayout places their children.
void TForm_Datenbank_Help_Materialien::BuildControls()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_actionNew = m_toolBar->addAction(TranslateText("New"));
    m_actionChange = m_toolBar->addAction(TranslateText("Change"));
    m_actionDelete = m_toolBar->addAction(TranslateText("Delete"));
    m_actionCatalogues = m_toolBar->addAction(TranslateText("Edit catalog"));

    // Left panel: filters, list, info text and thicknesses, placed by ArrangeControls.
    m_leftPanel = new QWidget(this);
    QWidget* left = m_leftPanel;
    left->setMinimumSize(460, 360);
    // The panel has no layout of its own, so its resize events, seen through this filter, are what
    // trigger the placing of its children.
    left->installEventFilter(this);
    m_labelSource = new QLabel(TranslateText("Source"), left);
    m_labelCatalogue = new QLabel(TranslateText("Catalog"), left);
    m_labelSort = new QLabel(TranslateText("Sort"), left);
    m_labelInfo = new QLabel(TranslateText("Info Text"), left);
    m_comboSource = new QComboBox(left);
    m_comboSource->setObjectName(QStringLiteral("ComboBox_QuelleM"));
    m_comboCatalogue = new QComboBox(left);
    m_comboCatalogue->setObjectName(QStringLiteral("ComboBox_KatM"));
    m_comboSort = new QComboBox(left);
    m_comboSort->setObjectName(QStringLiteral("ComboBox_SortM"));
    m_grid = new QTableView(left);
    m_grid->setObjectName(QStringLiteral("DBGrid_M"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // The model belongs to the state and is shared with the grid. Setting it also creates the
    // grid's selection model, so the connection to currentRowChanged further down must come after
    // this line.
    m_grid->setModel(&m_state.List);
    // Without tracking, mouse moves arrive only while a button is held, and the focus change in
    // eventFilter would not follow a bare pointer.
    m_grid->setMouseTracking(true);
    // Mouse events of a table go to its viewport and not to the table itself, so the filter is
    // installed there.
    m_grid->viewport()->installEventFilter(this);
    m_grid->setItemDelegate(new MaterialListDelegate(
        m_state, [this] { return m_logos.get(); }, m_grid));
    m_info = new QPlainTextEdit(left);
    m_info->setObjectName(QStringLiteral("Memo_Info"));
    m_info->setReadOnly(true);
    m_thicknessGrid = new QTableView(left);
    m_thicknessGrid->setObjectName(QStringLiteral("DBGrid_Dicken"));
    m_thicknessGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_thicknessGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_thicknessGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_thicknessGrid->verticalHeader()->hide();
    m_thicknessGrid->horizontalHeader()->setStretchLastSection(true);
    m_thicknessGrid->setModel(&m_state.Thicknesses);
    m_thicknessGrid->setItemDelegate(new ThicknessDelegate(m_thicknessGrid));

    // Right panel: the functions.
    m_functionPanel = new QWidget(this);
    m_functionPanel->setObjectName(QStringLiteral("Panel2"));
    auto* right = new QVBoxLayout(m_functionPanel);
    right->addWidget(new QLabel(TranslateText("Hygrothermal Functions"), m_functionPanel));
    auto* functionTop = new QHBoxLayout;
    m_functionList = new QListWidget(m_functionPanel);
    m_functionList->setObjectName(QStringLiteral("ListBox1"));
    // The rows follow the list order, and FunctionOfListIndex turns a row into a function number.
    // The two must not be mixed: captions are asked for by list row, the material's tables by
    // function number.
    for (int i = 0; i < 7; ++i)
        m_functionList->addItem(GetFunctionInfo(FunctionOfListIndex(i)).Title);
    // The row is set before currentRowChanged is connected, so no function is attached to the
    // table yet.
    m_functionList->setCurrentRow(0);
    m_functionList->setMaximumHeight(140);
    // The function names are read whole.
    m_functionList->setMinimumWidth(static_cast<QAbstractItemView*>(m_functionList)->sizeHintForColumn(0)
        + 2 * m_functionList->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(m_functionList);
    m_generated = new TcheckB(m_functionPanel);
    m_generated->setObjectName(QStringLiteral("checkB1"));
    // The box only displays the material's flag here. ShowFunction disables it again after each
    // change of data.
    m_generated->setEnabled(false);
    listColumn->addWidget(m_generated);
    functionTop->addLayout(listColumn, 1);
    m_functionTable = new TTabela(m_functionPanel);
    m_functionTable->setObjectName(QStringLiteral("Tabela4"));
    m_functionTable->SetileZeile(8);
    m_functionTable->SetileSpalten(2);
    m_functionTable->SetKopierZeile(false);
    m_functionTable->SetWysLabel(0);
    for (int b = TTabela::bkNew; b <= TTabela::bkInsert; ++b)
        m_functionTable->SetButtonShown(b, false);
    // Column 0 holds no value of the point, so table column 1 maps to value 0 and column 2 to
    // value 1. A row without an element leaves the address untouched.
    m_functionTable->OnGetAdres_pC = [](TTabela& t) {
        if (t.pEl != nullptr && t.Spalte >= 1)
            t.pC = { t.pEl, t.Spalte - 1 };
    };
    m_functionTable->OnGet_koReadOnly = [](TTabela& t) { t.koReadOnly = true; };
    // Each column is as wide as the widest heading line any of the functions gives it, so that switching
    // functions never cuts a quantity or its unit, and each value column as wide as the longest number the
    // tables hold (seven digits with a sign and a two-digit exponent, bold in the current row). The last
    // column also keeps room for the scroll bar that narrows it while a table has more points than rows.
    const QFontMetrics titles(m_functionTable->FontTitel());
    QFont boldCells = m_functionTable->FontEdit();
    boldCells.setBold(true);
    constexpr int kCellTextMargins = 7; // the text stands 4 pixels from the left edge and 2 from the right
    const int number
        = QFontMetrics(boldCells).horizontalAdvance(QStringLiteral("-8.888888E-88")) + kCellTextMargins;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_functionTable);
    // The limit is inclusive because the label column 0 comes on top of the counted columns: with
    // two value columns the loop visits 0, 1 and 2.
    for (int column = 0; column <= m_functionTable->ileSpalten(); ++column) {
        // Starts from the present width, so a column can only grow here.
        int need = m_functionTable->szerSpalte(column);
        // A caption may hold several lines divided by a backslash. Each is measured separately,
        // with 8 pixels added, as only the longest line sets the width.
        for (int i = 0; i < 7; ++i)
            for (const QString& line : FunctionTableCaptions(i).value(column).split(u'\\'))
                need = std::max(need, titles.horizontalAdvance(line) + 8);
        if (column >= 1)
            need = std::max(need, number);
        if (column == m_functionTable->ileSpalten())
            need += bar;
        m_functionTable->SetszerSpalte(column, need);
    }
    // The size hint is taken after the widths are set, so that the minimum size can take them into
    // account.
    m_functionTable->setMinimumSize(m_functionTable->sizeHint());
    functionTop->addWidget(m_functionTable);
    right->addLayout(functionTop);
    m_graph = new MaterialGraphBox(m_state, m_functionPanel);
    // The graph has the stretch factor, so extra height goes to it and not to the list and table
    // above.
    right->addWidget(m_graph, 1);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_leftPanel);
    splitter->addWidget(m_functionPanel);
    // When the window widens, the list side gets three parts of the extra width and the function
    // side two.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    // Bottom bar: the two boxes on the left, the buttons placed by ArrangeControls on the right.
    m_bottomBar = new QWidget(this);
    m_bottomBar->installEventFilter(this);
    m_hideThermalOnly
        = new QCheckBox(TranslateText("Hide material for exclusive thermal calculation"), m_bottomBar);
    m_hideThermalOnly->setObjectName(QStringLiteral("chxHideThermalOnly"));
    m_showFunctions = new QCheckBox(TranslateText("Show Hygrothermal Functions"), m_bottomBar);
    m_showFunctions->setObjectName(QStringLiteral("CheckBox1"));
    m_buttonAssign = new QPushButton(TranslateText("Assign"), m_bottomBar);
    m_buttonAssign->setObjectName(QStringLiteral("Button_Assign"));
    m_buttonHelp = new QPushButton(TranslateText("&Help"), m_bottomBar);
    m_buttonHelp->setObjectName(QStringLiteral("Button_Help"));
    m_buttonClose = new QPushButton(TranslateText("&Close"), m_bottomBar);
    m_buttonClose->setObjectName(QStringLiteral("Button_Close"));
    // Buttons in a dialog are auto-default otherwise, and pressing Enter in the list could then
    // trigger one of them.
    for (QPushButton* b : { m_buttonAssign, m_buttonHelp, m_buttonClose })
        b->setAutoDefault(false);
    m_bottomBar->setFixedHeight(m_buttonClose->sizeHint().height() + 12);

    auto* main = new QVBoxLayout(this);
    main->addWidget(m_toolBar);
    main->addWidget(splitter, 1);
    main->addWidget(m_bottomBar);

    // m_syncing filters out the index changes FillFilterCombos makes itself. After an accepted
    // choice the boxes are filled again from the state, as the new source may come with other
    // catalogues, and only then is the list shown.
    connect(m_comboSource, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_syncing || !m_state.ChooseSource(index))
            return;
        FillFilterCombos();
        ShowRow();
    });
    // A new catalogue changes the list but not the contents of the filter boxes, so they aren't
    // filled again.
    connect(m_comboCatalogue, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_syncing && m_state.ChooseCatalogue(index))
            ShowRow();
    });
    connect(m_comboSort, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_syncing && m_state.ChooseSort(index))
            ShowRow();
    });
    // Connected to clicked and not to toggled, so only the user's action reloads the list, not the
    // setChecked in the constructor.
    connect(m_hideThermalOnly, &QCheckBox::clicked, this, [this](bool on) {
        m_state.SetHideThermalOnly(on);
        ShowRow();
    });
    connect(m_showFunctions, &QCheckBox::clicked, this, [this](bool on) { ShowFunctionsPanel(on); });
    // SyncRow moves the current row itself and sets m_syncing meanwhile. Without that test it
    // would come back here and call ShowRow again from within ShowRow.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) {
            if (m_syncing)
                return;
            m_state.SetCurrentRow(current.row());
            // The row the user moved to stays where it is while the mouse button is down: scrolled now, it
            // would put the next row under the pointer, which the press then highlights. The list brings a
            // row clicked where it shows only in part into view once the click is over.
            ShowRow(false);
        });
    // A double click does the same as "Assign". AssignSelected ignores it while the browser is
    // only used for browsing.
    connect(m_grid, &QTableView::doubleClicked, this, [this] { AssignSelected(); });
    connect(m_thicknessGrid, &QTableView::doubleClicked, this, [this] { AssignSelected(); });
    connect(
        m_functionList, &QListWidget::currentRowChanged, this, [this](int row) { SelectFunctionRow(row); });
    connect(m_buttonAssign, &QPushButton::clicked, this, [this] { AssignSelected(); });
    ConnectContextHelp(this, m_buttonHelp, [this] { return HelpContext(); });
    // reject ends in the overridden done, so closing with this button also stores the check boxes.
    connect(m_buttonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_actionNew, &QAction::triggered, this, [this] { m_state.NewMaterial(); });
    connect(m_actionChange, &QAction::triggered, this, [this] { m_state.ChangeMaterial(this); });
    // The display is refreshed only after a deletion that took place; any other result leaves the
    // list as it was.
    connect(m_actionDelete, &QAction::triggered, this, [this] {
        if (m_state.DeleteMaterial(this) == MaterialAction::Done)
            ShowRow();
    });
    // Edited catalogues may change the names in the filter box, so the boxes are filled again
    // before the row is shown.
    connect(m_actionCatalogues, &QAction::triggered, this, [this] {
        if (m_state.EditCatalogues() == MaterialAction::Done) {
            FillFilterCombos();
            ShowRow();
        }
    });
}

// Every event is passed on to the base class afterwards. The filter only adds reactions and
// swallows nothing.
bool TForm_Datenbank_Help_Materialien::eventFilter(QObject* watched, QEvent* event)
{
    // Events may come while the controls are still being made.
    if (m_grid == nullptr || m_bottomBar == nullptr)
        return QDialog::eventFilter(watched, event);
    // The panel and the bar can change size separately, but a single pass places the children of
    // both.
    if ((watched == m_leftPanel || watched == m_bottomBar) && event->type() == QEvent::Resize)
        ArrangeLayout();
    // A pointer over the list focuses it, so that its hint and keys answer at once.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseMove && isVisible())
        m_grid->setFocus();
    return QDialog::eventFilter(watched, event);
}

// Builds starting rectangles from the font and the size hints, lets ArrangeControls work out the
// final positions and then applies them. The catalogue label and the thickness grid skip that step
// and are used as computed here.
void TForm_Datenbank_Help_Materialien::ArrangeLayout()
{
    const int m = 8;
    const int lineHeight = fontMetrics().height();
    const int comboHeight = m_comboSource->sizeHint().height();
    const int infoHeight = 130;
    BrowserControlsInput in;
    in.panel = m_leftPanel->size();
    in.margin = m;
    in.sourceLabel = QRect(m, m, 200, lineHeight);
    // QRect::bottom() is the last row inside the rectangle, so adding 3 leaves a gap of 2 pixels,
    // and the 5 in the next line leaves 4.
    in.sourceCombo = QRect(m, in.sourceLabel.bottom() + 3, 200, comboHeight);
    const QRect catalogueLabel(m, in.sourceCombo.bottom() + 5, 200, lineHeight);
    in.catalogueCombo = QRect(m, catalogueLabel.bottom() + 3, 200, comboHeight);
    // The left edge 0 is only a starting value for the sort label and box; the geometry applied
    // below comes from the result.
    in.sortLabel = QRect(0, m, 160, lineHeight);
    in.sortCombo = QRect(0, in.sortLabel.bottom() + 3, 160, comboHeight);
    // Counted up from the lower edge: with a panel height of 360 and a line height of 16 the label
    // starts at 203, the memo at 222 and ends at 352, which leaves the margin of 8.
    in.infoPanelTop = in.panel.height() - m - infoHeight - lineHeight - 3;
    in.memo = QRect(m, in.infoPanelTop + lineHeight + 3, 100, infoHeight);
    // Aligned to the right margin: in a panel 460 wide the grid runs from 302 to 452.
    in.thicknessGrid = QRect(in.panel.width() - m - 150, in.memo.top(), 150, infoHeight);
    in.formWidth = m_bottomBar->width();
    in.closeButton = m_buttonClose->sizeHint();
    in.helpButton = m_buttonHelp->sizeHint();
    in.assignButton = m_buttonAssign->sizeHint();
    // The bar is 12 pixels higher than the close button's size hint, which gives 6 pixels above
    // the button.
    in.buttonTop = (m_bottomBar->height() - in.closeButton.height()) / 2;
    const BrowserControlsLayout out = ArrangeControls(in);

    m_labelSource->setGeometry(in.sourceLabel);
    m_comboSource->setGeometry(out.sourceCombo);
    m_labelCatalogue->setGeometry(catalogueLabel);
    m_comboCatalogue->setGeometry(out.catalogueCombo);
    m_labelSort->setGeometry(out.sortLabel);
    m_comboSort->setGeometry(out.sortCombo);
    m_grid->setGeometry(out.grid);
    m_labelInfo->setGeometry(QRect(m, in.infoPanelTop, 200, lineHeight));
    m_info->setGeometry(out.memo);
    m_thicknessGrid->setGeometry(in.thicknessGrid);
    m_buttonClose->setGeometry(out.closeButton);
    m_buttonHelp->setGeometry(out.helpButton);
    m_buttonAssign->setGeometry(out.assignButton);
    // The check boxes are centred by their own height, as they may be lower than the buttons
    // beside them.
    const int boxTop = (m_bottomBar->height() - m_hideThermalOnly->sizeHint().height()) / 2;
    m_hideThermalOnly->setGeometry(QRect(QPoint(m, boxTop), m_hideThermalOnly->sizeHint()));
    m_showFunctions->setGeometry(
        QRect(QPoint(m_hideThermalOnly->geometry().right() + 2 * m, boxTop), m_showFunctions->sizeHint()));
    // The columns share out the width of the grid's viewport, so they can be computed only after
    // the grid has its new geometry.
    ArrangeGridColumns();
}

// Copies the state's texts and selected indexes into the three boxes and never the other way
// round.
void TForm_Datenbank_Help_Materialien::FillFilterCombos()
{
    // clear, addItems and setCurrentIndex all emit index changes. Without this flag the handlers
    // would take them for choices of the user and overwrite the state's filter while it is being
    // copied.
    m_syncing = true;
    m_comboSource->clear();
    m_comboSource->addItems(m_state.DataSources.Texts());
    m_comboSource->setCurrentIndex(m_state.SourceIndex);
    m_comboCatalogue->clear();
    m_comboCatalogue->addItems(m_state.CatalogueNames());
    m_comboCatalogue->setCurrentIndex(m_state.CatalogueIndex);
    m_comboSort->clear();
    m_comboSort->addItems(m_state.SortItems);
    m_comboSort->setCurrentIndex(m_state.SortIndex);
    m_syncing = false;
}

// Tool bar and "Assign" exclude each other: materials are either edited or handed to a caller. The
// caller code is only kept here and given back unchanged by AssignSelected.
void TForm_Datenbank_Help_Materialien::SetMode(int callerCode, bool assignment)
{
    m_callerCode = callerCode;
    m_assignment = assignment;
    m_toolBar->setVisible(!assignment);
    m_buttonAssign->setVisible(assignment);
}

void TForm_Datenbank_Help_Materialien::LoadList()
{
    // Discards the measured row height, so that ArrangeGridColumns takes it again from the current
    // font.
    m_baseRowHeight = -1;
    m_state.LoadList();
    // Tells showEvent that there is a current material worth restoring, and changeEvent that there
    // are texts to read again.
    m_listLoaded = true;
    ShowRow();
}

void TForm_Datenbank_Help_Materialien::LocateMaterial(int32_t n)
{
    // The state moves its current row first; ShowRow then brings the grid, the info text and the
    // buttons in line with it.
    m_state.Locate(n);
    ShowRow();
}

// Brings every control in line with the state after a change of list or row: columns and headings,
// selection, buttons, info text and finally the widths. It changes neither the filter nor the
// current row of the state.
void TForm_Datenbank_Help_Materialien::ShowRow(bool scrollToRow)
{
    // Columns the list reads but does not show; the logo column only while a listed material names a maker
    // (without one it would stand empty and untitled).
    const QSqlRecord record = m_state.List.record();
    const bool logos = ListNamesAManufacturer(m_state.List);
    // The query may read more fields than the state wants shown. Each one is compared by name with
    // the wanted columns, and a field without a match is hidden.
    for (int c = 0; c < record.count(); ++c) {
        bool shown = false;
        for (const BrowserColumn& column : m_state.Columns)
            shown = shown || record.fieldName(c).compare(column.field, Qt::CaseInsensitive) == 0;
        if (IsLogoField(record.fieldName(c)))
            shown = shown && logos;
        m_grid->setColumnHidden(c, !shown);
        for (const BrowserColumn& column : m_state.Columns) {
            if (record.fieldName(c).compare(column.field, Qt::CaseInsensitive) == 0) {
                // The unit goes on a second heading line. ArrangeGridColumns splits the label the
                // same way, so it measures the lines that are drawn.
                const auto [name, unit] = SplitTitle(column.label);
                m_state.List.setHeaderData(c, Qt::Horizontal, unit.isEmpty() ? name : name + u'\n' + unit);
            }
        }
    }
    // Set again at each call, so the heading names the unit currently in use.
    m_state.Thicknesses.setHeaderData(0, Qt::Horizontal,
        TranslateFormat(QStringLiteral("Thickn. %s"), QStringLiteral("[") + QuantityUnitText(0) + u']'));
    SyncRow(scrollToRow);
    const bool any = m_state.RowCount() > 0;
    m_buttonAssign->setEnabled(any);
    m_functionList->setEnabled(any);
    // The state decides whether the current material may be changed or deleted; the dialog only
    // mirrors the answer.
    m_actionChange->setEnabled(m_state.ChangeEnabled());
    m_actionDelete->setEnabled(m_state.DeleteEnabled());
    // Off for a listed material: the tooltips say why.
    const QString readOnly = any && m_state.CurrentRow() >= 0 && !m_state.ChangeEnabled()
        ? TranslateText("A stock material cannot be changed or deleted; \"New\" makes one of your own.")
        : QString();
    m_actionChange->setToolTip(readOnly.isEmpty() ? TranslateText("Change") : readOnly);
    m_actionDelete->setToolTip(readOnly.isEmpty() ? TranslateText("Delete") : readOnly);
    // An empty list or no current row clears the text, so that the info of an earlier material
    // doesn't remain.
    m_info->setPlainText(any && m_state.CurrentRow() >= 0
            ? m_state.Value(m_state.CurrentRow(), QStringLiteral("Info_Text")).toString()
            : QString());
    // Comes last, because the widths depend on whether the logo column was hidden above.
    ArrangeGridColumns();
}

void TForm_Datenbank_Help_Materialien::SyncRow(bool scrollToRow)
{
    // Setting the current index emits currentRowChanged, whose handler would call ShowRow and
    // through it this method again.
    m_syncing = true;
    const int row = m_state.CurrentRow();
    if (row >= 0) {
        const QModelIndex index = m_state.List.index(row, 0);
        m_grid->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (scrollToRow)
            m_grid->scrollTo(index);
    } else {
        // Without a current row nothing stays highlighted, so the grid doesn't suggest a material
        // the state doesn't have.
        m_grid->selectionModel()->clearSelection();
    }
    // Each synchronisation puts the thickness list back to its first row, so an assignment without
    // a further click takes the first thickness.
    if (m_state.Thicknesses.rowCount() > 0)
        m_thicknessGrid->selectionModel()->setCurrentIndex(
            m_state.Thicknesses.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

void TForm_Datenbank_Help_Materialien::ArrangeGridColumns()
{
    const QSqlRecord record = m_state.List.record();
    // Column 0 is the name and column 1 the logo, and both are indexed below. The test also covers
    // calls made by resizing before the list has been read.
    if (m_state.Columns.size() < 2 || record.isEmpty())
        return;
    // Measured once after each load and then kept: a font height of 16 gives rows of 22 pixels.
    if (m_baseRowHeight < 0)
        m_baseRowHeight = fontMetrics().height() + 6;
    const QFontMetrics metrics(m_grid->horizontalHeader()->font());
    // A title's text width as the header draws it: with the header's margins on both sides.
    const int margins = 2 * m_grid->horizontalHeader()->style()->pixelMetric(QStyle::PM_HeaderMargin);
    std::vector<std::pair<int, int>> titles;
    // Starts at 2 because only the value columns have titles to measure. Name and unit are
    // measured apart since they stand on separate lines.
    for (size_t i = 2; i < m_state.Columns.size(); ++i) {
        const auto [name, unit] = SplitTitle(m_state.Columns[i].label);
        titles.emplace_back(
            metrics.horizontalAdvance(name) + margins, metrics.horizontalAdvance(unit) + margins);
    }
    const ColumnLayout layout
        = ArrangeColumns(titles, m_baseRowHeight, m_grid->viewport()->width(), m_grid->showGrid());
    // The widths follow the order of the state's columns, not that of the query, so each one is
    // matched to its grid column by field name.
    for (size_t i = 0; i < m_state.Columns.size() && i < layout.widths.size(); ++i) {
        const int c = record.indexOf(m_state.Columns[i].field);
        if (c >= 0)
            m_grid->setColumnWidth(c, layout.widths[i]);
    }
    // A hidden logo column leaves its share to the names.
    const int logo = record.indexOf(m_state.Columns[1].field);
    const int name = record.indexOf(m_state.Columns[0].field);
    // With 250 pixels for the names and 60 for the logos, hiding the logos gives the names 310.
    // The total width stays the same.
    if (logo >= 0 && name >= 0 && m_grid->isColumnHidden(logo))
        m_grid->setColumnWidth(name, m_grid->columnWidth(name) + layout.widths[1]);
    // The material names are read whole: the name column is at least as wide as the longest shown name.
    m_grid->setColumnWidth(
        0, std::max(m_grid->columnWidth(0), static_cast<QAbstractItemView*>(m_grid)->sizeHintForColumn(0)));
    // Rows and heading take their heights from the same layout as the widths, so they are applied
    // together.
    m_grid->verticalHeader()->setDefaultSectionSize(layout.rowHeight);
    m_grid->horizontalHeader()->setFixedHeight(layout.titleHeight);
}

void TForm_Datenbank_Help_Materialien::SelectFunctionRow(int listRow)
{
    const int function = FunctionOfListIndex(listRow);
    // A list row that stands for no function leaves the shown one in place.
    if (function < 1)
        return;
    // Setting the row emits currentRowChanged and so enters this method a second time. That inner
    // call switches the function; back here the next test finds it already selected and returns.
    if (m_functionList->currentRow() != listRow)
        m_functionList->setCurrentRow(listRow);
    // Testing the data list as well lets the very first selection through, when the function
    // number may already match but no table is attached.
    if (function == m_state.SelectedFunction && m_functionTable->DatenListe() != nullptr)
        return;
    m_state.SelectedFunction = function;
    ShowFunction();
}

void TForm_Datenbank_Help_Materialien::ShowFunction()
{
    // Shows the selected function of the current material in the check box, the table and the
    // graph. It is called both when the function changes and when the material does.
    const int f = m_state.SelectedFunction;
    TDB_Material& material = m_state.Material;
    // Generation flags: functions 1 to 4 fields 11 to 14, function 6 field 15; 5 and 7 have none.
    const int flagField = f <= 4 ? TDB_Material::fGenerateStorage + f - 1
        : f == 6                 ? int(TDB_Material::fGenerateConductivityTemperature)
                                 : -1;
    // The null pointer detaches the box for functions without a flag, so that it doesn't keep
    // showing the flag of the previous one.
    m_generated->AttachData(flagField >= 0 ? &material : nullptr, flagField);
    m_generated->setEnabled(false);
    m_generated->setText(f == 1 ? TranslateText("Approximate") : TranslateText("Generate"));
    m_generated->setVisible(flagField >= 0);
    // Looks up the list row from the function number, as the captions are stored by row. Row 0
    // stands if none matches.
    int listIndex = 0;
    for (int i = 0; i < 7; ++i)
        if (FunctionOfListIndex(i) == f)
            listIndex = i;
    m_functionTable->SetOpisKolumn(FunctionTableCaptions(listIndex));
    // A generated function shows its computed table, all others the table stored for the user.
    // Both lie inside m_state.Material and the table keeps only the pointer, which is why the
    // destructor detaches it.
    const bool generated = flagField >= 0 && material.IsFunctionGenerated(f);
    m_functionTable->SetDataList(generated ? &material.GeneratedTables[f] : &material.UserTables[f]);
    m_functionTable->update();
    m_graph->update();
}

void TForm_Datenbank_Help_Materialien::OnMaterialShown()
{
    m_functionTable->setVisible(true);
    m_graph->setVisible(true);
    // Called directly and not through SelectFunctionRow, which would return early because the
    // function number is the same although the material is new.
    ShowFunction();
}

void TForm_Datenbank_Help_Materialien::ShowFunctionsPanel(bool on)
{
    // The flag is set before StartLoad, so the state already knows that the functions are wanted
    // when loading begins.
    m_state.ShowFunctions = on;
    m_functionPanel->setVisible(on);
    if (on)
        m_state.StartLoad();
    else
        m_state.CancelLoad();
}

void TForm_Datenbank_Help_Materialien::AssignSelected()
{
    // Double clicks arrive here in browsing mode too, where there is no caller to assign to. An
    // empty list has nothing to hand over.
    if (!m_assignment || m_state.RowCount() == 0)
        return;
    // Read before the dialog is hidden and the state called. Without a current thickness, row 0 is
    // passed on.
    const QModelIndex thickness = m_thicknessGrid->currentIndex();
    hide();
    m_state.Assign(m_callerCode, thickness.isValid() ? thickness.row() : 0);
    // Names the base class, so the override below isn't run and the check boxes aren't stored on
    // this path. Hiding ends exec only after this handler returns, so the Accepted set here is
    // still the result.
    QDialog::done(Accepted);
}

void TForm_Datenbank_Help_Materialien::done(int result)
{
    // The store function is optional. "Close" and Escape both come through here by way of reject.
    if (m_settings.store)
        m_settings.store(m_hideThermalOnly->isChecked(), m_showFunctions->isChecked());
    QDialog::done(result);
}

void TForm_Datenbank_Help_Materialien::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list is read from the database at each showing: a kept instance may have been away while
    // materials were added or deleted elsewhere. The material the user was on stays current.
    if (!m_listLoaded) {
        // At the first showing there is no earlier material to return to.
        LoadList();
    } else {
        // The number has to be read before LoadList, which replaces the list and its current row.
        // A row index would not do, as materials may have been added or removed in between.
        const int32_t current = m_state.SelectedNumber();
        LoadList();
        if (current > 0)
            LocateMaterial(current);
    }
    // The check box is the one place that keeps the wish, so a kept instance shows or hides the
    // panel as the user last left it.
    m_functionPanel->setVisible(m_showFunctions->isChecked());
}

void TForm_Datenbank_Help_Materialien::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize may come before the first load; ArrangeGridColumns returns at once while there are
    // no columns.
    ArrangeGridColumns();
}

void TForm_Datenbank_Help_Materialien::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // A new language: the list's texts are read again.
    if (event->type() == QEvent::LanguageChange && m_listLoaded)
        LoadList();
}

// ---------------------------------------------------------------------------------------------------
// The kept assignment instance

void MaterialBrowserHost::ShowMaterialBrowser(int callerCode)
{
    // The dialog is built at the first call and then kept. Hooks other than the two assignments,
    // and the settings, are taken as they stand at that moment; later changes to them don't reach
    // the instance.
    if (!m_instance) {
        // The assignments go to the callers the host holds when "Assign" is pressed: the component editor
        // and the construction editor install theirs before each showing, while the instance is kept.
        MaterialBrowserHooks forwarded = hooks;
        // The lambda looks up the host's hook when it is called. It captures the host, which owns
        // the instance. An empty hook makes the assignment do nothing.
        forwarded.assignToComponent = [this](const BrowserMaterialChoice& choice) {
            if (hooks.assignToComponent)
                hooks.assignToComponent(choice);
        };
        forwarded.assignToConstruction = [this](const BrowserMaterialChoice& choice) {
            if (hooks.assignToConstruction)
                hooks.assignToConstruction(choice);
        };
        m_instance = std::make_unique<TForm_Datenbank_Help_Materialien>(forwarded, settings, parent);
    }
    // Hiding first makes exec show the dialog anew, so showEvent runs and reads the list again
    // even if the instance was still visible.
    m_instance->hide();
    m_instance->setEnabled(true);
    // The mode must be set before exec, which doesn't return until the dialog is closed.
    m_instance->SetMode(callerCode, true);
    m_instance->exec();
}

MaterialBrowserHost& CurrentMaterialBrowserHost()
{
    return InstalledHost<MaterialBrowserHost>::Current();
}

MaterialBrowserHost* SetMaterialBrowserHost(MaterialBrowserHost* host)
{
    return InstalledHost<MaterialBrowserHost>::Set(host);
}

void ShowMaterialBrowser(int callerCode)
{
    // Lets callers open the browser without knowing the host; whichever host is installed at the
    // time of the call is used.
    CurrentMaterialBrowserHost().ShowMaterialBrowser(callerCode);
}
