// SPDX-License-Identifier: MIT
// The component editor driven by the mouse and its buttons on the display; the texts over its assembly
// picture.
#include "ApplicationShell.h"
#include "AssemblyEditing.h"
#include "DBLookups.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "RecordingShell.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TForm_Bauteile.h"
#include "TInfo.h"
#include "TPTFiler.h"
#include "TSchicht.h"
#include "TTabela.h"
#include "UnitSystem.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace assembly;

namespace {

// The fixture prepares the surroundings the form needs, so a test builds just its component and
// form. Member order matters: context, m_lookups and switches each stand before the scoped member
// that takes them, so they are constructed before it and destroyed after it.
class ComponentFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A stub that returns at once, so a call through this hook does not wait for a dialog.
        context.heatTransferForm = [] { return 0; };
        // Deletes go through without a question. TableModeRowsAndButtons turns the switch on for
        // two deletes, after a scripted message host is in place.
        switches.askOnDelete = false;
    }

    // Writes straight into the layer, with the name and colour going to its material. A form
    // already bound to the component needs RefreshAssembly afterwards. The thickness is text, read
    // in the unit system in force: "9.5" means inches under the IP scope.
    void Layer(TSchicht& layer, const char* name, const char* thickness, int32_t bgr)
    {
        layer.Material.SetString(TDB_Material::fName, QLatin1String(name));
        layer.Material.SetLongInt(TDB_Material::fColour, bgr);
        layer.SetString(TSchicht::fThickness, QLatin1String(thickness));
    }

    // Looks the name up by current position, which is how the tests follow a layer through a
    // reordering.
    static QString Name(const TBauteil_LSR& c, int i)
    {
        return c.Layer(i)->Material.GetString(TDB_Material::fName);
    }

    static void Save(const QImage& picture, const char* name)
    {
        // QImage::save does not create directories, so the path is made first. The pictures are
        // for looking at; no expectation compares them.
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        picture.save(QStringLiteral(SCREENSHOT_DIR "/") + QLatin1String(name));
    }

    // The tests type and expect numbers such as "0.015", so the separator must not depend on the
    // locale of the machine.
    ScopedDecimalSeparator m_point { QLatin1Char('.') };
    UnitSystemScope m_si { 0 };
    ProgramContext context;
    ScopedProgramContext m_context { context };
    TDBdata m_lookups;
    ScopedDBLookups m_scopedLookups { m_lookups };
    ScopedFilerSlot m_slot;
    QuestionSwitches switches;
    ScopedQuestionOptions m_questions { switches };
};

} // namespace

