#pragma once

#include "SandboxStore.h"
#include "SandboxTypes.h"
#include "ServiceFlavour.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class HelperHosts;
class JsonWriter;

// Writes the service's reply bodies: JSON in the field order the original
// service used (a status's "id" after its nested "user", a user's latest
// "status" last), dates in its two text forms, texts with "<", ">" and "&"
// as entities, and the two XML listings. Flags that depend on who asks
// ("following", "favorited") are computed for the viewer (0: nobody).
// As GNU social, a list starts with its id (as text) and ends with its owner,
// and list reads and list timelines come wrapped in an object.
class ReplyWriter
{
public:
    ReplyWriter(SandboxStore &store, std::string pictureBase, std::int64_t viewerId,
        ServiceFlavour flavour = ServiceFlavour::Twitter);

    // Status texts and sources may name a helper host as "{base:ROLE}" (the seed does, so
    // that a database outlives the ports it was made with); the writer puts
    // the host's current base address there. Without hosts the marks stay.
    void setHelperHosts(const HelperHosts *hosts) { m_helperHosts = hosts; }
    std::string statusText(const std::string &text) const;
    static std::string baseMark(const std::string &role) { return "{base:" + role + "}"; }

    std::string status(const StatusRow &status);
    std::string statuses(const std::vector<StatusRow> &statuses);
    std::string user(const UserRow &user, bool withStatus = true);
    std::string users(const std::vector<UserRow> &users, bool withStatus = true);
    std::string cursoredUsers(
        const std::vector<UserRow> &users, std::int64_t next, std::int64_t previous, bool withStatus = true);
    std::string message(const MessageRow &message);
    std::string messages(const std::vector<MessageRow> &messages);
    std::string list(const ListRow &list);
    std::string lists(const std::vector<ListRow> &lists);
    // The statuses of a list.
    std::string listStatuses(const std::vector<StatusRow> &statuses);

    struct SearchPage
    {
        std::vector<StatusRow> results;
        std::string query;
        std::int64_t sinceId = 0;
        int page = 1;
        int perPage = 15;
        bool hasMore = false;
    };
    std::string search(const SearchPage &page);
    std::string trends(const std::vector<std::string> &tags, std::int64_t asOf);

    // One user as an XML document.
    std::string userXml(const UserRow &user);
    std::string friendsXml(const std::vector<UserRow> &users, std::int64_t next, std::int64_t previous);
    static std::string friendshipXml(bool friends);

    static std::string errorJson(const std::string &request, const std::string &message);
    static std::string errorXml(const std::string &request, const std::string &message);

    // "Wed Apr 08 19:22:10 +0000 2009"
    static std::string serviceDate(std::int64_t seconds);
    // "Wed, 08 Apr 2009 19:22:10 +0000"
    static std::string searchDate(std::int64_t seconds);
    // "<", ">" and "&" as entities, as the service sent status texts.
    static std::string entities(const std::string &text);
    static std::string xmlEscape(const std::string &text);

    std::string pictureUrl(const UserRow &user) const;

private:
    const UserRow &author(std::int64_t userId);
    void writeStatus(JsonWriter &json, const StatusRow &status, bool nested);
    void writeUser(JsonWriter &json, const UserRow &user, bool withStatus);
    void writeGeo(JsonWriter &json, const StatusRow &status);
    void writeUserXml(std::string &out, const UserRow &user);
    std::optional<bool> following(std::int64_t userId);

    SandboxStore &m_store;
    std::string m_pictureBase;
    std::int64_t m_viewerId;
    ServiceFlavour m_flavour;
    std::map<std::int64_t, UserRow> m_authors;
    const HelperHosts *m_helperHosts = nullptr;
};
