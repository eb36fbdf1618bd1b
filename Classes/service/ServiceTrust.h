#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>

// What the service's clients trust on TLS: the system's certificates and
// those of the configured CA file. Every way of reaching the service (the
// clients, the sign-in page) asks here, so that all accept the same peers.
class ServiceTrust
{
public:
    // The TLS settings of every request to the service; read once per CA file.
    static QSslConfiguration configuration();

    // The errors a peer presenting this chain (its own certificate first)
    // would meet as the service at hostName: none when the chain leads to
    // a trusted certificate and the certificate is made for that host.
    static QList<QSslError> verify(const QList<QSslCertificate> &chain, const QString &hostName);
};
