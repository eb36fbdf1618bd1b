/*
 * Dispatches the social part of the API: route matches the path segments, the HTTP method and the
 * format against each endpoint and hands the request to one private handler, or returns nothing so
 * another router can try. Every handler reads parameters, the viewer, the store and the reply
 * writer through the one RequestContext held by reference, so an instance is only good while that
 * context lives. Handlers report errors by throwing ApiFailure with a status and message rather
 * than returning them. Changes to relations and profiles are written to the store first, and the
 * row is then read back so the reply shows the stored state.
 */
#include "PeopleEndpoints.h"

#include "ApiFailure.h"
#include "RequestContext.h"

#include <QByteArray>
#include <QImage>

PeopleEndpoints::PeopleEndpoints(RequestContext &context)
    : m_context(context)
{
}

std::optional<SandboxResponse> PeopleEndpoints::route(const std::vector<std::string> &seg, const std::string &format)
{
    const auto &c = m_context;
    // Only "direct_messages" may come as a single segment; every later test compares seg[0] before
    // it reads seg[1], so that one-segment path never indexes past the end.
    if (seg.size() < 2 && !(seg.size() == 1 && seg[0] == "direct_messages"))
        return std::nullopt;
    const bool xml = format == "xml";
    if (seg[0] == "statuses" && (seg[1] == "friends" || seg[1] == "followers") && seg.size() <= 3 && c.isGet()) {
        // XML is served here only for the friends listing without a user segment, so
        // "statuses/followers.xml" or "statuses/friends/NAME.xml" get no match.
        if (xml && (seg[1] != "friends" || seg.size() != 2))
            return std::nullopt;
        return relations(seg, seg[1] == "followers", format);
    }
    if (seg[0] == "friendships" && seg[1] == "exists" && seg.size() == 2 && c.isGet())
        return friendshipExists(format);
    if (seg[0] == "account" && seg.size() == 2 && seg[1] == "update_profile_image" && c.isPost())
        return updateProfileImage(format);
    // Past this point every endpoint is JSON only, so any other XML request gets no match.
    if (xml)
        return std::nullopt;
    if (seg[0] == "users" && seg[1] == "show" && seg.size() <= 3 && c.isGet())
        return showUser(seg);
    // The target comes from a third segment, else screen_name, else id; with none of them the
    // empty name goes to the user lookup.
    if (seg[0] == "friendships" && seg.size() <= 3 && (seg[1] == "create" || seg[1] == "destroy")
        && (c.isPost() || c.isDelete()))
        return changeFriendship(
            seg.size() == 3 ? seg[2] : c.param("screen_name").value_or(c.param("id").value_or("")), seg[1] == "create");
    if (seg[0] == "blocks" && seg.size() <= 3 && (seg[1] == "create" || seg[1] == "destroy")
        && (c.isPost() || c.isDelete()))
        return changeBlock(
            seg.size() == 3 ? seg[2] : c.param("screen_name").value_or(c.param("id").value_or("")), seg[1] == "create");
    if (seg[0] == "account" && seg.size() == 2) {
        if (seg[1] == "update_profile" && c.isPost())
            return updateProfile();
        if (seg[1] == "verify_credentials" && c.isGet())
            return RequestContext::reply(c.writer().user(c.requireViewer()));
    }
    if (seg[0] == "direct_messages") {
        if (seg.size() == 1 && c.isGet())
            return directMessages(false);
        if (seg.size() == 2 && seg[1] == "sent" && c.isGet())
            return directMessages(true);
        if (seg.size() == 2 && seg[1] == "new" && c.isPost())
            return sendDirectMessage();
    }
    return std::nullopt;
}

// Chooses whose relations or profile are asked for, in this priority: the path segment at
// nameIndex, then the screen_name, user_id and id parameters, all resolved through the same user
// lookup, and the viewer when none is given; for example "users/show/bob" with id=7 uses bob.
std::int64_t PeopleEndpoints::subjectFrom(const std::vector<std::string> &seg, std::size_t nameIndex) const
{
    const auto &c = m_context;
    if (seg.size() > nameIndex)
        return c.user(seg[nameIndex]).id;
    if (auto name = c.param("screen_name"))
        return c.user(*name).id;
    if (auto id = c.param("user_id"))
        return c.user(*id).id;
    if (auto id = c.param("id"))
        return c.user(*id).id;
    return c.requireViewer().id;
}

