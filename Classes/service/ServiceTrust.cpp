#include "ServiceTrust.h"

#include "AppConfig.h"
#include "LoggingCategories.h"

QSslConfiguration ServiceTrust::configuration()
{
    static QString loadedFor;
    static QSslConfiguration configuration;
    static bool loaded = false;
    const QString caFile = AppConfig::current().caFile;
    if (!loaded || loadedFor != caFile) {
        configuration = QSslConfiguration::defaultConfiguration();
        if (!caFile.isEmpty()) {
            const QList<QSslCertificate> extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
            if (extra.isEmpty())
                qCWarning(lcService, "No certificate could be read from the CA file %s", qPrintable(caFile));
            configuration.addCaCertificates(extra);
        }
        loadedFor = caFile;
        loaded = true;
    }
    return configuration;
}

QList<QSslError> ServiceTrust::verify(const QList<QSslCertificate> &chain, const QString &hostName)
{
    if (chain.isEmpty())
        return {QSslError(QSslError::UnableToGetLocalIssuerCertificate)};
    // The verifier takes its roots from the process's default settings: for
    // the call they are the clients' own, so that it decides exactly as a
    // client's connection would. Only the main thread verifies.
    const QSslConfiguration trusted = configuration();
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration::setDefaultConfiguration(trusted);
    const QList<QSslError> errors = QSslCertificate::verify(chain, hostName);
    QSslConfiguration::setDefaultConfiguration(saved);
    return errors;
}
