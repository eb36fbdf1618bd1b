/*
 * Serves screens that act for the current account. It places a loading overlay whose opacity is
 * faded through a graphics effect that is removed again once the overlay is fully opaque. It reads
 * pictures over the network, tied to the screen's lifetime. It collects the identifiers of write
 * requests so a client can be kept alive until they end. showOverlay and hideOverlay share the
 * m_overlayShown flag, which lets a newer show cancel an older hide.
 */
#include "AccountScreen.h"

#include "AlertView.h"
#include "LoadingView.h"
#include "LoggingCategories.h"
#include "NetworkActivityIndicator.h"
#include "RequestKeeper.h"
#include "ServiceClient.h"

#include <QGraphicsOpacityEffect>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPropertyAnimation>

AccountScreen::AccountScreen(QWidget *parent)
    : ViewController(parent)
    , m_loadingView(new LoadingView(this))
{
}

AccountScreen::~AccountScreen() = default;

bool AccountScreen::isOverlayShown() const
{
    return m_overlayShown;
}

QString AccountScreen::requestFailedTitle()
{
    return tr("Request Failed");
}

QString AccountScreen::noResponseMessage()
{
    return tr("Twitter Server made no response.");
}

void AccountScreen::showRequestFailed()
{
    AlertView::showMessage(requestFailedTitle(), noResponseMessage());
}

void AccountScreen::setNetworkActivity(bool busy)
{
    NetworkActivityIndicator::shared().setVisible(busy);
}

void AccountScreen::showOverlay(QWidget *widget, qreal opacity, int fadeMs)
{
    m_overlayShown = true;
    // A null widget means the overlay covers this screen.
    m_loadingView->showOver(widget ? widget : this);
    if (fadeMs <= 0 && opacity >= 1.0) {
        // Opaque at once: no effect, which would nest in a fading panel's.
        m_loadingView->setGraphicsEffect(nullptr);
        return;
    }
    if (fadeMs > 0) {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_loadingView->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(m_loadingView);
            m_loadingView->setGraphicsEffect(effect);
        }
        // Starting from 0 makes the fade rise from invisible, even if an earlier fade left the
        // effect partly opaque. For example, fadeMs 300 at opacity 0.6 animates 0 to 0.6.
        effect->setOpacity(0.0);
    }
    fade(m_loadingView, opacity, fadeMs);
}

void AccountScreen::hideOverlay(int fadeMs)
{
    if (!m_overlayShown)
        return;
    // The flag is cleared before the fade, so a showOverlay during the fade sets it again and the
    // completion below leaves the overlay up.
    m_overlayShown = false;
    fade(m_loadingView, 0.0, fadeMs, [this] {
        // A new request may have shown it again meanwhile.
        if (m_overlayShown)
            return;
        m_loadingView->hide();
        m_loadingView->setGraphicsEffect(nullptr);
    });
}

void AccountScreen::fade(QWidget *widget, qreal opacity, int ms, std::function<void()> done)
{
    if (!widget)
        return;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(1.0);
        widget->setGraphicsEffect(effect);
    }
    // QPointers guard against the widget or effect being destroyed before a delayed finish runs.
    auto finish = [widget = QPointer<QWidget>(widget), effect = QPointer<QGraphicsOpacityEffect>(effect), opacity,
                      done = std::move(done)] {
        if (effect)
            effect->setOpacity(opacity);
        // Fully shown again: the effect goes (later, as its animation may be
        // the caller), so that effects of widgets inside do not nest in it.
        if (opacity >= 1.0 && widget) {
            QMetaObject::invokeMethod(
                widget,
                [widget, effect] {
                    if (widget && effect && widget->graphicsEffect() == effect && effect->opacity() >= 1.0)
                        widget->setGraphicsEffect(nullptr);
                },
                Qt::QueuedConnection);
        }
        if (done)
            done();
    };
    // With no duration or with animations off, the end state is applied at once, and done still
    // runs.
    if (ms <= 0 || !animationsEnabled()) {
        finish();
        return;
    }
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(ms);
    animation->setStartValue(effect->opacity());
    animation->setEndValue(opacity);
    // Ease in when fading up, ease out when fading down.
    animation->setEasingCurve(opacity > effect->opacity() ? QEasingCurve::InQuad : QEasingCurve::OutQuad);
    runTransition(animation, std::move(finish));
}

bool AccountScreen::readPicture(const QString &address, std::function<void(const QImage &)> received)
{
    // Only absolute http(s) addresses with a host are read. Anything else returns false, and
    // received is never called.
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    QNetworkRequest request(url);
    // Gives up after 15 s without data. Redirects from https to http are not followed.
    request.setTransferTimeout(15000);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = ServiceClient::network()->get(request);
    // Goes (and stops) with the screen.
    reply->setParent(this);
    // Using this as the connection's context means the callback never runs after the screen is
    // destroyed. A failed read still calls received, with a null image.
    connect(reply, &QNetworkReply::finished, this, [reply, received = std::move(received)] {
        reply->deleteLater();
        QImage picture;
        if (reply->error() == QNetworkReply::NoError)
            picture = QImage::fromData(reply->readAll());
        else
            qCInfo(lcPeople) << "Picture not read:" << reply->url().toString() << reply->errorString();
        received(picture);
    });
    return true;
}

void AccountScreen::noteWrite(const QString &identifier)
{
    // Empty identifiers are not recorded. A set means repeats are kept once.
    if (!identifier.isEmpty())
        m_writes.insert(identifier);
}

void AccountScreen::keepWritesOf(ServiceClient *client)
{
    if (client)
        RequestKeeper::keep(client, m_writes);
}
