/*
 * Keeps the sandbox's data in one SQLite database: users, statuses with their mentions, follows,
 * blocks, favorites, direct messages, lists, uploaded media, short links and OAuth consumers and
 * tokens. `open()` must run first; it creates the schema and leaves the handle in `m_db` for every
 * later call. Each query method holds `m_mutex` while it builds a `Statement`, binds named
 * parameters, steps it, and maps the columns into row structs through `readUser`, `readStatuses`
 * or `readLists`. New ids come from `nextId`, which counts up from a base for each table.
 * `begin()` and `commit()` keep the mutex held across a whole batch.
 */
#include "SandboxStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

// Ids start above 2^32 so that a reader keeping them in 32 bits fails at once.
constexpr std::int64_t kStatusIdBase = 5'000'000'000LL;
// These bases are floors for `nextId`: with an empty users table, the first generated user id is
// 4,300,000,001.
constexpr std::int64_t kUserIdBase = 4'300'000'000LL;
constexpr std::int64_t kMessageIdBase = 6'000'000'000LL;
constexpr std::int64_t kListIdBase = 7'000'000'000LL;

// Runs through `exec` rather than `Statement`, because it holds many statements and a prepare
// compiles only the first. IF NOT EXISTS lets an existing file be reopened without losing data.
// COLLATE NOCASE on screen_name makes both its uniqueness and equality lookups (userByName,
// recordMentions) ignore ASCII case.
const char *const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY,
  screen_name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  name TEXT NOT NULL, location TEXT NOT NULL, description TEXT NOT NULL, url TEXT NOT NULL,
  created_at INTEGER NOT NULL, protected INTEGER NOT NULL, geo_enabled INTEGER NOT NULL,
  utc_offset INTEGER NOT NULL, time_zone TEXT NOT NULL,
  password_hash TEXT NOT NULL, picture BLOB);
CREATE TABLE IF NOT EXISTS statuses (
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, text TEXT NOT NULL, created_at INTEGER NOT NULL,
  source TEXT NOT NULL, reply_status INTEGER, reply_user INTEGER, reply_name TEXT, lat REAL, lon REAL);
CREATE INDEX IF NOT EXISTS statuses_user ON statuses(user_id, id);
CREATE TABLE IF NOT EXISTS mentions (status_id INTEGER NOT NULL, user_id INTEGER NOT NULL,
  PRIMARY KEY (status_id, user_id));
CREATE INDEX IF NOT EXISTS mentions_user ON mentions(user_id, status_id);
CREATE TABLE IF NOT EXISTS follows (follower_id INTEGER NOT NULL, followee_id INTEGER NOT NULL,
  UNIQUE (follower_id, followee_id));
CREATE TABLE IF NOT EXISTS blocks (blocker_id INTEGER NOT NULL, blocked_id INTEGER NOT NULL,
  PRIMARY KEY (blocker_id, blocked_id));
CREATE TABLE IF NOT EXISTS favorites (user_id INTEGER NOT NULL, status_id INTEGER NOT NULL,
  UNIQUE (user_id, status_id));
