// How the clients form their requests: hosts and schemes, headers,
// authentication, cookies, bodies and the trusted certificates.

#include "ClientTesting.h"
#include "ComposerServiceClient.h"
#include "OAuthServiceClient.h"
#include "RecordingServer.h"
#include "ServiceClient.h"
#include "TestEnvironment.h"

#include <QNetworkReply>

#include <gtest/gtest.h>

namespace {

// Fixture with one recording server for the API host and one for the search host, configured for
// plain HTTP before each test, plus one CallbackRecorder that every client in a test reports to.
class RequestForm : public testing::Test
{
protected:
    // The third argument is the secure flag; SecureSettingSendsApiRequestsOverTls passes true and
    // the client then reports usesSecureConnection().
    void SetUp() override { configureHosts(api.hostPort(), search.hostPort(), false); }

    // Runs call and, through sendAndWait, returns the request the given server recorded for it.
    RecordingServer::Request send(ServiceClient &, const std::function<QString()> &call, RecordingServer &server)
    {
        return sendAndWait(recorder, call, server);
    }

    RecordingServer api;
    RecordingServer search;
    CallbackRecorder recorder;
};

// Checks the defaults: the domains follow the configured hosts, secure is off, delivery options
// are 1 and cookies are not cleared. With no user set, the form-encoded request carries the three
// client headers, no Authorization, and a body holding only the source token.
TEST_F(RequestForm, ClientHeadersAndDefaults)
{
    ServiceClient client(&recorder);
    EXPECT_EQ(client.APIDomain(), api.hostPort());
    EXPECT_EQ(client.searchDomain(), search.hostPort());
    EXPECT_FALSE(client.usesSecureConnection());
    EXPECT_EQ(client.deliveryOptions(), 1);
    EXPECT_FALSE(client.clearsCookies());

    const auto request = send(
        client, [&] { return client.markUpdate(1, true); }, api);
    EXPECT_EQ(request.headers.value("x-twitter-client"), "Quillpost");
    EXPECT_EQ(request.headers.value("x-twitter-client-version"), "2.2");
    EXPECT_EQ(request.headers.value("x-twitter-client-url"), "http://quillpost.test/home");
    EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(request.headers.contains("authorization"));
    EXPECT_EQ(request.body, "source=Quillpost");
}

// setClientName's four arguments replace the three client headers and the source token; the body
// shows source appended after the operation's own parameters.
TEST_F(RequestForm, ClientNameReplacesHeadersAndSource)
{
    ServiceClient client(&recorder);
    client.setClientName("Other", "9.1", "http://other.test/", "otherapp");
    EXPECT_EQ(client.clientSourceToken(), "otherapp");
    const auto request = send(
        client, [&] { return client.sendUpdate("hi"); }, api);
    EXPECT_EQ(request.headers.value("x-twitter-client"), "Other");
    EXPECT_EQ(request.headers.value("x-twitter-client-version"), "9.1");
    EXPECT_EQ(request.headers.value("x-twitter-client-url"), "http://other.test/");
    EXPECT_EQ(request.body, "status=hi&source=otherapp");
}

// A user without a password sends no Authorization header; with both it is "Basic " followed by
// base64 of "user:password".
TEST_F(RequestForm, BasicAuthenticationOnlyWithUserAndPassword)
{
    ServiceClient client(&recorder);
    client.setUsername("jo", QString());
    auto request = send(
        client, [&] { return client.getPublicTimeline(); }, api);
    EXPECT_FALSE(request.headers.contains("authorization"));

    client.setUsername("jo", "s3cret");
    request = send(
        client, [&] { return client.getPublicTimeline(); }, api);
    EXPECT_EQ(request.headers.value("authorization"), "Basic " + QByteArray("jo:s3cret").toBase64());
}

// "jo:" plus 90 characters is 93 bytes, 124 base64 characters, longer than the 76-character lines
// a MIME-style encoder would break at; the header must still hold them on one line.
TEST_F(RequestForm, LongBasicCredentialsStayOnOneHeaderLine)
{
    ServiceClient client(&recorder);
    const QString password(90, QLatin1Char('p'));
    client.setUsername("jo", password);
    const auto request = send(
        client, [&] { return client.getPublicTimeline(); }, api);
    const QString header = request.headers.value("authorization");
    ASSERT_TRUE(header.startsWith("Basic "));
    EXPECT_FALSE(header.contains('\n'));
    // mid(6) skips the "Basic " prefix before decoding.
    EXPECT_EQ(QByteArray::fromBase64(header.mid(6).toLatin1()), ("jo:" + password).toUtf8());
}

// The server refuses with 401 and a Basic challenge. The client reports the failure once and the
// server sees exactly one request, so the credentials are not resent.
TEST_F(RequestForm, RejectedBasicCredentialsEndInHttp401)
{
    api.setReply({401, "", "text/plain", 0, {{"WWW-Authenticate", "Basic realm=\"service\""}}});
    ServiceClient client(&recorder);
    client.setUsername("jo", "wrong");
    client.getPublicTimeline();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    EXPECT_EQ(recorder.events, QStringList({"failed HTTP 401", "finished"}));
    EXPECT_EQ(api.requestCount(), 1);
}

// The first reply sets a cookie; the second request must carry no Cookie header.
TEST_F(RequestForm, CookiesAreNeitherStoredNorSent)
{
    api.setReply({200, "[]", "application/json", 0, {{"Set-Cookie", "session=abc; Path=/"}}});
    ServiceClient client(&recorder);
    send(
        client, [&] { return client.getPublicTimeline(); }, api);
    const auto second = send(
        client, [&] { return client.getPublicTimeline(); }, api);
    EXPECT_FALSE(second.headers.contains("cookie"));
}

// Setting a domain redirects its requests to the named host; setting an empty string restores the
// configured host. getCurrentTrends follows the search domain.
TEST_F(RequestForm, DomainsCanBeReplacedAndRestored)
{
    ServiceClient client(&recorder);
    client.setAPIDomain(search.hostPort());
    send(
        client, [&] { return client.getPublicTimeline(); }, search);
    client.setAPIDomain(QString());
    EXPECT_EQ(client.APIDomain(), api.hostPort());
    send(
        client, [&] { return client.getPublicTimeline(); }, api);

    client.setSearchDomain(api.hostPort());
    send(
        client, [&] { return client.getCurrentTrends(); }, api);
    client.setSearchDomain(QString());
    EXPECT_EQ(client.searchDomain(), search.hostPort());
}

TEST_F(RequestForm, SecureSettingSendsApiRequestsOverTls)
{
    // Plain-text servers: a TLS request to them fails, a plain one arrives.
    configureHosts(api.hostPort(), search.hostPort(), true);
    ServiceClient client(&recorder);
    EXPECT_TRUE(client.usesSecureConnection());

    // A TLS handshake against a plain server fails at the network level, so the failure event
    // names a QNetworkReply error rather than an HTTP status.
    client.getPublicTimeline();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    ASSERT_EQ(recorder.events.size(), 2);
    EXPECT_TRUE(recorder.events.first().startsWith("failed QNetworkReply"));

    // The search host has no secrets to carry and stays on http.
    send(
        client, [&] { return client.getSearchResultsForQuery("x", 0, 0, 0); }, search);
    EXPECT_EQ(recorder.events.first(), "succeeded");

    // Turning secure off on the live client sends the next API request over plain HTTP again.
    client.setUsesSecureConnection(false);
    send(
        client, [&] { return client.getPublicTimeline(); }, api);
    EXPECT_EQ(recorder.events.first(), "succeeded");
}

// A signing client with a consumer key and secret sends an "OAuth " header even when a username
// and password are set; its timeout interval is 10000.
TEST_F(RequestForm, SigningClientsNeverSendBasicCredentials)
{
    OAuthServiceClient client(&recorder);
    client.setConsumerKey("ck");
    client.setConsumerSecret("cs");
    client.setUsername("jo", "s3cret");
    const auto request = send(
        client, [&] { return client.getPublicTimeline(); }, api);
    EXPECT_TRUE(request.headers.value("authorization").startsWith("OAuth "));
    EXPECT_EQ(client.timeoutInterval(), 10000);
}

// The signing client sends sendUpdate's parameters in the query and again in the body, with source
// only in the body. Its search request goes to the API host at /search.json and never reaches the
// search server.
TEST_F(RequestForm, OAuthClientKeepsQueryAndSourceAndIgnoresSearchHost)
{
    OAuthServiceClient client(&recorder);
    client.setConsumerKey("ck");
    client.setConsumerSecret("cs");
    auto request = send(
        client, [&] { return client.sendUpdate("a b+c", 9); }, api);
    // "a b+c" is escaped as in the encode table: space to %20, '+' to %2B.
    EXPECT_EQ(request.query, "status=a%20b%2Bc&in_reply_to_status_id=9");
    EXPECT_EQ(request.body, "status=a%20b%2Bc&in_reply_to_status_id=9&source=Quillpost");

    request = send(
        client, [&] { return client.getSearchResultsForQuery("x", 0, 0, 0); }, api);
    EXPECT_EQ(request.path, "/search.json");
    EXPECT_EQ(search.requestCount(), 0);
}

// Fixture with one TLS recording server using the certificate and key from the test data.
class TlsRequests : public testing::Test
{
protected:
    TlsRequests()
        : tls(TestEnvironment::dataPath("client/test-server-cert.pem"),
            TestEnvironment::dataPath("client/test-server-key.pem"))
    {
    }

