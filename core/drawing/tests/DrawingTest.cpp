// SPDX-License-Identifier: MIT
// The drawing object on a recording canvas: paper, coordinates, paging, texts, lines, images, clipping.
#include "RecordingCanvas.h"
#include "TTabelaRys.h"
#include "Trys_Objekt.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A4 portrait at 100 pixels per centimetre, one page per pass.
struct Page {
    explicit Page(int pageToOutput = 1)
    {
        PageSettings() = PagePrintSettings {};
        rys.InitForCanvas(pageToOutput, 2100, true, &canvas);
    }
    RecordingCanvas canvas { QSizeF(210, 297) };
    Trys_Objekt rys;
};

} // namespace

TEST(Paper, SizeFromTheCanvasThePrinterOrTheDefault)
{
    struct Case {
        const char* name;
        std::optional<QSizeF> canvasMm;
        std::optional<QSizeF> printerMm;
        bool portrait;
        double width, height;
    };
    const Case cases[] = {
        { "default A4", std::nullopt, std::nullopt, true, 21.0, 29.7 },
        { "default landscape", std::nullopt, std::nullopt, false, 29.7, 21.0 },
        { "canvas letter", QSizeF(215.9, 279.4), std::nullopt, true, 21.59, 27.94 },
        { "canvas landscape sheet, portrait wanted", QSizeF(297, 210), std::nullopt, true, 21.0, 29.7 },
        { "printer paper", std::nullopt, QSizeF(148, 210), true, 14.8, 21.0 },
        { "zero size falls back", QSizeF(0, 0), std::nullopt, true, 21.0, 29.7 },
    };
    for (const Case& c : cases) {
        Trys_Objekt::SetPrinterPaperSource([c] { return c.printerMm; });
        RecordingCanvas canvas(c.canvasMm);
        Trys_Objekt rys;
        rys.InitForCanvas(1, 1000, c.portrait, &canvas);
        EXPECT_NEAR(rys.Papier().Width(), c.width, 1e-9) << c.name;
        EXPECT_NEAR(rys.Papier().Height(), c.height, 1e-9) << c.name;
        EXPECT_NEAR(rys.Papier().UsableHeight(), c.height - 0.5, 1e-9) << c.name;
        EXPECT_NEAR(rys.Papier().PixelsPerCm(), 1000 / c.width, 1e-9) << c.name;
    }
    Trys_Objekt::SetPrinterPaperSource({});
}

TEST(Paper, ScopedPrinterSourceIsUsedForItsLifetime)
{
    const auto widthWith = [] {
        RecordingCanvas canvas(std::nullopt);
        Trys_Objekt rys;
        rys.InitForCanvas(1, 1000, true, &canvas);
        return rys.Papier().Width();
    };
    {
        const ScopedPrinterPaperSource a5([] { return std::optional<QSizeF>(QSizeF(148, 210)); });
        EXPECT_NEAR(widthWith(), 14.8, 1e-9);
        {
            const ScopedPrinterPaperSource none([] { return std::optional<QSizeF>(); });
            EXPECT_NEAR(widthWith(), 21.0, 1e-9);
        }
        EXPECT_NEAR(widthWith(), 14.8, 1e-9);
    }
    EXPECT_NEAR(widthWith(), 21.0, 1e-9);
}

TEST(Paper, ZeroWidthKeepsTheOldScale)
{
    TPapier paper;
    paper.SetPixelWidth(2100);
    EXPECT_DOUBLE_EQ(paper.PixelsPerCm(), 100);
    paper.SetWidth(0);
    EXPECT_DOUBLE_EQ(paper.PixelsPerCm(), 100);
}

TEST(Coordinates, OffsetsScaleAndPinning)
{
    Page p;
    p.rys.SetMargins(2.5, 1.0);
    EXPECT_EQ(p.rys.ToDeviceX(1.0), 350);
    EXPECT_EQ(p.rys.ToDeviceY(2.0), 300);
    EXPECT_EQ(p.rys.Scale(0.015), 2);
    EXPECT_EQ(p.rys.ToDeviceX(1e12), 2147483646);
    EXPECT_EQ(p.rys.ToDeviceY(-1e12), -2147483637);
    EXPECT_EQ(p.rys.ToDeviceX(std::nan("")), 0);
}

