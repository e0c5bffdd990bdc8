// SPDX-License-Identifier: MIT
// The shared button glyphs and language flags of the forms, drawn here at start.
#pragma once

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <vector>

class QPainter;

// A list of pictures of one size, addressed by index; an index outside the list gives a null picture and
// draws nothing. Values only, not shared.
class ImageList {
public:
    ImageList(QSize size, std::vector<QImage> images);

    int Count() const { return int(m_images.size()); }
    QSize Size() const { return m_size; }
    int Width() const { return m_size.width(); }
    int Height() const { return m_size.height(); }
    QImage Image(int index) const;
    QPixmap Pixmap(int index) const; // needs the GUI application
    QIcon Icon(int index) const;
    // Draws the picture with its top left corner at (x, y).
    void Draw(QPainter& painter, int x, int y, int index) const;

private:
    QSize m_size;
    std::vector<QImage> m_images;
};

// Indexes of ImageList1 that carry a fixed meaning on the forms.
enum ButtonGlyph : int {
    bgOptions = 3,
    bgPrint = 5,
    bgPrinter = 6,
    bgAssign = 7,
    bgEdit = 9, // "Edit ..." and "Properties"
    bgNewHeatSource = 10,
    bgNewMoistureSource = 11,
    bgDelete = 12,
};

// Language numbers, the indexes of ImageList3.
enum LanguageNumber : int {
    lnGerman = 0,
    lnEnglish = 1,
    lnFinnish = 2,
    lnPolish = 3,
    lnFrench = 4,
    lnNorwegian = 5,
    lnSwedish = 6,
    lnSpanish = 7,
    lnItalian = 8,
    lnPortuguese = 9,
    lnCzech = 10,
    lnJapanese = 11,
    lnChinese = 12,
    lnKorean = 13,
};

// The image data module: 14 button glyphs of 16 × 16 (ImageList1), the glyph of the button "New Air Change
// Source ..." of 32 × 16 (ImageList2) and the 14 language flags of 15 × 9 on white (ImageList3). The
// application creates it once, before the forms that read it, and owns it (or its parent does).
class TDataModule1 : public QObject {
    Q_OBJECT

public:
    explicit TDataModule1(QObject* parent = nullptr);

    const ImageList& ImageList1() const { return m_imageList1; }
    const ImageList& ImageList2() const { return m_imageList2; }
    const ImageList& ImageList3() const { return m_imageList3; }

private:
    ImageList m_imageList1;
    ImageList m_imageList2;
    ImageList m_imageList3;
};

// The pictures themselves (usable without an application object).
std::vector<QImage> DrawButtonGlyphs(); // 14 of 16 × 16, transparent background
QImage DrawAirChangeSourceGlyph(); // 32 × 16, transparent background
std::vector<QImage> DrawLanguageFlags(); // 14 of 15 × 9, white background
