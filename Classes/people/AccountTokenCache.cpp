/*
 * Answers the sign-in client's token-cache questions from the credential store, keyed by the
 * current account's screen name. Sign-in outcomes are only logged. bind wires a client to the
 * application's consumer credentials and this cache, and reports whether an access token was
 * found.
 */
#include "AccountTokenCache.h"

#include "AppConfig.h"
#include "CredentialStore.h"
#include "CurrentAccount.h"
#include "LoggingCategories.h"
#include "OAuthServiceClient.h"

QString AccountTokenCache::cachedTwitterOAuthDataForUsername(const QString &)
{
    const QString name = CurrentAccount::screenName();
    return name.isEmpty() ? QString() : CredentialStore::shared().tokenData(name);
}

void AccountTokenCache::storeCachedTwitterOAuthData(const QString &data, const QString &username)
{
    const QString current = CurrentAccount::screenName();
    // The current account takes precedence. The given username is used only when no account is
    // chosen, and nothing is stored when both are empty.
    const QString name = current.isEmpty() ? username : current;
    if (!name.isEmpty())
        CredentialStore::shared().setTokenData(name, data);
}

void AccountTokenCache::OAuthTwitterControllerAuthenticatedWithUsername(QObject *, const QString &username)
{
    qCInfo(lcPeople) << "Signed in as" << username;
}

void AccountTokenCache::OAuthTwitterControllerFailed(QObject *)
{
    qCInfo(lcPeople) << "Sign-in failed";
}

void AccountTokenCache::OAuthTwitterControllerCanceled(QObject *)
{
    qCInfo(lcPeople) << "Sign-in cancelled";
}

bool AccountTokenCache::bind(OAuthServiceClient &client, OAuthSignInDelegate &cache)
{
    client.setConsumerKey(AppConfig::current().consumerKey);
    client.setConsumerSecret(AppConfig::current().consumerSecret);
    client.setSignInDelegate(&cache);
    // Checked after the delegate is set, so the client has had the chance to take up the cached
    // token.
    const bool authorized = client.isAuthorized();
    if (!authorized)
        qCWarning(lcPeople) << "No access token is kept for" << CurrentAccount::screenName();
    return authorized;
}
