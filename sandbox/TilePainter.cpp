/*
 * Draws one 256-pixel PNG tile of a spherical Mercator map with QImage and QPainter. png checks
 * that the tile lies inside the world and lays a plain fill or a pseudo-random ground texture. It
 * then paints the river polyline, the latitude and longitude grid and the place labels, and
 * encodes the result. Positions go through worldPixel, and each painter works in tile-local pixels
 * by subtracting the tile's world origin, so neighbouring tiles join up. Labels come from a
 * built-in 5 x 7 bitmap alphabet written straight into scanlines, not from fonts; the satellite
 * style skips grid and labels.
 */
#include "TilePainter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace {

// A labelled point, drawn only at zooms from minZoom to maxZoom inclusive, so the city-wide name
// gives way to the districts as the map zooms in.
struct Place
{
    const char *name;
    double latitude;
    double longitude;
    int minZoom;
    int maxZoom;
};

// Districts around the demo position, and the towns of the seeded people.
const Place kPlaces[] = {
    {"CITY HALL", 37.566535, 126.977969, 12, 19},
    {"GYEONGBOKGUNG", 37.579600, 126.977000, 12, 19},
    {"MYEONGDONG", 37.560900, 126.986000, 13, 19},
    {"NAMSAN TOWER", 37.551200, 126.988200, 12, 19},
    {"SEOUL STATION", 37.555500, 126.970700, 13, 19},
    {"DONGDAEMUN", 37.571000, 127.009500, 12, 19},
    {"ITAEWON", 37.534000, 126.994000, 12, 19},
    {"SINCHON", 37.555900, 126.936900, 12, 19},
    {"YONGSAN", 37.529800, 126.964800, 12, 19},
    {"HONGDAE", 37.556600, 126.922900, 13, 19},
    {"YEOUIDO", 37.525800, 126.924000, 11, 19},
    {"SEONGSU", 37.544700, 127.055900, 12, 19},
    {"GANGNAM", 37.497900, 127.027600, 11, 19},
    {"BANPO", 37.505000, 127.005000, 12, 19},
    {"SEOUL", 37.566500, 126.978000, 5, 10},
    {"BUSAN", 35.179600, 129.075600, 6, 12},
    {"OXFORD", 51.752000, -1.257700, 6, 12},
    {"LONDON", 51.507400, -0.127800, 4, 12},
    {"DUBLIN", 53.349800, -6.260300, 4, 12},
    {"BERLIN", 52.520000, 13.405000, 4, 12},
    {"MOSCOW", 55.755800, 37.617300, 4, 12},
    {"NEW YORK", 40.712800, -74.006000, 4, 12},
    {"ARLINGTON", 38.881600, -77.091000, 7, 12},
    {"SAN FRANCISCO", 37.774900, -122.419400, 4, 12},
};

// The Han river through Seoul, west to east.
const double kRiver[][2] = {
    {37.6050, 126.7600},
    {37.5830, 126.8000},
    {37.5680, 126.8600},
    {37.5530, 126.8950},
    {37.5400, 126.9250},
    {37.5290, 126.9400},
    {37.5180, 126.9600},
    {37.5170, 126.9800},
    {37.5140, 127.0000},
    {37.5200, 127.0200},
    {37.5300, 127.0500},
    {37.5400, 127.0750},
    {37.5350, 127.1000},
    {37.5450, 127.1200},
    {37.5600, 127.1600},
};
// Wanted river width on the ground; paintRiver turns it into a pen width for the zoom, never below
// 2 pixels.
constexpr double kRiverWidthMetres = 800;

// A 5 x 7 alphabet: each letter is seven rows of five bits, high bit left.
struct Glyph
{
    char letter;
    std::uint8_t rows[7];
};

const Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};
// Each bitmap pixel becomes a 2 x 2 block, and each letter advances 12 pixels: 10 for its five
// columns plus a 2-pixel gap.
constexpr int kGlyphScale = 2;
constexpr int kAdvance = 6 * kGlyphScale;

// Linear search of the alphabet; characters outside it, such as the space or digits, give nullptr,
// and drawText leaves one blank advance for them.
const Glyph *glyphFor(char letter)
{
    for (const Glyph &glyph : kGlyphs) {
        if (glyph.letter == letter)
            return &glyph;
    }
    return nullptr;
}

struct Palette
{
    QColor river;
    QColor grid;
    QColor text;
    QColor halo;
    QColor dot;
};

// Projects a position to pixels of the whole world at this zoom, which is 256 x 2^zoom wide.
// Example at zoom 0: longitude 0 gives x = 128; latitude 0 gives log(0 + 1) = 0, so y = 128, the
// centre.
QPointF worldPixel(double latitude, double longitude, int zoom)
{
    const double size = TilePainter::kTileSize * std::ldexp(1.0, zoom);
    const double lat = latitude * std::numbers::pi / 180.0;
    return {(longitude + 180.0) / 360.0 * size,
        (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / std::numbers::pi) / 2.0 * size};
}

