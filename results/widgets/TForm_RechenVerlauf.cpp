// SPDX-License-Identifier: MIT
// The calculation status window.
#include "TForm_RechenVerlauf.h"

#include "BoundEdits.h"
#include "PainterCanvas.h"
#include "ProgramContext.h"
#include "RunStatusLayout.h"
#include "TBauteil_LSR.h"
#include "TErgRechnung_LSR.h"
#include "TVELMDialog.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "Trys_Objekt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The paint box: paints the report through its window.
class StatusPaintBox : public QWidget {
public:
    StatusPaintBox(TForm_RechenVerlauf& form, QWidget* parent)
        : QWidget(parent)
        , m_form(form)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_form.PaintReport(painter);
    }

private:
    TForm_RechenVerlauf& m_form;
};

} // namespace

TForm_RechenVerlauf::TForm_RechenVerlauf(TVariante_LSR& variant, QWidget* parent)
    : QDialog(parent)
    , m_variant(variant)
{
    setObjectName(QStringLiteral("Form_RechenVerlauf"));
    setWindowTitle(TranslateText(QStringLiteral("Status of Last Calculation")));
    resize(640, 640);
    auto* layout = new QVBoxLayout(this);

    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setWidgetResizable(false);
    m_scrollBox->setBackgroundRole(QPalette::Base);
    m_paintBox = new StatusPaintBox(*this, m_scrollBox);
    m_paintBox->setObjectName(QStringLiteral("PaintBox1"));
    QFont font = m_paintBox->font();
    if (const QString family = LanguageFontName(); !family.isEmpty())
        font.setFamily(family);
    m_paintBox->setFont(font);
    m_scrollBox->setWidget(m_paintBox);
    m_scrollBox->viewport()->installEventFilter(this);
    layout->addWidget(m_scrollBox, 1);

    auto* buttons = new QHBoxLayout;
    m_locked = new TcheckB(this);
    m_locked->setObjectName(QStringLiteral("CheckBox_CalcBlocked"));
    m_locked->setText(TranslateText(QStringLiteral("Calculation locked")));
    TErgRechnung_LSR& statistics = m_variant.Statistics();
    m_locked->AttachData(&statistics, TErgRechnung_LSR::fIsCalcBlocked);
    // Locking means nothing before a first calculation.
    m_locked->setEnabled(!statistics.GetString(TErgRechnung_LSR::fComputingTime).isEmpty());
    m_help = new QPushButton(TranslateText(QStringLiteral("&Help")), this);
    m_help->setObjectName(QStringLiteral("BitBtn_Help"));
    m_close = new QPushButton(TranslateText(QStringLiteral("&Close")), this);
    m_close->setObjectName(QStringLiteral("BitBtn_Close"));
    m_close->setDefault(true);
    buttons->addWidget(m_locked);
    buttons->addStretch();
    buttons->addWidget(m_help);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_help, &QPushButton::clicked, this, [] {
        if (ContextHelp* help = InstalledContextHelp())
            help->ShowContext(HelpContextId);
    });
    LayoutPaintBox();
}

TForm_RechenVerlauf::~TForm_RechenVerlauf()
{
    m_locked->AttachData(nullptr);
}

void TForm_RechenVerlauf::LayoutPaintBox()
{
    const int scrollBar = m_scrollBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scrollBox);
    const int width = std::max(1, StatusPaintBoxWidth(m_scrollBox->viewport()->width(), scrollBar));
    Trys_Objekt drawing;
    drawing.InitScreen(nullptr, StatusPagePixelWidth(width), 0, 0, 1, true);
    const int estimated
        = StatusPaintBoxHeight(EstimatedStatusReportHeight(m_variant), drawing.Papier().Width(), width);
    // The estimate counts neither the rows of the sources table that every report has nor the lines of
    // wrapped layer names, so the box also reaches to the report's last row as drawn, with the same margin
    // below it.
    const int height = std::max(estimated, ReportBottom(width) + kStatusPaintBoxMargin);
    // The scroll box places the paint box by its scroll position; it is only resized here.
    if (m_paintBox->size() != QSize(width, height))
        m_paintBox->resize(width, height);
}

int TForm_RechenVerlauf::ReportBottom(int width) const
{
    // The report drawn at that width onto a scratch picture with the paint box's font and resolution.
    QImage scratch(1, 1, QImage::Format_RGB32);
    scratch.setDotsPerMeterX(qRound(m_paintBox->logicalDpiX() / 0.0254));
    scratch.setDotsPerMeterY(qRound(m_paintBox->logicalDpiY() / 0.0254));
    QPainter painter(&scratch);
    painter.setFont(m_paintBox->font());
    PainterCanvas canvas(painter, false);
    Trys_Objekt drawing;
    DrawReport(drawing, canvas, width);
    return drawing.ToDeviceY(drawing.Y());
}

void TForm_RechenVerlauf::DrawReport(Trys_Objekt& drawing, PainterCanvas& canvas, int width) const
{
    drawing.InitScreen(&canvas, StatusPagePixelWidth(width), 0, 0, 1, true);
    const double scrollLeft = StatusPageScrollLeft(drawing.Papier().Width());
    drawing.InitScreen(&canvas, StatusPagePixelWidth(width), 0, scrollLeft, 1, true);
    m_variant.Statistics().DrawReportPage(drawing, false, StatisticsSources(m_variant.Component()));
}

void TForm_RechenVerlauf::PaintReport(QPainter& painter)
{
    painter.fillRect(m_paintBox->rect(), Qt::white);
    PainterCanvas canvas(painter, false);
    Trys_Objekt drawing;
    DrawReport(drawing, canvas, m_paintBox->width());
    drawing.FinishDrawing();
    if (m_variant.Statistics().GetString(TErgRechnung_LSR::fComputingTime).isEmpty())
        m_locked->setEnabled(false);
}

void TForm_RechenVerlauf::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutPaintBox();
}

void TForm_RechenVerlauf::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    LayoutPaintBox();
}

bool TForm_RechenVerlauf::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollBox->viewport()) {
        if (event->type() == QEvent::Wheel) {
            ScrollByWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
            return true;
        }
        if (event->type() == QEvent::Resize)
            LayoutPaintBox();
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_RechenVerlauf::wheelEvent(QWheelEvent* event)
{
    ScrollByWheel(event->angleDelta().y());
    event->accept();
}

void TForm_RechenVerlauf::ScrollByWheel(int delta)
{
    QScrollBar* bar = m_scrollBox->verticalScrollBar();
    bar->setValue(bar->value() - delta);
}

bool ShowRunStatus(QWidget* parent)
{
    TVariante_LSR* variant = CurrentCase();
    if (!variant)
        return false;
    TForm_RechenVerlauf form(*variant, parent);
    form.exec();
    return true;
}
