/*
 * Turns store rows into the service's reply bodies. JSON replies are built through a fresh
 * JsonWriter and the private writeStatus, writeUser and writeGeo, which call each other one level
 * deep: a top-level status writes its author without a status, and a user writes its latest status
 * in nested form, so the recursion stops there. XML replies are built by string concatenation
 * through writeUserXml. Authors are looked up once per writer and cached in m_authors, and flags
 * that depend on the viewer query the store only when m_viewerId is not 0. Status texts and
 * sources pass through statusText before escaping, so helper-host marks are replaced first.
 */
#include "ReplyWriter.h"

#include "HelperHosts.h"

#include "MarkupEscape.h"

#include "JsonWriter.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Indexed by tm_wday (0 is Sunday) and tm_mon (0 is January); both date forms use these English
// abbreviations.
const char *const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Splits seconds since the epoch into UTC calendar fields with gmtime_r, which writes into the
// caller's struct rather than a shared one; parts starts zeroed.
std::tm utc(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    return parts;
}

} // namespace

ReplyWriter::ReplyWriter(SandboxStore &store, std::string pictureBase, std::int64_t viewerId, ServiceFlavour flavour)
    : m_store(store)
    , m_pictureBase(std::move(pictureBase))
    , m_viewerId(viewerId)
    , m_flavour(flavour)
{
}

// Returns the text unchanged when no hosts are set or no mark appears, which avoids a copy.
// Otherwise it copies the text piece by piece: everything before each "{base:", then the host's
// base for the role up to the next "}", then it carries on after that brace. For "see
// {base:media}/a", where media's base is B, the result is "see B/a".
std::string ReplyWriter::statusText(const std::string &text) const
{
    if (!m_helperHosts || text.find("{base:") == std::string::npos)
        return text;
    std::string out;
    std::size_t from = 0;
    while (true) {
        const auto mark = text.find("{base:", from);
        // A mark with no closing brace ends the scan, and the rest of the text, mark included, is
        // copied as is.
        const auto end = mark == std::string::npos ? std::string::npos : text.find('}', mark);
        if (end == std::string::npos) {
            out += text.substr(from);
            return out;
        }
        // 6 is the length of "{base:", so the role is the text between it and the closing brace.
        const std::string base = m_helperHosts->base(text.substr(mark + 6, end - mark - 6));
        out += text.substr(from, mark - from);
        // An unknown role keeps its mark.
        out += base.empty() ? text.substr(mark, end + 1 - mark) : base;
        from = end + 1;
    }
}

