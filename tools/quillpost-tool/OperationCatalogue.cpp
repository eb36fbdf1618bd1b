/*
 * Holds one table that maps each operation name to the parameter names it accepts and to a lambda.
 * The lambda turns string values into the typed arguments of one ServiceClient method and returns
 * that call's request identifier. The helpers in the anonymous namespace set the defaults: a
 * missing or malformed number becomes 0, a flag is false unless given as 1, true or yes, and a
 * missing text becomes a null QString. The table is a function-local static built on first use,
 * and both find and describe walk it.
 */
#include "OperationCatalogue.h"

#include "ServiceClient.h"

namespace {

using Values = OperationCatalogue::Values;

// An absent key gives a null QString. A key that is present with a null value becomes an empty,
// non-null string, so the client can tell "given but empty" from "not given".
QString text(const Values &v, const char *name)
{
    const auto it = v.find(QString::fromLatin1(name));
    return it == v.end() ? QString() : (it->isNull() ? QStringLiteral("") : *it);
}

// QString::toLongLong gives 0 both for a missing key and for text that is not a number or
// overflows. So "id=abc" quietly becomes id 0.
qint64 int64(const Values &v, const char *name)
{
    return v.value(QString::fromLatin1(name)).toLongLong();
}

// Same rule at int width: "page=3000000000" is out of range and becomes 0.
int int32(const Values &v, const char *name)
{
    return v.value(QString::fromLatin1(name)).toInt();
}

// A missing or unparsable value becomes 0.0, so sendUpdate without lat and long passes 0.0 for
// both.
double real(const Values &v, const char *name)
{
    return v.value(QString::fromLatin1(name)).toDouble();
}

// The match ignores case, so "True" and "YES" count. Anything else is false, including "on", "0"
// and a missing value.
bool flag(const Values &v, const char *name)
{
    const QString value = v.value(QString::fromLatin1(name)).toLower();
    return value == QLatin1String("1") || value == QLatin1String("true") || value == QLatin1String("yes");
}

// The paging parameters shared by the timeline and direct-message calls.
const QStringList kTimeline = {"since_id", "max_id", "page", "count"};

} // namespace