// Inverse of the y part of worldPixel, taking a world pixel row back to latitude; at zoom 0, row
// 128 gives sinh(0) = 0, latitude 0.
double latitudeAt(double worldY, int zoom)
{
    const double size = TilePainter::kTileSize * std::ldexp(1.0, zoom);
    return std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * worldY / size))) * 180.0 / std::numbers::pi;
}

// A deterministic grain for the ground picture.
std::uint32_t grain(std::int64_t x, std::int64_t y)
{
    // Mixes the two coordinates with fixed multiplies, xors and shifts into 32 bits, so the same
    // pixel always gets the same grain and a tile drawn again is identical.
    std::uint64_t h = std::uint64_t(x) * 0x9E3779B97F4A7C15ULL ^ std::uint64_t(y) * 0xC2B2AE3D27D4EB4FULL;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    return std::uint32_t(h);
}

// Fills the tile with square blocks, 8 pixels from zoom 14 up and 4 below; both divide 256, so the
// block loops never run past the last row or column.
void paintGround(QImage &image, int zoom, int tileX, int tileY)
{
    // Blocks of a few pixels in earthy tones, coarser when zoomed out.
    const int block = zoom >= 14 ? 8 : 4;
    for (int y = 0; y < TilePainter::kTileSize; y += block) {
        for (int x = 0; x < TilePainter::kTileSize; x += block) {
            // Seeds with world pixel coordinates rather than tile ones, so the texture runs on
            // across tile edges; the zoom term shifts y, so each zoom level gets its own pattern.
            const std::uint32_t g = grain(std::int64_t(tileX) * 256 + x, std::int64_t(tileY) * 256 + y + zoom * 7919);
            const int shade = int(g % 28);
            // About one block in five, where the bits above the lowest eight give 0 mod 5, is
            // grey-brown; the rest are green, each lightened by a shade from 0 to 27.
            const QColor colour = (g >> 8) % 5 == 0 ? QColor(96 + shade, 92 + shade, 80 + shade)
                                                    : QColor(58 + shade, 78 + shade, 46 + shade / 2);
            for (int dy = 0; dy < block; ++dy) {
                // Writing scanlines as QRgb relies on the Format_RGB32 image png creates, four
                // bytes per pixel.
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y + dy));
                for (int dx = 0; dx < block; ++dx)
                    line[x + dx] = colour.rgb();
            }
        }
    }
}

void paintRiver(QPainter &painter, const QPointF &origin, int zoom, const QColor &colour)
{
    // The river is not drawn below zoom 8.
    if (zoom < 8)
        return;
    QPolygonF line;
    for (const auto &point : kRiver)
        line << worldPixel(point[0], point[1], zoom) - origin;
    // Ground metres per pixel at the river's latitude: the zoom-0 figure times cos 37.53 degrees,
    // halved per zoom. At zoom 12 this is about 30 m, giving a pen of about 26 pixels; at zoom 8
    // it is about 485 m, so 800 m is under 2 pixels and the floor applies.
    const double metresPerPixel = 156543.03 * std::cos(37.53 * std::numbers::pi / 180.0) / std::ldexp(1.0, zoom);
    painter.setPen(
        QPen(colour, std::max(2.0, kRiverWidthMetres / metresPerPixel), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line);
}

// Picks the smallest listed step whose lines fall at least 150 pixels apart. At zoom 12 a pixel is
// 360 / 1048576 degrees, so 0.05 spans about 146 pixels and 0.1 about 291, giving 0.1. At zoom 0
// even 30 spans about 21 pixels, so the fallback 30 is returned.
double gridStep(int zoom)
{
    // A line about every 150 pixels or more, on a round number of degrees.
    static const double steps[] = {0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30};
    const double degreesPerPixel = 360.0 / (TilePainter::kTileSize * std::ldexp(1.0, zoom));
    for (double step : steps) {
        if (step / degreesPerPixel >= 150)
            return step;
    }
    return 30;
}

void paintGraticule(QPainter &painter, const QPointF &origin, int zoom, const QColor &colour)
{
    const double step = gridStep(zoom);
    painter.setPen(QPen(colour, 1));
    const double size = TilePainter::kTileSize * std::ldexp(1.0, zoom);
    // The tile's longitude range follows linearly from its world x; lines start at the first
    // multiple of step at or east of the west edge.
    const double west = origin.x() / size * 360.0 - 180.0;
    const double east = (origin.x() + TilePainter::kTileSize) / size * 360.0 - 180.0;
    for (double lon = std::ceil(west / step) * step; lon <= east; lon += step) {
        const double x = worldPixel(0, lon, zoom).x() - origin.x();
        painter.drawLine(QPointF(x, 0), QPointF(x, TilePainter::kTileSize));
    }
    // Latitude falls as y grows, so the top row gives the north edge; lines run from the first
    // multiple of step at or north of the south edge up to it.
    const double north = latitudeAt(origin.y(), zoom);
    const double south = latitudeAt(origin.y() + TilePainter::kTileSize, zoom);
    for (double lat = std::ceil(south / step) * step; lat <= north; lat += step) {
        const double y = worldPixel(lat, 0, zoom).y() - origin.y();
        painter.drawLine(QPointF(0, y), QPointF(TilePainter::kTileSize, y));
    }
}

// Paints one scaled bitmap pixel, clipping each of its 2 x 2 points to the image, so labels near a
// tile edge are cut rather than written out of bounds.
void putBlock(QImage &image, int x, int y, QRgb colour)
{
    for (int dy = 0; dy < kGlyphScale; ++dy) {
        const int py = y + dy;
        if (py < 0 || py >= image.height())
            continue;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
        for (int dx = 0; dx < kGlyphScale; ++dx) {
            const int px = x + dx;
            if (px >= 0 && px < image.width())
                line[px] = colour;
        }
    }
}

// Reads each glyph row from the high bit, 0x10 for the left column, and paints a block for each
// set bit; letter i starts i * kAdvance pixels right of left.
void drawText(QImage &image, const char *text, int left, int top, QRgb colour)
{
    for (int i = 0; text[i]; ++i) {
        const Glyph *glyph = glyphFor(text[i]);
        if (!glyph)
            continue;
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (glyph->rows[row] & (0x10 >> col))
                    putBlock(image, left + i * kAdvance + col * kGlyphScale, top + row * kGlyphScale, colour);
            }
        }
    }
}

