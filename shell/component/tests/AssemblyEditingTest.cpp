// SPDX-License-Identifier: MIT
#include "AssemblyEditing.h"

#include "DBLookups.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "TBauteil_LS.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TPTFiler.h"
#include "TSchicht.h"
#include "UnitSystem.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace assembly;

namespace {

// Global program state for one test: number format, unit system, program context, lookups and
// filer slot. GoogleTest builds a new fixture per test, so nothing set here carries over to the
// next one. The member order matters: members are built top down and destroyed bottom up, so each
// scope ends while the object it refers to still exists.
class AssemblyEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.heatTransferForm = [] { return 0; };
    }

    // The texts in these tests, stored and expected, are written with a decimal point.
    ScopedDecimalSeparator m_point { QLatin1Char('.') };
    UnitSystemScope m_si { 0 };
    ProgramContext context;
    // Has to stay below `context`, which it refers to; the same holds for the lookups and their
    // scope.
    ScopedProgramContext m_context { context };
    TDBdata m_lookups;
    ScopedDBLookups m_scopedLookups { m_lookups };
    ScopedFilerSlot m_slot;
};

QString MaterialName(const TSchicht& layer)
{
    return layer.Material.GetString(TDB_Material::fName);
}

// Replaces the layers by one per name, numbered from 1 and each 0.1 thick. The list is cleared
// first, so the count equals the number of names whatever the component held before.
void NameLayers(TBauteil_LS& c, std::initializer_list<const char*> names)
{
    c.Layers.ClearItems();
    int n = 1;
    for (const char* name : names) {
        auto layer = std::make_unique<TSchicht>(n++);
        layer->Material.SetString(TDB_Material::fName, QLatin1String(name));
        layer->SetString(TSchicht::fThickness, QStringLiteral("0.1"));
        c.Layers.Add(std::move(layer));
    }
}

// Names the material after its number, so the tests see which row was loaded.
const MaterialLoader kLoader = [](TDB_Material& m, int number) {
    m.SetString(TDB_Material::fName, QStringLiteral("Material %1").arg(number));
    // The entry is there to be dropped: the assignment tests expect a language count of 0, which
    // would prove nothing if the loader left the list empty.
    m.AddLanguageEntry(QStringLiteral("English"), QStringLiteral("x"), QString());
};

} // namespace

