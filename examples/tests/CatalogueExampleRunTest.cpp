// SPDX-License-Identifier: MIT
// The second example (a construction of the stock catalogue under the Aachen climate) written by the
// example generator and calculated unattended by VELM over one year, as the README's run command does: the
// run ends with 0, with no convergence failure, every layer's water content within its material's free
// saturation and the moisture balance of the inner part closed. The same holds for the shipped wall
// (render, solid brick and plaster) under the Aachen climate from 1 October, whose autumn rain brings the
// render to its free saturation, and for every construction of the stock catalogue under the Aachen rain.
#include "../../core/document/tests/NewStockProject.h"
#include "../../core/document/tests/SavedProject.h"
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "Daten_Typ.h"
#include "DayNumbers.h"
#include "ExampleWall.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TClimateImpl.h"
#include "TDB_Material.h"
#include "TDane.h"
#include "TErgRechnung_LSR.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "TKenndaten.h"
#include "TOptionen.h"
#include "TSchicht.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "Tstan.h"
#include "UnitSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

Result RunProgram(const QTemporaryDir& home, const QString& program, const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the batch switch chooses the platform itself
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(1200000)) << program.toStdString();
    Result r;
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(process.readAllStandardError());
    return r;
}

double Number(const QString& text)
{
    double value = NAN;
    EXPECT_TRUE(qstr::ParseFloatRange(text.trimmed(), value, -1e30, 1e30)) << text.toStdString();
    return value;
}

// Calculates `project` unattended over its period and checks the saved results: no convergence failure,
// an hourly course over the year, each layer between dry and its material's free saturation and the
// balance of the inner part closed.
// A case whose year is known to have convergence failures (`knownFault`): the convergence count, the
// layers' free saturation and the balance, which such steps leave open, are reported as a known fault
// instead of checked, and the test fails the moment the year runs without a convergence failure, so that
// the checks become strict again.
void RunAndCheckYear(const QTemporaryDir& home, const QString& project, const char* knownFault = nullptr)
{
    const Result run = RunProgram(
        home, QStringLiteral(VELM_PROGRAM), { project, QStringLiteral("-C"), QStringLiteral("-s") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("  100 %"))) << run.out.toStdString();

    SavedProject opened(home.path(), project);
    const TVariante_LSR& variant = opened.FirstCase();
    const TErgRechnung_LSR& results = variant.Statistics();
    ASSERT_FALSE(results.GetString(TErgRechnung_LSR::fComputingTime).isEmpty());
    EXPECT_TRUE(results.GetString(TErgRechnung_LSR::fAbortDate).isEmpty());
    const std::string failures = results.GetString(TErgRechnung_LSR::fConvFailureCount).toStdString();
    if (knownFault == nullptr) {
        EXPECT_EQ(failures, "0");
    } else {
        EXPECT_NE(failures, "0") << knownFault
                                 << ": the year ran without a convergence failure: check it strictly again";
    }
    // One output step per hour of the (non-leap) year.
    EXPECT_GE(variant.Graphs().GetLongInt(TGrafika_TypLS::fElementCountCourses), 8760);

    // Each layer between dry and its material's free saturation; the total within the sum of the layers'.
    const TBauteil_LSR& component = variant.Component();
    ASSERT_EQ(results.LayerResults().Count(), component.Layers.Count());
    double totalLimit = 0; // [kg/m²]
    for (int k = 0; k < component.Layers.Count(); ++k) {
        const TSchicht& layer = *component.Layers.At(k);
        const double freeSaturation = Number(layer.Material.GetString(TDB_Material::fFreeSaturation));
        const double thickness = Number(layer.GetString(TSchicht::fThickness));
        totalLimit += freeSaturation * thickness;
        const TSchichtErg& water = *results.LayerResults().At(k);
        EXPECT_GE(water.GetDouble(TSchichtErg::fWCMin), 0.0) << k;
        if (knownFault == nullptr) {
            EXPECT_LE(water.GetDouble(TSchichtErg::fWCMax), freeSaturation) << k;
        } else if (water.GetDouble(TSchichtErg::fWCMax) > freeSaturation) {
            std::printf("[ KNOWN FAULT ] %s: layer %d reaches %.2f kg/m3, above its free saturation %.2f\n",
                knownFault, k + 1, water.GetDouble(TSchichtErg::fWCMax), freeSaturation);
        }
        EXPECT_LE(water.GetDouble(TSchichtErg::fWCMin), water.GetDouble(TSchichtErg::fWCMax)) << k;
    }
    const double totalMax = Number(results.GetString(TErgRechnung_LSR::fTotalWCMax));
    EXPECT_GT(totalMax, 0.0);
    EXPECT_LE(totalMax, totalLimit);

    // The inner part's storage change equals what crossed its faces, to 1 % and the rounding of the two
    // values (each kept to 0.01 kg/m²).
    const double stored = Number(results.GetString(TErgRechnung_LSR::fBalance1));
    const double crossed = Number(results.GetString(TErgRechnung_LSR::fBalance2));
    const double tolerance = 0.0101 + 0.01 * std::max(std::abs(stored), std::abs(crossed));
    if (knownFault == nullptr) {
        EXPECT_NEAR(stored, crossed, tolerance);
    } else {
        std::printf("[ KNOWN FAULT ] %s: %s convergence failures over the year; balance %.2f stored against "
                    "%.2f kg/m2 crossed\n",
            knownFault, failures.c_str(), stored, crossed);
    }
}

