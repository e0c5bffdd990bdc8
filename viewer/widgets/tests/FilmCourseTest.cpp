// SPDX-License-Identifier: MIT
// The course of a picked element over an in-memory film with known values: the arrays per record, the
// width-weighted layer mean, the empty course over the radiation bar, the cancel, and the ASC text.
#include "FilmCourse.h"

#include "../../../core/widgets/tests/DrawnTexts.h"
#include "DatePattern.h"
#include "DayNumbers.h"
#include "MessageHost.h"
#include "RampFilmSource.h"
#include "TFilmCanvas.h"
#include "TFilmMaster.h"
#include "TFormCourse.h"
#include "TFormJump.h"
#include "TFormProgress.h"
#include "TObxConnector.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QDir>
#include <QFile>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>
#include <gtest/gtest.h>

namespace {

class FilmCourseFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        master.OnState = [this](TFilmMaster*, int, FilmPlayState state) { states.push_back(state); };
        auto owned = std::make_unique<RampSource>(2.0);
        ramp = owned.get();
        canvas = TFilmCanvas::CreateForSource(std::move(owned));
        canvas->resize(900, 600);
        canvas->show();
    }

    ScriptedMessageHost host;
    ScopedMessageHost installedHost { host };
    TFilmMaster master;
    ScopedFilmMaster installed { master };
    std::vector<FilmPlayState> states;
    RampSource* ramp = nullptr;
    std::unique_ptr<TFilmCanvas> canvas;
};

TEST_F(FilmCourseFill, ArraysAtThePickedElementAndTheLayerMean)
{
    // Shown from record 4: the course covers the whole film and the canvas returns to record 4.
    ramp->JumpTo(AddHours(4.0, ramp->StartDate()));
    canvas->CanvasResize();
    FilmCourse course;
    TFormProgress progress;
    states.clear();
    ASSERT_TRUE(FillCourse(*canvas, 1, 0.02, course, &progress));
    const std::size_t n = RampSource::Hours + 1;
    ASSERT_EQ(course.Dates.size(), n);
    for (const auto* a :
        { &course.Temperature, &course.DewPoint, &course.Humidity, &course.WaterContent, &course.LayerMean })
        ASSERT_EQ(a->size(), n);
    for (std::size_t k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        const int record = static_cast<int>(k);
        EXPECT_NEAR(course.Dates[k], AddHours(record, ramp->StartDate()), 1e-9);
        EXPECT_NEAR(course.Temperature[k], ramp->Temperature(1, record), 1e-4);
        EXPECT_NEAR(course.WaterContent[k], RampSource::WaterContent(1, record), 1e-4);
        EXPECT_NEAR(course.Humidity[k], 50.0, 1e-4);
        // At 50 % the dew point lies roughly 9 to 11 K below the temperature in this range.
        EXPECT_GT(course.Temperature[k] - course.DewPoint[k], 8.0);
        EXPECT_LT(course.Temperature[k] - course.DewPoint[k], 12.0);
        // Widths 1, 2 and 3 cm: (1 x 100 + 2 x 110 + 3 x 120) / 6 + k.
        EXPECT_NEAR(course.LayerMean[k], 680.0 / 6.0 + record, 1e-4);
    }
    EXPECT_EQ(course.LayerName, QStringLiteral("Brick"));
    EXPECT_EQ(course.PositionText, QStringLiteral("2 cm"));
    EXPECT_FALSE(course.HasExternal());
    EXPECT_FLOAT_EQ(ramp->Record[0], 4.0f);
    EXPECT_FALSE(progress.isVisible());
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front(), fslocked);
    EXPECT_EQ(states.back(), fsIdle);
}

