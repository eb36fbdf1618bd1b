#pragma once

#include "MapAnnotationView.h"
#include "MapCoordinate.h"
#include "MapTileLoader.h"
#include "MapTileSource.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class MapAnnotation;
class MapCalloutView;
class MapViewDelegate;
class QVariantAnimation;

// A slippy map: XYZ tiles from the configured address templates (see
// MapTileSource), dragged with the mouse, zoomed with the wheel (or + and -,
// the arrow keys move it), with the tiles' attribution in the corner.
// Annotations show as views the delegate dresses; choosing one shows its
// callout. Every change of the region shown is reported to the delegate
// before it starts and after it has settled (a drag when the button is let
// go, the wheel once it has rested).
class MapView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinZoom = 2;
    static constexpr int kMaxZoom = 18;
    static constexpr int kAnimationMs = 300;
    static constexpr int kWheelRestMs = 300;
    // Views are made this far outside the visible area, and given back twice as far.
    static constexpr int kViewMargin = 48;

    // Tiles from the process's configuration, cached in the cache folder.
    explicit MapView(QWidget *parent = nullptr);
    MapView(const MapTileSource &source, const QString &tileCacheDirectory, QWidget *parent = nullptr);
    ~MapView() override;

    MapViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MapViewDelegate *delegate) { m_delegate = delegate; }

    // The region shown: a new region takes the closest zoom that shows all
    // of it.
    MapCoordinateRegion region() const;
    void setRegion(const MapCoordinateRegion &region, bool animated);
    MapCoordinate centerCoordinate() const;
    void setCenterCoordinate(const MapCoordinate &center, bool animated);
    int zoomLevel() const { return m_zoom; }
    void setZoomLevel(int zoom);
    // True while a change of the region is under way (between the reports).
    bool isChangingRegion() const { return m_changing; }

    MapType mapType() const { return m_mapType; }
    void setMapType(MapType type);
    bool isMapTypeAvailable(MapType type) const { return m_tiles.source().isAvailable(type); }
    // Shown over the map while the chosen type cannot be shown.
    QString unavailableNote() const;
    QString attributionText() const { return m_tiles.source().attribution(); }
    // Room kept free at the edges for bars laid over the map (the
    // attribution stays above them).
    void setOverlayInsets(const QMargins &insets);

    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows) { m_showsUserLocation = shows; }

    // Each annotation is added once: adding one that is on the map already
    // changes nothing.
    void addAnnotations(const QList<std::shared_ptr<MapAnnotation>> &annotations);
    void addAnnotation(const std::shared_ptr<MapAnnotation> &annotation);
    void removeAnnotations(const QList<std::shared_ptr<MapAnnotation>> &annotations);
    QList<std::shared_ptr<MapAnnotation>> annotations() const;
    int annotationCount() const { return int(m_entries.size()); }

    std::unique_ptr<MapAnnotationView> dequeueReusableAnnotationViewWithIdentifier(const QString &identifier);
    // The view of an annotation while it is in sight, else null.
    MapAnnotationView *viewForAnnotation(const MapAnnotation *annotation) const;
    QList<MapAnnotationView *> visibleAnnotationViews() const;

    void selectAnnotation(const MapAnnotation *annotation);
    void deselectAnnotation();
    MapAnnotation *selectedAnnotation() const;
    // The callout of the chosen annotation, while one shows.
    MapCalloutView *calloutView() const;

    QPointF convertCoordinateToPoint(const MapCoordinate &coordinate) const;
    MapCoordinate convertPointToCoordinate(const QPointF &point) const;

    // Moves the map by a distance in pixels, as a drag does (without reports).
    void panBy(const QPointF &delta);
    MapTileLoader &tileLoader() { return m_tiles; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Entry
    {
        std::shared_ptr<MapAnnotation> annotation;
        QPointF world; // at m_zoom
        std::unique_ptr<MapAnnotationView> view;
    };

    void beginChange(bool animated);
    void endChange(bool animated);
    void stopAnimation();
    void animateCenterTo(const QPointF &world);
    void setCenterWorld(const QPointF &world);
    void changeZoom(int zoom, const QPointF &anchor);
    void reprojectAnnotations();
    QPointF topLeftWorld() const;
    QPointF pointOf(const Entry &entry) const { return entry.world - topLeftWorld(); }
    // Makes views for annotations coming into sight, gives back those far
    // out of it, and tells the delegate of the new ones.
    void updateAnnotationViews();
    void recycleView(std::unique_ptr<MapAnnotationView> view);
    Entry *entryAt(const QPoint &point) const;
    void placeCallout();
    void showCallout(Entry *entry);
    void paintTiles(QPainter &painter, const QRect &area);
    void paintAttribution(QPainter &painter);
    void paintNote(QPainter &painter);
    MapType tileType() const;
    void refitRegion();

    MapViewDelegate *m_delegate = nullptr;
    MapTileLoader m_tiles;
    MapType m_mapType = MapType::Standard;
    int m_zoom = kMinZoom; // the whole world until a region is set
    QPointF m_centerWorld; // at m_zoom
    bool m_changing = false;
    bool m_showsUserLocation = true;
    QMargins m_overlayInsets;
    // The region asked for, kept fitted while the size changes until the
    // user moves the map.
    std::optional<MapCoordinateRegion> m_fittedRegion;

    std::vector<std::unique_ptr<Entry>> m_entries;
    QHash<const MapAnnotation *, Entry *> m_byAnnotation;
    std::map<QString, std::vector<std::unique_ptr<MapAnnotationView>>> m_reusePool;
    Entry *m_selected = nullptr;
    MapCalloutView *m_callout = nullptr;

    QPointer<QVariantAnimation> m_animation;
    QTimer m_wheelRest;
    QTimer m_fadeTimer;
    int m_wheelAngle = 0;
    QPoint m_pressPoint;
    QPointF m_pressCenter;
    bool m_pressed = false;
    bool m_dragging = false;
};