TEST_F(AssemblyEditingTest, GridListSetsTheGridFieldsAndTheCount)
{
    const std::vector<QString> items = GridListItems();
    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[0], QStringLiteral("User Defined"));
    EXPECT_EQ(items[1], QStringLiteral("Automatic (I)"));
    EXPECT_EQ(items[2], QStringLiteral("Automatic (II)"));

    TBauteil_LS c;
    struct Case {
        int position;
        bool isAuto, enhanced;
    };
    // The cases run on one component, so each choice has to write both flags over those of the
    // case before. The return value is the automatic flag: false for position 0, true for 1 and 2.
    for (const Case& k : { Case { 0, false, false }, Case { 1, true, false }, Case { 2, true, true } }) {
        EXPECT_EQ(ApplyGridChoice(c, k.position), k.isAuto);
        EXPECT_EQ(c.GetBoolean(TBauteil_LS::fIsAutoGrid), k.isAuto);
        EXPECT_EQ(c.GetBoolean(TBauteil_LS::fEnhancedGridGenerator), k.enhanced);
        EXPECT_EQ(GridChoicePosition(c), k.position);
    }
    // Manual grid wins over a stale enhanced flag.
    c.SetBoolean(TBauteil_LS::fIsAutoGrid, false);
    c.SetBoolean(TBauteil_LS::fEnhancedGridGenerator, true);
    EXPECT_EQ(GridChoicePosition(c), kManualGridPosition);

    struct Count {
        int gridId;
        int position;
        const char* text;
        bool readOnly;
    };
    // The stored count shows only under grid ID 3. IDs 0 to 2 show their own 40, 70 or 100
    // read-only, although 250 is stored.
    c.SetSmallInt(TBauteil_LS::fNumberOfGridElements, 250);
    for (const Count& k : { Count { 0, 0, "40", true }, Count { 1, 1, "70", true },
             Count { 2, 2, "100", true }, Count { 3, 3, "250", false } }) {
        c.SetSmallInt(TBauteil_LS::fGridID, int16_t(k.gridId));
        const GridCountView v = SyncGridCount(c);
        EXPECT_EQ(v.position, k.position);
        EXPECT_EQ(v.countText, QLatin1String(k.text));
        EXPECT_EQ(v.readOnly, k.readOnly);
    }

    QString replacement;
    // True means the text was a count and a value was stored, not that it was stored as typed.
    // 2000 is cut to the limit of 1500, and the replacement is the text to show instead.
    EXPECT_TRUE(StoreUserGridCount(c, QStringLiteral("2000"), replacement));
    EXPECT_EQ(replacement, QStringLiteral("1500"));
    EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fNumberOfGridElements), 1500);
    EXPECT_TRUE(StoreUserGridCount(c, QStringLiteral("1500"), replacement));
    // 1500 itself is allowed, so the text stands. The call has to empty the replacement, which
    // still holds "1500" from the call before.
    EXPECT_TRUE(replacement.isEmpty());
    // Too large for a 32-bit integer, yet still a count: it is cut to 1500 like 2000 and not
    // refused as unreadable.
    EXPECT_TRUE(StoreUserGridCount(c, QStringLiteral("99999999999"), replacement));
    EXPECT_EQ(replacement, QStringLiteral("1500"));
    EXPECT_TRUE(StoreUserGridCount(c, QStringLiteral("120"), replacement));
    EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fNumberOfGridElements), 120);
    // "1,500" is 1.5 in every number field, no count; a group separator is read nowhere.
    for (const char* bad : { "", "12a", "-5", "1,500", "1.500", "1 500" }) {
        // A refused text leaves the stored count alone, so the 120 from the last valid entry
        // remains after each of them.
        EXPECT_FALSE(StoreUserGridCount(c, QLatin1String(bad), replacement)) << bad;
        EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fNumberOfGridElements), 120);
    }
}

TEST_F(AssemblyEditingTest, ButtonRules)
{
    struct Layers {
        bool component;
        int count;
        LayerButtons expected;
    };
    // New and duplicate work below 120 layers, removing from two layers up, so the last layer
    // stays. At 119 all three are on; at 120 only removing is left. Without a component all are
    // off, even with a count of 3.
    for (const Layers& k : { Layers { false, 3, { false, false, false } },
             Layers { true, 1, { true, true, false } }, Layers { true, 2, { true, true, true } },
             Layers { true, 119, { true, true, true } }, Layers { true, 120, { false, false, true } } }) {
        const LayerButtons b = LayerButtonStates(k.component, k.count);
        EXPECT_EQ(b.newLayer, k.expected.newLayer) << k.count;
        EXPECT_EQ(b.duplicate, k.expected.duplicate) << k.count;
        EXPECT_EQ(b.remove, k.expected.remove) << k.count;
    }

    struct Rows {
        bool manual, monitorTable;
        int subdivisions, monitors;
        bool newRow, removeRow;
    };
    // The subdivision table can be edited only with a manual grid: a row can be added at 2 rows
    // but not at 9, and the only row cannot be removed. The monitor table ignores the grid mode
    // and goes by its own count: with no monitor there is nothing to remove, and a single one may
    // go.
    for (const Rows& k : { Rows { true, false, 1, 0, true, false }, Rows { true, false, 2, 0, true, true },
             Rows { true, false, 9, 0, false, true }, Rows { false, false, 2, 0, false, false },
             Rows { false, true, 2, 0, true, false }, Rows { false, true, 0, 1, true, true } }) {
        const RowButtons b
            = SubdivisionButtonStates(true, k.manual, k.monitorTable, k.subdivisions, k.monitors);
        EXPECT_EQ(b.newRow, k.newRow) << k.manual << k.monitorTable << k.subdivisions << k.monitors;
        EXPECT_EQ(b.removeRow, k.removeRow) << k.manual << k.monitorTable << k.subdivisions << k.monitors;
    }
    // These values would allow a new row in the monitor table; the first argument alone turns it
    // off.
    EXPECT_FALSE(SubdivisionButtonStates(false, true, true, 2, 2).newRow);

    // The one combination that enables the button. Each of the four calls below changes a single
    // argument, which shows that every condition is needed on its own.
    EXPECT_TRUE(CopyGridButtonEnabled(true, true, false, true));
    EXPECT_FALSE(CopyGridButtonEnabled(true, false, false, true)); // graph mode
    EXPECT_FALSE(CopyGridButtonEnabled(true, true, true, true)); // monitor table shown
    EXPECT_FALSE(CopyGridButtonEnabled(true, true, false, false)); // manual grid
    EXPECT_FALSE(CopyGridButtonEnabled(false, true, false, true));

    EXPECT_EQ(RowCaption(2, 1), QStringLiteral("2.1"));
    // The caption is text, not a decimal number: the zero of row 10 has to stay, or it would read
    // like row 1.
    EXPECT_EQ(RowCaption(12, 10), QStringLiteral("12.10"));
}

