/*
 * Draws the picture stretched into the widget, whose fixed size setScale sets to the picture's
 * size times the scale. It turns mouse and touch input into tap signals, dividing each position by
 * the scale to give picture pixels. A touch sequence works in three steps: TouchBegin notes the
 * time and clears the two-finger flag, each update raises the flag once two points are seen, and
 * TouchEnd decides whether a two-finger tap happened.
 */
#include "ZoomableImageView.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

namespace {

constexpr qint64 kTapMs = 300;

} // namespace

ZoomableImageView::ZoomableImageView(const QImage &image, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Opaque painting is claimed only without an alpha channel, since only then does the drawn
    // picture cover every pixel of rect().
    setAttribute(Qt::WA_OpaquePaintEvent, !image.hasAlphaChannel());
    setScale(1.0);
}

void ZoomableImageView::setScale(qreal scale)
{
    // A zero or negative scale falls back to 1.0, and each side is at least 1 pixel: a 1000 x 600
    // picture at 0.25 gives 250 x 150.
    m_scale = scale > 0 ? scale : 1.0;
    setFixedSize(qMax(1, qRound(m_image.width() * m_scale)), qMax(1, qRound(m_image.height() * m_scale)));
    update();
}

QPointF ZoomableImageView::toImage(const QPointF &widgetPoint) const
{
    // For example (50, 20) at scale 0.5 gives (100, 40) in the picture.
    return widgetPoint / m_scale;
}

void ZoomableImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Drawn from the full picture at every scale, so it is sharp at each.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_image);
}

void ZoomableImageView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF point = toImage(event->position());
    if (event->button() == Qt::RightButton)
        emit twoFingerTap(point);
    else if (event->button() == Qt::LeftButton)
        emit singleTap(point);
    QWidget::mouseReleaseEvent(event);
}

void ZoomableImageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF point = toImage(event->position());
    if (event->modifiers() & Qt::ControlModifier)
        emit twoFingerTap(point);
    else
        emit doubleTap(point);
}

bool ZoomableImageView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
        m_touchStart = QDateTime::currentMSecsSinceEpoch();
        m_twoFingers = false;
        // TouchBegin must be accepted, or the widget gets no updates or end for this touch.
        event->accept();
        return true;
    case QEvent::TouchUpdate: {
        const auto *touch = static_cast<QTouchEvent *>(event);
        m_twoFingers = m_twoFingers || touch->points().size() == 2;
        return true;
    }
    case QEvent::TouchEnd: {
        const auto *touch = static_cast<QTouchEvent *>(event);
        // Quick means at most 300 ms from begin to end; a longer touch emits nothing.
        const bool quick = QDateTime::currentMSecsSinceEpoch() - m_touchStart <= kTapMs;
        if (quick && (m_twoFingers || touch->points().size() == 2) && !touch->points().isEmpty()) {
            QPointF centre;
            // The tap lands at the mean of the lifted points.
            for (const auto &point : touch->points())
                centre += point.position();
            emit twoFingerTap(toImage(centre / touch->points().size()));
        }
        return true;
    }
    default:
        return QWidget::event(event);
    }
}