// One long session in which each step builds on the one before. The layers go from Render, Brick,
// Plaster to Plaster, Render, Brick by the drag; the monitor and the sources then go to Brick at
// index 2, and duplicate and delete start from Plaster at index 0.
TEST_F(ComponentFormTest, LayersAddedDraggedAndAMonitorToggled)
{
    // Declared before the form, so it outlives the form, which keeps a pointer to it.
    TBauteil_LSR c;
    Layer(*c.Layer(0), "Render", "0.02", 0xC0C0C0);
    // Choice 1 gives an automatic grid, so the layers get elements without manual subdivisions.
    // The table tests pass 0 for the manual grid.
    ApplyGridChoice(c, 1);

    TForm_Bauteile form;
    form.resize(900, 520);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Without a component every layer button is off and the handlers do nothing.
    form.SetComponent(nullptr);
    EXPECT_FALSE(form.Button_NeuSchicht->isEnabled());
    // Called directly because a click on a disabled button would not reach the handler.
    form.NewLayer();

    form.SetComponent(&c);
    EXPECT_TRUE(form.Button_NeuSchicht->isEnabled());
    EXPECT_FALSE(form.Button_Entfernen->isEnabled()); // one layer
    // Each click appends a layer and makes it current: one layer and two clicks give three layers
    // and current index 2.
    QTest::mouseClick(form.Button_NeuSchicht, Qt::LeftButton);
    QTest::mouseClick(form.Button_NeuSchicht, Qt::LeftButton);
    ASSERT_EQ(c.Layers.Count(), 3);
    EXPECT_EQ(form.CurrentLayerIndex(), 2);
    EXPECT_TRUE(form.Button_Entfernen->isEnabled());
    Layer(*c.Layer(1), "Brick", "0.24", 0x3050A0);
    Layer(*c.Layer(2), "Plaster", "0.015", 0xE0E0F0);
    // The two layers were filled behind the form's back, so it has to recompute the grid and the
    // extents before the mouse positions below are taken from them.
    form.RefreshAssembly();
    ASSERT_GT(c.ElementCount, 0);
    ASSERT_TRUE(c.GridValid);

    // Drag the third layer (current) onto the first.
    const auto& ext = form.LayerExtents();
    const Bands& b = form.CurrentBands();
    // The middle of the row, well inside it, since a point on the row's edge hits no layer. Bands
    // depend on height, font and mode but not on the layers, so rowY still holds after the
    // reordering.
    const int rowY = (b.rowTop + b.rowBottom) / 2;
    const QPoint third((ext[2].left + ext[2].right) / 2, rowY);
    const QPoint first((ext[0].left + ext[0].right) / 2, rowY);
    // The press picks up Plaster, the hint with the button held names the layer being dragged, and
    // the release over the first layer drops it there.
    form.PictureMouseDown(Qt::LeftButton, Qt::LeftButton, third);
    EXPECT_EQ(form.HintAt(Qt::LeftButton, first), QStringLiteral("<=> Plaster"));
    form.PictureMouseUp(first);
    EXPECT_EQ(Name(c, 0), QStringLiteral("Plaster"));
    // Shows that the drag moves the layer and shifts the others instead of swapping two: a swap
    // would have put Brick at index 1.
    EXPECT_EQ(Name(c, 1), QStringLiteral("Render"));
    EXPECT_EQ(form.CurrentLayerIndex(), 0);
    EXPECT_EQ(form.edit_dicke->text(), QStringLiteral("0.015"));

    // Make the brick current by a press and toggle a monitor on one of its inner elements.
    const auto& ext2 = form.LayerExtents();
    // The order has changed, so the position is worked out anew; Brick is now the last of the
    // three. Press and release on the same layer select it without moving it.
    const QPoint brick((ext2[2].left + ext2[2].right) / 2, rowY);
    form.PictureMouseDown(Qt::LeftButton, Qt::LeftButton, brick);
    form.PictureMouseUp(brick);
    ASSERT_EQ(form.CurrentLayerIndex(), 2);
    const auto& elements = form.LayerExtents()[2].elements;
    // Brick is the last layer, so its last element is the component's outer surface element, which
    // takes no monitor. With at least five elements, index 3 is sure to be an inner one.
    ASSERT_GT(elements.size(), 4U);
    // Elements are hit in the top third of the detail band, so the press goes just below its upper
    // edge.
    const int detailY = b.detailTop + 2;
    const ElementExtent& el = elements[3];
    TSchicht& layer = *c.Layer(2);
    form.PictureMouseDown(Qt::LeftButton, Qt::LeftButton, QPoint(el.fullCentre, detailY));
    form.PictureMouseUp(QPoint(el.fullCentre, detailY));
    ASSERT_EQ(layer.MonitorPositions.Count(), 1);
    // Element IDs count from 1 within the layer: index 3 gives "4", although two other layers
    // stand before Brick.
    EXPECT_EQ(layer.MonitorPositions.At(0)->GetString(Tmonitorpos::fElementID), QStringLiteral("4"));
    EXPECT_EQ(form.HintAt(Qt::NoButton, QPoint(el.fullCentre, detailY)),
        QStringLiteral("Monitor Positions (Brick)"));

    // A source of each kind on the brick, then the screenshot of graph mode.
    int kind = 0;
    // Three depths inside the 0.24 m layer, each with the next kind. Both depth fields get the
    // same value, so each source sits at a single depth.
    for (const char* depths : { "0.02", "0.1", "0.18" }) {
        auto src = std::make_unique<TSource>(kind++);
        src->SetString(TSource::fName, QStringLiteral("S"));
        src->SetString(TSource::fDepthInLayer1, QLatin1String(depths));
        src->SetString(TSource::fDepthInLayer2, QLatin1String(depths));
        layer.Sources.Add(std::move(src));
    }
    // The sources were added directly to the layer, so the form must refresh before the picture is
    // taken.
    form.RefreshAssembly();
    Save(form.grab().toImage(), "component_graph.png");

    // The surface elements never take a monitor position.
    form.SetCurrentLayer(0);
    // The component's first element is centred on the surface, so half of it lies outside the
    // layers and its centre falls near their left edge. The press is kept at x = 20 or further
    // right.
    const ElementExtent& surface = form.LayerExtents()[0].elements.front();
    const int before = c.Layer(0)->MonitorPositions.Count();
    form.PictureMouseDown(Qt::LeftButton, Qt::LeftButton, QPoint(std::max(surface.fullCentre, 20), detailY));
    form.PictureMouseUp(QPoint(0, 0));
    EXPECT_EQ(c.Layer(0)->MonitorPositions.Count(), before);

    form.resize(1000, 820);
    form.SetTableMode(true);
    Save(form.grab().toImage(), "component_table.png");
    form.SetTableMode(false);

    // Duplicate and delete.
    QTest::mouseClick(form.Button_Split, Qt::LeftButton);
    // The current layer, Plaster at index 0, is duplicated; the copy is inserted right after it
    // with " (Copy)" added to the material name.
    ASSERT_EQ(c.Layers.Count(), 4);
    EXPECT_EQ(Name(c, 1), QStringLiteral("Plaster (Copy)"));
    QTest::mouseClick(form.Button_Entfernen, Qt::LeftButton);
    EXPECT_EQ(c.Layers.Count(), 3);

    // Hiding forgets the component, showing binds it again.
    form.hide();
    // Component() is null while the form is hidden, yet the next show binds the same object again.
    // The component therefore has to stay alive as long as the form may be shown.
    EXPECT_EQ(form.Component(), nullptr);
    form.show();
    EXPECT_EQ(form.Component(), &c);
}

