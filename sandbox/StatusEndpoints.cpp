/*
 * Serves the status and favorites endpoints of the API. route picks a handler from the path
 * segments and the method; a status id comes from the third segment or else from the "id"
 * parameter. Reads of home timelines, mentions and writes all require a signed-in viewer. Every
 * reply is the writer's rendering of status rows.
 */
#include "StatusEndpoints.h"

#include "ApiFailure.h"
#include "RequestContext.h"

#include <cmath>
#include <cstdlib>

namespace {

double coordinate(const std::string &text, double limit, const char *what)
{
    // Throws 400 with a message naming the field, for example "Invalid lat." for "91" when the
    // limit is 90, and also for empty, overlong, trailing-junk or non-finite text.
    if (text.empty() || text.size() > 32)
        throw ApiFailure(400, std::string("Invalid ") + what + ".");
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || std::fabs(value) > limit)
        throw ApiFailure(400, std::string("Invalid ") + what + ".");
    return value;
}

} // namespace

StatusEndpoints::StatusEndpoints(RequestContext &context)
    : m_context(context)
{
}

std::optional<SandboxResponse> StatusEndpoints::route(const std::vector<std::string> &seg)
{
    using Timeline = SandboxStore::Timeline;
    const auto &c = m_context;
    if (seg.empty())
        return std::nullopt;
    // Favorites are matched before the "statuses" checks, for any number of segments.
    if (seg[0] == "favorites")
        return favorites(seg);
    if (seg[0] != "statuses" || seg.size() < 2)
        return std::nullopt;
    const std::string &name = seg[1];
    // Timelines need exactly two segments and GET; home and mentions pass the viewer's id, and the
    // public timeline passes 0.
    if (seg.size() == 2 && c.isGet()) {
        if (name == "public_timeline")
            return timeline(int(Timeline::Public), 0);
        if (name == "friends_timeline" || name == "home_timeline")
            return timeline(int(Timeline::Home), c.requireViewer().id);
        if (name == "mentions" || name == "replies")
            return timeline(int(Timeline::Mentions), c.requireViewer().id);
    }
    if (name == "user_timeline" && c.isGet() && seg.size() <= 3)
        return userTimeline(seg);
    if (name == "show" && c.isGet()) {
        if (seg.size() == 3)
            return show(seg[2]);
        if (seg.size() == 2)
            return show(c.param("id").value_or(""));
    }
    if (name == "update" && seg.size() == 2 && c.isPost())
        return update();
    if (name == "destroy" && (c.isPost() || c.isDelete())) {
        if (seg.size() == 3)
            return destroy(seg[2]);
        if (seg.size() == 2)
            return destroy(c.param("id").value_or(""));
    }
    return std::nullopt;
}

SandboxResponse StatusEndpoints::timeline(int kind, std::int64_t subjectId)
{
    const PageQuery page = m_context.page();
    // The kind arrives as an int and is cast back to the store's Timeline; the viewer's id is
    // passed along with the subject.
    const auto rows = m_context.store().timeline(SandboxStore::Timeline(kind), subjectId, m_context.viewerId(), page);
    return RequestContext::reply(m_context.writer().statuses(rows));
}

SandboxResponse StatusEndpoints::userTimeline(const std::vector<std::string> &seg)
{
    const auto &c = m_context;
    std::int64_t subject = 0;
    // The subject comes from the path segment, then screen_name, user_id and id in that order, and
    // falls back to the viewer.
    if (seg.size() == 3)
        subject = c.user(seg[2]).id;
    else if (auto name = c.param("screen_name"))
        subject = c.user(*name).id;
    else if (auto id = c.param("user_id"))
        subject = c.user(*id).id;
    else if (auto id = c.param("id"))
        subject = c.user(*id).id;
    else
        subject = c.requireViewer().id;
    return timeline(int(SandboxStore::Timeline::User), subject);
}

