/*
 * Answers the map helper host's "/maps" page. A GET whose "q" holds "latitude,longitude" gets an
 * HTML page naming that position to six decimals; any other q gets a 400 page.
 */
#include "MapEndpoints.h"

#include "HelperHosts.h"
#include "MarkupEscape.h"
#include "RequestContext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char *const kRole = "map";

bool parseCoordinate(const std::string &text, double low, double high, double &value)
{
    // strtod skips leading whitespace but must consume all the rest, so "12abc" fails. Both range
    // ends are allowed.
    if (text.empty() || text.size() > 32)
        return false;
    char *end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(value) && value >= low && value <= high;
}

SandboxResponse page(int status, const std::string &title, const std::string &body)
{
    SandboxResponse response = RequestContext::reply("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"
            + escapeMarkup(title, MarkupEscape::Html) + "</title></head>\n<body>" + body + "</body></html>\n",
        "text/html; charset=utf-8");
    response.status = status;
    return response;
}

} // namespace

void MapEndpoints::install(HelperHosts &hosts)
{
    hosts.addRoute(kRole, &MapEndpoints::route);
}

std::optional<SandboxResponse> MapEndpoints::route(const SandboxRequest &request, RequestContext &context)
{
    if (request.path != "/maps" || !context.isGet())
        return std::nullopt;
    const std::string q = context.param("q").value_or(std::string());
    // Only the first comma splits, so "1,2,3" leaves "2,3" as the longitude, which fails.
    const auto comma = q.find(',');
    double latitude = 0;
    double longitude = 0;
    if (comma == std::string::npos || !parseCoordinate(q.substr(0, comma), -90, 90, latitude)
        || !parseCoordinate(q.substr(comma + 1), -180, 180, longitude))
        return page(400, "Map", "<p>No position: the address names none.</p>");
    char position[64];
    // Example: q "52.5,13.4" gives "52.500000, 13.400000" in both the title and the body.
    std::snprintf(position, sizeof position, "%.6f, %.6f", latitude, longitude);
    return page(
        200, std::string("Map of ") + position, std::string("<h1>Map</h1>\n<p>The position ") + position + ".</p>\n");
}
