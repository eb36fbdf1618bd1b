// The sandbox as a GNU social server (--flavour gnusocial): its paths, its
// sign-in pages and token reply, its reply shapes and how it checks
// signatures. Requests are signed by liboauth's own signer.

#include "SandboxFixture.h"
#include "SandboxTestClient.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>

namespace {

using Credentials = SandboxTestClient::Credentials;

// Splits a form-encoded reply such as oauth_token=a&oauth_token_secret=b into a key-to-value map
// through SandboxTestClient::formPairs.
std::map<std::string, std::string> formPairs(const std::string &body)
{
    return SandboxTestClient::formPairs(body);
}

// True when part occurs anywhere in text; it probes HTML pages without parsing them.
bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// Starts from an empty seed in the GNU social flavour, so the fixture's SetUp supplies every user
// and status these tests rely on.
SandboxFixture::Options gnuSocial()
{
    SandboxFixture::Options options;
    options.seed = SandboxFixture::Seed::Empty;
    options.flavour = ServiceFlavour::GnuSocial;
    return options;
}

class GnuSocialFlavour : public ::testing::Test
{
protected:
    // Two users, a follow and two statuses by bob, only one of them tagged #tea, so a #tea search
    // has exactly one hit and a list holding bob has two statuses.
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
        sandbox.createUser("alice", "wonderland");
        sandbox.createUser("bob", "builder");
        sandbox.follow("alice", "bob");
        sandbox.createStatus("bob", "tea at five #tea");
        sandbox.createStatus("bob", "no tags here");
    }

    // Request token and the form's reply to the given fields.
    std::pair<Credentials, SandboxTestClient::Reply> authorize(const std::string &fields)
    {
        // The request token step is signed with consumer credentials alone; its form reply carries
        // the token and secret used below.
        const auto start = client.post("/api/oauth/request_token", "", Credentials::oauth());
        EXPECT_EQ(start.status, 200) << start.body;
        auto pairs = formPairs(start.body);
        const auto page = client.post("/api/oauth/authorize", "oauth_token=" + pairs["oauth_token"] + "&" + fields);
        // The returned credentials already carry the request token and secret, so the caller only
        // adds oauth_verifier before the access token step.
        return {Credentials::oauth(pairs["oauth_token"], pairs["oauth_token_secret"]), page};
    }

    SandboxFixture sandbox{gnuSocial()};
    SandboxTestClient client{sandbox};
};

TEST_F(GnuSocialFlavour, EverythingLiesUnderApi)
{
    // Every path of this flavour, the OAuth steps included, sits under /api.
    const Credentials alice = SandboxTestClient::aliceOAuth(sandbox);
    EXPECT_EQ(client.get("/api/statuses/friends_timeline.json", alice).status, 200);
    EXPECT_EQ(client.get("/api/account/verify_credentials.json", alice).json().object().value("screen_name"),
        QStringLiteral("alice"));
    EXPECT_EQ(client.post("/api/oauth/request_token", "", Credentials::oauth()).status, 200);
    // The version-1 paths are not there.
    EXPECT_EQ(client.get("/1/statuses/friends_timeline.json", alice).status, 404);
    EXPECT_EQ(client.post("/oauth/request_token", "", Credentials::oauth()).status, 404);
    // The search port's /search.json is gone as well; search answers at /api/search.json instead.
    EXPECT_EQ(client.get("/search.json?q=tea", Credentials::none(), true).status, 404);
}

TEST_F(GnuSocialFlavour, TheClientConfigurationNamesTheRoots)
{
    const AppConfig config = sandbox.appConfig();
    EXPECT_EQ(config.apiRoot, QStringLiteral("api"));
    EXPECT_EQ(config.oauthRoot, QStringLiteral("api/oauth"));
    EXPECT_EQ(config.searchRoot, QStringLiteral("api"));
    // The client is told to sign POST parameters from the body only, the shape the server accepts
    // in SignaturesCountAParameterSentTwiceOnce.
    EXPECT_EQ(config.signedPostParameters, AppConfig::SignedPostParameters::BodyOnly);
}

