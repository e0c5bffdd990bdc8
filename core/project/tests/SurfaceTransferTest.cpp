// SPDX-License-Identifier: MIT
// The surface transfer record: database presets, form changes, SI values, input checks, persistence,
// unit switches and the report block on a recording canvas.
#include "DBLookups.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "RecordingCanvas.h"
#include "SurfaceLookupFixture.h"
#include "TOberflacheUbergang_LSR.h"
#include "TPQTable.h"
#include "TPTFiler.h"
#include "Trys_Objekt.h"
#include "UnitSystem.h"
#include "WarningList.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using S = TOberflacheUbergang_LSR;
using surfacetest::FillLookups;

class SurfaceTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.heatTransferForm = [this] { return form; };
    }
    int form = 0;
    ProgramContext context;
    ScopedProgramContext scopedContext { context };
};

// A record in coefficient form with valid values everywhere.
void FillValid(S& s)
{
    const char* texts[] = { "17", "0", "0.6", "0.9", "0.7", "8", "0" };
    for (int i = 0; i < S::ValueCount; ++i)
        s.SetString(i, QLatin1String(texts[i]));
    for (int i = 0; i < S::ValueCount; ++i)
        s.SetBoolean(S::fUserDefinedFirst + i, true);
    s.SetSmallInt(S::fHeatTransferForm, 0);
    s.HTCForm = 0;
}

} // namespace

TEST_F(SurfaceTransferTest, DefaultsOfANewRecord)
{
    for (const int system : { 0, 1 }) {
        SCOPED_TRACE(system);
        UnitSystemScope scope(system);
        form = 1;
        S s;
        EXPECT_EQ(s.FieldCount(), 45);
        EXPECT_EQ(s.Name(), QStringLiteral("SurfaceTransfer"));
        EXPECT_FALSE(s.IsCoefficientForm());
        EXPECT_EQ(s.HTCForm, 1);
        EXPECT_TRUE(s.GetBoolean(S::fHasLongWaveParts));
        EXPECT_EQ(s.GetString(S::fCloudIndex), QStringLiteral("0.66"));
        EXPECT_EQ(s.GetString(S::fLeeFactor), QStringLiteral("0.33"));
        double part = 0;
        ASSERT_TRUE(qstr::ParseFloatRange(s.GetString(S::fLongWavePartNotWind), part, 0, 1e30));
        EXPECT_NEAR(CurrentToSI(13, part), 6.5, 1e-4);
        ASSERT_TRUE(qstr::ParseFloatRange(s.GetString(S::fConvectivePart), part, 0, 1e30));
        EXPECT_NEAR(CurrentToSI(13, part), 4.5, 1e-4);
    }
    form = 0;
    EXPECT_TRUE(S().IsCoefficientForm());
}

TEST_F(SurfaceTransferTest, SyncFormInvertsHeatTransferTexts)
{
    struct Case {
        int fromForm, toForm;
        const char *ext, *in, *wantExt, *wantIn;
    } cases[] = {
        { 0, 1, "25", "8", "0.04", "0.125" }, { 0, 1, "0", "0", "100000", "" },
        { 0, 1, "1e9", "abc", "0", "abc" }, { 0, 1, "abc", "", "", "" },
        { 1, 0, "0.04", "0,13", "25", "7.692" }, { 1, 0, "100000", "0.125", "0", "8" },
        { 1, 1, "0.04", "0", "0.04", "0" }, // no change of form: texts stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        S s;
        s.HTCForm = c.fromForm;
        s.SetSmallInt(S::fHeatTransferForm, int16_t(c.toForm));
        s.SetString(S::fHeatTransferExt, QLatin1String(c.ext));
        s.SetString(S::fHeatTransferInt, QLatin1String(c.in));
        s.SyncForm();
        EXPECT_EQ(s.HTCForm, c.toForm);
        EXPECT_EQ(s.GetString(S::fHeatTransferExt), QLatin1String(c.wantExt));
        EXPECT_EQ(s.GetString(S::fHeatTransferInt), QLatin1String(c.wantIn));
    }
}