// A film shown with its years counted from 2001 keeps the course on the calculated dates: a film from
// 28 February 2024, 18:00, whose hours run past midnight into 1 March (the run's clock has no 29 February),
// while its shown years (2001) have no leap day at all.
TEST_F(FilmCourseFill, RelativeYearsKeepTheRealDatesAcrossALeapDay)
{
    ramp->StartDateTime = EncodeDateTime(2024, 2, 28, 18.0);
    ramp->AbsoluteYears = false;
    ramp->JumpTo(ramp->StartDate());
    canvas->CanvasResize();
    FilmCourse course;
    TFormProgress progress;
    ASSERT_TRUE(FillCourse(*canvas, 1, 0.02, course, &progress));
    ASSERT_EQ(course.Dates.size(), std::size_t(RampSource::Hours + 1));
    for (int k = 0; k <= RampSource::Hours; ++k) {
        SCOPED_TRACE(k);
        const QDateTime expected = k < 6 ? QDateTime(QDate(2024, 2, 28), QTime(18 + k, 0))
                                         : QDateTime(QDate(2024, 3, 1), QTime(k - 6, 0));
        EXPECT_EQ(FilmDateTimeToQt(course.Dates[std::size_t(k)]), expected);
    }
}

TEST_F(FilmCourseFill, RadiationBarGivesAnEmptyCourseAndCancelEndsEarly)
{
    FilmCourse course;
    EXPECT_TRUE(FillCourse(*canvas, -1, 0.0, course));
    EXPECT_TRUE(course.Dates.empty());
    EXPECT_TRUE(course.Temperature.empty());
    EXPECT_TRUE(course.LayerMean.empty());

    TFormProgress progress;
    QObject::connect(progress.Bar(), &QProgressBar::valueChanged, &progress, [&](int value) {
        if (value >= 3 * 60)
            progress.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    EXPECT_FALSE(FillCourse(*canvas, 0, 0.005, course, &progress));
    // Filled up to the record where the cancel came; the rest stays 0.
    EXPECT_NEAR(course.Temperature[3], ramp->Temperature(0, 3), 1e-4);
    EXPECT_EQ(course.Dates[4], 0.0);
    EXPECT_FLOAT_EQ(ramp->Record[0], 0.0f);
}

// The measured course from the stand-in library (channels: 0 temperature at 0 cm, 1 humidity at 1.5 cm,
// 2 temperature at 3 cm; four hourly entries, temperatures lower bound + entry, humidities upper bound +
// 10 x entry with the last one missing).
TEST_F(FilmCourseFill, ExternalCourseFromTheChannelsWithinTheElement)
{
    static const ObrastLibrary library(QStringLiteral(VELM_TEST_OBRAST));
    ASSERT_TRUE(library.Bound());
    canvas->Frame().Connector = std::make_unique<TObxConnector>(QStringLiteral("wall.fid"), library);
    const QString wide(255, QLatin1Char('x'));
    struct Row {
        const char* name;
        std::vector<float> bounds; // [cm]
        int32_t element;
        const char* temperature; // channel name, null for none
        const char* humidity;
        double lower, upper; // [cm]
    };
    const Row rows[] = {
        { "first element: the outside temperature only", { 0, 1, 3, 6 }, 0, "T outside", nullptr, 0, 1 },
        { "middle element: both", { 0, 1, 3, 6 }, 1, "x", "RH middle", 1, 3 },
        { "last element: the temperature on its lower bound", { 0, 1, 3, 6 }, 2, "x", nullptr, 3, 6 },
        { "two temperatures within: the last one", { 0, 3.5, 4, 6 }, 0, "x", "RH middle", 0, 3.5 },
        { "no channel within", { 0, 0.5, 1, 6 }, 1, nullptr, nullptr, 0, 0 },
        { "radiation bar", { 0, 1, 3, 6 }, -1, nullptr, nullptr, 0, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ramp->ElementBounds = row.bounds;
        FilmCourse course;
        ASSERT_TRUE(FillCourse(*canvas, row.element, 0.0, course));
        const bool any = row.temperature || row.humidity;
        ASSERT_EQ(course.HasExternal(), any);
        if (!any) {
            EXPECT_EQ(course.ExtDates, std::vector<double> { -9e9 });
            EXPECT_EQ(course.ExtTemperature, std::vector<double> { -9e9 });
            EXPECT_EQ(course.ExtHumidity, std::vector<double> { -9e9 });
            continue;
        }
        ASSERT_EQ(course.ExtDates.size(), 4u);
        ASSERT_EQ(course.ExtTemperature.size(), 4u);
        ASSERT_EQ(course.ExtHumidity.size(), 4u);
        const auto title = [&](const char* name) {
            const QString channel = qstrcmp(name, "x") == 0 ? wide : QString::fromUtf8(name);
            return QStringLiteral("External Data: ") + channel;
        };
        EXPECT_EQ(course.ExtTemperatureTitle, row.temperature ? title(row.temperature) : QString());
        EXPECT_EQ(course.ExtHumidityTitle, row.humidity ? title(row.humidity) : QString());
        if (row.temperature) {
            EXPECT_EQ(course.ExtTemperatureColour,
                qstrcmp(row.temperature, "x") == 0 ? QColor(1, 1, 0) : QColor(255, 0, 0));
        }
        if (row.humidity) {
            EXPECT_EQ(course.ExtHumidityColour, QColor(0, 1, 0));
        }
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_DOUBLE_EQ(course.ExtDates[i], 36892.0 + static_cast<double>(i) / 24.0);
            EXPECT_DOUBLE_EQ(course.ExtTemperature[i], row.temperature ? row.lower + i : -9e9);
            EXPECT_DOUBLE_EQ(course.ExtHumidity[i],
                row.humidity && i < 3 ? row.upper + 10.0 * static_cast<double>(i) : -9e9);
        }
        if (row.element != 1 || ramp->ElementBounds[1] != 1.0f)
            continue;
        // The course window shows the measured points that exist.
        TFormCourse form(course);
        const auto points = [](QChart* chart, const char* name) {
            for (QAbstractSeries* s : chart->series())
                if (s->objectName() == QLatin1String(name))
                    return qobject_cast<QXYSeries*>(s)->count();
            return -1;
        };
        EXPECT_EQ(points(form.HeatChart(), "TempMess"), 4);
        EXPECT_EQ(points(form.MoistureChart(), "RHMess"), 3);
    }
}

TEST_F(FilmCourseFill, CourseWindowChartsExportAndPicture)
{
    FilmCourse course;
    ASSERT_TRUE(FillCourse(*canvas, 2, 0.045, course));
    course.FileName = QStringLiteral("/films/Wall.fid");
    TFormCourse form(course);
    QString infoTitle;
    form.OnInfo = [&](const QString& title, const QString&, const QString&) { infoTitle = title; };
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("/films/Wall.fid"));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()); // not resizable
    EXPECT_EQ(form.HeatChart()->title(), QStringLiteral("Brick 4.5 cm"));
    struct Expect {
        QChart* chart;
        const char* series;
        int points;
        bool visible;
    };
    const int n = RampSource::Hours + 1;
    const Expect expected[] = {
        { form.HeatChart(), "Temp", n, true },
        { form.HeatChart(), "Dew", n, true },
        { form.HeatChart(), "TempMess", 0, false },
        { form.MoistureChart(), "WC", n, true },
        { form.MoistureChart(), "RH", n, true },
        { form.MoistureChart(), "WCMean", n, true },
        { form.MoistureChart(), "RHMess", 0, false },
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.series);
        QXYSeries* found = nullptr;
        for (QAbstractSeries* s : e.chart->series())
            if (s->objectName() == QLatin1String(e.series))
                found = qobject_cast<QXYSeries*>(s);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->count(), e.points);
        EXPECT_EQ(found->isVisible(), e.visible);
    }
    // Every drawn series of a chart in a colour of its own (the layer mean is no shade of its curve).
    for (QChart* chart : { form.HeatChart(), form.MoistureChart() }) {
        std::vector<std::pair<QString, QColor>> colours;
        for (QAbstractSeries* s : chart->series())
            if (auto* xy = qobject_cast<QXYSeries*>(s); xy && xy->isVisible())
                colours.emplace_back(xy->objectName(), xy->pen().color());
        for (std::size_t i = 0; i < colours.size(); ++i)
            for (std::size_t j = i + 1; j < colours.size(); ++j) {
                const QColor a = colours[i].second, b = colours[j].second;
                EXPECT_GE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                        + std::abs(a.blue() - b.blue()),
                    120)
                    << colours[i].first.toStdString() << " and " << colours[j].first.toStdString();
            }
    }
    // The last water content point: element 2 at the last record.
    auto* wc = qobject_cast<QXYSeries*>(form.MoistureChart()->series().at(0));
    EXPECT_NEAR(wc->at(n - 1).y(), RampSource::WaterContent(2, RampSource::Hours), 1e-4);
    // RH stands on the right axis.
    auto* rh = qobject_cast<QXYSeries*>(form.MoistureChart()->series().at(1));
    ASSERT_EQ(rh->attachedAxes().size(), 2);
    EXPECT_EQ(rh->attachedAxes().at(1)->alignment(), Qt::AlignRight);

    // Zooming one chart gives the other the same horizontal range.
    auto* heatX = qobject_cast<QDateTimeAxis*>(form.HeatChart()->axes(Qt::Horizontal).value(0));
    auto* moisX = qobject_cast<QDateTimeAxis*>(form.MoistureChart()->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(heatX && moisX);
    const QDateTime from = heatX->min().addSecs(3600), to = heatX->max().addSecs(-3600);
    heatX->setRange(from, to);
    EXPECT_EQ(moisX->min(), from);
    EXPECT_EQ(moisX->max(), to);
    moisX->setRange(from.addSecs(3600), to);
    EXPECT_EQ(heatX->min(), from.addSecs(3600));

    // The plot areas start and end at the same x after the layout.
    QApplication::processEvents();
    form.AlignPlotAreas();
    QApplication::processEvents();
    EXPECT_NEAR(form.HeatChart()->plotArea().left(), form.MoistureChart()->plotArea().left(), 1.0);
    EXPECT_NEAR(form.HeatChart()->plotArea().right(), form.MoistureChart()->plotArea().right(), 1.0);

    // Point hints through the handler.
    emit wc->hovered(wc->at(0), true);
    EXPECT_EQ(infoTitle, wc->name());

    // ASC export: ".asc" beside the film proposed, the text written as CourseAscText gives it.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("course.asc"));
    QString proposed;
    form.AskSaveName = [&](const QString&, const QString& name, const QString&) {
        proposed = name;
        return target;
    };
    ASSERT_TRUE(form.ExportAsc());
    EXPECT_EQ(proposed, QStringLiteral("/films/Wall.asc"));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), CourseAscText(course));
    // A picture only under a ".bmp" name.
    form.AskSaveName = [&](const QString&, const QString&, const QString&) {
        return dir.filePath(QStringLiteral("c.png"));
    };
    EXPECT_FALSE(form.ExportPicture());
    form.AskSaveName = [&](const QString&, const QString&, const QString&) {
        return dir.filePath(QStringLiteral("c.bmp"));
    };
    EXPECT_TRUE(form.ExportPicture());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("c.bmp"))));

    const QString png
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plintor_course.png"));
    EXPECT_TRUE(form.grab().save(png));
}

