// The sign-in on the sandbox's authorisation page, in the offscreen web
// engine.
#include "SignInTesting.h"
#include "SignInWebSurface.h"

#include "AccountList.h"
#include "BarButtonItem.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "PinInputController.h"
#include "PropertyList.h"
#include "QuillpostAppDelegate.h"
#include "RootViewController.h"
#include "SignInBlockerView.h"
#include "SignInFallbackView.h"
#include "TableView.h"
#include "TwitterController.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

// Waits for the next page to be handled (PIN looked for).
bool waitForPage(OAuthSignInController *signIn, int pagesBefore, int *pages)
{
    // Returns true once the caller's page count passes pagesBefore, or at once if signIn is null.
    // It returns false if neither happens within 30 seconds.
    return TestEnvironment::waitUntil([&] { return *pages > pagesBefore || !signIn; }, 30000);
}

using SignInTesting::evaluate;

// Fills the form and presses Allow, then waits up to 10 s for the callback. The result is whether
// the form was found. It is also false if no answer came in time.
bool fill(OAuthSignInController *signIn, const QString &name, const QString &password)
{
    bool found = false;
    bool answered = false;
    signIn->fillAndAllow(name, password, [&](bool ok) {
        found = ok;
        answered = true;
    });
    TestEnvironment::waitUntil([&] { return answered; }, 10000);
    return found;
}

// Returns the value of the first pair that starts with "oauth_verifier=", cutting off those 15
// characters. For "oauth_token=a&oauth_verifier=1234567" that gives "1234567". It returns an empty
// string if no such pair exists.
QString oauthVerifier(const QString &data)
{
    for (const QString &pair : data.split(QLatin1Char('&')))
        if (pair.startsWith(QLatin1String("oauth_verifier=")))
            return pair.mid(15);
    return QString();
}

} // namespace

class SignInPageTest : public ::testing::Test
{
protected:
    void SetUp() override { REQUIRE_WEB_ENGINE(); }
};

TEST_F(SignInPageTest, FirstPageShowsTheFormWithCancelOnlyAndTheBlockerGone)
{
    SignInBench bench;
    OAuthSignInController *signIn = bench.present();
    // With a web engine present and nothing forcing the fallback, the sign-in uses the page.
    ASSERT_EQ(signIn->mode(), OAuthSignInController::Mode::WebPage);
    PageCounter counter(signIn);
    ASSERT_TRUE(waitForPage(signIn, 0, &counter.pages));

    EXPECT_TRUE(signIn->firstPageFinished());
    EXPECT_FALSE(signIn->isLoading());
    // The page came from the web engine's module, loaded for it.
    EXPECT_TRUE(SignInWebSurface::moduleLoaded());
    EXPECT_EQ(signIn->navigationBar()->titleText(), QStringLiteral("Twitter Authentication"));
    // One navigation item only, with Cancel on the left and no Done yet. Done comes with a second
    // page.
    ASSERT_EQ(signIn->navigationItemCount(), 1);
    EXPECT_EQ(signIn->topNavigationItem()->leftBarButtonItem()->systemItem(), BarButtonItem::SystemItem::Cancel);
    EXPECT_EQ(signIn->topNavigationItem()->rightBarButtonItem(), nullptr);
    // The blocker keeps its "Asking Twitter.." label but is fading to fully transparent, while the
    // page is fully opaque.
    EXPECT_EQ(signIn->blockerView()->label()->text(), QStringLiteral("Asking Twitter.."));
    EXPECT_EQ(signIn->blockerView()->targetOpacity(), 0.0);
    EXPECT_EQ(signIn->webViewAlpha(), 1.0);
    EXPECT_TRUE(signIn->webView()->url().path().endsWith(QLatin1String("/oauth/authorize")));
    // The page script for a tall window ran.
    EXPECT_EQ(evaluate(signIn, QStringLiteral("document.documentElement.getAttribute('data-quillpost-fit')")),
        QVariant(QStringLiteral("portrait")));
    // Showing the page alone tells the owner nothing.
    EXPECT_TRUE(bench.owner.events.isEmpty());
}