CREATE TABLE IF NOT EXISTS messages (id INTEGER PRIMARY KEY, sender_id INTEGER NOT NULL,
  recipient_id INTEGER NOT NULL, text TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS lists (id INTEGER PRIMARY KEY, owner_id INTEGER NOT NULL, name TEXT NOT NULL,
  slug TEXT NOT NULL, mode TEXT NOT NULL, description TEXT NOT NULL, created_at INTEGER NOT NULL,
  UNIQUE (owner_id, slug));
CREATE TABLE IF NOT EXISTS list_members (list_id INTEGER NOT NULL, user_id INTEGER NOT NULL,
  PRIMARY KEY (list_id, user_id));
CREATE TABLE IF NOT EXISTS list_subscribers (list_id INTEGER NOT NULL, user_id INTEGER NOT NULL,
  PRIMARY KEY (list_id, user_id));
CREATE TABLE IF NOT EXISTS uploaded_media (id INTEGER PRIMARY KEY, role TEXT NOT NULL, code TEXT NOT NULL,
  user_id INTEGER NOT NULL, message TEXT NOT NULL, content_type TEXT NOT NULL, data BLOB NOT NULL,
  created_at INTEGER NOT NULL, UNIQUE (role, code));
CREATE TABLE IF NOT EXISTS short_links (id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE, url TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS consumers (key TEXT PRIMARY KEY, secret TEXT NOT NULL, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS request_tokens (token TEXT PRIMARY KEY, secret TEXT NOT NULL,
  consumer_key TEXT NOT NULL, verifier TEXT NOT NULL, user_id INTEGER NOT NULL, denied INTEGER NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS access_tokens (token TEXT PRIMARY KEY, secret TEXT NOT NULL,
  consumer_key TEXT NOT NULL, user_id INTEGER NOT NULL);
)SQL";

// Needs the table aliased as s, and `readStatuses` reads these columns by position 0–9, so their
// order must not change.
const char *const kStatusColumns
    = "s.id, s.user_id, s.text, s.created_at, s.source, s.reply_status, s.reply_user, s.reply_name, s.lat, s.lon";

// Needs the alias u; `readUser` reads positions 0–14 in this order. The followers count is rows
// whose followee_id is the user, the friends count rows whose follower_id is the user; all four
// counts are recomputed on every read.
const char *const kUserColumns
    = "u.id, u.screen_name, u.name, u.location, u.description, u.url, u.created_at, u.protected, "
      "u.geo_enabled, u.utc_offset, u.time_zone, "
      "(SELECT COUNT(*) FROM follows WHERE followee_id = u.id), "
      "(SELECT COUNT(*) FROM follows WHERE follower_id = u.id), "
      "(SELECT COUNT(*) FROM statuses WHERE user_id = u.id), "
      "(SELECT COUNT(*) FROM favorites WHERE user_id = u.id)";

// Needs the alias l; `readLists` reads positions 0–8, with member and subscriber counts computed
// per row.
const char *const kListColumns = "l.id, l.owner_id, l.name, l.slug, l.mode, l.description, l.created_at, "
                                 "(SELECT COUNT(*) FROM list_members WHERE list_id = l.id), "
                                 "(SELECT COUNT(*) FROM list_subscribers WHERE list_id = l.id)";

} // namespace

// One prepared statement, finalised on scope exit. Parameters are bound by
// name (":name") so that queries read as they mean.
class SandboxStore::Statement
{
public:
    // Throws `std::runtime_error` carrying SQLite's message when the SQL does not compile.
    Statement(sqlite3 *db, const std::string &sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
    // Finalising a null statement is a no-op in SQLite, so this is harmless if the constructor
    // threw before `m_stmt` was set.
    ~Statement() { sqlite3_finalize(m_stmt); }
    // Copies are forbidden because two owners would finalise the same handle twice.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(const char *name, std::int64_t value)
    {
        // A name absent from the SQL gives index 0 and the bind is skipped silently. This lets one
        // binding sequence serve SQL text that varies, as in `timeline` and `relationPage`.
        if (int index = sqlite3_bind_parameter_index(m_stmt, name))
            sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    Statement &bind(const char *name, const std::string &value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the string may be destroyed
        // before `step()`.
        if (int index = sqlite3_bind_parameter_index(m_stmt, name))
            sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Binds as BLOB rather than TEXT, so binary data such as PNG bytes is stored untouched.
    Statement &bindBlob(const char *name, const std::string &value)
    {
        if (int index = sqlite3_bind_parameter_index(m_stmt, name))
            sqlite3_bind_blob(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bindNull(const char *name)
    {
        if (int index = sqlite3_bind_parameter_index(m_stmt, name))
            sqlite3_bind_null(m_stmt, index);
        return *this;
    }
    // An empty optional binds SQL NULL; nullable reply columns rely on this.
    Statement &bind(const char *name, const std::optional<std::int64_t> &value)
    {
        return value ? bind(name, *value) : bindNull(name);
    }
    Statement &bind(const char *name, const std::optional<std::string> &value)
    {
        return value ? bind(name, *value) : bindNull(name);
    }
    // Written out in full because no non-optional double overload exists to forward to.
    Statement &bind(const char *name, const std::optional<double> &value)
    {
        if (int index = sqlite3_bind_parameter_index(m_stmt, name)) {
            if (value)
                sqlite3_bind_double(m_stmt, index, *value);
            else
                sqlite3_bind_null(m_stmt, index);
        }
        return *this;
    }

    // Returns true for each result row and false when the statement is done. Any other code,
    // including a UNIQUE or PRIMARY KEY violation on insert, becomes an exception, so duplicate
    // inserts throw from here.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw std::runtime_error(std::string("sqlite step: ") + sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
    }

    std::int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    double real(int column) const { return sqlite3_column_double(m_stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    // Reads through `column_blob` so BLOB columns (picture, media data) come back raw, with no
    // text conversion, and embedded zero bytes are kept. A NULL value gives an empty string.
    std::string text(int column) const
    {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        const int size = sqlite3_column_bytes(m_stmt, column);
        return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

SandboxStore::~SandboxStore()
{
    // Makes sure the handle is released when the store is destroyed.
    close();
}

bool SandboxStore::open(const std::string &path, std::string *error)
{
    std::lock_guard lock(m_mutex);
    // Releases any handle already open, so calling open twice switches databases.
    close();
    // FULLMUTEX puts the connection in SQLite's serialized mode; CREATE makes a missing file.
    if (sqlite3_open_v2(
            path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        if (error)
            *error = m_db ? sqlite3_errmsg(m_db) : "cannot open database";
        close();
        return false;
    }
    // Lock contention from other connections is retried for up to 5000 ms before a step fails with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 5000);
    try {
        // WAL lets readers run alongside a writer; with it, NORMAL sync keeps commits consistent
        // while syncing less often.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec(kSchema);
    } catch (const std::exception &e) {
        if (error)
            *error = e.what();
        // Any failure while setting up the schema leaves the store closed and returns the message
        // through `error`.
        close();
        return false;
    }
    return true;
}

void SandboxStore::close()
{
    std::lock_guard lock(m_mutex);
    if (m_db) {
        // The v2 close defers the real close until outstanding statements are finalised, instead
        // of failing.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

// Runs one or more semicolon-separated statements with no result rows; the SQLite-allocated error
// text is copied before it is freed, then thrown.
void SandboxStore::exec(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "sqlite exec failed";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

bool SandboxStore::isEmpty()
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT (SELECT COUNT(*) FROM users) + (SELECT COUNT(*) FROM consumers)");
    // Counts users and consumers together, so a database holding only consumers is not empty; with
    // no result row it counts as empty.
    return !s.step() || s.integer(0) == 0;
}

void SandboxStore::begin()
{
    // Every `begin()` must be matched by `commit()`, since only `commit()` unlocks the mutex.
    m_mutex.lock(); // held until commit(), so a batch is never interleaved
    exec("BEGIN");
}

void SandboxStore::commit()
{
    exec("COMMIT");
    m_mutex.unlock();
}

// Returns one past the larger of `base` and the table's highest id. With an empty table and base
// 4,300,000,000 it gives 4,300,000,001. If explicit ids above the base exist, say up to
// 4,300,000,050, it gives 4,300,000,051. `table` is always a literal from this file, since it is
// spliced into the SQL.
std::int64_t SandboxStore::nextId(const char *table, std::int64_t base)
{
    Statement s(m_db, std::string("SELECT MAX(id) FROM ") + table);
    std::int64_t top = base;
    if (s.step() && !s.isNull(0))
        top = std::max(top, s.integer(0));
    return top + 1;
}

// ---- users ----

std::int64_t SandboxStore::insertUser(const UserRow &user, const std::string &passwordHash)
{
    std::lock_guard lock(m_mutex);
    // A positive id in the row is kept as given, so seeded data can fix its ids; otherwise one is
    // generated.
    const std::int64_t id = user.id > 0 ? user.id : nextId("users", kUserIdBase);
    Statement s(m_db,
        "INSERT INTO users (id, screen_name, name, location, description, url, created_at, protected, "
        "geo_enabled, utc_offset, time_zone, password_hash) VALUES (:id, :sn, :name, :loc, :desc, "
        ":url, :created, :prot, :geo, :utc, :tz, :pw)");
    s.bind(":id", id).bind(":sn", user.screenName).bind(":name", user.name).bind(":loc", user.location);
    s.bind(":desc", user.description).bind(":url", user.url).bind(":created", user.createdAt);
    s.bind(":prot", std::int64_t(user.isProtected)).bind(":geo", std::int64_t(user.geoEnabled));
    s.bind(":utc", std::int64_t(user.utcOffset)).bind(":tz", user.timeZone).bind(":pw", passwordHash);
    // A screen name that differs only in case from an existing one breaks the UNIQUE NOCASE
    // constraint and throws here.
    s.step();
    return id;
}

// Reads only the first row; the statement must select `kUserColumns` in order.
std::optional<UserRow> SandboxStore::readUser(Statement &s)
{
    if (!s.step())
        return std::nullopt;
    UserRow u;
    u.id = s.integer(0);
    u.screenName = s.text(1);
    u.name = s.text(2);
    u.location = s.text(3);
    u.description = s.text(4);
    u.url = s.text(5);
    u.createdAt = s.integer(6);
    u.isProtected = s.integer(7) != 0;
    u.geoEnabled = s.integer(8) != 0;
    u.utcOffset = static_cast<int>(s.integer(9));
    u.timeZone = s.text(10);
    u.followersCount = s.integer(11);
    u.friendsCount = s.integer(12);
    u.statusesCount = s.integer(13);
    u.favouritesCount = s.integer(14);
    return u;
}

std::optional<UserRow> SandboxStore::userById(std::int64_t id)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, std::string("SELECT ") + kUserColumns + " FROM users u WHERE u.id = :id");
    s.bind(":id", id);
    return readUser(s);
}

std::optional<UserRow> SandboxStore::userByName(const std::string &screenName)
{
    std::lock_guard lock(m_mutex);
    // Matching follows the column's NOCASE collation, so lookups by screen name ignore case.
    Statement s(m_db, std::string("SELECT ") + kUserColumns + " FROM users u WHERE u.screen_name = :sn");
    s.bind(":sn", screenName);
    return readUser(s);
}

// Returns an empty string when no such user exists.
std::string SandboxStore::passwordHash(std::int64_t userId)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT password_hash FROM users WHERE id = :id");
    s.bind(":id", userId);
    return s.step() ? s.text(0) : std::string();
}

void SandboxStore::updateUser(const UserRow &user)
{
    std::lock_guard lock(m_mutex);
    // Only these four profile fields change; the screen name, protection, geo and time-zone
    // settings keep their stored values.
    Statement s(m_db,
        "UPDATE users SET name = :name, location = :loc, description = :desc, url = :url "
        "WHERE id = :id");
    s.bind(":name", user.name).bind(":loc", user.location).bind(":desc", user.description);
    s.bind(":url", user.url).bind(":id", user.id);
    s.step();
}

void SandboxStore::setPicture(std::int64_t userId, const std::string &png)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "UPDATE users SET picture = :png WHERE id = :id");
    s.bindBlob(":png", png).bind(":id", userId);
    s.step();
}

// A user with no picture set (NULL) or no such user both give an empty string.
std::string SandboxStore::picture(std::int64_t userId)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT picture FROM users WHERE id = :id");
    s.bind(":id", userId);
    return s.step() ? s.text(0) : std::string();
}

// ---- statuses ----

std::int64_t SandboxStore::insertStatus(const StatusRow &status)
{
    std::lock_guard lock(m_mutex);
    const std::int64_t id = status.id > 0 ? status.id : nextId("statuses", kStatusIdBase);
    Statement s(m_db,
        "INSERT INTO statuses (id, user_id, text, created_at, source, reply_status, reply_user, "
        "reply_name, lat, lon) VALUES (:id, :user, :text, :created, :source, :rs, :ru, :rn, :lat, :lon)");
    s.bind(":id", id).bind(":user", status.userId).bind(":text", status.text).bind(":created", status.createdAt);
    s.bind(":source", status.source).bind(":rs", status.inReplyToStatusId).bind(":ru", status.inReplyToUserId);
    s.bind(":rn", status.inReplyToScreenName);
    // Latitude and longitude are bound as a pair; without geo both columns become NULL.
    s.bind(":lat", status.geo ? std::optional<double>(status.geo->latitude) : std::nullopt);
    s.bind(":lon", status.geo ? std::optional<double>(status.geo->longitude) : std::nullopt);
    s.step();
    // Mentions are recorded after the status row exists, using the id just assigned.
    recordMentions(id, status.text);
    return id;
}

// Scans for "@" followed by letters, digits or underscores. Each such name that matches an
// existing user gets a mentions row; unknown names insert nothing.
void SandboxStore::recordMentions(std::int64_t statusId, const std::string &text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '@')
            continue;
        std::size_t end = i + 1;
        // Caps a name at 20 characters. For "@bob_1 hi" the loop stops at the space, with end − i
        // = 6, giving the name "bob_1".
        while (end < text.size() && end - i <= 20
            && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        // A bare "@" or one followed by punctuation names nobody.
        if (end == i + 1)
            continue;
        Statement s(m_db,
            "INSERT OR IGNORE INTO mentions (status_id, user_id) "
            "SELECT :status, id FROM users WHERE screen_name = :name");
        s.bind(":status", statusId).bind(":name", text.substr(i + 1, end - i - 1));
        s.step();
        // Resumes after the name, so an "@" inside it is not read as a new mention.
        i = end - 1;
    }
}

// Reads every row. Nullable reply fields stay empty when NULL, and geo is set only when both
// coordinates are present.
std::vector<StatusRow> SandboxStore::readStatuses(Statement &s)
{
    std::vector<StatusRow> rows;
    while (s.step()) {
        StatusRow r;
        r.id = s.integer(0);
        r.userId = s.integer(1);
        r.text = s.text(2);
        r.createdAt = s.integer(3);
        r.source = s.text(4);
        if (!s.isNull(5))
            r.inReplyToStatusId = s.integer(5);
        if (!s.isNull(6))
            r.inReplyToUserId = s.integer(6);
        if (!s.isNull(7))
            r.inReplyToScreenName = s.text(7);
        if (!s.isNull(8) && !s.isNull(9))
            r.geo = GeoPoint{s.real(8), s.real(9)};
        rows.push_back(std::move(r));
    }
    return rows;
}

std::optional<StatusRow> SandboxStore::statusById(std::int64_t id)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, std::string("SELECT ") + kStatusColumns + " FROM statuses s WHERE s.id = :id");
    s.bind(":id", id);
    auto rows = readStatuses(s);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

// Mentions and favorites of the status are removed first, so no dangling rows point at it.
bool SandboxStore::deleteStatus(std::int64_t id)
{
    std::lock_guard lock(m_mutex);
    for (const char *sql :
        {"DELETE FROM mentions WHERE status_id = :id", "DELETE FROM favorites WHERE status_id = :id"}) {
        Statement s(m_db, sql);
        s.bind(":id", id);
        s.step();
    }
    Statement s(m_db, "DELETE FROM statuses WHERE id = :id");
    s.bind(":id", id);
    s.step();
    // Counts only rows changed by the last DELETE, so the result tells whether the status itself
    // existed.
    return sqlite3_changes(m_db) > 0;
}

// The highest id is taken as the newest, since generated ids only grow.
std::optional<StatusRow> SandboxStore::latestStatus(std::int64_t userId)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db,
        std::string("SELECT ") + kStatusColumns
            + " FROM statuses s WHERE s.user_id = :user ORDER BY s.id DESC LIMIT 1");
    s.bind(":user", userId);
    auto rows = readStatuses(s);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

// Builds one query per timeline kind. All kinds share block filtering for the viewer, since/max
// bounds and paging, and bind the same parameters whichever ones the SQL uses.
std::vector<StatusRow> SandboxStore::timeline(
    Timeline kind, std::int64_t subjectId, std::int64_t viewerId, const PageQuery &page)
{
    std::lock_guard lock(m_mutex);
    std::string from = " FROM statuses s";
    std::string where;
    std::string order = " ORDER BY s.id DESC";
    switch (kind) {
    case Timeline::Public:
        where = "1";
        break;
    case Timeline::Home:
        where = "(s.user_id = :subject OR s.user_id IN (SELECT followee_id FROM follows WHERE follower_id = :subject))";
        break;
    case Timeline::Mentions:
        where = "s.id IN (SELECT status_id FROM mentions WHERE user_id = :subject)";
        break;
    case Timeline::User:
        where = "s.user_id = :subject";
        break;
    case Timeline::Favorites:
        // Favorites join the favorites table and sort by when each was favorited, not by status
        // id.
        from = " FROM favorites f JOIN statuses s ON s.id = f.status_id";
        where = "f.user_id = :subject";
        order = " ORDER BY f.rowid DESC";
        break;
    case Timeline::List:
        where = "s.user_id IN (SELECT user_id FROM list_members WHERE list_id = :subject)";
        break;
    }
    const std::string sql = std::string("SELECT ") + kStatusColumns + from + " WHERE " + where
        + " AND s.user_id NOT IN (SELECT blocked_id FROM blocks WHERE blocker_id = :viewer)"
          " AND (:since <= 0 OR s.id > :since) AND (:max <= 0 OR s.id <= :max)"
        + order + " LIMIT :limit OFFSET :offset";
    Statement s(m_db, sql);
    s.bind(":subject", subjectId).bind(":viewer", viewerId);
    s.bind(":since", page.sinceId).bind(":max", page.maxId);
    s.bind(":limit", std::int64_t(page.count));
    // Pages count from 1: page 3 with count 20 skips 40 rows. Page 1 gives offset 0.
    s.bind(":offset", std::int64_t(page.page - 1) * page.count);
    return readStatuses(s);
}

// Returns statuses newer than `sinceId`, newest first, at most `limit` of them.
std::vector<StatusRow> SandboxStore::recentStatuses(int limit, std::int64_t sinceId)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db,
        std::string("SELECT ") + kStatusColumns
            + " FROM statuses s WHERE s.id > :since ORDER BY s.id DESC LIMIT :limit");
    s.bind(":since", sinceId).bind(":limit", std::int64_t(limit));
    return readStatuses(s);
}

// ---- relations ----

// The relation tables all pair two ids; sql binds them as :a and :b.
bool SandboxStore::changePair(const char *sql, std::int64_t a, std::int64_t b)
{
    // Takes the lock here, so the thin wrappers below need none of their own.
    std::lock_guard lock(m_mutex);
    Statement s(m_db, sql);
    s.bind(":a", a).bind(":b", b);
    s.step();
    // `sqlite3_changes` counts rows touched by this statement. An INSERT OR IGNORE of an existing
    // pair, or a DELETE of a missing one, returns false.
    return sqlite3_changes(m_db) > 0;
}

bool SandboxStore::hasPair(const char *sql, std::int64_t a, std::int64_t b)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, sql);
    s.bind(":a", a).bind(":b", b);
    // True when the query yields at least one row.
    return s.step();
}

