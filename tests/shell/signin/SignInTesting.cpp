/*
 * Test helpers for driving the sign-in screen against the sandbox. RecordingSignInOwner reads and
 * writes the credential store under one fixed key and logs each delegate outcome as a string.
 * BrowserRecorder catches the http and https links that QDesktopServices would open, for as long
 * as it lives. SignInBench sets up in a fixed order: it starts the sandbox, makes its
 * configuration current, builds a client with the consumer credentials and asks for a request
 * token, then shows a host that present() puts a new sign-in controller over. webEngineStarts
 * probes the web engine once per process and keeps the answer.
 */
#include "SignInTesting.h"

#include "CredentialStore.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>

#if QUILLPOST_HAS_WEBENGINE
#include <QWebEngineView>
#endif

// The username is ignored, so a client gets the token stored under key whatever name it asks with.
QString RecordingSignInOwner::cachedTwitterOAuthDataForUsername(const QString &)
{
    return CredentialStore::shared().tokenData(key);
}

void RecordingSignInOwner::storeCachedTwitterOAuthData(const QString &data, const QString &username)
{
    // The name is recorded on every call, even when storeFails is set, so a test can see that the
    // client tried to store.
    storedNames.append(username);
    // With storeFails set, nothing reaches the store, and a later cachedToken() returns whatever
    // was there before.
    if (!storeFails)
        CredentialStore::shared().setTokenData(key, data);
}

void RecordingSignInOwner::OAuthTwitterControllerAuthenticatedWithUsername(QObject *, const QString &username)
{
    events.append(QStringLiteral("authenticated:") + username);
}

void RecordingSignInOwner::OAuthTwitterControllerFailed(QObject *)
{
    events.append(QStringLiteral("failed"));
}

void RecordingSignInOwner::OAuthTwitterControllerCanceled(QObject *)
{
    events.append(QStringLiteral("canceled"));
}

BrowserRecorder::BrowserRecorder()
{
    // The slot is given by its name, "open", and is looked up when a link is opened, so renaming
    // the slot stops the recording.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
}

