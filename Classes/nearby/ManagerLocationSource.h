#pragma once

#include "LocationManager.h"
#include "NearLocationSource.h"

// The near-by screens' position from the application's location manager
// (whose source is configuration).
class ManagerLocationSource : public NearLocationSource
{
    Q_OBJECT
public:
    ManagerLocationSource();

    void startUpdatingLocation() override;
    void stopUpdatingLocation() override;
    LocationManager &manager() { return m_manager; }

private:
    LocationManager m_manager;
};
