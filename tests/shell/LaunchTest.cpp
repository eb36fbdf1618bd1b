/*
 * Drives the whole application from launch through the app delegate and checks what the user would
 * see. That covers the account list screen, the modal entry screen, the shell with its four
 * timelines, sign-in prompts, alerts, and the files and secrets left on disk. Each test gets a
 * fresh ShellTestHome. launch() builds a QuidpostAppDelegate, runs applicationDidFinishLaunching
 * and then processes events for 50 ms, so queued startup work has run before the checks. TearDown
 * dismisses every alert before it destroys the delegate. Tests prepare state first, through the
 * account file, the credential store, environment variables or AppConfig, and then call launch().
 */
#include "AccountList.h"
#include "AccountViewController.h"
#include "AlertView.h"
#include "AppWindow.h"
#include "CredentialStore.h"
#include "FavoriteViewController.h"
#include "HomeViewController.h"
#include "MentionsViewController.h"
#include "MessageViewController.h"
#include "NavigationController.h"
#include "OAuthServiceClient.h"
#include "OAuthSignInController.h"
#include "PropertyList.h"
#include "QuillpostAppDelegate.h"
#include "RootViewController.h"
#include "ShellTesting.h"
#include "SignInWebSurface.h"
#include "SingleInstance.h"
#include "TableView.h"
#include "TwitterController.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Writes entries in the on-disk shape, ids only, so the tests start with a known account list and
// no secrets.
void writeAccounts(const QStringList &ids)
{
    QVariantList list;
    for (const QString &id : ids)
        list.append(QVariantMap{{QStringLiteral("id"), id}});
    ASSERT_TRUE(PropertyList::writeFile(AccountList::filePath(), list));
}

// A missing or unreadable file gives an empty list, because the read value is converted to a list
// either way.
QVariantList accountsOnDisk()
{
    return PropertyList::readFile(AccountList::filePath()).value.toList();
}

} // namespace

class LaunchTest : public ::testing::Test
{
protected:
    ShellTestHome home;
    std::unique_ptr<QuillpostAppDelegate> delegate;

    // The 50 ms of event processing lets work queued during launch, such as alerts and first
    // loads, run before the test looks.
    void launch()
    {
        delegate = std::make_unique<QuillpostAppDelegate>();
        delegate->applicationDidFinishLaunching();
        TestEnvironment::processEventsFor(50);
    }
    // Alerts are dismissed before the delegate is reset, so none outlives the objects it belongs
    // to.
    void TearDown() override
    {
        AlertView::dismissAll();
        delegate.reset();
    }
    RootViewController *root() const { return delegate->rootViewController(); }
    TwitterController *shell() const { return delegate->twitterController(); }
};

TEST_F(LaunchTest, FirstStartShowsTheEmptyListWithTheEntryScreenOverIt)
{
    launch();
    EXPECT_EQ(root()->title(), QStringLiteral("Accounts"));
    EXPECT_EQ(delegate->navigationController()->topViewController(), root());
    AccountViewController *entry = root()->accountViewController();
    EXPECT_EQ(root()->modalViewController(), entry);
    // Focus is accepted in either form, because the test window may not be the active one.
    EXPECT_TRUE(entry->idTextField()->hasFocus() || QApplication::focusWidget() == entry->idTextField());
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

// The web engine is only for the sign-in page: a start, with an account and
// without, does not load it (its libraries alone are over 20 MiB of memory).
TEST_F(LaunchTest, AStartDoesNotLoadTheWebEngine)
{
    // This reads the process's own memory map, which exists on Linux. Where the file cannot be
    // opened the check reports false.
    auto engineMapped = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
    };
    launch();
    EXPECT_FALSE(engineMapped());
    AlertView::dismissAll();
    delegate.reset();

    // The second start has an account with a token, so it goes straight to the shell.
    writeAccounts({QStringLiteral("alice")});
    CredentialStore::shared().setTokenData(
        QStringLiteral("alice"), QStringLiteral("oauth_token=t&oauth_token_secret=s"));
    launch();
    ASSERT_EQ(delegate->navigationController()->topViewController(), shell());
    // Extra time lets any deferred work of the shell run before the engine check.
    TestEnvironment::processEventsFor(100);
    EXPECT_FALSE(SignInWebSurface::moduleLoaded());
    EXPECT_FALSE(engineMapped());
}

