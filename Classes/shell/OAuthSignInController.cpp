/*
 * Runs the sign-in screen from start to finish. The constructor chooses either the web page or an
 * address-only fallback, and loadView builds the views. Each page load then goes through start,
 * finish, a PIN lookup and possibly a denial check. Each load raises m_pageNumber, and every
 * asynchronous script answer carries the number it started on, so an answer for an older page is
 * dropped. A PIN that is found or typed goes to gotPin, which trades it with the client and tells
 * the delegate. cancel, denied and gotPin each set m_finished first, so only one outcome is
 * reported before the screen is dismissed.
 */
#include "OAuthSignInController.h"

#include "AlertView.h"
#include "AppConfig.h"
#include "BarButtonItem.h"
#include "LoggingCategories.h"
#include "NavigationBar.h"
#include "NavigationItem.h"
#include "OAuthServiceClient.h"
#include "OAuthSignInDelegate.h"
#include "PinInputController.h"
#include "QuillpostResources.h"
#include "SignInBlockerView.h"
#include "SignInFallbackView.h"
#include "SignInWebSurface.h"

#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>

#include <unistd.h>

namespace {

// Milliseconds an outcome stays on screen before dismissal, after a PIN trade or a denial.
constexpr int kOutcomeDelay = 1000;
// Bar heights for the tall and the wide layout; layoutViews puts the content directly below the
// bar.
constexpr int kPortraitBarHeight = 44;
constexpr int kLandscapeBarHeight = 32;

// The two page scripts that read the PIN, the second for a PIN shown as a link.
const QString kPinScript = QStringLiteral("document.getElementById('oauth_pin').innerHTML");
const QString kPinLinkScript
    = QStringLiteral("document.getElementById('oauth_pin').getElementsByTagName('a')[0].innerHTML");

// How wide the page's content is and how wide the view shows it, both in the
// page's own units. The body counts too: a page script may clip what
// overflows it.
const QString kMeasureScript
    = QStringLiteral("({content: Math.max(document.documentElement ? document.documentElement.scrollWidth : 0,"
                     " document.body ? document.body.scrollWidth : 0), view: window.innerWidth})");
// The engine's smallest zoom.
constexpr qreal kMinimumZoom = 0.25;
// After a resize the page is laid out at full size first, then fitted.
constexpr int kRefitDelay = 150;

#if QUILLPOST_HAS_WEBENGINE
// The engine's helper died before showing anything: later sign-ins go
// straight to the address.
bool s_engineFailed = false;
#endif

// Only a string answer counts. A missing element gives some other type or a null value, and so an
// empty PIN.
QString trimmedResult(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
}

// Arguments go into a page script as JSON, never as pasted text.
QString scriptArguments(const QStringList &values)
{
    QJsonArray array;
    for (const QString &value : values)
        array.append(value);
    const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Compact);
    // Strips the array's brackets, leaving a comma-separated argument list: {"bob", "pw"} gives
    // ["bob","pw"], then "bob","pw", which fills %1 in kFillScript with quotes and backslashes
    // already escaped.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// Fills the form (name null: leaves it) and presses the first button the
// selector finds.
const char kFillScript[] = R"JS(
(function (name, password, buttonSelector) {
  var form = document.querySelector('form');
  if (!form)
    return false;
  var button = form.querySelector(buttonSelector);
  if (!button)
    return false;
  if (name !== null) {
    var user = document.getElementById('username') || form.querySelector('input[type=text],input[type=email]');
    var secret = document.getElementById('password') || form.querySelector('input[type=password]');
    if (!user || !secret)
      return false;
    user.value = name;
    secret.value = password;
  }
  button.click();
  return true;
})(%1)
)JS";

} // namespace

