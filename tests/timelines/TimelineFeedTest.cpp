// The feed's rules with canned pages and no window: the requests it asks
// for, how the list changes, the count, the badge and the since id.

#include "TimelineTesting.h"

#include "ServiceClient.h"
#include "TimelineFeed.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The text is derived from the id, so entries with equal ids compare equal.
QVariantMap entry(qint64 id)
{
    return QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("text"), QStringLiteral("entry %1").arg(id)}};
}

// Ids from `newest` down, `count` of them.
QVariantList page(qint64 newest, int count)
{
    // For example, page(1000, 3) gives ids 1000, 999 and 998.
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(entry(newest - i));
    return list;
}

// A member that asks nothing of the network: it records what the feed asks
// for and names each request.
class RecordingSource : public TimelineFeedSource
{
public:
    // Returns `policy`. Tests clear it to run the feed with no since-id counting.
    std::optional<Counting> counting() const override { return policy; }
    ServiceClient *makeClient(TimelineFeed &feed) override { return new ServiceClient(&feed, &feed); }
    void requestFirstLoad(ServiceClient &) override { asked.append(QStringLiteral("first")); }
    void requestRefresh(ServiceClient &, qint64 sinceId) override
    {
        asked.append(QStringLiteral("refresh since %1").arg(sinceId));
    }
    // The returned tag "gap-N" is the one the tests pass back to handleReply() to answer that gap
    // request.
    QString requestGapFill(ServiceClient &, int page) override
    {
        asked.append(QStringLiteral("gap %1").arg(page));
        return QStringLiteral("gap-%1").arg(page);
    }
    void requestLoadMore(ServiceClient &, qint64 maxId) override
    {
        asked.append(QStringLiteral("more below %1").arg(maxId));
    }

    // The key "testSinceID" joined with the account name gives "testSinceIDalice", the settings
    // key the fixture reads and writes.
    std::optional<Counting> policy = Counting{QStringLiteral("testSinceID"), QString()};
    QStringList asked;
};

} // namespace

class TimelineFeedTest : public ::testing::Test
{
protected:
    TimelineTestHome home;
    RecordingSource source;
    // `source` is declared before `feed`, so it is constructed before the feed that is given it.
    TimelineFeed feed{source};

    void SetUp() override { feed.setAccountName(QStringLiteral("alice")); }
    void storeSinceId(qint64 id)
    {
        SettingsStore::standard().setObject(QString::number(id), QStringLiteral("testSinceIDalice"));
    }
    QString storedSinceId() const { return SettingsStore::standard().stringForKey(QStringLiteral("testSinceIDalice")); }
};

TEST_F(TimelineFeedTest, GapFillAsksPageAfterPageAndEndsWithTheShortOne)
{
    // A stored since id of 1 lies far below the first page. Twenty entries from 1000 do not reach
    // it, so the feed asks for gap page 2 and the badge reads 20.
    storeSinceId(1);
    feed.prepare();
    ASSERT_EQ(source.asked, QStringList{QStringLiteral("first")});
    feed.handleReply(page(1000, 20), QStringLiteral("first"));
    EXPECT_EQ(source.asked.last(), QStringLiteral("gap 2"));
    EXPECT_EQ(feed.badge(), QStringLiteral("20"));
    // A second page of the same load while the gap page is under way asks
    // nothing more.
    feed.handleReply(page(1000, 20), QStringLiteral("other"));
    EXPECT_EQ(source.asked.size(), 2);

    // A gap page of 5, shorter than 20, ends the loop. That gives 25 entries, a badge of 25, and a
    // stored since id of 1000, the newest.
    feed.handleReply(page(980, 5), QStringLiteral("gap-2"));
    EXPECT_EQ(source.asked.size(), 2);
    EXPECT_EQ(feed.entries().size(), 25);
    EXPECT_EQ(feed.badge(), QStringLiteral("25"));
    EXPECT_EQ(storedSinceId(), QStringLiteral("1000"));
    EXPECT_FALSE(feed.loading());
    // An empty page ends it just as well.
    storeSinceId(1);
    feed.refresh(false);
    feed.handleReply(page(1010, 20), QStringLiteral("refresh"));
    ASSERT_EQ(source.asked.last(), QStringLiteral("gap 2"));
    // An empty reply to "gap-2" also ends the loop: no page 3 is asked, and the since id becomes
    // 1010.
    feed.handleReply({}, QStringLiteral("gap-2"));
    EXPECT_EQ(storedSinceId(), QStringLiteral("1010"));
    EXPECT_EQ(source.asked.last(), QStringLiteral("gap 2"));
}

TEST_F(TimelineFeedTest, PastTheLimitTheBadgeReads200PlusAndTheNextPageEndsTheLoop)
{
    storeSinceId(1);
    feed.prepare();
    qint64 newest = 5000;
    feed.handleReply(page(newest, 20), QStringLiteral("first"));
    // Pages 2 to 10 run from 4980 down to 4801, so together with the first page there are 200
    // entries. At that count the badge reads "200+", and gap page 11 has already been asked.
    for (int p = 2; p <= 10; ++p)
        feed.handleReply(page(newest - 20 * (p - 1), 20), QStringLiteral("gap-%1").arg(p));
    EXPECT_EQ(feed.badge(), QStringLiteral("200+"));
    EXPECT_EQ(storedSinceId(), QStringLiteral("5000"));
    EXPECT_EQ(source.asked.last(), QStringLiteral("gap 11"));
    // The reply to page 11 asks for no page 12, and the list holds 220 entries.
    feed.handleReply(page(newest - 200, 20), QStringLiteral("gap-11"));
    EXPECT_EQ(source.asked.last(), QStringLiteral("gap 11"));
    EXPECT_EQ(feed.entries().size(), 220);
}

