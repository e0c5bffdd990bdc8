// SPDX-License-Identifier: MIT
// Control parameters of a case: the new case's period, the checks of numerics and profiles, copy and
// compare, persistence, the unit switch of R0 and the project-tree node with the control page.
#include "DayNumbers.h"
#include "ProgramContext.h"
#include "RecordingShell.h"
#include "TInfo.h"
#include "TPTFiler.h"
#include "TSteuerParameter_LSR.h"
#include "UnitSystem.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using N = TNumerik_LSR;
using P = TZeitProfil_LSR;
using S = TSteuerParameter_LSR;

// Fixes the clock that new cases take their dates from and clears the message store, which the
// checks write to and the tests read through Reported.
class ControlParametersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.clock = [] { return QDateTime(QDate(2026, 3, 15), QTime(10, 30)); };
        // The message store is reached through a global function and keeps its last message, so it
        // is cleared before and after each test.
        MessageInfo().Reset(nullptr);
    }
    void TearDown() override { MessageInfo().Reset(nullptr); }

    ProgramContext context;
    // Built from the context above it, so the order of these two members matters.
    ScopedProgramContext scopedContext { context };
};

// The message the checks left, empty when none.
QString Reported()
{
    return MessageInfo().Stopped() ? MessageInfo().Text() : QString();
}

// Replaces the profiles with one per date-time, split into whole days and the fraction of a day:
// 102.5 becomes date 102 and time 0.5. The derived DateTime and DayNumber are not set here;
// validation or loading has to fill them.
void SetProfiles(S& s, const std::vector<double>& dateTimes)
{
    // A new case already holds two profiles, which would otherwise stay in front of the added
    // ones.
    s.Profiles().ClearItems();
    for (double dt : dateTimes) {
        auto p = std::make_unique<P>();
        const double day = std::floor(dt);
        p->SetDouble(P::fDate, day);
        p->SetDouble(P::fTime, dt - day);
        s.Profiles().Add(std::move(p));
    }
    // Names and start/end labels depend on the position in the list, so they are given only when
    // all the profiles are in.
    s.NumberProfiles();
}

// Writes one record and reads the file into another, closing the filer between the two steps. The
// caller must hold a ScopedFilerSlot, and gets the path back to inspect the file itself.
QString SaveAndLoad(S& saved, S& loaded, const QString& path, int kind)
{
    OpenFiler(path, kind, fmCreate, QStringLiteral("VELM1D"));
    saved.Save();
    CloseFiler();
    OpenFiler(path, kind, fmOpenRead);
    loaded.Load();
    CloseFiler();
    return path;
}

} // namespace

