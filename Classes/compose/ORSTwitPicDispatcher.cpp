/*
 * Uploads one picture to the image service as a multipart form and reports the service's raw
 * answer. The endpoint comes from the "imageService" setting, which is seeded with the default
 * host on first use. formForEndpoint() then chooses one of three field layouts by comparing the
 * endpoint's host and port with configured hosts. uploadData() refuses a second upload while one
 * runs, and refuses any endpoint that may not carry the password. Otherwise it posts the body and
 * emits uploadFinished() with the answer text, or an empty string when no HTTP answer came.
 * cancel() drops the pending reply so that its result is never reported.
 */
#include "ORSTwitPicDispatcher.h"

#include "AppConfig.h"
#include "LoggingCategories.h"
#include "PasswordTransportRule.h"
#include "ServiceClient.h"
#include "SettingsStore.h"
#include "TrustedTls.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

const QString kImageServiceKey = QStringLiteral("imageService");
const QByteArray kFixedFileName = QByteArrayLiteral("FromQuillpostForiPhone.jpg");

QString authorityOf(const QUrl &url)
{
    // The port is added only when the URL names one. For example, example.com with port 8080 gives
    // "example.com:8080", and without a port just "example.com".
    return url.port() < 0 ? url.host() : url.host() + QLatin1Char(':') + QString::number(url.port());
}

// Appends one text part: the boundary line, its header and its value.
void appendField(QByteArray &body, const char *name, const QString &value)
{
    // Each part starts with a line end and the boundary. body() writes the closing boundary after
    // the last part.
    body += "\r\n--";
    body += ORSTwitPicDispatcher::kBoundary;
    body += "\r\nContent-Disposition: form-data; name=\"";
    body += name;
    body += "\"\r\n\r\n";
    body += value.toUtf8();
}

void appendFile(
    QByteArray &body, const char *name, const QByteArray &fileName, const QByteArray &type, const QByteArray &data)
{
    body += "\r\n--";
    body += ORSTwitPicDispatcher::kBoundary;
    body += "\r\nContent-Disposition: form-data; name=\"";
    body += name;
    body += "\"; filename=\"";
    body += fileName;
    body += "\"\r\nContent-Type: ";
    body += type;
    // The picture bytes go in unencoded, exactly as given.
    body += "\r\nContent-Transfer-Encoding: binary\r\n\r\n";
    body += data;
}

} // namespace

ORSTwitPicDispatcher::ORSTwitPicDispatcher(QObject *parent)
    : QObject(parent)
{
}

ORSTwitPicDispatcher::~ORSTwitPicDispatcher()
{
    // Because cancel() clears m_reply before aborting, the finished handler finds no match and
    // emits nothing during destruction.
    cancel();
}

QString ORSTwitPicDispatcher::defaultEndpoint(const AppConfig &config)
{
    return AppConfig::hostBase(config.twitrpixHost) + QStringLiteral("/upload");
}

QUrl ORSTwitPicDispatcher::endpoint()
{
    SettingsStore &settings = SettingsStore::standard();
    // The default is stored once, so a later change of the configured host does not move an
    // endpoint that was already saved.
    QString address = settings.stringForKey(kImageServiceKey);
    if (address.isEmpty()) {
        address = defaultEndpoint(AppConfig::current());
        settings.setObject(address, kImageServiceKey);
    }
    return QUrl(address);
}

ORSTwitPicDispatcher::Form ORSTwitPicDispatcher::formForEndpoint(const QUrl &endpoint, const AppConfig &config)
{
    const QString authority = authorityOf(endpoint);
    // Hosts are compared together with their port, so the same host on a different port falls
    // through to MessageFirst.
    if (authority == AppConfig::hostAuthority(config.twiplHost))
        return Form::MediaOne;
    if (authority == AppConfig::hostAuthority(config.picture5Host))
        return Form::MediaAfterPassword;
    return Form::MessageFirst;
}

