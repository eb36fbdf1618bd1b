#pragma once

#include "HttpExchange.h"

#include <optional>
#include <string>

class RequestContext;

// The profile-picture service: "/i/NAME_o" answers a user's picture at its
// original size: a picture the user uploaded as it was sent, otherwise the
// seeded pattern drawn large.
class ProfilePictureEndpoints
{
public:
    static std::optional<SandboxResponse> route(const SandboxRequest &request, RequestContext &context);

    // The screen name of a GET of <prefix>NAME<suffix>: none for another
    // request; a name that is not a screen name is refused (404).
    static std::optional<std::string> screenNameIn(
        const SandboxRequest &request, RequestContext &context, const std::string &prefix, const std::string &suffix);

    static constexpr int kLargeSize = 320;
};
