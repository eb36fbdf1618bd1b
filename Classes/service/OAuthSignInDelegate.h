#pragma once

#include "ServiceTypes.h"

#include <QString>

class QObject;

// The token-cache lookups a signing client asks of its owner, and the
// outcome of the sign-in screen. Every function is optional: the defaults
// find nothing, store nothing and ignore the outcome.
class OAuthSignInDelegate
{
public:
    virtual ~OAuthSignInDelegate() = default;

    // The cached access-token data for the owner's account, or an empty text.
    virtual QString cachedTwitterOAuthDataForUsername(const QString &username);
    // Caches token data; an empty text asks the owner to forget the token.
    virtual void storeCachedTwitterOAuthData(const QString &data, const QString &username);

    // controller is the sign-in screen that finished.
    virtual void OAuthTwitterControllerAuthenticatedWithUsername(QObject *controller, const QString &username);
    virtual void OAuthTwitterControllerFailed(QObject *controller);
    virtual void OAuthTwitterControllerCanceled(QObject *controller);

    // A token request failed in transport.
    virtual void twitterOAuthConnectionFailedWithData(const ServiceError &error);
};
