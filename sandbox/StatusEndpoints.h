#pragma once

#include "HttpExchange.h"

#include <optional>
#include <string>
#include <vector>

class RequestContext;

// Timelines, single statuses, posting and deleting, and favorites:
// "1/statuses/..." (but friends and followers) and "1/favorites...".
class StatusEndpoints
{
public:
    explicit StatusEndpoints(RequestContext &context);

    // segments: the path after "1/", the format suffix removed.
    std::optional<SandboxResponse> route(const std::vector<std::string> &segments);

private:
    SandboxResponse timeline(int kind, std::int64_t subjectId);
    SandboxResponse userTimeline(const std::vector<std::string> &segments);
    SandboxResponse favorites(const std::vector<std::string> &segments);
    SandboxResponse show(const std::string &id);
    SandboxResponse update();
    SandboxResponse destroy(const std::string &id);
    SandboxResponse markFavorite(const std::string &id, bool favorite);

    RequestContext &m_context;
};