// The limit acts while typing, without Enter or a change of focus: "200" is still allowed, the
// fourth key makes 2000, and the field turns to 1500. The text is left selected, so the next key
// replaces it.
TEST_F(ComponentFormTest, ElementCountAboveTheLimitShowsTheLimit)
{
    TBauteil_LSR c;
    c.Layer(0)->SetString(TSchicht::fThickness, QStringLiteral("0.2"));
    ApplyGridChoice(c, 1);
    // With this grid ID the element count can be edited; the assertion below confirms it, because
    // keys sent to a read-only field would change nothing.
    c.SetSmallInt(TBauteil_LS::fGridID, 3);
    TForm_Bauteile form;
    form.resize(900, 520);
    form.SetComponent(&c);
    ASSERT_FALSE(form.edit_NumEle->isReadOnly());
    form.edit_NumEle->selectAll();
    QTest::keyClicks(form.edit_NumEle, QStringLiteral("2000"));
    EXPECT_EQ(form.edit_NumEle->text(), QStringLiteral("1500"));
    EXPECT_EQ(form.edit_NumEle->selectedText(), QStringLiteral("1500"));
    EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fNumberOfGridElements), 1500);
}

// The form reaches the database, the questions and the source editor through replaceable
// functions. Lambdas stand in for them here, so the test needs neither a database nor a dialog.
TEST_F(ComponentFormTest, AssignmentsAndTheSourceListGoThroughTheirHooks)
{
    TBauteil_LSR c;
    Layer(*c.Layer(0), "Render", "0.02", 0xC0C0C0);
    TForm_Bauteile form;
    form.resize(900, 520);
    QStringList asked;
    bool answer = true;
    form.loadMaterial = [](TDB_Material& m, int number) {
        m.SetString(TDB_Material::fName, QStringLiteral("Material %1").arg(number));
    };
    // Records each question and returns the shared answer, captured by reference, so the test can
    // change the reply between calls. It stays true for the assignments below.
    form.askQuestion = [&](const QString& q) {
        asked << q;
        return answer;
    };
    // Construction 5 has two rows of material number and thickness; any other number gives an
    // empty list.
    form.readConstruction = [](int number) {
        std::vector<ConstructionLayer> rows;
        if (number == 5)
            rows = { { 1, QStringLiteral("0.1") }, { 2, QStringLiteral("0.05") } };
        return rows;
    };
    // Every handler does nothing without a component.
    form.AssignMaterialFromDatabase({ 3, true, 0.3 });
    form.SetComponent(&c);

    form.AssignMaterialFromDatabase({ 3, true, 0.3 });
    // Exactly one question after two calls: the first call, made without a component, did not ask.
    // The yes then replaces the thickness 0.02 with 0.3.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(c.Layer(0)->GetString(TSchicht::fThickness).trimmed(), QStringLiteral("0.3"));
    EXPECT_EQ(form.edit_dicke->text().trimmed(), QStringLiteral("0.3"));
    EXPECT_EQ(form.tedit_typSchichtName->text(), QStringLiteral("Material 3"));

    form.AssignConstructionFromDatabase(5, QStringLiteral("Wall"));
    // The construction replaces the layers instead of adding to them: one layer before, two rows
    // read, two layers after.
    ASSERT_EQ(c.Layers.Count(), 2);
    EXPECT_EQ(c.GetString(TBauteil_LS::fName), QStringLiteral("Wall"));
    EXPECT_EQ(form.CurrentLayerIndex(), 0);
    form.AssignConstructionFromDatabase(6, QStringLiteral("Nothing"));
    // A construction without rows leaves one layer, not none.
    EXPECT_EQ(c.Layers.Count(), 1);

    // The source list edits a copy; the layer takes it only on True.
    answer = false;
    // Adds a source to the copy on both calls, whatever it returns, so the layer's own count shows
    // whether the copy was taken over.
    form.editSources = [&](TSchicht&, Tlista_TSources& copy) {
        copy.Add(std::make_unique<TSource>(TSource::kHeat));
        return answer;
    };
    form.EditSources();
    EXPECT_EQ(c.Layer(0)->Sources.Count(), 0);
    answer = true;
    form.EditSources();
    // One source, not two: the copy refused before was dropped, and the second call started from
    // the layer's still empty list.
    EXPECT_EQ(c.Layer(0)->Sources.Count(), 1);
}

