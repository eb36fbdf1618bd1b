#include "TrustedTls.h"

#include "AppConfig.h"
#include "LoggingCategories.h"

#include <QSslCertificate>

namespace TrustedTls {

QSslConfiguration configuration()
{
    static QString loadedFor;
    static QSslConfiguration trusted;
    static bool loaded = false;
    const QString caFile = AppConfig::current().caFile;
    if (!loaded || loadedFor != caFile) {
        trusted = QSslConfiguration::defaultConfiguration();
        if (!caFile.isEmpty()) {
            const QList<QSslCertificate> extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
            if (extra.isEmpty())
                qCWarning(lcPlatform, "No certificate could be read from the CA file %s", qPrintable(caFile));
            trusted.addCaCertificates(extra);
        }
        loadedFor = caFile;
        loaded = true;
    }
    return trusted;
}

} // namespace TrustedTls
