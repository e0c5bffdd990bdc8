// SPDX-License-Identifier: MIT
// The drawing object: pages in centimetres from the top left, mapped onto a canvas, with page breaks.
#pragma once

#include "DrawCanvas.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// The paper of one drawing object.
class TPapier {
public:
    void SetPixelWidth(double pixels);
    void SetWidth(double widthCm);
    void SetHeight(double heightCm) { m_height = heightCm; }

    double PixelWidth() const { return m_pixelWidth; } // [px]
    double Width() const { return m_width; } // [cm]
    double Height() const { return m_height; } // [cm]
    double UsableHeight() const { return m_usableHeight; } // [cm]
    void SetUsableHeight(double cm) { m_usableHeight = cm; }
    double PixelsPerCm() const { return m_pixelsPerCm; } // [px/cm]

private:
    void Recompute();

    double m_pixelWidth = 0; // [px]
    double m_width = 21.0; // [cm]
    double m_height = 29.7; // [cm]
    double m_usableHeight = 29.2; // [cm]
    double m_pixelsPerCm = 0; // [px/cm]
};

// The state of a dashed line, kept by the caller so that consecutive segments continue one pattern.
struct TLineDashState {
    bool inDash = true;
    double dashLength = 0; // [cm]
    double gapLength = 0; // [cm]
    double dashProgress = 0; // [cm]
    double gapProgress = 0; // [cm]
};

void FillDrawStyleRecord(TLineDashState& state, double dashLength, double gapLength);

// The nine font sizes of SetFontStyle, index 0..8. [cm]
inline constexpr std::array<double, 9> FontStyleSizes
    = { 0.18, 0.22, 0.265, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55 };

// Draws pages in centimetres (x to the right, y downwards from the top of the current page) onto a
// canvas (not owned). It breaks the text flow into pages, draws the page decorations at the end of each
// page and lets only the requested pages reach the canvas: on screen the visible pages, on a printer or
// a given canvas one page per pass (the caller draws the whole document once per page).
class Trys_Objekt {
public:
    Trys_Objekt();
    ~Trys_Objekt() = default;
    Trys_Objekt(const Trys_Objekt&) = delete;
    Trys_Objekt& operator=(const Trys_Objekt&) = delete;

    // Where the paper size comes from when the canvas does not know it: the current printer's size in
    // millimetres, or none (then 21 x 29.7 cm). Set by the printing module.
    // The application installs its source with ScopedPrinterPaperSource.
    static void SetPrinterPaperSource(std::function<std::optional<QSizeF>()> source);

    // Screen: pages firstPage and firstPage + 1 are drawn, stacked, scrolled by the origin. [cm]
    void InitScreen(DrawCanvas* canvas, double pixelWidth, double scrollTop, double scrollLeft, int firstPage,
        bool portrait);
    // A printer's canvas: one page per pass; pixel width from the printer's page (5000 x 7071 when it
    // reports none).
    void InitForPrinter(DrawCanvas* canvas, int pageToOutput, bool portrait);
    // Any canvas: one page per pass at the given pixel width; font heights from the pixel scale.
    void InitForCanvas(int pageToOutput, double pixelWidth, bool portrait, DrawCanvas* canvas);
    void ResetDrawing();
    void SetUpPaper();
    void SetPageFlags(bool pageNumber, bool header, bool footer);
    // What the header and footer flags draw at the end of every page, with the drawing's offsets and canvas
    // state put back afterwards; none (the default) draws nothing. Kept by ResetDrawing.
    using PageDecoration = std::function<void(Trys_Objekt&)>;
    void SetPageDecorations(PageDecoration header, PageDecoration footer);
    void SetOffsetX(double x) { m_offsetX = x; }
    void SetOffsetY(double y) { m_offsetY = y; }
    void SetMargins(double x, double y);

    // Pages and text flow.
    bool NeedsNewPage(double height) const;
    // Breaks the page when the needed height does not fit (y becomes 0, result true); otherwise y grows
    // by the line height. y receives the new y.
    bool NewLine(double lineHeight, double neededHeight, double& y);
    void NewPage();
    void FinishDrawing();

    // Canvas state and style.
    void SaveCanvasState();
    void RestoreCanvasState();
    void SetTransparentText(bool on);
    void SetBrushColor(const QColor& color);
    void SetBrushStyle(Qt::BrushStyle style);
    void SetBrush(Qt::BrushStyle style, const QColor& color);
    void SetFontSize(double size); // [cm]
    void FontHeightScreenOrPrinter(double size);
    void FontHeightCanvas(double size);
    void SetFontName(const QString& name);
    void SetFontColor(const QColor& color);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetFontStyle(int index, bool bold);
    void SetDefaultFontStyle();
    void SetTextAlign(int horizontalFlags, int verticalFlags);
    // horizontal 0 left, 1 centre, 2 right; vertical 0 top, 1 baseline, 2 bottom.
    void SetTextAlignment(int horizontal, int vertical);
    void SetPenWidth(double width); // [cm]
    void SetPenColor(const QColor& color);
    void SetPenStyle(Qt::PenStyle style);
    void SetPen(Qt::PenStyle style, const QColor& color, double width);

