#pragma once

#include "ArCoordinate.h"
#include "ArProjection.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class CameraBackground;
class HeadingSource;

class ArOverlayDelegate
{
public:
    virtual ~ArOverlayDelegate() = default;
    // The view that stands for a place; the overlay owns it from then on and
    // draws a picture of it.
    virtual QWidget *viewForCoordinate(const ArCoordinate &coordinate) = 0;
};

// The augmented-reality overlay: the camera's picture (a plain dark
// background where there is no camera), and over it one view per place,
// where its compass bearing from the centre location lies in the picture,
// scaled down with distance and turned with the picture. It follows the
// compass and the tilt where the machine has them; otherwise the arrow keys
// and a mouse drag turn and tilt the view.
class ArOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kKeyTurn = 5.0;
    static constexpr double kDragDegreesPerPixel = 0.25;

    explicit ArOverlay(QWidget *parent = nullptr);
    ~ArOverlay() override;

    void setDebugMode(bool on);
    bool debugMode() const { return m_debugMode; }
    void setDelegate(ArOverlayDelegate *delegate) { m_delegate = delegate; }
    ArOverlayDelegate *delegate() const { return m_delegate; }
    void setScaleViewsBasedOnDistance(bool on);
    bool scaleViewsBasedOnDistance() const { return m_scaleByDistance; }
    void setMinimumScaleFactor(double factor);
    double minimumScaleFactor() const { return m_minimumScale; }
    void setRotateViewsBasedOnPerspective(bool on);
    bool rotateViewsBasedOnPerspective() const { return m_rotateByPerspective; }

    // Each place is added once: adding one already shown changes nothing.
    void addCoordinates(const QList<std::shared_ptr<ArCoordinate>> &coordinates);
    QList<std::shared_ptr<ArCoordinate>> coordinates() const;
    int coordinateCount() const { return int(m_places.size()); }

    void setCenterLocation(const MapCoordinate &location);
    MapCoordinate centerLocation() const { return m_center; }

    // Heading and tilt from the sensors, or by hand; the camera's picture.
    void startListening();
    void stopListening();
    bool isListening() const { return m_listening; }
    bool hasCameraPicture() const;
    HeadingSource &headingSource() { return *m_heading; }
    double fieldOfView() const { return m_fieldOfView; }

    // Where a place is drawn now.
    ArProjection::Placement placementOf(const ArCoordinate *coordinate) const;
    // The view made for a place, or null.
    QWidget *viewOf(const ArCoordinate *coordinate) const;
    // The note shown where there is no camera, or empty.
    QString note() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    struct Place
    {
        std::shared_ptr<ArCoordinate> coordinate;
        double bearing = 0;
        double distance = 0;
        QPointer<QWidget> view;
        QPixmap picture;
    };

    void measure();
    double farthest() const;
    ArProjection::Viewer viewer() const;
    void paintDebug(QPainter &painter);

    ArOverlayDelegate *m_delegate = nullptr;
    HeadingSource *m_heading = nullptr;
    CameraBackground *m_camera = nullptr;
    std::vector<Place> m_places;
    QHash<const ArCoordinate *, std::size_t> m_index;
    MapCoordinate m_center;
    bool m_debugMode = false;
    bool m_scaleByDistance = false;
    double m_minimumScale = 1.0;
    bool m_rotateByPerspective = false;
    bool m_listening = false;
    double m_fieldOfView = ArProjection::kDefaultFieldOfView;
    QPoint m_dragFrom;
};
