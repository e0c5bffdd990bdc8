// SPDX-License-Identifier: MIT
// The climate dialog's page "Climate Analysis".
#include "ClimateAnalysisPage.h"

#include "IClimate.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "PdfPrinting.h"
#include "TPQTable.h"
#include "TRadiationRose.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPolarChart>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kTemperature = 14;
constexpr int32_t kRelativeHumidity = 22;
constexpr int32_t kRadiationSum = 40;
constexpr int32_t kRainSum = 41;
constexpr int32_t kWindSpeed = 48;
constexpr int kHoursOfYear = 8760;

// Page geometry [px]: the rose and the rain chart stand 130 pixels from the top.
constexpr int kRoseTop = 130;
constexpr int kLeft = 10;
constexpr int kChartLeft = 380;
constexpr int kPageWidth = kChartLeft + kRoseSize + 10;
constexpr int kBottomTop = kRoseTop + kRoseSize + 10;
constexpr int kBottomHeight = 40;

// Indices of the value labels, in the order of the page.
enum Value {
    MeanTemperature,
    MaxTemperature,
    MinTemperature,
    CounterRadiation,
    MeanCloudIndex,
    MeanHumidity,
    MaxHumidity,
    MinHumidity,
    RainSum,
    MeanWind,
};

double FromSI(int32_t quantity, double value)
{
    double converted = value;
    PQConvert(quantity, value, kSystemSI, kFormDirect, GetUnitSystem(), kFormDirect, converted);
    return converted;
}

QString Fixed(double value, int decimals)
{
    // The field grows with the number; its leading blanks are cut.
    return qstr::FloatToFixedText(value, decimals + 2, decimals, true, SystemDecimalComma());
}

QString Unit(int32_t quantity)
{
    return PQUnitText(quantity, GetUnitSystem(), true);
}

// "Text [unit]:" with the text translated.
QString Description(const char* text, const QString& unit)
{
    return TranslateText(QString::fromLatin1(text)) + QLatin1Char(' ') + unit + QLatin1Char(':');
}

// The file name with its extension replaced (or added): "a.b.png" → "a.b.bmp".
QString WithExtension(const QString& fileName, const QString& extension)
{
    const QFileInfo info(fileName);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.path() == QStringLiteral(".") && !fileName.startsWith(QStringLiteral("./"))
        ? base + extension
        : info.path() + QLatin1Char('/') + base + extension;
}

} // namespace