    // Coordinates.
    int ToDeviceX(double x) const;
    int ToDeviceY(double y) const;
    int Scale(double length) const;
    double TextWidth(const QString& text) const; // [cm]
    double TextHeight(const QString& text) const; // [cm]
    bool IsOutsidePage() const;

    // Text.
    void TextOut(const QString& text, double x, double y);
    void TextOutBuffer(const QString& text, double x, double y) { TextOut(text, x, y); }
    void DrawTextInBox(const QString& text, double x, double y, double boxLeft, double boxTop,
        double boxWidth, double boxHeight);
    // Each line of the text (broken at CR and LF) below the previous one, lineHeight apart, from y on;
    // left-aligned lines wrap at blanks so that they end before the right margin (as wide as the left
    // offset). The drawing's y ends on the last line.
    void TextOutLines(const QString& text, double x, double y, double lineHeight);
    // The text broken into lines no wider than `width` [cm]: at blanks, and within a word that is wider
    // by itself. A width not above 0 (or no canvas to measure on) keeps the text whole.
    QStringList WrapText(const QString& text, double width) const;
    // "^" raises and "\" lowers the next character; "#" writes it from the Symbol font.
    void TextOutFormatted(const QString& text, double x, double y);
    void TextOutRotated(const QString& text, double x, double y, double angle);
    int FormattedTextWidth(const QString& text) const; // [px]
    // The bitmap centred on x with its top at y, height in cm; its top left colour is transparent.
    void DrawGraphic(const QImage& bitmap, double x, double y, double height);
    // The image stretched into the rectangle (no transparency). [cm]
    void StretchGraphic(const QImage& image, double x, double y, double width, double height);

    // Lines and shapes.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Line(double x1, double y1, double x2, double y2);
    void DrawStyledLine(TLineDashState& state, double x1, double y1, double x2, double y2);
    void Circle(double x, double y, double radius);
    void Frame(double x, double y, double width, double height);
    void Rectangle(double x, double y, double width, double height);
    void ClipToRect(double x, double y, double width, double height);
    void ResetClip();

    // State for the callers (tables, diagrams, page decorations).
    DrawCanvas* Canvas() const { return m_canvas; }
    const TPapier& Papier() const { return m_papier; }
    double Y() const { return m_y; }
    void SetY(double y) { m_y = y; }
    double OffsetX() const { return m_offsetX; }
    double OffsetY() const { return m_offsetY; }
    int PageNumber() const { return m_pageNumber; }
    int HighestPage() const { return m_highestPage; }
    double TotalHeight() const { return m_totalHeight; }
    double PageOffset() const { return m_pageOffset; }
    bool IsScreen() const { return m_screen; }
    bool Portrait() const { return m_portrait; }
    int PageToOutput() const { return m_pageToOutput; }

private:
    void EndPage();
    int ClampDevice(double pixels) const;
    void WriteRun(const QString& text, int& px, int py);

    DrawCanvas* m_canvas = nullptr; // not owned
    bool m_screen = false;
    bool m_portrait = true;
    int m_pageToOutput = 1; // printer and canvas mode
    int m_firstPageDrawn = 1; // screen mode
    int m_lastPageDrawn = 2; // screen mode
    double m_y = 0; // [cm] on the current page
    double m_pageOffset = 0; // [cm] screen mode: heights of the pages before the current one
    double m_scrollTop = 0; // [cm]
    double m_scrollLeft = 0; // [cm]
    double m_offsetX = 0; // [cm]
    double m_offsetY = 0; // [cm]
    int m_pageNumber = 1;
    int m_highestPage = 1;
    double m_totalHeight = 0; // [cm]
    TPapier m_papier;

    struct SavedState {
        CanvasFont font;
        CanvasPen pen;
        CanvasBrush brush;
        int textAlign = 0;
        bool transparentText = true;
    };
    SavedState m_saved;

    bool m_pageNumberFlag = false;
    bool m_headerFlag = false;
    bool m_footerFlag = false;
    PageDecoration m_pageHeader;
    PageDecoration m_pageFooter;
    void (Trys_Objekt::*m_fontHeight)(double) = &Trys_Objekt::FontHeightScreenOrPrinter;
};

// Installs the printer paper source of Trys_Objekt for the lifetime of this object and puts the previous
// one back afterwards.
class ScopedPrinterPaperSource {
public:
    explicit ScopedPrinterPaperSource(std::function<std::optional<QSizeF>()> source);
    ~ScopedPrinterPaperSource();
    ScopedPrinterPaperSource(const ScopedPrinterPaperSource&) = delete;
    ScopedPrinterPaperSource& operator=(const ScopedPrinterPaperSource&) = delete;

private:
    std::function<std::optional<QSizeF>()> m_previous;
};
