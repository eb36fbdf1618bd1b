#pragma once

#include "MapTileSource.h"

#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSet>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// One tile of one map type.
struct MapTileKey
{
    MapType type = MapType::Standard;
    int zoom = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const MapTileKey &, const MapTileKey &) = default;
};
size_t qHash(const MapTileKey &key, size_t seed = 0);

// Fetches map tiles asynchronously and keeps them: decoded in memory for the
// tiles in use, and as fetched on disk in the cache folder, within a bound.
// The disk cache follows the tile server's caching headers (a fresh tile is
// not asked again; a stale one is revalidated), and every request names the
// application in its User-Agent, as public tile servers require. A few
// requests run at a time, the most recently wanted first; a tile that failed
// is not asked again for a while.
class MapTileLoader : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kDefaultDiskCacheBytes = 64LL * 1024 * 1024;
    static constexpr int kMemoryCacheKilobytes = 48 * 1024;
    static constexpr int kMaxRequestsRunning = 4;
    static constexpr int kRetryAfterMs = 30000;
    static constexpr int kTimeoutMs = 15000;

    // An empty cache folder keeps no disk cache.
    MapTileLoader(MapTileSource source, const QString &cacheDirectory, QObject *parent = nullptr);
    ~MapTileLoader() override;

    const MapTileSource &source() const { return m_source; }

    // The tile when it is in memory; otherwise it is asked for (once) and a
    // null pixmap is returned until tileLoaded() tells that it came.
    QPixmap tile(const MapTileKey &key);
    bool hasTile(const MapTileKey &key) const { return m_memory.contains(key); }
    // Queued requests for tiles not in `wanted` are dropped (the view moved
    // on); requests already sent finish and are cached.
    void keepOnly(const QSet<MapTileKey> &wanted);

    qint64 maximumCacheSize() const;
    void setMaximumCacheSize(qint64 bytes);
    QNetworkDiskCache *diskCache() const { return m_diskCache; }

    int requestsRunning() const { return int(m_running.size()); }
    int requestsQueued() const { return int(m_queue.size()); }
    // Requests that went to the network (not answered from the disk cache).
    int networkRequests() const { return m_networkRequests; }

    // "Quillpost/VERSION (+HOME PAGE)".
    static QByteArray userAgent();

signals:
    void tileLoaded(const MapTileKey &key);

private:
    void startQueued();
    void finished(QNetworkReply *reply, const MapTileKey &key);

    MapTileSource m_source;
    QNetworkAccessManager *m_network = nullptr;
    QNetworkDiskCache *m_diskCache = nullptr;
    QCache<MapTileKey, QPixmap> m_memory;
    QList<MapTileKey> m_queue; // most recently wanted last
    QHash<MapTileKey, QNetworkReply *> m_running;
    QHash<MapTileKey, qint64> m_failedAt; // monotonic milliseconds
    int m_networkRequests = 0;
};