// A film that counts its years from 2001 (the film's own display) still gives the course over the calculated
// years: real dates with four-digit years on both time axes, in the point hints and in the ASC text.
// A layer name with the characters of markup and as long as a layer name may be stands in the course
// window's title over its charts as it is written, whole, with the picked depth.
TEST_F(FilmCourseFill, TitlesShowTheLayerNameAsWritten)
{
    ramp->Layers[0].Name
        = QStringLiteral("Lime mortar <M5> & brick, historic, from the demolition of 1901 (70)");
    FilmCourse course;
    ASSERT_TRUE(FillCourse(*canvas, 2, 0.045, course));
    TFormCourse form(course);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(50);
    DrawnTextDevice device(form.size(), ScreenLogicalDpi());
    form.render(&device);
    const QString expected = ramp->Layers[0].Name + QStringLiteral(" 4.5 cm");
    int titles = 0;
    for (const DrawnText& t : device.texts) {
        if (!t.text.startsWith(QStringLiteral("Lime")))
            continue;
        ++titles;
        EXPECT_EQ(t.text.toStdString(), expected.toStdString());
        EXPECT_FALSE(t.Cut()) << t.text.toStdString();
        EXPECT_TRUE(QRectF(form.rect()).contains(t.box)) << t.text.toStdString();
    }
    EXPECT_EQ(titles, 1) << "the heat chart's title";
}

