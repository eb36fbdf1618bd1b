// The near-by map, its list and the augmented-reality view against the
// sandbox: the three rings fill, each author is pinned once however often
// the workers' lists are handed over, "As List" lists the results, a
// callout opens the profile and a row the tweet page; the overlay gets its
// places 5 seconds after the fix, and later ones too.

#include "ActivitySpinner.h"
#include "ArNear.h"
#include "ArOverlay.h"
#include "CameraBackground.h"
#include "FakeTimerSource.h"
#include "HeadingSource.h"
#include "LocationText.h"
#include "MapAnnotation.h"
#include "MapCalloutView.h"
#include "MapView.h"
#include "MyAnno.h"
#include "NavigationController.h"
#include "NearListViewController.h"
#include "NearTesting.h"
#include "NearViewController.h"
#include "NearbyScreens.h"
#include "NetworkActivityIndicator.h"
#include "ProfileImageCache.h"
#include "SandboxFixture.h"
#include "ScreenRouter.h"
#include "SegmentedControl.h"
#include "SettingsStore.h"
#include "TableView.h"
#include "TheArViewController.h"
#include "TimelineCell.h"
#include "quickNear.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace {

// The same point where bob of the small world lives; the neighbours' distances are measured from
// it.
const MapCoordinate kCityHall{37.566535, 126.977969};

// Opening the other subsystems' screens is watched, not done.
struct Opened
{
    // The screen the router was asked to open, "profile" or "tweet", together with the tag, the
    // record and the picture cache it was given.
    QString what;
    QString tag;
    QVariantMap record;
    SharedPictureCache pictures;
};

struct NearScreenFixture : testing::Test
{
    NearTestHome home;
    // Each test gets its own seeded sandbox and its own fake clock, so all timers run only when
    // the test advances the clock.
    SandboxFixture sandbox{SandboxFixture::Seed::Small};
    FakeTimerSource clock;
    ViewController *root = new ViewController; // the stack owns it
    NavigationController navigation{root};
    std::vector<Opened> opened;

    NearScreenFixture()
    {
        // The application is pointed at the sandbox before any screen is built.
        AppConfig::setCurrent(sandbox.appConfig());
        // With sensors and cameras turned off, the augmented-reality view uses no hardware; the
        // overlay test later expects no camera picture.
        HeadingSource::setSensorsAllowed(false);
        CameraBackground::setCamerasAllowed(false);
        // bob of the small world lives at City Hall; these around it, at
        // 0.3, 2.4, 4.1 and 5.5 miles, and one whose location has no pair.
        addNeighbour("near1", "iPhone: 37.571000,126.976800");
        addNeighbour("near2", "iPhone: 37.534000,126.994000");
        addNeighbour("near3", "iPhone: 37.525800,126.924000");
        addNeighbour("far", "iPhone: 37.497900,127.027600");
        // This author's statuses carry a point close to City Hall, yet the tests expect no pin for
        // the author, whose location text holds no pair.
        addNeighbour("named", "Seoul", GeoPoint{37.5667, 126.9781});
        // Router callbacks are swapped for recorders. The destructor clears them, because the
        // router is shared and would otherwise keep a lambda holding a dead fixture.
        ScreenRouter::shared().profile = [this](ViewController *, const QString &tag, const QVariantMap &record,
                                             const SharedPictureCache &pictures) {
            opened.push_back({QStringLiteral("profile"), tag, record, pictures});
        };
        ScreenRouter::shared().tweetPage = [this](ViewController *, const QString &tag, const QVariantMap &record,
                                               const SharedPictureCache &pictures) {
            opened.push_back({QStringLiteral("tweet"), tag, record, pictures});
        };
        navigation.resize(400, 600);
        navigation.show();
    }
    ~NearScreenFixture() override
    {
        ScreenRouter::shared().profile = nullptr;
        ScreenRouter::shared().tweetPage = nullptr;
        // The activity indicator is shared, so it is hidden here to keep it from carrying over
        // into the next test.
        NetworkActivityIndicator::shared().setVisible(false);
    }

    void addNeighbour(const std::string &name, const std::string &location, std::optional<GeoPoint> at = {})
    {
        // Each neighbour posts two statuses, so one author can appear in several results and must
        // still be pinned only once.
        sandbox.createUser(name, "", location);
        sandbox.createStatus(name, "hello from " + name, 0, at);
        sandbox.createStatus(name, "again from " + name, 0, at);
    }

