// The Mentions, Favorites and Messages members of the timeline family
// against the sandbox.

#include "TimelineTesting.h"

#include "AlertView.h"
#include "AppPaths.h"
#include "FavoriteViewController.h"
#include "HomeViewController.h"
#include "MentionsViewController.h"
#include "MessageViewController.h"
#include "NetworkActivityIndicator.h"
#include "OAuthServiceClient.h"
#include "ProfileImageFetcher.h"
#include "SandboxFixture.h"
#include "ServiceClient.h"
#include "TabBarController.h"
#include "TabBarItem.h"
#include "TableView.h"
#include "TimelineCache.h"
#include "TimelineCell.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

bool hasDuplicates(const QList<qint64> &ids)
{
    return QSet<qint64>(ids.begin(), ids.end()).size() != ids.size();
}

// A shell that remembers what a screen registered with it.
class MarkingShell : public FakeShell
{
public:
    using FakeShell::FakeShell;
    void setRegisteredController(const QString &marker) override { registered = marker; }
    QString registered;
};

} // namespace

class MembersTest : public ::testing::Test
{
protected:
    TimelineTestHome home;
    SandboxFixture sandbox{SandboxFixture::Seed::Empty};
    MarkingShell shell{QStringLiteral("alice")};
    qint64 clock = 1267401600;

    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
        AppConfig::setCurrent(sandbox.appConfig());
        sandbox.createUser("alice", "wonderland");
        sandbox.createUser("bob");
        CredentialStore::shared().setTokenData(
            QStringLiteral("alice"), QString::fromStdString(sandbox.accessTokenData("alice")));
        NetworkActivityIndicator::shared().setVisible(false);
    }
    void TearDown() override
    {
        ProfileImageFetcher::waitForAll();
        AlertView::dismissAll();
    }

    template<class Screen>
    std::unique_ptr<Screen> newScreen()
    {
        auto s = std::make_unique<Screen>();
        s->setTwitterController(&shell);
        s->resize(320, 480);
        s->show();
        TestEnvironment::processEventsFor(10);
        return s;
    }
    bool settle(TimelineViewController &s, int timeoutMs = 20000) { return settleScreen(s, timeoutMs); }
    bool load(TimelineViewController &s) { return loadScreen(s); }
    QString badge(TimelineViewController &s) { return s.tabBarItem()->badgeValue(); }

    // A message at a chosen time; ids grow with each call, times need not.
    qint64 message(const char *from, const char *to, qint64 createdAt)
    {
        MessageRow row;
        row.senderId = sandbox.userId(from);
        row.recipientId = sandbox.userId(to);
        row.text = std::string("from ") + from + " to " + to;
        row.createdAt = createdAt;
        return sandbox.store().insertMessage(row);
    }
    QString messageCache() const { return AppPaths::documentPath(QStringLiteral("message.db")); }
};

// ---- Mentions -------------------------------------------------------------

TEST_F(MembersTest, MentionsCacheIsShownAtOnceAndReplacedByTheFirstPage)
{
    QList<qint64> mentions;
    for (int i = 0; i < 5; ++i)
        mentions.append(sandbox.createStatus("bob", "@alice old " + std::to_string(i), ++clock));
    {
        auto first = newScreen<MentionsViewController>();
        ASSERT_TRUE(load(*first));
        EXPECT_EQ(first->key(), QStringLiteral("mentionsSinceIDalice"));
    }
    const QString path = AppPaths::documentPath(QStringLiteral("mentions.db"));
    ASSERT_TRUE(QFile::exists(path));
    // Not a mention: the next load must not bring it in.
    sandbox.createStatus("bob", "not a mention", ++clock);
    const qint64 fresh = sandbox.createStatus("bob", "@alice new", ++clock);

    auto screen = newScreen<MentionsViewController>();
    EXPECT_EQ(idsOf(screen->receivedStatuses()).first(), mentions.last());
    ASSERT_TRUE(load(*screen));
    const QList<qint64> ids = idsOf(screen->receivedStatuses());
    ASSERT_EQ(ids.size(), 6);
    EXPECT_EQ(ids.first(), fresh);
    EXPECT_EQ(badge(*screen), QStringLiteral("1"));
    EXPECT_EQ(idsOf(*TimelineCache(path).load()), ids);

    // Row choice names the record's shape and leaves the row selected.
    QSignalSpy chosen(screen.get(), &TimelineViewController::rowChosen);
    screen->didSelectRowAtIndexPath(screen->myView(), IndexPath{1, 0});
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(1).toString(), QStringLiteral("mention"));
}

