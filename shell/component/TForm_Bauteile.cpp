// SPDX-License-Identifier: MIT
#include "TForm_Bauteile.h"

#include "ApplicationShell.h"
#include "AssemblyEditing.h"
#include "BoundEdits.h"
#include "CellEditing.h"
#include "ColorTools.h"
#include "FieldKind.h"
#include "LayerNameLabels.h"
#include "LayerSources.h"
#include "MessageHost.h"
#include "SourceDialogs.h"
#include "SqlHelpers.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TForm_Datenbank_Help_Bauteile.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TForm_MaterialBearbeiten.h"
#include "TInfo.h"
#include "TPQTable.h"
#include "TSchicht.h"
#include "TTabela.h"
#include "TextTranslation.h"
#include "UnitSystem.h"
#include "ValidatingEdits.h"
#include "VelmPictures.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

using namespace assembly;

namespace {

constexpr int32_t kGreyBgr = 8421504;
// Least height of the assembly picture in graph mode and beside the tables [pixels].
constexpr int kGraphPictureHeight = 300;
constexpr int kTablePictureHeight = 150;
// Range of a layer's thickness typed into the layer edit or the layer table, in metres: a field checks and
// tells it in the unit it shows.
constexpr double kMinimumLayerThickness = 1e-9;
constexpr double kMaximumLayerThickness = 1e30;
constexpr int32_t kQuantityLength = 0;
constexpr int32_t kHeatBgr = 6467839;
constexpr int32_t kMoistureBgr = 16502158;
// A table cell's text stands 4 pixels from its left edge and 2 from its right; a pixel for rounding.
constexpr int kCellTextMargins = 7;

// The browser hands the thickness over as it shows it (in IP units when they are current).
MaterialRow ToMaterialRow(const BrowserMaterialChoice& choice)
{
    MaterialRow row;
    row.number = choice.materialNr;
    if (choice.thickness) {
        row.hasThickness = true;
        row.thicknessSI = IsIPUnits() ? ConvertToSI(0, *choice.thickness) : *choice.thickness;
    }
    return row;
}

// A table's heading row grows to hold its tallest heading (captions split into lines at backslashes), one
// font line per line; it never shrinks below its design height.
void FitHeadingRow(TTabela& table)
{
    qsizetype lines = 1;
    // Column 0 is the row-caption column and is not counted by ileSpalten, hence the <=. A heading
    // split into two lines with a font line of 15 pixels needs 2 * 15 + 4 = 34 pixels; a row
    // already that high stays as it is.
    for (int c = 0; c <= table.ileSpalten(); ++c)
        lines = std::max(lines, table.HeadingLines(c).size());
    const int need = int(lines) * QFontMetrics(table.FontTitel()).height() + 4;
    if (need > table.wysTitelZeile())
        table.SetwysTitelZeile(need);
}

QColor MaterialColour(const TSchicht& layer)
{
    const int32_t c = layer.Material.GetLongInt(TDB_Material::fColour);
    return ColorToQColor(c);
}

} // namespace

AssemblyPaintBox::AssemblyPaintBox(TForm_Bauteile& form, QWidget* parent)
    : QWidget(parent)
    , m_form(form)
{
    // Without tracking, Qt sends move events only while a button is held, and the hints that
    // PictureMouseMove shows for a pointer passing over the layers would not appear.
    setMouseTracking(true);
    setObjectName(QStringLiteral("PaintBox_Aufbau"));
}

void AssemblyPaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Painting only copies the finished image. What is on it is made by DrawAssembly, which asks
    // for this paint with update() at its end, so a repaint by the system costs no new layout.
    p.drawImage(0, 0, m_form.Picture());
}

void AssemblyPaintBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bands and layer widths follow the size of the picture.
    m_form.RefreshAssembly();
}

void AssemblyPaintBox::mousePressEvent(QMouseEvent* e)
{
    // The image is drawn at the box's origin, so the event's position is a picture coordinate as
    // it stands. Both the button that went down and the set now held are passed on: a layer drag
    // begins only when the left one is held alone.
    m_form.PictureMouseDown(e->button(), e->buttons(), e->position().toPoint());
}

void AssemblyPaintBox::mouseReleaseEvent(QMouseEvent* e)
{
    m_form.PictureMouseUp(e->position().toPoint());
}

void AssemblyPaintBox::mouseMoveEvent(QMouseEvent* e)
{
    m_form.PictureMouseMove(e->buttons(), e->position().toPoint(), e->globalPosition().toPoint());
}

void AssemblyPaintBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    m_form.PictureDoubleClick(e->position().toPoint());
}

// The page's controls outlive this part of it: a window that goes with the inclination (or any field) in the
// focus takes the focus from the field as it closes, and the field's check, reached through its signals,
// would run on a page already torn down. The page lets go of its controls' signals and of its record first;
// a focus that leaves a field while the page stands is checked as always.
TForm_Bauteile::~TForm_Bauteile()
{
    // findChildren goes down through the whole tree of children, so the fields on the tab pages
    // are reached as well. The null signal and null slot cut each connection that ends at this
    // form, whichever signal it came from.
    for (QObject* control : findChildren<QObject*>())
        disconnect(control, nullptr, this, nullptr);
    // A handler that tests the component and still runs during the teardown finds none and
    // returns.
    m_component = nullptr;
}

TForm_Bauteile::TForm_Bauteile(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(TranslateText(QStringLiteral("Components")));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1);
    // The pages are built before anything that touches their controls: the bands need the paint
    // box's height, and the heading rows are fitted after UnitSystemChanged has put the units into
    // the captions. A page added in between would shift the match with the tree node's children.
    PageControl1->addTab(BuildAssemblyPage(), TranslateText(QStringLiteral("Assembly/Monitor Positions")));
    PageControl1->addTab(
        BuildOrientationPage(), TranslateText(QStringLiteral("Orientation/Inclination/Height")));
    PageControl1->addTab(BuildSurfacePage(), TranslateText(QStringLiteral("Surface Transfer Coeff.")));
    PageControl1->addTab(BuildInitialPage(), TranslateText(QStringLiteral("Initial Conditions")));
    // The shared pictures are 32 px; the marks sit in narrow bands of the assembly picture.
    const auto scaled = [](const QImage& image) {
        return image.scaled(12, 12, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    };
    m_camera = scaled(VelmPictures::Camera());
    m_heat = scaled(VelmPictures::SourceKindPicture(TSource::kHeat));
    m_moisture = scaled(VelmPictures::SourceKindPicture(TSource::kMoisture));
    m_bands = ComputeBands(PaintBox_Aufbau->height(), fontMetrics().height(), false);
    ConnectPageHandlers();
    UnitSystemChanged();
    for (TTabela* table : { Tabela4, Tabela5, Tabela6, tabela1 })
        FitHeadingRow(*table);
    UnbindPages();
    PageControl1->setCurrentIndex(0);
    UpdateLayerButtons();
    // The database, the dialogs and the browsers are reached through these callables.
    // editMaterial, editSources and the two that show a browser are tested for being empty before
    // the call; loadMaterial, askQuestion and readConstruction are used or passed on untested and
    // must stay set.
    loadMaterial = [](TDB_Material& material, int number) { material.LoadFromDB(number); };
    askQuestion = [this](const QString& text) {
        MessageInfo().Reset(this);
        return MessageInfo().Confirm(text);
    };
    readConstruction = [](int number) { return ReadConstructionLayers(number); };
    editSources
        = [](TSchicht& layer, Tlista_TSources& sourcesCopy) { return EditSourceList(sourcesCopy, layer); };
    editMaterial = [this](TBauteil_LSR& component, int layerIndex) {
        return EditLayerMaterials(component.Layers, layerIndex, this);
    };
    showMaterialBrowser = [] { CurrentMaterialBrowserHost().ShowMaterialBrowser(0); };
    showConstructionBrowser = [] { CurrentConstructionBrowserHost().ShowExampleCaseBrowser(); };
    // Each page has a child of the component's tree node at the same position; switching the page selects it.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_component == nullptr)
            return;
        ApplicationShell& shell = Shell();
        const std::vector<TreeNodeHandle> children = shell.Children(m_component->Node);
        // A node that has fewer children than the form has pages leaves the selection in the tree
        // as it is.
        if (index >= 0 && index < int(children.size()))
            shell.SelectNode(children[size_t(index)]);
    });
}

