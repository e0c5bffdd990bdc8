// SPDX-License-Identifier: MIT
// Main window of the U-value tool.
#include "TFormMainCalvane.h"

#include "CalvaneDialogs.h"
#include "CaseFile.h"
#include "ChartEditor.h"
#include "ColorTools.h"
#include "DayNumbers.h"
#include "FieldKind.h"
#include "FileRoutines.h"
#include "GuideViewer.h"
#include "MessageHost.h"
#include "MonthlyValues.h"
#include "PdfPrinting.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QScatterSeries>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int CaseRole = Qt::UserRole + 1; // the case entry's address on its tree item
constexpr int ColourRole = Qt::UserRole + 2; // the case colour (Windows colour value)

// Case nodes: the highlight, the text 20 pixels in, and a small box in the case colour before it. A name
// wider than the tree ends in "…" and shows whole as the node's tooltip.
class CaseItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QRect TextRect(const QStyleOptionViewItem& option) { return option.rect.adjusted(20, 0, 0, 0); }
    static QString ShownText(const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        return option.fontMetrics.elidedText(
            index.data(Qt::DisplayRole).toString(), Qt::ElideRight, std::max(TextRect(option).width(), 0));
    }
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override
    {
        if (event->type() == QEvent::ToolTip && index.parent().isValid()) {
            const QString name = index.data(Qt::DisplayRole).toString();
            if (ShownText(option, index) != name) {
                QToolTip::showText(event->globalPos(), name, view->viewport(), option.rect);
                return true;
            }
            QToolTip::hideText();
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!index.parent().isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(option.rect, option.palette.highlight());
        const QRect textRect = TextRect(option);
        const QVariant colour = index.data(ColourRole);
        if (colour.isValid()) {
            const QRect box(
                textRect.left() - 11, option.rect.top() + 5, 8, std::max(option.rect.height() - 10, 2));
            painter->fillRect(box, ColorToQColor(colour.toUInt()));
            painter->setPen(option.palette.text().color());
            painter->drawRect(box);
        }
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, ShownText(option, index));
        painter->restore();
    }
    // A case's name is a free text: any text is taken as it stands.
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor != nullptr)
            MarkFieldKind(editor, PlainFieldKind::FreeText);
        return editor;
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(size.width() + 20);
        size.setHeight(std::max(size.height(), 18));
        return size;
    }
};

// The time axis labels the months where their points stand: a label "MMM.yyyy" on the 15th of each month
// within the axis's range, under the monthly point of that month. Where the plot is too narrow for every
// month's label, every second, third, ... month is labelled, with a line's height between the labels.
void FitMonthLabels(QCategoryAxis& axis, const QLocale& locale, double plotWidth)
{
    const double from = axis.min();
    const double to = axis.max();
    std::vector<std::pair<double, QString>> months;
    QDate month = QDateTime::fromMSecsSinceEpoch(qint64(from)).date();
    month = QDate(month.year(), month.month(), 1);
    for (int guard = 0; guard < 1200 && double(QDateTime(month, QTime(0, 0)).toMSecsSinceEpoch()) <= to;
         ++guard, month = month.addMonths(1)) {
        const QDateTime middle(QDate(month.year(), month.month(), 15), QTime(0, 0));
        const double at = double(middle.toMSecsSinceEpoch());
        if (at >= from && at <= to)
            months.emplace_back(at, locale.toString(middle, QStringLiteral("MMM.yyyy")));
    }
    const QFontMetrics metrics(axis.labelsFont());
    int widest = 0;
    for (const auto& m : months)
        widest = std::max(widest, metrics.horizontalAdvance(m.second));
    const double needed = widest + metrics.height(); // [px] from one label's middle to the next
    const double perMonth = to > from ? plotWidth * (30.44 * 86400000.0) / (to - from) : plotWidth;
    // The chart gives each label the axis's width shared out among the labels and the start (less a
    // padding on either side) and shortens a wider one with "...": that room must hold the widest label.
    constexpr double labelPadding = 8; // [px] on either side, a little more than the chart's own
    std::size_t stride = 1;
    while (stride < months.size()) {
        const std::size_t count = (months.size() + stride - 1) / stride;
        if (double(stride) * perMonth >= needed
            && plotWidth / double(count + 1) - 2 * labelPadding >= widest + 2)
            break;
        ++stride;
    }
    QStringList labels;
    std::vector<double> ends;
    for (std::size_t i = 0; i < months.size(); i += stride) {
        labels << months[i].second;
        ends.push_back(months[i].first);
    }
    bool same = axis.categoriesLabels() == labels && axis.startValue() == from;
    for (qsizetype i = 0; same && i < labels.size(); ++i)
        same = axis.endValue(labels[i]) == ends[std::size_t(i)];
    if (same)
        return;
    for (const QString& label : axis.categoriesLabels())
        axis.remove(label);
    axis.setStartValue(from);
    for (qsizetype i = 0; i < labels.size(); ++i)
        axis.append(labels[i], ends[std::size_t(i)]);
}

void FitMonthLabels(QChart& chart)
{
    if (auto* x = qobject_cast<QCategoryAxis*>(chart.axes(Qt::Horizontal).value(0)))
        FitMonthLabels(*x, chart.locale(), chart.plotArea().width());
}

// The chart's time range: from the first of the first date's month to the first of the month after the
// last date's, so that the monthly points (on the 15th) stand inside the frame, half a month from it.
std::pair<double, double> MonthRange(double first, double last)
{
    int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    double h = 0;
    if (!DecodeDateTime(first, y1, m1, d1, h) || !DecodeDateTime(last, y2, m2, d2, h))
        return { first, last };
    return { EncodeDateTime(y1, m1, 1), EncodeDateTime(m2 == 12 ? y2 + 1 : y2, m2 == 12 ? 1 : m2 + 1, 1) };
}