TEST(Coordinates, PrinterPixelWidthIsTheShorterSideInPortrait)
{
    RecordingCanvas printer(QSizeF(210, 297), QSize(2480, 3508), 300);
    Trys_Objekt rys;
    rys.InitForPrinter(&printer, 1, true);
    EXPECT_DOUBLE_EQ(rys.Papier().PixelWidth(), 2480);
    rys.InitForPrinter(&printer, 1, false);
    EXPECT_DOUBLE_EQ(rys.Papier().PixelWidth(), 3508);
    RecordingCanvas noPage;
    rys.InitForPrinter(&noPage, 1, true);
    EXPECT_DOUBLE_EQ(rys.Papier().PixelWidth(), 5000);
}

TEST(FontHeights, ByTargetKind)
{
    Page canvasPage; // 100 px/cm: 1.5545 x 0.3 cm x 100 = 46.6
    canvasPage.rys.SetFontSize(0.3);
    EXPECT_EQ(canvasPage.canvas.font.height, 47);

    RecordingCanvas printer(QSizeF(210, 297), QSize(2480, 3508), 300);
    Trys_Objekt rys;
    rys.InitForPrinter(&printer, 1, true);
    rys.SetFontSize(0.3); // 300 dpi x 0.46635 cm / 2.54
    EXPECT_EQ(printer.font.height, 55);

    RecordingCanvas screen;
    rys.InitScreen(&screen, 840, 0, 0, 1, true); // 40 px/cm
    rys.SetFontSize(0.3);
    EXPECT_EQ(screen.font.height, 19);

    rys.SetFontStyle(99, true);
    EXPECT_EQ(screen.font.height, static_cast<int>(std::lround(1.5545 * 0.55 * 40)));
    EXPECT_TRUE(screen.font.bold);
}

TEST(Pages, EmptyPageIsNotEndedAndNewLineBreaksWithoutAddingTheLine)
{
    Page p;
    p.rys.NewPage();
    EXPECT_EQ(p.rys.PageNumber(), 1);
    p.rys.SetY(3);
    p.rys.NewPage();
    p.rys.NewPage();
    EXPECT_EQ(p.rys.PageNumber(), 2);

    p.rys.SetY(28.5);
    double y = -1;
    EXPECT_FALSE(p.rys.NewLine(0.5, 0.5, y));
    EXPECT_DOUBLE_EQ(y, 29.0);
    EXPECT_TRUE(p.rys.NewLine(0.5, 0.5, y));
    EXPECT_DOUBLE_EQ(y, 0.0);
    EXPECT_EQ(p.rys.PageNumber(), 3);
    EXPECT_EQ(p.rys.HighestPage(), 3);
    EXPECT_TRUE(p.rys.NeedsNewPage(30));
    p.rys.SetOffsetY(29.0);
    EXPECT_TRUE(p.rys.NeedsNewPage(0.5));
}

TEST(Pages, OnlyTheRequestedPageReachesTheCanvas)
{
    for (int wanted = 1; wanted <= 4; ++wanted) {
        Page p(wanted);
        p.rys.SetPageFlags(true, false, false);
        for (int page = 1; page <= 4; ++page) {
            p.rys.TextOut(QStringLiteral("P%1").arg(page), 1, 1);
            p.rys.Line(0, 0, 1, 1);
            p.rys.SetY(1);
            if (page < 4)
                p.rys.NewPage();
        }
        p.rys.FinishDrawing();
        EXPECT_EQ(p.canvas.TextStrings(),
            (QStringList { QStringLiteral("P%1").arg(wanted), QStringLiteral("Page : %1").arg(wanted) }));
        EXPECT_EQ(p.canvas.OfKind(DrawOp::Kind::Line).size(), 1);
        EXPECT_EQ(p.rys.HighestPage(), 4);
    }
}

