/*
 * Implements the tile loader, which works in stages. tile() first answers from the memory cache.
 * Otherwise it queues the key, unless the key is in flight or failed less than 30 seconds ago, and
 * startQueued() keeps at most four network replies running. finished() decodes each reply, stores
 * the pixmap in the memory cache, emits tileLoaded(), and starts the next queued request. The
 * queue, the running replies and the failure times are kept per tile key, so one tile is never
 * requested twice at once.
 */
#include "MapTileLoader.h"

#include "AppConfig.h"
#include "LoggingCategories.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace {

qint64 monotonicMs()
{
    // Started on first use and read only as differences, so retry timing does not move when the
    // wall clock is changed.
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

size_t qHash(const MapTileKey &key, size_t seed)
{
    // Mixes all four fields, so the same x, y and zoom of another map type is a different key.
    return qHashMulti(seed, int(key.type), key.zoom, key.x, key.y);
}

MapTileLoader::MapTileLoader(MapTileSource source, const QString &cacheDirectory, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_network(new QNetworkAccessManager(this))
    , m_memory(kMemoryCacheKilobytes)
{
    // Only a non-empty folder gets a disk cache. It is created if missing and limited to 64 MB;
    // without it, every request goes to the network.
    if (!cacheDirectory.isEmpty()) {
        QDir().mkpath(cacheDirectory);
        m_diskCache = new QNetworkDiskCache(this);
        m_diskCache->setCacheDirectory(cacheDirectory);
        m_diskCache->setMaximumCacheSize(kDefaultDiskCacheBytes);
        m_network->setCache(m_diskCache);
    }
}

MapTileLoader::~MapTileLoader()
{
    // Disconnects first: abort() emits finished(), which would otherwise call finished() on a
    // loader that is being destroyed.
    for (QNetworkReply *reply : std::as_const(m_running)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

QByteArray MapTileLoader::userAgent()
{
    QString version = QCoreApplication::applicationVersion();
    // Stands in "0" when the application has no version set.
    if (version.isEmpty())
        version = QStringLiteral("0");
    const QString homePage = AppConfig::current().homePage;
    return QStringLiteral("Quillpost/%1 (+%2)").arg(version, homePage).toUtf8();
}

qint64 MapTileLoader::maximumCacheSize() const
{
    return m_diskCache ? m_diskCache->maximumCacheSize() : 0;
}

void MapTileLoader::setMaximumCacheSize(qint64 bytes)
{
    if (m_diskCache)
        m_diskCache->setMaximumCacheSize(bytes);
}

QPixmap MapTileLoader::tile(const MapTileKey &key)
{
    // The order matters: a tile in memory is returned at once, a tile already in flight is not
    // asked again, and a tile that failed less than kRetryAfterMs ago is left alone.
    if (const QPixmap *held = m_memory.object(key))
        return *held;
    if (m_running.contains(key))
        return {};
    const auto failed = m_failedAt.constFind(key);
    if (failed != m_failedAt.cend() && monotonicMs() - *failed < kRetryAfterMs)
        return {};
    // Removing before appending keeps one queue entry per key and moves the most recently wanted
    // tile to the end, where startQueued() takes it first.
    m_queue.removeOne(key);
    m_queue.append(key);
    startQueued();
    return {};
}

void MapTileLoader::keepOnly(const QSet<MapTileKey> &wanted)
{
    // Only queued keys are dropped; replies already running are not stopped.
    m_queue.removeIf([&wanted](const MapTileKey &key) { return !wanted.contains(key); });
}

void MapTileLoader::startQueued()
{
    while (m_running.size() < kMaxRequestsRunning && !m_queue.isEmpty()) {
        // Takes from the back, so the newest request goes first.
        const MapTileKey key = m_queue.takeLast();
        const QUrl url = m_source.tileUrl(key.type, key.zoom, key.x, key.y);
        // An unavailable type or a tile outside the world yields an empty address; that key is
        // dropped without a request.
        if (url.isEmpty())
            continue;
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
        request.setTransferTimeout(kTimeoutMs);
        // The default: the cache answers while its copy is fresh by the
        // server's headers, and a stale copy is revalidated.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = m_network->get(request);
        m_running.insert(key, reply);
        connect(reply, &QNetworkReply::finished, this, [this, reply, key] { finished(reply, key); });
    }
}

void MapTileLoader::finished(QNetworkReply *reply, const MapTileKey &key)
{
    // deleteLater, because this runs inside the reply's own finished signal.
    reply->deleteLater();
    // Removes the entry only if it still refers to this reply.
    if (m_running.value(key) == reply)
        m_running.remove(key);
    // Counts only replies that did not come from the disk cache, which is what networkRequests()
    // reports.
    if (!reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool())
        ++m_networkRequests;
    QPixmap picture;
    if (reply->error() == QNetworkReply::NoError)
        picture.loadFromData(reply->readAll());
    // A network error and data that does not decode as an image are both recorded as a failure,
    // which blocks retries for kRetryAfterMs.
    if (picture.isNull()) {
        qCDebug(lcPlatform) << "tile failed" << key.zoom << key.x << key.y << reply->errorString();
        m_failedAt.insert(key, monotonicMs());
    } else {
        m_failedAt.remove(key);
        // The memory cost is in kilobytes at 4 bytes per pixel: a 256x256 tile costs 256, so the
        // 48 MB cache holds about 192 such tiles. The cost is at least 1.
        const int kilobytes = int(qMax<qint64>(1, qint64(picture.width()) * picture.height() * 4 / 1024));
        m_memory.insert(key, new QPixmap(picture), kilobytes);
        emit tileLoaded(key);
    }
    // Fills the slot this reply freed.
    startQueued();
}