// A tab loaded while another tab is on screen: its table gets its size only
// when it is chosen, and the reload row must still start hidden.
TEST_F(MembersTest, ATabLoadedBehindAnotherStartsWithTheReloadRowHidden)
{
    for (int i = 0; i < 20; ++i)
        sandbox.createStatus("bob", "@alice hidden " + std::to_string(i), ++clock);
    TabBarController tabs;
    auto *first = new ViewController;
    auto *mentions = new MentionsViewController;
    mentions->setTwitterController(&shell);
    tabs.setViewControllers({first, mentions});
    tabs.resize(320, 520);
    tabs.show();
    TestEnvironment::processEventsFor(20);
    ASSERT_TRUE(load(*mentions));
    tabs.setSelectedIndex(1);
    TestEnvironment::processEventsFor(50);
    EXPECT_EQ(mentions->myView()->contentOffset().y(), 50);
    // The user's own scrolling is not undone later.
    mentions->myView()->setContentOffset(QPoint(0, 0), false);
    tabs.setSelectedIndex(0);
    tabs.setSelectedIndex(1);
    TestEnvironment::processEventsFor(50);
    EXPECT_EQ(mentions->myView()->contentOffset().y(), 0);
}

// A picture of the window taken while the rows are made: the rows must
// show in it, and in every picture after it.
TEST_F(MembersTest, RowsMadeWhileTheWindowIsPicturedArePainted)
{
    for (int i = 0; i < 20; ++i)
        message("bob", "alice", clock + i);
    TabBarController tabs;
    auto *first = new ViewController;
    auto *messages = new MessageViewController;
    messages->setTwitterController(&shell);
    tabs.setViewControllers({first, messages});
    tabs.resize(320, 520);
    tabs.show();
    TestEnvironment::processEventsFor(20);
    ASSERT_TRUE(load(*messages));
    // A picture of another tab lays the hidden one out.
    tabs.grab();
    TestEnvironment::processEventsFor(1200);
    tabs.setSelectedIndex(1);
    // Black where no row painted: the Messages rows are dark grey, not black.
    auto blackRows = [&](const QImage &picture) {
        const QRect table(
            messages->myView()->viewport()->mapTo(&tabs, QPoint(0, 0)), messages->myView()->viewport()->size());
        int black = 0;
        for (int y = table.top() + 5; y < table.bottom(); y += 20) {
            if (picture.pixel(table.left() + table.width() / 2, y) == qRgb(0, 0, 0))
                ++black;
        }
        return black;
    };
    TestEnvironment::processEventsFor(50);
    EXPECT_EQ(blackRows(tabs.grab().toImage()), 0);
    TestEnvironment::processEventsFor(1200);
    EXPECT_EQ(blackRows(tabs.grab().toImage()), 0);
    for (QObject *child : messages->myView()->viewport()->children()) {
        if (auto *cell = qobject_cast<TimelineCell *>(child)) {
            EXPECT_TRUE(cell->updatesEnabled());
        }
    }
}

// ---- Favorites ------------------------------------------------------------

class FavoritesTest : public MembersTest
{
protected:
    // Favorites marked oldest first, so the newest mark comes first.
    QList<qint64> favorites;
    void markFavorites(int count)
    {
        for (int i = 0; i < count; ++i) {
            const qint64 id = sandbox.createStatus("bob", "fav " + std::to_string(favorites.size()), ++clock);
            sandbox.favorite("alice", id);
            favorites.prepend(id);
        }
    }
};

TEST_F(FavoritesTest, StartShowsPageOneCountsNothingAndMarksTheShell)
{
    markFavorites(25);
    auto screen = newScreen<FavoriteViewController>();
    EXPECT_TRUE(screen->receivedStatuses().isEmpty());
    ASSERT_TRUE(load(*screen));
    EXPECT_EQ(idsOf(screen->receivedStatuses()), favorites.mid(0, 20));
    EXPECT_EQ(shell.registered, QStringLiteral("Favorite"));
    EXPECT_EQ(screen->key(), QStringLiteral("favoritesSinceIDalice"));
    EXPECT_EQ(SettingsStore::standard().stringForKey(screen->key()), QString::number(favorites.first()));
    EXPECT_TRUE(badge(*screen).isEmpty());
    // No cache file for Favorites.
    EXPECT_TRUE(screen->cacheFilePath().isEmpty());
}