// Page index and tree child index must match: page 2 selects children[2]. The second half checks
// that a rename made by the material editor reaches the caption.
TEST_F(ComponentFormTest, PageSwitchSelectsTheTreeChildAndMaterialDataRefreshesTheCaption)
{
    // Declared before the component and the form, so the recording shell is still installed while
    // those two are destroyed.
    RecordingShell shell;
    ScopedShell scopedShell(shell);
    TBauteil_LSR c;
    Layer(*c.Layer(0), "Render", "0.02", 0xC0C0C0);
    c.BuildTreeNode(0, TreeNodeHandle());
    const std::vector<TreeNodeHandle> children = shell.Children(c.Node);
    ASSERT_EQ(children.size(), 4u);

    TForm_Bauteile form;
    form.resize(1000, 820);
    // Without a component the page switch selects nothing.
    form.PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(shell.SelectedNode().IsNull());
    form.SetComponent(&c);
    // Page 1 is left out because it is already current, and setting the current page again signals
    // no change. Every step here is a real switch.
    for (int page : { 2, 3, 0 }) {
        form.PageControl1->setCurrentIndex(page);
        EXPECT_EQ(shell.SelectedNode(), children[size_t(page)]) << "page " << page;
    }

    // The material editor renames the layer's material: the caption above the tables follows.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetTableMode(true);
    EXPECT_EQ(form.Label15->text(), QStringLiteral("Subdivision: Render"));
    // Stands in for the material editor: it renames the material through the component and index
    // it is given and returns true.
    form.editMaterial = [](TBauteil_LSR& component, int index) {
        component.Layer(index)->Material.SetString(TDB_Material::fName, QStringLiteral("Lime render"));
        return true;
    };
    form.Button_Materialdaten->click();
    EXPECT_EQ(form.Label15->text(), QStringLiteral("Subdivision: Lime render"));
}

