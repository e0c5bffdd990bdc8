// SPDX-License-Identifier: MIT
// From a calculation to the U-value tool's monthly R: one homogeneous layer under a constant winter
// climate, run through the run object and the solver, handed over by the exchange writer and loaded and
// calculated as the U-value tool does. In steady state R = ΔTs / |q| = d / λ.
#include "CaseFile.h"
#include "MonthlyValues.h"
#include "PostProcCase.h"
#include "RegistryReader.h"
#include "RunFixture.h"
#include "TOptions.h"
#include "TRechObjectNew.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class CalvaneEndToEndTest : public ::testing::Test, public runtest::RunFixture {
protected:
    void SetUp() override
    {
        m_saved = { qgetenv("HOME"), qgetenv("XDG_DATA_HOME") };
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    }
    void TearDown() override
    {
        qputenv("HOME", m_saved[0]);
        qputenv("XDG_DATA_HOME", m_saved[1]);
    }

    std::vector<QByteArray> m_saved;
    ScopedMachineRegistryFile m_registry { QStringLiteral("/nonexistent/registry.ini") };
};

// A constant climate of `hours` hourly rows: no sun, no rain.
std::shared_ptr<ScriptedClimateStream> Constant(double temperature, double humidity, int hours)
{
    std::vector<ScriptedClimateRow> rows;
    for (int k = 0; k <= hours; ++k) {
        ScriptedClimateRow r;
        r.hour = k;
        r.temperature = temperature;
        r.relativeHumidity = humidity;
        r.pressure = 101325;
        r.windSpeed = 2;
        r.oriented.heatTransfer = -1; // the component's own coefficient
        r.oriented.windwardFactor = 1;
        rows.push_back(r);
    }
    return std::make_shared<ScriptedClimateStream>(rows, 1.0);
}

TEST_F(CalvaneEndToEndTest, WinterMonthsGiveTheResistanceOfTheLayer)
{
    // 0.2 m of insulation, λ 0.04 W/(m·K) independent of moisture, nearly vapour-tight: d / λ = 5 m²K/W.
    constexpr double d = 0.2, lambda = 0.04;
    TBauteil_LSR& c = variant->Component();
    c.Layers.ClearItems();
    auto layer = std::make_unique<TSchicht>(1);
    layer->SetString(TSchicht::fThickness, QStringLiteral("0.2"));
    runtest::MakeMaterial(
        layer->Material, QStringLiteral("Insulation"), "30", "0.95", "0.04", "50", "20", "0.001");
    layer->Material.SetString(TDB_Material::fConductivitySupplement, QStringLiteral("0"));
    layer->Material.SetString(TDB_Material::fReferenceWaterContent, QStringLiteral("0.5"));
    layer->Material.SetString(TDB_Material::fBuiltInMoisture, QStringLiteral("0.5"));
    c.Layers.Add(std::move(layer));
    c.SetString(TBauteil_LS::fInitialTemperature, QStringLiteral("10"));
    c.SetString(TBauteil_LS::fInitialRH, QStringLiteral("0.6"));
    // Two weeks to settle in December, then all of January.
    TSteuerParameter_LSR& control = variant->ControlParameters();
    control.Profiles().Profile(0)->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2025, 12, 15));
    control.Profiles().Profile(1)->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(2026, 2, 1));
    const int hours = 48 * 24;
    ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
    connector.exterior.stream = Constant(0, 0.8, hours + 24);
    connector.interior.stream = Constant(20, 0.5, hours + 24);
    {
        TRechObjectNew run(*variant, nullptr);
        ASSERT_TRUE(run.Start()) << run.ErrorText().toStdString();
        run.Resume();
        ASSERT_TRUE(run.Finished());
        ASSERT_TRUE(run.Ok()) << run.ErrorText().toStdString();
    }

    // Handed over as VELM starts the U-value tool (here a program that does nothing).
    const QString programs = dir.filePath(QStringLiteral("programs"));
    QDir().mkpath(programs);
    {
        QFile ini(QDir(programs).filePath(QStringLiteral("ID_1.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[ID_1]\nName=Calvane\nExeName=/bin/true\nforVELM1D=True\n");
    }
    TPostProcs list;
    list.Build(0, programs);
    ASSERT_EQ(list.Count(), 2);
    ASSERT_TRUE(StartPostProcForCase(list, 1, *variant));
    EXPECT_TRUE(host.messages.isEmpty());

    // Loaded and calculated as the U-value tool does.
    const QString descriptor = list.ExchangeFolder + QStringLiteral("Calvane_%1.xml").arg(list.ProcessId);
    CaseLoadResult loaded = LoadCaseFile(descriptor, list.ExchangeFolder);
    ASSERT_TRUE(loaded.data) << loaded.errorText.toStdString();
    TUValueData& data = *loaded.data;
    EXPECT_EQ(data.Times.Count(), hours) << "every step; the tool leaves out the record of time 0";
    TOptions options;
    options.Months.fill(true);
    ASSERT_TRUE(CalculateMonths(data, options));
    // The R of January, plotted on the 15th.
    const double january = EncodeDateTime(2026, 1, 15);
    const TRPoint* r = nullptr;
    for (const TRPoint& p : data.RCurve.Points())
        if (std::abs(p.X - january) < 1)
            r = &p;
    ASSERT_NE(r, nullptr) << "no R for January";
    ASSERT_GT(r->Y, 0) << "the interior heat flux has the wrong sign for the U-value tool";
    EXPECT_NEAR(r->Y, d / lambda, 0.01 * d / lambda);
    std::printf("January R %.5f m2K/W, d/lambda %.5f m2K/W\n", r->Y, d / lambda);
}

} // namespace
