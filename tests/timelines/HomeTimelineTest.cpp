// The Home timeline against the sandbox: first load, counting, gap fill,
// refresh, load more, the cache file, failures and account switches.

#include "TimelineTesting.h"

#include "AlertView.h"
#include "AppPaths.h"
#include "FavoriteViewController.h"
#include "HomeViewController.h"
#include "MentionsViewController.h"
#include "MessageViewController.h"
#include "NetworkActivityIndicator.h"
#include "OAuthServiceClient.h"
#include "ProfileImageCache.h"
#include "ProfileImageFetcher.h"
#include "ProfilePictureMaker.h"
#include "SandboxFixture.h"
#include "TabBarController.h"
#include "TabBarItem.h"
#include "TableView.h"
#include "TimelineCache.h"
#include "TimelineCell.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each id must be strictly below the one before it: {30, 29, 29} fails, while an empty or
// one-element list passes.
bool strictlyNewestFirst(const QList<qint64> &ids)
{
    for (int i = 1; i < ids.size(); ++i) {
        if (ids[i - 1] <= ids[i])
            return false;
    }
    return true;
}

// Section 1 holds the statuses; a missing row gives an invalid QColor, which equals no real
// colour, so the colour checks fail on it.
QColor rowColour(HomeViewController &screen, int row)
{
    auto *cell = qobject_cast<TimelineCell *>(screen.cellForRowAtIndexPath(screen.myView(), IndexPath{1, row}));
    return cell ? cell->textColour() : QColor();
}

// The text colour the tests expect on the rows of new entries.
const QColor kNewColour = QColor::fromRgbF(0.5f, 0.98f, 0.84f, 0.8f);

} // namespace

// The sandbox starts empty; SetUp has alice follow bob and stores alice's access token, so alice's
// Home timeline shows bob's statuses.
class HomeTimelineTest : public ::testing::Test
{
protected:
    TimelineTestHome home;
    SandboxFixture sandbox{SandboxFixture::Seed::Empty};
    // The shell names the account "alice", which the screen appends to its settings key, as in
    // "homeSinceIDalice".
    FakeShell shell{QStringLiteral("alice")};
    std::unique_ptr<HomeViewController> screen;
    // Ids of the statuses posted so far, oldest first.
    QList<qint64> posted;
    // Each post takes the next value, so creation times rise in posting order.
    qint64 clock = 1267401600;

    void SetUp() override
    {
        // If the sandbox did not start, the test stops here and reports the sandbox's error.
        ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
        AppConfig::setCurrent(sandbox.appConfig());
        sandbox.createUser("alice", "wonderland");
        sandbox.createUser("bob");
        sandbox.follow("alice", "bob");
        sandbox.store().setPicture(sandbox.userId("bob"), ProfilePictureMaker::png("bob"));
        // The token is stored under the same name the shell carries, "alice".
        CredentialStore::shared().setTokenData(
            QStringLiteral("alice"), QString::fromStdString(sandbox.accessTokenData("alice")));
        // The indicator is shared between tests; it is hidden here so tests can check it goes up
        // and comes down again.
        NetworkActivityIndicator::shared().setVisible(false);
        screen = newScreen();
    }
    void TearDown() override
    {
        // The screen goes first; then outstanding picture fetches are waited on and alerts closed,
        // so none carries into the next test.
        screen.reset();
        ProfileImageFetcher::waitForAll();
        AlertView::dismissAll();
    }

    // The Home screen as made at a start of the application.
    std::unique_ptr<HomeViewController> newScreen()
    {
        auto s = std::make_unique<HomeViewController>();
        s->setTwitterController(&shell);
        s->resize(320, 480);
        s->show();
        // The events run briefly, so the cached list the screen reads as it is made can show
        // before the test checks it.
        TestEnvironment::processEventsFor(10);
        return s;
    }

    void post(int count, const char *author = "bob")
    {
        for (int i = 0; i < count; ++i)
            posted.append(sandbox.createStatus(author, "status " + std::to_string(posted.size()), ++clock));
    }
    qint64 newest() const { return posted.last(); }

