// SPDX-License-Identifier: MIT
#include "TFormCourse.h"

#include "AxisScaling.h"
#include "ChartEditor.h"
#include "DatePattern.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "PdfPrinting.h"
#include "TFormJump.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

QString AxisTitle(const QString& name, const QString& unit)
{
    return name + QStringLiteral(" [") + unit + QLatin1Char(']');
}

// The film's date pattern in Qt's notation ("mm" and "m" are the month in both).
QString QtDateFormat(const QString& pattern)
{
    QString format = pattern;
    format.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    format.replace(QLatin1Char('m'), QLatin1Char('M'));
    return format;
}

constexpr qint64 kMsPerDay = 86400000;

// The chart time of a film date-time: milliseconds since the epoch of the date read as local time.
qint64 Ms(double dateTime)
{
    return FilmDateTimeToQt(dateTime).toMSecsSinceEpoch();
}

// The film date-time as the clock on the wall reads it, in milliseconds from 1 January 1970 0:00 of that
// clock: the day and the rounding of FilmDateTimeToQt without asking the time zone.
qint64 WallMs(double dateTime)
{
    constexpr qint64 kDayZeroToEpoch = 25569; // [d] from 30 December 1899 to 1 January 1970
    const bool finite = std::isfinite(dateTime);
    const double day = finite ? std::floor(dateTime) : 0.0;
    const qint64 ms
        = std::min<qint64>(finite ? std::llround((dateTime - day) * double(kMsPerDay)) : 0, kMsPerDay - 1);
    const qint64 days = finite && std::abs(dateTime) <= 3.0e6 ? qint64(day) : 0;
    return (days - kDayZeroToEpoch) * kMsPerDay + ms;
}

QLineSeries* Line(const QString& objectName, const QString& title, const QColor& colour)
{
    auto* s = new QLineSeries;
    s->setObjectName(objectName);
    s->setName(title);
    QPen pen(colour);
    pen.setWidth(2);
    s->setPen(pen);
    return s;
}

QScatterSeries* Points(const QString& objectName, const QString& title, const QColor& colour, bool visible)
{
    auto* s = new QScatterSeries;
    s->setObjectName(objectName);
    s->setName(title);
    s->setColor(colour);
    s->setMarkerSize(6);
    s->setVisible(visible);
    return s;
}

// The value axis spans the points of every series attached to it (a flat course gets ±1 around it).
void FitAxis(QValueAxis* axis, std::initializer_list<QXYSeries*> series, bool humidity = false)
{
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const QXYSeries* s : series)
        for (const QPointF& p : s->points()) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    if (!(low <= high))
        return;
    if (high - low < 1e-9) {
        low -= 1.0;
        high += 1.0;
    }
    // Relative humidity ends at 100 %.
    if (humidity) {
        ScaleHumidityAxis(*axis, low, high);
        return;
    }
    axis->setRange(low, high);
    axis->applyNiceNumbers();
}

// Colours closer than this (sum of the red, green and blue differences) cannot be told apart in a chart.
constexpr int kColourDistance = 120;

int ColourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

QColor SeriesColour(const QXYSeries* s)
{
    return s->type() == QAbstractSeries::SeriesTypeScatter ? s->color() : s->pen().color();
}

void SetSeriesColour(QXYSeries* s, const QColor& colour)
{
    if (s->type() == QAbstractSeries::SeriesTypeScatter) {
        s->setColor(colour);
        return;
    }
    QPen pen = s->pen();
    pen.setColor(colour);
    s->setPen(pen);
}

