/*
 * Looks up the helper hosts' base addresses and dispatches a helper request to the routes
 * registered under its role. answer tries a role's routes in order and returns the first answer.
 * So the order in which installDefaultRoutes adds them decides which endpoint wins when two would
 * answer.
 */
#include "HelperHosts.h"

#include "AvatarEndpoints.h"
#include "MapEndpoints.h"
#include "PictureHostEndpoints.h"
#include "PictureUploadEndpoints.h"
#include "ProfilePictureEndpoints.h"
#include "ShortenerEndpoints.h"
#include "TileEndpoints.h"
#include "VideoHostEndpoints.h"
#include "WebPageEndpoints.h"

std::string HelperHosts::base(const std::string &role) const
{
    const auto it = m_bases.find(role);
    return it == m_bases.end() ? std::string() : it->second;
}

std::string HelperHosts::hostPort(const std::string &role) const
{
    const std::string address = base(role);
    const auto scheme = address.find("://");
    return scheme == std::string::npos ? address : address.substr(scheme + 3);
}

std::optional<SandboxResponse> HelperHosts::answer(const SandboxRequest &request, RequestContext &context) const
{
    const auto it = m_routes.find(request.role);
    if (it == m_routes.end())
        return std::nullopt;
    for (const HelperRoute &route : it->second) {
        if (auto response = route(request, context))
            return response;
    }
    return std::nullopt;
}

void HelperHosts::installDefaultRoutes()
{
    PictureHostEndpoints::install(*this);
    WebPageEndpoints::install(*this);
    addRoute("tiles", &TileEndpoints::route);
    PictureUploadEndpoints::install(*this);
    VideoHostEndpoints::install(*this);
    ShortenerEndpoints::install(*this);
    MapEndpoints::install(*this);
    // ProfilePictureEndpoints is added before AvatarEndpoints, so it gets the first chance at each
    // profile-picture request.
    addRoute("profile_picture", &ProfilePictureEndpoints::route);
    addRoute("profile_picture", &AvatarEndpoints::route);
}
