#pragma once

#include "MapCoordinate.h"

#include <QString>

// Something placed on a map at a coordinate, with the texts its callout
// shows. The map keeps each annotation by identity: the same object is shown
// once however often it is added. Its coordinate must not change while it is
// on a map.
class MapAnnotation
{
public:
    virtual ~MapAnnotation() = default;
    virtual MapCoordinate coordinate() const = 0;
    virtual QString title() const { return {}; }
    virtual QString subtitle() const { return {}; }
};
