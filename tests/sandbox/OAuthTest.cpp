// OAuth 1.0a acceptance and every rejection, the PIN flow including Deny,
// and HTTP Basic. Requests are signed by liboauth's own signer.

#include "SandboxFixture.h"
#include "SandboxTestClient.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <map>

namespace {

using Credentials = SandboxTestClient::Credentials;

std::map<std::string, std::string> formPairs(const std::string &body)
{
    return SandboxTestClient::formPairs(body);
}

// Returns the text between the PIN marker and the next </div>, with spaces and newlines trimmed at
// both ends, so a padded 1234567 comes back as 1234567. A page without the marker gives an empty
// string, which tests read as no PIN shown.
std::string pinOf(const std::string &page)
{
    const std::string open = "<div id=\"oauth_pin\">";
    const auto at = page.find(open);
    if (at == std::string::npos)
        return {};
    const auto end = page.find("</div>", at);
    std::string pin = page.substr(at + open.size(), end - at - open.size());
    // For text made only of spaces and newlines, find_first_not_of gives npos and everything is
    // erased; the next line then erases from 0, leaving the string empty.
    pin.erase(0, pin.find_first_not_of(" \n"));
    pin.erase(pin.find_last_not_of(" \n") + 1);
    return pin;
}

// Each test starts from an empty seed plus the users and status created in SetUp.
class OAuthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
        sandbox.createUser("alice", "wonderland");
        sandbox.createUser("bob", "builder");
        sandbox.createUser("reader", ""); // cannot sign in
        // Alice's one status is the baseline that aliceStatuses() is compared with after refused
        // writes.
        sandbox.createStatus("alice", "hello from alice");
    }

    // Counts alice's statuses through the user timeline without credentials, so the count does not
    // depend on any OAuth state the test has touched.
    std::size_t aliceStatuses() { return client.get("/1/statuses/user_timeline/alice.json").json().array().size(); }

    // Request token, authorization page, PIN: the token and its secret and the PIN.
    struct Pending
    {
        std::string token;
        std::string secret;
        std::string pin;
    };
    // With allow false the Deny button is posted without a password; the password argument lets a
    // test reach the failed sign-in page. The PIN stays empty when the page shows none.
    Pending startSignIn(bool allow = true, const std::string &password = "wonderland")
    {
        Pending p;
        const auto reply = client.post("/oauth/request_token", "", Credentials::oauth());
        EXPECT_EQ(reply.status, 200) << reply.body;
        auto pairs = formPairs(reply.body);
        p.token = pairs["oauth_token"];
        p.secret = pairs["oauth_token_secret"];
        // oauth_callback_confirmed=true is part of the OAuth 1.0a request token reply.
        EXPECT_EQ(pairs["oauth_callback_confirmed"], "true");
        // The field names are session[username_or_email] and session[password], with the brackets
        // percent-encoded as %5B and %5D.
        const std::string body = "oauth_token=" + p.token
            + (allow ? "&session%5Busername_or_email%5D=alice&session%5Bpassword%5D=" + password + "&allow=Allow"
                     : "&cancel=Deny");
        const auto page = client.post("/oauth/authorize", body);
        EXPECT_EQ(page.status, 200);
        p.pin = pinOf(page.body);
        return p;
    }

    SandboxFixture sandbox{SandboxFixture::Seed::Empty};
    SandboxTestClient client{sandbox};
};

TEST_F(OAuthTest, SignedRequestsAreAccepted)
{
    // aliceOAuth supplies a consumer and access token pair the sandbox already knows for alice.
    const Credentials alice = SandboxTestClient::aliceOAuth(sandbox);
    const auto home = client.get("/1/statuses/friends_timeline.json?count=5", alice);
    ASSERT_EQ(home.status, 200) << home.body;
    // Alice's single status from SetUp makes up her whole home timeline.
    EXPECT_EQ(home.json().array().size(), 1);
    // Form body parameters are part of the signature.
    const auto posted = client.post("/1/statuses/update.json", "status=signed%20%26%20sent%20%2B1", alice);
    ASSERT_EQ(posted.status, 200) << posted.body;
    EXPECT_EQ(posted.json().object().value("text").toString(), "signed &amp; sent +1");
    EXPECT_NE(posted.json().object().value("source").toString().indexOf("Quillpost"), -1);
}

