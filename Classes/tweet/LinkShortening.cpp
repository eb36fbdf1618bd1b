/*
 * Shortens one address with the configured shortener and reports the result through finished.
 * requestAddress() forms the GET address, and start() sends it and keeps the reply in m_reply.
 * When the reply ends, its trimmed body is reported only if it looks like a single http or https
 * address; otherwise the long address is passed back unchanged.
 */
#include "LinkShortening.h"

#include "AppConfig.h"
#include "ServiceClient.h"
#include "TrustedTls.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

LinkShortening::LinkShortening(QObject *parent)
    : QObject(parent)
{
}

LinkShortening::~LinkShortening()
{
    // Disconnecting before the abort keeps finished from being emitted while the object is being
    // destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QString LinkShortening::requestAddress(const QString &longAddress)
{
    return AppConfig::hostBase(AppConfig::current().shortenerHost) + QStringLiteral("/api-create.php?url=")
        + QString::fromLatin1(QUrl::toPercentEncoding(longAddress));
}

void LinkShortening::start(const QString &longAddress)
{
    QNetworkRequest request{QUrl(requestAddress(longAddress), QUrl::StrictMode)};
    request.setTransferTimeout(kTimeoutMs);
    request.setSslConfiguration(TrustedTls::configuration());
    QNetworkReply *reply = ServiceClient::network()->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, longAddress] {
        reply->deleteLater();
        const QString text = QString::fromLatin1(reply->readAll()).trimmed();
        const QUrl shortAddress(text, QUrl::StrictMode);
        // A body with spaces or line breaks, such as an error page, is not taken for an address,
        // and neither is a valid URL of another scheme.
        const bool usable = reply->error() == QNetworkReply::NoError && !text.contains(QLatin1Char(' '))
            && !text.contains(QLatin1Char('\n')) && shortAddress.isValid()
            && (shortAddress.scheme() == QLatin1String("http") || shortAddress.scheme() == QLatin1String("https"));
        emit finished(usable ? text : longAddress);
    });
}
