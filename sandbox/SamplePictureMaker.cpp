/*
 * Paints a landscape whose parameters are slices of the code's hash and encodes it as JPEG or PNG.
 * The sky gradient, the sun and three hill layers take their hues, sizes and positions from
 * different bit ranges of one 64-bit hash, so the look follows the code.
 */
#include "SamplePictureMaker.h"

#include "NameHash.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>

namespace {

// A hill line across the picture, as a closed path down to the bottom.
QPainterPath hill(int width, int height, double base, double amplitude, double phase, double waves)
{
    QPainterPath path;
    // Starts at the bottom-left corner and samples the curve every 4 pixels. The closing lines run
    // to the bottom-right and back, so filling the path covers everything below the hill line.
    path.moveTo(0, height);
    for (int x = 0; x <= width; x += 4) {
        const double t = double(x) / width;
        // y is a fraction of the height: base 0.62 with amplitude 0.06 keeps the line between 0.56
        // and 0.68 of the way down. waves counts half sine periods across the width.
        path.lineTo(x, height * (base - amplitude * std::sin(phase + t * waves * 3.14159265)));
    }
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

} // namespace

std::string SamplePictureMaker::picture(const std::string &code, int width, int height, Format format)
{
    const std::uint64_t hash = nameHash(code);
    // Takes the hash shifted right by shift, modulo range: part(0, 360) is the hash mod 360.
    auto part = [&](int shift, int range) { return static_cast<int>((hash >> shift) % std::uint64_t(range)); };
    const int hue = part(0, 360);

    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor::fromHsv(hue, 120 + part(9, 80), 120 + part(13, 60)));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 60 + part(17, 60), 230));
    painter.fillRect(image.rect(), sky);

    const double sunX = width * (0.2 + 0.6 * part(21, 100) / 100.0);
    const double sunY = height * (0.15 + 0.25 * part(28, 100) / 100.0);
    const double sunR = height * (0.07 + 0.05 * part(35, 100) / 100.0);
    painter.setPen(Qt::NoPen);
    // The sun takes the hue opposite the sky's.
    painter.setBrush(QColor::fromHsv((hue + 180) % 360, 90, 255));
    painter.drawEllipse(QPointF(sunX, sunY), sunR, sunR);

    // Drawn back to front: each layer sits lower and darker than the last and covers part of it.
    for (int layer = 0; layer < 3; ++layer) {
        const QColor ground = QColor::fromHsv((hue + 90 + layer * 25) % 360, 110 + layer * 30, 150 - layer * 35);
        painter.setBrush(ground);
        painter.drawPath(hill(width, height, 0.62 + layer * 0.12, 0.06 + 0.03 * part(40 + layer * 5, 4),
            part(44 + layer * 3, 628) / 100.0, 1.0 + part(50 + layer, 3)));
    }
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG uses quality 85, and -1 leaves PNG at Qt's default.
    image.save(&buffer, format == Format::Jpeg ? "JPEG" : "PNG", format == Format::Jpeg ? 85 : -1);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