    bool settle(HomeViewController &s, int timeoutMs = 20000) { return settleScreen(s, timeoutMs); }
    bool load(HomeViewController &s) { return loadScreen(s); }
    QString storedSinceId(const QString &name = QStringLiteral("alice")) const
    {
        // The since-id is stored per account under "homeSinceID" plus the name.
        return SettingsStore::standard().stringForKey(QStringLiteral("homeSinceID") + name);
    }
    QString badge(HomeViewController &s) { return s.tabBarItem()->badgeValue(); }
    QString cachePath() const { return AppPaths::documentPath(QStringLiteral("home.db")); }
};

TEST_F(HomeTimelineTest, FirstStartShowsPageOneAndTakesItsNewestEntryAsTheSinceId)
{
    post(25);
    ASSERT_FALSE(QFile::exists(cachePath()));
    QSignalSpy painted(screen.get(), &HomeViewController::firstListPainted);
    ASSERT_TRUE(load(*screen));

    const QVariantList list = screen->receivedStatuses();
    // Of the 25 posted, only page one, the newest 20, is shown.
    ASSERT_EQ(list.size(), 20);
    EXPECT_EQ(idsOf(list).first(), newest());
    EXPECT_TRUE(strictlyNewestFirst(idsOf(list)));
    EXPECT_EQ(screen->key(), QStringLiteral("homeSinceIDalice"));
    EXPECT_EQ(storedSinceId(), QString::number(newest()));
    EXPECT_EQ(screen->homeSinceIDNumber(), newest());
    // On a first start nothing counts as new, so there is no badge and the new count is zero.
    EXPECT_TRUE(badge(*screen).isEmpty());
    EXPECT_EQ(screen->theNumberOfNewTweets(), 0);
    EXPECT_TRUE(screen->myView()->isVisible());
    EXPECT_EQ(screen->myView()->contentOffset().y(), 50);
    ASSERT_NE(screen->reloadTimer(), nullptr);
    EXPECT_EQ(screen->reloadTimer()->interval(), 1000);
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());

    // The list went to "home.db" with its records whole.
    const auto cached = TimelineCache(cachePath()).load();
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(*cached, list);

    // The author's picture arrives in the map, clipped, and the reload timer
    // puts it into the rows.
    ASSERT_TRUE(
        TestEnvironment::waitUntil([&] { return screen->pictureCache()->contains(QStringLiteral("bob")); }, 15000));
    const QImage picture = screen->pictureCache()->image(QStringLiteral("bob"));
    // The corner pixel is fully transparent, which shows the picture was clipped.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_TRUE(TestEnvironment::waitUntil(
        [&] {
            auto *cell = qobject_cast<TimelineCell *>(screen->myView()->cellForRowAtIndexPath(IndexPath{1, 0}));
            return cell && !cell->cellImage().isNull();
        },
        3000));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !painted.isEmpty(); }, 2000));
}

TEST_F(HomeTimelineTest, ThirtyNewEntriesCountThirtyAndColourExactlyThoseRows)
{
    post(40);
    ASSERT_TRUE(load(*screen));
    // The newest id from the first load, which the next start must find 30 rows down.
    const qint64 lastSeen = newest();
    post(30);

    // The next start: the cached list shows at once, then the load replaces it.
    screen = newScreen();
    // The cached 20 from the first load show before any reply arrives.
    EXPECT_EQ(screen->receivedStatuses().size(), 20);
    EXPECT_EQ(idsOf(screen->receivedStatuses()).first(), lastSeen);
    ASSERT_TRUE(load(*screen));

    const QList<qint64> ids = idsOf(screen->receivedStatuses());
    ASSERT_EQ(ids.size(), 40); // page 1 (20 new), page 2 (10 new, 10 seen)
    EXPECT_TRUE(strictlyNewestFirst(ids));
    EXPECT_EQ(ids.first(), newest());
    // 30 new entries: all 20 of page one and the top 10 of page two.
    EXPECT_EQ(screen->theNumberOfNewTweets(), 30);
    EXPECT_EQ(badge(*screen), QStringLiteral("30"));
    EXPECT_EQ(storedSinceId(), QString::number(newest()));
    EXPECT_EQ(screen->currentPage(), 2);
    // Rows 0 to 29 are the new ones, and row 30, the entry seen before, keeps the plain colour.
    EXPECT_EQ(rowColour(*screen, 0), kNewColour);
    EXPECT_EQ(rowColour(*screen, 29), kNewColour);
    EXPECT_EQ(rowColour(*screen, 30), QColor(Qt::white));
    EXPECT_EQ(ids.at(30), lastSeen);
}