// Every series of a chart in a colour of its own: the film's curve colours stay where they differ; a series
// whose colour cannot be told from an earlier one's (a mean drawn in a shade of its curve's colour, external
// data in the colour of a curve) takes the first colour of a spare set that differs from all of them.
void MakeColoursDistinct(std::initializer_list<QXYSeries*> series)
{
    static const QColor spare[] = { QColor(255, 140, 0), QColor(0, 150, 150), QColor(200, 0, 200),
        QColor(120, 120, 0), QColor(0, 0, 0), QColor(128, 128, 128) };
    std::vector<QColor> used;
    const auto farFromUsed = [&](const QColor& c) {
        return std::all_of(used.begin(), used.end(),
            [&](const QColor& u) { return ColourDistance(c, u) >= kColourDistance; });
    };
    for (QXYSeries* s : series) {
        QColor colour = SeriesColour(s);
        if (!farFromUsed(colour))
            for (const QColor& candidate : spare)
                if (farFromUsed(candidate)) {
                    colour = candidate;
                    SetSeriesColour(s, colour);
                    break;
                }
        used.push_back(colour);
    }
}

// The chart times of the film's dates; records without a date stay NaN. A conversion to local time asks
// the time zone (and the C library reads its zone file again each time): only a few dates are converted,
// and between two of them not more than a day apart, in order and at the same offset from UTC, every date
// keeps that offset. Where the offset changes, the dates around the change are converted one by one.
std::vector<qreal> ChartTimes(const std::vector<double>& dates)
{
    std::vector<qreal> times(dates.size(), std::numeric_limits<qreal>::quiet_NaN());
    std::vector<std::size_t> dated;
    std::vector<qint64> wall;
    dated.reserve(dates.size());
    wall.reserve(dates.size());
    for (std::size_t i = 0; i < dates.size(); ++i)
        if (dates[i] != 0.0) {
            dated.push_back(i);
            wall.push_back(WallMs(dates[i]));
        }
    if (dated.empty())
        return times;
    // Converts the k-th dated record and gives its offset from UTC.
    const auto convert = [&](std::size_t k) {
        const qint64 ms = Ms(dates[dated[k]]);
        times[dated[k]] = qreal(ms);
        return wall[k] - ms;
    };
    const auto inOrder = [&](std::size_t a, std::size_t b) {
        for (std::size_t k = a; k < b; ++k)
            if (wall[k] > wall[k + 1])
                return false;
        return true;
    };
    struct Span {
        std::size_t a, b; // both ends converted
        qint64 offsetA, offsetB;
    };
    const std::size_t last = dated.size() - 1;
    const qint64 first = convert(0);
    std::vector<Span> open;
    if (last > 0)
        open.push_back({ 0, last, first, convert(last) });
    while (!open.empty()) {
        const Span s = open.back();
        open.pop_back();
        if (s.b - s.a < 2)
            continue;
        if (s.offsetA == s.offsetB && wall[s.b] - wall[s.a] <= kMsPerDay && inOrder(s.a, s.b)) {
            for (std::size_t k = s.a + 1; k < s.b; ++k)
                times[dated[k]] = qreal(wall[k] - s.offsetA);
            continue;
        }
        const std::size_t m = s.a + (s.b - s.a) / 2;
        const qint64 offsetM = convert(m);
        open.push_back({ s.a, m, s.offsetA, offsetM });
        open.push_back({ m, s.b, offsetM, s.offsetB });
    }
    return times;
}

// The measured values that are present (-9e9 marks a missing one) as points over their dates.
void AppendMeasured(
    QScatterSeries& points, const std::vector<double>& dates, const std::vector<double>& values)
{
    const std::vector<qreal> times = ChartTimes(dates);
    QList<QPointF> list;
    for (std::size_t i = 0; i < dates.size() && i < values.size(); ++i)
        if (values[i] != -9e9)
            list.append(QPointF(dates[i] != 0.0 ? times[i] : qreal(Ms(0.0)), values[i]));
    points.replace(list);
}

// The points of a course over the chart times (records without a date are left out), handed to the
// series in one call: a series redraws after every change.
void FillCourse(QXYSeries& series, const std::vector<qreal>& times, const std::vector<double>& values)
{
    QList<QPointF> list;
    list.reserve(qsizetype(times.size()));
    for (std::size_t i = 0; i < times.size() && i < values.size(); ++i)
        if (!std::isnan(times[i]))
            list.append(QPointF(times[i], values[i]));
    series.replace(list);
}

} // namespace

