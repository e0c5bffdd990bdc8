// SPDX-License-Identifier: MIT
// Copy Over between two cases: each input group alone carries its own fields and lists from a changed
// source case into an untouched target, and leaves every other field and list of the target as it was.
#include "CaseCopyOver.h"

#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TKlima_LSR.h"
#include "TKolekcjaWartosci_Typ.h"
#include "TSchicht.h"
#include "TSteuerParameter_LSR.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// Gives a field another value of its own kind.
void Change(TLS_Typ& r, int index)
{
    // A null entry ends only this call, because ASSERT returns from the function it stands in. The
    // loops in SetUp go on to the next index, and gtest then skips the test body since a fatal
    // failure was recorded.
    const TLSO_Typ* f = r.FieldData(index);
    ASSERT_NE(f, nullptr) << index;
    switch (f->Kind()) {
    case lkText:
        // Two texts take turns so that the result differs whatever was there: an empty text
        // becomes 7.5, and a field already holding 7.5 becomes 8.5.
        r.SetString(index,
            r.GetString(index) == QLatin1String("7.5") ? QStringLiteral("8.5") : QStringLiteral("7.5"));
        break;
    case lkBoolean:
        r.SetBoolean(index, !r.GetBoolean(index));
        break;
    case lkSmallInt:
        // The sum is an int after promotion, so it is cast back to the 16 bits of the field.
        r.SetSmallInt(index, int16_t(r.GetSmallInt(index) + 3));
        break;
    case lkLongInt:
        r.SetLongInt(index, r.GetLongInt(index) + 3);
        break;
    case lkPointer:
        break;
    default:
        // The kinds left over are not told apart: each floating-point accessor pair is called in
        // turn, reading just before it adds.
        r.SetDouble(index, r.GetDouble(index) + 1.25);
        r.SetReal48(index, r.GetReal48(index) + 1.25);
        r.SetExtended(index, r.GetExtended(index) + 1.25);
        r.SetSingle(index, r.GetSingle(index) + 1.25f);
        break;
    }
}

// Snapshot of a record as texts. Position i holds field i, so the field constants in the group
// table index it directly.
QStringList Values(const TLS_Typ& r)
{
    QStringList values;
    for (int i = 0; i < r.FieldCount(); ++i)
        values << r.GetString(i);
    return values;
}

// One row of expectations. The sets hold the indices that must take the source's value; an index
// in neither set must keep the target's. Empty sets fit groups whose effect lies in a list or
// sub-record, which the test checks separately.
struct GroupCase {
    CaseCopyGroup group;
    std::set<int> componentFields;
    std::set<int> climateFields;
};

// Climate fields lie in pairs, exterior first and interior right after, so side is 0 or 1 and
// serves as the offset within a pair. Side 1 yields fClimateTypeID + 1, then fClimateSelectTypeID
// + 1, + 3 and so on.
std::set<int> ClimateSide(int side)
{
    std::set<int> fields { TKlima_LSR::fClimateTypeID + side };
    // This field has no exterior partner, so it stands outside the pair pattern and goes with the
    // interior alone.
    if (side == 1)
        fields.insert(TKlima_LSR::fUseClimateFileLink);
    for (int pair = TKlima_LSR::fClimateSelectTypeID; pair <= TKlima_LSR::fNighttimeRadiationCooling;
         pair += 2)
        fields.insert(pair + side);
    return fields;
}

// A field added to or taken from a group in CopyCaseInputs must change here too, or the comparison
// of that index fails.
const GroupCase kGroups[] = {
    { CaseCopyGroup::Assembly,
        { TBauteil_LS::fName, TBauteil_LS::fGridID, TBauteil_LS::fIsAutoGrid,
            TBauteil_LS::fEnhancedGridGenerator, TBauteil_LS::fNumberOfGridElements },
        {} },
    { CaseCopyGroup::Orientation,
        { TBauteil_LS::fOrientationID, TBauteil_LS::fHeightID, TBauteil_LS::fInclination, TBauteil_LS::fR1,
            TBauteil_LS::fR2, TBauteil_LS::fIsASHRAE160, TBauteil_LS::fRainExposureFactor,
            TBauteil_LS::fRainDepositionFactor },
        {} },
    { CaseCopyGroup::SurfaceTransfer, {}, {} },
    { CaseCopyGroup::InitialConditions,
        { TBauteil_LS::fInitialTemperature, TBauteil_LS::fInitialRH, TBauteil_LS::fInitialRHID,
            TBauteil_LS::fInitialTempID, TBauteil_LS::fFileInitialRH, TBauteil_LS::fFileInitialTemp,
            TBauteil_LS::fInitialRHUnitsID, TBauteil_LS::fInitialTempUnitsID },
        {} },
    { CaseCopyGroup::Profiles, {}, {} },
    { CaseCopyGroup::Numerics, {}, {} },
    { CaseCopyGroup::Exterior, {}, ClimateSide(0) },
    { CaseCopyGroup::Interior, {}, ClimateSide(1) },
};

