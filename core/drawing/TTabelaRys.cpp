// SPDX-License-Identifier: MIT
// Ruled tables drawn through a drawing object, and a bitmap stretched over a printer page.
#include "TTabelaRys.h"

#include "NumericText.h"
#include "PageFrame.h"
#include "TextTranslation.h"
#include "Trys_Objekt.h"

#include <algorithm>

// Lays out a table in centimetres from the top down and draws it piece by piece through the
// drawing object. Columns are added first, then BeginTable draws title and heading, NewRow opens a
// row band, and the cell and line methods draw into that band. DrawGrid closes the part on the
// current page, either at a page break or from the destructor. Font, pen and Y position live in
// the drawing object and are shared with nested tables, so the methods set or restore what later
// calls rely on. Two free functions fit column widths and print a bitmap.
TTabelaRys::TTabelaRys(
    const QString& title, double x, double y, double headingHeight, double rowHeight, Trys_Objekt& drawing)
    : m_rys(&drawing)
    , m_title(title)
    , m_leftX(x)
    , m_topY(y)
    , m_headingHeight(headingHeight)
    , m_rowHeight(rowHeight)
    , m_baselineOffset(0.27 * rowHeight)
{
    // The lines of the table set only pen style and width, so a colour set later by a caller also
    // colours the grid.
    m_rys->SetPenColor(Qt::black);
}

TTabelaRys::TTabelaRys(TTabelaRys& outer, const QString& title, double x, double y, double headingHeight,
    double rowHeight, Trys_Objekt& drawing)
    : TTabelaRys(title, x, y, headingHeight, rowHeight, drawing)
{
    m_outer = &outer;
}

TTabelaRys::~TTabelaRys()
{
    // A table that was created but never begun has no heading or rows, so it draws nothing and
    // leaves the outer row as it is.
    if (!m_begun)
        return;
    DrawGrid();
    // The outer row that holds this table reaches down to its end, so that the outer table goes on
    // below it instead of over it and its grid encloses it.
    if (m_outer && m_outer->m_rowBottom < m_rowBottom)
        m_outer->m_rowBottom = m_rowBottom;
}

void TTabelaRys::AddColumn(
    const QString& heading, double width, double leftTextOffset, double rightTextOffset)
{
    if (m_columns.size() >= MaxColumns)
        return;
    TSpalteRys c;
    c.width = width;
    // Columns join edge to edge. With the table at x = 1 and widths 2 and 3, the second column
    // runs from 3 to 6 and its centre is at 4.5.
    c.left = m_columns.empty() ? m_leftX : m_columns.back().right;
    c.right = c.left + width;
    c.textX = c.left + leftTextOffset;
    c.centerX = c.left + width / 2;
    c.rightTextX = c.right - rightTextOffset;
    c.heading = heading;
    m_columns.push_back(c);
    m_totalWidth += width;
}

void TTabelaRys::SolidLine(double width, double x1, double y1, double x2, double y2)
{
    m_rys->SetPenStyle(Qt::SolidLine);
    m_rys->SetPenWidth(width);
    m_rys->Line(x1, y1, x2, y2);
}

