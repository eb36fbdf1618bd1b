#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class MapAnnotation;

// How an annotation looks on the map: a picture centred on the annotation's
// point (a plain pin when it has none) and what its callout shows. The map
// draws these itself, so hundreds of them cost one paint. Views scrolled
// well out of sight go back to the map's reuse pool under their identifier.
class MapAnnotationView
{
public:
    enum class CalloutAccessory { None, DetailDisclosure };

    MapAnnotationView(std::shared_ptr<MapAnnotation> annotation, QString reuseIdentifier);
    virtual ~MapAnnotationView();

    const std::shared_ptr<MapAnnotation> &annotation() const { return m_annotation; }
    void setAnnotation(std::shared_ptr<MapAnnotation> annotation);
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    QPixmap image() const { return m_image; }
    void setImage(const QPixmap &image) { m_image = image; }
    // Shift of the picture's centre from the annotation's point.
    QPoint centerOffset() const { return m_centerOffset; }
    void setCenterOffset(const QPoint &offset) { m_centerOffset = offset; }

    bool canShowCallout() const { return m_canShowCallout; }
    void setCanShowCallout(bool can) { m_canShowCallout = can; }
    QPixmap leftCalloutImage() const { return m_leftCalloutImage; }
    void setLeftCalloutImage(const QPixmap &image) { m_leftCalloutImage = image; }
    CalloutAccessory rightCalloutAccessory() const { return m_rightCalloutAccessory; }
    void setRightCalloutAccessory(CalloutAccessory accessory) { m_rightCalloutAccessory = accessory; }

    // Opacity now; fadeIn() makes it rise from 0 to 1 over the time given
    // (the map advances it while it paints).
    double alpha() const;
    void setAlpha(double alpha);
    void fadeIn(int milliseconds);
    bool isFading() const;

    // The size drawn: the picture's, or the plain pin's.
    QSize drawnSize() const;
    // Where the view is drawn for an annotation at `point`.
    QRect frameAt(const QPointF &point) const;

    // Called before the view is handed out again from the reuse pool.
    virtual void prepareForReuse();

    static constexpr int kPinSize = 16;

private:
    std::shared_ptr<MapAnnotation> m_annotation;
    QString m_reuseIdentifier;
    QPixmap m_image;
    QPoint m_centerOffset;
    bool m_canShowCallout = false;
    QPixmap m_leftCalloutImage;
    CalloutAccessory m_rightCalloutAccessory = CalloutAccessory::None;
    double m_alpha = 1.0;
    qint64 m_fadeStartMs = -1;
    int m_fadeMs = 0;
};