TEST_F(FilmCourseFill, CourseShowsTheCalculatedYearsWithFourDigits)
{
    DateTimeSeparators separators; // "/" and ":"
    ScopedDateTimeSeparators installedSeparators(separators);
    const double start2023 = EncodeDateTime(2023, 3, 1, 0.0);
    ramp->StartDateTime = start2023;
    for (bool absolute : { false, true }) {
        SCOPED_TRACE(absolute ? "absolute years" : "years from 2001");
        ramp->AbsoluteYears = absolute;
        canvas->CanvasResize();
        FilmCourse course;
        ASSERT_TRUE(FillCourse(*canvas, 1, 0.02, course));
        ASSERT_FALSE(course.Dates.empty());
        EXPECT_NEAR(course.Dates[0], start2023, 1e-9);
        EXPECT_NEAR(course.Dates[3], AddHours(3, start2023), 1e-9);
        EXPECT_TRUE(course.DateFormat.contains(QStringLiteral("yyyy"))) << course.DateFormat.toStdString();
        TFormCourse form(course);
        for (QChart* chart : { form.HeatChart(), form.MoistureChart() }) {
            auto* x = qobject_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).value(0));
            ASSERT_NE(x, nullptr);
            EXPECT_TRUE(x->format().contains(QStringLiteral("yyyy"))) << x->format().toStdString();
            EXPECT_EQ(x->min().date().year(), 2023);
        }
        QString when;
        form.OnInfo = [&](const QString&, const QString&, const QString& date) { when = date; };
        auto* wc = qobject_cast<QXYSeries*>(form.MoistureChart()->series().at(0));
        emit wc->hovered(wc->at(0), true);
        EXPECT_TRUE(when.contains(QStringLiteral("2023"))) << when.toStdString();
        EXPECT_TRUE(CourseAscText(course).contains("2023"));
    }
}