TEST_F(OAuthTest, EveryBadSignatureIsRefusedAndChangesNothing)
{
    const Credentials good = SandboxTestClient::aliceOAuth(sandbox);
    // signedBody is what the header is computed over and sentBody what goes on the wire; only the
    // last case lets them differ.
    struct Case
    {
        const char *name;
        Credentials credentials;
        std::string signedBody;
        std::string sentBody;
    };
    Credentials wrongSecret = good;
    wrongSecret.consumerSecret = "not-the-secret";
    Credentials unknownConsumer = good;
    unknownConsumer.consumerKey = "somebody-else";
    Credentials wrongToken = good;
    wrongToken.token = "123-nosuchtoken";
    Credentials wrongTokenSecret = good;
    wrongTokenSecret.tokenSecret = "guess";
    // Credentials::oauth() with no arguments carries no token, which a status update needs.
    Credentials noToken = Credentials::oauth();
    const std::vector<Case> cases = {
        {"bad signature", wrongSecret, "status=x", "status=x"},
        {"unknown consumer", unknownConsumer, "status=x", "status=x"},
        {"wrong token", wrongToken, "status=x", "status=x"},
        {"wrong token secret", wrongTokenSecret, "status=x", "status=x"},
        {"no token", noToken, "status=x", "status=x"},
        {"body changed after signing", good, "status=x", "status=y"},
    };
    for (const auto &c : cases) {
        const std::string url = client.baseUrl() + "/1/statuses/update.json";
        // oauthHeader signs without sending, so raw can pair a header with a body it was not made
        // for; the URL from baseUrl puts scheme, host and port into the signature.
        const std::string header = client.oauthHeader("POST", url, c.signedBody, c.credentials);
        const auto reply = client.raw("POST", "/1/statuses/update.json", c.sentBody, header);
        EXPECT_EQ(reply.status, 401) << c.name;
        // Each refusal is a JSON object with an error member, not a bare 401.
        EXPECT_TRUE(reply.json().object().contains("error")) << c.name << ": " << reply.body;
    }
    // None of the six refused requests added a status to alice's one.
    EXPECT_EQ(aliceStatuses(), 1u);
    // A changed query is caught the same way.
    const std::string header
        = client.oauthHeader("GET", client.baseUrl() + "/1/statuses/friends_timeline.json?count=5", "", good);
    // Signed for count=5 but sent with count=6.
    EXPECT_EQ(client.raw("GET", "/1/statuses/friends_timeline.json?count=6", "", header).status, 401);
}

TEST_F(OAuthTest, ReplayedNonceIsRefused)
{
    // One header, and so one nonce and timestamp, is sent twice.
    const std::string header = client.oauthHeader(
        "GET", client.baseUrl() + "/1/statuses/mentions.json", "", SandboxTestClient::aliceOAuth(sandbox));
    EXPECT_EQ(client.raw("GET", "/1/statuses/mentions.json", "", header).status, 200);
    const auto again = client.raw("GET", "/1/statuses/mentions.json", "", header);
    EXPECT_EQ(again.status, 401);
    // The reason named in the body tells a replay apart from a bad signature.
    EXPECT_NE(again.body.find("Nonce"), std::string::npos);
}

TEST_F(OAuthTest, StaleTimestampIsRefused)
{
    // Wall-clock seconds since the epoch, the unit of an OAuth timestamp.
    const auto now = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // A second may pass between signing and checking, on a loaded machine
    // more: a clock ahead is read at the check, a clock behind before the
    // signing, so that passing time never brings a timestamp back in range.
    for (const std::int64_t shift : {301, 3600}) {
        // The server's clock runs shift seconds ahead, read at each check, so any delay only
        // widens the gap.
        sandbox.server().router().setClock([now, shift] { return now() + shift; });
        const auto reply = client.get("/1/statuses/mentions.json", SandboxTestClient::aliceOAuth(sandbox));
        EXPECT_EQ(reply.status, 401) << shift;
        EXPECT_NE(reply.body.find("Timestamp"), std::string::npos) << reply.body;
    }
    // Read before signing, so the gap is at least 301 seconds however long signing and sending
    // take.
    const std::int64_t beforeSigning = now();
    sandbox.server().router().setClock([beforeSigning] { return beforeSigning - 301; });
    EXPECT_EQ(client.get("/1/statuses/mentions.json", SandboxTestClient::aliceOAuth(sandbox)).status, 401);
    // 200 seconds ahead is still accepted, which places the limit between 200 and 301 seconds.
    sandbox.server().router().setClock([now] { return now() + 200; });
    EXPECT_EQ(client.get("/1/statuses/mentions.json", SandboxTestClient::aliceOAuth(sandbox)).status, 200);
}

