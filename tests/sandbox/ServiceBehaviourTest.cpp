// What the endpoints do: blocks, search and its geocode filter, trends,
// lists, posting, deleting, favorites, friendships, messages, the profile
// and the profile pictures.

#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "SearchEndpoints.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

using Credentials = SandboxTestClient::Credentials;

// Collects the texts of a reply whose JSON is a top-level array; a body that is not an array gives
// an empty list.
QStringList texts(const SandboxTestClient::Reply &reply)
{
    QStringList out;
    for (const auto &v : reply.json().array())
        out << v.toObject().value("text").toString();
    return out;
}

// Each test gets its own empty sandbox with three users who share the password "pw", and ann
// follows ben and cat.
class ServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test body when the sandbox failed to start.
        ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
        for (const char *name : {"ann", "ben", "cat"})
            sandbox.createUser(name, "pw");
        sandbox.follow("ann", "ben");
        sandbox.follow("ann", "cat");
    }

    Credentials as(const std::string &name) { return Credentials::basic(name, "pw"); }

    // Declared before client, so the sandbox is built first and outlives the client that holds a
    // reference to it.
    SandboxFixture sandbox{SandboxFixture::Seed::Empty};
    SandboxTestClient client{sandbox};
};

TEST_F(ServiceTest, BlockHidesTheBlockedUsersStatusesFromTheBlocker)
{
    sandbox.createStatus("ben", "ben talks to @ann");
    sandbox.createStatus("cat", "cat talks to @ann");
    // Both statuses reach ann's home timeline before the block, because she follows both authors.
    EXPECT_EQ(texts(client.get("/1/statuses/home_timeline.json", as("ann"))).size(), 2);

    // Empty body; the blocked user is named in the path.
    const auto blocked = client.post("/1/blocks/create/ben.json", "", as("ann"));
    ASSERT_EQ(blocked.status, 200) << blocked.body;
    EXPECT_EQ(blocked.json().object().value("screen_name").toString(), "ben");

    EXPECT_EQ(texts(client.get("/1/statuses/home_timeline.json", as("ann"))), QStringList{"cat talks to @ann"});
    EXPECT_EQ(texts(client.get("/1/statuses/mentions.json", as("ann"))), QStringList{"cat talks to @ann"});
    // While the block lasts, the blocker sees none of ben's own timeline.
    EXPECT_TRUE(texts(client.get("/1/statuses/user_timeline/ben.json", as("ann"))).isEmpty());
    // Others still see ben; and ann no longer follows him.
    EXPECT_EQ(texts(client.get("/1/statuses/user_timeline/ben.json", as("cat"))).size(), 1);
    // Asked without credentials; the block also removed ann's follow of ben.
    EXPECT_EQ(client.get("/1/friendships/exists.xml?user_a=ann&user_b=ben").body.find("<friends>false</friends>")
            != std::string::npos,
        true);

    ASSERT_EQ(client.post("/1/blocks/destroy/ben.json", "", as("ann")).status, 200);
    // Destroying the block shows ben's status to ann again.
    EXPECT_EQ(texts(client.get("/1/statuses/user_timeline/ben.json", as("ann"))).size(), 1);
}

TEST_F(ServiceTest, SearchMatchesWordsTagsAuthorsAndSinceId)
{
    const auto first = sandbox.createStatus("ben", "Coffee time #Morning");
    sandbox.createStatus("cat", "tea time #evening");
    sandbox.createStatus("cat", "more coffee please");
    // Search runs on the search port without credentials; queries are passed percent-encoded.
    auto search
        = [&](const std::string &query) { return client.get("/search.json?" + query, Credentials::none(), true); };
    auto froms = [](const SandboxTestClient::Reply &reply) {
        QStringList out;
        for (const auto &v : reply.json().object().value("results").toArray())
            out << v.toObject().value("text").toString();
        return out;
    };
    // Matching ignores case, and results come newest first.
    EXPECT_EQ(froms(search("q=coffee")), (QStringList{"more coffee please", "Coffee time #Morning"}));
    // %23 is '#'; the tag matches whatever its case.
    EXPECT_EQ(froms(search("q=%23morning")), QStringList{"Coffee time #Morning"});
    // from:cat limits the author and the remaining word must still match, so ben's "Coffee time"
    // is left out.
    EXPECT_EQ(froms(search("q=from%3Acat%20time")), QStringList{"tea time #evening"});
    // since_id drops the given status and everything older.
    EXPECT_EQ(froms(search("q=coffee&since_id=" + std::to_string(first))), QStringList{"more coffee please"});
    // With one result per page, page 2 holds the older of the two coffee statuses.
    EXPECT_EQ(froms(search("q=coffee&rpp=1&page=2")), QStringList{"Coffee time #Morning"});
    EXPECT_TRUE(froms(search("q=nothing-like-this")).isEmpty());
    const QJsonObject outer = search("q=coffee&rpp=1").json().object();
    EXPECT_EQ(outer.value("query").toString(), "coffee");
    // next_page is present while more results remain beyond the current page.
    EXPECT_TRUE(outer.contains("next_page"));
    // The search host is not the API port.
    EXPECT_EQ(client.get("/search.json?q=coffee").status, 404);
}