OAuthSignInController::OAuthSignInController(OAuthServiceClient *engine, int orientation, QWidget *parent)
    : ViewController(parent)
    , m_engine(engine)
    , m_orientation(orientation)
{
    // Registered before any ":/" resource is read.
    QuillpostResources::ensureRegistered();
    setTitle(tr("Twitter Authentication"));
    QString reason;
    // The mode is chosen once here. buildWebView or switchToFallback may later turn it to
    // Fallback; nothing turns it back.
    m_mode = webEngineAvailable(&reason) ? Mode::WebPage : Mode::Fallback;
    if (m_mode == Mode::Fallback)
        qCInfo(lcShell, "Sign-in shows the authorisation address: %s", qPrintable(reason));
}

OAuthSignInController::~OAuthSignInController() = default;

bool OAuthSignInController::credentialEntryRequiredWithTwitterEngine(OAuthServiceClient *engine)
{
    // A null client also counts as needing credentials.
    return !engine || !engine->isAuthorized();
}

std::unique_ptr<OAuthSignInController> OAuthSignInController::controllerToEnterCredentialsWithTwitterEngine(
    OAuthServiceClient *engine, OAuthSignInDelegate *delegate, int orientation)
{
    if (!credentialEntryRequiredWithTwitterEngine(engine))
        return nullptr;
    auto controller = std::make_unique<OAuthSignInController>(engine, orientation);
    controller->setDelegate(delegate);
    return controller;
}

bool OAuthSignInController::webEngineAvailable(QString *reason)
{
    auto because = [reason](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
#if QUILLPOST_HAS_WEBENGINE
    // An explicit "web" skips every check below, including an earlier engine failure; "fallback"
    // forces the address screen.
    const QByteArray choice = qgetenv("QUILLPOST_SIGNIN");
    if (choice == "fallback")
        return because(QStringLiteral("QUILLPOST_SIGNIN=fallback"));
    if (choice == "web")
        return true;
    if (s_engineFailed)
        return because(QStringLiteral("the web engine stopped during an earlier sign-in"));
    // The engine ends the whole process when it runs as root with its
    // sandbox on.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
        && !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox")))
        return because(QStringLiteral("the web engine cannot run as root with its sandbox on"));
    // The environment can point at the helper; otherwise it is looked for among Qt's library
    // executables.
    QString helper = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (helper.isEmpty())
        helper = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
    if (!QFileInfo(helper).isExecutable())
        return because(QStringLiteral("the web engine's helper %1 is missing").arg(helper));
    return true;
#else
    return because(QStringLiteral("built without a web engine"));
#endif
}

OAuthServiceClient *OAuthSignInController::engine() const
{
    return m_engine.data();
}

QUrl OAuthSignInController::authorizeURL() const
{
    // Without a client the address is empty, and the page or fallback view gets that empty
    // address.
    return m_engine ? m_engine->authorizeURLRequest().url() : QUrl();
}

NavigationItem *OAuthSignInController::topNavigationItem() const
{
    // The last pushed item is the one on top of the bar.
    return m_navigationItems.isEmpty() ? nullptr : m_navigationItems.constLast();
}

PinInputController *OAuthSignInController::pinInputController() const
{
    return m_pinInputController.data();
}

QWebEngineView *OAuthSignInController::webView() const
{
    return m_web ? m_web->view() : nullptr;
}

void OAuthSignInController::loadView()
{
    setAutoFillBackground(true);
    // This dark fill is copied onto the background view by updateBackground, and it is all the
    // wide layout shows.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x1c, 0x2b, 0x3a));
    setPalette(palette);

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setBarStyle(NavigationBar::BarStyle::Black);
    // The first item has Cancel only; Done arrives with the fallback view or with later pages.
    pushNavigationItem(false);

    if (m_mode == Mode::WebPage)
        buildWebView();
    else
        buildFallbackView();

    // Lies over the page and shows through as the page fades: a page at
    // alpha a over the picture looks like the picture at 1 - a over the
    // page, without putting an effect on the engine's own drawing.
    m_backgroundView = new QLabel(this);
    m_backgroundView->setObjectName(QStringLiteral("backgroundView"));
    m_backgroundView->setAlignment(Qt::AlignCenter);
    m_backgroundView->setAutoFillBackground(true);
    m_backgroundView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_backgroundEffect = new QGraphicsOpacityEffect(m_backgroundView);
    m_backgroundView->setGraphicsEffect(m_backgroundEffect);
    updateBackground();
    // A web page starts hidden behind the background picture until its PIN check reveals it; the
    // fallback starts fully shown.
    setWebViewAlpha(m_mode == Mode::WebPage ? 0.0 : 1.0);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape works only while focus is inside this screen.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &OAuthSignInController::cancel);

    m_blockerView = new SignInBlockerView(this);
    m_blockerView->raise();
    layoutViews();

    // buildWebView may have fallen back, so a page is loaded only if one was made.
    if (m_mode == Mode::WebPage && m_web)
        m_web->load(authorizeURL());
}