TEST(Pages, PageNumberIsCentredAtTheTop)
{
    Page p;
    p.rys.SetPageFlags(true, false, false);
    p.rys.SetBold(true);
    p.rys.SetMargins(2, 2);
    p.rys.FinishDrawing();
    const DrawOp* number = p.canvas.FindText(QStringLiteral("Page : 1"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->p1, QPoint(1155, 10)); // 0.55 x 21 cm, 0.1 cm, without the margins
    EXPECT_EQ(number->textAlign, TextAlign::Center | TextAlign::Top);
    EXPECT_FALSE(number->font.bold);
    EXPECT_EQ(number->font.height, 31); // 0.2 cm
    EXPECT_TRUE(p.canvas.font.bold) << "the canvas state is restored after the page decorations";
    EXPECT_DOUBLE_EQ(p.rys.OffsetX(), 2);
}

TEST(Pages, ScreenShowsTwoStackedPagesWithASeparator)
{
    RecordingCanvas screen;
    Trys_Objekt rys;
    rys.InitScreen(&screen, 2100, 29.7, 0, 2, true); // pages 2 and 3, scrolled to the top of page 2
    for (int page = 1; page <= 4; ++page) {
        rys.TextOut(QStringLiteral("P%1").arg(page), 1, 1);
        rys.SetY(1);
        if (page < 4)
            rys.NewPage();
    }
    rys.FinishDrawing();
    EXPECT_EQ(screen.TextStrings(), (QStringList { QStringLiteral("P2"), QStringLiteral("P3") }));
    EXPECT_EQ(screen.FindText(QStringLiteral("P2"))->p1, QPoint(100, 100));
    EXPECT_EQ(screen.FindText(QStringLiteral("P3"))->p1, QPoint(100, 3070));
    const auto lines = screen.OfKind(DrawOp::Kind::Line);
    ASSERT_EQ(lines.size(), 2); // the separators at the tops of pages 2 and 3
    EXPECT_EQ(lines[0]->pen.color, QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(lines[0]->pen.width, 3);
    EXPECT_EQ(lines[1]->p1, QPoint(0, 2970));
    EXPECT_NEAR(rys.TotalHeight(), 4 * 29.7, 1e-9);
}

TEST(TextLines, BreaksAndEmptyLines)
{
    struct Case {
        const char* name;
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        { "two CR LF pairs", QStringLiteral("one\r\n\r\ntwo"),
            { QStringLiteral("one"), QString(), QStringLiteral("two") } },
        { "two bare line feeds", QStringLiteral("one\n\ntwo"),
            { QStringLiteral("one"), QStringLiteral("two") } },
        { "break at the end", QStringLiteral("one\r\n"), { QStringLiteral("one") } },
        { "leading break", QStringLiteral("\none"), { QString(), QStringLiteral("one") } },
        { "three breaks", QStringLiteral("a\r\n\nb"),
            { QStringLiteral("a"), QString(), QStringLiteral("b") } },
    };
    for (const Case& c : cases) {
        Page p;
        p.rys.TextOutLines(c.text, 1, 2, 0.5);
        EXPECT_EQ(p.canvas.TextStrings(), c.lines) << c.name;
        const auto texts = p.canvas.Texts();
        for (qsizetype i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i]->p1, QPoint(100, 200 + 50 * static_cast<int>(i))) << c.name;
    }
}

TEST(TextLines, OverflowGoesOnTheNextPage)
{
    // Usable height 29.2 cm: lines at 27, 27.5, 28, 28.5 and 29 cm fit, the next one does not.
    const QString text = QStringLiteral("a\nb\nc\nd\ne\nf\ng");
    Page first(1);
    first.rys.TextOutLines(text, 1, 27.0, 0.5);
    EXPECT_EQ(first.canvas.TextStrings(),
        (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
            QStringLiteral("e") }));
    EXPECT_EQ(first.canvas.Texts().back()->p1.y(), 2900);

    Page second(2);
    second.rys.TextOutLines(text, 1, 27.0, 0.5);
    EXPECT_EQ(second.canvas.TextStrings(), (QStringList { QStringLiteral("f"), QStringLiteral("g") }));
    EXPECT_EQ(second.canvas.Texts()[0]->p1.y(), 0);
    EXPECT_EQ(second.canvas.Texts()[1]->p1.y(), 50);
    EXPECT_EQ(second.rys.PageNumber(), 2);
}

