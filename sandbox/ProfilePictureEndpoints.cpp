#include "ProfilePictureEndpoints.h"

#include "HelperHosts.h"
#include "ProfilePictureMaker.h"
#include "RequestContext.h"

namespace ProfilePictureEndpoints {

void install(HelperHosts &hosts)
{
    hosts.addRoute("profile_picture",
        [](const SandboxRequest &request, RequestContext &context) -> std::optional<SandboxResponse> {
            const std::string &path = request.path;
            const std::string prefix = "/i/";
            const std::string suffix = "_o";
            if (!context.isGet() || path.size() <= prefix.size() + suffix.size() || path.size() > 64
                || path.compare(0, prefix.size(), prefix) != 0
                || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
                return std::nullopt;
            const std::string name = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
            const auto user = context.store().userByName(name);
            if (!user)
                return std::nullopt;
            SandboxResponse response
                = RequestContext::reply(ProfilePictureMaker::png(user->screenName, 240), "image/png");
            response.headers.emplace_back("Cache-Control", "max-age=86400");
            return response;
        });
}

} // namespace ProfilePictureEndpoints
