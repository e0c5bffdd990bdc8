// SPDX-License-Identifier: MIT
// The paged report preview.
#include "TEkranAusgabe.h"

#include "MessageHost.h"
#include "PainterCanvas.h"
#include "PdfPrinting.h"
#include "PrinterPage.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSignalBlocker>
#include <cmath>

namespace {

constexpr int kButtonHeight = 30; // [px]
constexpr int kStatusWidth = 200; // [px]

// The arrows of the page buttons: a black triangle pointing up or down on a transparent ground.
QIcon ArrowPicture(bool up)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (up) {
        path.moveTo(8, 3);
        path.lineTo(14, 12);
        path.lineTo(2, 12);
    } else {
        path.moveTo(2, 4);
        path.lineTo(14, 4);
        path.lineTo(8, 13);
    }
    path.closeSubpath();
    painter.fillPath(path, Qt::black);
    return QIcon(pixmap);
}

class SystemReportPrintTarget : public ReportPrintTarget {
public:
    SystemReportPrintTarget() { Refresh(); }
    bool HasPrinter() const override { return !QPrinterInfo::availablePrinters().isEmpty(); }
    void Refresh() override
    {
        if (m_painter.isActive())
            return;
        // A new printer object lists the printers installed meanwhile; it keeps the page set-up.
        std::optional<PrintSetup> setup;
        if (m_printer)
            setup = TakePrintSetup(*m_printer);
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        PreparePrinter(*m_printer);
        if (setup)
            ApplyPrintSetup(*m_printer, *setup);
    }
    void Setup(QWidget* parent) override
    {
        QPageSetupDialog dialog(m_printer.get(), parent);
        dialog.exec();
    }
    std::optional<ReportPrintChoice> Choose(QWidget* parent, int pageCount) override
    {
        QPrintDialog dialog(m_printer.get(), parent);
        QAbstractPrintDialog::PrintDialogOptions options
            = QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies;
        if (pageCount >= 2) {
            options |= QAbstractPrintDialog::PrintPageRange;
            dialog.setMinMax(1, pageCount);
            dialog.setFromTo(1, pageCount);
        }
        dialog.setOptions(options);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        ReportPrintChoice choice;
        choice.pageRange = m_printer->printRange() == QPrinter::PageRange && pageCount >= 2;
        choice.from = m_printer->fromPage();
        choice.to = m_printer->toPage();
        choice.copies = m_printer->copyCount();
        choice.collate = m_printer->collateCopies();
        m_fileChoice.copies = choice.copies;
        m_fileChoice.collate = choice.collate;
        // The copies are printed sheet by sheet by the caller; the printer's own count would multiply them.
        m_printer->setCopyCount(1);
        return choice;
    }
    bool BeginJob(const QString& title) override
    {
        m_printer->setDocName(title);
        m_printer->setPageOrientation(QPageLayout::Portrait);
        m_first = true;
        return m_painter.begin(m_printer.get());
    }
    bool BeginPdfJob(const QString& title, const QString& fileName) override
    {
        if (m_painter.isActive())
            return false;
        DirectToPdf(*m_printer, fileName);
        m_toFile = true;
        if (BeginJob(title))
            return true;
        DirectToPaper(*m_printer);
        m_toFile = false;
        return false;
    }
    ReportPrintChoice FileChoice() const override { return m_fileChoice; }
    QPainter* NextSheet(int) override
    {
        if (!m_painter.isActive())
            return nullptr;
        if (!m_first && !m_printer->newPage())
            return nullptr;
        m_first = false;
        return &m_painter;
    }
    void EndJob() override
    {
        if (m_painter.isActive())
            m_painter.end();
        if (m_toFile)
            DirectToPaper(*m_printer);
        m_toFile = false;
    }

private:
    std::unique_ptr<QPrinter> m_printer;
    ReportPrintChoice m_fileChoice;
    bool m_toFile = false;
    QPainter m_painter;
    bool m_first = true;
};

} // namespace

std::unique_ptr<ReportPrintTarget> MakeSystemReportPrintTarget()
{
    return std::make_unique<SystemReportPrintTarget>();
}

