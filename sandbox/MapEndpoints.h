#pragma once

#include "HttpExchange.h"

#include <optional>

class HelperHosts;
class RequestContext;

// The map service's page: GET "/maps?q=LAT,LONG" shows that position (the
// composers link to it). A q that is not two numbers in range gets 400.
class MapEndpoints
{
public:
    static void install(HelperHosts &hosts);
    static std::optional<SandboxResponse> route(const SandboxRequest &request, RequestContext &context);
};
