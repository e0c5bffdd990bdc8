// SPDX-License-Identifier: MIT
// The preview arithmetic: page pictures per zoom, whole pages of scroll steps, the status line, the page
// buttons and the order of printed sheets.
#include "PreviewLayout.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace preview;

constexpr double kA4Height = 29.7; // [cm]

TEST(PreviewLayout, ZoomListAndFactors)
{
    const QStringList texts = ZoomTexts();
    ASSERT_EQ(texts.size(), 12);
    EXPECT_EQ(texts.first(), QStringLiteral("Page Width"));
    EXPECT_EQ(texts[1], QStringLiteral("Whole Page (0 %)"));
    EXPECT_EQ(texts.last(), QStringLiteral("200 %"));
    const struct {
        int index;
        double factor;
    } cases[] = { { 1, 1.0 }, { 2, 1.2 }, { 6, 2.0 }, { 11, 3.0 }, { 12, 1.0 }, { 0, 1.0 }, { -1, 1.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR(ZoomFactor(c.index), c.factor, 1e-12) << c.index;
}

TEST(PreviewLayout, PageImageOfEachZoom)
{
    const double r = PageAspect(5000, 7071); // no printer
    const struct {
        int zoom;
        int width, height; // available [px]
        PageImage expected;
    } cases[] = {
        // Page width: W wide and round(W / (5000 / 7071)) high.
        { 0, 600, 400, { 600, int(std::lround(600 / (5000.0 / 7071.0))), 0 } },
        // Whole page: exactly the available height, centred.
        { 1, 600, 400, { int(std::lround(400 * r)), 400, (600 - int(std::lround(400 * r))) / 2 } },
        // 200 %: three times the height; wider than the box, so it starts at the left.
        { 11, 600, 400, { int(std::lround(1200 * r)), 1200, 0 } },
    };
    for (const auto& c : cases) {
        const PageImage image = PageImageFor(c.zoom, c.width, c.height, r);
        EXPECT_EQ(image.width, c.expected.width) << c.zoom;
        EXPECT_EQ(image.height, c.expected.height) << c.zoom;
        EXPECT_EQ(image.left, c.expected.left) << c.zoom;
    }
    // A page without proportions takes 0.7.
    EXPECT_EQ(PageImageFor(0, 700, 400, PageAspect(5000, 0)).height, 1000);

    int w = 0;
    int h = 0;
    PaintBoxSize(PageImageFor(1, 600, 400, r), 600, 400, w, h);
    EXPECT_EQ(h, 399) << "a page as high as the area leaves one pixel";
    PaintBoxSize(PageImageFor(11, 600, 400, r), 600, 400, w, h);
    EXPECT_EQ(w, 600);
}

TEST(PreviewLayout, APageIsAWholeNumberOfSteps)
{
    for (int boxHeight : { 21, 97, 350, 1000, 2900 }) {
        const VerticalMetrics m = VerticalMetricsFor(300, boxHeight, 1000, kA4Height);
        EXPECT_NEAR(m.visibleHeight, boxHeight * kA4Height / 1000, 1e-9);
        ASSERT_GT(m.step, 0);
        const double steps = kA4Height / m.step;
        EXPECT_NEAR(steps, std::round(steps), 1e-9) << boxHeight;
        EXPECT_LE(m.step, m.visibleHeight / 5 + 1e-12) << "never more than a fifth of the view";
    }
    // Boxes too small to show a page: nothing visible, no step, a bar without range.
    for (auto [w, h] : { std::pair { 10, 500 }, std::pair { 300, 20 } }) {
        const VerticalMetrics m = VerticalMetricsFor(w, h, 1000, kA4Height);
        EXPECT_EQ(m.visibleHeight, 0);
        EXPECT_EQ(m.step, 0);
        EXPECT_EQ(VerticalBarMaximum(3 * kA4Height, m.visibleHeight, m.step), 0);
    }
    EXPECT_EQ(VerticalBarMaximum(kA4Height, kA4Height, 1), 0) << "a document that fits does not scroll";
    EXPECT_EQ(VerticalBarMaximum(3 * kA4Height, kA4Height, kA4Height / 10), 21);
    EXPECT_NEAR(HorizontalStep(1000, 600, 21), 400 * 21.0 / 1000 / 5, 1e-12);
    EXPECT_EQ(HorizontalStep(500, 600, 21), 0);
}

TEST(PreviewLayout, PageStatusNamesTheVisiblePages)
{
    const struct {
        double origin, visible;
        int highest;
        const char* text;
    } cases[] = {
        { 0, 10, 1, "Page : 1/1" }, { 0, 10, 7, "Page : 1/7" },
        { 2 * kA4Height + 25, 10, 7, "Page : 3, 4/7" },
        { 0.995 * kA4Height, 10, 7, "Page : 2/7" }, // the last hundredth counts as the next page
        { 6 * kA4Height + 25, 10, 7, "Page : 7/7" }, // no page 8 to name
    };
    for (const auto& c : cases) {
        const PageStatus status = PageStatusFor(c.origin, c.visible, kA4Height, c.highest);
        EXPECT_EQ(PageStatusText(status, c.highest), QString::fromUtf8(c.text)) << c.origin;
    }
}

TEST(PreviewLayout, PageButtons)
{
    const double step = kA4Height / 10;
    const int maximum = 40;
    // Up on page 1, scrolled a little into it: back to the top.
    EXPECT_EQ(PageButtonPosition(0, 3 * step, kA4Height, step, 1, maximum), 0);
    // Up in the middle of page 3: the start of page 3; at its start: page 2.
    EXPECT_EQ(PageButtonPosition(0, 2 * kA4Height + 3 * step, kA4Height, step, 3, maximum), 20);
    EXPECT_EQ(PageButtonPosition(0, 2 * kA4Height, kA4Height, step, 3, maximum), 10);
    // Down: the start of the next page, also from the last hundredth of a page.
    EXPECT_EQ(PageButtonPosition(1, 3 * step, kA4Height, step, 1, maximum), 10);
    EXPECT_EQ(PageButtonPosition(1, 0.995 * kA4Height, kA4Height, step, 2, maximum), 20);
    // Beyond the bar's end, or without a step: nothing.
    EXPECT_FALSE(PageButtonPosition(1, 3 * kA4Height, kA4Height, step, 4, maximum));
    EXPECT_FALSE(PageButtonPosition(1, 0, kA4Height, 0, 1, maximum));
}

TEST(PreviewLayout, PrintedSheets)
{
    using V = std::vector<int>;
    const struct {
        int from, to, copies;
        bool collate;
        V sheets;
    } cases[] = {
        { 3, 2, 1, false, V { 2, 3 } },
        { 1, 3, 2, true, V { 1, 2, 3, 1, 2, 3 } },
        { 1, 3, 2, false, V { 1, 1, 2, 2, 3, 3 } },
        { 2, 2, 0, true, V { 2 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintedSheets(c.from, c.to, c.copies, c.collate), c.sheets) << c.from << "-" << c.to;
}

} // namespace
