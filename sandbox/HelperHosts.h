#pragma once

#include "HttpExchange.h"

#include <array>
#include <functional>
#include <map>
#include <string>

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
    {"twitpic", false},
    {"yfrog", false},
    {"twitrpix", false},
    {"twipl", false},
    {"picture5", false},
    {"video", false},
    {"shortener", false},
    {"map", false},
    {"profile_picture", false},
    {"web", false},
    {"tiles", false},
}};

// What one helper host answers. A host without routes answers 404.
using HelperRoute = std::function<SandboxResponse(const SandboxRequest &request, RequestContext &context)>;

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

    void setRoute(const std::string &role, HelperRoute route) { m_routes[role] = std::move(route); }
    const HelperRoute *route(const std::string &role) const;

    // The routes every sandbox serves; each helper host's endpoints add
    // themselves here.
    void installDefaultRoutes();

private:
    std::map<std::string, std::string> m_bases;
    std::map<std::string, HelperRoute> m_routes;
};
