/*
 * Provides the network work that link shorteners share. It sends a GET with a time-out and the
 * app's TLS configuration, and keeps each reply in m_replies until it finishes or the shortener is
 * destroyed. The string form wraps the byte form, and the base shortURLFromOriginalURL() only
 * reports an empty short address.
 */
#include "ORSAbstractShortener.h"

#include "LoggingCategories.h"
#include "ServiceClient.h"
#include "TrustedTls.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

ORSAbstractShortener::ORSAbstractShortener(QObject *parent)
    : QObject(parent)
{
}

ORSAbstractShortener::~ORSAbstractShortener()
{
    // The replies belong to the shared network; end them without a report.
    for (const QPointer<QNetworkReply> &reply : std::as_const(m_replies)) {
        if (reply) {
            // The reply is disconnected before abort(). Otherwise abort() would run the finished
            // handler, which calls done and uses this while it is being destroyed.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

void ORSAbstractShortener::shortURLFromOriginalURL(const QString &originalURL)
{
    // Reported from the event loop, as a real request would be.
    QTimer::singleShot(0, this, [this, originalURL] { emit shortened(originalURL, QString()); });
}

void ORSAbstractShortener::shortURLDataFromRequestURL(
    const QUrl &requestURL, std::function<void(const QByteArray &)> done)
{
    QNetworkRequest request(requestURL);
    request.setTransferTimeout(kTimeoutMs);
    request.setSslConfiguration(TrustedTls::configuration());
    QNetworkReply *reply = ServiceClient::network()->get(request);
    m_replies.append(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        // deleteLater() is used because the reply is still read below in this handler.
        reply->deleteLater();
        m_replies.removeAll(reply);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A network error, a time-out or any status outside 200–299 (such as 404) gives done a
        // null array.
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            qCInfo(lcCompose) << "The link shortener gave no short address:" << status << reply->errorString();
            done(QByteArray());
            return;
        }
        done(reply->readAll());
    });
}

void ORSAbstractShortener::shortURLStringFromRequestURL(
    const QUrl &requestURL, std::function<void(const QString &)> done)
{
    shortURLDataFromRequestURL(requestURL, [done = std::move(done)](const QByteArray &data) {
        // A null array becomes a null string, so callers see no short address. A successful but
        // empty reply also comes out empty.
        done(data.isNull() ? QString() : QString::fromLatin1(data));
    });
}
