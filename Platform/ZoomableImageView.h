#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

// A picture drawn at a scale, reporting taps in the picture's own
// coordinates (unscaled pixels): a click is a single tap, a double click a
// double tap, and a Ctrl+double click, a right click (a two-finger tap on
// most touchpads) or a two-finger touch tap a two-finger tap.
class ZoomableImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ZoomableImageView(const QImage &image, QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    QSize imageSize() const { return m_image.size(); }
    qreal scale() const { return m_scale; }
    // Resizes the widget to the picture's size times the scale.
    void setScale(qreal scale);

    QPointF toImage(const QPointF &widgetPoint) const;

signals:
    void singleTap(const QPointF &point);
    void doubleTap(const QPointF &point);
    void twoFingerTap(const QPointF &point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QImage m_image;
    qreal m_scale = 1.0;
    qint64 m_touchStart = 0;
    bool m_twoFingers = false;
};
