/*
 * Builds the OAuth 1.0a HMAC-SHA1 Authorization header. protocolParameters collects the oauth_
 * fields, and signatureBaseString merges them with the URL's query and the form body into the text
 * to sign. hmacSha1 signs that text, and authorizationHeader formats the result. The overload
 * taking a nonce and timestamp gives repeatable headers, while the other draws fresh ones.
 */
#include "OAuthSigner.h"

#include "QueryString.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QUuid>

#include <algorithm>

namespace {

// Only these characters stay literal; every other character is percent-encoded.
bool isUnreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

} // namespace

QString OAuthSigner::percentEncode(const QString &value)
{
    return QueryString::percentEncode(value, isUnreserved);
}

QString OAuthSigner::baseStringUri(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    QString authority = url.host(QUrl::FullyEncoded).toLower();
    const int port = url.port();
    const bool defaultPort = port < 0 || (scheme == QLatin1String("http") && port == 80)
        || (scheme == QLatin1String("https") && port == 443);
    if (!defaultPort)
        authority += QLatin1Char(':') + QString::number(port);
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    return scheme + QStringLiteral("://") + authority + path;
}

QString OAuthSigner::signatureBaseString(
    const QByteArray &method, const QUrl &url, const QByteArray &formBody, const ServiceParameters &oauthParameters)
{
    // Duplicate names are kept, and each pair enters the text separately.
    ServiceParameters all = QueryString::parse(url.query(QUrl::FullyEncoded));
    all += QueryString::parse(QString::fromUtf8(formBody));
    all += oauthParameters;

    QList<QPair<QString, QString>> encoded;
    encoded.reserve(all.size());
    for (const auto &[name, value] : all) {
        if (name == QLatin1String("oauth_signature"))
            continue;
        encoded.append({percentEncode(name), percentEncode(value)});
    }
    // Byte order of the encoded texts, which are plain ASCII.
    std::sort(encoded.begin(), encoded.end());

    QString normalized;
    for (const auto &[name, value] : encoded) {
        if (!normalized.isEmpty())
            normalized += QLatin1Char('&');
        normalized += name + QLatin1Char('=') + value;
    }
    // Method, base URI and parameter text are each encoded and joined by '&', so the already
    // encoded parameter text is encoded a second time.
    return QString::fromLatin1(method.toUpper()) + QLatin1Char('&') + percentEncode(baseStringUri(url))
        + QLatin1Char('&') + percentEncode(normalized);
}

QString OAuthSigner::hmacSha1(const QString &baseString, const QString &consumerSecret, const QString &tokenSecret)
{
    // Example: consumer secret "cs" and no token secret give the key "cs&"; the trailing '&'
    // stays.
    const QByteArray key = (percentEncode(consumerSecret) + QLatin1Char('&') + percentEncode(tokenSecret)).toLatin1();
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(baseString.toUtf8(), key, QCryptographicHash::Sha1).toBase64());
}

ServiceParameters OAuthSigner::protocolParameters(const OAuthConsumer &consumer, const OAuthToken &token,
    const QString &nonce, qint64 timestamp, const ServiceParameters &extra)
{
    ServiceParameters parameters = extra;
    parameters.append({QStringLiteral("oauth_consumer_key"), consumer.key});
    parameters.append({QStringLiteral("oauth_nonce"), nonce});
    parameters.append({QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")});
    parameters.append({QStringLiteral("oauth_timestamp"), QString::number(timestamp)});
    // The token and verifier appear only when non-empty, so the request-token step signs neither.
    if (!token.key().isEmpty())
        parameters.append({QStringLiteral("oauth_token"), token.key()});
    if (!token.pin().isEmpty())
        parameters.append({QStringLiteral("oauth_verifier"), token.pin()});
    parameters.append({QStringLiteral("oauth_version"), QStringLiteral("1.0")});
    // Sorted by name, then by value, which also fixes the order of the header's fields.
    std::sort(parameters.begin(), parameters.end());
    return parameters;
}

QByteArray OAuthSigner::authorizationHeader(const QByteArray &method, const QUrl &url, const QByteArray &formBody,
    const OAuthConsumer &consumer, const OAuthToken &token, const ServiceParameters &extra)
{
    return authorizationHeader(
        method, url, formBody, consumer, token, makeNonce(), QDateTime::currentSecsSinceEpoch(), extra);
}

QByteArray OAuthSigner::authorizationHeader(const QByteArray &method, const QUrl &url, const QByteArray &formBody,
    const OAuthConsumer &consumer, const OAuthToken &token, const QString &nonce, qint64 timestamp,
    const ServiceParameters &extra)
{
    ServiceParameters parameters = protocolParameters(consumer, token, nonce, timestamp, extra);
    const QString base = signatureBaseString(method, url, formBody, parameters);
    // Added after the base string is built, so the signature never signs itself; the name is also
    // skipped there.
    parameters.append({QStringLiteral("oauth_signature"), hmacSha1(base, consumer.secret, token.secret())});

    QByteArray header = "OAuth ";
    bool first = true;
    for (const auto &[name, value] : parameters) {
        if (!first)
            header += ", ";
        first = false;
        // Names and values are encoded again for the header, so '+', '/' and '=' in the Base64
        // signature are escaped.
        header += percentEncode(name).toLatin1() + "=\"" + percentEncode(value).toLatin1() + '"';
    }
    return header;
}

QString OAuthSigner::makeNonce()
{
    // Id128 gives 32 hex digits with no braces or hyphens, which need no escaping.
    return QUuid::createUuid().toString(QUuid::Id128);
}
