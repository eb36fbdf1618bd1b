/*
 * Draws the augmented-reality view. Places live in m_places, and m_index maps each coordinate's
 * pointer to its position there; measure() refreshes every place's bearing and distance from the
 * centre whenever places or the centre change. Each paint lays down the camera frame or a plain
 * background, then each place's grabbed picture placed by ArProjection::place from the current
 * heading, pitch and roll and its distance relative to the farthest place. Signals from
 * HeadingSource and CameraBackground trigger repaints, while keys and mouse drags feed manual
 * turns into HeadingSource. placementOf repeats the paint's calculation for a single place.
 */
#include "ArOverlay.h"

#include "CameraBackground.h"
#include "HeadingSource.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kPlainBackground(0x1d, 0x21, 0x26);

// Rounds to 45° sectors: 100° gives 2.22, rounded to 2, "E"; 350° gives 7.78, rounded to 8, which
// wraps to 0, "N".
QString compassName(double heading)
{
    static const char *const names[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    return QString::fromLatin1(names[int(std::lround(heading / 45.0)) % 8]);
}

} // namespace

ArOverlay::ArOverlay(QWidget *parent)
    : QWidget(parent)
    , m_heading(new HeadingSource(this))
    , m_camera(new CameraBackground(this))
{
    // Strong focus lets the arrow keys reach keyPressEvent. The opaque flag holds because
    // paintEvent covers every pixel, with either the expanded frame or fillRect.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_heading, &HeadingSource::changed, this, qOverload<>(&QWidget::update));
    connect(m_camera, &CameraBackground::frameChanged, this, qOverload<>(&QWidget::update));
}

ArOverlay::~ArOverlay() = default;

void ArOverlay::setDebugMode(bool on)
{
    m_debugMode = on;
    update();
}

void ArOverlay::setScaleViewsBasedOnDistance(bool on)
{
    m_scaleByDistance = on;
    update();
}

void ArOverlay::setMinimumScaleFactor(double factor)
{
    // Held to 0..1, e.g. 1.5 becomes 1.
    m_minimumScale = std::clamp(factor, 0.0, 1.0);
    update();
}

void ArOverlay::setRotateViewsBasedOnPerspective(bool on)
{
    m_rotateByPerspective = on;
    update();
}

void ArOverlay::addCoordinates(const QList<std::shared_ptr<ArCoordinate>> &coordinates)
{
    for (const auto &coordinate : coordinates) {
        // Null entries and pointers already indexed are skipped. Identity is the pointer, so a
        // different ArCoordinate at the same location becomes a second place.
        if (!coordinate || m_index.contains(coordinate.get()))
            continue;
        Place place;
        place.coordinate = coordinate;
        // Without a delegate, or when it returns null, the place is still kept and counted but has
        // no picture, so paintEvent skips it.
        if (m_delegate) {
            if (QWidget *view = m_delegate->viewForCoordinate(*coordinate)) {
                // Drawn from a picture, so that it can be scaled and turned.
                view->setParent(this);
                view->hide();
                // The view never shows as a child widget; grab() renders it offscreen this once,
                // so later changes to the view do not reach the picture.
                view->setAttribute(Qt::WA_DontShowOnScreen);
                view->ensurePolished();
                place.picture = view->grab();
                place.view = view;
            }
        }
        // The index is the position before push_back; it stays valid because places are only ever
        // appended.
        m_index.insert(coordinate.get(), m_places.size());
        m_places.push_back(std::move(place));
    }
    measure();
    update();
}

QList<std::shared_ptr<ArCoordinate>> ArOverlay::coordinates() const
{
    QList<std::shared_ptr<ArCoordinate>> all;
    for (const Place &place : m_places)
        all.append(place.coordinate);
    return all;
}

void ArOverlay::setCenterLocation(const MapCoordinate &location)
{
    m_center = location;
    measure();
    update();
}

void ArOverlay::measure()
{
    for (Place &place : m_places) {
        place.bearing = ArProjection::bearing(m_center, place.coordinate->location());
        place.distance = ArProjection::distance(m_center, place.coordinate->location());
    }
}

// Zero when there are no places or all sit at the centre; callers then pass a ratio of 0 instead
// of dividing by it.
double ArOverlay::farthest() const
{
    double most = 0;
    for (const Place &place : m_places)
        most = std::max(most, place.distance);
    return most;
}

void ArOverlay::startListening()
{
    // A second start does nothing, while stop always stops both sources.
    if (m_listening)
        return;
    m_listening = true;
    m_heading->start();
    m_camera->start();
    update();
}

void ArOverlay::stopListening()
{
    m_listening = false;
    m_heading->stop();
    m_camera->stop();
    update();
}

bool ArOverlay::hasCameraPicture() const
{
    return m_camera->isRunning();
}

QString ArOverlay::note() const
{
    if (hasCameraPicture())
        return {};
    if (m_heading->isUsingSensors())
        return tr("No camera found.");
    return tr("No camera found. Turn with the arrow keys or by dragging.");
}

ArProjection::Viewer ArOverlay::viewer() const
{
    ArProjection::Viewer viewer;
    viewer.heading = m_heading->heading();
    viewer.pitch = m_heading->pitch();
    viewer.roll = m_heading->roll();
    viewer.fieldOfView = m_fieldOfView;
    // The viewport is the widget's size, so placements come back in widget coordinates.
    viewer.viewport = size();
    return viewer;
}

ArProjection::Placement ArOverlay::placementOf(const ArCoordinate *coordinate) const
{
    // An unknown coordinate gives a default-constructed Placement.
    const auto it = m_index.constFind(coordinate);
    if (it == m_index.cend())
        return {};
    const Place &place = m_places[*it];
    const double most = farthest();
    // Distance is passed as a fraction of the farthest: places at 200 and 800 give 0.25 and 1.0.
    return ArProjection::place(viewer(), place.bearing, most > 0 ? place.distance / most : 0.0, m_minimumScale,
        m_scaleByDistance, m_rotateByPerspective);
}

