// SPDX-License-Identifier: MIT
// The drawing object: pages in centimetres from the top left, mapped onto a canvas, with page breaks.
#include "Trys_Objekt.h"

#include "SymbolFont.h"
#include "TextTranslation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// A function-local static is built on first use, so the setter may run during the start-up of
// other static objects. The reference lets SetPrinterPaperSource and ScopedPrinterPaperSource
// replace the one source that all drawing objects share. An empty function means there is no
// source; SetUpPaper tests for that before calling it.
std::function<std::optional<QSizeF>()>& PrinterPaperSource()
{
    static std::function<std::optional<QSizeF>()> source;
    return source;
}

// Character cell of the fonts: the text-size parameter is the height of a capital; the cell is
// 1.5545 times as high.
constexpr double CellPerCharacterSize = 1.5545;

// Each of the three acts on the character after it in TextOutFormatted: '#' writes it as a symbol,
// '^' raises it, '\' lowers it. TextOutRotated tests for '^' and '\' itself and writes '#' as
// plain text.
bool IsControl(QChar c)
{
    return c == u'#' || c == u'^' || c == u'\\';
}

} // namespace

// The scale depends on both widths, so each setter recomputes it and they may be called in either
// order. The Init methods set the pixels first; the width in cm follows in SetUpPaper.
void TPapier::SetPixelWidth(double pixels)
{
    if (pixels == m_pixelWidth)
        return;
    m_pixelWidth = pixels;
    Recompute();
}

void TPapier::SetWidth(double widthCm)
{
    if (widthCm == m_width)
        return;
    m_width = widthCm;
    Recompute();
}

void TPapier::Recompute()
{
    // A paper of no width has no scale; the old factor stays.
    if (std::abs(m_width) <= 1e-8)
        return;
    // For example, 840 pixels over 21 cm give 40 pixels per cm. Heights use the same factor, so
    // there is no separate vertical scale.
    m_pixelsPerCm = m_pixelWidth / m_width;
}

// Starts the pattern at the beginning of a dash. DrawStyledLine then carries the state from
// segment to segment, so call this again only where the pattern should start afresh.
void FillDrawStyleRecord(TLineDashState& state, double dashLength, double gapLength)
{
    state.inDash = true;
    state.dashLength = dashLength;
    state.gapLength = gapLength;
    state.dashProgress = 0;
    state.gapProgress = 0;
}

Trys_Objekt::Trys_Objekt() = default;

// Takes effect for a drawing at its next Init call, because the paper size is read in SetUpPaper.
void Trys_Objekt::SetPrinterPaperSource(std::function<std::optional<QSizeF>()> source)
{
    PrinterPaperSource() = std::move(source);
}

// Swaps the new source in and keeps the old one for the destructor. Nested scopes must end in
// reverse order, as each puts back what it found.
ScopedPrinterPaperSource::ScopedPrinterPaperSource(std::function<std::optional<QSizeF>()> source)
    : m_previous(std::exchange(PrinterPaperSource(), std::move(source)))
{
}

ScopedPrinterPaperSource::~ScopedPrinterPaperSource()
{
    PrinterPaperSource() = std::move(m_previous);
}

// All fields must be set before ResetDrawing: it reads the canvas, the orientation and the pixel
// width for the paper, and sets a font through m_fontHeight.
void Trys_Objekt::InitScreen(
    DrawCanvas* canvas, double pixelWidth, double scrollTop, double scrollLeft, int firstPage, bool portrait)
{
    m_canvas = canvas;
    m_screen = true;
    m_portrait = portrait;
    m_papier.SetPixelWidth(pixelWidth);
    m_scrollTop = scrollTop;
    m_scrollLeft = scrollLeft;
    m_firstPageDrawn = firstPage;
    // Two neighbouring pages are drawn, as a scrolled view can show the end of one and the start
    // of the next. Other pages are still laid out and counted, but their output is dropped by
    // IsOutsidePage.
    m_lastPageDrawn = firstPage + 1;
    m_fontHeight = &Trys_Objekt::FontHeightScreenOrPrinter;
    ResetDrawing();
}

