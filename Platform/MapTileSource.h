#pragma once

#include <QString>
#include <QUrl>

struct AppConfig;

enum class MapType { Standard, Satellite, Hybrid };

// Where the tiles of each map type come from: address templates with {z},
// {x} and {y}, and the attribution the map shows. A type without a usable
// template is not available.
class MapTileSource
{
public:
    MapTileSource() = default;
    MapTileSource(const QString &standard, const QString &satellite, const QString &hybrid, QString attribution);
    static MapTileSource fromConfig(const AppConfig &config);

    bool isAvailable(MapType type) const;
    // The tile's address, or an empty URL when the type is not available or
    // the tile lies outside the world.
    QUrl tileUrl(MapType type, int zoom, int x, int y) const;
    QString attribution() const { return m_attribution; }

    // A template is usable when it is an http(s) address holding {z}, {x} and {y}.
    static bool isUsableTemplate(const QString &urlTemplate);

private:
    const QString &templateFor(MapType type) const;

    QString m_standard;
    QString m_satellite;
    QString m_hybrid;
    QString m_attribution;
};
