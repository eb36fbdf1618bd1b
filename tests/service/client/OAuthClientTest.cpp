// Signed requests and the sign-in token steps, checked against liboauth.

#include "ClientTesting.h"
#include "ComposerServiceClient.h"
#include "LibOAuthCheck.h"
#include "OAuthServiceClient.h"
#include "RecordingServer.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The cached token string as the owner would store it. The secret's %2B must be decoded, since the
// signatures below are checked with "at+secret".
const QString kCached = QStringLiteral("oauth_token=7-at&oauth_token_secret=at%2Bsecret&user_id=7&screen_name=jo");

class OAuthClient : public testing::Test
{
protected:
    // The responder answers the two token paths with form-encoded token replies and every other
    // path with an empty JSON list.
    void SetUp() override
    {
        configureHosts(server.hostPort(), server.hostPort(), false);
        server.setResponder([](const RecordingServer::Request &request) {
            if (request.path == "/oauth/request_token")
                return RecordingServer::Reply{
                    200, "oauth_token=rt&oauth_token_secret=rts&oauth_callback_confirmed=true", "text/plain"};
            if (request.path == "/oauth/access_token")
                return RecordingServer::Reply{
                    200, "oauth_token=at&oauth_token_secret=ats&user_id=7&screen_name=jo", "text/plain"};
            return RecordingServer::Reply{200, "[]"};
        });
    }

    // These consumer values must equal the ones check() passes to liboauth, or the consumer-key
    // comparison fails before any signature is computed.
    template<typename Client>
    void setConsumer(Client &client)
    {
        client.setConsumerKey("test-consumer-key");
        client.setConsumerSecret("test-consumer-secret");
    }

    // The URL is rebuilt as http because the fixture configures a non-secure host. The query is
    // appended as received, in encoded form.
    LibOAuthCheck check(const RecordingServer::Request &request, const QString &tokenKey, const QString &tokenSecret)
    {
        QString url = QStringLiteral("http://%1%2").arg(server.hostPort(), request.path);
        if (!request.query.isEmpty())
            url += QLatin1Char('?') + request.query;
        return verifyWithLibOAuth(request.method.toLatin1(), url, request.body, request.headers.value("authorization"),
            "test-consumer-key", "test-consumer-secret", tokenKey, tokenSecret);
    }

    RecordingServer server;
    CallbackRecorder recorder;
};

// composer selects a ComposerServiceClient instead of a plain OAuthServiceClient. call returns the
// request identifier.
struct SignedCase
{
    const char *name;
    bool composer;
    std::function<QString(ServiceClient &)> call;
};

void PrintTo(const SignedCase &c, std::ostream *os)
{
    *os << c.name;
}

class SignedRequests : public OAuthClient, public testing::WithParamInterface<SignedCase>
{
};

// isAuthorized loads kCached through the recorder, so each request must be signed with token
// "7-at" and secret "at+secret". A token that comes from the cache carries no oauth_verifier.
TEST_P(SignedRequests, VerifyWithTheCachedAccessToken)
{
    recorder.cachedData = kCached;
    std::unique_ptr<OAuthServiceClient> client;
    if (GetParam().composer)
        client = std::make_unique<ComposerServiceClient>(&recorder);
    else
        client = std::make_unique<OAuthServiceClient>(&recorder);
    setConsumer(*client);
    ASSERT_TRUE(client->isAuthorized());

    ASSERT_FALSE(GetParam().call(*client).isEmpty());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    const auto request = server.lastRequest();
    const auto result = check(request, "7-at", "at+secret");
    EXPECT_TRUE(result.matches) << result.explanation.toStdString();
    EXPECT_FALSE(oauthHeaderParameters(request.headers.value("authorization")).contains("oauth_verifier"));
}

