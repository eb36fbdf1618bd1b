/*
 * Fills a SandboxStore with test data. seed() picks a world size, writes nothing for Empty, and
 * runs build() inside one begin()/commit() pair. build() draws every choice from one Sequence with
 * a fixed seed, so a given anchor always gets the same users, ids, texts and times. It writes the
 * people from kPeople and numbered readers, then follows, statuses, favorites, messages and lists;
 * the full world then gets NearbySeeder's statuses and, last of all, the showcase. seedFromFile()
 * instead reads users, follows and statuses from a JSON file and links them by screen name.
 */
#include "SandboxSeeder.h"

#include "NearbySeeder.h"
#include "PasswordHasher.h"
#include "ProfilePictureMaker.h"
#include "SandboxStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// A small deterministic generator (SplitMix64): the standard library's
// distributions differ between implementations.
class Sequence
{
public:
    // The state starts at the seed and each next() steps it before mixing, so two Sequences with
    // equal seeds give equal streams.
    explicit Sequence(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // below(n) is next() modulo n, so 0 to n-1, and 0 when n <= 0; chance(30) is true when
    // below(100) < 30, about 30 times in 100.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    // Keeps the top 53 bits and scales them into [0, 1), never reaching 1.
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }

private:
    std::uint64_t m_state;
};

// A latitude of zero turns geoEnabled off, and (0, 0) gives the person's statuses no place.
struct Person
{
    const char *screenName;
    const char *name;
    const char *location;
    const char *description;
    const char *url;
    double latitude;
    double longitude;
};

// build() takes the first world.people entries in this order; the first entry is the hub of
// follows, favorites and messages, and the lists name people by index here.
const Person kPeople[] = {
    {"alice", "Alice Liddell", "Oxford, UK", "Curiouser and curiouser. Tea, croquet and the occasional rabbit hole.",
        "http://127.0.0.1:8471/alice", 51.752, -1.2577},
    {"bob", "Bob Park", "iPhone: 37.566535,126.977969", "Builds things. Seoul by day, Busan by weekend.", "", 37.566535,
        126.977969},
    {"carol", "Carol Danvers", "San Francisco, CA", "Flying higher, further, faster. Coffee first.",
        "http://127.0.0.1:8471/carol", 37.7749, -122.4194},
    {"dave", "Dave Lister", "iPhone: 37.774929,-122.419416", "Curry enthusiast. Guitar, badly.", "", 37.774929,
        -122.419416},
    {"erin", "Erin Walsh", "Dublin, Ireland", "Reads everything. Writes some of it down.", "", 53.3498, -6.2603},
    {"frank", "Frank Ocean", "\xC3\x9CT: 40.712784,-74.005941", "Night owl in New York.", "", 40.712784, -74.005941},
    {"grace", "Grace Hopper", "Arlington, VA", "It's easier to ask forgiveness than it is to get permission.",
        "http://127.0.0.1:8471/grace", 38.8816, -77.0910},
    {"heidi", "Heidi Bauer", "iPhone: 52.520008,13.404954", "Berlin. Bicycles. Bread.", "", 52.520008, 13.404954},
    {"ivan", "Ivan Petrov", "Moscow", "Chess, physics & long walks.", "", 55.7558, 37.6173},
    {"judy", "Judy Kim", "iPhone: 37.570377,126.983056", "Jongno-gu food diary.", "", 37.570377, 126.983056},
    {"mallory", "Mallory Archer", "New York", "<Not> your average agent & proud of it.", "", 40.7306, -73.9352},
    {"trent", "Trent Lane", "", "", "", 0, 0},
};

const char *const kTags[]
    = {"#quillpost", "#coffee", "#sandbox", "#rainyday", "#music", "#seoul", "#books", "#running", "#iphone", "#lunch"};