TEST_F(LaunchTest, AddingAnAccountAppendsARowAndWritesTheList)
{
    launch();
    AccountViewController *entry = root()->accountViewController();
    entry->idTextField()->setText(QStringLiteral("alice"));
    entry->passwordTextField()->setText(QStringLiteral("wonderland"));
    entry->addAccountButtonPressed();
    TestEnvironment::processEventsFor(20);

    // A valid entry closes the modal screen and clears both fields.
    EXPECT_EQ(root()->modalViewController(), nullptr);
    EXPECT_TRUE(entry->idTextField()->text().isEmpty());
    EXPECT_TRUE(entry->passwordTextField()->text().isEmpty());
    ASSERT_EQ(root()->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(accountsOnDisk(), (QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("alice")}}}));
    EXPECT_EQ(CredentialStore::shared().password(QStringLiteral("alice")), QStringLiteral("wonderland"));
    // No request went anywhere and no shell was opened.
    EXPECT_EQ(delegate->navigationController()->topViewController(), root());

    // addAccount reopens the same entry controller. Bob is added with an empty password field.
    root()->addAccount();
    entry->idTextField()->setText(QStringLiteral("bob"));
    entry->addAccountButtonPressed();
    ASSERT_EQ(root()->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(root()->accountsList().at(1).toMap().value(QStringLiteral("id")).toString(), QStringLiteral("bob"));
}

TEST_F(LaunchTest, ASecondEntryWithTheSameNameAndNoPasswordKeepsTheStoredOne)
{
    launch();
    AccountViewController *entry = root()->accountViewController();
    entry->idTextField()->setText(QStringLiteral("alice"));
    entry->passwordTextField()->setText(QStringLiteral("wonderland"));
    entry->addAccountButtonPressed();
    root()->addAccount();
    entry->idTextField()->setText(QStringLiteral("alice"));
    // A second "alice" with no password adds a row without an alert and leaves the stored password
    // alone.
    entry->addAccountButtonPressed();

    ASSERT_EQ(root()->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(CredentialStore::shared().password(QStringLiteral("alice")), QStringLiteral("wonderland"));
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

// Each case has one control character, in either the name or the password. blamesTheName says
// which field the alert message must name.
TEST_F(LaunchTest, ControlCharactersInANameOrPasswordAreRefusedWithAMessage)
{
    const struct
    {
        const char *name;
        QString screenName;
        QString password;
        bool blamesTheName;
    } cases[] = {
        {"NUL in the name", QStringLiteral("nul") + QChar(0) + QStringLiteral("name"), QStringLiteral("pw"), true},
        {"line break in the name", QStringLiteral("two\nlines"), QStringLiteral("pw"), true},
        {"NUL in the password", QStringLiteral("alice"), QStringLiteral("won") + QChar(0) + QStringLiteral("der"),
            false},
        {"tab in the password", QStringLiteral("alice"), QStringLiteral("won\tder"), false},
        {"C1 control in the password", QStringLiteral("alice"), QStringLiteral("won") + QChar(0x85), false},
    };
    launch();
    AccountViewController *entry = root()->accountViewController();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case ends with a cancel, which closes the entry screen, so it is reopened here.
        // Only the first case finds it already up.
        if (root()->modalViewController() != entry)
            root()->addAccount();
        entry->idTextField()->setText(c.screenName);
        entry->passwordTextField()->setText(c.password);
        entry->addAccountButtonPressed();

        // Nothing is added or stored; the entry screen stays with the text
        // to mend, and says what is wrong.
        EXPECT_EQ(root()->modalViewController(), entry);
        EXPECT_EQ(entry->idTextField()->text(), c.screenName);
        // The account file is never created, so no case wrote anything to disk.
        EXPECT_FALSE(QFile::exists(AccountList::filePath()));
        EXPECT_TRUE(CredentialStore::shared().password(c.screenName).isEmpty());
        const auto alerts = AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first().title, QStringLiteral("Invalid Account"));
        EXPECT_TRUE(alerts.first().message.contains(
            c.blamesTheName ? QStringLiteral("screen name") : QStringLiteral("password")))
            << alerts.first().message.toStdString();
        AlertView::dismissAll();
        // Cancel closes the entry screen, so the next case starts from the list.
        entry->cancelButtonPressed();
    }
    // Letters of any script are no control characters.
    root()->addAccount();
    // Non-Latin letters and a space pass, and the password is stored under the non-ASCII name.
    entry->idTextField()->setText(QStringLiteral("j\u00fcrgen_\u5c71"));
    entry->passwordTextField()->setText(QStringLiteral("p\u00e4ss w\u00f6rd"));
    entry->addAccountButtonPressed();
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(CredentialStore::shared().password(QStringLiteral("j\u00fcrgen_\u5c71")),
        QStringLiteral("p\u00e4ss w\u00f6rd"));
}