TEST_F(HomeTimelineTest, MoreThan199NewEntriesShow200PlusAndStopAtTheNextPage)
{
    post(20);
    ASSERT_TRUE(load(*screen));
    post(215);
    screen = newScreen();
    ASSERT_TRUE(load(*screen));

    const QList<qint64> ids = idsOf(screen->receivedStatuses());
    // Ten pages make 200 new entries; the eleventh, already asked for, ends it.
    EXPECT_EQ(ids.size(), 220);
    EXPECT_TRUE(strictlyNewestFirst(ids));
    // Past 199 new entries the badge shows "200+" instead of a count.
    EXPECT_EQ(badge(*screen), QStringLiteral("200+"));
    EXPECT_EQ(storedSinceId(), QString::number(newest()));
    // Eleven pages of 20 make the 220 rows counted above.
    EXPECT_EQ(screen->currentPage(), 11);
    ASSERT_NE(screen->reloadTimer(), nullptr);
    EXPECT_EQ(screen->reloadTimer()->interval(), 3000);
    EXPECT_EQ(rowColour(*screen, 219), kNewColour); // "200+" colours every row
}

TEST_F(HomeTimelineTest, RefreshWithNothingNewKeepsTheListAndWritesTheCache)
{
    post(5);
    ASSERT_TRUE(load(*screen));
    const QVariantList before = screen->receivedStatuses();
    // The cache file is removed so the test can show that a refresh with nothing new writes it
    // again.
    QFile::remove(cachePath());

    screen->refreshTweet();
    // The indicator shows as soon as the refresh is asked, before any reply.
    EXPECT_TRUE(NetworkActivityIndicator::shared().isVisible());
    ASSERT_TRUE(settle(*screen));
    EXPECT_EQ(screen->receivedStatuses(), before);
    EXPECT_EQ(screen->theNumberOfNewTweets(), 0);
    EXPECT_TRUE(badge(*screen).isEmpty());
    EXPECT_EQ(storedSinceId(), QString::number(newest()));
    EXPECT_TRUE(QFile::exists(cachePath()));
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());
}

TEST_F(HomeTimelineTest, RefreshWithFiveNewPutsThemOnTop)
{
    post(25);
    ASSERT_TRUE(load(*screen));
    const qint64 lastSeen = newest();
    post(5);
    screen->autoRefresh();
    ASSERT_TRUE(settle(*screen));

    const QList<qint64> ids = idsOf(screen->receivedStatuses());
    // The 20 rows shown plus 5 new ones; the newest, posted[29], is first.
    ASSERT_EQ(ids.size(), 25);
    EXPECT_EQ(ids.mid(0, 5), (QList<qint64>{posted[29], posted[28], posted[27], posted[26], posted[25]}));
    EXPECT_EQ(ids.at(5), lastSeen);
    EXPECT_EQ(badge(*screen), QStringLiteral("5"));
    EXPECT_EQ(screen->theNumberOfNewTweets(), 5);
    EXPECT_EQ(storedSinceId(), QString::number(newest()));
    // Row 4 is the last new entry and row 5 the first one seen before.
    EXPECT_EQ(rowColour(*screen, 4), kNewColour);
    EXPECT_EQ(rowColour(*screen, 5), QColor(Qt::white));
    // At the top, the new rows show.
    EXPECT_EQ(screen->myView()->contentOffset().y(), 50);
}

