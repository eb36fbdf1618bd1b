/*
 * Implements the tile source, which holds one address template per map type. The constructor
 * checks each template and keeps it only if it is usable; otherwise it stores an empty string,
 * which is what makes isAvailable() false for that type. tileUrl() turns a template into a tile
 * address, after checking the zoom and the tile's position.
 */
#include "MapTileSource.h"

#include "AppConfig.h"

#include <utility>

MapTileSource::MapTileSource(
    const QString &standard, const QString &satellite, const QString &hybrid, QString attribution)
    : m_standard(isUsableTemplate(standard) ? standard : QString())
    , m_satellite(isUsableTemplate(satellite) ? satellite : QString())
    , m_hybrid(isUsableTemplate(hybrid) ? hybrid : QString())
    , m_attribution(std::move(attribution))
{
}

MapTileSource MapTileSource::fromConfig(const AppConfig &config)
{
    return MapTileSource(config.tileUrl, config.satelliteTileUrl, config.hybridTileUrl, config.tileAttribution);
}

bool MapTileSource::isUsableTemplate(const QString &urlTemplate)
{
    // All three placeholders are required before the address is checked at all.
    if (!urlTemplate.contains(QLatin1String("{z}")) || !urlTemplate.contains(QLatin1String("{x}"))
        || !urlTemplate.contains(QLatin1String("{y}")))
        return false;
    // Fills each placeholder with 0 and parses strictly. Only an http or https address with a host
    // passes.
    const QUrl probe(QString(urlTemplate)
                         .replace(QLatin1String("{z}"), QLatin1String("0"))
                         .replace(QLatin1String("{x}"), QLatin1String("0"))
                         .replace(QLatin1String("{y}"), QLatin1String("0")),
        QUrl::StrictMode);
    return probe.isValid() && !probe.host().isEmpty()
        && (probe.scheme() == QLatin1String("http") || probe.scheme() == QLatin1String("https"));
}

const QString &MapTileSource::templateFor(MapType type) const
{
    // Standard falls through to the standard template after the switch, as does any value outside
    // the enum.
    switch (type) {
    case MapType::Satellite:
        return m_satellite;
    case MapType::Hybrid:
        return m_hybrid;
    case MapType::Standard:
        break;
    }
    return m_standard;
}

bool MapTileSource::isAvailable(MapType type) const
{
    return !templateFor(type).isEmpty();
}

QUrl MapTileSource::tileUrl(MapType type, int zoom, int x, int y) const
{
    const QString &pattern = templateFor(type);
    // The zoom cap of 30 keeps 1 << zoom within int. x and y must lie in 0..2^zoom - 1, e.g. 0..3
    // at zoom 2, so x = 4 gives an empty URL.
    if (pattern.isEmpty() || zoom < 0 || zoom > 30 || x < 0 || y < 0 || x >= (1 << zoom) || y >= (1 << zoom))
        return {};
    // Copies the template first, because replace() changes the string it is called on.
    return QUrl(QString(pattern)
                    .replace(QLatin1String("{z}"), QString::number(zoom))
                    .replace(QLatin1String("{x}"), QString::number(x))
                    .replace(QLatin1String("{y}"), QString::number(y)));
}