TEST_F(GnuSocialFlavour, AllowingGivesAPinAndATokenReplyWithoutTheScreenName)
{
    // An unknown request token gets 404 rather than a form.
    const auto page = client.get("/api/oauth/authorize?oauth_token=nosuch");
    EXPECT_EQ(page.status, 404);
    auto [credentials, allowed] = authorize("username=alice&password=wonderland&allow=Allow");
    ASSERT_EQ(allowed.status, 200);
    const auto at = allowed.body.find("<div id=\"oauth_pin\">");
    ASSERT_NE(at, std::string::npos) << allowed.body;
    // 20 is the length of the opening <div id="oauth_pin"> tag; the substring runs to the next
    // </div>, and only newlines are removed, so a newline, 1234567 and a newline between the tags
    // yields 1234567.
    std::string pin = allowed.body.substr(at + 20, allowed.body.find("</div>", at) - at - 20);
    pin.erase(std::remove(pin.begin(), pin.end(), '\n'), pin.end());
    credentials.extra = {{"oauth_verifier", pin}};

    const auto access = client.post("/api/oauth/access_token", "", credentials);
    ASSERT_EQ(access.status, 200) << access.body;
    const auto data = formPairs(access.body);
    // Exactly two pairs: unlike the Twitter flavour's reply, neither screen_name nor user_id is
    // sent.
    EXPECT_EQ(data.size(), 2u) << access.body;
    // The token handed out is the one the sandbox already keeps for alice.
    EXPECT_EQ(data.at("oauth_token"), sandbox.accessToken("alice"));
    EXPECT_EQ(data.at("oauth_token_secret"), sandbox.accessTokenSecret("alice"));
}

TEST_F(GnuSocialFlavour, TheFormIsWideAndItsCancelButtonSaysCancel)
{
    const auto start = client.post("/api/oauth/request_token", "", Credentials::oauth());
    // The page is fetched with GET here rather than posted, so only the form is shown.
    const auto page = client.get("/api/oauth/authorize?oauth_token=" + formPairs(start.body)["oauth_token"]);
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(contains(page.body, "action=\"/api/oauth/authorize\""));
    EXPECT_TRUE(contains(page.body, "name=\"cancel\" value=\"Cancel\""));
    EXPECT_TRUE(contains(page.body, "name=\"allow\" value=\"Allow\""));
    // Both button labels and the 960px width are checked straight on the raw HTML.
    EXPECT_TRUE(contains(page.body, "width:960px"));
}

TEST_F(GnuSocialFlavour, CancelShowsAPageWithoutAPinAndRevokesTheToken)
{
    auto [credentials, canceled] = authorize("username=alice&password=wonderland&cancel=Cancel");
    ASSERT_EQ(canceled.status, 200);
    EXPECT_TRUE(contains(canceled.body, "Authorization canceled"));
    EXPECT_FALSE(contains(canceled.body, "oauth_pin"));
    EXPECT_FALSE(contains(canceled.body, "<form"));
    // Any verifier will do: after Cancel the token is revoked, so the exchange is refused whatever
    // it carries.
    credentials.extra = {{"oauth_verifier", "0000000"}};
    EXPECT_EQ(client.post("/api/oauth/access_token", "", credentials).status, 401);
}

