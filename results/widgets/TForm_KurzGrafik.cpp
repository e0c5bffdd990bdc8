// SPDX-License-Identifier: MIT
// The quick-graph panel.
#include "TForm_KurzGrafik.h"

#include "AsciiExport.h"
#include "BoundEdits.h"
#include "DayNumbers.h"
#include "FileRoutines.h"
#include "GlobalSettings.h"
#include "InputPage.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "PdfPrinting.h"
#include "ProgramContext.h"
#include "TErgebniskurzubersicht.h"
#include "TKurzGrafik.h"
#include "TVELMDialog.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsItem>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScatterSeries>
#include <QTime>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>
#include <numbers>

// The points of an isopleth drawn straight onto the plot area, class by class: a year of hours as scatter
// series would be thousands of scene items (half a second to lay out and draw), here it is one item.
class QuickPointLayer : public QGraphicsItem {
public:
    QuickPointLayer(QChart& chart, QValueAxis& x, QValueAxis& y)
        : QGraphicsItem(&chart)
        , m_chart(chart)
        , m_x(x)
        , m_y(y)
    {
        setZValue(20); // over the grid, under the legend
        QObject::connect(&chart, &QChart::plotAreaChanged, [this] { Changed(); });
        QObject::connect(&x, &QValueAxis::rangeChanged, [this] { Changed(); });
        QObject::connect(&y, &QValueAxis::rangeChanged, [this] { Changed(); });
    }
    void SetClasses(std::vector<QuickPointClass> classes)
    {
        m_classes = std::move(classes);
        Changed();
    }
    qsizetype PointCount() const
    {
        qsizetype n = 0;
        for (const QuickPointClass& c : m_classes)
            n += qsizetype(c.points.size());
        return n;
    }
    QRectF boundingRect() const override { return m_chart.plotArea(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF area = m_chart.plotArea();
        const double dx = m_x.max() - m_x.min();
        const double dy = m_y.max() - m_y.min();
        if (m_classes.empty() || !(dx > 0) || !(dy > 0) || area.isEmpty())
            return;
        painter->save();
        painter->setClipRect(area);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        const double sx = area.width() / dx;
        const double sy = area.height() / dy;
        // 4 × 4 px circles without frame.
        for (const QuickPointClass& c : m_classes) {
            painter->setBrush(c.colour);
            for (const QPointF& p : c.points)
                painter->drawEllipse(
                    QPointF(area.left() + (p.x() - m_x.min()) * sx, area.bottom() - (p.y() - m_y.min()) * sy),
                    2.0, 2.0);
        }
        painter->restore();
    }

private:
    void Changed()
    {
        prepareGeometryChange();
        update();
    }

    QChart& m_chart;
    QValueAxis& m_x;
    QValueAxis& m_y;
    std::vector<QuickPointClass> m_classes;
};

namespace {

// The date and the time of day of a date-time as they are written, without a time zone in between (a
// date-time is the run's clock time, which knows no summer time). False outside the years 0..9999.
bool DateAndTime(double dateTime, QDate& date, QTime& time)
{
    int year = 0, month = 0, day = 0;
    double hour = 0;
    if (!DecodeDateTime(dateTime, year, month, day, hour))
        return false;
    date = QDate(year, month, day);
    time = QTime::fromMSecsSinceStartOfDay(int(std::llround(hour * 3600000.0)));
    return date.isValid() && time.isValid();
}

// The chart view: rubber-band zoom with the left button; the other buttons go to the panel.
class QuickChartView : public QChartView {
public:
    QuickChartView(QChart* chart, TForm_KurzGrafik& panel, QWidget* parent)
        : QChartView(chart, parent)
        , m_panel(panel)
    {
        setRubberBand(QChartView::RectangleRubberBand);
        setRenderHint(QPainter::Antialiasing);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        m_panel.ChartMousePress(event->button(), event->globalPosition().toPoint());
        if (event->button() == Qt::LeftButton)
            QChartView::mousePressEvent(event);
        else
            event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_panel.ChartMouseMove();
        QChartView::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            QChartView::mouseReleaseEvent(event);
            m_panel.ChartMouseRelease(event->button(), event->globalPosition().toPoint());
            return;
        }
        // Qt's chart view zooms out on a right click; here a click of another button asks for the popup.
        m_panel.ChartMouseRelease(event->button(), event->globalPosition().toPoint());
        event->accept();
    }
    // The chart editor of the charting pack has no counterpart here: a double click does nothing.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

private:
    TForm_KurzGrafik& m_panel;
};

void ApplyRange(QValueAxis& axis, const QuickAxisRange& range)
{
    for (const AxisBoundChange& change : AxisRangeChanges(axis.min(), range.minimum, range.maximum)) {
        if (change.maximum)
            axis.setMax(change.value);
        else
            axis.setMin(change.value);
    }
    if (range.step > 0 && range.maximum > range.minimum) {
        // A fixed count of ticks from minimum to maximum: dynamic ticks may drop the top label to
        // rounding.
        const double intervals = std::round((range.maximum - range.minimum) / range.step);
        if (intervals >= 1 && intervals <= 50) {
            axis.setTickType(QValueAxis::TicksFixed);
            axis.setTickCount(int(intervals) + 1);
        }
    }
}

} // namespace