TscrPom::TscrPom(Qt::Orientation orientation, int tag, TEkranAusgabe& owner, QWidget* parent)
    : QScrollBar(orientation, parent)
    , m_tag(tag)
{
    setRange(0, 0);
    setPageStep(5);
    setSingleStep(1);
    connect(this, &QScrollBar::valueChanged, &owner, [this, &owner] { emit owner.ScrollChanged(m_tag); });
}

TButtonPom::TButtonPom(int tag, TEkranAusgabe& owner, QWidget* parent)
    : QToolButton(parent)
    , m_tag(tag)
{
    setIcon(ArrowPicture(tag == 0));
    setAutoRaise(false);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, &owner, [this, &owner] { emit owner.PageButtonClicked(m_tag); });
}

TpanelP::TpanelP(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
}

ReportPaintBox::ReportPaintBox(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPaintBox::paintEvent(QPaintEvent*)
{
    m_painting = true;
    if (onPaint)
        onPaint();
    m_painting = false;
    QPainter painter(this);
    if (auto* preview = qobject_cast<TEkranAusgabe*>(parentWidget()); preview && !preview->Bitmap().isNull())
        painter.drawImage(0, 0, preview->Bitmap());
    else
        painter.fillRect(rect(), Qt::white);
}

TEkranAusgabe::TEkranAusgabe(QWidget* parent)
    : QWidget(parent)
{
    m_screen.SetUpPaper();
    m_rightBar = new TpanelP(this);
    m_rightBar->setObjectName(QStringLiteral("RightBar"));
    m_bottomBar = new TpanelP(this);
    m_bottomBar->setObjectName(QStringLiteral("BottomBar"));
    m_verticalBar = new TscrPom(Qt::Vertical, 0, *this, m_rightBar);
    m_verticalBar->setObjectName(QStringLiteral("VerticalBar"));
    m_upButton = new TButtonPom(0, *this, m_rightBar);
    m_upButton->setObjectName(QStringLiteral("UpButton"));
    m_downButton = new TButtonPom(1, *this, m_rightBar);
    m_downButton->setObjectName(QStringLiteral("DownButton"));
    m_upButton->setFixedHeight(kButtonHeight);
    m_downButton->setFixedHeight(kButtonHeight);
    m_status = new QLabel(m_bottomBar);
    m_status->setObjectName(QStringLiteral("StatusPanel"));
    m_status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_status->setFixedWidth(kStatusWidth);
    m_horizontalBar = new TscrPom(Qt::Horizontal, 1, *this, m_bottomBar);
    m_horizontalBar->setObjectName(QStringLiteral("HorizontalBar"));

    connect(this, &TEkranAusgabe::ScrollChanged, this, [this] { Redraw(true); });
    connect(this, &TEkranAusgabe::PageButtonClicked, this, &TEkranAusgabe::PageButton);
    m_printTarget = MakeSystemReportPrintTarget();
}

TEkranAusgabe::~TEkranAusgabe() = default;

void TEkranAusgabe::SetPrintTarget(std::unique_ptr<ReportPrintTarget> target)
{
    m_printTarget = std::move(target);
}

ReportPaintBox* TEkranAusgabe::PaintBox()
{
    if (!m_paintBox) {
        m_paintBox = findChild<ReportPaintBox*>(QString(), Qt::FindDirectChildrenOnly);
        if (m_paintBox)
            m_paintBox->move(m_paintBox->x(), 0);
    }
    return m_paintBox;
}

void TEkranAusgabe::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeBars();
}

void TEkranAusgabe::ShowReport(int kind)
{
    if (kind != m_kind) {
        m_kind = kind;
        const QSignalBlocker vertical(m_verticalBar);
        const QSignalBlocker horizontal(m_horizontalBar);
        m_verticalBar->setValue(0);
        m_horizontalBar->setValue(0);
        m_currentPage = 1;
        m_redraw = true;
        if (isVisible())
            PaintPages();
    }
    UpdateVerticalMetrics();
}

void TEkranAusgabe::Redraw(bool flag)
{
    m_redraw = flag;
    if (flag)
        PaintPages();
}

void TEkranAusgabe::PaintIfVisible()
{
    if (isVisible())
        PaintPages();
}