    RecordingServer tls;
    CallbackRecorder recorder;
};

// Once the server's own certificate is configured as trusted, the plain client succeeds over TLS
// and the composer's direct message arrives with its form-encoded body.
TEST_F(TlsRequests, ConfiguredCertificateIsTrusted)
{
    // The fourth argument names the PEM file whose certificate the clients trust.
    configureHosts(tls.hostPort(), tls.hostPort(), true, TestEnvironment::dataPath("client/test-server-cert.pem"));
    ServiceClient plain(&recorder);
    plain.getPublicTimeline();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    // The default "[]" reply parses as zero statuses.
    EXPECT_EQ(recorder.events, QStringList({"succeeded", "statuses 0", "finished"}));

    recorder.events.clear();
    ComposerServiceClient composer(&recorder);
    composer.setConsumerKey("ck");
    composer.setConsumerSecret("cs");
    composer.sendDirectMessage("secret message", "jo");
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    EXPECT_EQ(recorder.events.first(), "succeeded");
    EXPECT_EQ(tls.lastRequest().body, "text=secret%20message&user=jo");
}

// Without a trusted certificate, the handshake fails with SslHandshakeFailedError and the server
// records no request, since its handler never runs.
TEST_F(TlsRequests, UnknownCertificateIsRefused)
{
    configureHosts(tls.hostPort(), tls.hostPort(), true);
    ServiceClient client(&recorder);
    client.getPublicTimeline();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    EXPECT_EQ(recorder.events,
        QStringList(
            {QStringLiteral("failed QNetworkReply %1").arg(QNetworkReply::SslHandshakeFailedError), "finished"}));
    EXPECT_EQ(tls.requestCount(), 0);
}

} // namespace
