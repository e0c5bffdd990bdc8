// SPDX-License-Identifier: MIT
// The EN 15026 Annex A case as a user builds it: a project with one 20 m layer of the stock material
// "EN 15026 Annex A", a constant 30 °C / 95 % exterior climate file in the climate library's ASCII format,
// no exterior surface resistance, a sealed adiabatic interior, hourly steps for a year and profiles at 7, 30
// and 365 days, run by the batch program with the profiles chosen for export in the project. The water
// content profiles that the same call writes are checked against the standard's results.
#include "../../../core/document/tests/NewStockProject.h"
#include "AssemblyEditing.h"
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "Daten_Typ.h"
#include "DayNumbers.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TClimateImpl.h"
#include "TDB_Material.h"
#include "TDane.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "TOberflacheUbergang_LSR.h"
#include "TOptionen.h"
#include "TSchicht.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "Tstan.h"
#include "UnitSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

constexpr int kStockEn15026 = 1; // stock material number of "EN 15026 Annex A"
constexpr int kYear = 2023;
const int kProfileDays[] = { 7, 30, 365 };

// The standard's equilibrium water contents [kg/m³] of its storage function at the initial 50 % and the
// exterior 95 % (w(φ) = 146 / (1 + (8e-8 P)^1.6)^0.375, P = -ρ_w R_v T ln φ at 20 °C).
constexpr double kWInitial = 42.92;
constexpr double kWExterior = 129.02;

// The climate library's ASCII format: ten header lines (kind, header line count, station, a free line,
// longitude, latitude, height, time zone, step [h], row count), the column count and names, then one
// row per hour: 30 °C, 95 %, 1013.25 hPa, clear sky.
QByteArray ConstantClimate(int hours)
{
    QByteArray text = "VELMCLIMATE2\n10\nConstant 30 C 95 %\n-\n0\n50\n0\n0\n1\n" + QByteArray::number(hours)
        + "\n4\nTA HREL PSTA CI\n";
    for (int h = 0; h < hours; ++h)
        text += "30 0.95 1013.25 0\n";
    return text;
}