void OAuthSignInController::buildWebView()
{
#if QUILLPOST_HAS_WEBENGINE
    SignInWebSurface::Events events;
    events.loadStarted = [this] { webViewDidStartLoad(); };
    events.loadFinished = [this](bool) { webViewDidFinishLoad(); };
    events.loadRefused = [this] { webViewLoadRefused(); };
    events.denySubmitted = [this] { denied(); };
    events.userNavigationStarted = [this] { userNavigationStarted(); };
    events.pageProcessFailed = [this] {
        qCWarning(lcShell, "Sign-in: the web engine's page process stopped; showing the address instead");
        // Later sign-ins skip the engine only when it died before this screen's first page
        // finished; a crash after that point clears the mark.
        s_engineFailed = !m_firstPageFinished;
        // Leave the engine's own signal before taking the page down.
        QTimer::singleShot(0, this, &OAuthSignInController::switchToFallback);
    };
    QString why;
    m_web = SignInWebSurface::create(authorizeURL(), this, std::move(events), &why);
    if (m_web)
        return;
    qCWarning(lcShell, "Sign-in shows the authorisation address: %s", qPrintable(why));
    // Failing to create the surface sends every later sign-in in this process to the address.
    s_engineFailed = true;
#endif
    // Also reached when the program is built without a web engine.
    m_mode = Mode::Fallback;
    buildFallbackView();
}

void OAuthSignInController::buildFallbackView()
{
    m_fallbackView = new SignInFallbackView(authorizeURL(), this);
    // Asking for the PIN here opens the same PIN screen as Done.
    connect(m_fallbackView, &SignInFallbackView::pinRequested, this, &OAuthSignInController::gogogo);
    // Nothing loads here: the PIN can be typed at once.
    m_firstPageFinished = true;
    // A second item, now with Done, so the fallback shows two items on the bar.
    pushNavigationItem(true);
}

void OAuthSignInController::switchToFallback()
{
    // The switch happens once, and not after an outcome has been reported.
    if (m_mode == Mode::Fallback || m_finished)
        return;
    m_mode = Mode::Fallback;
    m_web.reset();
    // The page is gone, so no finish will clear the loading flag.
    m_loading = false;
    buildFallbackView();
    m_fallbackView->show();
    // Alpha 1 hides the background, leaving the fallback view in full.
    setWebViewAlpha(1.0);
    if (m_blockerView) {
        m_blockerView->fadeTo(0.0);
        m_blockerView->raise();
    }
    layoutViews();
    emit fellBackToAddress();
}

void OAuthSignInController::pushNavigationItem(bool withDone)
{
    auto *item = new NavigationItem(this);
    item->setTitle(tr("Twitter Authentication"));
    auto *cancelButton = new BarButtonItem(BarButtonItem::SystemItem::Cancel, item);
    connect(cancelButton, &BarButtonItem::triggered, this, &OAuthSignInController::cancel);
    item->setLeftBarButtonItem(cancelButton);
    if (withDone) {
        auto *done = new BarButtonItem(BarButtonItem::SystemItem::Done, item);
        connect(done, &BarButtonItem::triggered, this, &OAuthSignInController::gogogo);
        item->setRightBarButtonItem(done);
    }
    m_navigationItems.append(item);
    // The bar stands alone: there is no screen to go back to.
    item->setHidesBackButton(true);
    m_navigationBar->setTopItem(item, QString());
}

