// The sign-in without a web engine: the address to open elsewhere, then the
// PIN typed. Also what the PIN screen and Cancel do, which does not depend
// on the page.
#include "SignInTesting.h"

#include "AlertView.h"
#include "BarButtonItem.h"
#include "CredentialStore.h"
#include "NavigationBar.h"
#include "NavigationItem.h"
#include "PinInputController.h"
#include "SignInFallbackView.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Sets QUILLPOST_SIGNIN to "fallback" while it lives and removes it again on destruction. The
// tests below expect a sign-in presented while it is set to come up in Mode::Fallback with no web
// view.
struct ForcedFallback
{
    ForcedFallback() { qputenv("QUILLPOST_SIGNIN", "fallback"); }
    ~ForcedFallback() { qunsetenv("QUILLPOST_SIGNIN"); }
};

// Clicks the PIN button of the fallback view and returns whatever PIN screen the sign-in then
// holds, or null if none opened. The sign-in must already be in fallback mode, because
// fallbackView() is used without a check.
PinInputController *openPinScreen(OAuthSignInController *signIn)
{
    QTest::mouseClick(signIn->fallbackView()->pinButton(), Qt::LeftButton);
    return signIn->pinInputController();
}

} // namespace

class SignInFallbackTest : public ::testing::Test
{
protected:
    // Built with each test's fixture, before the bench presents anything, so every sign-in in this
    // file starts with the variable already set.
    ForcedFallback fallback;
};

TEST_F(SignInFallbackTest, ShowsTheAddressOpensItInTheBrowserAndTakesTheTypedPin)
{
    SignInBench bench;
    BrowserRecorder browser;
    OAuthSignInController *signIn = bench.present();
    ASSERT_EQ(signIn->mode(), OAuthSignInController::Mode::Fallback);
    EXPECT_EQ(signIn->webView(), nullptr);
    SignInFallbackView *view = signIn->fallbackView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());

    // The field's text must be a complete address. It is parsed back here so that its parts can be
    // checked one by one.
    const QUrl address(view->addressField()->text());
    EXPECT_EQ(address.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(address.port(), bench.sandbox.apiPort());
    EXPECT_EQ(address.path(), QStringLiteral("/oauth/authorize"));
    // The address carries the request token that the bench's client obtained, so authorising it
    // elsewhere completes this same sign-in.
    EXPECT_EQ(QUrlQuery(address).queryItemValue(QStringLiteral("oauth_token")), bench.client->requestToken().key());
    EXPECT_TRUE(view->addressField()->isReadOnly());

    // Open gives exactly this address, once, to the browser recorder, and nothing else.
    QTest::mouseClick(view->openButton(), Qt::LeftButton);
    EXPECT_EQ(browser.opened, QList<QUrl>{address});

    // Nothing loads here, so Done is there from the start.
    EXPECT_EQ(signIn->navigationBar()->titleText(), QStringLiteral("Twitter Authentication"));
    // Done on the right, Cancel on the left. The page test shows Done only after a second page has
    // loaded.
    ASSERT_NE(signIn->topNavigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(signIn->topNavigationItem()->rightBarButtonItem()->systemItem(), BarButtonItem::SystemItem::Done);
    EXPECT_EQ(signIn->topNavigationItem()->leftBarButtonItem()->systemItem(), BarButtonItem::SystemItem::Cancel);

    // The request token is allowed outside the sign-in, as the user would do in a browser. The PIN
    // that comes back is what gets typed below.
    const QString pin = bench.authorizeElsewhere(QStringLiteral("alice"), QStringLiteral("wonderland"));
    ASSERT_FALSE(pin.isEmpty());
    // In fallback mode Done is what opens the PIN screen.
    QTest::mouseClick(signIn->navigationBar()->rightButton(), Qt::LeftButton);
    PinInputController *pinScreen = signIn->pinInputController();
    ASSERT_NE(pinScreen, nullptr);
    QTest::keyClicks(pinScreen->pinTextView(), pin);
    // Return alone submits. No button is clicked.
    QTest::keyClick(pinScreen->pinTextView(), Qt::Key_Return);

    // The outcome is checked straight after the key, without waiting, so the trade of the PIN
    // reports before the key press returns.
    EXPECT_EQ(bench.owner.events, QStringList{QStringLiteral("authenticated:alice")});
    // The verifier kept with the token is the PIN as typed.
    EXPECT_TRUE(bench.cachedToken().contains(QStringLiteral("&oauth_verifier=") + pin));
    EXPECT_EQ(signIn->modalViewController(), nullptr);
    QElapsedTimer sinceOutcome;
    sinceOutcome.start();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bench.signInShown(); }, 5000));
    // The screen leaves only after the outcome has been shown for at least 800 ms. The wait gives
    // up after 5000 ms.
    EXPECT_GE(sinceOutcome.elapsed(), 800);
}

