// SPDX-License-Identifier: MIT
// The construction browser.
#include "TForm_Datenbank_Help_Bauteile.h"

#include "BrowserPainting.h"
#include "ColorTools.h"
#include "DBLookups.h"
#include "DatabaseEditorControls.h"
#include "TForm_DB_BTBearbeiten.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TForm_Datenbank_Kataloge.h"
#include "TPersistentForm.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Rows of the construction list: alternate rows in the list colour, the text 2 pixels from the left.
class ConstructionListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the cell without calling the base class, so the display text is the only content that
    // appears; an icon, check mark or font given by the model would have no effect.
    // PaintListRowBackground fills the background first and reports whether the row is selected,
    // which decides the text colour.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = PaintListRowBackground(*painter, option, index);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
            index.data(Qt::DisplayRole).toString());
    }
};

// The title row: the caption centred at a quarter of the cell height.
class TitleHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    // Replaces the style's own drawing of a section, so sort arrows or hover effects would have to
    // be drawn here too. The text box starts at a quarter of the height and is one font line tall:
    // a section 40 high at top 0 has its caption from y = 10.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        painter->save();
        painter->fillRect(rect, palette().color(QPalette::Button));
        painter->setPen(palette().color(QPalette::Mid));
        // An outline is drawn one pixel past the given width and height, so the rectangle is made
        // one smaller to stay inside the section.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->setPen(palette().color(QPalette::ButtonText));
        const QString caption = model()->headerData(logicalIndex, orientation()).toString();
        const int y = rect.top() + rect.height() / 4;
        painter->drawText(
            QRect(rect.left(), y, rect.width(), fontMetrics().height()), Qt::AlignHCenter, caption);
        painter->restore();
    }
};

// Left edges for labels of the given widths, each centred on its place as far as the picture allows:
// inside [0, width] and `gap` apart from its neighbours, in the order given. False when they do not fit on
// one line; the edges are then only kept inside the picture.
bool PlaceLabels(const std::vector<int>& centres, const std::vector<int>& widths, int width, int gap,
    std::vector<int>& lefts)
{
    // Two passes settle the places. With width 100, gap 4, centres 80 and 95 and widths 20, the
    // first pass gives 70 and 94, because 85 would be too close to the first label. The second
    // pass pulls the last label back to 80 and then the first to 56. `centres` and `widths` must
    // have the same length; empty input gives no edges and true.
    const size_t n = centres.size();
    lefts.assign(n, 0);
    // Left to right: no label before the end of the one before it; right to left: none past the start of
    // the one after it.
    for (size_t i = 0; i < n; ++i) {
        int left = std::max(0, centres[i] - widths[i] / 2);
        if (i > 0)
            left = std::max(left, lefts[i - 1] + widths[i - 1] + gap);
        lefts[i] = left;
    }
    // The index is decremented inside the test because size_t cannot go below zero. This pass must
    // run from the last label back, since the limit of a label depends on the final place of its
    // right neighbour.
    for (size_t i = n; i-- > 0;) {
        int limit = width - widths[i];
        if (i + 1 < n)
            limit = std::min(limit, lefts[i + 1] - gap - widths[i]);
        lefts[i] = std::min(lefts[i], limit);
    }
    // The second pass only moves labels left and keeps the gaps and the right border, so a lack of
    // room shows up solely as a negative edge. Three labels of 20 with gap 4 need 68; in a width
    // of 50 with centres 10, 25 and 40 they end at -18, 6 and 30, and the result is false.
    bool fits = true;
    for (size_t i = 0; i < n; ++i) {
        if (lefts[i] < 0)
            fits = false;
        // The inner maximum keeps the upper bound from falling below 0, which std::clamp requires.
        // A label wider than the picture therefore starts at 0.
        lefts[i] = std::clamp(lefts[i], 0, std::max(0, width - widths[i]));
    }
    return fits;
}