    // Moves time on 2 seconds at a time (timers, paging, hand-over) while the
    // replies and the workers' threads run, until `done` holds.
    template<typename Done>
    bool pump(Done done, int rounds = 12)
    {
        // Each round waits up to 700 ms of real time for replies and threads, and moves the fake
        // clock 2 s only when that wait falls short. Twelve rounds allow up to 24 s of fake time,
        // and a last 1 s wait decides the result.
        for (int i = 0; i < rounds && !done(); ++i) {
            TestEnvironment::waitUntil(done, 700);
            if (!done())
                clock.advance(2000);
        }
        return TestEnvironment::waitUntil(done, 1000);
    }

    static std::set<QString> pinned(const MapView &map)
    {
        // Titles are collected in a set, so a duplicate pin collapses; the annotation count is
        // checked separately where once-each matters.
        std::set<QString> titles;
        for (const auto &annotation : map.annotations())
            titles.insert(annotation->title());
        return titles;
    }
};

std::set<QString> expectedPins()
{
    // Bob and the three neighbours within 5 miles; "far" lies at 5.5 miles, beyond the widest
    // ring, and "named" has no pair.
    return {QStringLiteral("bob"), QStringLiteral("near1"), QStringLiteral("near2"), QStringLiteral("near3")};
}

struct MapScreen : NearScreenFixture
{
    // Borrowed pointer to the location source, which the screen owns once it has been moved in;
    // the test drives fixes through it.
    FixedLocationSource *where = nullptr;
    NearViewController *screen = nullptr;

    MapScreen()
    {
        auto source = std::make_unique<FixedLocationSource>();
        where = source.get();
        screen = new NearViewController(clock, std::move(source));
        screen->setTitle(QStringLiteral("Near By"));
        navigation.pushViewController(screen, false);
    }
};

TEST_F(MapScreen, FixSearchesThreeRingsAndTheMapFills)
{
    // Building the screen starts the location source once; until a fix arrives the screen is not
    // loaded and the spinner shows.
    EXPECT_EQ(where->starts, 1);
    EXPECT_FALSE(screen->loaded());
    EXPECT_TRUE(screen->indicator()->isVisible());
    EXPECT_EQ(screen->mapKind()->titleForSegmentAtIndex(1), QStringLiteral("Satelite"));
    EXPECT_EQ(screen->listShowButton()->text(), QStringLiteral("As List"));

    where->tell(kCityHall);
    // A fix is handled at once: the screen loads, stops the source and starts its timer.
    EXPECT_TRUE(screen->loaded());
    EXPECT_EQ(where->stops, 1);
    // The centre is narrowed to float before the rings are built, so the expected areas of 2, 3
    // and 5 miles are made from floats too.
    const float lat = float(kCityHall.latitude), lon = float(kCityHall.longitude);
    EXPECT_EQ(screen->geo1(), LocationText::searchArea(lat, lon, 2));
    EXPECT_EQ(screen->geo2(), LocationText::searchArea(lat, lon, 3));
    EXPECT_EQ(screen->geo3(), LocationText::searchArea(lat, lon, 5));
    EXPECT_TRUE(screen->hasTimer());
    EXPECT_NEAR(screen->myMapView()->centerCoordinate().latitude, kCityHall.latitude, 1e-4);

    ASSERT_TRUE(pump([&] { return pinned(*screen->myMapView()) == expectedPins(); }))
        << pinned(*screen->myMapView()).size();
    // Every ring found something: the nearest author is within 2 miles, the
    // others only in the wider searches.
    std::set<QString> byRing[3];
    for (int ring = 0; ring < 3; ++ring) {
        for (const auto &anno : screen->workers()[ring]->annos())
            byRing[ring].insert(anno->title());
    }
    // near1, at 0.3 miles, is not expected to be held by both the first and the second worker.
    EXPECT_FALSE(byRing[1].count(QStringLiteral("near1")) && byRing[0].count(QStringLiteral("near1")));
    // near2 and near3, at 2.4 and 4.1 miles, must not come from the 2-mile ring, and near3 must
    // not come from the 3-mile ring either.
    EXPECT_EQ(byRing[0].count(QStringLiteral("near2")) + byRing[0].count(QStringLiteral("near3")), 0u);
    EXPECT_EQ(byRing[1].count(QStringLiteral("near3")), 0u);

    // The pins carry the authors' pictures, 30 x 30.
    const auto annotations = screen->myMapView()->annotations();
    MapAnnotationView *view = nullptr;
    for (const auto &annotation : annotations) {
        if (annotation->title() == QStringLiteral("bob"))
            view = screen->myMapView()->viewForAnnotation(annotation.get());
    }
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->image().size(), QSize(30, 30));
    EXPECT_EQ(view->reuseIdentifier(), QStringLiteral("MyIdentifier"));
    EXPECT_EQ(view->rightCalloutAccessory(), MapAnnotationView::CalloutAccessory::DetailDisclosure);
    // Once the pins are in, the shared network indicator is expected to be hidden.
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());

    // The workers hand their whole lists over every 2 seconds; the map
    // keeps one pin each.
    for (int i = 0; i < 5; ++i) {
        clock.advance(2000);
        TestEnvironment::processEventsFor(30);
    }
    EXPECT_EQ(screen->myMapView()->annotationCount(), int(expectedPins().size()));
}

