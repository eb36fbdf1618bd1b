// Search, trends, the public timeline, a user's and a list's tweets, and
// friends and followers against the sandbox.

#include "TimelineTesting.h"

#include "AlertView.h"
#include "FollowersViewController.h"
#include "FriendsViewController.h"
#include "ListViewController.h"
#include "LoadingView.h"
#include "MultiViewController.h"
#include "NavigationController.h"
#include "NetworkActivityIndicator.h"
#include "ProfileImageFetcher.h"
#include "PublicViewController.h"
#include "SandboxFixture.h"
#include "SearchViewController.h"
#include "ServiceClient.h"
#include "TableView.h"
#include "TimelineCell.h"
#include "TrendViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The addresses the clients asked, in order.
class RequestLog
{
public:
    // The lambda runs when each reply finishes, so `urls` lists addresses in the order replies
    // finished, across every client that uses the shared network manager.
    RequestLog()
    {
        m_connection = QObject::connect(ServiceClient::network(), &QNetworkAccessManager::finished,
            [this](QNetworkReply *reply) { urls.append(reply->url()); });
    }
    // Disconnecting here stops the lambda, which captures `this`, from writing into a destroyed
    // log when later replies finish.
    ~RequestLog() { QObject::disconnect(m_connection); }
    QList<QUrl> urls;

private:
    QMetaObject::Connection m_connection;
};

// A set drops repeated ids, so the sizes match only when every id is distinct. An empty list
// counts as having no duplicates.
bool noDuplicates(const QList<qint64> &ids)
{
    return QSet<qint64>(ids.begin(), ids.end()).size() == ids.size();
}

// Returns an empty string when the key is absent. The user timeline test relies on this to show
// that no `page` parameter was sent.
QString query(const QUrl &url, const char *key)
{
    return QUrlQuery(url).queryItemValue(QString::fromLatin1(key));
}

} // namespace

// Each test gets a fresh home and an empty sandbox. `clock` is pre-incremented for each status, so
// statuses made later always carry a strictly larger time.
class MoreTimelinesTest : public ::testing::Test
{
protected:
    TimelineTestHome home;
    SandboxFixture sandbox{SandboxFixture::Seed::Empty};
    qint64 clock = 1267401600;

    // The test stops at once, with the sandbox's error, if the sandbox is not running. Alice's
    // name and token are stored so the screens act as her. The activity indicator is hidden so
    // later checks that it is hidden only reflect this test's own requests.
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
        AppConfig::setCurrent(sandbox.appConfig());
        sandbox.createUser("alice", "wonderland");
        sandbox.createUser("bob");
        SettingsStore::standard().setObject(QStringLiteral("alice"), QStringLiteral("id"));
        CredentialStore::shared().setTokenData(
            QStringLiteral("alice"), QString::fromStdString(sandbox.accessTokenData("alice")));
        NetworkActivityIndicator::shared().setVisible(false);
    }
    // Waits for image fetches and closes alerts, so that neither carries over into the next test's
    // checks.
    void TearDown() override
    {
        ProfileImageFetcher::waitForAll();
        AlertView::dismissAll();
    }
    template<class Screen>
    void show(Screen &s)
    {
        s.resize(320, 480);
        s.show();
    }
    // Tests assert on this result, so a screen that never settles ends the test instead of letting
    // it check a half-loaded list.
    bool settle(TimelineViewController &s) { return settleScreen(s); }
    // Prepending makes the list newest first. For example, post(3, "bob", "x") creates "x 0", "x
    // 1" and "x 2" in that order and returns their ids as [id of "x 2", id of "x 1", id of "x 0"].
    QList<qint64> post(int count, const char *author, const std::string &text)
    {
        QList<qint64> ids;
        for (int i = 0; i < count; ++i)
            ids.prepend(sandbox.createStatus(author, text + " " + std::to_string(i), ++clock));
        return ids; // newest first
    }
};

