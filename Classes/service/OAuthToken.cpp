/*
 * Builds OAuth tokens from given parts or from form-encoded text, where fromHttpBody decodes the
 * pairs through QueryString::parse and keeps only three known names.
 */
#include "OAuthToken.h"

#include "QueryString.h"

#include <utility>

OAuthToken::OAuthToken(QString key, QString secret, QString pin)
    : m_key(std::move(key))
    , m_secret(std::move(secret))
    , m_pin(std::move(pin))
{
}

OAuthToken OAuthToken::fromHttpBody(const QString &body)
{
    OAuthToken token;
    // A name seen twice keeps its last value. Absent names leave the field empty, so isValid() is
    // false without both key and secret.
    for (const auto &[name, value] : QueryString::parse(body)) {
        if (name == QLatin1String("oauth_token"))
            token.m_key = value;
        else if (name == QLatin1String("oauth_token_secret"))
            token.m_secret = value;
        else if (name == QLatin1String("oauth_verifier"))
            token.m_pin = value;
    }
    return token;
}