// Walks table mode through a manual grid, the monitor table and an automatic grid copied back into
// a manual one. The current layer stays at index 1 from SetCurrentLayer on, and the later counts
// and captions rely on that.
TEST_F(ComponentFormTest, TableModeRowsAndButtons)
{
    TBauteil_LSR c;
    Layer(*c.Layer(0), "Render", "0.02", 0xC0C0C0);
    c.Layers.Add(std::make_unique<TSchicht>(2));
    Layer(*c.Layer(1), "Brick", "0.24", 0x3050A0);
    ApplyGridChoice(c, 0);
    auto& sub
        = static_cast<Tunterteilung&>(c.Layer(1)->ManualSubdivisions.Add(std::make_unique<Tunterteilung>()));
    sub.SetString(Tunterteilung::fThickness, QStringLiteral("0.24"));
    sub.SetString(Tunterteilung::fElementCount, QStringLiteral("12"));
    sub.SetString(Tunterteilung::fExpFactor, QStringLiteral("1"));

    TForm_Bauteile form;
    form.resize(1000, 820);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetComponent(&c);
    // Measured in graph mode before the switch; it is the distance that table mode must keep at
    // each width.
    const int graphMargin = form.PaintBox_Aufbau->width() - form.HorizontalExtent().right;
    form.SetTableMode(true);
    EXPECT_TRUE(form.Panel2_2->isVisible());
    EXPECT_FALSE(form.Panel4->isVisible());

    // Resized in table mode, the layers still span the picture: R keeps its distance from the right edge.
    for (int width : { 1300, 800 }) {
        form.resize(width, 820);
        // Lets the pending layout run, so the picture box has its new width before it is measured.
        QCoreApplication::processEvents();
        const int boxWidth = form.PaintBox_Aufbau->width();
        EXPECT_EQ(boxWidth - form.HorizontalExtent().right, graphMargin) << width;
        // Two layers, each off by at most half a pixel, can miss the right edge by one: 301 px
        // split equally gives 151 + 151 = 302.
        ASSERT_EQ(form.LayerExtents().size(), 2u);
        // Each width is rounded on its own.
        EXPECT_NEAR(form.LayerExtents().back().right, form.HorizontalExtent().right, 1) << width;
        EXPECT_EQ(form.Picture().width(), boxWidth) << width;
    }
    form.SetCurrentLayer(1);
    EXPECT_EQ(form.Label15->text(), QStringLiteral("Subdivision: Brick"));
    // Row captions are layer number and row number, both counted from 1: layer index 1, first row,
    // gives "2.1".
    EXPECT_EQ(form.Tabela5->RowCaption(1), QStringLiteral("2.1"));

    // Manual grid, one subdivision: "New" on, "Delete" off; a second one turns "Delete" on.
    EXPECT_TRUE(form.ButtonUnterteilung_Neu->isEnabled());
    // The last subdivision of a layer cannot be deleted, so one row turns the button off and two
    // turn it on. The monitor list may become empty.
    EXPECT_FALSE(form.ButtonUnterteilung_Entfernen->isEnabled());
    EXPECT_FALSE(form.Button_Aut_Man->isEnabled());
    QTest::mouseClick(form.ButtonUnterteilung_Neu, Qt::LeftButton);
    EXPECT_EQ(c.Layer(1)->ManualSubdivisions.Count(), 2);
    EXPECT_TRUE(form.ButtonUnterteilung_Entfernen->isEnabled());

    // The monitor table: "New" always, "Delete" with a monitor position. Switching tables by a click on
    // the radio button leaves the buttons where they are.
    const auto buttonPlace = [&] {
        // Mapped to the form's coordinates, so the comparison also notices a move of the panel
        // around the buttons.
        return QRect(
            form.ButtonUnterteilung_Neu->mapTo(&form, QPoint(0, 0)), form.ButtonUnterteilung_Neu->size());
    };
    const QRect gridPlace = buttonPlace();
    // A radio button reacts on its indicator and text, not on its whole width. The default click
    // at the centre could miss them, so x = 8 aims at the indicator.
    QTest::mouseClick(form.radioMonitors, Qt::LeftButton, {}, QPoint(8, form.radioMonitors->height() / 2));
    ASSERT_TRUE(form.radioMonitors->isChecked());
    QCoreApplication::processEvents();
    EXPECT_EQ(buttonPlace(), gridPlace);
    EXPECT_EQ(form.Label15->text(), QStringLiteral("Monitor Positions: Brick"));
    EXPECT_TRUE(form.ButtonUnterteilung_Neu->isEnabled());
    EXPECT_FALSE(form.ButtonUnterteilung_Entfernen->isEnabled());
    QTest::mouseClick(form.ButtonUnterteilung_Neu, Qt::LeftButton);
    EXPECT_EQ(c.Layer(1)->MonitorPositions.Count(), 1);
    EXPECT_TRUE(form.ButtonUnterteilung_Entfernen->isEnabled());
    // The question names the position by its row and depth; No keeps it.
    c.Layer(1)->MonitorPositions.At(0)->SetString(Tmonitorpos::fDepthInLayer, QStringLiteral("0.05"));
    ScriptedMessageHost host;
    ScopedMessageHost scopedHost { host };
    // Must follow the scripted host above, which answers the question in place of a message box.
    switches.askOnDelete = true;
    host.answers = { MessageAnswer::No };
    QTest::mouseClick(form.ButtonUnterteilung_Entfernen, Qt::LeftButton);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].text,
        QStringLiteral("Do you really want to delete monitor position 2.1 (depth 0.05 m) ?"));
    EXPECT_EQ(c.Layer(1)->MonitorPositions.Count(), 1);
    host.answers = { MessageAnswer::Yes };
    QTest::mouseClick(form.ButtonUnterteilung_Entfernen, Qt::LeftButton);
    EXPECT_EQ(c.Layer(1)->MonitorPositions.Count(), 0);
    switches.askOnDelete = false;

    // An automatic grid: the copy button copies every layer's automatic subdivisions.
    form.radioSubdivision->setChecked(true);
    form.checkB_GitterAutom->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is sent by hand to run the form's handler.
    emit form.checkB_GitterAutom->activated(1);
    EXPECT_FALSE(form.ButtonUnterteilung_Neu->isEnabled());
    ASSERT_TRUE(form.Button_Aut_Man->isEnabled());
    QTest::mouseClick(form.Button_Aut_Man, Qt::LeftButton);
    // Layer 0 had no manual subdivisions and is not the current layer, so this shows that the copy
    // covers more than the current one. It also keeps the next check from passing as 0 equal to 0.
    EXPECT_GT(c.Layer(0)->ManualSubdivisions.Count(), 0);
    EXPECT_EQ(c.Layer(0)->ManualSubdivisions.Count(), c.Layer(0)->AutoSubdivisions.Count());
    // ... and the grid becomes the manual one, showing the copy ready for editing.
    EXPECT_EQ(form.checkB_GitterAutom->currentIndex(), kManualGridPosition);
    EXPECT_FALSE(c.GetBoolean(TBauteil_LS::fIsAutoGrid));
    // Compares addresses: the table works on the layer's own list, so an edit in it changes the
    // component directly.
    EXPECT_EQ(form.Tabela5->DatenListe(), &c.Layer(1)->ManualSubdivisions);
    EXPECT_TRUE(form.ButtonUnterteilung_Neu->isEnabled());
    EXPECT_FALSE(form.Button_Aut_Man->isEnabled());
    Save(form.grab().toImage(), "component_table_rows.png");
}