const QList<OperationCatalogue::Operation> &OperationCatalogue::operations()
{
    // The table order decides both the order of the usage lines and which entry find returns first
    // for a name. No parameter is required; an omitted one simply takes its default.
    static const QList<Operation> list = {
        {"getPublicTimeline", {}, [](ServiceClient &c, const Values &) { return c.getPublicTimeline(); }},
        {"getFollowedTimelineSinceID", kTimeline,
            [](ServiceClient &c, const Values &v) {
                return c.getFollowedTimelineSinceID(
                    int64(v, "since_id"), int64(v, "max_id"), int32(v, "page"), int32(v, "count"));
            }},
        {"getRepliesSinceID", kTimeline,
            [](ServiceClient &c, const Values &v) {
                return c.getRepliesSinceID(
                    int64(v, "since_id"), int64(v, "max_id"), int32(v, "page"), int32(v, "count"));
            }},
        {"getUserTimelineFor", QStringList{"user"} + kTimeline,
            [](ServiceClient &c, const Values &v) {
                return c.getUserTimelineFor(
                    text(v, "user"), int64(v, "since_id"), int64(v, "max_id"), int32(v, "page"), int32(v, "count"));
            }},
        {"getFavoriteUpdatesFor", {"user", "page"},
            [](ServiceClient &c, const Values &v) {
                return c.getFavoriteUpdatesFor(text(v, "user"), int32(v, "page"));
            }},
        {"getUpdate", {"id"}, [](ServiceClient &c, const Values &v) { return c.getUpdate(int64(v, "id")); }},
        {"sendUpdate", {"text", "in_reply_to", "lat", "long"},
            [](ServiceClient &c, const Values &v) {
                return c.sendUpdate(text(v, "text"), int64(v, "in_reply_to"), real(v, "lat"), real(v, "long"));
            }},
        {"deleteUpdate", {"id"}, [](ServiceClient &c, const Values &v) { return c.deleteUpdate(int64(v, "id")); }},
        {"markUpdate", {"id", "favorite"},
            [](ServiceClient &c, const Values &v) { return c.markUpdate(int64(v, "id"), flag(v, "favorite")); }},
        {"getDirectMessagesSinceID", kTimeline,
            [](ServiceClient &c, const Values &v) {
                return c.getDirectMessagesSinceID(
                    int64(v, "since_id"), int64(v, "max_id"), int32(v, "page"), int32(v, "count"));
            }},
        {"getSentDirectMessagesSinceID", kTimeline,
            [](ServiceClient &c, const Values &v) {
                return c.getSentDirectMessagesSinceID(
                    int64(v, "since_id"), int64(v, "max_id"), int32(v, "page"), int32(v, "count"));
            }},
        {"sendDirectMessage", {"text", "recipient"},
            [](ServiceClient &c, const Values &v) {
                return c.sendDirectMessage(text(v, "text"), text(v, "recipient"));
            }},
        {"getUserInformationFor", {"user"},
            [](ServiceClient &c, const Values &v) { return c.getUserInformationFor(text(v, "user")); }},
        {"getRecentlyUpdatedFriendsFor", {"user", "cursor"},
            [](ServiceClient &c, const Values &v) {
                // Unlike the other texts, a missing cursor becomes the literal string "NULL",
                // while "cursor=" passes an empty string.
                const QString cursor = v.contains("cursor") ? v.value("cursor") : QStringLiteral("NULL");
                return c.getRecentlyUpdatedFriendsFor(text(v, "user"), cursor);
            }},
        {"getFollowersIncludingCurrentStatus", {"include_status", "user", "cursor"},
            [](ServiceClient &c, const Values &v) {
                const QString cursor = v.contains("cursor") ? v.value("cursor") : QStringLiteral("NULL");
                return c.getFollowersIncludingCurrentStatus(flag(v, "include_status"), text(v, "user"), cursor);
            }},
        {"enableUpdatesFor", {"user"},
            [](ServiceClient &c, const Values &v) { return c.enableUpdatesFor(text(v, "user")); }},
        {"disableUpdatesFor", {"user"},
            [](ServiceClient &c, const Values &v) { return c.disableUpdatesFor(text(v, "user")); }},
        {"block", {"user"}, [](ServiceClient &c, const Values &v) { return c.block(text(v, "user")); }},
        {"unblock", {"user"}, [](ServiceClient &c, const Values &v) { return c.unblock(text(v, "user")); }},
        {"updateProfile", {"value", "field"},
            [](ServiceClient &c, const Values &v) { return c.updateProfile(text(v, "value"), text(v, "field")); }},
        {"getListsOf", {"owner"}, [](ServiceClient &c, const Values &v) { return c.getListsOf(text(v, "owner")); }},
        {"getSubscriptionListsOf", {"user"},
            [](ServiceClient &c, const Values &v) { return c.getSubscriptionListsOf(text(v, "user")); }},
        {"showListID", {"list_id", "owner", "since_id", "page", "count"},
            [](ServiceClient &c, const Values &v) {
                return c.showListID(
                    int64(v, "list_id"), text(v, "owner"), int64(v, "since_id"), int32(v, "page"), int32(v, "count"));
            }},
        {"createList", {"name", "mode", "description"},
            [](ServiceClient &c, const Values &v) {
                return c.createList(text(v, "name"), text(v, "mode"), text(v, "description"));
            }},
        {"deleteListOf", {"owner", "list_id"},
            [](ServiceClient &c, const Values &v) { return c.deleteListOf(text(v, "owner"), int64(v, "list_id")); }},
        {"addUser", {"user_id", "list", "owner"},
            [](ServiceClient &c, const Values &v) {
                return c.addUser(int64(v, "user_id"), text(v, "list"), text(v, "owner"));
            }},
        {"subscribeTheList", {"list_id", "owner"},
            [](ServiceClient &c, const Values &v) {
                return c.subscribeTheList(int64(v, "list_id"), text(v, "owner"));
            }},
        {"unsubscribeListOf", {"owner", "list_id"},
            [](ServiceClient &c, const Values &v) {
                return c.unsubscribeListOf(text(v, "owner"), int64(v, "list_id"));
            }},
        {"getSearchResultsForQuery", {"query", "since_id", "page", "count", "geocode"},
            [](ServiceClient &c, const Values &v) {
                return c.getSearchResultsForQuery(
                    text(v, "query"), int64(v, "since_id"), int32(v, "page"), int32(v, "count"), text(v, "geocode"));
            }},
        {"getCurrentTrends", {}, [](ServiceClient &c, const Values &) { return c.getCurrentTrends(); }},
    };
    return list;
}

// A linear scan that returns a copy of the first entry whose name matches exactly, including its
// std::function. Matching is case-sensitive.
std::optional<OperationCatalogue::Operation> OperationCatalogue::find(const QString &name)
{
    for (const Operation &operation : operations()) {
        if (operation.name == name)
            return operation;
    }
    return std::nullopt;
}

// Each line is the name followed by " param=" for each parameter. For example, getUpdate gives
// "getUpdate id=", and getPublicTimeline gives its bare name.
QStringList OperationCatalogue::describe()
{
    QStringList lines;
    for (const Operation &operation : operations()) {
        QString line = operation.name;
        for (const QString &parameter : operation.parameters)
            line += QLatin1Char(' ') + parameter + QLatin1Char('=');
        lines.append(line);
    }
    return lines;
}