// One pass over the contents puts out a single page, pageToOutput; the others are laid out without
// output so that the page breaks fall in the same places.
void Trys_Objekt::InitForPrinter(DrawCanvas* canvas, int pageToOutput, bool portrait)
{
    m_canvas = canvas;
    m_screen = false;
    m_portrait = portrait;
    m_pageToOutput = pageToOutput;
    // Without a page size from the printer: 5000 x 7071 pixels (A4 proportions).
    const QSize page = canvas && canvas->PageSizePixels() ? *canvas->PageSizePixels() : QSize(5000, 7071);
    // Sorting the sides lets the portrait flag alone decide the orientation, however the device
    // reports its page. With the default size, portrait gives 5000 pixels over 21 cm and landscape
    // 7071 over 29.7 cm, about 238 pixels per cm in both.
    const int small = std::min(page.width(), page.height());
    const int large = std::max(page.width(), page.height());
    m_papier.SetPixelWidth(portrait ? small : large);
    m_scrollTop = 0;
    m_scrollLeft = 0;
    m_fontHeight = &Trys_Objekt::FontHeightScreenOrPrinter;
    ResetDrawing();
}

// Like the printer setup, but the caller chooses the pixel width, and font heights follow from
// that scale instead of the device's resolution.
void Trys_Objekt::InitForCanvas(int pageToOutput, double pixelWidth, bool portrait, DrawCanvas* canvas)
{
    m_canvas = canvas;
    m_screen = false;
    m_portrait = portrait;
    m_pageToOutput = pageToOutput;
    m_papier.SetPixelWidth(pixelWidth);
    m_scrollTop = 0;
    m_scrollLeft = 0;
    m_fontHeight = &Trys_Objekt::FontHeightCanvas;
    ResetDrawing();
}

// Puts the layout back to the top of page 1. The page flags and margins are cleared too, so
// callers set them after an Init method; the header and footer callbacks are kept.
void Trys_Objekt::ResetDrawing()
{
    SetUpPaper();
    // Keeps 0.5 cm free at the foot of the page: A4 portrait breaks at 29.2 cm instead of 29.7 cm.
    // The paper must be set up first.
    m_papier.SetUsableHeight(m_papier.Height() - 0.5);
    m_pageOffset = 0;
    m_pageNumber = 1;
    m_highestPage = 1;
    m_totalHeight = 0;
    m_y = 0;
    m_offsetX = 0;
    m_offsetY = 0;
    if (m_canvas) {
        // The default size is turned into pixels here, so this has to come after SetUpPaper has
        // fixed the scale.
        SetDefaultFontStyle();
        SetTransparentText(true);
        SetBrushStyle(Qt::NoBrush);
        m_canvas->font.name = LanguageFontName();
        m_canvas->font.charset = LanguageCharset();
    }
    m_saved = SavedState {};
    m_pageNumberFlag = false;
    m_headerFlag = false;
    m_footerFlag = false;
}

// The paper size comes from the canvas, else from the shared printer source, else it is A4. Both
// sources give millimetres, hence the division by 10.
void Trys_Objekt::SetUpPaper()
{
    double width = 21.0;
    double height = 29.7;
    std::optional<QSizeF> paperMm = m_canvas ? m_canvas->PaperSizeMm() : std::nullopt;
    if (!paperMm && PrinterPaperSource())
        paperMm = PrinterPaperSource()();
    if (paperMm) {
        width = paperMm->width() / 10.0;
        height = paperMm->height() / 10.0;
    }
    // If either side is practically zero, both are replaced, so that the scale and the page breaks
    // never work with an empty sheet.
    if (width <= 1e-5 || height <= 1e-5) {
        width = 21.0;
        height = 29.7;
    }
    const double small = std::min(width, height);
    const double large = std::max(width, height);
    m_papier.SetWidth(m_portrait ? small : large);
    m_papier.SetHeight(m_portrait ? large : small);
}

void Trys_Objekt::SetPageFlags(bool pageNumber, bool header, bool footer)
{
    m_pageNumberFlag = pageNumber;
    m_headerFlag = header;
    m_footerFlag = footer;
}

void Trys_Objekt::SetPageDecorations(PageDecoration header, PageDecoration footer)
{
    m_pageHeader = std::move(header);
    m_pageFooter = std::move(footer);
}

// The offsets are added to every position in ToDeviceX and ToDeviceY, so drawing calls pass
// coordinates relative to the margins. The vertical one also counts in the page break tests.
void Trys_Objekt::SetMargins(double x, double y)
{
    m_offsetX = x;
    m_offsetY = y;
}

// Makes the same test as NewLine without moving anything. On A4 portrait with m_y at 28, a top
// offset of 0.5 and a height of 1, the sum 29.5 exceeds 29.2 and the answer is true.
bool Trys_Objekt::NeedsNewPage(double height) const
{
    return m_y + height + m_offsetY > m_papier.UsableHeight();
}

