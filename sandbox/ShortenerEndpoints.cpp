/*
 * Runs the link-shortener helper host. install registers route under the "shortener" role. On GET
 * "/api-create.php", route checks the url parameter and answers a short address made of the host's
 * base and the store's code for it. On any other GET path, route looks up the path without its
 * slash as a code and redirects there. Other methods and unknown codes return nothing.
 */
#include "ShortenerEndpoints.h"

#include "HelperHosts.h"
#include "RequestContext.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

const char *const kRole = "shortener";

bool isWebAddress(const std::string &url)
{
    if (url.empty() || url.size() > 2048)
        return false;
    // No blanks or control characters: the address is one word.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; }))
        return false;
    // The scheme in any case: "HTTP://" is an address too.
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char *scheme : {"http://", "https://"}) {
        const std::string prefix(scheme);
        if (url.size() > prefix.size() && lower.compare(0, prefix.size(), prefix) == 0)
            return url[prefix.size()] != '/';
    }
    return false;
}

SandboxResponse text(int status, const std::string &body)
{
    SandboxResponse response = RequestContext::reply(body, "text/plain; charset=utf-8");
    response.status = status;
    return response;
}

} // namespace

void ShortenerEndpoints::install(HelperHosts &hosts)
{
    hosts.addRoute(kRole, &ShortenerEndpoints::route);
}

std::optional<SandboxResponse> ShortenerEndpoints::route(const SandboxRequest &request, RequestContext &context)
{
    if (!context.isGet())
        return std::nullopt;
    if (request.path == "/api-create.php") {
        const auto url = context.param("url");
        if (!url || !isWebAddress(*url))
            return text(400, "Error");
        // Without a configured base for the role, the base is built from the request's own scheme
        // and host.
        std::string base = context.helperHosts() ? context.helperHosts()->base(kRole) : std::string();
        if (base.empty())
            base = request.scheme + "://" + request.host;
        return text(200, base + "/" + context.store().shortCodeFor(*url));
    }
    // Paths of 2 to 32 characters are looked up, so "/" alone and very long paths are not.
    if (request.path.size() < 2 || request.path.size() > 32)
        return std::nullopt;
    const auto target = context.store().shortLinkTarget(request.path.substr(1));
    if (!target)
        return std::nullopt;
    SandboxResponse response = text(301, "Moved to " + *target + "\n");
    response.headers.emplace_back("Location", *target);
    return response;
}
