// SPDX-License-Identifier: MIT
// The shared pictures: drawn, of the same size, distinct, and the kind of a source to its picture.
#include "VelmPictures.h"

#include <gtest/gtest.h>

namespace {

// The share of pixels that are not transparent, and the mean colour of those pixels.
struct Coverage {
    double share = 0;
    double red = 0, blue = 0;
};

Coverage Measure(const QImage& image)
{
    Coverage c;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() < 128)
                continue;
            ++count;
            c.red += colour.red();
            c.blue += colour.blue();
        }
    c.share = double(count) / (image.width() * image.height());
    if (count > 0) {
        c.red /= count;
        c.blue /= count;
    }
    return c;
}

TEST(Pictures, DrawnWithTransparentCornersAndTheirColours)
{
    for (const QImage* image : { &VelmPictures::HeatSource(), &VelmPictures::MoistureSource(),
             &VelmPictures::HeatAndMoistureSource(), &VelmPictures::Camera() }) {
        ASSERT_EQ(image->size(), QSize(32, 32));
        EXPECT_EQ(image->pixelColor(0, 31).alpha(), 0) << "corner must stay transparent";
        const Coverage c = Measure(*image);
        EXPECT_GT(c.share, 0.15);
        EXPECT_LT(c.share, 0.9);
    }
    EXPECT_GT(Measure(VelmPictures::HeatSource()).red, Measure(VelmPictures::HeatSource()).blue);
    EXPECT_GT(Measure(VelmPictures::MoistureSource()).blue, Measure(VelmPictures::MoistureSource()).red);
    EXPECT_NE(VelmPictures::HeatSource(), VelmPictures::HeatAndMoistureSource());
}

TEST(Pictures, SourceKindPicture)
{
    EXPECT_EQ(&VelmPictures::SourceKindPicture(0), &VelmPictures::HeatSource());
    EXPECT_EQ(&VelmPictures::SourceKindPicture(1), &VelmPictures::MoistureSource());
    EXPECT_EQ(&VelmPictures::SourceKindPicture(2), &VelmPictures::HeatAndMoistureSource());
}

} // namespace
