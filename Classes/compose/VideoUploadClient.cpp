/*
 * Posts a multipart form through the shared network manager, with the account name, password,
 * message and the file streamed from disk, and turns the reply into progress, finished or failed
 * signals. m_reply marks the upload under way: uploadFile() refuses while it is set, and the
 * reply's handlers act only while it still points at their reply. cancel() clears it before
 * aborting, so the abort reports nothing.
 */
#include "VideoUploadClient.h"

#include "AppConfig.h"
#include "LoggingCategories.h"
#include "PasswordTransportRule.h"
#include "ServiceClient.h"
#include "TrustedTls.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <utility>

namespace {

// One plain form field: the name goes into the Content-Disposition header and the value is sent as
// UTF-8 bytes.
QHttpPart textPart(const char *name, const QString &value)
{
    QHttpPart part;
    part.setHeader(
        QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(QLatin1String(name)));
    part.setBody(value.toUtf8());
    return part;
}

} // namespace

VideoUploadClient::VideoUploadClient(QString username, QString password, QObject *parent)
    : QObject(parent)
    , m_username(std::move(username))
    , m_password(std::move(password))
{
}

VideoUploadClient::~VideoUploadClient()
{
    cancel();
}

QUrl VideoUploadClient::endpoint()
{
    // The base address is read from the current configuration on every call, so a changed video
    // host takes effect on the next upload.
    return QUrl(AppConfig::hostBase(AppConfig::current().videoHost) + QStringLiteral("/api/upload"));
}

// Chosen by the lower-cased suffix, so "clip.MOV" gives video/quicktime; an unknown or missing
// suffix gives application/octet-stream.
QString VideoUploadClient::contentTypeForFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mov"))
        return QStringLiteral("video/quicktime");
    if (suffix == QLatin1String("mp4") || suffix == QLatin1String("m4v"))
        return QStringLiteral("video/mp4");
    if (suffix == QLatin1String("webm"))
        return QStringLiteral("video/webm");
    if (suffix == QLatin1String("mkv"))
        return QStringLiteral("video/x-matroska");
    if (suffix == QLatin1String("avi"))
        return QStringLiteral("video/x-msvideo");
    return QStringLiteral("application/octet-stream");
}

VideoUploadClient::Start VideoUploadClient::uploadFile(const QString &path, const QString &message)
{
    if (m_reply)
        return Start::Busy;
    const QUrl url = endpoint();
    // This check runs before the file is opened, so a refused address sends nothing and touches no
    // file.
    if (!PasswordTransportRule::mayCarryPassword(url)) {
        qCWarning(lcCompose) << "Video upload to" << url.toDisplayString(QUrl::RemoveUserInfo)
                             << "refused: the password would travel unencrypted";
        return Start::InsecureEndpoint;
    }
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // The file is a child of the form, so deleting the form after a failed open deletes the file
    // too.
    auto *file = new QFile(path, multiPart);
    if (!file->open(QIODevice::ReadOnly)) {
        delete multiPart;
        return Start::Unreadable;
    }
    multiPart->append(textPart("username", m_username));
    multiPart->append(textPart("password", m_password));
    multiPart->append(textPart("message", message));
    QHttpPart media;
    media.setHeader(QNetworkRequest::ContentTypeHeader, contentTypeForFile(path));
    // Double quotes are removed from the name so that it cannot close the quoted filename early.
    media.setHeader(QNetworkRequest::ContentDispositionHeader,
        QStringLiteral("form-data; name=\"media\"; filename=\"%1\"")
            .arg(QFileInfo(path).fileName().remove(QLatin1Char('"'))));
    media.setBodyDevice(file);
    multiPart->append(media);

    QNetworkRequest request(url);
    // The transfer timeout aborts the request when no data moves for kTimeoutMs, not after a fixed
    // total time.
    request.setTransferTimeout(kTimeoutMs);
    request.setSslConfiguration(TrustedTls::configuration());
    QNetworkReply *reply = ServiceClient::network()->post(request, multiPart);
    // The form, and with it the file, now lives exactly as long as the reply.
    multiPart->setParent(reply);
    m_reply = reply;
    connect(reply, &QNetworkReply::uploadProgress, this, [this, reply](qint64 sent, qint64 total) {
        // A zero or negative total, which means the size is not known yet, is not forwarded.
        if (m_reply == reply && sent >= 0 && total > 0)
            emit progress(quint64(sent), quint64(total));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (m_reply != reply)
            return;
        m_reply.clear();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const QString mediaUrl = answer.value(QLatin1String("media_url")).toString();
        // Success needs all three: no network error, a 2xx status and a non-empty "media_url". A
        // 200 answer without that field is still a failure.
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300 || mediaUrl.isEmpty()) {
            // The network error text comes first, then the answer's "error" field, then "HTTP
            // <status>", for example "HTTP 500" for a bare server error.
            const QString reason = reply->error() != QNetworkReply::NoError
                ? reply->errorString()
                : answer.value(QLatin1String("error")).toString(QStringLiteral("HTTP %1").arg(status));
            qCInfo(lcCompose) << "Video upload failed:" << reason;
            emit failed(reason);
            return;
        }
        emit finished(answer.toVariantMap());
    });
    return Start::Started;
}

void VideoUploadClient::cancel()
{
    if (QNetworkReply *reply = m_reply.data()) {
        m_reply.clear();
        reply->abort();
        reply->deleteLater();
    }
}
