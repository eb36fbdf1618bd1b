#pragma once

#include "HttpExchange.h"
#include "SandboxTypes.h"

#include <optional>
#include <string>
#include <vector>

class RequestContext;

// Lists: "1/OWNER/lists...", "1/OWNER/LIST/members" (read, add, remove) and
// "1/OWNER/LIST/subscribers". LIST is the list's id, slug or name. A private
// list is seen by its owner only.
class ListEndpoints
{
public:
    explicit ListEndpoints(RequestContext &context);

    std::optional<SandboxResponse> route(const std::vector<std::string> &segments);

    static constexpr int kMembersPageSize = 20;

private:
    SandboxResponse listsOf(const UserRow &owner);
    SandboxResponse create(const UserRow &owner);
    SandboxResponse subscriptions(const UserRow &user);
    SandboxResponse statuses(const ListRow &list);
    SandboxResponse remove(const ListRow &list);
    SandboxResponse addMember(const ListRow &list);
    SandboxResponse members(const ListRow &list);
    SandboxResponse removeMember(const ListRow &list);
    SandboxResponse subscription(const ListRow &list, bool subscribe);
    ListRow resolve(const UserRow &owner, const std::string &idOrSlug) const;
    // The user named by "id" whom the viewer, the list's owner, adds or removes.
    UserRow memberToChange(const ListRow &list, const char *refusal) const;

    RequestContext &m_context;
};