TFormCourse::TFormCourse(const FilmCourse& course, QWidget* parent)
    : QDialog(parent)
    , m_course(course)
{
    setObjectName(QStringLiteral("FormCourse"));
    setWindowTitle(course.FileName);
    auto* layout = new QVBoxLayout(this);
    m_heatView = new QChartView(new QChart, this);
    m_heatView->setObjectName(QStringLiteral("crtHeat"));
    m_moisView = new QChartView(new QChart, this);
    m_moisView->setObjectName(QStringLiteral("crtMois"));
    for (QChartView* v : { m_heatView, m_moisView }) {
        v->setRenderHint(QPainter::Antialiasing);
        v->setRubberBand(QChartView::HorizontalRubberBand);
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        layout->addWidget(v);
    }
    PreparePrinter(m_printer);
    // The film's dates are converted to chart times once for both charts.
    const std::vector<qreal> times = ChartTimes(m_course.Dates);
    BuildHeat(times);
    BuildMoisture(times);
    connect(m_heatView, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { ContextMenu(true)->popup(m_heatView->mapToGlobal(at)); });
    connect(m_moisView, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { ContextMenu(false)->popup(m_moisView->mapToGlobal(at)); });
    // Both charts keep one horizontal range.
    for (QChart* chart : { HeatChart(), MoistureChart() }) {
        auto* axis = qobject_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).value(0));
        QChart* other = chart == HeatChart() ? MoistureChart() : HeatChart();
        connect(axis, &QDateTimeAxis::rangeChanged, this, [this, chart, other] { SyncRange(chart, other); });
        // The plot areas follow every layout change.
        connect(chart, &QChart::plotAreaChanged, this, [this] { AlignPlotAreas(); });
    }
    resize(800, 640);
    setFixedSize(size());
}

QChart* TFormCourse::HeatChart() const
{
    return m_heatView->chart();
}

QChart* TFormCourse::MoistureChart() const
{
    return m_moisView->chart();
}

void TFormCourse::AddSeries(
    QChart* chart, QXYSeries* series, QAbstractAxis* x, QAbstractAxis* y, const QString& unit, bool visible)
{
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    series->setVisible(visible);
    // A point under the mouse tells its series, value and date through OnInfo.
    connect(series, &QXYSeries::hovered, this, [this, series, unit](const QPointF& p, bool state) {
        if (state && OnInfo)
            OnInfo(series->name(), qstr::FloatToGeneralText(p.y(), 3) + QLatin1Char(' ') + unit,
                QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(p.x()))
                    .toString(QtDateFormat(m_course.DateFormat) + QStringLiteral(" HH:mm")));
    });
}

void TFormCourse::BuildHeat(const std::vector<qreal>& times)
{
    QChart* chart = HeatChart();
    // The chart reads its title as markup: a layer name is shown as written.
    chart->setTitle(m_course.Title().toHtmlEscaped());
    auto* temp = Line(QStringLiteral("Temp"), m_course.Names[0], m_course.Colours[0]);
    auto* dew = Line(QStringLiteral("Dew"), m_course.Names[3], m_course.Colours[3]);
    auto* mess = Points(QStringLiteral("TempMess"), m_course.ExtTemperatureTitle,
        m_course.ExtTemperatureColour, m_course.HasExternal());
    FillCourse(*temp, times, m_course.Temperature);
    FillCourse(*dew, times, m_course.DewPoint);
    if (m_course.HasExternal())
        AppendMeasured(*mess, m_course.ExtDates, m_course.ExtTemperature);
    auto* x = new QDateTimeAxis;
    x->setFormat(QtDateFormat(m_course.DateFormat));
    auto* y = new QValueAxis;
    y->setTitleText(AxisTitle(m_course.Names[0], m_course.Units[0]));
    y->setTitleBrush(m_course.Colours[0]);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QXYSeries* s : std::initializer_list<QXYSeries*> { temp, dew, mess })
        AddSeries(chart, s, x, y, m_course.Units[s == dew ? 3 : 0], s != mess || m_course.HasExternal());
    FitAxis(y, { temp, dew, mess });
    MakeColoursDistinct({ temp, dew, mess });
}