// The radius of the monthly points [px]; the value axis keeps them whole inside the frame.
constexpr int kPointSize = 9;
constexpr int kAllCasesPointSize = 8;

constexpr char CaseTitleProperty[] = "caseTitle"; // the case name an active chart shows as its title

// The chart's case name as its title, broken into lines at blanks to the chart's width (the chart itself
// would cut a long title with "..."); the chart reads its title as HTML, so each line is escaped.
void FitCaseTitle(QChart& chart)
{
    const QString name = chart.property(CaseTitleProperty).toString();
    const QFontMetrics metrics(chart.titleFont());
    const double room = chart.size().width() - chart.margins().left() - chart.margins().right()
        - 2 * metrics.averageCharWidth();
    QStringList lines;
    QString line;
    for (const QString& word : name.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > room) {
            lines << line.toHtmlEscaped();
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line.toHtmlEscaped();
    const QString title = lines.join(QStringLiteral("<br>"));
    if (chart.title() != title)
        chart.setTitle(title);
}

void SetCaseTitle(QChart& chart, const QString& caseName)
{
    chart.setProperty(CaseTitleProperty, caseName);
    FitCaseTitle(chart);
}

// Fits a value axis to the points of the chart's visible series, with a margin.
void FitValueAxis(QChart* chart)
{
    auto* axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    if (!axis)
        return;
    double low = INFINITY;
    double high = -INFINITY;
    for (QAbstractSeries* s : chart->series()) {
        auto* xy = qobject_cast<QXYSeries*>(s);
        if (!xy || !xy->isVisible())
            continue;
        for (const QPointF& p : xy->points()) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    }
    if (!std::isfinite(low)) {
        axis->setRange(0, 1);
        return;
    }
    const double margin = high > low ? 0.05 * (high - low) : std::max(0.05 * std::abs(high), 0.1);
    axis->setRange(std::min(0.0, low - margin), high + margin);
    axis->applyNiceNumbers();
    // A point drawn on the frame is cut in half: the range grows by a tick's step at either end until
    // the highest and the lowest point stand a point's size inside the frame.
    const double plotHeight = chart->plotArea().height() > 20 ? chart->plotArea().height() : 200;
    const double room = kPointSize / 2.0 + 2; // [px]
    for (int i = 0; i < 4; ++i) {
        const double span = axis->max() - axis->min();
        if (!(span > 0))
            break;
        const double step = span / std::max(axis->tickCount() - 1, 1);
        const bool top = (axis->max() - high) / span * plotHeight < room;
        const bool bottom = (low - axis->min()) / span * plotHeight < room;
        if (!top && !bottom)
            break;
        axis->setTickCount(axis->tickCount() + int(top) + int(bottom));
        axis->setRange(axis->min() - (bottom ? step : 0), axis->max() + (top ? step : 0));
    }
}

QString HintText(const QPointF& point)
{
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(qint64(point.x()));
    return QLocale::c().toString(when, QStringLiteral("MMM yyyy")) + QStringLiteral("\r\n")
        + FormatGeneral(point.y(), 4, 0);
}

} // namespace

double ChartTime(double dateTime)
{
    int year = 0;
    int month = 0;
    int day = 0;
    double hour = 0;
    if (!DecodeDateTime(dateTime, year, month, day, hour))
        return 0;
    const QDateTime local(QDate(year, month, day), QTime(0, 0).addMSecs(int(std::lround(hour * 3600000.0))));
    return double(local.toMSecsSinceEpoch());
}

namespace {

// The Help button's picture, drawn here: a question mark in a blue disc. The style's standard help
// picture is, under some themes, a red cross that reads as "close".
QIcon HelpIcon()
{
    QIcon icon;
    for (const int side : { 16, 24, 32, 48 }) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 100, 200));
        painter.drawEllipse(QRectF(0.5, 0.5, side - 1.0, side - 1.0));
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(side * 3 / 4);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QStringLiteral("?"));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The points of a curve on the chart's time axis, handed to a series in one call: a series redraws after
// every change.
QList<QPointF> ChartPoints(const TRealKurve& curve)
{
    QList<QPointF> points;
    points.reserve(curve.Count());
    for (const TRPoint& p : curve.Points())
        points.append(QPointF(ChartTime(p.X), p.Y));
    return points;
}

} // namespace

double DateTimeOfChart(double chartTime)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(qint64(chartTime));
    const QDate d = local.date();
    return EncodeDateTime(d.year(), d.month(), d.day(), local.time().msecsSinceStartOfDay() / 3600000.0);
}

