#include "ORSTinyURLShortener.h"

#include "AppConfig.h"

void ORSTinyURLShortener::shortURLFromOriginalURL(const QString &originalURL)
{
    shortURLStringFromRequestURL(requestURL(originalURL), [this, originalURL](const QString &reply) {
        // The reply is the address alone; a line end after it is not part of it.
        emit shortened(originalURL, reply.trimmed());
    });
}

QUrl ORSTinyURLShortener::requestURL(const QString &originalURL)
{
    // Every reserved character is escaped, so "&", "#", "?" and "=" stay
    // part of the value.
    const QByteArray address = AppConfig::hostBase(AppConfig::current().shortenerHost).toUtf8()
        + "/api-create.php?url=" + QUrl::toPercentEncoding(originalURL);
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}
