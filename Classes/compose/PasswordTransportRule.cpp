/*
 * Decides from the URL's scheme and host alone, without any name lookup, whether an account
 * password may be sent to it.
 */
#include "PasswordTransportRule.h"

#include <QHostAddress>

bool PasswordTransportRule::mayCarryPassword(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // The scheme is lower-cased first, so "HTTPS" passes; any scheme other than https and http is
    // refused.
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only a literal loopback address counts: a name could resolve elsewhere.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