// Without "cursor" the first hundred as a plain array; with one, the
// cursored object (or the XML listing) of that page.
SandboxResponse PeopleEndpoints::relations(
    const std::vector<std::string> &seg, bool followers, const std::string &format)
{
    const auto &c = m_context;
    const std::int64_t subject = subjectFrom(seg, 2);
    const auto cursorText = c.param("cursor");
    // Without a cursor parameter, -1 goes to the store; a cursor that is not a valid id is handed
    // to parseId to refuse.
    const std::int64_t cursor = cursorText ? RequestContext::parseId(*cursorText, "cursor") : -1;
    // The writer's flag is the inverse of lite=true; any other value, or none, counts as not lite.
    const bool lite = c.param("lite").value_or("") == "true";
    const auto page
        = followers ? c.store().followers(subject, cursor, kPageSize) : c.store().friends(subject, cursor, kPageSize);
    std::vector<UserRow> users;
    // Ids whose user row is not found are dropped, so a page can hold fewer users than ids.
    for (std::int64_t id : page.ids) {
        if (auto user = c.store().userById(id))
            users.push_back(std::move(*user));
    }
    ReplyWriter writer = c.writer();
    if (format == "xml")
        return RequestContext::reply(
            writer.friendsXml(users, page.nextCursor, page.previousCursor), "application/xml; charset=utf-8");
    if (!cursorText)
        return RequestContext::reply(writer.users(users, !lite));
    return RequestContext::reply(writer.cursoredUsers(users, page.nextCursor, page.previousCursor, !lite));
}

SandboxResponse PeopleEndpoints::showUser(const std::vector<std::string> &seg)
{
    const auto &c = m_context;
    // A bare "users/show" with no name in the path or parameters is a 404, not the viewer's own
    // profile that subjectFrom would fall back to.
    if (seg.size() == 2 && !c.param("screen_name") && !c.param("user_id") && !c.param("id"))
        throw ApiFailure(404, "Not found");
    const auto user = c.store().userById(subjectFrom(seg, 2));
    if (!user)
        throw ApiFailure(404, "Not found");
    return RequestContext::reply(c.writer().user(*user));
}

SandboxResponse PeopleEndpoints::friendshipExists(const std::string &format)
{
    const auto &c = m_context;
    const auto a = c.param("user_a");
    const auto b = c.param("user_b");
    if (!a || !b)
        throw ApiFailure(400, "Two user ids or screen_names must be supplied.");
    // Tests one direction only: whether user_a follows user_b.
    const bool follows = c.store().isFollowing(c.user(*a).id, c.user(*b).id);
    if (format == "xml")
        return RequestContext::reply(ReplyWriter::friendshipXml(follows), "application/xml; charset=utf-8");
    return RequestContext::reply(follows ? "true" : "false");
}

SandboxResponse PeopleEndpoints::changeFriendship(const std::string &name, bool follow)
{
    const auto &c = m_context;
    const UserRow &viewer = c.requireViewer();
    const UserRow target = c.user(name);
    // The self test comes before the block test, so following yourself always reports that reason.
    if (target.id == viewer.id)
        throw ApiFailure(403, "You can't follow yourself.");
    if (follow) {
        // Only a block by the target stops the follow; a block the viewer placed on the target is
        // not checked here.
        if (c.store().isBlocking(target.id, viewer.id))
            throw ApiFailure(403, "Could not follow user: you have been blocked.");
        // A false return from follow is reported as the user already being on the list.
        if (!c.store().follow(viewer.id, target.id))
            throw ApiFailure(403, "Could not follow user: " + target.screenName + " is already on your list.");
    } else if (!c.store().unfollow(viewer.id, target.id)) {
        throw ApiFailure(403, "You are not friends with the specified user.");
    }
    // Read back after the change so the reply shows the stored row; the earlier copy is used if
    // the row is not found.
    const auto fresh = c.store().userById(target.id);
    return RequestContext::reply(c.writer().user(fresh.value_or(target)));
}

