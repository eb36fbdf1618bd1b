/*
 * Tests ImageManipulator's helpers. makeRoundCornerImage cuts elliptical corners to transparency
 * and keeps the size. makeStretchedImage scales to an exact size without keeping the aspect ratio
 * and keeps transparency. jpegData encodes with a given quality and turns transparency white.
 * expectCorners checks every pixel of a rounded result against the ellipse of its corner, and null
 * pictures or empty sizes must give null or empty results.
 */
#include "ImageManipulator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Format_RGB32 has no alpha channel, so any transparency found in a result was added by the
// manipulator.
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
    // n below is a normalised distance where 1 lies on the curve, and one pixel is about
    // 1/min(corner) of that unit. Corners of 5 give a margin of 0.2, so pixels with n between 0.8
    // and 1.2 are left unchecked.
    const double margin = 1.0 / std::min(cornerWidth, cornerHeight);
    int checked = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            // A pixel lies in a corner square only when it is in both a corner column and a corner
            // row; any other pixel must stay fully opaque.
            const bool inCornerColumn = px < cornerWidth || px > w - cornerWidth;
            const bool inCornerRow = py < cornerHeight || py > h - cornerHeight;
            const int alpha = qAlpha(rounded.pixel(x, y));
            if (!inCornerColumn || !inCornerRow) {
                ASSERT_EQ(alpha, 255) << x << "," << y;
                continue;
            }
            // The ellipse centre sits cornerWidth in from the nearer side. For example, width 48
            // with corner 5 puts a pixel with centre 46.5 on the right ellipse, centred at 43.
            const double cx = px < cornerWidth ? cornerWidth : w - cornerWidth;
            const double cy = py < cornerHeight ? cornerHeight : h - cornerHeight;
            // Worked example: pixel (0,0) with 5 x 5 corners gives hypot(-4.5/5, -4.5/5) ≈ 1.27,
            // above 1 + 0.2, so it must be transparent.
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
    // Guards against the loop passing without checking anything if every corner pixel fell in the
    // margin band.
    EXPECT_GT(checked, 0) << "the corners hold pixels clearly inside or outside";
}

TEST(ImageManipulator, ProfilePictureLosesItsCornersAndKeepsItsSize)
{
    const QImage rounded = ImageManipulator::makeRoundCornerImage(opaque(48, 48), 5, 5);
    ASSERT_EQ(rounded.size(), QSize(48, 48));
    EXPECT_TRUE(rounded.hasAlphaChannel());
    for (const QPoint corner : {QPoint(0, 0), QPoint(47, 0), QPoint(0, 47), QPoint(47, 47)})
        EXPECT_EQ(qAlpha(rounded.pixel(corner)), 0) << corner.x() << "," << corner.y();
    // Edge midpoints lie outside every corner square, so they must keep the exact red, alpha
    // included.
    for (const QPoint edge : {QPoint(24, 0), QPoint(0, 24), QPoint(47, 24), QPoint(24, 47)})
        EXPECT_EQ(rounded.pixel(edge), QColor(Qt::red).rgba()) << edge.x() << "," << edge.y();
    expectCorners(rounded, 5, 5);
}

TEST(ImageManipulator, CornersAreEllipsesOfTheGivenWidthAndHeight)
{
    // The cases cover a wide corner, a tall corner, a non-square picture and odd sizes that do not
    // divide evenly.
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
    // A zero in either corner dimension leaves all four corner pixels exactly red.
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
    EXPECT_TRUE(ImageManipulator::makeStretchedImage(QImage(), QSize(48, 48)).isNull());
    // A target size with zero width also gives a null image, even when the source picture is
    // valid.
    EXPECT_TRUE(ImageManipulator::makeStretchedImage(opaque(10, 10), QSize(0, 48)).isNull());
    EXPECT_TRUE(ImageManipulator::jpegData(QImage(), 50).isEmpty());
}

TEST(ImageManipulator, StretchingFillsTheWholeSizeAndKeepsTransparency)
{
    // Left half red, right half blue, 200 x 100: stretched into a square
    // the halves stay halves.
    QImage halves(200, 100, QImage::Format_RGB32);
    halves.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            halves.setPixel(x, y, QColor(Qt::blue).rgb());
    const QImage square = ImageManipulator::makeStretchedImage(halves, QSize(320, 320));
    ASSERT_EQ(square.size(), QSize(320, 320));
    // An opaque RGB32 source must not gain an alpha channel by being stretched.
    EXPECT_FALSE(square.hasAlphaChannel());
    // 200 x 100 into 320 x 320 scales x by 1.6 and y by 3.2, so the red half covers x below 160.
    // (10,310) is still red and (310,160) is blue.
    EXPECT_EQ(square.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(square.pixelColor(10, 310), QColor(Qt::red));
    EXPECT_EQ(square.pixelColor(310, 160), QColor(Qt::blue));

    // Rounded corners stay transparent when reduced.
    const QImage small = ImageManipulator::makeStretchedImage(
        ImageManipulator::makeRoundCornerImage(opaque(96, 96), 10, 10), {48, 48});
    ASSERT_EQ(small.size(), QSize(48, 48));
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(small.pixel(24, 24)), 255);
}

TEST(ImageManipulator, JpegIsReadableAndTransparencyBecomesWhite)
{
    // Fully transparent except for an opaque blue 20 x 20 square in the middle.
    QImage clear(40, 40, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            clear.setPixel(x, y, qRgba(0, 0, 255, 255));
    const QByteArray bytes = ImageManipulator::jpegData(clear, 90);
    ASSERT_TRUE(bytes.startsWith("\xff\xd8")) << "a JPEG stream";
    const QImage read = QImage::fromData(bytes, "JPEG");
    ASSERT_EQ(read.size(), QSize(40, 40));
    // JPEG is lossy: near white where the picture was clear, near blue inside.
    const QColor corner = read.pixelColor(1, 1);
    // High red and green at a formerly clear pixel mean the transparency became white rather than
    // black.
    EXPECT_GT(corner.red(), 240);
    EXPECT_GT(corner.green(), 240);
    const QColor middle = read.pixelColor(20, 20);
    EXPECT_LT(middle.red(), 30);
    EXPECT_GT(middle.blue(), 220);

    // Quality is passed through: a lower one makes a smaller file.
    QImage noise(64, 64, QImage::Format_RGB32);
    // A varied pattern, so that lowering the quality has detail to discard and the size difference
    // shows.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x * 5 + y * 91) % 256));
    EXPECT_LT(ImageManipulator::jpegData(noise, 10).size(), ImageManipulator::jpegData(noise, 95).size());
}

} // namespace
