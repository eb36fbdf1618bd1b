#include "OAuthToken.h"

#include "QueryString.h"

OAuthToken::OAuthToken(const QString &key, const QString &secret, const QString &pin)
    : m_key(key)
    , m_secret(secret)
    , m_pin(pin)
{
}

OAuthToken OAuthToken::fromHttpBody(const QString &body)
{
    OAuthToken token;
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