INSTANTIATE_TEST_SUITE_P(Table, SignedRequests,
    testing::Values(SignedCase{"TimelineWithQuery", false,
                        [](ServiceClient &s) { return s.getFollowedTimelineSinceID(12, 0, 2, 20); }},
        SignedCase{"UpdateQueryAndBody", false,
            [](ServiceClient &s) {
                // Passes a text with non-ASCII and URL-reserved characters, plus numeric
                // arguments, so the signature covers both encoded query and body values.
                return s.sendUpdate(
                    QString::fromUtf8("caf\xc3\xa9 ~ a+b & c=d; \xf0\x9f\x98\x80 !*'()"), 5, 37.5, -122.25);
            }},
        SignedCase{"PostWithSourceOnly", false, [](ServiceClient &s) { return s.markUpdate(3, true); }},
        SignedCase{"Delete", false, [](ServiceClient &s) { return s.unsubscribeListOf("jo", 77); }},
        SignedCase{"ComposerUpdate", true, [](ServiceClient &s) { return s.sendDirectMessage("hi ~there+", "al"); }},
        SignedCase{"ComposerEmptyPost", true, [](ServiceClient &s) { return s.block("al"); }},
        SignedCase{"ComposerGet", true, [](ServiceClient &s) { return s.getRecentlyUpdatedFriendsFor("jo", "-1"); }}),
    [](const testing::TestParamInfo<SignedCase> &info) { return std::string(info.param.name); });

// Before any token is held, the header has no oauth_token, and liboauth is given a null token to
// match.
TEST_F(OAuthClient, RequestBeforeAuthorizationCarriesNoToken)
{
    OAuthServiceClient client(&recorder);
    setConsumer(client);
    client.getPublicTimeline();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    const auto request = server.lastRequest();
    EXPECT_FALSE(oauthHeaderParameters(request.headers.value("authorization")).contains("oauth_token"));
    const auto result = check(request, QString(), QString());
    EXPECT_TRUE(result.matches) << result.explanation.toStdString();
}

TEST_F(OAuthClient, SignInStepsFromRequestTokenToCachedAccessToken)
{
    OAuthServiceClient client(&recorder);
    setConsumer(client);

    // requestRequestToken blocks until the reply has been handled, which is why the token is
    // checked right away without waiting.
    client.requestRequestToken();
    // Completed before returning.
    EXPECT_EQ(client.requestToken().key(), "rt");
    EXPECT_EQ(client.requestToken().secret(), "rts");
    auto request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/oauth/request_token");
    auto header = oauthHeaderParameters(request.headers.value("authorization"));
    EXPECT_EQ(header.value("oauth_callback"), "oob");
    auto result = check(request, QString(), QString());
    EXPECT_TRUE(result.matches) << result.explanation.toStdString();

    // The authorize address carries the request token key as its only query parameter.
    EXPECT_EQ(client.authorizeURLRequest().url(),
        QUrl(QStringLiteral("http://%1/oauth/authorize?oauth_token=rt").arg(server.hostPort())));

    // The PIN is kept with the request token and sent as oauth_verifier in the access step, signed
    // with the request token and its secret.
    client.setPin("1234");
    EXPECT_EQ(client.requestToken().pin(), "1234");
    EXPECT_EQ(client.requestAccessToken(), OAuthServiceClient::AccessTokenResult::Stored);
    request = server.lastRequest();
    EXPECT_EQ(request.path, "/oauth/access_token");
    header = oauthHeaderParameters(request.headers.value("authorization"));
    EXPECT_EQ(header.value("oauth_verifier"), "1234");
    EXPECT_EQ(header.value("oauth_token"), "rt");
    result = check(request, "rt", "rts");
    EXPECT_TRUE(result.matches) << result.explanation.toStdString();

    // The stored text is the reply body with "&oauth_verifier=1234" appended, kept under the
    // screen name the reply gives.
    const QList<QPair<QString, QString>> stored
        = {{"oauth_token=at&oauth_token_secret=ats&user_id=7&screen_name=jo&oauth_verifier=1234", "jo"}};
    EXPECT_EQ(recorder.stored, stored);
    EXPECT_EQ(client.username(), "jo");
    EXPECT_TRUE(client.password().isEmpty());
    EXPECT_EQ(client.accessToken().key(), "at");
    EXPECT_EQ(client.accessToken().secret(), "ats");
    EXPECT_TRUE(client.isAuthorized());
    // Only the check that the owner kept it.
    EXPECT_EQ(recorder.lookups, QStringList{"jo"});

    // Requests made after sign-in are signed with the new access token and still carry the
    // verifier.
    client.getPublicTimeline();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    request = server.lastRequest();
    header = oauthHeaderParameters(request.headers.value("authorization"));
    EXPECT_EQ(header.value("oauth_verifier"), "1234");
    result = check(request, "at", "ats");
    EXPECT_TRUE(result.matches) << result.explanation.toStdString();
}

