// SPDX-License-Identifier: MIT
// Time to fill and draw each kind of chart with a year of hourly values (ten years for the result
// courses), offscreen: the quick graphs of each kind (the isopleth with its 8760 coloured points), the
// result graph pages of a ten-year run, a chart of hourly climate curves filled through the shared
// filler, the climate analysis page with both roses, and the viewer's course window. Each must be ready
// within 0.3 s.
#include "../quick/tests/QuickGraphEnvironment.h"
#include "ClimateAnalysisPage.h"
#include "FilmCourse.h"
#include "GrafikAusgabe_Rys.h"
#include "MessageHost.h"
#include "PainterCanvas.h"
#include "ProgramContext.h"
#include "QuickGraphData.h"
#include "RecordingShell.h"
#include "ResultFileWriter.h"
#include "ResultServices.h"
#include "RunResults.h"
#include "SeriesFill.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TErgebniskurzubersicht.h"
#include "TFormCourse.h"
#include "TForm_KurzGrafik.h"
#include "TGrafika_TypLS.h"
#include "TSchicht.h"
#include "TVariante_LSR.h"
#include "Trys_Objekt.h"
#include "VelmBenchRun.h"
#include "WorkFolder.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <numbers>

using namespace testresults;

namespace {

constexpr int HoursOfYear = 8760;
constexpr double Start = 45292.0; // 1 January 2024
constexpr double Stamp = 45300.5;

// Lets the chart lay out its changes, then draws the widget on an image as the screen would.
void Draw(QWidget& widget)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    widget.render(&painter);
    benchmark::DoNotOptimize(image.bits());
}

// A case with a year of hourly results in its V file: the total water content, two layers, temperature
// and humidity at both surfaces; the process state the quick graphs read it through.
class QuickGraphYear {
public:
    QuickGraphYear()
    {
        m_case = std::make_unique<TVariante_LSR>();
        TBauteil_LSR& component = m_case->Component();
        TSchicht* brick = component.Layer(0);
        brick->SetString(TSchicht::fThickness, QStringLiteral("0.24"));
        brick->Material.SetString(TDB_Material::fBulkDensity, QStringLiteral("1800"));
        auto plaster = std::make_unique<TSchicht>(2);
        plaster->SetString(TSchicht::fThickness, QStringLiteral("0.015"));
        plaster->Material.SetString(TDB_Material::fBulkDensity, QStringLiteral("1200"));
        component.Layers.Add(std::move(plaster));
        m_case->Node = m_env.shell.AddChild({}, QStringLiteral("Case"), 4, 4, m_case.get());
        WriteResults();
        Overview().Rebuild();
        panel = std::make_unique<TForm_KurzGrafik>(&m_env.module);
        panel->resize(1000, 700);
    }

    TErgebniskurzubersicht& Overview() { return dynamic_cast<TErgebniskurzubersicht&>(m_case->Overview()); }

private:
    void WriteResults()
    {
        const double pi = std::numbers::pi;
        auto swing = [pi](double mean, double daily, double yearly) {
            return [=](double h) {
                return mean + daily * std::sin(2 * pi * h / 24) + yearly * std::cos(2 * pi * h / HoursOfYear);
            };
        };
        const std::vector<CourseCurve> curves = {
            { kCurveTypeTotalWaterContent, 0, 0, swing(4.2, 0.05, 0.8) },
            { kCurveTypeLayerWaterContent, 1, 3, swing(18, 0.2, 4) },
            { kCurveTypeLayerWaterContent, 2, 3, swing(9, 0.1, 2) },
            { kCurveTypeMonitorTemperature, 1, 1, swing(10, 5, -8) },
            { kCurveTypeMonitorHumidity, 1, 2, swing(80, 10, 8) },
            { kCurveTypeMonitorTemperature, 2, 1, swing(19.5, 0.5, -1) },
            { kCurveTypeMonitorHumidity, 2, 2, swing(55, 5, 10) },
        };
        WriteCourses(*m_case, curves, HoursOfYear + 1, Stamp, Start);
    }

