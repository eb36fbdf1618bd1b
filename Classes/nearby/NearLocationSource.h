#pragma once

#include "MapCoordinate.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// Where the near-by screens get the machine's position: a thin face over
// the application's location source, with the distance filter the screens
// ask for (a position closer than that to the last one given is not told).
class NearLocationSource : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<NearLocationSource>()>;

    ~NearLocationSource() override;

    // How the screens get theirs; the application sets it once at start.
    // Without one, the screens wait for a position that never comes.
    static void setFactory(Factory factory);
    static std::unique_ptr<NearLocationSource> create();

    virtual void startUpdatingLocation() = 0;
    virtual void stopUpdatingLocation() = 0;

    void setDistanceFilter(double metres) { m_distanceFilter = metres; }
    double distanceFilter() const { return m_distanceFilter; }
    // The last position told; none before the first.
    std::optional<MapCoordinate> location() const { return m_location; }

signals:
    // A new position and the one told before it (invalid for the first).
    void didUpdateToLocation(const MapCoordinate &location, const MapCoordinate &previous);
    // No position will come; the text says why, for the user.
    void failed(const QString &reason);

protected:
    // Tells a position unless it lies within the distance filter of the last.
    void deliver(const MapCoordinate &location);

private:
    double m_distanceFilter = 0;
    std::optional<MapCoordinate> m_location;
};