TEST_F(FavoritesTest, RefreshAfterTwoLoadMoresStartsAgainFromPageOne)
{
    markFavorites(100);
    auto screen = newScreen<FavoriteViewController>();
    ASSERT_TRUE(load(*screen));
    screen->loadMore();
    ASSERT_TRUE(settle(*screen));
    screen->loadMore();
    ASSERT_TRUE(settle(*screen));
    EXPECT_EQ(idsOf(screen->receivedStatuses()), favorites.mid(0, 60));

    // Manual and automatic refreshes alike drop the older pages.
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        if (automatic)
            screen->autoRefresh();
        else
            screen->refreshTweet();
        ASSERT_TRUE(settle(*screen));
        EXPECT_EQ(idsOf(screen->receivedStatuses()), favorites.mid(0, 20));
        EXPECT_FALSE(screen->loadingMore());
        screen->loadMore();
        ASSERT_TRUE(settle(*screen));
        // The page after the one shown: nothing skipped, nothing twice.
        EXPECT_EQ(idsOf(screen->receivedStatuses()), favorites.mid(0, 40));
    }
}

TEST_F(FavoritesTest, NewFavoriteOnAutomaticRefreshReplacesTheListAndCounts)
{
    markFavorites(30);
    auto screen = newScreen<FavoriteViewController>();
    ASSERT_TRUE(load(*screen));
    screen->loadMore();
    ASSERT_TRUE(settle(*screen));
    markFavorites(1);
    screen->autoRefresh();
    ASSERT_TRUE(settle(*screen));
    EXPECT_EQ(idsOf(screen->receivedStatuses()), favorites.mid(0, 20));
    EXPECT_EQ(badge(*screen), QStringLiteral("1"));
}

TEST_F(FavoritesTest, ALoadMorePageStartingAtTheSinceIdIsAppendedNotDropped)
{
    markFavorites(25);
    auto screen = newScreen<FavoriteViewController>();
    ASSERT_TRUE(load(*screen));
    ASSERT_EQ(screen->favoritesSinceIDNumber(), favorites.first());
    // A new favorite pushed the since-id entry down to the top of the next
    // page: that page is still appended.
    screen->setLoadingMore(true);
    const QVariantMap older{{QStringLiteral("id"), qint64(7)}, {QStringLiteral("text"), QStringLiteral("older")}};
    screen->statusesReceived(
        {QVariantMap{{QStringLiteral("id"), favorites.first()}, {QStringLiteral("text"), QStringLiteral("seen")}},
            older},
        QStringLiteral("any"));
    ASSERT_EQ(screen->receivedStatuses().size(), 21);
    EXPECT_EQ(screen->receivedStatuses().last().toMap(), older);
}

TEST_F(FavoritesTest, TheEndOfARefreshScrollsTheReloadRowAwayWithAnimation)
{
    markFavorites(25);
    auto screen = newScreen<FavoriteViewController>();
    ASSERT_TRUE(load(*screen));
    screen->myView()->setContentOffset(QPoint(0, 0), false);
    ViewController::setAnimationsEnabled(true);
    screen->refreshTweet();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return screen->engine()->numberOfConnections() == 0; }, 10000));
    // Under way, not there at once.
    EXPECT_LT(screen->myView()->contentOffset().y(), 50);
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return screen->myView()->contentOffset().y() == 50; }, 3000));
    ViewController::setAnimationsEnabled(false);
}

