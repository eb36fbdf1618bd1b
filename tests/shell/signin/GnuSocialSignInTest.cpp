// Signing in to the sandbox acting as a GNU social server, in the offscreen
// web engine: a wide page that must fit the view, a token reply without the
// screen name, a cancel button that says "Cancel", and a denial known only
// by the page the service answers with.
#include "SignInTesting.h"

#include "AccountList.h"
#include "AlertView.h"
#include "NavigationController.h"
#include "PropertyList.h"
#include "QuillpostAppDelegate.h"
#include "RootViewController.h"
#include "TableView.h"

#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

SandboxFixture::Options gnuSocial()
{
    SandboxFixture::Options options;
    options.seed = SandboxFixture::Seed::Small;
    options.flavour = ServiceFlavour::GnuSocial;
    return options;
}

using SignInTesting::evaluate;

// Whether the page's content fits the view's width (in the page's units).
bool fitsTheView(OAuthSignInController *signIn)
{
    return evaluate(signIn,
        QStringLiteral("Math.max(document.documentElement.scrollWidth, document.body.scrollWidth)"
                       " <= window.innerWidth + 1"))
        .toBool();
}

} // namespace

class GnuSocialSignInTest : public ::testing::Test
{
protected:
    void SetUp() override { REQUIRE_WEB_ENGINE(); }
};

TEST_F(GnuSocialSignInTest, TheWidePageIsScaledToTheViewAndAllowStoresTheTokenUnderTheEntry)
{
    SignInBench bench(gnuSocial());
    bench.client->setUsername(QStringLiteral("Alice"), QString());
    OAuthSignInController *signIn = bench.present();
    PageCounter counter(signIn);
    ASSERT_TRUE(counter.waitFor(1));
    EXPECT_TRUE(signIn->webView()->url().path().endsWith(QLatin1String("/api/oauth/authorize")));
    // 960 points of page in a view of 320: shown at about a third.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return signIn->webView()->zoomFactor() < 0.5; }, 10000));
    EXPECT_GE(signIn->webView()->zoomFactor(), 0.25);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return fitsTheView(signIn); }, 10000));

    bool found = false;
    signIn->fillAndAllow(QStringLiteral("alice"), QStringLiteral("wonderland"), [&](bool ok) { found = ok; });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bench.owner.events.isEmpty(); }, 30000));
    EXPECT_TRUE(found);
    EXPECT_EQ(bench.owner.events, QStringList{QStringLiteral("authenticated:Alice")});
    const QString data = bench.cachedToken();
    EXPECT_TRUE(data.startsWith(QStringLiteral("oauth_token=")
        + QString::fromStdString(bench.sandbox.accessToken("alice")) + QStringLiteral("&oauth_token_secret=")));
    EXPECT_TRUE(data.contains(QLatin1String("&oauth_verifier=")));
    EXPECT_FALSE(data.contains(QLatin1String("screen_name")));
    EXPECT_TRUE(bench.client->isAuthorized());
}

TEST_F(GnuSocialSignInTest, AWideningViewShowsThePageLarger)
{
    SignInBench bench(gnuSocial());
    OAuthSignInController *signIn = bench.present();
    PageCounter counter(signIn);
    ASSERT_TRUE(counter.waitFor(1));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return signIn->webView()->zoomFactor() < 0.5; }, 10000));
    bench.host.resize(1200, 800);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return signIn->webView()->zoomFactor() > 0.9; }, 10000));
    // The page lays itself out again after the zoom changes.
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return fitsTheView(signIn); }, 10000));
}

TEST_F(GnuSocialSignInTest, TheCancelButtonDeniesWhateverItSays)
{
    SignInBench bench(gnuSocial());
    OAuthSignInController *signIn = bench.present();
    PageCounter counter(signIn);
    ASSERT_TRUE(counter.waitFor(1));
    const std::string requestToken = bench.client->requestToken().key().toStdString();

    bool found = false;
    signIn->pressDeny([&](bool ok) { found = ok; });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bench.owner.events.isEmpty(); }, 30000));
    EXPECT_TRUE(found);
    EXPECT_EQ(bench.owner.events, QStringList{QStringLiteral("failed")});
    EXPECT_TRUE(bench.cachedToken().isEmpty());
    // Stopped before it left: the service never saw the form.
    const auto row = bench.sandbox.store().requestToken(requestToken);
    ASSERT_TRUE(row.has_value());
    EXPECT_FALSE(row->denied);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bench.signInShown(); }, 5000));
}