TEST(FormattedText, RaisedLoweredAndSymbolCharacters)
{
    Page p;
    p.rys.SetFontSize(0.3); // 47 px; shift round(0.3 x 47) = 14; small 35 px
    p.rys.SetTextAlignment(0, 1);
    p.rys.TextOutFormatted(QStringLiteral("m^2"), 1, 2);
    // The recording canvas measures 0.5 x height per character.
    ASSERT_EQ(p.canvas.TextStrings(), (QStringList { QStringLiteral("m"), QStringLiteral("2") }));
    EXPECT_EQ(p.canvas.Texts()[0]->p1, QPoint(100, 200));
    EXPECT_EQ(p.canvas.Texts()[0]->font.height, 47);
    EXPECT_EQ(p.canvas.Texts()[1]->p1, QPoint(123, 193));
    EXPECT_EQ(p.canvas.Texts()[1]->font.height, 35);
    EXPECT_EQ(p.canvas.font.height, 47);
    EXPECT_EQ(p.canvas.textAlign, TextAlign::Left | TextAlign::Baseline);

    struct Case {
        const char* name;
        QString text;
        QStringList written;
    };
    const Case cases[] = {
        { "control character at the end", QStringLiteral("ab^"), { QStringLiteral("ab") } },
        { "lowered", QStringLiteral("H\\2O"),
            { QStringLiteral("H"), QStringLiteral("2"), QStringLiteral("O") } },
        { "symbol", QStringLiteral("#l = 0.04"), { QString::fromUtf8("λ"), QStringLiteral(" = 0.04") } },
        { "raised symbol", QStringLiteral("x^#p"), { QStringLiteral("x"), QString::fromUtf8("π") } },
        { "raised hash at the end", QStringLiteral("x^#"), { QStringLiteral("x") } },
        { "symbol degree", QString(u'#') + QChar(0xB0) + u'C',
            { QString::fromUtf8("°"), QStringLiteral("C") } },
    };
    for (const Case& c : cases) {
        Page q;
        q.rys.TextOutFormatted(c.text, 1, 2);
        EXPECT_EQ(q.canvas.TextStrings(), c.written) << c.name;
    }
}

TEST(FormattedText, AlignmentUsesTheWidthWithoutRaiseAndLowerMarks)
{
    for (const auto& [horizontal, startX] : { std::pair { 1, 100 - 35 }, std::pair { 2, 100 - 70 } }) {
        Page p;
        p.rys.SetFontSize(0.3); // 47 px cells: 23.5 px per character
        p.rys.SetTextAlignment(horizontal, 0);
        p.rys.TextOutFormatted(QStringLiteral("cm^2"), 1, 2); // measured as "cm2": 3 x 47 / 2 = 70
        ASSERT_FALSE(p.canvas.Texts().isEmpty());
        EXPECT_EQ(p.canvas.Texts()[0]->p1.x(), startX) << horizontal;
        EXPECT_EQ(p.canvas.Texts()[0]->textAlign, TextAlign::Left | TextAlign::Top);
        EXPECT_EQ(p.canvas.textAlign & TextAlign::HorizontalMask,
            horizontal == 1 ? TextAlign::Center : TextAlign::Right);
    }
}

TEST(RotatedText, RunsFollowTheDirection)
{
    Page p;
    p.rys.SetFontSize(0.3); // 47 px, shift 14, small 35 px
    p.rys.TextOutRotated(QStringLiteral("ab^2c"), 1, 5, 90);
    const auto texts = p.canvas.Texts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0]->text, QStringLiteral("ab"));
    EXPECT_EQ(texts[0]->p1, QPoint(100, 500));
    EXPECT_DOUBLE_EQ(texts[0]->font.angle, 90);
    // Upwards by the run's width (2 x 47 / 2 = 47 px); the raised "2" sits 14 px to the left.
    EXPECT_EQ(texts[1]->p1, QPoint(100 - 14, 500 - 47));
    EXPECT_EQ(texts[1]->font.height, 35);
    EXPECT_EQ(texts[2]->p1, QPoint(100, 500 - 47 - 17));
    EXPECT_DOUBLE_EQ(p.canvas.font.angle, 0) << "the canvas font is restored";

    Page q;
    q.rys.TextOutRotated(QStringLiteral("x\\"), 1, 1, 0);
    EXPECT_EQ(q.canvas.TextStrings(), QStringList { QStringLiteral("x") });
}

