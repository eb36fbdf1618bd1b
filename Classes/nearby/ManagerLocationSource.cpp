/*
 * Adapts the location manager to the near-by screens' position source. Start and stop pass
 * straight through, each position goes to deliver() as latitude and longitude, and each manager
 * error becomes a translated message on failed.
 */
#include "ManagerLocationSource.h"

ManagerLocationSource::ManagerLocationSource()
{
    connect(&m_manager, &LocationManager::positionUpdated, this, [this](const QGeoCoordinate &position) {
        deliver({position.latitude(), position.longitude()});
    });
    connect(&m_manager, &LocationManager::failed, this, [this](LocationManager::Error error) {
        switch (error) {
        case LocationManager::Error::AccessDenied:
            emit failed(tr("Access to your position was refused."));
            break;
        case LocationManager::Error::TimedOut:
            emit failed(tr("Your position could not be found in time."));
            break;
        // An unavailable source and a closed one give the same message.
        case LocationManager::Error::SourceUnavailable:
        case LocationManager::Error::SourceClosed:
            emit failed(tr("No position source is available."));
            break;
        }
    });
}

void ManagerLocationSource::startUpdatingLocation()
{
    m_manager.startUpdatingLocation();
}

void ManagerLocationSource::stopUpdatingLocation()
{
    m_manager.stopUpdatingLocation();
}
