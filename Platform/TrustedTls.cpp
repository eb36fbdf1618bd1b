#include "TrustedTls.h"

#include "AppConfig.h"
#include "LoggingCategories.h"

#include <QMutex>
#include <QSslCertificate>

namespace TrustedTls {

QSslConfiguration configuration()
{
    static QMutex lock;
    const QMutexLocker locker(&lock);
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

QList<QSslError> verify(const QList<QSslCertificate> &chain, const QString &hostName)
{
    if (chain.isEmpty())
        return {QSslError(QSslError::UnableToGetLocalIssuerCertificate)};
    // The verifier takes its roots from the process's default settings: for
    // the call they are the requests' own, so that it decides exactly as a
    // request's connection would.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration::setDefaultConfiguration(configuration());
    QList<QSslError> errors = QSslCertificate::verify(chain, hostName);
    QSslConfiguration::setDefaultConfiguration(saved);
    return errors;
}

} // namespace TrustedTls