std::string ReplyWriter::serviceDate(std::int64_t seconds)
{
    const std::tm t = utc(seconds);
    char buffer[64];
    // The modulo keeps each table index in range. tm_year counts from 1900, so adding 1900 gives
    // the full four-digit year.
    std::snprintf(buffer, sizeof buffer, "%s %s %02d %02d:%02d:%02d +0000 %04d", kDays[t.tm_wday % 7],
        kMonths[t.tm_mon % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return buffer;
}

std::string ReplyWriter::searchDate(std::int64_t seconds)
{
    const std::tm t = utc(seconds);
    char buffer[64];
    // Uses the same fields as serviceDate, reordered as day, comma, day of month, month, year,
    // time, with the offset last.
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[t.tm_wday % 7], t.tm_mday,
        kMonths[t.tm_mon % 12], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

std::string ReplyWriter::entities(const std::string &text)
{
    return escapeMarkup(text, MarkupEscape::Text);
}

std::string ReplyWriter::xmlEscape(const std::string &text)
{
    return escapeMarkup(text, MarkupEscape::Xml);
}

std::string ReplyWriter::pictureUrl(const UserRow &user) const
{
    // For a user with id 7 and screen name ann, this gives the base followed by
    // /profile_images/7/ann_normal.png.
    return m_pictureBase + "/profile_images/" + std::to_string(user.id) + "/" + user.screenName + "_normal.png";
}

// Results are cached per writer, so a timeline of many statuses by one author asks the store once.
// An unknown id still gets an entry: a default row with only its id set, so the reply carries that
// id with empty names. The returned reference stays valid after later inserts, because std::map
// does not move its nodes.
const UserRow &ReplyWriter::author(std::int64_t userId)
{
    auto it = m_authors.find(userId);
    if (it == m_authors.end()) {
        UserRow user = m_store.userById(userId).value_or(UserRow{});
        user.id = userId;
        it = m_authors.emplace(userId, std::move(user)).first;
    }
    return it->second;
}

std::optional<bool> ReplyWriter::following(std::int64_t userId)
{
    // With no viewer the store is not asked and the result is nullopt, which is kept apart from a
    // real false.
    if (m_viewerId == 0)
        return std::nullopt;
    return m_store.isFollowing(m_viewerId, userId);
}

void ReplyWriter::writeGeo(JsonWriter &json, const StatusRow &status)
{
    json.key("geo");
    if (!status.geo) {
        json.null();
        return;
    }
    // Coordinates go latitude first, then longitude, each with 8 decimals.
    json.beginObject().field("type", "Point").key("coordinates").beginArray();
    json.decimal(status.geo->latitude, 8).decimal(status.geo->longitude, 8);
    json.endArray().endObject();
}

// A status as the timelines carry it: its own fields, the author, then the
// located point, then "id". Nested in a user it has no author and ends with
// "geo", so that an event-driven reader closes it cleanly.
void ReplyWriter::writeStatus(JsonWriter &json, const StatusRow &status, bool nested)
{
    json.beginObject();
    json.field("created_at", serviceDate(status.createdAt));
    json.field("text", entities(statusText(status.text)));
    json.field("source", statusText(status.source));
    json.flag("truncated", false);
    json.optional("in_reply_to_status_id", status.inReplyToStatusId);
    json.optional("in_reply_to_user_id", status.inReplyToUserId);
    // The && skips the store lookup when nobody is signed in.
    json.flag("favorited", m_viewerId != 0 && m_store.isFavorite(m_viewerId, status.id));
    json.optional("in_reply_to_screen_name", status.inReplyToScreenName);
    // The nested form writes no user, so writeUser's latest-status call cannot recurse into
    // another user.
    if (nested) {
        json.field("id", status.id);
        writeGeo(json, status);
    } else {
        json.key("user");
        // withStatus is false here: the author's own latest status would otherwise be repeated
        // inside a status.
        writeUser(json, author(status.userId), false);
        writeGeo(json, status);
        json.nullField("place").nullField("contributors");
        json.field("id", status.id);
    }
    json.endObject();
}

void ReplyWriter::writeUser(JsonWriter &json, const UserRow &user, bool withStatus)
{
    json.beginObject();
    json.field("id", user.id);
    json.field("name", user.name);
    json.field("screen_name", user.screenName);
    json.field("location", user.location);
    json.field("description", user.description);
    json.field("profile_image_url", pictureUrl(user));
    if (user.url.empty())
        json.nullField("url");
    else
        json.field("url", user.url);
    json.flag("protected", user.isProtected);
    json.field("followers_count", user.followersCount);
    // The profile colours are fixed for every user rather than read from the row.
    json.field("profile_background_color", "9ae4e8");
    json.field("profile_text_color", "000000");
    json.field("profile_link_color", "0000ff");
    json.field("friends_count", user.friendsCount);
    json.field("created_at", serviceDate(user.createdAt));
    json.field("favourites_count", user.favouritesCount);
    json.field("utc_offset", user.utcOffset);
    json.field("time_zone", user.timeZone);
    json.flag("geo_enabled", user.geoEnabled);
    json.flag("verified", false);
    json.field("statuses_count", user.statusesCount);
    json.optional("following", following(user.id));
    // notifications has no stored value: with no viewer it is nullopt, and for any viewer it is
    // false.
    json.optional("notifications", m_viewerId == 0 ? std::optional<bool>() : std::optional<bool>(false));
    if (withStatus) {
        // The "status" key is written only when the user has at least one status; otherwise the
        // key is omitted entirely.
        if (auto latest = m_store.latestStatus(user.id)) {
            json.key("status");
            writeStatus(json, *latest, true);
        }
    }
    json.endObject();
}

std::string ReplyWriter::status(const StatusRow &status)
{
    JsonWriter json;
    writeStatus(json, status, false);
    return json.take();
}

std::string ReplyWriter::statuses(const std::vector<StatusRow> &statuses)
{
    // One writer serves the whole array, and an empty vector gives an empty array.
    JsonWriter json;
    json.beginArray();
    for (const auto &s : statuses)
        writeStatus(json, s, false);
    json.endArray();
    return json.take();
}

std::string ReplyWriter::user(const UserRow &user, bool withStatus)
{
    JsonWriter json;
    writeUser(json, user, withStatus);
    return json.take();
}

std::string ReplyWriter::users(const std::vector<UserRow> &users, bool withStatus)
{
    JsonWriter json;
    json.beginArray();
    for (const auto &u : users)
        writeUser(json, u, withStatus);
    json.endArray();
    return json.take();
}

std::string ReplyWriter::cursoredUsers(
    const std::vector<UserRow> &users, std::int64_t next, std::int64_t previous, bool withStatus)
{
    JsonWriter json;
    json.beginObject().key("users").beginArray();
    for (const auto &u : users)
        writeUser(json, u, withStatus);
    json.endArray();
    // Cursors appear both as numbers and as decimal text: next 1300 gives next_cursor 1300 and
    // next_cursor_str "1300".
    json.field("next_cursor", next).field("previous_cursor", previous);
    json.field("next_cursor_str", std::to_string(next)).field("previous_cursor_str", std::to_string(previous));
    json.endObject();
    return json.take();
}

std::string ReplyWriter::message(const MessageRow &m)
{
    JsonWriter json;
    // These are copies of the cached rows. A missing sender or recipient yields empty screen names
    // rather than a failure.
    const UserRow sender = author(m.senderId);
    const UserRow recipient = author(m.recipientId);
    json.beginObject();
    json.field("id", m.id);
    json.field("sender_id", m.senderId);
    json.field("text", entities(m.text));
    json.field("recipient_id", m.recipientId);
    json.field("created_at", serviceDate(m.createdAt));
    json.field("sender_screen_name", sender.screenName);
    json.field("recipient_screen_name", recipient.screenName);
    json.key("sender");
    writeUser(json, sender, false);
    json.key("recipient");
    writeUser(json, recipient, false);
    json.endObject();
    return json.take();
}

namespace {

// "[a,b,...]": each item written by write.
template<typename Item, typename Write>
std::string jsonArray(const std::vector<Item> &items, Write write)
{
    // Joins documents that are already finished, so each item is written by its own writer. An
    // empty vector gives "[]" and two items give "[a,b]".
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ',';
        out += write(items[i]);
    }
    out += ']';
    return out;
}

} // namespace

std::string ReplyWriter::messages(const std::vector<MessageRow> &messages)
{
    // Each message is a complete JSON object from message(), joined by jsonArray.
    return jsonArray(messages, [this](const MessageRow &m) { return message(m); });
}

std::string ReplyWriter::list(const ListRow &l)
{
    const UserRow owner = author(l.ownerId);
    JsonWriter json;
    json.beginObject();
    // The GNU social form puts the id as text in both id and id_str and writes the owner last. The
    // other form writes the owner in the middle and the numeric id last.
    if (m_flavour == ServiceFlavour::GnuSocial) {
        const std::string id = std::to_string(l.id);
        json.field("id", id).field("id_str", id);
        json.field("name", l.name);
        // full_name and uri both combine the owner's screen name with the slug: owner ann and slug
        // friends give "@ann/friends" and "/ann/friends".
        json.field("full_name", "@" + owner.screenName + "/" + l.slug);
        json.field("slug", l.slug);
        json.field("description", l.description);
        json.field("subscriber_count", l.subscriberCount);
        json.field("member_count", l.memberCount);
        json.field("uri", "/" + owner.screenName + "/" + l.slug);
        // The subscription is checked only for a signed-in viewer.
        json.flag("following", m_viewerId != 0 && m_store.isSubscribed(l.id, m_viewerId));
        json.field("mode", l.mode);
        json.key("user");
        writeUser(json, owner, false);
        json.endObject();
        return json.take();
    }
    json.field("mode", l.mode);
    json.field("description", l.description);
    json.field("uri", "/" + owner.screenName + "/" + l.slug);
    json.field("member_count", l.memberCount);
    json.field("slug", l.slug);
    json.field("full_name", "@" + owner.screenName + "/" + l.slug);
    json.field("subscriber_count", l.subscriberCount);
    json.key("user");
    writeUser(json, owner, false);
    // After the owner, so that a reader that folds the fields before a
    // nested object into it keeps the list's own name apart from the owner's.
    json.field("name", l.name);
    json.flag("following", m_viewerId != 0 && m_store.isSubscribed(l.id, m_viewerId));
    json.field("id", l.id);
    json.endObject();
    return json.take();
}

std::string ReplyWriter::lists(const std::vector<ListRow> &lists)
{
    // The list objects are spliced into a wrapper built by hand. Both cursors are always 0, so the
    // reader receives every list on one page.
    return "{\"lists\":" + jsonArray(lists, [this](const ListRow &l) { return list(l); })
        + ",\"next_cursor\":0,\"previous_cursor\":0}";
}

std::string ReplyWriter::listStatuses(const std::vector<StatusRow> &rows)
{
    // Only GNU social wraps the timeline in an object with cursors. Otherwise the result is the
    // same bare array that statuses() returns.
    if (m_flavour != ServiceFlavour::GnuSocial)
        return statuses(rows);
    return "{\"statuses\":" + statuses(rows) + ",\"next_cursor\":0,\"previous_cursor\":0}";
}

// The search reply: results first, each with the author's screen name and
// free-text location; "geo" is always null there, as a located result with
// a nested coordinate array would end the result early for an
// event-driven reader. Then the outer fields.
std::string ReplyWriter::search(const SearchPage &page)
{
    JsonWriter json;
    json.beginObject().key("results").beginArray();
    // Starts at 0, so an empty page reports max_id 0. Otherwise it ends as the largest result id:
    // ids 5, 9 and 7 give 9.
    std::int64_t maxId = 0;
    for (const auto &s : page.results) {
        // A reference into the author cache, because each result row carries only the user id.
        const UserRow &from = author(s.userId);
        maxId = std::max(maxId, s.id);
        json.beginObject();
        json.field("profile_image_url", pictureUrl(from));
        json.field("created_at", searchDate(s.createdAt));
        json.field("from_user", from.screenName);
        json.optional("to_user_id", s.inReplyToUserId);
        // The text is entity-escaped as in a timeline status, while the source goes through
        // xmlEscape.
        json.field("text", entities(statusText(s.text)));
        json.field("id", s.id);
        json.field("from_user_id", s.userId);
        json.optional("to_user", s.inReplyToScreenName);
        json.nullField("geo");
        json.field("iso_language_code", "en");
        json.field("source", xmlEscape(statusText(s.source)));
        json.field("location", from.location);
        json.endObject();
    }
    json.endArray();
    json.field("max_id", maxId);
    json.field("since_id", page.sinceId);
    // The refresh link asks for results newer than the largest id on this page; the query is
    // appended as given.
    json.field("refresh_url", "?since_id=" + std::to_string(maxId) + "&q=" + page.query);
    // next_page appears only when the page says more results exist. It points at page + 1 and
    // carries this page's max_id and per-page count.
    if (page.hasMore)
        json.field("next_page",
            "?page=" + std::to_string(page.page + 1) + "&max_id=" + std::to_string(maxId)
                + "&rpp=" + std::to_string(page.perPage) + "&q=" + page.query);
    json.field("results_per_page", page.perPage);
    json.field("page", page.page);
    // A fixed timing written with three decimals; no time is measured.
    json.key("completed_in").decimal(0.012, 3);
    json.field("query", page.query);
    json.endObject();
    return json.take();
}

std::string ReplyWriter::trends(const std::vector<std::string> &tags, std::int64_t asOf)
{
    // The key of the single trends group is the UTC time as YYYY-MM-DD HH:MM:SS. tm_mon is
    // zero-based, hence the + 1.
    const std::tm t = utc(asOf);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
        t.tm_hour, t.tm_min, t.tm_sec);
    JsonWriter json;
    json.beginObject().key("trends").beginObject().key(stamp).beginArray();
    for (const auto &tag : tags)
        json.beginObject().field("name", tag).field("query", tag).endObject();
    json.endArray().endObject();
    // as_of repeats the same time as raw seconds.
    json.field("as_of", asOf);
    json.endObject();
    return json.take();
}

void ReplyWriter::writeUserXml(std::string &out, const UserRow &user)
{
    // Writes one element per line with its value escaped, so every field, numbers included, passes
    // through xmlEscape.
    auto element = [&out](const char *name, const std::string &value) {
        out += '<';
        out += name;
        out += '>';
        out += xmlEscape(value);
        out += "</";
        out += name;
        out += ">\n";
    };
    out += "<user>\n";
    element("id", std::to_string(user.id));
    element("name", user.name);
    element("screen_name", user.screenName);
    element("location", user.location);
    element("description", user.description);
    element("profile_image_url", pictureUrl(user));
    element("url", user.url);
    element("protected", user.isProtected ? "true" : "false");
    element("followers_count", std::to_string(user.followersCount));
    element("friends_count", std::to_string(user.friendsCount));
    element("created_at", serviceDate(user.createdAt));
    element("statuses_count", std::to_string(user.statusesCount));
    const auto follows = following(user.id);
    // The element is empty when there is no viewer, and true or false otherwise.
    element("following", follows ? (*follows ? "true" : "false") : "");
    // Unlike the JSON form, there is no withStatus switch here: the latest status is always
    // included when one exists.
    if (auto latest = m_store.latestStatus(user.id)) {
        out += "<status>\n";
        element("created_at", serviceDate(latest->createdAt));
        element("id", std::to_string(latest->id));
        // The text goes through statusText and then only the xmlEscape inside element, not through
        // entities as in the JSON form.
        element("text", statusText(latest->text));
        element("source", statusText(latest->source));
        element("in_reply_to_status_id",
            latest->inReplyToStatusId ? std::to_string(*latest->inReplyToStatusId) : std::string());
        element("in_reply_to_screen_name", latest->inReplyToScreenName.value_or(std::string()));
        out += "</status>\n";
    }
    out += "</user>\n";
}

std::string ReplyWriter::userXml(const UserRow &user)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    writeUserXml(out, user);
    return out;
}

std::string ReplyWriter::friendsXml(const std::vector<UserRow> &users, std::int64_t next, std::int64_t previous)
{
    // The users sit inside users_list, with the two cursors after the array.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<users_list>\n<users type=\"array\">\n";
    for (const auto &u : users)
        writeUserXml(out, u);
    out += "</users>\n<next_cursor>" + std::to_string(next) + "</next_cursor>\n<previous_cursor>"
        + std::to_string(previous) + "</previous_cursor>\n</users_list>\n";
    return out;
}

std::string ReplyWriter::friendshipXml(bool friends)
{
    // A document holding a single boolean element after the XML declaration.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<friends>") + (friends ? "true" : "false")
        + "</friends>\n";
}

std::string ReplyWriter::errorJson(const std::string &request, const std::string &message)
{
    JsonWriter json;
    // Static, so it needs no store, viewer or writer instance.
    json.beginObject().field("request", request).field("error", message).endObject();
    return json.take();
}

std::string ReplyWriter::errorXml(const std::string &request, const std::string &message)
{
    // Both values are escaped before they go between the tags.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hash>\n<request>" + xmlEscape(request) + "</request>\n<error>"
        + xmlEscape(message) + "</error>\n</hash>\n";
}
