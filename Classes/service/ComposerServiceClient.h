#pragma once

#include "OAuthServiceClient.h"

// A signing client that forms its requests differently: always the
// configured API host, no query string, and POST bodies without the
// "source" parameter. Parameters that travel only in the query therefore do
// not reach the service through it.
class ComposerServiceClient : public OAuthServiceClient
{
    Q_OBJECT

public:
    explicit ComposerServiceClient(ServiceClientDelegate *delegate, QObject *parent = nullptr);

protected:
    std::optional<PreparedRequest> formRequest(const QString &method, const QString &path,
        const ServiceParameters &queryParameters, const QString &body, ServiceRequestType requestType) const override;
};