// In IP the layer table's thickness, the manual subdivisions' widths and the monitor depths show inches: the
// cell editor checks each range, given in metres, in inches; a monitor depth within its layer's thickness as
// the layer table shows it.
TEST_F(ComponentFormTest, TableCellRangesInTheUnitShown)
{
    constexpr double kMetreToInch = 1.0 / 0.0254;
    // Opened before the component is filled, so the thicknesses below count as inches. It ends
    // with the test, inside the fixture's SI scope.
    UnitSystemScope ip { 1 };
    TBauteil_LSR c;
    Layer(*c.Layer(0), "Render", "0.8", 0xC0C0C0);
    c.Layers.Add(std::make_unique<TSchicht>(2));
    Layer(*c.Layer(1), "Brick", "9.5", 0x3050A0);
    ApplyGridChoice(c, 0);
    auto& sub
        = static_cast<Tunterteilung&>(c.Layer(1)->ManualSubdivisions.Add(std::make_unique<Tunterteilung>()));
    sub.SetString(Tunterteilung::fThickness, QStringLiteral("9.5"));
    sub.SetString(Tunterteilung::fElementCount, QStringLiteral("12"));
    sub.SetString(Tunterteilung::fExpFactor, QStringLiteral("1"));

    TForm_Bauteile form;
    form.resize(1000, 820);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetComponent(&c);
    form.SetTableMode(true);
    form.SetCurrentLayer(1);
    QCoreApplication::processEvents();
    // Selecting a cell in row 1 sets up the cell editor, whose range is then read. The limits are
    // passed in metres and compared in inches.
    const auto expectRange = [&](TTabela& table, int column, double siMinimum, double siMaximum) {
        table.SelectCell(1, column, TTabela::sdClick);
        QCoreApplication::processEvents();
        const auto [minimum, maximum] = table.EditFeld->CheckedRange();
        // The tolerance is relative but has a floor of 1e-12, as a minimum of 0 would otherwise
        // allow no deviation at all.
        EXPECT_NEAR(minimum, siMinimum * kMetreToInch, 1e-12 * std::max(1.0, siMinimum * kMetreToInch));
        EXPECT_NEAR(maximum, siMaximum * kMetreToInch, 1e-12 * siMaximum * kMetreToInch);
    };
    {
        SCOPED_TRACE("layer thickness");
        expectRange(*form.Tabela4, 2, 1e-9, 1e30);
    }
    {
        SCOPED_TRACE("subdivision width");
        expectRange(*form.Tabela5, 1, 1e-9, 1e30);
    }
    QTest::mouseClick(form.radioMonitors, Qt::LeftButton, {}, QPoint(8, form.radioMonitors->height() / 2));
    ASSERT_TRUE(form.radioMonitors->isChecked());
    QTest::mouseClick(form.ButtonUnterteilung_Neu, Qt::LeftButton);
    ASSERT_EQ(c.Layer(1)->MonitorPositions.Count(), 1);
    QCoreApplication::processEvents();
    {
        // Within the layer: its 9.5 in.
        SCOPED_TRACE("monitor depth");
        // The limit is turned into metres here because expectRange converts back: 9.5 in is 0.2413
        // m, and the editor must show a maximum of 9.5.
        expectRange(*form.Tabela6, 1, 0, 9.5 / kMetreToInch);
    }
}