TFormMainCalvane::TFormMainCalvane(CalvanePaths paths, QWidget* parent)
    : QMainWindow(parent)
    , m_paths(std::move(paths))
{
    setObjectName(QStringLiteral("TFormMainCalvane"));
    // The host's language: 0 is German (its language file, if installed, and the German guide), others
    // English.
    m_helpFile = QDir(m_paths.programFolder).filePath(QStringLiteral("Calvane_en.html"));
    QString refused;
    const std::optional<int> languageId = ReadHostLanguageId(m_paths.hostOptionsFile, &refused);
    // The host's file stays as it is; the tool starts in English and says why.
    if (!refused.isEmpty()) {
        std::fprintf(stderr, "Calvane: VELM's options file is not read: %s\n", qPrintable(refused));
        // And where the tool shows its messages: in a box as the start goes on, as VELM says it.
        const QString text = TranslateText(QStringLiteral("VELM's options file is not read:")) + u'\n'
            + refused + u'\n'
            + TranslateText(QStringLiteral("Calvane starts in English and keeps the file as it is."));
        QTimer::singleShot(0, this, [this, text] {
            ShowMessageBox(this, text, TranslateText(QStringLiteral("Warning")),
                MessageStyle::Ok | MessageStyle::IconWarning);
        });
    }
    if (languageId && *languageId == 0) {
        const QString german = QDir(m_paths.programFolder).filePath(QStringLiteral("calvane.ger"));
        if (QFileInfo::exists(german))
            SetLanguageFile(german);
        m_helpFile = QDir(m_paths.programFolder).filePath(QStringLiteral("Calvane_de.html"));
    }
    // Until a file is opened, the open dialog starts in the folder of the cases received from VELM.
    m_openFolder = m_paths.caseFolder;
    BuildWindow();
    setAcceptDrops(true);
}

TFormMainCalvane::~TFormMainCalvane()
{
    // The tree outlives this object's members while the base class deletes the children: no more signals.
    m_tree->blockSignals(true);
}

void TFormMainCalvane::BuildWindow()
{
    setWindowTitle(TranslateText("Calvane") + QLatin1Char(' ') + QApplication::applicationVersion());
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);

    // Top panel with the commands; their captions are their hints.
    auto* top = new QWidget(central);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    struct Button {
        const char* name;
        const char* caption;
        QStyle::StandardPixmap icon;
        std::function<void()> action;
    };
    const Button buttons[] = {
        { "btbOpen", "Open XML File", QStyle::SP_DialogOpenButton,
            [this] {
                const QString file = QFileDialog::getOpenFileName(this, TranslateText("Open XML File"),
                    m_openFolder, TranslateText("Calvane Data (*.xml)"));
                if (file.isEmpty())
                    return;
                LoadCaseFile(file);
                m_tree->setFocus();
                CalculateSelected();
            } },
        { "btbCalc", "Calculate Results", QStyle::SP_BrowserReload, [this] { CalculateSelected(); } },
        { "btbDelCase", "Delete Case", QStyle::SP_TrashIcon, [this] { DeleteSelectedCase(); } },
        { "btbExportASC", "Copy ASC-Results to Clipboard", QStyle::SP_FileDialogDetailedView,
            [this] { CopyResults(); } },
        { "btbExportPIC", "Copy Image to Clipboard", QStyle::SP_DesktopIcon, [this] { CopyImage(); } },
        // The picture of the clipboard copy on a page of a PDF file; needs no printer.
        { "btbPrintPDF", "Print to PDF...", QStyle::SP_DialogSaveButton,
            [this] {
                if (m_busy != Idle)
                    return;
                const QString fileName = AskPdfFileName(this, TranslateText("Print to PDF"));
                if (fileName.isEmpty())
                    return;
                SetBusy(Exporting);
                const QImage image = ComposedImage();
                QPrinter printer(QPrinter::HighResolution);
                printer.setPageOrientation(
                    image.width() > image.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
                printer.setDocName(QStringLiteral("Calvane"));
                DirectToPdf(printer, fileName);
                const bool ok = PrintPages(printer, 1, [&](QPainter& painter, const QRect& page, int) {
                    const QSize fitted = image.size().scaled(page.size(), Qt::KeepAspectRatio);
                    painter.drawImage(QRect(page.topLeft(), fitted), image);
                });
                SetBusy(Idle);
                if (!ok)
                    ShowMessageBox(this, CannotCreateFileMessage(fileName), TranslateText("Error"),
                        MessageStyle::Ok | MessageStyle::IconError);
            } },
        { "btbOptions", "Edit Calculation Options", QStyle::SP_FileDialogInfoView,
            [this] { EditCalculationOptions(); } },
        { "btbHelp", "Help", QStyle::SP_DialogHelpButton, [this] { OpenHelp(1); } },
    };
    for (const Button& b : buttons) {
        auto* button = new QToolButton(top);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(b.icon == QStyle::SP_DialogHelpButton ? HelpIcon() : style()->standardIcon(b.icon));
        button->setIconSize(QSize(24, 24));
        button->setToolTip(TranslateText(b.caption));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, b.action);
        topLayout->addWidget(button);
    }
    topLayout->addStretch(1);
    layout->addWidget(top);

    auto* split = new QSplitter(Qt::Horizontal, central);
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(QStringLiteral("trvProjekt"));
    m_tree->setHeaderHidden(true);
    m_tree->setItemDelegate(new CaseItemDelegate(m_tree));
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked);
    m_root = new QTreeWidgetItem(m_tree, QStringList { TranslateText("Cases") });
    m_root->setFlags(Qt::ItemIsEnabled);
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
            // Only cases can be selected, and only while idle.
            if (current && (current->parent() != m_root || m_busy != Idle)) {
                QSignalBlocker block(m_tree);
                m_tree->setCurrentItem(previous && previous->parent() == m_root ? previous : nullptr);
                if (previous)
                    previous->setSelected(previous->parent() == m_root);
                return;
            }
            ShowSelectedCase();
        });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        const int index = IndexOfItem(item);
        if (index < 0)
            return;
        CaseEntry& entry = *m_cases[size_t(index)];
        QString name = item->text(0);
        if (!entry.data->IsCurrent && name.startsWith(QLatin1Char('*')))
            name.remove(0, 1);
        if (name == entry.data->CaseName)
            return;
        entry.data->CaseName = name;
        if (index == SelectedCase())
            ShowSelectedCase();
    });

    m_pages = new QTabWidget(split);
    m_pages->setObjectName(QStringLiteral("pgc"));
    m_activeR = MakeChart(QStringLiteral("crtActiveR"), true, TranslateText("R-Value [m²K/W]"));
    m_allR = MakeChart(QStringLiteral("crtAllR"), false, TranslateText("R-Value [m²K/W]"));
    m_activeU = MakeChart(QStringLiteral("crtActiveU"), true, TranslateText("U-Value [W/m²K]"));
    m_allU = MakeChart(QStringLiteral("crtAllU"), false, TranslateText("U-Value [W/m²K]"));
    m_splitR = new QSplitter(Qt::Vertical);
    m_splitR->addWidget(m_activeR);
    m_splitR->addWidget(m_allR);
    m_splitU = new QSplitter(Qt::Vertical);
    m_splitU->addWidget(m_activeU);
    m_splitU->addWidget(m_allU);
    // Moving the R page's splitter gives the U page's active chart the same height.
    connect(m_splitR, &QSplitter::splitterMoved, this, [this] { m_splitU->setSizes(m_splitR->sizes()); });
    connect(m_splitU, &QSplitter::splitterMoved, this, [this] { m_splitR->setSizes(m_splitU->sizes()); });

    auto* uPage = new QWidget;
    auto* uLayout = new QHBoxLayout(uPage);
    uLayout->setContentsMargins(0, 0, 0, 0);
    uLayout->addWidget(m_splitU, 1);
    m_lightPanel = new QWidget(uPage);
    m_lightPanel->setObjectName(QStringLiteral("pnlLight"));
    auto* lightLayout = new QVBoxLayout(m_lightPanel);
    m_light = new QLabel(m_lightPanel);
    m_light->setObjectName(QStringLiteral("imgLight"));
    m_light->installEventFilter(this);
    m_light->setCursor(Qt::PointingHandCursor);
    lightLayout->addWidget(m_light);
    lightLayout->addStretch(1);
    uLayout->addWidget(m_lightPanel);

    m_pages->addTab(m_splitR, TranslateText("R-Value"));
    m_pages->addTab(uPage, TranslateText("U-Value"));
    connect(m_pages, &QTabWidget::currentChanged, this,
        [this](int page) { m_lightPanel->setVisible(page == 1); });
    split->addWidget(m_tree);
    split->addWidget(m_pages);
    split->setStretchFactor(1, 1);
    split->setSizes({ 200, 800 });
    layout->addWidget(split, 1);
    setCentralWidget(central);
    resize(1100, 760);
    SetLight(QStringLiteral("N"));
}