TEST_F(OAuthTest, PinFlowGivesAnAccessToken)
{
    // Signed with the consumer only, as no token exists yet.
    const auto start = client.post("/oauth/request_token", "", Credentials::oauth());
    auto pairs = formPairs(start.body);
    const std::string token = pairs["oauth_token"];
    ASSERT_FALSE(token.empty()) << start.body;

    // GET shows the form as HTML with Allow, a Deny cancel button and a form posting back to
    // /oauth/authorize.
    const auto page = client.get("/oauth/authorize?oauth_token=" + token);
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.contentType.find("text/html"), std::string::npos);
    EXPECT_NE(page.body.find("value=\"Allow\""), std::string::npos);
    EXPECT_NE(page.body.find("name=\"cancel\" value=\"Deny\""), std::string::npos);
    EXPECT_NE(page.body.find("action=\"/oauth/authorize\""), std::string::npos);

    const auto allowed = client.post("/oauth/authorize",
        "oauth_token=" + token
            + "&session%5Busername_or_email%5D=alice&session%5Bpassword%5D=wonderland"
              "&allow=Allow");
    const std::string pin = pinOf(allowed.body);
    // The PIN of this flavour is seven characters long.
    ASSERT_EQ(pin.size(), 7u) << allowed.body;

    // The request token and secret from the first step sign the exchange, with the PIN as
    // oauth_verifier.
    Credentials exchange = Credentials::oauth(token, pairs["oauth_token_secret"]);
    exchange.extra = {{"oauth_verifier", pin}};
    const auto access = client.post("/oauth/access_token", "", exchange);
    ASSERT_EQ(access.status, 200) << access.body;
    // rfind from position 0 matches only at the start, so the reply must begin with oauth_token=.
    EXPECT_EQ(access.body.rfind("oauth_token=", 0), 0u) << access.body;
    auto data = formPairs(access.body);
    EXPECT_EQ(data["screen_name"], "alice");
    // This flavour adds screen_name and user_id to the token reply.
    EXPECT_EQ(data["user_id"], std::to_string(sandbox.userId("alice")));

    // The new access token pair signs ordinary API calls at once.
    const auto me = client.get(
        "/1/account/verify_credentials.json", Credentials::oauth(data["oauth_token"], data["oauth_token_secret"]));
    EXPECT_EQ(me.json().object().value("screen_name").toString(), "alice");

    // The request token is spent.
    EXPECT_EQ(client.post("/oauth/access_token", "", exchange).status, 401);
}

TEST_F(OAuthTest, TokenExchangeRefusals)
{
    // A wrong verifier.
    const Pending p = startSignIn();
    ASSERT_FALSE(p.pin.empty());
    Credentials wrong = Credentials::oauth(p.token, p.secret);
    // Picks a verifier certain to differ from the real PIN.
    wrong.extra = {{"oauth_verifier", p.pin == "0000000" ? "1111111" : "0000000"}};
    EXPECT_EQ(client.post("/oauth/access_token", "", wrong).status, 401);

    // Not yet authorised.
    const auto start = client.post("/oauth/request_token", "", Credentials::oauth());
    auto pairs = formPairs(start.body);
    Credentials early = Credentials::oauth(pairs["oauth_token"], pairs["oauth_token_secret"]);
    early.extra = {{"oauth_verifier", "1234567"}};
    EXPECT_EQ(client.post("/oauth/access_token", "", early).status, 401);

    // An access token where a request token belongs, and the reverse.
    Credentials access = SandboxTestClient::aliceOAuth(sandbox);
    access.extra = {{"oauth_verifier", "1234567"}};
    EXPECT_EQ(client.post("/oauth/access_token", "", access).status, 401);
    EXPECT_EQ(client.get("/1/statuses/mentions.json", Credentials::oauth(p.token, p.secret)).status, 401);

    // An unknown consumer cannot start.
    Credentials stranger = Credentials::oauth();
    stranger.consumerKey = "stranger";
    // With a consumer the sandbox does not know, even the first step is refused.
    EXPECT_EQ(client.post("/oauth/request_token", "", stranger).status, 401);
}