TEST_F(SignInFallbackTest, AnEmptyPinDoesNothingAndCancelOnlyLeavesThePinScreen)
{
    SignInBench bench;
    OAuthSignInController *signIn = bench.present();
    PinInputController *pinScreen = openPinScreen(signIn);
    ASSERT_NE(pinScreen, nullptr);
    EXPECT_EQ(signIn->modalViewController(), pinScreen);

    // Both an empty string and spaces only count as no PIN. The PIN screen stays modal, and
    // nothing is sent or reported.
    for (const QString &typed : {QString(), QStringLiteral("   ")}) {
        pinScreen->pinTextView()->setText(typed);
        QTest::mouseClick(pinScreen->gogogoButton(), Qt::LeftButton);
        EXPECT_EQ(signIn->modalViewController(), pinScreen) << "typed: '" << typed.toStdString() << "'";
    }
    EXPECT_TRUE(bench.owner.events.isEmpty());
    EXPECT_TRUE(bench.cachedToken().isEmpty());

    // Cancel on the PIN screen only closes that screen. The sign-in stays shown, unfinished, and
    // the owner hears nothing.
    QTest::mouseClick(pinScreen->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(signIn->modalViewController(), nullptr);
    EXPECT_TRUE(bench.signInShown());
    EXPECT_FALSE(signIn->isFinished());
    EXPECT_TRUE(bench.owner.events.isEmpty());

    // A new PIN screen each time.
    EXPECT_NE(openPinScreen(signIn), nullptr);
}

TEST_F(SignInFallbackTest, CancelTellsTheOwnerAndLeavesAtTheNextTurn)
{
    // Runs once with the Cancel button and once with Escape. A fresh bench is used for each, so
    // the first run's outcome cannot leak into the second.
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "Cancel button");
        SignInBench bench;
        OAuthSignInController *signIn = bench.present();
        if (byKey) {
            // Escape is only tried after the window is really active and the address field has
            // focus. The assertion fails if the window never becomes active.
            bench.host.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&bench.host));
            signIn->fallbackView()->addressField()->setFocus();
            QTest::keyClick(signIn->fallbackView()->addressField(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(signIn->navigationBar()->leftButton(), Qt::LeftButton);
        }
        // "canceled" is heard at once, yet the screen is still up. It goes only after a short turn
        // of the event loop, here 50 ms.
        EXPECT_EQ(bench.owner.events, QStringList{QStringLiteral("canceled")});
        EXPECT_TRUE(bench.signInShown());
        TestEnvironment::processEventsFor(50);
        EXPECT_FALSE(bench.signInShown());
        EXPECT_TRUE(bench.cachedToken().isEmpty());
    }
}

// A sign-in that ends without a stored token is a failure, never a
// success: the owner hears "failed", the user is told, and the screen goes,
// so that choosing the account again starts over.
TEST_F(SignInFallbackTest, WithoutAStoredTokenTheSignInFailsAndSaysSo)
{
    // Each case names a trace, says whether the real PIN or "0000000" is typed, says whether the
    // owner's store refuses the token, and gives the text the alert must contain. Both cases end
    // in "failed": a wrong PIN fails at the service, and a right PIN whose token cannot be kept
    // fails at the store.
    const struct
    {
        const char *name;
        bool rightPin;
        bool storeFails;
        const char *message;
    } cases[] = {
        {"a PIN the service does not take", false, false, "did not give access"},
        {"a token the store could not keep", true, true, "could not be saved"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SignInBench bench;
        // Set before the sign-in is presented, so the store refuses the very first token it is
        // given.
        bench.owner.storeFails = c.storeFails;
        OAuthSignInController *signIn = bench.present();
        const QString pin = bench.authorizeElsewhere(QStringLiteral("alice"), QStringLiteral("wonderland"));
        ASSERT_FALSE(pin.isEmpty());
        PinInputController *pinScreen = openPinScreen(signIn);
        ASSERT_NE(pinScreen, nullptr);
        QTest::keyClicks(pinScreen->pinTextView(), c.rightPin ? pin : QStringLiteral("0000000"));
        QTest::mouseClick(pinScreen->gogogoButton(), Qt::LeftButton);

        EXPECT_TRUE(bench.cachedToken().isEmpty());
        EXPECT_EQ(bench.owner.events, QStringList{QStringLiteral("failed")});
        const QList<AlertView::Shown> alerts = AlertView::visibleAlerts();
        // Exactly one alert, titled "Sign-in Failed", with the case's reason in it.
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first().title, QStringLiteral("Sign-in Failed"));
        EXPECT_TRUE(alerts.first().message.contains(QLatin1String(c.message))) << alerts.first().message.toStdString();
        // The alert is dismissed before the screen is awaited, so no alert is left over for the
        // next case.
        AlertView::dismissAll();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bench.signInShown(); }, 5000));
    }
}
