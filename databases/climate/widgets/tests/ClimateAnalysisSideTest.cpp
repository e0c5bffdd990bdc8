// SPDX-License-Identifier: MIT
// The analysis page's side over the climate settings: the stream comes from the connector's analysis
// opening of the side's own file, failures leave nothing open, and the analysis lands in the side's record.
#include "ClimateAnalysisSideImpl.h"
#include "FakeClimate.h"
#include "TAnalysis.h"
#include "TClimateDataConnector.h"
#include "TClimateImpl.h"
#include "TKlima_LSR.h"

#include <gtest/gtest.h>

namespace {

struct Fixture {
    TKlima_LSR record;
    TClimateImpl exterior { 0 };
    TClimateImpl interior { 1, &exterior };
    TClimateDataConnector connector;
    std::vector<QString> files;
    std::vector<ClimateFileSetup> setups;
    std::weak_ptr<IClimateDataExt> lastStream;
    bool failSidecar = false;

    Fixture()
    {
        exterior.SetRecord(&record);
        interior.SetRecord(&record);
        connector.OpenFile = [this](const QString& file, const ClimateFileSetup& setup) {
            files.push_back(file);
            setups.push_back(setup);
            auto stream = std::make_shared<ScriptedClimateStream>(std::vector<ScriptedClimateRow> { {} });
            lastStream = stream;
            if (failSidecar)
                connector.ErrorText = QStringLiteral("Sidecar problem");
            return stream;
        };
        connector.OpenDerived = [](IClimate&, const QString&, double, double, const TGeographicDataEvent&) {
            ADD_FAILURE() << "the analysis opens the file itself";
            return std::shared_ptr<IClimateDataExt>();
        };
    }
};

} // namespace

TEST(ClimateAnalysisSideTest, OpensEachSidesOwnFileInTheAnalysisMode)
{
    Fixture f;
    f.exterior.SetClimateSelectTypeID(1);
    f.exterior.SetClimateFileName(QStringLiteral("/climate/outside.epw"));
    f.interior.SetClimateSelectTypeID(1);
    f.interior.SetClimateFileName(QStringLiteral("/climate/inside.wac"));

    // An interior of its own file is analysed by that file; one linked to the exterior by the exterior's.
    struct Case {
        TClimateImpl* side;
        bool linked;
        const char* file;
    };
    for (const Case& test : { Case { &f.exterior, false, "/climate/outside.epw" },
             Case { &f.interior, false, "/climate/inside.wac" },
             Case { &f.interior, true, "/climate/outside.epw" } }) {
        SCOPED_TRACE(test.file);
        f.interior.SetUseClimateFileLink(test.linked);
        TClimateAnalysisSide side(f.connector, *test.side);
        const auto stream = side.OpenForAnalysis();
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(f.files.back(), QString::fromLatin1(test.file));
        EXPECT_EQ(f.setups.back().radiationMode, 2);
        EXPECT_EQ(f.setups.back().kliSideId, 0);
        // The connector's mode is a one-shot: the next normal opening is not an analysis.
        EXPECT_EQ(f.connector.Mode, 0);
    }
}

TEST(ClimateAnalysisSideTest, NoFileGivesNoStreamAndASidecarProblemThrowsWithNothingOpen)
{
    Fixture f;
    TClimateAnalysisSide side(f.connector, f.exterior);
    f.exterior.SetClimateSelectTypeID(1);
    f.exterior.SetClimateFileName(QString());
    EXPECT_EQ(side.OpenForAnalysis(), nullptr);

    f.exterior.SetClimateFileName(QStringLiteral("/climate/outside.epw"));
    f.failSidecar = true;
    EXPECT_ANY_THROW(side.OpenForAnalysis());
    EXPECT_TRUE(f.lastStream.expired());
}

TEST(ClimateAnalysisSideTest, TheAnalysisIsKeptWithTheSidesRecord)
{
    Fixture f;
    TClimateAnalysisSide side(f.connector, f.interior);
    TAnalysis analysis;
    analysis.TemperatureStats.Add(21.5);
    side.SetAnalysis(analysis);
    ASSERT_NE(side.KeptAnalysis(), nullptr);
    EXPECT_DOUBLE_EQ(side.KeptAnalysis()->TemperatureStats.Mean, 21.5);
    EXPECT_EQ(side.KeptAnalysis(), f.interior.GetAnalysis());

    // Unbound, the side keeps nothing.
    f.interior.SetRecord(nullptr);
    side.SetAnalysis(analysis);
    EXPECT_EQ(side.KeptAnalysis(), nullptr);
}