TEST_F(ControlParametersTest, NewCaseRunsThreeYearsFromFirstOctober)
{
    S s;
    EXPECT_EQ(s.Name(), QStringLiteral("ControlParams"));
    ASSERT_EQ(s.FieldCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(s.GetBoolean(i)) << i;
    ASSERT_EQ(s.Profiles().Count(), 2);
    // The clock says 15 March 2026, so the period starts on 1 October of the same year and ends on
    // that day three years later.
    const struct {
        int year;
        const char *name, *label;
    } expected[] = { { 2026, "Profile 1", "Start" }, { 2029, "Profile 2", "End" } };
    for (int i = 0; i < 2; ++i) {
        const P& p = *s.Profiles().Profile(i);
        EXPECT_DOUBLE_EQ(p.GetDouble(P::fDate), EncodeDateTime(expected[i].year, 10, 1));
        EXPECT_EQ(p.GetDouble(P::fTime), 0.0);
        EXPECT_EQ(p.GetString(P::fName), QLatin1String(expected[i].name));
        EXPECT_EQ(p.GetString(P::fStartEndLabel), QLatin1String(expected[i].label));
        EXPECT_EQ(p.DateTime, 0.0); // derived only on load and validation
    }
    // A lone profile is dated today without time of day.
    EXPECT_DOUBLE_EQ(P().GetDouble(P::fDate), EncodeDateTime(2026, 3, 15));

    ASSERT_TRUE(S().Numerik().Validate());
    EXPECT_TRUE(s.Validate());
    // Day numbers count 365 days for every year. The real span from 1 October 2026 to 1 October
    // 2029 is 1096 days because of 29 February 2028, yet the difference here is 1095.
    EXPECT_NEAR(
        double(s.Profiles().Profile(1)->DayNumber - s.Profiles().Profile(0)->DayNumber), 3 * 365.0, 1e-9);
}

TEST_F(ControlParametersTest, NumberProfilesLabelsStartAndEnd)
{
    S s;
    // A single profile is first and last at once and must be labelled "Start"; three profiles also
    // cover the one in the middle, which has no label.
    for (const int count : { 1, 3 }) {
        SCOPED_TRACE(count);
        std::vector<double> dates;
        for (int i = 0; i < count; ++i)
            dates.push_back(EncodeDateTime(2026, 1, 1 + i));
        SetProfiles(s, dates);
        for (int i = 0; i < count; ++i) {
            const P& p = *s.Profiles().Profile(i);
            EXPECT_EQ(p.GetString(P::fName), QStringLiteral("Profile %1").arg(i + 1));
            const QString label = i == 0 ? QStringLiteral("Start")
                : i == count - 1         ? QStringLiteral("End")
                                         : QString();
            EXPECT_EQ(p.GetString(P::fStartEndLabel), label);
        }
    }
}

TEST_F(ControlParametersTest, NumericsDefaultsAndStepCounts)
{
    N n;
    EXPECT_EQ(n.Name(), QStringLiteral("NumericalSettings"));
    ASSERT_EQ(n.FieldCount(), 15);
    EXPECT_EQ(n.GetString(N::fTimestep), QStringLiteral("1"));
    // The eight switches lie next to each other starting at fHeatTransport, so the index in this
    // array is also the offset of the field.
    const bool on[] = { true, true, false, false, false, true, true, false };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(n.GetBoolean(N::fHeatTransport + i), on[i]) << i;
    EXPECT_EQ(n.ATSCStepCount(), 3);
    EXPECT_EQ(n.ATSCMaxStageCount(), 5);
    EXPECT_EQ(n.GetLongInt(N::fCoordSysID), 0);
    EXPECT_TRUE(n.GetString(N::fR0).isEmpty());
    EXPECT_EQ(n.GetLongInt(N::fThermConductivityID), 0);
    EXPECT_FALSE(n.GetBoolean(N::fHeatOfEvaporationTempDep));

    // Values outside the 16-bit range are held at its limits instead of wrapping: 100000 would
    // wrap to -31072, but 32767 is stored.
    n.SetATSCStepCount(100000);
    n.SetATSCMaxStageCount(-100000);
    EXPECT_EQ(n.GetLongInt(N::fATSCStepCount), 32767);
    EXPECT_EQ(n.ATSCMaxStageCount(), -32768);
}

TEST_F(ControlParametersTest, NumericsValidation)
{
    // Each row sets the inputs of one validation and gives the message and parsed step it must
    // leave. A step of 24 passes and 25 does not, a decimal comma is accepted, and an unreadable
    // R0 does no harm while the coordinate system is 0.
    const struct {
        const char* step;
        bool heat, moisture;
        int coordSys;
        const char* r0;
        int unitSystem;
        const char* message; // nullptr: passes
        // A refused time step leaves 0 here. Rows that fail on transport or R0 still expect 1,
        // because the step has been parsed before those checks run.
        double stepHours;
    } cases[] = {
        { "0.5", true, true, 0, "", 0, nullptr, 0.5 },
        { "0,25", true, true, 0, "", 0, nullptr, 0.25 },
        { "24", false, true, 0, "abc", 0, nullptr, 24 },
        { "25", true, true, 0, "", 0, "Invalid input for Time Step (Calculation Period/Profiles)", 0 },
        { "abc", true, true, 0, "", 0, "Invalid input for Time Step (Calculation Period/Profiles)", 0 },
        // Time step first: the transport message is not reached, the time-step one stays.
        { "abc", false, false, 1, "x", 0, "Invalid input for Time Step (Calculation Period/Profiles)", 0 },
        { "1", false, false, 0, "", 0,
            "Invalid input for numerics. At least one calculation (Heat or Moisture transport) must be "
            "selected.",
            1 },
        { "1", true, false, 1, "0.0005", 0, "Invalid input for numerics (R0)", 1 },
        { "1", true, false, 1, "", 0, "Invalid input for numerics (R0)", 1 },
        { "1", true, false, 1, "0.001", 0, nullptr, 1 },
        { "1", true, false, 1, "-1", 0, "Invalid input for numerics (R0)", 1 },
        // In IP R0 is in inches: 0.03 in is below 1 mm, 0.05 in above.
        { "1", true, false, 1, "0.03", 1, "Invalid input for numerics (R0)", 1 },
        { "1", true, false, 1, "0.05", 1, nullptr, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << " " << c.r0 << " " << c.unitSystem);
        // Without this, a passing row would still report the message of the failing row before it.
        MessageInfo().Reset(nullptr);
        // Must be in force before Validate runs, since the unit system decides whether R0 is read
        // as metres or inches.
        UnitSystemScope units(c.unitSystem);
        N n;
        n.SetString(N::fTimestep, QLatin1String(c.step));
        n.SetBoolean(N::fHeatTransport, c.heat);
        n.SetBoolean(N::fMoistureTransport, c.moisture);
        n.SetLongInt(N::fCoordSysID, c.coordSys);
        n.SetString(N::fR0, QLatin1String(c.r0));
        EXPECT_EQ(n.Validate(), c.message == nullptr);
        EXPECT_EQ(Reported(), c.message ? QLatin1String(c.message) : QString());
        EXPECT_DOUBLE_EQ(n.TimeStepHours, c.stepHours);
        if (c.message == nullptr && c.coordSys != 0) {
            const double r0 = QString::fromLatin1(c.r0).toDouble();
            // R0Metres is in metres whatever the input unit: 0.05 in gives 0.05 * 0.0254 = 0.00127
            // m, just above the 1 mm limit, while 0.03 in gives 0.000762 m and is refused.
            EXPECT_NEAR(n.R0Metres, c.unitSystem == 1 ? r0 * 0.0254 : r0, 1e-12);
        }
        if (c.message) {
            EXPECT_EQ(MessageInfo().Kind(), 31);
        }
    }
}

TEST_F(ControlParametersTest, ProfileValidation)
{
    const double oct1 = EncodeDateTime(2026, 10, 1);
    // Date-times count in days, so half an hour is 1/48 and an hour 1/24. Neither is exact in
    // binary, yet an interval of exactly one time step must pass.
    const double halfHour = 1.0 / 48;
    const double hour = 1.0 / 24;
    // The date rules are tried at both ends of the list: 29 February is refused as a start and as
    // an end, since a year of 365 days has no place for it. The descending row uses a tiny time
    // step, so only the order of the dates can fail, and its third profile is the one named.
    const struct {
        const char* what;
        std::vector<double> dateTimes;
        const char* step;
        QString message; // empty: passes
    } cases[] = {
        { "one hour apart", { oct1, oct1 + hour }, "1", QString() },
        { "half an hour apart", { oct1, oct1 + halfHour }, "1",
            "time intervall smaller than time step.\nProfile 2 (Calculation Period/Profiles)." },
        { "half an hour with half-hour steps", { oct1, oct1 + halfHour }, "0.5", QString() },
        { "one profile", { oct1 }, "1", "Not enough inputs.\n (Calculation Period/Profiles)." },
        { "29 February", { EncodeDateTime(2028, 2, 29), EncodeDateTime(2028, 5, 1) }, "1",
            "Invalid Date (Feb 29).\nProfile 1(Period/Profiles)." },
        { "29 February as the end", { oct1, EncodeDateTime(2028, 2, 29, 12) }, "1",
            "Invalid Date (Feb 29).\nProfile 2(Period/Profiles)." },
        // Equal moments and a step back (an end before its start) are told as dates out of order, not as
        // an interval shorter than the time step.
        { "equal", { oct1, oct1 }, "1",
            "time not ascending.\n Profile : Profile 2 (Calculation Period/Profiles)." },
        { "descending", { oct1 + 2, oct1 + 3, oct1 + 1 }, "0.000001",
            "time not ascending.\n Profile : Profile 3 (Calculation Period/Profiles)." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageInfo().Reset(nullptr);
        S s;
        SetProfiles(s, c.dateTimes);
        // The step is set and the numerics validated before the case, so that the profile
        // intervals are measured against this row's time step.
        s.Numerik().SetString(N::fTimestep, QLatin1String(c.step));
        ASSERT_TRUE(s.Numerik().Validate());
        EXPECT_EQ(s.Validate(), c.message.isEmpty());
        EXPECT_EQ(Reported(), c.message);
    }

    // Validation fills the derived date-time and day number of every profile, even after a failure.
    S s;
    // Six o'clock is a quarter of a day, the 0.25 expected in the day number below.
    const double withTime = EncodeDateTime(2027, 1, 2, 6);
    // The third profile lies before the second, so validation must fail at the last entry, when
    // the first two are already in order.
    SetProfiles(s, { EncodeDateTime(2026, 3, 1), withTime, EncodeDateTime(2026, 1, 1) });
    // Only the whole days of "Date" and the fraction of "Time" count.
    s.Profiles().Profile(1)->SetDouble(P::fDate, EncodeDateTime(2027, 1, 2) + 0.9);
    // Only the 0.25 of 7.25 may count; together with the 0.9 added to the date this would
    // otherwise move the profile by more than a week.
    s.Profiles().Profile(1)->SetDouble(P::fTime, 7.25);
    ASSERT_TRUE(s.Numerik().Validate());
    EXPECT_FALSE(s.Validate());
    const P& second = *s.Profiles().Profile(1);
    EXPECT_DOUBLE_EQ(second.DateTime, EncodeDateTime(2027, 1, 2, 6));
    // 2 January is one day after the start of the year, so the number is 2027 * 365 + 1 + 0.25 =
    // 739856.25.
    EXPECT_NEAR(double(second.DayNumber), 2027 * 365.0 + 1 + 0.25, 1e-9);
    // This is the profile that broke the order, and its day number is filled all the same; 1
    // January adds nothing to 2026 * 365.
    EXPECT_NEAR(double(s.Profiles().Profile(2)->DayNumber), 2026 * 365.0, 1e-9);
}

TEST_F(ControlParametersTest, CopyAndCompareIncludeProfilesAndNumerics)
{
    S original;
    original.SetBoolean(S::fDoOutputFilm, true);
    original.Numerik().SetString(N::fTimestep, QStringLiteral("0.25"));
    original.Numerik().SetLongInt(N::fCoordSysID, 1);
    original.Numerik().SetString(N::fR0, QStringLiteral("0.5"));
    SetProfiles(original, { 100, 101, 102.5 });

    S copy;
    // The argument is the target. It starts with the two profiles of a new case, so the three
    // found below show that the list was replaced and not appended to.
    original.KopiujNaP(copy);
    EXPECT_TRUE(copy.IsEqual(original));
    EXPECT_EQ(copy.Profiles().Count(), 3);
    EXPECT_NE(copy.Profiles().Profile(2), nullptr); // a profile, not a plain record
    EXPECT_EQ(copy.Numerik().GetString(N::fTimestep), QStringLiteral("0.25"));
    EXPECT_EQ(copy.Numerik().GetString(N::fR0), QStringLiteral("0.5"));

    // Each entry alters a single part of the case, so a comparison that skipped the profiles or
    // the numerics would fail under that entry's name.
    const std::vector<std::pair<const char*, std::function<void(S&)>>> changes = {
        { "switch", [](S& s) { s.SetBoolean(S::fDoOutputCourses, true); } },
        { "profile time", [](S& s) { s.Profiles().Profile(1)->SetDouble(P::fTime, 0.5); } },
        { "profile count", [](S& s) { s.Profiles().Delete(2); } },
        { "numerics only", [](S& s) { s.Numerik().SetBoolean(N::fUseATSC, true); } },
        { "R0 only", [](S& s) { s.Numerik().SetString(N::fR0, QStringLiteral("0.6")); } },
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // A new copy is made for each change; otherwise the first difference would hide whether
        // the later ones are noticed.
        S changed;
        original.KopiujNaP(changed);
        change(changed);
        EXPECT_FALSE(changed.IsEqual(original));
        // Both directions are needed: with a profile deleted, a comparison that walked only the
        // shorter list would find no difference from one side.
        EXPECT_FALSE(original.IsEqual(changed));
    }
}

TEST_F(ControlParametersTest, SavesAndLoadsThroughEveryFiler)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedFilerSlot slot;
    // The same content goes through the binary, compressed and XML filers, each into a file of its
    // own.
    for (const int kind : { int(fkBinary), int(fkCompressed), int(fkXML) }) {
        SCOPED_TRACE(kind);
        S saved;
        saved.SetBoolean(S::fDoOutputProfiles, true);
        saved.SetBoolean(S::fDoHeatFlowsExtInt, true); // not saved
        saved.Numerik().SetString(N::fTimestep, QStringLiteral("0.5"));
        saved.Numerik().SetLongInt(N::fCoordSysID, 2);
        saved.Numerik().SetString(N::fR0, QStringLiteral("0.25"));
        saved.Numerik().SetATSCStepCount(7);
        // The middle profile has a time of day, so that the derived values checked after loading
        // include a fraction.
        SetProfiles(saved,
            { EncodeDateTime(2026, 1, 1), EncodeDateTime(2026, 6, 1, 12), EncodeDateTime(2027, 1, 1) });
        S loaded;
        SaveAndLoad(saved, loaded, dir.filePath(QStringLiteral("c%1").arg(kind)), kind);
        // The switch was true in the saved case, so false shows that the file did not carry it. It
        // is then set by hand to let the full comparison cover everything else.
        EXPECT_FALSE(loaded.GetBoolean(S::fDoHeatFlowsExtInt));
        loaded.SetBoolean(S::fDoHeatFlowsExtInt, true);
        // Names and labels are not saved: the caller numbers the profiles again.
        EXPECT_TRUE(loaded.Profiles().Profile(0)->GetString(P::fName).isEmpty());
        // Has to come before IsEqual, because the saved case got its names and labels from
        // SetProfiles.
        loaded.NumberProfiles();
        EXPECT_TRUE(loaded.IsEqual(saved));
        EXPECT_EQ(loaded.Numerik().GetString(N::fR0), QStringLiteral("0.25"));
        EXPECT_EQ(loaded.Numerik().ATSCStepCount(), 7);
        // Loading derives each profile's date-time and day number.
        const P& middle = *loaded.Profiles().Profile(1);
        EXPECT_DOUBLE_EQ(middle.DateTime, EncodeDateTime(2026, 6, 1, 12));
        // The months from January to May have 31 + 28 + 31 + 30 + 31 = 151 days, so noon on 1 June
        // is 151.5 days into the year.
        EXPECT_NEAR(double(middle.DayNumber), 2026 * 365.0 + 151.5, 1e-9);
    }
}

TEST_F(ControlParametersTest, XmlLayoutAndOlderProjects)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedFilerSlot slot;
    S saved;
    // An R0 other than the empty default, so that its value can be recognised in the scalar
    // element below.
    saved.Numerik().SetString(N::fR0, QStringLiteral("0.3"));
    S loaded;
    const QString path = SaveAndLoad(saved, loaded, dir.filePath(QStringLiteral("c.xml")), fkXML);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(&file));
    // Closed here because the same QFile is opened again for writing further down.
    file.close();
    const QDomElement control = doc.documentElement().firstChildElement(QStringLiteral("ControlParams"));
    ASSERT_FALSE(control.isNull());
    // Both spellings are looked for, so the unsaved switch cannot slip into the file with or
    // without the leading dot.
    EXPECT_TRUE(control.firstChildElement(QStringLiteral(".DoHeatFlowsExtInt")).isNull());
    EXPECT_TRUE(control.firstChildElement(QStringLiteral("DoHeatFlowsExtInt")).isNull());
    // A QDomElement refers to the node inside the document, so removing a child from it later
    // changes what doc writes out.
    QDomElement numerics = control.firstChildElement(QStringLiteral("NumericalSettings"));
    ASSERT_FALSE(numerics.isNull());
    const QDomElement scalar
        = numerics.firstChildElement(QStringLiteral("Scalars")).firstChildElement(QStringLiteral("Scalar"));
    EXPECT_EQ(scalar.attribute(QStringLiteral("id")), QStringLiteral("12"));
    EXPECT_EQ(scalar.attribute(QStringLiteral("name")), QStringLiteral("R0"));
    EXPECT_EQ(scalar.attribute(QStringLiteral("unit")), QuantityUnitText(0));
    EXPECT_EQ(scalar.attribute(QStringLiteral("value")), QStringLiteral("0.3"));
    const QDomElement profiles = control.firstChildElement(QStringLiteral("TimeProfiles"));
    EXPECT_EQ(profiles.attribute(QStringLiteral("Count")), QStringLiteral("2"));
    EXPECT_FALSE(numerics.nextSiblingElement(QStringLiteral("TimeProfiles")).isNull()); // numerics first

    // A project saved before the latent-heat switch existed runs with the dependency excluded.
    numerics.removeChild(numerics.firstChildElement(QStringLiteral("IsHeatOfEvaporationTempDep")));
    // The document is shorter after the removal; truncating keeps the tail of the old file from
    // following it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(doc.toByteArray());
    file.close();
    OpenFiler(path, fkXML, fmOpenRead);
    S old;
    old.Load();
    CloseFiler();
    // A new record starts with this switch off, so true can only have been set by loading a file
    // that lacks the element.
    EXPECT_TRUE(old.Numerik().GetBoolean(N::fHeatOfEvaporationTempDep));
}