TEST_F(AssemblyEditingTest, DraggingTheThirdLayerOntoTheFirst)
{
    TBauteil_LS c;
    NameLayers(c, { "A", "B", "C" });
    // Indices count from 0, and the target is the layer's index after the move: A B C becomes C A
    // B.
    EXPECT_TRUE(MoveLayer(c, 2, 0));
    ASSERT_EQ(c.Layers.Count(), 3);
    EXPECT_EQ(MaterialName(*c.Layer(0)), QStringLiteral("C"));
    EXPECT_EQ(MaterialName(*c.Layer(1)), QStringLiteral("A"));
    EXPECT_EQ(MaterialName(*c.Layer(2)), QStringLiteral("B"));
    // C goes from the front to the end, giving A B C again. The target counts with the layer
    // already taken out; inserting before the old index 2 would leave C in the middle.
    EXPECT_TRUE(MoveLayer(c, 0, 2));
    EXPECT_EQ(MaterialName(*c.Layer(2)), QStringLiteral("C"));
    // A move onto itself, a source past the end and a negative target are all refused, and the
    // number of layers stays the same.
    EXPECT_FALSE(MoveLayer(c, 1, 1));
    EXPECT_FALSE(MoveLayer(c, 3, 0));
    EXPECT_FALSE(MoveLayer(c, 0, -1));
    EXPECT_EQ(c.Layers.Count(), 3);
}