SandboxResponse StatusEndpoints::favorites(const std::vector<std::string> &seg)
{
    const auto &c = m_context;
    if (seg.size() == 3 && (seg[1] == "create" || seg[1] == "destroy") && (c.isPost() || c.isDelete()))
        return markFavorite(seg[2], seg[1] == "create");
    // Any other method or a deeper path is thrown as 404 rather than left unhandled.
    if (!c.isGet() || seg.size() > 2)
        throw ApiFailure(404, "Not found");
    std::int64_t subject = 0;
    if (seg.size() == 2)
        subject = c.user(seg[1]).id;
    else if (auto id = c.param("id"))
        subject = c.user(*id).id;
    else
        subject = c.requireViewer().id;
    // Favorites page by page only, twenty each.
    PageQuery page;
    if (auto p = c.idParam("page")) {
        if (*p < 1 || *p > 100000)
            throw ApiFailure(400, "Invalid page.");
        // Only page is read, and it must be 1 to 100000; count stays at PageQuery's default of 20,
        // and since and max ids are not read.
        page.page = static_cast<int>(*p);
    }
    const auto rows = c.store().timeline(SandboxStore::Timeline::Favorites, subject, c.viewerId(), page);
    return RequestContext::reply(c.writer().statuses(rows));
}

SandboxResponse StatusEndpoints::show(const std::string &id)
{
    const auto status = m_context.store().statusById(RequestContext::parseId(id, "id"));
    if (!status)
        throw ApiFailure(404, "No status found with that ID.");
    return RequestContext::reply(m_context.writer().status(*status));
}

SandboxResponse StatusEndpoints::update()
{
    const auto &c = m_context;
    const UserRow &viewer = c.requireViewer();
    const auto text = c.textParam("status", 140);
    // Text made only of blanks and line breaks counts as missing.
    if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos)
        throw ApiFailure(400, "Status is missing.");
    StatusRow status;
    status.userId = viewer.id;
    status.text = *text;
    status.createdAt = c.now();
    status.source = c.source();
    if (auto reply = c.idParam("in_reply_to_status_id"); reply && *reply > 0) {
        // A reply to an unknown status is posted without reply fields; a missing author leaves
        // only the screen name unset.
        if (auto target = c.store().statusById(*reply)) {
            status.inReplyToStatusId = target->id;
            status.inReplyToUserId = target->userId;
            if (auto author = c.store().userById(target->userId))
                status.inReplyToScreenName = author->screenName;
        }
    }
    const auto lat = c.param("lat");
    const auto lon = c.param("long");
    // Coordinates are used only when both lat and long are given; an invalid one fails the request
    // before anything is stored.
    if (lat && lon)
        status.geo = GeoPoint{coordinate(*lat, 90.0, "lat"), coordinate(*lon, 180.0, "long")};
    // The id is known only after the insert, and the reply carries it.
    status.id = c.store().insertStatus(status);
    return RequestContext::reply(c.writer().status(status));
}

SandboxResponse StatusEndpoints::destroy(const std::string &id)
{
    const auto &c = m_context;
    const UserRow &viewer = c.requireViewer();
    const auto status = c.store().statusById(RequestContext::parseId(id, "id"));
    if (!status)
        throw ApiFailure(404, "No status found with that ID.");
    if (status->userId != viewer.id)
        throw ApiFailure(403, "You may not delete another user's status.");
    // The reply body is written before the delete, while the status still exists in the store.
    const std::string body = c.writer().status(*status);
    c.store().deleteStatus(status->id);
    return RequestContext::reply(body);
}

SandboxResponse StatusEndpoints::markFavorite(const std::string &id, bool favorite)
{
    const auto &c = m_context;
    const UserRow &viewer = c.requireViewer();
    const auto status = c.store().statusById(RequestContext::parseId(id, "id"));
    if (!status)
        throw ApiFailure(404, "No status found with that ID.");
    // The store's result is not checked, so favoriting twice or removing a missing favorite still
    // answers with the status.
    if (favorite)
        c.store().addFavorite(viewer.id, status->id);
    else
        c.store().removeFavorite(viewer.id, status->id);
    return RequestContext::reply(c.writer().status(*status));
}