// Moves down one line and returns its position in y, or starts a page and returns true. After a
// break the line height is not added: the first line of the new page stands at 0. A neededHeight
// larger than lineHeight keeps a block together, for example a heading with the line below it.
bool Trys_Objekt::NewLine(double lineHeight, double neededHeight, double& y)
{
    if (m_y + neededHeight + m_offsetY > m_papier.UsableHeight()) {
        NewPage();
        y = m_y;
        return true;
    }
    m_y += lineHeight;
    y = m_y;
    return false;
}

void Trys_Objekt::NewPage()
{
    // An empty page is not ended: two breaks in a row give one new page.
    if (m_y <= 1e-10)
        return;
    // Must come before the page number and offset change: the header, footer and page number
    // belong to the page being left, and IsOutsidePage judges by the current number.
    EndPage();
    ++m_pageNumber;
    m_highestPage = std::max(m_highestPage, m_pageNumber);
    // On the screen the pages lie below each other in one long strip, so the offset grows by a
    // full paper height. For other output it stays 0, as each page has its own surface.
    if (m_screen)
        m_pageOffset += m_papier.Height();
    m_y = 0;
}

// The last page is not followed by NewPage, so it gets its decorations here. The total is the
// height of the whole strip on the screen: three A4 portrait pages give 2 * 29.7 + 29.7 = 89.1 cm.
void Trys_Objekt::FinishDrawing()
{
    EndPage();
    m_totalHeight = m_pageOffset + m_papier.Height();
}

// Adds the header, footer, page number and separator to the current page. The canvas state and the
// margins are put back afterwards, so the text that goes on over the break keeps its font, pen and
// alignment.
void Trys_Objekt::EndPage()
{
    if (!m_canvas || IsOutsidePage())
        return;
    SaveCanvasState();
    const double offsetX = m_offsetX;
    const double offsetY = m_offsetY;
    if (m_headerFlag && m_pageHeader)
        m_pageHeader(*this);
    if (m_footerFlag && m_pageFooter)
        m_pageFooter(*this);
    // The header and footer above are drawn with the caller's margins; the page number and
    // separator are placed from the paper's edge, so the offsets are set to 0. On the screen the
    // block also runs without page numbers, for the separator.
    if (m_pageNumberFlag || m_screen) {
        m_offsetX = 0;
        m_offsetY = 0;
        SetBold(false);
        SetItalic(false);
        SetBrushColor(Qt::white);
        SetFontSize(0.2);
        if (m_pageNumberFlag) {
            SetTextAlignment(1, 0);
            // The text is centred at 55 % of the paper width, which is 11.55 cm on a 21 cm sheet.
            TextOut(TranslateText(QStringLiteral("Page : ")) + QString::number(m_pageNumber),
                0.55 * m_papier.Width(), 0.1);
        }
        if (m_screen && m_pageNumber >= 2) {
            // Separates the page from the one above it in a scrolling preview.
            m_canvas->pen.color = QColor(0x80, 0x80, 0x80);
            // Set directly in pixels, unlike SetPenWidth, so the separator keeps its thickness at
            // every zoom.
            m_canvas->pen.width = 3;
            m_canvas->pen.style = Qt::SolidLine;
            Line(0, 0, m_papier.Width(), 0);
        }
    }
    RestoreCanvasState();
    m_offsetX = offsetX;
    m_offsetY = offsetY;
}

// There is one slot, not a stack: a second save before the restore replaces the first.
void Trys_Objekt::SaveCanvasState()
{
    if (!m_canvas)
        return;
    m_saved = SavedState { m_canvas->font, m_canvas->pen, m_canvas->brush, m_canvas->textAlign,
        m_canvas->transparentText };
}

void Trys_Objekt::RestoreCanvasState()
{
    if (!m_canvas)
        return;
    m_canvas->font = m_saved.font;
    m_canvas->pen = m_saved.pen;
    m_canvas->brush = m_saved.brush;
    m_canvas->textAlign = m_saved.textAlign;
    m_canvas->transparentText = m_saved.transparentText;
}

void Trys_Objekt::SetTransparentText(bool on)
{
    if (m_canvas)
        m_canvas->transparentText = on;
}

void Trys_Objekt::SetBrushColor(const QColor& color)
{
    if (m_canvas)
        m_canvas->brush.color = color;
}

void Trys_Objekt::SetBrushStyle(Qt::BrushStyle style)
{
    if (m_canvas)
        m_canvas->brush.style = style;
}

void Trys_Objekt::SetBrush(Qt::BrushStyle style, const QColor& color)
{
    SetBrushStyle(style);
    SetBrushColor(color);
}

void Trys_Objekt::SetFontSize(double size)
{
    (this->*m_fontHeight)(size);
}

