// The near-by search worker: its paging schedule, the analysis of replies
// (one pin per author, the last element never a pin, results without
// picture address or usable location dropped) and the three workers sharing
// one picture map from their own threads.

#include "ArCoordinate.h"
#include "ArNear.h"
#include "FakeTimerSource.h"
#include "MyAnno.h"
#include "NearAuthors.h"
#include "NearTesting.h"
#include "ProfileImageCache.h"
#include "SandboxFixture.h"
#include "quickNear.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <set>

namespace {

struct PagingFixture : testing::Test
{
    FakeTimerSource clock;
    quickNear worker{std::make_shared<NearAuthors>(), clock};
    std::vector<std::pair<int, QString>> asked;

    PagingFixture()
    {
        worker.setSearchSender([this](int page, int count, const QString &geo) {
            EXPECT_EQ(count, 200);
            asked.emplace_back(page, geo);
        });
    }
    std::vector<int> pages() const
    {
        std::vector<int> out;
        for (const auto &a : asked)
            out.push_back(a.first);
        return out;
    }
};

TEST_F(PagingFixture, FirstStartAsksPagesOneFourEightTwelveAtTwoSecondSteps)
{
    worker.setGeo(QStringLiteral("37.500000,127.000000,2mi"));
    worker.goGetIt();
    EXPECT_EQ(pages(), std::vector<int>{1});
    clock.advance(1999);
    EXPECT_EQ(pages(), std::vector<int>{1});
    clock.advance(1);
    EXPECT_EQ(pages(), (std::vector<int>{1, 4}));
    clock.advance(4000);
    EXPECT_EQ(pages(), (std::vector<int>{1, 4, 8, 12}));
    EXPECT_TRUE(worker.isPaging());
    // The tick after page 12 ends paging for good.
    clock.advance(2000);
    EXPECT_FALSE(worker.isPaging());
    clock.advance(60000);
    EXPECT_EQ(pages(), (std::vector<int>{1, 4, 8, 12}));
    EXPECT_EQ(worker.pagingCounter(), 12);
    for (const auto &a : asked)
        EXPECT_EQ(a.second, QStringLiteral("37.500000,127.000000,2mi"));
}

TEST_F(PagingFixture, LaterStartsAskPageOneOnlyAndPagingFollowsTheNewArea)
{
    worker.setGeo(QStringLiteral("a"));
    worker.goGetIt();
    clock.advance(2000); // page 4 in "a"
    worker.setGeo(QStringLiteral("b"));
    worker.goGetIt(); // page 1 in "b", no second paging timer
    EXPECT_EQ(clock.activeTimers(), 1);
    clock.advance(20000);
    const std::vector<std::pair<int, QString>> expected{{1, QStringLiteral("a")}, {4, QStringLiteral("a")},
        {1, QStringLiteral("b")}, {8, QStringLiteral("b")}, {12, QStringLiteral("b")}};
    EXPECT_EQ(asked, expected);
}

// A sandbox whose profile pictures the analysis fetches.
struct AnalysisFixture : testing::Test
{
    NearTestHome home;
    SandboxFixture sandbox{SandboxFixture::Seed::Small};
    FakeTimerSource clock;
    std::shared_ptr<ProfileImageCache> pictures = std::make_shared<ProfileImageCache>();
    std::shared_ptr<NearAuthors> authors = std::make_shared<NearAuthors>(pictures);

    AnalysisFixture() { AppConfig::setCurrent(sandbox.appConfig()); }

    QString pictureOf(const char *name)
    {
        return QStringLiteral("http://%1/profile_images/%2/%3_normal.png")
            .arg(sandbox.searchHost())
            .arg(sandbox.userId(name))
            .arg(QLatin1String(name));
    }
    QString missingPicture()
    {
        return QStringLiteral("http://%1/profile_images/1/ghost.png").arg(sandbox.searchHost());
    }