void OAuthSignInController::setWebViewAlpha(qreal alpha)
{
    m_webViewAlpha = alpha;
    if (m_backgroundEffect)
        m_backgroundEffect->setOpacity(1.0 - alpha);
    // For example, alpha 0.1 gives the background an opacity of 0.9, and alpha 1 hides it
    // entirely.
    if (m_backgroundView)
        m_backgroundView->setVisible(alpha < 1.0);
}

void OAuthSignInController::updateBackground()
{
    if (!m_backgroundView)
        return;
    QPalette palette = m_backgroundView->palette();
    palette.setColor(QPalette::Window, this->palette().color(QPalette::Window));
    m_backgroundView->setPalette(palette);
    // The picture belongs to the tall layout; wide, the plain colour serves.
    if (isLandscape()) {
        m_backgroundView->setPixmap(QPixmap());
        return;
    }
    const QPixmap picture = QuillpostResources::picture(QStringLiteral(":/images/twitter_load.png"));
    // A missing picture, or a view not yet sized, takes the picture unscaled; layoutViews calls
    // again once the size changes.
    if (picture.isNull() || m_backgroundView->size().isEmpty()) {
        m_backgroundView->setPixmap(picture);
        return;
    }
    // Fills the whole view with the picture's shape kept, and the overflow falls outside the
    // label.
    m_backgroundView->setPixmap(
        picture.scaled(m_backgroundView->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
}

void OAuthSignInController::layoutViews()
{
    if (!m_navigationBar)
        return;
    const int barHeight = isLandscape() ? kLandscapeBarHeight : kPortraitBarHeight;
    m_navigationBar->setFixedHeight(barHeight);
    m_navigationBar->setGeometry(0, 0, width(), barHeight);
    // At 320×480 in portrait the bar takes y 0–44 and the content 44–480. qMax keeps a window
    // shorter than the bar from giving a negative height.
    const QRect content(0, barHeight, width(), qMax(0, height() - barHeight));
    if (m_web)
        m_web->widget()->setGeometry(content);
    if (m_fallbackView)
        m_fallbackView->setGeometry(content);
    if (m_backgroundView) {
        const QSize before = m_backgroundView->size();
        m_backgroundView->setGeometry(content);
        // Rescales the picture only when the size really changed.
        if (before != content.size())
            updateBackground();
    }
    if (m_blockerView) {
        // Re-centred and raised over any view created since.
        m_blockerView->centre();
        m_blockerView->raise();
    }
}

void OAuthSignInController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // Before loadView there is nothing to lay out.
    if (!m_navigationBar)
        return;
    // A desktop window turns by its shape: wider than tall is landscape.
    const bool wide = event->size().width() > event->size().height();
    // An empty size is ignored. For example, 800×600 while in portrait becomes LandscapeLeft, and
    // a tall shape returns to Portrait; the other two orientations are never chosen here.
    if (wide != isLandscape() && !event->size().isEmpty())
        didRotateFromInterfaceOrientation(wide ? LandscapeLeft : Portrait);
    else
        layoutViews();
    // Only a width change refits; a height change keeps the zoom.
    if (event->size().width() != event->oldSize().width())
        refitAfterResize();
}

void OAuthSignInController::didRotateFromInterfaceOrientation(int newOrientation)
{
    m_orientation = newOrientation;
    layoutViews();
    updateBackground();
    if (m_blockerView)
        m_blockerView->centre();
    // Injects the script that matches the new orientation.
    performInjection();
}

void OAuthSignInController::refitAfterResize()
{
    if (m_loading || !isPageReady())
        return;
    // Zoom 1 lets the page lay out at full width. Restarting the timer on each resize delays the
    // measuring until resizing has paused for kRefitDelay.
    setPageZoom(1.0);
    if (!m_refitTimer) {
        m_refitTimer = new QTimer(this);
        m_refitTimer->setSingleShot(true);
        m_refitTimer->setInterval(kRefitDelay);
        connect(m_refitTimer, &QTimer::timeout, this, &OAuthSignInController::fitPageToWidth);
    }
    m_refitTimer->start();
}

void OAuthSignInController::webViewDidStartLoad()
{
    // Each page is measured at full size once it has loaded.
    setPageZoom(1.0);
    // The stamp that asynchronous answers are checked against.
    ++m_pageNumber;
    // Remembered only at the first of overlapping starts, so a refused load restores the value
    // from before any load.
    if (!m_loading)
        m_alphaBeforeLoad = m_webViewAlpha;
    m_loading = true;
    if (m_blockerView)
        m_blockerView->fadeTo(1.0);
}

void OAuthSignInController::webViewLoadRefused()
{
    // Nothing was shown: back to the page as it was.
    m_loading = false;
    if (m_blockerView && !m_finished)
        m_blockerView->fadeTo(0.0);
    if (!m_finished)
        setWebViewAlpha(m_alphaBeforeLoad);
}

void OAuthSignInController::userNavigationStarted()
{
    // Dims the page while a load the user started runs.
    setWebViewAlpha(0.1);
}

void OAuthSignInController::webViewDidFinishLoad()
{
    m_loading = false;
    performInjection();
    fitPageToWidth();
    // Every page after the first pushes one more item with Done, so a PIN can be typed from any
    // later page.
    if (m_firstPageFinished)
        pushNavigationItem(true);
    m_firstPageFinished = true;
    readPin(m_pageNumber);
}

void OAuthSignInController::readPin(int page)
{
    QPointer<OAuthSignInController> self(this);
    // Tries the plain element, then a link inside it. If both are empty and the page answers a
    // submitted form, it checks for a denial; otherwise pinChecked reveals the page with or
    // without a PIN.
    evaluateScript(kPinScript, [self, page](const QVariant &first) {
        // The screen may be gone before the engine answers.
        if (!self)
            return;
        const QString pin = trimmedResult(first);
        if (!pin.isEmpty()) {
            self->pinChecked(page, pin);
            return;
        }
        self->evaluateScript(kPinLinkScript, [self, page](const QVariant &second) {
            if (!self)
                return;
            const QString linkPin = trimmedResult(second);
            if (linkPin.isEmpty() && self->isFormReply())
                self->checkForDenial(page);
            else
                self->pinChecked(page, linkPin);
        });
    });
}

bool OAuthSignInController::isFormReply() const
{
    return m_web && m_web->isFormReply();
}

void OAuthSignInController::checkForDenial(int page)
{
    // With no page the script is empty. evaluateScript then answers null, the state is empty, and
    // the page counts as no denial.
    const QString script = m_web ? QStringLiteral("({button: %1, form: document.querySelector('form') !== null})")
                                       .arg(m_web->submittedButtonScript())
                                 : QString();
    QPointer<OAuthSignInController> self(this);
    evaluateScript(script, [self, page](const QVariant &value) {
        if (!self || page != self->m_pageNumber || self->m_finished)
            return;
        const QVariantMap state = value.toMap();
        // The answer to a form sent with any button but Allow, with no PIN
        // and nothing more to fill in: the service took it as a denial.
        static const QRegularExpression allow(
            QStringLiteral("allow|authori[sz]e|accept"), QRegularExpression::CaseInsensitiveOption);
        // A button named "Deny" does not match; "Authorize app" does.
        const bool allowed = allow.match(state.value(QStringLiteral("button")).toString()).hasMatch();
        // An empty state, from a failed script, never counts as a denial.
        if (!state.isEmpty() && !allowed && !state.value(QStringLiteral("form")).toBool()) {
            qCInfo(lcShell, "Sign-in: the service's answer carries no PIN and no form; taken as a denial");
            // self is a guarded pointer: denied() may end the controller.
            self->denied();
            // pageLoaded is still sent, so a caller waiting on it learns this page is done.
            if (self)
                emit self->pageLoaded();
            return;
        }
        self->pinChecked(page, QString());
    });
}

void OAuthSignInController::pinChecked(int page, const QString &pin)
{
    // A newer page has started meanwhile: its own turn will come.
    if (page != m_pageNumber || m_finished)
        return;
    if (m_blockerView)
        m_blockerView->fadeTo(0.0);
    QPointer<OAuthSignInController> self(this);
    // gotPin can end the screen through its delegate, hence the guard.
    if (!pin.isEmpty())
        gotPin(pin);
    if (!self)
        return;
    // With a PIN, the page stays hidden while the trade runs. Without one it is shown fully,
    // unless a newer load has begun.
    setWebViewAlpha(m_loading || !pin.isEmpty() ? 0.0 : 1.0);
    emit pageLoaded();
}

void OAuthSignInController::setPageZoom(qreal zoom)
{
    if (m_web && !qFuzzyCompare(m_web->zoomFactor(), zoom))
        m_web->setZoomFactor(zoom);
}

void OAuthSignInController::fitPageToWidth()
{
    if (!m_web || m_loading)
        return;
    QPointer<OAuthSignInController> self(this);
    evaluateScript(kMeasureScript, [self](const QVariant &value) {
        if (!self || !self->m_web || self->m_loading)
            return;
        const QVariantMap size = value.toMap();
        const qreal content = size.value(QStringLiteral("content")).toReal();
        const qreal view = size.value(QStringLiteral("view")).toReal();
        // A page wider than its view is shown smaller until it fits, rather
        // than cut off at the side.
        if (content > view + 1 && view > 0) {
            // Measured widths are in page units at the current zoom, so the current zoom scales
            // the ratio. For example, at zoom 1, content 980 and view 375 give 0.383; content 2000
            // would give 0.1875, and that is raised to 0.25.
            const qreal zoom = self->m_web->zoomFactor() * view / content;
            self->setPageZoom(qMax(kMinimumZoom, zoom));
        }
    });
}

void OAuthSignInController::performInjection()
{
    // Only a settled page in web mode gets the script; a page still loading gets it from
    // webViewDidFinishLoad.
    if (m_loading || m_mode != Mode::WebPage || !m_web)
        return;
    QuillpostResources::ensureRegistered();
    // Tall and wide layouts each have their own script.
    const QString name = isLandscape() ? QStringLiteral(":/scripts/jQueryInjectLandscape.txt")
                                       : QStringLiteral(":/scripts/jQueryInject.txt");
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcShell, "Sign-in: the page script %s could not be read", qPrintable(name));
        return;
    }
    // No callback: the script's result is not used.
    evaluateScript(QString::fromUtf8(file.readAll()));
}

