// The sandbox's tile host: drawn tiles of three kinds that may be cached for
// a day, and the client configuration that points the map at them.

#include "MapTileLoader.h"
#include "SandboxFixture.h"
#include "TestEnvironment.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Holds the HTTP status, the raw Cache-Control header and the body of one GET.
struct Fetched
{
    int status = 0;
    QByteArray cacheControl;
    QByteArray body;
};

// Each call makes its own network manager and waits up to 10000 ms. The waitUntil result is
// ignored; a reply that never finished gives status 0, which the expectations then catch.
Fetched fetch(const QString &url)
{
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
    TestEnvironment::waitUntil([&] { return reply->isFinished(); }, 10000);
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->rawHeader("Cache-Control"),
        reply->readAll()};
}

TEST(SandboxTiles, ConfigurationNamesTheTileHostForEveryKind)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Empty);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    const AppConfig config = sandbox.appConfig();
    // Each kind's URL template starts with the tiles helper host and differs only by path prefix.
    const QString base = QStringLiteral("http://") + sandbox.helperHost("tiles");
    EXPECT_EQ(config.tileUrl, base + QStringLiteral("/{z}/{x}/{y}.png"));
    EXPECT_EQ(config.satelliteTileUrl, base + QStringLiteral("/satellite/{z}/{x}/{y}.png"));
    EXPECT_EQ(config.hybridTileUrl, base + QStringLiteral("/hybrid/{z}/{x}/{y}.png"));
    EXPECT_FALSE(config.tileAttribution.isEmpty());

    // The map draws them: the tile over City Hall at zoom 12, each kind.
    QTemporaryDir cache;
    MapTileLoader loader(MapTileSource::fromConfig(config), cache.path());
    QSignalSpy loaded(&loader, &MapTileLoader::tileLoaded);
    // Asking for each kind starts its load, and tileLoaded fires once per tile. After three
    // signals, asking for the same tiles again returns the drawn images.
    for (MapType type : {MapType::Standard, MapType::Satellite, MapType::Hybrid})
        loader.tile({type, 12, 3492, 1586});
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return loaded.count() == 3; }, 10000));
    const QImage standard = loader.tile({MapType::Standard, 12, 3492, 1586}).toImage();
    const QImage satellite = loader.tile({MapType::Satellite, 12, 3492, 1586}).toImage();
    EXPECT_EQ(standard.size(), QSize(256, 256));
    EXPECT_NE(standard, satellite);
}

TEST(SandboxTiles, TilesMayBeKeptForADayAndOddPathsAreNotFound)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Empty);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    const QString base = QStringLiteral("http://") + sandbox.helperHost("tiles");
    // At zoom 3 the grid runs 0 to 7 each way, so x 6 and y 3 name a real tile.
    const Fetched tile = fetch(base + QStringLiteral("/3/6/3.png"));
    EXPECT_EQ(tile.status, 200);
    EXPECT_EQ(tile.cacheControl, QByteArrayLiteral("public, max-age=86400"));
    EXPECT_EQ(QImage::fromData(tile.body).size(), QSize(256, 256));
    // The same tile twice is the same picture.
    EXPECT_EQ(fetch(base + QStringLiteral("/3/6/3.png")).body, tile.body);
    // Each path is refused for its own reason: x 8 is off the zoom-3 grid, zoom 20 is rejected,
    // the index is negative, the parts are not numbers, only two numbers are given, the extension
    // is not png, the kind is unknown, or extra segments follow.
    for (const char *path : {"/3/8/0.png", "/20/0/0.png", "/3/-1/0.png", "/a/b/c.png", "/3/1.png", "/3/1/1.jpg",
             "/moon/3/1/1.png", "/3/1/1.png/x"})
        EXPECT_EQ(fetch(base + QLatin1String(path)).status, 404) << path;
}

} // namespace