bool SandboxStore::follow(std::int64_t follower, std::int64_t followee)
{
    return changePair("INSERT OR IGNORE INTO follows (follower_id, followee_id) VALUES (:a, :b)", follower, followee);
}

bool SandboxStore::unfollow(std::int64_t follower, std::int64_t followee)
{
    return changePair("DELETE FROM follows WHERE follower_id = :a AND followee_id = :b", follower, followee);
}

bool SandboxStore::isFollowing(std::int64_t follower, std::int64_t followee)
{
    return hasPair("SELECT 1 FROM follows WHERE follower_id = :a AND followee_id = :b", follower, followee);
}

// Friends are the accounts the user follows, read from rows keyed by follower_id.
SandboxStore::CursorPage SandboxStore::friends(std::int64_t userId, std::int64_t cursor, int pageSize)
{
    return relationPage("follows", "followee_id", "follower_id", userId, cursor, pageSize);
}

SandboxStore::CursorPage SandboxStore::followers(std::int64_t userId, std::int64_t cursor, int pageSize)
{
    return relationPage("follows", "follower_id", "followee_id", userId, cursor, pageSize);
}

// Cursors are positions in the relation table: a positive cursor continues
// below that position (older relations), a negative one goes back above it.
// The table and column names are this file's constants, never outside input.
SandboxStore::CursorPage SandboxStore::relationPage(const char *table, const char *idColumn, const char *keyColumn,
    std::int64_t userId, std::int64_t cursor, int pageSize)
{
    std::lock_guard lock(m_mutex);
    // Only cursors below −1 page backwards. Both 0 and −1 start at the newest relation.
    const bool backwards = cursor < -1;
    std::string sql = std::string("SELECT rowid, ") + idColumn + " FROM " + table + " WHERE " + keyColumn + " = :user";
    if (cursor > 0)
        sql += " AND rowid < :pos ORDER BY rowid DESC";
    else if (backwards)
        sql += " AND rowid > :pos ORDER BY rowid ASC";
    else
        sql += " ORDER BY rowid DESC";
    sql += " LIMIT :limit";
    Statement s(m_db, sql);
    // One row beyond the page size is fetched only to learn whether more exist; it is dropped
    // below.
    s.bind(":user", userId).bind(":pos", backwards ? -cursor : cursor).bind(":limit", std::int64_t(pageSize) + 1);
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    while (s.step())
        rows.emplace_back(s.integer(0), s.integer(1));
    const bool more = static_cast<int>(rows.size()) > pageSize;
    if (more)
        rows.pop_back();
    // Backward pages are read in ascending rowid order and flipped, so every page lists newest
    // first.
    if (backwards)
        std::reverse(rows.begin(), rows.end());

    CursorPage page;
    for (const auto &row : rows)
        page.ids.push_back(row.second);
    // An empty page keeps both cursors at their default values.
    if (rows.empty())
        return page;
    // Coming back from an older page there are always older relations; going
    // on from a newer one there are always newer relations.
    const bool hasOlder = backwards ? true : more;
    const bool hasNewer = backwards ? more : cursor > 0;
    // Trace with pageSize 2 and rowids 9, 7, 5, 3. Cursor −1 reads 9, 7, 5, drops 5, and gives
    // next 7, previous 0. Cursor 7 reads 5, 3 and gives next 0, previous −5. Cursor −5 reads 7, 9,
    // reverses them to 9, 7, and gives next 7, previous 0.
    page.nextCursor = hasOlder ? rows.back().first : 0;
    page.previousCursor = hasNewer ? -rows.front().first : 0;
    return page;
}

