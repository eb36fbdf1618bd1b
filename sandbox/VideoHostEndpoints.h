#pragma once

#include "HttpExchange.h"

#include <optional>

class HelperHosts;
class RequestContext;

// The video host: POST "/api/upload" with a multipart form of "username",
// "password", "message" and the file as "media" (each once) keeps the video
// and answers JSON {"media_id": CODE, "media_url": HOST/CODE}; a malformed
// form gets 400, a wrong account 401, both with {"error": ...}.
// GET "/CODE" is the video's page and "/CODE/file" the file itself.
class VideoHostEndpoints
{
public:
    static void install(HelperHosts &hosts);
    static std::optional<SandboxResponse> route(const SandboxRequest &request, RequestContext &context);
};