TEST_F(HomeTimelineTest, RefreshKeepsTheRowBeingReadInPlace)
{
    post(20);
    ASSERT_TRUE(load(*screen));
    TableView *table = screen->myView();
    // Row 8 is scrolled to the top edge, as if being read.
    const int top = table->rectForRowAtIndexPath(IndexPath{1, 8}).top();
    table->setContentOffset(QPoint(0, top));
    TestEnvironment::processEventsFor(20);
    const qint64 reading = idsOf(screen->receivedStatuses()).at(8);

    post(5);
    screen->refreshTweet();
    ASSERT_TRUE(settle(*screen));
    ASSERT_EQ(screen->receivedStatuses().size(), 25);
    // With 5 rows put above it, the entry read moves from row 8 to row 13.
    EXPECT_EQ(idsOf(screen->receivedStatuses()).at(13), reading);
    const IndexPath atTop = table->indexPathForRowAtPoint(table->contentOffset() + QPoint(1, 1));
    EXPECT_EQ(atTop, (IndexPath{1, 13}));
    // The view scrolled by the same amount, so row 13 sits exactly at the top.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath{1, 13}).top(), table->contentOffset().y());
}

TEST_F(HomeTimelineTest, RefreshFillsTheGapInIdOrderFromPageTwoAgain)
{
    // A first load with a gap moves the page counter on.
    post(40);
    ASSERT_TRUE(load(*screen));
    post(30);
    screen = newScreen();
    ASSERT_TRUE(load(*screen));
    // The second start filled a gap from page two, which left the page counter at 2.
    ASSERT_EQ(screen->currentPage(), 2);
    const qint64 lastSeen = newest();

    // 30 more: page 1 of the refresh holds 20, the gap fill must ask page 2
    // again (not 3) and merge it below them.
    post(30);
    screen->refreshTweet();
    ASSERT_TRUE(settle(*screen));

    const QList<qint64> ids = idsOf(screen->receivedStatuses());
    EXPECT_TRUE(strictlyNewestFirst(ids));
    const QList<qint64> fresh = posted.mid(posted.size() - 30);
    for (qint64 id : fresh)
        EXPECT_TRUE(ids.contains(id)) << "missing new entry " << id;
    // 30 new entries come before the last one seen, so it sits at index 30.
    EXPECT_EQ(ids.indexOf(lastSeen), 30);
    // The gap fill asked for page two again, so the counter is still 2.
    EXPECT_EQ(screen->currentPage(), 2);
    EXPECT_EQ(badge(*screen), QStringLiteral("30"));
    EXPECT_EQ(storedSinceId(), QString::number(newest()));
}

TEST_F(HomeTimelineTest, LoadMoreAppendsOlderEntriesAndChangesNoCount)
{
    post(45);
    ASSERT_TRUE(load(*screen));
    const QList<qint64> firstPage = idsOf(screen->receivedStatuses());
    const QString since = storedSinceId();
    const int offset = screen->myView()->contentOffset().y();

    // Section 2, row 0 is the load-more row; selecting it asks for the next older page.
    screen->didSelectRowAtIndexPath(screen->myView(), IndexPath{2, 0});
    ASSERT_TRUE(settle(*screen));
    const QList<qint64> ids = idsOf(screen->receivedStatuses());
    // 45 posted: page one shows posted[44] down to posted[25], the next page adds posted[24] down
    // to posted[5].
    ASSERT_EQ(ids.size(), 40);
    EXPECT_EQ(ids.mid(0, 20), firstPage);
    EXPECT_TRUE(strictlyNewestFirst(ids));
    EXPECT_EQ(ids.last(), posted.at(5));
    EXPECT_TRUE(badge(*screen).isEmpty());
    // Loading older entries leaves the since-id, the badge and the scroll position as they were.
    EXPECT_EQ(storedSinceId(), since);
    EXPECT_EQ(screen->myView()->contentOffset().y(), offset);
    EXPECT_TRUE(screen->loadingMore());
}

TEST_F(HomeTimelineTest, AReplyStartingAtTheSinceIdIsDroppedAndTheIndicatorHidden)
{
    post(5);
    ASSERT_TRUE(load(*screen));
    const QVariantList before = screen->receivedStatuses();
    QFile::remove(cachePath());
    screen->setLoadingMore(true);
    NetworkActivityIndicator::shared().setVisible(true);

    // The reply goes in directly, without the network; its first id equals the stored since-id.
    const QVariantList reply{
        QVariantMap{{QStringLiteral("id"), newest()}, {QStringLiteral("text"), QStringLiteral("again")}},
        QVariantMap{{QStringLiteral("id"), newest() - 100}}};
    screen->statusesReceived(reply, QStringLiteral("any"));
    EXPECT_EQ(screen->receivedStatuses(), before);
    // The cache removed above stays absent: the dropped reply wrote nothing.
    EXPECT_FALSE(QFile::exists(cachePath()));
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());
}