TEST_F(LaunchTest, CancelEmptiesTheFieldsAndAddsNothing)
{
    launch();
    AccountViewController *entry = root()->accountViewController();
    entry->idTextField()->setText(QStringLiteral("alice"));
    entry->cancelButtonPressed();
    EXPECT_EQ(root()->modalViewController(), nullptr);
    EXPECT_TRUE(entry->idTextField()->text().isEmpty());
    EXPECT_FALSE(QFile::exists(AccountList::filePath()));
}

TEST_F(LaunchTest, StartWithAccountsOpensTheFirstAtOnce)
{
    writeAccounts({QStringLiteral("alice"), QStringLiteral("bob")});
    ASSERT_TRUE(CredentialStore::shared().setPassword(QStringLiteral("alice"), QStringLiteral("wonderland")));
    // launch() is not used here, so the state right after applicationDidFinishLaunching can be
    // checked before any events run.
    delegate = std::make_unique<QuillpostAppDelegate>();
    delegate->applicationDidFinishLaunching();
    // The window is drawn before any connection is opened.
    EXPECT_EQ(shell()->homeViewController()->engine(), nullptr);
    EXPECT_TRUE(shell()->homeViewController()->loaded());
    TestEnvironment::processEventsFor(50);

    // The first account is opened with the password from the store.
    EXPECT_EQ(shell()->password(), QStringLiteral("wonderland"));
    EXPECT_EQ(delegate->navigationController()->topViewController(), shell());
    EXPECT_EQ(shell()->title(), QStringLiteral("alice"));
    EXPECT_EQ(SettingsStore::standard().stringForKey(QStringLiteral("id")), QStringLiteral("alice"));
    // A First load makes the screen's client and marks the screen loaded.
    EXPECT_NE(shell()->homeViewController()->engine(), nullptr);
    EXPECT_TRUE(shell()->homeViewController()->loaded());
    EXPECT_NE(shell()->messageViewController()->engine(), nullptr);
    EXPECT_TRUE(shell()->messageViewController()->loaded());
    EXPECT_TRUE(shell()->messageViewController()->inBox());
    EXPECT_NE(shell()->mentionsViewController()->engine(), nullptr);
    EXPECT_TRUE(shell()->mentionsViewController()->loaded());
    // Favorites are not loaded at startup; they get a client only when chosen, as a later test
    // shows.
    EXPECT_EQ(shell()->favoriteViewController()->engine(), nullptr);
    EXPECT_FALSE(shell()->favoriteViewController()->loaded());
    EXPECT_EQ(shell()->homeViewController()->title(), QStringLiteral("Home"));
    EXPECT_EQ(shell()->messageViewController()->title(), QStringLiteral("Messages"));
}