QWidget* TForm_Bauteile::BuildAssemblyPage()
{
    auto* page = new QWidget(PageControl1);
    auto* grid = new QGridLayout(page);

    Panel4 = new QWidget(page);
    auto* edits = new QHBoxLayout(Panel4);
    edits->setContentsMargins(0, 0, 0, 0);
    edits->addWidget(new QLabel(TranslateText(QStringLiteral("Layer Name")), Panel4));
    tedit_typSchichtName = new QLineEdit(Panel4);
    MarkFieldKind(tedit_typSchichtName, PlainFieldKind::FreeText);
    edits->addWidget(tedit_typSchichtName, 3);
    Label7 = new QLabel(TranslateText(QStringLiteral("Thickn. [m]")), Panel4);
    edits->addWidget(Label7);
    edit_dicke = new QLineEdit(Panel4);
    edits->addWidget(edit_dicke, 1);
    grid->addWidget(Panel4, 0, 0);

    PaintBox_Aufbau = new AssemblyPaintBox(*this, page);
    PaintBox_Aufbau->setMinimumSize(560, kGraphPictureHeight);
    // HorizontalExtent takes L and R from the edges of the two edits, so a move or resize of them
    // must lay out the layers again. A child gets no move event when its parent moves, which is
    // why the panel is watched too.
    for (QWidget* edge : std::initializer_list<QWidget*> { Panel4, tedit_typSchichtName, edit_dicke })
        edge->installEventFilter(this);
    grid->addWidget(PaintBox_Aufbau, 1, 0);

    auto* side = new QVBoxLayout;
    auto* mode = new QGroupBox(TranslateText(QStringLiteral("Edit Assembly by:")), page);
    auto* modeLayout = new QHBoxLayout(mode);
    radioGraph = new QRadioButton(TranslateText(QStringLiteral("Graph")), mode);
    radioTable = new QRadioButton(TranslateText(QStringLiteral("Table")), mode);
    radioGraph->setChecked(true);
    modeLayout->addWidget(radioGraph);
    modeLayout->addWidget(radioTable);
    side->addWidget(mode);
    // The grid controls, each under the name of the value it sets.
    auto* gridBox = new QGroupBox(TranslateText(QStringLiteral("Grid")), page);
    auto* gridForm = new QFormLayout(gridBox);
    checkB_GitterAutom = new QComboBox(gridBox);
    for (const QString& item : GridListItems())
        checkB_GitterAutom->addItem(item);
    gridForm->addRow(TranslateText(QStringLiteral("Subdivision")), checkB_GitterAutom);
    ComboBox2 = new QComboBox(gridBox);
    // The position in this list is what is stored as fGridID, so the order may not change.
    // Position 3, the last one, is the one in which the handler of edit_NumEle takes a count.
    for (const char* item : { "Coarse", "Medium", "Fine", "User Defined" })
        ComboBox2->addItem(TranslateText(QLatin1String(item)));
    gridForm->addRow(TranslateText(QStringLiteral("Density")), ComboBox2);
    // A whole number of elements, checked as every whole-number field is: a key or paste that leaves no
    // whole number is refused and told, and the count that stood is kept.
    edit_NumEle = new TVELMEdit(gridBox);
    edit_NumEle->setObjectName(QStringLiteral("edit_NumEle"));
    edit_NumEle->SetEditType(TVELMEdit::etInteger);
    gridForm->addRow(TranslateText(QStringLiteral("Elements")), edit_NumEle);
    side->addWidget(gridBox);
    auto button = [&](const char* caption) {
        auto* b = new QPushButton(TranslateText(QLatin1String(caption)), page);
        side->addWidget(b);
        return b;
    };
    Button_NeuSchicht = button("New Layer");
    Button_Split = button("Duplicate");
    Button_Entfernen = button("Delete");
    Button_Materialdaten = button("Material Data");
    btnSources = button("Sources, Sinks");
    Button1 = button("Material Database");
    Button_Datenbank = button("Example Cases");
    side->addStretch();
    grid->addLayout(side, 0, 1, 3, 1);

    auto* totals = new QHBoxLayout;
    lblThickness = new QLabel(page);
    lblRValue = new QLabel(page);
    lblUValue = new QLabel(page);
    totals->addWidget(lblThickness);
    totals->addWidget(lblRValue);
    totals->addWidget(lblUValue);
    grid->addLayout(totals, 2, 0);
    // Table mode: the tables take the place of the layer edits at the top.
    grid->addWidget(BuildTablePanel(page), 0, 0);

    // The thickness is checked as it is typed, as the layer table's cell checks it: a refused key changes
    // nothing and is told.
    CellEditing& thickness = CellEditing::Of(*edit_dicke);
    thickness.SetKind(CellEditing::Kind::Number);
    thickness.SetCheck([](const QString& text) {
        // The bounds are converted at each check, not once when the field is made, so a switch of
        // the unit system is followed by the next key.
        const auto [minimum, maximum]
            = RangeInCurrentSystem(kQuantityLength, kMinimumLayerThickness, kMaximumLayerThickness);
        return RangeRefusal(ckFloat, minimum, maximum, text);
    });
    // Its entry's end judges an input only begun ("1E", "-"): the thickness that stood comes back. A layer
    // left without a thickness (none, or 0) is the run's to refuse, with its own word, as from the table.
    thickness.SetValueCheck([](const QString& text) {
        const auto [minimum, maximum]
            = RangeInCurrentSystem(kQuantityLength, kMinimumLayerThickness, kMaximumLayerThickness);
        // min() lowers the smallest thickness, 1e-9 in SI, to 0: the range here starts at 0, so
        // that a finished entry of 0 lies inside it while a negative number lies outside.
        return RangeRefusalOfValue(ckFloat, std::min(minimum, 0.0), maximum, text);
    });
    connect(edit_dicke, &QLineEdit::textEdited, this, [this](const QString& text) {
        TSchicht* layer = CurrentLayer();
        if (layer == nullptr || !m_layerEditsBound)
            return;
        // textEdited comes from typing, not from setText, so BindLayerEdits does not land here.
        // The text is stored as typed; RefreshAssembly has it parsed by CheckThickness before the
        // grid is built.
        layer->SetString(TSchicht::fThickness, text);
        RefreshAssembly();
    });
    connect(tedit_typSchichtName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (TSchicht* layer = CurrentLayer()) {
            layer->Material.SetString(TDB_Material::fName, text);
            // A name changes neither the grid nor the widths, so drawing again is enough.
            DrawAssembly();
        }
    });
    connect(radioTable, &QRadioButton::toggled, this, [this](bool on) { SetTableMode(on); });
    connect(checkB_GitterAutom, &QComboBox::activated, this, [this](int position) {
        if (m_component == nullptr)
            return;
        // activated comes only from the user's choice, so the list can be set by code without a
        // second run. The choice is stored first, the grid is built from it by RefreshAssembly,
        // and the tables come last because the choice decides whether they show the automatic or
        // the manual subdivisions.
        ApplyGridChoice(*m_component, position);
        UpdateGridControls();
        RefreshAssembly();
        SyncLayerTables();
    });
    connect(ComboBox2, &QComboBox::activated, this, [this](int position) {
        if (m_component == nullptr)
            return;
        m_component->SetSmallInt(TBauteil_LS::fGridID, int16_t(position));
        UpdateGridControls();
        RefreshAssembly();
    });
    connect(edit_NumEle, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_component == nullptr || ComboBox2->currentIndex() != 3)
            return;
        QString replacement;
        if (!StoreUserGridCount(*m_component, text, replacement))
            return;
        // When StoreUserGridCount hands back another text, the field shows it selected, so that
        // the next key writes over it. setText does not raise textEdited, so this handler is not
        // entered again.
        if (!replacement.isEmpty()) {
            edit_NumEle->setText(replacement);
            edit_NumEle->selectAll();
        }
        RefreshAssembly();
    });
    connect(Button_NeuSchicht, &QPushButton::clicked, this, [this] { NewLayer(); });
    connect(Button_Split, &QPushButton::clicked, this, [this] { DuplicateLayer(); });
    connect(Button_Entfernen, &QPushButton::clicked, this, [this] { DeleteLayer(); });
    connect(btnSources, &QPushButton::clicked, this, [this] { EditSources(); });
    connect(Button_Materialdaten, &QPushButton::clicked, this, [this] {
        if (m_component == nullptr)
            return;
        // Makes PictureMouseDown drop the next press on the picture, once. It is set before the
        // dialog opens, as in PictureDoubleClick.
        m_swallow = true;
        // Only a True answer has the grid built again; the edits and tables below are filled
        // whatever the dialog answers.
        if (editMaterial && editMaterial(*m_component, m_currentIndex))
            RefreshAssembly();
        BindLayerEdits();
        // The material's name may have changed.
        SyncLayerTables();
    });
    connect(Button1, &QPushButton::clicked, this, [this] { OpenMaterialBrowser(); });
    connect(Button_Datenbank, &QPushButton::clicked, this, [this] { OpenConstructionBrowser(); });
    return page;
}

