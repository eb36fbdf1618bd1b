#pragma once

#include <string>

// Draws the sandbox's map tiles (256 x 256 PNG, spherical Mercator XYZ):
// plain land, the river through Seoul, a graticule and the names of the
// places the seed puts people in. "standard" is a drawn map, "satellite" a
// textured picture of the ground, "hybrid" the picture with lines and names.
// Safe to call from any thread: no fonts are used, the letters are drawn
// from a small bitmap alphabet.
class TilePainter
{
public:
    enum class Style { Standard, Satellite, Hybrid };

    static constexpr int kTileSize = 256;
    static constexpr int kMaxZoom = 19;

    // Empty when the tile lies outside the world.
    static std::string png(Style style, int zoom, int x, int y);
};