TEST_F(OAuthTest, DenyPostsCancelAndLeavesNoToken)
{
    // Deny gives a page without a PIN.
    const Pending p = startSignIn(false);
    EXPECT_TRUE(p.pin.empty());
    Credentials exchange = Credentials::oauth(p.token, p.secret);
    exchange.extra = {{"oauth_verifier", "1234567"}};
    // The denied token cannot be exchanged with any verifier.
    EXPECT_EQ(client.post("/oauth/access_token", "", exchange).status, 401);
    // The page does not offer the request again.
    EXPECT_EQ(client.get("/oauth/authorize?oauth_token=" + p.token).status, 404);
}

TEST_F(OAuthTest, WrongPasswordShowsTheFormAgain)
{
    // A wrong password yields no PIN.
    const Pending p = startSignIn(true, "not-wonderland");
    EXPECT_TRUE(p.pin.empty());
    const auto page = client.get("/oauth/authorize?oauth_token=" + p.token);
    EXPECT_EQ(page.status, 200) << "the request stays open after a wrong password";
}

TEST_F(OAuthTest, BasicAuthentication)
{
    // Each case pairs HTTP Basic credentials with the status expected on an authenticated read.
    struct Case
    {
        Credentials credentials;
        int status;
    };
    // Passwords compare case-sensitively, reader's empty password never signs in, and an unknown
    // user and missing credentials are refused too.
    const std::vector<Case> cases = {
        {Credentials::basic("alice", "wonderland"), 200},
        {Credentials::basic("alice", "Wonderland"), 401},
        {Credentials::basic("nobody", "x"), 401},
        {Credentials::basic("reader", ""), 401},
        {Credentials::none(), 401},
    };
    // The user name is printed on failure to tell the cases apart.
    for (const auto &c : cases)
        EXPECT_EQ(client.get("/1/direct_messages.json", c.credentials).status, c.status) << c.credentials.user;
    // A failed write changes nothing.
    EXPECT_EQ(client.post("/1/statuses/update.json", "status=sneaky", Credentials::basic("alice", "x")).status, 401);
    EXPECT_EQ(aliceStatuses(), 1u);
    // Wrong credentials are refused even where none are needed.
    EXPECT_EQ(client.get("/1/statuses/public_timeline.json", Credentials::basic("alice", "x")).status, 401);
}

TEST(OAuthOverTls, SignedRequestsOverHttps)
{
    // The second argument starts the sandbox over TLS, as the certificate path and
    // appConfig().secure checks confirm.
    SandboxFixture sandbox(SandboxFixture::Seed::Empty, true);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    ASSERT_FALSE(sandbox.certificatePath().isEmpty());
    EXPECT_TRUE(sandbox.appConfig().secure);
    sandbox.createUser("alice", "wonderland");
    SandboxTestClient client(sandbox);
    const Credentials alice = SandboxTestClient::aliceOAuth(sandbox);
    EXPECT_EQ(client.get("/1/statuses/friends_timeline.json", alice).status, 200);
    // The scheme is bound: a token step signed for "http" but sent over TLS
    // is refused (the signature was not made for what the service received).
    const std::string header = client.oauthHeader("POST",
        "http://127.0.0.1:" + std::to_string(sandbox.apiPort()) + "/oauth/request_token", "", Credentials::oauth());
    EXPECT_EQ(client.raw("POST", "/oauth/request_token", "", header).status, 401);
    // The same step signed for https on the sandbox's port matches what the server received and
    // passes.
    const std::string httpsHeader = client.oauthHeader("POST",
        "https://127.0.0.1:" + std::to_string(sandbox.apiPort()) + "/oauth/request_token", "", Credentials::oauth());
    EXPECT_EQ(client.raw("POST", "/oauth/request_token", "", httpsHeader).status, 200);
    // So are the host and port.
    const std::string otherPort = client.oauthHeader("GET", "https://127.0.0.1:1/1/statuses/mentions.json", "", alice);
    EXPECT_EQ(client.raw("GET", "/1/statuses/mentions.json", "", otherPort).status, 401);
}

} // namespace