    QuickGraphEnvironment m_env { QStringLiteral("4713") };
    std::unique_ptr<TVariante_LSR> m_case;

public:
    // Declared last, so that it goes first: the case's graphs let go of a panel that still exists.
    std::unique_ptr<TForm_KurzGrafik> panel;
};

struct ResultYears;

// The fixtures the benchmarks share, made on first use. They are owned by main() and go before its
// application object: their widgets and charts must not outlive it.
struct SharedFixtures {
    std::unique_ptr<QuickGraphYear> quickYear;
    std::unique_ptr<ResultYears> resultYears;
    ~SharedFixtures();
};

SharedFixtures* g_fixtures = nullptr;

QuickGraphYear& QuickYear()
{
    if (!g_fixtures->quickYear)
        g_fixtures->quickYear = std::make_unique<QuickGraphYear>();
    return *g_fixtures->quickYear;
}

void BM_QuickGraph(benchmark::State& state)
{
    QuickGraphYear& year = QuickYear();
    TErgebniskurzubersicht& overview = year.Overview();
    TKurzGrafik* graphs[] = { &overview.TotalWaterContent(), overview.LayerGraphs().Item(0),
        overview.MonitorGraphs().Item(0), overview.IsoplethGraphs().Item(1) };
    TKurzGrafik* graph = graphs[state.range(0)];
    for (auto _ : state) {
        year.panel->SetGraph(nullptr);
        ShowQuickGraph(*graph, *year.panel);
        Draw(*year.panel);
    }
    state.SetLabel(graph->Title().toStdString());
    state.counters["points"]
        = double(year.panel->Plot().series.empty() ? 0 : year.panel->Plot().series.front().points.size());
}
BENCHMARK(BM_QuickGraph)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ten years of hourly records written through the calculation's result writer, with its default pages.
struct ResultYears {
    ResultYears()
    {
        RunResultSetup setup;
        setup.profileFileName = dir.filePath(QStringLiteral("run.p"));
        setup.courseFileName = dir.filePath(QStringLiteral("run.v"));
        setup.runStamp = Stamp;
        setup.startDateTime = Start;
        setup.elementPositions = { 0.5f, 2.0f, 4.0f, 6.0f, 8.0f, 9.5f }; // [cm]
        setup.profileDays = { Start + 0.5, Start + 1.5 };
        setup.plan.monitorPositions = true;
        setup.plan.monitorCount = 1;
        setup.plan.layerWaterContents = true;
        setup.plan.layerMaterials = { QStringLiteral("Brick") };
        RunResults run;
        QString error;
        if (!run.Prepare(grafika, setup, error))
            throw std::runtime_error(error.toStdString());
        const int count = grafika.CoursesCurves().Count();
        for (int step = 0; step <= 10 * HoursOfYear; ++step) {
            std::vector<double> values(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                values[size_t(i)] = 10 + 5 * std::sin(2 * std::numbers::pi * step / 24) + i;
            std::vector<double> t(8, 10.0), phi(8, 0.6), w(8, 12.0);
            run.Step(grafika, step == 0 ? 0 : 3600, values, t, phi, w, 1, 6);
        }
        if (!run.Finish(grafika, 0.1, true, error))
            throw std::runtime_error(error.toStdString());
        source.grafika = &grafika;
        source.computingDateStamp = Stamp;
        source.courseFile = setup.courseFileName;
        source.profileFile = setup.profileFileName;
    }
    QTemporaryDir dir;
    TGrafika_TypLS grafika;
    GraphResultSource source;
};

SharedFixtures::~SharedFixtures() = default;

ResultYears& TenResultYears()
{
    if (!g_fixtures->resultYears)
        g_fixtures->resultYears = std::make_unique<ResultYears>();
    return *g_fixtures->resultYears;
}

void BM_ResultGraphPage(benchmark::State& state)
{
    ResultYears& years = TenResultYears();
    TBlatt_TypLS* page = years.grafika.Pages().At(int(state.range(0)));
    if (!page) {
        state.SkipWithError("no such default page");
        return;
    }
    // An A4 page at 150 dpi, as the screen shows it enlarged.
    QImage image(1240, 1754, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        PainterCanvas canvas(painter, true);
        Trys_Objekt drawing;
        drawing.InitForPrinter(&canvas, 1, true);
        DrawPageGraphs(-1, *page, drawing, years.source);
        drawing.FinishDrawing();
    }
    state.SetLabel(page->GetString(TBlatt_TypLS::fName).toStdString() + ", ten years hourly");
}
BENCHMARK(BM_ResultGraphPage)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Hourly climate curves of a year (temperature and humidity) filled through the shared filler, with
// their value axes on nice steps.
void BM_ClimateCurves(benchmark::State& state)
{
    TVektor x;
    TVektor temperature;
    TVektor humidity;
    for (int h = 0; h < HoursOfYear; ++h) {
        x.Add(h);
        temperature.Add(10 + 8 * std::sin(2 * std::numbers::pi * h / 24)
            - 9 * std::cos(2 * std::numbers::pi * h / HoursOfYear));
        humidity.Add(75 + 15 * std::sin(2 * std::numbers::pi * h / 24 + 2));
    }
    QChartView view;
    view.resize(900, 350);
    QChart* chart = view.chart();
    auto* t = new QLineSeries;
    auto* rh = new QLineSeries;
    chart->addSeries(t);
    chart->addSeries(rh);
    chart->createDefaultAxes();
    for (auto _ : state) {
        FillSeries(x, temperature, *t, 0, 0);
        FillSeries(x, humidity, *rh, 0, 0);
        Draw(view);
    }
}
BENCHMARK(BM_ClimateCurves)->Unit(benchmark::kMillisecond)->Iterations(3);

// The climate analysis page: the radiation rose with its scale, the rain rose and the values.
void BM_ClimateAnalysisPage(benchmark::State& state)
{
    ClimateAnalysisPage page;
    page.resize(page.minimumSize());
    TAnalysis analysis;
    for (int o = 0; o < kOrientations; ++o) {
        analysis.RainSums.DrivingRain[size_t(o)] = 50.0 + 40.0 * o;
        for (int n = 1; n <= kInclinations; ++n)
            analysis.RadiationSums.Table[size_t(o)][size_t(n)] = 300.0 + 100.0 * n + 20.0 * o;
    }
    analysis.RainSums.NormalRain = 700;
    analysis.RadiationSums.ShortWave = 1100;
    for (auto _ : state) {
        page.SetSide(nullptr, &analysis);
        Draw(page);
    }
}
BENCHMARK(BM_ClimateAnalysisPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The viewer's course window over a year of hourly film records.
void BM_ViewerCourse(benchmark::State& state)
{
    FilmCourse course;
    for (int h = 0; h < HoursOfYear; ++h) {
        course.Dates.push_back(Start + h / 24.0);
        const double day = std::sin(2 * std::numbers::pi * h / 24);
        course.Temperature.push_back(10 + 5 * day);
        course.DewPoint.push_back(5 + 3 * day);
        course.Humidity.push_back(70 + 20 * day);
        course.WaterContent.push_back(20 + 2 * day);
        course.LayerMean.push_back(19 + day);
    }
    const QString names[] = { QStringLiteral("Temperature"), QStringLiteral("Rel. Humidity"),
        QStringLiteral("Water Content"), QStringLiteral("Dew Point") };
    const QString units[]
        = { QStringLiteral("°C"), QStringLiteral("%"), QStringLiteral("kg/m³"), QStringLiteral("°C") };
    for (int k = 0; k < 4; ++k) {
        course.Names[k] = names[k];
        course.Units[k] = units[k];
        course.Colours[k] = QColor::fromHsv(90 * k, 200, 200);
    }
    course.DateFormat = QStringLiteral("dd.mm.yyyy");
    for (auto _ : state) {
        TFormCourse window(course);
        Draw(window);
    }
}
BENCHMARK(BM_ViewerCourse)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SharedFixtures fixtures;
    g_fixtures = &fixtures;
    benchmark::Initialize(&argc, argv);
    const int status = RunVelmBenchmarks();
    g_fixtures = nullptr;
    return status;
}
