// SPDX-License-Identifier: MIT
// Two days of a three-layer wall calculated through the climate module's connector: the stock EPW outside,
// an EN 15026 interior derived from it. The course file's exterior air temperature is the file stepped
// directly through the binding, hour by hour, and those are the EPW's own dry-bulb values. An interior linked
// to the outside file keeps deriving from that file when the outside turns to sine curves: the input check
// says so, and the run's interior stream has that file as its parent.
#include "ClimateModule.h"
#include "EpwCaseClimates.h"
#include "ResultFileBytes.h"
#include "RunFixture.h"
#include "SorvaneBinding.h"
#include "TClimateDataConnector.h"
#include "TClimateDataExt.h"
#include "TGrafika_TypLS.h"
#include "TKlima_LSR.h"
#include "TRechObjectNew.h"
#include "WarningList.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using namespace runtest;
using resultbytes::FloatAt;
using G = TGrafika_TypLS;
using C = TKurve_TypLS;

class ClimateTwoDayRun : public ::testing::Test, public RunFixture { };

TEST_F(ClimateTwoDayRun, TheCourseFilesExteriorTemperatureIsTheEpwStepByStep)
{
    const QString epw = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/USA_CA_San_Francisco_TMY3.epw");
    if (!QFileInfo::exists(epw))
        GTEST_SKIP() << "shared climate data not found: " << epw.toStdString();
    ClimateModule module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026);
    ASSERT_TRUE(module.Binding().IsLoaded()) << module.Binding().loadError.toStdString();
    // The module's connector and settings objects take the place of the fixture's scripted ones.
    ClimateSettingsServices climate;
    climate.InitClimateModule(services);

    TKlima_LSR& record = variant->Climate();
    climatetest::UseFileOutsideEn15026Inside(climate, record, epw);

    MessageInfo().Reset(nullptr);
    ASSERT_TRUE(CheckCaseInputs()) << MessageInfo().Text().toStdString();
    RecordingForm form;
    {
        TRechObjectNew run(*variant, &form);
        ASSERT_TRUE(RunsToItsEnd(run));
    }

    // The course file: records of the time [h] and every curve's value; the outdoor air temperature is
    // the curve of type 3.
    const TGrafika_TypLS& g = variant->Graphs();
    QFile course(g.GetString(G::fFileCourse));
    ASSERT_TRUE(course.open(QIODevice::ReadOnly)) << course.fileName().toStdString();
    const QByteArray bytes = course.readAll();
    const int recordBytes = g.GetSmallInt(G::fBlockCountCourses);
    const int records = g.GetLongInt(G::fElementCountCourses);
    ASSERT_EQ(records, 49);
    qsizetype position = -1;
    for (int i = 0; i < g.CoursesCurves().Count(); ++i) {
        const C& curve = *g.CoursesCurves().At(i);
        if (curve.GetSmallInt(C::fCurveTypeID) == 3)
            position = curve.GetLongInt(C::fPosition);
    }
    ASSERT_GE(position, 14);
    ASSERT_EQ(bytes.size(), 14 + qsizetype(records) * recordBytes);

    // The same file stepped directly from the run's start.
    ClimateFileSetup direct;
    direct.startDate = EncodeDateTime(2026, 1, 1);
    const auto opened = OpenClimateFile(epw, direct);
    ASSERT_NE(opened, nullptr);
    // The EPW's dry bulb (field 7) of its data rows. Record k (k >= 1) holds the climate of the step that
    // ends at hour k: the file's row of hour k (the hour ending at k o'clock), which the direct stream shows
    // after k - 1 steps. Record 0 holds the state before the first step, not a climate value.
    QFile text(epw);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    std::vector<double> dryBulb;
    for (int line = 1; !text.atEnd() && dryBulb.size() < size_t(records); ++line) {
        const QByteArray row = text.readLine();
        if (line > 8)
            dryBulb.push_back(row.split(',').at(6).toDouble());
    }
    for (int k = 0; k < records; ++k) {
        SCOPED_TRACE(k);
        const qsizetype offset = qsizetype(k) * recordBytes;
        EXPECT_NEAR(FloatAt(bytes, 14 + offset), double(k), 1e-4);
        if (k == 0)
            continue;
        const double written = FloatAt(bytes, position + offset);
        EXPECT_NEAR(written, opened->GetTemperature(), 1e-4);
        EXPECT_NEAR(written, dryBulb[size_t(k - 1)], 1e-4);
        opened->NextStep(1.0);
    }
}

TEST_F(ClimateTwoDayRun, ALinkedInteriorKeepsTheOutsideFileWhenTheOutsideTurnsToSineCurves)
{
    const QString epw = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/USA_CA_San_Francisco_TMY3.epw");
    if (!QFileInfo::exists(epw))
        GTEST_SKIP() << "shared climate data not found: " << epw.toStdString();
    ClimateModule module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026);
    ASSERT_TRUE(module.Binding().IsLoaded()) << module.Binding().loadError.toStdString();
    ClimateSettingsServices climate;
    climate.InitClimateModule(services);
    TKlima_LSR& record = variant->Climate();
    climatetest::UseFileOutsideEn15026Inside(climate, record, epw);

    // Linked to a file outside: nothing to say.
    MessageInfo().Reset(nullptr);
    ClearWarningList();
    SetWarningContext(0);
    ASSERT_TRUE(CheckCaseInputs()) << MessageInfo().Text().toStdString();
    const auto linkWarnings = [] {
        QStringList found;
        for (const QString& line : WarningLines())
            if (line.contains(QStringLiteral("Use Left Climate")))
                found << line;
        return found;
    };
    EXPECT_TRUE(linkWarnings().isEmpty()) << linkWarnings().join(u'\n').toStdString();

    // The outside turns to sine curves of the outdoor class.
    climate.Exterior()->SetClimateTypeID(1);
    climate.Exterior()->SetWTAMoistureLoadID(3);
    MessageInfo().Reset(nullptr);
    ClearWarningList();
    SetWarningContext(0);
    ASSERT_TRUE(CheckCaseInputs()) << MessageInfo().Text().toStdString();
    const QStringList warned = linkWarnings();
    ASSERT_EQ(warned.size(), 1) << WarningLines().join(u'\n').toStdString();
    EXPECT_TRUE(warned.first().contains(QStringLiteral("Sine Curves"))) << warned.first().toStdString();
    EXPECT_TRUE(warned.first().contains(QFileInfo(epw).fileName())) << warned.first().toStdString();

    // The run derives the interior from the file the warning names.
    RecordingForm form;
    TRechObjectNew run(*variant, &form);
    ASSERT_TRUE(run.Start()) << run.ErrorText().toStdString();
    auto* interior = dynamic_cast<TClimateDataExt*>(run.Climates().interior.get());
    ASSERT_NE(interior, nullptr);
    ASSERT_NE(interior->GetParent(), nullptr);
    EXPECT_EQ(QFileInfo(interior->GetParent()->GetFileName()).canonicalFilePath(),
        QFileInfo(epw).canonicalFilePath());
    ASSERT_NE(run.Climates().exterior, nullptr);
    run.Resume();
    EXPECT_TRUE(run.Finished());
    EXPECT_TRUE(run.Ok()) << run.ErrorText().toStdString();
}

} // namespace