QWidget* TForm_Bauteile::BuildTablePanel(QWidget* page)
{
    Panel2_2 = new QWidget(page);
    Panel2_2->hide();
    auto* layout = new QGridLayout(Panel2_2);
    Tabela4 = new TTabela(Panel2_2);
    Tabela4->SetileZeile(5);
    Tabela4->SetileSpalten(2);
    Tabela4->SetOpisKolumn({ TranslateText(QStringLiteral("No.")),
        TranslateText(QStringLiteral("Layer/Material (from Outside to Inside)")),
        TranslateText(QStringLiteral("Thickn. [m]")) });
    Tabela4->SetszerSpalte(1, 300);
    Tabela4->SetszerSpalte(2, 100);
    layout->addWidget(Tabela4, 0, 0, 1, 2);
    Label15 = new QLabel(Panel2_2);
    layout->addWidget(Label15, 1, 0);
    auto* kind = new QGroupBox(TranslateText(QStringLiteral("Table: Subdivision")), Panel2_2);
    auto* kindLayout = new QHBoxLayout(kind);
    radioSubdivision = new QRadioButton(TranslateText(QStringLiteral("Grid")), kind);
    radioMonitors = new QRadioButton(TranslateText(QStringLiteral("Monitor Positions")), kind);
    radioSubdivision->setChecked(true);
    kindLayout->addWidget(radioSubdivision);
    kindLayout->addWidget(radioMonitors);
    layout->addWidget(kind, 1, 1);
    Tabela5 = new TTabela(Panel2_2);
    Tabela5->SetileZeile(3);
    Tabela5->SetileSpalten(5);
    Tabela5->SetOpisKolumn(
        { TranslateText(QStringLiteral("No.")), TranslateText(QStringLiteral("Thickn. [m]")),
            TranslateText(QStringLiteral("No. of El.")), TranslateText(QStringLiteral("Exp. Factor")),
            TranslateText(QStringLiteral("First El.")) + QStringLiteral("\\[m]"),
            TranslateText(QStringLiteral("Last El.")) + QStringLiteral("\\[m]") });
    Tabela6 = new TTabela(Panel2_2);
    Tabela6->SetileZeile(3);
    Tabela6->SetileSpalten(3);
    Tabela6->SetOpisKolumn(
        { TranslateText(QStringLiteral("No.")), TranslateText(QStringLiteral("In Depth [m]")),
            TranslateText(QStringLiteral("-> Real Depth [m]")), TranslateText(QStringLiteral("Element")) });
    Tabela6->hide();
    layout->addWidget(Tabela5, 2, 0);
    layout->addWidget(Tabela6, 2, 0);
    auto* rowButtons = new QVBoxLayout;
    ButtonUnterteilung_Neu = new QPushButton(TranslateText(QStringLiteral("New")), Panel2_2);
    ButtonUnterteilung_Entfernen = new QPushButton(TranslateText(QStringLiteral("Delete")), Panel2_2);
    Button_Aut_Man
        = new QPushButton(TranslateText(QStringLiteral("Copy Auto. Grid Def. for Manual Editing")), Panel2_2);
    rowButtons->addWidget(ButtonUnterteilung_Neu);
    rowButtons->addSpacing(ButtonUnterteilung_Neu->sizeHint().height() / 2);
    rowButtons->addWidget(ButtonUnterteilung_Entfernen);
    rowButtons->addWidget(Button_Aut_Man);
    rowButtons->addStretch();
    layout->addLayout(rowButtons, 2, 1);
    // The tables take the spare width and the button column keeps one width, so that switching between
    // the grid and the monitor table (tables of different widths) never moves the buttons under the mouse.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 0);
    for (TTabela* t : { Tabela5, Tabela6 }) {
        // The hidden table keeps its room: the cell is as wide as the wider of the two either way.
        QSizePolicy policy = t->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        t->setSizePolicy(policy);
    }
    const int buttonColumn = std::max(kind->sizeHint().width(), Button_Aut_Man->sizeHint().width());
    layout->setColumnMinimumWidth(1, buttonColumn);
    for (TTabela* t : { Tabela4, Tabela5, Tabela6 }) {
        // The tables' own row buttons are switched off: rows are added and deleted by the form's
        // buttons, whose handlers also build the grid again and set the captions.
        for (int k = TTabela::bkNew; k <= TTabela::bkInsert; ++k)
            t->SetButtonShown(k, false);
        // Every row in sight: a squeezed table would cut its rows in half.
        t->setMinimumHeight(t->sizeHint().height());
    }

    Tabela4->OnGetAdres_pC = [](TTabela& t) {
        // The table asks here for the record and field behind a cell. The name belongs to the
        // layer's material and the thickness to the layer itself, so one row writes into two
        // records. A row without a layer leaves the address as it is.
        auto* layer = static_cast<TSchicht*>(t.pEl);
        if (layer == nullptr)
            return;
        if (t.Spalte == 1)
            t.pC = { &layer->Material, TDB_Material::fName };
        else if (t.Spalte == 2)
            t.pC = { layer, TSchicht::fThickness };
    };
    Tabela4->OnGet_koReadOnly = [](TTabela& t) {
        auto* layer = static_cast<TSchicht*>(t.pEl);
        // A locked material protects its name alone; the layer's thickness stays open to editing.
        t.koReadOnly = t.Spalte == 1 && layer != nullptr && layer->Material.IsLocked();
    };
    Tabela4->OnUstawPar_ED = [](TTabela& t) {
        if (t.Spalte == 2)
            t.EditFeld->SetRange(ckFloat, kMinimumLayerThickness, kMaximumLayerThickness, kQuantityLength);
        else
            t.EditFeld->SetRange(ckNone, 0, 0);
    };
    Tabela4->OnZmianaZeile = [this](TTabela& t) {
        if (m_component == nullptr || !m_tableMode)
            return;
        // The row is matched by the identity of its record, not by a row number. The test against
        // m_currentIndex ends the chain: methods that set the index first and then scroll the
        // table to that row cause no second binding here.
        for (int i = 0; i < m_component->Layers.Count(); ++i)
            if (m_component->Layer(i) == t.CurrentRecord() && i != m_currentIndex) {
                m_currentIndex = i;
                BindLayerEdits();
                SyncLayerTables();
                DrawAssembly();
            }
    };
    Tabela4->OnZmianaEdit = [this](TTabela&) {
        RefreshAssembly();
        BindLayerEdits();
        SyncLayerTables();
    };

    Tabela5->OnGetAdres_pC = [](TTabela& t) {
        // Columns 1 to 5 stand for the fields 3 to 7 of a subdivision, so a change in the order of
        // those fields must be followed here.
        if (t.pEl != nullptr && t.Spalte >= 1 && t.Spalte <= 5)
            t.pC = { t.pEl, t.Spalte + 2 };
    };
    // Columns 4 and 5, the sizes of the first and last element, are read-only under either grid;
    // the others open only with the manual one.
    Tabela5->OnGet_koReadOnly = [this](TTabela& t) { t.koReadOnly = t.Spalte >= 4 || AutomaticGrid(); };
    Tabela5->OnUstawPar_ED = [](TTabela& t) {
        if (t.Spalte == 1)
            t.EditFeld->SetRange(ckFloat, 1e-9, 1e30, kQuantityLength);
        else if (t.Spalte == 2)
            t.EditFeld->SetRange(ckInteger, 1, 1000000);
        else if (t.Spalte == 3)
            t.EditFeld->SetRange(ckFloat, 1e-9, 1.5);
        else
            t.EditFeld->SetRange(ckNone, 0, 0);
    };
    Tabela5->OnZmianaEdit = [this](TTabela& t) {
        if (AutomaticGrid())
            return;
        RefreshAssembly();
        // Painted again after the grid is built, so that the read-only columns show the values
        // that belong to the edited row.
        t.PaintRows();
    };
    Tabela5->OnCreate_pEL
        = [](TTabela&) -> std::unique_ptr<TLS_Typ> { return std::make_unique<Tunterteilung>(); };

    Tabela6->OnGetAdres_pC = [](TTabela& t) {
        if (t.pEl != nullptr && t.Spalte >= 1 && t.Spalte <= 3)
            t.pC = { t.pEl, t.Spalte - 1 };
    };
    Tabela6->OnGet_koReadOnly = [](TTabela& t) { t.koReadOnly = t.Spalte != 1; };
    Tabela6->OnUstawPar_ED = [this](TTabela& t) {
        if (t.Spalte != 1) {
            t.EditFeld->SetRange(ckNone, 0, 0);
            return;
        }
        // Within the layer, as the placing takes a depth: the thickness in the unit the table shows. A
        // layer whose thickness does not read places no position at any depth.
        double thickness = 0;
        const TSchicht* layer = CurrentLayer();
        if (layer != nullptr && layer->MonitorDepthLimit(thickness))
            t.EditFeld->SetRange(ckFloat, 0, thickness);
        else
            t.EditFeld->SetRange(ckFloat, 0, 1e30, kQuantityLength);
    };
    Tabela6->OnZmianaEdit = [this](TTabela& t) {
        TSchicht* layer = CurrentLayer();
        if (layer == nullptr)
            return;
        // The two flags tell whether the layer is the first and whether it is the last of the
        // component. The repaint follows the placing, so that the read-only columns show its
        // result.
        layer->PlaceMonitorPositions(m_currentIndex == 0, m_currentIndex == m_component->Layers.Count() - 1);
        DrawAssembly();
        t.PaintRows();
    };
    Tabela6->OnCreate_pEL
        = [](TTabela&) -> std::unique_ptr<TLS_Typ> { return std::make_unique<Tmonitorpos>(); };

    // The two radio buttons exclude each other, so this one signal tells of a change either way.
    connect(radioMonitors, &QRadioButton::toggled, this, [this](bool) { SyncLayerTables(); });
    connect(ButtonUnterteilung_Neu, &QPushButton::clicked, this, [this] { NewTableRow(); });
    connect(ButtonUnterteilung_Entfernen, &QPushButton::clicked, this, [this] { DeleteTableRow(); });
    connect(Button_Aut_Man, &QPushButton::clicked, this, [this] {
        if (m_component == nullptr || !Button_Aut_Man->isEnabled())
            return;
        // The copy is there to be edited: the grid switches to the manual definition, which now shows
        // the copied subdivisions (the automatic ones would otherwise stay on the screen, unchanged).
        CopyAutoGridToManual(*m_component);
        ApplyGridChoice(*m_component, kManualGridPosition);
        // Setting the list by code raises no activated signal, so the steps of that handler are
        // repeated here.
        checkB_GitterAutom->setCurrentIndex(GridChoicePosition(*m_component));
        UpdateGridControls();
        RefreshAssembly();
        SyncLayerTables();
    });
    return Panel2_2;
}

