#pragma once

#include "HttpExchange.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class RequestContext;

// The hosts beside the service that statuses link to and the client talks
// to: the five picture hosts of the client's table (in its order), the video
// host, the link shortener, the map service, the profile-picture service, the
// plain web pages that statuses link to and the map tiles. Each listens on
// its own loopback port, so the client can tell them apart by host:port.
// With a fixed base port N they take N+2, N+3, ... in this order.
struct HelperHost
{
    const char *role; // the key of the client configuration's [hosts] group
    bool secureWithTls; // speaks https when the sandbox runs with TLS (it receives passwords)
};

inline constexpr std::array<HelperHost, 11> kHelperHosts{{
    {"twitpic", true},
    {"yfrog", true},
    {"twitrpix", true},
    {"twipl", true},
    {"picture5", true},
    {"video", true},
    {"shortener", false},
    {"map", false},
    {"profile_picture", false},
    {"web", false},
    {"tiles", false},
}};

// One group of a helper host's endpoints: an answer for the requests it
// knows, nullopt for the others. A host tries its routes in the order they
// were added; a request that none answers gets 404.
using HelperRoute
    = std::function<std::optional<SandboxResponse>(const SandboxRequest &request, RequestContext &context)>;

// The routes of every helper host by role, and the base address of each
// ("http://127.0.0.1:8472"), which pages and replies link to.
class HelperHosts
{
public:
    void setBase(const std::string &role, std::string base) { m_bases[role] = std::move(base); }
    // "" for a role that is not listening.
    std::string base(const std::string &role) const;
    // "127.0.0.1:8472" without the scheme, as statuses and the configuration name it.
    std::string hostPort(const std::string &role) const;

    void addRoute(const std::string &role, HelperRoute route) { m_routes[role].push_back(std::move(route)); }
    // A route tried before those already added, so a test can stand in for a
    // default endpoint (and hand back to it by answering nullopt).
    void addRouteFirst(const std::string &role, HelperRoute route)
    {
        auto &routes = m_routes[role];
        routes.insert(routes.begin(), std::move(route));
    }
    // The first answer of the role's routes, nullopt if none answers.
    std::optional<SandboxResponse> answer(const SandboxRequest &request, RequestContext &context) const;

    // The routes every sandbox serves; each helper host's endpoints add
    // themselves here.
    void installDefaultRoutes();

private:
    std::map<std::string, std::string> m_bases;
    std::map<std::string, std::vector<HelperRoute>> m_routes;
};
