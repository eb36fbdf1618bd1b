// The default world: its size, its ids above 2^32, its demo account, its
// cursor-sized following, and that it comes out the same every time.

#include "NearbySeeder.h"
#include "PasswordHasher.h"
#include "SandboxFixture.h"
#include "SandboxTestClient.h"

#include <QJsonArray>
#include <QJsonObject>

#include <QTemporaryDir>
#include <TestEnvironment.h>

#include <gtest/gtest.h>

namespace {

using Credentials = SandboxTestClient::Credentials;

// Fixed anchor time in seconds for the seed, so that two worlds seeded from it can be compared.
constexpr std::int64_t kAnchor = 1797300000;

TEST(DefaultSeed, ABelievableWorld)
{
    SandboxFixture sandbox(SandboxFixture::Options::with(SandboxFixture::Seed::Default, false, kAnchor));
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    SandboxStore &store = sandbox.store();

    // The limit is far above the expected count, so every status comes back.
    const auto all = store.recentStatuses(10000);
    // 600 generated, 7 newest linking the helper hosts, and the people near by.
    EXPECT_EQ(all.size(), 607u + std::size_t(NearbySeeder::statusCount()));
    int replies = 0, located = 0, tagged = 0, linked = 0;
    for (const auto &s : all) {
        // Each status id must need more than 32 bits.
        EXPECT_GT(s.id, std::int64_t(1) << 32);
        EXPECT_LE(s.createdAt, kAnchor);
        // Every status lies within the 31 days (31 * 86400 seconds) before the anchor.
        EXPECT_GE(s.createdAt, kAnchor - 31 * 86400);
        replies += s.inReplyToStatusId.has_value();
        located += s.geo.has_value();
        tagged += s.text.find('#') != std::string::npos;
        // Links to the sandbox's own hosts name them by role until written.
        linked += s.text.find("http://") != std::string::npos || s.text.find("{base:") != std::string::npos;
        EXPECT_LE(s.text.size(), 140u);
    }
    // Lower bounds rather than exact counts for replies, located statuses, hashtags and links.
    EXPECT_GT(replies, 20);
    EXPECT_GT(located, 10);
    EXPECT_GT(tagged, 50);
    EXPECT_GT(linked, 30);

    const auto alice = store.userByName("alice");
    ASSERT_TRUE(alice);
    EXPECT_GT(alice->id, std::int64_t(1) << 32);
    EXPECT_GT(alice->followersCount, 100);
    EXPECT_GT(alice->friendsCount, 100);
    // A nonzero next cursor after the first 100 friends shows that alice's following spans more
    // than one page.
    EXPECT_FALSE(store.friends(alice->id, -1, 100).nextCursor == 0);
    EXPECT_FALSE(store.listsOf(alice->id).empty());
    EXPECT_FALSE(store.subscriptionsOf(alice->id).empty());

    SandboxTestClient client(sandbox);
    const Credentials demo = Credentials::basic("alice", "wonderland");
    // The demo account signs in with Basic credentials, and the home timeline honours count=20.
    EXPECT_EQ(client.get("/1/statuses/home_timeline.json?count=20", demo).json().array().size(), 20);
    EXPECT_FALSE(client.get("/1/statuses/mentions.json", demo).json().array().isEmpty());
    EXPECT_FALSE(client.get("/1/direct_messages.json", demo).json().array().isEmpty());
    EXPECT_FALSE(client.get("/1/direct_messages/sent.json", demo).json().array().isEmpty());
    EXPECT_FALSE(client.get("/1/favorites.json", demo).json().array().isEmpty());
    // Without credentials the public timeline gives 20 statuses.
    EXPECT_EQ(client.get("/1/statuses/public_timeline.json").json().array().size(), 20);
    // Some people carry coordinates in their location text.
    const auto bob = client.get("/1/users/show/bob.json").json().object();
    EXPECT_TRUE(bob.value("location").toString().startsWith("iPhone: "));
    // Readers cannot sign in.
    EXPECT_EQ(client.get("/1/direct_messages.json", Credentials::basic("reader001", "")).status, 401);
    // The third argument sends the request to the search port; the first entry of the trends
    // object must hold 10 trends.
    EXPECT_EQ(client.get("/trends/current.json", Credentials::none(), true)
                  .json()
                  .object()
                  .value("trends")
                  .toObject()
                  .begin()
                  .value()
                  .toArray()
                  .size(),
        10);
}

// Two Small worlds built from one anchor must match status for status (ids and texts, in order)
// and give bob the same id.
TEST(DefaultSeed, SameAnchorSameWorld)
{
    auto snapshot = [](SandboxFixture &sandbox) {
        std::vector<std::pair<std::int64_t, std::string>> out;
        for (const auto &s : sandbox.store().recentStatuses(10000))
            out.emplace_back(s.id, s.text);
        return out;
    };
    SandboxFixture one(SandboxFixture::Options::with(SandboxFixture::Seed::Small, false, kAnchor));
    SandboxFixture two(SandboxFixture::Options::with(SandboxFixture::Seed::Small, false, kAnchor));
    ASSERT_TRUE(one.isRunning() && two.isRunning());
    EXPECT_EQ(snapshot(one), snapshot(two));
    // The Small seed holds 40 statuses.
    EXPECT_EQ(snapshot(one).size(), 40u);
    EXPECT_EQ(one.userId("bob"), two.userId("bob"));
}

TEST(SandboxConfig, PrintedConfigurationPointsAtTheSandbox)
{
    // The fixture writes client.conf into its data path; the test loads it back and compares it
    // with the fixture's own values.
    SandboxFixture sandbox(SandboxFixture::Seed::Empty, true);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    const QString path = sandbox.dataPath() + "/client.conf";
    const AppConfig config = AppConfig::load(path);
    EXPECT_EQ(config.apiHost, sandbox.apiHost());
    EXPECT_EQ(config.searchHost, sandbox.searchHost());
    // The configuration must record TLS and point at the fixture's certificate.
    EXPECT_TRUE(config.secure);
    EXPECT_EQ(config.caFile, sandbox.certificatePath());
    EXPECT_EQ(config.consumerKey.toStdString(), SandboxFixture::consumerKey());
    EXPECT_EQ(config.profilePictureHost, sandbox.helperHost("profile_picture"));
    // Picture hosts take passwords: with TLS they speak https.
    EXPECT_EQ(config.twitpicHost, "https://" + sandbox.helperHost("twitpic"));
    EXPECT_EQ(config.shortenerHost, sandbox.helperHost("shortener"));
    EXPECT_NE(config.twitpicHost, config.yfrogHost);
    EXPECT_EQ(config.positionSource, QStringLiteral("37.566535,126.977969"));
    // appConfig() must agree with the file on disk.
    const AppConfig direct = sandbox.appConfig();
    EXPECT_EQ(direct.apiHost, config.apiHost);
    EXPECT_EQ(direct.homePage, config.homePage);
}

} // namespace