// The layer bar of the preview: the layers' numbers above it and their thicknesses below it, each label
// whole within the picture; thicknesses that do not fit side by side take two lines in turn.
class PreviewBox : public QWidget {
public:
    // Keeps a reference, not a copy: a repaint reads the layers as they are at that moment, so
    // after a change of the construction an update() is enough. The construction must exist for as
    // long as the box can be painted.
    PreviewBox(const TDB_BT& construction, QWidget* parent)
        : QWidget(parent)
        , m_construction(construction)
    {
        setObjectName(QStringLiteral("PaintBox1"));
        setMinimumHeight(90);
    }

protected:
    // Works in three steps: the label texts and their widths are measured, the labels are placed,
    // and then the bar is drawn in the height the label lines leave. The placing has to come first
    // because the number of thickness lines decides where the bar ends.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        const QFontMetrics metrics = fontMetrics();
        const int line = std::abs(metrics.height());
        const int w = width();
        const int gap = metrics.horizontalAdvance(u' ');

        std::vector<double> thicknesses;
        const TKolekcjaSchichtDB& layers = m_construction.Layers;
        for (int i = 0; i < layers.Count(); ++i)
            thicknesses.push_back(layers.Layer(i)->Thickness);
        // Entry i of the bar is taken to be layer i of the construction; the loops below use the
        // same index for both, so the layout has to keep the order of the thicknesses.
        const PreviewBar bar = LayoutPreviewBar(thicknesses, w);
        std::vector<QString> numbers, texts;
        std::vector<int> centres, numberWidths, textWidths;
        for (size_t i = 0; i < bar.layers.size(); ++i) {
            numbers.push_back(QString::number(i + 1));
            texts.push_back(layers.Layer(int(i))->GetString(TSchichtDB::fThickness).trimmed());
            // A layer at x = 40 with a width of 21 has its labels centred on 50, by integer
            // division.
            centres.push_back(bar.layers[i].x + bar.layers[i].width / 2);
            numberWidths.push_back(metrics.horizontalAdvance(numbers.back()));
            textWidths.push_back(metrics.horizontalAdvance(texts.back()));
        }
        std::vector<int> numberLefts, textLefts;
        // The result is ignored on purpose of the layout below: numbers stay on one line even when
        // they are too many for the width, and are then merely kept inside the picture.
        PlaceLabels(centres, numberWidths, w, gap, numberLefts);
        // Thicknesses that do not fit on one line: every second one on a line of its own below, each line
        // placed anew.
        std::vector<std::vector<size_t>> rows;
        // When the thicknesses fit, `rows` stays empty and the edges found here are final; the
        // loop over the rows then does nothing.
        if (!PlaceLabels(centres, textWidths, w, gap, textLefts)) {
            // Five layers are split into indices 0, 2, 4 on the upper line and 1, 3 on the lower.
            // The drawing loop below picks the line by the same i % 2, so the two must be changed
            // together.
            rows.assign(2, {});
            for (size_t i = 0; i < texts.size(); ++i)
                rows[i % 2].push_back(i);
            textLefts.assign(texts.size(), 0);
        }
        for (const std::vector<size_t>& row : rows) {
            std::vector<int> c, tw, lefts;
            for (size_t i : row) {
                c.push_back(centres[i]);
                tw.push_back(textWidths[i]);
            }
            // Places the labels of one line among themselves and copies the edges back to their
            // layer indices. There is no third line: a row that is still too long is just held
            // inside the picture.
            PlaceLabels(c, tw, w, gap, lefts);
            for (size_t k = 0; k < row.size(); ++k)
                textLefts[row[k]] = lefts[k];
        }