// For each place in its zoom range, draws a dot and then its name centred 8 pixels below it. The
// halo colour is painted at the eight one-pixel offsets before the text, so the letters read on
// any background. Tiles on both sides of a seam draw the same label at their own offsets.
void paintPlaces(QImage &image, const QPointF &origin, int zoom, const Palette &palette)
{
    for (const Place &place : kPlaces) {
        if (zoom < place.minZoom || zoom > place.maxZoom)
            continue;
        const QPointF at = worldPixel(place.latitude, place.longitude, zoom) - origin;
        const int width = int(std::strlen(place.name)) * kAdvance;
        // Drawn by every tile the name reaches into, so it is whole across seams.
        if (at.x() + width < -8 || at.x() - width > TilePainter::kTileSize + 8 || at.y() < -40
            || at.y() > TilePainter::kTileSize + 40)
            continue;
        {
            // The dot's painter lives only in this block, so it has ended before drawText writes
            // scanlines directly.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(palette.halo, 2));
            painter.setBrush(palette.dot);
            painter.drawEllipse(at, 4, 4);
        }
        const int left = int(std::lround(at.x())) - width / 2;
        const int top = int(std::lround(at.y())) + 8;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx || dy)
                    drawText(image, place.name, left + dx * kGlyphScale / 2, top + dy * kGlyphScale / 2,
                        palette.halo.rgba());
            }
        }
        drawText(image, place.name, left, top, palette.text.rgb());
    }
}

} // namespace

std::string TilePainter::png(Style style, int zoom, int x, int y)
{
    // Tile numbers run from 0 to 2^zoom - 1 on each axis; kMaxZoom of 19 keeps the shift well
    // inside int.
    if (zoom < 0 || zoom > kMaxZoom || x < 0 || y < 0 || x >= (1 << zoom) || y >= (1 << zoom))
        return {};
    QImage image(kTileSize, kTileSize, QImage::Format_RGB32);
    const QPointF origin(double(x) * kTileSize, double(y) * kTileSize);
    Palette palette;
    // Standard is a flat light fill; the other two styles share the ground texture and a darker
    // palette with a translucent white grid.
    if (style == Style::Standard) {
        image.fill(QColor(0xee, 0xeb, 0xe3));
        palette = {QColor(0xa8, 0xc8, 0xe8), QColor(0xd5, 0xcf, 0xc2), QColor(0x3a, 0x3f, 0x47), QColor(Qt::white),
            QColor(0xd6, 0x6a, 0x3a)};
    } else {
        paintGround(image, zoom, x, y);
        palette = {QColor(0x24, 0x3c, 0x52), QColor(255, 255, 255, 110), QColor(Qt::white), QColor(0x20, 0x20, 0x20),
            QColor(0xf2, 0xc1, 0x4e)};
    }
    {
        // This painter is scoped to end before paintPlaces opens its own painter and writes pixels
        // directly.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintRiver(painter, origin, zoom, palette.river);
        // Satellite tiles get only the ground and the river.
        if (style != Style::Satellite)
            paintGraticule(painter, origin, zoom, palette.grid);
    }
    if (style != Style::Satellite)
        paintPlaces(image, origin, zoom, palette);

    // Encodes to PNG in memory through a QBuffer and copies the bytes out; a failed encode leaves
    // the result empty, which route treats as no tile.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}