bool SandboxStore::block(std::int64_t blocker, std::int64_t blocked)
{
    // Blocking stores only the pair; `timeline` hides the blocked user's statuses from the
    // blocker.
    return changePair("INSERT OR IGNORE INTO blocks (blocker_id, blocked_id) VALUES (:a, :b)", blocker, blocked);
}

bool SandboxStore::unblock(std::int64_t blocker, std::int64_t blocked)
{
    return changePair("DELETE FROM blocks WHERE blocker_id = :a AND blocked_id = :b", blocker, blocked);
}

bool SandboxStore::isBlocking(std::int64_t blocker, std::int64_t blocked)
{
    return hasPair("SELECT 1 FROM blocks WHERE blocker_id = :a AND blocked_id = :b", blocker, blocked);
}

// Returns false when the status was already a favorite.
bool SandboxStore::addFavorite(std::int64_t userId, std::int64_t statusId)
{
    return changePair("INSERT OR IGNORE INTO favorites (user_id, status_id) VALUES (:a, :b)", userId, statusId);
}

bool SandboxStore::removeFavorite(std::int64_t userId, std::int64_t statusId)
{
    return changePair("DELETE FROM favorites WHERE user_id = :a AND status_id = :b", userId, statusId);
}

bool SandboxStore::isFavorite(std::int64_t userId, std::int64_t statusId)
{
    return hasPair("SELECT 1 FROM favorites WHERE user_id = :a AND status_id = :b", userId, statusId);
}