QChartView* TFormMainCalvane::MakeChart(const QString& name, bool active, const QString& yTitle)
{
    auto* chart = new QChart;
    // Milliseconds of the local clock, labelled by month (FitMonthLabels).
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setProperty(TimeValueAxisProperty, true); // the chart editor shows its range as dates
    x->setTitleText(TranslateText("Time"));
    // A range from the start, so that the layout reserves room for the labels before any case is drawn.
    x->setRange(double(QDateTime(QDate(2000, 1, 1), QTime(0, 0)).toMSecsSinceEpoch()),
        double(QDateTime(QDate(2001, 1, 1), QTime(0, 0)).toMSecsSinceEpoch()));
    auto* y = new QValueAxis;
    y->setTitleText(yTitle);
    y->setLabelFormat(QStringLiteral("%.3g"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    if (active) {
        const char* names[] = { "dry", "at u80", "Typical Built-In Moisture" };
        const QColor colours[] = { Qt::darkGray, Qt::darkCyan, Qt::darkMagenta };
        for (int i = 0; i < 3; ++i) {
            auto* line = new QLineSeries;
            line->setName(TranslateText(names[i]));
            line->setPen(QPen(colours[i], 2));
            chart->addSeries(line);
        }
        auto* points = new QScatterSeries;
        points->setName(TranslateText("Transient Results"));
        points->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        points->setMarkerSize(kPointSize);
        chart->addSeries(points);
        for (QAbstractSeries* s : chart->series()) {
            s->attachAxis(x);
            s->attachAxis(y);
            connect(static_cast<QXYSeries*>(s), &QXYSeries::hovered, this, [](const QPointF& p, bool state) {
                if (state)
                    QToolTip::showText(QCursor::pos() + QPoint(8, -5), HintText(p));
                else
                    QToolTip::hideText();
            });
        }
    } else {
        chart->setTitle(TranslateText("All Cases"));
    }
    chart->legend()->setAlignment(Qt::AlignRight);
    // The legend shortens a case name that does not fit with "...": the whole name shows as its tooltip.
    chart->legend()->setShowToolTips(true);
    auto* view = new QChartView(chart);
    view->setObjectName(name);
    view->viewport()->installEventFilter(this); // double-click opens the chart editor
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(120);
    // A range set elsewhere (the chart editor) gets its month labels too.
    connect(x, &QValueAxis::rangeChanged, this, [chart] { FitMonthLabels(*chart); });
    connect(chart, &QChart::plotAreaChanged, this, [chart, x, y, view, active](const QRectF& plot) {
        FitMonthLabels(*x, chart->locale(), plot.width());
        if (active)
            FitCaseTitle(*chart);
        // The chart cuts the upright axis title where the plot is lower than the title is long: the view
        // asks for the height that gives the plot the title's length.
        if (plot.height() > 0) {
            const int titleLength = QFontMetrics(y->titleFont()).horizontalAdvance(y->titleText());
            const int needed = std::max(
                120, titleLength + 4 + int(chart->size().height() - plot.height()) + 2 * view->frameWidth());
            if (view->minimumHeight() != needed)
                view->setMinimumHeight(needed);
        }
    });
    // The warning shown when a month gave a negative or undefined value.
    auto* warning = new QLabel(view);
    warning->setObjectName(name + QStringLiteral("Warning"));
    warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
    warning->setToolTip(TranslateText("A month gave a negative or undefined value, which is shown as 0."));
    warning->move(6, 6);
    warning->hide();
    return view;
}

void TFormMainCalvane::Start(const QStringList& arguments)
{
    TInstruction instruction;
    ParseCalvaneInstruction(arguments, instruction);
    QApplication::processEvents();
    if (!instruction.CaseID.isEmpty()) {
        if (!instruction.FileName.isEmpty())
            LoadCaseFile(instruction.FileName);
    } else {
        for (const QString& a : arguments)
            if (!IsCalvaneSwitch(a))
                LoadCaseFile(a);
    }
    m_options = std::make_unique<TOptions>(m_paths.programIniFile, m_paths.userIniFile);
    // A settings file that is no regular file or larger than any is not read: the tool says which and why,
    // calculates with its defaults and keeps the file as it is.
    if (!m_options->Refused.isEmpty()) {
        const QString refused = m_options->Refused.join(u'\n');
        std::fprintf(stderr, "Calvane: its settings file is not read: %s\n", qPrintable(refused));
        const QString text = TranslateText(QStringLiteral("Calvane's settings file is not read:")) + u'\n'
            + refused + u'\n'
            + TranslateText(QStringLiteral(
                "Calvane calculates with its default options and keeps the file as it is. Replace it by a "
                "regular file or remove it."));
        QTimer::singleShot(0, this, [this, text] {
            ShowMessageBox(this, text, TranslateText(QStringLiteral("Warning")),
                MessageStyle::Ok | MessageStyle::IconWarning);
        });
    }
    for (int i = 0; i < CaseCount(); ++i)
        CalculateCase(i);
    const auto general = [](double v) { return FormatGeneral(v, 15, 0); };
    // Without both thresholds no case is rated and the light stays dark: the hint says so and where they
    // are set (the window never writes them).
    if (m_options->U1 > 0 && m_options->U2 > 0)
        m_light->setToolTip(TranslateFormat(
            QStringLiteral(
                "Threshold Values [W/m²K]: %sU1: %s%sU2: %s%sClick here for help about this assessment"),
            QStringLiteral("\n\r"), general(m_options->U1), QStringLiteral("\r\n"), general(m_options->U2),
            QStringLiteral("\r\n\r\n")));
    else
        m_light->setToolTip(TranslateFormat(
            QStringLiteral("No threshold values are set: the light stays dark.%sSet U1 and U2 [W/m²K] in the "
                           "section [SignalLight] of%s%s%sClick here for help about this assessment"),
            QStringLiteral("\r\n"), QStringLiteral("\r\n"),
            QDir::toNativeSeparators(
                m_options->UserIniFile.isEmpty() ? m_options->ProgramIniFile : m_options->UserIniFile),
            QStringLiteral("\r\n\r\n")));
    if (!QFileInfo::exists(m_helpFile))
        m_helpFile = QDir(m_paths.programFolder).filePath(QStringLiteral("Calvane_en.html"));
    if (!QFileInfo::exists(m_helpFile))
        ShowMessageBox(this, TranslateFormat(QStringLiteral("Help-File %s not found"), m_helpFile),
            TranslateText("Error"), MessageStyle::Ok | MessageStyle::IconError);
    m_firstActivation = true;
}

void TFormMainCalvane::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_tree->setFocus();
    if (m_firstActivation) {
        m_firstActivation = false;
        m_pages->setCurrentIndex(1);
        m_lightPanel->setVisible(true);
        SetCaseTitle(*m_activeR->chart(), QString());
        SetCaseTitle(*m_activeU->chart(), QString());
        ShowSelectedCase();
    }
}

void TFormMainCalvane::closeEvent(QCloseEvent* event)
{
    // A calculation, load or dialog in progress still uses the cases: the window stays until it is done.
    if (m_busy != Idle) {
        event->ignore();
        return;
    }
    QSignalBlocker block(m_tree);
    while (!m_cases.empty()) {
        delete m_cases.back()->item;
        m_cases.pop_back();
    }
    for (QChartView* view : { m_activeR, m_activeU })
        for (QAbstractSeries* s : view->chart()->series())
            static_cast<QXYSeries*>(s)->clear();
    QMainWindow::closeEvent(event);
}

void TFormMainCalvane::SetBusy(Busy busy)
{
    m_busy = busy;
    if (busy == Idle && !m_pending.empty())
        QTimer::singleShot(0, this, [this] { RunPending(); });
}

void TFormMainCalvane::RunWhenIdle(std::function<void()> work)
{
    if (m_busy == Idle && m_pending.empty()) {
        work();
        return;
    }
    m_pending.push_back(std::move(work));
}

void TFormMainCalvane::RunPending()
{
    while (m_busy == Idle && !m_pending.empty()) {
        auto work = std::move(m_pending.front());
        m_pending.pop_front();
        work();
    }
}

bool TFormMainCalvane::LoadCaseFile(const QString& fileName)
{
    // A start from the host raises the tool.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (m_busy != Idle || QFileInfo(fileName).suffix().toLower() != QLatin1String("xml"))
        return false;
    SetBusy(Loading);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CaseLoadResult result = ::LoadCaseFile(fileName, m_paths.exchangeFolder, m_paths.caseFolder);
    // The open dialog starts where the file came from, unless that is the host's exchange folder, whose
    // files last only until they are loaded: then where the case was kept.
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!result.keptFile.isEmpty())
        m_openFolder = QFileInfo(result.keptFile).absolutePath();
    else if (m_paths.exchangeFolder.isEmpty()
        || QFileInfo(folder).canonicalFilePath() != QFileInfo(m_paths.exchangeFolder).canonicalFilePath())
        m_openFolder = folder;
    QApplication::restoreOverrideCursor();
    if (!result.data) {
        if (!result.errorText.isEmpty())
            ShowMessageBox(
                this, result.errorText, TranslateText("Error"), MessageStyle::Ok | MessageStyle::IconError);
        SetBusy(Idle);
        return false;
    }
    std::vector<uint32_t> used;
    for (const auto& c : m_cases)
        used.push_back(c->data->Colour);
    auto entry = std::make_unique<CaseEntry>();
    entry->data = std::move(result.data);
    entry->data->Colour = FirstFreeColour(used);
    {
        QSignalBlocker block(m_tree);
        entry->item = new QTreeWidgetItem(m_root, QStringList { entry->data->CaseName });
        entry->item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        entry->item->setData(0, CaseRole, QVariant::fromValue(quintptr(entry.get())));
        entry->item->setData(0, ColourRole, QVariant(uint(entry->data->Colour)));
    }
    m_root->setExpanded(true);
    m_cases.push_back(std::move(entry));
    SetBusy(Idle);
    // Selecting redraws; the busy state is idle again so the selection is allowed.
    m_tree->setCurrentItem(m_cases.back()->item);
    return true;
}