TEST_F(MapScreen, CalloutOpensTheProfileAndTheListOpensTheTweetPage)
{
    where->tell(kCityHall);
    ASSERT_TRUE(pump([&] { return pinned(*screen->myMapView()) == expectedPins(); }));
    MapView *map = screen->myMapView();
    for (const auto &annotation : map->annotations()) {
        if (annotation->title() == QStringLiteral("bob"))
            map->selectAnnotation(annotation.get());
    }
    ASSERT_NE(map->calloutView(), nullptr);
    EXPECT_TRUE(map->calloutView()->hasLeftImage());
    QTest::mouseClick(map->calloutView()->detailButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].what, QStringLiteral("profile"));
    EXPECT_EQ(opened[0].tag, QStringLiteral("search"));
    // The profile is opened with a record that holds only from_user.
    EXPECT_EQ(opened[0].record, (QVariantMap{{QStringLiteral("from_user"), QStringLiteral("bob")}}));
    // The list and the profile are given the screen's own picture cache, not a copy with other
    // contents.
    EXPECT_EQ(opened[0].pictures, screen->profileImagesDic());

    QTest::mouseClick(screen->listShowButton(), Qt::LeftButton);
    auto *list = qobject_cast<NearListViewController *>(navigation.topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), QStringLiteral("Near By"));
    const QVariantList results = screen->allResults();
    // allResults joins the workers' results, four in this world, and the list shows them in that
    // order.
    EXPECT_EQ(results.size(), 4);
    ASSERT_EQ(list->myView()->numberOfRowsInSection(0), 4);
    // The rows are the three workers' results in their order.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(list->receivedSearch().at(row), results.at(row));
    EXPECT_GE(list->heightForRowAtIndexPath(list->myView(), IndexPath{0, 0}), 30);
    // Row 2 is the third result, and the tweet page receives exactly that record.
    list->didSelectRowAtIndexPath(list->myView(), IndexPath{0, 2});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].what, QStringLiteral("tweet"));
    EXPECT_EQ(opened[1].tag, QStringLiteral("search"));
    EXPECT_EQ(opened[1].record, results.at(2).toMap());
    EXPECT_EQ(list->selectedDic(), results.at(2).toMap());
}

