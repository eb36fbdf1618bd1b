// Paging as the original service did it: newest first, since_id exclusive,
// max_id inclusive, count (default 20, at most 200), page slices, an empty
// array past the end, and cursors over friends and followers.

#include "SandboxFixture.h"
#include "SandboxTestClient.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <set>

namespace {

using Credentials = SandboxTestClient::Credentials;

// Reads the "id" of each object in the reply's top-level array, in reply order; a body that is not
// a JSON array also gives an empty vector.
std::vector<std::int64_t> ids(const SandboxTestClient::Reply &reply)
{
    std::vector<std::int64_t> out;
    for (const auto &v : reply.json().array())
        out.push_back(v.toObject().value("id").toInteger());
    return out;
}

class PagingTest : public ::testing::Test
{
protected:
    // Gives pat 30 statuses one second apart, so statuses[i] is the i-th oldest and each expected
    // page can be built by index.
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
        sandbox.createUser("pat", "pw");
        for (int i = 0; i < 30; ++i)
            statuses.push_back(sandbox.createStatus("pat", "status " + std::to_string(i), 1700000000 + i));
    }

    // statuses[from], statuses[from - 1], ... down to statuses[to].
    std::vector<std::int64_t> newestFirst(int from, int to) const
    {
        std::vector<std::int64_t> out;
        // Inclusive at both ends and walking down, so newestFirst(29, 25) is the five newest ids;
        // a from below to gives an empty vector.
        for (int i = from; i >= to; --i)
            out.push_back(statuses[std::size_t(i)]);
        return out;
    }

    SandboxFixture sandbox{SandboxFixture::Seed::Empty};
    // Declared after sandbox because members are built in declaration order and the client is
    // built from the fixture.
    SandboxTestClient client{sandbox};
    std::vector<std::int64_t> statuses;
};

TEST_F(PagingTest, TimelineParameters)
{
    auto s = [this](int i) { return std::to_string(statuses[std::size_t(i)]); };
    struct Case
    {
        std::string query;
        std::vector<std::int64_t> expected;
    };
    // Default count 20 gives indices 29 to 10 and page 2 gives 9 to 0; since_id is exclusive, so
    // s(25) leaves 29 to 26; max_id is inclusive, so s(10) with count 3 gives 10 to 8; since s(5)
    // with max s(20) leaves 20 to 6, and page 2 of four gives 16 to 13; count 500 is capped but
    // only 30 exist; page 9 of five lies past the end; zero ids act as absent.
    const std::vector<Case> cases = {
        {"", newestFirst(29, 10)},
        {"?count=5", newestFirst(29, 25)},
        {"?count=5&page=2", newestFirst(24, 20)},
        {"?page=2", newestFirst(9, 0)},
        {"?since_id=" + s(25), newestFirst(29, 26)},
        {"?max_id=" + s(10) + "&count=3", newestFirst(10, 8)},
        {"?since_id=" + s(5) + "&max_id=" + s(8), newestFirst(8, 6)},
        {"?since_id=" + s(5) + "&max_id=" + s(20) + "&count=4&page=2", newestFirst(16, 13)},
        {"?count=500", newestFirst(29, 0)},
        {"?count=5&page=9", {}},
        {"?since_id=" + s(29), {}},
        {"?since_id=0&max_id=0", newestFirst(29, 10)},
    };
    for (const auto &c : cases) {
        const auto reply = client.get("/1/statuses/user_timeline/pat.json" + c.query);
        ASSERT_EQ(reply.status, 200) << c.query << " " << reply.body;
        EXPECT_EQ(ids(reply), c.expected) << c.query;
        // ids() cannot tell "[]" from a body that is not an array, so an expected empty page must
        // also be the literal empty array.
        if (c.expected.empty()) {
            EXPECT_EQ(reply.body, "[]");
        }
    }
}

TEST_F(PagingTest, CountIsCappedAt200)
{
    // With SetUp's 30 this makes 210 statuses: count 250 is held to 200, and page 2 at 200 per
    // page holds the remaining 10.
    for (int i = 0; i < 180; ++i)
        sandbox.createStatus("pat", "more " + std::to_string(i), 1700001000 + i);
    EXPECT_EQ(ids(client.get("/1/statuses/user_timeline/pat.json?count=250")).size(), 200u);
    EXPECT_EQ(ids(client.get("/1/statuses/user_timeline/pat.json?count=200&page=2")).size(), 10u);
}

TEST_F(PagingTest, HomeAndMentionsPageTheSameWay)
{
    sandbox.createUser("quinn", "pw");
    sandbox.createUser("rae", "pw");
    // quinn follows pat and not rae, so quinn's own status, newer than all of pat's, leads the
    // home timeline, rae's plain status stays out, and only rae's status naming @quinn belongs in
    // mentions.
    sandbox.follow("quinn", "pat");
    const auto own = sandbox.createStatus("quinn", "my own", 1700000100);
    sandbox.createStatus("rae", "not followed", 1700000101);
    const auto mention = sandbox.createStatus("rae", "hey @quinn", 1700000102);

    const auto home = client.get("/1/statuses/friends_timeline.json?count=3", Credentials::basic("quinn", "pw"));
    EXPECT_EQ(ids(home), (std::vector<std::int64_t>{own, statuses[29], statuses[28]}));
    // home_timeline must page like friends_timeline; since_id of pat's newest status is exclusive,
    // leaving quinn's own status alone.
    const auto since = client.get(
        "/1/statuses/home_timeline.json?since_id=" + std::to_string(statuses[29]), Credentials::basic("quinn", "pw"));
    EXPECT_EQ(ids(since), std::vector<std::int64_t>{own});
    const auto mentions = client.get("/1/statuses/mentions.json", Credentials::basic("quinn", "pw"));
    EXPECT_EQ(ids(mentions), std::vector<std::int64_t>{mention});
}

class CursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
        sandbox.createUser("star", "pw");
        // fan0 follows first and fan249 last, so fan249 is the newest relation; the fans get empty
        // passwords.
        for (int i = 0; i < 250; ++i) {
            const std::string name = "fan" + std::to_string(i);
            sandbox.createUser(name, "");
            sandbox.follow(name, "star");
        }
    }

    // One cursored listing; a missing cursor field reads as 0, the same value that means no page
    // in that direction.
    struct Page
    {
        std::vector<std::int64_t> ids;
        std::int64_t next = 0;
        std::int64_t previous = 0;
    };

    Page page(const std::string &path)
    {
        const auto reply = client.get(path);
        // EXPECT rather than ASSERT because a fatal assertion cannot be used in a helper that
        // returns a value; a failed reply still yields a mostly empty Page.
        EXPECT_EQ(reply.status, 200) << reply.body;
        const QJsonObject o = reply.json().object();
        Page p;
        for (const auto &v : o.value("users").toArray())
            p.ids.push_back(v.toObject().value("id").toInteger());
        p.next = o.value("next_cursor").toInteger();
        p.previous = o.value("previous_cursor").toInteger();
        return p;
    }

    SandboxFixture sandbox{SandboxFixture::Seed::Empty};
    SandboxTestClient client{sandbox};
};

TEST_F(CursorTest, FollowersPageByHundredsToZero)
{
    // Cursor -1 asks for the first page; 250 followers split into 100, 100 and 50, with next 0
    // only on the last.
    const Page first = page("/1/statuses/followers/star.json?cursor=-1");
    ASSERT_EQ(first.ids.size(), 100u);
    EXPECT_NE(first.next, 0);
    EXPECT_EQ(first.previous, 0);
    const Page second = page("/1/statuses/followers/star.json?cursor=" + std::to_string(first.next));
    ASSERT_EQ(second.ids.size(), 100u);
    EXPECT_NE(second.previous, 0);
    const Page third = page("/1/statuses/followers/star.json?cursor=" + std::to_string(second.next));
    EXPECT_EQ(third.ids.size(), 50u);
    EXPECT_EQ(third.next, 0);

    // The union of the three pages must hold 250 ids, so no follower is repeated across pages or
    // skipped.
    std::set<std::int64_t> all(first.ids.begin(), first.ids.end());
    all.insert(second.ids.begin(), second.ids.end());
    all.insert(third.ids.begin(), third.ids.end());
    EXPECT_EQ(all.size(), 250u);
    // Newest relation first.
    EXPECT_EQ(first.ids.front(), sandbox.userId("fan249"));

    // Going back from the second page gives the first again.
    const Page back = page("/1/statuses/followers/star.json?cursor=" + std::to_string(second.previous));
    EXPECT_EQ(back.ids, first.ids);
    EXPECT_EQ(back.previous, 0);
}

TEST_F(CursorTest, WithoutCursorAPlainArrayOfTheFirstHundredWithStatuses)
{
    sandbox.createStatus("fan249", "latest of fan249");
    const auto reply = client.get("/1/statuses/followers/star.json");
    ASSERT_TRUE(reply.json().isArray()) << reply.body.substr(0, 200);
    const QJsonArray users = reply.json().array();
    EXPECT_EQ(users.size(), 100);
    EXPECT_EQ(users.at(0).toObject().value("status").toObject().value("text").toString(), "latest of fan249");
    // "lite" leaves the statuses out.
    const auto lite = client.get("/1/statuses/followers/star.json?lite=true");
    EXPECT_FALSE(lite.json().array().at(0).toObject().contains("status"));
}

TEST_F(CursorTest, FriendsXmlListingCarriesTheNextCursor)
{
    sandbox.createUser("collector", "pw");
    // 120 friends are one page more than 100 holds, so the first page needs a non-zero next cursor
    // and the second must end with 0.
    for (int i = 0; i < 120; ++i)
        sandbox.follow("collector", "fan" + std::to_string(i));
    const auto json = client.get("/1/statuses/friends/collector.json?cursor=-1").json().object();
    const auto xml = client.get("/1/statuses/friends.xml?screen_name=collector&cursor=-1");
    ASSERT_EQ(xml.status, 200);
    // Built from the JSON listing's cursor, so XML and JSON must hand out the same cursor for the
    // same page.
    const std::string marker
        = "<next_cursor>" + std::to_string(json.value("next_cursor").toInteger()) + "</next_cursor>";
    EXPECT_NE(xml.body.find(marker), std::string::npos) << xml.body.substr(xml.body.size() - 200);
    EXPECT_NE(json.value("next_cursor").toInteger(), 0);
    std::size_t count = 0;
    // Counts "<user>" by searching again one past each hit; "<users>" does not match because "s"
    // follows "<user".
    for (std::size_t at = xml.body.find("<user>"); at != std::string::npos; at = xml.body.find("<user>", at + 1))
        ++count;
    EXPECT_EQ(count, 100u);
    const auto last = client.get("/1/statuses/friends.xml?screen_name=collector&cursor="
        + std::to_string(json.value("next_cursor").toInteger()));
    EXPECT_NE(last.body.find("<next_cursor>0</next_cursor>"), std::string::npos);
}

} // namespace
