#pragma once

#include "HttpExchange.h"

#include <optional>

class RequestContext;

// The map-tile host: "/{z}/{x}/{y}.png" for the drawn map,
// "/satellite/{z}/{x}/{y}.png" and "/hybrid/{z}/{x}/{y}.png" for the
// others. Tiles never change, so they may be cached for a day.
class TileEndpoints
{
public:
    static std::optional<SandboxResponse> route(const SandboxRequest &request, RequestContext &context);

    static constexpr int kMaxAgeSeconds = 86400;
};