namespace {

// Seeds a bare SandboxServer from a JSON file into a temporary directory instead of going through
// SandboxFixture.
TEST(FileSeed, UsersFollowsAndStatusesFromJson)
{
    QTemporaryDir dir;
    SandboxServer server;
    SandboxServer::Options options;
    options.dataDir = dir.path().toStdString();
    options.port = 0;
    options.quiet = true;
    options.seed = TestEnvironment::dataPath(QStringLiteral("sandbox/seed-example.json")).toStdString();
    std::string error;
    ASSERT_TRUE(server.start(options, &error)) << error;
    SandboxStore &store = server.store();
    const auto zoe = store.userByName("zoe");
    const auto yann = store.userByName("yann");
    ASSERT_TRUE(zoe && yann);
    EXPECT_EQ(zoe->followersCount, 2);
    EXPECT_TRUE(store.isFollowing(yann->id, zoe->id));
    const auto statuses = store.timeline(SandboxStore::Timeline::User, zoe->id, 0, PageQuery{});
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_TRUE(statuses[0].geo.has_value());
    ASSERT_TRUE(statuses[1].inReplyToScreenName.has_value());
    EXPECT_EQ(*statuses[1].inReplyToScreenName, "yann");
    // The stored hash verifies, and the plaintext itself does not pass as a hash.
    EXPECT_FALSE(PasswordHasher::verify("zoe-secret", "zoe-secret"));
    EXPECT_TRUE(PasswordHasher::verify("zoe-secret", store.passwordHash(zoe->id)));
    // xavi's stored hash must be empty.
    EXPECT_TRUE(store.passwordHash(store.userByName("xavi")->id).empty());
    // A second start keeps the data and seeds nothing more.
    server.stop();
    // Restarting on the same data directory must leave exactly the 3 seeded statuses.
    ASSERT_TRUE(server.start(options, &error)) << error;
    EXPECT_EQ(server.store().recentStatuses(100).size(), 3u);
}

} // namespace
