// The sign-in page trusts exactly the certificates the service's clients
// trust: a chain up to a certificate in the CA file, made for the service's
// host name. Certificates under signin/ (valid for a century):
// private-ca.pem, a certificate authority of our own (its key is not kept);
// server-by-private-ca.pem, a certificate it signed for 127.0.0.1; and
// other-host.pem, a self-signed certificate for other.invalid.
#include "SignInTesting.h"

#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

QString data(const char *name)
{
    return TestEnvironment::dataPath(QStringLiteral("signin/") + QLatin1String(name));
}

SandboxFixture::Options presenting(const char *certificate, const char *key)
{
    SandboxFixture::Options options;
    options.tls = true;
    options.certificateFile = data(certificate);
    options.keyFile = data(key);
    return options;
}

// What the service's own client makes of the service: its request for a
// request token is answered, or it fails in transport.
bool clientReachesTheService(SignInBench &bench)
{
    return !bench.client->requestToken().key().isEmpty();
}

// The heading of the page shown: the service's, or the engine's own for a
// refused load.
QString pageHeading(OAuthSignInController *signIn)
{
    return SignInTesting::evaluate(
        signIn, QStringLiteral("document.querySelector('h1') ? document.querySelector('h1').textContent : ''"))
        .toString();
}

} // namespace

class SignInCertificateTest : public ::testing::Test
{
protected:
    void SetUp() override { REQUIRE_WEB_ENGINE(); }

    // Presents the sign-in and waits for its first page to be handled.
    OAuthSignInController *showPage(SignInBench &bench)
    {
        OAuthSignInController *signIn = bench.present();
        int pages = 0;
        QObject::connect(signIn, &OAuthSignInController::pageLoaded, signIn, [&pages] { ++pages; });
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return pages > 0; }, 30000));
        return signIn;
    }
};

TEST_F(SignInCertificateTest, AChainUpToThePrivateAuthorityIsTrusted)
{
    SignInBench bench(presenting("server-by-private-ca.pem", "server-key.pem"), data("private-ca.pem"));
    ASSERT_TRUE(bench.sandbox.isRunning()) << bench.sandbox.error();
    ASSERT_TRUE(clientReachesTheService(bench));

    OAuthSignInController *signIn = showPage(bench);
    EXPECT_TRUE(pageHeading(signIn).startsWith(QLatin1String("Authorize"))) << pageHeading(signIn).toStdString();
    bool found = false;
    signIn->fillAndAllow(QStringLiteral("alice"), QStringLiteral("wonderland"), [&](bool ok) { found = ok; });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bench.owner.events.isEmpty(); }, 30000));
    EXPECT_TRUE(found);
    EXPECT_EQ(bench.owner.events, QStringList{QStringLiteral("authenticated:alice")});
}

TEST_F(SignInCertificateTest, ACertificateForAnotherHostIsRefusedEvenFromTheCaFile)
{
    SignInBench bench(presenting("other-host.pem", "other-host-key.pem"), data("other-host.pem"));
    ASSERT_TRUE(bench.sandbox.isRunning()) << bench.sandbox.error();
    // The client refuses it ("host name did not match")...
    EXPECT_FALSE(clientReachesTheService(bench));

    // ... and so does the page: what shows is not the service's page (which
    // here would be its "Invalid request" page, the request token missing).
    OAuthSignInController *signIn = showPage(bench);
    const QString heading = pageHeading(signIn);
    EXPECT_NE(heading, QStringLiteral("Invalid request"));
    EXPECT_FALSE(heading.startsWith(QLatin1String("Authorize")));
    EXPECT_FALSE(signIn->isFinished());
    EXPECT_TRUE(bench.owner.events.isEmpty());
}