// ---- messages ----

std::int64_t SandboxStore::insertMessage(const MessageRow &message)
{
    std::lock_guard lock(m_mutex);
    // Message ids start above their own base, so they cannot collide with status or user ids
    // generated here.
    const std::int64_t id = message.id > 0 ? message.id : nextId("messages", kMessageIdBase);
    Statement s(m_db,
        "INSERT INTO messages (id, sender_id, recipient_id, text, created_at) "
        "VALUES (:id, :from, :to, :text, :created)");
    s.bind(":id", id).bind(":from", message.senderId).bind(":to", message.recipientId);
    s.bind(":text", message.text).bind(":created", message.createdAt);
    s.step();
    return id;
}

// `sent` picks whether `userId` is matched as sender or recipient; paging follows the same
// since/max/page rules as `timeline`.
std::vector<MessageRow> SandboxStore::messages(bool sent, std::int64_t userId, const PageQuery &page)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db,
        std::string("SELECT id, sender_id, recipient_id, text, created_at FROM messages WHERE ")
            + (sent ? "sender_id" : "recipient_id")
            + " = :user AND (:since <= 0 OR id > :since) AND (:max <= 0 OR id <= :max)"
              " ORDER BY id DESC LIMIT :limit OFFSET :offset");
    s.bind(":user", userId).bind(":since", page.sinceId).bind(":max", page.maxId);
    s.bind(":limit", std::int64_t(page.count)).bind(":offset", std::int64_t(page.page - 1) * page.count);
    std::vector<MessageRow> rows;
    while (s.step())
        rows.push_back(MessageRow{s.integer(0), s.integer(1), s.integer(2), s.text(3), s.integer(4)});
    return rows;
}