TEST(FavoritePicture, MakeSmallImageIs48By48AndKeepsAlphaOnlyWhenThereIsSome)
{
    QImage opaque(100, 60, QImage::Format_RGB32);
    opaque.fill(Qt::red);
    const QImage small = TimelineViewController::makeSmallImage(opaque);
    EXPECT_EQ(small.size(), QSize(48, 48));
    EXPECT_FALSE(small.hasAlphaChannel());
    EXPECT_EQ(QColor(small.pixel(24, 24)), QColor(Qt::red));

    QImage clear(10, 10, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QImage smallClear = TimelineViewController::makeSmallImage(clear);
    EXPECT_EQ(smallClear.size(), QSize(48, 48));
    EXPECT_TRUE(smallClear.hasAlphaChannel());
    EXPECT_EQ(qAlpha(smallClear.pixel(0, 0)), 0);
}

// ---- Messages -------------------------------------------------------------

class MessagesTest : public MembersTest
{
protected:
    bool loaded(MessageViewController &s) { return load(s); }
    QStringList rowNames(MessageViewController &s)
    {
        QStringList names;
        for (int row = 0; row < s.sortedArray().size(); ++row) {
            auto *cell = qobject_cast<TimelineCell *>(s.cellForRowAtIndexPath(s.myView(), IndexPath{1, row}));
            names.append(cell ? cell->cellName() : QString());
        }
        return names;
    }
    QList<qint64> times(const QVariantList &list)
    {
        QList<qint64> t;
        for (const QVariant &m : list)
            t.append(m.toMap().value(QStringLiteral("created_at")).toLongLong());
        return t;
    }
};

TEST_F(MessagesTest, OpeningShowsTheCacheThenTheNewest20And20SortedTogether)
{
    // Received and sent messages interleaved in time, 30 of each.
    for (int i = 0; i < 30; ++i) {
        message("bob", "alice", clock + 10 * i);
        message("alice", "bob", clock + 10 * i + 5);
    }
    {
        auto first = newScreen<MessageViewController>();
        ASSERT_TRUE(loaded(*first));
        ASSERT_EQ(first->receivedStatuses().size(), 40);
    }
    ASSERT_TRUE(QFile::exists(messageCache()));
    // A message whose time is older than some held ones: display order is by
    // time, not by id.
    const qint64 late = message("bob", "alice", clock + 3);

    auto screen = newScreen<MessageViewController>();
    // The first screen of the cache is read before the window is drawn, the
    // rest after it.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return screen->sortedArray().size() == 40; }, 5000));
    const QList<qint64> cachedTimes = times(screen->sortedArray());
    EXPECT_TRUE(std::is_sorted(cachedTimes.rbegin(), cachedTimes.rend()));
    ASSERT_TRUE(loaded(*screen));

    const QVariantList shown = screen->sortedArray();
    ASSERT_EQ(shown.size(), 40);
    EXPECT_FALSE(hasDuplicates(idsOf(shown)));
    const QList<qint64> shownTimes = times(shown);
    EXPECT_TRUE(std::is_sorted(shownTimes.rbegin(), shownTimes.rend()));
    EXPECT_EQ(shownTimes.first(), clock + 295);
    EXPECT_TRUE(idsOf(shown).contains(late));
    EXPECT_EQ(badge(*screen), QStringLiteral("1"));
    EXPECT_EQ(rowNames(*screen).first(), QStringLiteral("alice"));

    QSignalSpy chosen(screen.get(), &TimelineViewController::rowChosen);
    screen->didSelectRowAtIndexPath(screen->myView(), IndexPath{1, 0});
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toMap(), shown.first().toMap());
    EXPECT_EQ(chosen.at(0).at(1).toString(), QStringLiteral("message"));
}

TEST_F(MessagesTest, OutBoxLabelsRecipientsAndKeepsTheCacheUntilBackInTheInBox)
{
    message("bob", "alice", clock + 1);
    message("alice", "bob", clock + 2);
    auto screen = newScreen<MessageViewController>();
    ASSERT_TRUE(loaded(*screen));
    EXPECT_EQ(screen->inBoxButtonPicture(), QStringLiteral("message_received_push"));
    EXPECT_EQ(screen->outBoxButtonPicture(), QStringLiteral("message_sent"));
    EXPECT_EQ(rowNames(*screen), QStringList({QStringLiteral("alice"), QStringLiteral("bob")}));
    ASSERT_TRUE(QFile::remove(messageCache()));

    screen->moveToOutBox();
    EXPECT_TRUE(screen->loadingView()->isVisible());
    ASSERT_TRUE(settle(*screen));
    EXPECT_FALSE(screen->loadingView()->isVisible());
    EXPECT_EQ(screen->inBoxButtonPicture(), QStringLiteral("message_received"));
    EXPECT_EQ(screen->outBoxButtonPicture(), QStringLiteral("message_push"));
    // Every row names the recipient, received messages too.
    EXPECT_EQ(rowNames(*screen), QStringList({QStringLiteral("To: bob"), QStringLiteral("To: alice")}));
    EXPECT_FALSE(QFile::exists(messageCache()));
    screen->saveStatus();
    EXPECT_FALSE(QFile::exists(messageCache()));

    screen->moveToInBox();
    ASSERT_TRUE(settle(*screen));
    EXPECT_EQ(rowNames(*screen), QStringList({QStringLiteral("alice"), QStringLiteral("bob")}));
    ASSERT_TRUE(QFile::exists(messageCache()));
    EXPECT_EQ(TimelineCache(messageCache()).load()->size(), 2);
}