TEST_F(SignInPageTest, AllowingAccessReadsThePinTradesItAndLeavesAfterOneSecond)
{
    // Over TLS with the sandbox's own certificate, as the demo runs.
    SignInBench bench(true);
    OAuthSignInController *signIn = bench.present();
    PageCounter counter(signIn);
    ASSERT_TRUE(waitForPage(signIn, 0, &counter.pages));
    // Typed in capitals, so the test can show that the stored name follows the owner's key and not
    // this spelling.
    ASSERT_TRUE(fill(signIn, QStringLiteral("ALICE"), QStringLiteral("wonderland")));

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bench.owner.events.isEmpty(); }, 30000));
    // The timer starts from the outcome, not from the press, so that the delay before leaving can
    // be measured.
    QElapsedTimer sinceOutcome;
    sinceOutcome.start();
    EXPECT_EQ(bench.owner.events, QStringList{QStringLiteral("authenticated:alice")});
    // Stored under the owner's key, whatever the spelling on the page.
    EXPECT_EQ(bench.owner.storedNames, QStringList{QStringLiteral("alice")});
    const QString data = bench.cachedToken();
    EXPECT_TRUE(data.contains(QLatin1String("screen_name=alice")));
    // Everything before the first '&' must be exactly the access token the sandbox gave alice.
    EXPECT_EQ(data.left(data.indexOf(QLatin1Char('&'))),
        QStringLiteral("oauth_token=") + QString::fromStdString(bench.sandbox.accessToken("alice")));
    // The PIN read off the second page is 7 characters long.
    EXPECT_EQ(oauthVerifier(data).size(), 7);
    EXPECT_TRUE(bench.client->isAuthorized());
    // Second page: one more item with Done; the page goes transparent.
    EXPECT_EQ(signIn->navigationItemCount(), 2);
    EXPECT_EQ(signIn->webViewAlpha(), 0.0);
    EXPECT_TRUE(signIn->isFinished());

    // Half a second after the outcome the screen is still up. It leaves no earlier than 900 ms
    // after the outcome, which is the one second the test's name speaks of.
    TestEnvironment::processEventsFor(500);
    EXPECT_TRUE(bench.signInShown()) << "went before the second was up";
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bench.signInShown(); }, 5000));
    EXPECT_GE(sinceOutcome.elapsed(), 900);
}

TEST_F(SignInPageTest, DenyingAccessRefusesTheLoadAndStoresNothing)
{
    SignInBench bench;
    OAuthSignInController *signIn = bench.present();
    PageCounter counter(signIn);
    ASSERT_TRUE(waitForPage(signIn, 0, &counter.pages));
    // Kept so the sandbox's row for this request can be looked up after the denial.
    const QString requestToken = bench.client->requestToken().key();

    bool found = false;
    // The callback says whether a Deny control was found on the page.
    signIn->pressDeny([&](bool ok) { found = ok; });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bench.owner.events.isEmpty(); }, 30000));
    QElapsedTimer sinceOutcome;
    sinceOutcome.start();
    EXPECT_TRUE(found);
    EXPECT_EQ(bench.owner.events, QStringList{QStringLiteral("failed")});
    EXPECT_TRUE(bench.cachedToken().isEmpty());
    EXPECT_TRUE(bench.owner.storedNames.isEmpty());
    // The form never reached the service: its request token is still pending.
    const auto row = bench.sandbox.store().requestToken(requestToken.toStdString());
    ASSERT_TRUE(row.has_value());
    EXPECT_FALSE(row->denied);
    // Still one page handled, so pressing Deny loaded nothing further.
    EXPECT_EQ(counter.pages, 1);

    TestEnvironment::processEventsFor(500);
    EXPECT_TRUE(bench.signInShown());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bench.signInShown(); }, 5000));
    EXPECT_GE(sinceOutcome.elapsed(), 900);
    // The screen leaving adds no second outcome to the one "failed".
    EXPECT_EQ(bench.owner.events.size(), 1);
}

TEST_F(SignInPageTest, WithoutAPinOnThePageDoneOffersThePinScreenAndATypedPinIsUsed)
{
    SignInBench bench;
    OAuthSignInController *signIn = bench.present();
    PageCounter counter(signIn);
    ASSERT_TRUE(waitForPage(signIn, 0, &counter.pages));

    // A wrong password: the service shows its form again, with no PIN.
    ASSERT_TRUE(fill(signIn, QStringLiteral("alice"), QStringLiteral("not-the-password")));
    ASSERT_TRUE(waitForPage(signIn, 1, &counter.pages));
    EXPECT_FALSE(signIn->isFinished());
    EXPECT_EQ(signIn->webViewAlpha(), 1.0);
    // This second page, though it has no PIN, still adds the item with Done, while the page stays
    // opaque.
    ASSERT_EQ(signIn->navigationItemCount(), 2);
    BarButtonItem *done = signIn->topNavigationItem()->rightBarButtonItem();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->systemItem(), BarButtonItem::SystemItem::Done);
    EXPECT_TRUE(signIn->navigationBar()->rightButton()->isVisible());

    const QString pin = bench.authorizeElsewhere(QStringLiteral("alice"), QStringLiteral("wonderland"));
    ASSERT_FALSE(pin.isEmpty());
    QTest::mouseClick(signIn->navigationBar()->rightButton(), Qt::LeftButton);
    PinInputController *pinScreen = signIn->pinInputController();
    ASSERT_NE(pinScreen, nullptr);
    EXPECT_EQ(signIn->modalViewController(), pinScreen);
    // A short turn of the event loop is needed before the PIN field has focus.
    TestEnvironment::processEventsFor(20);
    EXPECT_TRUE(pinScreen->pinTextView()->hasFocus());

    // The PIN is surrounded by spaces. The assertion below shows they are trimmed before the PIN
    // is traded.
    QTest::keyClicks(pinScreen->pinTextView(), QStringLiteral(" ") + pin + QStringLiteral(" "));
    QTest::mouseClick(pinScreen->gogogoButton(), Qt::LeftButton);
    EXPECT_EQ(bench.owner.events, QStringList{QStringLiteral("authenticated:alice")});
    EXPECT_EQ(oauthVerifier(bench.cachedToken()), pin);
    EXPECT_EQ(signIn->modalViewController(), nullptr);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bench.signInShown(); }, 5000));
}

