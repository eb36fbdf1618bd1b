#include "AvatarEndpoints.h"

#include "ApiFailure.h"
#include "ProfilePictureMaker.h"
#include "RequestContext.h"

#include <cctype>
#include <string>

std::optional<SandboxResponse> AvatarEndpoints::route(const SandboxRequest &request, RequestContext &context)
{
    const std::string &path = request.path;
    const std::string prefix = "/avatars/";
    const std::string suffix = "_normal.png";
    if (!context.isGet() || path.rfind(prefix, 0) != 0 || path.size() <= prefix.size() + suffix.size()
        || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string name = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    bool wellFormed = name.size() <= 40;
    for (const char c : name)
        wellFormed = wellFormed && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!wellFormed || name.rfind("missing", 0) == 0)
        throw ApiFailure(404, "Not found");
    const std::string picture = ProfilePictureMaker::png(name);
    SandboxResponse response = RequestContext::reply(picture, ProfilePictureMaker::contentType(picture));
    response.headers.emplace_back("Cache-Control", "max-age=86400");
    return response;
}