int TFormMainCalvane::IndexOfItem(const QTreeWidgetItem* item) const
{
    for (size_t i = 0; i < m_cases.size(); ++i)
        if (m_cases[i]->item == item)
            return int(i);
    return -1;
}

int TFormMainCalvane::SelectedCase() const
{
    return IndexOfItem(m_tree->currentItem());
}

void TFormMainCalvane::SelectCase(int index)
{
    if (index >= 0 && index < CaseCount())
        m_tree->setCurrentItem(m_cases[size_t(index)]->item);
}

void TFormMainCalvane::CalculateSelected()
{
    const int index = SelectedCase();
    if (m_busy == Idle && index >= 0)
        CalculateCase(index);
}

void TFormMainCalvane::CalculateCase(int index)
{
    // Never entered twice: the progress window processes events while it runs.
    if (index < 0 || index >= CaseCount() || m_busy == Calculating)
        return;
    SetBusy(Calculating);
    CaseEntry& entry = *m_cases[size_t(index)];
    TOptions defaults;
    const TOptions& options = m_options ? *m_options : defaults;
    {
        TFormCancel progress(this);
        CalculateMonths(*entry.data, options, &progress);
        // A short pause so that the finished bar is seen.
        QThread::msleep(100);
    }
    ShowActiveCase(entry);
    if (!entry.allR) {
        for (QChartView* view : { m_allR, m_allU }) {
            auto* series = new QScatterSeries;
            series->setName(entry.data->CaseName);
            series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
            series->setMarkerSize(kAllCasesPointSize);
            view->chart()->addSeries(series);
            series->attachAxis(view->chart()->axes(Qt::Horizontal).value(0));
            series->attachAxis(view->chart()->axes(Qt::Vertical).value(0));
            connect(series, &QXYSeries::hovered, this, [](const QPointF& p, bool state) {
                if (state)
                    QToolTip::showText(QCursor::pos() + QPoint(8, -5), HintText(p));
            });
            (view == m_allR ? entry.allR : entry.allU) = series;
        }
    }
    const QColor colour = ColorToQColor(entry.data->Colour);
    for (auto [series, curve] :
        { std::pair { entry.allR, &entry.data->RCurve }, std::pair { entry.allU, &entry.data->UCurve } }) {
        series->replace(options.Uinst ? ChartPoints(*curve) : QList<QPointF>());
        series->setColor(colour);
        series->setBorderColor(colour.darker());
        series->setName(entry.data->CaseName);
        // The legend reads its labels as markup: the case name is shown as written.
        for (QLegendMarker* marker : series->chart()->legend()->markers(series))
            marker->setLabel(entry.data->CaseName.toHtmlEscaped());
    }
    FitValueAxis(m_allR->chart());
    FitValueAxis(m_allU->chart());
    UpdateAllCasesWarnings();
    SetBusy(Idle);
}