// On the screen the height follows the page scale, on a printer the device's dots per inch. For
// size 0.25 the cell is 0.3886 cm: 16 pixels at 40 pixels per cm, or 92 at 600 dpi.
void Trys_Objekt::FontHeightScreenOrPrinter(double size)
{
    if (!m_canvas)
        return;
    const double h = CellPerCharacterSize * size; // [cm]
    m_canvas->font.height = m_screen ? static_cast<int>(std::lround(h * m_papier.PixelsPerCm()))
                                     : static_cast<int>(std::lround(m_canvas->LogicalDpiY() * h / 2.54));
}

// Uses the page scale instead of the canvas's resolution, so text keeps its proportion to the
// lines at any pixel width.
void Trys_Objekt::FontHeightCanvas(double size)
{
    if (m_canvas)
        m_canvas->font.height
            = static_cast<int>(std::lround(CellPerCharacterSize * size * m_papier.PixelsPerCm()));
}

void Trys_Objekt::SetFontName(const QString& name)
{
    if (m_canvas)
        m_canvas->font.name = name;
}

void Trys_Objekt::SetFontColor(const QColor& color)
{
    if (m_canvas)
        m_canvas->font.color = color;
}

void Trys_Objekt::SetBold(bool on)
{
    if (m_canvas)
        m_canvas->font.bold = on;
}

void Trys_Objekt::SetItalic(bool on)
{
    if (m_canvas)
        m_canvas->font.italic = on;
}

// An index outside 0 to 8 is pinned to the nearest end: -1 gives the first size and 20 the ninth.
void Trys_Objekt::SetFontStyle(int index, bool bold)
{
    SetFontSize(FontStyleSizes[static_cast<std::size_t>(std::clamp(index, 0, 8))]);
    SetBold(bold);
}

void Trys_Objekt::SetDefaultFontStyle()
{
    SetFontStyle(2, false);
}

void Trys_Objekt::SetTextAlign(int horizontalFlags, int verticalFlags)
{
    if (m_canvas)
        m_canvas->textAlign = horizontalFlags | verticalFlags;
}

// Horizontal 0 is left, 1 centre, 2 right; vertical 0 is top, 1 baseline, 2 bottom. Other values
// fall back to left and top.
void Trys_Objekt::SetTextAlignment(int horizontal, int vertical)
{
    const int h = horizontal == 1 ? TextAlign::Center : horizontal == 2 ? TextAlign::Right : TextAlign::Left;
    const int v = vertical == 1 ? TextAlign::Baseline : vertical == 2 ? TextAlign::Bottom : TextAlign::Top;
    SetTextAlign(h, v);
}

// The width is rounded to whole pixels. At 40 pixels per cm, 0.035 cm becomes 1 pixel and 0.01 cm
// becomes 0.
void Trys_Objekt::SetPenWidth(double width)
{
    if (m_canvas)
        m_canvas->pen.width = Scale(width);
}

void Trys_Objekt::SetPenColor(const QColor& color)
{
    if (m_canvas)
        m_canvas->pen.color = color;
}

void Trys_Objekt::SetPenStyle(Qt::PenStyle style)
{
    if (m_canvas)
        m_canvas->pen.style = style;
}

void Trys_Objekt::SetPen(Qt::PenStyle style, const QColor& color, double width)
{
    SetPenStyle(style);
    SetPenColor(color);
    SetPenWidth(width);
}

int Trys_Objekt::ClampDevice(double pixels) const
{
    // Device coordinates are 32-bit; far-off points are pinned inside the range instead of overflowing.
    if (std::isnan(pixels))
        return 0;
    // Rounds to the nearest pixel, halves away from zero. The limits are checked on the double,
    // before the cast, because converting a value outside the int range is undefined; infinities
    // end up at the limits as well.
    const double r = std::round(pixels);
    if (r > 2147483647.0)
        return 2147483646;
    if (r < -2147483647.0)
        return -2147483637;
    return static_cast<int>(r);
}

// With x = 2, a margin of 1, a scroll of 0.5 and 40 pixels per cm the result is 2.5 * 40 = 100.
int Trys_Objekt::ToDeviceX(double x) const
{
    return ClampDevice((x + m_offsetX - m_scrollLeft) * m_papier.PixelsPerCm());
}

// The page offset places later screen pages below the first: on page 2 of A4 portrait, y = 1
// without margin or scroll is 30.7 cm down the strip, or pixel 1228 at 40 pixels per cm.
int Trys_Objekt::ToDeviceY(double y) const
{
    return ClampDevice((y + m_offsetY + m_pageOffset - m_scrollTop) * m_papier.PixelsPerCm());
}

