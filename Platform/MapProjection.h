#pragma once

#include "MapCoordinate.h"

#include <QPoint>
#include <QPointF>
#include <QSize>

// The spherical Mercator projection of slippy-map tiles: at zoom z the world
// is a square of 256 * 2^z pixels ("world pixels"), x growing to the east
// from longitude -180 and y growing to the south from latitude +85.0511;
// tile (x, y) covers the world pixels [256x, 256x + 256) x [256y, 256y + 256).
class MapProjection
{
public:
    static constexpr int kTileSize = 256;
    // The latitude at which the projected world becomes square.
    static constexpr double kMaxLatitude = 85.0511287798066;
    static constexpr int kMinZoom = 0;
    static constexpr int kMaxZoom = 19;

    static double worldSize(int zoom);
    // Latitudes beyond kMaxLatitude are clamped to it.
    static QPointF worldPixel(const MapCoordinate &coordinate, int zoom);
    static MapCoordinate coordinate(const QPointF &worldPixel, int zoom);
    // The tile that holds a world pixel.
    static QPoint tileAt(const QPointF &worldPixel);
    static int tileCount(int zoom) { return 1 << zoom; }

    // The largest zoom at which a viewport of that size shows at least the
    // span, within [minZoom, maxZoom].
    static int zoomToFit(
        const MapCoordinateSpan &span, double centerLatitude, const QSize &viewport, int minZoom, int maxZoom);
    // The span a viewport of that size shows around a centre at a zoom.
    static MapCoordinateSpan spanAt(const MapCoordinate &center, int zoom, const QSize &viewport);
};
