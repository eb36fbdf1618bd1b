/*
 * Drives the in-app browser screen. loadView builds the toolbar and, when an engine module loads,
 * a browser surface whose load, address and title events call back into this controller. load()
 * records an http or https address and issues it once the screen has appeared. loadStarted and
 * loadEnded keep the spinner, the shared network indicator, the stop/reload icon and the history
 * buttons in step. The action menu reads currentAddress() to tweet, open or mail the link, and a
 * tweet shortens it first.
 */
#include "WebViewController.h"

#include "ActivitySpinner.h"
#include "BrowserWebSurface.h"
#include "LoggingCategories.h"
#include "NetworkActivityIndicator.h"
#include "ORSTinyURLShortener.h"
#include "QuillpostResources.h"
#include "ScreenRouter.h"
#include "SystemHandoff.h"

#include "ui_WebViewController.h"

#include <QLabel>
#include <QVBoxLayout>

WebViewController::WebViewController(QWidget *parent)
    : ViewController(parent)
    , m_ui(std::make_unique<Ui::WebViewController>())
{
    setTitle(tr("Web"));
}

WebViewController::~WebViewController()
{
    // m_loading is true only between a loadStarted and its loadEnded, so this hides the shared
    // indicator exactly when this controller still holds the show from loadStarted.
    if (m_loading)
        NetworkActivityIndicator::shared().hide();
}

QWebEngineView *WebViewController::webView() const
{
    return m_web ? m_web->view() : nullptr;
}

QToolButton *WebViewController::stopButton() const
{
    return m_ui->stopButton;
}

QToolButton *WebViewController::backButton() const
{
    return m_ui->backButton;
}

QToolButton *WebViewController::forwardButton() const
{
    return m_ui->forwardButton;
}

QToolButton *WebViewController::actionButton() const
{
    return m_ui->actionButton;
}

void WebViewController::loadView()
{
    QuillpostResources::ensureRegistered();
    // The interface file's size is a design size; the container's stays.
    const QSize fitted = size();
    m_ui->setupUi(this);
    resize(fitted);
    auto *holderLayout = new QVBoxLayout(m_ui->webViewHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    // The spinner stays hidden until a page load or a shortening starts, and the button starts as
    // reload because nothing is loading yet.
    m_ui->indicator->hide();
    setStopImages(false);
    QString why = tr("built without a web engine");
#ifdef QUILLPOST_HAS_WEBENGINE
    // The engine comes in with the first page opened.
    BrowserWebSurface::Events events;
    events.loadStarted = [this] { loadStarted(); };
    events.loadFinished = [this](bool ok) { loadEnded(ok); };
    events.urlChanged = [this] { updateHistoryButtons(); };
    events.titleChanged = [this](const QString &title) {
        if (!title.isEmpty())
            setTitle(title);
    };
    // create may return null and fill `why` with the reason; the controller then runs without an
    // engine, and every later use of m_web checks it first.
    m_web = BrowserWebSurface::create(m_ui->webViewHolder, std::move(events), &why);
#endif
    if (m_web) {
        holderLayout->addWidget(m_web->widget());
        // Back and forward are wired only when there is an engine; without one,
        // updateHistoryButtons keeps them disabled.
        connect(m_ui->backButton, &QToolButton::clicked, this, [this] { m_web->back(); });
        connect(m_ui->forwardButton, &QToolButton::clicked, this, [this] { m_web->forward(); });
    } else {
        qCInfo(lcTweet, "Web pages open in the system's browser: %s", qPrintable(why));
        auto *note = new QLabel(tr("This version shows web pages in your browser: use the Action button."));
        note->setWordWrap(true);
        note->setAlignment(Qt::AlignCenter);
        holderLayout->addWidget(note);
    }
    connect(m_ui->stopButton, &QToolButton::clicked, this, &WebViewController::stopReload);
    connect(m_ui->actionButton, &QToolButton::clicked, this, &WebViewController::showActionMenu);
    // The page's profile is new and holds nothing yet. Emptying its cache
    // here raced the first load: on a busy machine that load was left
    // unfinished for good.
    updateHistoryButtons();
}

void WebViewController::emptyCache()
{
    if (m_web)
        m_web->clearHttpCache();
}

void WebViewController::load(const QUrl &address)
{
    ensureViewLoaded();
    // Any other scheme, such as mailto: or file:, is dropped and leaves an earlier pending address
    // as it was.
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")) {
        qCInfo(lcTweet) << "The browser opens only web addresses";
        return;
    }
    m_pendingAddress = address;
    // Cleared so the new address is issued once, either by this call or by the next viewDidAppear.
    m_loadIssued = false;
    // The engine takes its first load more reliably once its view is on
    // screen; a screen not shown yet loads when it appears.
    if (isAppearing())
        startPendingLoad();
}

void WebViewController::startPendingLoad()
{
    // The flag keeps a second appearance of the screen from loading the same address again; with
    // an empty or invalid address, or no engine, nothing is issued.
    if (m_web && m_pendingAddress.isValid() && !m_loadIssued) {
        m_loadIssued = true;
        m_web->load(m_pendingAddress);
    }
}

void WebViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    startPendingLoad();
}

QUrl WebViewController::currentAddress() const
{
    // Before the engine reports an address for the first load, and always when there is no engine,
    // the pending address stands for the page.
    if (m_web && !m_web->url().isEmpty())
        return m_web->url();
    return m_pendingAddress;
}

void WebViewController::loadStarted()
{
    // Shown only on the change from idle to loading, so repeated loadStarted events hold a single
    // show, which loadEnded or the destructor gives back.
    if (!m_loading)
        NetworkActivityIndicator::shared().show();
    m_loading = true;
    m_ui->indicator->show();
    m_ui->indicator->startAnimating();
    setStopImages(true);
}

void WebViewController::loadEnded(bool ok)
{
    // The guard also covers stopReload, which calls this itself: a later loadFinished from the
    // engine then finds m_loading false and does not hide a second time.
    if (m_loading)
        NetworkActivityIndicator::shared().hide();
    m_loading = false;
    m_ui->indicator->stopAnimating();
    m_ui->indicator->hide();
    setStopImages(false);
    updateHistoryButtons();
    // The cache is emptied after each load ends, so the profile's memory cache does not carry
    // pages from one load to the next.
    emptyCache();
    emit loadFinished(ok);
}

void WebViewController::setStopImages(bool loading)
{
    const QString normal
        = loading ? QStringLiteral(":/images/web_stop.png") : QStringLiteral(":/images/web_reload.png");
    const QString pressed
        = loading ? QStringLiteral(":/images/web_stop_push.png") : QStringLiteral(":/images/web_reload_push.png");
    QIcon icon;
    icon.addFile(normal, QSize(), QIcon::Normal, QIcon::Off);
    // The pressed image serves both the Active and the Selected modes, so the button looks pressed
    // while it is held or selected.
    icon.addFile(pressed, QSize(), QIcon::Active, QIcon::Off);
    icon.addFile(pressed, QSize(), QIcon::Selected, QIcon::Off);
    m_ui->stopButton->setIcon(icon);
    m_ui->stopButton->setProperty("imageName", loading ? QStringLiteral("web_stop") : QStringLiteral("web_reload"));
}

void WebViewController::updateHistoryButtons()
{
    m_ui->backButton->setEnabled(m_web && m_web->canGoBack());
    m_ui->forwardButton->setEnabled(m_web && m_web->canGoForward());
}

void WebViewController::stopReload()
{
    if (!m_web)
        return;
    // The one button stops a load while loading and reloads otherwise, which matches the icon
    // setStopImages chose.
    if (m_loading) {
        m_web->stop();
        loadEnded(false);
    } else {
        m_web->reload();
    }
}

void WebViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // A load under way is stopped only when the screen leaves with animation; the cache is emptied
    // either way.
    if (animated && m_loading && m_web)
        m_web->stop();
    emptyCache();
}

void WebViewController::showActionMenu()
{
    // With no destructive button and a cancel button, the indices are 0 tweet, 1 system browser, 2
    // mail and 3 cancel, which the switch in actionSheetClickedButtonAtIndex follows.
    auto *sheet = new ActionSheet(tr("What do you want to do?"), this, tr("Cancel"), QString(),
        {tr("Tweet the link"), tr("Open in Safari"), tr("Email the Link")}, this);
    sheet->showInView(this);
}

void WebViewController::actionSheetClickedButtonAtIndex(ActionSheet *, int buttonIndex)
{
    const QUrl link = currentAddress();
    switch (buttonIndex) {
    case 0:
        tweetTheLink();
        break;
    case 1:
        SystemHandoff::openInBrowser(link);
        break;
    case 2:
        SystemHandoff::mailLink(link.toString());
        break;
    // Index 3, the cancel button, does nothing.
    default:
        break;
    }
}

void WebViewController::tweetTheLink()
{
    // m_shortening is a QPointer and clears once the shortener is deleted. A second tap while one
    // shortening runs is ignored, and a tap after the reply starts a new one.
    if (m_shortening)
        return;
    m_ui->indicator->show();
    m_ui->indicator->startAnimating();
    NetworkActivityIndicator::shared().show();
    auto *shortening = new ORSTinyURLShortener(this);
    m_shortening = shortening;
    connect(shortening, &ORSTinyURLShortener::shortened, this,
        [this, shortening](const QString &original, const QString &shortURL) {
            shortening->deleteLater();
            NetworkActivityIndicator::shared().hide();
            // Page loads share the spinner, so it stays up while a page is still loading.
            if (!m_loading) {
                m_ui->indicator->stopAnimating();
                m_ui->indicator->hide();
            }
            // No short address: the composer gets the full one.
            m_shortenURL = shortURL.isEmpty() ? original : shortURL;
            ComposerOpening opening;
            opening.text = m_shortenURL;
            ScreenRouter::open(ScreenRouter::shared().composer, tr("The composer"), this, opening);
        });
    shortening->shortURLFromOriginalURL(currentAddress().toString());
}
