// The slippy map: annotations once each, views from the delegate and their
// reuse, the region reports of code, drags and the wheel, map types, and
// the tiles fetched with the application's name and kept by their caching
// headers.

#include "MapView.h"
#include "MapAnnotation.h"
#include "MapCalloutView.h"
#include "MapViewDelegate.h"
#include "TestEnvironment.h"
#include "TileServer.h"

#include <QNetworkDiskCache>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A fixed annotation whose subtitle is built from its title, so the callout test can check both
// texts from one name.
class Place : public MapAnnotation
{
public:
    Place(double lat, double lon, QString title)
        : m_at{lat, lon}
        , m_title(std::move(title))
    {
    }
    MapCoordinate coordinate() const override { return m_at; }
    QString title() const override { return m_title; }
    QString subtitle() const override { return QStringLiteral("about ") + m_title; }

private:
    MapCoordinate m_at;
    QString m_title;
};

// Records every delegate callback: views made versus reused, how many views were reported added,
// the will/did region events in order, and the view whose callout accessory was tapped.
struct RecordingDelegate : MapViewDelegate
{
    QStringList events;
    int viewsMade = 0;
    int viewsReused = 0;
    int added = 0;
    MapAnnotationView *tapped = nullptr;

    std::unique_ptr<MapAnnotationView> viewForAnnotation(
        MapView *map, const std::shared_ptr<MapAnnotation> &annotation) override
    {
        // A parked "pin" view is asked for first, and a new view is made only when none is free;
        // the two counters show which path ran.
        auto view = map->dequeueReusableAnnotationViewWithIdentifier(QStringLiteral("pin"));
        if (view) {
            ++viewsReused;
            // A reused view still carries its previous annotation until it is handed the new one.
            view->setAnnotation(annotation);
        } else {
            ++viewsMade;
            view = std::make_unique<MapAnnotationView>(annotation, QStringLiteral("pin"));
        }
        QPixmap picture(30, 30);
        picture.fill(Qt::darkGreen);
        view->setImage(picture);
        view->setCanShowCallout(true);
        view->setRightCalloutAccessory(MapAnnotationView::CalloutAccessory::DetailDisclosure);
        return view;
    }
    void regionWillChangeAnimated(MapView *, bool) override { events << QStringLiteral("will"); }
    void regionDidChangeAnimated(MapView *, bool) override { events << QStringLiteral("did"); }
    void didAddAnnotationViews(MapView *, const QList<MapAnnotationView *> &views) override
    {
        added += int(views.size());
    }
    void calloutAccessoryControlTapped(MapView *, MapAnnotationView *view, MapAnnotationView::CalloutAccessory) override
    {
        tapped = view;
    }
};

const MapCoordinate kCityHall{37.566535, 126.977969};

