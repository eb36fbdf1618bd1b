#include "HelperHosts.h"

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

const HelperRoute *HelperHosts::route(const std::string &role) const
{
    const auto it = m_routes.find(role);
    return it == m_routes.end() ? nullptr : &it->second;
}

void HelperHosts::installDefaultRoutes() {}
