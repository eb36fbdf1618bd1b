/*
 * Implements the spherical Mercator conversions between degrees and world pixels at an integer
 * zoom. It also provides the span a viewport covers and the zoom that fits a span. All of them are
 * static and depend only on their arguments. spanAt() projects the centre and then inverts the
 * viewport's corners, and zoomToFit() calls spanAt() from the deepest zoom outward.
 */
#include "MapProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double MapProjection::worldSize(int zoom)
{
    // 256 * 2^zoom, e.g. 1024 at zoom 2.
    return double(kTileSize) * std::ldexp(1.0, zoom);
}

QPointF MapProjection::worldPixel(const MapCoordinate &coordinate, int zoom)
{
    const double size = worldSize(zoom);
    // The clamp keeps the poles, where the tangent and the secant diverge, from giving infinite y
    // values.
    const double latitude = std::clamp(coordinate.latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180.0;
    // Example at zoom 0: (0, 0) maps to (128, 128), and longitude 90 maps to x = 270 / 360 * 256 =
    // 192.
    const double x = (coordinate.longitude + 180.0) / 360.0 * size;
    const double y = (1.0 - std::log(std::tan(latitude) + 1.0 / std::cos(latitude)) / std::numbers::pi) / 2.0 * size;
    return {x, y};
}

MapCoordinate MapProjection::coordinate(const QPointF &worldPixel, int zoom)
{
    const double size = worldSize(zoom);
    // The inverse of the projection: atan(sinh(n)) gives the latitude. At y = 0, n = π, which
    // gives about 85.0511, the kMaxLatitude edge.
    const double n = std::numbers::pi * (1.0 - 2.0 * worldPixel.y() / size);
    return {std::atan(std::sinh(n)) * 180.0 / std::numbers::pi, worldPixel.x() / size * 360.0 - 180.0};
}

QPoint MapProjection::tileAt(const QPointF &worldPixel)
{
    // floor, not truncation, so pixels west of the world's left edge fall into negative tiles,
    // e.g. x = -1 gives tile -1.
    return {int(std::floor(worldPixel.x() / kTileSize)), int(std::floor(worldPixel.y() / kTileSize))};
}

MapCoordinateSpan MapProjection::spanAt(const MapCoordinate &center, int zoom, const QSize &viewport)
{
    const QPointF middle = worldPixel(center, zoom);
    const MapCoordinate topLeft = coordinate(middle - QPointF(viewport.width() / 2.0, viewport.height() / 2.0), zoom);
    const MapCoordinate bottomRight
        = coordinate(middle + QPointF(viewport.width() / 2.0, viewport.height() / 2.0), zoom);
    // The latitude delta is top minus bottom because y grows to the south.
    return {topLeft.latitude - bottomRight.latitude, bottomRight.longitude - topLeft.longitude};
}

int MapProjection::zoomToFit(
    const MapCoordinateSpan &span, double centerLatitude, const QSize &viewport, int minZoom, int maxZoom)
{
    // Any longitude would do, since a span at a zoom does not change with longitude.
    const MapCoordinate center{centerLatitude, 0};
    // Tries zooms from the deepest down and stops at the first that shows the whole span. minZoom
    // itself is never tested and is returned when no deeper zoom fits.
    for (int zoom = maxZoom; zoom > minZoom; --zoom) {
        const MapCoordinateSpan shown = spanAt(center, zoom, viewport);
        if (shown.latitudeDelta >= span.latitudeDelta && shown.longitudeDelta >= span.longitudeDelta)
            return zoom;
    }
    return minZoom;
}
