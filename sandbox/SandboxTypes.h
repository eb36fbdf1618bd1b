#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Plain rows of the sandbox's store, shared by the store, the seed and the
// reply writer.

struct UserRow
{
    std::int64_t id = 0;
    std::string screenName;
    std::string name;
    std::string location;
    std::string description;
    std::string url;
    std::int64_t createdAt = 0; // seconds since 1970 UTC
    bool isProtected = false;
    bool geoEnabled = false;
    int utcOffset = 0;
    std::string timeZone;
    // Filled by reads only.
    std::int64_t followersCount = 0;
    std::int64_t friendsCount = 0;
    std::int64_t statusesCount = 0;
    std::int64_t favouritesCount = 0;
};

struct GeoPoint
{
    double latitude = 0;
    double longitude = 0;
};

struct StatusRow
{
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::string text;
    std::int64_t createdAt = 0;
    std::string source; // "web" or an HTML link naming the posting application
    std::optional<std::int64_t> inReplyToStatusId;
    std::optional<std::int64_t> inReplyToUserId;
    std::optional<std::string> inReplyToScreenName;
    std::optional<GeoPoint> geo;
};

struct MessageRow
{
    std::int64_t id = 0;
    std::int64_t senderId = 0;
    std::int64_t recipientId = 0;
    std::string text;
    std::int64_t createdAt = 0;
};

struct ListRow
{
    std::int64_t id = 0;
    std::int64_t ownerId = 0;
    std::string name;
    std::string slug;
    std::string mode = "public"; // "public" or "private"
    std::string description;
    std::int64_t createdAt = 0;
    // Filled by reads only.
    std::int64_t memberCount = 0;
    std::int64_t subscriberCount = 0;
};

// Paging of a timeline read: newest first; since id exclusive, max id
// inclusive; page N is the Nth slice of count.
struct PageQuery
{
    std::int64_t sinceId = 0;
    std::int64_t maxId = 0;
    int count = 20;
    int page = 1;
};

struct RequestTokenRow
{
    std::string token;
    std::string secret;
    std::string consumerKey;
    std::string verifier;
    std::int64_t userId = 0;
    bool denied = false;
    std::int64_t createdAt = 0;
};

struct AccessTokenRow
{
    std::string token;
    std::string secret;
    std::string consumerKey;
    std::int64_t userId = 0;
};

// A picture or video received by a helper host, kept under the host's role
// and the code that its address ends in.
struct MediaRow
{
    std::string role; // "twitpic", ..., "video"
    std::string code;
    std::int64_t userId = 0;
    std::string message;
    std::string contentType;
    std::string data;
    std::int64_t createdAt = 0;
};
