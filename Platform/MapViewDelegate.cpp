/*
 * Default delegate behaviour: each report is ignored and no view is supplied, so a map whose
 * delegate overrides nothing shows its plain pins.
 */
#include "MapViewDelegate.h"

std::unique_ptr<MapAnnotationView> MapViewDelegate::viewForAnnotation(MapView *, const std::shared_ptr<MapAnnotation> &)
{
    return nullptr;
}

void MapViewDelegate::regionWillChangeAnimated(MapView *, bool) {}

void MapViewDelegate::regionDidChangeAnimated(MapView *, bool) {}

void MapViewDelegate::didAddAnnotationViews(MapView *, const QList<MapAnnotationView *> &) {}

void MapViewDelegate::calloutAccessoryControlTapped(MapView *, MapAnnotationView *, MapAnnotationView::CalloutAccessory)
{
}
