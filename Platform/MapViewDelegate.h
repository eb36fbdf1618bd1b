#pragma once

#include "MapAnnotationView.h"

#include <QList>

#include <memory>

class MapAnnotation;
class MapView;

// What a map tells its owner and asks of it, on the window's thread.
class MapViewDelegate
{
public:
    virtual ~MapViewDelegate() = default;

    // The view for an annotation coming into sight: one taken from
    // MapView::dequeueReusableAnnotationViewWithIdentifier() and given the
    // annotation, or a new one. Null: the map's plain pin.
    virtual std::unique_ptr<MapAnnotationView> viewForAnnotation(
        MapView *mapView, const std::shared_ptr<MapAnnotation> &annotation);
    // Before the shown region starts to change (a drag, the wheel, a new
    // region or centre) and once it has settled.
    virtual void regionWillChangeAnimated(MapView *mapView, bool animated);
    virtual void regionDidChangeAnimated(MapView *mapView, bool animated);
    // Views that were just placed on the map.
    virtual void didAddAnnotationViews(MapView *mapView, const QList<MapAnnotationView *> &views);
    // The callout's accessory button was pressed.
    virtual void calloutAccessoryControlTapped(
        MapView *mapView, MapAnnotationView *view, MapAnnotationView::CalloutAccessory control);
};