void TFormCourse::BuildMoisture(const std::vector<qreal>& times)
{
    QChart* chart = MoistureChart();
    auto* wc = Line(QStringLiteral("WC"), m_course.Names[2], m_course.Colours[2]);
    auto* rh = Line(QStringLiteral("RH"), m_course.Names[1], m_course.Colours[1]);
    auto* mean = Line(QStringLiteral("WCMean"),
        m_course.Names[2] + QLatin1Char(' ') + TranslateText("(Mean)"), m_course.Colours[2].darker(150));
    // The layer mean is drawn dashed, so that it stands apart from its curve also in print.
    QPen meanPen = mean->pen();
    meanPen.setStyle(Qt::DashLine);
    mean->setPen(meanPen);
    auto* mess = Points(QStringLiteral("RHMess"), m_course.ExtHumidityTitle, m_course.ExtHumidityColour,
        m_course.HasExternal());
    FillCourse(*wc, times, m_course.WaterContent);
    FillCourse(*rh, times, m_course.Humidity);
    FillCourse(*mean, times, m_course.LayerMean);
    if (m_course.HasExternal())
        AppendMeasured(*mess, m_course.ExtDates, m_course.ExtHumidity);
    auto* x = new QDateTimeAxis;
    x->setFormat(QtDateFormat(m_course.DateFormat));
    auto* left = new QValueAxis;
    left->setTitleText(AxisTitle(m_course.Names[2], m_course.Units[2]));
    left->setTitleBrush(m_course.Colours[2]);
    auto* right = new QValueAxis;
    right->setTitleText(AxisTitle(m_course.Names[1], m_course.Units[1]));
    right->setTitleBrush(m_course.Colours[1]);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    chart->addAxis(right, Qt::AlignRight);
    for (QXYSeries* s : std::initializer_list<QXYSeries*> { wc, rh, mean, mess }) {
        const bool onRight = s == rh || s == mess;
        AddSeries(chart, s, x, onRight ? right : left, m_course.Units[onRight ? 1 : 2],
            s != mess || m_course.HasExternal());
    }
    FitAxis(left, { wc, mean });
    FitAxis(right, { rh, mess }, m_course.Units[1] == QStringLiteral("%"));
    MakeColoursDistinct({ wc, rh, mean, mess });
}

void TFormCourse::SyncRange(QChart* from, QChart* to)
{
    if (m_syncing)
        return;
    m_syncing = true;
    auto* a = qobject_cast<QDateTimeAxis*>(from->axes(Qt::Horizontal).value(0));
    auto* b = qobject_cast<QDateTimeAxis*>(to->axes(Qt::Horizontal).value(0));
    if (a && b)
        b->setRange(a->min(), a->max());
    m_syncing = false;
}

void TFormCourse::AlignPlotAreas()
{
    if (m_aligning)
        return;
    m_aligning = true;
    QChart* heat = HeatChart();
    QChart* mois = MoistureChart();
    const QRectF h = heat->plotArea();
    const QRectF m = mois->plotArea();
    if (h.width() > 0 && m.width() > 0) {
        const qreal left = h.left() - m.left();
        const qreal right = h.right() - m.right();
        QMargins hm = heat->margins();
        QMargins mm = mois->margins();
        if (left > 0.5)
            mm.setLeft(mm.left() + qRound(left));
        else if (left < -0.5)
            hm.setLeft(hm.left() + qRound(-left));
        // The right edges meet when the chart whose plot ends further right grows its right margin.
        if (right > 0.5)
            hm.setRight(hm.right() + qRound(right));
        else if (right < -0.5)
            mm.setRight(mm.right() + qRound(-right));
        heat->setMargins(hm);
        mois->setMargins(mm);
    }
    m_aligning = false;
}