        // With a line height of 16 the bar starts at 24. In a box 90 high, one label line reserves
        // max(24, 18) = 24 below and the bar ends at 66; two lines reserve max(24, 34) = 34 and it
        // ends at 56.
        const int bandTop = line * 3 / 2;
        const int labelLines = rows.empty() ? 1 : int(rows.size());
        const int bandBottom = height() - std::max(bandTop, labelLines * line + 2);
        painter.setPen(Qt::black);
        painter.drawRect(0, bandTop, w - 1, bandBottom - bandTop);
        for (size_t i = 0; i < bar.layers.size(); ++i) {
            const PreviewBarLayer& l = bar.layers[i];
            const TSchichtDB& layer = *layers.Layer(int(i));
            // The fill starts at the same x as the dividing line, so it has to be drawn before
            // that line or it would cover it.
            painter.fillRect(
                QRect(l.x, bandTop + 1, l.width + 1, bandBottom - bandTop), ColorToQColor(layer.Colour));
            painter.setPen(Qt::black);
            painter.drawLine(l.x, bandTop, l.x, bandBottom);
            painter.drawLine(l.x, bandBottom + 3, l.x, height() - 1);
            // Drawing text at a point takes y as the baseline; adding the ascent puts the top of
            // the number at the upper edge of the box.
            painter.drawText(numberLefts[i], metrics.ascent(), numbers[i]);
            const int row = rows.size() > 1 ? int(i % 2) : 0;
            painter.drawText(textLefts[i], bandBottom + 1 + row * line + metrics.ascent(), texts[i]);
        }
        // A layer draws just its left edge, so the right end of the bar needs a line of its own
        // when the layout asks for one.
        if (bar.closingLine) {
            painter.drawLine(w - 1, bandTop, w - 1, bandBottom);
            painter.drawLine(w - 1, bandBottom + 3, w - 1, height() - 1);
        }
    }

private:
    const TDB_BT& m_construction;
};

} // namespace

// The hooks are completed before the browsing state receives them. The body then keeps an order:
// timer, controls, filters, combo boxes, list. The controls use the state's models, the combo
// boxes copy the loaded filters, and loading the list fills the controls and may need the timer.
TForm_Datenbank_Help_Bauteile::TForm_Datenbank_Help_Bauteile(ConstructionBrowserHooks hooks, QWidget* parent)
    : QDialog(parent)
    , m_state([this, hooks]() mutable {
        // The timer does not exist yet while the state is being constructed, so the state must not
        // call these two functions from its constructor. They replace whatever the caller passed,
        // whereas the two editing hooks below are filled in only when the caller left them empty.
        hooks.startPreviewTimer = [this](int ms) { m_previewTimer->start(ms); };
        hooks.stopPreviewTimer = [this] { m_previewTimer->stop(); };
        if (!hooks.editCatalogues)
            hooks.editCatalogues = [this] { return EditCatalogueList(1, this); };
        if (!hooks.editConstruction)
            hooks.editConstruction = [this](bool isNew, int32_t n) {
                ConstructionEditorHooks editorHooks;
                // The list is read again before the saved construction is looked up, because a new
                // one is not in the list loaded earlier.
                editorHooks.refreshBrowser = [this](int32_t saved) {
                    LoadList();
                    Locate(saved);
                };
                editorHooks.releaseAssignmentBrowser = [this] {
                    // The kept assignment browser is dropped so that its next opening reads fresh
                    // data. When this window is that instance it is left alone, since releasing it
                    // would destroy the window whose call is still running.
                    ConstructionBrowserHost& host = CurrentConstructionBrowserHost();
                    if (host.Exists() && host.Instance() != this)
                        host.Release();
                };
                // "Material Database" of the editor: the kept material browser hands its choice to this
                // editor's layer table while it is shown for it.
                TForm_DB_BTBearbeiten* opened = nullptr;
                // The hook is made before the editor it serves, so it captures the pointer by
                // reference and finds the editor once `opened` is set below. Both are locals of
                // this call and stay valid until exec() has returned.
                editorHooks.openMaterialBrowser = [&opened](int callerCode) {
                    MaterialBrowserHost& host = CurrentMaterialBrowserHost();
                    host.hooks.assignToConstruction = [&opened](const BrowserMaterialChoice& choice) {
                        if (opened != nullptr)
                            opened->AddMaterialFromBrowser(choice);
                    };
                    host.ShowMaterialBrowser(callerCode);
                    // Taken out again as soon as the material browser returns: the host outlives
                    // this call, and the function refers to a local variable of it.
                    host.hooks.assignToConstruction = nullptr;
                };
                TForm_DB_BTBearbeiten editor(editorHooks, this);
                opened = &editor;
                editor.SetConstruction(true, isNew, n);
                editor.exec();
            };
        return hooks;
    }())
{
    m_previewTimer = new QTimer(this);
    // Starting a running timer restarts it, so several requests in quick succession lead to one
    // preview, made after the last of them.
    m_previewTimer->setSingleShot(true);
    setObjectName(QStringLiteral("Form_Datenbank_Help_Bauteile"));
    setWindowTitle(TranslateText("  VELM : Example Cases"));
    setMinimumSize(900, 480);
    BuildControls();
    // The state brings its preview up to date first; ShowPreview then copies it into the table and
    // repaints the bar.
    connect(m_previewTimer, &QTimer::timeout, this, [this] {
        m_state.OnPreviewTimer();
        ShowPreview();
    });
    m_state.LoadFilters();
    FillFilterCombos();
    m_buttonAssign->setEnabled(false);
    SetAssignment(false);
    LoadList();
    // A second after creation the window is laid out again, when its final size is known.
    QTimer::singleShot(1000, this, [this] { ArrangeControls(); });
    // Maximised until the user gives the window a place of its own, which it keeps across runs.
    setWindowState(windowState() | Qt::WindowMaximized);
    m_placement = new TPersistentForm(this, QString::fromLatin1(PlacementKey));
}

