/*
 * Turns map coordinates and a viewer's pose into a screen position for the overlay. bearing() and
 * distance() give the compass direction and great-circle metres between two points, and
 * angleFrom() folds a bearing into a signed offset from the heading. place() maps that offset
 * across the viewport's width and a distance ratio up or down from a pitch-shifted horizon.
 * Nothing is stored, so callers compute the bearing and the ratio first and pass them in.
 */
#include "ArProjection.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Mean Earth radius in metres; distance() multiplies the haversine central angle by it, so results
// are in metres.
constexpr double kEarthRadiusMetres = 6371008.8;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

} // namespace

double ArProjection::bearing(const MapCoordinate &from, const MapCoordinate &to)
{
    const double lat1 = radians(from.latitude);
    const double lat2 = radians(to.latitude);
    const double dLon = radians(to.longitude - from.longitude);
    const double y = std::sin(dLon) * std::cos(lat2);
    const double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
    // atan2 gives degrees in (-180, 180]; adding 360 and taking fmod maps that to [0, 360), so -90
    // becomes 270 while 45 stays 45.
    const double result = std::fmod(degrees(std::atan2(y, x)) + 360.0, 360.0);
    return result >= 360.0 ? 0.0 : result;
}

double ArProjection::distance(const MapCoordinate &from, const MapCoordinate &to)
{
    const double dLat = radians(to.latitude - from.latitude);
    const double dLon = radians(to.longitude - from.longitude);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(radians(from.latitude)) * std::cos(radians(to.latitude)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Clamping sqrt(h) at 1 keeps asin defined when rounding pushes h slightly above 1 for nearly
    // opposite points.
    return 2 * kEarthRadiusMetres * std::asin(std::min(1.0, std::sqrt(h)));
}

double ArProjection::angleFrom(double heading, double bearing)
{
    // fmod keeps the sign of the difference, so delta starts in (-360, 360) and the two shifts
    // fold it into (-180, 180]. Example: heading 350, bearing 10 gives -340, which becomes 20,
    // meaning 20 degrees to the right.
    double delta = std::fmod(bearing - heading, 360.0);
    if (delta <= -180.0)
        delta += 360.0;
    else if (delta > 180.0)
        delta -= 360.0;
    return delta;
}

ArProjection::Placement ArProjection::place(const Viewer &viewer, double bearing, double distanceRatio,
    double minimumScale, bool scaleByDistance, bool rotateByPerspective)
{
    Placement placement;
    const double delta = angleFrom(viewer.heading, bearing);
    // Places more than 90 degrees to either side return with shown false and the default centre.
    if (std::fabs(delta) > 90.0)
        return placement;
    placement.shown = true;
    // The field of view is floored at 1 degree, so the division below never uses zero; half is the
    // angle from the centre to either edge.
    const double half = std::max(1.0, viewer.fieldOfView) / 2.0;
    // The small tolerance keeps a place lying exactly on the edge counted as in view despite
    // rounding.
    placement.inView = std::fabs(delta) <= half + 1e-9;
    const double width = viewer.viewport.width();
    const double height = viewer.viewport.height();
    // delta over half maps the field to -1..1 and is clamped, so places beside the field sit at
    // the nearer edge. Example: width 400, field 60, delta 15 gives 200 + 0.5 * 200 = 300.
    const double x = width / 2.0 + std::clamp(delta / half, -1.0, 1.0) * width / 2.0;

    // The horizon drops as the picture is tilted up; within the picture, far
    // places sit higher than near ones.
    const double verticalField = viewer.fieldOfView * (width > 0 ? height / width : 1.0);
    // Example: height 600, vertical field 45 and pitch 9 give 300 + 0.2 * 600 = 420.
    const double horizon = height / 2.0 + viewer.pitch / std::max(1.0, verticalField) * height;
    const double ratio = std::clamp(distanceRatio, 0.0, 1.0);
    // Ratio 0.5 sits on the horizon; ratio 0 lies 0.5 * kDistanceSpread * height below it and
    // ratio 1 the same amount above, which is 120 pixels either way for a height of 600.
    const double y = horizon + (0.5 - ratio) * kDistanceSpread * height;

    QPointF center(x, y);
    // The point turns about the viewport's centre opposite to the roll, and that angle is reported
    // so the label can be turned to match.
    if (rotateByPerspective && viewer.roll != 0) {
        QTransform turn;
        turn.translate(width / 2.0, height / 2.0);
        turn.rotate(-viewer.roll);
        turn.translate(-width / 2.0, -height / 2.0);
        center = turn.map(center);
        placement.rotation = -viewer.roll;
    }
    placement.center = center;
    const double minimum = std::clamp(minimumScale, 0.0, 1.0);
    // Scale falls linearly from 1 for the nearest place to minimumScale for the farthest; minimum
    // 0.4 and ratio 0.5 give 0.7.
    placement.scale = scaleByDistance ? 1.0 - (1.0 - minimum) * ratio : 1.0;
    return placement;
}