class CaseCopyOverTest : public ::testing::TestWithParam<GroupCase> {
protected:
    void SetUp() override
    {
        // Source and target are already constructed at this point, so the fixed time holds for
        // later calls and not for their constructors.
        context.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(22, 0)); };
        // Every field of the source changes, those no group names as well.
        TBauteil_LSR& c = source.Component();
        for (int i = 0; i < c.FieldCount(); ++i)
            Change(c, i);
        c.Layers.Add(std::make_unique<TSchicht>(2));
        for (int i = 0; i < c.Surface.FieldCount(); ++i)
            Change(c.Surface, i);
        TNumerik_LSR& n = source.ControlParameters().Numerik();
        for (int i = 0; i < n.FieldCount(); ++i)
            Change(n, i);
        source.ControlParameters().Profiles().Add(std::make_unique<TZeitProfil_LSR>());
        for (int i = 0; i < source.Climate().FieldCount(); ++i)
            Change(source.Climate(), i);
        // Side 0 ends empty and side 1 with at least one point, so a copy that mixed up the sides
        // would show in the counts.
        source.Climate().MoistureLoad(0).ClearItems();
        source.Climate().MoistureLoad(1).Add(
            std::make_unique<TXY>(QStringLiteral("30"), QStringLiteral("4")));
    }

    // Declaration order matters: the context is in place before the two cases are constructed and
    // outlives them, as members are destroyed in reverse.
    ProgramContext context;
    ScopedProgramContext scopedContext { context };
    TVariante_LSR source;
    TVariante_LSR target;
};

} // namespace

TEST_P(CaseCopyOverTest, OneGroupCopiesItsOwnFieldsOnly)
{
    const GroupCase& g = GetParam();
    const auto on = [&](CaseCopyGroup x) { return g.group == x; };
    // The target's state has to be captured before the copy, as it is the expected value for
    // whatever the group does not carry.
    const QStringList componentBefore = Values(target.Component());
    const QStringList climateBefore = Values(target.Climate());
    const int layersBefore = target.Component().Layers.Count();
    const int profilesBefore = target.ControlParameters().Profiles().Count();
    const int loadsBefore[2]
        = { target.Climate().MoistureLoad(0).Count(), target.Climate().MoistureLoad(1).Count() };
    // Without these differences the checks below could pass although nothing was copied, or fail
    // although nothing was wrong.
    ASSERT_NE(source.Component().Layers.Count(), layersBefore);
    ASSERT_FALSE(source.Component().Surface.IsEqual(target.Component().Surface));
    ASSERT_FALSE(source.ControlParameters().Numerik().IsEqual(target.ControlParameters().Numerik()));

    // The braces set each flag to false; the enumerator's value is the position of its flag.
    CaseCopyFlags flags {};
    flags[size_t(g.group)] = true;
    CopyCaseInputs(source, target, flags);

    const QStringList componentSource = Values(source.Component());
    const QStringList componentAfter = Values(target.Component());
    for (int i = 0; i < componentAfter.size(); ++i) {
        // For Orientation, fInclination must show the source's text while fName must still show
        // the target's old one.
        const QString& expected = g.componentFields.count(i) ? componentSource[i] : componentBefore[i];
        EXPECT_EQ(componentAfter[i], expected) << "component field " << i;
    }
    const QStringList climateSource = Values(source.Climate());
    const QStringList climateAfter = Values(target.Climate());
    for (int i = 0; i < climateAfter.size(); ++i) {
        const QString& expected = g.climateFields.count(i) ? climateSource[i] : climateBefore[i];
        EXPECT_EQ(climateAfter[i], expected) << "climate field " << i;
    }
    // Layers, profiles and moisture loads are compared by count only, not by content.
    EXPECT_EQ(target.Component().Layers.Count(),
        on(CaseCopyGroup::Assembly) ? source.Component().Layers.Count() : layersBefore);
    // Equality is demanded for the one group and inequality for the rest, so an unwanted copy
    // fails as surely as a missing one.
    EXPECT_EQ(
        target.Component().Surface.IsEqual(source.Component().Surface), on(CaseCopyGroup::SurfaceTransfer));
    EXPECT_EQ(target.ControlParameters().Numerik().IsEqual(source.ControlParameters().Numerik()),
        on(CaseCopyGroup::Numerics));
    EXPECT_EQ(target.ControlParameters().Profiles().Count(),
        on(CaseCopyGroup::Profiles) ? source.ControlParameters().Profiles().Count() : profilesBefore);
    for (int side = 0; side < 2; ++side) {
        const bool copied = on(side == 0 ? CaseCopyGroup::Exterior : CaseCopyGroup::Interior);
        EXPECT_EQ(target.Climate().MoistureLoad(side).Count(),
            copied ? source.Climate().MoistureLoad(side).Count() : loadsBefore[side])
            << "side " << side;
    }
}

// Each table row becomes a test of its own with a fresh fixture, numbered by its position: /0 is
// Assembly, /7 is Interior.
INSTANTIATE_TEST_SUITE_P(Groups, CaseCopyOverTest, ::testing::ValuesIn(kGroups));

TEST(CaseCopyOver, AllGroupsMakeTheInputsEqualAndSelfCopyIsHarmless)
{
    ProgramContext context;
    ScopedProgramContext scopedContext { context };
    TVariante_LSR source, target;
    source.Component().SetString(TBauteil_LS::fName, QStringLiteral("Brick wall"));
    source.Component().Layers.Add(std::make_unique<TSchicht>(2));
    CaseCopyFlags all;
    // The array is declared without an initialiser, so fill is what gives the flags defined
    // values.
    all.fill(true);
    CopyCaseInputs(source, target, all);
    EXPECT_EQ(target.Component().GetString(TBauteil_LS::fName), QStringLiteral("Brick wall"));
    EXPECT_TRUE(target.Component().Layers.IsEqual(source.Component().Layers));
    EXPECT_TRUE(target.ControlParameters().IsEqual(source.ControlParameters()));
    // With source and target the same object, a copy that cleared the target before reading would
    // lose the layers. The expected 2 is the layer a new case starts with plus the one added
    // above.
    CopyCaseInputs(source, source, all);
    EXPECT_EQ(source.Component().Layers.Count(), 2);
}