ClimateAnalysisPage::ClimateAnalysisPage(QWidget* parent, bool viewerVariant)
    : QWidget(parent)
    , m_viewerVariant(viewerVariant)
{
    setObjectName(QStringLiteral("ClimateAnalysis"));
    setMinimumSize(kPageWidth, kBottomTop + kBottomHeight);
    m_analysis.AddsRainAndWindEveryHour = viewerVariant;

    for (int i = 0; i < 10; ++i) {
        const int column = i < 5 ? 0 : 1;
        const int row = i % 5;
        m_descriptions[i] = new QLabel(this);
        m_descriptions[i]->setGeometry(kLeft + column * kChartLeft, 10 + row * 20, 240, 18);
        m_values[i] = new QLabel(QStringLiteral("-"), this);
        m_values[i]->setObjectName(QStringLiteral("lblValue%1").arg(i));
        m_values[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_values[i]->setGeometry(kLeft + column * kChartLeft + 250, 10 + row * 20, 70, 18);
    }

    m_lblRose = new QLabel(this);
    m_lblRose->setObjectName(QStringLiteral("lblRose"));
    m_lblRose->setGeometry(kLeft, kRoseTop - 22, kRoseSize, 18);
    m_rose = new TRadiationRose(this);
    m_rose->move(kLeft, kRoseTop);
    m_rose->SetSums(&m_analysis.RadiationSums);
    m_roseScale = new TRadiationScale(this);
    m_roseScale->move(kLeft + kRoseSize, kRoseTop);

    m_lblChart = new QLabel(this);
    m_lblChart->setObjectName(QStringLiteral("lblChart"));
    m_lblChart->setGeometry(kChartLeft, kRoseTop - 22, kRoseSize, 18);
    m_chart = new QPolarChart;
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(14, 14, 14, 14));
    m_chart->setBackgroundRoundness(0);
    m_series = new QLineSeries;
    m_chart->addSeries(m_series);
    m_angularAxis = new QValueAxis;
    m_angularAxis->setRange(0, 360);
    m_angularAxis->setTickCount(9); // every 45°
    m_angularAxis->setLabelsVisible(false);
    m_angularAxis->setLinePen(QPen(Qt::black, 2));
    m_chart->addAxis(m_angularAxis, QPolarChart::PolarOrientationAngular);
    m_radialAxis = new QValueAxis;
    m_radialAxis->setLabelFormat(QStringLiteral("%g"));
    m_chart->addAxis(m_radialAxis, QPolarChart::PolarOrientationRadial);
    m_series->attachAxis(m_angularAxis);
    m_series->attachAxis(m_radialAxis);
    QFont labelFont = font();
    labelFont.setPixelSize(10);
    labelFont.setBold(true);
    for (auto*& label : m_directionLabels) {
        label = new QGraphicsSimpleTextItem(m_chart);
        label->setFont(labelFont);
    }
    m_chartView = new QChartView(m_chart, this); // takes the chart
    m_chartView->setObjectName(QStringLiteral("crtRainSum"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setGeometry(kChartLeft, kRoseTop, kRoseSize, kRoseSize);
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { crtRainSumAfterDraw(); });

    m_bottomPanel = new QWidget(this);
    m_bottomPanel->setObjectName(QStringLiteral("pnlBottom"));
    m_bottomPanel->setGeometry(0, kBottomTop, kPageWidth, kBottomHeight);
    m_btnAnalyze = new QPushButton(TranslateText(QStringLiteral("Analyze")), m_bottomPanel);
    m_btnAnalyze->setObjectName(QStringLiteral("btnAnalyze"));
    m_btnAnalyze->setGeometry(kPageWidth - 110, 8, 100, 25);
    connect(m_btnAnalyze, &QPushButton::clicked, this, [this] { btnAnalyzeClick(); });

    if (!viewerVariant) {
        m_popup = new QMenu(this);
        m_popup->addAction(TranslateText(QStringLiteral("&Print...")), this, [this] { Print1Click(); });
        m_popup->addAction(
            TranslateText(QStringLiteral("Print to PDF...")), this, [this] { PrintPdf1Click(); });
        QMenu* exportMenu = m_popup->addMenu(TranslateText(QStringLiteral("&Export")));
        exportMenu->addAction(
            TranslateText(QStringLiteral("&Picture...")), this, [this] { Picture1Click(); });
        exportMenu->addAction(
            TranslateText(QStringLiteral("&To Clipboard")), this, [this] { copytoclipboard1Click(); });
        m_chartView->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_chartView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popup->popup(m_chartView->mapToGlobal(at)); });
    }

    m_seams.askPrinter = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    m_seams.askPdfFile = [](QWidget* parent) {
        return AskPdfFileName(parent, TranslateText(QStringLiteral("Print to PDF")));
    };
    m_seams.askPictureFile = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, QString(), QString(),
            TranslateText(QStringLiteral("Bitmaps")) + QStringLiteral(" (*.bmp)"));
    };

    ShowAnalysis();
}

ClimateAnalysisPage::~ClimateAnalysisPage() = default;

QLabel* ClimateAnalysisPage::ValueLabel(int index) const
{
    return m_values[index];
}

QLabel* ClimateAnalysisPage::DescriptionLabel(int index) const
{
    return m_descriptions[index];
}

void ClimateAnalysisPage::SetSide(ClimateAnalysisSide* side, const TAnalysis* kept)
{
    m_side = side;
    if (kept != nullptr)
        m_analysis.Assign(*kept);
    else
        m_analysis.Clear();
    m_rose->SetSums(&m_analysis.RadiationSums);
    ShowAnalysis();
}

void ClimateAnalysisPage::ClearAnalysis()
{
    m_analysis.Clear();
    if (m_side != nullptr)
        m_side->SetAnalysis(m_analysis);
}

void ClimateAnalysisPage::ResetAnalysisDisplay()
{
    ClearAnalysis();
    ShowRainRose();
    for (QLabel* value : m_values)
        value->setText(QStringLiteral("-"));
    ShowAnalysis();
}

void FillPolarSeries(const TRainSum& sums, QXYSeries& series)
{
    // The chart draws no line between points more than 180° apart: the points go in the order of their
    // angle, and the first one comes again at 360° to close the rose.
    std::array<QPointF, kOrientations> points = sums.PolarPoints();
    std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    QList<QPointF> list(points.begin(), points.end());
    list.append(QPointF(360.0, points.front().y()));
    series.replace(list);
}