TEST_F(ServiceTest, SearchGeocodeFiltersByDistance)
{
    // Seoul City Hall 37.5665,126.9780; Gwanghwamun about 1 km north;
    // Incheon about 27 km west; Busan about 325 km south-east.
    sandbox.createUser("near", "pw", "iPhone: 37.5759,126.9768");
    sandbox.createUser("far", "pw", "\xC3\x9CT: 35.1796,129.0756");
    sandbox.createUser("nowhere", "pw", "somewhere nice");
    sandbox.createStatus("near", "from my phone");
    sandbox.createStatus("far", "from busan");
    sandbox.createStatus("nowhere", "no coordinates");
    // ann's status is located by its own point; the other users' statuses rely on their profile
    // location text.
    sandbox.createStatus("ann", "located status", 0, GeoPoint{37.4563, 126.7052});
    auto names = [&](const std::string &geocode) {
        const auto reply = client.get("/search.json?q=&geocode=" + geocode, Credentials::none(), true);
        EXPECT_EQ(reply.status, 200) << reply.body;
        QStringList out;
        for (const auto &v : reply.json().object().value("results").toArray())
            out << v.toObject().value("from_user").toString();
        out.sort();
        return out;
    };
    // 2 miles, about 3.2 km, reaches only near at about 1 km; 20 miles, about 32 km, adds ann's
    // status at about 27 km; 400 km adds far at about 325 km. nowhere has no coordinates and never
    // matches.
    EXPECT_EQ(names("37.5665,126.9780,2mi"), QStringList{"near"});
    EXPECT_EQ(names("37.5665,126.9780,20mi"), (QStringList{"ann", "near"}));
    EXPECT_EQ(names("37.5665,126.9780,400km"), (QStringList{"ann", "far", "near"}));
    // A geocode with no radius, or with an unknown unit, is a 400.
    EXPECT_EQ(client.get("/search.json?geocode=37.5,126.9", Credentials::none(), true).status, 400);
    EXPECT_EQ(client.get("/search.json?geocode=37.5,126.9,5parsecs", Credentials::none(), true).status, 400);

    EXPECT_NEAR(SearchEndpoints::distanceKm({37.5665, 126.9780}, {35.1796, 129.0756}), 325, 5);
    // Text without a recognised prefix yields no point; after the "iPhone: " prefix, the second
    // number is the longitude.
    EXPECT_FALSE(SearchEndpoints::locationPoint("Oxford, UK"));
    const auto point = SearchEndpoints::locationPoint("iPhone: 37.5,-122.25");
    ASSERT_TRUE(point);
    EXPECT_DOUBLE_EQ(point->longitude, -122.25);
}

TEST_F(ServiceTest, TrendsCountTagsOfRecentStatuses)
{
    // The spelling used most names the trend.
    for (int i = 0; i < 3; ++i)
        sandbox.createStatus("ben", "#popular thing " + std::to_string(i));
    // "#popular" three times and "#Popular" once count as one tag with 4 uses, named by the
    // spelling used most; "#rare", used once, comes second.
    sandbox.createStatus("cat", "#Popular and #rare");
    const auto reply = client.get("/trends/current.json", Credentials::none(), true);
    ASSERT_EQ(reply.status, 200);
    const QJsonObject trends = reply.json().object().value("trends").toObject();
    // The trends object holds a single key whose value is the ranked list.
    ASSERT_EQ(trends.size(), 1);
    const QJsonArray list = trends.begin().value().toArray();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).toObject().value("name").toString(), "#popular");
    EXPECT_EQ(list.at(0).toObject().value("query").toString(), "#popular");
    EXPECT_EQ(list.at(1).toObject().value("name").toString(), "#rare");
    // The outer field comes after "trends".
    EXPECT_GT(reply.body.find("\"as_of\""), reply.body.find("\"trends\""));
}