TForm_KurzGrafik::TForm_KurzGrafik(QuickGraphModule* module, QWidget* parent)
    : QWidget(parent)
    , m_module(module)
{
    setObjectName(QStringLiteral("Form_KurzGrafik"));
    setWindowFlag(Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* controls = new QHBoxLayout;
    m_humidity = new QGroupBox(TranslateText("Humidity"), this);
    m_humidity->setObjectName(QStringLiteral("rdgHumidityStyle"));
    auto* humidityLayout = new QHBoxLayout(m_humidity);
    m_relative = new QRadioButton(TranslateText("Relative Humidity"), m_humidity);
    m_dewPoint = new QRadioButton(TranslateText("Dew Point"), m_humidity);
    humidityLayout->addWidget(m_relative);
    humidityLayout->addWidget(m_dewPoint);
    m_massPercent = new QCheckBox(TranslateText("Show in [M-%]"), this);
    m_massPercent->setObjectName(QStringLiteral("coxShowMassPercentAxis"));
    m_massPercentAxis = new QCheckBox(TranslateText("Show [M-%] Axis"), this);
    m_massPercentAxis->setObjectName(QStringLiteral("CheckBox1"));
    m_massPercentAxis->setChecked(true);
    controls->addWidget(m_humidity);
    controls->addWidget(m_massPercent);
    controls->addWidget(m_massPercentAxis);
    controls->addStretch();
    layout->addLayout(controls);

    m_chart = new QChart;
    m_defaultRightMargin = m_chart->margins().right();
    m_chart->legend()->setBrush(palette().button());
    // Each legend entry shows its series as drawn: a piece of the line in its pen (the two limit curves of
    // the isopleth are both grey and differ only in their dashes), a dot for the points.
    m_chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    m_left = new QValueAxis(m_chart);
    m_right = new QValueAxis(m_chart);
    m_time = new QCategoryAxis(m_chart);
    m_time->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Dates with times do not fit side by side at the label steps; slanted they do.
    m_time->setLabelsAngle(-45);
    m_time->setTruncateLabels(false);
    m_right->setLabelFormat(QStringLiteral("%g"));
    m_temperature = new QValueAxis(m_chart);
    m_chart->addAxis(m_left, Qt::AlignLeft);
    m_chart->addAxis(m_right, Qt::AlignRight);
    m_chart->addAxis(m_time, Qt::AlignBottom);
    m_chart->addAxis(m_temperature, Qt::AlignBottom);
    m_points = new QuickPointLayer(*m_chart, *m_temperature, *m_left);
    m_view = new QuickChartView(m_chart, *this, this);
    m_view->setObjectName(QStringLiteral("crt"));
    layout->addWidget(m_view, 1);

    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("Memo1"));
    m_note->setReadOnly(true);
    m_note->setPlainText(
        TranslateText("Note: As the exterior surface can be exposed to rough environmental conditions")
        + u'\n' + TranslateText("(frost, solar radiation and resulting high temperatures etc.), the") + u'\n'
        + TranslateText("biohygrothermal model (LIM BI, LIM BII) may be of limited applicability."));
    m_note->setMaximumHeight(m_note->fontMetrics().lineSpacing() * 4 + 8);
    layout->addWidget(m_note);

    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    PreparePrinter(*m_printer);
    m_printer->setPageOrientation(QPageLayout::Landscape);
    m_popup = new QMenu(this);
    m_popup->addAction(TranslateText("Zoom Back"), this, [this] {
        m_chart->zoomReset();
        SetTimeLabels();
        UpdateRightAxis();
    });
    m_popup->addAction(TranslateText("&Print..."), this, [this] { PrintChart(); });
    m_popup->addAction(TranslateText("Print to PDF..."), this, [this] { PrintChartToPdf(); });
    QMenu* exportMenu = m_popup->addMenu(TranslateText("Export"));
    exportMenu->addAction(TranslateText("ASC-File..."), this, [this] { AskAscFile(); });
    exportMenu->addAction(TranslateText("Picture..."), this, [this] { AskPictureFile(); });
    exportMenu->addAction(TranslateText("To Clipboard"), this, [this] { CopyToClipboard(); });
    m_markerAction = m_popup->addAction(TranslateText("Marker..."), this, [this] { AskMarker(); });
    connect(this, &TForm_KurzGrafik::PopupRequested, m_popup, [this](QPoint at) { m_popup->popup(at); });

    const QuickPlotSettings settings = Settings();
    (settings.humidityStyle == 1 ? m_dewPoint : m_relative)->setChecked(true);
    m_massPercent->setChecked(settings.massPercent);

    connect(m_relative, &QRadioButton::toggled, this, [this](bool on) {
        (m_module ? m_module->humidityStyle : m_localHumidityStyle) = on ? 0 : 1;
        Draw();
    });
    connect(m_massPercent, &QCheckBox::toggled, this, [this](bool on) {
        (m_module ? m_module->massPercent : m_localMassPercent) = on;
        Draw();
    });
    connect(m_massPercentAxis, &QCheckBox::toggled, this, [this](bool on) {
        m_right->setVisible(on && m_plot.kind == kQuickLayerWaterContent);
        UndoZoom();
    });
    for (QValueAxis* axis : { m_left, static_cast<QValueAxis*>(m_time), m_temperature }) {
        connect(axis, &QValueAxis::rangeChanged, this, [this] {
            if (m_drawing)
                return;
            SetTimeLabels();
            UpdateRightAxis();
        });
    }
    if (m_module) {
        m_module->graphsReleased = [this](TErgebniskurzubersicht& overview, bool all) {
            if (m_graph && &m_graph->Owner() == &overview
                && (all || m_graph->Kind() != kQuickTotalWaterContent))
                SetGraph(nullptr);
        };
    }
    SetGraph(nullptr);
}

