// The map's Mercator projection and the overlay's bearing and distance
// placement.

#include "ArProjection.h"
#include "MapProjection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const MapCoordinate kCityHall{37.566535, 126.977969};

TEST(MapProjection, KnownPointsAtSeveralZooms)
{
    // The origin of the world is the middle of the square at every zoom.
    for (int zoom : {0, 3, 12, 18}) {
        const QPointF middle = MapProjection::worldPixel({0, 0}, zoom);
        EXPECT_DOUBLE_EQ(middle.x(), MapProjection::worldSize(zoom) / 2) << zoom;
        EXPECT_NEAR(middle.y(), MapProjection::worldSize(zoom) / 2, 1e-6) << zoom;
    }
    EXPECT_NEAR(MapProjection::worldPixel({MapProjection::kMaxLatitude, -180}, 4).y(), 0, 1e-6);
    EXPECT_NEAR(MapProjection::worldPixel({-89.9, 180}, 4).y(), MapProjection::worldSize(4), 1e-6);
    // The tile of City Hall, as the standard tile numbering has it.
    EXPECT_EQ(MapProjection::tileAt(MapProjection::worldPixel(kCityHall, 12)), QPoint(3492, 1586));
    EXPECT_EQ(MapProjection::tileAt(MapProjection::worldPixel(kCityHall, 16)), QPoint(55883, 25378));
    EXPECT_EQ(MapProjection::tileAt(MapProjection::worldPixel({51.752, -1.2577}, 10)), QPoint(508, 339));
}

TEST(MapProjection, RoundTripsAtEveryZoom)
{
    const MapCoordinate points[] = {kCityHall, {-33.86882, 151.209296}, {0, 0}, {80, -170}, {-60.5, 0.001}};
    for (int zoom = MapProjection::kMinZoom; zoom <= MapProjection::kMaxZoom; ++zoom) {
        for (const MapCoordinate &point : points) {
            const MapCoordinate back = MapProjection::coordinate(MapProjection::worldPixel(point, zoom), zoom);
            EXPECT_NEAR(back.latitude, point.latitude, 1e-9) << zoom;
            EXPECT_NEAR(back.longitude, point.longitude, 1e-9) << zoom;
        }
    }
}

TEST(MapProjection, ZoomToFitShowsTheWholeSpan)
{
    const QSize viewport(400, 556);
    const int zoom = MapProjection::zoomToFit({0.1, 0.1}, kCityHall.latitude, viewport, 2, 18);
    EXPECT_EQ(zoom, 12);
    const MapCoordinateSpan shown = MapProjection::spanAt(kCityHall, zoom, viewport);
    EXPECT_GE(shown.longitudeDelta, 0.1);
    EXPECT_GE(shown.latitudeDelta, 0.1);
    // One zoom closer would cut the span.
    EXPECT_LT(MapProjection::spanAt(kCityHall, zoom + 1, viewport).longitudeDelta, 0.1);
    EXPECT_EQ(MapProjection::zoomToFit({200, 300}, 0, viewport, 2, 18), 2);
}

TEST(ArProjection, BearingAndDistance)
{
    // Namsan tower lies about 2 km south-south-east of City Hall.
    const MapCoordinate tower{37.5512, 126.9882};
    EXPECT_NEAR(ArProjection::distance(kCityHall, tower), 1929, 2);
    EXPECT_NEAR(ArProjection::bearing(kCityHall, tower), 152, 2);
    EXPECT_NEAR(ArProjection::bearing({0, 0}, {0, 1}), 90, 1e-9);
    EXPECT_NEAR(ArProjection::bearing({0, 0}, {-1, 0}), 180, 1e-9);
    EXPECT_NEAR(ArProjection::bearing({0, 0}, {0, -1}), 270, 1e-9);
    EXPECT_NEAR(ArProjection::distance({0, 0}, {0, 1}), 111195, 1);
    EXPECT_DOUBLE_EQ(ArProjection::angleFrom(350, 10), 20);
    EXPECT_DOUBLE_EQ(ArProjection::angleFrom(10, 350), -20);
    EXPECT_DOUBLE_EQ(ArProjection::angleFrom(0, 180), 180);
}

ArProjection::Viewer facing(double heading)
{
    ArProjection::Viewer viewer;
    viewer.heading = heading;
    viewer.viewport = QSizeF(400, 300);
    return viewer;
}

TEST(ArProjection, PlacesByBearingAcrossTheFieldOfView)
{
    struct Case
    {
        double heading;
        double bearing;
        bool shown;
        bool inView;
        double x;
    };
    const Case cases[] = {
        {0, 0, true, true, 200}, // straight ahead: the middle
        {0, 15, true, true, 300}, // half way to the right edge
        {0, 30, true, true, 400}, // at the edge of a 60-degree field
        {0, 90, true, false, 400}, // due east facing north: held at the right edge
        {0, 300, true, false, 0}, // well to the left: the left edge
        {0, 180, false, false, 0}, // behind: not shown
        {0, 135, false, false, 0},
        {350, 5, true, true, 300}, // across north
        {90, 90, true, true, 200},
    };
    for (const Case &c : cases) {
        const auto at = ArProjection::place(facing(c.heading), c.bearing, 0.5, 0.5, true, true);
        EXPECT_EQ(at.shown, c.shown) << c.heading << " " << c.bearing;
        EXPECT_EQ(at.inView, c.inView) << c.heading << " " << c.bearing;
        if (c.shown) {
            EXPECT_NEAR(at.center.x(), c.x, 1e-9) << c.heading << " " << c.bearing;
        }
    }
}

TEST(ArProjection, FartherIsSmallerAndHigherDownToTheMinimum)
{
    const auto nearest = ArProjection::place(facing(0), 0, 0.0, 0.5, true, false);
    const auto farthest = ArProjection::place(facing(0), 0, 1.0, 0.5, true, false);
    EXPECT_DOUBLE_EQ(nearest.scale, 1.0);
    EXPECT_DOUBLE_EQ(farthest.scale, 0.5);
    EXPECT_LT(farthest.center.y(), nearest.center.y());
    // Without scaling every view keeps its size.
    EXPECT_DOUBLE_EQ(ArProjection::place(facing(0), 0, 1.0, 0.5, false, false).scale, 1.0);
}

TEST(ArProjection, TurnsWithTheTiltOfThePicture)
{
    ArProjection::Viewer viewer = facing(0);
    viewer.roll = 90;
    const auto turned = ArProjection::place(viewer, 15, 0.5, 0.5, true, true);
    EXPECT_DOUBLE_EQ(turned.rotation, -90);
    // A place right of the middle moves above it when the picture turns a quarter.
    EXPECT_NEAR(turned.center.x(), 200, 1e-6);
    EXPECT_NEAR(turned.center.y(), 50, 1e-6);
    EXPECT_DOUBLE_EQ(ArProjection::place(viewer, 15, 0.5, 0.5, true, false).rotation, 0);
    // Tilting the picture up lowers the horizon.
    viewer.roll = 0;
    viewer.pitch = 10;
    EXPECT_GT(ArProjection::place(viewer, 0, 0.5, 0.5, true, true).center.y(), 150);
}

} // namespace