TEST_F(MessagesTest, AutomaticRefreshesCountNewReceivedMessagesAndNeverRepeatOne)
{
    for (int i = 0; i < 5; ++i) {
        message("bob", "alice", clock + 2 * i);
        message("alice", "bob", clock + 2 * i + 1);
    }
    auto screen = newScreen<MessageViewController>();
    ASSERT_TRUE(loaded(*screen));
    EXPECT_TRUE(badge(*screen).isEmpty());

    // Nothing new, several times over.
    for (int i = 0; i < 3; ++i) {
        screen->autoRefresh();
        ASSERT_TRUE(settle(*screen));
    }
    EXPECT_EQ(screen->sortedArray().size(), 10);
    EXPECT_TRUE(badge(*screen).isEmpty());

    // One received and one sent: the badge counts only the received one.
    const qint64 received = message("bob", "alice", clock + 100);
    message("alice", "bob", clock + 101);
    screen->autoRefresh();
    ASSERT_TRUE(settle(*screen));
    EXPECT_EQ(badge(*screen), QStringLiteral("1"));
    screen->autoRefresh();
    ASSERT_TRUE(settle(*screen));
    const QList<qint64> ids = idsOf(screen->sortedArray());
    EXPECT_EQ(ids.size(), 12);
    EXPECT_FALSE(hasDuplicates(ids));
    EXPECT_TRUE(ids.contains(received));
}

TEST_F(MessagesTest, OnlyReceivedMessagesNewerThanTheSinceIdTakeTheNewColour)
{
    for (int i = 0; i < 4; ++i) {
        message("bob", "alice", clock + 10 * i);
        message("alice", "bob", clock + 10 * i + 5);
    }
    auto screen = newScreen<MessageViewController>();
    ASSERT_TRUE(loaded(*screen));
    // Two received and two sent, interleaved in time with each other; one
    // received message is dated before messages already held.
    QSet<qint64> fresh;
    fresh.insert(message("bob", "alice", clock + 100));
    message("alice", "bob", clock + 101);
    fresh.insert(message("bob", "alice", clock + 12));
    message("alice", "bob", clock + 103);
    screen->autoRefresh();
    ASSERT_TRUE(settle(*screen));
    ASSERT_EQ(badge(*screen), QStringLiteral("2"));

    const QVariantList shown = screen->sortedArray();
    ASSERT_EQ(shown.size(), 12);
    for (int row = 0; row < shown.size(); ++row) {
        auto *cell = qobject_cast<TimelineCell *>(screen->cellForRowAtIndexPath(screen->myView(), IndexPath{1, row}));
        ASSERT_NE(cell, nullptr);
        const qint64 id = TimelineViewController::entryId(shown.at(row));
        EXPECT_EQ(cell->textColour(), fresh.contains(id) ? QColor(Qt::yellow) : QColor(Qt::white)) << "row " << row;
    }
}

TEST_F(MessagesTest, LoadMoreAsksBothListsForOlderMessagesAndMergesThemAtTheBottom)
{
    for (int i = 0; i < 30; ++i) {
        message("bob", "alice", clock + 10 * i);
        message("alice", "bob", clock + 10 * i + 5);
    }
    auto screen = newScreen<MessageViewController>();
    ASSERT_TRUE(loaded(*screen));
    const QVariantList before = screen->sortedArray();
    ASSERT_EQ(before.size(), 40);

    screen->loadMore();
    ASSERT_TRUE(settle(*screen));
    const QVariantList after = screen->sortedArray();
    ASSERT_EQ(after.size(), 60);
    EXPECT_EQ(after.mid(0, 40), before);
    EXPECT_FALSE(hasDuplicates(idsOf(after)));
    EXPECT_EQ(times(after).last(), clock);
    EXPECT_TRUE(badge(*screen).isEmpty());
}