// Sets the process's time zone (a POSIX TZ text, read by the C library at each local-time conversion) for
// the lifetime of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_previous;
};

// Every record sits at its own local time on both charts, also around the clock changes of a zone with
// summer time (the hour that does not exist in spring, the hour that comes twice in autumn): over a whole
// year in order, and with records out of order and without a date (left out); measured points likewise.
TEST(FilmCourseWindow, EveryRecordAtItsLocalTimeAcrossTheClockChanges)
{
    const ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // The zone does change its offset within the year: the test sees summer time.
    ASSERT_NE(FilmDateTimeToQt(EncodeDateTime(2023, 1, 1, 12.0)).offsetFromUtc(),
        FilmDateTimeToQt(EncodeDateTime(2023, 7, 1, 12.0)).offsetFromUtc());
    // A point reads on the local clock what the record's date converted by itself reads: in the hour that
    // comes twice either of its instants does (the C library picks one by what it converted before).
    const auto expectAtLocalTimes = [](const QXYSeries& series, const std::vector<double>& dates) {
        std::vector<QDateTime> expected;
        for (double date : dates)
            if (date != 0.0)
                expected.push_back(FilmDateTimeToQt(date));
        ASSERT_EQ(series.count(), qsizetype(expected.size())) << series.objectName().toStdString();
        int wrong = 0;
        for (qsizetype i = 0; i < series.count(); ++i) {
            const QDateTime got = QDateTime::fromMSecsSinceEpoch(qint64(series.at(i).x()));
            const QDateTime& want = expected[size_t(i)];
            // A time in the hour that does not exist has no reading: its instant is the one Qt gives.
            const bool right = want.isValid() ? got.date() == want.date() && got.time() == want.time()
                                              : qint64(series.at(i).x()) == want.toMSecsSinceEpoch();
            if (!right && ++wrong <= 3)
                ADD_FAILURE() << series.objectName().toStdString() << " point " << i << ": "
                              << got.toString(Qt::ISODate).toStdString() << " instead of "
                              << want.toString(Qt::ISODate).toStdString();
        }
        EXPECT_EQ(wrong, 0) << series.objectName().toStdString();
    };
    for (bool disorder : { false, true }) {
        SCOPED_TRACE(disorder ? "records out of order and without a date" : "a year in order");
        FilmCourse course;
        const double start = EncodeDateTime(2023, 1, 1, 0.0);
        const auto add = [&course](double date, double value) {
            course.Dates.push_back(date);
            for (std::vector<double>* values : { &course.Temperature, &course.DewPoint, &course.Humidity,
                     &course.WaterContent, &course.LayerMean })
                values->push_back(value);
        };
        for (int h = 0; h < 8760; ++h)
            add(AddHours(h + 0.25, start), h);
        if (disorder) {
            add(EncodeDateTime(2023, 3, 26, 2.5), 1);
            add(0.0, 2);
            add(EncodeDateTime(2023, 10, 29, 2.5), 3);
            add(EncodeDateTime(2022, 12, 31, 23.0), 4);
        }
        course.ExtDates = { EncodeDateTime(2023, 1, 2, 12.0), EncodeDateTime(2023, 3, 26, 1.5),
            EncodeDateTime(2023, 3, 26, 3.5), EncodeDateTime(2023, 10, 29, 2.0),
            EncodeDateTime(2023, 12, 30, 12.0) };
        course.ExtTemperature = { 1, 2, 3, 4, 5 };
        course.ExtHumidity = { 50, 60, 70, 80, 90 };
        course.DateFormat = QStringLiteral("dd.mm.yyyy");

        TFormCourse form(course);
        for (QChart* chart : { form.HeatChart(), form.MoistureChart() })
            for (QAbstractSeries* s : chart->series()) {
                auto* series = qobject_cast<QXYSeries*>(s);
                ASSERT_NE(series, nullptr);
                const bool measured = series->objectName() == QStringLiteral("TempMess")
                    || series->objectName() == QStringLiteral("RHMess");
                expectAtLocalTimes(*series, measured ? course.ExtDates : course.Dates);
            }
    }
}