void TTabelaRys::BeginTable(int rows, int titleAlignment)
{
    m_begun = true;
    // The table starts at the drawing's current Y, which replaces the y given to the constructor.
    // For a nested table that is the baseline where the outer NewRow left it.
    m_topY = m_rys->Y();
    m_titleAlignment = titleAlignment;
    const double titleHeight = m_title.isEmpty() ? 0.0 : titleSpace + titleFontSize;
    // Asks for room for the title, the heading and the announced rows together, before anything is
    // drawn. With 4 rows of 0.5, a heading of 1 and the default title that is 2 + 1 + 0.6 = 3.6
    // cm. The row count is no limit, as NewRow breaks the page itself when more rows follow.
    if (m_rys->NeedsNewPage(rows * m_rowHeight + m_headingHeight + titleHeight)) {
        if (m_outer) {
            // The outer grid must be drawn before NewPage, while its page is still the current
            // one. The outer table then begins again with one fresh row, and this table starts
            // inside it. Only the outer table counts as continued, because this one has drawn
            // nothing yet.
            m_outer->DrawGrid();
            m_outer->m_continued = true;
            m_outer->m_topY = 0;
            m_rys->NewPage();
            m_outer->BeginTable(1, m_outer->m_titleAlignment);
            m_outer->NewRow();
            m_topY = m_outer->m_rowBaseline;
        } else {
            m_rys->NewPage();
            m_topY = 0;
        }
    }

    if (!m_title.isEmpty()) {
        m_rys->SetTextAlignment(0, m_titleAlignment);
        m_rys->SetFontSize(titleFontSize);
        m_rys->SetBold(titleBold);
        m_rys->SetItalic(titleItalic);
        m_rys->TextOut(m_title, m_leftX, m_topY);
        if (m_continued) {
            // Measured while the title font is still set; after the smaller size below, the width
            // would come out too short and the suffix would run into the title.
            const double x = m_leftX + 0.2 + m_rys->TextWidth(m_title);
            m_rys->SetFontSize(0.8 * titleFontSize);
            m_rys->TextOut(TranslateText(QStringLiteral(" (Continue)")), x, m_topY);
        }
        m_topY += titleHeight;
    }

    m_headingTop = m_topY;
    if (m_headingHeight > 0) {
        m_rys->SetFontSize(headingFontSize);
        m_rys->SetBold(headingBold);
        m_rys->SetItalic(headingItalic);
        for (const TSpalteRys& column : m_columns) {
            // With the default font the first line stands 0.45 cm below the heading's top and the
            // next 0.54 cm lower. An empty part draws nothing but still takes its line, so a
            // leading "\" pushes the heading down.
            double baseline = m_headingTop + 0.15 + headingFontSize;
            for (const QString& part : column.heading.split(u'\\')) {
                if (!part.isEmpty()) {
                    if (part.startsWith(u'~')) {
                        m_rys->SetTextAlignment(0, 1);
                        m_rys->TextOutFormatted(part.mid(1), column.textX, baseline);
                    } else {
                        m_rys->SetTextAlignment(1, 1);
                        m_rys->TextOutFormatted(part, column.centerX, baseline);
                    }
                }
                baseline += 1.8 * headingFontSize;
            }
        }
    }

    // The row band starts with no height directly under the heading; the first NewRow opens it
    // from here.
    m_rowTop = m_rowBottom = m_headingTop + m_headingHeight;
    if (!m_columns.empty())
        SolidLine(frameWidth, m_columns.front().left, m_rowTop, m_columns.back().right, m_rowTop);
    // Leaves the cell font set, since CellText and SpanText draw with the font they find.
    m_rys->SetFontSize(cellFontSize);
    m_rys->SetBold(cellBold);
    m_rys->SetItalic(cellItalic);
}

void TTabelaRys::NewRow()
{
    // Cells or a nested table may have moved Y, so it goes back to the end of the last row before
    // the page check.
    m_rys->SetY(m_rowBottom);
    if (m_rys->NeedsNewPage(m_rowHeight)) {
        if (m_outer) {
            // The order matters: this grid is closed first, then the outer row is stretched to its
            // end, so that the outer frame encloses it. Both must be drawn before NewPage.
            DrawGrid();
            m_outer->m_rowBottom = m_rowBottom;
            m_outer->DrawGrid();
            m_outer->m_topY = 0;
            m_outer->m_continued = true;
            m_rys->NewPage();
            m_outer->BeginTable(1, m_outer->m_titleAlignment);
            m_outer->NewRow();
            m_topY = m_outer->m_rowBaseline;
            m_continued = true;
            // The continued inner title is indented for this beginning only.
            m_leftX += 0.2;
            BeginTable(1, m_titleAlignment);
            m_leftX -= 0.2;
        } else {
            DrawGrid();
            m_rys->NewPage();
            m_topY = 0;
            m_continued = true;
            BeginTable(1, m_titleAlignment);
        }
    }
    // Also reached after a page break, where BeginTable has put the row bottom under the repeated
    // heading. From a bottom of 1.9 and a row height of 0.5, the new row ends at 2.4 with its
    // baseline at 2.4 - 0.135 = 2.265.
    m_rowTop = m_rowBottom;
    m_rowBottom += m_rowHeight;
    m_rowBaseline = m_rowBottom - m_baselineOffset;
    m_rys->SetY(m_rowBaseline);
}

const TSpalteRys* TTabelaRys::ColumnAt(int index) const
{
    // An index outside the columns gives null, which the drawing methods take as nothing to draw.
    if (index < 0 || index >= ColumnCount())
        return nullptr;
    return &m_columns[static_cast<std::size_t>(index)];
}