bool TForm_Bauteile::AutomaticGrid() const
{
    return m_component != nullptr && m_component->GetBoolean(TBauteil_LS::fIsAutoGrid);
}

void TForm_Bauteile::SyncLayerTables()
{
    // Each column at least as wide as its heading in the heading's font: the units in the headings change
    // with the unit system ("Thickn. [in]" is wider than "Thickn. [m]").
    for (TTabela* t : { Tabela4, Tabela5, Tabela6 }) {
        const QFontMetrics titles(t->FontTitel());
        // Widths grow and do not shrink here: a heading of 80 pixels asks for 90, and a column
        // already 100 wide keeps its 100.
        for (int c = 1; c <= t->ileSpalten(); ++c)
            for (const QString& line : t->HeadingLines(c))
                t->SetszerSpalte(c, std::max(t->szerSpalte(c), titles.horizontalAdvance(line) + 10));
        // The row-caption column as wide as the copy row's caption, which the table writes 16 pixels high.
        if (t->KopierZeile()) {
            QFont copyFont = t->FontEdit();
            copyFont.setPixelSize(16);
            const int copyWidth = QFontMetrics(copyFont).horizontalAdvance(u' ' + t->OpisKopierZeile()) + 10;
            t->SetszerSpalte(0, std::max(t->szerSpalte(0), copyWidth));
        }
    }
    // The layer names are read whole: the name columns of the assembly table and of the initial water
    // content table as wide as the longest name in the cells' font, bold as in the current row.
    if (m_component != nullptr) {
        for (TTabela* t : { Tabela4, tabela1 }) {
            QFont bold = t->FontEdit();
            bold.setBold(true);
            const QFontMetrics cells(bold);
            // Starting from the present width means that a switch to shorter names leaves the
            // column as wide as it was.
            int need = t->szerSpalte(1);
            for (int i = 0; i < m_component->Layers.Count(); ++i)
                need = std::max(need,
                    cells.horizontalAdvance(m_component->Layer(i)->Material.GetString(TDB_Material::fName))
                        + kCellTextMargins);
            t->SetszerSpalte(1, need);
        }
    }
    TSchicht* layer = CurrentLayer();
    const bool monitors = radioMonitors->isChecked();
    Tabela5->setVisible(!monitors);
    Tabela6->setVisible(monitors);
    Label15->setText(
        TranslateText(monitors ? QStringLiteral("Monitor Positions: ") : QStringLiteral("Subdivision: "))
        + (layer ? layer->Material.GetString(TDB_Material::fName) : QString()));
    if (layer == nullptr) {
        Tabela5->SetDataList(nullptr);
        Tabela6->SetDataList(nullptr);
    } else {
        // The tables are handed pointers into the layer. A list picked here must be let go by
        // UnbindTables before its layer is destroyed.
        TkolUnterteilung_LS& subdivisions
            = AutomaticGrid() ? layer->AutoSubdivisions : layer->ManualSubdivisions;
        for (TTabela* t : { Tabela5, Tabela6 }) {
            const int rows = t == Tabela5 ? subdivisions.Count() : layer->MonitorPositions.Count();
            QStringList captions;
            // Row captions carry the layer's number and the row's, both from 1: the second layer's
            // third row is RowCaption(2, 3). An empty list still gets one caption.
            for (int r = 1; r <= std::max(rows, 1); ++r)
                captions << RowCaption(m_currentIndex + 1, r);
            t->SetOpisZeileAuto(false);
            t->SetOpisZeilen(captions);
        }
        Tabela5->SetDataList(&subdivisions);
        Tabela6->SetDataList(&layer->MonitorPositions);
        Tabela5->PaintRows();
        Tabela6->PaintRows();
    }
    UpdateSubdivisionButtons();
}

void TForm_Bauteile::UpdateSubdivisionButtons()
{
    TSchicht* layer = CurrentLayer();
    const TkolUnterteilung_LS* subdivisions = layer == nullptr
        ? nullptr
        : (AutomaticGrid() ? &layer->AutoSubdivisions : &layer->ManualSubdivisions);
    const RowButtons b
        = SubdivisionButtonStates(layer != nullptr, !AutomaticGrid(), radioMonitors->isChecked(),
            subdivisions ? subdivisions->Count() : 0, layer ? layer->MonitorPositions.Count() : 0);
    ButtonUnterteilung_Neu->setEnabled(b.newRow);
    ButtonUnterteilung_Entfernen->setEnabled(b.removeRow);
    Button_Aut_Man->setEnabled(CopyGridButtonEnabled(
        m_component != nullptr, m_tableMode, radioMonitors->isChecked(), AutomaticGrid()));
}

void TForm_Bauteile::NewTableRow()
{
    TSchicht* layer = CurrentLayer();
    if (layer == nullptr || !ButtonUnterteilung_Neu->isEnabled())
        return;
    if (radioMonitors->isChecked())
        layer->MonitorPositions.Add(std::make_unique<Tmonitorpos>());
    else
        layer->ManualSubdivisions.Add(std::make_unique<Tunterteilung>());
    RefreshAssembly();
    SyncLayerTables();
    // The new row is the last: it becomes current, and the editor of its first cell takes the keys.
    TTabela* table = radioMonitors->isChecked() ? Tabela6 : Tabela5;
    table->ScrollToRow(table->RowCount() - 1);
    table->FocusCellEditor();
}

void TForm_Bauteile::DeleteTableRow()
{
    TSchicht* layer = CurrentLayer();
    if (layer == nullptr || !ButtonUnterteilung_Entfernen->isEnabled())
        return;
    const bool monitors = radioMonitors->isChecked();
    TTabela* table = monitors ? Tabela6 : Tabela5;
    TLista_Typ* list = table->DatenListe();
    const TLS_Typ* current = table->CurrentRecord();
    int index = -1;
    // The row is found by the identity of its record. With no list, or no such record among its
    // items, the index stays -1 and nothing is asked or deleted.
    for (int i = 0; list != nullptr && i < list->Count(); ++i)
        if (list->Item(i) == current)
            index = i;
    if (index < 0)
        return;
    // The question names the row as the table captions it, and a monitor position by its depth too.
    QString what
        = TranslateText(monitors ? QStringLiteral("monitor position") : QStringLiteral("subdivision"))
        + QLatin1Char(' ') + RowCaption(m_currentIndex + 1, index + 1);
    if (monitors)
        what += QStringLiteral(" (") + TranslateText(QStringLiteral("depth")) + QLatin1Char(' ')
            + current->GetString(Tmonitorpos::fDepthInLayer).trimmed() + QLatin1Char(' ')
            + QuantityUnitText(0) + QLatin1Char(')');
    if (!ConfirmDelete(this, what))
        return;
    // From here on `current` points to a deleted record; its depth had to be read for the question
    // above.
    list->Delete(index);
    if (monitors)
        layer->PlaceMonitorPositions(m_currentIndex == 0, m_currentIndex == m_component->Layers.Count() - 1);
    RefreshAssembly();
    SyncLayerTables();
    table->FocusCellEditor();
}

