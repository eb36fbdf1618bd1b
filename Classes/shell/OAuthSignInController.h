#pragma once

#include "ViewController.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class NavigationBar;
class NavigationItem;
class OAuthServiceClient;
class OAuthSignInDelegate;
class PinInputController;
class QGraphicsOpacityEffect;
class QLabel;
class QTimer;
class QWebEngineView;
class SignInBlockerView;
class SignInFallbackView;
class SignInWebSurface;

// The sign-in screen: shows the service's authorisation page for the
// client's request token, picks up the PIN the service shows once the user
// allows access (or takes it typed on PinInputController), trades it for
// the access token and tells its delegate.
//
// Where no web engine can run (none built in, its helper process missing or
// dying, or QUILLPOST_SIGNIN=fallback) the screen shows the authorisation
// address instead, to be opened in any browser, and takes the PIN typed.
class OAuthSignInController : public ViewController
{
    Q_OBJECT
public:
    // Interface orientations.
    enum Orientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };
    enum class Mode { WebPage, Fallback };

    // engine: the client holding the request token; not owned.
    OAuthSignInController(OAuthServiceClient *engine, int orientation, QWidget *parent = nullptr);
    ~OAuthSignInController() override;

    // True when the client has no token and cannot take one up from its
    // owner's cache.
    static bool credentialEntryRequiredWithTwitterEngine(OAuthServiceClient *engine);
    // Null when no credential entry is required; a new screen otherwise.
    // Asking is what makes the client take up a cached token.
    static std::unique_ptr<OAuthSignInController> controllerToEnterCredentialsWithTwitterEngine(
        OAuthServiceClient *engine, OAuthSignInDelegate *delegate, int orientation = Portrait);

    // Whether sign-ins show the page in a web engine; `reason` says why not.
    static bool webEngineAvailable(QString *reason = nullptr);

    OAuthServiceClient *engine() const;
    // Not owned; it must outlive the screen or be cleared.
    OAuthSignInDelegate *delegate() const { return m_delegate; }
    void setDelegate(OAuthSignInDelegate *delegate) { m_delegate = delegate; }

    Mode mode() const { return m_mode; }
    int orientation() const { return m_orientation; }
    bool isLandscape() const { return m_orientation == LandscapeLeft || m_orientation == LandscapeRight; }
    bool isLoading() const { return m_loading; }
    // True once the first page has finished loading.
    bool firstPageFinished() const { return m_firstPageFinished; }
    // The address of the authorisation page.
    QUrl authorizeURL() const;

    NavigationBar *navigationBar() const { return m_navigationBar; }
    // Items pushed onto the bar: the first, then one more for every later page.
    int navigationItemCount() const { return int(m_navigationItems.size()); }
    NavigationItem *topNavigationItem() const;
    SignInBlockerView *blockerView() const { return m_blockerView; }
    QLabel *backgroundView() const { return m_backgroundView; }
    // 0 transparent, 0.1 dimmed while the user's load runs, 1 opaque.
    qreal webViewAlpha() const { return m_webViewAlpha; }
    QWebEngineView *webView() const;
    SignInFallbackView *fallbackView() const { return m_fallbackView; }
    PinInputController *pinInputController() const;
    // True once the PIN has been traded, access denied or the sign-in cancelled.
    bool isFinished() const { return m_finished; }

    // The rotation steps for a new orientation (also run when the screen's
    // shape turns from tall to wide or back).
    void didRotateFromInterfaceOrientation(int newOrientation);

    // Driving the service's page by script, for the demo without a display
    // and for tests: fills the screen name and password and presses Allow,
    // or presses Deny. `done` learns whether the form was found.
    void fillAndAllow(const QString &screenName, const QString &password, std::function<void(bool)> done = {});
    void pressDeny(std::function<void(bool)> done = {});
    // fillAndAllow() as soon as a page is up (at once when one is).
    void fillAndAllowWhenReady(const QString &screenName, const QString &password, std::function<void(bool)> done = {});
    // True while a page is shown and not loading.
    bool isPageReady() const;
    // Runs a script in the sign-in's own script world; `done` gets the value.
    void evaluateScript(const QString &script, const std::function<void(const QVariant &)> &done = {});

public slots:
    // A PIN found on the page or typed: traded for the access token; the
    // screen goes 1.0 s later.
    void gotPin(const QString &pin);
    // Opens the PIN screen.
    void gogogo();
    void cancel();
    void denied();
    void performInjection();

signals:
    // A page has finished and the PIN has been looked for on it.
    void pageLoaded();
    // The screen fell back to showing the address (the engine could not run).
    void fellBackToAddress();

protected:
    void loadView() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildWebView();
    void buildFallbackView();
    void switchToFallback();
    void webViewDidStartLoad();
    void webViewLoadRefused();
    void userNavigationStarted();
    void webViewDidFinishLoad();
    void readPin(int page);
    void pinChecked(int page, const QString &pin);
    bool isFormReply() const;
    // Scales the page down until it fits the view's width.
    void fitPageToWidth();
    void setPageZoom(qreal zoom);
    void refitAfterResize();
    // A page without a PIN that answers a submitted form may be the
    // service's answer to a denial.
    void checkForDenial(int page);
    void pushNavigationItem(bool withDone);
    void setWebViewAlpha(qreal alpha);
    void dismissAfter(int milliseconds);
    void layoutViews();
    void updateBackground();

    QPointer<OAuthServiceClient> m_engine;
    OAuthSignInDelegate *m_delegate = nullptr;
    Mode m_mode = Mode::WebPage;
    int m_orientation = Portrait;
    bool m_loading = false;
    bool m_firstPageFinished = false;
    bool m_finished = false;
    int m_pageNumber = 0;
    qreal m_webViewAlpha = 0.0;
    qreal m_alphaBeforeLoad = 0.0;

    NavigationBar *m_navigationBar = nullptr;
    QList<NavigationItem *> m_navigationItems;
    QLabel *m_backgroundView = nullptr;
    QGraphicsOpacityEffect *m_backgroundEffect = nullptr;
    SignInBlockerView *m_blockerView = nullptr;
    SignInFallbackView *m_fallbackView = nullptr;
    QPointer<PinInputController> m_pinInputController;
    QTimer *m_refitTimer = nullptr;

    // The page, in the web engine's module (loaded with the first sign-in).
    std::unique_ptr<SignInWebSurface> m_web;
};