void TFormMainCalvane::UpdateAllCasesWarnings()
{
    // The all-cases charts show every case: their warning stays while any case has a month set to 0.
    bool r = false;
    bool u = false;
    for (const auto& c : m_cases) {
        r = r || c->data->RNegative;
        u = u || c->data->UNegative;
    }
    m_allR->findChild<QLabel*>(QStringLiteral("crtAllRWarning"))->setVisible(r);
    m_allU->findChild<QLabel*>(QStringLiteral("crtAllUWarning"))->setVisible(u);
}

void TFormMainCalvane::ShowSelectedCase()
{
    for (QChartView* view : { m_activeR, m_activeU }) {
        for (QAbstractSeries* s : view->chart()->series())
            static_cast<QXYSeries*>(s)->clear();
        SetCaseTitle(*view->chart(), QString());
    }
    SetLight(QStringLiteral("N"));
    UpdateAllCasesWarnings();
    const int index = SelectedCase();
    if (index >= 0)
        ShowActiveCase(*m_cases[size_t(index)]);
}

void TFormMainCalvane::ShowActiveCase(const CaseEntry& entry)
{
    const TUValueData& c = *entry.data;
    for (QChartView* view : { m_activeR, m_activeU })
        view->findChild<QLabel*>(view->objectName() + QStringLiteral("Warning"))->hide();
    UpdateAllCasesWarnings();
    SetCaseTitle(*m_activeR->chart(), QString());
    SetCaseTitle(*m_activeU->chart(), QString());
    if (c.RCurve.IsEmpty() && c.UCurve.IsEmpty()) {
        // Nothing to draw; what an earlier calculation drew must not stay behind.
        for (QChartView* view : { m_activeR, m_activeU })
            for (QAbstractSeries* s : view->chart()->series())
                static_cast<QXYSeries*>(s)->clear();
        SetLight(c.Rating);
        return;
    }
    TOptions defaults;
    const TOptions& options = m_options ? *m_options : defaults;
    const double steady[] = { c.RDry, c.RU80, c.RTyp };
    const bool shown[] = { options.Udry, options.Uu80, options.Utyp };
    for (QChartView* view : { m_activeR, m_activeU }) {
        const bool isR = view == m_activeR;
        const TRealKurve& curve = isR ? c.RCurve : c.UCurve;
        QChart* chart = view->chart();
        SetCaseTitle(*chart, c.CaseName);
        const QList<QAbstractSeries*> series = chart->series();
        for (QAbstractSeries* s : series)
            static_cast<QXYSeries*>(s)->clear();
        double first = c.StartDate;
        double last = c.EndDate;
        if (curve.Count() > 1) {
            first = curve.GetPoint(0).X;
            last = curve.GetPoint(curve.Count() - 1).X;
        }
        const auto [from, to] = MonthRange(first, last);
        for (int i = 0; i < 3; ++i) {
            auto* line = static_cast<QXYSeries*>(series[i]);
            const bool on = shown[i] && steady[i] > 0;
            if (on) {
                // From frame to frame.
                const double value = isR ? steady[i] : SteadyStateU(steady[i], options);
                line->replace({ QPointF(ChartTime(from), value), QPointF(ChartTime(to), value) });
            }
            chart->legend()->markers(line).value(0)->setVisible(on);
        }
        auto* points = static_cast<QScatterSeries*>(series[3]);
        if (options.Uinst)
            points->replace(ChartPoints(curve));
        points->setColor(ColorToQColor(c.Colour));
        points->setBorderColor(ColorToQColor(c.Colour).darker());
        chart->legend()->markers(points).value(0)->setVisible(options.Uinst && !curve.IsEmpty());
        auto* x = static_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        // The months of the points, whole (the monthly points stand on the 15th).
        x->setRange(ChartTime(from), ChartTime(to));
        FitMonthLabels(*chart);
        FitValueAxis(chart);
        QChart* all = (isR ? m_allR : m_allU)->chart();
        auto* allX = static_cast<QCategoryAxis*>(all->axes(Qt::Horizontal).value(0));
        allX->setRange(x->min(), x->max());
        FitMonthLabels(*all);
        FitValueAxis(all);
        all->layout()->invalidate();
        view->findChild<QLabel*>(view->objectName() + QStringLiteral("Warning"))
            ->setVisible(isR ? c.RNegative : c.UNegative);
    }
    SetLight(c.Rating);
}