Horizontal TForm_Bauteile::HorizontalExtent() const
{
    const int width = PaintBox_Aufbau->width();
    // In table mode the edits are hidden and not laid out: L keeps its distance from the paint box's left
    // edge and R its distance from the right edge as in the last graph layout, so a resize in table mode
    // still spans the picture.
    if (m_tableMode && !Panel4->isVisible()) {
        // With a left offset of 70 and a right margin of 50, a box 600 wide gives 70 to 550;
        // widened to 800 in table mode it gives 70 to 750.
        const int l = std::max(4, m_leftOffset);
        const int r = std::min(width - 4, width - m_rightMargin);
        return { l, std::max(l + 1, r) };
    }
    // L and R: the left of the name edit and the right of the thickness edit, in paint box coordinates.
    const int left = tedit_typSchichtName->mapTo(this, QPoint(0, 0)).x()
        - PaintBox_Aufbau->mapTo(this, QPoint(0, 0)).x();
    const int right = edit_dicke->mapTo(this, QPoint(edit_dicke->width(), 0)).x()
        - PaintBox_Aufbau->mapTo(this, QPoint(0, 0)).x();
    // Both edges keep 4 pixels from the box's sides where there is room, and R is at least L + 1,
    // so the extent has a width above zero however narrow the form is.
    const int l = std::max(4, left);
    const int r = std::max(l + 1, std::min(width - 4, right));
    // Stored although the method is const: table mode reads these two when the edits are hidden.
    m_leftOffset = l;
    m_rightMargin = width - r;
    return { l, r };
}

TSchicht* TForm_Bauteile::CurrentLayer() const
{
    // A null result stands for a missing component too, so a caller that has tested the layer may
    // use m_component afterwards.
    return m_component == nullptr ? nullptr : m_component->Layer(m_currentIndex);
}

void TForm_Bauteile::UnbindTables()
{
    // The tables hold plain pointers into the layers. This has to run before layers are deleted or
    // replaced and before the component changes; AfterLayerOperation, LoadComponent and showEvent
    // do the binding again.
    for (TTabela* t : { Tabela4, Tabela5, Tabela6, tabela1 })
        t->SetDataList(nullptr);
}

void TForm_Bauteile::SetComponent(TBauteil_LSR* component)
{
    // The old component is let go of before the pointer changes, while its layers are still the
    // ones the tables point to.
    UnbindTables();
    UnbindPages();
    m_component = component;
    // A component bound while the form was hidden replaces the one it let go of when it was hidden.
    m_remembered = nullptr;
    m_currentIndex = 0;
    // The lookup lists may have been loaded since the last showing.
    FillLookupLists();
    LoadComponent();
    ShowClimateFileData();
    if (m_component != nullptr) {
        SetExplRadGUI();
        UpdateEmissivityPlaceholder();
    }
    UpdateHeatTransferCaptions();
}

void TForm_Bauteile::LoadComponent()
{
    m_currentIndex = 0;
    if (m_component == nullptr) {
        UnbindPages();
        m_layers.clear();
        DrawAssembly();
        UpdateLayerButtons();
        return;
    }
    LoadRainInputs();
    // The grid is built first: the subdivision table filled by SyncLayerTables shows lists that
    // belong to it, and the count shown by UpdateGridControls is read from the component
    // afterwards.
    RefreshAssembly();
    UpdateLayerButtons();
    BindLayerEdits();
    checkB_GitterAutom->setCurrentIndex(GridChoicePosition(*m_component));
    UpdateGridControls();
    Tabela4->SetDataList(m_tableMode ? &m_component->Layers : nullptr);
    SyncLayerTables();
    LoadPages();
}

void TForm_Bauteile::UpdateGridControls()
{
    if (m_component == nullptr)
        return;
    const bool automatic = m_component->GetBoolean(TBauteil_LS::fIsAutoGrid);
    ComboBox2->setEnabled(automatic);
    edit_NumEle->setEnabled(automatic);
    const GridCountView view = SyncGridCount(*m_component);
    ComboBox2->setCurrentIndex(view.position);
    edit_NumEle->setText(view.countText);
    edit_NumEle->SetReadOnly(view.readOnly);
}

void TForm_Bauteile::BindLayerEdits()
{
    TSchicht* layer = CurrentLayer();
    // While the flag is down the thickness handler ignores its field, so no text put in here can
    // be written back to a layer.
    m_layerEditsBound = false;
    edit_dicke->setText(layer ? layer->GetString(TSchicht::fThickness) : QString());
    tedit_typSchichtName->setText(layer ? layer->Material.GetString(TDB_Material::fName) : QString());
    tedit_typSchichtName->setEnabled(layer != nullptr && !layer->Material.IsLocked());
    m_layerEditsBound = true;
}

void TForm_Bauteile::UpdateLayerButtons()
{
    const LayerButtons b
        = LayerButtonStates(m_component != nullptr, m_component ? m_component->Layers.Count() : 0);
    Button_NeuSchicht->setEnabled(b.newLayer);
    Button_Split->setEnabled(b.duplicate);
    Button_Entfernen->setEnabled(b.remove);
}

void TForm_Bauteile::SetCurrentLayer(int index)
{
    if (m_component == nullptr || index < 0 || index >= m_component->Layers.Count())
        return;
    // The index is set before the rest, since the edits, the tables and the picture each ask
    // CurrentLayer or m_currentIndex. The choice of a layer does not touch the grid, so the
    // picture is drawn again without building it.
    m_currentIndex = index;
    BindLayerEdits();
    SyncLayerTables();
    DrawAssembly();
}

void TForm_Bauteile::SetTableMode(bool on)
{
    if (m_tableMode == on)
        return;
    // Has to come before m_tableMode changes: once the edits are hidden, their edges can no longer
    // be measured.
    HorizontalExtent(); // keeps the graph extents for table mode
    m_tableMode = on;
    // Checking the button from code raises toggled, which calls this method again; m_tableMode is
    // already set, so that call ends at the first test.
    radioTable->setChecked(on);
    Panel4->setVisible(!on);
    Panel2_2->setVisible(on);
    // Beside the tables the picture is a strip of the layers: it gives up height, so that every row of the
    // tables stays in sight on a screen of ordinary height.
    PaintBox_Aufbau->setMinimumHeight(on ? kTablePictureHeight : kGraphPictureHeight);
    Tabela4->SetDataList(on && m_component ? &m_component->Layers : nullptr);
    if (on && m_component != nullptr)
        Tabela4->ScrollToRow(m_currentIndex);
    if (m_component != nullptr)
        RefreshAssembly();
    SyncLayerTables();
}

// The full way from the layers' texts to the picture: parse the thicknesses, build the grid, lay
// the layers out between L and R, draw. Changes to a thickness, the layers, the grid choice or the
// box's size need it; where only names, marks or the current layer change, DrawAssembly alone will
// do.
void TForm_Bauteile::RefreshAssembly()
{
    if (m_component != nullptr) {
        // The grid works on the parsed thicknesses; parse them first so an edited text takes effect.
        for (int i = 0; i < m_component->Layers.Count(); ++i)
            m_component->Layer(i)->CheckThickness();
        BuildGrid(*m_component);
    }
    const Horizontal h = HorizontalExtent();
    std::vector<LayerInput> inputs;
    if (m_component != nullptr) {
        for (int i = 0; i < m_component->Layers.Count(); ++i) {
            const TSchicht* layer = m_component->Layer(i);
            LayerInput in { layer->ThicknessValid, layer->ThicknessValue, {} };
            for (int k = 0; k < layer->Elements.Count(); ++k)
                in.elementSizes.push_back(layer->Elements.At(k)->Size);
            inputs.push_back(std::move(in));
        }
    }
    m_layers = LayoutLayers(inputs, h);
    // Kept for eventFilter, which compares it with the present extent and lays the layers out
    // again only when an edge has moved.
    m_layersExtent = h;
    DrawAssembly();
}