TEST_F(LaunchTest, ChoosingAnAccountWithoutATokenAsksForSignInAndStaysOnTheList)
{
    writeAccounts({QStringLiteral("alice"), QStringLiteral("bob")});
    launch();
    // Going back to the list first makes the row choice below act from the list.
    delegate->navigationController()->popToRootViewControllerAnimated(false);
    // The address form of the sign-in screen: no web engine needed here.
    qputenv("QUILLPOST_SIGNIN", "fallback");
    QSignalSpy signIn(root(), &RootViewController::signInRequested);
    // Row 1 of section 0 is "bob", the second account written above.
    root()->didSelectRowAtIndexPath(root()->tableView(), IndexPath{0, 1});
    qunsetenv("QUILLPOST_SIGNIN");
    ASSERT_EQ(signIn.size(), 1);
    EXPECT_EQ(signIn.at(0).at(0).toMap().value(QStringLiteral("id")).toString(), QStringLiteral("bob"));
    ASSERT_NE(root()->OAuthController(), nullptr);
    EXPECT_EQ(root()->modalViewController(), root()->OAuthController());
    EXPECT_EQ(root()->OAuthController()->engine(), root()->signInClient());
    EXPECT_EQ(delegate->navigationController()->topViewController(), root());
    // The chosen id is saved and the shell takes its title even though sign-in is still pending.
    EXPECT_EQ(SettingsStore::standard().stringForKey(QStringLiteral("id")), QStringLiteral("bob"));
    EXPECT_EQ(shell()->title(), QStringLiteral("bob"));
}

TEST_F(LaunchTest, ARefusedTokenAsksOnceToSignInAgainAndSignsTheOpenAccountIn)
{
    writeAccounts({QStringLiteral("alice"), QStringLiteral("bob")});
    CredentialStore::shared().setTokenData(
        QStringLiteral("alice"), QStringLiteral("oauth_token=t&oauth_token_secret=s"));
    launch();
    ASSERT_EQ(delegate->navigationController()->topViewController(), shell());
    // Every timeline of the account hears the refusal; the user is asked once.
    shell()->signInExpired();
    shell()->signInExpired();
    const QList<AlertView::Shown> alerts = AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().title, QStringLiteral("Signed Out"));
    EXPECT_EQ(alerts.first().buttons, QStringList({QStringLiteral("Later"), QStringLiteral("Sign In")}));

    // Later: nothing else happens, and a later refusal asks again.
    QSignalSpy signIn(root(), &RootViewController::signInRequested);
    // Button 0 is "Later". It emits no sign-in request, and a later refusal can raise the alert
    // again.
    shell()->signInAlert()->dismissWithClickedButtonIndex(0);
    TestEnvironment::processEventsFor(20);
    EXPECT_TRUE(signIn.isEmpty());
    shell()->signInExpired();
    ASSERT_NE(shell()->signInAlert(), nullptr);

    qputenv("QUILLPOST_SIGNIN", "fallback");
    // Button 1 is "Sign In". The request is waited for, up to 5 seconds, because it may arrive
    // after the click returns.
    shell()->signInAlert()->dismissWithClickedButtonIndex(1);
    TestEnvironment::waitUntil([&] { return !signIn.isEmpty(); }, 5000);
    qunsetenv("QUILLPOST_SIGNIN");
    ASSERT_EQ(signIn.size(), 1);
    EXPECT_EQ(signIn.at(0).at(0).toMap().value(QStringLiteral("id")).toString(), QStringLiteral("alice"));
    EXPECT_NE(root()->OAuthController(), nullptr);

    // Nothing is asked while that sign-in is up.
    AlertView::dismissAll();
    // While the sign-in screen is up, a refusal raises no alert.
    shell()->signInExpired();
    EXPECT_EQ(shell()->signInAlert(), nullptr);
}

