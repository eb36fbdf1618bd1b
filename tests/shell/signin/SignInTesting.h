#pragma once

#include "OAuthServiceClient.h"
#include "OAuthSignInController.h"
#include "OAuthSignInDelegate.h"
#include "SandboxFixture.h"
#include "ServiceClientDelegate.h"
#include "ShellTesting.h"
#include "ViewController.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>

// The owner of a sign-in in these tests: caches under a fixed key, like the
// account list does under its entry, and notes every outcome.
class RecordingSignInOwner : public OAuthSignInDelegate, public ServiceClientDelegate
{
public:
    explicit RecordingSignInOwner(const QString &key)
        : key(key)
    {
    }

    QString key;
    bool storeFails = false; // keeps nothing, as a locked keyring would
    QStringList events; // "authenticated:<name>", "failed", "canceled"
    QStringList storedNames;

    QString cachedTwitterOAuthDataForUsername(const QString &) override;
    void storeCachedTwitterOAuthData(const QString &data, const QString &username) override;
    void OAuthTwitterControllerAuthenticatedWithUsername(QObject *, const QString &username) override;
    void OAuthTwitterControllerFailed(QObject *) override;
    void OAuthTwitterControllerCanceled(QObject *) override;
    void requestFailed(const QString &, const ServiceError &) override {}
    void requestSucceeded(const QString &) override {}
};

// Receives what would go to the desktop's browser.
class BrowserRecorder : public QObject
{
    Q_OBJECT
public:
    BrowserRecorder();
    ~BrowserRecorder() override;
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// A sandbox, a client holding a fresh request token, and a screen to
// present the sign-in from.
class SignInBench
{
public:
    explicit SignInBench(bool tls = false, const QString &key = QStringLiteral("Alice"));
    // A sandbox started with these options (flavour, certificate) and the
    // configuration it writes for clients, with a CA file of the test's
    // own when one is given.
    explicit SignInBench(const SandboxFixture::Options &options, const QString &caFile = QString(),
        const QString &key = QStringLiteral("Alice"));
    ~SignInBench();

    ShellTestHome home;
    SandboxFixture sandbox;
    RecordingSignInOwner owner;
    std::unique_ptr<OAuthServiceClient> client;
    ViewController host;

    // Presents a new sign-in screen over the host.
    OAuthSignInController *present();
    OAuthSignInController *signIn() const;
    bool signInShown() const { return host.modalViewController() != nullptr; }

    // Allows access the way another browser would (on the sandbox as
    // Twitter), and returns the PIN the service showed ("" when it refused).
    QString authorizeElsewhere(const QString &screenName, const QString &password);
    QString cachedToken() const;

private:
    QPointer<OAuthSignInController> m_signIn;
};

namespace SignInTesting {

// Whether the web engine starts here: it must load and script a page.
bool webEngineStarts(QString *why);

// Runs a script in the sign-in's page and waits for its value.
QVariant evaluate(OAuthSignInController *signIn, const QString &script);

} // namespace SignInTesting

// Counts the pages the screen has handled (PIN looked for).
struct PageCounter
{
    int pages = 0;
    explicit PageCounter(OAuthSignInController *signIn);
    // Waits until `count` pages have been handled.
    bool waitFor(int count);
};

// Skips a test that needs the web engine when it cannot start here.
#define REQUIRE_WEB_ENGINE()                                                                                           \
    do {                                                                                                               \
        QString why;                                                                                                   \
        if (!SignInTesting::webEngineStarts(&why))                                                                     \
            GTEST_SKIP() << "The web engine cannot start here: " << why.toStdString();                                 \
    } while (false)
