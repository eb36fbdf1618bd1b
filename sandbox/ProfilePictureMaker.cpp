/*
 * Draws a mirrored five-by-five block pattern seeded by a hash of the screen name and returns it
 * as PNG bytes, and guesses a stored picture's type from its first bytes.
 */
#include "ProfilePictureMaker.h"

#include "NameHash.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <cstdint>

std::string ProfilePictureMaker::png(const std::string &screenName, int size)
{
    const std::uint64_t hash = nameHash(screenName);
    // Hue 0 to 359, saturation 160 to 239 and value 150 to 229, each taken from different bits of
    // the hash.
    const QColor ink = QColor::fromHsv(static_cast<int>(hash % 360), 160 + static_cast<int>((hash >> 9) % 80),
        150 + static_cast<int>((hash >> 17) % 80));
    const QColor paper(240, 240, 236);
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(paper);
    // Cells are a sixth of the side and the five cells are centred: at size 320, cell is 53 and
    // margin is 27.
    const int cell = size / 6;
    const int margin = (size - cell * 5) / 2;
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Fifteen bits from bit 24 up pick which cells of the left three columns are filled;
            // each filled cell is mirrored, so column 2 is drawn onto itself.
            if (!((hash >> (24 + row * 3 + col)) & 1))
                continue;
            for (int mirror : {col, 4 - col}) {
                for (int y = 0; y < cell; ++y) {
                    for (int x = 0; x < cell; ++x)
                        image.setPixel(margin + mirror * cell + x, margin + row * cell + y, ink.rgb());
                }
            }
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string ProfilePictureMaker::contentType(const std::string &picture)
{
    // A leading 0xFF 0xD8 marks JPEG; anything else is labelled PNG.
    const bool jpeg = picture.size() > 2 && static_cast<unsigned char>(picture[0]) == 0xFF
        && static_cast<unsigned char>(picture[1]) == 0xD8;
    return jpeg ? "image/jpeg" : "image/png";
}