TEST_F(AssemblyEditingTest, MonitorToggleClearsEveryPositionOfTheElement)
{
    TSchicht layer(1);
    for (int i = 0; i < 4; ++i)
        layer.Elements.Add(std::make_unique<TunterteilungEl>());
    auto addMonitor = [&](int element, const char* depth) {
        auto m = std::make_unique<Tmonitorpos>();
        m->SetString(Tmonitorpos::fDepthInLayer, QLatin1String(depth));
        // The ID text counts from 1 while ElementIndex counts from 0, so element 2 is stored as
        // "3". Both have to name the same element.
        m->SetString(Tmonitorpos::fElementID, QString::number(element + 1));
        m->ElementIndex = element;
        layer.MonitorPositions.Add(std::move(m));
    };
    addMonitor(2, "0.05");
    addMonitor(1, "0.02");
    addMonitor(2, "0.051");
    // The mark on the element is kept apart from the position list. The helper fills only the
    // list, so the marks are set by hand to start from a consistent layer.
    layer.Elements.At(2)->SetBoolean(TunterteilungEl::fHasMonitorPosition, true);
    layer.Elements.At(1)->SetBoolean(TunterteilungEl::fHasMonitorPosition, true);

    // False means the element has no monitor afterwards. Both positions of element 2 go, also the
    // one at 0.051, because the element decides and not the depth. The position of element 1
    // stays.
    EXPECT_FALSE(ToggleMonitorPosition(layer, 2, 0.05));
    ASSERT_EQ(layer.MonitorPositions.Count(), 1);
    EXPECT_EQ(layer.MonitorPositions.At(0)->ElementIndex, 1);
    EXPECT_FALSE(layer.Elements.At(2)->GetBoolean(TunterteilungEl::fHasMonitorPosition));

    EXPECT_TRUE(ToggleMonitorPosition(layer, 3, 0.0712345678));
    ASSERT_EQ(layer.MonitorPositions.Count(), 2);
    const Tmonitorpos* added = layer.MonitorPositions.At(1);
    // Depths are written with five decimals at most: 0.0712345678 becomes "0.07123".
    EXPECT_EQ(added->GetString(Tmonitorpos::fDepthInLayer), QStringLiteral("0.07123"));
    EXPECT_EQ(added->GetString(Tmonitorpos::fRealDepthInLayer), QStringLiteral("0.07123"));
    EXPECT_EQ(added->GetString(Tmonitorpos::fElementID), QStringLiteral("4"));
    EXPECT_TRUE(layer.Elements.At(3)->GetBoolean(TunterteilungEl::fHasMonitorPosition));

    // The layer has four elements, so index 9 is refused. The result is false as after a removal;
    // only the unchanged count tells the two apart.
    EXPECT_FALSE(ToggleMonitorPosition(layer, 9, 0.1)); // no such element
    EXPECT_EQ(layer.MonitorPositions.Count(), 2);

    for (auto [value, text] : std::initializer_list<std::pair<double, const char*>> {
             { 0.5, "0.5" }, { 1.0, "1" }, { 0.123456, "0.12346" }, { 0.0, "0" }, { 12.000001, "12" } })
        EXPECT_EQ(FormatDepth(value), QLatin1String(text)) << value;
}

