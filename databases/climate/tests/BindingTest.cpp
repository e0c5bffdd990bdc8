// SPDX-License-Identifier: MIT
// The climate binding against recording fakes in the entry-point slots: the set-up values handed to the
// library per file kind and caller, the derived-climate tables in SI and IP, the start hour, the fallbacks
// of a library that cannot answer, the order of failures and finalisation, and the error texts.
#include "ClimateModule.h"
#include "DayNumbers.h"
#include "FakeClimate.h"
#include "SorvaneBinding.h"
#include "TClimateDataExt.h"
#include "TFunction.h"
#include "UnitSystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// The library as the tests script it: each entry point records its call and answers from these fields.
struct FakeLibrary {
    // Entries are plain names, except that setDebug and finalizeClimateS append their argument, as
    // in "finalizeClimateS 2". getFaultyLineNumber, nextTimeStepS, getClimateData, getValue,
    // getMGR and getHL leave no entry here.
    std::vector<std::string> calls; // entry-point names in call order
    // Copied into the caller's array of 36 ids without a bounds check, so a test must script 36
    // ids at the most.
    std::vector<int> paramIds; // getParamInfo's answer
    std::string setupFile; // the last setClimateFile's file name
    std::vector<double> setupValues; // the last setClimateFile's values
    // Returned after the new id has been registered, so a non-zero value plays a library that
    // reports an error and still holds the climate.
    int setClimateFileResult = 0;
    int faultyLine = 0;
    int derivedType = -1;
    // Starts at 0, which is neither an id the fake gives out (they begin at 1) nor the -1 that
    // stands for no parent.
    int derivedParent = 0;
    std::vector<double> derivedValues;
    int derivedResult = 0; // used when the parent is valid; -97 otherwise
    struct Start {
        int id, year, month, day;
        double hour;
    };
    // One entry per startCalcS. Opening a derived climate adds two, the outdoor file's first.
    std::vector<Start> starts;
    int startResult = 0;
    // Counts up and is not reused after a release, so the ids in `finalized` tell which climate
    // was released and when. In a new fake a derived climate gets 2 and its outdoor file 1.
    int nextId = 1;
    // The ids the library holds at the moment, in order of registration. Tests expect it to be
    // empty after a failed opening or a destroyed stream; an id left over means a climate was not
    // released.
    std::vector<int> registered;
    std::vector<int> finalized; // finalizeClimateS ids in call order
    std::map<int, double> values; // getValue answers; any other value is undefined (21)
    double temperature = 12.5; // getClimateData's answer [°C]
};

// The entry points are plain function pointers and cannot capture anything, so they reach their
// state through this pointer. It must be set before the first call into the binding and stay set
// until the last stream or module that releases something through it is gone.
FakeLibrary* g_lib = nullptr;

bool IsRegistered(int id)
{
    return std::find(g_lib->registered.begin(), g_lib->registered.end(), id) != g_lib->registered.end();
}

// Fills the entry-point slots with lambdas; the unary plus turns each one into the plain function
// pointer that the slot holds. Each lambda reads g_lib when it is called, not when the binding is
// built, so the binding may be made before g_lib is set.
SorvaneBinding FakeBinding()
{
    SorvaneBinding b;
    SorvaneEntryPoints& e = b.entry;
    e.setDebug = +[](int level) {
        g_lib->calls.push_back("setDebug " + std::to_string(level));
        return 0;
    };
    e.getFaultyLineNumber = +[](ClimateId) { return g_lib->faultyLine; };
    // `ids[36]` is only a pointer here; the size states how much room the caller provides and the
    // compiler does not enforce it.
    e.getParamInfo = +[](const char*, int* count, int ids[36]) {
        g_lib->calls.push_back("getParamInfo");
        *count = int(g_lib->paramIds.size());
        for (size_t i = 0; i < g_lib->paramIds.size(); ++i)
            ids[i] = g_lib->paramIds[i];
    };
    // Registers the id whatever result is scripted. The code under test therefore has to release
    // the climate even if this call reports a failure, which
    // AFailureAfterRegistrationReleasesTheLibraryClimate relies on.
    e.setClimateFile = +[](ClimateId* id, const char* fileName, int n, const double* values) {
        g_lib->calls.push_back("setClimateFile");
        g_lib->setupFile = fileName;
        // Copies the numbers, since the caller's array need not exist any longer when a test looks
        // at them.
        g_lib->setupValues.assign(values, values + n);
        *id = g_lib->nextId++;
        g_lib->registered.push_back(*id);
        return g_lib->setClimateFileResult;
    };
    // Records its arguments before it decides anything, so a test can see what was handed over
    // even in a refused call. An unregistered parent is reported first, then the scripted result.
    // Neither failure registers an id, unlike in setClimateFile.
    e.setClimateDerivated = +[](ClimateId* id, ClimateId parent, int type, int n, const double* values) {
        g_lib->calls.push_back("setClimateDerivated");
        g_lib->derivedType = type;
        g_lib->derivedParent = parent;
        g_lib->derivedValues.assign(values, values + n);
        if (!IsRegistered(parent))
            return int(ClimateInvalidParent);
        if (g_lib->derivedResult != 0)
            return g_lib->derivedResult;
        *id = g_lib->nextId++;
        g_lib->registered.push_back(*id);
        return 0;
    };
    e.startCalcS = +[](ClimateId id, int year, int month, int day, double hour) {
        g_lib->calls.push_back("startCalcS");
        g_lib->starts.push_back({ id, year, month, day, hour });
        return g_lib->startResult;
    };
    e.nextTimeStepS = +[](ClimateId, double, int) { return 0; };
    // Pressure and humidity are fixed. Only the temperature can be scripted, which is enough to
    // show that a stream has loaded its first step.
    e.getClimateData = +[](ClimateId, double* p, double* t, double* rh) {
        *p = 101325;
        *t = g_lib->temperature;
        *rh = 0.5;
        return 0;
    };
    // Notes the id even if it is not registered, as erasing a missing id does nothing. A climate
    // released twice would therefore appear twice in `finalized`.
    e.finalizeClimateS = +[](ClimateId id) {
        g_lib->calls.push_back("finalizeClimateS " + std::to_string(id));
        g_lib->finalized.push_back(id);
        std::erase(g_lib->registered, id);
        return 0;
    };
    // Empties the registrations without adding to `finalized`, so that list shows only climates
    // released one by one.
    e.finalizeClimate = +[]() {
        g_lib->calls.push_back("finalizeClimate");
        g_lib->registered.clear();
        return 0;
    };
    // Leaves *value untouched when the test scripted no answer, so the caller can rely on the
    // return code alone.
    e.getValue = +[](ClimateId, int which, double* value) {
        auto it = g_lib->values.find(which);
        if (it == g_lib->values.end())
            return int(ClimateUndefinedValue);
        *value = it->second;
        return 0;
    };
    // Gives each argument its own decimal place, so a swapped or lost one shows in the sum: not
    // user-defined, 2 bedrooms, a jetted tub and rate 0 give 0 + 200 + 10 + 0 = 210.
    e.getMGR = +[](int userDefined, int bedrooms, int jettedTub, double userRate) {
        // A recognisable function of the arguments.
        return userDefined * 1000 + bedrooms * 100 + jettedTub * 10 + userRate;
    };
    // Keeps the arguments apart by magnitude in the same way. Rate 300, construction 0, air change
    // 0.3 and volume 250 give 300 + 0 + 300 + 0.25 = 600.25.
    e.getHL = +[](double rate, int construction, double airChange, double volume) {
        return rate + construction * 1e6 + airChange * 1e3 + volume * 1e-3;
    };
    return b;
}