TEST_F(SignInPageTest, LinksElsewhereOpenInTheBrowserAndOtherLoadsElsewhereAreRefused)
{
    SignInBench bench;
    BrowserRecorder browser;
    OAuthSignInController *signIn = bench.present();
    PageCounter counter(signIn);
    ASSERT_TRUE(waitForPage(signIn, 0, &counter.pages));
    const QUrl page = signIn->webView()->url();

    // A link to a host outside the service, clicked by script, must end up in the browser and not
    // in the view.
    evaluate(signIn,
        QStringLiteral("var a = document.createElement('a'); a.id = 'away';"
                       "a.href = 'http://127.0.0.2:9/terms'; a.textContent = 'terms';"
                       "document.body.appendChild(a); a.click(); true"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !browser.opened.isEmpty(); }, 10000));
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.2:9/terms"))});

    // A form sent elsewhere is neither loaded nor handed to the browser.
    evaluate(signIn,
        QStringLiteral("var f = document.createElement('form'); f.method = 'post';"
                       "f.action = 'http://127.0.0.2:9/elsewhere'; document.body.appendChild(f);"
                       "f.submit(); true"));
    TestEnvironment::processEventsFor(500);
    EXPECT_EQ(signIn->webView()->url(), page);
    EXPECT_EQ(browser.opened.size(), 1);
    // No new page was handled, and the view still shows the authorisation page.
    EXPECT_EQ(counter.pages, 1);
    EXPECT_FALSE(signIn->isFinished());
    EXPECT_FALSE(signIn->isLoading());
    EXPECT_EQ(signIn->webViewAlpha(), 1.0);
}

TEST_F(SignInPageTest, TurningWideRerunsTheLandscapeScriptAndKeepsTheBlockerCentred)
{
    SignInBench bench;
    OAuthSignInController *signIn = bench.present();
    PageCounter counter(signIn);
    ASSERT_TRUE(waitForPage(signIn, 0, &counter.pages));

    // 480 by 320 is wider than tall. The bar shrinks to 32, the blocker stays centred, and the
    // page's fit attribute turns to "landscape", which may take a moment.
    bench.host.resize(480, 320);
    TestEnvironment::processEventsFor(20);
    EXPECT_TRUE(signIn->isLandscape());
    EXPECT_EQ(signIn->navigationBar()->height(), 32);
    EXPECT_EQ(signIn->blockerView()->geometry().center(), signIn->rect().center());
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] {
            return evaluate(signIn, QStringLiteral("document.documentElement.getAttribute('data-quillpost-fit')"))
                == QVariant(QStringLiteral("landscape"));
        },
        10000));

    // Back to tall: portrait, with the bar at 44 again.
    bench.host.resize(320, 480);
    TestEnvironment::processEventsFor(20);
    EXPECT_EQ(signIn->orientation(), OAuthSignInController::Portrait);
    EXPECT_EQ(signIn->navigationBar()->height(), 44);
}