TEST_F(MoreTimelinesTest, SearchAsksPageOneOfAHundredAppendsLaterPagesAndANewQueryReplaces)
{
    // 130 tagged statuses against a page size of 100: page 1 should hold the newest 100 and page 2
    // the remaining 30. The three "coffee" statuses must not match "#tea".
    const QList<qint64> tagged = post(130, "bob", "#tea time");
    post(3, "bob", "coffee");
    SearchViewController search;
    show(search);
    RequestLog log;
    search.loadHashTag(QStringLiteral("#tea"));
    ASSERT_TRUE(settle(search));
    ASSERT_FALSE(log.urls.isEmpty());
    EXPECT_EQ(log.urls.last().path(), QStringLiteral("/search.json"));
    EXPECT_EQ(query(log.urls.last(), "q"), QStringLiteral("#tea"));
    EXPECT_EQ(query(log.urls.last(), "page"), QStringLiteral("1"));
    EXPECT_EQ(query(log.urls.last(), "rpp"), QStringLiteral("100"));
    // The outer record of the reply is not a row.
    EXPECT_EQ(idsOf(search.receivedStatuses()), tagged.mid(0, 100));
    EXPECT_EQ(search.numberOfSectionsInTableView(search.myView()), 3);

    // Page 2 is appended after page 1, so together they give all 130 in newest-first order.
    search.loadMore();
    ASSERT_TRUE(settle(search));
    EXPECT_EQ(query(log.urls.last(), "page"), QStringLiteral("2"));
    EXPECT_EQ(idsOf(search.receivedStatuses()), tagged);
    // A reload after that shows no result twice.
    search.refreshTweet();
    ASSERT_TRUE(settle(search));
    EXPECT_EQ(idsOf(search.receivedStatuses()), tagged);

    // A new query replaces the list rather than appending to it: 3 rows, not 133.
    search.loadHashTag(QStringLiteral("coffee"));
    ASSERT_TRUE(settle(search));
    EXPECT_EQ(search.receivedStatuses().size(), 3);
    // Rows live in section 1, so the first result is at IndexPath{1, 0}.
    auto *cell = qobject_cast<TimelineCell *>(search.cellForRowAtIndexPath(search.myView(), IndexPath{1, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->cellName(), QStringLiteral("bob"));
    EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("searchCell2"));
}

TEST_F(MoreTimelinesTest, TrendsShowOnlyTrendsAndOneOpensTheSearchOfItsQuery)
{
    // Five "#sunshine" statuses against two "#rain" ones: the test expects exactly these two
    // trends, with "#sunshine" listed first.
    post(5, "bob", "#sunshine again");
    post(2, "bob", "#rain again");
    // The trends screen is placed inside a navigation controller so that selecting a trend can put
    // a search screen on top of it.
    auto *trends = new TrendViewController;
    NavigationController nav(trends);
    nav.resize(320, 520);
    nav.show();
    trends->prepare();
    ASSERT_TRUE(settle(*trends));
    const QVariantList shown = trends->receivedStatuses();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("#sunshine"));

    // Choosing the first trend opens a search whose bar holds that trend's "query" value, and it
    // finds the five "#sunshine" statuses.
    trends->didSelectRowAtIndexPath(trends->myView(), IndexPath{1, 0});
    auto *search = qobject_cast<SearchViewController *>(nav.topViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->searchBar()->text(), shown.at(0).toMap().value(QStringLiteral("query")).toString());
    ASSERT_TRUE(settle(*search));
    EXPECT_EQ(search->receivedStatuses().size(), 5);
}

TEST_F(MoreTimelinesTest, TrendFailuresAlertButAServiceWithoutTrendsIsSaidOnceInTheWindow)
{
    TrendViewController trends;
    show(trends);
    // A 501 reply is armed for the next two requests under "/trends", so both prepare() and
    // refreshTweet() meet it. The expected result is a label, not an alert, and no retry.
    FaultControl::Fault fault;
    fault.status = 501;
    fault.remaining = 2;
    fault.pathPrefix = "/trends";
    sandbox.armFault(fault);
    trends.prepare();
    ASSERT_TRUE(settle(trends));
    trends.refreshTweet();
    ASSERT_TRUE(settle(trends));
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    EXPECT_TRUE(trends.failureLabel()->isVisible());
    EXPECT_EQ(trends.failureLabel()->text(), QStringLiteral("This service offers no trends."));
    EXPECT_FALSE(trends.retryPending());
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());

    // The same fault is re-armed as a 500 for one request. This time the failure is reported by a
    // single "Request Failed" alert, still with no retry scheduled.
    fault.status = 500;
    fault.remaining = 1;
    sandbox.armFault(fault);
    trends.refreshTweet();
    ASSERT_TRUE(settle(trends));
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(AlertView::visibleAlerts().first().title, QStringLiteral("Request Failed"));
    EXPECT_FALSE(trends.retryPending());
}