const char *const kPhrases[] = {
    "Just finished a long walk along the river",
    "Anyone else awake this early?",
    "The new build finally passes all its tests",
    "Trying the little noodle place on the corner",
    "Reading on the train again",
    "Rain all day, perfect for staying in",
    "Three meetings before lunch, send help",
    "Found an old record shop downtown",
    "Weekend plans: nothing at all",
    "Coffee number four, still not awake",
    "Watching the sunset from the roof",
    "Learning to make bread; results vary",
    "That concert last night was loud & wonderful",
    "Why is 1 < 2 so hard to explain to a compiler?",
    "Packing for a trip, forgot half of it already",
};

// Links name the sandbox's hosts by role; replies carry the hosts' current
// addresses (see ReplyWriter::statusText), so a database outlives its ports.
const char *const kLinks[] = {"{base:web}/notes/", "{base:web}/blog/", "{base:web}/link/"};

const char *const kPictureLinks[]
    = {"{base:twitpic}/", "{base:yfrog}/", "{base:twitrpix}/", "{base:twipl}/", "{base:picture5}/"};

// The newest statuses of the default world: one per picture host, plain web
// pages, and a reply chain between them (index of the status replied to, or -1).
struct Showcase
{
    const char *author;
    const char *text;
    int replyTo;
};

// replyTo points only at earlier entries: entry 5 replies to entry 0 and entry 6 to entry 5, which
// forms a chain.
const Showcase kShowcase[] = {
    {"carol", "Morning light over the bay {base:twitpic}/bay01 #sunrise", -1},
    {"dave", "New desk, old guitar {base:twitrpix}/desk42", -1},
    {"grace", "Found this in the archive today {base:twipl}/arch3", -1},
    {"heidi", "Berlin bakery, day three {base:picture5}/brot5 #lunch", -1},
    {"erin", "Reading list for the weekend: {base:web}/blog/reading-list #books", -1},
    {"bob", "@carol @alice Gorgeous! Mine from last week: {base:yfrog}/hills7", 0},
    {"alice", "@bob @carol we should walk it together. Route notes: {base:web}/notes/coast-walk", 5},
};

std::string code(Sequence &seq, int length)
{
    // sizeof counts the terminating NUL, so subtracting one leaves 33 choices and the NUL is never
    // drawn.
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyz23456789";
    std::string out;
    for (int i = 0; i < length; ++i)
        out += alphabet[seq.below(static_cast<int>(sizeof alphabet) - 1)];
    return out;
}

std::string sourceLink(Sequence &seq)
{
    // Each of the four sources has the same chance.
    switch (seq.below(4)) {
    case 0:
        return "web";
    case 1:
        return "<a href=\"http://127.0.0.1:8471/\" rel=\"nofollow\">Quillpost</a>";
    case 2:
        return "<a href=\"http://example.com/phone\" rel=\"nofollow\">Pocket Bird</a>";
    default:
        return "<a href=\"http://example.com/desk\" rel=\"nofollow\">DeskTweet</a>";
    }
}

// people counts the first entries of kPeople and readers the extra accounts without passwords;
// statuses (the showcase comes on top) and messages are the numbers build() generates.
struct World
{
    int people = 0;
    int readers = 0;
    int statuses = 0;
    int messages = 0;
};

