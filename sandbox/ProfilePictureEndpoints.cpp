/*
 * Answers "/i/NAME_o" with a user's profile picture: screenNameIn pulls out and checks the name,
 * and route looks up the user and reads the stored picture, redrawing the seeded pattern at 320
 * pixels when the stored one is empty or equals the seeded default.
 */
#include "ProfilePictureEndpoints.h"

#include "ApiFailure.h"
#include "ProfilePictureMaker.h"
#include "RequestContext.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// Up to 40 ASCII letters, digits or "_".
bool isScreenName(const std::string &name)
{
    return !name.empty() && name.size() <= 40
        && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

} // namespace

std::optional<std::string> ProfilePictureEndpoints::screenNameIn(
    const SandboxRequest &request, RequestContext &context, const std::string &prefix, const std::string &suffix)
{
    const std::string &path = request.path;
    // A non-GET or a path of another shape gives no value so other routes may try, while a path of
    // this shape with a bad name is claimed and refused with 404; "/i/alice_o" gives "alice", and
    // "/i/a_b_o" gives "a_b".
    if (!context.isGet() || path.rfind(prefix, 0) != 0 || path.size() <= prefix.size() + suffix.size()
        || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::string name = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (!isScreenName(name))
        throw ApiFailure(404, "Not found");
    return name;
}

std::optional<SandboxResponse> ProfilePictureEndpoints::route(const SandboxRequest &request, RequestContext &context)
{
    const std::optional<std::string> name = screenNameIn(request, context, "/i/", "_o");
    if (!name)
        return std::nullopt;
    const auto user = context.store().userByName(*name);
    if (!user)
        throw ApiFailure(404, "Not found");
    std::string picture = context.store().picture(user->id);
    // The small seeded picture is drawn again at the large size.
    if (picture.empty() || picture == ProfilePictureMaker::png(user->screenName))
        picture = ProfilePictureMaker::png(user->screenName, kLargeSize);
    // The content type is chosen from the picture's first bytes, not from how it was stored.
    SandboxResponse response = RequestContext::reply(picture, ProfilePictureMaker::contentType(picture));
    response.headers.emplace_back("Cache-Control", "no-cache");
    return response;
}