TEST_F(MoreTimelinesTest, PublicAndUserTimelinesLoadOlderEntriesByMaximumId)
{
    const QList<qint64> ids = post(45, "bob", "hello");
    PublicViewController publicScreen;
    show(publicScreen);
    // Before any load the screen reports no sections, even when passed a null table view.
    EXPECT_EQ(publicScreen.numberOfSectionsInTableView(nullptr), 0);
    RequestLog log;
    publicScreen.prepare(PublicViewController::kPublicTimeline);
    ASSERT_TRUE(settle(publicScreen));
    const int first = int(publicScreen.receivedStatuses().size());
    ASSERT_GT(first, 0);
    publicScreen.loadMore();
    ASSERT_TRUE(settle(publicScreen));
    // Load-more asks below the oldest entry shown: max_id is that entry's id minus one.
    EXPECT_EQ(
        query(log.urls.last(), "max_id"), QString::number(idsOf(publicScreen.receivedStatuses()).at(first - 1) - 1));
    EXPECT_GT(publicScreen.receivedStatuses().size(), first);
    EXPECT_TRUE(noDuplicates(idsOf(publicScreen.receivedStatuses())));
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());

    MultiViewController user;
    show(user);
    user.setUsername(QStringLiteral("bob"));
    user.prepare(MultiViewController::Tweets);
    ASSERT_TRUE(settle(user));
    EXPECT_EQ(log.urls.last().path(), QStringLiteral("/1/statuses/user_timeline/bob.json"));
    // With 45 statuses, the first page holds the newest 20.
    EXPECT_EQ(idsOf(user.receivedStatuses()), ids.mid(0, 20));
    user.loadMore();
    ASSERT_TRUE(settle(user));
    // ids.at(19) is the oldest entry of the first page, so max_id is that id minus one. Paging
    // uses max_id alone, with no page number. Two pages then give the newest 40.
    EXPECT_EQ(query(log.urls.last(), "max_id"), QString::number(ids.at(19) - 1));
    EXPECT_TRUE(query(log.urls.last(), "page").isEmpty());
    EXPECT_EQ(idsOf(user.receivedStatuses()), ids.mid(0, 40));
    // A refresh with something new puts it on top, nothing twice.
    const QList<qint64> fresh = post(2, "bob", "later");
    user.refreshTweet();
    ASSERT_TRUE(settle(user));
    // The refresh asks with since_id set to the newest id shown. The two fresh ids land on top, in
    // order, above the previous newest, and nothing appears twice.
    EXPECT_EQ(query(log.urls.last(), "since_id"), QString::number(ids.first()));
    EXPECT_EQ(idsOf(user.receivedStatuses()).mid(0, 3), (QList<qint64>{fresh.at(0), fresh.at(1), ids.first()}));
    EXPECT_TRUE(noDuplicates(idsOf(user.receivedStatuses())));
}

