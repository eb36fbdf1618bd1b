#pragma once

#include "HttpExchange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class RequestContext;

// Users, friends and followers (JSON and the XML listing), friendships,
// blocks, the own profile and its picture, and direct messages.
class PeopleEndpoints
{
public:
    explicit PeopleEndpoints(RequestContext &context);

    // segments: the path after "1/", the format suffix removed; format is
    // "json" or "xml".
    std::optional<SandboxResponse> route(const std::vector<std::string> &segments, const std::string &format);

    static constexpr int kPageSize = 100;
    static constexpr std::size_t kMaxPictureBytes = 700 * 1024;

private:
    SandboxResponse relations(const std::vector<std::string> &segments, bool followers, const std::string &format);
    SandboxResponse showUser(const std::vector<std::string> &segments);
    SandboxResponse friendshipExists(const std::string &format);
    SandboxResponse changeFriendship(const std::string &name, bool follow);
    SandboxResponse changeBlock(const std::string &name, bool block);
    SandboxResponse updateProfile();
    SandboxResponse updateProfileImage(const std::string &format);
    SandboxResponse directMessages(bool sent);
    SandboxResponse sendDirectMessage();
    std::int64_t subjectFrom(const std::vector<std::string> &segments, std::size_t nameIndex) const;

    RequestContext &m_context;
};