// For lengths: neither margins nor scrolling are added, and negative lengths stay negative.
int Trys_Objekt::Scale(double length) const
{
    return ClampDevice(length * m_papier.PixelsPerCm());
}

// Converts the canvas's pixel extent to cm: 80 pixels on a 21 cm page of 840 pixels are 2 cm. It
// measures in the current font, so set the font first. The early return also keeps a pixel width
// of 0 from becoming a divisor.
double Trys_Objekt::TextWidth(const QString& text) const
{
    if (!m_canvas || m_papier.PixelWidth() <= 1)
        return 0;
    return m_canvas->TextExtent(text).width() * m_papier.Width() / m_papier.PixelWidth();
}

double Trys_Objekt::TextHeight(const QString& text) const
{
    if (!m_canvas || m_papier.PixelWidth() <= 1)
        return 0;
    return m_canvas->TextExtent(text).height() * m_papier.Width() / m_papier.PixelWidth();
}

// Drawing methods ask this first. As it is true without a canvas, they may use m_canvas after it
// without a check of their own.
bool Trys_Objekt::IsOutsidePage() const
{
    if (!m_canvas)
        return true;
    if (m_screen)
        return m_pageNumber < m_firstPageDrawn || m_pageNumber > m_lastPageDrawn;
    return m_pageNumber != m_pageToOutput;
}

void Trys_Objekt::TextOut(const QString& text, double x, double y)
{
    if (IsOutsidePage())
        return;
    m_canvas->TextOut(QPoint(ToDeviceX(x), ToDeviceY(y)), text);
}

void Trys_Objekt::DrawTextInBox(
    const QString& text, double x, double y, double boxLeft, double boxTop, double boxWidth, double boxHeight)
{
    if (IsOutsidePage())
        return;
    // Only the width decides whether to clip; text that fits across is written without clipping,
    // even if it is higher than the box.
    if (TextWidth(text) > boxWidth) {
        const QRect box(ToDeviceX(boxLeft), ToDeviceY(boxTop), Scale(boxWidth), Scale(boxHeight));
        m_canvas->TextOutClipped(QPoint(ToDeviceX(x), ToDeviceY(y)), box, text);
    } else {
        TextOut(TranslateText(text), x, y);
    }
}

// Returns at least one piece. A width of 0, below 0 or NaN switches wrapping off, which the
// negated comparison covers. Text that fits is returned unchanged; in wrapped text a run of blanks
// becomes a single one. Without a canvas every width is 0, so a positive room never wraps.
QStringList Trys_Objekt::WrapText(const QString& text, double width) const
{
    if (!(width > 0) || TextWidth(text) <= width)
        return { text };
    QStringList lines;
    QString line;
    // A word wider than the room is broken between its characters.
    const auto addWord = [&](const QString& word) {
        QString rest = word;
        while (!rest.isEmpty()) {
            const QString longer = line.isEmpty() ? rest : line + u' ' + rest;
            if (TextWidth(longer) <= width) {
                line = longer;
                return;
            }
            // The word does not fit behind the current line, so that line is closed and the same
            // word tried again on an empty one.
            if (!line.isEmpty()) {
                lines << line;
                line.clear();
                continue;
            }
            // At least one character is taken even if it is wider than the room; otherwise the
            // loop would never end. A word of ten equal characters with room for four gives pieces
            // of 4 and 4, and the last 2 stay in the open line, where the next word can join them.
            qsizetype fit = 1;
            while (fit < rest.size() && TextWidth(rest.left(fit + 1)) <= width)
                ++fit;
            lines << rest.left(fit);
            rest = rest.mid(fit);
        }
    };
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
        addWord(word);
    // Text made up of blanks alone yields no words; it still gives one empty line.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

void Trys_Objekt::TextOutLines(const QString& text, double x, double y, double lineHeight)
{
    // Starts one line too high because NewLine moves down before it returns a position: y = 3 with
    // a line height of 0.5 starts at 2.5 and puts the first line at 3. Afterwards m_y stands at
    // the last line written.
    m_y = y - lineHeight;
    const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
    // Left-aligned lines wrap at blanks where they would run into the right margin, which is as wide as
    // the left offset.
    const bool left = !m_canvas || (m_canvas->textAlign & TextAlign::HorizontalMask) == TextAlign::Left;
    // The offset counts twice, for the left and the right margin: 21 cm of paper, an offset of 2
    // and x = 1 leave 16 cm. For centred and right-aligned text the 0 turns wrapping off.
    const double room = left ? m_papier.Width() - 2 * m_offsetX - x : 0;
    auto writeLine = [&](const QString& line) {
        // Translated before wrapping, so that the measured text is the one shown. Every piece goes
        // through NewLine and may start a new page.
        for (const QString& piece : WrapText(TranslateText(line), room)) {
            double lineY = 0;
            NewLine(lineHeight, lineHeight, lineY);
            TextOut(piece, x, lineY);
        }
    };
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isBreak(text[i])) {
            ++i;
            continue;
        }
        // An empty stretch still takes a line. With three LF between "a" and "b" the first two
        // count as one break and the third ends an empty line, which leaves one blank line between
        // them.
        writeLine(text.mid(start, i - start));
        // Two break characters in a row (CR LF, but also LF LF) count as one break.
        i += (i + 1 < text.size() && isBreak(text[i + 1])) ? 2 : 1;
        start = i;
    }
    // Writes what follows the last break. Text that ends with a break gets no extra empty line.
    if (start < text.size())
        writeLine(text.mid(start));
}

