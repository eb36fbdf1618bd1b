/*
 * Sets up a gtest fixture with a fresh home directory, settings and credential store, and a
 * sandbox service that starts empty. SetUp seeds three users with follow links and signs in alice
 * by storing her id, password and sandbox token. It then saves the shared ScreenRouter, registers
 * the real tweet openers, and overwrites four of them with lambdas that append to `opened`. Tests
 * can then check what a screen tried to open without leaving it. TearDown undoes this in reverse:
 * it destroys the navigation stack, restores the router, waits for picture fetches and dismisses
 * any alerts and action sheets still shown.
 */
#pragma once

#include "ActionSheet.h"
#include "AlertView.h"
#include "AppConfig.h"
#include "CredentialStore.h"
#include "NavigationController.h"
#include "NetworkActivityIndicator.h"
#include "ProfileImageCache.h"
#include "ProfileImageFetcher.h"
#include "ReplyParser.h"
#include "ReplyWriter.h"
#include "SandboxFixture.h"
#include "ScreenRouter.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "TweetScreens.h"
#include "ViewController.h"

#include <gtest/gtest.h>

#include <memory>

// A signed-in account "alice" against an in-process sandbox, a navigation
// stack to open screens on, and the openers of other subsystems replaced by
// recorders. alice and bob follow each other; alice follows carol, who does
// not follow back.
class TweetScreenTest : public ::testing::Test
{
protected:
    // One call caught by a replaced opener, in the order it happened. Only the profile opener
    // fills `record` and only the composer fills `opening`; the others leave them
    // default-constructed.
    struct Opened
    {
        QString what; // "profile", "tagSearch", "composer", "messageComposer"
        QString text; // the tag, the search, the composer's text, the receiver
        QVariantMap record;
        ComposerOpening opening;
    };

    // Starts with no users, so every account a test relies on comes from SetUp.
    SandboxFixture sandbox{SandboxFixture::Seed::Empty};
    // Copy of the shared router taken before any opener is replaced. TearDown assigns it back so
    // the next test does not inherit lambdas that capture a destroyed fixture.
    ScreenRouter savedRouter;
    std::unique_ptr<NavigationController> navigation;
    // gtest builds a new fixture for every test, so each test gets its own empty cache.
    SharedPictureCache pictures = std::make_shared<ProfileImageCache>();
    QList<Opened> opened;

    void SetUp() override
    {
        // Every shared singleton is reset before the sandbox is checked, so settings, credentials
        // and indicator state from an earlier test cannot leak into this one.
        TestEnvironment::resetHome();
        qputenv("QUILLPOST_CREDENTIALS", "file");
        SettingsStore::resetStandard();
        CredentialStore::resetShared();
        ViewController::setAnimationsEnabled(false);
        NetworkActivityIndicator::shared().setVisible(false);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // sandbox that failed to start.
        ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
        // Points the app at the sandbox before any user exists or any client is built.
        AppConfig::setCurrent(sandbox.appConfig());
        sandbox.createUser("alice", "wonderland", "Oxford");
        sandbox.createUser("bob", "sandbox-bob", "Seoul");
        sandbox.createUser("carol");
        sandbox.follow("alice", "bob");
        sandbox.follow("bob", "alice");
        sandbox.follow("alice", "carol");
        // Signs alice in the way the app would find her: her id in settings, and her password and
        // sandbox-issued token in the credential store.
        SettingsStore::standard().setObject(QStringLiteral("alice"), QStringLiteral("id"));
        CredentialStore::shared().setPassword(QStringLiteral("alice"), QStringLiteral("wonderland"));
        CredentialStore::shared().setTokenData(
            QStringLiteral("alice"), QString::fromStdString(sandbox.accessTokenData("alice")));

        // Taken before registerOpeners runs, so this copy holds the openers as they were before
        // the test.
        savedRouter = ScreenRouter::shared();
        ScreenRouter &router = ScreenRouter::shared();
        // Registering first and overwriting afterwards keeps every opener that registerOpeners
        // sets to the real one, except the four replaced below.
        TweetScreens::registerOpeners(router);
        // The lambdas capture `this`. They stay valid only while the fixture exists, which is why
        // TearDown restores the saved router.
        router.profile
            = [this](ViewController *, const QString &tag, const QVariantMap &record, const SharedPictureCache &) {
                  opened.append({QStringLiteral("profile"), tag, record, {}});
              };
        router.tagSearch = [this](ViewController *, const QString &tag) {
            opened.append({QStringLiteral("tagSearch"), tag, {}, {}});
        };
        router.composer = [this](ViewController *, const ComposerOpening &opening) {
            opened.append({QStringLiteral("composer"), opening.text, {}, opening});
        };
        router.messageComposer = [this](ViewController *, const QString &receiver) {
            opened.append({QStringLiteral("messageComposer"), receiver, {}, {}});
        };

        // Lets the shown window process its pending events for a short time before a test starts
        // pushing screens.
        navigation = std::make_unique<NavigationController>(new ViewController);
        navigation->resize(400, 600);
        navigation->show();
        TestEnvironment::processEventsFor(10);
    }

    void TearDown() override
    {
        // The stack is destroyed first, while the recorders are still installed. Only after that
        // is the saved router put back.
        navigation.reset();
        ScreenRouter::shared() = savedRouter;
        ProfileImageFetcher::waitForAll();
        AlertView::dismissAll();
        ActionSheet::dismissAll();
        TestEnvironment::processEventsFor(10);
    }

    ViewController *root() const { return navigation->viewControllers().first(); }

    // A status as the client reads it from the service.
    QVariantMap statusRecord(std::int64_t id, const std::string &viewer = "alice")
    {
        // Builds the status as the service would send it to `viewer`, then parses it with the same
        // request and response types the client uses. The map therefore matches what screens
        // receive. The checks are EXPECTs, so a mismatch is reported and the helper still returns
        // the first parsed record's map, or an empty map if none was parsed.
        ReplyWriter writer(sandbox.store(), "http://127.0.0.1:1", sandbox.userId(viewer));
        writer.setHelperHosts(&sandbox.server().router().helperHosts());
        const auto row = sandbox.store().statusById(id);
        EXPECT_TRUE(row.has_value());
        const auto parsed
            = parseReply(QByteArray::fromStdString(writer.status(*row)), RequestStatusShow, ResponseStatus);
        EXPECT_EQ(parsed.records.size(), 1);
        return parsed.records.value(0).toMap();
    }

    // The host base the app config derives from the sandbox helper host for `role`.
    QString base(const std::string &role) const { return AppConfig::hostBase(sandbox.helperHost(role)); }

    // Passes straight through to TestEnvironment::waitUntil, with a default limit of 20 seconds.
    static bool waitFor(const std::function<bool()> &done, int ms = 20000)
    {
        return TestEnvironment::waitUntil(done, ms);
    }

    QList<AlertView::Shown> alerts() const { return AlertView::visibleAlerts(); }
};