// ---- Gap fill ends when the service runs out ----------------------------

namespace {

// Counts the requests the clients send to one path, by reply.
class RequestCounter
{
public:
    RequestCounter()
    {
        m_connection = QObject::connect(ServiceClient::network(), &QNetworkAccessManager::finished,
            [this](QNetworkReply *reply) { ++m_count[reply->url().path()]; });
    }
    ~RequestCounter() { QObject::disconnect(m_connection); }
    int count(const QString &path) const { return m_count.value(path); }
    int total() const
    {
        int sum = 0;
        for (int n : m_count)
            sum += n;
        return sum;
    }

private:
    QMetaObject::Connection m_connection;
    QHash<QString, int> m_count;
};

} // namespace

// A since id older than everything the service holds: every page is new,
// and the pages run out long before 200 entries. The load must end with
// the short page, count every entry once and move the since id on.
TEST_F(MembersTest, GapFillEndsWithTheShortPageOfEveryMember)
{
    MentionsViewController mentions;
    MessageViewController messages;
    FavoriteViewController favorites;
    HomeViewController homeScreen;
    sandbox.follow("alice", "bob");
    QList<qint64> mentionIds, favoriteIds, homeIds;
    for (int i = 0; i < 25; ++i) {
        const qint64 id = sandbox.createStatus("bob", "@alice number " + std::to_string(i), ++clock);
        mentionIds.append(id);
        homeIds.append(id);
        sandbox.favorite("alice", id);
        favoriteIds.prepend(id);
        message("bob", "alice", ++clock);
    }
    // The sent messages are the oldest held ones: the gap is decided by the
    // received messages, which are the ones asked for.
    qint64 lastSent = 0;
    for (int i = 0; i < 3; ++i)
        lastSent = message("alice", "bob", ++clock);
    const struct
    {
        TimelineViewController *screen;
        const char *key;
        qint64 sinceId; // where the since id ends: the held list's first entry
        QString path; // the path the gap fill asks
    } cases[] = {
        {&homeScreen, "homeSinceIDalice", homeIds.last(), QStringLiteral("/1/statuses/friends_timeline.json")},
        {&mentions, "mentionsSinceIDalice", mentionIds.last(), QStringLiteral("/1/statuses/mentions.json")},
        {&messages, "messageSinceIDalice", lastSent, QStringLiteral("/1/direct_messages.json")},
        {&favorites, "favoritesSinceIDalice", favoriteIds.first(), QStringLiteral("/1/favorites.json")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        SettingsStore::standard().setObject(QStringLiteral("1"), QString::fromLatin1(c.key));
        RequestCounter requests;
        c.screen->setTwitterController(&shell);
        c.screen->resize(320, 480);
        c.screen->show();
        c.screen->prepare();
        EXPECT_TRUE(settle(*c.screen, 8000));
        TestEnvironment::processEventsFor(300);
        // Page 1 and the short page 2 (Messages also asks the sent page 1).
        EXPECT_EQ(requests.count(c.path), 2);
        EXPECT_LE(requests.total(), 3);
        EXPECT_EQ(SettingsStore::standard().stringForKey(QString::fromLatin1(c.key)), QString::number(c.sinceId));
        EXPECT_EQ(badge(*c.screen), QStringLiteral("25"));
        EXPECT_EQ(c.screen->theNumberOfNewTweets(), 25);
        EXPECT_FALSE(c.screen->loading());

        // The same on a refresh, which merges its pages.
        SettingsStore::standard().setObject(QStringLiteral("1"), QString::fromLatin1(c.key));
        RequestCounter refreshRequests;
        c.screen->autoRefresh();
        EXPECT_TRUE(settle(*c.screen, 8000));
        TestEnvironment::processEventsFor(300);
        EXPECT_LE(refreshRequests.total(), 3);
        EXPECT_EQ(SettingsStore::standard().stringForKey(QString::fromLatin1(c.key)), QString::number(c.sinceId));
        EXPECT_EQ(c.screen->theNumberOfNewTweets(), 25);
        c.screen->hide();
    }
}