// ---- lists ----

std::string SandboxStore::slugFor(const std::string &name)
{
    // Lowercases letters and digits and turns each run of other characters into one hyphen.
    // Leading ones are skipped and trailing ones trimmed, so "My List!" becomes "my-list". A name
    // with no letters or digits gets "list".
    std::string slug;
    for (unsigned char c : name) {
        if (std::isalnum(c))
            slug += static_cast<char>(std::tolower(c));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug.empty() ? std::string("list") : slug;
}

std::int64_t SandboxStore::insertList(const ListRow &list)
{
    std::lock_guard lock(m_mutex);
    const std::int64_t id = list.id > 0 ? list.id : nextId("lists", kListIdBase);
    Statement s(m_db,
        "INSERT INTO lists (id, owner_id, name, slug, mode, description, created_at) "
        "VALUES (:id, :owner, :name, :slug, :mode, :desc, :created)");
    s.bind(":id", id).bind(":owner", list.ownerId).bind(":name", list.name);
    // A slug is derived from the name only when none is given. A second list with the same owner
    // and slug breaks UNIQUE and throws.
    s.bind(":slug", list.slug.empty() ? slugFor(list.name) : list.slug).bind(":mode", list.mode);
    s.bind(":desc", list.description).bind(":created", list.createdAt);
    s.step();
    return id;
}

// Reads every row; the statement must select `kListColumns` in order.
std::vector<ListRow> SandboxStore::readLists(Statement &s)
{
    std::vector<ListRow> rows;
    while (s.step()) {
        ListRow l;
        l.id = s.integer(0);
        l.ownerId = s.integer(1);
        l.name = s.text(2);
        l.slug = s.text(3);
        l.mode = s.text(4);
        l.description = s.text(5);
        l.createdAt = s.integer(6);
        l.memberCount = s.integer(7);
        l.subscriberCount = s.integer(8);
        rows.push_back(std::move(l));
    }
    return rows;
}

std::optional<ListRow> SandboxStore::listById(std::int64_t id)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, std::string("SELECT ") + kListColumns + " FROM lists l WHERE l.id = :id");
    s.bind(":id", id);
    auto rows = readLists(s);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::optional<ListRow> SandboxStore::listBySlug(std::int64_t ownerId, const std::string &slug)
{
    std::lock_guard lock(m_mutex);
    Statement s(
        m_db, std::string("SELECT ") + kListColumns + " FROM lists l WHERE l.owner_id = :owner AND l.slug = :slug");
    s.bind(":owner", ownerId).bind(":slug", slug);
    auto rows = readLists(s);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::vector<ListRow> SandboxStore::listsOf(std::int64_t ownerId)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, std::string("SELECT ") + kListColumns + " FROM lists l WHERE l.owner_id = :owner ORDER BY l.id");
    s.bind(":owner", ownerId);
    return readLists(s);
}