TForm_KurzGrafik::~TForm_KurzGrafik()
{
    if (m_module)
        m_module->graphsReleased = nullptr;
}

QuickPlotSettings TForm_KurzGrafik::Settings() const
{
    QuickPlotSettings settings;
    settings.humidityStyle = m_module ? m_module->humidityStyle : m_localHumidityStyle;
    const bool massPercent = m_module ? m_module->massPercent : m_localMassPercent;
    settings.massPercent = massPercent && m_graph && m_graph->Kind() == kQuickLayerWaterContent;
    settings.superUser = m_module && m_module->superUser;
    settings.showMassPercentAxis = m_massPercentAxis->isChecked();
    return settings;
}

void TForm_KurzGrafik::SetGraph(TKurzGrafik* graph)
{
    m_graph = graph;
    m_view->setVisible(false);
    const int kind = graph ? graph->Kind() : -1;
    m_humidity->setVisible(kind == kQuickMonitorConditions);
    m_massPercent->setVisible(kind == kQuickLayerWaterContent);
    m_massPercentAxis->setVisible(kind == kQuickLayerWaterContent);
    m_markerAction->setVisible(kind == kQuickLayerWaterContent);
    Draw();
    m_view->setVisible(true);
}

void TForm_KurzGrafik::Draw()
{
    m_drawing = true;
    m_chart->removeAllSeries();
    m_plot = m_graph ? BuildQuickPlot(*m_graph, Settings()) : QuickPlot();
    SetTimeOrigin();
    Fill();
    m_drawing = false;
    UndoZoom();
}