double TTabelaRys::AlignedX(const TSpalteRys& column, int alignment) const
{
    // Values other than 1 and 2 count as left-aligned.
    return alignment == 1 ? column.centerX : alignment == 2 ? column.rightTextX : column.textX;
}

void TTabelaRys::CellText(int column, const QString& text, int alignment, bool clip)
{
    const TSpalteRys* c = ColumnAt(column);
    if (!c)
        return;
    m_rys->SetTextAlignment(alignment, 1);
    const double x = AlignedX(*c, alignment);
    if (!clip) {
        m_rys->TextOut(text, x, m_rowBaseline);
        return;
    }
    // A text wider than its cell is written smaller (down to kSmallestCellText of the cell font) rather
    // than cut, so that a long name stays readable; only what still does not fit is cut at the cell's edge.
    constexpr double kSmallestCellText = 0.6;
    const double room = c->rightTextX - c->textX;
    const double width = m_rys->TextWidth(text);
    const bool shrink = room > 0 && width > room;
    if (shrink) {
        const double smallest = cellFontSize * kSmallestCellText;
        // With a 0.3 font and room for 2 cm, a text 2.5 cm wide gets size 0.24. One 5 cm wide
        // would need 0.12 and stops at the smallest size, 0.18.
        double size = std::max(cellFontSize * room / width, smallest);
        m_rys->SetFontSize(size);
        // Fonts come in whole device pixels and do not scale evenly: smaller steps while it still does not
        // fit.
        while (size > smallest && m_rys->TextWidth(text) > room) {
            size = std::max(0.95 * size, smallest);
            m_rys->SetFontSize(size);
        }
    }
    // The box is the whole cell from edge to edge, wider than the room used for shrinking by the
    // two text offsets.
    m_rys->DrawTextInBox(text, x, m_rowBaseline, c->left, m_rowTop, c->width, m_rowHeight);
    if (shrink)
        m_rys->SetFontSize(cellFontSize);
}

void TTabelaRys::SpanText(int firstColumn, int lastColumn, const QString& text, int alignment, bool clip)
{
    const TSpalteRys* first = ColumnAt(firstColumn);
    if (!first || ColumnAt(lastColumn) == nullptr || lastColumn < firstColumn)
        return;
    // The position comes from the first column alone; the last column only widens the clip box.
    // Unlike in CellText, a long text is not shrunk.
    m_rys->SetTextAlignment(alignment, 1);
    const double x = AlignedX(*first, alignment);
    if (clip) {
        double width = 0;
        for (int i = firstColumn; i <= lastColumn; ++i)
            width += m_columns[static_cast<std::size_t>(i)].width;
        m_rys->DrawTextInBox(text, x, m_rowBaseline, first->left, m_rowTop, width, m_rowHeight);
    } else {
        m_rys->TextOut(text, x, m_rowBaseline);
    }
}

void TTabelaRys::DrawCellText(int column, const QString& text, int alignment)
{
    const TSpalteRys* c = ColumnAt(column);
    if (!c)
        return;
    m_rys->SetTextAlignment(alignment, 1);
    m_rys->TextOutFormatted(text, AlignedX(*c, alignment), m_rowBaseline);
}

void TTabelaRys::CellValue(int column, int width, double value, int decimals, int alignment, bool clip)
{
    // Padding blanks would shift a left-aligned or centred number off its place, so they are kept
    // only for right alignment.
    const QString text
        = qstr::FloatToFixedText(value, width, decimals, alignment != 2, PageSettings().decimalComma);
    CellText(column, text, alignment, clip);
}

double TTabelaRys::CellTextWidth(const QString& text)
{
    // Sets the full cell font before measuring and leaves it set, so the result does not depend on
    // what was drawn before.
    m_rys->SetFontSize(cellFontSize);
    m_rys->SetBold(cellBold);
    m_rys->SetItalic(cellItalic);
    return m_rys->TextWidth(text);
}