bool TForm_Bauteile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit1 && edit1 != nullptr) {
        // Left for another window or a menu, the inclination's entry goes on when the user comes back.
        if (event->type() == QEvent::FocusOut) {
            // The reason tells a change of window or an opened menu from a step to another field;
            // the flag is kept until the focus returns.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            m_inclinationLeftForWindow
                = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        } else if (event->type() == QEvent::FocusIn) {
            m_inclinationLeftForWindow = false;
        }
        return QWidget::eventFilter(watched, event);
    }
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !m_tableMode
        && PaintBox_Aufbau != nullptr) {
        const Horizontal h = HorizontalExtent();
        if (h.left != m_layersExtent.left || h.right != m_layersExtent.right)
            RefreshAssembly();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm_Bauteile::DrawAssembly()
{
    const QSize size = PaintBox_Aufbau->size();
    // Computed at each drawing, since the height, the font and the mode may have changed;
    // FitNamesUnderStrip then corrects the result and must follow. The hit tests of the mouse
    // handlers read m_bands too, so they match the picture drawn last.
    m_bands = ComputeBands(size.height(), fontMetrics().height(), m_tableMode);
    assembly::FitNamesUnderStrip(m_bands, size.height(), fontMetrics(), m_tableMode);
    m_picture = QImage(size, QImage::Format_RGB32);
    m_picture.fill(PaintBox_Aufbau->palette().color(QPalette::Window));
    // Emptied with the picture, so that the list holds just the texts now on it.
    m_drawnTexts.clear();
    // Between a change of the layer list and the next layout the two counts can differ. Nothing
    // but the background is drawn then, as the indexes into m_layers below rely on one extent per
    // layer.
    if (m_component != nullptr && m_layers.size() == size_t(m_component->Layers.Count())) {
        QPainter p(&m_picture);
        p.setFont(font());
        // Texts are drawn on a baseline and recorded with the room their font gives them.
        const auto drawText = [&](int x, int baseline, const QString& text) {
            if (text.isEmpty())
                return;
            p.drawText(x, baseline, text);
            const QFontMetrics& m = p.fontMetrics();
            // With baseline 20, ascent 12 and descent 3 the recorded rectangle starts at y 8 and
            // is 15 high.
            m_drawnTexts.push_back(
                { QRect(x, baseline - m.ascent(), m.horizontalAdvance(text), m.ascent() + m.descent()),
                    text });
        };
        const Horizontal h = HorizontalExtent();
        const Bands& b = m_bands;
        const int third = b.StripThird();
        const bool gridShown = m_component->ElementCount > 0 && m_component->GridValid;
        const int n = m_component->Layers.Count();
        auto tick = [&](int x) { p.drawLine(x, b.tickY - 4, x, b.tickY + 4); };
        p.setPen(Qt::gray);
        // The left edge gets its tick here and the loop adds one at the right of each layer, so n
        // layers have n + 1 ticks.
        tick(h.left);

        auto frameStrip = [&](int left, int right, int top, int bottom, QColor fill) {
            p.setPen(Qt::black);
            p.setBrush(fill);
            p.drawRect(left, top, right - left, bottom - top);
            // The second frame marks off the middle third. From a top of 100 to a bottom of 160
            // with a third of 20 it runs from 120 to 140, leaving a band for the marks above and
            // one for the moisture bars below.
            p.drawRect(left, top + third, right - left, bottom - top - 2 * third);
        };
        // `full` chooses the coordinates: those of the layer stretched over the whole width for
        // the detail band, or those in the layer's own place for the strip. `unit` is a third of
        // the band in question.
        auto drawSources = [&](const TSchicht& layer, int layerIndex, int top, bool full, int unit) {
            const auto& els = m_layers[size_t(layerIndex)].elements;
            for (int s = 0; s < layer.Sources.Count(); ++s) {
                const TSource* src = layer.Sources.At(s);
                const int a = src->FirstElementInLayer;
                const int z = src->LastElementInLayer;
                // Element numbers that do not fit the present layout are skipped before they index
                // els, as are sources marked as not valid.
                if (!src->Valid || a < 0 || z < a || z >= int(els.size()))
                    continue;
                int x1 = full ? els[size_t(a)].fullLeft : els[size_t(a)].left;
                int x2 = full ? els[size_t(z)].fullRight : els[size_t(z)].right;
                // In the component's first element a bar starts at the element's centre, and in
                // its last one it ends there; elsewhere bars run from edge to edge.
                if (a == 0 && layerIndex == 0)
                    x1 = full ? els[0].fullCentre : els[0].centre;
                if (z == int(els.size()) - 1 && layerIndex == n - 1)
                    x2 = full ? els[size_t(z)].fullCentre : els[size_t(z)].centre;
                if (x2 <= x1)
                    continue;
                const int kind = src->Kind();
                // An air-change source carries heat and moisture: both bars.
                for (int bar = 0; bar < 2; ++bar) {
                    if ((bar == 0 && kind == TSource::kMoisture) || (bar == 1 && kind == TSource::kHeat))
                        continue;
                    // With top 100 and unit 20 the heat bar's band starts at 120 and the moisture
                    // bar's at 140. The bar lies 5 below that and is 100 / 6 - 5 = 11 high in
                    // whole numbers, so the heat bar covers 125 to 136.
                    const int offset = top + unit + bar * unit;
                    p.setPen(Qt::NoPen);
                    p.setBrush(ColorToQColor(bar == 0 ? kHeatBgr : kMoistureBgr));
                    p.drawRect(x1, offset + unit / 4, x2 - x1, 5 * unit / 6 - unit / 4);
                    const QImage& pic = bar == 0 ? m_heat : m_moisture;
                    p.drawImage((x1 + x2) / 2 - pic.width() / 2, offset + 3, pic);
                }
            }
        };

        QStringList names;
        for (int i = 0; i < n; ++i)
            names.append(m_component->Layer(i)->Material.GetString(TDB_Material::fName));
        const std::vector<assembly::LayerNameLabel> labels
            = assembly::PlaceLayerNames(m_layers, names, p.fontMetrics());
        for (int i = 0; i < n; ++i) {
            const TSchicht& layer = *m_component->Layer(i);
            const LayerExtent& e = m_layers[size_t(i)];
            const QColor colour = MaterialColour(layer);
            if (!m_tableMode)
                p.fillRect(e.left, b.rowTop, e.width, b.rowBottom - b.rowTop, colour);
            // Table mode shows the strip even without a valid grid, as no row of layers is filled
            // there; in graph mode the strip waits for the grid.
            if (gridShown || m_tableMode)
                frameStrip(e.left, e.right, b.stripTop, b.stripBottom, colour);
            p.setPen(Qt::gray);
            tick(e.right);
            drawText(labels[size_t(i)].left, b.nameBaseline, labels[size_t(i)].text);
        }
        if (!m_tableMode) {
            p.setPen(Qt::black);
            const SideLabels sides = PlaceSideTexts(TranslateText(QStringLiteral("Exterior (Left Side)")),
                TranslateText(QStringLiteral("Interior (Right Side)")), h, p.fontMetrics());
            drawText(sides.exterior.left, p.fontMetrics().ascent(), sides.exterior.text);
            drawText(sides.interior.left, p.fontMetrics().ascent(), sides.interior.text);
            // The frame comes after the loop, so that no neighbour's fill covers it. White above
            // and at the left with black below and at the right makes the current layer look
            // raised; the width less 1 keeps the right line inside the layer.
            const LayerExtent& cur = m_layers[size_t(m_currentIndex)];
            const QRect r(cur.left, b.rowTop, cur.width - 1, b.rowBottom - b.rowTop - 1);
            p.setPen(Qt::white);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(Qt::black);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            // Only the frame: the layer keeps the fill of its own material.
            p.setPen(Qt::gray);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(1, 1, -1, -1));
        }
        if (gridShown) {
            if (!m_tableMode) {
                const LayerExtent& cur = m_layers[size_t(m_currentIndex)];
                p.setPen(Qt::gray);
                p.setBrush(Qt::NoBrush);
                // A trapezium from the current layer's edges in the strip out to L and R at the
                // detail band: it ties the layer to its enlarged view.
                p.drawPolygon(QPolygon({ QPoint(cur.left, b.stripBottom), QPoint(cur.right, b.stripBottom),
                    QPoint(h.right, b.detailTop), QPoint(h.left, b.detailTop) }));
            }
            QString error;
            // Has to run before drawSources, which reads the sources' validity and element ranges.
            // Its error text is not shown by the drawing; a source that is not valid is left out
            // there.
            BuildSourceData(m_component->Layers, false, error);
            for (int i = 0; i < n; ++i) {
                const TSchicht& layer = *m_component->Layer(i);
                const LayerExtent& e = m_layers[size_t(i)];
                // The grid's lines in light gray on a gray material, where gray lines would not show.
                const int32_t bgr = layer.Material.GetLongInt(TDB_Material::fColour);
                const QColor lines = bgr == kGreyBgr ? QColor(Qt::lightGray) : QColor(Qt::gray);
                p.setPen(lines);
                p.drawLine(e.left, b.stripTop, e.right, b.stripTop);
                for (size_t k = 0; k < e.elements.size(); ++k) {
                    const ElementExtent& el = e.elements[k];
                    // The last element has no line of its own: its right edge is the layer's,
                    // drawn by the frame.
                    if (k + 1 < e.elements.size()) {
                        p.setPen(lines);
                        p.drawLine(el.right, b.stripTop, el.right, b.stripBottom);
                    }
                    const TunterteilungEl* flags = layer.Elements.At(int(k));
                    if (flags
                        && (flags->GetBoolean(TunterteilungEl::fHasMonitorPosition)
                            || flags->GetBoolean(TunterteilungEl::fIsFirstLastElement))) {
                        p.setPen(Qt::black);
                        p.drawLine(el.centre, b.stripTop, el.centre, b.stripTop + 10);
                        p.drawImage(el.centre - m_camera.width() / 2, b.stripTop + 2, m_camera);
                    }
                }
                // After the grid lines, so that the bars and their pictures lie on top of them.
                drawSources(layer, i, b.stripTop, false, third);
            }
            if (!m_tableMode) {
                const TSchicht& layer = *CurrentLayer();
                const LayerExtent& cur = m_layers[size_t(m_currentIndex)];
                const QColor colour = MaterialColour(layer);
                const int dThird = b.DetailThird();
                p.setPen(Qt::black);
                p.setBrush(colour);
                p.drawRect(h.left, b.detailTop, h.Width(), b.detailBottom - b.detailTop);
                p.drawRect(
                    h.left, b.detailTop + dThird, h.Width(), b.detailBottom - b.detailTop - 2 * dThird);
                for (size_t k = 0; k < cur.elements.size(); ++k) {
                    const ElementExtent& el = cur.elements[k];
                    if (k + 1 < cur.elements.size()) {
                        p.setPen(Qt::gray);
                        p.drawLine(el.fullRight, b.detailTop, el.fullRight, b.detailBottom);
                    }
                    const TunterteilungEl* flags = layer.Elements.At(int(k));
                    if (flags
                        && (flags->GetBoolean(TunterteilungEl::fHasMonitorPosition)
                            || flags->GetBoolean(TunterteilungEl::fIsFirstLastElement))) {
                        // The mark is a ring: a light gray disc of radius 7 with one of radius 4
                        // in the layer's colour on top, in the middle of the band's upper third.
                        const QPoint c(el.fullCentre, b.detailTop + dThird / 2);
                        p.setPen(Qt::NoPen);
                        p.setBrush(QColor(Qt::lightGray));
                        p.drawEllipse(c, 7, 7);
                        p.setBrush(colour);
                        p.drawEllipse(c, 4, 4);
                    }
                }
                // The detail band's bars use its own thirds.
                drawSources(layer, m_currentIndex, b.detailTop, true, dThird);
            }
        }
    }
    // The box still shows the former picture until this asks for a paint event.
    PaintBox_Aufbau->update();
    if (m_component != nullptr) {
        const ComponentTotalsTexts totals = ComponentTotalsText(*m_component, 0.8);
        lblThickness->setText(
            TranslateText(QStringLiteral("Thickness")) + QStringLiteral(": ") + totals.thickness);
        lblUValue->setText(TranslateText(QStringLiteral("U-Value")) + QStringLiteral(": ") + totals.uValue);
        lblRValue->setText(
            TranslateText(QStringLiteral("R-Value")) + QStringLiteral(": ") + totals.resistance);
    }
}

