#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

struct LibOAuthCheck
{
    bool matches = false;
    QString explanation;
};

// The protocol parameters of an "Authorization: OAuth ..." header, decoded.
QMap<QString, QString> oauthHeaderParameters(const QString &header);

// Recomputes the HMAC-SHA1 signature of a request with liboauth, from the
// nonce, timestamp and other protocol parameters found in its header, and
// compares it with the header's signature and consumer and token keys.
// url is the request URL as sent (encoded, with its query).
LibOAuthCheck verifyWithLibOAuth(const QByteArray &method, const QString &url, const QByteArray &formBody,
    const QString &header, const QString &consumerKey, const QString &consumerSecret, const QString &tokenKey,
    const QString &tokenSecret);