TForm_Datenbank_Help_Bauteile::~TForm_Datenbank_Help_Bauteile() = default;

void TForm_Datenbank_Help_Bauteile::BuildControls()
{
    m_toolBar = new QToolBar(this);
    m_actionNew = m_toolBar->addAction(TranslateText("New"));
    m_actionChange = m_toolBar->addAction(TranslateText("Change"));
    m_actionDelete = m_toolBar->addAction(TranslateText("Delete"));
    m_actionCatalogues = m_toolBar->addAction(TranslateText("Edit catalog"));

    m_comboSource = new QComboBox(this);
    m_comboSource->setObjectName(QStringLiteral("ComboBox_QuelleK"));
    m_comboCatalogue = new QComboBox(this);
    m_comboCatalogue->setObjectName(QStringLiteral("ComboBox_KatK"));
    m_comboSort = new QComboBox(this);
    m_comboSort->setObjectName(QStringLiteral("ComboBox_SortK"));
    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(TranslateText("Source"), this), 0, 0);
    filters->addWidget(m_comboSource, 0, 1);
    filters->addWidget(new QLabel(TranslateText("Catalog"), this), 1, 0);
    filters->addWidget(m_comboCatalogue, 1, 1);
    filters->addWidget(new QLabel(TranslateText("Sort"), this), 2, 0);
    filters->addWidget(m_comboSort, 2, 1);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid_K"));
    // Replacing the header discards settings made on the previous one, so this comes before the
    // stretch setting below.
    m_grid->setHorizontalHeader(new TitleHeader(Qt::Horizontal, m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setItemDelegate(new ConstructionListDelegate(m_grid));
    m_grid->setModel(&m_state.List);

    m_info = new QPlainTextEdit(this);
    m_info->setObjectName(QStringLiteral("Memo_Info"));
    m_info->setReadOnly(true);
    m_info->setMaximumHeight(110);

    auto* left = new QVBoxLayout;
    left->addLayout(filters);
    left->addWidget(m_grid, 1);
    left->addWidget(new QLabel(TranslateText("Info Text"), this));
    left->addWidget(m_info);

    m_panel3 = new QWidget(this);
    m_panel3->setObjectName(QStringLiteral("Panel3"));
    auto* right = new QVBoxLayout(m_panel3);
    right->addWidget(new QLabel(TranslateText("Component Assembly"), m_panel3));
    m_layers = new QTableWidget(0, 3, m_panel3);
    m_layers->setObjectName(QStringLiteral("Tabela1"));
    m_layers->verticalHeader()->setVisible(false);
    m_layers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The backslash in the translated caption marks the line break. The unit is read once, when
    // the window is built, so a window that outlives a change of units keeps the old caption until
    // it is built anew.
    m_layers->setHorizontalHeaderLabels(
        { TranslateText("No."), TranslateText("Layer/Material\\from Outside to Inside").replace(u'\\', u'\n'),
            TranslateText("Thickn.") + QStringLiteral("\n[") + QuantityUnitText(0) + QStringLiteral("]") });
    m_layers->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Reserves twice the header's height plus the fixed number of rows: with a header of 40 and
    // rows of 30 that is 2 * 40 + 10 * 30 = 380.
    m_layers->setMinimumHeight(m_layers->horizontalHeader()->sizeHint().height() * 2
        + kTableRows * m_layers->verticalHeader()->defaultSectionSize());
    right->addWidget(m_layers, 1);
    m_preview = new PreviewBox(m_state.Preview, m_panel3);
    right->addWidget(m_preview);

    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addWidget(m_panel3, 1);

    m_showAssembly = new QCheckBox(TranslateText("Show Assembly"), this);
    m_showAssembly->setObjectName(QStringLiteral("CheckBox1"));
    m_showAssembly->setChecked(true);
    m_buttonAssign = new QPushButton(TranslateText("Assign"), this);
    m_buttonHelp = new QPushButton(TranslateText("&Help"), this);
    m_buttonClose = new QPushButton(TranslateText("&Close"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    for (QPushButton* b : { m_buttonAssign, m_buttonHelp, m_buttonClose })
        b->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_showAssembly);
    bottom->addStretch(1);
    bottom->addWidget(m_buttonAssign);
    bottom->addWidget(m_buttonHelp);
    bottom->addWidget(m_buttonClose);

    auto* main = new QVBoxLayout(this);
    // As menu bar of the layout the toolbar sits at the top edge, outside the layout's margins.
    main->setMenuBar(m_toolBar);
    main->addLayout(middle, 1);
    main->addLayout(bottom);
    // Never smaller than the layout needs, so that the assembly table and its picture do not overlap.
    setMinimumSize(minimumSize().expandedTo(main->totalMinimumSize()));

    // `activated` is sent for a choice by the user, not for changes made by code, so refilling the
    // combo boxes here does not call these handlers again. A new source refills all three boxes,
    // while catalogue and sort just show the current row anew.
    connect(m_comboSource, &QComboBox::activated, this, [this](int index) {
        if (m_state.ChooseSource(index)) {
            FillFilterCombos();
            ShowRow();
        }
    });
    connect(m_comboCatalogue, &QComboBox::activated, this, [this](int index) {
        if (m_state.ChooseCatalogue(index))
            ShowRow();
    });
    connect(m_comboSort, &QComboBox::activated, this, [this](int index) {
        if (m_state.ChooseSort(index))
            ShowRow();
    });
    // The selection model is created by setModel, so this connection must come after it and would
    // be lost if another model were set.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& index) {
            // ShowRow selects the row in the grid itself; without this test that selection would
            // come back here and call ShowRow again.
            if (m_syncing)
                return;
            m_state.SetCurrentRow(index.row());
            ShowRow();
        });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { AssignCurrent(); });
    connect(m_buttonAssign, &QPushButton::clicked, this, [this] { AssignCurrent(); });
    ConnectContextHelp(this, m_buttonHelp, [this] { return HelpContext(); });
    connect(m_buttonClose, &QPushButton::clicked, this, &QDialog::reject);
    // `clicked` reacts to the user alone; a setChecked from code changes neither the panel nor the
    // state.
    connect(m_showAssembly, &QCheckBox::clicked, this, [this](bool on) {
        m_panel3->setVisible(on);
        m_state.SetShowAssembly(on);
        ArrangeControls();
    });
    // Nothing is refreshed here after New or Change: with the built-in editing hook, the editor
    // calls back on a save, and that reloads the list and finds the row.
    connect(m_actionNew, &QAction::triggered, this, [this] { m_state.New(); });
    connect(m_actionChange, &QAction::triggered, this, [this] { m_state.Change(); });
    connect(m_actionDelete, &QAction::triggered, this, [this] {
        if (m_state.DeleteCurrent(this))
            ShowRow();
    });
    connect(m_actionCatalogues, &QAction::triggered, this, [this] {
        if (m_state.EditCatalogues()) {
            FillFilterCombos();
            ShowRow();
        }
    });
}

