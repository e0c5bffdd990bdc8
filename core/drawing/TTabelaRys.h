// SPDX-License-Identifier: MIT
// Ruled tables drawn through a drawing object, and a bitmap stretched over a printer page.
#pragma once

#include "PageFrame.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

class DrawCanvas;
class Trys_Objekt;

// One column of a drawn table. [cm]
struct TSpalteRys {
    double width = 0;
    double left = 0;
    double right = 0; // left + width
    double textX = 0; // left + left text offset
    double centerX = 0; // left + width / 2
    double rightTextX = 0; // right - right text offset
    QString heading;
};

// A table with a title, up to 15 columns with multi-line headings and rows added one by one. Page breaks
// repeat the title (with " (Continue)") and the heading; the grid and frame are drawn when a page or the
// table ends (also by the destructor). A nested table lives in a row of its outer table and ends before
// the outer table moves on. The drawing object and the outer table are not owned.
class TTabelaRys {
public:
    static constexpr int MaxColumns = 15;

    TTabelaRys(const QString& title, double x, double y, double headingHeight, double rowHeight,
        Trys_Objekt& drawing);
    // CreateInner: a table nested in the current row of the outer table.
    TTabelaRys(TTabelaRys& outer, const QString& title, double x, double y, double headingHeight,
        double rowHeight, Trys_Objekt& drawing);
    // Draws the grid and frame of a begun table; a nested table extends its outer row down to its end.
    ~TTabelaRys();
    TTabelaRys(const TTabelaRys&) = delete;
    TTabelaRys& operator=(const TTabelaRys&) = delete;

    // "\" in a heading starts a new heading line; a line beginning with "~" is left-aligned (the "~" is
    // not drawn), the others are centred. A 16th and later columns are ignored.
    void AddColumn(const QString& heading, double width, double leftTextOffset, double rightTextOffset);
    // titleAlignment: vertical alignment of the title, 0 top, 1 baseline, 2 bottom.
    void BeginTable(int rows, int titleAlignment);
    // Must be called before each row, the first included.
    void NewRow();
    // alignment: 0 left at the column's text x, 1 centred, 2 right at its right text x.
    void CellText(int column, const QString& text, int alignment, bool clip);
    void CellTextBuffer(int column, const QString& text, int alignment, bool clip)
    {
        CellText(column, text, alignment, clip);
    }
    void SpanText(int firstColumn, int lastColumn, const QString& text, int alignment, bool clip);
    // With the formatting characters of Trys_Objekt::TextOutFormatted, never clipped.
    void DrawCellText(int column, const QString& text, int alignment);
    // The value in fixed notation with width and decimals; leading blanks stay only when right-aligned.
    void CellValue(int column, int width, double value, int decimals, int alignment, bool clip);
    // Width of the text in the cell font. [cm]
    double CellTextWidth(const QString& text);
    // The text broken into lines that each fit the column's text room in the cell font: at blanks, and
    // within a word only where the word alone is wider than the room. An empty text gives one empty line.
    // Leaves the drawing object's font at the cell font.
    QStringList WrapCellText(int column, const QString& text);
    void RowLineRange(int firstColumn, int lastColumn);
    void RowLine();
    void DoubleRowLine();
    void ThickRowLine();
    void DrawGrid();

    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const TSpalteRys& Column(int index) const { return m_columns.at(static_cast<std::size_t>(index)); }
    bool Continued() const { return m_continued; }
    double RowTop() const { return m_rowTop; }
    double RowBottom() const { return m_rowBottom; }
    double RowBaseline() const { return m_rowBaseline; }
    double HeadingTop() const { return m_headingTop; }
    double TopY() const { return m_topY; }

    // Settings a caller may change after creation.
    double titleFontSize = 0.3; // [cm]
    double headingFontSize = 0.3; // [cm]
    double cellFontSize = 0.3; // [cm]
    bool titleBold = true;
    bool headingBold = false;
    bool cellBold = false;
    bool titleItalic = false;
    bool headingItalic = false;
    bool cellItalic = false;
    double gridWidth = 0.02; // [cm]
    double frameWidth = 0.035; // [cm]
    double titleSpace = 0.3; // [cm] under the title

private:
    void SolidLine(double width, double x1, double y1, double x2, double y2);
    double AlignedX(const TSpalteRys& column, int alignment) const;
    const TSpalteRys* ColumnAt(int index) const;

    TTabelaRys* m_outer = nullptr; // not owned
    Trys_Objekt* m_rys; // not owned
    QString m_title;
    int m_titleAlignment = 0;
    double m_leftX; // [cm]
    double m_topY; // [cm]
    double m_totalWidth = 0; // [cm]
    double m_headingHeight; // [cm]
    double m_rowHeight; // [cm]
    double m_baselineOffset; // [cm] 0.27 x row height
    double m_headingTop = 0; // [cm]
    double m_rowTop = 0; // [cm]
    double m_rowBottom = 0; // [cm]
    double m_rowBaseline = 0; // [cm]
    std::vector<TSpalteRys> m_columns;
    bool m_continued = false;
    bool m_begun = false;
};

// The widths of columns designed as `designed` when their texts need `needed` (text and cell offsets), both
// in cm: a column that needs more than its design takes the room from columns that need less, so that the
// total stays the same. When the spare room does not suffice, the columns that need more share it by their
// shortfall (and their texts are written smaller or wrapped).
std::vector<double> FitColumnWidths(const std::vector<double>& designed, const std::vector<double>& needed);

// The bitmap stretched over a whole printer page (5000 x 7071 pixels when the canvas reports no page).
void PrintBitmap(DrawCanvas& printerCanvas, const QImage& bitmap);
