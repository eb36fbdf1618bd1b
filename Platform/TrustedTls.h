#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>

// The TLS settings of every request the client makes (service, helper hosts,
// pictures): the system's trusted certificates plus those of the configured
// CA file, read once per file name. Any thread (the picture downloads ask
// from theirs).
namespace TrustedTls {

QSslConfiguration configuration();

// The errors a peer presenting this chain (its own certificate first) would
// meet as hostName: none when the chain leads to a trusted certificate and
// the certificate is made for that host. For checks made outside a request
// (the sign-in page's), so that they accept exactly what requests accept.
// Main thread only.
QList<QSslError> verify(const QList<QSslCertificate> &chain, const QString &hostName);

} // namespace TrustedTls