struct MapFixture : testing::Test
{
    // Declared before the map, so the directory exists when the map is built on its path and is
    // removed only after the map is destroyed.
    QTemporaryDir cache;
    // No server: the tiles fail quietly, which these tests do not look at.
    MapView map{
        MapTileSource(QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"), {}, {}, QStringLiteral("Test tiles")),
        cache.path()};
    RecordingDelegate delegate;

    MapFixture()
    {
        // With a 400 by 500 widget, the centre of the map falls at point (200, 250), which later
        // tests rely on.
        map.resize(400, 500);
        map.setDelegate(&delegate);
        map.setRegion({kCityHall, {0.1, 0.1}}, false);
        map.show();
        // Setting the region and showing the widget may already have reported region changes;
        // clearing them leaves each test only its own events.
        delegate.events.clear();
    }
};

TEST_F(MapFixture, SameAnnotationAddedAgainShowsOnce)
{
    QList<std::shared_ptr<MapAnnotation>> batch;
    for (int i = 0; i < 5; ++i)
        batch.append(std::make_shared<Place>(kCityHall.latitude + i * 0.002, kCityHall.longitude, QString::number(i)));
    // Annotations are known by object, so adding the same five shared pointers again, or a subset
    // of them, adds nothing and asks the delegate for no new view.
    map.addAnnotations(batch);
    map.addAnnotations(batch);
    map.addAnnotations(batch.mid(2));
    EXPECT_EQ(map.annotationCount(), 5);
    EXPECT_EQ(delegate.viewsMade, 5);
    EXPECT_EQ(delegate.added, 5);
    // A different object at the same place is another annotation.
    map.addAnnotation(std::make_shared<Place>(kCityHall.latitude, kCityHall.longitude, QStringLiteral("0")));
    EXPECT_EQ(map.annotationCount(), 6);
}

TEST_F(MapFixture, ViewsFarOutOfSightAreReused)
{
    auto here = std::make_shared<Place>(kCityHall.latitude, kCityHall.longitude, QStringLiteral("here"));
    auto far = std::make_shared<Place>(kCityHall.latitude + 1.0, kCityHall.longitude, QStringLiteral("far"));
    map.addAnnotations({here, far});
    // The far place is a whole degree north, well outside the 0.1-degree span, so it gets no view
    // until the map moves to it.
    EXPECT_NE(map.viewForAnnotation(here.get()), nullptr);
    EXPECT_EQ(map.viewForAnnotation(far.get()), nullptr);
    map.setCenterCoordinate(far->coordinate(), false);
    EXPECT_EQ(map.viewForAnnotation(here.get()), nullptr);
    ASSERT_NE(map.viewForAnnotation(far.get()), nullptr);
    // The view parked when "here" left sight is handed back for "far": one view made and one
    // reused.
    EXPECT_EQ(delegate.viewsMade, 1);
    EXPECT_EQ(delegate.viewsReused, 1);
    EXPECT_EQ(map.viewForAnnotation(far.get())->annotation(), far);
}

TEST_F(MapFixture, CodeDragAndWheelReportBeforeAndAfterOnce)
{
    map.setCenterCoordinate({kCityHall.latitude + 0.01, kCityHall.longitude}, false);
    EXPECT_EQ(delegate.events, (QStringList{"will", "did"}));
    EXPECT_NEAR(map.centerCoordinate().latitude, kCityHall.latitude + 0.01, 1e-9);

    delegate.events.clear();
    const MapCoordinate before = map.centerCoordinate();
    QTest::mousePress(&map, Qt::LeftButton, {}, QPoint(200, 250));
    // Ten moves of 10 pixels each drag the map 100 pixels, and until the release only "will" has
    // been reported.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(&map, QPoint(200 + step * 10, 250));
    EXPECT_EQ(delegate.events, QStringList{"will"});
    QTest::mouseRelease(&map, Qt::LeftButton, {}, QPoint(300, 250));
    EXPECT_EQ(delegate.events, (QStringList{"will", "did"}));
    // Dragged to the right: the map now looks further west.
    EXPECT_LT(map.centerCoordinate().longitude, before.longitude);

    delegate.events.clear();
    const int zoom = map.zoomLevel();
    // Each wheel event carries 120 units, one notch, and the test expects one zoom level per
    // notch.
    for (int notch = 0; notch < 3; ++notch) {
        QWheelEvent wheel(QPointF(200, 250), map.mapToGlobal(QPointF(200, 250)), {}, QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&map, &wheel);
    }
    EXPECT_EQ(map.zoomLevel(), zoom + 3);
    EXPECT_EQ(delegate.events, QStringList{"will"});
    // After the wheel, "did" comes later rather than at once, so the test waits up to 2000 ms for
    // it.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return delegate.events.size() == 2; }, 2000));
    EXPECT_EQ(delegate.events, (QStringList{"will", "did"}));
}

TEST_F(MapFixture, RegionFitsTheSpanAsked)
{
    const MapCoordinateRegion shown = map.region();
    EXPECT_NEAR(shown.center.latitude, kCityHall.latitude, 1e-6);
    EXPECT_NEAR(shown.center.longitude, kCityHall.longitude, 1e-6);
    // The shown span may exceed the one asked for in either direction but must cover it; longitude
    // is expected to stay below 0.4.
    EXPECT_GE(shown.span.longitudeDelta, 0.1);
    EXPECT_GE(shown.span.latitudeDelta, 0.1);
    EXPECT_LT(shown.span.longitudeDelta, 0.4);
    const QPointF middle = map.convertCoordinateToPoint(kCityHall);
    EXPECT_NEAR(middle.x(), 200, 0.5);
    EXPECT_NEAR(middle.y(), 250, 0.5);
}

TEST_F(MapFixture, ClickShowsTheCalloutAndItsButtonTellsTheDelegate)
{
    auto here = std::make_shared<Place>(kCityHall.latitude, kCityHall.longitude, QStringLiteral("bob"));
    map.addAnnotation(here);
    // The pin sits at the point of its coordinate, so a click there selects it.
    const QPoint at = map.convertCoordinateToPoint(kCityHall).toPoint();
    QTest::mouseClick(&map, Qt::LeftButton, {}, at);
    ASSERT_EQ(map.selectedAnnotation(), here.get());
    MapCalloutView *callout = map.calloutView();
    ASSERT_NE(callout, nullptr);
    EXPECT_EQ(callout->title(), QStringLiteral("bob"));
    EXPECT_EQ(callout->subtitle(), QStringLiteral("about bob"));
    // The callout is placed above the pin: its bottom edge is no lower than the clicked point.
    EXPECT_LE(callout->geometry().bottom(), at.y());
    QTest::mouseClick(callout->detailButton(), Qt::LeftButton);
    ASSERT_NE(delegate.tapped, nullptr);
    EXPECT_EQ(delegate.tapped->annotation(), here);
    // A click beside it lets it go.
    QTest::mouseClick(&map, Qt::LeftButton, {}, at + QPoint(120, 120));
    EXPECT_EQ(map.selectedAnnotation(), nullptr);
    EXPECT_EQ(map.calloutView(), nullptr);
}

TEST_F(MapFixture, TypesWithoutTilesSaySo)
{
    EXPECT_TRUE(map.unavailableNote().isEmpty());
    // The fixture's map has empty satellite and hybrid templates, so those types show a note
    // instead of tiles, and the hybrid note names the type.
    map.setMapType(MapType::Satellite);
    EXPECT_EQ(map.mapType(), MapType::Satellite);
    EXPECT_TRUE(map.unavailableNote().contains(QStringLiteral("not available")));
    map.setMapType(MapType::Hybrid);
    EXPECT_TRUE(map.unavailableNote().contains(QStringLiteral("Hybrid")));
    // The attribution is the fourth argument the fixture passed to MapTileSource.
    EXPECT_EQ(map.attributionText(), QStringLiteral("Test tiles"));
}

TEST(MapTileSource, TemplatesAndTheirTiles)
{
    const MapTileSource source(QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png"),
        QStringLiteral("no placeholders"), QStringLiteral("ftp://x/{z}/{x}/{y}"), QString());
    // Only the first template counts as available; neither the one with no placeholders nor the
    // ftp one does.
    EXPECT_TRUE(source.isAvailable(MapType::Standard));
    EXPECT_FALSE(source.isAvailable(MapType::Satellite));
    EXPECT_FALSE(source.isAvailable(MapType::Hybrid));
    EXPECT_EQ(source.tileUrl(MapType::Standard, 12, 3492, 1586),
        QUrl(QStringLiteral("https://tiles.example.org/12/3492/1586.png")));
    // At zoom 2 there are 2² = 4 tiles a side, so x runs 0 to 3 and x = 4 gets no URL.
    EXPECT_TRUE(source.tileUrl(MapType::Standard, 2, 4, 0).isEmpty()); // outside the world
    EXPECT_TRUE(source.tileUrl(MapType::Satellite, 2, 1, 1).isEmpty());
}

TEST(MapTiles, FetchedOnceWithTheApplicationsNameAndKeptByTheirHeaders)
{
    TileServer server(QByteArrayLiteral("public, max-age=3600"));
    ASSERT_TRUE(server.isListening());
    QTemporaryDir cache;
    const MapTileSource source(server.urlTemplate(), {}, {}, QStringLiteral("Test"));
    // The fields are type, zoom, x and y, which become the path /3/2/1.png that the server
    // records.
    const MapTileKey key{MapType::Standard, 3, 2, 1};
    {
        MapTileLoader loader(source, cache.path());
        QSignalSpy loaded(&loader, &MapTileLoader::tileLoaded);
        // The first call returns an empty tile and starts a fetch, and the second call, made while
        // that fetch is pending, must not start another.
        EXPECT_TRUE(loader.tile(key).isNull());
        EXPECT_TRUE(loader.tile(key).isNull()); // asked once only
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return loaded.count() == 1; }));
        EXPECT_EQ(loader.tile(key).size(), QSize(256, 256));
    }
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("/3/2/1.png")});
    // The user agent is expected to begin with "Quillpost/".
    EXPECT_TRUE(server.lastUserAgent().startsWith("Quillpost/")) << server.lastUserAgent().toStdString();
    {
        // Another map later: the fresh copy on disk answers, the server hears nothing.
        MapTileLoader loader(source, cache.path());
        QSignalSpy loaded(&loader, &MapTileLoader::tileLoaded);
        loader.tile(key);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return loaded.count() == 1; }));
        // A new loader on the same cache directory finds the tile still within its max-age of 3600
        // seconds, so it makes no network request.
        EXPECT_EQ(loader.networkRequests(), 0);
    }
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(MapTiles, DiskCacheStaysWithinItsBound)
{
    TileServer server(QByteArrayLiteral("public, max-age=3600"));
    QTemporaryDir cache;
    MapTileLoader loader(MapTileSource(server.urlTemplate(), {}, {}, QString()), cache.path());
    constexpr qint64 kBound = 16 * 1024;
    // Thirty-two tiles are fetched against a 16 KiB bound, so the cache must trim as it goes.
    loader.setMaximumCacheSize(kBound);
    QSignalSpy loaded(&loader, &MapTileLoader::tileLoaded);
    for (int x = 0; x < 32; ++x)
        loader.tile({MapType::Standard, 5, x, 7});
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return loaded.count() == 32; }, 10000));
    EXPECT_EQ(server.requests().size(), 32);
    // The cache trims itself before it writes a tile: it may stand over the
    // bound by the tile just written (about 1.5 KiB with its headers here),
    // never by the other thirty.
    EXPECT_LE(loader.diskCache()->cacheSize(), kBound + 2048);
    EXPECT_GT(loader.diskCache()->cacheSize(), 0);
}

