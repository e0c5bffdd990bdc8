// SPDX-License-Identifier: MIT
// The radiation rose rendered into pictures and its hints; the analysis page driven offscreen: empty, a
// stream that fails, a real year of weather, printing and export through the seams.
#include "ClimateAnalysisPage.h"
#include "ClimateModule.h"
#include "DayNumbers.h"
#include "FakeClimate.h"
#include "MessageHost.h"
#include "SorvaneBinding.h"
#include "TClimateDataExt.h"
#include "TRadiationRose.h"
#include "UnitSystem.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPolarChart>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

QImage Render(const TRadiationRose& rose)
{
    QImage image(kRoseSize, kRoseSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    rose.Paint(painter);
    return image;
}

// A point of cell (o, n) a quarter cell inside its middle, clear of the rings and of the axes for the cells
// used below; for n = 0 a point of the central disc off the axes.
QPoint CellPoint(int o, int n)
{
    if (n == 0)
        return QPoint(169, 160);
    return PolarToClient(o * kPi / 8, n * kPi / 12 - kPi / 48);
}

TEST(RadiationRose, CellsTakeTheColourOfTheirSums)
{
    TRadiationSum sums;
    sums.ShortWave = 1200; // step 510: yellow
    sums.Table[3][3] = 600; // step 255: red
    sums.Table[1][6] = 2400; // cyan
    sums.Table[11][5] = 0; // black
    sums.Table[13][2] = 1800; // step 765: green
    TRadiationRose rose;
    rose.SetSums(&sums);
    const QImage image = Render(rose);
    const struct {
        int o, n;
        QRgb colour;
    } cases[] = {
        { 0, 0, qRgb(255, 255, 0) },
        { 3, 3, qRgb(255, 0, 0) },
        { 1, 6, qRgb(0, 255, 255) },
        { 11, 5, qRgb(0, 0, 0) },
        { 13, 2, qRgb(0, 255, 0) },
    };
    for (const auto& c : cases) {
        const QPoint at = CellPoint(c.o, c.n);
        EXPECT_EQ(image.pixel(at), c.colour) << c.o << " " << c.n << " at " << at.x() << "," << at.y();
    }
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255)); // outside the rose nothing is drawn
    EXPECT_EQ(image.pixel(PolarToClient(kPi / 2, kPi / 3)), qRgb(0, 0, 0)); // the west axis on the 60° ring

    // Empty sums: every cell in the button face colour.
    const TRadiationSum empty;
    rose.SetSums(&empty);
    const QImage blank = Render(rose);
    const QRgb face = rose.palette().color(QPalette::Button).rgb();
    for (const auto& c : cases)
        EXPECT_EQ(blank.pixel(CellPoint(c.o, c.n)), face) << c.o << " " << c.n;
}

TEST(RadiationRose, HintShowsTheCellUnderTheMouseInTheCurrentUnits)
{
    TRadiationSum sums;
    sums.ShortWave = 1234.9;
    sums.Table[4][6] = 876.5;
    TRadiationRose rose;
    rose.SetSums(&sums);
    EXPECT_EQ(rose.HintAt({ 167, 163 }), QStringLiteral("1234 [kWh/m²a]")); // the disc: horizontal, truncated
    EXPECT_EQ(rose.HintAt(CellPoint(4, 6)), QStringLiteral("876 [kWh/m²a]"));
    EXPECT_EQ(rose.HintAt({ 165, 302 }), QString()); // outside the outer ring
    {
        UnitSystemScope ip(1);
        // kW h/m² → 10³ Btu/ft²: divided by 3.1546.
        EXPECT_EQ(rose.HintAt({ 165, 165 }).section(QLatin1Char(' '), 0, 0), QStringLiteral("391"));
    }
    const TRadiationSum empty;
    rose.SetSums(&empty);
    EXPECT_EQ(rose.HintAt({ 165, 165 }), QString());
}

