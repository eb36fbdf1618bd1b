#pragma once

#include <QPointer>
#include <QRectF>
#include <QScrollArea>

#include "ZoomableImageView.h"

// A scroll view that zooms the picture it holds: a zoom scale between a
// minimum and a maximum, zooming to a rectangle of the picture, and the
// usual desktop ways in (Ctrl+wheel around the pointer, "+" and "-").
class ZoomingScrollView : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr qreal kKeyStep = 1.25;

    explicit ZoomingScrollView(QWidget *parent = nullptr);

    // The view is owned from here on.
    void setImageView(ZoomableImageView *view);
    ZoomableImageView *imageView() const { return m_view; }

    qreal zoomScale() const { return m_scale; }
    // Clamped to the limits; keeps the point of the picture at the centre.
    void setZoomScale(qreal scale);
    qreal minimumZoomScale() const { return m_minimum; }
    void setMinimumZoomScale(qreal scale) { m_minimum = scale; }
    qreal maximumZoomScale() const { return m_maximum; }
    void setMaximumZoomScale(qreal scale) { m_maximum = scale; }

    // The visible size, in screen pixels.
    QSizeF frameSize() const;
    // Zooms so that the rectangle (in the picture's coordinates) fills the
    // frame, and shows it.
    void zoomToRect(const QRectF &rect);
    // The part of the picture in view, in the picture's coordinates.
    QRectF visibleRect() const;

signals:
    void zoomEnded(qreal scale);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Sets the scale and scrolls so that the picture point lands at the
    // frame point.
    void zoomAround(qreal scale, const QPointF &picturePoint, const QPointF &framePoint);
    qreal clamped(qreal scale) const;

    QPointer<ZoomableImageView> m_view;
    qreal m_scale = 1.0;
    qreal m_minimum = 0.01;
    qreal m_maximum = 8.0;
};