// Builds the case in the document's first case and saves the project; throws nothing, fails the test.
void WriteEn15026Project(Daten_Typ& document, const QString& projectFile, const QString& climateFile,
    const QString& profilesFile, QString& error, int& result)
{
    TDane& project = document.Current();
    project.Options().SetBoolean(TOptionen::fIsCourseAndProfileSaved, true);
    project.SetLongInt(TDane::fSystemUnitID, 0);
    TVariante_LSR& variant = *project.Cases().At(0);
    variant.SetString(TVariante_LSR::fName, QStringLiteral("EN 15026 Annex A"));

    TBauteil_LSR& component = variant.Component();
    assembly::AssignConstruction(component, QStringLiteral("EN 15026 Annex A, 20 m"),
        { { kStockEn15026, QStringLiteral("20") } },
        [](TDB_Material& material, int number) { material.LoadFromDB(number); });
    component.SetString(TBauteil_LS::fInitialTemperature, QStringLiteral("20"));
    component.SetString(TBauteil_LS::fInitialRH, QStringLiteral("0.5"));
    component.SetSmallInt(TBauteil_LS::fInitialRHID, 0);
    component.SetSmallInt(TBauteil_LS::fInitialTempID, 0);
    // A grid graded towards the exterior, entered as the layer's own subdivisions: 0.5 mm elements in the
    // first 5 mm, growing to about 1 m deep inside.
    component.SetBoolean(TBauteil_LS::fIsAutoGrid, false);
    TSchicht& layer = *component.Layer(0);
    layer.ManualSubdivisions.ClearItems();
    const struct {
        const char* thickness;
        const char* count;
    } runs[] = { { "0.005", "10" }, { "0.015", "15" }, { "0.03", "15" }, { "0.05", "10" }, { "0.1", "10" },
        { "0.3", "10" }, { "0.5", "5" }, { "19", "20" } };
    for (const auto& run : runs) {
        auto sub = std::make_unique<Tunterteilung>();
        sub->SetString(Tunterteilung::fThickness, QString::fromLatin1(run.thickness));
        sub->SetString(Tunterteilung::fElementCount, QString::fromLatin1(run.count));
        sub->SetString(Tunterteilung::fExpFactor, QStringLiteral("1"));
        layer.ManualSubdivisions.Add(std::move(sub));
    }

    // Exterior: no heat resistance and, through a negative sd-value, no vapour resistance; interior:
    // adiabatic and sealed.
    component.Surface.LoadDefaults();
    TOberflacheUbergang_LSR& surface = component.Surface;
    surface.SetSmallInt(TOberflacheUbergang_LSR::fHeatTransferForm, 0);
    surface.SetString(TOberflacheUbergang_LSR::fHeatTransferExt, QStringLiteral("100000"));
    surface.SetString(TOberflacheUbergang_LSR::fSdExt, QStringLiteral("-1e-7"));
    surface.SetString(TOberflacheUbergang_LSR::fHeatTransferInt, QStringLiteral("0"));
    surface.SetString(TOberflacheUbergang_LSR::fSdInt, QStringLiteral("100000"));
    surface.SetBoolean(TOberflacheUbergang_LSR::fNoRainAbsorption, true);

    // Hourly steps from 1 January for a year; profiles at 7, 30 and 365 days.
    TSteuerParameter_LSR& control = variant.ControlParameters();
    TZeitProfileKolekcja_LSR& profiles = control.Profiles();
    while (profiles.Count() < 4)
        profiles.Add(std::make_unique<TZeitProfil_LSR>());
    const double first = EncodeDateTime(kYear, 1, 1);
    profiles.Profile(0)->SetDouble(TZeitProfil_LSR::fDate, first);
    profiles.Profile(0)->SetDouble(TZeitProfil_LSR::fTime, 0.0);
    for (int k = 0; k < 3; ++k) {
        profiles.Profile(k + 1)->SetDouble(TZeitProfil_LSR::fDate, first + kProfileDays[k]);
        profiles.Profile(k + 1)->SetDouble(TZeitProfil_LSR::fTime, 0.0);
    }
    control.Numerik().SetString(TNumerik_LSR::fTimestep, QStringLiteral("1"));

    // Both sides from the constant climate file (the interior is sealed, so its climate does not act).
    TClimateImpl exterior(0);
    TClimateImpl interior(1, &exterior);
    for (TClimateImpl* side : { &exterior, &interior }) {
        side->SetRecord(&variant.Climate());
        side->SetClimateTypeID(0);
        side->SetClimateSelectTypeID(1);
        side->SetClimateFileName(climateFile);
        side->SetTempShift(QStringLiteral("0"));
    }

    // The export choice stored in the project: the water content profiles (each profile time registers
    // temperature, relative humidity and water content, the start included), to the profiles file.
    TAusgabeASCII_typ& ascii = variant.Graphs().AusgabeASCII();
    for (int profile = 1; profile <= 3; ++profile)
        ascii.ProfilesColumns().Add(std::make_unique<TpozI_typ>(int16_t(3 * profile + 2)));
    ascii.SetString(TAusgabeASCII_typ::fProfilesFileName, profilesFile);

    CurrentProgramContext().projectFileName = projectFile;
    result = document.Save(false, &error);
}

// The rows of a profiles export: depth [m] and one value per chosen column.
std::vector<std::vector<double>> ReadRows(const QString& file)
{
    std::vector<std::vector<double>> rows;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        std::vector<double> row;
        for (const QByteArray& field : fields) {
            bool ok = false;
            const double v = field.toDouble(&ok);
            if (ok)
                row.push_back(v);
        }
        if (!row.empty())
            rows.push_back(row);
    }
    return rows;
}

// The water content at a depth [m], linear between the exported positions.
double At(const std::vector<std::vector<double>>& rows, int column, double depth)
{
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i][0] >= depth) {
            const double x0 = rows[i - 1][0], x1 = rows[i][0];
            const double f = x1 > x0 ? (depth - x0) / (x1 - x0) : 0.0;
            return rows[i - 1][size_t(column)] + f * (rows[i][size_t(column)] - rows[i - 1][size_t(column)]);
        }
    return rows.back()[size_t(column)];
}