QString TForm_Bauteile::HintAt(Qt::MouseButtons buttons, QPoint pos) const
{
    if (m_component == nullptr || m_tableMode)
        return {};
    const Horizontal h = HorizontalExtent();
    const int layer = LayerAt(m_layers, m_bands, h, pos.x(), pos.y());
    const int n = m_component->Layers.Count();
    if (layer >= 0) {
        const TDB_Material& m = m_component->Layer(layer)->Material;
        const QString name = m.GetString(TDB_Material::fName);
        // During a drag the hint names the layer that is being moved, not the one under the
        // pointer: the press made it the current one. With a single layer there is nothing to
        // move, and the material's data are shown instead.
        if (m_dragging && (buttons & Qt::LeftButton) && n >= 2)
            return QStringLiteral("<=> ") + CurrentLayer()->Material.GetString(TDB_Material::fName);
        if (buttons == Qt::NoButton)
            return name;
        if ((buttons & Qt::RightButton) || n < 2) {
            static const char* const kPatterns[] = { "Bulk density %s", "Porosity %s", "Heat capacity %s",
                "Thermal conductivity %s", "Diff.Res.Factor %s" };
            QString text = name;
            // q serves as the quantity whose unit is asked and as the material field that is read,
            // while the patterns count from 0: q = 1 takes kPatterns[0], the bulk density.
            for (int q = 1; q <= 5; ++q)
                text += u'\n'
                    + TranslateFormat(QLatin1String(kPatterns[q - 1]),
                        QStringLiteral("[") + PQUnitText(q, GetUnitSystem(), false) + QStringLiteral("]: "))
                    + m.GetString(q);
            return text;
        }
        return name;
    }
    const QString current = QStringLiteral(" (") + CurrentLayer()->Material.GetString(TDB_Material::fName)
        + QStringLiteral(")");
    // Away from the layers the hints speak of the current layer, since the marks and bars of the
    // detail band are its own. The element marks are asked before the source bands.
    if (ElementAt(m_layers, m_currentIndex, m_bands, h, m_component->ElementCount, pos.x(), pos.y()) >= 0)
        return TranslateText(QStringLiteral("Monitor Positions")) + current;
    switch (SourceBandAt(m_bands, h, m_component->ElementCount, pos.x(), pos.y())) {
    case SourceBand::Heat:
        return TranslateText(QStringLiteral("Heat Sources")) + current;
    case SourceBand::Moisture:
        return TranslateText(QStringLiteral("Moisture Sources")) + current;
    case SourceBand::None:
        break;
    }
    return {};
}

void TForm_Bauteile::PictureMouseMove(Qt::MouseButtons buttons, QPoint pos, QPoint globalPos)
{
    if (m_component == nullptr || m_tableMode)
        return;
    m_overLayer = LayerAt(m_layers, m_bands, HorizontalExtent(), pos.x(), pos.y()) >= 0;
    const QString hint = HintAt(buttons, pos);
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, hint, PaintBox_Aufbau);
}

void TForm_Bauteile::PictureMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos)
{
    if (m_component == nullptr)
        return;
    // The flag is cleared by the press it drops, so the one after that works again. The test
    // stands first, so that the dropped press neither selects a layer nor opens a dialog.
    if (m_swallow) {
        m_swallow = false;
        return;
    }
    const Horizontal h = HorizontalExtent();
    const int layer = LayerAt(m_layers, m_bands, h, pos.x(), pos.y());
    if (layer >= 0) {
        // Only the left button held alone starts a drag. The pressed layer becomes current at
        // once, which gives PictureMouseUp its starting position in m_currentIndex.
        if (button == Qt::LeftButton && buttons == Qt::LeftButton) {
            m_dragging = true;
            if (layer != m_currentIndex)
                SetCurrentLayer(layer);
        }
    } else if (!m_tableMode) {
        const int element
            = ElementAt(m_layers, m_currentIndex, m_bands, h, m_component->ElementCount, pos.x(), pos.y());
        if (element >= 0) {
            const ElementExtent& el = m_layers[size_t(m_currentIndex)].elements[size_t(element)];
            // The layout stays as it is, so drawing again is enough to show the mark come or go.
            ToggleMonitorPosition(*CurrentLayer(), element, el.depthCentre);
            DrawAssembly();
        }
    }
    if (SourceBandAt(m_bands, h, m_component->ElementCount, pos.x(), pos.y()) != SourceBand::None)
        EditSources();
}

void TForm_Bauteile::PictureMouseUp(QPoint pos)
{
    if (m_component != nullptr && m_dragging) {
        const int layer = LayerAt(m_layers, m_bands, HorizontalExtent(), pos.x(), pos.y());
        // A release outside the layers, or on the layer where the drag began, moves nothing.
        // Dragging layer 0 onto layer 2 calls MoveLayer with 0 and 2, and the current index
        // follows to 2, so that the moved layer stays current.
        if (layer >= 0 && layer != m_currentIndex && MoveLayer(*m_component, m_currentIndex, layer)) {
            m_currentIndex = layer;
            RefreshAssembly();
            BindLayerEdits();
            SyncLayerTables();
        }
    }
    // Reset whatever came of the release, so that a later move with the button held does not count
    // as a drag.
    m_dragging = false;
}