void TForm_KurzGrafik::Fill()
{
    m_points->SetClasses({});
    m_chart->setTitle(m_plot.title);
    m_left->setTitleText(m_plot.leftTitle);
    m_right->setTitleText(m_plot.rightTitle);
    m_temperature->setTitleText(m_plot.bottomTitle);
    m_time->setVisible(m_plot.dateTimeX);
    m_temperature->setVisible(!m_plot.dateTimeX);
    for (const QuickSeries& s : m_plot.series) {
        if (s.scatter) {
            // One colour per point, set point by point, redrew the whole series each time (minutes for a
            // year of hours): the points are drawn by the layer in a few classes of one colour; an empty
            // series keeps the name and the axes for the zoom.
            auto* scatter = new QScatterSeries;
            scatter->setName(s.title);
            AddSeries(scatter, s);
            m_points->SetClasses(QuickPointClasses(s, kQuickScatterClasses));
            continue;
        }
        auto* line = new QLineSeries;
        QPen pen(s.colour, s.width, s.style);
        // Dashes short enough that the legend's piece of line shows a gap as well.
        if (s.style == Qt::DashLine)
            pen.setDashPattern({ 2.5, 1.5 });
        line->setPen(pen);
        line->setName(s.title);
        QList<QPointF> points(s.points.begin(), s.points.end());
        if (m_plot.dateTimeX)
            for (QPointF& p : points)
                p.setX(TimePosition(p.x()));
        line->replace(points);
        AddSeries(line, s);
    }
    m_chart->legend()->setVisible(m_plot.legendVisible);
    m_chart->legend()->setAlignment(m_plot.kind == kQuickLayerWaterContent ? Qt::AlignTop : Qt::AlignRight);
    const bool right = m_plot.kind == kQuickLayerWaterContent
        ? m_plot.rightAxisVisible && m_massPercentAxis->isChecked()
        : m_plot.rightAxisVisible;
    m_right->setVisible(right);
    if (m_plot.kind != kQuickLayerWaterContent)
        m_right->setLabelFormat(QStringLiteral("%g"));
    if (!m_plot.series.empty()) {
        m_note->setVisible(false);
        CurrentProgramContext().helpContextId = HelpContextId;
    }
}

void TForm_KurzGrafik::AddSeries(QXYSeries* series, const QuickSeries& s)
{
    m_chart->addSeries(series);
    series->attachAxis(m_plot.dateTimeX ? static_cast<QAbstractAxis*>(m_time) : m_temperature);
    series->attachAxis(s.rightAxis ? m_right : m_left);
    for (QLegendMarker* marker : m_chart->legend()->markers(series))
        marker->setVisible(s.inLegend);
}

qsizetype TForm_KurzGrafik::DrawnScatterPoints() const
{
    return m_points->PointCount();
}

void TForm_KurzGrafik::UndoZoom()
{
    m_drawing = true;
    m_chart->zoomReset();
    ApplyRange(*m_left, m_plot.left);
    double low = 0;
    double high = 1;
    bool any = false;
    for (const QuickSeries& s : m_plot.series) {
        for (const QPointF& p : s.points) {
            const double x = m_plot.dateTimeX ? TimePosition(p.x()) : p.x();
            low = any ? std::min(low, x) : x;
            high = any ? std::max(high, x) : x;
            any = true;
        }
    }
    if (!any || high <= low)
        high = low + 1;
    if (m_plot.dateTimeX) {
        m_time->setRange(low, high);
    } else {
        ApplyRange(*m_temperature, ScaleQuickGraphAxis(low, high));
    }
    if (m_plot.right)
        ApplyRange(*m_right, *m_plot.right);
    m_drawing = false;
    SetTimeLabels();
    UpdateRightAxis();
}