TEST_F(HomeTimelineTest, FailedRequestsRetryWithABackOffAndNoAlert)
{
    post(3);
    SettingsStore::standard().setObject(QStringLiteral("0.05"), QStringLiteral("autoref")); // 3 s
    FaultControl::Fault fault;
    fault.status = 500;
    // The next two requests under /1/statuses/ get a 500, so only the third try succeeds.
    fault.remaining = 2;
    fault.pathPrefix = "/1/statuses/";
    sandbox.armFault(fault);

    screen->prepare();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return screen->retryPending(); }, 10000));
    EXPECT_TRUE(screen->failureLabel()->isVisible());
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    // The delay doubles after each failure, up to the refresh period: 2000 ms, then 4000 capped to
    // 3000.
    EXPECT_EQ(screen->retryDelayMs(), 2000);
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());
    // No storm: the first retry waits its second.
    ServiceClient *firstClient = screen->engine();
    // 600 ms is shorter than the first delay, so no retry has started and one armed fault is still
    // unused.
    TestEnvironment::processEventsFor(600);
    EXPECT_EQ(screen->engine(), firstClient);
    EXPECT_EQ(sandbox.faults().pending(), 1u);

    // The retry fails again and waits twice as long, capped at the refresh period.
    ASSERT_TRUE(
        TestEnvironment::waitUntil([&] { return screen->engine() != firstClient && screen->retryPending(); }, 5000));
    EXPECT_EQ(screen->retryDelayMs(), 3000);
    EXPECT_EQ(sandbox.faults().pending(), 0u);

    // The third try succeeds: the list shows and the back-off starts over.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return screen->receivedStatuses().size() == 3; }, 6000));
    EXPECT_FALSE(screen->failureLabel()->isVisible());
    // After a success the delay is back to its base of 1000 ms.
    EXPECT_EQ(screen->retryDelayMs(), 1000);
    EXPECT_FALSE(screen->retryPending());
}

TEST_F(HomeTimelineTest, ARefusedTokenStopsTheRetriesKeepsTheEntriesAndTellsTheShellOnce)
{
    // Counts the shell's sign-in-expired calls, so the test can check it is told only once.
    struct CountingShell : FakeShell
    {
        using FakeShell::FakeShell;
        void signInExpired() override { ++expired; }
        int expired = 0;
    } counting(QStringLiteral("alice"));
    post(6);
    ASSERT_TRUE(load(*screen));
    const QVariantList held = screen->receivedStatuses();

    // The next start, with a token the service no longer accepts.
    CredentialStore::shared().setTokenData(
        QStringLiteral("alice"), QStringLiteral("oauth_token=revoked&oauth_token_secret=revoked&screen_name=alice"));
    screen = newScreen();
    // The counting shell replaces the fixture's shell before prepare(), so the refusal is reported
    // to it.
    screen->setTwitterController(&counting);
    // The cached list from the first load shows before any request is made.
    ASSERT_EQ(screen->receivedStatuses(), held);
    screen->prepare();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return screen->signInExpired(); }, 10000));
    EXPECT_EQ(counting.expired, 1);
    EXPECT_FALSE(screen->retryPending());
    EXPECT_TRUE(screen->failureLabel()->isVisible());
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());
    // The shell's timer asks nothing; nothing is asked again by itself.
    ServiceClient *client = screen->engine();
    // After the refusal, an automatic refresh makes no new client and opens no connection.
    screen->autoRefresh();
    TestEnvironment::processEventsFor(1500);
    EXPECT_EQ(screen->engine(), client);
    EXPECT_EQ(client->numberOfConnections(), 0);
    EXPECT_EQ(screen->receivedStatuses(), held);
    ASSERT_TRUE(QFile::exists(cachePath()));
    // The cache still holds the list from before the refusal.
    EXPECT_EQ(*TimelineCache(cachePath()).load(), held);

    // Signed in again: the next First load goes on as usual.
    CredentialStore::shared().setTokenData(
        QStringLiteral("alice"), QString::fromStdString(sandbox.accessTokenData("alice")));
    post(1);
    // With a valid token again, a First load succeeds and the newest post comes first.
    ASSERT_TRUE(load(*screen));
    EXPECT_FALSE(screen->signInExpired());
    EXPECT_FALSE(screen->failureLabel()->isVisible());
    EXPECT_EQ(idsOf(screen->receivedStatuses()).first(), newest());
}