    static std::set<QString> titles(const quickNear &worker)
    {
        std::set<QString> out;
        for (const auto &anno : worker.annos())
            out.insert(anno->title());
        return out;
    }
};

TEST_F(AnalysisFixture, OnePinPerAuthorAndOnlyForUsableResults)
{
    quickNear worker(authors, clock);
    const QString seoul = QStringLiteral("iPhone: 37.566535,126.977969");
    QVariantList reply{
        searchResult("bob", seoul, pictureOf("bob"), QStringLiteral("first")),
        searchResult("bob", seoul, pictureOf("bob"), QStringLiteral("second by the same author")),
        searchResult("carol", seoul, QVariant()), // no picture address
        searchResult("dave", QStringLiteral("Seoul"), pictureOf("dave")), // no pair
        searchResult("alice", QVariant(), pictureOf("alice")), // no location
        searchResult("ghost", QStringLiteral("iPhone: 37.57,126.98"), missingPicture()),
        searchResult("offmap", QStringLiteral("iPhone: 95.0,126.98"), missingPicture()),
        // Shaped like a result, but the last element of a reply is its outer fields.
        searchResult("last", seoul, pictureOf("alice")),
    };
    worker.searchResultsReceived(reply, QStringLiteral("ID"));
    worker.waitUntilIdle();

    EXPECT_EQ(titles(worker), (std::set<QString>{QStringLiteral("bob"), QStringLiteral("ghost")}));
    const auto annos = worker.annos();
    ASSERT_EQ(annos.size(), 2);
    EXPECT_EQ(annos[0]->title(), QStringLiteral("bob"));
    EXPECT_EQ(annos[0]->subtitle(), QStringLiteral("first"));
    EXPECT_DOUBLE_EQ(annos[0]->coordinate().latitude, 37.566535);
    EXPECT_DOUBLE_EQ(annos[0]->coordinate().longitude, 126.977969);
    const QVariantList kept = worker.receivedSearch();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].toMap().value("text"), QStringLiteral("first"));

    // Pictures: bob's fetched, clipped and 48 x 48; the ghost's failed but
    // it still has its pin.
    EXPECT_EQ(pictures->image(QStringLiteral("bob")).size(), QSize(48, 48));
    EXPECT_FALSE(pictures->contains(QStringLiteral("ghost")));
    // Pictures come before places: dave's was fetched, though he has no pin.
    EXPECT_TRUE(pictures->contains(QStringLiteral("dave")));

    // Later replies by the same authors give no second pin, also for the
    // one whose picture could not be fetched.
    worker.searchResultsReceived(
        {searchResult("bob", seoul, pictureOf("bob")),
            searchResult("ghost", QStringLiteral("iPhone: 37.57,126.98"), missingPicture()), replyTail()},
        QStringLiteral("ID"));
    worker.waitUntilIdle();
    EXPECT_EQ(worker.annos().size(), 2);
}

TEST_F(AnalysisFixture, AnEmptyReplyGivesNothingButCountsAsAReply)
{
    quickNear worker(authors, clock);
    EXPECT_FALSE(worker.hasReceivedSearch());
    worker.searchResultsReceived({replyTail()}, QStringLiteral("ID"));
    worker.searchResultsReceived({}, QStringLiteral("ID"));
    worker.waitUntilIdle();
    EXPECT_TRUE(worker.hasReceivedSearch());
    EXPECT_TRUE(worker.receivedSearch().isEmpty());
    EXPECT_FALSE(worker.hasAnnos());
}

TEST_F(AnalysisFixture, HeldWorkerAnalysesNothingUntilResumed)
{
    quickNear worker(authors, clock);
    worker.hold();
    worker.searchResultsReceived(
        {searchResult("bob", QStringLiteral("iPhone: 37.5,127.0"), pictureOf("bob")), replyTail()}, "ID");
    TestEnvironment::processEventsFor(50);
    EXPECT_FALSE(worker.hasAnnos());
    worker.unhold();
    worker.waitUntilIdle();
    EXPECT_EQ(worker.annos().size(), 1);
}

