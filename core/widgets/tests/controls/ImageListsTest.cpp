// SPDX-License-Identifier: MIT
// The image data module's pictures, and one screenshot of a small form holding every own control.
#include "ImageLists.h"

#include "BoundEdits.h"
#include "TLS_Typ.h"
#include "ValidatingEdits.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Stops at the first pixel with an alpha above 0. An image without rows or columns, such as a null
// one, gives false, so an empty picture fails the check that uses this.
bool HasVisiblePixels(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// A single pixel with an alpha below 255 is enough for false. A null image gives true because the
// loops never run, so this proves something only together with the size and visibility checks.
bool IsOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                return false;
    return true;
}

// Every picture has the list's size, shows something and differs from every other picture of its list.
void ExpectDistinctPictures(const ImageList& list, int count, QSize size, bool opaque)
{
    // A wrong count ends only this helper; the calling test goes on with its next list.
    ASSERT_EQ(list.Count(), count);
    EXPECT_EQ(list.Size(), size);
    for (int i = 0; i < list.Count(); ++i) {
        const QImage image = list.Image(i);
        EXPECT_EQ(image.size(), size) << "picture " << i;
        EXPECT_TRUE(HasVisiblePixels(image)) << "picture " << i;
        if (opaque) {
            EXPECT_TRUE(IsOpaque(image)) << "picture " << i;
        }
        // Comparing with the earlier pictures only takes each pair once: 14 pictures need 91
        // comparisons, and none is compared with itself.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(image, list.Image(j)) << "pictures " << j << " and " << i;
    }
}

TEST(TDataModule1, ThreeListsOfTheirSizes)
{
    const TDataModule1 module;
    // Passing false merely skips the opacity check. Transparent pixels are allowed in the first
    // two lists, not demanded.
    ExpectDistinctPictures(module.ImageList1(), 14, QSize(16, 16), false);
    ExpectDistinctPictures(module.ImageList2(), 1, QSize(32, 16), false);
    ExpectDistinctPictures(module.ImageList3(), 14, QSize(15, 9), true);
}

TEST(TDataModule1, FlagsFollowTheLanguageNumbers)
{
    const TDataModule1 module;
    const ImageList& flags = module.ImageList3();
    // A pixel each that only the right flag has in that colour family.
    struct Probe {
        int language;
        QPoint at;
        QRgb colour;
    };
    // The points must lie inside the 15 × 9 flags, so x runs from 0 to 14 and y from 0 to 8. (7,
    // 4) is the exact centre and (14, 8) the bottom right corner. The language number serves
    // directly as picture index, so a flag in the wrong place shows up as a wrong colour.
    const Probe probes[] = {
        { lnGerman, QPoint(7, 0), qRgb(0, 0, 0) }, // black top band
        { lnFrench, QPoint(0, 4), qRgb(0, 35, 149) }, // blue hoist
        { lnItalian, QPoint(0, 4), qRgb(0, 146, 70) }, // green hoist
        { lnJapanese, QPoint(0, 0), qRgb(255, 255, 255) }, // white field
        { lnJapanese, QPoint(7, 4), qRgb(188, 0, 45) }, // red disc
        { lnSwedish, QPoint(0, 0), qRgb(0, 106, 167) }, // blue field
        { lnSwedish, QPoint(5, 4), qRgb(254, 204, 0) }, // yellow cross
        { lnChinese, QPoint(14, 8), qRgb(222, 41, 16) }, // red field
    };
    for (const Probe& p : probes)
        EXPECT_EQ(flags.Image(p.language).pixel(p.at) & 0xFFFFFF, p.colour & 0xFFFFFF)
            << "language " << p.language;
}

TEST(ImageList, AnIndexOutsideTheListIsIgnored)
{
    const TDataModule1 module;
    const ImageList& flags = module.ImageList3();
    EXPECT_TRUE(flags.Image(-1).isNull());
    // With 14 flags the last valid index is 13, so 14 is the first one past the end.
    EXPECT_TRUE(flags.Image(14).isNull());
    EXPECT_TRUE(flags.Pixmap(14).isNull());
    EXPECT_TRUE(flags.Icon(99).isNull());

    QImage canvas(20, 12, QImage::Format_RGB32);
    canvas.fill(Qt::green);
    // QImage shares its data until one side is changed. Painting on the canvas detaches it, so
    // this copy keeps the plain green.
    const QImage before = canvas;
    QPainter painter(&canvas);
    flags.Draw(painter, 2, 2, 14);
    flags.Draw(painter, 2, 2, -1);
    // The painter has to finish before the canvas is compared, and before a second painter may
    // open on the same image.
    painter.end();
    EXPECT_EQ(canvas, before);

    QPainter again(&canvas);
    // Counterpart to the ignored indices: at the same position a valid index must leave a mark,
    // otherwise a Draw that never paints would pass too.
    flags.Draw(again, 2, 2, lnGerman);
    again.end();
    // Canvas pixel (2, 2) is the flag's own (0, 0), in the black band. It was green before, so 0
    // can only come from the drawing.
    EXPECT_EQ(canvas.pixel(2, 2) & 0xFFFFFF, 0u);
}