// The texts drawn over the assembly picture (the side texts and the layer names) at several window sizes
// and layer sets: the layers span the picture from the name edit to the thickness edit as the window lays
// them out, and no text reaches into another or out of the picture.
TEST_F(ComponentFormTest, AssemblyTextsStayApartAndInsideThePicture)
{
    struct LayerSpec {
        const char* name;
        const char* thickness;
    };
    const std::vector<LayerSpec> wall { { "HAMSTAD BM4 finishing material (inside plaster)", "0.015" },
        { "HAMSTAD BM4 load-bearing material (brick)", "0.24" },
        { "HAMSTAD BM4 finishing material (inside plaster)", "0.015" } };
    // The layers add up to 0.1628 m, so the retarder and the paint lie far below 2 % of it and get
    // the narrow minimum width, with next to no room for their names.
    const std::vector<LayerSpec> thin { { "Render", "0.01" }, { "Mineral wool insulation board", "0.1" },
        { "Vapour retarder", "0.0002" }, { "Gypsum board", "0.0125" }, { "Air layer 20 mm", "0.02" },
        { "Timber cladding", "0.02" }, { "Paint", "0.0001" } };
    const struct {
        const char* name;
        const std::vector<LayerSpec>* layers;
        QSize size;
    } cases[] = {
        { "wall, default", &wall, QSize(1000, 720) },
        { "wall, narrow", &wall, QSize(640, 520) },
        { "wall, wide", &wall, QSize(1500, 900) },
        { "thin layers, default", &thin, QSize(1000, 720) },
        { "thin layers, narrow", &thin, QSize(640, 520) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBauteil_LSR component;
        // A new component already has its first layer, so layers are added from the second one on.
        for (size_t i = 0; i < c.layers->size(); ++i) {
            if (i > 0)
                component.Layers.Add(std::make_unique<TSchicht>(int(i) + 1));
            // Each colour byte rises by 0x15 per layer. At the seventh layer that adds 0x7E, and
            // the largest byte reaches 0xDE, so nothing carries into the next byte.
            Layer(*component.Layer(int(i)), (*c.layers)[i].name, (*c.layers)[i].thickness,
                0x204060 + 0x151515 * int(i));
        }
        ApplyGridChoice(component, 1);
        TForm_Bauteile form;
        form.SetComponent(&component);
        form.resize(c.size);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(50);
        // A later resize moves the edits the picture spans.
        form.resize(c.size + QSize(37, 11));
        QTest::qWait(50);

        const Horizontal h = form.HorizontalExtent();
        const auto& layers = form.LayerExtents();
        ASSERT_EQ(layers.size(), c.layers->size());
        // Layer widths are rounded to whole pixels.
        EXPECT_NEAR(layers.front().left, h.left, 1);
        EXPECT_NEAR(layers.back().right, h.right, 1);

        const QRect picture = form.Picture().rect();
        const auto& texts = form.DrawnTexts();
        // Without this, an empty list would let the loops below pass without checking anything.
        ASSERT_GE(texts.size(), 2u) << "the side texts at least";
        for (size_t i = 0; i < texts.size(); ++i) {
            const auto& t = texts[i];
            EXPECT_TRUE(picture.contains(t.rect)) << t.text.toStdString();
            // Narrower than the picture check above: the texts must also stay between the edges of
            // the layers.
            EXPECT_GE(t.rect.left(), h.left) << t.text.toStdString();
            EXPECT_LE(t.rect.right(), h.right) << t.text.toStdString();
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(t.rect.intersects(texts[j].rect))
                    << '"' << t.text.toStdString() << "\" overlaps \"" << texts[j].text.toStdString() << '"';
        }
        // Looks for the complete wording, so a shortened side text does not count. It is required
        // from a width of 1000 on; narrower windows may draw it differently.
        const bool sidesWhole = std::any_of(texts.begin(), texts.end(),
            [](const auto& t) { return t.text == QStringLiteral("Exterior (Left Side)"); });
        if (c.size.width() >= 1000)
            EXPECT_TRUE(sidesWhole);
        // c.name is a plain character pointer; comparing it with a std::string compares the text,
        // not the address.
        if (c.name == std::string("wall, default"))
            Save(form.Picture(), "assembly_texts_wall.png");
        if (c.name == std::string("thin layers, narrow"))
            Save(form.grab().toImage(), "assembly_texts_thin_narrow.png");

        // Beside the tables the names stand under the element strip: whole inside the picture, below it.
        QTest::mouseClick(form.radioTable, Qt::LeftButton, {}, QPoint(8, form.radioTable->height() / 2));
        ASSERT_TRUE(form.radioTable->isChecked());
        QTest::qWait(50);
        // Fetched again, together with the bands, because table mode lays the picture out anew.
        const QRect strip = form.Picture().rect();
        const assembly::Bands& bands = form.CurrentBands();
        int names = 0;
        for (const auto& t : form.DrawnTexts()) {
            EXPECT_TRUE(strip.contains(t.rect)) << "cut: " << t.text.toStdString();
            EXPECT_GT(t.rect.top(), bands.stripBottom) << "on the strip: " << t.text.toStdString();
            ++names;
        }
        // Proves that the loop above had texts to check.
        EXPECT_GT(names, 0);
        if (c.name == std::string("wall, default"))
            Save(form.Picture(), "assembly_texts_wall_table.png");
        form.hide();
        // Hiding alone would let a later show bind the component again; this clears the link
        // before both objects go out of scope.
        form.SetComponent(nullptr);
    }
}
