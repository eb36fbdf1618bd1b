/*
 * Holds one ZoomableImageView and keeps the zoom scale, which it pushes to the view as its size.
 * Every way of zooming ends in zoomAround, which clamps the scale, resizes the view, resets the
 * scroll ranges and scrolls so that a chosen picture point lands at a chosen frame point.
 * setZoomScale keeps the visible centre in place, zoomToRect fits a rectangle, and Ctrl+wheel
 * keeps the point under the pointer. zoomEnded follows wheel, key and zoomToRect zooms, but not
 * setZoomScale called alone.
 */
#include "ZoomingScrollView.h"

#include "ZoomableImageView.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

ZoomingScrollView::ZoomingScrollView(QWidget *parent)
    : QScrollArea(parent)
{
    // Not resizable, so the view keeps its scaled size and the scroll bars cover the overflow.
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
}

void ZoomingScrollView::setImageView(ZoomableImageView *view)
{
    m_view = view;
    setWidget(view);
    if (view)
        view->setScale(m_scale);
}

QSizeF ZoomingScrollView::frameSize() const
{
    return viewport()->size();
}

qreal ZoomingScrollView::clamped(qreal scale) const
{
    // A maximum set below the minimum is raised to it, keeping std::clamp's upper bound at least
    // its lower.
    return std::clamp(scale, m_minimum, std::max(m_minimum, m_maximum));
}

QRectF ZoomingScrollView::visibleRect() const
{
    if (!m_view)
        return QRectF();
    const QPointF origin(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Scroll offsets are in screen pixels: at scale 2, scroll (400, 200) means the picture's (200,
    // 100).
    return QRectF(origin / m_scale, frameSize() / m_scale);
}

void ZoomingScrollView::zoomAround(qreal scale, const QPointF &picturePoint, const QPointF &framePoint)
{
    // The scale is kept even without a view and is applied when setImageView gets one.
    m_scale = clamped(scale);
    if (!m_view)
        return;
    m_view->setScale(m_scale);
    // The scroll range follows the new size at once.
    horizontalScrollBar()->setRange(0, std::max(0, m_view->width() - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, m_view->height() - viewport()->height()));
    // The range clamps the value: picture (100, 50) at scale 2 to frame (200, 150) asks (0, -50)
    // and scrolls to (0, 0).
    horizontalScrollBar()->setValue(qRound(picturePoint.x() * m_scale - framePoint.x()));
    verticalScrollBar()->setValue(qRound(picturePoint.y() * m_scale - framePoint.y()));
}

void ZoomingScrollView::setZoomScale(qreal scale)
{
    const QRectF visible = visibleRect();
    const QPointF frameCentre(frameSize().width() / 2, frameSize().height() / 2);
    zoomAround(scale, visible.isValid() ? visible.center() : QPointF(), frameCentre);
}

void ZoomingScrollView::zoomToRect(const QRectF &rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QSizeF frame = frameSize();
    // The smaller ratio makes the whole rectangle fit: frame 800 x 600, rectangle 200 x 100 gives
    // min(4, 6) = 4.
    const qreal scale = std::min(frame.width() / rect.width(), frame.height() / rect.height());
    // The rectangle's centre comes to the frame's centre (as far as the
    // picture reaches).
    zoomAround(scale, rect.center(), QPointF(frame.width() / 2, frame.height() / 2));
    emit zoomEnded(m_scale);
}

void ZoomingScrollView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || !m_view) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // One wheel notch is 120 units, so one notch zooms by 1.25 and two back by 1.25^-2 = 0.64.
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps == 0)
        return;
    const QPointF framePoint = event->position();
    const QPointF origin(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The picture point under the pointer is (scroll + pointer) / scale, and it is brought back
    // under the pointer.
    zoomAround(m_scale * std::pow(kKeyStep, steps), (origin + framePoint) / m_scale, framePoint);
    emit zoomEnded(m_scale);
    event->accept();
}

void ZoomingScrollView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) {
        setZoomScale(m_scale * kKeyStep);
        emit zoomEnded(m_scale);
        return;
    }
    if (event->key() == Qt::Key_Minus) {
        setZoomScale(m_scale / kKeyStep);
        emit zoomEnded(m_scale);
        return;
    }
    QScrollArea::keyPressEvent(event);
}