QStringList TTabelaRys::WrapCellText(int column, const QString& text)
{
    const TSpalteRys* c = ColumnAt(column);
    const double room = c ? c->rightTextX - c->textX : 0;
    // A text that fits, or one for a column that does not exist or has no room, comes back
    // unchanged, repeated blanks included. Once a text is broken, runs of blanks shrink to one.
    if (!c || room <= 0 || CellTextWidth(text) <= room)
        return { text };
    QStringList lines;
    QString line;
    // A word wider than the room alone is cut where the room ends, at least one character per line.
    auto breakWord = [&](QString word) {
        while (CellTextWidth(word) > room && word.size() > 1) {
            // Starting at one character guarantees progress even when a single character is wider
            // than the room. If 4 characters fit, a word of 10 gives two lines of 4 and returns
            // the last 2.
            qsizetype n = 1;
            while (n < word.size() && CellTextWidth(word.left(n + 1)) <= room)
                ++n;
            lines << word.left(n);
            word = word.mid(n);
        }
        return word;
    };
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + u' ' + word;
        if (CellTextWidth(joined) <= room) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        // The rest of a cut word is not yet a finished line, so the next word can still join it.
        line = breakWord(word);
    }
    // A text of blanks alone has no words and still gives one empty line.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

void TTabelaRys::RowLineRange(int firstColumn, int lastColumn)
{
    const TSpalteRys* first = ColumnAt(firstColumn);
    const TSpalteRys* last = ColumnAt(lastColumn);
    if (!first || !last)
        return;
    SolidLine(gridWidth, first->left, m_rowBottom, last->right, m_rowBottom);
}

void TTabelaRys::RowLine()
{
    // Without columns the range is 0 to -1, which RowLineRange rejects.
    RowLineRange(0, ColumnCount() - 1);
}

void TTabelaRys::DoubleRowLine()
{
    if (m_columns.empty())
        return;
    SolidLine(
        gridWidth, m_columns.front().left, m_rowBottom - 0.05, m_columns.back().right, m_rowBottom - 0.05);
    SolidLine(gridWidth, m_columns.front().left, m_rowBottom, m_columns.back().right, m_rowBottom);
}

void TTabelaRys::ThickRowLine()
{
    if (m_columns.empty())
        return;
    SolidLine(frameWidth, m_columns.front().left, m_rowBottom, m_columns.back().right, m_rowBottom);
}

void TTabelaRys::DrawGrid()
{
    // Only the borders between columns; the outer edges belong to the frame. Writing i + 1 keeps
    // the unsigned comparison right for a table without columns.
    for (std::size_t i = 0; i + 1 < m_columns.size(); ++i)
        SolidLine(gridWidth, m_columns[i].right, m_headingTop, m_columns[i].right, m_rowBottom);
    m_rys->SetPenStyle(Qt::SolidLine);
    m_rys->SetPenWidth(frameWidth);
    // The frame starts at the heading, so the title stays outside it.
    m_rys->Frame(m_leftX, m_headingTop, m_totalWidth, m_rowBottom - m_headingTop);
    // What is drawn next, such as another table, starts below this one.
    m_rys->SetY(m_rowBottom);
}

std::vector<double> FitColumnWidths(const std::vector<double>& designed, const std::vector<double>& needed)
{
    std::vector<double> widths = designed;
    double spare = 0;
    double shortfall = 0;
    for (std::size_t i = 0; i < designed.size(); ++i) {
        // A column without a stated need counts as needing nothing, so its whole width is spare.
        const double need = i < needed.size() ? needed[i] : 0.0;
        if (need > designed[i])
            shortfall += need - designed[i];
        else
            spare += designed[i] - need;
    }
    // Also keeps the divisions below from dividing by zero.
    if (shortfall <= 0 || spare <= 0)
        return widths;
    // Each column that needs less gives the same part of its spare room; each that needs more gets the
    // same part of its shortfall.
    const double given = std::min(spare, shortfall);
    // Designed 4, 4, 2 with needs 2, 3, 3 has 3 to spare and lacks 1. The first two columns give
    // 2/3 and 1/3, the third grows to 3, and the total stays 10.
    for (std::size_t i = 0; i < designed.size(); ++i) {
        const double need = i < needed.size() ? needed[i] : 0.0;
        if (need > designed[i])
            widths[i] += (need - designed[i]) * given / shortfall;
        else
            widths[i] -= (designed[i] - need) * given / spare;
    }
    return widths;
}

void PrintBitmap(DrawCanvas& printerCanvas, const QImage& bitmap)
{
    if (bitmap.isNull())
        return;
    const QSize page = printerCanvas.PageSizePixels().value_or(QSize(5000, 7071));
    // Width and height are scaled separately, so a bitmap with other proportions than the page is
    // distorted to fill it.
    printerCanvas.StretchImage(QRect(0, 0, page.width(), page.height()), bitmap);
}