void TFormCourse::mouseDoubleClickEvent(QMouseEvent* event)
{
    AlignPlotAreas();
    QDialog::mouseDoubleClickEvent(event);
}

QMenu* TFormCourse::ContextMenu(bool heat)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(TranslateText("&Print..."), this, [this] {
        if (!PrinterInstalled()) {
            ShowMessageBox(this, TranslateText("No printer installed."), TranslateText("Information"),
                MessageStyle::IconInformation | MessageStyle::Ok);
            return;
        }
        QPrintDialog dialog(&m_printer, this);
        if (dialog.exec() == QDialog::Accepted)
            PrintTo(m_printer);
    });
    // A PDF file needs no printer; it keeps the page set-up of the last print.
    menu->addAction(TranslateText("Print to PDF..."), this, [this] {
        const QString fileName = AskPdfFileName(this, TranslateText("Print to PDF"));
        if (fileName.isEmpty())
            return;
        DirectToPdf(m_printer, fileName);
        PrintTo(m_printer);
        DirectToPaper(m_printer);
    });
    QMenu* exportMenu = menu->addMenu(TranslateText("Export"));
    exportMenu->addAction(TranslateText("ASC-Course..."), this, [this] { ExportAsc(); });
    exportMenu->addAction(TranslateText("&Picture.."), this, [this] { ExportPicture(); });
    if (heat)
        exportMenu->addAction(TranslateText("To Clipboard"), this, [this] { CopyToClipboard(); });
    QChart* chart = heat ? HeatChart() : MoistureChart();
    menu->addAction(heat ? TranslateText("Heat Properties...") : TranslateText("Moisture Properties..."),
        this, [this, chart] {
            ChartEditorDialog editor(*chart, this);
            if (editor.exec() == QDialog::Accepted)
                editor.Apply();
        });
    return menu;
}

bool TFormCourse::ExportAsc()
{
    const QFileInfo film(m_course.FileName);
    const QString proposed = film.suffix().compare(QStringLiteral("tmp"), Qt::CaseInsensitive) == 0
            || m_course.FileName.isEmpty()
        ? QString()
        : film.path() + QLatin1Char('/') + film.completeBaseName() + QStringLiteral(".asc");
    const QString filter = TranslateText("ASC-File") + QStringLiteral(" (*.asc)");
    const QString name = AskSaveName ? AskSaveName(QString(), proposed, filter)
                                     : QFileDialog::getSaveFileName(this, QString(), proposed, filter);
    if (name.isEmpty())
        return false;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = CourseAscText(m_course);
    return file.write(text) == text.size();
}

bool TFormCourse::ExportPicture()
{
    const QFileInfo film(m_course.FileName);
    const QString proposed = film.path() + QLatin1Char('/') + film.completeBaseName();
    const QString filter = TranslateText("Bitmaps") + QStringLiteral(" (*.bmp)");
    const QString caption = TranslateText("Save Course as ...");
    const QString name = AskSaveName ? AskSaveName(caption, proposed, filter)
                                     : QFileDialog::getSaveFileName(this, caption, proposed, filter);
    if (!name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive))
        return false;
    return grab().toImage().save(name, "BMP");
}

void TFormCourse::CopyToClipboard()
{
    QApplication::clipboard()->setImage(grab().toImage());
}

void TFormCourse::PrintTo(QPrinter& printer)
{
    const QImage image = grab().toImage();
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    QSize size = image.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), image);
}

void ShowCourse(const FilmCourse& course, const TFormCourse::InfoHandler& onInfo, QWidget* parent)
{
    TFormCourse form(course, parent);
    form.OnInfo = onInfo;
    form.exec();
}
