#pragma once

#include "OAuthToken.h"
#include "QueryString.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// The application's OAuth consumer.
struct OAuthConsumer
{
    QString key;
    QString secret;
};

// OAuth 1.0a request signing with HMAC-SHA1 (RFC 5849): builds the
// signature base string from the method, the URL (with its query) and a
// form body, signs it with the consumer and token secrets, and forms the
// "Authorization" header.
class OAuthSigner
{
public:
    // RFC 5849 section 3.6: only ALPHA, DIGIT and "-._~" pass unencoded;
    // everything else is %XX (upper case) of its UTF-8 bytes.
    static QString percentEncode(const QString &value);

    // Scheme and host in lower case, default ports dropped, no query.
    static QString baseStringUri(const QUrl &url);

    // "METHOD&uri&params" with the query parameters of the URL, the pairs of
    // formBody (an application/x-www-form-urlencoded body, may be empty) and
    // the protocol parameters, sorted by encoded name, then encoded value.
    static QString signatureBaseString(const QByteArray &method, const QUrl &url, const QByteArray &formBody,
        const ServiceParameters &oauthParameters);

    // Base64 of HMAC-SHA1(base, encode(consumerSecret) & encode(tokenSecret)).
    static QString hmacSha1(const QString &baseString, const QString &consumerSecret, const QString &tokenSecret);

    // The protocol parameters of one request, sorted by name. The token and
    // verifier are left out when the token has no key or no PIN.
    static ServiceParameters protocolParameters(const OAuthConsumer &consumer, const OAuthToken &token,
        const QString &nonce, qint64 timestamp, const ServiceParameters &extra = {});

    // The value of the "Authorization" header for a request, with a fresh
    // nonce and the current time. extra adds protocol parameters such as
    // "oauth_callback".
    static QByteArray authorizationHeader(const QByteArray &method, const QUrl &url, const QByteArray &formBody,
        const OAuthConsumer &consumer, const OAuthToken &token, const ServiceParameters &extra = {});

    // The same with the nonce and timestamp given.
    static QByteArray authorizationHeader(const QByteArray &method, const QUrl &url, const QByteArray &formBody,
        const OAuthConsumer &consumer, const OAuthToken &token, const QString &nonce, qint64 timestamp,
        const ServiceParameters &extra = {});

    static QString makeNonce();
};
