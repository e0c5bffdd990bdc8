// SPDX-License-Identifier: MIT
// The committed example project equals one written afresh by the generator's code through VELM's own
// project document, and it holds the wall, period and climates it promises.
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "Daten_Typ.h"
#include "DayNumbers.h"
#include "ExampleWall.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TDane.h"
#include "TInfo.h"
#include "TKlima_LSR.h"
#include "TSchicht.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "Tstan.h"
#include "UnitSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ExampleProjectTest, CommittedProjectEqualsAFreshOne)
{
    const QString committed = QStringLiteral(VELM_TEST_SOURCE_DIR "/wall/wall.v5p");
    ASSERT_TRUE(QFileInfo::exists(committed)) << committed.toStdString();
    QTemporaryDir home;
    ProgramContext context;
    context.clock = ExampleClock;
    context.userDataFolder = home.filePath(QStringLiteral("data"));
    context.commonDataFolder = home.filePath(QStringLiteral("common"));
    ScopedProgramContext contextScope(context);
    QuestionSwitches questions;
    ScopedQuestionOptions questionScope(questions);
    UnitSystemScope si(0);
    DatabaseConnection database;
    QString error;
    ASSERT_TRUE(database.Open(QDir(UserDataFolder()).filePath(DefaultUserDatabaseFileName()), false, error))
        << error.toStdString();
    ScopedDatabaseConnection databaseScope(database);
    TDBdata lookups;
    ScopedDBLookups lookupsScope(lookups);
    ASSERT_TRUE(StartDatabaseLookups(lookups, 1));
    Tstan state;
    state.ConnectContext(context);
    state.LoadConfiguration();

    Daten_Typ fresh(state);
    fresh.ConnectContext(context, questions);
    fresh.NewProjectData();
    const QString freshFile = home.filePath(QStringLiteral("fresh.v5p"));
    ASSERT_EQ(WriteExampleProject(fresh, freshFile, error), 0) << error.toStdString();

    // Both as read back from their files.
    Daten_Typ written(state);
    written.ConnectContext(context, questions);
    written.NewProjectData();
    written.OpenV5P(freshFile);
    Daten_Typ shipped(state);
    shipped.ConnectContext(context, questions);
    shipped.NewProjectData();
    shipped.OpenV5P(committed);
    EXPECT_TRUE(shipped.Current().IsEqual(written.Current()))
        << "examples/wall/wall.v5p is out of date: run velm_make_example examples/wall/wall.v5p";

    // What the example promises.
    const TDane& project = shipped.Current();
    ASSERT_EQ(project.Cases().Count(), 1);
    const TVariante_LSR& variant = *project.Cases().At(0);
    const TBauteil_LSR& component = variant.Component();
    ASSERT_EQ(component.Layers.Count(), 3);
    const double thicknesses[] = { 0.015, 0.24, 0.015 };
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(component.Layers.At(i)->GetString(TSchicht::fThickness).toDouble(), thicknesses[i]);
    const TZeitProfileKolekcja_LSR& profiles = variant.ControlParameters().Profiles();
    EXPECT_DOUBLE_EQ(profiles.Profile(0)->CombinedDateTime(), EncodeDateTime(kExampleYear, 1, 1));
    EXPECT_DOUBLE_EQ(
        profiles.Profile(profiles.Count() - 1)->CombinedDateTime(), EncodeDateTime(kExampleYear + 1, 1, 1));
    EXPECT_EQ(variant.Climate().GetLongInt(TKlima_LSR::fClimateSelectTypeID), 0);
    EXPECT_EQ(variant.Climate().GetLongInt(TKlima_LSR::fClimateFileID), kStockClimateFileId);
}

} // namespace