void TForm_KurzGrafik::ZoomTo(const QRectF& valueRect)
{
    QAbstractSeries* first = m_chart->series().isEmpty() ? nullptr : m_chart->series().front();
    if (!first)
        return;
    double left = valueRect.left();
    double right = valueRect.right();
    if (m_plot.dateTimeX) {
        left = TimePosition(left);
        right = TimePosition(right);
    }
    const QPointF topLeft = m_chart->mapToPosition(QPointF(left, valueRect.bottom()), first);
    const QPointF bottomRight = m_chart->mapToPosition(QPointF(right, valueRect.top()), first);
    m_chart->zoomIn(QRectF(topLeft, bottomRight).normalized());
}

void TForm_KurzGrafik::SetTimeLabels()
{
    const QStringList old = m_time->categoriesLabels();
    for (const QString& label : old)
        m_time->remove(label);
    if (!m_plot.dateTimeX || m_plot.series.empty())
        return;
    const double low = m_time->min();
    const double high = m_time->max();
    const TimeLabelStep step = TimeLabelsForSpan(high - low);
    const QLocale system = QLocale::system();
    m_time->setStartValue(low);
    // Labels on whole multiples of the step, so that they stay put while the view is scrolled; each names
    // the date (and time) of its place on the run's clock.
    for (double v = std::ceil(low / step.stepDays - 1e-9) * step.stepDays; v <= high + 1e-9;
         v += step.stepDays) {
        QDate date;
        QTime time;
        if (!DateAndTime(PositionDateTime(v), date, time))
            continue;
        QString label;
        if (step.yearOnly)
            label = QString::number(date.year());
        else if (step.withTime)
            label = system.toString(date, QLocale::ShortFormat) + u' '
                + system.toString(time, QLocale::ShortFormat);
        else
            label = system.toString(date, QLocale::ShortFormat);
        if (!m_time->categoriesLabels().contains(label))
            m_time->append(label, v);
    }
    // A slanted label reaches past its tick by half its turned width; the last one stands at the plot's
    // right end, so the chart keeps that much room on its right instead of cutting it.
    const QFontMetrics metrics(m_time->labelsFont());
    int widest = 0;
    for (const QString& label : m_time->categoriesLabels())
        widest = std::max(widest, metrics.horizontalAdvance(label));
    const int reach = int(std::ceil((widest + metrics.height()) * (std::numbers::sqrt2 / 4))) + 4;
    QMargins margins = m_chart->margins();
    margins.setRight(std::max(m_defaultRightMargin, reach));
    m_chart->setMargins(margins);
}

void TForm_KurzGrafik::SetTimeOrigin()
{
    m_timeOriginDay = -1;
    if (!m_plot.dateTimeX)
        return;
    bool any = false;
    for (const QuickSeries& s : m_plot.series)
        for (const QPointF& p : s.points) {
            m_timeOrigin = any ? std::min(m_timeOrigin, p.x()) : p.x();
            any = true;
        }
    if (any)
        m_timeOriginDay = DateTimeToJulianValue(m_timeOrigin);
}

double TForm_KurzGrafik::TimePosition(double dateTime) const
{
    const long double day = m_timeOriginDay < 0 ? -1 : DateTimeToJulianValue(dateTime);
    if (day < 0)
        return dateTime;
    const double position = m_timeOrigin + double(day - m_timeOriginDay);
    // From 1900 on a date-time counts the days straight on, so the two differ by whole days (the 29
    // Februaries passed since the origin): kept whole, a plot without them stands at its date-times to the
    // last bit.
    if (dateTime >= 0 && m_timeOrigin >= 0)
        return dateTime + std::round(position - dateTime);
    return position;
}