TEST_F(ControlParametersTest, OlderBlockLayoutRoundTrip)
{
    S saved;
    saved.SetBoolean(S::fDoOutputCourses, true);
    saved.Numerik().SetBoolean(N::fUseATSC, true);
    // The middle date has a fraction, so date and time must both come through the block.
    SetProfiles(saved, { 1000, 1001.25, 1003 });
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    saved.WriteToFile(buffer);
    // Writing leaves the buffer at its end, and reading starts from the current position.
    buffer.seek(0);
    S read;
    read.ReadFromFile(buffer);
    // Gives the profiles the same names and labels SetProfiles gave the saved ones, so the
    // comparison does not depend on the block holding them.
    read.NumberProfiles();
    EXPECT_TRUE(read.IsEqual(saved));
    EXPECT_EQ(read.Profiles().Profile(1)->DateTime, 0.0); // legacy reading derives nothing
}

TEST_F(ControlParametersTest, R0FollowsTheUnitSwitch)
{
    N n;
    // One inch in metres, so the switch to IP should give 1.
    n.SetString(N::fR0, QStringLiteral("0.0254"));
    {
        UnitSystemScope ip(1);
        ConvertNumerikUnits(n);
        EXPECT_NEAR(n.GetString(N::fR0).toDouble(), 1.0, 1e-12);
        // Text that is not a number has to pass through the conversion untouched, so the user's
        // input is not lost.
        n.SetString(N::fR0, QStringLiteral("abc"));
        ConvertNumerikUnits(n);
        EXPECT_EQ(n.GetString(N::fR0), QStringLiteral("abc"));
        // Entered while IP is active, so it means 2 inches. The scope ends at the brace below and
        // the next conversion runs the other way: 2 * 0.0254 = 0.0508.
        n.SetString(N::fR0, QStringLiteral("2"));
    }
    ConvertNumerikUnits(n);
    EXPECT_EQ(n.GetString(N::fR0), QStringLiteral("0.0508"));
}

