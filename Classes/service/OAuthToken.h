#pragma once

#include <QString>

// An OAuth token as the signer uses it: key, secret and, while signing in,
// the PIN the user was shown (sent as "oauth_verifier").
class OAuthToken
{
public:
    OAuthToken() = default;
    OAuthToken(QString key, QString secret, QString pin = QString());

    // Reads a token reply body or cached token data ("oauth_token=..&
    // oauth_token_secret=..[&oauth_verifier=..]&..."), form-decoding values.
    static OAuthToken fromHttpBody(const QString &body);

    const QString &key() const { return m_key; }
    const QString &secret() const { return m_secret; }
    const QString &pin() const { return m_pin; }
    void setPin(const QString &pin) { m_pin = pin; }

    bool isValid() const { return !m_key.isEmpty() && !m_secret.isEmpty(); }

private:
    QString m_key;
    QString m_secret;
    QString m_pin;
};
