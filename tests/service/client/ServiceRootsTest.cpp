// Where the service keeps its interfaces (api_root, oauth_root, search_root
// in service.conf) and how signed POSTs carry their parameters
// (signed_post_parameters): what each client sends under each setting.

#include "AppConfig.h"
#include "ClientTesting.h"
#include "ComposerServiceClient.h"
#include "LibOAuthCheck.h"
#include "OAuthServiceClient.h"
#include "RecordingServer.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Token data the recorder returns as cached data so a signing client counts as authorized; "7-at"
// and "ats" are the token and secret the signature checks below expect.
const QString kCached = QStringLiteral("oauth_token=7-at&oauth_token_secret=ats");

// Fixture holding a temporary directory for service.conf, API and search recording servers, and
// one recorder shared by every client in a test.
class ServiceRoots : public testing::Test
{
protected:
    // Loads a service.conf naming the two test servers and the given lines.
    void configure(const QByteArray &lines)
    {
        // The file is rewritten on each call. The base settings name both servers, turn secure off
        // and give the consumer pair; the extra lines come last, so they land in the [service]
        // section. Tests create their clients after this call.
        const QString path = dir.filePath(QStringLiteral("service.conf"));
        QFile file(path);
        // An ASSERT failing in this void helper returns from configure only; the calling test
        // carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[service]\napi_host=" + api.hostPort().toLatin1() + "\nsearch_host=" + search.hostPort().toLatin1()
            + "\nsecure=false\nconsumer_key=test-consumer-key\nconsumer_secret=test-consumer-secret\n" + lines);
        file.close();
        AppConfig::setCurrent(AppConfig::load(path));
    }

    RecordingServer::Request send(const std::function<QString()> &call, RecordingServer &server)
    {
        return sendAndWait(recorder, call, server);
    }

    // A template because both OAuthServiceClient and ComposerServiceClient need the same consumer
    // pair, which matches the one written to service.conf.
    template<typename Client>
    void authorize(Client &client)
    {
        client.setConsumerKey("test-consumer-key");
        client.setConsumerSecret("test-consumer-secret");
        recorder.cachedData = kCached;
        ASSERT_TRUE(client.isAuthorized());
    }

    QTemporaryDir dir;
    RecordingServer api;
    RecordingServer search;
    CallbackRecorder recorder;
};

// One service.conf variant and the path each call is expected to reach under it.
struct RootCase
{
    const char *name;
    const char *lines;
    const char *timeline; // plain client, API host
    const char *search; // plain client, search host
    const char *trends;
    const char *mentions; // signing client
    const char *message; // composer
    const char *requestToken;
    const char *authorize;
};

// Makes gtest print only the case name instead of a byte dump of the struct.
void PrintTo(const RootCase &c, std::ostream *os)
{
    *os << c.name;
}

class Roots : public ServiceRoots, public testing::WithParamInterface<RootCase>
{
};

// Each call must reach its server at the expected path: timeline and signed calls on the API
// server, search and trends on the search server. The token URLs are built on the API host.
TEST_P(Roots, EveryRequestGoesUnderItsRoot)
{
    const RootCase &c = GetParam();
    configure(c.lines);
    ServiceClient plain(&recorder);
    EXPECT_EQ(send([&] { return plain.getPublicTimeline(); }, api).path, c.timeline);
    EXPECT_EQ(send([&] { return plain.getSearchResultsForQuery("tea", 0, 1, 15); }, search).path, c.search);
    EXPECT_EQ(send([&] { return plain.getCurrentTrends(); }, search).path, c.trends);

    OAuthServiceClient signing(&recorder);
    authorize(signing);
    EXPECT_EQ(send([&] { return signing.getRepliesSinceID(0, 1, 20); }, api).path, c.mentions);
    ComposerServiceClient composer(&recorder);
    authorize(composer);
    EXPECT_EQ(send([&] { return composer.sendDirectMessage("hi", "jo"); }, api).path, c.message);

    // The token steps and the page the user allows access on.
    const QString base = QStringLiteral("http://") + api.hostPort();
    EXPECT_EQ(signing.requestTokenURL(), QUrl(base + c.requestToken));
    EXPECT_EQ(signing.authorizeURL(), QUrl(base + c.authorize));
    // A token-shaped reply, so requestRequestToken gets a request token before the authorize
    // request is formed.
    api.setReply({200, "oauth_token=rt&oauth_token_secret=rts", "text/plain"});
    signing.requestRequestToken();
    EXPECT_EQ(api.lastRequest().path, c.requestToken);
    EXPECT_EQ(signing.authorizeURLRequest().url().path(), c.authorize);
}

