/*
 * Shows rendered tweet pages in a text browser that loads only the thumbnails listed with the
 * page. setPage records the allowed addresses in fully encoded form. When the document asks
 * loadResource for an image, a listed address is served from the cache or fetched once in the
 * background, with a transparent placeholder in the meantime. thumbnailArrived caches the result,
 * gives the picture to the document and lays the page out again. Links are reported through
 * linkActivated after a click or Return on a selected link, since the browser itself opens
 * nothing.
 */
#include "TweetPageView.h"

#include "LoggingCategories.h"
#include "ServiceClient.h"
#include "TrustedTls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPalette>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>

namespace {

constexpr int kThumbnailTimeoutMs = 20000;
constexpr int kPlaceholderSide = 150;

} // namespace

TweetPageView::TweetPageView(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    // The page's background is transparent: the screen shows through.
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // A transparent base and white text match the page's own transparent body and white font.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::white);
    setPalette(palette);
}

TweetPageView::~TweetPageView()
{
    for (QNetworkReply *reply : std::as_const(m_pending)) {
        // Disconnecting first means the finished signal an abort emits cannot reach
        // thumbnailArrived on a view that is being destroyed.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

QString TweetPageView::displayHtml(const QString &html)
{
    static const QRegularExpression unitless(QStringLiteral(R"(font-size:(\d+);)"));
    QString shown = html;
    // Only the part before the first "</style>" is rewritten. "font-size:20;" in the style block
    // becomes "font-size:20px;", while the tweet text after it is left untouched. A page with no
    // style block is returned unchanged.
    const qsizetype styleEnd = shown.indexOf(QLatin1String("</style>"));
    if (styleEnd < 0)
        return shown;
    QString style = shown.left(styleEnd);
    style.replace(unitless, QStringLiteral("font-size:\\1px;"));
    return style + shown.mid(styleEnd);
}

void TweetPageView::setPage(const QString &html, const QStringList &thumbnails)
{
    m_html = html;
    // The allow list is replaced for each page, but loaded images and pending fetches carry over
    // to the next page.
    m_allowed.clear();
    for (const QString &thumbnail : thumbnails)
        m_allowed.insert(QUrl(thumbnail).toString(QUrl::FullyEncoded));
    // The list is filled before setHtml, so any image request made while the page loads already
    // sees it.
    setHtml(displayHtml(html));
}

QImage TweetPageView::placeholder()
{
    QImage image(kPlaceholderSide, kPlaceholderSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QVariant TweetPageView::loadResource(int type, const QUrl &name)
{
    // Style sheets and every other resource type get nothing.
    if (type != QTextDocument::ImageResource)
        return QVariant();
    const QString key = name.toString(QUrl::FullyEncoded);
    if (!m_allowed.contains(key)) {
        qCDebug(lcTweet) << "Page resource refused";
        return QVariant();
    }
    // A cached entry may be the placeholder kept for a failed fetch, so a failed address is never
    // requested twice.
    if (const auto it = m_loaded.constFind(key); it != m_loaded.constEnd())
        return *it;
    fetchThumbnail(key);
    // The 150-by-150 transparent placeholder reserves room in the layout until the picture
    // arrives.
    return placeholder();
}

void TweetPageView::fetchThumbnail(const QString &address)
{
    // A second request for an address already being fetched adds no new request.
    if (m_pending.contains(address))
        return;
    QNetworkRequest request{QUrl(address, QUrl::StrictMode)};
    request.setTransferTimeout(kThumbnailTimeoutMs);
    request.setSslConfiguration(TrustedTls::configuration());
    // Redirects are not followed, so only the listed address itself is loaded.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = ServiceClient::network()->get(request);
    m_pending.insert(address, reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] { thumbnailArrived(reply, address); });
}

void TweetPageView::thumbnailArrived(QNetworkReply *reply, const QString &address)
{
    // The reply is deleted later because this runs inside its own finished signal.
    reply->deleteLater();
    m_pending.remove(address);
    QImage image;
    if (reply->error() == QNetworkReply::NoError)
        image.loadFromData(reply->readAll());
    // An error reply, or data that does not decode to an image, leaves the image null.
    if (image.isNull()) {
        // Kept as the empty placeholder: the page does not ask again.
        qCDebug(lcTweet) << "Thumbnail not shown:" << reply->errorString();
        m_loaded.insert(address, placeholder());
        return;
    }
    m_loaded.insert(address, image);
    // The document keeps the placeholder it was given; swap in the picture
    // and lay the page out again around it.
    document()->addResource(QTextDocument::ImageResource, QUrl(address), image);
    // The whole document is marked dirty so the layout measures the real picture instead of the
    // placeholder.
    document()->markContentsDirty(0, document()->characterCount());
    emit thumbnailShown(address);
}

void TweetPageView::mousePressEvent(QMouseEvent *event)
{
    // Only a left-button press on a link records an address; any other press clears it.
    m_pressedHref = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    m_pressedAt = event->position().toPoint();
    QTextBrowser::mousePressEvent(event);
}

void TweetPageView::mouseReleaseEvent(QMouseEvent *event)
{
    // Clearing the recorded address here means a later release without a fresh press activates
    // nothing.
    const QString pressed = std::exchange(m_pressedHref, QString());
    QTextBrowser::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || pressed.isEmpty())
        return;
    // A click, not the end of a selection drag that crossed the link.
    const QPoint at = event->position().toPoint();
    // The pointer must stay within the drag distance; moving by (3, 4) counts as 7.
    if (anchorAt(at) == pressed && (at - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        emit linkActivated(pressed);
}

void TweetPageView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return activates a link only when the cursor's selection sits on it; otherwise the key
        // goes to the browser.
        const QString href = textCursor().charFormat().anchorHref();
        if (textCursor().hasSelection() && !href.isEmpty()) {
            emit linkActivated(href);
            event->accept();
            return;
        }
    }
    QTextBrowser::keyPressEvent(event);
}
