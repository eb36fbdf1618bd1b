/*
 * Returns nullopt when the path is not an avatar path, letting other routes try; otherwise the
 * reply is the drawn picture with its content type, cacheable for one day (86400 seconds).
 */
#include "AvatarEndpoints.h"

#include "ApiFailure.h"
#include "ProfilePictureEndpoints.h"
#include "ProfilePictureMaker.h"
#include "RequestContext.h"

#include <string>

std::optional<SandboxResponse> AvatarEndpoints::route(const SandboxRequest &request, RequestContext &context)
{
    const std::optional<std::string> name
        = ProfilePictureEndpoints::screenNameIn(request, context, "/avatars/", "_normal.png");
    if (!name)
        return std::nullopt;
    // rfind at position 0 tests the prefix only: "missing_bob" gets 404, "bob_missing" does not.
    if (name->rfind("missing", 0) == 0)
        throw ApiFailure(404, "Not found");
    const std::string picture = ProfilePictureMaker::png(*name);
    SandboxResponse response = RequestContext::reply(picture, ProfilePictureMaker::contentType(picture));
    response.headers.emplace_back("Cache-Control", "max-age=86400");
    return response;
}
