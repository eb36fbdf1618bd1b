#pragma once

#include "MapCoordinate.h"

#include <QPointF>
#include <QSizeF>

// Where the augmented-reality overlay draws a place: by its compass bearing
// from the viewer, left and right across the field of view, and by its
// distance, farther ones higher up and smaller.
class ArProjection
{
public:
    static constexpr double kDefaultFieldOfView = 60.0;
    // Of the picture's height, the band over which near and far places spread.
    static constexpr double kDistanceSpread = 0.4;

    // The initial great-circle bearing from one point to another, degrees
    // clockwise from north in [0, 360).
    static double bearing(const MapCoordinate &from, const MapCoordinate &to);
    // The great-circle (haversine) distance in metres.
    static double distance(const MapCoordinate &from, const MapCoordinate &to);
    // How far a bearing lies to the right of a heading, in (-180, 180].
    static double angleFrom(double heading, double bearing);

    // What the viewer faces and how the picture is held.
    struct Viewer
    {
        double heading = 0; // degrees from north
        double pitch = 0; // degrees up from level
        double roll = 0; // degrees the picture is turned clockwise
        double fieldOfView = kDefaultFieldOfView; // across the picture's width
        QSizeF viewport;
    };

    struct Placement
    {
        // False for a place behind the viewer (more than 90 degrees aside).
        bool shown = false;
        // True within the field of view; a place beside it is held at the
        // nearer edge, so that it shows which way to turn.
        bool inView = false;
        QPointF center;
        double scale = 1.0;
        double rotation = 0; // degrees
    };

    // `distanceRatio` is the place's distance over the farthest's (0..1).
    static Placement place(const Viewer &viewer, double bearing, double distanceRatio, double minimumScale,
        bool scaleByDistance, bool rotateByPerspective);
};