// The form sent in a way the page's watch does not see (a script's submit):
// what the service answers decides.
TEST_F(GnuSocialSignInTest, AnAnswerWithoutPinOrFormIsADenialUnlessAllowWasPressed)
{
    SignInBench bench(gnuSocial());
    OAuthSignInController *signIn = bench.present();
    PageCounter counter(signIn);
    ASSERT_TRUE(counter.waitFor(1));
    const std::string requestToken = bench.client->requestToken().key().toStdString();

    evaluate(signIn,
        QStringLiteral("var form = document.querySelector('form'); var c = document.createElement('input');"
                       "c.type = 'hidden'; c.name = 'cancel'; c.value = 'Cancel'; form.appendChild(c);"
                       "form.submit(); true"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bench.owner.events.isEmpty(); }, 30000));
    EXPECT_EQ(bench.owner.events, QStringList{QStringLiteral("failed")});
    const auto row = bench.sandbox.store().requestToken(requestToken);
    ASSERT_TRUE(row.has_value());
    EXPECT_TRUE(row->denied);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bench.signInShown(); }, 5000));
}

TEST_F(GnuSocialSignInTest, AfterAllowAnAnswerWithoutPinOffersThePinScreen)
{
    SignInBench bench(gnuSocial());
    OAuthSignInController *signIn = bench.present();
    PageCounter counter(signIn);
    ASSERT_TRUE(counter.waitFor(1));
    // An answer with neither PIN nor form: the service no longer knows the
    // request. Allow was pressed, so the PIN may be shown some other way.
    evaluate(signIn, QStringLiteral("document.querySelector('input[name=oauth_token]').value = 'gone'; true"));
    signIn->fillAndAllow(QStringLiteral("alice"), QStringLiteral("wonderland"));
    ASSERT_TRUE(counter.waitFor(2));
    EXPECT_TRUE(
        evaluate(signIn, QStringLiteral("document.body.textContent.indexOf('not valid any more') >= 0")).toBool());
    EXPECT_FALSE(signIn->isFinished());
    EXPECT_TRUE(bench.owner.events.isEmpty());
    ASSERT_NE(signIn->topNavigationItem()->rightBarButtonItem(), nullptr);
}

// The whole way from the account list: the token is kept under the entry,
// and the service is asked whom it signs in.
TEST_F(GnuSocialSignInTest, SigningInAsSomeoneElseIsStoredUnderTheEntryWithAWarning)
{
    const struct
    {
        const char *entry;
        bool warned;
    } cases[] = {{"Alice", false}, {"bob", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        ShellTestHome home;
        SandboxFixture sandbox(gnuSocial());
        AppConfig config = sandbox.appConfig();
        config.reachabilityHost = AppConfig::current().reachabilityHost;
        AppConfig::setCurrent(config);
        const QString entry = QString::fromLatin1(c.entry);
        ASSERT_TRUE(
            PropertyList::writeFile(AccountList::filePath(), QVariantList{QVariantMap{{QStringLiteral("id"), entry}}}));
        auto delegate = std::make_unique<QuillpostAppDelegate>();
        delegate->applicationDidFinishLaunching();
        RootViewController *root = delegate->rootViewController();
        delegate->navigationController()->popToRootViewControllerAnimated(false);

        root->didSelectRowAtIndexPath(root->tableView(), IndexPath{0, 0});
        QPointer<OAuthSignInController> signIn = root->OAuthController();
        ASSERT_TRUE(signIn);
        signIn->fillAndAllowWhenReady(QStringLiteral("alice"), QStringLiteral("wonderland"));
        ASSERT_TRUE(
            TestEnvironment::waitUntil([&] { return !CredentialStore::shared().tokenData(entry).isEmpty(); }, 30000));
        EXPECT_TRUE(CredentialStore::shared().tokenData(entry).startsWith(
            QStringLiteral("oauth_token=") + QString::fromStdString(sandbox.accessToken("alice"))));
        // The check of whom the token signs in has come back.
        ASSERT_TRUE(
            TestEnvironment::waitUntil([&] { return root->signInClient()->numberOfConnections() == 0; }, 10000));
        TestEnvironment::processEventsFor(100);
        const QList<AlertView::Shown> alerts = AlertView::visibleAlerts();
        if (c.warned) {
            ASSERT_EQ(alerts.size(), 1);
            EXPECT_EQ(alerts.first().title, QStringLiteral("Another Account"));
            EXPECT_TRUE(alerts.first().message.contains(QLatin1String("\"alice\", not as \"bob\"")))
                << alerts.first().message.toStdString();
        } else {
            EXPECT_TRUE(alerts.isEmpty());
        }
        AlertView::dismissAll();
        delegate.reset();
    }
}
