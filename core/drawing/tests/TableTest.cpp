// SPDX-License-Identifier: MIT
// Drawn tables, page header and footer on a recording canvas.
#include "../../translation/tests/LanguageFileWriter.h"
#include "RecordingCanvas.h"
#include "TTabelaRys.h"
#include "TextTranslation.h"
#include "Trys_Objekt.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A4 portrait at 100 pixels per centimetre, one page per pass.
struct Page {
    explicit Page(int pageToOutput = 1)
    {
        PageSettings() = PagePrintSettings {};
        rys.InitForCanvas(pageToOutput, 2100, true, &canvas);
        UseStandardPageFrame(rys);
    }
    RecordingCanvas canvas { QSizeF(210, 297) };
    Trys_Objekt rys;
};

void AddLayerColumns(TTabelaRys& table)
{
    table.AddColumn(QStringLiteral("No."), 1.5, 0.1, 0.1);
    table.AddColumn(QStringLiteral("Material\\Name"), 8, 0.2, 0.2);
    table.AddColumn(QStringLiteral("~Thickness\\[m]"), 3, 0.2, 0.2);
}

// Draws a table of `rows` numbered rows onto the page that the Page object outputs.
void DrawNumberedTable(Page& p, int rows, double startY = 0, int rowsAtBeginning = 1)
{
    p.rys.SetY(startY);
    TTabelaRys table(QStringLiteral("Layers"), 2, 0, 1.0, 0.5, p.rys);
    AddLayerColumns(table);
    table.BeginTable(rowsAtBeginning, 0);
    for (int i = 0; i < rows; ++i) {
        table.NewRow();
        table.CellText(0, QString::number(i), 2, false);
        table.RowLine();
    }
}

} // namespace

TEST(Table, SixteenthColumnIsIgnored)
{
    Page p;
    TTabelaRys table(QString(), 0, 0, 0, 0.5, p.rys);
    for (int i = 0; i < 16; ++i)
        table.AddColumn(QStringLiteral("c%1").arg(i), 1, 0, 0);
    EXPECT_EQ(table.ColumnCount(), 15);
    EXPECT_DOUBLE_EQ(table.Column(14).right, 15.0);
    EXPECT_DOUBLE_EQ(table.Column(3).centerX, 3.5);
}