TEST_F(GnuSocialFlavour, SearchAnswersWithPlainStatusesOnBothPorts)
{
    // The same /api/search.json path is asked on the API port and on the search port, and both
    // must answer alike.
    for (const bool searchPort : {false, true}) {
        const auto reply = client.get("/api/search.json?q=%23tea", Credentials::none(), searchPort);
        ASSERT_EQ(reply.status, 200) << reply.body;
        ASSERT_TRUE(reply.json().isArray()) << reply.body;
        const QJsonArray results = reply.json().array();
        ASSERT_EQ(results.size(), 1);
        const QJsonObject status = results.at(0).toObject();
        EXPECT_EQ(status.value("text"), QStringLiteral("tea at five #tea"));
        EXPECT_EQ(status.value("user").toObject().value("screen_name"), QStringLiteral("bob"));
        // A plain status with a nested user object, not the flat search result shape that carries
        // from_user.
        EXPECT_FALSE(status.contains("from_user"));
    }
}

TEST_F(GnuSocialFlavour, TrendsAreNotOffered)
{
    // Both trend paths answer 501 with a JSON error on both ports, rather than 404.
    for (const char *path : {"/api/trends/current.json", "/api/trends.json"}) {
        for (const bool searchPort : {false, true}) {
            const auto reply = client.get(path, Credentials::none(), searchPort);
            EXPECT_EQ(reply.status, 501) << path;
            EXPECT_TRUE(reply.json().object().contains("error")) << reply.body;
        }
    }
}

TEST_F(GnuSocialFlavour, ListReadsAndListTimelinesComeWrappedWithTextIds)
{
    const std::int64_t list = sandbox.createList("alice", "friends");
    // bob is added straight through the store, so the list's timeline holds his two statuses from
    // SetUp.
    sandbox.store().addListMember(list, sandbox.userId("bob"));
    const Credentials alice = SandboxTestClient::aliceOAuth(sandbox);

    const auto lists = client.get("/api/alice/lists.json", alice);
    ASSERT_EQ(lists.status, 200) << lists.body;
    const QJsonArray entries = lists.json().object().value("lists").toArray();
    ASSERT_EQ(entries.size(), 1);
    // The list's own id comes first, as text; its owner comes last.
    EXPECT_EQ(lists.body.find("{\"lists\":[{\"id\":\"" + std::to_string(list) + "\""), 0u) << lists.body;
    EXPECT_EQ(entries.at(0).toObject().value("user").toObject().value("screen_name"), QStringLiteral("alice"));

    const auto statuses = client.get("/api/alice/lists/" + std::to_string(list) + "/statuses.json", alice);
    ASSERT_EQ(statuses.status, 200) << statuses.body;
    const QJsonArray wrapped = statuses.json().object().value("statuses").toArray();
    // The list timeline is wrapped in an object under statuses and holds bob's two statuses.
    EXPECT_EQ(wrapped.size(), 2);
}

TEST_F(GnuSocialFlavour, SignaturesCountAParameterSentTwiceOnce)
{
    const Credentials alice = SandboxTestClient::aliceOAuth(sandbox);
    // Signed over the query and the body, as RFC 5849 counts them: refused.
    const auto twice = client.post("/api/statuses/update.json?status=twice", "status=twice", alice);
    // The server counts status=twice once, so its signature base differs from the one the client
    // signed.
    EXPECT_EQ(twice.status, 401) << twice.body;
    // The same parameters once, in the body: accepted.
    const auto once = client.post("/api/statuses/update.json", "status=once", alice);
    EXPECT_EQ(once.status, 200) << once.body;
    EXPECT_EQ(once.json().object().value("text"), QStringLiteral("once"));
}

// The default Twitter flavour accepts the same doubled parameter, where GNU social refuses it.
TEST(TwitterFlavour, SignaturesCountEveryPair)
{
    // A fixture built in the test itself, since the fixture class above runs only the GNU social
    // flavour.
    SandboxFixture sandbox{SandboxFixture::Seed::Empty};
    sandbox.createUser("alice", "wonderland");
    SandboxTestClient client{sandbox};
    const auto twice
        = client.post("/1/statuses/update.json?status=twice", "status=twice", SandboxTestClient::aliceOAuth(sandbox));
    EXPECT_EQ(twice.status, 200) << twice.body;
}

} // namespace
