#pragma once

#include "HttpExchange.h"

#include <optional>

class RequestContext;

// The profile-picture service: "/i/NAME_o" answers a user's picture at its
// original size: a picture the user uploaded as it was sent, otherwise the
// seeded pattern drawn large.
class ProfilePictureEndpoints
{
public:
    static std::optional<SandboxResponse> route(const SandboxRequest &request, RequestContext &context);

    static constexpr int kLargeSize = 320;
};
