// SPDX-License-Identifier: MIT
// The project tree's pictures: one for every image index the records give their nodes, each kind its own.
#include "ProjectTreeImages.h"

#include "TErgebniskurzubersicht.h"
#include "TKlima_LSR.h"
#include "TVariante_LSR.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

struct UsedIndex {
    int index;
    const char* kind;
};

// The indexes the records hand to the tree; those without a named constant are written where the
// records add their nodes (project root, control parameters, component, sub-pages).
const UsedIndex kUsed[] = {
    { TKlima_LSR::NodeImage, "climate" },
    { 1, "control parameters" },
    { TVariante_LSR::NodeImage, "case" },
    { 5, "project" },
    { 7, "component" },
    { 8, "sub-page shown" },
    { TKlima_LSR::SideNodeImage, "sub-page" },
    { kQuickGraphNodeImage, "quick graphs, layer list" },
    { kQuickTotalImage, "total graph" },
    { kQuickLayerImage, "layer graph" },
    { kQuickMonitorListImage, "monitor-position list" },
    { kQuickMonitorImage, "monitor-position graph" },
    { kQuickIsoplethImage, "isopleth" },
};

QImage Normalised(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int OpaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return count;
}

int DifferentPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

} // namespace

TEST(ProjectTreeImagesTest, EveryUsedIndexHasAVisiblePictureOfItsOwn)
{
    for (const UsedIndex& used : kUsed) {
        const QImage picture = ProjectTreeImages::Picture(used.index);
        ASSERT_FALSE(picture.isNull()) << used.kind;
        EXPECT_EQ(picture.size(), QSize(ProjectTreeImages::kSize, ProjectTreeImages::kSize)) << used.kind;
        // Enough drawn to be seen at a glance.
        EXPECT_GE(OpaquePixels(picture), 40) << used.kind;
    }
    // Two kinds never share a picture: at least a tenth of the pixels differ.
    for (const UsedIndex& a : kUsed) {
        for (const UsedIndex& b : kUsed) {
            if (a.index >= b.index)
                continue;
            EXPECT_GE(
                DifferentPixels(ProjectTreeImages::Picture(a.index), ProjectTreeImages::Picture(b.index)),
                ProjectTreeImages::kSize * ProjectTreeImages::kSize / 10)
                << a.kind << " / " << b.kind;
        }
    }
}

TEST(ProjectTreeImagesTest, IndexesNoNodeUsesHaveNoPicture)
{
    for (const int index : { -1, 2, 3, 6, 9, 11, 18, 1000 })
        EXPECT_TRUE(ProjectTreeImages::Picture(index).isNull()) << index;
    EXPECT_TRUE(ProjectTreeImages::NodeIcon(-1, -1).isNull());
}

TEST(ProjectTreeImagesTest, TheIconShowsTheSelectedImageWhenSelected)
{
    const int size = ProjectTreeImages::kSize;
    const QIcon icon = ProjectTreeImages::NodeIcon(TKlima_LSR::SideNodeImage, 8);
    EXPECT_EQ(Normalised(icon.pixmap(size, QIcon::Normal).toImage()),
        Normalised(ProjectTreeImages::Picture(TKlima_LSR::SideNodeImage)));
    EXPECT_EQ(
        Normalised(icon.pixmap(size, QIcon::Selected).toImage()), Normalised(ProjectTreeImages::Picture(8)));
}

TEST(ProjectTreeImagesTest, SheetOfAllPicturesForLooking)
{
    // Every picture four times enlarged in one row, saved into the build folder to be looked at.
    const int scale = 4;
    const int cell = ProjectTreeImages::kSize * scale + 4;
    QImage sheet(cell * int(std::size(kUsed)), cell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(235, 235, 235));
    {
        QPainter painter(&sheet);
        int x = 2;
        for (const UsedIndex& used : kUsed) {
            const QImage picture = ProjectTreeImages::Picture(used.index);
            painter.drawImage(QRect(x, 2, picture.width() * scale, picture.height() * scale), picture);
            x += cell;
        }
    }
    EXPECT_TRUE(sheet.save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ProjectTreeImages.png"))));
}