// Both roses read as a compass: north at the top, east on the right, south at the bottom, west on the left.
TEST(RainRose, SeriesAndDirectionLabelsAsOnACompass)
{
    TRainSum rain;
    for (int o = 0; o < kOrientations; ++o)
        rain.DrivingRain[o] = 10.0 * (o + 1);
    QLineSeries series;
    FillPolarSeries(rain, series);
    // Orientation o (azimuth o·22.5° from south, positive west) at the bearing o·22.5° + 180° clockwise
    // from the top. In angle order: o = 8 (north) at 0°, o = 12 (east) at 90°, o = 0 (south) at 180°,
    // o = 4 (west) at 270°, ..., o = 7 at 337.5°, then o = 8 again.
    const QList<QPointF> points = series.points();
    ASSERT_EQ(points.size(), 17);
    for (int k = 0; k < 16; ++k) {
        const int o = (k + 8) % 16;
        EXPECT_DOUBLE_EQ(points[k].x(), k * 22.5) << k;
        EXPECT_DOUBLE_EQ(points[k].y(), 10.0 * (o + 1)) << k;
    }
    EXPECT_EQ(points[16], QPointF(360.0, 90.0));
    {
        UnitSystemScope ip(1);
        FillPolarSeries(rain, series);
        EXPECT_NEAR(series.points()[0].y(), 90.0 / 25.4, 1e-12); // mm → in
    }

    ClimateAnalysisPage page;
    page.resize(page.minimumSize());
    page.show();
    QApplication::processEvents();
    const QPointF centre = page.RainChart()->plotArea().center();
    const auto middle = [&page](int i) {
        const QGraphicsSimpleTextItem* label = page.DirectionLabel(i);
        return label->pos() + label->boundingRect().center();
    };
    EXPECT_EQ(page.DirectionLabel(0)->text(), QStringLiteral("S"));
    EXPECT_GT(middle(0).y(), centre.y() + 100); // S below
    EXPECT_NEAR(middle(0).x(), centre.x(), 1.0);
    EXPECT_LT(middle(2).x(), centre.x() - 100); // W left
    EXPECT_LT(middle(4).y(), centre.y() - 100); // N on top
    EXPECT_GT(middle(6).x(), centre.x() + 100); // E right
    // Each orientation points the same way from the centre in both roses.
    for (int o : { 0, 3, 4, 8, 12, 15 }) {
        const QPointF chart
            = page.RainChart()->mapToPosition(
                  QPointF(std::fmod(o * 22.5 + 180.0, 360.0), 50.0), page.RainChart()->series().front())
            - centre;
        const QPointF rose = QPointF(PolarToClient(OrientationAzimuth(o), std::numbers::pi / 4))
            - QPointF(kRoseCentre, kRoseCentre);
        const double cosine = (chart.x() * rose.x() + chart.y() * rose.y())
            / (std::hypot(chart.x(), chart.y()) * std::hypot(rose.x(), rose.y()));
        EXPECT_GT(cosine, 0.99) << "orientation " << o;
    }
}

// The radiation rose has its colour scale beside it: the bar runs from black at 0 to cyan at the top of
// the scale, with labels on nice values in the current units.
TEST(RadiationRose, ColourScaleBesideTheRose)
{
    ClimateAnalysisPage page;
    page.resize(page.minimumSize());
    page.show();
    QApplication::processEvents();
    TRadiationScale* scale = page.RoseScale();
    ASSERT_NE(scale, nullptr);
    EXPECT_TRUE(scale->isVisible());
    EXPECT_FALSE(scale->geometry().intersects(page.Rose()->geometry()));
    EXPECT_FALSE(
        scale->geometry().intersects(page.findChild<QWidget*>(QStringLiteral("crtRainSum"))->geometry()));
    const QImage image = scale->grab().toImage();
    const QRect bar = scale->Bar();
    EXPECT_LT(QColor(image.pixel(bar.center().x(), bar.bottom() - 1)).red(), 10) << "black at 0";
    const QColor top = image.pixel(bar.center().x(), bar.top() + 1);
    EXPECT_EQ(top.red(), 0);
    EXPECT_GT(top.blue(), 240) << "cyan at the top";
    EXPECT_GT(top.green(), 240);
    const auto ticks = scale->Ticks();
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(ticks.front().value, 0.0);
    EXPECT_EQ(ticks.back().value, 2000.0);
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_LT(ticks[i].y, ticks[i - 1].y) << "values rise upwards";
    UnitSystemScope ip(1);
    EXPECT_LT(scale->Ticks().back().value, 2000.0) << "the labels follow the unit system";
}