TEST_F(AnalysisFixture, ThreeWorkersOnOnePictureMapPinEachAuthorOnce)
{
    // The rings overlap: the same authors come back from all three searches
    // at once, and are analysed on three threads.
    quickNear one(authors, clock), two(authors, clock), three(authors, clock);
    QVariantList reply;
    for (const char *name : {"alice", "bob", "carol", "dave"}) {
        for (int i = 0; i < 3; ++i)
            reply.append(searchResult(name, QStringLiteral("iPhone: 37.5,127.0"), pictureOf(name)));
    }
    reply.append(replyTail());
    for (quickNear *worker : {&one, &two, &three})
        worker->searchResultsReceived(reply, "ID");
    for (quickNear *worker : {&one, &two, &three})
        worker->waitUntilIdle();
    std::multiset<QString> pinned;
    for (quickNear *worker : {&one, &two, &three}) {
        for (const auto &anno : worker->annos())
            pinned.insert(anno->title());
    }
    EXPECT_EQ(pinned, (std::multiset<QString>{"alice", "bob", "carol", "dave"}));
    EXPECT_EQ(pictures->count(), 4);
}

TEST_F(AnalysisFixture, ListsAreCopiedSafelyWhileTheWorkersBuild)
{
    // The window's thread copies the lists (as the hand-over and "As List"
    // do) while three workers append to them on their own threads.
    quickNear one(authors, clock), two(authors, clock), three(authors, clock);
    for (quickNear *worker : {&one, &two, &three}) {
        QVariantList reply;
        for (int i = 0; i < 40; ++i)
            reply.append(searchResult(QStringLiteral("reader%1").arg(i), QStringLiteral("iPhone: 37.5,127.0"),
                QStringLiteral("http://127.0.0.1:9/none.png")));
        reply.append(replyTail());
        worker->searchResultsReceived(reply, "ID");
    }
    qsizetype seen = 0;
    QElapsedTimer waited;
    waited.start();
    while (one.annos().size() + two.annos().size() + three.annos().size() < 40 && waited.elapsed() < 20000) {
        for (quickNear *worker : {&one, &two, &three})
            seen = std::max(seen, worker->annos().size() + worker->receivedSearch().size());
    }
    for (quickNear *worker : {&one, &two, &three})
        worker->waitUntilIdle();
    EXPECT_EQ(one.annos().size() + two.annos().size() + three.annos().size(), 40);
    EXPECT_EQ(authors->seenCount(), 40);
    EXPECT_GT(seen, 0);
}

TEST_F(AnalysisFixture, OverlayWorkerMakesOnePlacePerAuthorTitledWithIt)
{
    ArNear worker(authors, clock);
    worker.searchResultsReceived(
        {searchResult("bob", QStringLiteral("iPhone: 37.5,127.0"), pictureOf("bob")),
            searchResult("bob", QStringLiteral("iPhone: 37.6,127.1"), pictureOf("bob")), replyTail()},
        "ID");
    worker.waitUntilIdle();
    const auto places = worker.annos();
    ASSERT_EQ(places.size(), 1);
    EXPECT_EQ(places[0]->title(), QStringLiteral("bob"));
    EXPECT_TRUE(places[0]->subtitle().isEmpty());
    EXPECT_DOUBLE_EQ(places[0]->location().latitude, 37.5);
    EXPECT_DOUBLE_EQ(places[0]->location().longitude, 127.0);
}

TEST_F(AnalysisFixture, WorkerGoingAwayDuringAnalysisStopsAtOnce)
{
    // Many authors whose pictures are fetched one by one: the worker is
    // destroyed in the middle and does not wait for the rest.
    auto worker = std::make_unique<quickNear>(authors, clock);
    QVariantList reply;
    for (int i = 0; i < 200; ++i)
        reply.append(
            searchResult(QStringLiteral("reader%1").arg(i), QStringLiteral("iPhone: 37.5,127.0"), pictureOf("bob")));
    reply.append(replyTail());
    worker->searchResultsReceived(reply, "ID");
    TestEnvironment::processEventsFor(20);
    worker.reset();
    // Left off part way: the rest were never asked for.
    EXPECT_LT(pictures->count(), 200);
}

} // namespace