// When the reply already has an oauth_verifier, the body is stored unchanged and no second
// verifier is appended.
TEST_F(OAuthClient, AccessReplyWithVerifierIsCachedAsReceived)
{
    const QByteArray body = "oauth_token=at&oauth_token_secret=ats&oauth_verifier=999&screen_name=jo";
    server.setReply({200, body, "text/plain"});
    OAuthServiceClient client(&recorder);
    setConsumer(client);
    client.setPin("1234");
    client.requestAccessToken();
    ASSERT_EQ(recorder.stored.size(), 1);
    EXPECT_EQ(recorder.stored.first(), qMakePair(QString::fromLatin1(body), QStringLiteral("jo")));
}

// Whatever the reply names, a token with its secret is cached: under the
// screen name it names, else under the account being signed in.
struct AccessReplyCase
{
    const char *name;
    const char *body; // "@name": the canned reply replies/name
    bool storeFails;
    OAuthServiceClient::AccessTokenResult result;
    const char *storedUnder; // null: nothing stored
    const char *username; // the client's afterwards
};

void PrintTo(const AccessReplyCase &c, std::ostream *os)
{
    *os << c.name;
}

class AccessReply : public OAuthClient, public testing::WithParamInterface<AccessReplyCase>
{
};

TEST_P(AccessReply, IsCachedWheneverItHoldsTokenAndSecret)
{
    const AccessReplyCase &c = GetParam();
    // A body that starts with '@' names a file under replies/, and c.body + 1 skips the '@'.
    const QByteArray body
        = c.body[0] == '@' ? TestEnvironment::readData(QStringLiteral("replies/") + (c.body + 1)) : QByteArray(c.body);
    server.setReply({200, body, "text/plain"});
    recorder.storeFails = c.storeFails;
    OAuthServiceClient client(&recorder);
    setConsumer(client);
    // "Alice" is the account being signed in, the name used when the reply gives no screen name.
    client.setUsername("Alice", QString());
    client.setPin("1234");

    EXPECT_EQ(client.requestAccessToken(), c.result);
    if (c.storedUnder) {
        ASSERT_EQ(recorder.stored.size(), 1);
        // In each stored case the verifier is appended to the body as received.
        EXPECT_EQ(recorder.stored.first().first, QString::fromUtf8(body) + "&oauth_verifier=1234");
        EXPECT_EQ(recorder.stored.first().second, QString::fromLatin1(c.storedUnder));
        EXPECT_TRUE(client.accessToken().isValid());
    } else {
        EXPECT_TRUE(recorder.stored.isEmpty());
        EXPECT_FALSE(client.accessToken().isValid());
    }
    EXPECT_EQ(client.username(), QString::fromLatin1(c.username));
}

using Result = OAuthServiceClient::AccessTokenResult;
// WithScreenName stores under "alice", and the client's name becomes "alice". OwnerCouldNotKeepIt
// still tries a store under "Alice" and keeps a valid token, but reports NotStored. Replies
// without a token and secret store nothing and leave the name as "Alice".
INSTANTIATE_TEST_SUITE_P(Table, AccessReply,
    testing::Values(
        AccessReplyCase{"WithoutScreenName", "@gnusocial/access_token.txt", false, Result::Stored, "Alice", "Alice"},
        AccessReplyCase{"WithScreenName", "oauth_token=at&oauth_token_secret=ats&screen_name=alice", false,
            Result::Stored, "alice", "alice"},
        AccessReplyCase{
            "OwnerCouldNotKeepIt", "oauth_token=at&oauth_token_secret=ats", true, Result::NotStored, "Alice", "Alice"},
        AccessReplyCase{"NoSecret", "oauth_token=at&screen_name=alice", false, Result::NoToken, nullptr, "Alice"},
        AccessReplyCase{"NoToken", "oauth_problem=verifier_invalid", false, Result::NoToken, nullptr, "Alice"}),
    [](const testing::TestParamInfo<AccessReplyCase> &info) { return std::string(info.param.name); });