void TFormMainCalvane::SetLight(const QString& rating)
{
    const QString letter = rating.left(1).isEmpty() ? QStringLiteral("N") : rating.left(1);
    QPixmap picture(QDir(m_paths.programFolder).filePath(letter));
    m_light->setPixmap(picture);
    m_light->setProperty("rating", letter);
}

void TFormMainCalvane::MarkCaseNotCurrent(const QString& caseId)
{
    QSignalBlocker block(m_tree);
    for (const auto& c : m_cases) {
        if (c->data->CaseID != caseId)
            continue;
        c->data->IsCurrent = false;
        if (!c->item->text(0).startsWith(QLatin1Char('*')))
            c->item->setText(0, QLatin1Char('*') + c->item->text(0));
    }
    m_tree->viewport()->update();
}

void TFormMainCalvane::ProcessInstructionText(const QString& text)
{
    const TInstruction instruction = ParseInstructionText(text);
    RunWhenIdle([this, instruction] { RunInstruction(instruction); });
}

void TFormMainCalvane::RunInstruction(const TInstruction& instruction)
{
    switch (instruction.Action) {
    case InstructionAction::Open:
        LoadCaseFile(instruction.FileName);
        CalculateSelected();
        break;
    case InstructionAction::NewData:
    case InstructionAction::Closed:
        MarkCaseNotCurrent(instruction.CaseID);
        break;
    case InstructionAction::Nothing:
        break;
    }
}

void TFormMainCalvane::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFormMainCalvane::dropEvent(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    event->acceptProposedAction();
    for (const QString& file : files)
        RunWhenIdle([this, file] {
            LoadCaseFile(file);
            CalculateSelected();
        });
}

void TFormMainCalvane::DeleteSelectedCase()
{
    const int index = SelectedCase();
    if (index < 0 || m_busy != Idle)
        return;
    const QString question = TranslateFormat(
        QStringLiteral("Do you really want do delete case \"%s\"?"), m_cases[size_t(index)]->data->CaseName);
    if (ShowMessageBox(
            this, question, TranslateText("Warning"), MessageStyle::OkCancel | MessageStyle::IconWarning)
        != MessageAnswer::Ok)
        return;
    std::unique_ptr<CaseEntry> entry = std::move(m_cases[size_t(index)]);
    m_cases.erase(m_cases.begin() + index);
    for (QScatterSeries* s : { entry->allR, entry->allU })
        if (s) {
            s->chart()->removeSeries(s);
            delete s;
        }
    {
        QSignalBlocker block(m_tree);
        delete entry->item;
        m_tree->setCurrentItem(nullptr);
    }
    ShowSelectedCase();
    if (!m_cases.empty())
        m_tree->setCurrentItem(m_cases.front()->item);
    m_tree->viewport()->update();
}