TEST_F(HomeTimelineTest, SwitchingAccountsLoadsTheOtherAccountUnderItsOwnKey)
{
    // Alice's own posts also show in her Home timeline.
    post(3, "alice");
    ASSERT_TRUE(load(*screen));
    const QString aliceSince = storedSinceId();
    ServiceClient *aliceClient = screen->engine();

    sandbox.createUser("carol");
    CredentialStore::shared().setTokenData(
        QStringLiteral("carol"), QString::fromStdString(sandbox.accessTokenData("carol")));
    const qint64 carols = sandbox.createStatus("carol", "only carol", ++clock);

    // What the account list does when another account is opened.
    screen->resetForAccount();
    // The reset empties the list, hides the table and marks the screen as not loaded.
    EXPECT_TRUE(screen->receivedStatuses().isEmpty());
    EXPECT_FALSE(screen->myView()->isVisible());
    EXPECT_FALSE(screen->loaded());
    // The name changes after the reset and before the load, so the new load and its key use
    // "carol".
    shell.name = QStringLiteral("carol");
    ASSERT_TRUE(load(*screen));

    EXPECT_NE(screen->engine(), aliceClient);
    EXPECT_EQ(screen->key(), QStringLiteral("homeSinceIDcarol"));
    EXPECT_EQ(idsOf(screen->receivedStatuses()), (QList<qint64>{carols}));
    EXPECT_EQ(storedSinceId(QStringLiteral("carol")), QString::number(carols));
    // Alice's since-id is left as it was under her own key.
    EXPECT_EQ(storedSinceId(QStringLiteral("alice")), aliceSince);
    EXPECT_TRUE(screen->myView()->isVisible());
    EXPECT_TRUE(screen->loaded());
}

TEST_F(HomeTimelineTest, CacheFileMissingCorruptOrTruncatedShowsNothingUntilTheReply)
{
    post(4);
    // A valid one-entry encoding; dropping its last 3 bytes gives the truncated case, and 64
    // identical bytes make the corrupt case.
    const QByteArray whole = TimelineCache::encode(QVariantList{QVariantMap{{QStringLiteral("id"), qint64(1)}}});
    const struct
    {
        const char *name;
        std::optional<QByteArray> bytes;
    } cases[]
        = {{"missing", std::nullopt}, {"corrupt", QByteArray(64, '\x5a')}, {"truncated", whole.left(whole.size() - 3)}};
    for (const auto &c : cases) {
        // Each case starts with no file; the missing case writes none.
        QFile::remove(cachePath());
        if (c.bytes) {
            QFile file(cachePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.bytes);
        }
        // A new screen reads the file as it is made; a bad file must give an empty, hidden list.
        screen = newScreen();
        EXPECT_TRUE(screen->receivedStatuses().isEmpty()) << c.name;
        EXPECT_FALSE(screen->myView()->isVisible()) << c.name;
        ASSERT_TRUE(load(*screen)) << c.name;
        // All 4 posted entries fit in one page.
        EXPECT_EQ(screen->receivedStatuses().size(), 4) << c.name;
        // The next save replaced the bad file.
        const auto cached = TimelineCache(cachePath()).load();
        ASSERT_TRUE(cached.has_value()) << c.name;
        EXPECT_EQ(cached->size(), 4) << c.name;
    }
}