void TForm_Bauteile::PictureDoubleClick(QPoint pos)
{
    if (m_component == nullptr || LayerAt(m_layers, m_bands, HorizontalExtent(), pos.x(), pos.y()) < 0)
        return;
    m_swallow = true;
    // The press that opens a left double click has as a rule already made the layer under it
    // current, so m_currentIndex is the layer to edit.
    if (editMaterial && editMaterial(*m_component, m_currentIndex))
        RefreshAssembly();
    BindLayerEdits();
    SyncLayerTables();
}

// The common end of adding, duplicating and deleting a layer. The caller has a component and has
// set m_currentIndex to a layer that exists; this then builds the grid, sets the buttons and binds
// the tables to the changed list again, which DeleteLayer had unbound.
void TForm_Bauteile::AfterLayerOperation()
{
    RefreshAssembly();
    UpdateLayerButtons();
    tabela1->SetDataList(&m_component->Layers);
    if (m_tableMode) {
        Tabela4->SetDataList(&m_component->Layers);
        Tabela4->ScrollToRow(m_currentIndex);
    }
    BindLayerEdits();
    SyncLayerTables();
    // As after a row command of the other tables, the editor of the current layer's row takes the keys.
    if (m_tableMode)
        Tabela4->FocusCellEditor();
}

void TForm_Bauteile::OpenMaterialBrowser()
{
    if (m_component == nullptr || !showMaterialBrowser)
        return;
    // The kept browser calls back into this form while it is shown for it, whoever shows it; the hook is
    // taken away again when it closes, so no browser holds on to the form.
    MaterialBrowserHost& host = CurrentMaterialBrowserHost();
    host.hooks.assignToComponent
        = [this](const BrowserMaterialChoice& choice) { AssignMaterialFromDatabase(ToMaterialRow(choice)); };
    // The guard runs on each way out, an exception included. It fits a browser that stays open for
    // the length of the call below: after that call the hook is gone.
    const auto restore = qScopeGuard([&host] { host.hooks.assignToComponent = nullptr; });
    showMaterialBrowser();
}

void TForm_Bauteile::OpenConstructionBrowser()
{
    if (m_component == nullptr || !showConstructionBrowser)
        return;
    ConstructionBrowserHost& host = CurrentConstructionBrowserHost();
    host.assignConstruction
        = [this](int32_t number, const QString& name) { AssignConstructionFromDatabase(number, name); };
    const auto restore = qScopeGuard([&host] { host.assignConstruction = nullptr; });
    showConstructionBrowser();
}

void TForm_Bauteile::AssignMaterialFromDatabase(const MaterialRow& row)
{
    TSchicht* layer = CurrentLayer();
    if (layer == nullptr)
        return;
    try {
        // Only a DatabaseError is answered here, with a message and an early return that skips the
        // refresh; other exceptions go on to the caller.
        AssignMaterial(*layer, row, loadMaterial, askQuestion);
    } catch (const DatabaseError& error) {
        // The layer keeps its material.
        ShowMessageBox(this,
            TranslateFormat(
                QStringLiteral("Material %s cannot be read from the database:"), QString::number(row.number))
                + u'\n' + error.Text(),
            TranslateText(QStringLiteral("Error")), MessageStyle::Ok | MessageStyle::IconError);
        return;
    }
    // The grid once for the new material, then every view that shows the layer: picture, edits, the
    // layer and subdivision tables and the initial conditions.
    RefreshAssembly();
    BindLayerEdits();
    if (m_tableMode)
        Tabela4->PaintRows();
    tabela1->PaintRows();
    SyncLayerTables();
}

void TForm_Bauteile::AssignConstructionFromDatabase(int constructionNumber, const QString& name)
{
    if (m_component == nullptr)
        return;
    // The tables point into the layers about to be replaced.
    UnbindTables();
    AssignConstruction(*m_component, name, readConstruction(constructionNumber), loadMaterial);
    // An index into the former layers may lie beyond the new ones. LoadComponent then fills the
    // form from the new layers.
    m_currentIndex = 0;
    LoadComponent();
}

void TForm_Bauteile::NewLayer()
{
    if (m_component == nullptr || m_component->Layers.Count() >= kLayerLimit)
        return;
    // Layers are numbered from 1 and indexed from 0: the fourth layer is made with 4 and becomes
    // current with index 3.
    m_component->Layers.Add(std::make_unique<TSchicht>(m_component->Layers.Count() + 1));
    m_currentIndex = m_component->Layers.Count() - 1;
    AfterLayerOperation();
}

void TForm_Bauteile::DuplicateLayer()
{
    TSchicht* current = CurrentLayer();
    if (current == nullptr || m_component->Layers.Count() >= kLayerLimit)
        return;
    auto copy = std::make_unique<TSchicht>(m_currentIndex + 1);
    // A copy of the layer first, then the parts that shall not be doubled are taken out: the
    // monitor positions and the sources stay with the original.
    current->KopiujNaP(*copy);
    // A locked material keeps its name, so its copy gets no "(Copy)" mark.
    if (!copy->Material.IsLocked())
        copy->Material.SetString(TDB_Material::fName,
            copy->Material.GetString(TDB_Material::fName) + QStringLiteral(" (")
                + TranslateText(QStringLiteral("Copy")) + u')');
    copy->MonitorPositions.ClearItems();
    copy->Sources.ClearItems();
    // The copy goes in right after its original and becomes current: duplicating index 1 puts it
    // at 2.
    m_component->Layers.Insert(m_currentIndex + 1, std::move(copy));
    ++m_currentIndex;
    AfterLayerOperation();
}

void TForm_Bauteile::DeleteLayer()
{
    // The last remaining layer cannot be deleted, which leaves m_currentIndex a layer to stand on.
    if (m_component == nullptr || m_component->Layers.Count() <= 1)
        return;
    if (!ConfirmDelete(this, TranslateText(QStringLiteral("this layer "))))
        return;
    // After the question, so that a refusal leaves the tables as they are, and before the
    // deletion, which destroys a layer they point to.
    UnbindTables();
    m_component->Layers.Delete(m_currentIndex);
    // Deleting the last of three layers, index 2, gives min(2, 1) = 1; deleting the first leaves
    // 0, now the layer that came after it.
    m_currentIndex = std::min(m_currentIndex, m_component->Layers.Count() - 1);
    AfterLayerOperation();
}

void TForm_Bauteile::EditSources()
{
    TSchicht* layer = CurrentLayer();
    if (layer == nullptr || !editSources)
        return;
    // The dialog edits a copy; the layer takes it only when the dialog answers True.
    Tlista_TSources copy(QStringLiteral("Sources"), QStringLiteral("Source"));
    layer->Sources.CopyTo(copy);
    if (editSources(*layer, copy)) {
        copy.CopyTo(layer->Sources);
        // DrawAssembly has the source data built anew when the grid is shown, so no new grid is
        // needed.
        DrawAssembly();
    }
}

void TForm_Bauteile::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Change events can come while the constructor still runs, before the controls exist.
    if (event->type() != QEvent::LanguageChange || PaintBox_Aufbau == nullptr)
        return;
    // A new language: the captions with units, the lists and the "(from File)" text are made again, and
    // the picture is drawn anew in the form's font.
    m_fromFileText = TranslateText(QStringLiteral("(from File)"));
    // The remembered unit system is made void, so that UnitSystemChanged writes the captions again
    // although the system is the same. The heading rows come after it, as new captions may have
    // more lines.
    m_appliedUnitSystem = -1;
    UnitSystemChanged();
    for (TTabela* table : { Tabela4, Tabela5, Tabela6, tabela1 })
        FitHeadingRow(*table);
    if (m_component != nullptr)
        LoadPages();
    DrawAssembly();
}

void TForm_Bauteile::hideEvent(QHideEvent* event)
{
    // The order matters: the tables and pages let go while the component is still set, and then it
    // is put aside in m_remembered. With m_component null, the handlers that test it do nothing
    // while the form is hidden.
    UnbindTables();
    UnbindPages();
    m_remembered = m_component;
    m_component = nullptr;
    QWidget::hideEvent(event);
}

void TForm_Bauteile::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Set only when the form was hidden with a component and SetComponent has not been called
    // since, as that clears it. The tables and pages released by hideEvent are then filled again,
    // and m_currentIndex still names the layer from before.
    if (m_remembered != nullptr) {
        m_component = m_remembered;
        m_remembered = nullptr;
        if (m_tableMode)
            Tabela4->SetDataList(&m_component->Layers);
        SyncLayerTables();
        LoadRainInputs();
        LoadPages();
    }
}