// Installs a fresh fake library and its binding for one test.
class BindingTest : public ::testing::Test {
protected:
    BindingTest()
        : m_binding(FakeBinding())
        , m_scope(m_binding)
    {
        g_lib = &m_lib;
        // An end of period without an answer counts as reached. Scripting 0 lets the streams of a
        // test start with steps left.
        m_lib.values[ValueEndOfPeriod] = 0;
    }
    // Runs after the test body, whose local streams have by then been destroyed and have released
    // their climates through g_lib. A stream kept longer, for example in a fixture member, would
    // call into a null pointer.
    ~BindingTest() override { g_lib = nullptr; }

    // An empty file with this name in the test's folder.
    QString File(const QString& name)
    {
        // The extension of the name decides which kind of climate file is opened. Empty content is
        // enough, because the fake does not read the file and the code under test only needs it to
        // exist.
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

    FakeLibrary m_lib;
    SorvaneBinding m_binding;
    // Built from m_binding and therefore declared after it; members are destroyed in reverse
    // order, so the scope ends while the binding still exists.
    ScopedSorvaneBinding m_scope;
    QTemporaryDir m_dir;
};

// The settings a connector passes for its own outdoor file. The radiation and terrain numbers
// differ from each other, so a value in the wrong position shows up in the expected lists.
ClimateFileSetup ConnectorSetup()
{
    ClimateFileSetup s;
    s.radiationMode = 1;
    s.kliSideId = 2;
    s.startDate = EncodeDateTime(2026, 1, 1);
    // Ignores the file name and returns constants. The first four members arrive at ids 6 to 9 and
    // the last one, 0.007, at id 4.
    s.geoData = [](const QString&) { return GeographicData { 512.0, 50.8, 6.1, 1.0, 0.007 }; };
    s.cloudIndex = 0.6;
    s.terrLongWaveEmissivity = 0.9;
    s.terrShortWaveReflectivity = 0.2;
    s.terrLongWaveReflectivity = 0.1;
    s.tempShift = 1.5;
    s.wetTempId = 3;
    s.wetIsRHAdjusted = 1;
    // Text in percent, as typed by the user; for id 12 it is divided by 100, so "80" reaches the
    // library as 0.8.
    s.wetConstRH = QStringLiteral("80");
    s.wetWestRadiation = 1;
    s.wetDrivingRain = 0;
    return s;
}

// What OpenDerivedClimate passes for its outdoor file: everything 0 but the temperature shift.
ClimateFileSetup DerivedOutdoorSetup()
{
    ClimateFileSetup s;
    s.tempShift = 1.5;
    // Must be a readable number even though it stands for no setting: for a WET file the text is
    // parsed when id 12 is asked for, and unreadable text is refused.
    s.wetConstRH = QStringLiteral("0");
    return s;
}

// The library says through getParamInfo which ids it wants, and the values must follow in exactly
// that order. In the WET row id 5 comes last, so the temperature shift 1.5 does too. 0x100 + 5 is
// 261 with the low byte 5, so it gets the same 1.5.
TEST_F(BindingTest, SetUpValuesFollowTheIdsTheLibraryAsksForPerFileKindAndCaller)
{
    const struct {
        const char* file;
        std::vector<int> ids;
        ClimateFileSetup setup;
        std::vector<double> expected;
    } cases[] = {
        { "site.epw", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 34 }, ConnectorSetup(),
            { 0.6, 0.9, 0.2, 0.1, 0.007, 1.5, 512.0, 50.8, 6.1, 1.0, 0 } },
        { "site.wet", { 0, 10, 11, 12, 13, 14, 5 }, ConnectorSetup(), { 0.6, 3, 1, 0.8, 1, 0, 1.5 } },
        // Only the low byte of an id counts; ids without a value get 0.
        { "site.kli", { 33, 0x100 + 5, 35, 99 }, ConnectorSetup(), { 2, 1.5, 0, 0 } },
        { "site.epw", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 34 }, DerivedOutdoorSetup(),
            { 0, 0, 0, 0, 0, 1.5, 0, 0, 0, 0, 0 } },
        { "site.wet", { 10, 11, 12, 13, 14 }, DerivedOutdoorSetup(), { 0, 0, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Has to be scripted before the opening, which asks for the ids and builds the value array
        // from them.
        m_lib.paramIds = c.ids;
        const QString file = File(QString::fromLatin1(c.file));
        // The stream lives for one round of the loop, so its climate is released before the next
        // case registers its own.
        auto stream = OpenClimateFile(file, c.setup);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(m_lib.setupFile, file.toStdString());
        // Stops the test if the counts differ, as the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(m_lib.setupValues.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_DOUBLE_EQ(m_lib.setupValues[i], c.expected[i]) << "position " << i;
        EXPECT_FALSE(stream->IsIndoorClimate());
        EXPECT_EQ(stream->GetTemperature(), m_lib.temperature) << "the first step loads the values";
    }
}

// Accepted text is turned into a fraction, "65,5" into 0.655, and the bound 100 is still accepted.
// "nan" has its own row because it compares false with both bounds, so a check for below 0 or
// above 100 alone would let it through.
TEST_F(BindingTest, WetRelativeHumidityIsReadWithEitherDecimalSeparatorAndMustLieWithin0To100)
{
    // Asking for the humidity alone makes the value array exactly one element long.
    m_lib.paramIds = { 12 };
    const QString file = File(QStringLiteral("site.wet"));
    const struct {
        const char* text;
        double expected; // < 0: refused
    } cases[] = {
        { "65", 0.65 },
        { "65,5", 0.655 },
        { "65.5", 0.655 },
        { "100", 1.0 },
        { "120", -1 },
        { "-1", -1 },
        { "abc", -1 },
        { "nan", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The calls of the previous case would otherwise be counted in the check at the end of
        // this round.
        m_lib.calls.clear();
        ClimateFileSetup setup = ConnectorSetup();
        setup.wetConstRH = QString::fromLatin1(c.text);
        if (c.expected >= 0) {
            auto stream = OpenClimateFile(file, setup);
            ASSERT_EQ(m_lib.setupValues.size(), 1u);
            EXPECT_DOUBLE_EQ(m_lib.setupValues[0], c.expected);
            // Accepted cases stop here; what follows is for the refused texts only.
            continue;
        }
        try {
            OpenClimateFile(file, setup);
            ADD_FAILURE() << "accepted";
        } catch (const ClimateError& e) {
            // The message repeats the text as it was typed, not the parsed number, so "120"
            // appears as 120 and "abc" stays recognisable.
            EXPECT_EQ(e.Text(),
                QStringLiteral("Unable to read Relative Humidity \"") + QString::fromLatin1(c.text)
                    + QStringLiteral("\"\n") + file);
        }
        // Looks only for the registering call; asking the library for its ids before the refusal
        // is allowed.
        EXPECT_EQ(std::count(m_lib.calls.begin(), m_lib.calls.end(), "setClimateFile"), 0);
    }
    EXPECT_TRUE(m_lib.registered.empty());
}

TEST_F(BindingTest, BadInputIsRefusedWithItsMessageBeforeTheLibraryRegistersAnything)
{
    m_lib.paramIds = { 0 };
    const QString wet = File(QStringLiteral("site.wet"));
    const QString unsupported = File(QStringLiteral("site.xyz"));
    // The path is built without creating the file, unlike those from File, so it names something
    // that does not exist.
    const QString missing = m_dir.filePath(QStringLiteral("absent.epw"));
    // A WET file opens with ConnectorSetup as it is, as the first test shows. Only the two changes
    // made here, both values raised from 1 to 2, lead to the refusal.
    ClimateFileSetup explicitRadiation = ConnectorSetup();
    explicitRadiation.radiationMode = 2;
    explicitRadiation.wetWestRadiation = 2;
    const struct {
        QString file;
        ClimateFileSetup setup;
        QString message;
    } cases[] = {
        { missing, ConnectorSetup(),
            QStringLiteral("Climate File: ") + missing + QStringLiteral("\n not found.") },
        { unsupported, ConnectorSetup(),
            QStringLiteral("The type of the selected climate file is not supported\n") + unsupported },
        { wet, explicitRadiation,
            QStringLiteral("Climate File ") + wet
                + QStringLiteral(
                    "\nExplicit Radiation Balance is not allowed with a WET-File without Radiation") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        m_lib.calls.clear();
        try {
            OpenClimateFile(c.file, c.setup);
            ADD_FAILURE() << "opened";
        } catch (const ClimateError& e) {
            EXPECT_EQ(e.Text(), c.message);
        }
        EXPECT_EQ(std::count(m_lib.calls.begin(), m_lib.calls.end(), "setClimateFile"), 0);
    }
    EXPECT_TRUE(m_lib.registered.empty());
}

// Covers the quiet outcomes: a null stream without an exception. An absent outdoor file is an
// error when opened by itself, as in the test before, but when it is the parent of a derived
// climate the result is just null.
TEST_F(BindingTest, EmptyNamesAndMissingParentsGiveNoStreamAndNoMessage)
{
    EXPECT_EQ(OpenClimateFile(QString(), ConnectorSetup()), nullptr);
    EXPECT_TRUE(m_lib.calls.empty()) << "the library is not asked";

    FakeClimate side(1);
    // Type 3 opens without further settings, so the null results below come from the missing
    // outdoor file and not from an unreadable setting.
    side.climateTypeId = 3;
    for (const QString& outdoor : { QString(), m_dir.filePath(QStringLiteral("absent.epw")) }) {
        SCOPED_TRACE(outdoor.toStdString());
        EXPECT_EQ(OpenDerivedClimate(side, outdoor, EncodeDateTime(2026, 1, 1), 0, {}), nullptr);
        // The library is still asked, with -1 as the parent, and answers ClimateInvalidParent.
        // That code gives a null stream, whereas another failure code raises a ClimateError, as
        // ADerivedStreamIsFinalisedBeforeItsParent checks with -13.
        EXPECT_EQ(m_lib.derivedParent, -1);
    }
    EXPECT_TRUE(m_lib.registered.empty());
}

// The hour is cut off and not rounded: 10.75 starts at 10 and 7.99 at 7.
TEST_F(BindingTest, TheLibraryStartsAtTheWholeHourOfTheStart)
{
    m_lib.paramIds = { 0 };
    const QString file = File(QStringLiteral("site.epw"));
    ClimateFileSetup setup = ConnectorSetup();
    setup.startDate = EncodeDateTime(2026, 1, 1, 10.75);
    auto stream = OpenClimateFile(file, setup);
    ASSERT_EQ(m_lib.starts.size(), 1u);
    EXPECT_EQ(m_lib.starts[0].year, 2026);
    EXPECT_EQ(m_lib.starts[0].month, 1);
    EXPECT_EQ(m_lib.starts[0].day, 1);
    EXPECT_EQ(m_lib.starts[0].hour, 10.0);

    // A derived climate starts its outdoor file at 00:00 of the day and itself at the whole hour.
    FakeClimate side(1);
    side.climateTypeId = 3;
    // Drops the start of the first stream, so that index 0 is the outdoor file and index 1 the
    // derived climate.
    m_lib.starts.clear();
    // The outdoor climate begins at midnight of the same day and the derived one at hour 7, so the
    // two starts differ only in their hour.
    auto derived = OpenDerivedClimate(side, file, EncodeDateTime(2026, 3, 5, 7.99), 0, {});
    ASSERT_NE(derived, nullptr);
    ASSERT_EQ(m_lib.starts.size(), 2u);
    EXPECT_EQ(m_lib.starts[0].hour, 0.0);
    EXPECT_EQ(m_lib.starts[1].day, 5);
    EXPECT_EQ(m_lib.starts[1].hour, 7.0);
}

// The answers are changed after the opening and the stream follows them at once, so these getters
// ask the library at each call and keep no copy.
TEST_F(BindingTest, AStreamAnswersItsFallbacksWhenTheLibraryCannotAnswer)
{
    m_lib.paramIds = { 0 };
    auto stream = OpenClimateFile(File(QStringLiteral("site.epw")), ConnectorSetup());
    // Also removes the end-of-period answer set by the fixture, which is why IsEndOfPeriod turns
    // true below.
    m_lib.values.clear();
    EXPECT_EQ(stream->GetCloudIndex(), 0.66);
    EXPECT_EQ(stream->GetTimeStep(), 1.0);
    EXPECT_EQ(stream->GetDayNumber(), -1.0);
    EXPECT_EQ(stream->GetDayOfYear(), 1.0);
    EXPECT_EQ(stream->GetHeight(), 0.0);
    EXPECT_TRUE(stream->IsEndOfPeriod()) << "an unanswered end counts as reached";
    EXPECT_FALSE(stream->HasWindData());
    EXPECT_FALSE(stream->HasRainData());

    // Value 20 is answered with 0 and HasRainData still becomes true: it matters that the library
    // has an answer, not how large it is.
    m_lib.values = { { ValueCloudIndex, 0.3 }, { ValueTimeStep, 0.5 }, { ValueEndOfPeriod, 0 }, { 20, 0 } };
    EXPECT_EQ(stream->GetCloudIndex(), 0.3);
    EXPECT_EQ(stream->GetTimeStep(), 0.5);
    EXPECT_FALSE(stream->IsEndOfPeriod());
    EXPECT_TRUE(stream->HasRainData()) << "measured rain counts too";
}

// Fails at two points, once in startCalcS and once in setClimateFile itself. In both the library
// already holds an id, and the exception must not leave it behind.
TEST_F(BindingTest, AFailureAfterRegistrationReleasesTheLibraryClimate)
{
    m_lib.paramIds = { 0 };
    const QString file = File(QStringLiteral("site.epw"));
    m_lib.startResult = 7;
    EXPECT_THROW(OpenClimateFile(file, ConnectorSetup()), ClimateError);
    // Climate 1 was registered before the start failed, and it is released exactly once.
    EXPECT_EQ(m_lib.finalized, (std::vector<int> { 1 }));
    m_lib.startResult = 0;
    m_lib.setClimateFileResult = -31;
    m_lib.faultyLine = 812;
    try {
        OpenClimateFile(file, ConnectorSetup());
        ADD_FAILURE() << "opened";
    } catch (const ClimateError& e) {
        EXPECT_EQ(e.Text(),
            QStringLiteral("Number of columns do not match\n") + file + QStringLiteral(",\ndata line 812."));
    }
    EXPECT_TRUE(m_lib.registered.empty());
}

// The derived climate refers to its parent inside the library, so it has to be released first.
// Destroying the one stream releases both.
TEST_F(BindingTest, ADerivedStreamIsFinalisedBeforeItsParent)
{
    m_lib.paramIds = { 0 };
    FakeClimate side(1);
    side.climateTypeId = 3;
    auto derived
        = OpenDerivedClimate(side, File(QStringLiteral("site.epw")), EncodeDateTime(2026, 1, 1), 0, {});
    ASSERT_NE(derived, nullptr);
    const int parentId = m_lib.derivedParent;
    EXPECT_EQ(m_lib.registered, (std::vector<int> { parentId, derived->GetClimateId() }));
    EXPECT_TRUE(derived->IsIndoorClimate());
    derived.reset();
    // The outdoor file was registered first as 1 and the derived climate second as 2, so the
    // release runs backwards.
    EXPECT_EQ(m_lib.finalized, (std::vector<int> { 2, 1 }));
    EXPECT_TRUE(m_lib.registered.empty());

    // A library that refuses the derived climate for another reason: a message, and nothing stays.
    m_lib.derivedResult = -13;
    try {
        OpenDerivedClimate(side, File(QStringLiteral("site.epw")), EncodeDateTime(2026, 1, 1), 0, {});
        ADD_FAILURE() << "opened";
    } catch (const ClimateError& e) {
        EXPECT_EQ(e.Text(), QStringLiteral("Error code: -13"));
    }
    EXPECT_TRUE(m_lib.registered.empty());
}

// One side's settings and what the library receives for them, in one unit system.
struct DerivedCase {
    const char* what;
    // 0 is SI and 1 is IP. It decides how the texts in `settings` are read; the expected `values`
    // are in SI either way.
    int unitSystem;
    // Changes a fresh FakeClimate, so a field that a case does not set keeps that class's default.
    std::function<void(FakeClimate&)> settings;
    int type;
    std::vector<double> values;
    // False only for choice 3 of the sine curves, which counts as an outdoor climate.
    bool indoor = true;
};

// The library's type number is not the climateTypeId: 1 becomes 0, 2 stays 2, 3 becomes 1, 4
// becomes 3, and the unlisted 7 becomes 4 without values.
TEST_F(BindingTest, DerivedClimatesPassTheirTypeAndSettingsInSI)
{
    m_lib.paramIds = { 0 };
    const QString outdoor = File(QStringLiteral("site.epw"));
    // The library counts days from 0, so day 161 is handed over as 160 and day 32 as 31.
    const double june10 = EncodeDateTime(2026, 6, 10); // day 161
    const double feb1 = EncodeDateTime(2026, 2, 1); // day 32
    const DerivedCase cases[] = {
        { "sine curves, preset choice", 0,
            [](FakeClimate& c) {
                c.climateTypeId = 1;
                // For a preset choice only the number matters; the six curve values that follow
                // are 0.
                c.wtaMoistureLoadId = 2;
            },
            0, { 2, 0, 0, 0, 0, 0, 0 } },
        { "sine curves, choice 3 is outdoors", 0,
            [](FakeClimate& c) {
                c.climateTypeId = 1;
                c.wtaMoistureLoadId = 3;
            },
            0, { 3, 0, 0, 0, 0, 0, 0 }, false },
        { "sine curves, own curve in SI", 0,
            [&](FakeClimate& c) {
                c.climateTypeId = 1;
                c.wtaMoistureLoadId = 4;
                // Percent texts become fractions: "55" gives 0.55 and "10,5", with a decimal
                // comma, gives 0.105. Temperatures stay in °C.
                c.wtaRHMean = "55";
                c.wtaRHAmpl = "10,5";
                c.wtaRHMaxDate = june10;
                c.wtaTempMean = "21";
                c.wtaTempAmpl = "2";
                c.wtaTempMaxDate = feb1;
            },
            0, { 4, 0.55, 0.105, 160, 21, 2, 31 } },
        { "sine curves, own curve in IP, constant temperature, unreadable mean", 1,
            [&](FakeClimate& c) {
                c.climateTypeId = 1;
                c.wtaMoistureLoadId = 4;
                // An unreadable mean does not stop the opening here but is passed as 0.
                c.wtaRHMean = "x";
                c.wtaRHAmpl = "10";
                // A constant temperature drops the amplitude, so "9" arrives as 0. The mean is
                // still converted: (68 - 32) / 1.8 = 20 °C.
                c.wtaIsTempConstant = true;
                c.wtaTempMean = "68";
                c.wtaTempAmpl = "9";
            },
            0, { 4, 0, 0.1, 363, 20, 0, 363 } },
        { "EN 13788 in IP", 1,
            [](FakeClimate& c) {
                c.climateTypeId = 2;
                c.en13788MoistureLoadId = 1;
                // (77 - 32) / 1.8 = 25 °C.
                c.en13788Temp = "77";
            },
            2, { 1, 25 } },
        { "EN 13788, own moisture load", 0,
            [](FakeClimate& c) {
                c.climateTypeId = 2;
                c.en13788MoistureLoadId = 4;
                c.en13788Temp = "20";
                // Choice 4 appends the user's function after the temperature: the number of
                // points, then X and Y of each one. Two points make 2, -10, 810, 20.5, 0.
                c.moistureLoadFunction.points = { { "-10", "810" }, { "20,5", "0" } };
            },
            2, { 4, 20, 2, -10, 810, 20.5, 0 } },
        { "EN 15026 normal", 0,
            [](FakeClimate& c) {
                c.climateTypeId = 3;
                c.en15026MoistureLoadId = 0;
            },
            1, { 1 } },
        { "EN 15026 high", 0,
            [](FakeClimate& c) {
                c.climateTypeId = 3;
                c.en15026MoistureLoadId = 1;
            },
            1, { 2 } },
        { "EN 15026 choice 2", 0,
            [](FakeClimate& c) {
                c.climateTypeId = 3;
                c.en15026MoistureLoadId = 2;
            },
            1, { 4 } },
        { "EN 15026 unknown choice", 0,
            [](FakeClimate& c) {
                c.climateTypeId = 3;
                // The choices 0, 1 and 2 map to 1, 2 and 4; an unknown one falls back to 1, the
                // same as choice 0.
                c.en15026MoistureLoadId = 7;
            },
            1, { 1 } },
        { "ASHRAE 160 with dehumidification in SI", 0,
            [](FakeClimate& c) {
                // The last of the six values is the result of getHL, whose first argument is the
                // result of getMGR. Three bedrooms give 300, and 300 + 0 + 0.3 * 1000 + 250 *
                // 0.001 makes 600.25.
                c.climateTypeId = 4;
                c.ash160ACSystemId = 2;
                c.ash160FloatShift = "2,5";
                c.ash160SetPointH = "21";
                c.ash160SetPointC = "24";
                c.ash160SetPointDehum = "60";
                c.ash160BedroomCount = 3;
                c.ash160ConstructionId = 0;
                c.ash160AirChangeRate = "0,3";
                c.ash160Volume = "250";
            },
            3, { 2, 2.5, 21, 24, 0.6, (0 + 300 + 0 + 0) + 0 + 0.3e3 + 250e-3 } },
        { "ASHRAE 160 heating only in IP", 1,
            [](FakeClimate& c) {
                c.climateTypeId = 4;
                c.ash160ACSystemId = 0;
                // A shift is a temperature difference, so it is only divided by 1.8 and not offset
                // by 32: 9 °F becomes 5 K. The set point 68 °F is a temperature and becomes 20 °C.
                c.ash160FloatShift = "9";
                c.ash160SetPointH = "68";
                // With system 0 the cooling set point is not needed, so unreadable text is passed
                // as 0 and not refused. With system 1 an empty one is an error, as the next test
                // shows.
                c.ash160SetPointC = "unread";
                c.ash160BedroomCount = 2;
                c.ash160HasJettedTub = true;
                c.ash160ConstructionId = 2;
                // In cubic feet: 1000 ft³ are 28.316846592 m³, which getHL weights with 0.001.
                c.ash160Volume = "1000";
            },
            3, { 0, 5, 20, 0, 0, (200 + 10) + 2e6 + 0.1e3 + 1000 * 0.028316846592 * 1e-3 } },
        { "no derived type", 0, [](FakeClimate& c) { c.climateTypeId = 7; }, 4, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be in force before the opening, which reads the texts in the current unit system,
        // and it ends with this round of the loop.
        UnitSystemScope units(c.unitSystem);
        FakeClimate side(1);
        c.settings(side);
        auto stream = OpenDerivedClimate(side, outdoor, EncodeDateTime(2026, 1, 1), 0, {});
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(m_lib.derivedType, c.type);
        // A list of the wrong length stops the test before the loop reads past its end. The
        // tolerance in that loop grows with the expected value, as the getHL sums reach about two
        // million.
        ASSERT_EQ(m_lib.derivedValues.size(), c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR(m_lib.derivedValues[i], c.values[i], 1e-9 * (1 + std::abs(c.values[i])))
                << "position " << i;
        EXPECT_EQ(stream->IsIndoorClimate(), c.indoor);
    }
}

// Each case breaks a single setting and expects the message that belongs to it. Whatever had been
// registered by then must be gone once the exception arrives.
TEST_F(BindingTest, UnreadableIndoorSettingsGiveTheirMessagesAndReleaseTheOutdoorClimate)
{
    m_lib.paramIds = { 0 };
    const QString outdoor = File(QStringLiteral("site.epw"));
    const QString wet = File(QStringLiteral("site.wet"));
    // A complete set of ASHRAE settings that opens as it is. A case calls it first and then spoils
    // one field, so the message can come only from that field.
    auto ashrae = [](FakeClimate& c) {
        c.climateTypeId = 4;
        c.ash160ACSystemId = 1;
        c.ash160FloatShift = "2";
        c.ash160SetPointH = "21";
        c.ash160SetPointC = "24";
        c.ash160ConstructionId = 1;
        c.ash160Volume = "250";
    };
    const struct {
        const char* what;
        QString file;
        std::function<void(FakeClimate&)> settings;
        QString message;
    } cases[] = {
        { "WET file with another temperature", wet,
            [](FakeClimate& c) {
                c.climateTypeId = 3;
                c.wetTempId = 1;
            },
            QStringLiteral("Designed Indoor Climate with a .WET-File is only available with Option \"Air "
                           "Temperature\"") },
        { "EN 13788 temperature", outdoor,
            [](FakeClimate& c) {
                c.climateTypeId = 2;
                c.en13788Temp = "warm";
            },
            QStringLiteral("Invalid input for indoor temperature") },
        { "EN 13788 function point", outdoor,
            [](FakeClimate& c) {
                c.climateTypeId = 2;
                c.en13788MoistureLoadId = 4;
                c.en13788Temp = "20";
                // A point with an X but an empty Y is refused, unlike an unreadable sine curve
                // mean, which counts as 0.
                c.moistureLoadFunction.points = { { "-10", "" } };
            },
            QStringLiteral("invalid input at Moisture Load Function") },
        { "ASHRAE cooling set point", outdoor,
            [&](FakeClimate& c) {
                ashrae(c);
                c.ash160SetPointC = "";
            },
            QStringLiteral("Invalid input for Air-contitioning system") },
        { "ASHRAE moisture rate", outdoor,
            [&](FakeClimate& c) {
                ashrae(c);
                // Makes the typed rate count. Without it, as in the other ASHRAE cases, the rate
                // text is not checked.
                c.ash160IsUserDefMoisRate = true;
                c.ash160MoisRate = "?";
            },
            QStringLiteral("Invalid input at indoor Moisture Generation Rate") },
        { "ASHRAE air change", outdoor,
            [&](FakeClimate& c) {
                ashrae(c);
                // Construction 0 takes the air change rate from the text, so the text is checked
                // only then. A rate of 0 is refused too.
                c.ash160ConstructionId = 0;
                c.ash160AirChangeRate = "0";
            },
            QStringLiteral("Invalid input at indoor Air Change Rate") },
        { "ASHRAE volume", outdoor,
            [&](FakeClimate& c) {
                ashrae(c);
                // A readable number is not enough; a negative volume is refused with the same
                // message as an input error.
                c.ash160Volume = "-5";
            },
            QStringLiteral("Invalid input at indoor volume") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeClimate side(1);
        c.settings(side);
        try {
            OpenDerivedClimate(side, c.file, EncodeDateTime(2026, 1, 1), 0, {});
            ADD_FAILURE() << "opened";
        } catch (const ClimateError& e) {
            EXPECT_EQ(e.Text(), c.message);
        }
        EXPECT_TRUE(m_lib.registered.empty());
    }
}

// The user's temperature sine curve that falls below absolute zero is refused when a run's climate is opened,
// in the unit system shown, and the outdoor climate is released; one that reaches it exactly, a constant one
// and a preset one open.
TEST_F(BindingTest, ASineCurveBelowAbsoluteZeroIsRefusedWhenItIsOpened)
{
    m_lib.paramIds = { 0 };
    const QString outdoor = File(QStringLiteral("site.epw"));
    const QString head
        = QStringLiteral("Invalid input at Sine curve parameter; the curve's temperature falls to ");
    const struct {
        const char* what;
        int unitSystem;
        int choice;
        const char* mean;
        const char* amplitude;
        bool constant;
        // The same text is expected from SineCurveTemperatureRefusal and from the exception of the
        // opening, so the check at the input and the one at the start of a run cannot drift apart.
        QString message; // empty: opened
    } cases[] = {
        { "810 K about 5 °C", 0, 4, "5", "810", false,
            head + QStringLiteral("-805 °C, below absolute zero (-273.15 °C).") },
        { "a negative amplitude swings as far", 0, 4, "5", "-810", false,
            head + QStringLiteral("-805 °C, below absolute zero (-273.15 °C).") },
        { "a comma amplitude", 0, 4, "5", "300,5", false,
            head + QStringLiteral("-295.5 °C, below absolute zero (-273.15 °C).") },
        { "down to absolute zero", 0, 4, "5", "278.15", false, QString() },
        { "constant with a large amplitude", 0, 4, "5", "810", true, QString() },
        { "a constant mean below", 0, 4, "-280", "0", true,
            head + QStringLiteral("-280 °C, below absolute zero (-273.15 °C).") },
        { "in IP", 1, 4, "41", "1458", false,
            head + QStringLiteral("-1417 °F, below absolute zero (-459.67 °F).") },
        { "in IP within", 1, 4, "41", "500", false, QString() },
        { "a preset curve", 0, 2, "5", "810", false, QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UnitSystemScope units(c.unitSystem);
        FakeClimate side(1);
        side.climateTypeId = 1;
        // Choice 2 is a preset, so the typed mean and amplitude are ignored and even 810 opens.
        side.wtaMoistureLoadId = c.choice;
        side.wtaRHMean = "50";
        side.wtaRHAmpl = "10";
        side.wtaTempMean = QString::fromLatin1(c.mean);
        side.wtaTempAmpl = QString::fromLatin1(c.amplitude);
        // A constant curve ignores its amplitude, so 5 with 810 opens, but its mean alone is still
        // checked, as -280 shows.
        side.wtaIsTempConstant = c.constant;
        // The user's own curve is checked; a preset's values are the program's.
        if (c.choice == 4)
            EXPECT_EQ(SineCurveTemperatureRefusal(side.wtaTempMean, side.wtaTempAmpl, c.constant), c.message);
        try {
            auto stream = OpenDerivedClimate(side, outdoor, EncodeDateTime(2026, 1, 1), 0, {});
            // Reached only if nothing was thrown, so a case that expects a message fails here.
            EXPECT_TRUE(c.message.isEmpty()) << "opened";
            EXPECT_NE(stream, nullptr);
        } catch (const ClimateError& e) {
            EXPECT_EQ(e.Text(), c.message);
            EXPECT_TRUE(m_lib.registered.empty());
        }
    }
}

// A relative-humidity sine curve that leaves 0 % to 100 % at some time of the year (its mean plus or less its
// amplitude) is refused where it is typed, with the highest or lowest humidity in digits that tell it from
// the bound, in % in either unit system; one that reaches 0 % or 100 % exactly, a constant one within and a
// preset one are not. A run's climate opens every such curve as stored, its mean and amplitude handed to the
// library in hundredths, which limits the humidity to 0..1.
TEST_F(BindingTest, ARelativeHumiditySineCurveOutsideItsRangeIsRefusedWhereTypedAndOpensAsStored)
{
    m_lib.paramIds = { 0 };
    const QString outdoor = File(QStringLiteral("site.epw"));
    const QString head
        = QStringLiteral("Invalid input at Sine curve parameter; the curve's relative humidity ");
    const QString above = QStringLiteral(", above 100 %.");
    const QString below = QStringLiteral(", below 0 %.");
    const struct {
        const char* what;
        int unitSystem;
        int choice;
        const char* mean;
        const char* amplitude;
        bool constant;
        QString message; // empty: not refused
        // Hundredths of the typed numbers with their sign kept, so an amplitude of -30 is passed
        // as -0.3. A constant curve passes 0 as its amplitude, and an unreadable mean passes 0.
        double passedMean, passedAmplitude; // handed to the library
    } cases[] = {
        { "a mean of 120 %", 0, 4, "120", "0", false, head + QStringLiteral("rises to 120 %") + above, 1.2,
            0 },
        { "a mean of 120 %, constant", 0, 4, "120", "10", true,
            head + QStringLiteral("rises to 120 %") + above, 1.2, 0 },
        { "30 % about 80 %", 0, 4, "80", "30", false, head + QStringLiteral("rises to 110 %") + above, 0.8,
            0.3 },
        { "a negative amplitude swings as far", 0, 4, "80", "-30", false,
            head + QStringLiteral("rises to 110 %") + above, 0.8, -0.3 },
        { "a comma amplitude", 0, 4, "80", "20,5", false, head + QStringLiteral("rises to 100.5 %") + above,
            0.8, 0.205 },
        { "a ten-thousandth above", 0, 4, "100.0001", "0", false,
            head + QStringLiteral("rises to 100.0001 %") + above, 1.000001, 0 },
        { "a ten-thousandth above by the amplitude", 0, 4, "50", "50.0001", false,
            head + QStringLiteral("rises to 100.0001 %") + above, 0.5, 0.500001 },
        { "a millionth below", 0, 4, "0.000001", "0.000002", false,
            head + QStringLiteral("falls to -1e-06 %") + below, 1e-8, 2e-8 },
        { "a mean of -5 %", 0, 4, "-5", "0", false, head + QStringLiteral("falls to -5 %") + below, -0.05,
            0 },
        { "30 % about 20 %", 0, 4, "20", "30", false, head + QStringLiteral("falls to -10 %") + below, 0.2,
            0.3 },
        { "50 % about 50 %: 0 % and 100 % exactly", 0, 4, "50", "50", false, QString(), 0.5, 0.5 },
        { "up to 100 % with commas", 0, 4, "79,5", "20,5", false, QString(), 0.795, 0.205 },
        { "a constant 100 %", 0, 4, "100", "0", true, QString(), 1, 0 },
        { "a constant 0 %", 0, 4, "0", "0", true, QString(), 0, 0 },
        { "an unreadable mean counts as 0 %", 0, 4, "x", "10", false,
            head + QStringLiteral("falls to -10 %") + below, 0, 0.1 },
        { "constant with a large amplitude", 0, 4, "80", "30", true, QString(), 0.8, 0 },
        { "in IP, the same %", 1, 4, "80", "30", false, head + QStringLiteral("rises to 110 %") + above, 0.8,
            0.3 },
        { "in IP within", 1, 4, "50", "50", false, QString(), 0.5, 0.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UnitSystemScope units(c.unitSystem);
        FakeClimate side(1);
        side.climateTypeId = 1;
        side.wtaMoistureLoadId = c.choice;
        // A temperature curve well above absolute zero, so that the temperature check cannot stop
        // the opening.
        side.wtaTempMean = QStringLiteral("20");
        side.wtaTempAmpl = QStringLiteral("2");
        side.wtaRHMean = QString::fromLatin1(c.mean);
        side.wtaRHAmpl = QString::fromLatin1(c.amplitude);
        side.wtaIsRHConstant = c.constant;
        // Called on its own, because the opening below does not apply this check and succeeds in
        // the refused cases too.
        EXPECT_EQ(SineCurveHumidityRefusal(side.wtaRHMean, side.wtaRHAmpl, c.constant), c.message);
        auto stream = OpenDerivedClimate(side, outdoor, EncodeDateTime(2026, 1, 1), 0, {});
        ASSERT_NE(stream, nullptr);
        // Position 0 is the choice, 1 and 2 are the humidity's mean and amplitude; the length is
        // checked before they are read.
        ASSERT_EQ(m_lib.derivedValues.size(), 7u);
        // The tolerance has to be this small because one case passes 1e-8 and 2e-8.
        EXPECT_NEAR(m_lib.derivedValues[1], c.passedMean, 1e-12);
        EXPECT_NEAR(m_lib.derivedValues[2], c.passedAmplitude, 1e-12);
        // Releases both climates now, so the next line can check that nothing is left in the
        // library.
        stream.reset();
        EXPECT_TRUE(m_lib.registered.empty());
    }
}

TEST(ClimateErrorMessageTest, EachLibraryCodeHasItsMessage)
{
    // Contains a percent sign followed by a space, which has to come through unchanged when the
    // message is put together.
    const QString f = QStringLiteral("/data/100% site.epw");
    const QString head = QStringLiteral("Climate File ") + f + QStringLiteral("\n");
    const struct {
        int code;
        int n;
        // Extra wording for some codes: for 10 it names the missing quantity, and for -44 "data
        // line" takes the place of the usual "line".
        QString text;
        QString message;
    } cases[] = {
        { -31, 17, {},
            QStringLiteral("Number of columns do not match\n") + f + QStringLiteral(",\ndata line 17.") },
        { -2, 0, {}, QStringLiteral("Unable to read Startdate.") },
        { -1, 0, {}, QStringLiteral("Fileformat unknown\n") + f },
        { 0, 0, {}, QStringLiteral("Error opening climate file\n") + f },
        { 1, 9, {}, QStringLiteral("Error opening climate file\n") + f + QStringLiteral(",\nline 9.") },
        { 3, 0, {}, QStringLiteral("Climate File: ") + f + QStringLiteral("\n not found.") },
        { 4, 0, {}, head + QStringLiteral("Geogr.Latitude/Longitude and AMSL could not be read from file.") },
        { 5, 44, {}, head + QStringLiteral("Time not in ascending order in line 44") },
        { 6, 0, {}, head + QStringLiteral("Invalid date of VELM-Climate") },
        { 7, 0, {},
            head
                + QStringLiteral(
                    "Starting date of calculation is earlier than starting date of climate file.") },
        { 8, 0, {},
            head
                + QStringLiteral(
                    "Explicit Radiation Balance is not allowed with a WET-File without Radiation") },
        { 10, 0, QStringLiteral("Wind"), head + QStringLiteral("File contains no Wind") },
        { 11, 0, {}, head + QStringLiteral("File contains no Air Temperature") },
        { 12, 0, {}, head + QStringLiteral("File contains no Air Humidity") },
        { 13, 0, {}, head + QStringLiteral("File contains no Cloud Index") },
        { 14, 0, {}, head + QStringLiteral("File contains no Time Zone [hours from UTC]") },
        { 15, 0, {}, head + QStringLiteral("File contains no Geographic Latitude") },
        { 16, 0, {}, head + QStringLiteral("File contains no Geographic Longitude") },
        { 17, 0, {}, head + QStringLiteral("File contains no Height AMSL") },
        { 43, 0, {}, head + QStringLiteral("Can not start calcuation beyond end of Climate File") },
        { -45, 12, {}, head + QStringLiteral("line 12: a temperature outside -100 to 100 °C.") },
        { -44, 3, QStringLiteral("data line"),
            head + QStringLiteral("data line 3: a relative humidity outside 0 to 110 %.") },
        { -43, 9, {}, head + QStringLiteral("line 9: an air pressure outside 500 to 1100 hPa.") },
        { -42, 40, {},
            head
                + QStringLiteral(
                    "line 40: a radiation outside -50 to 1500 W/m² (short-wave) or -1200 to 1200 "
                    "W/m² (long-wave).") },
        { -98, 0, {}, QStringLiteral("Error in Climate File ") + f + QStringLiteral("\n Code: -98") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ClimateErrorMessage(c.code, f, c.n, c.text), c.message);
        try {
            // Throwing must give the same text as composing the message directly.
            RaiseClimateError(c.code, f, c.n, c.text);
        } catch (const ClimateError& e) {
            EXPECT_EQ(e.Text(), c.message);
            // Reads what() back as UTF-8, so the signs ° and ² in some of the messages must
            // survive the conversion in both directions.
            EXPECT_EQ(QString::fromStdString(e.what()), c.message);
        }
    }
}

// Follows a ClimateModule through its whole life: its constructor installs the binding and makes
// itself current, and its destructor undoes both. The inner block ends that life in the middle of
// the test so that the state afterwards can be checked.
TEST(ClimateModuleTest, StartAndEndSetUpAndReleaseTheProcessWideClimateObjects)
{
    FakeLibrary lib;
    // Set before the module exists, as its constructor already calls setDebug, and kept until
    // after the block, as its destructor calls finalizeClimate and setDebug.
    g_lib = &lib;
    {
        ClimateModule module(FakeBinding(), 2031);
        EXPECT_EQ(CurrentClimateModule(), &module);
        EXPECT_EQ(lib.calls, (std::vector<std::string> { "setDebug 0" }));
        EXPECT_TRUE(CurrentSorvaneBinding().IsLoaded());
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const TFunction& f = module.HumidityClassFunction(k);
            EXPECT_EQ(f.FunctionType(), 6);
            ASSERT_EQ(f.Count(), 4);
            // The load grows by 2 per class: 2, 4, 6 and 8 for k from 0 to 3. It holds from -20 to
            // 0 and is 0 from 20 on.
            const QString load = QString::number(2 * k + 2);
            const QString expected[4][2] = { { "-20", load }, { "0", load }, { "20", "0" }, { "30", "0" } };
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(f.GetPoint(i).X, expected[i][0]);
                EXPECT_EQ(f.GetPoint(i).Y, expected[i][1]);
            }
        }
        EXPECT_EQ(module.EN15026TemperatureFunction().FunctionType(), 7);
        // Has its type set but no points yet when the module has just been built.
        EXPECT_EQ(module.EN15026TemperatureFunction().Count(), 0);
        EXPECT_EQ(module.EN15026MoistureFunction(1).FunctionType(), 8);
        const SineCurvePresets& p = module.Presets();
        EXPECT_EQ(p.relativeHumidity[0].mean, 0.45);
        EXPECT_EQ(p.relativeHumidity[3].amplitude, 0.08);
        // The year comes from the module's second argument, 2031; day and month are fixed for each
        // preset.
        EXPECT_EQ(p.relativeHumidity[3].maximumDate, EncodeDateTime(2031, 12, 15));
        EXPECT_EQ(p.temperature[1].maximumDate, EncodeDateTime(2031, 6, 3));
        EXPECT_EQ(p.temperature[3].mean, 9);
        EXPECT_EQ(p.temperature[3].maximumDate, EncodeDateTime(2031, 7, 15));

        // Changes the wording through the current module, and ClimateErrorMessage picks it up at
        // once. Only the replaced part changes; the rest of the message stays English.
        module.Texts().SetText(ClimateMessage::ClimateFile, QStringLiteral("Klimadatei"));
        EXPECT_EQ(ClimateErrorMessage(6, QStringLiteral("a.epw")),
            QStringLiteral("Klimadatei a.epw\nInvalid date of VELM-Climate"));
    }
    // The climates are released before the last setDebug call, and nothing else reached the
    // library during the module's life.
    EXPECT_EQ(lib.calls, (std::vector<std::string> { "setDebug 0", "finalizeClimate", "setDebug 0" }));
    EXPECT_EQ(CurrentClimateModule(), nullptr);
    EXPECT_FALSE(CurrentSorvaneBinding().IsLoaded());
    EXPECT_EQ(ClimateText(ClimateMessage::ClimateFile), QStringLiteral("Climate File")) << "English again";
    // `lib` is a local variable, so the pointer must not outlive this function.
    g_lib = nullptr;
}

// Needs no fake, because no entry point is loaded that could be called.
TEST(MissingLibraryTest, OpeningSaysThatTheLibraryCouldNotBeLoadedAndTheWrappersAnswer0)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.epw"));
    // Creates the file, so that the opening cannot stop at the message for a missing file and gets
    // as far as the library.
    QFile(file).open(QIODevice::WriteOnly);
    // The temporary folder holds only the climate file, so loading a library from this path is
    // bound to fail.
    const SorvaneBinding binding = LoadSorvaneBindingFrom(dir.filePath(QStringLiteral("libSorvane.so")));
    ASSERT_FALSE(binding.IsLoaded());
    ScopedSorvaneBinding scope(binding);
    const QString expectedStart = QStringLiteral("Climate library libSorvane.so could not be loaded: ");
    try {
        OpenClimateFile(file, ClimateFileSetup {});
        ADD_FAILURE() << "opened";
    } catch (const ClimateError& e) {
        EXPECT_TRUE(e.Text().startsWith(expectedStart)) << e.Text().toStdString();
        // This is the wording of the Linux loader, so the check depends on that platform.
        EXPECT_TRUE(e.Text().contains(QStringLiteral("libSorvane.so: cannot open shared object file")))
            << "the loader's own text follows";
    }
    FakeClimate side(1);
    side.climateTypeId = 3;
    // An outdoor file that does not exist gives a quiet null stream, but a missing library is
    // reported by an exception here too.
    try {
        OpenDerivedClimate(side, file, 0, 0, {});
        ADD_FAILURE() << "opened";
    } catch (const ClimateError& e) {
        EXPECT_TRUE(e.Text().startsWith(expectedStart));
    }
    EXPECT_EQ(OpenClimateFile(QString(), ClimateFileSetup {}), nullptr) << "an empty name still asks nothing";
    // A marker: if it is still 7 after the call, the wrapper has written nothing.
    double value = 7;
    // Returns 0 although no value was delivered, so a caller cannot tell from the return code that
    // the library is missing.
    EXPECT_EQ(ClimLibGetValue(1, ValueTimeStep, &value), 0);
    EXPECT_EQ(value, 7) << "nothing called";
    EXPECT_EQ(ClimLibGetMGR(1, 2, 0, 0.1), 0.0);
    // A null id pointer does no harm here, as without a library the wrapper returns before using
    // its arguments.
    EXPECT_EQ(ClimLibSetClimateFile(nullptr, "x", 0, nullptr), 0);
}

} // namespace