// Whatever the text and the font setting, a row of the list is tall enough
// for every line of the text it paints, above the time line.
TEST_F(NearScreenFixture, ListRowsHoldAllOfTheirText)
{
    const QString words = QStringLiteral("Coffee on a rooftop with a view of the tower, then a long walk by the river "
                                         "until the lights come on over the bridges and the night market opens");
    QVariantList results;
    for (int i = 0; i < 40; ++i) {
        // Row i asks for 10 + 4i characters of the text, from 10 up to 166 and capped at its
        // length, so the rows wrap to different line counts.
        results.append(QVariantMap{{QStringLiteral("id"), 100 - i}, {QStringLiteral("text"), words.left(10 + i * 4)},
            {QStringLiteral("from_user"), QStringLiteral("someone%1").arg(i % 4)},
            {QStringLiteral("created_at"), 1'700'000'000 + i}});
    }
    auto *list = new NearListViewController(SharedPictureCache(), results);
    navigation.pushViewController(list, false);
    for (const char *fontSize : {"Small", "Medium", "Large"}) {
        // The font size is read from the settings store, and reloadData makes the list lay out
        // every row again under the new value.
        SettingsStore::standard().setObject(QString::fromLatin1(fontSize), QStringLiteral("fontSize"));
        list->myView()->reloadData();
        TestEnvironment::processEventsFor(20);
        const int rowWidth = list->myView()->viewport()->width();
        for (int r = 0; r < results.size(); ++r) {
            auto *cell = qobject_cast<TimelineCell *>(list->cellForRowAtIndexPath(list->myView(), IndexPath{0, r}));
            ASSERT_NE(cell, nullptr);
            // The text column comes from the row's width and its own computed height. The wrapped
            // bounding rectangle, measured with a 20000-pixel allowance, must fit inside it.
            const QRect column
                = TimelineCell::textRect(rowWidth, list->heightForRowAtIndexPath(list->myView(), IndexPath{0, r}));
            const QRect needed
                = QFontMetrics(cell->textFont())
                      .boundingRect(QRect(0, 0, column.width(), 20000), Qt::TextWordWrap, cell->cellTweet());
            ASSERT_LE(needed.height(), column.height())
                << fontSize << ", row " << r << ": " << cell->cellTweet().toStdString();
        }
    }
}

TEST_F(MapScreen, NoPositionIsSaidInsteadOfWaitingForEver)
{
    where->refuse(QStringLiteral("No position source is available."));
    ASSERT_NE(screen->note(), nullptr);
    EXPECT_TRUE(screen->note()->isVisible());
    EXPECT_TRUE(screen->note()->text().contains(QStringLiteral("No position source is available.")));
    EXPECT_FALSE(screen->indicator()->isVisible());
    EXPECT_FALSE(screen->loaded());
    EXPECT_FALSE(screen->hasTimer());
}

TEST_F(MapScreen, ListBeforeAnyResultIsEmpty)
{
    // Before any fix the screen has no results, so the list it opens has no rows.
    screen->showNearListView();
    auto *list = qobject_cast<NearListViewController *>(navigation.topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->myView()->numberOfRowsInSection(0), 0);
}

TEST_F(MapScreen, MapMoveCancelsPendingHandOversAndSearchesTheNewCentre)
{
    where->tell(kCityHall);
    // All pins built, by more than one worker (which worker pins an author
    // the rings share is a race), and not handed over yet.
    ASSERT_TRUE(pump([&] {
        // Counts every annotation the workers have built and how many workers hold any, so the
        // test waits until at least two workers have work to hand over.
        int total = 0, busy = 0;
        for (quickNear *worker : screen->workers()) {
            total += int(worker->annos().size());
            busy += worker->hasAnnos() ? 1 : 0;
        }
        return total == int(expectedPins().size()) && busy >= 2;
    }));
    // done() queues the hand-overs; at least two are expected still queued, since one may already
    // be running.
    screen->done();
    // One hand-over may already wait for this thread; the others are pending.
    EXPECT_GE(screen->annoQueue().operationCount(), 2);
    // A region change cancels the pending hand-overs, suspends the queue, stops the timer and
    // holds every worker.
    screen->regionWillChangeAnimated(screen->myMapView(), false);
    EXPECT_EQ(screen->annoQueue().pendingOperationCount(), 0);
    EXPECT_TRUE(screen->annoQueue().isSuspended());
    EXPECT_FALSE(screen->hasTimer());
    for (quickNear *worker : screen->workers())
        EXPECT_TRUE(worker->isHeld());
    TestEnvironment::processEventsFor(50);

    // Settled somewhere else: new areas, a new timer, and the next hand-over
    // gives the whole lists.
    screen->myMapView()->setDelegate(nullptr);
    screen->myMapView()->setCenterCoordinate({37.55, 126.95}, false);
    screen->myMapView()->setDelegate(screen);
    screen->regionDidChangeAnimated(screen->myMapView(), false);
    EXPECT_TRUE(screen->hasTimer());
    // The centre is kept in single precision, as the search areas show.
    EXPECT_EQ(screen->geo1(), LocationText::searchArea(float(37.55), float(126.95), 2));
    EXPECT_TRUE(screen->geo3().endsWith(QStringLiteral(",5mi")));
    ASSERT_TRUE(pump([&] { return pinned(*screen->myMapView()) == expectedPins(); }))
        << pinned(*screen->myMapView()).size() << " " << screen->annoQueue().operationCount();
}

TEST_F(MapScreen, MapTypesFollowTheControl)
{
    // The segments are standard at 0, satellite at 1 and hybrid at 2.
    screen->mapKind()->segment(2)->click();
    EXPECT_EQ(screen->myMapView()->mapType(), MapType::Hybrid);
    screen->mapKind()->segment(1)->click();
    EXPECT_EQ(screen->myMapView()->mapType(), MapType::Satellite);
    // The sandbox's tiles come in all three kinds.
    EXPECT_TRUE(screen->myMapView()->unavailableNote().isEmpty());
    screen->mapKind()->segment(0)->click();
    EXPECT_EQ(screen->myMapView()->mapType(), MapType::Standard);
}

TEST_F(NearScreenFixture, MoreMenuOpenersPushTheScreens)
{
    // registerOpeners fills the router's nearBy and nearByAugmented entries. They are cleared at
    // the end because the router is shared between tests.
    NearbyScreens::registerOpeners();
    ScreenRouter::open(ScreenRouter::shared().nearBy, QStringLiteral("Near By"), root);
    EXPECT_NE(qobject_cast<NearViewController *>(navigation.topViewController()), nullptr);
    EXPECT_EQ(navigation.topViewController()->title(), QStringLiteral("Near By"));
    navigation.popViewControllerAnimated(false);
    ScreenRouter::open(ScreenRouter::shared().nearByAugmented, QStringLiteral("Near By (AR Mode)"), root);
    EXPECT_NE(qobject_cast<TheArViewController *>(navigation.topViewController()), nullptr);
    EXPECT_EQ(navigation.topViewController()->title(), QStringLiteral("Near By (AR Mode)"));
    navigation.popViewControllerAnimated(false);
    ScreenRouter::shared().nearBy = nullptr;
    ScreenRouter::shared().nearByAugmented = nullptr;
}

struct ArScreen : NearScreenFixture
{
    FixedLocationSource *where = nullptr;
    TheArViewController *screen = nullptr;

    ArScreen()
    {
        auto source = std::make_unique<FixedLocationSource>();
        where = source.get();
        // Built on the same fake clock, so the 5-second hand-over fires only when the test
        // advances time.
        screen = new TheArViewController(clock, std::move(source));
        navigation.pushViewController(screen, false);
    }
    static std::set<QString> titles(const ArOverlay &overlay)
    {
        std::set<QString> out;
        for (const auto &place : overlay.coordinates())
            out.insert(place->title());
        return out;
    }
};

TEST_F(ArScreen, OverlayGetsThePlacesFiveSecondsAfterTheFix)
{
    where->tell(kCityHall);
    // Unlike the map screen, this search area is expected to be built from the double coordinates,
    // not from floats.
    EXPECT_EQ(screen->geo1(), LocationText::searchArea(kCityHall.latitude, kCityHall.longitude, 2));
    EXPECT_TRUE(screen->hasTimer());
    // Two results are expected in the first ring: bob and near1, both within 2 miles.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return screen->one()->annos().size() == 2; }, 10000));
    // At 4999 ms there is still no overlay; the single extra millisecond reaches 5000 and triggers
    // the hand-over.
    clock.advance(4999);
    TestEnvironment::processEventsFor(30);
    EXPECT_EQ(screen->vc(), nullptr);
    clock.advance(1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return screen->vc() != nullptr; }));
    ArOverlay *overlay = screen->vc();
    EXPECT_EQ(titles(*overlay), (std::set<QString>{QStringLiteral("bob"), QStringLiteral("near1")}));
    EXPECT_TRUE(overlay->debugMode());
    EXPECT_TRUE(overlay->scaleViewsBasedOnDistance());
    EXPECT_DOUBLE_EQ(overlay->minimumScaleFactor(), 0.5);
    EXPECT_TRUE(overlay->rotateViewsBasedOnPerspective());
    EXPECT_TRUE(overlay->isListening());
    // The overlay's centre is the fix narrowed to float.
    EXPECT_DOUBLE_EQ(overlay->centerLocation().latitude, double(float(kCityHall.latitude)));
    EXPECT_FALSE(overlay->hasCameraPicture());
    EXPECT_FALSE(overlay->note().isEmpty());
    // near1 is north of City Hall: in view facing north, behind facing south.
    std::shared_ptr<ArCoordinate> near1;
    for (const auto &place : overlay->coordinates()) {
        if (place->title() == QStringLiteral("near1"))
            near1 = place;
    }
    ASSERT_TRUE(near1);
    // Heading 0 faces north, and near1 lies north of City Hall.
    overlay->headingSource().setHeading(0);
    EXPECT_TRUE(overlay->placementOf(near1.get()).inView);
    // One right arrow turns the viewer 5 degrees.
    QTest::keyClick(overlay, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(overlay->headingSource().heading(), 5);
    // Dragging the picture 40 pixels to the left turns the viewer 10 degrees right.
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(200, 300));
    QTest::mouseMove(overlay, QPoint(160, 300));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(160, 300));
    EXPECT_DOUBLE_EQ(overlay->headingSource().heading(), 15);
    // Facing south, near1 is behind the viewer and is not shown.
    overlay->headingSource().setHeading(180);
    EXPECT_FALSE(overlay->placementOf(near1.get()).shown);
}