// In device pixels, not cm, as it is used to shift a starting point on the device. Raised and
// lowered characters are counted at full size.
int Trys_Objekt::FormattedTextWidth(const QString& text) const
{
    if (!m_canvas)
        return 0;
    QString plain = text;
    plain.remove(u'^').remove(u'\\');
    return m_canvas->TextExtent(plain).width();
}

// Moves px on by the width of the run, so the next piece joins it. The width must be measured in
// the font the run was drawn with.
void Trys_Objekt::WriteRun(const QString& text, int& px, int py)
{
    if (text.isEmpty())
        return;
    m_canvas->TextOut(QPoint(px, py), text);
    px += m_canvas->TextExtent(text).width();
}

// Writes the text piece by piece: plain characters collect in a run, which is put out whenever a
// control character comes. At a font height of 20 the shift is 6, so '^' raises by 3 and '\'
// lowers by 6, in height 15.
void Trys_Objekt::TextOutFormatted(const QString& text, double x, double y)
{
    if (IsOutsidePage())
        return;
    const int savedAlign = m_canvas->textAlign;
    const int horizontal = savedAlign & TextAlign::HorizontalMask;
    // Every piece starts where the last one ended, which works only with left alignment. Centre
    // and right are therefore applied once, to the starting point, and the caller's alignment is
    // restored at the end.
    m_canvas->textAlign = TextAlign::Left | (savedAlign & TextAlign::VerticalMask);
    const int width = FormattedTextWidth(text);
    int px = ToDeviceX(x);
    if (horizontal == TextAlign::Center)
        px -= width / 2;
    else if (horizontal == TextAlign::Right)
        px -= width;
    const int py = ToDeviceY(y);
    const int height = m_canvas->font.height;
    const int shift = static_cast<int>(std::lround(0.3 * height));

    QString run;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!IsControl(c)) {
            run.append(c);
            continue;
        }
        WriteRun(run, px, py);
        run.clear();
        if (i + 1 >= text.size())
            break; // a control character at the end ends the output
        QChar next = text[++i];
        if (c == u'#') {
            WriteRun(QString(SymbolToUnicode(next)), px, py);
            continue;
        }
        bool symbol = false;
        // '^' or '\' followed by '#' raises or lowers a symbol, so this form takes three
        // characters.
        if (next == u'#') {
            if (i + 1 >= text.size())
                break;
            next = text[++i];
            symbol = true;
        }
        // "^" raises by half the shift, "\" lowers by the whole shift, both in three-quarter size.
        m_canvas->font.height = static_cast<int>(std::lround(0.75 * height));
        WriteRun(QString(symbol ? SymbolToUnicode(next) : next), px, c == u'^' ? py - shift / 2 : py + shift);
        m_canvas->font.height = height;
    }
    WriteRun(run, px, py);
    m_canvas->textAlign = savedAlign;
}

