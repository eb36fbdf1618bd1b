/*
 * A gtest fixture for composer tests in which one SandboxFixture is built per suite and seeded
 * with two users who follow each other. Each test resets the home folder, settings and
 * credentials, signs alice in, and presents screens modally from a fresh root ViewController
 * inside a 320x480 window. Helpers open composers the way the shell or the router does, type text,
 * attach pictures, wait for a screen to close or raise an alert, and read back alerts, the saved
 * draft and sandbox rows. TearDown dismisses alerts, sheets and any modal screen before clearing
 * AppConfig.
 */
#pragma once

#include "ActionSheet.h"
#include "AlertView.h"
#include "AppConfig.h"
#include "ComposeOpeners.h"
#include "ComposerViewController.h"
#include "CredentialStore.h"
#include "DRComposerViewController.h"
#include "NetworkActivityIndicator.h"
#include "SandboxFixture.h"
#include "ScreenRouter.h"
#include "SettingsStore.h"
#include "TableView.h"
#include "TestEnvironment.h"
#include "ViewController.h"

#include <QBuffer>
#include <QPlainTextEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

// The composers against one sandbox (https, as in the demo) shared by a
// suite: alice (signed in, password in the credential store) and bob, who
// follow each other. Each test starts from an empty home folder with
// alice's account open.
class ComposerTest : public ::testing::Test
{
protected:
    // Shared by every test of the suite; it is created in SetUpTestSuite and released in
    // TearDownTestSuite.
    static inline std::unique_ptr<SandboxFixture> shared;

    static void SetUpTestSuite()
    {
        // If the sandbox fails to start, seeding is skipped, and each test then fails the
        // isRunning assertion in SetUp with the sandbox's error.
        shared = std::make_unique<SandboxFixture>(SandboxFixture::Seed::Empty, true);
        if (!shared->isRunning())
            return;
        shared->createUser("alice", "wonderland");
        shared->createUser("bob", "builder");
        // Both directions are needed: the message tests show that a message to bob is refused
        // while bob does not follow alice.
        shared->follow("alice", "bob");
        shared->follow("bob", "alice");
        ComposeOpeners::install();
    }
    static void TearDownTestSuite() { shared.reset(); }

    // Bound when each test object is built, which gtest does after SetUpTestSuite, so shared is
    // never null here even when the sandbox is not running.
    SandboxFixture &sandbox = *shared;
    QWidget window;
    // Owned by window through the Qt parent and created anew in every SetUp.
    ViewController *root = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
        TestEnvironment::resetHome();
        qputenv("QUILLPOST_CREDENTIALS", "file");
        SettingsStore::resetStandard();
        CredentialStore::resetShared();
        ViewController::setAnimationsEnabled(false);
        AppConfig::setCurrent(sandbox.appConfig());
        // Records alice as the signed-in account under the "id" key.
        SettingsStore::standard().setObject(QStringLiteral("alice"), QStringLiteral("id"));
        CredentialStore::shared().setPassword(QStringLiteral("alice"), QStringLiteral("wonderland"));
        // Token data comes from the sandbox, so requests go out as alice without a sign-in step.
        CredentialStore::shared().setTokenData(
            QStringLiteral("alice"), QString::fromStdString(sandbox.accessTokenData("alice")));
        NetworkActivityIndicator::shared().setVisible(false);
        window.resize(320, 480);
        root = new ViewController(&window);
        // A child widget is not laid out, so it is sized to the window by hand.
        root->resize(window.size());
        window.show();
    }

    void TearDown() override
    {
        AlertView::dismissAll();
        ActionSheet::dismissAll();
        // Closes any composer a test left open before the window goes away.
        if (root->modalViewController())
            root->dismissModalViewControllerAnimated(false);
        // Gives the dismissals 20 ms of event processing before the config is cleared.
        TestEnvironment::processEventsFor(20);
        // A default AppConfig, so nothing after the suite keeps pointing at the sandbox.
        AppConfig::setCurrent(AppConfig());
    }

    // The shell's way: present, prepare, startup.
    QPointer<ComposerViewController> newTweet()
    {
        // Returned as a QPointer so a test can notice the composer being deleted once it closes.
        auto *composer = new ComposerViewController();
        root->presentModalViewController(composer, false);
        composer->prepare();
        composer->startup();
        return composer;
    }

    // The router's way, as the tweet page opens replies and retweets.
    QPointer<ComposerViewController> openComposer(const ComposerOpening &opening)
    {
        ScreenRouter::shared().composer(root, opening);
        // Null if the router presented nothing, or something other than a ComposerViewController.
        return qobject_cast<ComposerViewController *>(root->modalViewController());
    }

    QPointer<DRComposerViewController> openMessageComposer(const QString &receiver)
    {
        ScreenRouter::shared().messageComposer(root, receiver);
        return qobject_cast<DRComposerViewController *>(root->modalViewController());
    }

    // Typing at the end of the text.
    static void type(ComposerScreen *composer, const QString &text)
    {
        // Moving to the end first makes the text follow any draft the composer loaded.
        composer->tweetView()->moveCursor(QTextCursor::End);
        composer->tweetView()->insertPlainText(text);
    }

    static void attach(ComposerScreen *composer, QColor colour, bool fromCamera = false)
    {
        // A plain 120x90 picture handed over as if chosen in the picker, with no picker object.
        QImage picture(120, 90, QImage::Format_RGB32);
        picture.fill(colour);
        PickedImage picked;
        picked.originalImage = picture;
        picked.fromCamera = fromCamera;
        composer->imagePickerDidFinishPickingImage(nullptr, picked);
    }

    // Waits until the screen has closed itself or said why not.
    template<class Screen>
    static bool settle(const QPointer<Screen> &composer, int ms = 30000)
    {
        // True as soon as the screen is gone, reports itself closed, or any alert is showing;
        // false after ms (30 s by default). An empty alertTitles() afterwards tells success from
        // failure.
        return TestEnvironment::waitUntil(
            [&] { return !composer || composer->isClosed() || !AlertView::visibleAlerts().isEmpty(); }, ms);
    }

    static QStringList alertTitles()
    {
        QStringList titles;
        for (const AlertView::Shown &alert : AlertView::visibleAlerts())
            titles.append(alert.title + QStringLiteral(" / ") + alert.message);
        return titles;
    }

    std::optional<StatusRow> latestOf(const std::string &name)
    {
        // Empty when the user has no status in the store.
        return sandbox.store().latestStatus(sandbox.userId(name));
    }

    // An empty string when no draft is stored, as after a successful send.
    static QString draft() { return SettingsStore::standard().stringForKey(QStringLiteral("draft")); }

    static void answerSheet(const QString &title, const QString &button)
    {
        for (ActionSheet *sheet : ActionSheet::visibleActionSheets()) {
            if (sheet->title() == title) {
                // Clicks by the button's index among the sheet's titles; only the first sheet with
                // that title is answered.
                sheet->dismissWithClickedButtonIndex(int(sheet->buttonTitles().indexOf(button)));
                return;
            }
        }
        // Marks the test failed but lets it carry on.
        ADD_FAILURE() << "no sheet " << title.toStdString();
    }
};