void TEkranAusgabe::FillZoomList()
{
    if (!m_zoomList)
        return;
    const QSignalBlocker block(m_zoomList);
    m_zoomList->clear();
    for (const QString& text : preview::ZoomTexts())
        m_zoomList->addItem(TranslateText(text));
    m_zoomList->setCurrentIndex(0);
}

void TEkranAusgabe::ZoomChanged()
{
    if (!m_zoomList || m_zoomList->currentIndex() == m_zoomIndex)
        return;
    m_zoomIndex = std::max(0, m_zoomList->currentIndex());
    UpdatePageLayout();
}

void TEkranAusgabe::PrinterSetup()
{
    if (m_printTarget)
        m_printTarget->Setup(this);
}

void TEkranAusgabe::ArrangeBars()
{
    const int verticalWidth = m_verticalBar->sizeHint().width();
    const int horizontalHeight = m_horizontalBar->sizeHint().height();
    const int rightWidth = verticalWidth + 2;
    // The status panel is as tall as its text needs; where the style's scroll bar is thinner than a line of
    // text, the bottom bar grows with the panel instead of cutting the page numbers.
    const int statusHeight
        = std::max(horizontalHeight - 3, m_status->fontMetrics().height() + 2 * m_status->frameWidth());
    const int bottomHeight = std::max(horizontalHeight, statusHeight + 3) + 4;
    m_bottomBar->setGeometry(0, height() - bottomHeight, width(), bottomHeight);
    const int rightHeight = std::max(0, height() - bottomHeight);
    m_rightBar->setGeometry(width() - rightWidth, 0, rightWidth, rightHeight);

    const int up = m_upButton->height();
    const int down = m_downButton->height();
    m_verticalBar->setGeometry(0, 0, verticalWidth, std::max(0, rightHeight - up - down - 1));
    m_downButton->setGeometry(0, rightHeight - down - 1, rightWidth, down);
    m_upButton->setGeometry(0, rightHeight - down - up - 1, rightWidth, up);

    constexpr int statusLeft = 5;
    m_status->setGeometry(statusLeft, 3, kStatusWidth, std::max(0, statusHeight));
    const int barLeft = statusLeft + kStatusWidth + 5;
    // Level with the status panel when that is the taller one.
    const int barTop = std::max(0, 3 + (statusHeight - horizontalHeight) / 2);
    m_horizontalBar->setGeometry(
        barLeft, barTop, std::max(0, width() - barLeft - rightWidth), horizontalHeight);
    UpdatePageLayout();
}

void TEkranAusgabe::UpdatePageLayout()
{
    ReportPaintBox* box = PaintBox();
    if (!box)
        return;
    const int availableHeight = height() - m_bottomBar->height();
    const int availableWidth = width() - m_rightBar->width();
    const double aspect = preview::PageAspect(PrinterPageWidth(), PrinterPageHeight());
    m_pageImage = preview::PageImageFor(m_zoomIndex, availableWidth, availableHeight, aspect);
    int boxWidth = 0;
    int boxHeight = 0;
    preview::PaintBoxSize(m_pageImage, availableWidth, availableHeight, boxWidth, boxHeight);
    box->setGeometry(m_pageImage.left, 0, std::max(0, boxWidth), std::max(0, boxHeight));
    UpdateVerticalMetrics();

    m_horizontalStep = preview::HorizontalStep(m_pageImage.width, availableWidth, m_screen.Papier().Width());
    {
        const QSignalBlocker block(m_horizontalBar);
        if (m_horizontalStep > 0) {
            m_horizontalBar->setRange(0, 5);
        } else {
            m_horizontalBar->setRange(0, 0);
            m_horizontalBar->setValue(0);
        }
    }
    Redraw(true);
}

void TEkranAusgabe::UpdateVerticalMetrics()
{
    ReportPaintBox* box = PaintBox();
    const QSize size = box ? box->size() : QSize();
    m_metrics = preview::VerticalMetricsFor(
        size.width(), size.height(), m_pageImage.height, m_screen.Papier().Height());
    UpdateVerticalBar();
}

void TEkranAusgabe::UpdateVerticalBar()
{
    const int maximum
        = preview::VerticalBarMaximum(m_documentHeight, m_metrics.visibleHeight, m_metrics.step);
    const QSignalBlocker block(m_verticalBar);
    const int position = std::min(m_verticalBar->value(), maximum);
    m_verticalBar->setRange(0, maximum);
    m_verticalBar->setValue(position);
}

