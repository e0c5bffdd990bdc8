// SPDX-License-Identifier: MIT
// The arithmetic of the paged report preview.
#include "PreviewLayout.h"

#include "NumericHelpers.h"
#include "TextTranslation.h"

#include <algorithm>
#include <cmath>

namespace preview {

namespace {
    constexpr double kTiny = 0.001;
} // namespace

QStringList ZoomTexts()
{
    QStringList texts { QStringLiteral("Page Width"), QStringLiteral("Whole Page (0 %)") };
    for (int percent = 20; percent <= 200; percent += 20)
        texts.append(QString::number(percent) + QStringLiteral(" %"));
    return texts;
}

double ZoomFactor(int zoomIndex)
{
    if (zoomIndex < 1 || zoomIndex > 11)
        return 1.0;
    return 1.0 + 0.2 * (zoomIndex - 1);
}

double PageAspect(double printerWidth, double printerHeight)
{
    const double width = std::trunc(printerWidth);
    const double height = std::trunc(printerHeight);
    // A page without height has no proportions; the caller falls back on 0.7.
    if (height <= 0)
        return 0;
    return width / height;
}

PageImage PageImageFor(int zoomIndex, int availableWidth, int availableHeight, double aspect)
{
    PageImage image;
    if (zoomIndex == 0) {
        image.width = availableWidth;
        image.height = static_cast<int>(std::lround(availableWidth / (aspect > kTiny ? aspect : 0.7)));
        image.left = 0;
        return image;
    }
    const double f = ZoomFactor(zoomIndex);
    image.height = static_cast<int>(std::lround(availableHeight * f));
    image.width = static_cast<int>(std::lround(availableHeight * f * aspect));
    image.left = std::max(0, (availableWidth - image.width) / 2);
    return image;
}

void PaintBoxSize(const PageImage& image, int availableWidth, int availableHeight, int& width, int& height)
{
    width = image.width < availableWidth ? image.width : availableWidth;
    height = image.height < availableHeight ? image.height : availableHeight - 1;
}

VerticalMetrics VerticalMetricsFor(int boxWidth, int boxHeight, int pageImageHeight, double pageHeightCm)
{
    VerticalMetrics metrics;
    // A box too small to show anything, or a page without a picture height, shows nothing.
    if (boxWidth <= 10 || boxHeight <= 20 || pageImageHeight <= 0)
        return metrics;
    metrics.visibleHeight = boxHeight * pageHeightCm / pageImageHeight;
    metrics.step = metrics.visibleHeight / 5;
    if (metrics.step > kTiny) {
        // A page is a whole number of steps, so that page starts fall on scroll positions.
        const double n = std::ceil(pageHeightCm / metrics.step);
        metrics.step = pageHeightCm / n;
    }
    return metrics;
}

int VerticalBarMaximum(double documentHeightCm, double visibleHeightCm, double stepCm)
{
    const double excess = documentHeightCm - visibleHeightCm;
    if (excess > 0 && stepCm > kTiny)
        return static_cast<int>(std::lround(excess / stepCm)) + 1;
    return 0;
}

double HorizontalStep(int pageImageWidth, int availableWidth, double pageWidthCm)
{
    if (pageImageWidth - availableWidth > 0 && pageImageWidth > 0)
        return double(pageImageWidth - availableWidth) * pageWidthCm / pageImageWidth / 5;
    return 0;
}

PageStatus PageStatusFor(
    double verticalOriginCm, double visibleHeightCm, double pageHeightCm, int highestPage)
{
    PageStatus status;
    if (pageHeightCm <= 0)
        return status;
    double d = verticalOriginCm / pageHeightCm;
    // The last hundredth of a page counts as the start of the next one.
    if (d - std::floor(d) >= 0.99)
        d = std::round(d);
    status.currentPage = static_cast<int>(std::floor(d)) + 1;
    status.twoPagesVisible = (verticalOriginCm + visibleHeightCm) / pageHeightCm > status.currentPage
        && highestPage >= status.currentPage + 1;
    return status;
}

QString PageStatusText(const PageStatus& status, int highestPage)
{
    QString text = TranslateText(QStringLiteral("Page : ")) + QString::number(status.currentPage);
    if (status.twoPagesVisible)
        text += QStringLiteral(", ") + QString::number(status.currentPage + 1);
    return text + QLatin1Char('/') + QString::number(highestPage);
}

std::optional<int> PageButtonPosition(
    int tag, double verticalOriginCm, double pageHeightCm, double stepCm, int currentPage, int barMaximum)
{
    if (tag == 0 && currentPage < 2)
        return 0;
    // Without a step (a box too small to show a page) no page can be reached.
    if (stepCm <= kTiny || pageHeightCm <= 0)
        return std::nullopt;
    double p = verticalOriginCm / pageHeightCm;
    if (tag == 1) {
        if (p - std::floor(p) > 0.99)
            p = std::round(p);
        p = std::floor(p) + 1;
    } else {
        if (p - std::floor(p) > 0.01)
            p = std::floor(p);
        else if (p >= 1)
            p = p - 1;
    }
    const int position = std::max(0, static_cast<int>(std::lround(p * pageHeightCm / stepCm)));
    if (position >= barMaximum)
        return std::nullopt;
    return position;
}

std::vector<int> PrintedSheets(int from, int to, int copies, bool collate)
{
    const IntPair range = OrderPair(from, to);
    copies = std::max(1, copies);
    const int outer = collate ? copies : 1;
    const int inner = collate ? 1 : copies;
    std::vector<int> sheets;
    for (int o = 0; o < outer; ++o)
        for (int page = range.lower; page <= range.higher; ++page)
            for (int i = 0; i < inner; ++i)
                sheets.push_back(page);
    return sheets;
}

} // namespace preview