BrowserRecorder::~BrowserRecorder()
{
    // Both handlers are removed so that links opened after the recorder is gone no longer come to
    // it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// Delegates to the full constructor with a small-seeded sandbox, TLS as asked, and no CA file of
// the test's own.
SignInBench::SignInBench(bool tls, const QString &key)
    : SignInBench(SandboxFixture::Options::with(SandboxFixture::Seed::Small, tls), QString(), key)
{
}

SignInBench::SignInBench(const SandboxFixture::Options &options, const QString &caFile, const QString &key)
    : sandbox(options)
    , owner(key)
{
    // The sandbox's configuration is copied and adjusted before it becomes current, because the
    // client made below reads its consumer key and secret from AppConfig::current().
    AppConfig config = sandbox.appConfig();
    if (!caFile.isEmpty())
        config.caFile = caFile;
    AppConfig::setCurrent(config);
    client = std::make_unique<OAuthServiceClient>(&owner);
    client->setConsumerKey(AppConfig::current().consumerKey);
    client->setConsumerSecret(AppConfig::current().consumerSecret);
    // The request token is asked for here and nothing waits for the reply; authorizeElsewhere
    // later sends client->requestToken().key().
    client->requestRequestToken();
    host.resize(320, 480);
    host.show();
}

SignInBench::~SignInBench()
{
    // m_signIn is a QPointer, so it is null if the controller is already gone; clearing the
    // delegate keeps the dismissal below from calling into owner.
    if (m_signIn)
        m_signIn->setDelegate(nullptr);
    host.dismissModalViewControllerAnimated(false);
}

OAuthSignInController *SignInBench::present()
{
    // The unique_ptr owns the controller until release() hands it to the host; after that the
    // bench only watches it through m_signIn.
    auto controller = std::make_unique<OAuthSignInController>(client.get(), OAuthSignInController::Portrait);
    controller->setDelegate(&owner);
    m_signIn = controller.get();
    host.presentModalViewController(controller.release(), false);
    return m_signIn;
}

OAuthSignInController *SignInBench::signIn() const
{
    // Null before present() and after the presented controller has been destroyed.
    return m_signIn.data();
}

QString SignInBench::authorizeElsewhere(const QString &screenName, const QString &password)
{
    QNetworkAccessManager network;
    // The form goes over plain http to the sandbox's API host, carrying the current request token
    // and the account's name and password.
    const QUrl url(QStringLiteral("http://%1/oauth/authorize").arg(sandbox.apiHost()));
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("oauth_token"), client->requestToken().key());
    form.addQueryItem(QStringLiteral("session[username_or_email]"), screenName);
    form.addQueryItem(QStringLiteral("session[password]"), password);
    form.addQueryItem(QStringLiteral("allow"), QStringLiteral("Allow"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    // The reply is deleted by the unique_ptr when the method returns.
    std::unique_ptr<QNetworkReply> reply(network.post(request, form.toString(QUrl::FullyEncoded).toUtf8()));
    // If no reply finishes within 10 s, readAll() finds no PIN in what it reads and an empty
    // string comes back.
    TestEnvironment::waitUntil([&] { return reply->isFinished(); }, 10000);
    const QString page = QString::fromUtf8(reply->readAll());
    // Example: a page holding `id="oauth_pin">  4711 <` gives "4711"; spaces around the digits are
    // allowed, anything but digits fails the match.
    const auto match = QRegularExpression(QStringLiteral("id=\"oauth_pin\">\\s*(\\d+)\\s*<")).match(page);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString SignInBench::cachedToken() const
{
    // This reads under owner.key, the key that storeCachedTwitterOAuthData writes to.
    return CredentialStore::shared().tokenData(owner.key);
}

// The event loop runs until the callback answers; if no answer comes within 10 s, the result is an
// invalid QVariant.
QVariant SignInTesting::evaluate(OAuthSignInController *signIn, const QString &script)
{
    QVariant result;
    bool answered = false;
    signIn->evaluateScript(script, [&](const QVariant &value) {
        result = value;
        answered = true;
    });
    TestEnvironment::waitUntil([&] { return answered; }, 10000);
    return result;
}

PageCounter::PageCounter(OAuthSignInController *signIn)
{
    // signIn is the connection's context, so the connection ends when the controller is destroyed.
    QObject::connect(signIn, &OAuthSignInController::pageLoaded, signIn, [this] { ++pages; });
}

bool PageCounter::waitFor(int count)
{
    // Uses >=, so pages past count still pass; gives up after 30 s.
    return TestEnvironment::waitUntil([&] { return pages >= count; }, 30000);
}

bool SignInTesting::webEngineStarts(QString *why)
{
    // -1 means not probed yet, 0 no, 1 yes; being static, the probe runs at most once per process
    // and later calls only report.
    static int known = -1;
    static QString reason;
    if (known < 0) {
        // Set to "no" before probing, so a failure at any step leaves the answer "no".
        known = 0;
        // When the engine is reported unavailable, reason keeps what webEngineAvailable wrote; in
        // a build without QUILLPOST_HAS_WEBENGINE the other branch is empty, so the answer also
        // stays "no".
        if (!OAuthSignInController::webEngineAvailable(&reason)) {
            // Nothing to find out.
        } else {
#if QUILLPOST_HAS_WEBENGINE
            // The engine counts as started only if a real view loads a tiny page and a script
            // reads "42" back from it.
            QWebEngineView view;
            view.resize(200, 200);
            view.show();
            bool finished = false;
            bool ok = false;
            QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool success) {
                finished = true;
                ok = success;
            });
            view.setHtml(QStringLiteral("<p id='probe'>42</p>"));
            TestEnvironment::waitUntil([&] { return finished; }, 60000);
            QString text;
            if (ok) {
                bool answered = false;
                view.page()->runJavaScript(
                    QStringLiteral("document.getElementById('probe').textContent"), [&](const QVariant &value) {
                        text = value.toString();
                        answered = true;
                    });
                TestEnvironment::waitUntil([&] { return answered; }, 20000);
            }
            if (text == QLatin1String("42"))
                known = 1;
            else
                reason = finished ? QStringLiteral("a page loaded but could not be scripted")
                                  : QStringLiteral("no page finished loading within a minute");
#endif
        }
    }
    // why may be null when the caller wants no reason.
    if (why)
        *why = reason;
    return known == 1;
}
