/*
 * Forms signed requests against the configured API host only: the path is rooted for its request
 * type, any query parameters are dropped, and only a POST carries the body, sent as its raw UTF-8
 * bytes.
 */
#include "ComposerServiceClient.h"

#include "AppConfig.h"

ComposerServiceClient::ComposerServiceClient(ServiceClientDelegate *delegate, QObject *parent)
    : OAuthServiceClient(delegate, parent)
{
}

std::optional<ServiceClient::PreparedRequest> ComposerServiceClient::formRequest(const QString &method,
    const QString &path, const ServiceParameters &, const QString &body, ServiceRequestType requestType) const
{
    // Messages and profile changes go over the secure scheme like the rest.
    const auto url = urlFromText(
        QStringLiteral("%1://%2/%3").arg(apiScheme(), AppConfig::current().apiHost, rootedPath(path, requestType)));
    if (!url)
        return std::nullopt;
    const QByteArray verb = methodOrGet(method);
    const bool post = verb == "POST";
    // The body goes out without the base client's postBody step and is signed as form parameters;
    // other verbs send and sign no body.
    return signedRequest(*url, verb, post ? body.toUtf8() : QByteArray(), post);
}
