/*
 * Holds the one process-wide factory that makes location sources, and filters each reported
 * position before it is signalled to the screens.
 */
#include "NearLocationSource.h"

#include "ArProjection.h"

namespace {

NearLocationSource::Factory &installedFactory()
{
    static NearLocationSource::Factory made;
    return made;
}

} // namespace

NearLocationSource::~NearLocationSource() = default;

void NearLocationSource::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

std::unique_ptr<NearLocationSource> NearLocationSource::create()
{
    return installedFactory() ? installedFactory()() : nullptr;
}

void NearLocationSource::deliver(const MapCoordinate &location)
{
    if (!location.isValid())
        return;
    // With the default filter of 0, no distance is below it, so every valid position is told.
    if (m_location && ArProjection::distance(*m_location, location) < m_distanceFilter)
        return;
    const MapCoordinate previous = m_location.value_or(MapCoordinate{-999, -999});
    m_location = location;
    emit didUpdateToLocation(location, previous);
}
