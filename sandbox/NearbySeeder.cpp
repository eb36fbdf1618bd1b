/*
 * Adds a fixed table of neighbour accounts and their statuses to the store. seed() inserts one
 * user per table row, in table order, each with its picture. It then makes the statuses round by
 * round, so the people's posts interleave, with times that rise four seconds at a time and end
 * shortly before the anchor. statusCount() sums the per-row counts, and both the loop bound and
 * the time offsets rest on it, so the two always agree.
 */
#include "NearbySeeder.h"

#include "ProfilePictureMaker.h"
#include "SandboxStore.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// One seeded person. The location text is what the profile shows, latitude and longitude are where
// that person's status points are placed, and statuses is how many posts seed() makes for them.
struct Neighbour
{
    const char *screenName;
    const char *name;
    const char *location;
    double latitude; // where they post from
    double longitude;
    int statuses;
};

// Distances from the demo position in miles in the comments.
const Neighbour kNeighbours[] = {
    {"minji", "Kim Minji", "iPhone: 37.571000,126.976800", 37.5710, 126.9768, 4}, // 0.3
    {"seojun", "Lee Seojun", "iPhone: 37.560000,126.985000", 37.5600, 126.9850, 3}, // 0.6
    {"haeun", "Park Haeun", "\xC3\x9CT: 37.579600,126.977000", 37.5796, 126.9770, 3}, // 0.9
    {"jiwoo", "Choi Jiwoo", "iPhone: 37.555500,126.970700", 37.5555, 126.9707, 4}, // 0.9
    {"dohyun", "Jung Dohyun", "37.551200,126.988200", 37.5512, 126.9882, 3}, // 1.2
    {"yuna", "Kang Yuna", "iPhone: 37.571000,127.009500 Dongdaemun", 37.5710, 127.0095, 3}, // 1.8
    {"sora", "Yoon Sora", "iPhone: 37.555900,126.936900", 37.5559, 126.9369, 3}, // 2.4
    {"hyunwoo", "Jang Hyunwoo", "iPhone: 37.534000,126.994000", 37.5340, 126.9940, 4}, // 2.4
    {"eunji", "Lim Eunji", "iPhone: 37.582000,127.020000", 37.5820, 127.0200, 3}, // 2.5
    {"jihoon", "Han Jihoon", "iPhone: 37.604000,126.970000", 37.6040, 126.9700, 3}, // 2.6
    {"taemin", "Oh Taemin", "iPhone: 37.529800,126.964800", 37.5298, 126.9648, 3}, // 2.6
    {"nari", "Seo Nari", "iPhone: 37.556600,126.922900", 37.5566, 126.9229, 4}, // 3.1
    {"woojin", "Shin Woojin", "iPhone: 37.620000,127.000000", 37.6200, 127.0000, 3}, // 3.9
    {"kyungmin", "Kwon Kyungmin", "iPhone: 37.525800,126.924000", 37.5258, 126.9240, 3}, // 4.1
    {"bora", "Hwang Bora", "iPhone: 37.505000,127.005000", 37.5050, 127.0050, 3}, // 4.5
    {"soyeon", "Ahn Soyeon", "iPhone: 37.544700,127.055900", 37.5447, 127.0559, 4}, // 4.5
    {"gangnam_gil", "Song Gil", "iPhone: 37.497900,127.027600", 37.4979, 127.0276, 3}, // 5.5, outside
    {"seoulite", "Yoo Seoul", "Seoul", 37.5650, 126.9800, 3}, // no pair in the text
};

const char *const kSeoulPhrases[] = {
    "Best tteokbokki stall is still the one by the station",
    "Cherry blossoms along the stream already",
    "Night market is packed tonight",
    "Caught the last train home, just",
    "The palace guards are changing, come quick",
    "Rain on the river, lovely walk anyway",
    "Coffee on a rooftop with a view of the tower",
    "New bookshop opened round the corner",
    "Jogging by the river before work",
    "Lunch queue goes round the block again",
    "Street music outside the exit 9",
    "Bike lanes are busy this morning",
};

} // namespace

// Sums statuses over the table, which gives 59 for the rows above.
int NearbySeeder::statusCount()
{
    int count = 0;
    for (const Neighbour &n : kNeighbours)
        count += n.statuses;
    return count;
}

void NearbySeeder::seed(SandboxStore &store, std::int64_t anchor)
{
    std::vector<std::pair<std::int64_t, const Neighbour *>> people;
    // Ids start at 4,400,001,357 and step by 6007, so the first row gets 4400001357 and the second
    // 4400007364.
    std::int64_t userId = 4'400'000'000LL + 1357;
    for (const Neighbour &n : kNeighbours) {
        UserRow u;
        u.id = userId;
        userId += 6007;
        u.screenName = n.screenName;
        u.name = n.name;
        u.location = n.location;
        // Accounts are created 200 days, or 17,280,000 seconds, before the anchor.
        u.createdAt = anchor - 86400LL * 200;
        u.geoEnabled = true;
        u.timeZone = "Seoul";
        u.utcOffset = 9 * 3600;
        store.insertUser(u, std::string()); // cannot sign in
        store.setPicture(u.id, ProfilePictureMaker::png(u.screenName));
        people.emplace_back(u.id, &n);
    }
    // Round by round, so the neighbours' statuses interleave, a few seconds
    // apart, just before the showcase that ends the world.
    const int total = statusCount();
    int made = 0;
    int phrase = 0;
    // Each round gives one status to every person who still has one left. Rounds 0 to 2 reach all
    // rows and round 3 reaches only the rows with four; the loop stops once made reaches the
    // total.
    for (int round = 0; made < total; ++round) {
        for (const auto &[id, n] : people) {
            if (round >= n->statuses)
                continue;
            StatusRow s;
            s.userId = id;
            // Times count down from the total: with 59 statuses the first gets anchor - 496 and
            // the last anchor - 264, four seconds apart.
            s.createdAt = anchor - 260 - std::int64_t(total - made) * 4;
            s.source = "<a href=\"http://example.com/phone\" rel=\"nofollow\">Pocket Bird</a>";
            // Phrases cycle through the 12 entries in order, whoever is posting.
            s.text = kSeoulPhrases[phrase++ % int(std::size(kSeoulPhrases))];
            // Only each person's second status gets the hashtag. Points, where given, shift by
            // round: round 0 sits 0.0004 south and 0.0003 east of the row's position, round 1 lies
            // exactly on it, and round 2 is offset the other way.
            if (round == 1)
                s.text += " #seoul";
            // Every other status carries the point it was posted from.
            if ((round + made) % 2 == 0)
                s.geo = GeoPoint{n->latitude + 0.0004 * (round - 1), n->longitude - 0.0003 * (round - 1)};
            store.insertStatus(s);
            ++made;
        }
    }
}
