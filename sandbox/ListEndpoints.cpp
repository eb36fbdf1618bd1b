/*
 * Serves the list routes from the path segments, with segment 0 naming the owner. route picks a
 * handler by segment count, segment names and method. resolve turns an id, slug or shown name into
 * that owner's ListRow. The handlers that change a list first check that the viewer owns it, and
 * they reply with the list as the store holds it afterwards. Failures are thrown as ApiFailure
 * with an HTTP status, and nullopt means the path is not a list route.
 */
#include "ListEndpoints.h"

#include "ApiFailure.h"
#include "RequestContext.h"

ListEndpoints::ListEndpoints(RequestContext &context)
    : m_context(context)
{
}

std::optional<SandboxResponse> ListEndpoints::route(const std::vector<std::string> &seg)
{
    const auto &c = m_context;
    // Two segments are the least either form needs: "OWNER/lists" or "OWNER/LIST/members".
    if (seg.size() < 2)
        return std::nullopt;
    const bool listsPath = seg[1] == "lists";
    const bool memberPath = seg.size() == 3 && (seg[2] == "members" || seg[2] == "subscribers");
    if (!listsPath && !memberPath)
        return std::nullopt;

    if (listsPath && seg.size() == 2 && c.isPost() && !c.isDelete()) {
        // "1/user/lists" creates a list of the signed-in user.
        const UserRow &viewer = c.requireViewer();
        // "user" stands for the viewer. Any other owner segment must name the viewer, or the
        // request is refused with 403.
        if (seg[0] != "user" && c.user(seg[0]).id != viewer.id)
            throw ApiFailure(403, "You may only create your own lists.");
        return create(viewer);
    }
    // The create branch has already returned, so creating through "user" never looks up a user of
    // that name.
    const UserRow owner = c.user(seg[0]);
    if (listsPath) {
        if (seg.size() == 2 && c.isGet())
            return listsOf(owner);
        // "subscriptions" is matched first, so that word is never resolved as a list key here.
        if (seg.size() == 3 && seg[2] == "subscriptions" && c.isGet())
            return subscriptions(owner);
        if (seg.size() == 3 && c.isDelete())
            return remove(resolve(owner, seg[2]));
        if (seg.size() == 3 && c.isGet())
            return RequestContext::reply(c.writer().list(resolve(owner, seg[2])));
        if (seg.size() == 4 && seg[3] == "statuses" && c.isGet())
            return statuses(resolve(owner, seg[2]));
        return std::nullopt;
    }
    std::string listKey = seg[1];
    // An empty list segment, as in "OWNER//members", falls back to the "list_id" parameter.
    if (listKey.empty())
        listKey = c.param("list_id").value_or("");
    const ListRow list = resolve(owner, listKey);
    if (seg[2] == "members" && c.isGet())
        return members(list);
    if (seg[2] == "members" && c.isDelete())
        return removeMember(list);
    if (seg[2] == "members" && c.isPost())
        return addMember(list);
    if (seg[2] == "subscribers" && c.isDelete())
        return subscription(list, false);
    if (seg[2] == "subscribers" && c.isPost())
        return subscription(list, true);
    return std::nullopt;
}

ListRow ListEndpoints::resolve(const UserRow &owner, const std::string &idOrSlug) const
{
    const auto &c = m_context;
    std::optional<ListRow> list;
    // A key that is empty or longer than 40 characters is not looked up and ends in 404.
    if (!idOrSlug.empty() && idOrSlug.size() <= 40) {
        if (idOrSlug.find_first_not_of("0123456789") == std::string::npos) {
            list = c.store().listById(RequestContext::parseId(idOrSlug, "list id"));
            // A numeric id of another owner's list is dropped, so an id reaches only lists of the
            // owner in the path. The same digits are then tried as a slug.
            if (list && list->ownerId != owner.id)
                list.reset();
        }
        if (!list)
            list = c.store().listBySlug(owner.id, idOrSlug);
        // Clients that name a list by its name, as shown, reach it too.
        if (!list)
            list = c.store().listBySlug(owner.id, SandboxStore::slugFor(idOrSlug));
    }
    // A private list seen by anyone but its owner gets the same 404 as a missing one.
    if (!list || (list->mode == "private" && c.viewerId() != owner.id))
        throw ApiFailure(404, "Not found");
    return *list;
}

SandboxResponse ListEndpoints::listsOf(const UserRow &owner)
{
    const auto &c = m_context;
    std::vector<ListRow> visible;
    for (auto &list : c.store().listsOf(owner.id)) {
        if (list.mode != "private" || c.viewerId() == owner.id)
            visible.push_back(std::move(list));
    }
    return RequestContext::reply(c.writer().lists(visible));
}

SandboxResponse ListEndpoints::subscriptions(const UserRow &user)
{
    const auto &c = m_context;
    std::vector<ListRow> visible;
    for (auto &list : c.store().subscriptionsOf(user.id)) {
        // The check uses each list's own owner, not user, because the subscriptions may be to
        // other people's lists.
        if (list.mode != "private" || c.viewerId() == list.ownerId)
            visible.push_back(std::move(list));
    }
    return RequestContext::reply(c.writer().lists(visible));
}

