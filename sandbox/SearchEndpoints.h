#pragma once

#include "HttpExchange.h"
#include "SandboxTypes.h"

#include <optional>
#include <string>
#include <vector>

class RequestContext;

// The search host: "search.json" (q, since_id, page, rpp, geocode) and
// "trends/current.json", computed from the tags of recent statuses.
class SearchEndpoints
{
public:
    explicit SearchEndpoints(RequestContext &context);

    std::optional<SandboxResponse> route(const std::string &path);
    // "/search.json" and the two trend paths.
    static bool isSearchPath(const std::string &path);

    struct Circle
    {
        GeoPoint centre;
        double radiusKm = 0;
    };
    // "lat,long,Nmi" or "lat,long,Nkm"; ApiFailure(400) when malformed.
    static Circle parseGeocode(const std::string &text);
    // A coordinate pair in a free-text location ("iPhone: 37.5,126.9").
    static std::optional<GeoPoint> locationPoint(const std::string &location);
    static double distanceKm(const GeoPoint &a, const GeoPoint &b);
    // Tags ("#word") of a text, in order.
    static std::vector<std::string> tags(const std::string &text);

    static constexpr int kScanLimit = 3000;

private:
    SandboxResponse search();
    SandboxResponse trends();

    RequestContext &m_context;
};