TEST(ClimateAnalysisPage, DescriptionsFollowTheUnitSystemAndResetShowsDashes)
{
    UnitSystemScope ip(1);
    ClimateAnalysisPage page;
    EXPECT_EQ(page.DescriptionLabel(0)->text(), QStringLiteral("Mean Temperature [°F]:"));
    EXPECT_EQ(page.DescriptionLabel(8)->text(), QStringLiteral("Normal Rain Sum [in/a]:"));
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("lblChart"))->text(),
        QStringLiteral("Driving Rain Sum [in/a]"));

    // A kept analysis is shown in the current units; resetting hands an empty one to the side.
    TAnalysis kept;
    kept.TemperatureStats.Add(0.0);
    kept.TemperatureStats.Add(10.0);
    kept.RainSums.NormalRain = 254;
    class Side final : public ClimateAnalysisSide {
    public:
        std::shared_ptr<IClimateData> OpenForAnalysis() override { return nullptr; }
        void SetAnalysis(const TAnalysis& analysis) override { empty = analysis.TemperatureStats.Empty; }
        bool empty = false;
    } side;
    page.SetSide(&side, &kept);
    EXPECT_EQ(page.ValueLabel(0)->text(), QStringLiteral("41.0")); // 5 °C
    EXPECT_EQ(page.ValueLabel(2)->text(), QStringLiteral("32.0"));
    EXPECT_EQ(page.ValueLabel(8)->text(), QStringLiteral("10")); // 254 mm
    page.ResetAnalysisDisplay();
    EXPECT_TRUE(side.empty);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(page.ValueLabel(i)->text(), QStringLiteral("---")) << i;
}

// A side that opens what the test gives it and keeps what the page hands back.
class FakeSide final : public ClimateAnalysisSide {
public:
    std::shared_ptr<IClimateData> OpenForAnalysis() override
    {
        ++openings;
        if (open)
            return open();
        return nullptr;
    }
    void SetAnalysis(const TAnalysis& analysis) override
    {
        kept.Assign(analysis);
        ++handed;
    }

    std::function<std::shared_ptr<IClimateData>()> open;
    TAnalysis kept;
    int openings = 0;
    int handed = 0;
};

TEST(ClimateAnalysisPage, AFreshPageShowsDashesAndAFailingStreamClearsSilently)
{
    ScriptedMessageHost messages;
    ScopedMessageHost scopedMessages(messages);
    ClimateAnalysisPage page;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(page.ValueLabel(i)->text(), QStringLiteral("---")) << i;
        EXPECT_TRUE(page.DescriptionLabel(i)->text().endsWith(QLatin1Char(':'))) << i;
    }
    EXPECT_EQ(page.DescriptionLabel(0)->text(), QStringLiteral("Mean Temperature [°C]:"));
    EXPECT_EQ(page.DescriptionLabel(4)->text(), QStringLiteral("Mean Cloud Index [-]:"));
    ASSERT_NE(page.PopupMenu(), nullptr);

    // The stream fails in hour 100: the analysis is cleared, handed to the side and shows "---".
    FakeSide side;
    side.open = [] {
        std::vector<ScriptedClimateRow> rows(200);
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].hour = static_cast<double>(i);
            rows[i].temperature = 5.0 + static_cast<double>(i % 7);
            rows[i].relativeHumidity = 0.7;
            rows[i].oriented.direct = 300;
        }
        auto stream = std::make_shared<ScriptedClimateStream>(rows);
        stream->failAtStep = 100;
        return stream;
    };
    page.SetSide(&side, nullptr);
    page.btnAnalyzeClick();
    EXPECT_EQ(side.openings, 1);
    EXPECT_GE(side.handed, 2); // cleared at the start, then the result
    EXPECT_TRUE(side.kept.TemperatureStats.Empty);
    EXPECT_TRUE(page.Analysis().RadiationSums.IsEmpty());
    EXPECT_EQ(page.ValueLabel(0)->text(), QStringLiteral("---"));
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(page.findChild<QPushButton*>(QStringLiteral("btnAnalyze"))->isEnabled());

    // No stream at all: the same.
    side.open = nullptr;
    page.btnAnalyzeClick();
    EXPECT_EQ(page.ValueLabel(0)->text(), QStringLiteral("---"));
    EXPECT_TRUE(messages.messages.isEmpty());

    // The viewer's page has no popup menu and adds rain and wind every hour.
    ClimateAnalysisPage viewer(nullptr, true);
    EXPECT_EQ(viewer.PopupMenu(), nullptr);
    EXPECT_TRUE(viewer.Analysis().AddsRainAndWindEveryHour);
}

