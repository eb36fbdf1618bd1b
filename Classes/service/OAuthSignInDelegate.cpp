/*
 * Default bodies: the cache lookup returns a null string, which the client treats as nothing
 * cached, and storing and each outcome notice do nothing.
 */
#include "OAuthSignInDelegate.h"

QString OAuthSignInDelegate::cachedTwitterOAuthDataForUsername(const QString &)
{
    return QString();
}

void OAuthSignInDelegate::storeCachedTwitterOAuthData(const QString &, const QString &) {}
void OAuthSignInDelegate::OAuthTwitterControllerAuthenticatedWithUsername(QObject *, const QString &) {}
void OAuthSignInDelegate::OAuthTwitterControllerFailed(QObject *) {}
void OAuthSignInDelegate::OAuthTwitterControllerCanceled(QObject *) {}
void OAuthSignInDelegate::twitterOAuthConnectionFailedWithData(const ServiceError &) {}
