#pragma once

#include "HttpExchange.h"

#include <optional>

class RequestContext;

// Pictures for any number of authors, on the profile-picture host:
// "/avatars/NAME_normal.png" answers a pattern drawn from NAME, so that a
// list of many distinct authors needs no user in the store. Names that
// begin with "missing" answer 404: the host's missing pictures.
class AvatarEndpoints
{
public:
    static std::optional<SandboxResponse> route(const SandboxRequest &request, RequestContext &context);
};