// The flag also picks the help context and decides whether a double click assigns. The constructor
// sets the browse form; the host switches its kept instance to assignment afterwards.
void TForm_Datenbank_Help_Bauteile::SetAssignment(bool assignment)
{
    m_assignment = assignment;
    m_toolBar->setVisible(!assignment);
    m_buttonAssign->setVisible(assignment);
}

void TForm_Datenbank_Help_Bauteile::FillFilterCombos()
{
    // Clearing a box loses its index, so the index is set from the state after the items are in.
    // The state stays the owner of the choice; the boxes merely mirror it.
    m_comboSource->clear();
    m_comboSource->addItems(m_state.DataSources.Texts());
    m_comboSource->setCurrentIndex(m_state.SourceIndex);
    m_comboCatalogue->clear();
    m_comboCatalogue->addItems(m_state.CatalogueNames());
    m_comboCatalogue->setCurrentIndex(m_state.CatalogueIndex);
    m_comboSort->clear();
    m_comboSort->addItems(m_state.SortItems);
    m_comboSort->setCurrentIndex(m_state.SortIndex);
}

void TForm_Datenbank_Help_Bauteile::LoadList()
{
    m_baseRowHeight = -1;
    m_state.LoadList();
    // Hides all columns except the one called exactly "Name". The others stay in the model, so
    // their values can still be read by field name. Repeated after loading because the columns
    // come from the query's record.
    for (int c = 0; c < m_state.List.columnCount(); ++c)
        m_grid->setColumnHidden(c, m_state.List.record().fieldName(c) != QStringLiteral("Name"));
    ShowRow();
    ArrangeControls();
}