TEST_F(ServiceTest, ListFlow)
{
    // The name "Good%20Reads" becomes the slug "good-reads".
    const auto created
        = client.post("/1/user/lists.json", "name=Good%20Reads&mode=private&description=books", as("ann"));
    ASSERT_EQ(created.status, 200) << created.body;
    const QJsonObject list = created.json().object();
    EXPECT_EQ(list.value("slug").toString(), "good-reads");
    EXPECT_EQ(list.value("mode").toString(), "private");
    const std::string id = std::to_string(list.value("id").toInteger());

    // A private list is the owner's alone.
    EXPECT_EQ(client.get("/1/ann/lists.json", as("ann")).json().object().value("lists").toArray().size(), 1);
    EXPECT_EQ(client.get("/1/ann/lists.json", as("ben")).json().object().value("lists").toArray().size(), 0);
    // To another user, a private list answers 404 rather than 403, as if it did not exist.
    EXPECT_EQ(client.get("/1/ann/lists/" + id + "/statuses.json", as("ben")).status, 404);

    // The list is named by its slug in both path and list_id; cat's numeric id names the new
    // member.
    const auto added = client.post(
        "/1/ann/good-reads/members.json?list_id=good-reads&id=" + std::to_string(sandbox.userId("cat")), "", as("ann"));
    ASSERT_EQ(added.status, 200) << added.body;
    EXPECT_EQ(added.json().object().value("member_count").toInt(), 1);
    // Another user does not even see the private list.
    EXPECT_EQ(
        client.post("/1/ann/good-reads/members.json?id=" + std::to_string(sandbox.userId("ann")), "", as("ben")).status,
        404);

    sandbox.createStatus("cat", "in the list");
    sandbox.createStatus("ben", "not in the list");
    // Only members' statuses appear: cat's but not ben's, although ann follows both.
    EXPECT_EQ(texts(client.get("/1/ann/lists/" + id + "/statuses.json", as("ann"))), QStringList{"in the list"});

    // A public list of ben's: subscribe, see it among subscriptions, leave.
    const auto bens = client.post("/1/user/lists.json", "name=ben%27s&mode=public", as("ben"));
    const std::string benList = std::to_string(bens.json().object().value("id").toInteger());
    const auto subscribed = client.post("/1/ben/" + benList + "/subscribers.json?list_id=" + benList, "", as("ann"));
    ASSERT_EQ(subscribed.status, 200) << subscribed.body;
    EXPECT_TRUE(subscribed.json().object().value("following").toBool());
    const auto subs = client.get("/1/ann/lists/subscriptions.json", as("ann")).json().object().value("lists").toArray();
    ASSERT_EQ(subs.size(), 1);
    EXPECT_EQ(subs.at(0).toObject().value("full_name").toString(), "@ben/ben-s");
    // Unsubscribing is a DELETE with the list id in the query.
    ASSERT_EQ(client.del("/1/ben/" + benList + "/subscribers.json?user=ben&list_id=" + benList, as("ann")).status, 200);
    EXPECT_EQ(
        client.get("/1/ann/lists/subscriptions.json", as("ann")).json().object().value("lists").toArray().size(), 0);

    // Only the owner deletes.
    EXPECT_EQ(client.del("/1/ann/lists/" + id + ".json", as("ben")).status, 404);
    EXPECT_EQ(client.del("/1/ben/lists/" + benList + ".json", as("ann")).status, 403);
    ASSERT_EQ(client.del("/1/ann/lists/" + id + ".json", as("ann")).status, 200);
    EXPECT_EQ(client.get("/1/ann/lists.json", as("ann")).json().object().value("lists").toArray().size(), 0);
}

