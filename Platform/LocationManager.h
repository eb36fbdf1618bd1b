#pragma once

#include <QGeoCoordinate>
#include <QGeoPositionInfoSource>
#include <QObject>
#include <QString>
#include <QTimer>

class QGeoPositionInfo;

// A small stand-in for the handset's location manager, on Qt Positioning.
//
// Where the positions come from is configuration, `position_source` in the
// [service] group of service.conf (AppConfig::positionSource):
//   "desktop"               the desktop's own source through Qt's plugins
//                           (GeoClue on Linux); the default
//   "nmea:/path/to/log.nmea" an NMEA log, replayed at the pace of its time
//                           stamps by Qt's NMEA plugin
//   "LAT,LONG"              a fixed position in degrees, for example
//                           "37.566535,126.977969"; it is reported at once
//                           and then again every updateInterval()
//
// Use: connect positionUpdated() and failed(), then startUpdatingLocation().
// Positions arrive until stopUpdatingLocation(). failed() comes when the
// source cannot be started, when it breaks, or when no first position came
// within timeout() of the start; updates have stopped by then. Both signals
// are emitted later from the event loop, never from inside
// startUpdatingLocation(), so a receiver may stop or restart the manager, or
// delete it with deleteLater(), from its slot.
class LocationManager : public QObject
{
    Q_OBJECT

public:
    enum class Error {
        SourceUnavailable, // no such source, an unreadable log, a malformed fixed value
        AccessDenied, // the desktop refused access to the position
        SourceClosed, // the source stopped giving positions
        TimedOut, // no first position within timeout()
    };
    Q_ENUM(Error)

    // The source named by the application's configuration.
    explicit LocationManager(QObject *parent = nullptr);
    // A source given by its configuration text (see above).
    explicit LocationManager(const QString &source, QObject *parent = nullptr);
    ~LocationManager() override;

    QString source() const { return m_sourceText; }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_updating; }

    // How long to wait for the first position after a start, in ms (20 s by default).
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    // How often a fixed source repeats its position, in ms (1 s by default).
    void setUpdateInterval(int ms) { m_intervalMs = ms; }
    int updateInterval() const { return m_intervalMs; }

    // The last position received; invalid before the first.
    QGeoCoordinate location() const { return m_location; }

    // Reads "LAT,LONG" as a coordinate; invalid for anything else.
    static QGeoCoordinate parseFixedPosition(const QString &text);

signals:
    // A new position; previous is the one before it (invalid for the first).
    void positionUpdated(const QGeoCoordinate &position, const QGeoCoordinate &previous);
    void failed(LocationManager::Error error);

private:
    bool startSource();
    // A replay of an NMEA log, through the plugin or the reader directly.
    QGeoPositionInfoSource *nmeaSource(const QString &path);
    // A position given in the configuration, delivered as if measured.
    bool startFixedPosition();
    void sourceErred(QGeoPositionInfoSource::Error error);
    void deliver(const QGeoCoordinate &position);
    void fail(Error error);
    void dropSource();

    QString m_sourceText;
    QGeoPositionInfoSource *m_source = nullptr; // owned through the Qt parent
    QGeoCoordinate m_fixed;
    QGeoCoordinate m_location;
    QTimer m_firstFixTimer;
    QTimer m_fixedTimer;
    int m_timeoutMs = 20000;
    int m_intervalMs = 1000;
    bool m_updating = false;
    bool m_hadFix = false;
};