void TForm_Datenbank_Help_Bauteile::Locate(int32_t n)
{
    m_state.Locate(n);
    ShowRow();
}

// Copies the state's current row into the grid, the info text, the buttons and the preview.
// Anything that changes the row goes through the state first and then calls this, so the grid is
// never the source of the current row here.
void TForm_Datenbank_Help_Bauteile::ShowRow()
{
    m_syncing = true;
    if (m_state.CurrentRow() >= 0)
        m_grid->selectRow(m_state.CurrentRow());
    else
        m_grid->clearSelection();
    m_syncing = false;
    m_info->setPlainText(m_state.InfoText());
    m_actionChange->setEnabled(m_state.ChangeEnabled());
    m_actionDelete->setEnabled(m_state.ChangeEnabled());
    m_buttonAssign->setEnabled(m_state.AssignEnabled());
    // Gives the name in full, even where the column is too narrow for it.
    if (m_state.CurrentRow() >= 0)
        m_grid->setToolTip(m_state.Value(m_state.CurrentRow(), QStringLiteral("Name")).toString());
    ShowPreview();
}

void TForm_Datenbank_Help_Bauteile::ShowPreview()
{
    const TKolekcjaSchichtDB& layers = m_state.Preview.Layers;
    // Three layers give ten rows, seven of them blank; fourteen layers give fourteen rows. Blank
    // rows get empty items too, which replace and free the texts of the construction shown before.
    m_layers->setRowCount(std::max(kTableRows, layers.Count()));
    for (int row = 0; row < m_layers->rowCount(); ++row) {
        const TSchichtDB* layer = row < layers.Count() ? layers.Layer(row) : nullptr;
        m_layers->setItem(row, 0, new QTableWidgetItem(layer ? QString::number(row + 1) : QString()));
        m_layers->setItem(
            row, 1, new QTableWidgetItem(layer ? layer->GetString(TSchichtDB::fMaterialName) : QString()));
        m_layers->setItem(row, 2,
            new QTableWidgetItem(layer ? layer->GetString(TSchichtDB::fThickness).trimmed() : QString()));
    }
    // Evaluated again here because the timer reaches this method without passing through ShowRow,
    // and the answer may have changed with the preview.
    m_buttonAssign->setEnabled(m_state.AssignEnabled());
    m_preview->update();
}

