// SPDX-License-Identifier: MIT
// The climate dialog's display-free rules against scripted streams, and its curves of a real weather file
// against monthly means and a running mean the test computes from the file's own text.
#include "ClimateDialogRules.h"

#include "ClimateFileType.h"
#include "ClimateModule.h"
#include "FakeClimate.h"
#include "SorvaneBinding.h"
#include "TClimateDataConnector.h"
#include "TClimateImpl.h"
#include "TKlima_LSR.h"
#include "UnitSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The window counts points, not hours. The cases go down through a month, a day and eight hours as
// the data get shorter, and reach 0 when fewer than three windows would fit.
TEST(ClimateDialogRulesTest, AveragingWindowByTheLengthOfTheData)
{
    struct Case {
        int points;
        double lastX;
        int window;
    };
    // With 17520 points over 8760 hours there are two points per hour, so the same 730-hour month
    // needs 1460 points. In the first case the last x is 8759 because hourly data start at 0; 730
    // × 8760 / 8759 is about 730.08, which must come out as 730.
    const Case cases[] = {
        { 8760, 8759, 730 }, // a year: about a month
        { 1000, 1000, 24 }, // a day
        { 500, 500, 8 }, // 8 hours
        { 20, 20, 0 }, // window 8, but 3 × 8 > 20
        { 24, 24, 8 }, // three windows fit exactly
        { 0, 100, 0 }, { 10, 0, 0 }, // no time span: nothing to divide by
        { 2 * 8760, 8760, 1460 }, // half-hourly values
    };
    for (const Case& test : cases)
        EXPECT_EQ(AveragingWindow(test.points, test.lastX), test.window) << test.points << " " << test.lastX;
}

// Each x is the end of its value's interval, and the first interval begins at 0. The curve is
// rewritten in place with two points per value: 20 ends at x 3 and the value before it ends at 1,
// so 20 is drawn from 1 to 3 and three values become six points.
TEST(ClimateDialogRulesTest, StepCurveDrawsEachValueOverItsInterval)
{
    ClimateCurves curves;
    curves.x = { 1, 3, 4 };
    curves.temperature = { 10, 20, 30 };
    curves.relativeHumidity = { 50, 60, 70 };
    MakeStepCurve(curves);
    EXPECT_EQ(curves.x, (std::vector<double> { 0, 1, 1, 3, 3, 4 }));
    EXPECT_EQ(curves.temperature, (std::vector<double> { 10, 10, 20, 20, 30, 30 }));
    EXPECT_EQ(curves.relativeHumidity, (std::vector<double> { 50, 50, 60, 60, 70, 70 }));
}

