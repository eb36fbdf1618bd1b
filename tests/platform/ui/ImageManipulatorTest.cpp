#include "ImageManipulator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage opaque(int width, int height, QColor colour = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Checks every pixel of a rounded picture against the ellipses of its
// corners: pixels whose centre lies more than a pixel outside a corner's
// ellipse are transparent, those more than a pixel inside (or off the
// corners) keep the picture's colour. Pixels on the curve are left alone.
void expectCorners(const QImage &rounded, int cornerWidth, int cornerHeight)
{
    const int w = rounded.width();
    const int h = rounded.height();
    const double margin = 1.0 / std::min(cornerWidth, cornerHeight);
    int checked = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            const bool inCornerColumn = px < cornerWidth || px > w - cornerWidth;
            const bool inCornerRow = py < cornerHeight || py > h - cornerHeight;
            const int alpha = qAlpha(rounded.pixel(x, y));
            if (!inCornerColumn || !inCornerRow) {
                ASSERT_EQ(alpha, 255) << x << "," << y;
                continue;
            }
            const double cx = px < cornerWidth ? cornerWidth : w - cornerWidth;
            const double cy = py < cornerHeight ? cornerHeight : h - cornerHeight;
            const double n = std::hypot((px - cx) / cornerWidth, (py - cy) / cornerHeight);
            if (n > 1 + margin) {
                ASSERT_EQ(alpha, 0) << x << "," << y;
                ++checked;
            } else if (n < 1 - margin) {
                ASSERT_EQ(alpha, 255) << x << "," << y;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0) << "the corners hold pixels clearly inside or outside";
}

TEST(ImageManipulator, ProfilePictureLosesItsCornersAndKeepsItsSize)
{
    const QImage rounded = ImageManipulator::makeRoundCornerImage(opaque(48, 48), 5, 5);
    ASSERT_EQ(rounded.size(), QSize(48, 48));
    EXPECT_TRUE(rounded.hasAlphaChannel());
    for (const QPoint corner : {QPoint(0, 0), QPoint(47, 0), QPoint(0, 47), QPoint(47, 47)})
        EXPECT_EQ(qAlpha(rounded.pixel(corner)), 0) << corner.x() << "," << corner.y();
    for (const QPoint edge : {QPoint(24, 0), QPoint(0, 24), QPoint(47, 24), QPoint(24, 47)})
        EXPECT_EQ(rounded.pixel(edge), QColor(Qt::red).rgba()) << edge.x() << "," << edge.y();
    expectCorners(rounded, 5, 5);
}

TEST(ImageManipulator, CornersAreEllipsesOfTheGivenWidthAndHeight)
{
    const struct
    {
        QSize size;
        int cornerWidth;
        int cornerHeight;
    } cases[] = {
        {{48, 48}, 12, 4},
        {{48, 48}, 4, 12},
        {{64, 32}, 10, 10},
        {{73, 41}, 9, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " corners " << c.cornerWidth
                                        << "x" << c.cornerHeight);
        const QImage rounded = ImageManipulator::makeRoundCornerImage(
            opaque(c.size.width(), c.size.height()), c.cornerWidth, c.cornerHeight);
        ASSERT_EQ(rounded.size(), c.size);
        expectCorners(rounded, c.cornerWidth, c.cornerHeight);
    }
    // A circle of the smaller radius would keep this pixel; the flat ellipse does not.
    EXPECT_EQ(qAlpha(ImageManipulator::makeRoundCornerImage(opaque(48, 48), 12, 4).pixel(3, 0)), 0);
}

TEST(ImageManipulator, ZeroCornerSizeKeepsSquareCorners)
{
    for (const QSize corner : {QSize(0, 5), QSize(5, 0), QSize(0, 0)}) {
        const QImage rounded = ImageManipulator::makeRoundCornerImage(opaque(48, 48), corner.width(), corner.height());
        ASSERT_EQ(rounded.size(), QSize(48, 48));
        for (const QPoint p : {QPoint(0, 0), QPoint(47, 0), QPoint(0, 47), QPoint(47, 47)})
            EXPECT_EQ(rounded.pixel(p), QColor(Qt::red).rgba()) << corner.width() << "x" << corner.height();
    }
}

TEST(ImageManipulator, NoPictureGivesNone)
{
    EXPECT_TRUE(ImageManipulator::makeRoundCornerImage(QImage(), 5, 5).isNull());
}

} // namespace
