#include "ProfileImageUploader.h"

#include "AppConfig.h"
#include "CurrentAccount.h"
#include "LoggingCategories.h"
#include "ServiceClient.h"
#include "TrustedTls.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>

ProfileImageUploader::ProfileImageUploader(QObject *parent)
    : QObject(parent)
{
}

ProfileImageUploader::~ProfileImageUploader()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void ProfileImageUploader::setCredentials(const QString &username, const QString &password)
{
    m_username = username;
    m_password = password;
    m_credentialsSet = true;
}

QUrl ProfileImageUploader::uploadUrl()
{
    // The password travels with the picture: only ever over TLS, and only
    // to the service's own host.
    // The service answers at the top of its host beside its version root
    // ("1"); a server that keeps every interface under a root of its own
    // (GNU social's "api") keeps this one there too.
    const AppConfig &config = AppConfig::current();
    const bool underRoot = !config.apiRoot.isEmpty() && config.apiRoot != AppConfig().apiRoot;
    const QString root = underRoot ? config.apiRoot + QLatin1Char('/') : QString();
    return QUrl(QStringLiteral("https://%1/%2account/update_profile_image.xml").arg(config.apiHost, root));
}

void ProfileImageUploader::uploadData(const QByteArray &jpeg)
{
    m_queue.append(jpeg);
    if (!m_reply)
        startNext();
}

void ProfileImageUploader::startNext()
{
    if (m_queue.isEmpty())
        return;
    const QByteArray picture = m_queue.takeFirst();
    const QString username = m_credentialsSet ? m_username : CurrentAccount::screenName();
    const QString password = m_credentialsSet ? m_password : CurrentAccount::password();

    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart image;
    image.setHeader(
        QNetworkRequest::ContentDispositionHeader, QByteArray(R"(form-data; name="image"; filename="image.jpg")"));
    image.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("image/jpeg"));
    image.setBody(picture);
    form->append(image);

    QNetworkRequest request(uploadUrl());
    request.setTransferTimeout(kTimeoutMs);
    request.setSslConfiguration(TrustedTls::configuration());
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Sent with the first request, not only after a challenge.
    request.setRawHeader("Authorization", "Basic " + (username + QLatin1Char(':') + password).toUtf8().toBase64());

    m_reply = ServiceClient::network()->post(request, form);
    form->setParent(m_reply);
    connect(m_reply, &QNetworkReply::finished, this, &ProfileImageUploader::onReplyFinished);
}

void ProfileImageUploader::onReplyFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    Result result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.statusMessage = result.status ? reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()
                                         : reply->errorString();
    result.body = reply->readAll();
    qCInfo(lcPeople) << "Profile picture upload:" << result.status << result.statusMessage;
    qCDebug(lcPeople).noquote() << QString::fromUtf8(result.body);
    // The receiver may delete the uploader.
    QPointer<ProfileImageUploader> guard(this);
    emit finished(result);
    if (guard)
        startNext();
}