SandboxResponse PeopleEndpoints::changeBlock(const std::string &name, bool block)
{
    const auto &c = m_context;
    const UserRow &viewer = c.requireViewer();
    const UserRow target = c.user(name);
    if (target.id == viewer.id)
        throw ApiFailure(403, "You can't block yourself.");
    if (block) {
        // A block ends the relation both ways.
        c.store().block(viewer.id, target.id);
        // Both unfollows run whatever they return, so blocking someone with no relation still
        // succeeds.
        c.store().unfollow(viewer.id, target.id);
        c.store().unfollow(target.id, viewer.id);
    } else {
        // Follows stay as they are after an unblock, and unblock's result is not checked, so
        // removing an absent block gets the same reply.
        c.store().unblock(viewer.id, target.id);
    }
    const auto fresh = c.store().userById(target.id);
    return RequestContext::reply(c.writer().user(fresh.value_or(target)));
}

SandboxResponse PeopleEndpoints::updateProfile()
{
    const auto &c = m_context;
    // Works on a copy of the viewer; a parameter for which textParam yields no value leaves its
    // field as it was.
    UserRow user = c.requireViewer();
    if (auto name = c.textParam("name", 20))
        user.name = *name;
    if (auto url = c.textParam("url", 100))
        user.url = *url;
    if (auto location = c.textParam("location", 30))
        user.location = *location;
    if (auto description = c.textParam("description", 160))
        user.description = *description;
    c.store().updateUser(user);
    const auto fresh = c.store().userById(user.id);
    return RequestContext::reply(c.writer().user(fresh.value_or(user)));
}

// A multipart form with exactly one part "image" holding a picture; the
// picture is stored as sent and served from then on at the user's picture
// address.
SandboxResponse PeopleEndpoints::updateProfileImage(const std::string &format)
{
    const auto &c = m_context;
    const UserRow &viewer = c.requireViewer();
    // Points into the request's own parts, so it stays valid while the request does.
    const FormPart *image = nullptr;
    for (const FormPart &part : c.request().parts) {
        if (part.name != "image")
            continue;
        // A second "image" part is refused even if the first was empty.
        if (image)
            throw ApiFailure(400, "Only one image may be sent.");
        image = &part;
    }
    if (!image || image->content.empty())
        throw ApiFailure(400, "Image is missing.");
    // The size is checked before decoding, so an upload over 700 KiB gets 413 without being
    // parsed.
    if (image->content.size() > kMaxPictureBytes)
        throw ApiFailure(413, "Image is too large.");
    // Decoded only to prove the bytes are a picture; fromRawData wraps the bytes without copying,
    // which holds because the content outlives the image.
    const QImage picture = QImage::fromData(
        QByteArray::fromRawData(image->content.data(), static_cast<qsizetype>(image->content.size())));
    if (picture.isNull())
        throw ApiFailure(400, "Image is not a picture.");
    // The bytes as sent are stored, not the decoded image.
    c.store().setPicture(viewer.id, image->content);
    const auto fresh = c.store().userById(viewer.id).value_or(viewer);
    if (format == "xml")
        return RequestContext::reply(c.writer().userXml(fresh), "application/xml; charset=utf-8");
    return RequestContext::reply(c.writer().user(fresh));
}

SandboxResponse PeopleEndpoints::directMessages(bool sent)
{
    const auto &c = m_context;
    const UserRow &viewer = c.requireViewer();
    const auto rows = c.store().messages(sent, viewer.id, c.page());
    return RequestContext::reply(c.writer().messages(rows));
}

SandboxResponse PeopleEndpoints::sendDirectMessage()
{
    const auto &c = m_context;
    const UserRow &viewer = c.requireViewer();
    const auto text = c.textParam("text", 140);
    // The "user" parameter wins over screen_name when both are given.
    const auto to = c.param("user") ? c.param("user") : c.param("screen_name");
    // Text is checked before the recipient, so a request missing both reports the missing text.
    if (!text || text->empty())
        throw ApiFailure(400, "Text is missing.");
    if (!to)
        throw ApiFailure(400, "Recipient is missing.");
    const UserRow recipient = c.user(*to);
    // The recipient must follow the sender, not the other way round.
    if (!c.store().isFollowing(recipient.id, viewer.id))
        throw ApiFailure(403, "You cannot send messages to users who are not following you.");
    MessageRow message;
    message.senderId = viewer.id;
    message.recipientId = recipient.id;
    message.text = *text;
    message.createdAt = c.now();
    // The id the store assigns is set on the row so the reply carries it.
    message.id = c.store().insertMessage(message);
    return RequestContext::reply(c.writer().message(message));
}