TEST_F(MoreTimelinesTest, AListRefreshAfterALoadMoreShowsNoEntryTwiceAndTextlessEntriesOpenNothing)
{
    // Alice's list holds bob, and the screen is given the list id and the owner's name. It loads
    // on show with no prepare() call, starting with the newest 20 of bob's 30 statuses.
    const qint64 list = sandbox.createList("alice", "friends");
    sandbox.store().addListMember(list, sandbox.userId("bob"));
    const QList<qint64> ids = post(30, "bob", "listed");
    ListViewController screen;
    screen.setListName(QString::number(list));
    screen.setIdName(QStringLiteral("alice"));
    show(screen);
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(idsOf(screen.receivedStatuses()), ids.mid(0, 20));
    screen.loadMore();
    ASSERT_TRUE(settle(screen));
    // After one loadMore the screen counts two pages. The refresh that follows must still give
    // exactly the 30 ids, with none repeated.
    EXPECT_EQ(screen.currentCount(), 2);
    screen.refreshTweet();
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(idsOf(screen.receivedStatuses()), ids);

    // A row without text is 61 high and opens nothing.
    screen.setReceivedStatuses({QVariantMap{{QStringLiteral("id"), qint64(1)},
        {QStringLiteral("user"), QVariantMap{{QStringLiteral("screen_name"), QStringLiteral("bob")}}}}});
    EXPECT_EQ(screen.heightForRowAtIndexPath(screen.myView(), IndexPath{1, 0}), 61);
    QSignalSpy chosen(&screen, &TimelineViewController::rowChosen);
    screen.didSelectRowAtIndexPath(screen.myView(), IndexPath{1, 0});
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(MoreTimelinesTest, FollowersOf110PeoplePageByCursorToTheEndWithNoneTwiceOrSkipped)
{
    QSet<QString> followers;
    // 110 readers follow bob. Only the even-numbered ones post, so 55 followers carry a latest
    // status and 55 do not.
    for (int i = 0; i < 110; ++i) {
        const std::string name = "reader" + std::to_string(i);
        sandbox.createUser(name);
        sandbox.follow(name, "bob");
        followers.insert(QString::fromStdString(name));
        if (i % 2 == 0)
            sandbox.createStatus(name, "a word from " + name, ++clock);
    }
    // bob follows only alice: the friends listing is another list.
    sandbox.follow("bob", "alice");
    // The "friends" setting names bob, so both the followers and the friends screens list bob's
    // people.
    SettingsStore::standard().setObject(QStringLiteral("bob"), QStringLiteral("friends"));
    RequestLog log;
    FollowersViewController screen;
    show(screen);
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(log.urls.last().path(), QStringLiteral("/1/statuses/followers/bob.json"));
    // The first page is asked with cursor -1 and returns 100 people plus a non-zero cursor for the
    // next page.
    EXPECT_EQ(query(log.urls.last(), "cursor"), QStringLiteral("-1"));
    ASSERT_EQ(screen.receivedStatuses().size(), 100);
    EXPECT_NE(screen.nextCursor(), 0);
    screen.loadMore();
    ASSERT_TRUE(settle(screen));
    // The second page is asked with the cursor from the first reply. After it, the cursor is 0,
    // which the screen treats as the end: all 110 are shown, each once.
    EXPECT_NE(query(log.urls.last(), "cursor"), QStringLiteral("-1"));
    EXPECT_EQ(screen.nextCursor(), 0);
    QSet<QString> shown;
    for (const QVariant &user : screen.receivedStatuses())
        shown.insert(user.toMap().value(QStringLiteral("screen_name")).toString());
    EXPECT_EQ(screen.receivedStatuses().size(), 110);
    EXPECT_EQ(shown, followers);
    // At the end: nothing more is asked.
    const qsizetype asked = log.urls.size();
    // Load-more at the end must send nothing. Waiting 200 ms gives any stray request time to
    // finish and show up in the log.
    screen.loadMore();
    TestEnvironment::processEventsFor(200);
    EXPECT_EQ(log.urls.size(), asked);
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());

    // A person without a latest tweet: 61 high, opens nothing; one with a
    // tweet opens it with the tag "friends".
    int without = -1, with = -1;
    // Records the last row index with a "status" and the last one without.
    for (int i = 0; i < screen.receivedStatuses().size(); ++i) {
        const bool hasStatus = screen.receivedStatuses().at(i).toMap().contains(QStringLiteral("status"));
        (hasStatus ? with : without) = i;
    }
    ASSERT_GE(without, 0);
    ASSERT_GE(with, 0);
    EXPECT_EQ(screen.heightForRowAtIndexPath(screen.myView(), IndexPath{1, without}), 61);
    QSignalSpy chosen(&screen, &TimelineViewController::rowChosen);
    screen.didSelectRowAtIndexPath(screen.myView(), IndexPath{1, without});
    EXPECT_TRUE(chosen.isEmpty());
    screen.didSelectRowAtIndexPath(screen.myView(), IndexPath{1, with});
    ASSERT_EQ(chosen.size(), 1);
    // The second argument of the rowChosen signal carries the tag "friends".
    EXPECT_EQ(chosen.at(0).at(1).toString(), QStringLiteral("friends"));

    // Bob follows only alice, so the friends list has one row and ends at cursor 0.
    FriendsViewController friends;
    show(friends);
    ASSERT_TRUE(settle(friends));
    EXPECT_EQ(log.urls.last().path(), QStringLiteral("/1/statuses/friends/bob.json"));
    ASSERT_EQ(friends.receivedStatuses().size(), 1);
    EXPECT_EQ(friends.nextCursor(), 0);
}

TEST_F(MoreTimelinesTest, FriendsRetryOnceAndSayASecondFailureInARow)
{
    // Two 500 replies are armed for friends requests: the first failure is retried, and the retry
    // meets the second. The wait allows up to 10000 ms for the retry delay before the alert shows.
    SettingsStore::standard().setObject(QStringLiteral("bob"), QStringLiteral("friends"));
    FaultControl::Fault fault;
    fault.status = 500;
    fault.remaining = 2;
    fault.pathPrefix = "/1/statuses/friends";
    sandbox.armFault(fault);
    FriendsViewController screen;
    show(screen);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !AlertView::visibleAlerts().isEmpty(); }, 10000));
    EXPECT_EQ(AlertView::visibleAlerts().first().title, QStringLiteral("Secure Connection Request Failed"));
    // Both armed faults were used up, so exactly two requests reached the sandbox. Afterwards no
    // retry is pending, loading has stopped, and the loading cover is absent or hidden.
    EXPECT_EQ(sandbox.faults().pending(), 0u);
    EXPECT_FALSE(screen.retryPending());
    EXPECT_FALSE(screen.loading());
    EXPECT_FALSE(screen.loadingCover() && screen.loadingCover()->isVisible());
}