// Works like TextOutFormatted, but the pen moves along a slanted line, so both coordinates
// advance. The angle is in degrees, counter-clockwise.
void Trys_Objekt::TextOutRotated(const QString& text, double x, double y, double angle)
{
    if (IsOutsidePage())
        return;
    const CanvasFont savedFont = m_canvas->font;
    const int savedAlign = m_canvas->textAlign;
    CanvasFont big = savedFont;
    big.angle = angle;
    CanvasFont small = big;
    small.height = static_cast<int>(std::lround(0.75 * big.height));

    const int horizontal = savedAlign & TextAlign::HorizontalMask;
    m_canvas->textAlign = TextAlign::Left | (savedAlign & TextAlign::VerticalMask);
    m_canvas->font = big;
    const double a = angle * std::numbers::pi / 180.0;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    QPoint p(ToDeviceX(x), ToDeviceY(y));
    // An offset d along the text direction; y grows downwards on the device.
    const auto along = [&](double d) {
        // The sine is negated because device y grows downwards: at 90 degrees an offset of 100
        // gives (0, -100), straight up.
        return QPoint(static_cast<int>(std::lround(cosA * d)), -static_cast<int>(std::lround(sinA * d)));
    };
    const int width = FormattedTextWidth(text);
    if (horizontal == TextAlign::Center)
        p -= along(width / 2);
    else if (horizontal == TextAlign::Right)
        p -= along(width);
    const int shift = static_cast<int>(std::lround(0.3 * big.height));
    const int sinShift = static_cast<int>(std::lround(sinA * shift));
    const int cosShift = static_cast<int>(std::lround(cosA * shift));

    QString run;
    // Must run before the font is switched to the small one, since the pending run is both drawn
    // and measured in the current font.
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        m_canvas->TextOut(p, run);
        p += along(m_canvas->TextExtent(run).width());
        run.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'^' && c != u'\\') {
            run.append(c);
            continue;
        }
        flush();
        if (i + 1 >= text.size())
            break;
        const QString next(text[++i]);
        m_canvas->font = small;
        // The shift has to turn with the text: lowering moves by (0, shift) at 0 degrees and by
        // (shift, 0) at 90 degrees.
        const QPoint offset = c == u'^' ? QPoint(-sinShift, -cosShift / 2) : QPoint(sinShift, cosShift);
        m_canvas->TextOut(p + offset, next);
        // Measured while the small font is still set, so the next piece follows without a gap.
        p += along(m_canvas->TextExtent(next).width());
        m_canvas->font = big;
    }
    flush();
    m_canvas->font = savedFont;
    m_canvas->textAlign = savedAlign;
}

// x is the horizontal centre of the picture and y its top edge. The width follows from the
// proportions: 200 x 100 pixels at a height of 2 cm become 4 cm wide.
void Trys_Objekt::DrawGraphic(const QImage& bitmap, double x, double y, double height)
{
    if (IsOutsidePage() || bitmap.isNull() || bitmap.height() <= 0)
        return;
    const int h = Scale(height);
    const int w = Scale(height / bitmap.height() * bitmap.width());
    if (h <= 0 || w <= 0)
        return;
    // Stretched by plain pixel copy; every pixel of the top left pixel's colour is left out.
    QImage image = bitmap.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                       .convertToFormat(QImage::Format_ARGB32);
    // The comparison is exact, so it depends on the plain pixel copy above: smooth scaling would
    // blend the background into new colours along the edges, which would not match.
    const QRgb transparent = image.pixel(0, 0);
    for (int j = 0; j < image.height(); ++j) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        for (int i = 0; i < image.width(); ++i)
            if (line[i] == transparent)
                line[i] = qRgba(0, 0, 0, 0);
    }
    m_canvas->DrawImage(QPoint(ToDeviceX(x) - w / 2, ToDeviceY(y)), image);
}

void Trys_Objekt::StretchGraphic(const QImage& image, double x, double y, double width, double height)
{
    if (IsOutsidePage() || image.isNull())
        return;
    // A QRect built from two points includes both corners, hence the - 1: edges at 100 and 200
    // cover pixels 100 to 199. Images placed side by side then meet without overlapping.
    m_canvas->StretchImage(QRect(QPoint(ToDeviceX(x), ToDeviceY(y)),
                               QPoint(ToDeviceX(x + width) - 1, ToDeviceY(y + height) - 1)),
        image);
}

void Trys_Objekt::MoveTo(double x, double y)
{
    if (IsOutsidePage())
        return;
    m_canvas->MoveTo(QPoint(ToDeviceX(x), ToDeviceY(y)));
}

void Trys_Objekt::LineTo(double x, double y)
{
    if (IsOutsidePage())
        return;
    m_canvas->LineTo(QPoint(ToDeviceX(x), ToDeviceY(y)));
}