void TFormMainCalvane::CopyResults()
{
    const int index = SelectedCase();
    if (index < 0 || m_busy != Idle)
        return;
    SetBusy(Exporting);
    QGuiApplication::clipboard()->setText(ResultsClipboardText(*m_cases[size_t(index)]->data));
    SetBusy(Idle);
    ShowMessageBox(this, TranslateText("ASC-Results have been copied to the Clipboard"),
        TranslateText("Information"), MessageStyle::Ok | MessageStyle::IconInformation);
}

QImage TFormMainCalvane::ComposedImage()
{
    const bool uPage = m_pages->currentIndex() == 1;
    QChartView* top = uPage ? m_activeU : m_activeR;
    QChartView* bottom = uPage ? m_allU : m_allR;
    // Drawn on white whatever the theme.
    const auto grab = [](QChartView* view) {
        QChart* chart = view->chart();
        const QBrush background = chart->backgroundBrush();
        chart->setBackgroundBrush(Qt::white);
        chart->legend()->setBrush(Qt::white);
        QImage image(view->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->render(&painter);
        painter.end();
        chart->setBackgroundBrush(background);
        return image;
    };
    const QImage a = grab(top);
    const QImage b = grab(bottom);
    // The light stands in a column of its own right of the charts, at the top, as on the screen: drawn
    // over a chart it would hide the chart's corner.
    const QPixmap light = m_light->pixmap();
    constexpr int margin = 8; // [px] around the light
    const int column = light.isNull() ? 0 : light.width() + 2 * margin;
    QImage composed(std::max(a.width(), b.width()) + column,
        std::max(a.height() + b.height(), light.isNull() ? 0 : light.height() + 2 * margin),
        QImage::Format_RGB32);
    composed.fill(Qt::white);
    QPainter painter(&composed);
    painter.drawImage(0, 0, a);
    painter.drawImage(0, a.height(), b);
    if (!light.isNull())
        painter.drawPixmap(std::max(a.width(), b.width()) + margin, margin, light);
    return composed;
}

void TFormMainCalvane::CopyImage()
{
    if (m_busy != Idle)
        return;
    SetBusy(Exporting);
    QGuiApplication::clipboard()->setImage(ComposedImage());
    SetBusy(Idle);
    ShowMessageBox(this, TranslateText("Image has been copied to the Clipboard"),
        TranslateText("Information"), MessageStyle::Ok | MessageStyle::IconInformation);
}

void TFormMainCalvane::EditCalculationOptions()
{
    if (m_busy != Idle || !m_options)
        return;
    SetBusy(OptionsOpen);
    const bool changed = EditOptions(*m_options, this);
    SetBusy(Idle);
    if (!changed)
        return;
    for (int i = 0; i < CaseCount(); ++i)
        CalculateCase(i);
    ShowSelectedCase();
    // A file refused at the start was told then and stays; one whose name now holds what no save replaces
    // is told here and stays too.
    QString problem;
    if (!m_options->WriteIni(&problem) && !problem.isEmpty()) {
        std::fprintf(stderr, "Calvane: its settings file is not written: %s\n", qPrintable(problem));
        ShowMessageBox(this,
            TranslateText(QStringLiteral("Calvane's settings file is not written:")) + u'\n' + problem + u'\n'
                + TranslateText(
                    QStringLiteral("The options hold until Calvane ends; the file is kept as it is.")),
            TranslateText(QStringLiteral("Warning")), MessageStyle::Ok | MessageStyle::IconWarning);
    }
}

void TFormMainCalvane::OpenHelp(int topic)
{
    if (!QFileInfo::exists(m_helpFile)) {
        ShowMessageBox(this, TranslateFormat(QStringLiteral("Help-File %s not found"), m_helpFile),
            TranslateText("Error"), MessageStyle::Ok | MessageStyle::IconError);
        return;
    }
    OpenGuideSection(this, m_helpFile, QStringLiteral("topic%1").arg(topic), TranslateText("Calvane"));
}

void TFormMainCalvane::EditChartOf(QChartView* view)
{
    if (!EditChart(*view->chart(), this) || (view != m_activeR && view != m_activeU))
        return;
    // The colour chosen for the transient points becomes the selected case's colour.
    const int index = SelectedCase();
    const QList<QAbstractSeries*> series = view->chart()->series();
    if (index < 0 || series.size() < 4)
        return;
    const QColor colour = SeriesColour(*series[3]);
    CaseEntry& entry = *m_cases[size_t(index)];
    entry.data->Colour = uint32_t(QColorToColor(colour));
    entry.item->setData(0, ColourRole, QVariant(uint(entry.data->Colour)));
    for (QChartView* active : { m_activeR, m_activeU })
        SetSeriesColour(*active->chart()->series().value(3), colour);
    for (QScatterSeries* all : { entry.allR, entry.allU })
        if (all)
            SetSeriesColour(*all, colour);
}

bool TFormMainCalvane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        for (QChartView* view : { m_activeR, m_activeU, m_allR, m_allU })
            if (view && watched == view->viewport()) {
                EditChartOf(view);
                return true;
            }
    if (watched == m_light && event->type() == QEvent::MouseButtonRelease) {
        OpenHelp(2);
        return true;
    }
    if (watched == m_tree && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        OpenHelp(1);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
