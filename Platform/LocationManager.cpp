/*
 * Turns the configured source text into positions. startUpdatingLocation picks a Qt Positioning
 * source for "desktop", an NMEA replay for "nmea:" paths, or a parsed fixed coordinate, and arms a
 * one-shot timer for the first fix. Every position goes through deliver, which stops that timer
 * and emits positionUpdated with the previous location. Every failure goes through fail, which
 * stops everything before emitting failed. m_updating gates all of these, so late signals and
 * queued calls after a stop do nothing.
 */
#include "LocationManager.h"

#include "AppConfig.h"
#include "LoggingCategories.h"

#include <QFile>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QUrl>
#include <QVariantMap>

namespace {

const QLatin1String kNmeaPrefix("nmea:");
const QLatin1String kDesktop("desktop");

} // namespace

LocationManager::LocationManager(QObject *parent)
    : LocationManager(AppConfig::current().positionSource, parent)
{
}

LocationManager::LocationManager(const QString &source, QObject *parent)
    : QObject(parent)
    , m_sourceText(source.trimmed().isEmpty() ? QString(kDesktop) : source.trimmed())
{
    m_firstFixTimer.setSingleShot(true);
    connect(&m_firstFixTimer, &QTimer::timeout, this, [this] { fail(Error::TimedOut); });
    // m_fixedTimer repeats, re-delivering the same fixed coordinate each interval.
    connect(&m_fixedTimer, &QTimer::timeout, this, [this] { deliver(m_fixed); });
}

LocationManager::~LocationManager() = default;

QGeoCoordinate LocationManager::parseFixedPosition(const QString &text)
{
    // For example, "37.5, 127.0" gives two numbers. "37.5" alone, "a,b" and "91,0" (latitude out
    // of range) all give an invalid coordinate.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return {};
    bool latOk = false;
    bool lonOk = false;
    const double latitude = parts[0].trimmed().toDouble(&latOk);
    const double longitude = parts[1].trimmed().toDouble(&lonOk);
    if (!latOk || !lonOk)
        return {};
    const QGeoCoordinate coordinate(latitude, longitude);
    return coordinate.isValid() ? coordinate : QGeoCoordinate();
}

void LocationManager::startUpdatingLocation()
{
    // A second start while running is ignored.
    if (m_updating)
        return;
    m_updating = true;
    m_hadFix = false;
    if (!startSource()) {
        // Reported from the event loop like every other outcome, so that the
        // caller finishes its own start first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Skipped if the caller stopped in the meantime.
                if (m_updating && !m_source && !m_fixed.isValid())
                    fail(Error::SourceUnavailable);
            },
            Qt::QueuedConnection);
        return;
    }
    // Also armed for a fixed source, whose first queued delivery stops it.
    m_firstFixTimer.start(m_timeoutMs);
}

void LocationManager::stopUpdatingLocation()
{
    m_updating = false;
    m_firstFixTimer.stop();
    m_fixedTimer.stop();
    dropSource();
}

bool LocationManager::startSource()
{
    // Cleared so that a real source is not mistaken for a fixed one by the queued checks.
    m_fixed = QGeoCoordinate();
    if (m_sourceText == kDesktop) {
        m_source = QGeoPositionInfoSource::createDefaultSource(this);
        if (!m_source)
            qCWarning(lcPlatform) << "No position source is available on this desktop";
    } else if (m_sourceText.startsWith(kNmeaPrefix)) {
        const QString path = m_sourceText.mid(kNmeaPrefix.size());
        // A missing log fails before anything is created.
        if (!QFile::exists(path)) {
            qCWarning(lcPlatform) << "The NMEA log" << path << "does not exist";
            return false;
        }
        m_source = nmeaSource(path);
    } else {
        return startFixedPosition();
    }
    if (!m_source)
        return false;

    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo &info) {
        // Invalid coordinates are skipped, and the first-fix timer keeps running.
        if (m_updating && info.coordinate().isValid())
            deliver(info.coordinate());
    });
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, &LocationManager::sourceErred);
    m_source->startUpdates();
    return true;
}

QGeoPositionInfoSource *LocationManager::nmeaSource(const QString &path)
{
    const QVariantMap parameters{{QStringLiteral("nmea.source"), QUrl::fromLocalFile(path).toString()}};
    if (QGeoPositionInfoSource *source = QGeoPositionInfoSource::createSource(QStringLiteral("nmea"), parameters, this))
        return source;
    // Without the plugin, the same reader replays the file directly.
    auto *nmea = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, this);
    // The file is a child of the reader, so deleting the reader also deletes the file.
    auto *file = new QFile(path, nmea);
    if (!file->open(QIODevice::ReadOnly)) {
        delete nmea;
        return nullptr;
    }
    nmea->setDevice(file);
    return nmea;
}

bool LocationManager::startFixedPosition()
{
    m_fixed = parseFixedPosition(m_sourceText);
    if (!m_fixed.isValid()) {
        qCWarning(lcPlatform) << "The position source" << m_sourceText << "is not understood";
        return false;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            // After the first delivery, m_hadFix stops a queued call left over from a quick stop
            // and restart from delivering again.
            if (m_updating && m_fixed.isValid() && !m_hadFix) {
                deliver(m_fixed);
                // A receiver may have stopped the manager from its slot, so m_updating is checked
                // again before repeating.
                if (m_updating)
                    m_fixedTimer.start(m_intervalMs);
            }
        },
        Qt::QueuedConnection);
    return true;
}

void LocationManager::sourceErred(QGeoPositionInfoSource::Error error)
{
    // Errors arriving after a stop are ignored.
    if (!m_updating)
        return;
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        fail(Error::AccessDenied);
        break;
    case QGeoPositionInfoSource::ClosedError:
        // A log that ends after its positions simply ends the updates.
        if (m_hadFix)
            qCDebug(lcPlatform) << "The position source closed after its last position";
        else
            fail(Error::SourceClosed);
        break;
    case QGeoPositionInfoSource::UnknownSourceError:
        fail(Error::SourceUnavailable);
        break;
    case QGeoPositionInfoSource::UpdateTimeoutError:
    case QGeoPositionInfoSource::NoError:
        // Our own timer decides when the wait for a position is over.
        break;
    }
}

void LocationManager::deliver(const QGeoCoordinate &position)
{
    if (!m_updating)
        return;
    // The first position cancels the timeout; stopping an idle timer for later positions is
    // harmless.
    m_firstFixTimer.stop();
    m_hadFix = true;
    // m_location survives stops, so after a restart previous is the last position from the earlier
    // run.
    const QGeoCoordinate previous = m_location;
    m_location = position;
    qCDebug(lcPlatform) << "New position from" << m_sourceText;
    emit positionUpdated(position, previous);
}

void LocationManager::fail(Error error)
{
    if (!m_updating)
        return;
    qCInfo(lcPlatform) << "No position from" << m_sourceText << error;
    // Everything is stopped before the signal, so a slot can restart the manager at once.
    stopUpdatingLocation();
    emit failed(error);
}

void LocationManager::dropSource()
{
    if (!m_source)
        return;
    m_source->stopUpdates();
    // Disconnecting keeps the dying source's late signals from reaching this manager.
    m_source->disconnect(this);
    // The source may be the sender of the signal being handled.
    m_source->deleteLater();
    m_source = nullptr;
}
