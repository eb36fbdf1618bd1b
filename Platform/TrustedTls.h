#pragma once

#include <QSslConfiguration>

// The TLS settings of every request the client makes (service, helper hosts,
// pictures): the system's trusted certificates plus those of the configured
// CA file, read once per file name.
namespace TrustedTls {

QSslConfiguration configuration();

} // namespace TrustedTls