// A label showing the pictures of a list side by side, enlarged three times so that they can be judged.
QLabel* ListStrip(const ImageList& list, QWidget* parent)
{
    constexpr int scale = 3;
    constexpr int gap = 4;
    const int w = list.Width() * scale, h = list.Height() * scale;
    // Each picture takes its enlarged width plus a gap, the last one included. Flags of 15 × 9
    // become 45 × 27, so 14 of them give a strip of 14 × 49 = 686 by 27 pixels.
    QImage strip(list.Count() * (w + gap), h, QImage::Format_ARGB32_Premultiplied);
    strip.fill(QColor(236, 236, 236));
    QPainter p(&strip);
    for (int i = 0; i < list.Count(); ++i)
        p.drawImage(QRect(i * (w + gap), 0, w, h), list.Image(i));
    p.end();
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap::fromImage(strip));
    return label;
}

TEST(WidgetsForm, ScreenshotOfEveryControlAndTheImageLists)
{
    // The record and the module are declared before the form, so they are destroyed after it and
    // the attached controls never outlive their data. Fields are numbered from 0 in the order they
    // are added, and AttachData below uses these numbers.
    TLS_Typ record(QStringLiteral("Layer"));
    record.AddTypedField(lkText, 10, false, QStringLiteral("Thickness"));
    record.AddTypedField(lkText, 200, false, QStringLiteral("Note"));
    record.AddTypedField(lkSmallInt, 2, false, QStringLiteral("Side"));
    record.AddTypedField(lkBoolean, 1, false, QStringLiteral("Monitor"));
    record.SetString(0, QStringLiteral("0,24"));
    record.SetString(1, QStringLiteral("Solid brick between two plasters;\nmonitor position in the middle."));
    record.SetSmallInt(2, 1);
    record.SetBoolean(3, true);

    const TDataModule1 module;
    QWidget form;
    form.setWindowTitle(QStringLiteral("Own controls"));
    auto* rows = new QFormLayout;
    auto* edit = new tedit_typ(&form);
    edit->AttachData(&record, 0);
    // The record's "0,24", written with a decimal comma, lies within this range.
    edit->SetRange(ckFloat, 0.001, 10);
    rows->addRow(QStringLiteral("Thickness [m] (tedit_typ):"), edit);
    auto* locked = new tedit_typ(&form);
    locked->SetTextValue(QStringLiteral("----"));
    locked->SetEditable(true, false);
    rows->addRow(QStringLiteral("Locked (tedit_typ):"), locked);
    auto* memo = new TEditM(&form);
    memo->AttachData(&record, 1);
    memo->SetMaxZeilen(3);
    memo->setFixedHeight(56);
    rows->addRow(QStringLiteral("Note (TEditM):"), memo);
    auto* number = new TVELMEdit(&form);
    number->setText(QStringLiteral("1,5E-3"));
    rows->addRow(QStringLiteral("Number (TVELMEdit):"), number);
    auto* readOnly = new TVELMEdit(&form);
    readOnly->setText(QStringLiteral("42"));
    readOnly->SetReadOnly(true);
    rows->addRow(QStringLiteral("Read-only (TVELMEdit):"), readOnly);
    auto* combo = new TComboBox_Auswahl_Edit(&form);
    combo->addItems({ QStringLiteral("Solid brick"), QStringLiteral("Lime plaster") });
    combo->SetReadonly(true);
    rows->addRow(QStringLiteral("Material (TComboBox_Auswahl_Edit):"), combo);
    auto* group = new TRadioG(&form);
    group->setTitle(QStringLiteral("Side (TRadioG)"));
    group->SetItems({ QStringLiteral("Exterior"), QStringLiteral("Interior") });
    group->SetColumns(2);
    group->AttachData(&record, 2);
    auto* box = new TcheckB(&form);
    box->setText(QStringLiteral("Monitor position (TcheckB)"));
    box->AttachData(&record, 3);

    auto* buttons = new QHBoxLayout;
    auto* heat
        = new QPushButton(module.ImageList1().Icon(bgNewHeatSource), QStringLiteral("New Heat Source ..."));
    auto* moisture = new QPushButton(
        module.ImageList1().Icon(bgNewMoistureSource), QStringLiteral("New Moisture Source ..."));
    auto* air = new QPushButton(module.ImageList2().Icon(0), QStringLiteral("New Air Change Source ..."));
    // The picture is twice as wide as it is high. Fitted into a square 16 × 16 icon area it would
    // shrink to 16 × 8.
    air->setIconSize(QSize(32, 16));
    buttons->addWidget(heat);
    buttons->addWidget(moisture);
    buttons->addWidget(air);

    // Constructed with the form, this becomes its top layout. The rows and buttons layouts have no
    // parent until addLayout hands them over.
    auto* column = new QVBoxLayout(&form);
    column->addLayout(rows);
    column->addWidget(group);
    column->addWidget(box);
    column->addLayout(buttons);
    column->addWidget(
        new QLabel(QStringLiteral("ImageList1 (14 × 16 × 16), ImageList2 (32 × 16), "
                                  "ImageList3 (flags 0 German … 13 Korean), three times enlarged:"),
            &form));
    column->addWidget(ListStrip(module.ImageList1(), &form));
    column->addWidget(ListStrip(module.ImageList2(), &form));
    column->addWidget(ListStrip(module.ImageList3(), &form));

    // The height comes from the size hint, so this has to follow the last added widget.
    form.resize(760, form.sizeHint().height());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QPixmap shot = form.grab();
    ASSERT_FALSE(shot.isNull());
    // Into the build folder beside the test program; never part of the sources.
    const QString file
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("widgets_form.png"));
    ASSERT_TRUE(shot.save(file, "PNG")) << file.toStdString();
    // Reading the file back shows that it holds a decodable image. Nothing compares its pixels;
    // how the controls look is left to whoever opens the picture.
    EXPECT_FALSE(QImage(file).isNull());
}

} // namespace
