#include "ServiceTypes.h"

// Formats as "domain code", such as "HTTP 404", and adds ": message" only when details hold a
// non-empty errorMessage.
QString ServiceError::description() const
{
    const QString message = details.value(QStringLiteral("errorMessage")).toString();
    if (message.isEmpty())
        return QStringLiteral("%1 %2").arg(domain).arg(code);
    return QStringLiteral("%1 %2: %3").arg(domain).arg(code).arg(message);
}