TEST(DashedLines, PatternWalk)
{
    Page p;
    TLineDashState state;
    FillDrawStyleRecord(state, 0.5, 0.25);
    p.rys.DrawStyledLine(state, 0, 1, 2, 1);
    const auto lines = p.canvas.OfKind(DrawOp::Kind::Line);
    ASSERT_EQ(lines.size(), 3); // 0-0.5, 0.75-1.25, 1.5-2.0
    EXPECT_EQ(lines[0]->p1, QPoint(0, 100));
    EXPECT_EQ(lines[0]->p2, QPoint(50, 100));
    EXPECT_EQ(lines[1]->p1, QPoint(75, 100));
    EXPECT_EQ(lines[2]->p2, QPoint(200, 100));
    EXPECT_FALSE(state.inDash) << "the dash ended exactly at the end of the segment";
}

TEST(DashedLines, ShortSegmentContinuesTheDash)
{
    Page p;
    TLineDashState state;
    FillDrawStyleRecord(state, 1.0, 1.0);
    p.rys.DrawStyledLine(state, 0, 0, 0.3, 0);
    EXPECT_TRUE(state.inDash);
    EXPECT_NEAR(state.dashProgress, 0.3, 1e-12);
    p.rys.DrawStyledLine(state, 0.3, 0, 1.3, 0);
    const auto lines = p.canvas.OfKind(DrawOp::Kind::Line);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1]->p1, QPoint(30, 0));
    EXPECT_EQ(lines[1]->p2, QPoint(100, 0)); // the rest of the dash, then the gap
    EXPECT_FALSE(state.inDash);
    EXPECT_NEAR(state.gapProgress, 0.3, 1e-12);
}

TEST(DashedLines, DegeneratePatternsEnd)
{
    struct Case {
        const char* name;
        double dash, gap;
        int expectedLines;
    };
    const Case cases[] = {
        { "dash and gap both 0: solid", 0, 0, 1 },
        { "negative lengths: solid", -1, -1, 1 },
        { "no dash: nothing visible", 0, 0.5, 0 },
        { "no gap: one piece per dash", 0.5, 0, 4 },
        { "pattern finer than a millionth of the segment: solid", 1e-9, 1e-9, 1 },
    };
    for (const Case& c : cases) {
        Page p;
        TLineDashState state;
        FillDrawStyleRecord(state, c.dash, c.gap);
        p.rys.DrawStyledLine(state, 0, 0, 2, 0);
        EXPECT_EQ(p.canvas.OfKind(DrawOp::Kind::Line).size(), c.expectedLines) << c.name;
    }
    Page p;
    TLineDashState state;
    FillDrawStyleRecord(state, 0.5, 0.5);
    p.rys.DrawStyledLine(state, 1, 1, 1, 1 + 1e-8);
    EXPECT_TRUE(p.canvas.ops.empty()) << "a line of no length draws nothing";
}

TEST(Shapes, RectangleFrameCircleAndClip)
{
    Page p;
    p.rys.Rectangle(1, 1, 2, 1);
    p.rys.Rectangle(1, 1, -1, -1);
    p.rys.Frame(1, 1, 2, 1);
    p.rys.Circle(5, 5, 0.5);
    const auto fills = p.canvas.OfKind(DrawOp::Kind::FillRect);
    ASSERT_EQ(fills.size(), 2);
    EXPECT_EQ(fills[0]->rect, QRect(100, 100, 201, 101)); // far edges included
    EXPECT_EQ(fills[1]->rect, QRect(-1, -1, 101, 101)); // from one pixel beyond the far corner
    const auto lines = p.canvas.OfKind(DrawOp::Kind::Line);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1]->p1, QPoint(300, 100));
    EXPECT_EQ(lines[1]->p2, QPoint(300, 200));
    EXPECT_EQ(lines[3]->p2, QPoint(100, 100));
    EXPECT_EQ(p.canvas.OfKind(DrawOp::Kind::Ellipse)[0]->rect, QRect(QPoint(450, 450), QPoint(550, 550)));

    Page other(2); // page 1 is not drawn, but the clip still reaches the canvas
    other.rys.ClipToRect(1, 1, 2, 3);
    other.rys.Rectangle(1, 1, 2, 1);
    other.rys.ResetClip();
    const auto clips = other.canvas.OfKind(DrawOp::Kind::Clip);
    ASSERT_EQ(clips.size(), 2);
    EXPECT_EQ(clips[0]->rect, QRect(100, 100, 201, 301));
    EXPECT_TRUE(clips[1]->clipNone);
    EXPECT_TRUE(other.canvas.OfKind(DrawOp::Kind::FillRect).isEmpty());
}