double TForm_KurzGrafik::PositionDateTime(double position) const
{
    if (m_timeOriginDay < 0)
        return position;
    const long double day = m_timeOriginDay + (position - m_timeOrigin);
    // Day numbers of the years 0..9999 only; outside them the place is taken for a date-time.
    if (!(day >= 0 && day < 365.0L * 10000))
        return position;
    const double dateTime = JulianToDateTime(day);
    if (dateTime >= 0 && position >= 0)
        return position + std::round(dateTime - position);
    return dateTime;
}

void TForm_KurzGrafik::UpdateRightAxis()
{
    if (m_plot.kind != kQuickLayerWaterContent || m_plot.series.empty())
        return;
    const double step
        = m_left->tickCount() > 1 ? (m_left->max() - m_left->min()) / (m_left->tickCount() - 1) : 0;
    const QuickAxisRange left { m_left->min(), m_left->max(), step };
    const QuickAxisRange right = MassPercentAxisRange(left, m_plot.massPercent, m_plot.density);
    m_drawing = true;
    ApplyRange(*m_right, right);
    // Value format by the width of the range.
    const double width = right.maximum - right.minimum;
    m_right->setLabelFormat(width < 0.05 ? QStringLiteral("%.4f")
            : width < 0.5                ? QStringLiteral("%.3f")
                                         : QStringLiteral("%.2f"));
    m_drawing = false;
}

bool TForm_KurzGrafik::SetMarkerText(const QString& text)
{
    if (!m_graph || !m_graph->SetMarker(text))
        return false;
    Draw();
    return true;
}

void TForm_KurzGrafik::AskMarker()
{
    if (!m_graph)
        return;
    // The marker's water content in a number field of its range (ParseMarker's), which refuses what no
    // number of it holds as it is typed; OK takes a number of the range and refuses any other text with a
    // word, the dialog left open for its user to mend it and the marker kept.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("MarkerDialog"));
    dialog.setWindowTitle(TranslateText("Edit Marker"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(TranslateText("Additional line at [M-%]"), &dialog);
    auto* edit = new tedit_typ(&dialog);
    edit->setObjectName(QStringLiteral("MarkerEdit"));
    edit->SetRange(ckFloat, kMarkerMinimum, kMarkerMaximum);
    edit->SetTextValue(m_graph->MarkerText);
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const QString text = edit->text().trimmed();
        if (!SetMarkerText(text)) {
            ShowMessageBox(&dialog,
                TranslateFormat(QStringLiteral("\"%s\" is not a number from %s to %s."), text,
                    QString::number(kMarkerMinimum, 'g', 6), QString::number(kMarkerMaximum, 'g', 6)),
                TranslateText("Error"), MessageStyle::IconError | MessageStyle::Ok);
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
            return;
        }
        dialog.accept();
    });
    edit->selectAll();
    dialog.exec();
}

bool TForm_KurzGrafik::ExportAsc(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes
        = QuickAscText(m_plot, exportFormat ? exportFormat() : ExportFormat(), SystemDecimalSeparator())
              .toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}

QImage TForm_KurzGrafik::ChartImage()
{
    const QBrush background = m_chart->backgroundBrush();
    const QBrush legend = m_chart->legend()->brush();
    m_chart->setBackgroundBrush(Qt::white);
    m_chart->legend()->setBrush(Qt::white);
    QImage image(m_view->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        m_view->render(&painter);
    }
    m_chart->setBackgroundBrush(background);
    m_chart->legend()->setBrush(legend);
    return image;
}

bool TForm_KurzGrafik::SavePicture(const QString& fileName)
{
    if (fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        QPdfWriter writer(fileName);
        writer.setPageOrientation(QPageLayout::Landscape);
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        const QImage image = ChartImage();
        const QRect page = painter.viewport();
        const QSize fitted = image.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(page.topLeft(), fitted), image);
        return painter.end();
    }
    return ChartImage().save(fileName, "BMP");
}

void TForm_KurzGrafik::CopyToClipboard()
{
    QApplication::clipboard()->setImage(ChartImage());
}

