#pragma once

#include "SandboxTypes.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// The sandbox's data: one SQLite file in WAL mode. Every call is serialised
// through one mutex, so the server's worker threads and a test's main thread
// may use the same store. All SQL takes outside values as bound parameters.
class SandboxStore
{
public:
    enum class Timeline { Public, Home, Mentions, User, Favorites, List };

    struct CursorPage
    {
        std::vector<std::int64_t> ids;
        std::int64_t nextCursor = 0;
        std::int64_t previousCursor = 0;
    };

    SandboxStore() = default;
    ~SandboxStore();
    SandboxStore(const SandboxStore &) = delete;
    SandboxStore &operator=(const SandboxStore &) = delete;

    // Opens (creating when needed) the database file and its schema.
    bool open(const std::string &path, std::string *error = nullptr);
    void close();
    bool isEmpty();

    // Groups many writes into one transaction (the seed).
    void begin();
    void commit();

    // Users. A user stored without a password cannot sign in.
    std::int64_t insertUser(const UserRow &user, const std::string &passwordHash);
    std::optional<UserRow> userById(std::int64_t id);
    std::optional<UserRow> userByName(const std::string &screenName);
    std::string passwordHash(std::int64_t userId);
    void updateUser(const UserRow &user);
    void setPicture(std::int64_t userId, const std::string &png);
    std::string picture(std::int64_t userId);

    // Statuses. insertStatus records the mentions of known users.
    std::int64_t insertStatus(const StatusRow &status);
    std::optional<StatusRow> statusById(std::int64_t id);
    bool deleteStatus(std::int64_t id);
    std::optional<StatusRow> latestStatus(std::int64_t userId);
    std::vector<StatusRow> timeline(
        Timeline kind, std::int64_t subjectId, std::int64_t viewerId, const PageQuery &page);
    // Newest first, at most limit, optionally only ids above sinceId.
    std::vector<StatusRow> recentStatuses(int limit, std::int64_t sinceId = 0);

    // Relations.
    bool follow(std::int64_t follower, std::int64_t followee);
    bool unfollow(std::int64_t follower, std::int64_t followee);
    bool isFollowing(std::int64_t follower, std::int64_t followee);
    // Friends (followees) or followers of a user, most recent relation
    // first. cursor -1 is the first page; 0 in nextCursor means the end.
    CursorPage friends(std::int64_t userId, std::int64_t cursor, int pageSize);
    CursorPage followers(std::int64_t userId, std::int64_t cursor, int pageSize);
    bool block(std::int64_t blocker, std::int64_t blocked);
    bool unblock(std::int64_t blocker, std::int64_t blocked);
    bool isBlocking(std::int64_t blocker, std::int64_t blocked);
    bool addFavorite(std::int64_t userId, std::int64_t statusId);
    bool removeFavorite(std::int64_t userId, std::int64_t statusId);
    bool isFavorite(std::int64_t userId, std::int64_t statusId);

    // Direct messages.
    std::int64_t insertMessage(const MessageRow &message);
    std::vector<MessageRow> messages(bool sent, std::int64_t userId, const PageQuery &page);

    // Lists. The slug is made from the name.
    std::int64_t insertList(const ListRow &list);
    std::optional<ListRow> listById(std::int64_t id);
    std::optional<ListRow> listBySlug(std::int64_t ownerId, const std::string &slug);
    std::vector<ListRow> listsOf(std::int64_t ownerId);
    std::vector<ListRow> subscriptionsOf(std::int64_t userId);
    bool deleteList(std::int64_t id);
    bool addListMember(std::int64_t listId, std::int64_t userId);
    bool removeListMember(std::int64_t listId, std::int64_t userId);
    // The members of a list, most recently added first, paged like friends.
    CursorPage listMembers(std::int64_t listId, std::int64_t cursor, int pageSize);
    bool isListMember(std::int64_t listId, std::int64_t userId);
    bool subscribe(std::int64_t listId, std::int64_t userId);
    bool unsubscribe(std::int64_t listId, std::int64_t userId);
    bool isSubscribed(std::int64_t listId, std::int64_t userId);
    static std::string slugFor(const std::string &name);

    // Pictures and videos uploaded to the helper hosts. insertMedia gives
    // the new upload a code of its own ("up" and a number in base 36) and
    // returns it.
    std::string insertMedia(const MediaRow &media);
    std::optional<MediaRow> media(const std::string &role, const std::string &code);
    // The link shortener's codes: the same address always gets the same code.
    std::string shortCodeFor(const std::string &url);
    std::optional<std::string> shortLinkTarget(const std::string &code);

    // OAuth consumers and tokens.
    void putConsumer(const std::string &key, const std::string &secret, const std::string &name);
    std::optional<std::string> consumerSecret(const std::string &key);
    std::string consumerName(const std::string &key);
    void insertRequestToken(const RequestTokenRow &token);
    std::optional<RequestTokenRow> requestToken(const std::string &token);
    void authorizeRequestToken(const std::string &token, std::int64_t userId, const std::string &verifier);
    void denyRequestToken(const std::string &token);
    void deleteRequestToken(const std::string &token);
    void insertAccessToken(const AccessTokenRow &token);
    std::optional<AccessTokenRow> accessToken(const std::string &token);
    std::optional<AccessTokenRow> accessTokenFor(std::int64_t userId, const std::string &consumerKey);

private:
    class Statement;
    bool changePair(const char *sql, std::int64_t a, std::int64_t b);
    bool hasPair(const char *sql, std::int64_t a, std::int64_t b);
    std::int64_t nextId(const char *table, std::int64_t base);
    void exec(const char *sql);
    std::vector<StatusRow> readStatuses(Statement &statement);
    std::optional<UserRow> readUser(Statement &statement);
    std::vector<ListRow> readLists(Statement &statement);
    CursorPage relationPage(const char *table, const char *idColumn, const char *keyColumn, std::int64_t userId,
        std::int64_t cursor, int pageSize);
    void recordMentions(std::int64_t statusId, const std::string &text);

    sqlite3 *m_db = nullptr;
    std::recursive_mutex m_mutex;
};