TEST_F(ServiceTest, PostingReplyingLocatingAndDeleting)
{
    const auto original = sandbox.createStatus("ben", "question?");
    // %40 is '@' and %2B is '+', so lat arrives as "+37.500000" and must still parse.
    const auto reply = client.post("/1/statuses/update.json",
        "status=%40ben%20answer&in_reply_to_status_id=" + std::to_string(original)
            + "&lat=%2B37.500000&long=-122.250000",
        as("ann"));
    ASSERT_EQ(reply.status, 200) << reply.body;
    const QJsonObject s = reply.json().object();
    EXPECT_EQ(s.value("in_reply_to_status_id").toInteger(), original);
    EXPECT_EQ(s.value("in_reply_to_screen_name").toString(), "ben");
    // Coordinates come as [latitude, longitude].
    const QJsonArray point = s.value("geo").toObject().value("coordinates").toArray();
    ASSERT_EQ(point.size(), 2);
    EXPECT_DOUBLE_EQ(point.at(0).toDouble(), 37.5);
    EXPECT_DOUBLE_EQ(point.at(1).toDouble(), -122.25);
    const std::string id = std::to_string(s.value("id").toInteger());
    EXPECT_EQ(client.get("/1/statuses/show/" + id + ".json").json().object().value("text").toString(), "@ben answer");
    EXPECT_EQ(texts(client.get("/1/statuses/mentions.json", as("ben"))), QStringList{"@ben answer"});

    // Only the author may destroy a status: ben gets 403 on ann's.
    EXPECT_EQ(client.post("/1/statuses/destroy/" + id + ".json", "", as("ben")).status, 403);
    EXPECT_EQ(client.post("/1/statuses/destroy/" + id + ".json", "", as("ann")).status, 200);
    // Once deleted, the status is gone for everyone and show gives 404.
    EXPECT_EQ(client.get("/1/statuses/show/" + id + ".json").status, 404);

    // 140 characters (not bytes) is the limit.
    std::string longest;
    // 140 copies of one percent-encoded character, which takes more than one byte, sit exactly at
    // the limit; the extra x makes 141.
    for (int i = 0; i < 140; ++i)
        longest += "%C3%A9";
    EXPECT_EQ(client.post("/1/statuses/update.json", "status=" + longest, as("ann")).status, 200);
    EXPECT_EQ(client.post("/1/statuses/update.json", "status=" + longest + "x", as("ann")).status, 400);
}

TEST_F(ServiceTest, FavoritesFriendshipsAndMessages)
{
    const auto status = sandbox.createStatus("ben", "likeable");
    const auto marked = client.post("/1/favorites/create/" + std::to_string(status) + ".json", "", as("ann"));
    ASSERT_EQ(marked.status, 200);
    EXPECT_TRUE(marked.json().object().value("favorited").toBool());
    EXPECT_EQ(texts(client.get("/1/favorites.json", as("ann"))), QStringList{"likeable"});
    // Favorites are readable by screen name without credentials.
    EXPECT_EQ(texts(client.get("/1/favorites/ann.json")), QStringList{"likeable"});
    client.post("/1/favorites/destroy/" + std::to_string(status) + ".json", "", as("ann"));
    EXPECT_TRUE(texts(client.get("/1/favorites.json", as("ann"))).isEmpty());

    // ben does not follow ann yet: no message from ann to ben.
    EXPECT_EQ(client.post("/1/direct_messages/new.json", "text=hi&user=ben", as("ann")).status, 403);
    const auto followed = client.post("/1/friendships/create/ann.json", "", as("ben"));
    ASSERT_EQ(followed.status, 200);
    EXPECT_TRUE(followed.json().object().value("following").toBool());
    // Following someone already followed gives 403.
    EXPECT_EQ(client.post("/1/friendships/create/ann.json", "", as("ben")).status, 403);
    EXPECT_NE(client.get("/1/friendships/exists.xml?user_a=ben&user_b=ann").body.find("<friends>true</friends>"),
        std::string::npos);
    // Angle brackets in the text come back HTML-escaped in both the inbox and the sent box.
    const auto sent = client.post("/1/direct_messages/new.json", "text=hi%20%3Cben%3E&user=ben", as("ann"));
    ASSERT_EQ(sent.status, 200) << sent.body;
    EXPECT_EQ(sent.json().object().value("recipient").toObject().value("screen_name").toString(), "ben");
    EXPECT_EQ(texts(client.get("/1/direct_messages.json", as("ben"))), QStringList{"hi &lt;ben&gt;"});
    EXPECT_EQ(texts(client.get("/1/direct_messages/sent.json", as("ann"))), QStringList{"hi &lt;ben&gt;"});
    // ann sent the message but received nothing.
    EXPECT_TRUE(texts(client.get("/1/direct_messages.json", as("ann"))).isEmpty());

    // Unfollowing turns exists back to false.
    ASSERT_EQ(client.post("/1/friendships/destroy/ann.json", "", as("ben")).status, 200);
    EXPECT_NE(client.get("/1/friendships/exists.xml?user_a=ben&user_b=ann").body.find("<friends>false</friends>"),
        std::string::npos);
}