TEST_F(ControlParametersTest, TreeNodeAndControlPage)
{
    RecordingShell shell;
    ScopedShell scopedShell(shell);
    // The case node has no record; it only serves as the parent under which AddToTree hangs the
    // control branch.
    const TreeNodeHandle caseNode = shell.AddChild({}, QStringLiteral("Case: 1 #1"), 0, 0, nullptr);
    S s;
    s.AddToTree(caseNode);
    const TreeNodeHandle control = shell.FindNode({ "Case: 1 #1", "Control" });
    ASSERT_TRUE(control);
    EXPECT_EQ(control, s.Node());
    EXPECT_EQ(shell.NodeRecord(control), &s);
    EXPECT_EQ(shell.NodeImageIndex(control), 1);
    const std::vector<TreeNodeHandle> children = shell.Children(control);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(shell.NodeCaption(children[0]), QStringLiteral("Calculation Period/Profiles"));
    EXPECT_EQ(shell.NodeCaption(children[1]), QStringLiteral("Numerics"));
    for (TreeNodeHandle child : children) {
        // The two children carry no record of their own; the record is attached to the control
        // node above them.
        EXPECT_EQ(shell.NodeRecord(child), nullptr);
        EXPECT_EQ(shell.NodeImageIndex(child), 10);
    }

    // Another page is docked: showing the control page hides it.
    RecordingInputPage& casePage = shell.Page(InputPageKind::Case);
    casePage.Show();
    context.currentInputPage = &casePage;
    RecordingInputPage& page = shell.Page(InputPageKind::ControlParameters);

    // Showing the page does more than dock it: it binds the record, opens the first tab and moves
    // the tree selection from the control node to its first child, which keeps tree and tab in
    // step.
    s.NodeAction(ShowPageNodeAction);
    EXPECT_FALSE(casePage.IsVisible());
    EXPECT_EQ(page.BoundRecord(), &s);
    EXPECT_TRUE(page.IsVisible());
    EXPECT_EQ(context.currentInputPage, &page);
    EXPECT_EQ(shell.dockedPage, &page);
    EXPECT_EQ(shell.SelectedNode(), children[0]);
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("ClearProjectPopupMenu")));
    EXPECT_EQ(page.ActivePageIndex(), 0);
    EXPECT_EQ(context.helpContextId, 500);

    // The numerics node: the second tab, and its help context.
    shell.SelectNode(children[1]);
    EXPECT_EQ(page.ActivePageIndex(), 1);
    EXPECT_EQ(context.helpContextId, 501);
    // Starts from the second tab, so the return to the first tab and the first child is a real
    // change.
    s.NodeAction(SubPageNodeAction);
    EXPECT_EQ(page.ActivePageIndex(), 0);
    EXPECT_EQ(shell.SelectedNode(), children[0]);
    // The help context follows the tab: 500 belongs to the period and 501 to the numerics.
    s.NodeAction(HelpNodeAction);
    EXPECT_EQ(context.helpContextId, 500);

    // Other actions do nothing.
    const QStringList before = shell.calls;
    // Neither number is an action this record handles, so the call log has to stay as it was.
    s.NodeAction(1);
    s.NodeAction(7);
    EXPECT_EQ(shell.calls, before);
}
