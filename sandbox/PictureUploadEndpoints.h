#pragma once

#include "HttpExchange.h"

#include <optional>

class HelperHosts;
class RequestContext;

// The picture hosts' upload: POST "/upload" or "/api/upload" with a
// multipart form in the shape that host takes (the twipl host: source,
// username, password, message, "media1"; the fifth host the same with
// "media"; the others: source, username, message, password, "media"), read
// strictly: the parts in that order, each once, and a picture that decodes.
// The account's password is checked, the picture is kept under a new code,
// and the answer is XML with the picture's address in <mediaurl>: the host's
// own address and the code. A malformed form gets 400, a wrong account 401,
// both with an answer without <mediaurl>.
class PictureUploadEndpoints
{
public:
    static void install(HelperHosts &hosts);
    static std::optional<SandboxResponse> route(const SandboxRequest &request, RequestContext &context);
};