// Runs the batch program with its own data, configuration and cache folders below `home`; its exit code.
int RunBatch(const QTemporaryDir& home, const QString& dataHome, const QStringList& arguments, QString& out,
    QString& err)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess velm;
    velm.setProcessEnvironment(env);
    velm.start(QStringLiteral(VELM_PROGRAM), arguments);
    if (!velm.waitForFinished(300000))
        return -1;
    out = QString::fromLocal8Bit(velm.readAllStandardOutput());
    err = QString::fromLocal8Bit(velm.readAllStandardError());
    return velm.exitStatus() == QProcess::NormalExit ? velm.exitCode() : -1;
}

TEST(En15026BatchTest, StockMaterialThroughTheBatchProgram)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("case"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString project = QDir(folder).filePath(QStringLiteral("en15026.v5p"));
    const QString climate = QDir(folder).filePath(QStringLiteral("constant.vac"));
    const QString profiles = QDir(folder).filePath(QStringLiteral("profiles.asc"));
    {
        QFile file(climate);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ConstantClimate(8760));
    }

    // The project, made with the stock database of the user's data folder of this test.
    const QString dataHome = home.filePath(QStringLiteral("data"));
    {
        ProgramContext context;
        context.userDataFolder = QDir(dataHome).filePath(QStringLiteral("VELM/VELM1D"));
        context.commonDataFolder = home.filePath(QStringLiteral("common"));
        NewStockProject made(context);
        QString error;
        ASSERT_TRUE(made.Start(error)) << error.toStdString();
        Daten_Typ& document = made.Document();
        int result = -1;
        WriteEn15026Project(document, project, climate, profiles, error, result);
        ASSERT_EQ(result, 0) << error.toStdString();
    }

    // One call runs, saves and exports.
    QString out, err;
    ASSERT_EQ(RunBatch(home, dataHome,
                  { project, QStringLiteral("-C"), QStringLiteral("-s"), QStringLiteral("-v1") }, out, err),
        0)
        << err.toStdString() << out.toStdString();
    EXPECT_TRUE(out.split(QLatin1Char('\n')).contains(profiles)) << out.toStdString();

    // Depth and the water content at 7, 30 and 365 days.
    const std::vector<std::vector<double>> rows = ReadRows(profiles);
    ASSERT_GT(rows.size(), 50u) << "profiles not written by the run";
    for (const auto& row : rows)
        ASSERT_EQ(row.size(), 4u);
    EXPECT_LT(rows.front()[0], 0.002);
    EXPECT_GT(rows.back()[0], 19.0);

    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(kProfileDays[k - 1]);
        // At the surface the material stands in equilibrium with the exterior air, deep inside it keeps its
        // initial water content; in between the profile falls from the one to the other.
        EXPECT_NEAR(rows.front()[size_t(k)], kWExterior, 3.0);
        EXPECT_NEAR(rows.back()[size_t(k)], kWInitial, 0.05);
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_LE(rows[i][size_t(k)], rows[i - 1][size_t(k)] + 0.05) << "at " << rows[i][0] << " m";
    }
    // The front moves as the square root of time (a diffusion process in a semi-infinite body): the depth
    // where the water content is half-way between initial and surface value grows by about sqrt(30 / 7)
    // and sqrt(365 / 30).
    std::vector<double> fronts;
    const double half = 0.5 * (kWInitial + kWExterior);
    for (int k = 1; k <= 3; ++k) {
        double depth = 0.0;
        for (size_t i = 1; i < rows.size(); ++i)
            if (rows[i][size_t(k)] < half) {
                depth = rows[i][0];
                break;
            }
        fronts.push_back(depth);
    }
    ASSERT_GT(fronts[0], 0.0);
    EXPECT_NEAR(fronts[1] / fronts[0], std::sqrt(30.0 / 7.0), 0.35 * std::sqrt(30.0 / 7.0));
    EXPECT_NEAR(fronts[2] / fronts[1], std::sqrt(365.0 / 30.0), 0.35 * std::sqrt(365.0 / 30.0));
    std::printf(
        "fronts at half-way: %.4f m (7 d), %.4f m (30 d), %.4f m (365 d)\n", fronts[0], fronts[1], fronts[2]);
    for (double x : { 0.0, 0.005, 0.01, 0.015, 0.02, 0.03, 0.04, 0.05, 0.06, 0.08, 0.1, 0.12, 0.15 })
        std::printf("x %.3f m: %.2f %.2f %.2f kg/m3\n", x, At(rows, 1, x), At(rows, 2, x), At(rows, 3, x));
}