TEST_F(HomeTimelineTest, LeavingTheTabClearsTheBadgeAndColoursButAPushedPageKeepsThem)
{
    TabBarController tabs;
    auto *other = new ViewController;
    // The screen, still owned by the fixture, is detached before the tabs take it; at the end the
    // tabs are emptied and it is detached again.
    screen->setParent(nullptr);
    tabs.setViewControllers({screen.get(), other});
    tabs.resize(320, 520);
    tabs.show();
    post(10);
    ASSERT_TRUE(load(*screen));
    post(3);
    screen->refreshTweet();
    ASSERT_TRUE(settle(*screen));
    ASSERT_EQ(badge(*screen), QStringLiteral("3"));

    // A pushed page: the screen disappears animated, the badge stays.
    screen->beginAppearanceTransition(false, true);
    screen->endAppearanceTransition();
    EXPECT_EQ(badge(*screen), QStringLiteral("3"));
    screen->beginAppearanceTransition(true, true);
    screen->endAppearanceTransition();

    // Moving to the other tab clears the badge and the row colour.
    tabs.setSelectedIndex(1);
    EXPECT_TRUE(badge(*screen).isEmpty());
    // The count itself stays at 3 after the badge is cleared.
    EXPECT_EQ(screen->theNumberOfNewTweets(), 3);
    EXPECT_EQ(rowColour(*screen, 0), QColor(Qt::white));
    tabs.setViewControllers({});
    screen->setParent(nullptr);
    // other was made with new and removed from the tabs above, so it is deleted here.
    delete other;
}

TEST_F(HomeTimelineTest, AnEmptyFirstReplyShowsTheNoEntriesLabel)
{
    ASSERT_TRUE(load(*screen));
    EXPECT_TRUE(screen->receivedStatuses().isEmpty());
    EXPECT_TRUE(screen->noEntriesLabel()->isVisible());
    EXPECT_FALSE(screen->myView()->isVisible());
    // With nothing posted, no since-id is stored.
    EXPECT_TRUE(storedSinceId().isEmpty());
    EXPECT_TRUE(badge(*screen).isEmpty());
}