TEST_F(LaunchTest, AnAccountWithoutATokenIsNotAskedToSignInAgain)
{
    writeAccounts({QStringLiteral("alice")});
    launch();
    // Alice has no token, so a refusal has nothing to renew and asks nothing.
    shell()->signInExpired();
    EXPECT_EQ(shell()->signInAlert(), nullptr);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

TEST_F(LaunchTest, ChoosingAnAccountWithATokenResetsAndStartsAllFourTimelines)
{
    writeAccounts({QStringLiteral("alice"), QStringLiteral("bob")});
    launch();
    delegate->navigationController()->popToRootViewControllerAnimated(false);
    // A received status and a loading flag are set so that the reset on choosing an account can be
    // seen.
    shell()->homeViewController()->setReceivedStatuses({QVariantMap{{QStringLiteral("id"), qint64(1)}}});
    shell()->homeViewController()->setLoadingMore(true);
    CredentialStore::shared().setTokenData(QStringLiteral("bob"), QStringLiteral("oauth_token=t&oauth_token_secret=s"));

    // A QPointer stays valid to compare even if the old client is deleted during the switch.
    const QPointer<ServiceClient> homeClient = shell()->homeViewController()->engine();
    ASSERT_FALSE(homeClient.isNull());

    root()->didSelectRowAtIndexPath(root()->tableView(), IndexPath{0, 1});
    EXPECT_EQ(delegate->navigationController()->topViewController(), shell());
    EXPECT_EQ(shell()->title(), QStringLiteral("bob"));
    // The cached token is bob's, the account just opened, even though another name is passed.
    EXPECT_EQ(root()->cachedTwitterOAuthDataForUsername(QStringLiteral("whoever")),
        QStringLiteral("oauth_token=t&oauth_token_secret=s"));
    EXPECT_TRUE(shell()->homeViewController()->receivedStatuses().isEmpty());
    EXPECT_FALSE(shell()->homeViewController()->loadingMore());
    // Home ran its First load again (a new client, for bob) and Favorites ran its first.
    EXPECT_NE(shell()->homeViewController()->engine(), homeClient.data());
    EXPECT_NE(shell()->homeViewController()->engine(), nullptr);
    // The key includes the account name, so each account keeps its own position in the timeline.
    EXPECT_EQ(shell()->homeViewController()->key(), QStringLiteral("homeSinceIDbob"));
    EXPECT_NE(shell()->favoriteViewController()->engine(), nullptr);
    EXPECT_TRUE(shell()->favoriteViewController()->loaded());
}

TEST_F(LaunchTest, SecretsThatCannotBeReadAreSetAsideAndTheUserIsToldOnce)
{
    writeAccounts({QStringLiteral("alice")});
    ASSERT_TRUE(CredentialStore::shared().setTokenData(QStringLiteral("alice"), QStringLiteral("oauth_token=old")));
    // The config folder was reset; the data folder, with the secrets, was kept.
    ASSERT_TRUE(QFile::remove(CredentialStore::encryptedFileKeyPath()));
    // The shared store is rebuilt, so it reopens its files as a fresh start would.
    CredentialStore::resetShared();
    launch();

    EXPECT_TRUE(root()->cachedTwitterOAuthDataForUsername(QString()).isEmpty());
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return !AlertView::visibleAlerts().isEmpty(); }, 2000));
    const auto alerts = AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().title, QStringLiteral("Passwords Must Be Entered Again"));
    // The unreadable file is kept aside under a ".unreadable" suffix, not deleted.
    EXPECT_TRUE(QFile::exists(CredentialStore::encryptedFilePath() + QStringLiteral(".unreadable")));

    // Signing in again stores the new token, for good.
    root()->storeCachedTwitterOAuthData(QStringLiteral("oauth_token=new"), QString());
    // Rebuilding the store again proves the new token was written to disk, not only cached in
    // memory.
    CredentialStore::resetShared();
    EXPECT_EQ(root()->cachedTwitterOAuthDataForUsername(QString()), QStringLiteral("oauth_token=new"));
    TestEnvironment::processEventsFor(20);
    // Still one alert: the user is told once, even after the store is reopened.
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1);
}

