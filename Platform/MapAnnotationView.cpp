/*
 * Implements the per-annotation view state that MapView draws: the picture, the callout settings,
 * the opacity and any running fade. The fade needs no timer here, because alpha() works it out
 * from the wall-clock time whenever it is asked, and the map repaints while isFading() is true.
 * frameAt() turns the annotation's widget point into the rectangle the view is painted in, and
 * MapView also uses it to hit-test clicks.
 */
#include "MapAnnotationView.h"

#include "MapAnnotation.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

MapAnnotationView::MapAnnotationView(std::shared_ptr<MapAnnotation> annotation, QString reuseIdentifier)
    : m_annotation(std::move(annotation))
    , m_reuseIdentifier(std::move(reuseIdentifier))
{
}

MapAnnotationView::~MapAnnotationView() = default;

void MapAnnotationView::setAnnotation(std::shared_ptr<MapAnnotation> annotation)
{
    m_annotation = std::move(annotation);
}

double MapAnnotationView::alpha() const
{
    // With no fade running, the opacity is the stored value; otherwise it is the elapsed share of
    // the fade time, e.g. fadeIn(200) read 50 ms later gives 0.25, and it stays at 1 after 200 ms.
    // max(1, …) keeps a zero length from dividing by zero.
    if (m_fadeStartMs < 0)
        return m_alpha;
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - m_fadeStartMs;
    return std::clamp(double(elapsed) / std::max(1, m_fadeMs), 0.0, 1.0);
}

void MapAnnotationView::setAlpha(double alpha)
{
    // An explicit opacity cancels any fade in progress.
    m_fadeStartMs = -1;
    m_alpha = std::clamp(alpha, 0.0, 1.0);
}

void MapAnnotationView::fadeIn(int milliseconds)
{
    // A length of zero or less means no fade: the view is opaque at once and isFading() stays
    // false.
    m_alpha = 1.0;
    m_fadeMs = milliseconds;
    m_fadeStartMs = milliseconds > 0 ? QDateTime::currentMSecsSinceEpoch() : -1;
}

bool MapAnnotationView::isFading() const
{
    return m_fadeStartMs >= 0 && alpha() < 1.0;
}

QSize MapAnnotationView::drawnSize() const
{
    // deviceIndependentSize divides the pixel size by the device pixel ratio, so a 64x64 picture
    // at ratio 2 is drawn at 32x32.
    if (m_image.isNull())
        return {kPinSize, kPinSize};
    return m_image.deviceIndependentSize().toSize();
}

QRect MapAnnotationView::frameAt(const QPointF &point) const
{
    // Example: a 16x16 pin at point (100, 50) with offset (0, -8) is centred at (100, 42) and
    // framed at (92, 34, 16, 16).
    const QSize size = drawnSize();
    const QPoint centre = point.toPoint() + m_centerOffset;
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

void MapAnnotationView::prepareForReuse()
{
    // Clears what belongs to one annotation. The centre offset, the callout flags and the
    // identifier belong to the kind of view and are kept.
    m_image = QPixmap();
    m_leftCalloutImage = QPixmap();
    m_alpha = 1.0;
    m_fadeStartMs = -1;
}