void OAuthSignInController::evaluateScript(const QString &script, const std::function<void(const QVariant &)> &done)
{
    if (m_web) {
        m_web->runScript(script, done);
        return;
    }
    // With no page, `done` gets a null value at once, and callers read that as "not found".
    if (done)
        done(QVariant());
}

void OAuthSignInController::fillAndAllow(
    const QString &screenName, const QString &password, std::function<void(bool)> done)
{
    const QString script = QString::fromLatin1(kFillScript)
                               .arg(scriptArguments({screenName, password, QStringLiteral("#allow, [name=allow]")}));
    evaluateScript(script, [done = std::move(done)](const QVariant &found) {
        if (done)
            done(found.toBool());
    });
}

bool OAuthSignInController::isPageReady() const
{
    return m_mode == Mode::WebPage && webView() && m_firstPageFinished && !m_loading;
}

void OAuthSignInController::fillAndAllowWhenReady(
    const QString &screenName, const QString &password, std::function<void(bool)> done)
{
    // With a page ready, the form is filled at once.
    if (isPageReady()) {
        fillAndAllow(screenName, password, std::move(done));
        return;
    }
    // The single-shot connection fills the form on the next pageLoaded only and then disconnects;
    // the context object ties it to this screen.
    connect(
        this, &OAuthSignInController::pageLoaded, this,
        [this, screenName, password, done = std::move(done)]() mutable {
            fillAndAllow(screenName, password, std::move(done));
        },
        Qt::SingleShotConnection);
}