QWidget *ArOverlay::viewOf(const ArCoordinate *coordinate) const
{
    const auto it = m_index.constFind(coordinate);
    return it == m_index.cend() ? nullptr : m_places[*it].view.data();
}

void ArOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage frame = m_camera->frame();
    if (!frame.isNull()) {
        // The camera's picture fills the overlay, cut rather than stretched.
        const QSizeF scaled = QSizeF(frame.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(
            QRectF(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled), frame);
    } else {
        painter.fillRect(rect(), kPlainBackground);
    }

    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const double most = farthest();
    const ArProjection::Viewer seen = viewer();
    // Far places first, so that near ones are drawn over them.
    std::vector<const Place *> order;
    for (const Place &place : m_places)
        order.push_back(&place);
    // Sorted by distance, farthest first; the order among equal distances is not fixed.
    std::sort(order.begin(), order.end(), [](const Place *a, const Place *b) { return a->distance > b->distance; });
    for (const Place *place : order) {
        if (place->picture.isNull())
            continue;
        const ArProjection::Placement at = ArProjection::place(seen, place->bearing,
            most > 0 ? place->distance / most : 0.0, m_minimumScale, m_scaleByDistance, m_rotateByPerspective);
        if (!at.shown)
            continue;
        // The size is in device-independent pixels times the placement's scale, so high-DPI grabs
        // keep their on-screen size.
        const QSizeF pictureSize = place->picture.deviceIndependentSize() * at.scale;
        QPointF center = at.center;
        // Only x is clamped: at width 400 with an 80-wide picture, the centre is held between 40
        // and 360.
        if (!at.inView) {
            // Held inside the nearer edge, faint, to show which way to turn.
            center.setX(std::clamp(center.x(), pictureSize.width() / 2, width() - pictureSize.width() / 2));
            painter.setOpacity(0.45);
        } else {
            painter.setOpacity(1.0);
        }
        // save and restore keep each place's translate and rotate from reaching the next.
        painter.save();
        painter.translate(center);
        painter.rotate(at.rotation);
        painter.drawPixmap(QRectF(QPointF(-pictureSize.width() / 2, -pictureSize.height() / 2), pictureSize),
            place->picture, QRectF(QPointF(0, 0), place->picture.size()));
        painter.restore();
    }
    // Reset so that the note and the debug strip are drawn fully opaque.
    painter.setOpacity(1.0);

    const QString text = note();
    if (!text.isEmpty()) {
        const QRect box = rect().adjusted(12, 0, -12, -12);
        painter.setPen(QColor(0xc8, 0xcc, 0xd2));
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, text);
    }
    if (m_debugMode)
        paintDebug(painter);
}

void ArOverlay::paintDebug(QPainter &painter)
{
    // A compass strip along the top and the numbers behind the placement.
    const ArProjection::Viewer seen = viewer();
    painter.fillRect(QRect(0, 0, width(), 22), QColor(0, 0, 0, 120));
    painter.setPen(QColor(255, 255, 255, 200));
    const double half = seen.fieldOfView / 2;
    for (int mark = 0; mark < 360; mark += 15) {
        const double delta = ArProjection::angleFrom(seen.heading, mark);
        if (std::fabs(delta) > half)
            continue;
        // Maps delta -half..+half across the width: with a 60° field, half is 30, so delta 15 at
        // width 400 gives 200 + 0.5 × 200 = 300.
        const double x = width() / 2.0 + delta / half * width() / 2.0;
        const bool named = mark % 45 == 0;
        painter.drawLine(QPointF(x, 0), QPointF(x, named ? 8 : 4));
        if (named)
            painter.drawText(QRectF(x - 15, 6, 30, 16), Qt::AlignCenter, compassName(mark));
    }
    int inView = 0;
    for (const Place &place : m_places) {
        // Counts by bearing against half the field of view only, including places without a
        // picture.
        if (std::fabs(ArProjection::angleFrom(seen.heading, place.bearing)) <= half)
            ++inView;
    }
    const QString line = tr("heading %1° %2, tilt %3°, %4 places, %5 in view")
                             .arg(std::lround(seen.heading))
                             .arg(compassName(seen.heading))
                             .arg(std::lround(seen.pitch))
                             .arg(m_places.size())
                             .arg(inView);
    painter.drawText(QRect(6, 24, width() - 12, 18), Qt::AlignLeft | Qt::AlignVCenter, line);
}

void ArOverlay::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // Each press turns or tilts by kKeyTurn (5°); other keys go to QWidget.
        m_heading->turnBy(-kKeyTurn);
        break;
    case Qt::Key_Right:
        m_heading->turnBy(kKeyTurn);
        break;
    case Qt::Key_Up:
        m_heading->tiltBy(kKeyTurn);
        break;
    case Qt::Key_Down:
        m_heading->tiltBy(-kKeyTurn);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ArOverlay::mousePressEvent(QMouseEvent *event)
{
    // Takes focus so the arrow keys work after a click.
    m_dragFrom = event->position().toPoint();
    setFocus();
}

void ArOverlay::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    const QPoint delta = at - m_dragFrom;
    // The start point moves with each event, so each delta is incremental: a 20-pixel move to the
    // left gives turnBy(-(-20) × 0.25) = +5°.
    m_dragFrom = at;
    // Dragging the picture to the left turns the viewer to the right.
    m_heading->turnBy(-delta.x() * kDragDegreesPerPixel);
    // A move of 8 pixels downward gives tiltBy(2).
    m_heading->tiltBy(delta.y() * kDragDegreesPerPixel);
}