TEST(FilmCourseDates, FourDigitYears)
{
    const struct {
        const char* pattern;
        const char* expected;
    } rows[] = {
        { "dd/mm/yy", "dd/mm/yyyy" },
        { "dd/mm/yyyy", "dd/mm/yyyy" },
        { "yy-mm-dd", "yyyy-mm-dd" },
        { "dd.mm.", "dd.mm." },
    };
    for (const auto& row : rows)
        EXPECT_EQ(FourDigitYears(QLatin1String(row.pattern)), QLatin1String(row.expected)) << row.pattern;
}

TEST(FilmCourseAsc, TextByteForByte)
{
    DateTimeSeparators separators; // "/" and ":"
    ScopedDateTimeSeparators installed(separators);
    FilmCourse course;
    course.LayerName = QStringLiteral("Brick");
    course.PositionText = QStringLiteral("2.5");
    course.DateFormat = QStringLiteral("dd/mm/yy");
    const char* names[] = { "Temperature", "Rel. Humidity", "Water Content", "Dew Point" };
    const char* units[] = { "°C", "%", "kg/m³", "°C" };
    for (int k = 0; k < 4; ++k) {
        course.Names[k] = QString::fromUtf8(names[k]);
        course.Units[k] = QString::fromUtf8(units[k]);
    }
    const double start = 36892.0; // 1 January 2001
    course.Dates = { start, start + 1.5 / 24 };
    course.Temperature = { 12.345678, -3.0 };
    course.Humidity = { 50.0, 99.99999 };
    course.WaterContent = { 100.25, 0.000123456 };
    course.DewPoint = { 1.9999, -10.5 };
    course.LayerMean = { 113.33333, 114.33333 };
    const QByteArray expected = QString::fromUtf8(
        "VELM Export Courses\r\n"
        "Brick 2.5\r\n"
        "Time\t\tTemperature\tRel. Humidity\tWater Content\tDew Point\tWater Content (Mean)\r\n"
        "\t\t[°C]\t[%]\t[kg/m³]\t[°C]\t[kg/m³]\r\n"
        "01/01/01\t00:00\t12.346\t50\t100.25\t1.9999\t113.33\r\n"
        "01/01/01\t01:30\t-3\t100\t0.00012346\t-10.5\t114.33\r\n")
                                    .toUtf8();
    EXPECT_EQ(CourseAscText(course), expected);
}

} // namespace
