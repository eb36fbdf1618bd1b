/*
 * Builds rounded-corner outlines and images, stretches pictures to a given size and encodes them
 * as JPEG. roundCornerPath() draws the outline in corner-sized units with arcs of radius 1 through
 * addArcToPoint() and then scales it back. makeRoundCornerImage() uses that path as a clip. A null
 * picture gives an empty result in each of the image functions.
 */
#include "ImageManipulator.h"

#include <QBuffer>
#include <QLineF>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// The tangent arc of a drawing path: from the current point a line towards
// `corner`, then an arc of `radius` that turns towards `to`, touching both
// lines; the path ends where the arc meets the second line.
void addArcToPoint(QPainterPath &path, QPointF corner, QPointF to, double radius)
{
    const QPointF from = path.currentPosition();
    const QPointF u = from - corner;
    const QPointF v = to - corner;
    const double lu = length(u);
    const double lv = length(v);
    // A zero-length leg or radius leaves no arc, only a straight line to the corner.
    if (lu == 0 || lv == 0 || radius <= 0) {
        path.lineTo(corner);
        return;
    }
    const QPointF du = u / lu;
    const QPointF dv = v / lv;
    const double cosine = du.x() * dv.x() + du.y() * dv.y();
    const double angle = std::acos(std::clamp(cosine, -1.0, 1.0));
    // Legs that run straight on or double back have no arc that touches both.
    if (angle < 1e-9 || std::abs(angle - std::numbers::pi) < 1e-9) {
        path.lineTo(corner);
        return;
    }
    // Distance from the corner to each touching point: for a right angle and radius 1 it is
    // 1/tan(45°) = 1.
    const double tangent = radius / std::tan(angle / 2);
    const QPointF start = corner + du * tangent;
    const QPointF end = corner + dv * tangent;
    const QPointF bisector = (du + dv) / length(du + dv);
    // The centre lies on the bisector at radius/sin(angle/2), which is √2 for that right angle.
    const QPointF centre = corner + bisector * (radius / std::sin(angle / 2));
    path.lineTo(start);
    // Qt's angles run counter-clockwise on screen, with y pointing down.
    const double startAngle = std::atan2(-(start.y() - centre.y()), start.x() - centre.x()) * 180 / std::numbers::pi;
    const double endAngle = std::atan2(-(end.y() - centre.y()), end.x() - centre.x()) * 180 / std::numbers::pi;
    // Brought within ±180 so the arc takes the short way round the corner: −90 or 90 for a right
    // angle.
    double sweep = endAngle - startAngle;
    while (sweep > 180)
        sweep -= 360;
    while (sweep < -180)
        sweep += 360;
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startAngle, sweep);
}

} // namespace

QPainterPath ImageManipulator::roundCornerPath(int width, int height, int cornerWidth, int cornerHeight)
{
    QPainterPath path;
    // A non-positive corner size gives a plain rectangle.
    if (cornerWidth <= 0 || cornerHeight <= 0) {
        path.addRect(0, 0, width, height);
        return path;
    }
    // Drawn in units of one corner, where the corners are arcs of radius 1,
    // then stretched back: the corners become quarter ellipses.
    const double fw = double(width) / cornerWidth;
    const double fh = double(height) / cornerHeight;
    QPainterPath unit;
    // Starts at the middle of the right side and passes each corner in turn before closing back
    // there.
    unit.moveTo(fw, fh / 2);
    addArcToPoint(unit, {fw, fh}, {fw / 2, fh}, 1);
    addArcToPoint(unit, {0, fh}, {0, fh / 2}, 1);
    addArcToPoint(unit, {0, 0}, {fw / 2, 0}, 1);
    addArcToPoint(unit, {fw, 0}, {fw, fh / 2}, 1);
    unit.closeSubpath();
    return QTransform::fromScale(cornerWidth, cornerHeight).map(unit);
}

QImage ImageManipulator::makeRoundCornerImage(const QImage &picture, int cornerWidth, int cornerHeight)
{
    if (picture.isNull())
        return QImage();
    const int w = picture.width();
    const int h = picture.height();
    QImage rounded(w, h, QImage::Format_ARGB32_Premultiplied);
    // Pixels outside the clip path stay transparent.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(roundCornerPath(w, h, cornerWidth, cornerHeight));
    painter.drawImage(QRect(0, 0, w, h), picture);
    painter.end();
    return rounded;
}

QImage ImageManipulator::makeStretchedImage(const QImage &picture, QSize size)
{
    if (picture.isNull() || size.isEmpty())
        return QImage();
    const QImage::Format format
        = picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage stretched(size, format);
    stretched.fill(Qt::transparent);
    QPainter painter(&stretched);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn over the whole target, so the aspect ratio is not kept.
    painter.drawImage(stretched.rect(), picture);
    painter.end();
    return stretched;
}

QByteArray ImageManipulator::jpegData(const QImage &picture, int quality)
{
    if (picture.isNull())
        return QByteArray();
    QImage opaque = picture;
    // JPEG has no alpha, so a picture with an alpha channel is first drawn onto white.
    if (picture.hasAlphaChannel()) {
        opaque = QImage(picture.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, picture);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // quality is passed straight to QImage::save.
    opaque.save(&buffer, "JPEG", quality);
    return bytes;
}