void Trys_Objekt::Line(double x1, double y1, double x2, double y2)
{
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

// Walks the segment in steps that each end at a dash, gap or segment end. With dash 0.3 and gap
// 0.1, a segment of 0.5 draws 0 to 0.3 and 0.4 to 0.5; 0.1 of the dash is used up, so the next
// segment opens with the remaining 0.2. The state also advances on pages that are not drawn.
void Trys_Objekt::DrawStyledLine(TLineDashState& state, double x1, double y1, double x2, double y2)
{
    const double length = std::hypot(x2 - x1, y2 - y1); // [cm]
    if (length <= 1e-7)
        return;
    const double dash = std::max(state.dashLength, 0.0);
    const double gap = std::max(state.gapLength, 0.0);
    // With neither dash nor gap there is no pattern to walk (each step would be 0 and the walk would
    // never end): the line is drawn solid. So is a pattern so fine that the walk would take millions
    // of steps for this segment; it could not be told from a solid line anyway.
    if ((dash <= 0 && gap <= 0) || (dash + gap) * 1e6 < length) {
        Line(x1, y1, x2, y2);
        return;
    }
    const double ux = (x2 - x1) / length;
    const double uy = (y2 - y1) / length;
    double position = 0; // [cm] along the segment
    double remaining = length; // [cm]
    while (remaining > 0) {
        double step = 0;
        if (state.inDash) {
            step = std::min(dash - state.dashProgress, remaining);
            if (step > 0) {
                Line(x1 + ux * position, y1 + uy * position, x1 + ux * (position + step),
                    y1 + uy * (position + step));
                state.dashProgress += step;
            }
            // A phase of length 0 gives no step but still switches to the other one. As dash and
            // gap are not both 0 here, the other phase moves on and the loop ends.
            if (state.dashProgress >= dash || step <= 0) {
                state.dashProgress = 0;
                state.gapProgress = 0;
                state.inDash = false;
            }
        } else {
            step = std::min(gap - state.gapProgress, remaining);
            if (step > 0)
                state.gapProgress += step;
            if (state.gapProgress >= gap || step <= 0) {
                state.dashProgress = 0;
                state.gapProgress = 0;
                state.inDash = true;
            }
        }
        if (step > 0) {
            position += step;
            remaining -= step;
        }
    }
}

void Trys_Objekt::Circle(double x, double y, double radius)
{
    if (IsOutsidePage())
        return;
    const int cx = ToDeviceX(x);
    const int cy = ToDeviceY(y);
    const int r = Scale(radius);
    // Both corners belong to the rectangle, so it is 2 * r + 1 pixels wide with the centre pixel
    // in the middle: 11 for a radius of 5.
    m_canvas->Ellipse(QRect(QPoint(cx - r, cy - r), QPoint(cx + r, cy + r)));
}

// The size is rounded on its own and added to the rounded corner, so frames of equal size have
// equal pixel sizes wherever they stand. Rectangle does the same, so its filling matches a frame
// with the same arguments.
void Trys_Objekt::Frame(double x, double y, double width, double height)
{
    if (IsOutsidePage())
        return;
    const int X = ToDeviceX(x);
    const int Y = ToDeviceY(y);
    const int W = Scale(width);
    const int H = Scale(height);
    m_canvas->MoveTo(QPoint(X, Y));
    m_canvas->LineTo(QPoint(X + W, Y));
    m_canvas->LineTo(QPoint(X + W, Y + H));
    m_canvas->LineTo(QPoint(X, Y + H));
    m_canvas->LineTo(QPoint(X, Y));
}

void Trys_Objekt::Rectangle(double x, double y, double width, double height)
{
    if (IsOutsidePage())
        return;
    const int X = ToDeviceX(x);
    const int Y = ToDeviceY(y);
    const int W = Scale(width);
    const int H = Scale(height);
    // The far corner lies one pixel beyond the size so that the far edges are filled too.
    const int x2 = X + W + (W > 0 ? 1 : -1);
    const int y2 = Y + H + (H > 0 ? 1 : -1);
    // Negative sizes extend to the left or upwards, so the smaller corner is picked. With X = 10
    // and W = 5, x2 is 16 and the six pixels 10 to 15 are filled.
    m_canvas->FillRect(QRect(std::min(X, x2), std::min(Y, y2), std::abs(x2 - X), std::abs(y2 - Y)));
}

void Trys_Objekt::ClipToRect(double x, double y, double width, double height)
{
    // Applied whether or not the page is drawn, so that clipping stays paired with ResetClip.
    if (!m_canvas)
        return;
    const int left = ToDeviceX(x);
    const int top = ToDeviceY(y);
    // One more pixel keeps lines on the right and bottom edges visible: edges at 100 and 200 give
    // a width of 101, which includes pixel 200.
    const int right = ToDeviceX(x + width) + 1;
    const int bottom = ToDeviceY(y + height) + 1;
    m_canvas->SetClipRect(QRect(left, top, right - left, bottom - top));
}

// Removes clipping altogether; an earlier clip rectangle does not come back.
void Trys_Objekt::ResetClip()
{
    if (m_canvas)
        m_canvas->SetClipRect(std::nullopt);
}
