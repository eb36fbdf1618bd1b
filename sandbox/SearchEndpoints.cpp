/*
 * Answers the search host's requests from the newest statuses in the store. route takes only GET
 * requests on the three search paths. search scans up to kScanLimit statuses, newest first and
 * above since_id, and keeps those whose text and author pass every query term and the optional
 * geocode circle, then cuts the requested page out of the matches. trends counts the tags of the
 * last 500 statuses. A GNU social flavour gets search results as a plain status array, and a 501
 * for trends.
 */
#include "SearchEndpoints.h"

#include "ApiFailure.h"
#include "RequestContext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isWordChar(char c)
{
    // Bytes with the high bit set count as word characters, so the bytes of a UTF-8 encoded letter
    // never end a word or a tag.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (static_cast<unsigned char>(c) & 0x80);
}

// Accepts only text that strtod consumes to its very end and that gives a finite value; "1e400"
// overflows to infinity and is refused, and "10 " fails on the trailing blank.
bool parseNumber(const std::string &text, double &out)
{
    if (text.empty() || text.size() > 32)
        return false;
    char *end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

std::string trim(const std::string &text)
{
    // Only spaces and tabs are trimmed; text made only of them becomes empty.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One term of a query and what it asks of a status.
struct Term
{
    enum Kind { Word, From, To } kind = Word;
    std::string value; // lower case
};

// Terms are split on single spaces, so runs of spaces give empty words, which are skipped; every
// term is lower-cased before its prefix is tested, so "FROM:Bob" counts as a from term.
std::vector<Term> parseQuery(const std::string &query)
{
    std::vector<Term> terms;
    std::size_t start = 0;
    while (start < query.size()) {
        auto end = query.find(' ', start);
        if (end == std::string::npos)
            end = query.size();
        std::string word = lower(query.substr(start, end - start));
        start = end + 1;
        if (word.empty())
            continue;
        Term term;
        // rfind with position 0 is a prefix test.
        if (word.rfind("from:", 0) == 0) {
            term.kind = Term::From;
            term.value = word.substr(5);
        } else if (word.rfind("to:", 0) == 0) {
            term.kind = Term::To;
            term.value = word.substr(3);
        } else if (word.size() > 1 && word[0] == '@') {
            term.value = word; // "@name" matches mentions in the text
        } else {
            term.value = word;
        }
        // A bare "from:" or "to:" leaves an empty value and adds no term.
        if (!term.value.empty())
            terms.push_back(term);
    }
    return terms;
}

} // namespace

SearchEndpoints::SearchEndpoints(RequestContext &context)
    : m_context(context)
{
}

bool SearchEndpoints::isSearchPath(const std::string &path)
{
    return path == "/search.json" || path == "/trends/current.json" || path == "/trends.json";
}

std::optional<SandboxResponse> SearchEndpoints::route(const std::string &path)
{
    // Other methods and paths return nothing, so this class does not handle them.
    if (!m_context.isGet() || !isSearchPath(path))
        return std::nullopt;
    if (path == "/search.json")
        return search();
    // A GNU social server has the trends method but does not offer it.
    if (m_context.flavour() == ServiceFlavour::GnuSocial)
        throw ApiFailure(501, "API method under construction.");
    return trends();
}

SearchEndpoints::Circle SearchEndpoints::parseGeocode(const std::string &text)
{
    const auto first = text.find(',');
    const auto second = first == std::string::npos ? first : text.find(',', first + 1);
    // Two commas are required; any further commas stay in the radius text, which then fails to
    // parse.
    if (second == std::string::npos || text.size() > 100)
        throw ApiFailure(400, "Invalid geocode.");
    Circle circle;
    std::string radius = trim(text.substr(second + 1));
    double factor = 0;
    // The unit must be a lower-case "mi" or "km" right after the number: in "10 mi" the number
    // part is "10 ", which parseNumber refuses.
    if (radius.size() > 2 && radius.compare(radius.size() - 2, 2, "mi") == 0)
        factor = 1.609344;
    else if (radius.size() > 2 && radius.compare(radius.size() - 2, 2, "km") == 0)
        factor = 1.0;
    if (factor == 0 || !parseNumber(trim(text.substr(0, first)), circle.centre.latitude)
        || !parseNumber(trim(text.substr(first + 1, second - first - 1)), circle.centre.longitude)
        || !parseNumber(radius.substr(0, radius.size() - 2), circle.radiusKm))
        throw ApiFailure(400, "Invalid geocode.");
    // The 2500 limit is checked before conversion, so "2500mi" passes and becomes about 4023 km.
    if (std::fabs(circle.centre.latitude) > 90 || std::fabs(circle.centre.longitude) > 180 || circle.radiusKm < 0
        || circle.radiusKm > 2500)
        throw ApiFailure(400, "Invalid geocode.");
    // For example, "40.7,-74.0,10mi" gives a centre of 40.7, -74.0 and a radius of 10 × 1.609344 =
    // 16.09344 km.
    circle.radiusKm *= factor;
    return circle;
}

std::optional<GeoPoint> SearchEndpoints::locationPoint(const std::string &location)
{
    // The coordinates follow the last ":" when there is one ("iPhone: a,b",
    // "ÜT: a,b"), else they are the whole text ("a,b").
    const auto colon = location.rfind(':');
    const std::string pair = trim(colon == std::string::npos ? location : location.substr(colon + 1));
    const auto comma = pair.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    GeoPoint point;
    if (!parseNumber(trim(pair.substr(0, comma)), point.latitude)
        || !parseNumber(trim(pair.substr(comma + 1)), point.longitude))
        return std::nullopt;
    // An out-of-range pair means no point, not an error, since the location is free text.
    if (std::fabs(point.latitude) > 90 || std::fabs(point.longitude) > 180)
        return std::nullopt;
    return point;
}

double SearchEndpoints::distanceKm(const GeoPoint &a, const GeoPoint &b)
{
    constexpr double kEarthRadiusKm = 6371.0;
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    const double dLat = (b.latitude - a.latitude) * kRad;
    const double dLon = (b.longitude - a.longitude) * kRad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(a.latitude * kRad) * std::cos(b.latitude * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Haversine distance; clamping to 1 stops rounding from passing asin a value above 1 for
    // near-antipodal points. One degree of latitude gives about 111.19 km.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

std::vector<std::string> SearchEndpoints::tags(const std::string &text)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '#' starts a tag only at the start of the text or after a non-word character: in "#a
        // #b,c#d" the tags are "#a" and "#b".
        if (text[i] != '#' || (i > 0 && isWordChar(text[i - 1])))
            continue;
        std::size_t end = i + 1;
        while (end < text.size() && isWordChar(text[end]))
            ++end;
        // A lone '#' yields nothing; each tag keeps its '#'. Setting i to end - 1 makes the loop
        // continue right after the word.
        if (end > i + 1)
            found.push_back(text.substr(i, end - i));
        i = end - 1;
    }
    return found;
}

SandboxResponse SearchEndpoints::search()
{
    const auto &c = m_context;
    ReplyWriter::SearchPage page;
    page.query = c.textParam("q", 140).value_or("");
    // A since_id of zero or below is ignored.
    if (auto since = c.idParam("since_id"); since && *since > 0)
        page.sinceId = *since;
    if (auto rpp = c.idParam("rpp")) {
        if (*rpp < 1)
            throw ApiFailure(400, "Invalid rpp.");
        // rpp below 1 is refused, and any value above 100 is cut to 100.
        page.perPage = static_cast<int>(std::min<std::int64_t>(*rpp, 100));
    }
    if (auto p = c.idParam("page")) {
        if (*p < 1 || *p > 10000)
            throw ApiFailure(400, "Invalid page.");
        page.page = static_cast<int>(*p);
    }
    std::optional<Circle> circle;
    if (auto geocode = c.param("geocode"))
        circle = parseGeocode(*geocode);

    const auto terms = parseQuery(page.query);
    std::map<std::int64_t, std::optional<UserRow>> authors;
    // Authors are cached by id, including ones not found, so each author is read from the store at
    // most once per search.
    auto authorOf = [&](std::int64_t id) -> const std::optional<UserRow> & {
        auto it = authors.find(id);
        if (it == authors.end())
            it = authors.emplace(id, c.store().userById(id)).first;
        return it->second;
    };

    std::vector<StatusRow> matches;
    for (auto &status : c.store().recentStatuses(kScanLimit, page.sinceId)) {
        const auto &author = authorOf(status.userId);
        // Statuses whose author row is missing are never returned.
        if (!author)
            continue;
        const std::string text = lower(status.text);
        bool ok = true;
        // Terms are all required; the first failing term ends the test. Matches are substrings, so
        // "cat" matches "concatenate" and "to:bob" matches "@bobby". An empty query keeps every
        // scanned status.
        for (const auto &term : terms) {
            if (term.kind == Term::From)
                ok = lower(author->screenName) == term.value;
            else if (term.kind == Term::To)
                ok = text.find("@" + term.value) != std::string::npos;
            else
                ok = text.find(term.value) != std::string::npos;
            if (!ok)
                break;
        }
        if (!ok)
            continue;
        if (circle) {
            // A located status counts by its own point, else by the
            // coordinates of its author's location text.
            const auto point = status.geo ? status.geo : locationPoint(author->location);
            if (!point || distanceKm(circle->centre, *point) > circle->radiusKm)
                continue;
        }
        matches.push_back(std::move(status));
    }
    // Page N starts at (N - 1) × perPage: page 3 with rpp 20 gives matches 40 to 59, and hasMore
    // is set when a 61st exists. A page past the end leaves results empty.
    const std::size_t offset = std::size_t(page.page - 1) * std::size_t(page.perPage);
    if (offset < matches.size()) {
        const std::size_t end = std::min(matches.size(), offset + std::size_t(page.perPage));
        page.results.assign(matches.begin() + std::ptrdiff_t(offset), matches.begin() + std::ptrdiff_t(end));
        page.hasMore = end < matches.size();
    }
    // GNU social answers with the statuses alone, as a timeline does.
    if (c.flavour() == ServiceFlavour::GnuSocial)
        return RequestContext::reply(c.writer().statuses(page.results));
    return RequestContext::reply(c.writer().search(page));
}

SandboxResponse SearchEndpoints::trends()
{
    const auto &c = m_context;
    // The most used tags of the last 500 statuses, the busiest first, ties
    // by name so the order is stable; each named by its most used spelling.
    std::map<std::string, std::map<std::string, int>> counts; // lower tag -> spelling -> uses
    // Each tag's count is kept per spelling under its lower-case form.
    for (const auto &status : c.store().recentStatuses(500)) {
        for (const auto &tag : tags(status.text))
            ++counts[lower(tag)][tag];
    }
    std::vector<std::pair<int, std::string>> ranked;
    for (const auto &[key, spellings] : counts) {
        int total = 0;
        const std::pair<const std::string, int> *best = nullptr;
        for (const auto &spelling : spellings) {
            total += spelling.second;
            // Only a strictly higher count replaces the best, and spellings come in byte order, so
            // a tie goes to the first: "#Rust" and "#rust" with two uses each give "#Rust".
            if (!best || spelling.second > best->second)
                best = &spelling;
        }
        ranked.emplace_back(total, best->first);
    }
    // ranked is filled in lower-case key order, and the stable sort on count alone keeps that
    // order among ties.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<std::string> top;
    for (std::size_t i = 0; i < ranked.size() && i < 10; ++i)
        top.push_back(ranked[i].second);
    return RequestContext::reply(c.writer().trends(top, c.now()));
}