std::vector<ListRow> SandboxStore::subscriptionsOf(std::int64_t userId)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db,
        std::string("SELECT ") + kListColumns
            + " FROM lists l JOIN list_subscribers ls ON ls.list_id = l.id WHERE ls.user_id = :user"
              " ORDER BY ls.rowid");
    s.bind(":user", userId);
    return readLists(s);
}

// Members and subscribers are removed first; the result reflects only whether the list row
// existed.
bool SandboxStore::deleteList(std::int64_t id)
{
    std::lock_guard lock(m_mutex);
    for (const char *sql :
        {"DELETE FROM list_members WHERE list_id = :id", "DELETE FROM list_subscribers WHERE list_id = :id"}) {
        Statement s(m_db, sql);
        s.bind(":id", id);
        s.step();
    }
    Statement s(m_db, "DELETE FROM lists WHERE id = :id");
    s.bind(":id", id);
    s.step();
    return sqlite3_changes(m_db) > 0;
}

bool SandboxStore::addListMember(std::int64_t listId, std::int64_t userId)
{
    return changePair("INSERT OR IGNORE INTO list_members (list_id, user_id) VALUES (:a, :b)", listId, userId);
}

bool SandboxStore::removeListMember(std::int64_t listId, std::int64_t userId)
{
    return changePair("DELETE FROM list_members WHERE list_id = :a AND user_id = :b", listId, userId);
}

// Uses the same rowid cursors as friends and followers, keyed by list_id, yielding user ids.
SandboxStore::CursorPage SandboxStore::listMembers(std::int64_t listId, std::int64_t cursor, int pageSize)
{
    return relationPage("list_members", "user_id", "list_id", listId, cursor, pageSize);
}

bool SandboxStore::isListMember(std::int64_t listId, std::int64_t userId)
{
    return hasPair("SELECT 1 FROM list_members WHERE list_id = :a AND user_id = :b", listId, userId);
}

// Returns false when the user was already subscribed.
bool SandboxStore::subscribe(std::int64_t listId, std::int64_t userId)
{
    return changePair("INSERT OR IGNORE INTO list_subscribers (list_id, user_id) VALUES (:a, :b)", listId, userId);
}

bool SandboxStore::unsubscribe(std::int64_t listId, std::int64_t userId)
{
    return changePair("DELETE FROM list_subscribers WHERE list_id = :a AND user_id = :b", listId, userId);
}

bool SandboxStore::isSubscribed(std::int64_t listId, std::int64_t userId)
{
    return hasPair("SELECT 1 FROM list_subscribers WHERE list_id = :a AND user_id = :b", listId, userId);
}

// ---- uploads and short links ----

namespace {

// Writes a non-negative value in lowercase base 36; zero still gives "0" because the loop runs at
// least once.
std::string base36(std::int64_t value)
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[value % 36]);
        value /= 36;
    } while (value > 0);
    return out;
}

} // namespace

std::string SandboxStore::insertMedia(const MediaRow &media)
{
    std::lock_guard lock(m_mutex);
    // With base 1, the first upload gets id 2.
    const std::int64_t id = nextId("uploaded_media", 1);
    // Codes of uploads start with "up", so they never meet the codes that
    // statuses were seeded with.
    const std::string code = "up" + base36(id + 36 * 36);
    Statement s(m_db,
        "INSERT INTO uploaded_media (id, role, code, user_id, message, content_type, data, created_at) "
        "VALUES (:id, :role, :code, :user, :message, :type, :data, :created)");
    s.bind(":id", id).bind(":role", media.role).bind(":code", code).bind(":user", media.userId);
    s.bind(":message", media.message).bind(":type", media.contentType).bindBlob(":data", media.data);
    s.bind(":created", media.createdAt);
    s.step();
    return code;
}

std::optional<MediaRow> SandboxStore::media(const std::string &role, const std::string &code)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db,
        "SELECT role, code, user_id, message, content_type, data, created_at FROM uploaded_media "
        "WHERE role = :role AND code = :code");
    s.bind(":role", role).bind(":code", code);
    if (!s.step())
        return std::nullopt;
    // The returned row's data comes back as raw bytes through `Statement::text`.
    return MediaRow{s.text(0), s.text(1), s.integer(2), s.text(3), s.text(4), s.text(5), s.integer(6)};
}