void TEkranAusgabe::PaintPages()
{
    ReportPaintBox* box = PaintBox();
    if (!box || m_kind < 1)
        return;
    if (m_redraw) {
        m_verticalOrigin = m_verticalBar->value() * m_metrics.step;
        m_horizontalOrigin = m_horizontalBar->value() * m_horizontalStep;
        if (m_verticalBar->value() != 0)
            UpdatePageStatus();
        else
            m_currentPage = 1;
        const QSize size = box->size().expandedTo(QSize(1, 1));
        if (m_bitmap.size() != size)
            m_bitmap = QImage(size, QImage::Format_RGB32);
        m_bitmap.fill(Qt::white);
        {
            QPainter painter(&m_bitmap);
            PainterCanvas canvas(painter, false);
            m_screen.InitScreen(
                &canvas, m_pageImage.width, m_verticalOrigin, m_horizontalOrigin, m_currentPage, true);
            if (m_composer)
                m_composer(m_screen);
            m_screen.FinishDrawing();
            m_highestPage = m_screen.HighestPage();
            m_documentEnd = m_screen.TotalHeight();
            // The canvas ends here: the drawing object lets go of it.
            m_screen.InitScreen(
                nullptr, m_pageImage.width, m_verticalOrigin, m_horizontalOrigin, m_currentPage, true);
        }
        m_redraw = false;
    }
    if (!box->IsPainting())
        box->update();
    if (std::abs(m_documentEnd - m_documentHeight) > 0.5) {
        m_documentHeight = m_documentEnd;
        UpdateVerticalBar();
    }
    UpdatePageStatus();
}

void TEkranAusgabe::UpdatePageStatus()
{
    const preview::PageStatus status = preview::PageStatusFor(
        m_verticalOrigin, m_metrics.visibleHeight, m_screen.Papier().Height(), m_highestPage);
    m_currentPage = status.currentPage;
    m_twoPagesVisible = status.twoPagesVisible;
    m_status->setText(preview::PageStatusText(status, m_highestPage));
}

void TEkranAusgabe::PageButton(int tag)
{
    const std::optional<int> position = preview::PageButtonPosition(tag, m_verticalOrigin,
        m_screen.Papier().Height(), m_metrics.step, m_currentPage, m_verticalBar->maximum());
    if (position)
        m_verticalBar->setValue(*position); // a change redraws
}

void TEkranAusgabe::Print(const QString& title)
{
    if (!m_printTarget || !m_printTarget->HasPrinter()) {
        ShowMessageBox(this, TranslateText(QStringLiteral("No printer installed.")), QString(),
            MessageStyle::IconInformation | MessageStyle::Ok);
        return;
    }
    const int pageCount = m_highestPage;
    const std::optional<ReportPrintChoice> choice = m_printTarget->Choose(this, pageCount);
    if (!choice)
        return;
    const int from = choice->pageRange ? choice->from : 1;
    const int to = choice->pageRange ? choice->to : pageCount;
    PrintSheets(preview::PrintedSheets(from, to, choice->copies, choice->collate),
        [this, &title] { return m_printTarget->BeginJob(title); });
}

bool TEkranAusgabe::PrintToPdf(const QString& title, const QString& fileName)
{
    if (!m_printTarget)
        return false;
    const ReportPrintChoice choice = m_printTarget->FileChoice();
    return PrintSheets(preview::PrintedSheets(1, std::max(1, m_highestPage), choice.copies, choice.collate),
        [&] { return m_printTarget->BeginPdfJob(title, fileName); });
}

bool TEkranAusgabe::PrintSheets(const std::vector<int>& sheets, const std::function<bool()>& begin)
{
    bool ok = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (begin()) {
        ok = true;
        Trys_Objekt printing;
        for (int page : sheets) {
            QPainter* painter = m_printTarget->NextSheet(page);
            if (!painter) {
                ok = false;
                break;
            }
            PainterCanvas canvas(*painter, true);
            printing.InitForPrinter(&canvas, page, true);
            if (m_composer)
                m_composer(printing);
            printing.FinishDrawing();
        }
        m_printTarget->EndJob();
    }
    QApplication::restoreOverrideCursor();
    return ok;
}