TEST_F(ArScreen, SlowFirstReplyStillFillsTheOverlayAndLaterPlacesJoinIt)
{
    where->tell(kCityHall);
    // The hand-over comes before any reply.
    clock.advance(5000);
    EXPECT_EQ(screen->vc(), nullptr);
    EXPECT_TRUE(screen->handedOver());
    ASSERT_TRUE(pump([&] { return screen->vc() && screen->vc()->coordinateCount() == 2; }));

    // Someone new near the next fix: the overlay takes them in, once.
    addNeighbour("newcomer", "iPhone: 37.568500,126.979000");
    where->tell({37.5690, 126.9790});
    ASSERT_TRUE(pump([&] { return titles(*screen->vc()).count(QStringLiteral("newcomer")) == 1; }));
    // Four more seconds of hand-overs must not add the newcomer again, so the count stays at
    // three.
    clock.advance(4000);
    TestEnvironment::processEventsFor(100);
    EXPECT_EQ(screen->vc()->coordinateCount(), 3);
    // The overlay is made once.
    EXPECT_EQ(screen->findChildren<ArOverlay *>().size(), 1);
}

TEST_F(ArScreen, ViewPerPlaceCentresItsLabelOverTheMarker)
{
    for (const QString &name : {QStringLiteral("bob"), QStringLiteral("a_rather_long_screen_name")}) {
        // The caller owns the returned view; a long name checks that the label grows while staying
        // centred.
        std::unique_ptr<QWidget> view(screen->viewForCoordinate(ArCoordinate(kCityHall, name)));
        EXPECT_EQ(view->size(), QSize(150, 100));
        const auto labels = view->findChildren<QLabel *>();
        ASSERT_EQ(labels.size(), 2);
        // The first label is taken as the name and the second as the marker.
        QLabel *label = labels[0];
        QLabel *marker = labels[1];
        EXPECT_EQ(label->text(), name);
        // Eight pixels of the label's width are left as margin, and the rest must hold the whole
        // name.
        const int textWidth = label->width() - 8;
        EXPECT_GE(textWidth, label->fontMetrics().horizontalAdvance(name));
        EXPECT_EQ(label->y(), 0);
        // QRect::center rounds down for even sizes, so 0.5 is added before comparing with 75, the
        // middle of the 150-pixel view.
        EXPECT_NEAR(label->geometry().center().x() + 0.5, 75, 1.0) << name.toStdString();
        ASSERT_FALSE(marker->pixmap().isNull());
        EXPECT_EQ(marker->size(), marker->pixmap().size());
        EXPECT_NEAR(marker->geometry().center().x() + 0.5, 75, 1.0);
        EXPECT_NEAR(marker->geometry().center().y() + 0.5, 50, 1.0);
    }
}

} // namespace
