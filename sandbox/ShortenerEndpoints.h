#pragma once

#include "HttpExchange.h"

#include <optional>

class HelperHosts;
class RequestContext;

// The link shortener: GET "/api-create.php?url=ADDRESS" answers the short
// address (the host's address and a code) as the whole body, the same code
// for the same address; GET "/CODE" redirects (301) to the address. An
// address that is not an absolute http or https address gets 400 "Error".
class ShortenerEndpoints
{
public:
    static void install(HelperHosts &hosts);
    static std::optional<SandboxResponse> route(const SandboxRequest &request, RequestContext &context);
};