TEST(MapTiles, UncacheableTilesAreAskedAgainAndFailuresAreNotRetriedAtOnce)
{
    // With no-store the tile is never kept on disk, so each of the two loaders below must fetch it
    // again.
    TileServer server(QByteArrayLiteral("no-store"));
    QTemporaryDir cache;
    const MapTileSource source(server.urlTemplate(), {}, {}, QString());
    const MapTileKey key{MapType::Standard, 2, 1, 1};
    for (int round = 0; round < 2; ++round) {
        MapTileLoader loader(source, cache.path());
        QSignalSpy loaded(&loader, &MapTileLoader::tileLoaded);
        loader.tile(key);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return loaded.count() == 1; }));
    }
    EXPECT_EQ(server.requests().size(), 2);

    MapTileLoader loader(source, cache.path());
    const MapTileKey missing{MapType::Standard, 2, 3, 3};
    server.failPath(QStringLiteral("/2/3/3.png"));
    loader.tile(missing);
    // Once the failed request has finished, twenty more calls within 50 ms must not reach the
    // server again.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return loader.requestsRunning() == 0; }));
    for (int i = 0; i < 20; ++i)
        loader.tile(missing);
    TestEnvironment::processEventsFor(50);
    EXPECT_EQ(server.requests().count(QStringLiteral("/2/3/3.png")), 1);
}

} // namespace