void TForm_KurzGrafik::PrintChart()
{
    if (!PrinterInstalled()) {
        ShowMessageBox(this, TranslateText("No printer installed."), TranslateText("Information"),
            MessageStyle::IconInformation | MessageStyle::Ok);
        return;
    }
    QPrintDialog dialog(m_printer.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintChartTo(*m_printer);
}

void TForm_KurzGrafik::PrintChartToPdf()
{
    const QString fileName = AskPdfFileName(this, TranslateText("Print to PDF"));
    if (fileName.isEmpty())
        return;
    if (!PrintToPdf(fileName))
        ShowMessageBox(this, CannotCreateFileMessage(fileName), TranslateText("Error"),
            MessageStyle::IconError | MessageStyle::Ok);
}

bool TForm_KurzGrafik::PrintToPdf(const QString& fileName)
{
    DirectToPdf(*m_printer, fileName);
    const bool ok = PrintChartTo(*m_printer);
    DirectToPaper(*m_printer);
    return ok;
}

bool TForm_KurzGrafik::PrintChartTo(QPrinter& printer)
{
    const QImage image = ChartImage();
    const QString status = PrintStatusLine();
    return PrintPages(printer, 1, [&](QPainter& painter, const QRect& page, int) {
        // The footer (the print status line) appears only on paper.
        const int footer = painter.fontMetrics().height() * 2;
        const QSize fitted = image.size().scaled(page.size() - QSize(0, footer), Qt::KeepAspectRatio);
        painter.drawImage(QRect(page.topLeft(), fitted), image);
        painter.drawText(
            QRect(page.left(), page.bottom() - footer, page.width(), footer), Qt::AlignCenter, status);
    });
}

void TForm_KurzGrafik::AskAscFile()
{
    QString proposal = CurrentProgramContext().projectFileName;
    if (!proposal.isEmpty())
        proposal = QFileInfo(proposal).path() + u'/' + QFileInfo(proposal).completeBaseName()
            + QStringLiteral(".asc");
    const QString name = QFileDialog::getSaveFileName(this, QString(), proposal, QStringLiteral("(*.asc)"));
    if (!name.isEmpty() && !ExportAsc(name))
        ShowMessageBox(this, CannotCreateFileMessage(name), TranslateText("Error"),
            MessageStyle::IconError | MessageStyle::Ok);
}

void TForm_KurzGrafik::AskPictureFile()
{
    QString filter;
    const QString name = QFileDialog::getSaveFileName(
        this, QString(), QString(), QStringLiteral("Bitmaps (*.bmp);;PDF (*.pdf)"), &filter);
    if (name.isEmpty())
        return;
    QString target = name;
    const QString extension
        = filter.startsWith(QStringLiteral("PDF")) ? QStringLiteral(".pdf") : QStringLiteral(".bmp");
    if (!target.endsWith(extension, Qt::CaseInsensitive))
        target += extension;
    if (!SavePicture(target))
        ShowMessageBox(this, CannotCreateFileMessage(target), TranslateText("Error"),
            MessageStyle::IconError | MessageStyle::Ok);
}

void TForm_KurzGrafik::ChartMousePress(Qt::MouseButton button, QPoint)
{
    m_pressed = true;
    m_moved = false;
    m_pressButton = button;
}

void TForm_KurzGrafik::ChartMouseMove()
{
    if (m_pressed)
        m_moved = true;
}

bool TForm_KurzGrafik::ChartMouseRelease(Qt::MouseButton button, QPoint position)
{
    const bool popup = m_pressed && !m_moved && button == m_pressButton && button != Qt::LeftButton;
    m_pressed = false;
    if (popup)
        emit PopupRequested(position);
    return popup;
}

void ShowQuickGraph(TKurzGrafik& graph, TForm_KurzGrafik& panel)
{
    ProgramContext& context = CurrentProgramContext();
    if (context.currentInputPage)
        context.currentInputPage->Hide();
    context.currentInputPage = nullptr;
    panel.SetGraph(&graph);
    panel.show();
    panel.raise();
}