void OAuthSignInController::pressDeny(std::function<void(bool)> done)
{
    const QString script
        = QString::fromLatin1(kFillScript).arg(QStringLiteral("null, null, \"#deny, [name=cancel], [name=deny]\""));
    evaluateScript(script, [done = std::move(done)](const QVariant &found) {
        if (done)
            done(found.toBool());
    });
}

void OAuthSignInController::gotPin(const QString &pin)
{
    // A second PIN after an outcome is ignored, and so is an empty one.
    if (m_finished || pin.isEmpty())
        return;
    // Set before the blocking trade, so a PIN that arrives during its event loop is dropped.
    m_finished = true;
    QPointer<OAuthSignInController> self(this);
    // Both pointers are guarded because other events run during the wait.
    QPointer<OAuthServiceClient> engine = m_engine;
    // With no client the result stays NoToken and is reported as a failure.
    auto result = OAuthServiceClient::AccessTokenResult::NoToken;
    if (engine) {
        engine->setPin(pin);
        // Waits for the service in a local event loop.
        result = engine->requestAccessToken();
    }
    if (!self)
        return;
    if (result == OAuthServiceClient::AccessTokenResult::Stored) {
        if (m_delegate)
            m_delegate->OAuthTwitterControllerAuthenticatedWithUsername(this, engine->username());
    } else {
        // Without a stored token the account cannot be used: say so, never
        // report a success.
        const bool notStored = result == OAuthServiceClient::AccessTokenResult::NotStored;
        qCWarning(lcShell, "Sign-in: %s",
            notStored ? "the access token could not be stored" : "the service gave no access token");
        if (m_delegate)
            m_delegate->OAuthTwitterControllerFailed(this);
        // The delegate may have deleted the screen.
        if (!self)
            return;
        AlertView::showMessage(tr("Sign-in Failed"),
            notStored ? tr("The service let you in, but the access could not be saved on this computer, so the "
                           "account cannot be used. Please sign in again.")
                      : tr("The service did not give access to the account. Please sign in again."));
    }
    // The screen leaves after kOutcomeDelay whatever the result.
    dismissAfter(kOutcomeDelay);
}

