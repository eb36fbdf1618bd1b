#pragma once

#include "ActionSheet.h"
#include "AlertView.h"
#include "AppConfig.h"
#include "CredentialStore.h"
#include "NavigationController.h"
#include "NetworkActivityIndicator.h"
#include "ProfileImageCache.h"
#include "RequestKeeper.h"
#include "SandboxFixture.h"
#include "ServiceClient.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "UserViewController.h"
#include "ViewController.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

#include <memory>

// Each test starts as a first run against its own sandbox (over TLS, as
// the picture upload needs), signed in as alice: the setting "id", her
// password and her access token in the file secret store.
class PeopleTest : public ::testing::Test
{
protected:
    PeopleTest()
    {
        TestEnvironment::resetHome();
        qputenv("QUILLPOST_CREDENTIALS", "file");
        SettingsStore::resetStandard();
        CredentialStore::resetShared();
        ViewController::setAnimationsEnabled(false);
    }

    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
        AppConfig::setCurrent(sandbox.appConfig());
        sandbox.createUser("alice", "wonderland", "Oxford");
        sandbox.createUser("bob", "builder", "Bristol");
        sandbox.createUser("carol", "secret");
        SettingsStore::standard().setObject(QStringLiteral("alice"), QStringLiteral("id"));
        CredentialStore::shared().setPassword(QStringLiteral("alice"), QStringLiteral("wonderland"));
        CredentialStore::shared().setTokenData(
            QStringLiteral("alice"), QString::fromStdString(sandbox.accessTokenData("alice")));
        NetworkActivityIndicator::shared().setVisible(false);
        root = new ViewController;
        navigation = std::make_unique<NavigationController>(root);
        navigation->resize(320, 480);
        navigation->show();
        TestEnvironment::processEventsFor(10);
    }

    void TearDown() override
    {
        AlertView::dismissAll();
        ActionSheet::dismissAll();
        navigation.reset();
        // Changes sent by screens that have gone end before the sandbox does.
        EXPECT_TRUE(TestEnvironment::waitUntil([] { return RequestKeeper::count() == 0; }, 20000));
        // Idle connections kept open would hold the sandbox's stop.
        ServiceClient::network()->clearConnectionCache();
    }

    static SandboxFixture::Options options()
    {
        SandboxFixture::Options o;
        o.seed = SandboxFixture::Seed::Empty;
        o.tls = true;
        return o;
    }

    // The profile pushed as an opener pushes it, and its lookup answered.
    UserViewController *openProfile(
        const QString &tag, const QVariantMap &record, const SharedPictureCache &pictures = nullptr)
    {
        auto *profile = new UserViewController;
        profile->setCurrentSelection(tag);
        profile->setSelectedDic(record);
        profile->setProfileImagesDic(pictures ? pictures : std::make_shared<ProfileImageCache>());
        navigation->pushViewController(profile, false);
        EXPECT_TRUE(settle(profile));
        return profile;
    }

    // Waits until neither of the screen's clients has a request under way.
    static bool settle(UserViewController *profile, int timeoutMs = 20000)
    {
        TestEnvironment::processEventsFor(5);
        return TestEnvironment::waitUntil(
            [profile] {
                return profile->userEngine() && profile->userEngine()->numberOfConnections() == 0
                    && (!profile->mvcEngine() || profile->mvcEngine()->numberOfConnections() == 0);
            },
            timeoutMs);
    }

    // The next `count` requests whose path starts with the prefix fail.
    void failNext(const std::string &prefix, int status = 500, int count = 1)
    {
        FaultControl::Fault fault;
        fault.status = status;
        fault.remaining = count;
        fault.pathPrefix = prefix;
        sandbox.armFault(fault);
    }

    static QList<AlertView::Shown> alerts() { return AlertView::visibleAlerts(); }
    static bool alertShown(const QString &title)
    {
        for (const auto &alert : AlertView::visibleAlerts()) {
            if (alert.title == title)
                return true;
        }
        return false;
    }

    SandboxFixture sandbox{options()};
    // The opener's stack; it owns the screens pushed on it.
    ViewController *root = nullptr;
    std::unique_ptr<NavigationController> navigation;
};