// The other tab screens are members of the same family with their own keys,
// files, rows and requests.
TEST_F(HomeTimelineTest, TheOtherTabsLoadWithTheirOwnKeysFilesAndRows)
{
    // Only the first status names alice; the second must not show among the mentions.
    const qint64 mention = sandbox.createStatus("bob", "@alice hello", ++clock);
    sandbox.createStatus("bob", "not for alice", ++clock);
    const qint64 message = sandbox.createMessage("bob", "alice", "a word in private");
    const qint64 liked = sandbox.createStatus("bob", "worth keeping", ++clock);
    sandbox.favorite("alice", liked);

    MentionsViewController mentions;
    MessageViewController messages;
    FavoriteViewController favorites;
    // Per screen: its settings key, its cache file (empty when none is kept), its row identifier,
    // and the single id and author name expected.
    const struct
    {
        TimelineViewController *screen;
        QString key;
        QString file; // empty: none kept
        QString rowIdentifier;
        qint64 id;
        QString name;
    } cases[] = {
        {&mentions, QStringLiteral("mentionsSinceIDalice"), QStringLiteral("mentions.db"),
            QStringLiteral("MentionCell"), mention, QStringLiteral("bob")},
        {&messages, QStringLiteral("messageSinceIDalice"), QStringLiteral("message.db"), QStringLiteral("messageCell"),
            message, QStringLiteral("bob")},
        {&favorites, QStringLiteral("favoritesSinceIDalice"), QString(), QStringLiteral("favoriteCell"), liked,
            QStringLiteral("bob")},
    };
    for (const auto &c : cases) {
        c.screen->setTwitterController(&shell);
        c.screen->resize(320, 480);
        c.screen->show();
        c.screen->prepare();
        ASSERT_TRUE(TestEnvironment::waitUntil(
            [&] {
                // Loaded means an engine exists, has no open connections, and the screen is no
                // longer loading.
                return c.screen->engine() && c.screen->engine()->numberOfConnections() == 0 && !c.screen->loading();
            },
            15000))
            << c.key.toStdString();
        // Pending cache writes are flushed so the file checks below see them.
        TimelineCache::flushAll();
        EXPECT_EQ(c.screen->key(), c.key);
        EXPECT_EQ(idsOf(c.screen->receivedStatuses()), (QList<qint64>{c.id})) << c.key.toStdString();
        EXPECT_EQ(SettingsStore::standard().stringForKey(c.key), QString::number(c.id));
        // A cache path is empty exactly when no file is expected, as for favorites.
        EXPECT_EQ(c.screen->cacheFilePath().isEmpty(), c.file.isEmpty());
        if (!c.file.isEmpty()) {
            EXPECT_TRUE(QFile::exists(AppPaths::documentPath(c.file))) << c.file.toStdString();
        }
        auto *cell = qobject_cast<TimelineCell *>(c.screen->cellForRowAtIndexPath(c.screen->myView(), IndexPath{1, 0}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->reuseIdentifier(), c.rowIdentifier);
        EXPECT_EQ(cell->cellName(), c.name);
    }
    // Favorites keep no cache file.
    EXPECT_FALSE(QFile::exists(AppPaths::documentPath(QStringLiteral("favorites.db"))));
    // The out box names the recipient.
    messages.setInBox(false);
    auto *cell = qobject_cast<TimelineCell *>(messages.cellForRowAtIndexPath(messages.myView(), IndexPath{1, 0}));
    ASSERT_NE(cell, nullptr);
    // In the out box the row names the recipient as "To: alice".
    EXPECT_EQ(cell->cellName(), QStringLiteral("To: alice"));
}

// A long cached list: the first screen of it is read and laid out before the
// window is drawn, the rest once it has been; nothing done meanwhile works on
// the first part alone.
TEST_F(HomeTimelineTest, ALongCachedListShowsItsFirstScreenFirstAndTheRestOnceDrawn)
{
    QVariantList cached;
    for (int i = 0; i < 300; ++i) {
        // Ids run from 5000 down to 4701, newest first, so the cache is already in display order.
        cached.append(QVariantMap{{QStringLiteral("id"), qint64(5000 - i)},
            {QStringLiteral("text"), QStringLiteral("cached entry %1").arg(i)},
            {QStringLiteral("created_at"), qint64(1267401600 - i)},
            {QStringLiteral("user"), QVariantMap{{QStringLiteral("screen_name"), QStringLiteral("bob")}}}});
    }
    ASSERT_TRUE(TimelineCache(cachePath()).save(cached));
    // Shown, the cache read as the view is made, the window not drawn yet.
    auto undrawn = [&] {
        auto s = std::make_unique<HomeViewController>();
        s->setTwitterController(&shell);
        s->resize(320, 480);
        s->show();
        return s;
    };

    screen = undrawn();
    const qsizetype first = screen->receivedStatuses().size();
    // Only part of the list shows at first, and it is the start of the cached list.
    EXPECT_GT(first, 10);
    EXPECT_LT(first, 300);
    EXPECT_EQ(screen->receivedStatuses(), cached.mid(0, first));
    EXPECT_EQ(screen->myView()->numberOfRowsInSection(1), first);
    // Once the event loop runs, the rest of the 300 arrives within 5 s.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return screen->receivedStatuses().size() == 300; }, 5000));
    EXPECT_EQ(screen->receivedStatuses(), cached);
    EXPECT_EQ(screen->myView()->numberOfRowsInSection(1), 300);

    // A save before the window is drawn writes the whole list.
    screen = undrawn();
    ASSERT_LT(screen->receivedStatuses().size(), 300);
    // Saving before the window is drawn completes the list first, so all 300 are written.
    screen->saveStatus();
    EXPECT_EQ(screen->receivedStatuses(), cached);
    EXPECT_EQ(*TimelineCache(cachePath()).load(), cached);

    // So does a reply: its page joins the whole list.
    screen = undrawn();
    ASSERT_LT(screen->receivedStatuses().size(), 300);
    screen->feed().setAccountName(QStringLiteral("alice"));
    // The feed is prepared for alice by hand, as the screen is not loaded through the network
    // here.
    screen->feed().prepare(false);
    screen->setLoadingMore(true);
    screen->statusesReceived(QVariantList{QVariantMap{{QStringLiteral("id"), qint64(6000)},
                                 {QStringLiteral("text"), QStringLiteral("new")}}},
        QStringLiteral("refresh"));
    EXPECT_EQ(screen->receivedStatuses().size(), 301);
    // The new id 6000 comes first, with the whole cached list of 300 below it.
    EXPECT_EQ(screen->receivedStatuses().mid(1), cached);
}
