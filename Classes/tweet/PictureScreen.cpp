/*
 * Drives the shared picture viewer. Each appearance calls load(), which resets zoom, records the
 * address the menu acts on, cancels any request in flight and hands over to the member's
 * locatePicture(). Members reach the network through fetch(), whose replies are tagged with
 * m_generation so answers to an earlier load() are dropped; the work ends in downloadPicture() or
 * pictureNotFound(). A decoded picture goes into the scroll view fitted to its width, taps zoom
 * it, and the action sheet sends its address to the composer, browser or mail, or saves the
 * picture. m_loading keeps the activity indicator's show and hide calls paired.
 */
#include "PictureScreen.h"

#include "BarButtonItem.h"
#include "LoadingView.h"
#include "LoggingCategories.h"
#include "NavigationItem.h"
#include "NetworkActivityIndicator.h"
#include "ScreenRouter.h"
#include "ServiceClient.h"
#include "SystemHandoff.h"
#include "TrustedTls.h"
#include "ZoomableImageView.h"
#include "ZoomingScrollView.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

bool isWebAddress(const QUrl &url)
{
    // Only http and https addresses that have a host are requested; anything else fails at once.
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

PictureScreen::PictureScreen(QWidget *parent)
    : ViewController(parent)
{
}

PictureScreen::~PictureScreen()
{
    // Disconnect before the abort so the finished handler does not run on a dying screen, and hide
    // the indicator only if this screen is still showing it.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    if (m_loading)
        NetworkActivityIndicator::shared().hide();
}

void PictureScreen::adoptViews(ZoomingScrollView *scrollView, QLabel *messageLabel)
{
    m_scrollView = scrollView;
    m_messageLabel = messageLabel;
    m_messageLabel->hide();
    m_loadingView = new LoadingView(this);
    m_loadingView->hide();
}

void PictureScreen::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_action = new BarButtonItem(tr("Action"), this);
    connect(m_action, &BarButtonItem::triggered, this, &PictureScreen::showActionMenu);
    navigationItem()->setRightBarButtonItem(m_action);
}

void PictureScreen::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    load();
}

void PictureScreen::load()
{
    ensureViewLoaded();
    m_zoomed = false;
    // The menu acts on the address as it was when loading began, even if myURL changes later.
    m_originalURL = m_myURL;
    // Bumping the generation makes fetch()'s handler ignore any reply still on its way from an
    // earlier load.
    ++m_generation;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    // The indicator is shown once per loading run, so a reload during loading does not show it
    // twice and finishLoading()'s single hide stays balanced.
    if (!m_loading)
        NetworkActivityIndicator::shared().show();
    m_loading = true;
    m_messageLabel->hide();
    m_loadingView->showOver(this);
    locatePicture();
}

void PictureScreen::fetch(const QString &address, std::function<void(std::optional<QByteArray>)> done)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!isWebAddress(url)) {
        // The callback runs synchronously here, so a bad address ends the load inside
        // locatePicture() itself.
        done(std::nullopt);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setSslConfiguration(TrustedTls::configuration());
    QNetworkReply *reply = ServiceClient::network()->get(request);
    m_reply = reply;
    const quint64 generation = m_generation;
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation, done = std::move(done)] {
        reply->deleteLater();
        // A reply from an earlier load() returns without calling its callback and so leaves the
        // current load alone.
        if (generation != m_generation)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            qCInfo(lcTweet) << "Picture request failed:" << reply->errorString();
            done(std::nullopt);
            return;
        }
        done(reply->readAll());
    });
}

void PictureScreen::downloadPicture(const QString &address)
{
    // A page may name its picture relative to itself.
    const QString absolute = QUrl(m_myURL).resolved(QUrl(address)).toString();
    fetch(absolute, [this](std::optional<QByteArray> bytes) {
        QImage picture;
        // Missing bytes and undecodable bytes both leave the image null and end as not found.
        if (bytes)
            picture.loadFromData(*bytes);
        if (picture.isNull()) {
            pictureNotFound();
            return;
        }
        showPicture(picture);
    });
}