// Initial water contents near saturation as a user enters them per layer: two 5 cm layers of the stock
// material, the first at 99.3 % of its free saturation (146 kg/m³, the pore volume), the second at 105 %.
// The batch run's first course record holds the first as given and the second just below the end of the
// storage curve (99.9 % of it), and the run's message on standard error names the second layer only. The
// result file keeps 4-byte reals, so the values are compared to a float's rounding.
TEST(En15026BatchTest, InitialWaterContentsNearSaturation)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("wet"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString project = QDir(folder).filePath(QStringLiteral("wet.v5p"));
    const QString climate = QDir(folder).filePath(QStringLiteral("constant.vac"));
    const QString courses = QDir(folder).filePath(QStringLiteral("courses.asc"));
    {
        QFile file(climate);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ConstantClimate(48));
    }
    const double given[] = { 144.98, 153.3 }; // 99.3 % and 105 % in the six characters the field keeps
    const QString dataHome = home.filePath(QStringLiteral("data"));
    {
        ProgramContext context;
        context.userDataFolder = QDir(dataHome).filePath(QStringLiteral("VELM/VELM1D"));
        context.commonDataFolder = home.filePath(QStringLiteral("common"));
        NewStockProject made(context);
        QString error;
        ASSERT_TRUE(made.Start(error)) << error.toStdString();
        TVariante_LSR& variant = *made.Document().Current().Cases().At(0);
        TBauteil_LSR& component = variant.Component();
        assembly::AssignConstruction(component, QStringLiteral("Two wet layers"),
            { { kStockEn15026, QStringLiteral("0.05") }, { kStockEn15026, QStringLiteral("0.05") } },
            [](TDB_Material& material, int number) { material.LoadFromDB(number); });
        component.SetString(TBauteil_LS::fInitialTemperature, QStringLiteral("20"));
        component.SetSmallInt(TBauteil_LS::fInitialTempID, 0);
        component.SetSmallInt(TBauteil_LS::fInitialRHID, 1);
        for (int k = 0; k < 2; ++k)
            component.Layer(k)->SetString(TSchicht::fInitialWC, QString::number(given[k], 'g', 6));
        TZeitProfileKolekcja_LSR& profiles = variant.ControlParameters().Profiles();
        while (profiles.Count() < 2)
            profiles.Add(std::make_unique<TZeitProfil_LSR>());
        profiles.Profile(0)->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(kYear, 1, 1));
        profiles.Profile(1)->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(kYear, 1, 2));
        TClimateImpl exterior(0);
        TClimateImpl interior(1, &exterior);
        for (TClimateImpl* side : { &exterior, &interior }) {
            side->SetRecord(&variant.Climate());
            side->SetClimateTypeID(0);
            side->SetClimateSelectTypeID(1);
            side->SetClimateFileName(climate);
            side->SetTempShift(QStringLiteral("0"));
        }
        variant.Graphs().AusgabeASCII().SetString(TAusgabeASCII_typ::fCoursesFileName, courses);
        CurrentProgramContext().projectFileName = project;
        ASSERT_EQ(made.Document().Save(false, &error), 0) << error.toStdString();
    }

    // The last three courses: the two layers' water contents and the total water.
    QString out, err;
    ASSERT_EQ(RunBatch(home, dataHome,
                  { project, QStringLiteral("-C"), QStringLiteral("-s"), QStringLiteral("-v111") }, out, err),
        0)
        << err.toStdString() << out.toStdString();
    const std::vector<std::vector<double>> rows = ReadRows(courses);
    ASSERT_GE(rows.size(), 2u) << out.toStdString();
    ASSERT_EQ(rows.front().size(), 4u);
    EXPECT_EQ(rows.front()[0], 0.0) << "the first record is the start";
    const double limit = 0.999 * 146;
    EXPECT_NEAR(rows.front()[1], given[0], 2e-7 * given[0]);
    EXPECT_NEAR(rows.front()[2], limit, 2e-7 * limit);
    EXPECT_TRUE(err.contains(QStringLiteral("Layer 2 (EN 15026 Annex A): the initial water content 153.3 ")))
        << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("Layer 1 ("))) << err.toStdString();
}

} // namespace