// Returns the existing code when the URL was shortened before, so each URL keeps one code.
std::string SandboxStore::shortCodeFor(const std::string &url)
{
    std::lock_guard lock(m_mutex);
    {
        // Kept in its own scope, so this statement is finalised before the insert.
        Statement existing(m_db, "SELECT code FROM short_links WHERE url = :url");
        existing.bind(":url", url);
        if (existing.step())
            return existing.text(0);
    }
    const std::int64_t id = nextId("short_links", 1);
    // Adding 36³ gives at least four digits: the first link, id 2, becomes 46658, giving code
    // "1002".
    const std::string code = base36(id + 36 * 36 * 36);
    Statement s(m_db, "INSERT INTO short_links (id, code, url) VALUES (:id, :code, :url)");
    s.bind(":id", id).bind(":code", code).bind(":url", url);
    s.step();
    return code;
}

std::optional<std::string> SandboxStore::shortLinkTarget(const std::string &code)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT url FROM short_links WHERE code = :code");
    s.bind(":code", code);
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

// ---- OAuth ----

void SandboxStore::putConsumer(const std::string &key, const std::string &secret, const std::string &name)
{
    std::lock_guard lock(m_mutex);
    // INSERT OR REPLACE overwrites the secret and name of an existing key.
    Statement s(m_db, "INSERT OR REPLACE INTO consumers (key, secret, name) VALUES (:k, :s, :n)");
    s.bind(":k", key).bind(":s", secret).bind(":n", name);
    s.step();
}

// An empty optional means the consumer key is unknown.
std::optional<std::string> SandboxStore::consumerSecret(const std::string &key)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT secret FROM consumers WHERE key = :k");
    s.bind(":k", key);
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

// Returns an empty string for an unknown key.
std::string SandboxStore::consumerName(const std::string &key)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT name FROM consumers WHERE key = :k");
    s.bind(":k", key);
    return s.step() ? s.text(0) : std::string();
}

void SandboxStore::insertRequestToken(const RequestTokenRow &t)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db,
        "INSERT INTO request_tokens (token, secret, consumer_key, verifier, user_id, denied, created_at) "
        "VALUES (:t, :s, :c, :v, :u, :d, :at)");
    s.bind(":t", t.token).bind(":s", t.secret).bind(":c", t.consumerKey).bind(":v", t.verifier);
    // `denied` is stored as 0 or 1 and read back as a bool in `requestToken`.
    s.bind(":u", t.userId).bind(":d", std::int64_t(t.denied)).bind(":at", t.createdAt);
    s.step();
}

std::optional<RequestTokenRow> SandboxStore::requestToken(const std::string &token)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db,
        "SELECT token, secret, consumer_key, verifier, user_id, denied, created_at "
        "FROM request_tokens WHERE token = :t");
    s.bind(":t", token);
    if (!s.step())
        return std::nullopt;
    return RequestTokenRow{s.text(0), s.text(1), s.text(2), s.text(3), s.integer(4), s.integer(5) != 0, s.integer(6)};
}

// Affects no row and reports nothing when the token does not exist.
void SandboxStore::authorizeRequestToken(const std::string &token, std::int64_t userId, const std::string &verifier)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "UPDATE request_tokens SET user_id = :u, verifier = :v WHERE token = :t");
    s.bind(":u", userId).bind(":v", verifier).bind(":t", token);
    s.step();
}

// Marks the token denied without removing it, so a later lookup can still see the refusal.
void SandboxStore::denyRequestToken(const std::string &token)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "UPDATE request_tokens SET denied = 1 WHERE token = :t");
    s.bind(":t", token);
    s.step();
}

void SandboxStore::deleteRequestToken(const std::string &token)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "DELETE FROM request_tokens WHERE token = :t");
    s.bind(":t", token);
    s.step();
}

void SandboxStore::insertAccessToken(const AccessTokenRow &t)
{
    std::lock_guard lock(m_mutex);
    // A repeated token breaks the primary key and throws from `step()`.
    Statement s(m_db, "INSERT INTO access_tokens (token, secret, consumer_key, user_id) VALUES (:t, :s, :c, :u)");
    s.bind(":t", t.token).bind(":s", t.secret).bind(":c", t.consumerKey).bind(":u", t.userId);
    s.step();
}

std::optional<AccessTokenRow> SandboxStore::accessToken(const std::string &token)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT token, secret, consumer_key, user_id FROM access_tokens WHERE token = :t");
    s.bind(":t", token);
    if (!s.step())
        return std::nullopt;
    return AccessTokenRow{s.text(0), s.text(1), s.text(2), s.integer(3)};
}

std::optional<AccessTokenRow> SandboxStore::accessTokenFor(std::int64_t userId, const std::string &consumerKey)
{
    std::lock_guard lock(m_mutex);
    // With several tokens for the same user and consumer, the query has no ORDER BY, so which one
    // it returns is unspecified.
    Statement s(m_db,
        "SELECT token, secret, consumer_key, user_id FROM access_tokens "
        "WHERE user_id = :u AND consumer_key = :c LIMIT 1");
    s.bind(":u", userId).bind(":c", consumerKey);
    if (!s.step())
        return std::nullopt;
    return AccessTokenRow{s.text(0), s.text(1), s.text(2), s.integer(3)};
}