TEST_F(AssemblyEditingTest, MaterialAssignmentThicknessRules)
{
    // Blank text gives 0, while text that is no number or lies out of range gives 1, as "abc", "7"
    // and "-1" do.
    for (auto [text, value] : std::initializer_list<std::pair<const char*, double>> {
             { "", 0 }, { "  ", 0 }, { "0.2", 0.2 }, { "abc", 1 }, { "7", 1 }, { "-1", 1 } })
        EXPECT_DOUBLE_EQ(AssignmentThickness(QLatin1String(text)), value) << text;

    struct Case {
        const char* what;
        const char* layerThickness;
        MaterialRow row;
        bool answer;
        int questions;
        const char* result;
    };
    // The question comes only when both thicknesses are present and differ: for 0.2 against 0.05,
    // Yes gives 0.05 and No keeps 0.2. The last two cases answer Yes, so a needless question could
    // overwrite the layer with 0 and would be noticed.
    const std::vector<Case> cases = {
        { "equal thickness asks nothing", "0.2", { 7, true, 0.2 }, false, 0, "0.2" },
        { "no thickness takes it silently", "", { 7, true, 0.175 }, false, 0, "0.175" },
        { "different thickness, Yes", "0.2", { 7, true, 0.05 }, true, 1, "0.05" },
        { "different thickness, No", "0.2", { 7, true, 0.05 }, false, 1, "0.2" },
        { "no thickness list", "0.2", { 7, false, 0 }, true, 0, "0.2" },
        { "database thickness 0", "0.2", { 7, true, 0 }, true, 0, "0.2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSchicht layer(2);
        layer.SetString(TSchicht::fThickness, QLatin1String(c.layerThickness));
        QStringList asked;
        AssignMaterial(layer, c.row, kLoader, [&](const QString& q) {
            asked << q;
            return c.answer;
        });
        // The material is replaced in every case, also after a No: the question is about the
        // thickness alone.
        EXPECT_EQ(MaterialName(layer), QStringLiteral("Material 7"));
        EXPECT_EQ(layer.Material.Language.Count(), 0);
        EXPECT_EQ(asked.size(), c.questions);
        EXPECT_EQ(layer.GetString(TSchicht::fThickness).trimmed(), QLatin1String(c.result));
        if (c.questions == 1) {
            EXPECT_EQ(
                asked.front(), QStringLiteral("Overwrite current thickness of Layer (0.2 m) with 0.05 m?"));
        }
    }
}

TEST_F(AssemblyEditingTest, ConstructionAssignmentReplacesTheLayers)
{
    TBauteil_LS c;
    NameLayers(c, { "A", "B", "C" });
    // Each pair is a material number and a thickness text. The text is taken over as it is, and
    // the three old layers are replaced, not added to.
    AssignConstruction(c, QStringLiteral("Timber frame"),
        { { 11, QStringLiteral("0.0125") }, { 22, QStringLiteral("0.16") } }, kLoader);
    EXPECT_EQ(c.GetString(TBauteil_LS::fName), QStringLiteral("Timber frame"));
    ASSERT_EQ(c.Layers.Count(), 2);
    EXPECT_EQ(MaterialName(*c.Layer(0)), QStringLiteral("Material 11"));
    EXPECT_EQ(c.Layer(0)->GetString(TSchicht::fThickness), QStringLiteral("0.0125"));
    EXPECT_EQ(MaterialName(*c.Layer(1)), QStringLiteral("Material 22"));
    EXPECT_EQ(c.Layer(1)->Material.Language.Count(), 0);

    // A construction without layers leaves one layer with a blank thickness instead of none, in
    // line with the button rule that keeps the last layer.
    AssignConstruction(c, QStringLiteral("Empty"), {}, kLoader);
    ASSERT_EQ(c.Layers.Count(), 1);
    EXPECT_TRUE(c.Layer(0)->GetString(TSchicht::fThickness).trimmed().isEmpty());
}

TEST_F(AssemblyEditingTest, EditedComponentRoundTripsThroughTheProjectFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TBauteil_LS c;
    NameLayers(c, { "A", "B", "C" });
    MoveLayer(c, 2, 0);
    ApplyGridChoice(c, kEnhancedGridPosition);
    QString replacement;
    // Grid ID 3 is needed for the check after loading: under another ID the count shown would be a
    // fixed one and not the stored 1500.
    c.SetSmallInt(TBauteil_LS::fGridID, 3);
    StoreUserGridCount(c, QStringLiteral("2000"), replacement);
    TSchicht& first = *c.Layer(0);
    // The elements have to exist before the toggle, which refuses an index without an element.
    for (int i = 0; i < 3; ++i)
        first.Elements.Add(std::make_unique<TunterteilungEl>());
    ToggleMonitorPosition(first, 1, 0.05);

    const QString path = dir.filePath(QStringLiteral("component.xml"));
    // Save and Load take no file: they work on the filer that is open. It has to be closed after
    // writing before the same path is opened for reading.
    OpenFiler(path, fkXML, fmCreate, QStringLiteral("VELM1D"));
    c.Save();
    CloseFiler();
    TBauteil_LS loaded;
    OpenFiler(path, fkXML, fmOpenRead);
    loaded.Load();
    CloseFiler();

    EXPECT_TRUE(loaded.IsEqual(c));
    // Single values are checked besides IsEqual, so the test does not rest on that comparison
    // alone.
    ASSERT_EQ(loaded.Layers.Count(), 3);
    EXPECT_EQ(MaterialName(*loaded.Layer(0)), QStringLiteral("C"));
    EXPECT_EQ(GridChoicePosition(loaded), kEnhancedGridPosition);
    EXPECT_EQ(SyncGridCount(loaded).countText, QStringLiteral("1500"));
    ASSERT_EQ(loaded.Layer(0)->MonitorPositions.Count(), 1);
    EXPECT_EQ(loaded.Layer(0)->MonitorPositions.At(0)->GetString(Tmonitorpos::fDepthInLayer),
        QStringLiteral("0.05"));
}

// "Copy Auto. Grid Def. for Manual Editing" gives a manual grid that runs unchanged: the copied runs fill
// each layer within the grid's tolerance, whatever the rounding of their texts, in both unit systems.
TEST_F(AssemblyEditingTest, CopiedAutomaticGridIsAValidManualGrid)
{
    struct Row {
        const char* name;
        int units;
        std::vector<const char*> thicknesses;
        int gridClass; // fGridID: 1 coarse .. 3 fine
    };
    const Row rows[] = {
        { "rendered brick wall", 0, { "0.015", "0.24", "0.015" }, 1 },
        { "odd thicknesses", 0, { "0.0123", "0.3333", "0.07" }, 3 },
        { "thin membrane", 0, { "0.1", "0.0002", "0.1" }, 2 },
        { "inches", 1, { "0.59", "9.45", "0.59" }, 1 },
        { "fine inches", 1, { "1.1811", "3.937", "0.3" }, 3 },
        // Thicknesses converted to inches keep five decimals: halves and thirds of them do not.
        { "converted inches", 1, { "0.59055", "7.87402", "0.31496", "2.95276" }, 1 },
        { "five decimals", 0, { "0.01235", "0.17777", "0.00803" }, 2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Overrides the fixture's unit system for this row only and has to be in force before the
        // thickness texts are stored and the grid is generated.
        UnitSystemScope units(row.units);
        TBauteil_LSR component;
        component.Layers.ClearItems();
        int n = 1;
        for (const char* t : row.thicknesses) {
            auto layer = std::make_unique<TSchicht>(n++);
            layer->SetString(TSchicht::fThickness, QLatin1String(t));
            component.Layers.Add(std::move(layer));
        }
        component.SetSmallInt(TBauteil_LS::fGridID, int16_t(row.gridClass));
        component.SetBoolean(TBauteil_LS::fIsAutoGrid, true);
        QString error;
        ASSERT_TRUE(GenerateGrid(component, error)) << error.toStdString();
        // Kept now, because the second generation below sets the count anew.
        const int automaticElements = component.ElementCount;
        // The order matters: the copy needs the automatic runs of the generation above, and the
        // grid is switched to manual only after it, so that the second generation works from the
        // copied runs.
        CopyAutoGridToManual(component);
        component.SetBoolean(TBauteil_LS::fIsAutoGrid, false);
        ASSERT_TRUE(GenerateGrid(component, error)) << error.toStdString();
        EXPECT_EQ(component.ElementCount, automaticElements);
        for (int l = 0; l < component.Layers.Count(); ++l) {
            const TSchicht& layer = *component.Layer(l);
            // Equal counts are asserted first, since the loop below uses one index for both lists.
            ASSERT_EQ(layer.ManualSubdivisions.Count(), layer.AutoSubdivisions.Count()) << "layer " << l;
            // Every run but the last keeps the text it was shown with.
            for (int j = 0; j + 1 < layer.ManualSubdivisions.Count(); ++j)
                EXPECT_EQ(layer.ManualSubdivisions.At(j)->GetString(Tunterteilung::fThickness),
                    layer.AutoSubdivisions.At(j)->GetString(Tunterteilung::fThickness));
            double sum = 0;
            for (int j = 0; j < layer.ManualSubdivisions.Count(); ++j)
                sum += layer.ManualSubdivisions.At(j)->GetDouble(Tunterteilung::fThicknessDouble);
            double thickness = 0;
            ASSERT_TRUE(qstr::ParseFloatRange(layer.GetString(TSchicht::fThickness), thickness, 0, 1e10));
            // Rounding to five decimals can shift a run by 0.000005, fifty times this tolerance,
            // so the last run has to take up the difference. Half of 0.59055 is 0.295275: two runs
            // rounded to 0.29528 would add up to 0.59056, which is 0.00001 too much.
            EXPECT_NEAR(sum, thickness, 1e-7) << "layer " << l;
        }
    }
}