TEST(Images, TopLeftColourIsTransparentAndThePictureIsCentred)
{
    QImage bitmap(2, 4, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    bitmap.setPixel(1, 1, qRgb(255, 0, 0));
    Page p;
    p.rys.DrawGraphic(bitmap, 5, 2, 1.0); // 100 px high, 50 px wide
    const auto images = p.canvas.OfKind(DrawOp::Kind::Image);
    ASSERT_EQ(images.size(), 1);
    const QImage& drawn = images[0]->image;
    EXPECT_EQ(drawn.size(), QSize(50, 100));
    EXPECT_EQ(images[0]->p1, QPoint(500 - 25, 200));
    EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(drawn.pixel(49, 99)), 0);
    EXPECT_EQ(drawn.pixel(30, 30), qRgba(255, 0, 0, 255));

    Page q;
    q.rys.DrawGraphic(QImage(), 1, 1, 1);
    q.rys.DrawGraphic(bitmap, 1, 1, 0);
    EXPECT_TRUE(q.canvas.ops.empty());
}

TEST(TextInBox, WideTextIsClippedUntranslatedNarrowTextWrittenPlain)
{
    Page p;
    p.rys.SetFontSize(0.3); // 47 px: 23.5 px per character on the recording canvas
    p.rys.DrawTextInBox(QStringLiteral("A rather long text"), 1, 2, 1, 1.5, 2, 0.6);
    p.rys.DrawTextInBox(QStringLiteral("Short"), 1, 2, 1, 1.5, 2, 0.6);
    const auto texts = p.canvas.Texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0]->kind, DrawOp::Kind::ClippedText);
    EXPECT_EQ(texts[0]->rect, QRect(100, 150, 200, 60));
    EXPECT_EQ(texts[1]->kind, DrawOp::Kind::Text);
    EXPECT_EQ(texts[1]->text, QStringLiteral("Short"));
    EXPECT_NEAR(p.rys.TextWidth(QStringLiteral("Short")), 117 / 100.0, 1e-12);
}

// A line longer than the paper's width is wrapped at blanks within the right margin (as wide as the left
// offset), a word wider than the room by itself between its characters; the lines follow one another.
TEST(TextLines, LongLinesWrapWithinTheRightMargin)
{
    Page p;
    p.rys.SetMargins(2.5, 2.0);
    p.rys.SetFontSize(0.3);
    const QString remark = QStringLiteral(
        "The north facade of the office block was insulated in 1998 with 120 mm of mineral wool behind a "
        "ventilated cladding; moisture readings of the brick taken in the winter of 2019 are appended.");
    const QString code = QStringLiteral("X").repeated(200);
    p.rys.TextOutLines(remark + QStringLiteral("\r\n") + code + QStringLiteral("\r\nSigned"), 4.0, 2.0, 0.4);
    const auto texts = p.canvas.Texts();
    ASSERT_GE(texts.size(), 5);
    const int rightMargin = (21 - 2.5) * 100; // [px] 2.5 cm from the right edge of 2100 px
    QStringList joined;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const DrawOp* t = texts[i];
        EXPECT_EQ(t->p1.x(), 650) << t->text.toStdString();
        EXPECT_LE(t->p1.x() + int(t->text.size()) * t->font.height / 2, rightMargin) << t->text.toStdString();
        EXPECT_EQ(t->p1.y(), 400 + 40 * int(i)) << t->text.toStdString();
        joined << t->text;
    }
    EXPECT_TRUE(joined.join(u' ').startsWith(remark + u' ' + QStringLiteral("X")));
    EXPECT_EQ(joined.join(QString()).count(u'X'), 200 + 0) << "the long word keeps every character";
    EXPECT_EQ(texts.back()->text, QStringLiteral("Signed"));
}