// A 401 whose body looks like a token reply is neither used nor stored, and it reports no token
// failure and no request event.
TEST_F(OAuthClient, RefusedTokenRequestsChangeNothingAndReportNothing)
{
    server.setReply({401, "oauth_token=evil&oauth_token_secret=x&screen_name=jo", "text/plain"});
    OAuthServiceClient client(&recorder);
    setConsumer(client);
    client.requestRequestToken();
    client.setPin("1");
    EXPECT_EQ(client.requestAccessToken(), OAuthServiceClient::AccessTokenResult::NoToken);
    EXPECT_TRUE(client.requestToken().key().isEmpty());
    EXPECT_FALSE(client.accessToken().isValid());
    EXPECT_TRUE(recorder.stored.isEmpty());
    EXPECT_TRUE(recorder.tokenFailures.isEmpty());
    EXPECT_TRUE(recorder.events.isEmpty());
}

// With the connection refused, each of the two token steps reports once through the owner's
// token-failure callback and stores nothing.
TEST_F(OAuthClient, TokenTransportFailureGoesToTheOwner)
{
    configureHosts(closedHostPort(), closedHostPort(), false);
    OAuthServiceClient client(&recorder);
    setConsumer(client);
    client.requestRequestToken();
    client.requestAccessToken();
    ASSERT_EQ(recorder.tokenFailures.size(), 2);
    EXPECT_EQ(recorder.tokenFailures.first().code, QNetworkReply::ConnectionRefusedError);
    EXPECT_TRUE(recorder.stored.isEmpty());
}

// The first wait must last for most of the 400 ms delay, showing the call blocks. With a 300 ms
// timeout and a 2000 ms delay, the call gives up quickly, keeps the old "rt" token and reports one
// failure.
TEST_F(OAuthClient, TokenRequestWaitsForASlowReplyAndGivesUpAtTheTimeOut)
{
    server.setResponder([](const RecordingServer::Request &) {
        return RecordingServer::Reply{200, "oauth_token=rt&oauth_token_secret=rts", "text/plain", 400};
    });
    OAuthServiceClient client(&recorder);
    setConsumer(client);
    QElapsedTimer clock;
    clock.start();
    client.requestRequestToken();
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_EQ(client.requestToken().key(), "rt");

    server.setResponder([](const RecordingServer::Request &) {
        return RecordingServer::Reply{200, "oauth_token=late&oauth_token_secret=x", "text/plain", 2000};
    });
    client.setTimeoutInterval(300);
    clock.restart();
    client.requestRequestToken();
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_EQ(client.requestToken().key(), "rt");
    EXPECT_EQ(recorder.tokenFailures.size(), 1);
}

// One cached string, and whether it should authorize the client and which user name it should
// yield.
struct CacheCase
{
    const char *name;
    const char *cached;
    bool authorized;
    const char *username;
};

void PrintTo(const CacheCase &c, std::ostream *os)
{
    *os << c.name;
}

class CachedToken : public OAuthClient, public testing::WithParamInterface<CacheCase>
{
};

// The lookup is made once with a null user name. A screen name is taken even when no secret is
// present, but only a token with its secret authorizes.
TEST_P(CachedToken, IsAuthorizedLoadsTheOwnersCache)
{
    recorder.cachedData = QString::fromLatin1(GetParam().cached);
    OAuthServiceClient client(&recorder);
    EXPECT_EQ(client.isAuthorized(), GetParam().authorized);
    EXPECT_EQ(recorder.lookups, QStringList({QString()}));
    EXPECT_EQ(client.username(), QString::fromLatin1(GetParam().username));
    EXPECT_EQ(client.accessToken().isValid(), GetParam().authorized);
}

INSTANTIATE_TEST_SUITE_P(Table, CachedToken,
    testing::Values(CacheCase{"Full", "oauth_token=at&oauth_token_secret=ats&screen_name=jo", true, "jo"},
        CacheCase{"Empty", "", false, ""}, CacheCase{"NoSecret", "oauth_token=at&screen_name=jo", false, "jo"},
        CacheCase{"NoScreenName", "oauth_token=at&oauth_token_secret=ats", true, ""}),
    [](const testing::TestParamInfo<CacheCase> &info) { return std::string(info.param.name); });