TEST(ClimateAnalysisPage, AnalysesAYearOfRealWeatherPrintsAndExports)
{
    const QString fileName = QStringLiteral(VELM_SHARED_DATA_DIR "/climate/DEU_NW_Aachen.105010_TMYx.epw");
    if (!QFileInfo::exists(fileName))
        GTEST_SKIP() << "shared climate data not found: " << fileName.toStdString();
    ClimateModule module(LoadSorvaneBindingFrom(QStringLiteral(VELM_SORVANE_LIBRARY)), 2026);
    ASSERT_TRUE(module.Binding().IsLoaded()) << module.Binding().loadError.toStdString();
    ScriptedMessageHost messages;
    ScopedMessageHost scopedMessages(messages);

    // As the connector opens a side for the analysis: from 1 January 2004, radiation mode 2.
    FakeSide side;
    side.open = [&fileName]() -> std::shared_ptr<IClimateData> {
        ClimateFileSetup setup;
        setup.radiationMode = 2;
        setup.startDate = EncodeDateTime(2004, 1, 1);
        setup.terrShortWaveReflectivity = 0.2;
        setup.geoData = [](const QString&) { return GeographicData { 232.0, 50.7983, 6.0244, 1.0, -1.0 }; };
        return OpenClimateFile(fileName, setup);
    };
    ClimateAnalysisPage page;
    page.resize(page.minimumSize());
    page.show();
    page.SetSide(&side, nullptr);
    page.btnAnalyzeClick();
    ASSERT_TRUE(page.Analysis().IsFinished());
    EXPECT_TRUE(side.kept.IsFinished());
    EXPECT_DOUBLE_EQ(side.kept.RadiationSums.ShortWave, page.Analysis().RadiationSums.ShortWave);
    const TMeanValue& t = page.Analysis().TemperatureStats;
    EXPECT_EQ(t.Count, 8760);
    EXPECT_EQ(page.ValueLabel(0)->text().toStdString(), QString::number(t.Mean, 'f', 1).toStdString());
    EXPECT_NE(page.ValueLabel(5)->text(), QStringLiteral("---")); // relative humidity
    EXPECT_NE(page.ValueLabel(9)->text(), QStringLiteral("---")); // wind
    EXPECT_TRUE(messages.messages.isEmpty());

    // One look at the page: a picture in the build folder.
    const QImage bitmap = page.AnalysisBitmap();
    ASSERT_FALSE(bitmap.isNull());
    bitmap.save(QCoreApplication::applicationDirPath() + QStringLiteral("/climate_analysis_page.png"));
    EXPECT_TRUE(
        page.findChild<QPushButton*>(QStringLiteral("btnAnalyze"))->isVisible()); // back after the grab
    // While grabbed, the bottom panel is white and the button gone.
    const QWidget* bottom = page.findChild<QWidget*>(QStringLiteral("pnlBottom"));
    const QPoint buttonMiddle
        = page.findChild<QPushButton*>(QStringLiteral("btnAnalyze"))->geometry().center() + bottom->pos();
    EXPECT_EQ(bitmap.pixel(buttonMiddle * bitmap.devicePixelRatio()), qRgb(255, 255, 255));

    // Export: the extension becomes ".bmp".
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    page.Seams().askPictureFile = [&dir](QWidget*) { return dir.filePath(QStringLiteral("analysis.png")); };
    page.Picture1Click();
    const QImage exported(dir.filePath(QStringLiteral("analysis.bmp")), "BMP");
    EXPECT_FALSE(exported.isNull());
    EXPECT_EQ(exported.size(), bitmap.size());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("analysis.png"))));

    // Print: the page in landscape over the printable area (a PDF printer stands in for the real one).
    const QString pdf = dir.filePath(QStringLiteral("analysis.pdf"));
    page.Seams().askPrinter = [&pdf](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    page.Print1Click();
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch box
        = QRegularExpression(QStringLiteral(R"(/MediaBox \[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])"))
              .match(QString::fromLatin1(printed.readAll()));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble()); // landscape
    // Cancelled: nothing printed.
    const QString second = dir.filePath(QStringLiteral("second.pdf"));
    page.Seams().askPrinter = [&second](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(second);
        return false;
    };
    page.Print1Click();
    EXPECT_FALSE(QFileInfo::exists(second));

    // Print to PDF needs no printer: the page picture on a landscape page of the chosen file.
    const QString file = dir.filePath(QStringLiteral("analysis_file.pdf"));
    page.Seams().askPdfFile = [&file](QWidget*) { return file; };
    page.PrintPdf1Click();
    QFile toFile(file);
    ASSERT_TRUE(toFile.open(QIODevice::ReadOnly));
    const QString content = QString::fromLatin1(toFile.readAll());
    EXPECT_TRUE(content.startsWith(QStringLiteral("%PDF-")));
    const QRegularExpressionMatch fileBox
        = QRegularExpression(QStringLiteral(R"(/MediaBox \[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])"))
              .match(content);
    ASSERT_TRUE(fileBox.hasMatch());
    EXPECT_GT(fileBox.captured(1).toDouble(), fileBox.captured(2).toDouble()); // landscape

    page.copytoclipboard1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), bitmap.size());
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace
