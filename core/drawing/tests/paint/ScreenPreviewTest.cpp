// SPDX-License-Identifier: MIT
// A scrolling page preview on a widget: two stacked pages and the separator between them.
#include "PainterCanvas.h"
#include "TextTranslation.h"
#include "Trys_Objekt.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Draws a three-page document in screen mode, pages firstPage and firstPage + 1 visible.
class PreviewWidget : public QWidget {
public:
    int firstPage = 1;
    double scrollTop = 0; // [cm]
    int pagesDrawn = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        PainterCanvas canvas(painter, false);
        Trys_Objekt rys;
        rys.InitScreen(&canvas, width(), scrollTop, 0, firstPage, true);
        for (int page = 1; page <= 3; ++page) {
            rys.SetBrush(Qt::SolidPattern, page == 2 ? Qt::blue : Qt::green);
            rys.Rectangle(2, 2, 5, 5);
            rys.SetY(10);
            if (page < 3)
                rys.NewPage();
        }
        rys.FinishDrawing();
        pagesDrawn = rys.HighestPage();
    }
};

} // namespace

TEST(ScreenPreview, TwoStackedPagesWithTheSeparator)
{
    SetCollectMissing(false);
    PreviewWidget widget;
    widget.resize(210, 700); // 10 px per cm: 297 px per page
    const QImage top = widget.grab().toImage();
    EXPECT_EQ(widget.pagesDrawn, 3);
    EXPECT_EQ(top.pixelColor(40, 40), QColor(Qt::green)) << "page 1";
    EXPECT_EQ(top.pixelColor(40, 297 + 40), QColor(Qt::blue)) << "page 2 below it";
    EXPECT_EQ(top.pixelColor(40, 2 * 297 + 40), QColor(Qt::white)) << "page 3 is not in the range";
    EXPECT_EQ(top.pixelColor(100, 297), QColor(0x80, 0x80, 0x80)) << "separator on top of page 2";

    widget.firstPage = 2;
    widget.scrollTop = 29.7;
    const QImage scrolled = widget.grab().toImage();
    EXPECT_EQ(scrolled.pixelColor(40, 40), QColor(Qt::blue));
    EXPECT_EQ(scrolled.pixelColor(40, 297 + 40), QColor(Qt::green)) << "page 3";
}