SandboxResponse ListEndpoints::create(const UserRow &owner)
{
    const auto &c = m_context;
    const auto name = c.textParam("name", 25);
    // A name of only spaces, tabs or line breaks counts as missing.
    if (!name || name->find_first_not_of(" \t\r\n") == std::string::npos)
        throw ApiFailure(400, "Name is missing.");
    ListRow list;
    list.ownerId = owner.id;
    list.name = *name;
    list.mode = c.param("mode").value_or("public");
    if (list.mode != "public" && list.mode != "private")
        throw ApiFailure(400, "Invalid mode.");
    list.description = c.textParam("description", 100).value_or("");
    list.createdAt = c.now();
    // Another list of the same name gets a numbered slug.
    const std::string base = SandboxStore::slugFor(list.name);
    list.slug = base;
    // The first free slug of base, base-2, base-3 and so on is taken, so with base and base-2 in
    // use the new list gets base-3. Past base-1000 the creation is refused, so at most 1000 lists
    // share one base.
    for (int n = 2; c.store().listBySlug(owner.id, list.slug); ++n) {
        if (n > 1000)
            throw ApiFailure(403, "Too many lists of that name.");
        list.slug = base + "-" + std::to_string(n);
    }
    const auto id = c.store().insertList(list);
    // The list is re-read so the reply carries what the store assigned; the local copy is used
    // only if that read finds nothing.
    return RequestContext::reply(c.writer().list(c.store().listById(id).value_or(list)));
}

SandboxResponse ListEndpoints::statuses(const ListRow &list)
{
    const auto &c = m_context;
    const auto rows = c.store().timeline(SandboxStore::Timeline::List, list.id, c.viewerId(), c.page());
    return RequestContext::reply(c.writer().listStatuses(rows));
}

SandboxResponse ListEndpoints::remove(const ListRow &list)
{
    const auto &c = m_context;
    if (c.requireViewer().id != list.ownerId)
        throw ApiFailure(403, "You may only delete your own lists.");
    // The reply is written before the delete, so it shows the list as it was.
    const std::string body = c.writer().list(list);
    c.store().deleteList(list.id);
    return RequestContext::reply(body);
}

UserRow ListEndpoints::memberToChange(const ListRow &list, const char *refusal) const
{
    const auto &c = m_context;
    if (c.requireViewer().id != list.ownerId)
        throw ApiFailure(403, refusal);
    const auto who = c.param("id");
    if (!who)
        throw ApiFailure(400, "Member id is missing.");
    return c.user(*who);
}

SandboxResponse ListEndpoints::addMember(const ListRow &list)
{
    const auto &c = m_context;
    const UserRow member = memberToChange(list, "You may only add members to your own lists.");
    // The 500-member cap applies only to new members, so re-adding someone already on a full list
    // still reaches addListMember.
    if (list.memberCount >= 500 && !c.store().isListMember(list.id, member.id))
        throw ApiFailure(403, "This list is full.");
    c.store().addListMember(list.id, member.id);
    return RequestContext::reply(c.writer().list(c.store().listById(list.id).value_or(list)));
}

// Without "cursor" the first page as a plain array; with one, the cursored
// object, as friends and followers page.
SandboxResponse ListEndpoints::members(const ListRow &list)
{
    const auto &c = m_context;
    const auto cursorText = c.param("cursor");
    // -1 asks for the first page when no cursor was sent.
    const std::int64_t cursor = cursorText ? RequestContext::parseId(*cursorText, "cursor") : -1;
    const auto page = c.store().listMembers(list.id, cursor, kMembersPageSize);
    std::vector<UserRow> users;
    for (std::int64_t id : page.ids) {
        // Members whose user row is missing are left out, so a page can hold fewer than
        // kMembersPageSize users.
        if (auto user = c.store().userById(id))
            users.push_back(std::move(*user));
    }
    ReplyWriter writer = c.writer();
    if (!cursorText)
        return RequestContext::reply(writer.users(users));
    return RequestContext::reply(writer.cursoredUsers(users, page.nextCursor, page.previousCursor));
}

SandboxResponse ListEndpoints::removeMember(const ListRow &list)
{
    const auto &c = m_context;
    const UserRow member = memberToChange(list, "You may only remove members from your own lists.");
    // When removeListMember reports false, for example for a user not on the list, the reply is
    // 404.
    if (!c.store().removeListMember(list.id, member.id))
        throw ApiFailure(404, "That user is not a member of this list.");
    return RequestContext::reply(c.writer().list(c.store().listById(list.id).value_or(list)));
}

SandboxResponse ListEndpoints::subscription(const ListRow &list, bool subscribe)
{
    const auto &c = m_context;
    const UserRow &viewer = c.requireViewer();
    if (subscribe) {
        if (viewer.id == list.ownerId)
            throw ApiFailure(403, "You cannot subscribe to your own list.");
        // Subscribing needs no ownership, but an owner may not subscribe to their own list.
        // Unsubscribing has no check at all.
        c.store().subscribe(list.id, viewer.id);
    } else {
        c.store().unsubscribe(list.id, viewer.id);
    }
    return RequestContext::reply(c.writer().list(c.store().listById(list.id).value_or(list)));
}