TEST_F(ServiceTest, ProfileUpdateAndPictures)
{
    // %3A, %20 and %2C are ':', ' ' and ','; the location is stored decoded.
    const auto updated = client.post("/1/account/update_profile.json", "location=iPhone%3A%201.5%2C2.5", as("ann"));
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(updated.json().object().value("location").toString(), "iPhone: 1.5,2.5");
    // A 21-character name is refused; the later users/show read finds the name still "ann".
    EXPECT_EQ(client.post("/1/account/update_profile.json", "name=" + std::string(21, 'n'), as("ann")).status, 400);
    EXPECT_EQ(client.get("/1/users/show/ann.json").json().object().value("location").toString(), "iPhone: 1.5,2.5");
    EXPECT_EQ(client.get("/1/users/show.json?screen_name=ann").json().object().value("name").toString(), "ann");
    // An unknown user gives 404.
    EXPECT_EQ(client.get("/1/users/show/nobody.json").status, 404);
}

TEST(SandboxPictures, SeededUsersHaveDistinctPngs)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Small);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    SandboxTestClient client(sandbox);
    const QJsonObject alice = client.get("/1/users/show/alice.json").json().object();
    const QJsonObject bob = client.get("/1/users/show/bob.json").json().object();
    const std::string prefix = "http://127.0.0.1:" + std::to_string(sandbox.searchPort());
    const std::string aliceUrl = alice.value("profile_image_url").toString().toStdString();
    // rfind at position 0 is a starts-with test; the rest of the URL is then fetched as a path on
    // the search port.
    ASSERT_EQ(aliceUrl.rfind(prefix, 0), 0u) << aliceUrl;
    const auto a = client.get(aliceUrl.substr(prefix.size()), SandboxTestClient::Credentials::none(), true);
    const auto b = client.get(bob.value("profile_image_url").toString().toStdString().substr(prefix.size()),
        SandboxTestClient::Credentials::none(), true);
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.contentType, "image/png");
    const QImage image = QImage::fromData(QByteArray::fromStdString(a.body), "PNG");
    EXPECT_EQ(image.size(), QSize(48, 48));
    // Different users get different picture bytes.
    EXPECT_NE(a.body, b.body);
    // An unknown picture path gives 404.
    EXPECT_EQ(
        client.get("/profile_images/1/none_normal.png", SandboxTestClient::Credentials::none(), true).status, 404);
}

} // namespace

namespace {

// Four threads each post and read ten times through their own client while sharing one OAuth
// credential, which relies on SandboxTestClient's per-request nonces and signer lock.
TEST(SandboxConcurrency, ParallelClientsReadAndWrite)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Small);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    constexpr int kThreads = 4;
    constexpr int kPosts = 10;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    std::mutex firstFailureMutex;
    std::string firstFailure;
    // One token for all: issuing alice a token replaces the one she had.
    const auto alice = SandboxTestClient::aliceOAuth(sandbox);
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop variable moves on; everything else is shared by
        // reference.
        threads.emplace_back([&, t] {
            SandboxTestClient client(sandbox);
            // Any status other than 200 counts as a failure; only the first one's status and body
            // are kept, under the mutex, for the failure message.
            auto check = [&](const SandboxTestClient::Reply &reply) {
                if (reply.status == 200)
                    return;
                ++failures;
                std::lock_guard lock(firstFailureMutex);
                if (firstFailure.empty())
                    firstFailure = std::to_string(reply.status) + " " + reply.body;
            };
            for (int i = 0; i < kPosts; ++i) {
                const std::string text = "status=parallel%20" + std::to_string(t) + "-" + std::to_string(i);
                check(client.post("/1/statuses/update.json", text, alice));
                check(client.get("/1/statuses/home_timeline.json?count=5", alice));
            }
        });
    }
    // All threads are joined before failures is read, so the count is final.
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0) << firstFailure;
    SandboxTestClient client(sandbox);
    int parallel = 0;
    // All 4 * 10 parallel posts must appear in alice's timeline; the form text "parallel%20" is
    // stored as "parallel ".
    for (const auto &v : client.get("/1/statuses/user_timeline/alice.json?count=200").json().array())
        parallel += v.toObject().value("text").toString().startsWith("parallel ");
    EXPECT_EQ(parallel, kThreads * kPosts);
}

} // namespace
