#pragma once

#include "ORSAbstractShortener.h"

// The shortener of the configured link-shortening host: a GET of
// "/api-create.php?url=" with the long address escaped, whose whole reply
// is the short address.
class ORSTinyURLShortener : public ORSAbstractShortener
{
    Q_OBJECT

public:
    using ORSAbstractShortener::ORSAbstractShortener;

    void shortURLFromOriginalURL(const QString &originalURL) override;

    // The request address for a long address, on the configured host.
    static QUrl requestURL(const QString &originalURL);
};
