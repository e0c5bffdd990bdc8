// SPDX-License-Identifier: MIT
// The page area of the result graphs window.
#include "TEkranAusgabe_ScrollBox.h"

#include "PrinterPage.h"
#include "TextTranslation.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

GraphPaintBox::GraphPaintBox(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
}

void GraphPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (onPaint)
        onPaint(painter);
}

void GraphPaintBox::mousePressEvent(QMouseEvent* event)
{
    if (onMousePress)
        onMousePress(event);
}

void GraphPaintBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (onDoubleClick)
        onDoubleClick(event);
}

TEkranAusgabe_ScrollBox::TEkranAusgabe_ScrollBox(QWidget* parent)
    : QScrollArea(parent)
    , m_printerWidth(PrinterPageWidth())
    , m_printerHeight(PrinterPageHeight())
{
    setObjectName(QStringLiteral("EkranAusgabe_ScrollBox"));
    setWidgetResizable(false);
    m_canvas = new QWidget;
    m_page = new QWidget(m_canvas);
    m_page->setObjectName(QStringLiteral("Panel_Page"));
    m_page->setAutoFillBackground(true);
    QPalette white = m_page->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_page->setPalette(white);
    m_page->hide();
    m_paintBox = new GraphPaintBox(m_page);
    setWidget(m_canvas);
}

double TEkranAusgabe_ScrollBox::ZoomFactor(int index)
{
    if (index <= 1)
        return 1.0;
    return 1.0 + 0.2 * (std::min(index, 11) - 1);
}

double TEkranAusgabe_ScrollBox::Aspect(int pageWidth, int pageHeight)
{
    const double small = std::min(pageWidth, pageHeight);
    const double large = std::max(pageWidth, pageHeight);
    const double aspect = large > 0 ? small / large : 0;
    // A printer that reports no sensible page: a usual paper shape instead.
    return aspect <= 0.001 ? 0.7 : aspect;
}

void TEkranAusgabe_ScrollBox::AttachZoomBox(QComboBox* box)
{
    m_zoomBox = box;
    if (!box)
        return;
    box->clear();
    box->addItem(TranslateText(QStringLiteral("Page Width")));
    box->addItem(TranslateText(QStringLiteral("Whole Page (0 %)")));
    for (int percent = 20; percent <= 200; percent += 20)
        box->addItem(QString::number(percent) + QStringLiteral(" %"));
    box->setCurrentIndex(1);
    connect(box, &QComboBox::activated, this, [this] { ZoomChanged(false); });
    ZoomChanged(true);
}

void TEkranAusgabe_ScrollBox::ZoomChanged(bool force)
{
    if (!m_zoomBox)
        return;
    const int index = m_zoomBox->currentIndex();
    if (!force && index == m_zoomIndex)
        return;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    m_zoomIndex = index;
    UpdateLayout();
}

void TEkranAusgabe_ScrollBox::SetPortrait(bool on)
{
    m_portrait = on;
    UpdateLayout();
}

void TEkranAusgabe_ScrollBox::ShowPage(bool on)
{
    m_pageShown = on;
    m_page->setVisible(on);
}

void TEkranAusgabe_ScrollBox::SetPrinterPage(int width, int height)
{
    m_printerWidth = width;
    m_printerHeight = height;
    UpdateLayout();
}

void TEkranAusgabe_ScrollBox::UpdateLayout()
{
    const QSize client = maximumViewportSize();
    const int r = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const double aspect = Aspect(m_printerWidth, m_printerHeight);
    const double zoom = ZoomFactor(m_zoomIndex);
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    if (m_portrait) {
        if (m_zoomIndex == 0) {
            width = client.width() - r;
            height = static_cast<int>(std::lround(width / aspect));
        } else {
            height = static_cast<int>(std::lround(zoom * client.height()));
            width = static_cast<int>(std::lround(zoom * std::lround(aspect * client.height())));
        }
        left = std::max(0, (client.width() - r - width) / 2);
    } else {
        // "Page Width" and "Whole Page (0 %)" are the same here.
        width = static_cast<int>(std::lround(zoom * client.width()));
        height = static_cast<int>(std::lround(zoom * std::lround(aspect * client.width())));
        top = std::max(0, (client.height() - r - height) / 2);
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    m_page->setGeometry(left, top, width, height);
    m_paintBox->setGeometry(0, 0, width, height);
    // Scroll bars only where the page is larger than the area.
    m_canvas->resize(std::max(client.width(), left + width), std::max(client.height(), top + height));
    setHorizontalScrollBarPolicy(
        left + width > client.width() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(
        top + height > client.height() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_page->setVisible(m_pageShown);
}

void TEkranAusgabe_ScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (m_zoomBox)
        ZoomChanged(true);
    else
        UpdateLayout();
}

void TEkranAusgabe_ScrollBox::wheelEvent(QWheelEvent* event)
{
    verticalScrollBar()->setValue(verticalScrollBar()->value() - event->angleDelta().y());
    event->accept();
}