// The whole way from the account list: the entry's "id" keys the token even
// though the service spells the name otherwise, and the list stays.
TEST_F(SignInPageTest, SigningInFromTheAccountListStoresTheTokenUnderTheEntry)
{
    // Lives for the whole test and is declared first, so it outlasts the delegate, which is reset
    // explicitly at the end.
    ShellTestHome home;
    SandboxFixture sandbox(SandboxFixture::Seed::Small, true);
    AppConfig config = sandbox.appConfig();
    // Everything comes from the sandbox except the reachability host, which is kept from the
    // configuration already current.
    config.reachabilityHost = AppConfig::current().reachabilityHost;
    AppConfig::setCurrent(config);
    // Two entries. The selection below picks the one with id "Alice", under which the token is
    // expected.
    ASSERT_TRUE(PropertyList::writeFile(AccountList::filePath(),
        QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("bob")}},
            QVariantMap{{QStringLiteral("id"), QStringLiteral("Alice")}}}));
    auto delegate = std::make_unique<QuillpostAppDelegate>();
    delegate->applicationDidFinishLaunching();
    RootViewController *root = delegate->rootViewController();
    delegate->navigationController()->popToRootViewControllerAnimated(false);

    root->didSelectRowAtIndexPath(root->tableView(), IndexPath{0, 1});
    QPointer<OAuthSignInController> signIn = root->OAuthController();
    ASSERT_TRUE(signIn);
    // The root presents the sign-in modally and is its delegate. The request token is already
    // fetched before the page is ready.
    EXPECT_EQ(root->modalViewController(), signIn.data());
    EXPECT_EQ(signIn->delegate(), static_cast<OAuthSignInDelegate *>(root));
    EXPECT_FALSE(root->signInClient()->requestToken().key().isEmpty());
    EXPECT_FALSE(signIn->isPageReady());

    // The way the demo drives it: asked before the page is up.
    bool found = false;
    // Asked before the page is ready, so the fill has to wait for the page to come up.
    signIn->fillAndAllowWhenReady(QStringLiteral("alice"), QStringLiteral("wonderland"), [&](bool ok) { found = ok; });
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return !CredentialStore::shared().tokenData(QStringLiteral("Alice")).isEmpty(); }, 30000));
    EXPECT_TRUE(found);
    EXPECT_TRUE(
        CredentialStore::shared().tokenData(QStringLiteral("Alice")).contains(QLatin1String("screen_name=alice")));
    // Nothing is kept under the service's spelling "alice".
    EXPECT_TRUE(CredentialStore::shared().tokenData(QStringLiteral("alice")).isEmpty());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return root->modalViewController() == nullptr; }, 5000));
    EXPECT_EQ(delegate->navigationController()->topViewController(), root);

    // Chosen again, the row opens the account.
    root->didSelectRowAtIndexPath(root->tableView(), IndexPath{0, 1});
    EXPECT_EQ(root->modalViewController(), nullptr);
    EXPECT_EQ(delegate->navigationController()->topViewController(), delegate->twitterController());
    // The app is released here, while the sandbox and home still exist.
    delegate.reset();
}

// The engine can stop under way (no memory, a broken graphics stack): the
// screen then offers the address and the PIN screen instead of a dead page.
TEST_F(SignInPageTest, APageProcessThatStopsLeavesTheAddressAndThePinScreen)
{
    SignInBench bench;
    OAuthSignInController *signIn = bench.present();
    PageCounter counter(signIn);
    ASSERT_TRUE(waitForPage(signIn, 0, &counter.pages));
    // Recorded before the kill, so the single fallback is not missed.
    QSignalSpy fellBack(signIn, &OAuthSignInController::fellBackToAddress);
    const qint64 pid = signIn->webView()->page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    // SIGKILL ends the page's process at once, so the engine cannot finish anything on its way
    // out.
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return fellBack.size() == 1; }, 20000));
    // The web view is gone. The fallback view is visible with an address for the same request
    // token, the blocker is hidden, and Done is offered.
    EXPECT_EQ(signIn->mode(), OAuthSignInController::Mode::Fallback);
    EXPECT_EQ(signIn->webView(), nullptr);
    ASSERT_NE(signIn->fallbackView(), nullptr);
    EXPECT_TRUE(signIn->fallbackView()->isVisible());
    EXPECT_EQ(
        QUrlQuery(QUrl(signIn->fallbackView()->addressField()->text())).queryItemValue(QStringLiteral("oauth_token")),
        bench.client->requestToken().key());
    EXPECT_EQ(signIn->blockerView()->targetOpacity(), 0.0);
    ASSERT_NE(signIn->topNavigationItem()->rightBarButtonItem(), nullptr);
    // A page had been shown: later sign-ins still try the engine.
    EXPECT_TRUE(OAuthSignInController::webEngineAvailable());

    const QString pin = bench.authorizeElsewhere(QStringLiteral("alice"), QStringLiteral("wonderland"));
    QTest::mouseClick(signIn->fallbackView()->pinButton(), Qt::LeftButton);
    ASSERT_NE(signIn->pinInputController(), nullptr);
    signIn->pinInputController()->pinTextView()->setText(pin);
    // gogogo() is called directly rather than through its button. The outcome is checked at once,
    // just as with the click.
    signIn->pinInputController()->gogogo();
    EXPECT_EQ(bench.owner.events, QStringList{QStringLiteral("authenticated:alice")});
    EXPECT_FALSE(bench.cachedToken().isEmpty());
}