void PictureScreen::finishLoading()
{
    m_loading = false;
    m_loadingView->hide();
    NetworkActivityIndicator::shared().hide();
}

void PictureScreen::pictureNotFound()
{
    finishLoading();
    m_messageLabel->setText(tr("No picture could be found at this address."));
    m_messageLabel->show();
    emit pictureMissing();
}

void PictureScreen::showPicture(const QImage &picture)
{
    auto *view = new ZoomableImageView(picture);
    view->setObjectName(QStringLiteral("picture"));
    connect(view, &ZoomableImageView::doubleTap, this, &PictureScreen::doubleTap);
    connect(view, &ZoomableImageView::twoFingerTap, this, &PictureScreen::twoFingerTap);
    m_pictureView = view;
    // Fitted to the width; that is also as far out as it zooms.
    const qreal fit = m_scrollView->frameSize().width() / qMax(1, picture.width());
    m_scrollView->setMinimumZoomScale(fit);
    // The upper limit is four times the fit and never below 4.0, so a picture much wider than the
    // frame can still be zoomed to at least 4x.
    m_scrollView->setMaximumZoomScale(qMax(4.0, fit * 4));
    m_scrollView->setImageView(view);
    // The view starts at the fit, so the picture opens at its minimum zoom.
    m_scrollView->setZoomScale(fit);
    // Loading ends only after the view is in place, so pictureShown is emitted with the overlay
    // and indicator already gone.
    finishLoading();
    emit pictureShown();
}

QRectF PictureScreen::zoomRect(const QSizeF &frame, qreal scale, const QPointF &centre)
{
    // Example: a 320x480 frame at scale 2 around (100, 100) gives a 160x240 rect starting at (20,
    // -20).
    const QSizeF size = frame / scale;
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

void PictureScreen::doubleTap(const QPointF &point)
{
    // When zoomed, returns to scale 1.0 around the tap; otherwise zooms in to twice the current
    // scale. The flag toggles either way.
    if (m_zoomed) {
        m_scrollView->zoomToRect(zoomRect(m_scrollView->frameSize(), 1.0, point));
        m_zoomed = false;
    } else {
        m_scrollView->zoomToRect(zoomRect(m_scrollView->frameSize(), m_scrollView->zoomScale() * 2, point));
        m_zoomed = true;
    }
}

void PictureScreen::twoFingerTap(const QPointF &point)
{
    // Halves the scale around the point and leaves m_zoomed unchanged.
    m_scrollView->zoomToRect(zoomRect(m_scrollView->frameSize(), m_scrollView->zoomScale() / 2, point));
}

void PictureScreen::showActionMenu()
{
    auto *sheet = new ActionSheet(tr("With This Picture"), this, tr("Cancel"), QString(),
        {tr("Tweet"), tr("Open in Safari"), tr("Email the Link"), tr("Save to Library")}, this);
    sheet->showInView(this);
}

void PictureScreen::actionSheetClickedButtonAtIndex(ActionSheet *, int buttonIndex)
{
    // Indexes 0 to 3 are the four listed buttons in order; any other index does nothing.
    switch (buttonIndex) {
    case 0: {
        ComposerOpening opening;
        opening.text = m_originalURL;
        ScreenRouter::open(ScreenRouter::shared().composer, tr("The composer"), this, opening);
        break;
    }
    case 1:
        SystemHandoff::openInBrowser(QUrl(m_originalURL));
        break;
    case 2:
        SystemHandoff::mailLink(m_originalURL);
        break;
    case 3:
        // An empty result from savePicture() is taken as failure; with no picture shown yet,
        // nothing is saved.
        if (m_pictureView && SystemHandoff::savePicture(m_pictureView->image()).isEmpty())
            qCWarning(lcTweet) << "The picture could not be saved";
        break;
    default:
        break;
    }
}