void ClimateAnalysisPage::ShowRainRose()
{
    FillPolarSeries(m_analysis.RainSums, *m_series);
    const double step = m_analysis.RainSums.AxisStep();
    double largest = 0;
    for (const QPointF& p : m_series->points())
        largest = std::max(largest, p.y());
    // A polar chart spaces its rings by the tick count: the range is made a whole number of steps.
    const int steps = std::max(1, static_cast<int>(std::ceil(largest / step - 1e-9)));
    m_radialAxis->setRange(0, steps * step);
    m_radialAxis->setTickCount(steps + 1);
    m_rose->update();
}

void ClimateAnalysisPage::ShowAnalysis()
{
    ShowRainRose();
    const char* const texts[] = { "Mean Temperature", "Max. Temperature", "Min. Temperature",
        "Counter Radiation Sum", "Mean Cloud Index", "Mean Relative Humidity", "Max. Relative Humidity",
        "Min. Relative Humidity", nullptr, "Mean Wind Speed" };
    const int32_t units[] = { kTemperature, kTemperature, kTemperature, kRadiationSum, -1, kRelativeHumidity,
        kRelativeHumidity, kRelativeHumidity, kRainSum, kWindSpeed };
    for (int i = 0; i < 10; ++i) {
        if (i == MeanCloudIndex)
            m_descriptions[i]->setText(
                TranslateText(QString::fromLatin1(texts[i])) + QStringLiteral(" [-]:"));
        else if (i == RainSum)
            m_descriptions[i]->setText(
                PQName(kRainSum) + QLatin1Char(' ') + Unit(kRainSum) + QLatin1Char(':'));
        else
            m_descriptions[i]->setText(Description(texts[i], Unit(units[i])));
    }
    m_lblRose->setText(PQName(kRadiationSum) + QLatin1Char(' ') + Unit(kRadiationSum));
    m_lblChart->setText(
        TranslateText(QStringLiteral("Driving Rain Sum")) + QLatin1Char(' ') + Unit(kRainSum));

    const QString none = QStringLiteral("---");
    const TMeanValue& t = m_analysis.TemperatureStats;
    const bool noTemperature = t.IsEmptyForDisplay();
    m_values[MeanTemperature]->setText(noTemperature ? none : Fixed(FromSI(kTemperature, t.Mean), 1));
    m_values[MaxTemperature]->setText(noTemperature ? none : Fixed(FromSI(kTemperature, t.Max), 1));
    m_values[MinTemperature]->setText(noTemperature ? none : Fixed(FromSI(kTemperature, t.Min), 1));
    const TRadiationSum& radiation = m_analysis.RadiationSums;
    m_values[CounterRadiation]->setText(radiation.IsEmpty() || !radiation.HasLongWave
            ? none
            : Fixed(FromSI(kRadiationSum, radiation.LongWave), 1));
    const TMeanValue& rh = m_analysis.HumidityStats;
    const bool noHumidity = rh.IsEmptyForDisplay();
    m_values[MeanHumidity]->setText(noHumidity ? none : Fixed(FromSI(kRelativeHumidity, rh.Mean), 0));
    m_values[MaxHumidity]->setText(noHumidity ? none : Fixed(FromSI(kRelativeHumidity, rh.Max), 0));
    m_values[MinHumidity]->setText(noHumidity ? none : Fixed(FromSI(kRelativeHumidity, rh.Min), 0));
    m_values[RainSum]->setText(
        m_analysis.RainSums.IsEmpty() ? none : Fixed(FromSI(kRainSum, m_analysis.RainSums.NormalRain), 0));
    const TMeanValue& wind = m_analysis.WindStats;
    m_values[MeanWind]->setText(wind.IsEmptyForDisplay() ? none : Fixed(FromSI(kWindSpeed, wind.Mean), 2));
    const TMeanValue& cloud = m_analysis.CloudIndexStats;
    m_values[MeanCloudIndex]->setText(cloud.IsEmptyForDisplay() ? none : Fixed(cloud.Mean, 2));
}