QString ORSTwitPicDispatcher::contentTypeForFilename(const QString &filename)
{
    // Endings are tested in this order and with their case.
    static const std::pair<const char *, const char *> kTypes[] = {
        {".jpeg", "image/jpeg"},
        {".jpg", "image/jpeg"},
        {".jpe", "image/jpeg"},
        {".png", "image/png"},
        {".gif", "image/gif"},
    };
    // The first ending that matches wins. A name such as "photo.PNG" matches none because of its
    // case, contains a dot, and so gets application/octet-stream.
    for (const auto &[ending, type] : kTypes) {
        if (filename.endsWith(QLatin1String(ending)))
            return QLatin1String(type);
    }
    // The composers' own name has no ending; what they send is always JPEG.
    const qsizetype slash = filename.lastIndexOf(QLatin1Char('/'));
    // With no slash, lastIndexOf gives -1 and mid(0) takes the whole name. "dir.v2/photo" has no
    // dot after its slash, so it counts as JPEG.
    if (!filename.mid(slash + 1).contains(QLatin1Char('.')))
        return QStringLiteral("image/jpeg");
    return QStringLiteral("application/octet-stream");
}

QByteArray ORSTwitPicDispatcher::body(Form form, const QByteArray &data, const QString &username,
    const QString &password, const QString &filename, const QString &message)
{
    QByteArray body;
    body.reserve(data.size() + 1024);
    // The body opens with two line ends before the first boundary. Each later part brings its own
    // line end in front of the delimiter.
    body += "\r\n\r\n--";
    body += kBoundary;
    body += "\r\nContent-Disposition: form-data; name=\"source\"\r\n\r\nQuillpost";
    appendField(body, "username", username);
    switch (form) {
    case Form::MediaOne:
    case Form::MediaAfterPassword:
        appendField(body, "password", password);
        appendField(body, "message", message);
        // These two layouts differ only in the file field's name. Both send the fixed file name
        // and "image/jpg", whatever filename the caller passed.
        appendFile(body, form == Form::MediaOne ? "media1" : "media", kFixedFileName, "image/jpg", data);
        break;
    case Form::MessageFirst:
        appendField(body, "message", message);
        appendField(body, "password", password);
        // Only this layout sends the caller's filename, with a type derived from it.
        appendFile(body, "media", filename.toUtf8(), contentTypeForFilename(filename).toUtf8(), data);
        break;
    }
    // The closing boundary carries a trailing "--".
    body += "\r\n--";
    body += kBoundary;
    body += "--\r\n";
    return body;
}

QString ORSTwitPicDispatcher::mediaURLFromAnswer(const QString &answer)
{
    static const QLatin1String kOpen("<mediaurl>");
    static const QLatin1String kClose("</mediaurl>");
    // Only the first element counts, and a missing opening or closing tag gives an empty string.
    // For example, "<mediaurl>x</mediaurl>" gives "x".
    const qsizetype open = answer.indexOf(kOpen);
    if (open < 0)
        return QString();
    const qsizetype start = open + kOpen.size();
    const qsizetype close = answer.indexOf(kClose, start);
    if (close < 0)
        return QString();
    return answer.mid(start, close - start);
}

ORSTwitPicDispatcher::Start ORSTwitPicDispatcher::uploadData(const QByteArray &data, const QString &username,
    const QString &password, const QString &filename, const QString &message)
{
    // m_reply is set while an upload runs, so only one can be under way at a time.
    if (m_reply)
        return Start::Busy;
    // A non-empty m_endpoint takes precedence over the stored setting.
    const QUrl url = m_endpoint.isEmpty() ? endpoint() : m_endpoint;
    // The check runs before any request is built, so nothing is sent to a refused endpoint.
    if (!PasswordTransportRule::mayCarryPassword(url)) {
        qCWarning(lcCompose) << "Picture upload to" << url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)
                             << "refused: the password would travel unencrypted";
        return Start::InsecureEndpoint;
    }
    const AppConfig &config = AppConfig::current();
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setSslConfiguration(TrustedTls::configuration());
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=") + QByteArray(kBoundary));
    const QByteArray payload = body(formForEndpoint(url, config), data, username, password, filename, message);
    QNetworkReply *reply = ServiceClient::network()->post(request, payload);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // A reply that was cancelled no longer matches m_reply and reports nothing.
        if (m_reply != reply)
            return;
        m_reply.clear();
        // A refusal is an answer too; only a missing answer gives nothing.
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        if (!answered)
            qCInfo(lcCompose) << "Picture upload got no answer:" << reply->errorString();
        emit uploadFinished(answered ? QString::fromUtf8(reply->readAll()) : QString());
    });
    return Start::Started;
}

void ORSTwitPicDispatcher::cancel()
{
    // m_reply is cleared before abort(), because the finished handler must already see this reply
    // as no longer pending.
    if (QNetworkReply *reply = m_reply.data()) {
        m_reply.clear();
        reply->abort();
        reply->deleteLater();
    }
}