TEST_F(LaunchTest, DeletingTheOnlyEntryLeavesAnEmptyArrayAndKeepsItsSecrets)
{
    writeAccounts({QStringLiteral("alice")});
    CredentialStore::shared().setTokenData(QStringLiteral("alice"), QStringLiteral("oauth_token=t"));
    launch();
    delegate->navigationController()->popToRootViewControllerAnimated(false);
    // Insert opens the entry screen and leaves the list unchanged, as the count below shows.
    root()->commitEditingStyle(root()->tableView(), EditingStyle::Insert, IndexPath{0, 0});
    EXPECT_EQ(root()->accountsList().size(), 1);
    root()->commitEditingStyle(root()->tableView(), EditingStyle::Delete, IndexPath{0, 0});
    EXPECT_TRUE(root()->accountsList().isEmpty());
    EXPECT_EQ(root()->tableView()->numberOfRowsInSection(0), 0);
    const auto onDisk = PropertyList::readFile(AccountList::filePath());
    ASSERT_EQ(onDisk.status, PropertyList::Status::Ok);
    EXPECT_TRUE(onDisk.value.toList().isEmpty());
    // Deleting an entry leaves its token in the credential store.
    EXPECT_EQ(CredentialStore::shared().tokenData(QStringLiteral("alice")), QStringLiteral("oauth_token=t"));
}

TEST_F(LaunchTest, UnparsableListShowsEmptyAndSaysSoOnce)
{
    QFile file(AccountList::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a list");
    file.close();
    launch();
    EXPECT_EQ(root()->tableView()->numberOfRowsInSection(0), 0);
    // No entry screen opens over an unparsable list, unlike a first start with no file.
    EXPECT_EQ(root()->modalViewController(), nullptr);
    const auto alerts = AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.at(0).title, QStringLiteral("Accounts"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The unparsable file is left byte for byte as it was.
    EXPECT_EQ(file.readAll(), QByteArray("not a list"));
}

TEST_F(LaunchTest, UnreachableNetworkShowsNoServiceAndCarriesOn)
{
    const quint16 port = home.reachable.serverPort();
    // Closing the server leaves a port that refuses connections, so the reachability check fails.
    home.reachable.close();
    AppConfig config = AppConfig::current();
    config.reachabilityHost = QStringLiteral("127.0.0.1:%1").arg(port);
    AppConfig::setCurrent(config);
    launch();
    // Status 0 means no connection was found.
    EXPECT_EQ(delegate->internetConnectionStatus(), 0);
    const auto alerts = AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.at(0).title, QStringLiteral("No Service"));
    EXPECT_EQ(alerts.at(0).message, QStringLiteral("No internet connection is detected."));
    EXPECT_EQ(alerts.at(0).buttons, QStringList{QStringLiteral("OK")});
    // The first-start entry screen still opens behind the alert.
    EXPECT_EQ(root()->modalViewController(), root()->accountViewController());
}

TEST_F(LaunchTest, UrlOfOurSchemeChoosesTheTabAndANormalEndRestoresHome)
{
    launch();
    // An empty URL or one of another scheme is refused and stores nothing.
    EXPECT_FALSE(delegate->handleOpenURL(QUrl()));
    EXPECT_FALSE(delegate->handleOpenURL(QUrl(QStringLiteral("https://example.org/direct"))));
    EXPECT_FALSE(SettingsStore::standard().contains(QStringLiteral("url")));
    EXPECT_TRUE(delegate->handleOpenURL(QUrl(QStringLiteral("quillpost://direct"))));
    // A new SettingsStore on the same file shows the value reached the disk.
    EXPECT_EQ(SettingsStore(SettingsStore::standard().filePath()).stringForKey(QStringLiteral("url")),
        QStringLiteral("direct"));
    // A normal end sets the saved tab back to "home".
    delegate->applicationWillTerminate();
    EXPECT_EQ(SettingsStore(SettingsStore::standard().filePath()).stringForKey(QStringLiteral("url")),
        QStringLiteral("home"));
}

TEST(SingleInstance, ASecondStartHandsItsUrlToTheRunningOne)
{
    ShellTestHome home;
    SingleInstance first;
    ASSERT_TRUE(first.listen());
    SingleInstance second;
    // The second instance cannot listen while the first holds the channel.
    EXPECT_FALSE(second.listen());
    QSignalSpy received(&first, &SingleInstance::urlReceived);
    // The URL is sent through the static call, as a second start would do, and the first instance
    // emits it.
    EXPECT_TRUE(SingleInstance::sendToRunningInstance(QUrl(QStringLiteral("quillpost://mentions"))));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toUrl(), QUrl(QStringLiteral("quillpost://mentions")));
}