void ClimateAnalysisPage::btnAnalyzeClick()
{
    m_btnAnalyze->setEnabled(false);
    ClearAnalysis();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const std::shared_ptr<IClimateData> stream = m_side != nullptr ? m_side->OpenForAnalysis() : nullptr;
        if (stream == nullptr)
            throw std::runtime_error("no climate to analyse");
        m_analysis.RadiationSums.HasLongWave = stream->HasLongWaveData();
        for (int hour = 0; hour < kHoursOfYear; ++hour) {
            m_analysis.AddHour(*stream);
            stream->NextStep(1.0);
        }
        m_analysis.Finish();
    } catch (...) {
        // A climate that cannot be analysed leaves an empty analysis; the page shows "---".
        m_analysis.Clear();
    }
    m_btnAnalyze->setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
    if (m_side != nullptr)
        m_side->SetAnalysis(m_analysis);
    ShowAnalysis();
}

void ClimateAnalysisPage::crtRainSumAfterDraw()
{
    // The eight directions as on a compass, south at the bottom and west on the left: at the angles
    // −π/2 − i·π/4 (anticlockwise from the right), 13 pixels beyond the plot area's radii.
    const QRectF area = m_chart->plotArea();
    const QPointF centre = area.center();
    const double rx = area.width() / 2 + 13;
    const double ry = area.height() / 2 + 13;
    const QStringList labels = RoseDirectionLabels();
    for (int i = 0; i < 8; ++i) {
        QGraphicsSimpleTextItem* label = m_directionLabels[i];
        label->setText(labels[i]);
        const double angle = -kPi / 2 - i * kPi / 4;
        const QPointF at(centre.x() + rx * std::cos(angle), centre.y() - ry * std::sin(angle));
        const QRectF box = label->boundingRect();
        label->setPos(at - QPointF(box.width() / 2, box.height() / 2));
    }
}

QImage ClimateAnalysisPage::AnalysisBitmap()
{
    // The chart lays out a changed axis on a posted event: run it, so the picture shows the current rose.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const bool buttonVisible = m_btnAnalyze->isVisibleTo(this);
    const bool autoFill = m_bottomPanel->autoFillBackground();
    const QPalette palette = m_bottomPanel->palette();
    m_btnAnalyze->hide();
    QPalette white = palette;
    white.setColor(QPalette::Window, Qt::white);
    m_bottomPanel->setPalette(white);
    m_bottomPanel->setAutoFillBackground(true);
    const QImage image = grab().toImage();
    m_bottomPanel->setPalette(palette);
    m_bottomPanel->setAutoFillBackground(autoFill);
    m_btnAnalyze->setVisible(buttonVisible);
    return image;
}

void ClimateAnalysisPage::Print1Click()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_seams.askPrinter || !m_seams.askPrinter(printer, this))
        return;
    printer.setPageOrientation(QPageLayout::Landscape);
    const QImage image = AnalysisBitmap();
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessageBox(this, TranslateText(QStringLiteral("The printer cannot be used.")), QString(),
            MessageStyle::Ok | MessageStyle::IconError);
        return;
    }
    // The page picture over the whole printable area.
    painter.drawImage(QRect(0, 0, printer.width(), printer.height()), image);
    painter.end();
}

void ClimateAnalysisPage::PrintPdf1Click()
{
    const QString fileName = m_seams.askPdfFile ? m_seams.askPdfFile(this) : QString();
    if (fileName.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    DirectToPdf(printer, fileName);
    const QImage image = AnalysisBitmap();
    const bool ok = PrintPages(printer, 1, [&](QPainter& painter, const QRect& page, int) {
        const QSize fitted = image.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(page.topLeft(), fitted), image);
    });
    if (!ok)
        ShowMessageBox(this,
            TranslateFormat(QStringLiteral("The picture \"%s\" cannot be written."), fileName), QString(),
            MessageStyle::Ok | MessageStyle::IconError);
}

void ClimateAnalysisPage::Picture1Click()
{
    const QString chosen = m_seams.askPictureFile ? m_seams.askPictureFile(this) : QString();
    if (chosen.isEmpty())
        return;
    const QString fileName = WithExtension(chosen, QStringLiteral(".bmp"));
    if (!AnalysisBitmap().save(fileName, "BMP"))
        ShowMessageBox(this,
            TranslateFormat(QStringLiteral("The picture \"%s\" cannot be written."), fileName), QString(),
            MessageStyle::Ok | MessageStyle::IconError);
}

void ClimateAnalysisPage::copytoclipboard1Click()
{
    QGuiApplication::clipboard()->setImage(AnalysisBitmap());
}

void ClimateAnalysisPage::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_popup == nullptr)
        return;
    m_popup->popup(event->globalPos());
    event->accept();
}
