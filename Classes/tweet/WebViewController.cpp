#include "WebViewController.h"

#include "ActivitySpinner.h"
#include "LoggingCategories.h"
#include "NetworkActivityIndicator.h"
#include "ORSTinyURLShortener.h"
#include "QuillpostResources.h"
#include "ScreenRouter.h"
#include "SystemHandoff.h"

#include "ui_WebViewController.h"

#include <QLabel>
#include <QVBoxLayout>

#ifdef QUILLPOST_HAS_WEBENGINE
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#endif

WebViewController::WebViewController(QWidget *parent)
    : ViewController(parent)
    , m_ui(std::make_unique<Ui::WebViewController>())
{
    setTitle(tr("Web"));
}

WebViewController::~WebViewController()
{
    if (m_loading)
        NetworkActivityIndicator::shared().hide();
#ifdef QUILLPOST_HAS_WEBENGINE
    // The page must go before the profile it was made with.
    delete m_webView;
    m_webView = nullptr;
#endif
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
    m_ui->indicator->hide();
    setStopImages(false);
#ifdef QUILLPOST_HAS_WEBENGINE
    // No storage name: an off-the-record profile, whose cache and cookies
    // live in memory only and go with this screen.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setHttpCacheMaximumSize(1);
    m_webView = new QWebEngineView(m_ui->webViewHolder);
    m_webView->setPage(new QWebEnginePage(m_profile, m_webView));
    holderLayout->addWidget(m_webView);
    connect(m_webView, &QWebEngineView::loadStarted, this, &WebViewController::loadStarted);
    connect(m_webView, &QWebEngineView::loadFinished, this, &WebViewController::loadEnded);
    connect(m_webView, &QWebEngineView::urlChanged, this, &WebViewController::updateHistoryButtons);
    connect(m_webView, &QWebEngineView::titleChanged, this, [this](const QString &title) {
        if (!title.isEmpty())
            setTitle(title);
    });
    connect(m_ui->backButton, &QToolButton::clicked, m_webView, &QWebEngineView::back);
    connect(m_ui->forwardButton, &QToolButton::clicked, m_webView, &QWebEngineView::forward);
#else
    auto *note = new QLabel(tr("This version shows web pages in your browser: use the Action button."));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    holderLayout->addWidget(note);
#endif
    connect(m_ui->stopButton, &QToolButton::clicked, this, &WebViewController::stopReload);
    connect(m_ui->actionButton, &QToolButton::clicked, this, &WebViewController::showActionMenu);
    emptyCache();
    updateHistoryButtons();
}

void WebViewController::emptyCache()
{
#ifdef QUILLPOST_HAS_WEBENGINE
    if (m_profile)
        m_profile->clearHttpCache();
#endif
}

void WebViewController::load(const QUrl &address)
{
    ensureViewLoaded();
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")) {
        qCInfo(lcTweet) << "The browser opens only web addresses";
        return;
    }
    m_pendingAddress = address;
    m_loadIssued = false;
    // The engine takes its first load more reliably once its view is on
    // screen; a screen not shown yet loads when it appears.
    if (isAppearing())
        startPendingLoad();
}

void WebViewController::startPendingLoad()
{
#ifdef QUILLPOST_HAS_WEBENGINE
    if (m_webView && m_pendingAddress.isValid() && !m_loadIssued) {
        m_loadIssued = true;
        m_webView->load(m_pendingAddress);
    }
#endif
}

void WebViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    startPendingLoad();
}

QUrl WebViewController::currentAddress() const
{
#ifdef QUILLPOST_HAS_WEBENGINE
    if (m_webView && !m_webView->url().isEmpty())
        return m_webView->url();
#endif
    return m_pendingAddress;
}

void WebViewController::loadStarted()
{
    if (!m_loading)
        NetworkActivityIndicator::shared().show();
    m_loading = true;
    m_ui->indicator->show();
    m_ui->indicator->startAnimating();
    setStopImages(true);
}

void WebViewController::loadEnded(bool ok)
{
    if (m_loading)
        NetworkActivityIndicator::shared().hide();
    m_loading = false;
    m_ui->indicator->stopAnimating();
    m_ui->indicator->hide();
    setStopImages(false);
    updateHistoryButtons();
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
    icon.addFile(pressed, QSize(), QIcon::Active, QIcon::Off);
    icon.addFile(pressed, QSize(), QIcon::Selected, QIcon::Off);
    m_ui->stopButton->setIcon(icon);
    m_ui->stopButton->setProperty("imageName", loading ? QStringLiteral("web_stop") : QStringLiteral("web_reload"));
}

void WebViewController::updateHistoryButtons()
{
#ifdef QUILLPOST_HAS_WEBENGINE
    m_ui->backButton->setEnabled(m_webView && m_webView->history()->canGoBack());
    m_ui->forwardButton->setEnabled(m_webView && m_webView->history()->canGoForward());
#else
    m_ui->backButton->setEnabled(false);
    m_ui->forwardButton->setEnabled(false);
#endif
}

void WebViewController::stopReload()
{
#ifdef QUILLPOST_HAS_WEBENGINE
    if (m_loading) {
        m_webView->stop();
        loadEnded(false);
    } else {
        m_webView->reload();
    }
#endif
}

void WebViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
#ifdef QUILLPOST_HAS_WEBENGINE
    if (animated && m_loading && m_webView)
        m_webView->stop();
#endif
    emptyCache();
}

void WebViewController::showActionMenu()
{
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
    default:
        break;
    }
}

void WebViewController::tweetTheLink()
{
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