TEST_F(TimelineFeedTest, MergesTellWhereTheNewEntriesWentIn)
{
    // With no stored since id, the first load asks for no gap. The since id becomes 100, the
    // newest entry.
    feed.prepare();
    feed.handleReply(page(100, 20), QStringLiteral("first"));
    EXPECT_EQ(storedSinceId(), QStringLiteral("100"));
    QSignalSpy changes(&feed, &TimelineFeed::entriesChanged);

    feed.refresh(false);
    EXPECT_EQ(source.asked.last(), QStringLiteral("refresh since 100"));
    // Ids 105 to 101 go in at the top (first 0, count 5). The badge counts them against since id
    // 100.
    feed.handleReply(page(105, 5), QStringLiteral("refresh"));
    ASSERT_EQ(changes.size(), 1);
    auto change = changes.takeFirst().at(0).value<TimelineFeed::Change>();
    EXPECT_EQ(change.kind, TimelineFeed::Change::Inserted);
    EXPECT_EQ(change.first, 0);
    EXPECT_EQ(change.count, 5);
    EXPECT_EQ(feed.badge(), QStringLiteral("5"));
    EXPECT_EQ(feed.badgeSinceId(), 100);

    // With 25 entries, the oldest is 81, so load-more asks below 81 - 1 = 80. The 20 entries it
    // returns go in at index 25.
    feed.loadMore();
    EXPECT_EQ(source.asked.last(), QStringLiteral("more below 80"));
    feed.handleReply(page(80, 20), QStringLiteral("more"));
    change = changes.takeFirst().at(0).value<TimelineFeed::Change>();
    EXPECT_EQ(change.kind, TimelineFeed::Change::Inserted);
    EXPECT_EQ(change.first, 25);
    EXPECT_EQ(change.count, 20);
    EXPECT_EQ(storedSinceId(), QStringLiteral("105"));

    // A page that starts at the since id is dropped whole.
    feed.handleReply(page(105, 3), QStringLiteral("again"));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(feed.entries().size(), 45);
}

TEST_F(TimelineFeedTest, AListWithoutSinceIdReplacesOnEveryLoadAndKeepsNothing)
{
    // Clearing the policy runs the feed with no since id. No badge is emitted, there is no key or
    // cache path, and no gap page is ever asked.
    source.policy.reset();
    QSignalSpy badges(&feed, &TimelineFeed::badgeChanged);
    feed.prepare();
    feed.handleReply(page(50, 20), QStringLiteral("first"));
    EXPECT_EQ(feed.entries().size(), 20);
    // Load-more appends: 20 plus 20 gives 40.
    feed.loadMore();
    feed.handleReply(page(30, 20), QStringLiteral("more"));
    EXPECT_EQ(feed.entries().size(), 40);
    // A new load starts empty again.
    feed.setLoadingMore(false);
    // A new first load replaces the 40 entries with the 3 it receives.
    feed.prepare();
    feed.handleReply(page(60, 3), QStringLiteral("first"));
    EXPECT_EQ(idsOf(feed.entries()), (QList<qint64>{60, 59, 58}));
    EXPECT_TRUE(badges.isEmpty());
    EXPECT_TRUE(feed.key().isEmpty());
    EXPECT_TRUE(feed.cacheFilePath().isEmpty());
    EXPECT_EQ(source.asked.filter(QStringLiteral("gap")).size(), 0);
}

TEST_F(TimelineFeedTest, FailuresBackOffAndARefusedTokenStops)
{
    feed.prepare();
    QSignalSpy refused(&feed, &TimelineFeed::signInRefused);
    // A 500 reply leaves a retry pending after 2000 ms.
    feed.requestFailed(QStringLiteral("first"), ServiceError{QStringLiteral("HTTP"), 500, {}});
    EXPECT_TRUE(feed.retryPending());
    EXPECT_EQ(feed.retryDelayMs(), 2000);
    // A 401 reply cancels the retry and marks the sign-in as expired. After the second 401,
    // signInRefused has fired once.
    feed.requestFailed(QStringLiteral("first"), ServiceError{QStringLiteral("HTTP"), 401, {}});
    EXPECT_FALSE(feed.retryPending());
    EXPECT_TRUE(feed.signInExpired());
    feed.requestFailed(QStringLiteral("first"), ServiceError{QStringLiteral("HTTP"), 401, {}});
    EXPECT_EQ(refused.size(), 1);
    const int asked = int(source.asked.size());
    // Once the sign-in is expired, refresh(true) asks nothing, while refresh(false) still sends
    // one request.
    feed.refresh(true);
    EXPECT_EQ(source.asked.size(), asked);
    feed.refresh(false);
    EXPECT_EQ(source.asked.size(), asked + 1);
}
