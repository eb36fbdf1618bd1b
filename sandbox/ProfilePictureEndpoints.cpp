#include "ProfilePictureEndpoints.h"

#include "ApiFailure.h"
#include "ProfilePictureMaker.h"
#include "RequestContext.h"

#include <cctype>
#include <string>

namespace {

bool isScreenName(const std::string &name)
{
    if (name.empty() || name.size() > 40)
        return false;
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

} // namespace

std::optional<SandboxResponse> ProfilePictureEndpoints::route(const SandboxRequest &request, RequestContext &context)
{
    const std::string &path = request.path;
    const std::string prefix = "/i/";
    const std::string suffix = "_o";
    if (!context.isGet() || path.rfind(prefix, 0) != 0 || path.size() <= prefix.size() + suffix.size()
        || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string name = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (!isScreenName(name))
        throw ApiFailure(404, "Not found");
    const auto user = context.store().userByName(name);
    if (!user)
        throw ApiFailure(404, "Not found");
    std::string picture = context.store().picture(user->id);
    // The small seeded picture is drawn again at the large size.
    if (picture.empty() || picture == ProfilePictureMaker::png(user->screenName))
        picture = ProfilePictureMaker::png(user->screenName, kLargeSize);
    SandboxResponse response = RequestContext::reply(picture, ProfilePictureMaker::contentType(picture));
    response.headers.emplace_back("Cache-Control", "no-cache");
    return response;
}