// With api_root set and no search_root, search and trends move under the API root. Leading and
// trailing slashes in a root add no doubled or missing slash. An empty search_root keeps search at
// the top of its host, and empty roots put every path at the top of the host.
INSTANTIATE_TEST_SUITE_P(Table, Roots,
    testing::Values(
        RootCase{"Defaults", "", "/1/statuses/public_timeline.json", "/search.json", "/trends/current.json",
            "/1/statuses/mentions.json", "/1/direct_messages/new.json", "/oauth/request_token", "/oauth/authorize"},
        RootCase{"GnuSocial", "api_root=api\noauth_root=api/oauth\n", "/api/statuses/public_timeline.json",
            "/api/search.json", "/api/trends/current.json", "/api/statuses/mentions.json",
            "/api/direct_messages/new.json", "/api/oauth/request_token", "/api/oauth/authorize"},
        RootCase{"SlashesAndAnOwnSearchRoot", "api_root=/social/api/\noauth_root=/social/oauth/\nsearch_root=\n",
            "/social/api/statuses/public_timeline.json", "/search.json", "/trends/current.json",
            "/social/api/statuses/mentions.json", "/social/api/direct_messages/new.json", "/social/oauth/request_token",
            "/social/oauth/authorize"},
        RootCase{"TopOfTheHost", "api_root=\noauth_root=\n", "/statuses/public_timeline.json", "/search.json",
            "/trends/current.json", "/statuses/mentions.json", "/direct_messages/new.json", "/request_token",
            "/authorize"}),
    [](const testing::TestParamInfo<RootCase> &info) { return std::string(info.param.name); });

// A search host written with a scheme and a trailing slash still yields "/search.json". The three
// zero arguments add nothing to the query, leaving only q=tea.
TEST_F(ServiceRoots, SearchHostMayNameItsScheme)
{
    configure("");
    AppConfig config = AppConfig::current();
    config.searchHost = QStringLiteral("http://") + search.hostPort() + QLatin1Char('/');
    AppConfig::setCurrent(config);
    ServiceClient plain(&recorder);
    const auto request = send([&] { return plain.getSearchResultsForQuery("tea", 0, 0, 0); }, search);
    EXPECT_EQ(request.path, "/search.json");
    EXPECT_EQ(request.query, "q=tea");
}

// A signed POST and the exact body it must send when signed_post_parameters=body.
struct BodyOnlyCase
{
    const char *name;
    std::function<QString(ServiceClient &)> call;
    const char *body;
};

void PrintTo(const BodyOnlyCase &c, std::ostream *os)
{
    *os << c.name;
}

class SignedPostsInTheBody : public ServiceRoots, public testing::WithParamInterface<BodyOnlyCase>
{
};

// In body mode, a signed POST leaves the query empty and carries each parameter once in the body,
// and the OAuth signature must still verify over those body parameters.
TEST_P(SignedPostsInTheBody, CarryEveryParameterOnceAndVerify)
{
    configure("api_root=api\nsigned_post_parameters=body\n");
    OAuthServiceClient client(&recorder);
    authorize(client);
    const auto request = send([&] { return GetParam().call(client); }, api);
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.query.isEmpty()) << request.query.toStdString();
    EXPECT_EQ(request.body, GetParam().body);
    // The URL passed for checking has no query, since every parameter is in the body.
    const auto check
        = verifyWithLibOAuth("POST", QStringLiteral("http://%1%2").arg(api.hostPort(), request.path), request.body,
            request.headers.value("authorization"), "test-consumer-key", "test-consumer-secret", "7-at", "ats");
    EXPECT_TRUE(check.matches) << check.explanation.toStdString();
}

// sendUpdate's parameters would by default appear in both query and body; addUser's list_id and id
// move into the body ahead of source; markUpdate's body holds only source.
INSTANTIATE_TEST_SUITE_P(Table, SignedPostsInTheBody,
    testing::Values(
        BodyOnlyCase{"QueryAndBodyOperation", [](ServiceClient &c) { return c.sendUpdate("tea & cake", 5); },
            "status=tea%20%26%20cake&in_reply_to_status_id=5&source=Quillpost"},
        BodyOnlyCase{"QueryOnlyOperation", [](ServiceClient &c) { return c.addUser(9, "tea", "jo"); },
            "list_id=tea&id=9&source=Quillpost"},
        BodyOnlyCase{"WithoutParameters", [](ServiceClient &c) { return c.markUpdate(3, true); }, "source=Quillpost"}),
    [](const testing::TestParamInfo<BodyOnlyCase> &info) { return std::string(info.param.name); });

// Body mode changes only signed POSTs: a signed GET keeps its query, and the plain client's POST
// still sends status in both the query and the body.
TEST_F(ServiceRoots, BodyOnlyLeavesReadsAndUnsignedPostsAsTheyAre)
{
    configure("signed_post_parameters=body\n");
    OAuthServiceClient signing(&recorder);
    authorize(signing);
    auto request = send([&] { return signing.getRepliesSinceID(12, 2, 20); }, api);
    EXPECT_EQ(request.query, "since_id=12&page=2&count=20");

    ServiceClient plain(&recorder);
    request = send([&] { return plain.sendUpdate("hi"); }, api);
    EXPECT_EQ(request.query, "status=hi");
    EXPECT_EQ(request.body, "status=hi&source=Quillpost");
}

// An explicit query_and_body gives the same split the plain client shows above: parameters in the
// query, and again in the body followed by source.
TEST_F(ServiceRoots, DefaultFormSendsSignedPostParametersInQueryAndBody)
{
    configure("signed_post_parameters=query_and_body\n");
    OAuthServiceClient signing(&recorder);
    authorize(signing);
    const auto request = send([&] { return signing.sendUpdate("hi"); }, api);
    EXPECT_EQ(request.query, "status=hi");
    EXPECT_EQ(request.body, "status=hi&source=Quillpost");
}

} // namespace