TEST(CatalogueExample, OneYearInAachenRunsUnattended)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString project = home.filePath(QStringLiteral("run.d/aachen.v5p"));
    QDir().mkpath(QFileInfo(project).absolutePath());
    const Result made
        = RunProgram(home, QStringLiteral(VELM_MAKE_EXAMPLE), { QStringLiteral("--catalogue"), project });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    RunAndCheckYear(home, project);
}

// Writes a case built by `build` (in SI units, with the stock database of the seed open) under `project`,
// with the rain option of the presets (computed by the run from the kind and inclination), outside Aachen
// from `first` for a year.
template <typename Build>
void WriteYearCase(const QTemporaryDir& home, const QString& project, Build build, double first)
{
    QDir().mkpath(QFileInfo(project).absolutePath());
    ProgramContext context;
    context.clock = ExampleClock;
    context.userDataFolder = home.filePath(QStringLiteral("make/data"));
    context.commonDataFolder = home.filePath(QStringLiteral("make/common"));
    NewStockProject made(context);
    QString error;
    ASSERT_TRUE(made.Start(error)) << error.toStdString();
    Daten_Typ& document = made.Document();
    TDane& data = document.Current();
    data.Options().SetBoolean(TOptionen::fIsCourseAndProfileSaved, true);
    TVariante_LSR& variant = *data.Cases().At(0);
    build(variant);
    TClimateImpl exterior(0);
    exterior.SetRecord(&variant.Climate());
    exterior.SetClimateFileID(kAachenClimateFileId);
    TZeitProfileKolekcja_LSR& profiles = variant.ControlParameters().Profiles();
    profiles.Profile(0)->SetDouble(TZeitProfil_LSR::fDate, first);
    profiles.Profile(profiles.Count() - 1)->SetDouble(TZeitProfil_LSR::fDate, first + 366);
    made.Context().projectFileName = project;
    ASSERT_EQ(document.Save(false, &error), 0) << error.toStdString();
}

// Every construction of the stock catalogue, as Example Cases assigns it, calculates a year of the Aachen
// climate with driving rain from 1 January without a convergence failure, each layer within its free
// saturation and the balance closed; the timber frame walls too, their plywood sheathing, gypsum board and
// glass fibre or cellulose all measured materials.
struct ConstructionCase {
    int nr;
    const char* knownFault; // null: checked strictly
};

void PrintTo(const ConstructionCase& c, std::ostream* out)
{
    *out << "construction " << c.nr;
}

class StockConstructionYear : public ::testing::TestWithParam<ConstructionCase> { };

TEST_P(StockConstructionYear, RunsInAachenWithRain)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString project = home.filePath(QStringLiteral("run.d/construction.v5p"));
    const int nr = GetParam().nr;
    WriteYearCase(
        home, project, [nr](TVariante_LSR& variant) { BuildCatalogueCase(variant, nr); },
        EncodeDateTime(kExampleYear, 1, 1));
    if (HasFatalFailure())
        return;
    RunAndCheckYear(home, project, GetParam().knownFault);
}

const ConstructionCase kStockConstructions[] = {
    { 1, nullptr },
    { 2, nullptr },
    { 3, nullptr },
    { 4, nullptr },
    { 5, nullptr },
    { 6, nullptr },
    { 7, nullptr },
    { 8, nullptr },
    { 9, nullptr },
};

INSTANTIATE_TEST_SUITE_P(Catalogue, StockConstructionYear, ::testing::ValuesIn(kStockConstructions),
    [](const auto& info) { return "Construction" + std::to_string(info.param.nr); });

// The shipped wall under the Aachen climate from 1 October: the autumn's driving rain wets the render to
// its free saturation, and the wetting front crosses several of its elements within an hourly step.
TEST(CatalogueExample, RenderedBrickWallInAachenFromOctoberConverges)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString project = home.filePath(QStringLiteral("run.d/october.v5p"));
    WriteYearCase(
        home, project, [](TVariante_LSR& variant) { BuildExampleCase(variant); },
        EncodeDateTime(kExampleYear, 10, 1));
    if (HasFatalFailure())
        return;
    RunAndCheckYear(home, project);
}

} // namespace