void OAuthSignInController::gogogo()
{
    // Only one PIN screen at a time, and none after an outcome.
    if (m_finished || m_pinInputController)
        return;
    auto pinScreen = std::make_unique<PinInputController>();
    // The guarded pointer clears when the presentation deletes the screen, so a later Done can
    // open a new one.
    m_pinInputController = pinScreen.get();
    connect(pinScreen.get(), &PinInputController::pinEntered, this, &OAuthSignInController::gotPin);
    // Without a parent the presentation owns it and deletes it once dismissed.
    presentModalViewController(pinScreen.release(), true);
    m_pinInputController->pinTextView()->setFocus();
}

void OAuthSignInController::cancel()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_delegate)
        m_delegate->OAuthTwitterControllerCanceled(this);
    // Cancelling dismisses at once; the other outcomes wait kOutcomeDelay.
    dismissAfter(0);
}

void OAuthSignInController::denied()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_delegate)
        m_delegate->OAuthTwitterControllerFailed(this);
    dismissAfter(kOutcomeDelay);
}

void OAuthSignInController::dismissAfter(int milliseconds)
{
    // The timer is tied to this screen, so a screen deleted first is never dismissed here.
    QTimer::singleShot(milliseconds, this, [this] { dismissModalViewControllerAnimated(true); });
}