// Clearing stores an empty string under the cached screen name. Later requests carry no
// oauth_token.
TEST_F(OAuthClient, ClearAccessTokenEmptiesTheCacheEntry)
{
    recorder.cachedData = kCached;
    OAuthServiceClient client(&recorder);
    setConsumer(client);
    ASSERT_TRUE(client.isAuthorized());
    client.clearAccessToken();
    EXPECT_EQ(recorder.stored, (QList<QPair<QString, QString>>{{QString(), "jo"}}));
    EXPECT_FALSE(client.accessToken().isValid());

    client.getPublicTimeline();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    EXPECT_FALSE(oauthHeaderParameters(server.lastRequest().headers.value("authorization")).contains("oauth_token"));
}

TEST_F(OAuthClient, SeparateSignInDelegate)
{
    // Screen is only a ServiceClientDelegate, not an OAuthSignInDelegate, so the client has no
    // token cache to ask.
    struct Screen : ServiceClientDelegate
    {
        void requestFailed(const QString &, const ServiceError &) override {}
        void requestSucceeded(const QString &) override {}
    } screen;
    CallbackRecorder cache;
    cache.cachedData = kCached;

    OAuthServiceClient client(&screen);
    EXPECT_EQ(client.signInDelegate(), nullptr);
    EXPECT_FALSE(client.isAuthorized());
    // Once a separate cache is set, isAuthorized loads kCached from it and picks up its screen
    // name.
    client.setSignInDelegate(&cache);
    EXPECT_TRUE(client.isAuthorized());
    EXPECT_EQ(client.username(), "jo");
}

// The secure setting switches the token addresses to https and keeps the API host's port. The
// search host plays no part in them.
TEST_F(OAuthClient, TokenAddressesFollowTheSecureSetting)
{
    configureHosts("api.example.test:8443", "search.example.test", true);
    OAuthServiceClient secure(&recorder);
    EXPECT_EQ(secure.requestTokenURL(), QUrl("https://api.example.test:8443/oauth/request_token"));
    EXPECT_EQ(secure.accessTokenURL(), QUrl("https://api.example.test:8443/oauth/access_token"));
    EXPECT_EQ(secure.authorizeURL(), QUrl("https://api.example.test:8443/oauth/authorize"));

    configureHosts("api.example.test", "search.example.test", false);
    OAuthServiceClient plain(&recorder);
    EXPECT_EQ(plain.requestTokenURL(), QUrl("http://api.example.test/oauth/request_token"));
}

// body null means no body at all, and expected null means a null result rather than an empty one.
struct ScreenNameCase
{
    const char *name;
    const char *body; // null: absent
    const char *expected; // null: nothing
};

void PrintTo(const ScreenNameCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScreenNameFromBody : public testing::TestWithParam<ScreenNameCase>
{
};

// A null result and an empty one are told apart: "screen_name=" must give an empty but non-null
// name.
TEST_P(ScreenNameFromBody, Extracts)
{
    const ScreenNameCase &c = GetParam();
    const QString body = c.body ? QString::fromLatin1(c.body) : QString();
    const QString name = OAuthServiceClient::extractUsernameFromHTTPBody(body);
    if (c.expected) {
        EXPECT_FALSE(name.isNull());
        EXPECT_EQ(name, QString::fromLatin1(c.expected));
    } else {
        EXPECT_TRUE(name.isNull()) << name.toStdString();
    }
}

// The value is returned without decoding, and the first screen_name pair wins. A pair with two '='
// is skipped, so "screen_name=a=b&screen_name=c" gives "c".
INSTANTIATE_TEST_SUITE_P(Table, ScreenNameFromBody,
    testing::Values(ScreenNameCase{"TokenReply", "oauth_token=a&oauth_token_secret=b&user_id=1&screen_name=jo", "jo"},
        ScreenNameCase{"EmptyValue", "screen_name=", ""}, ScreenNameCase{"NoEquals", "screen_name", nullptr},
        ScreenNameCase{"Absent", nullptr, nullptr}, ScreenNameCase{"NotDecoded", "screen_name=j%20o", "j%20o"},
        ScreenNameCase{"FirstOfTwo", "screen_name=a&screen_name=b", "a"},
        ScreenNameCase{"ThreePartsSkipped", "screen_name=a=b&screen_name=c", "c"},
        ScreenNameCase{"Missing", "oauth_token=a", nullptr}),
    [](const testing::TestParamInfo<ScreenNameCase> &info) { return std::string(info.param.name); });

} // namespace