TEST(ClimateDialogRulesTest, DatesUnderTheAxis)
{
    const QString format = DateLabelFormat();
    // The year must stay out of the axis labels, whatever format the function returns here.
    EXPECT_FALSE(format.contains(QLatin1Char('y')));
    // A fixed format keeps the expected texts independent of the locale. The labels mark the
    // quarter starts, but the last is 31.12, so the axis closes within the same year.
    const QStringList labels = DateLabels(QStringLiteral("dd.MM"));
    EXPECT_EQ(labels, (QStringList { "01.01", "01.04", "01.07", "01.10", "31.12" }));
    // Four equal steps span the width in whole numbers: 407 / 4 gives 101. The fifth label stands
    // 2 further left than its step, at 452 instead of 454.
    const int xs[] = { 50, 50 + 101, 50 + 202, 50 + 303, 50 + 404 - 2 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(DateLabelX(50, 407, i), xs[i]) << i;
}

TEST(ClimateDialogRulesTest, EN13788TemperatureRangeAndExitCorrection)
{
    struct Case {
        int system;
        const char* text;
        bool accepted;
        const char* correction; // empty: none
    };
    // The range is 10 to 30 °C with both ends included, and a decimal comma is read like a point.
    // System 1 takes the text in °F, where the same limits are 50 and 86. A number outside is
    // corrected to the nearer limit in the unit of the text, so 95 gives 86; text that is no
    // number is refused but gets no correction.
    const Case cases[] = {
        { 0, "20", true, "" },
        { 0, "10", true, "" },
        { 0, "30,0", true, "" },
        { 0, "35", false, "30" },
        { 0, "9.5", false, "10" },
        { 0, "warm", false, "" },
        { 1, "68", true, "" },
        { 1, "95", false, "86" },
        { 1, "40", false, "50" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        UnitSystemScope units(test.system);
        EXPECT_EQ(EN13788TemperatureAccepted(QLatin1String(test.text)), test.accepted);
        const std::optional<QString> correction = EN13788TemperatureCorrection(QLatin1String(test.text));
        // An absent correction becomes a null QString, which Qt compares as equal to the empty
        // text in the table.
        EXPECT_EQ(correction.value_or(QString()), QLatin1String(test.correction));
    }
}

TEST(ClimateDialogRulesTest, AirChangeRateShiftWarningAndAnalysisTab)
{
    // Choice 0 leaves the rate to the user and passes the given text through; choices 1 and 2
    // ignore that text and give fixed rates.
    EXPECT_TRUE(AirChangeRateEditable(0));
    EXPECT_EQ(AirChangeRateText(0, QStringLiteral("0.35")), QStringLiteral("0.35"));
    EXPECT_FALSE(AirChangeRateEditable(2));
    EXPECT_EQ(AirChangeRateText(1, QStringLiteral("0.35")), QStringLiteral("0.2"));
    EXPECT_EQ(AirChangeRateText(2, QStringLiteral("0.35")), QStringLiteral("0.1"));

    struct Shift {
        const char* oldName;
        int oldId;
        const char* newName;
        int newId;
        const char* shift;
        bool warn;
    };
    // The warning needs both a different climate and a shift other than zero. Without file names
    // the ids tell the climates apart, as with 3 and 4, and an empty shift counts as zero.
    const Shift shifts[] = {
        { "/a.epw", 0, "/b.epw", 0, "2", true },
        { "/a.epw", 0, "/a.epw", 0, "2", false }, // the same file again
        { "", 3, "", 4, "-1,5", true },
        { "/a.epw", 0, "/b.epw", 0, "0", false },
        { "/a.epw", 0, "/b.epw", 0, "", false },
    };
    for (const Shift& s : shifts)
        EXPECT_EQ(TemperatureShiftWarningNeeded(QLatin1String(s.oldName), s.oldId, QLatin1String(s.newName),
                      s.newId, QLatin1String(s.shift)),
            s.warn)
            << s.newName << s.newId << s.shift;
    EXPECT_EQ(TemperatureShiftWarningText(QStringLiteral("Temperature Shift %s K"), QStringLiteral("2")),
        QStringLiteral("Temperature Shift 2 K"));

    // Each refusal below changes one argument of this accepted combination, so each condition is
    // tested by itself.
    EXPECT_TRUE(AnalysisTabVisible(0, 0, ClimateFileEpw));
    EXPECT_FALSE(AnalysisTabVisible(1, 0, ClimateFileEpw));
    EXPECT_FALSE(AnalysisTabVisible(0, 2, ClimateFileEpw));
    EXPECT_FALSE(AnalysisTabVisible(0, 0, ClimateFileKli));
    EXPECT_FALSE(AnalysisTabVisible(0, 0, ClimateFileUnsupported));
    EXPECT_TRUE(IsNoSelection(QStringLiteral("No Selection")));
}

// A side with a user file opened through a scripted stream: dates or, for KLI, the file's own hours.
TEST(ClimateDialogRulesTest, CurvesThroughTheConnectorInBothModes)
{
    // Declared before the side that receives its address, so it is destroyed after it.
    TKlima_LSR record;
    TClimateImpl side(0);
    side.SetRecord(&record);
    side.SetClimateSelectTypeID(1);
    side.SetClimateFileName(QStringLiteral("/x/site.kli"));
    TClimateDataConnector connector;
    // No opening sets -1, so the value also shows whether the connector was called at all.
    int mode = -1;
    double start = 0;
    // Stands in for the library's opening and captures by reference the mode and start date that
    // hold at that moment, for the checks after loading.
    connector.OpenFile = [&](const QString&, const ClimateFileSetup& setup) {
        mode = connector.Mode;
        start = setup.startDate;
        std::vector<ScriptedClimateRow> rows(4);
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].hour = 2.0 * double(i);
            rows[i].temperature = 10.0 + double(i);
            rows[i].relativeHumidity = 0.5;
        }
        auto stream = std::make_shared<ScriptedClimateStream>(rows, 2.0);
        stream->fileType = ClimateFileKli;
        return stream;
    };
    UnitSystemScope si(0);
    ClimateCurves curves = LoadClimateCurves(side, connector);
    EXPECT_EQ(mode, 0); // the connector's own dialog mode has been reset by the opening
    // The start date is a day count from 30 December 1899, which makes 1 January 2004 day 37987.
    EXPECT_DOUBLE_EQ(start, double(QDate(1899, 12, 30).daysTo(QDate(2004, 1, 1))));
    ASSERT_TRUE(curves.loaded);
    // The KLI type reported by the stream selects hours; the EPW file in the next test gives
    // dates.
    EXPECT_TRUE(curves.hoursMode);
    // The scripted stream ends one step after its last row; that step still yields the last values.
    EXPECT_EQ(curves.x, (std::vector<double> { 2, 4, 6, 8, 10 }));
    EXPECT_EQ(curves.temperature, (std::vector<double> { 10, 11, 12, 13, 13 }));
    // The stream delivers humidity as a fraction and the curve holds percent, so 0.5 becomes 50.
    EXPECT_EQ(curves.relativeHumidity, (std::vector<double> { 50, 50, 50, 50, 50 }));

    // No file: nothing loaded, nothing asked.
    side.SetClimateFileName(QString());
    // Set back because the first load left 0 here; still -1 afterwards, it proves that the second
    // load opened nothing.
    mode = -1;
    curves = LoadClimateCurves(side, connector);
    EXPECT_FALSE(curves.loaded);
    EXPECT_TRUE(curves.x.empty());
    EXPECT_EQ(mode, -1);
}