TEST_F(SurfaceTransferTest, LoadDefaultsTakesEntryOneOfEachList)
{
    struct Case {
        int form;
        bool withKinds;
        const char *ext, *in, *kindName;
    } cases[] = {
        { 1, true, "0.0588", "0.125", "Exterior wall" },
        { 0, true, "17", "8", "Exterior wall" },
        // No construction kind: both heat transfer values empty and user-defined.
        { 1, false, "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.form << c.withKinds);
        TDBdata db;
        FillLookups(db, c.withKinds);
        ScopedDBLookups scoped(db);
        form = c.form;
        S s;
        s.SetSmallInt(S::fHeatTransferForm, int16_t(1 - c.form)); // options changed since
        s.LoadDefaults();
        EXPECT_EQ(s.GetSmallInt(S::fHeatTransferForm), c.form);
        EXPECT_EQ(s.HTCForm, c.form);
        EXPECT_EQ(s.GetString(S::fHeatTransferExt), QLatin1String(c.ext));
        EXPECT_EQ(s.GetString(S::fHeatTransferInt), QLatin1String(c.in));
        EXPECT_EQ(s.GetString(S::fNameFirst + 0), QLatin1String(c.kindName));
        EXPECT_EQ(s.GetString(S::fNameFirst + 5), QLatin1String(c.kindName));
        EXPECT_EQ(s.GetBoolean(S::fUserDefinedFirst + 0), !c.withKinds);
        EXPECT_EQ(s.GetSmallInt(S::fSelectionFirst + 0), c.withKinds ? 1 : 0);
        EXPECT_EQ(s.GetString(S::fSdExt), QStringLiteral(" ----"));
        EXPECT_EQ(s.GetString(S::fNameFirst + 1), QStringLiteral("No coating"));
        EXPECT_EQ(s.GetString(S::fShortWaveAbsorptivity), QStringLiteral("0.68"));
        EXPECT_EQ(s.GetString(S::fLongWaveEmissivity), QStringLiteral("0.9"));
        EXPECT_EQ(s.GetString(S::fNameFirst + 3), QStringLiteral("Brick red"));
        EXPECT_EQ(s.GetString(S::fRainFactor), QStringLiteral("GN"));
        EXPECT_EQ(s.GetString(S::fSdInt), QStringLiteral("0.1"));
        for (int i = 1; i < S::ValueCount; ++i)
            EXPECT_EQ(s.GetSmallInt(S::fSelectionFirst + i), i == 5 && !c.withKinds ? 0 : 1) << i;
        EXPECT_EQ(s.GetSmallInt(S::fSelectionTerrShortRefl), 2);
        // The presets are valid input (the sd " ----" and the rain code count as 0).
        QString message;
        EXPECT_EQ(s.Validate(message), c.withKinds) << message.toStdString();
    }
}

TEST_F(SurfaceTransferTest, DatabaseHookLoadsDefaultsIntoTheCurrentRecord)
{
    TDBdata db;
    FillLookups(db, true);
    ScopedDBLookups scoped(db);
    S record;
    S* current = nullptr;
    InstallSurfaceTransferDefaults(db, [&] { return current; });
    db.SetSurfaceTransferDefaults(); // no current record: nothing happens
    EXPECT_EQ(record.GetString(S::fHeatTransferExt), QString());
    current = &record;
    db.SetSurfaceTransferDefaults();
    EXPECT_EQ(record.GetString(S::fHeatTransferExt), QStringLiteral("17"));
    InstallSurfaceTransferDefaults(db, nullptr);
    EXPECT_FALSE(db.surfaceTransferDefaultsHook);
}

TEST_F(SurfaceTransferTest, PrepareCalcDataGivesCoefficientsAndSIValues)
{
    struct Case {
        int form;
        const char *ext, *sdExt;
        bool sdUserDefined;
        double wantExt;
        bool wantSdValid;
        double wantSd;
    } cases[] = {
        { 1, "0", "0.5", true, 1e8, true, 0.5 }, // the 1e-8 floor
        { 1, "0.04", "0.5", true, 25, true, 0.5 },
        { 1, "99999991", "0.5", true, 0, true, 0.5 },
        { 0, "0", " ----", false, 0, true, 0 }, // no coating: sd 0
        { 0, "25", "", true, 25, false, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        form = c.form;
        S s;
        FillValid(s);
        s.SetSmallInt(S::fHeatTransferForm, int16_t(c.form));
        s.HTCForm = c.form;
        s.SetString(S::fHeatTransferExt, QLatin1String(c.ext));
        s.SetString(S::fSdExt, QLatin1String(c.sdExt));
        s.SetBoolean(S::fUserDefinedFirst + 1, c.sdUserDefined);
        s.PrepareCalcData();
        EXPECT_TRUE(s.SurfaceValues[0].valid);
        EXPECT_DOUBLE_EQ(s.SurfaceValues[0].value, c.wantExt);
        EXPECT_DOUBLE_EQ(s.SIValues[0], c.wantExt);
        EXPECT_EQ(s.SurfaceValues[1].valid, c.wantSdValid);
        EXPECT_DOUBLE_EQ(s.SurfaceValues[1].value, c.wantSd);
        EXPECT_DOUBLE_EQ(s.SIValues[7], 6.5);
    }
}

TEST_F(SurfaceTransferTest, SIValuesOfAnIPRecord)
{
    UnitSystemScope ip(1);
    S s;
    FillValid(s);
    s.SetString(S::fHeatTransferExt, QStringLiteral("3")); // Btu/(h ft² °F)
    s.SetString(S::fSdExt, QStringLiteral(" ----"));
    s.SetBoolean(S::fUserDefinedFirst + 1, false);
    s.SetString(S::fSdInt, QStringLiteral("6.56")); // perm: 0.5 m
    s.PrepareCalcData();
    EXPECT_NEAR(s.SIValues[0], 3 * 5.678264134, 1e-4);
    EXPECT_DOUBLE_EQ(s.SurfaceValues[1].value, 1e30); // infinite permeance
    EXPECT_DOUBLE_EQ(s.SIValues[1], 0);
    EXPECT_NEAR(s.SIValues[6], 0.5, 1e-9);
    EXPECT_NEAR(s.SIValues[7], 6.5, 1e-3);
    EXPECT_NEAR(s.WindValues[0], 6.5, 1e-3);
    EXPECT_NEAR(s.WindValues[1], 4.5, 1e-3);
    EXPECT_DOUBLE_EQ(s.WindValues[2], 1.6);
}

TEST_F(SurfaceTransferTest, ValidateMessagesAndWarning)
{
    const QString closing = QStringLiteral("\n(Surface Transfer Coefficients).");
    struct Case {
        const char* name;
        std::function<void(S&)> change;
        bool ok;
        QString message;
        bool warning;
    } cases[] = {
        { "valid", [](S&) {}, true, QString(), false },
        { "sd with rain",
            [](S& s) {
                s.SetString(S::fSdExt, QStringLiteral("0.5"));
                s.SetString(S::fRainFactor, QStringLiteral("0.7"));
            },
            true, QString(), true },
        { "long-wave part above the coefficient",
            [](S& s) {
                s.SetBoolean(S::fExplicitRadiation, true);
                s.SetString(S::fHeatTransferExt, QStringLiteral("5"));
                s.SetString(S::fLongWavePartNotWind, QStringLiteral("6.5"));
            },
            false,
            QStringLiteral("Invalid input for Heat Transfer Coefficient Exterior.") + closing
                + QStringLiteral("\nConvective Heat Transfer coefficient is below zero."),
            false },
        { "long-wave part without long-wave parts",
            [](S& s) {
                s.SetBoolean(S::fExplicitRadiation, true);
                s.SetBoolean(S::fHasLongWaveParts, false);
                s.SetString(S::fHeatTransferExt, QStringLiteral("5"));
            },
            true, QString(), false },
        { "terrain reflectivity",
            [](S& s) { s.SetString(S::fTerrShortWaveReflectivity, QStringLiteral("1.2")); }, false,
            QStringLiteral("Invalid input for \nTerrestrial Short-Wave Reflectivity") + closing, false },
        { "terrain reflectivity none",
            [](S& s) { s.SetString(S::fTerrShortWaveReflectivity, QStringLiteral(" ----")); }, true,
            QString(), false },
        { "terrain emissivity",
            [](S& s) {
                s.SetBoolean(S::fExplicitRadiation, true);
                s.SetString(S::fTerrLongWaveEmissivity, QStringLiteral("x"));
            },
            false, QStringLiteral("Invalid input for \nTerrestrial Long-Wave Emissivity") + closing, false },
        { "interior sd", [](S& s) { s.SetString(S::fSdInt, QStringLiteral("-")); }, false,
            QStringLiteral("Invalid input for Sd-Value  Interior.") + closing, false },
        { "absorptivity", [](S& s) { s.SetString(S::fShortWaveAbsorptivity, QStringLiteral("1.5")); }, false,
            QStringLiteral("Invalid input for Short-Wave Radiation Absorptivity  - .") + closing, false },
        { "lee factor",
            [](S& s) {
                s.SetBoolean(S::fWindDependent, true);
                s.SetString(S::fLeeFactor, QStringLiteral("2000"));
            },
            false, QStringLiteral("Invalid input for \nHeat Transfer Coefficient Factor Lee") + closing,
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWarningList();
        SetWarningContext(0);
        S s;
        FillValid(s);
        c.change(s);
        QString message;
        EXPECT_EQ(s.Validate(message), c.ok);
        EXPECT_EQ(message, c.message);
        const bool warned
            = WarningLines()
                  .join(QLatin1Char('\n'))
                  .contains(QStringLiteral(
                      "Surface Transfer Coefficients: Rain absorbtion and sd-Value together might cause "
                      "unrealistic results. Please consider to modify the diffusion resistance instead."));
        EXPECT_EQ(warned, c.warning);
    }
    ClearWarningList();
}

TEST_F(SurfaceTransferTest, InvalidCloudIndexBecomesMinusOneWithoutMessage)
{
    S s;
    FillValid(s);
    s.SetBoolean(S::fExplicitRadiation, true);
    s.SetString(S::fCloudIndex, QStringLiteral("3"));
    QString message;
    EXPECT_TRUE(s.Validate(message)) << message.toStdString();
    EXPECT_DOUBLE_EQ(s.TerrainValues[3], -1);
    EXPECT_DOUBLE_EQ(s.TerrainValues[0], 0.2);
}

TEST_F(SurfaceTransferTest, UnitSwitchRoundTripOfEveryUnitDependentText)
{
    for (const int htcForm : { 0, 1 }) {
        SCOPED_TRACE(htcForm);
        S s;
        s.SetSmallInt(S::fHeatTransferForm, int16_t(htcForm));
        const std::pair<int, const char*> texts[] = { { S::fHeatTransferExt, htcForm ? "0.04" : "25" },
            { S::fHeatTransferInt, htcForm ? "0.13" : "7.7" }, { S::fSdExt, "0.5" }, { S::fSdInt, "2" },
            { S::fLongWavePart, "6.5" }, { S::fConvectivePart, "4.5" }, { S::fLongWavePartNotWind, "5" } };
        for (const auto& [field, text] : texts)
            s.SetString(field, QLatin1String(text));
        s.SetString(S::fCloudIndex, QStringLiteral("0.66"));
        {
            UnitSystemScope ip(1);
            s.ConvertUnits();
            for (const auto& [field, text] : texts)
                EXPECT_NE(s.GetString(field), QLatin1String(text)) << field;
            double v = 0;
            ASSERT_TRUE(qstr::ParseFloatRange(s.GetString(S::fLongWavePart), v, 0, 1e30));
            EXPECT_NEAR(v, 6.5 / 5.678264134, 1e-4);
            UnitSystemScope si(0);
            s.ConvertUnits();
        }
        for (const auto& [field, text] : texts) {
            double v = 0;
            ASSERT_TRUE(qstr::ParseFloatRange(s.GetString(field), v, 0, 1e30)) << field;
            EXPECT_NEAR(v, std::strtod(text, nullptr), 1e-3 * std::strtod(text, nullptr)) << field;
        }
        EXPECT_EQ(s.GetString(S::fCloudIndex), QStringLiteral("0.66"));
    }
}

namespace {

// Distinct values in every field.
void FillAll(S& s)
{
    for (int i = 0; i < s.FieldCount(); ++i) {
        switch (s.FieldData(i)->Kind()) {
        case lkText:
            s.SetString(i, QStringLiteral("%1.5").arg(i));
            break;
        case lkSmallInt:
            s.SetSmallInt(i, int16_t(i % 3));
            break;
        case lkBoolean:
            s.SetBoolean(i, i % 2 == 0);
            break;
        default:
            FAIL() << "unexpected kind at " << i;
        }
    }
    s.SetBoolean(S::fHasLongWaveParts, true);
}

QString SaveToFile(S& s, const QString& path, int kind)
{
    OpenFiler(path, kind, fmCreate, QStringLiteral("VELM1D"));
    s.Save();
    CloseFiler();
    return path;
}

void LoadFromFile(S& s, const QString& path, int kind)
{
    OpenFiler(path, kind, fmOpenRead);
    s.Load();
    CloseFiler();
}

} // namespace

TEST_F(SurfaceTransferTest, SavesAndLoadsEveryFieldAndScalar)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedFilerSlot slot;
    for (const int kind : { int(fkBinary), int(fkCompressed), int(fkXML) }) {
        SCOPED_TRACE(kind);
        S saved;
        FillAll(saved);
        const QString path = SaveToFile(saved, dir.filePath(QStringLiteral("s%1").arg(kind)), kind);
        S loaded;
        LoadFromFile(loaded, path, kind);
        EXPECT_TRUE(loaded.IsEqual(saved));
        for (int i = 0; i < saved.FieldCount(); ++i)
            EXPECT_EQ(loaded.GetString(i), saved.GetString(i)) << i;
        EXPECT_EQ(loaded.HTCForm, saved.GetSmallInt(S::fHeatTransferForm));
    }

    // The scalars carry ids, names and units; the factors are dimensionless.
    S s;
    FillAll(s);
    s.SetSmallInt(S::fHeatTransferForm, 0);
    const QString path = SaveToFile(s, dir.filePath(QStringLiteral("units.xml")), fkXML);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(&file));
    const QDomElement section = doc.documentElement().firstChildElement(QStringLiteral("SurfaceTransfer"));
    ASSERT_FALSE(section.isNull());
    const QDomElement scalars = section.firstChildElement(QStringLiteral("Scalars"));
    ASSERT_FALSE(scalars.isNull());
    EXPECT_EQ(scalars.attribute(QStringLiteral("Count")), QStringLiteral("16"));
    std::map<int, std::pair<QString, QString>> found;
    for (QDomElement e = scalars.firstChildElement(QStringLiteral("Scalar")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Scalar")))
        found[e.attribute(QStringLiteral("id")).toInt()]
            = { e.attribute(QStringLiteral("name")), e.attribute(QStringLiteral("unit")) };
    const QString coefficientUnit = QuantityUnitText(13);
    const struct {
        int id;
        const char* name;
        QString unit;
    } expected[] = {
        { 0, "HeatTransferCoeffExt", coefficientUnit },
        { 1, "SdExt", QuantityUnitText(9) },
        { 4, "RainReductionFactor", QStringLiteral("-") },
        { 35, "CloudIndex", QStringLiteral("-") },
        { 36, "HeatTransferCoeffLongwavePart", coefficientUnit },
        { 37, "HeatTransferCoeffConvectivePart", coefficientUnit },
        { 38, "HeatTransferCoeffLuvFactor", QStringLiteral("-") },
        { 39, "HeatTransferCoeffLeeFactor", QStringLiteral("-") },
        { 44, "HeatTransferCoeffRad", coefficientUnit },
    };
    for (const auto& e : expected) {
        ASSERT_TRUE(found.count(e.id)) << e.id;
        EXPECT_EQ(found[e.id].first, QLatin1String(e.name));
        EXPECT_EQ(found[e.id].second, e.unit) << e.id;
    }
    // Fields named with "." are not among the field-table fields.
    EXPECT_FALSE(section.hasAttribute(QStringLiteral(".SdExt")));
    EXPECT_TRUE(section.hasAttribute(QStringLiteral("SelectionIDUnitHTC"))
        || !section.firstChildElement(QStringLiteral("SelectionIDUnitHTC")).isNull());
}

namespace {

// Removes a field-table field (attribute or element) and scalars by id from a saved XML file.
void StripSaved(const QString& path, const QStringList& fields, const QList<int>& scalarIds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(&file));
    file.close();
    QDomElement section = doc.documentElement().firstChildElement(QStringLiteral("SurfaceTransfer"));
    for (const QString& f : fields) {
        section.removeAttribute(f);
        const QDomElement child = section.firstChildElement(f);
        if (!child.isNull())
            section.removeChild(child);
    }
    QDomElement scalars = section.firstChildElement(QStringLiteral("Scalars"));
    QList<QDomElement> drop;
    for (QDomElement e = scalars.firstChildElement(QStringLiteral("Scalar")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Scalar")))
        if (scalarIds.contains(e.attribute(QStringLiteral("id")).toInt()))
            drop.append(e);
    for (QDomElement& e : drop)
        scalars.removeChild(e);
    scalars.setAttribute(
        QStringLiteral("Count"), scalars.elementsByTagName(QStringLiteral("Scalar")).count());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(doc.toByteArray());
}

} // namespace

TEST_F(SurfaceTransferTest, LoadPresetsFromTheProjectRoot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedFilerSlot slot;
    struct Case {
        const char* name;
        int version, systemUnit;
        bool hasLongWave;
        QList<int> dropScalars;
        const char* longWavePart; // field 36 as saved
        const char* field44; // as saved
        bool wantCoefficients;
        double wantField44; // SI value
    } cases[] = {
        { "version 2", 2, 0, true, {}, "7", "9", true, 9 },
        { "version 3", 3, 0, true, {}, "7", "9", false, 9 },
        { "field 44 missing", 2, 0, true, { 44 }, "7", "9", true, 6.5 },
        { "IP, field 44 missing", 3, 1, true, { 44 }, "7", "9", false, 6.5 },
        { "field 44 empty", 3, 0, true, {}, "7", "", false, 7 },
        { "both empty", 3, 0, true, {}, "", "", false, 6.5 },
        { "IP, both empty", 3, 1, true, {}, "", "", false, 6.5 },
        { "without long-wave parts", 2, 0, false, {}, "7", "9", true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitSystemScope system(c.systemUnit);
        context.projectVersionId = [&] { return c.version; };
        context.projectSystemUnitId = [&] { return c.systemUnit; };
        S saved;
        FillValid(saved);
        saved.SetBoolean(S::fHasLongWaveParts, c.hasLongWave);
        saved.SetString(S::fLongWavePart, QLatin1String(c.longWavePart));
        saved.SetString(S::fLongWavePartNotWind, QLatin1String(c.field44));
        const QString path = SaveToFile(saved, dir.filePath(QStringLiteral("root.xml")), fkXML);
        // An older file: no heat-transfer form, maybe fewer scalars.
        StripSaved(path, { QStringLiteral("SelectionIDUnitHTC") }, c.dropScalars);
        S loaded;
        LoadFromFile(loaded, path, fkXML);
        EXPECT_EQ(loaded.IsCoefficientForm(), c.wantCoefficients);
        EXPECT_EQ(loaded.HTCForm, c.wantCoefficients ? 0 : 1);
        double v = 0;
        ASSERT_TRUE(qstr::ParseFloatRange(loaded.GetString(S::fLongWavePartNotWind), v, 0, 1e30));
        // Saved texts are in the project's units; only the built-in 6.5 W/(m²K) is converted.
        const bool builtIn = c.wantField44 == 6.5;
        EXPECT_NEAR(builtIn ? CurrentToSI(13, v) : v, c.wantField44, 1e-3);
        EXPECT_EQ(loaded.GetString(S::fHeatTransferExt), QStringLiteral("17"));
    }
}

namespace {

QStringList ReportTexts(S& s)
{
    RecordingCanvas canvas;
    Trys_Objekt rys;
    rys.InitForCanvas(1, 2100, true, &canvas);
    double y = 1;
    s.DrawReportBlock(rys, 1, y);
    EXPECT_GT(y, 5);
    rys.FinishDrawing();
    return canvas.TextStrings();
}

} // namespace

// The captions and units of the rows of the component page: the sd lists hold sd values in SI and
// permeances in IP, so their IP unit is the inverse form's.
TEST_F(SurfaceTransferTest, CaptionsAndUnitsInBothSystems)
{
    struct Case {
        int system;
        int value;
        bool coefficientForm;
        const char* caption;
        const char* unit;
    };
    const Case cases[] = {
        { 0, 1, true, "Sd-Value ", "m" },
        { 0, 6, false, "Sd-Value ", "m" },
        { 1, 1, true, "Permeance", "perm" },
        { 1, 6, false, "Permeance", "perm" },
        { 1, 2, true, "Short-Wave Radiation Absorptivity", " - " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.system << " " << c.value);
        UnitSystemScope system(c.system);
        const SurfaceTransferLabel label = SurfaceTransferCaption(c.value, c.coefficientForm);
        EXPECT_EQ(label.caption, QLatin1String(c.caption));
        EXPECT_EQ(label.unit.trimmed(), QLatin1String(c.unit).trimmed());
    }
    // The heat rows keep the unit of their quantity in either system.
    for (const int system : { 0, 1 }) {
        UnitSystemScope scope(system);
        EXPECT_EQ(SurfaceTransferCaption(0, true).unit, QuantityUnitText(13));
        EXPECT_EQ(SurfaceTransferCaption(5, false).unit, QuantityUnitText(10));
    }
}

TEST_F(SurfaceTransferTest, ReportBlockOnTheRecordingCanvas)
{
    TDBdata db;
    FillLookups(db, true);
    ScopedDBLookups scoped(db);
    for (const bool explicitRadiation : { false, true }) {
        SCOPED_TRACE(explicitRadiation);
        S s;
        s.LoadDefaults();
        s.SetBoolean(S::fUserDefinedFirst + 2, true); // its preset name is not shown
        s.SetBoolean(S::fExplicitRadiation, explicitRadiation);
        const QStringList texts = ReportTexts(s);
        for (const char* t :
            { "Surface Transfer Coefficients", "Exterior (Left Side)", "Interior (Right Side)", "Name",
                "Description", "Unit", "Value", "Heat Transfer Coefficient", "Exterior wall", "17", "8",
                " - includes long-wave radiation", "yes", "Explicit Radiation Balance", "No coating",
                "Brick red", "Paint", "Rain Water Absorption Factor", "[ - ]" })
            EXPECT_TRUE(texts.contains(QLatin1String(t))) << t;
        EXPECT_EQ(texts.count(QStringLiteral("Brick red")), 1); // emissivity only
        // Exterior and interior heat transfer rows.
        EXPECT_EQ(texts.count(QStringLiteral("[") + QuantityUnitText(13) + QStringLiteral("]")), 2)
            << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(texts.contains(QStringLiteral("Cloud Index")), explicitRadiation);
        EXPECT_EQ(texts.contains(QStringLiteral("0.66")), explicitRadiation);
        EXPECT_EQ(texts.contains(QStringLiteral("Terrestrial Long-Wave Reflectivity")), explicitRadiation);
        // The interior table follows the exterior one.
        EXPECT_GT(texts.indexOf(QStringLiteral("Interior (Right Side)")),
            texts.indexOf(QStringLiteral("Explicit Radiation Balance")));
    }
}

namespace {

// A construction kind's lookup row as the database fills it: resistances (0, 1), whether rain reaches it
// (2), coefficients (3, 4).
std::unique_ptr<TLS_Typ> KindRecord(const char* re, const char* ri, bool rain, const char* he, const char* hi)
{
    auto record = std::make_unique<TLS_Typ>(QStringLiteral("DB_Konstr"));
    for (TLSOKind kind : { lkText, lkText, lkBoolean, lkText, lkText })
        record->AddUnnamedTypedField(kind, kind == lkText ? 10 : 1);
    record->SetString(0, QLatin1String(re));
    record->SetString(1, QLatin1String(ri));
    record->SetBoolean(kKindRainRelevant, rain);
    record->SetString(3, QLatin1String(he));
    record->SetString(4, QLatin1String(hi));
    return record;
}

} // namespace

// The option "calculated from the component" ("GN") is resolved for the calculation by the construction
// kind and the inclination, as the component page shows it, without changing the stored text.
TEST_F(SurfaceTransferTest, RainFactorFromTheComponentIsResolvedForTheCalculation)
{
    TDBdata db;
    db.ConstructionKinds.Add(QStringLiteral("User Defined"), KindRecord("", "", true, "", ""));
    db.ConstructionKinds.Add(QStringLiteral("Exterior wall"), KindRecord("0.0588", "0.125", true, "17", "8"));
    db.ConstructionKinds.Add(
        QStringLiteral("Interior wall"), KindRecord("0.13", "0.13", false, "7.7", "7.7"));
    ScopedDBLookups scoped(db);
    struct Case {
        const char* name;
        const char* kindName; // the stored name of the heat transfer preset
        const char *ext, *in; // the heat transfer coefficients
        const char* inclination;
        const char* stored;
        bool userDefined, noAbsorption;
        const char* wantText; // what the calculation reads
        double wantFactor;
    } cases[] = {
        { "vertical wall", "Exterior wall", "17", "8", "90", "GN", false, false, "0.7", 0.7 },
        { "pitched roof", "Exterior wall", "17", "8", "45", "GN", false, false, "1", 1.0 },
        { "flat roof", "Exterior wall", "17", "8", "0", "GN", false, false, "1", 1.0 },
        { "kind found by its values", "Old name", "17", "8", "90", "GN", false, false, "0.7", 0.7 },
        { "user-defined kind", "User Defined", "20", "9", "90", "GN", false, false, "0.7", 0.7 },
        { "kind without rain", "Interior wall", "7.7", "7.7", "90", "GN", false, false, "---", 0.0 },
        { "no kind", "", "20", "9", "90", "GN", false, false, "GN", 0.0 },
        { "user's factor", "Exterior wall", "17", "8", "90", "0.4", true, false, "0.4", 0.4 },
        { "preset factor", "Exterior wall", "17", "8", "45", "0.7", false, false, "0.7", 0.7 },
        { "no absorption", "Exterior wall", "17", "8", "90", "GN", false, true, "GN", 0.0 },
        { "inclination not a number", "Exterior wall", "17", "8", "x", "GN", false, false, "", 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S s;
        FillValid(s);
        s.SetString(S::fNameFirst + S::fHeatTransferExt, QLatin1String(c.kindName));
        s.SetString(S::fHeatTransferExt, QLatin1String(c.ext));
        s.SetString(S::fHeatTransferInt, QLatin1String(c.in));
        s.SetString(S::fRainFactor, QLatin1String(c.stored));
        s.SetBoolean(S::fUserDefinedFirst + S::fRainFactor, c.userDefined);
        s.SetBoolean(S::fNoRainAbsorption, c.noAbsorption);
        const QString inclination = QLatin1String(c.inclination);
        EXPECT_EQ(s.CalculationRainFactorText(inclination), QLatin1String(c.wantText));
        QString message;
        ASSERT_TRUE(s.Validate(message, inclination)) << message.toStdString();
        EXPECT_TRUE(s.SurfaceValues[S::fRainFactor].valid);
        EXPECT_DOUBLE_EQ(s.SIValues[S::fRainFactor], c.wantFactor);
        EXPECT_EQ(s.GetString(S::fRainFactor), QLatin1String(c.stored)) << "the stored choice stays";
        // Without the component's inclination a "GN" is not resolved: no absorption.
        s.PrepareCalcData();
        EXPECT_DOUBLE_EQ(
            s.SIValues[S::fRainFactor], QLatin1String(c.stored) == QStringLiteral("GN") ? 0.0 : c.wantFactor);
    }
}