TEST(Table, HeadingLinesCentredOrLeftAligned)
{
    Page p;
    TTabelaRys table(QStringLiteral("Layers"), 2, 0, 1.0, 0.5, p.rys);
    AddLayerColumns(table);
    table.BeginTable(3, 0);

    const DrawOp* title = p.canvas.FindText(QStringLiteral("Layers"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->p1, QPoint(200, 0));
    EXPECT_TRUE(title->font.bold);
    EXPECT_DOUBLE_EQ(table.HeadingTop(), 0.6);

    // Heading font 0.3 cm = 47 px; the recording canvas measures 23.5 px per character.
    const DrawOp* material = p.canvas.FindText(QStringLiteral("Material"));
    const DrawOp* name = p.canvas.FindText(QStringLiteral("Name"));
    ASSERT_NE(material, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(material->p1, QPoint(750 - 94, 105)); // centred on 7.5 cm, baseline 0.6 + 0.15 + 0.3
    EXPECT_EQ(name->p1, QPoint(750 - 47, 159)); // 1.8 x 0.3 cm lower
    EXPECT_EQ(material->textAlign, TextAlign::Left | TextAlign::Baseline);

    const DrawOp* thickness = p.canvas.FindText(QStringLiteral("Thickness"));
    ASSERT_NE(thickness, nullptr);
    EXPECT_EQ(thickness->p1, QPoint(1170, 105)); // left at the column's text x, without the "~"
    EXPECT_EQ(p.canvas.FindText(QStringLiteral("~Thickness")), nullptr);
    const DrawOp* unit = p.canvas.FindText(QStringLiteral("[m]"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->p1.x(), 1300 - 70 / 2);

    // The frame-width line under the heading.
    const auto lines = p.canvas.OfKind(DrawOp::Kind::Line);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back()->p1, QPoint(200, 160));
    EXPECT_EQ(lines.back()->p2, QPoint(1450, 160));
    EXPECT_EQ(lines.back()->pen.width, 4); // 0.035 cm
}

TEST(Table, RowsAndCellsLandOnTheirBaselines)
{
    Page p;
    {
        TTabelaRys table(QString(), 2, 0, 1.0, 0.5, p.rys);
        AddLayerColumns(table);
        table.BeginTable(2, 0);
        EXPECT_DOUBLE_EQ(table.RowBottom(), 1.0);
        table.NewRow();
        EXPECT_DOUBLE_EQ(table.RowTop(), 1.0);
        EXPECT_DOUBLE_EQ(table.RowBottom(), 1.5);
        EXPECT_DOUBLE_EQ(table.RowBaseline(), 1.5 - 0.135);
        EXPECT_DOUBLE_EQ(p.rys.Y(), table.RowBaseline());
        table.CellText(1, QStringLiteral("Brick"), 0, false);
        table.CellText(99, QStringLiteral("nowhere"), 0, false);
        table.SpanText(0, 2, QStringLiteral("A text over all columns"), 0, true);
    }
    const DrawOp* brick = p.canvas.FindText(QStringLiteral("Brick"));
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->p1, QPoint(370, 137));
    EXPECT_EQ(brick->textAlign, TextAlign::Left | TextAlign::Baseline);
    EXPECT_EQ(p.canvas.FindText(QStringLiteral("nowhere")), nullptr);
    // The grid at the right of every column but the last, then the frame (drawn when the table ends).
    const auto lines = p.canvas.OfKind(DrawOp::Kind::Line);
    ASSERT_EQ(lines.size(), 1 + 2 + 4);
    EXPECT_EQ(lines[1]->p1, QPoint(350, 0));
    EXPECT_EQ(lines[1]->p2, QPoint(350, 150));
    EXPECT_EQ(lines[1]->pen.width, 2); // 0.02 cm
    EXPECT_EQ(lines[3]->p1, QPoint(200, 0));
    EXPECT_EQ(lines[3]->p2, QPoint(1450, 0));
    EXPECT_DOUBLE_EQ(p.rys.Y(), 1.5);
}

// A name longer than its clipped cell is written smaller so that it fits whole (a short one keeps the cell
// font); a name beyond the smallest size is cut at the cell's edge.
TEST(Table, LongClippedCellTextIsWrittenSmallerToFit)
{
    Page p;
    TTabelaRys table(QStringLiteral("Layers"), 2, 0, 1.0, 0.5, p.rys);
    AddLayerColumns(table);
    table.BeginTable(3, 0);
    const QString shortName = QStringLiteral("Brick");
    // 8 cm less 0.4 cm offsets hold about 32 characters of the cell font (half a font height each on the
    // recording canvas).
    const QString longName = QStringLiteral("Portland stucco HAMSTAD BM4 Kumaran 2"); // 37 characters
    const QString endless = QString(80, QLatin1Char('x'));
    for (const QString& name : { shortName, longName, endless }) {
        table.NewRow();
        table.CellText(1, name, 0, true);
        table.RowLine();
    }
    const auto drawn = [&](const QString& text) {
        for (const DrawOp& op : p.canvas.ops)
            if ((op.kind == DrawOp::Kind::Text || op.kind == DrawOp::Kind::ClippedText) && op.text == text)
                return &op;
        return static_cast<const DrawOp*>(nullptr);
    };
    const DrawOp* s = drawn(shortName);
    const DrawOp* l = drawn(longName);
    const DrawOp* e = drawn(endless);
    ASSERT_TRUE(s && l && e);
    const int cellFont = s->font.height; // the short name keeps the cell font
    const int longWidth = int(longName.size()) * l->font.height / 2;
    EXPECT_LT(l->font.height, cellFont);
    EXPECT_EQ(l->kind, DrawOp::Kind::Text) << "the long name is not cut";
    EXPECT_LE(l->p1.x() + longWidth, 350 + 800) << "the long name fits its cell whole";
    EXPECT_NEAR(e->font.height, 0.6 * cellFont, 1) << "no smaller than 0.6 of the cell font";
    ASSERT_EQ(e->kind, DrawOp::Kind::ClippedText);
    EXPECT_EQ(e->rect.left(), 350) << "cut at the cell's edges (3.5 cm to 11.5 cm)";
    EXPECT_EQ(e->rect.width(), 800);
}

// Column widths from the measured texts: the total stays; needs are met from the spare room of the other
// columns, each giving by its spare room, while it lasts; else the needy columns share it by their shortfall.
TEST(Table, FitColumnWidthsKeepsTheTotal)
{
    const struct {
        const char* name;
        std::vector<double> designed, needed, expected;
    } cases[] = {
        { "everything fits", { 10, 3.5, 3.5 }, { 6, 2, 3 }, { 10, 3.5, 3.5 } },
        { "a value takes from the others by their spare room", { 10, 3.5, 3.5 }, { 6, 2, 5 },
            { 10 - 4 * 1.5 / 5.5, 3.5 - 1.5 * 1.5 / 5.5, 5 } },
        { "two take from two", { 8, 5, 2, 2 }, { 6, 2, 3, 4 }, { 8 - 2 * 3.0 / 5, 5 - 3 * 3.0 / 5, 3, 4 } },
        { "not enough spare room: shared by shortfall", { 10, 3.5, 3.5 }, { 9, 5.5, 4.5 },
            { 9, 3.5 + 2.0 / 3, 3.5 + 1.0 / 3 } },
        { "all need more: unchanged", { 10, 3.5, 3.5 }, { 11, 4, 4 }, { 10, 3.5, 3.5 } },
        { "a missing need counts as none", { 10, 3.5, 3.5 }, { 2, 5 },
            { 10 - 8 * 1.5 / 11.5, 5, 3.5 - 3.5 * 1.5 / 11.5 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> widths = FitColumnWidths(c.designed, c.needed);
        ASSERT_EQ(widths.size(), c.designed.size());
        double total = 0, designedTotal = 0;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            total += widths[i];
            designedTotal += c.designed[i];
        }
        EXPECT_NEAR(total, designedTotal, 1e-9);
        for (std::size_t i = 0; i < widths.size(); ++i)
            EXPECT_NEAR(widths[i], c.expected[i], 1e-3) << i;
    }
}

// A cell text broken into lines for its column: every line fits the text room, the words come back in
// order, and a word wider than the room alone is cut within.
TEST(Table, WrapCellTextFitsEveryLineIntoTheColumn)
{
    Page p;
    TTabelaRys table(QStringLiteral("Sources"), 2, 0, 1.0, 0.5, p.rys);
    AddLayerColumns(table); // the name column: 8 cm less 0.4 cm of offsets
    const double room = table.Column(1).rightTextX - table.Column(1).textX;
    const QString clipping = QStringLiteral(
        "Source Term Clipping: Clipping to Free Water Saturation [kg/m³]: 157.00 and some more words");
    const QString word = QString(70, QLatin1Char('x'));
    for (const QString& text : { QStringLiteral("Brick"), QString(), clipping, word }) {
        SCOPED_TRACE(text.toStdString());
        const QStringList lines = table.WrapCellText(1, text);
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& line : lines)
            EXPECT_LE(table.CellTextWidth(line), room + 1e-9) << line.toStdString();
        if (text == word)
            EXPECT_EQ(lines.join(QString()), word);
        else
            EXPECT_EQ(lines.join(u' '), text);
        EXPECT_EQ(lines.size() > 1, table.CellTextWidth(text) > room);
    }
}

TEST(Table, ValuesInFixedNotation)
{
    Page p;
    TTabelaRys table(QString(), 0, 0, 0, 0.5, p.rys);
    table.AddColumn(QStringLiteral("v"), 4, 0.1, 0.1);
    table.BeginTable(3, 0);
    table.NewRow();
    table.CellValue(0, 8, 0.25, 3, 2, false);
    table.CellValue(0, 8, 0.25, 3, 0, false);
    PageSettings().decimalComma = true;
    table.CellValue(0, 8, -1.5, 2, 1, false);
    PageSettings().decimalComma = false;
    EXPECT_EQ(p.canvas.TextStrings(),
        (QStringList { QStringLiteral("   0.250"), QStringLiteral("0.250"), QStringLiteral("-1,50") }));
}

TEST(Table, TableThatDoesNotFitStartsOnANewPageWithoutContinue)
{
    // Title 0.6 cm, heading 1 cm and three rows of 0.5 cm do not fit between 27 and 29.2 cm.
    Page first(1);
    DrawNumberedTable(first, 3, 27.0, 3);
    EXPECT_TRUE(first.canvas.TextStrings().isEmpty());

    Page second(2);
    DrawNumberedTable(second, 3, 27.0, 3);
    const QStringList texts = second.canvas.TextStrings();
    EXPECT_TRUE(texts.contains(QStringLiteral("Layers")));
    EXPECT_FALSE(texts.contains(QStringLiteral(" (Continue)")));
    EXPECT_EQ(second.canvas.FindText(QStringLiteral("Layers"))->p1.y(), 0);
}

TEST(Table, PageBreakInsideTheRowsRepeatsTitleAndHeading)
{
    constexpr int rows = 120;
    QList<int> seen;
    for (int page = 1; page <= 4; ++page) {
        Page p(page);
        DrawNumberedTable(p, rows);
        EXPECT_EQ(p.rys.HighestPage(), 3);
        const QStringList texts = p.canvas.TextStrings();
        if (page == 4) {
            EXPECT_TRUE(texts.isEmpty());
            continue;
        }
        EXPECT_TRUE(texts.contains(QStringLiteral("Layers"))) << page;
        EXPECT_TRUE(texts.contains(QStringLiteral("Material"))) << page;
        EXPECT_EQ(texts.contains(QStringLiteral(" (Continue)")), page > 1) << page;
        if (page > 1) {
            const DrawOp* more = p.canvas.FindText(QStringLiteral(" (Continue)"));
            EXPECT_EQ(more->p1, QPoint(200 + 20 + 141, 0)); // after the title "Layers" (6 x 23.5 px)
            EXPECT_EQ(more->font.height, 37); // 0.8 x 0.3 cm
        }
        for (const QString& t : texts) {
            bool ok = false;
            const int n = t.toInt(&ok);
            if (ok)
                seen.append(n);
        }
        // No row crosses the bottom of the usable page.
        for (const DrawOp* op : p.canvas.Texts())
            EXPECT_LE(op->p1.y(), 2920) << page;
    }
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(seen.size(), rows);
    for (int i = 0; i < rows; ++i)
        EXPECT_EQ(seen[i], i);
}

TEST(Table, NestedTableBreaksTheOuterTableToo)
{
    for (int page = 1; page <= 2; ++page) {
        Page p(page);
        TTabelaRys outer(QStringLiteral("Outer"), 2, 0, 0.0, 0.6, p.rys);
        outer.AddColumn(QStringLiteral("Block"), 17, 0.2, 0.2);
        outer.BeginTable(1, 0);
        outer.NewRow();
        outer.CellText(0, QStringLiteral("Assembly"), 0, false);
        outer.NewRow();
        {
            TTabelaRys inner(outer, QStringLiteral("Inner"), 3, 0, 0.6, 0.5, p.rys);
            inner.AddColumn(QStringLiteral("Layer"), 6, 0.1, 0.1);
            inner.BeginTable(1, 0);
            for (int i = 0; i < 60; ++i) {
                inner.NewRow();
                inner.CellText(0, QStringLiteral("L%1").arg(i), 0, false);
            }
            EXPECT_TRUE(inner.Continued());
        }
        EXPECT_TRUE(outer.Continued());
        const QStringList texts = p.canvas.TextStrings();
        if (page == 1) {
            EXPECT_FALSE(texts.contains(QStringLiteral(" (Continue)")));
            EXPECT_TRUE(texts.contains(QStringLiteral("L0")));
            continue;
        }
        EXPECT_EQ(texts.count(QStringLiteral(" (Continue)")), 2) << texts.join(u'|').toStdString();
        const DrawOp* outerTitle = p.canvas.FindText(QStringLiteral("Outer"));
        const DrawOp* innerTitle = p.canvas.FindText(QStringLiteral("Inner"));
        ASSERT_NE(outerTitle, nullptr);
        ASSERT_NE(innerTitle, nullptr);
        EXPECT_EQ(outerTitle->p1, QPoint(200, 0));
        EXPECT_EQ(innerTitle->p1.x(), 320) << "the continued inner title is indented by 0.2 cm";
        EXPECT_GT(innerTitle->p1.y(), outerTitle->p1.y());
        EXPECT_TRUE(texts.contains(QStringLiteral("L59")));
    }
}

TEST(Table, OuterTableGoesOnBelowANestedTable)
{
    Page p;
    TTabelaRys outer(QString(), 2, 0, 0.0, 0.6, p.rys);
    outer.AddColumn(QStringLiteral("Block"), 17, 0.2, 0.2);
    outer.BeginTable(1, 0);
    outer.NewRow();
    {
        TTabelaRys inner(outer, QString(), 3, 0, 0.0, 0.5, p.rys);
        inner.AddColumn(QStringLiteral("Layer"), 6, 0.1, 0.1);
        inner.BeginTable(4, 0);
        for (int i = 0; i < 4; ++i)
            inner.NewRow();
        EXPECT_NEAR(
            inner.RowBottom(), 0.438 + 2.0, 1e-9); // begins at the outer row's text baseline 0.6 - 0.27 x 0.6
    }
    EXPECT_NEAR(outer.RowBottom(), 2.438, 1e-9);
    outer.NewRow();
    EXPECT_NEAR(outer.RowTop(), 2.438, 1e-9) << "the next outer row starts below the nested table";
}

TEST(PageDecorations, HeaderAndFooterAtTheirPlaces)
{
    Page p;
    PagePrintSettings& s = PageSettings();
    s.pageHeader = s.headerTitle = s.pageFooter = s.footerStatus = s.footerPageNumber = true;
    s.headerTitleText = QStringLiteral("VELM^5 Report");
    s.statusLine = [] { return QStringLiteral("VELM^ 5.3; wall.v5p; Case 1: Wall"); };
    p.rys.SetPageFlags(false, true, true);
    p.rys.SetMargins(1, 1);
    p.rys.FinishDrawing();

    const auto lines = p.canvas.OfKind(DrawOp::Kind::Line);
    ASSERT_EQ(lines.size(), 5); // the header frame and the footer rule
    EXPECT_EQ(lines[0]->p1, QPoint(250, 35));
    EXPECT_EQ(lines[0]->p2, QPoint(1950, 35));
    EXPECT_EQ(lines[1]->p2, QPoint(1950, 105)); // 0.7 cm high without a logo
    EXPECT_EQ(lines[0]->pen.width, 2); // 0.015 cm
    EXPECT_EQ(lines[4]->p1, QPoint(250, 2930));
    EXPECT_EQ(lines[4]->p2, QPoint(1950, 2930));

    const DrawOp* title = p.canvas.FindText(QStringLiteral("VELM"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->p1, QPoint(270, 90)); // (0.2, 0.7 / 2 + 0.2) from the header origin
    EXPECT_EQ(title->font.height, 62); // 0.4 cm
    const DrawOp* raised = p.canvas.FindText(QStringLiteral("5"));
    ASSERT_NE(raised, nullptr);
    EXPECT_LT(raised->p1.y(), 90);

    // The status line's "^" raises the blank after the product word.
    const DrawOp* status = p.canvas.FindText(QStringLiteral("5.3; wall.v5p; Case 1: Wall"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->font.height, 28); // 0.18 cm
    EXPECT_EQ(status->textAlign, TextAlign::Left | TextAlign::Top);
    EXPECT_EQ(status->p1.y(), 2935);
    const DrawOp* number = p.canvas.FindText(QStringLiteral("Page : 1"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->p1, QPoint(1950, 2935));
    EXPECT_EQ(number->textAlign, TextAlign::Right | TextAlign::Top);
    EXPECT_EQ(number->font.height, 28); // 0.18 cm
    EXPECT_DOUBLE_EQ(p.rys.OffsetX(), 1) << "the caller's offsets are back after the page";
}

TEST(PageDecorations, LogoWithoutTitleKeepsItsPlace)
{
    for (const bool withTitle : { true, false }) {
        Page p;
        PagePrintSettings& s = PageSettings();
        s.pageHeader = true;
        s.headerTitle = withTitle;
        s.headerTitleText = QStringLiteral("Report");
        s.logo = QImage(200, 100, QImage::Format_RGB32);
        s.logo.fill(Qt::blue);
        p.rys.SetPageFlags(false, true, false);
        p.rys.FinishDrawing();
        const auto logos = p.canvas.OfKind(DrawOp::Kind::StretchImage);
        ASSERT_EQ(logos.size(), 1);
        // 1.1 x 200 / 100 = 2.2 cm wide, right edge at 16.95 cm, from 0.05 to 1.05 cm.
        EXPECT_EQ(logos[0]->rect, QRect(QPoint(1725, 40), QPoint(1944, 139))) << withTitle;
        EXPECT_EQ(p.canvas.OfKind(DrawOp::Kind::Line).size(), withTitle ? 4 : 0);
        if (withTitle) {
            EXPECT_EQ(p.canvas.OfKind(DrawOp::Kind::Line)[1]->p2.y(), 35 + 120) << "1.2 cm high with a logo";
        }
    }
}

TEST(PageDecorations, DrawnWhereGivenAfterTheInstalledSettings)
{
    PagePrintSettings& builtIn = PageSettings();
    {
        PagePrintSettings mine;
        mine.pageFooter = mine.footerPageNumber = true;
        const ScopedPageSettings installed(mine);
        EXPECT_EQ(&PageSettings(), &mine);
        for (const bool given : { false, true }) {
            RecordingCanvas canvas { QSizeF(210, 297) };
            Trys_Objekt rys;
            rys.InitForCanvas(1, 2100, true, &canvas);
            if (given)
                UseStandardPageFrame(rys);
            rys.ResetDrawing(); // keeps the decorations
            rys.SetPageFlags(false, false, true);
            rys.FinishDrawing();
            EXPECT_EQ(
                canvas.TextStrings(), given ? QStringList { QStringLiteral("Page : 1") } : QStringList {})
                << given;
        }
    }
    EXPECT_EQ(&PageSettings(), &builtIn);
}

TEST(PageDecorations, FooterNumberIsThePageAtItsEnd)
{
    Page p(3);
    PagePrintSettings& s = PageSettings();
    s.pageFooter = s.footerPageNumber = true;
    p.rys.SetPageFlags(false, false, true);
    for (int page = 1; page <= 3; ++page) {
        p.rys.SetY(1);
        p.rys.NewPage();
    }
    EXPECT_EQ(p.canvas.TextStrings(), QStringList { QStringLiteral("Page : 3") });
}

TEST(PageDecorations, BitmapOverAWholePrinterPage)
{
    RecordingCanvas printer(QSizeF(210, 297), QSize(2480, 3508), 300);
    PrintBitmap(printer, QImage(10, 10, QImage::Format_RGB32));
    RecordingCanvas none;
    PrintBitmap(none, QImage(10, 10, QImage::Format_RGB32));
    ASSERT_EQ(printer.ops.size(), 1);
    EXPECT_EQ(printer.ops[0].rect, QRect(0, 0, 2480, 3508));
    EXPECT_EQ(none.ops[0].rect, QRect(0, 0, 5000, 7071));
}

TEST(Translated, ContinueAndBoxTextsGoThroughTheLanguage)
{
    SetCollectMissing(false);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("draw.Ger"));
    WriteLanguageFile(file,
        { QStringLiteral(" (Continue)\t (Fortsetzung)"), QStringLiteral("Short\tKurz"),
            QStringLiteral("Page : \tSeite : ") });
    SetLanguageFile(file);

    Page p(2);
    p.rys.SetPageFlags(true, false, false);
    {
        TTabelaRys table(QStringLiteral("Layers"), 2, 0, 1.0, 0.5, p.rys);
        AddLayerColumns(table);
        table.BeginTable(1, 0);
        for (int i = 0; i < 80; ++i) {
            table.NewRow();
            table.CellText(1, QStringLiteral("Short"), 0, true); // fits its cell: written translated
        }
    }
    p.rys.FinishDrawing();
    const QStringList texts = p.canvas.TextStrings();
    EXPECT_TRUE(texts.contains(QStringLiteral(" (Fortsetzung)")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Kurz")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Seite : 2")));
    SetLanguageFile(dir.filePath(QStringLiteral("none.Ger"))); // later tests see no translations of these
}