void build(SandboxStore &store, const World &world, std::int64_t anchor)
{
    // The seed is fixed, so every run draws the same sequence; changing the order or number of
    // draws below shifts everything drawn after it.
    Sequence seq(20090408);
    std::vector<UserRow> users;
    std::vector<GeoPoint> homes;
    // Ids start from a fixed base and grow by 7919 to 8918 each time, so user ids rise in creation
    // order.
    std::int64_t nextUserId = 4'300'000'000LL + 1234;
    for (int i = 0; i < world.people; ++i) {
        // world.people must not exceed the number of kPeople entries.
        const Person &p = kPeople[i];
        UserRow u;
        u.id = nextUserId;
        nextUserId += 7919 + seq.below(1000);
        u.screenName = p.screenName;
        u.name = p.name;
        u.location = p.location;
        u.description = p.description;
        u.url = p.url;
        // Account ages step back 17 days per person: person 0 joined 400 days before the anchor,
        // person 2 434 days before.
        u.createdAt = anchor - 86400LL * (400 + i * 17);
        u.geoEnabled = p.latitude != 0;
        u.utcOffset = 0;
        u.timeZone = "London";
        // The demo user gets the demo password and everyone else "sandbox-" plus their screen
        // name, e.g. "sandbox-bob"; each is hashed before it is stored.
        const std::string password
            = u.screenName == SandboxSeeder::kDemoUser ? SandboxSeeder::kDemoPassword : "sandbox-" + u.screenName;
        store.insertUser(u, PasswordHasher::hash(password));
        store.setPicture(u.id, ProfilePictureMaker::png(u.screenName));
        users.push_back(u);
        homes.push_back(GeoPoint{p.latitude, p.longitude});
    }
    for (int i = 0; i < world.readers; ++i) {
        UserRow u;
        u.id = nextUserId;
        nextUserId += 7919 + seq.below(1000);
        char name[32];
        // The names run reader001, reader002, …, and reader i+1 joined 100 + i days before the
        // anchor.
        std::snprintf(name, sizeof name, "reader%03d", i + 1);
        u.screenName = name;
        u.name = "Reader " + std::to_string(i + 1);
        u.createdAt = anchor - 86400LL * (100 + i);
        u.timeZone = "London";
        store.insertUser(u, std::string()); // no password: cannot sign in
        store.setPicture(u.id, ProfilePictureMaker::png(u.screenName));
        users.push_back(u);
        homes.push_back(GeoPoint{});
    }
    // The first person is the hub, so build() needs at least one person.
    const std::int64_t alice = users.front().id;

    // Everyone follows alice; she follows the people and every reader, the
    // people follow each other about half the time.
    for (std::size_t i = 1; i < users.size(); ++i) {
        // The hub and every other user, readers included, follow each other.
        store.follow(users[i].id, alice);
        store.follow(alice, users[i].id);
    }
    for (int i = 1; i < world.people; ++i) {
        // Each ordered pair of non-hub people gets its own draw, so a follow one way says nothing
        // about the other way.
        for (int j = 1; j < world.people; ++j) {
            if (i != j && seq.chance(50))
                store.follow(users[i].id, users[j].id);
        }
    }

    // Statuses: times spread over 30 days, ids rising with time.
    std::vector<std::int64_t> times;
    // Each time lies between 300 seconds and about 30 days plus 300 seconds before the anchor;
    // sorting them makes the rising ids below match rising times.
    for (int i = 0; i < world.statuses; ++i)
        times.push_back(anchor - 300 - static_cast<std::int64_t>(seq.unit() * 30 * 86400));
    std::sort(times.begin(), times.end());
    std::vector<StatusRow> posted;
    std::map<std::int64_t, std::vector<std::size_t>> byUser;
    std::int64_t nextStatusId = 5'000'000'000LL + 4321;
    const int posters = world.people + world.readers;
    for (int i = 0; i < world.statuses; ++i) {
        // People post most; readers now and then.
        const int who
            = (world.readers > 0 && seq.chance(18)) ? world.people + seq.below(world.readers) : seq.below(world.people);
        // When there are readers, 18 in 100 statuses come from a random reader and the rest from a
        // random person; who indexes users, where readers come after the people, and min() keeps
        // it in range.
        const UserRow &author = users[static_cast<std::size_t>(std::min(who, posters - 1))];
        StatusRow s;
        s.id = nextStatusId;
        // Status ids grow by 1 to 90000 each time, so they stay unique and in time order.
        nextStatusId += 1 + seq.below(90000);
        s.userId = author.id;
        s.createdAt = times[static_cast<std::size_t>(i)];
        s.source = sourceLink(seq);
        std::string text;
        // Shapes 0 and 1 (about 20%) try a reply, shape 2 (10%) puts a mention in the text only,
        // and the rest are plain.
        const int shape = seq.below(10);
        if (shape < 2 && !posted.empty()) {
            // A reply to a recent status of someone else.
            const StatusRow &target = posted[posted.size() - 1
                - static_cast<std::size_t>(seq.below(std::min<int>(40, int(posted.size()))))];
            // The target is one of the last 40 statuses at most; if it is the author's own, the
            // status stays plain and gets no reply fields.
            if (target.userId != author.id) {
                const auto targetUser
                    = std::find_if(users.begin(), users.end(), [&](const UserRow &u) { return u.id == target.userId; });
                text = "@" + targetUser->screenName + " ";
                s.inReplyToStatusId = target.id;
                s.inReplyToUserId = target.userId;
                s.inReplyToScreenName = targetUser->screenName;
            }
        } else if (shape == 2 && world.people > 1) {
            // If the person drawn is the author, the next person is taken instead, wrapping to
            // index 0.
            std::size_t other = static_cast<std::size_t>(seq.below(world.people));
            if (users[other].id == author.id)
                other = (other + 1) % static_cast<std::size_t>(world.people);
            text = "Talking to @" + users[other].screenName + ": ";
        }
        text += kPhrases[seq.below(int(std::size(kPhrases)))];
        if (seq.chance(35)) {
            text += " ";
            text += kTags[seq.below(int(std::size(kTags)))];
        }
        // 15% get a web link with a six-character code; of the rest, 10% get a picture link with a
        // five-character code.
        if (seq.chance(15))
            text += std::string(" ") + kLinks[seq.below(int(std::size(kLinks)))] + code(seq, 6);
        else if (seq.chance(10))
            text += std::string(" ") + kPictureLinks[seq.below(int(std::size(kPictureLinks)))] + code(seq, 5);
        if (text.size() > 140)
            text.resize(140);
        s.text = text;
        const GeoPoint home = homes[static_cast<std::size_t>(std::min(who, posters - 1))];
        // A fifth of the statuses by users with a home get a place within 0.01 degrees of it in
        // each direction.
        if ((home.latitude != 0 || home.longitude != 0) && seq.chance(20))
            s.geo = GeoPoint{home.latitude + (seq.unit() - 0.5) * 0.02, home.longitude + (seq.unit() - 0.5) * 0.02};
        store.insertStatus(s);
        byUser[s.userId].push_back(posted.size());
        posted.push_back(s);
    }

    // Favorites: alice marks about one in twelve, the others a few.
    for (const auto &s : posted) {
        // Alice favorites each status with chance 8 in 100, and one non-hub person does with
        // chance 4 in 100; a status may get both.
        if (seq.chance(8))
            store.addFavorite(alice, s.id);
        if (world.people > 1 && seq.chance(4))
            store.addFavorite(users[static_cast<std::size_t>(1 + seq.below(world.people - 1))].id, s.id);
    }

    // Direct messages between alice and the people, both ways.
    const char *const kNotes[] = {"Are we still on for Friday?", "Sent you the notes, see page 3 & 4.",
        "Running late, 10 minutes", "Thanks for yesterday!", "Call me when you land", "Did you see the new list?"};
    std::int64_t nextMessageId = 6'000'000'000LL + 777;
    // Messages need a second person; each goes between the hub and one other person, in either
    // direction.
    for (int i = 0; i < world.messages && world.people > 1; ++i) {
        const UserRow &other = users[static_cast<std::size_t>(1 + seq.below(world.people - 1))];
        MessageRow m;
        m.id = nextMessageId;
        nextMessageId += 1 + seq.below(5000);
        const bool fromAlice = seq.chance(50);
        m.senderId = fromAlice ? alice : other.id;
        m.recipientId = fromAlice ? other.id : alice;
        m.text = kNotes[seq.below(int(std::size(kNotes)))];
        // Messages are two hours apart, oldest first: with 6 messages the first is 600 + 6 × 7200
        // = 43800 seconds before the anchor and the last 7800 seconds before.
        m.createdAt = anchor - 600 - static_cast<std::int64_t>(world.messages - i) * 7200;
        store.insertMessage(m);
    }

    // Lists.
    auto addList = [&](std::size_t owner, const char *name, const char *mode, const char *description,
                       std::vector<std::size_t> members, std::vector<std::size_t> subscribers, std::int64_t id) {
        // Indices past this world's users are skipped, so the Small world (4 people) keeps
        // "friends" whole, gives "work" no members, keeps only member 1 of "seoul" and leaves
        // "tech" with no members.
        if (owner >= users.size())
            return;
        ListRow list;
        list.id = id;
        list.ownerId = users[owner].id;
        list.name = name;
        list.mode = mode;
        list.description = description;
        list.createdAt = anchor - 86400 * 20;
        store.insertList(list);
        for (std::size_t m : members) {
            if (m < users.size())
                store.addListMember(id, users[m].id);
        }
        for (std::size_t s : subscribers) {
            if (s < users.size())
                store.subscribe(id, users[s].id);
        }
    };
    addList(0, "friends", "public", "People I actually know", {1, 2, 3}, {3}, 7'000'000'000LL + 101);
    addList(0, "work", "private", "", {6, 5}, {}, 7'000'000'000LL + 202);
    addList(1, "seoul", "public", "Seoul people", {1, 9}, {0}, 7'000'000'000LL + 303);
    addList(2, "tech", "public", "Builders and tinkerers", {6, 7, 8}, {0, 4}, 7'000'000'000LL + 404);

    // Only the full cast gets the nearby statuses and the showcase; the Small world ends here.
    if (world.people < int(std::size(kPeople)))
        return;
    // The people around Seoul City Hall post just before the showcase, which
    // stays the newest of the world.
    NearbySeeder::seed(store, anchor);
    // Showcase ids continue above the status recentStatuses(1) returns, so they stay the largest
    // after NearbySeeder has added its own.
    for (const StatusRow &newest : store.recentStatuses(1))
        nextStatusId = std::max(nextStatusId, newest.id + 1 + seq.below(90000));
    std::vector<StatusRow> shown;
    for (const Showcase &item : kShowcase) {
        const auto author
            = std::find_if(users.begin(), users.end(), [&](const UserRow &u) { return u.screenName == item.author; });
        StatusRow s;
        s.id = nextStatusId;
        nextStatusId += 1 + seq.below(90000);
        s.userId = author->id;
        // Showcase times start 250 seconds before the anchor and step by 30 seconds, so the
        // seventh is 70 seconds before; every generated status is at least 300 seconds before.
        s.createdAt = anchor - 250 + static_cast<std::int64_t>(shown.size()) * 30;
        s.source = "<a href=\"{base:web}/apps/quillpost\" rel=\"nofollow\">Quillpost</a>";
        s.text = item.text;
        if (item.replyTo >= 0) {
            // replyTo indexes shown, which already holds every earlier entry.
            const StatusRow &target = shown[static_cast<std::size_t>(item.replyTo)];
            s.inReplyToStatusId = target.id;
            s.inReplyToUserId = target.userId;
            s.inReplyToScreenName = std::find_if(users.begin(), users.end(), [&](const UserRow &u) {
                return u.id == target.userId;
            })->screenName;
        }
        store.insertStatus(s);
        shown.push_back(s);
    }
}

} // namespace

void SandboxSeeder::seed(SandboxStore &store, Kind kind, std::int64_t anchor)
{
    // Empty touches nothing, not even begin().
    if (kind == Kind::Empty)
        return;
    World world;
    // Small is 4 people, no readers, 40 statuses and 6 messages; otherwise the full cast of
    // kPeople with 110 readers, 600 statuses and 40 messages.
    if (kind == Kind::Small)
        world = World{4, 0, 40, 6};
    else
        world = World{int(std::size(kPeople)), 110, 600, 40};
    store.begin();
    try {
        build(store, world, anchor);
    } catch (...) {
        store.commit();
        throw;
    }
    store.commit();
}

bool SandboxSeeder::seedFromFile(SandboxStore &store, const std::string &path, std::int64_t anchor, std::string *error)
{
    QFile file(QString::fromStdString(path));
    // error is filled only when given; on these early returns nothing has been written.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Anything but a JSON object at the top, a parse failure included, is refused.
    if (!document.isObject()) {
        if (error)
            *error = "not a JSON object: " + parseError.errorString().toStdString();
        return false;
    }
    const QJsonObject root = document.object();
    std::map<std::string, std::int64_t> ids;
    // Maps a screen name to the id inserted for it, or to 0 for names not among the file's users,
    // and 0 then means skip.
    auto idOf = [&](const QJsonValue &value) -> std::int64_t {
        auto it = ids.find(value.toString().toStdString());
        return it == ids.end() ? 0 : it->second;
    };
    store.begin();
    // A missing "users", "follows" or "statuses" key reads as an empty array.
    for (const auto &value : root.value("users").toArray()) {
        const QJsonObject o = value.toObject();
        UserRow u;
        u.screenName = o.value("screen_name").toString().toStdString();
        // Users without a screen name are skipped; a missing name falls back to the screen name.
        if (u.screenName.empty())
            continue;
        u.name = o.value("name").toString(QString::fromStdString(u.screenName)).toStdString();
        u.location = o.value("location").toString().toStdString();
        u.description = o.value("description").toString().toStdString();
        u.url = o.value("url").toString().toStdString();
        u.createdAt = anchor - 86400 * 365;
        u.timeZone = "London";
        const std::string password = o.value("password").toString().toStdString();
        store.commit(); // hashing is slow; do not hold the store meanwhile
        // An empty or missing password stores an empty hash, so that user cannot sign in with
        // Basic.
        const std::string hash = password.empty() ? std::string() : PasswordHasher::hash(password);
        store.begin();
        // Here the store assigns the id; a later entry with the same screen name replaces the
        // earlier one in ids.
        u.id = store.insertUser(u, hash);
        store.setPicture(u.id, ProfilePictureMaker::png(u.screenName));
        ids[u.screenName] = u.id;
    }
    for (const auto &value : root.value("follows").toArray()) {
        const QJsonArray pair = value.toArray();
        // Each follow is a [follower, followee] pair of screen names; a pair naming an unknown
        // user is dropped.
        if (idOf(pair.at(0)) && idOf(pair.at(1)))
            store.follow(idOf(pair.at(0)), idOf(pair.at(1)));
    }
    std::vector<std::int64_t> statusIds;
    for (const auto &value : root.value("statuses").toArray()) {
        const QJsonObject o = value.toObject();
        StatusRow s;
        s.userId = idOf(o.value("user"));
        s.text = o.value("text").toString().toStdString();
        // A status needs a known user and non-empty text; skipped ones get no index, so
        // in_reply_to counts only statuses kept before this one.
        if (!s.userId || s.text.empty())
            continue;
        // minutes_ago defaults to 0, the anchor itself; 90 means 5400 seconds before it.
        s.createdAt = anchor - static_cast<std::int64_t>(o.value("minutes_ago").toDouble(0) * 60);
        s.source = "web";
        // A place needs both lat and long.
        if (o.contains("lat") && o.contains("long"))
            s.geo = GeoPoint{o.value("lat").toDouble(), o.value("long").toDouble()};
        const int replyTo = o.value("in_reply_to").toInt(-1);
        // in_reply_to must name an earlier kept status; -1 or any other out-of-range value makes
        // no reply.
        if (replyTo >= 0 && replyTo < int(statusIds.size())) {
            if (auto target = store.statusById(statusIds[std::size_t(replyTo)])) {
                s.inReplyToStatusId = target->id;
                s.inReplyToUserId = target->userId;
                if (auto author = store.userById(target->userId))
                    s.inReplyToScreenName = author->screenName;
            }
        }
        statusIds.push_back(store.insertStatus(s));
    }
    store.commit();
    return true;
}
