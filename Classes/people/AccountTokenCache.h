#pragma once

#include "OAuthSignInDelegate.h"

class OAuthServiceClient;

// The token-cache answers of a screen that works for the current account:
// its access-token data are kept in the credential store under its screen
// name. The sign-in outcome is only logged; these screens never show the
// sign-in page.
class AccountTokenCache : public OAuthSignInDelegate
{
public:
    QString cachedTwitterOAuthDataForUsername(const QString &username) override;
    void storeCachedTwitterOAuthData(const QString &data, const QString &username) override;
    void OAuthTwitterControllerAuthenticatedWithUsername(QObject *controller, const QString &username) override;
    void OAuthTwitterControllerFailed(QObject *controller) override;
    void OAuthTwitterControllerCanceled(QObject *controller) override;

    // Gives a signing client the application's consumer, makes `cache` its
    // token cache and lets it take up the account's access token. False
    // when no token is cached (its requests then go unsigned and fail).
    static bool bind(OAuthServiceClient &client, OAuthSignInDelegate &cache);
};