// The monthly means of the dialog's curves equal those the test reads from the EPW text itself; the
// averaged curve equals the test's own centred running mean over 730 points.
TEST(ClimateDialogRulesTest, CurvesOfARealYearAgainstTheFilesOwnMonthlyMeans)
{
    const QString epw = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/DEU_NW_Aachen.105010_TMYx.epw");
    if (!QFileInfo::exists(epw))
        GTEST_SKIP() << "shared climate data not found: " << epw.toStdString();
    // This connector gets no scripted OpenFile, so the climate library must be loaded before the
    // curves are requested.
    ClimateModule module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026);
    ASSERT_TRUE(module.Binding().IsLoaded());
    // SI units keep the curve in °C, the unit of the temperatures in the file's text.
    UnitSystemScope si(0);

    // The file's own hours: dry bulb (field 7) and relative humidity (field 9) of the 8760 data rows.
    QFile file(epw);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<int> months;
    std::vector<double> fileT, fileRH;
    int line = 0;
    while (!file.atEnd()) {
        const QByteArray row = file.readLine();
        // An EPW file has eight header lines before its hourly rows.
        if (++line <= 8)
            continue;
        const QList<QByteArray> fields = row.split(',');
        // The highest index read below is 8, so a shorter row is skipped to stay in bounds. Were a
        // data row lost this way, the count check after the loop would fail.
        if (fields.size() < 9)
            continue;
        months.push_back(fields[1].toInt());
        fileT.push_back(fields[6].toDouble());
        fileRH.push_back(fields[8].toDouble());
    }
    ASSERT_EQ(fileT.size(), 8760u);

    TKlima_LSR record;
    TClimateImpl side(0);
    side.SetRecord(&record);
    side.SetClimateSelectTypeID(1);
    side.SetClimateFileName(epw);
    // A zero shift leaves the temperatures as the file has them; any other would move every
    // monthly mean.
    side.SetTempShift(QStringLiteral("0"));
    TClimateDataConnector connector;
    const ClimateCurves curves = LoadClimateCurves(side, connector);
    ASSERT_TRUE(curves.loaded);
    EXPECT_FALSE(curves.hoursMode);
    // Equal lengths let one index k address the curve, the file's values and the month list in the
    // loop below.
    ASSERT_EQ(curves.x.size(), 8760u);
    EXPECT_DOUBLE_EQ(curves.x.front(), 0.0);
    EXPECT_NEAR(curves.x.back(), 8759.0, 1e-6);

    // Thirteen slots let months 1 to 12 index directly; slot 0 is not compared.
    std::array<double, 13> sumT {}, sumRH {}, fileSumT {}, fileSumRH {};
    std::array<int, 13> count {};
    for (size_t k = 0; k < fileT.size(); ++k) {
        const int m = months[k];
        sumT[size_t(m)] += curves.temperature[k];
        sumRH[size_t(m)] += curves.relativeHumidity[k];
        fileSumT[size_t(m)] += fileT[k];
        fileSumRH[size_t(m)] += fileRH[k];
        ++count[size_t(m)];
    }
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        ASSERT_GT(count[size_t(m)], 0);
        // The library keeps single precision; a month's mean differs by far less than 0.01.
        EXPECT_NEAR(sumT[size_t(m)] / count[size_t(m)], fileSumT[size_t(m)] / count[size_t(m)], 0.01);
        EXPECT_NEAR(sumRH[size_t(m)] / count[size_t(m)], fileSumRH[size_t(m)] / count[size_t(m)], 0.01);
    }

    const int window = AveragingWindow(int(curves.x.size()), curves.x.back());
    ASSERT_EQ(window, 730);
    const std::vector<double> mean = RunningMean(curves.temperature, window);
    const int n = int(curves.temperature.size());
    // The points are chosen for the wrap at the year's ends: 0, 1 and 364 reach back into
    // December, 8759 reaches on into January, and 4000 stays inside.
    for (int k : { 0, 1, 364, 4000, 8759 }) {
        double sum = 0;
        // The window takes 365 points before k, k itself and 364 after it. For k = 0 the first
        // index is -365; C++ keeps the sign in the remainder, so n is added and the remainder
        // taken again, giving 8395. The mean then covers 8395 to 8759 and 0 to 364.
        for (int j = 0; j < window; ++j)
            sum += curves.temperature[size_t(((k - window / 2 + j) % n + n) % n)];
        EXPECT_NEAR(mean[size_t(k)], sum / window, 1e-9) << k;
    }
}

} // namespace