void TForm_Datenbank_Help_Bauteile::ArrangeControls()
{
    if (m_baseRowHeight < 0)
        m_baseRowHeight = m_grid->verticalHeader()->defaultSectionSize();
    m_grid->verticalHeader()->setDefaultSectionSize(m_baseRowHeight * 3 / 2);
    m_grid->horizontalHeader()->setFixedHeight(m_baseRowHeight * 3 / 2);
}

void TForm_Datenbank_Help_Bauteile::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ArrangeControls();
}

void TForm_Datenbank_Help_Bauteile::AssignCurrent()
{
    // A double click in the grid arrives here in the browse instance as well, where there is
    // nobody to assign to.
    if (!m_assignment)
        return;
    // The window closes only when the state reports an assignment; otherwise it stays open for
    // another choice.
    if (m_state.Assign())
        accept();
}

// ---------------------------------------------------------------------------------------------------
// The kept assignment instance and the browse instance

void ConstructionBrowserHost::ShowExampleCaseBrowser()
{
    if (!m_instance) {
        ConstructionBrowserHooks hooks;
        // Looks up the host's function at the moment of the assignment instead of copying it, so
        // it can be installed, replaced or removed while the instance is kept.
        hooks.assignConstruction = [this](int32_t n, const QString& name) {
            if (assignConstruction)
                assignConstruction(n, name);
        };
        // Remembered in the host rather than in the window, so that a browser built anew after a
        // release starts from the source used last.
        hooks.lastSource = m_lastSource;
        m_instance = std::make_unique<TForm_Datenbank_Help_Bauteile>(hooks, parent);
        m_instance->SetAssignment(true);
    }
    // exec() makes the window modal, and a change of modality has no effect on a window that is
    // already visible.
    m_instance->hide();
    m_instance->exec();
    // The instance may have been released while the dialog was running, so the pointer is tested
    // again before its state is read.
    if (m_instance)
        m_lastSource = m_instance->State().ChosenDataSource();
}

ConstructionBrowserHost& CurrentConstructionBrowserHost()
{
    return InstalledHost<ConstructionBrowserHost>::Current();
}

ConstructionBrowserHost* SetConstructionBrowserHost(ConstructionBrowserHost* host)
{
    return InstalledHost<ConstructionBrowserHost>::Set(host);
}

void ShowExampleCaseBrowser()
{
    CurrentConstructionBrowserHost().ShowExampleCaseBrowser();
}

// Reaches the hosts installed at this moment; an instance kept by a host that is not in use stays
// as it is.
void ReleaseKeptDatabaseBrowsers()
{
    CurrentMaterialBrowserHost().Release();
    CurrentConstructionBrowserHost().Release();
}

TForm_Datenbank_Help_Bauteile* OpenConstructionBrowser(QWidget* mainWindow)
{
    auto* browser = new TForm_Datenbank_Help_Bauteile({}, mainWindow);
    // Closing deletes the window, so the returned pointer must not be used after that.
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->SetAssignment(false);
    if (mainWindow != nullptr) {
        mainWindow->setEnabled(false);
        // The browser is a child of the main window: it stays enabled while its parent is not.
        browser->setEnabled(true);
        // Tied to the destruction of the browser rather than to a result, so the main window is
        // enabled again whichever way the browser ends.
        QObject::connect(
            browser, &QObject::destroyed, mainWindow, [mainWindow] { mainWindow->setEnabled(true); });
    }
    // Set before show() for it to take effect. Unlike exec(), show() returns at once, so the
    // caller continues while the browser is open.
    browser->setWindowModality(Qt::WindowModal);
    browser->show();
    return browser;
}

// The dialog's own result is not used: what counts is whether the list reports a change, however
// it was closed. The kind has to be set before the list is shown.
bool EditCatalogueList(int kind, QWidget* parent)
{
    TForm_Datenbank_Kataloge list(parent);
    list.SetKind(kind);
    list.exec();
    return list.Changed();
}
