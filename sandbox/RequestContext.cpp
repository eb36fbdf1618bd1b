/*
 * Gives an endpoint one request's parameters and checks them. The constructor merges the query
 * pairs with the form body of a POST into one list, which param() scans in order. The typed
 * readers (idParam, page, textParam, user) build on param and parseId and turn malformed input
 * into ApiFailure with status 400 or 404.
 */
#include "RequestContext.h"

#include "ApiFailure.h"

#include <algorithm>
#include <charconv>

RequestContext::RequestContext(
    const SandboxRequest &request, SandboxStore &store, std::string pictureBase, std::int64_t now)
    : m_request(request)
    , m_store(store)
    , m_pictureBase(std::move(pictureBase))
    , m_now(now)
    , m_params(request.query)
{
    // Form pairs go after the query ones, so for a name present in both, param() finds the query
    // value first.
    if (request.method == "POST") {
        const auto form = request.formParameters();
        m_params.insert(m_params.end(), form.begin(), form.end());
    }
}

const UserRow &RequestContext::requireViewer() const
{
    // Throws 401 when the caller has set no viewer.
    if (!m_viewer)
        throw ApiFailure(401, "Could not authenticate you.");
    return *m_viewer;
}

bool RequestContext::isDelete() const
{
    if (m_request.method == "DELETE")
        return true;
    // A POST may stand for DELETE through its _method parameter.
    return isPost() && param("_method").value_or("") == "DELETE";
}

std::optional<std::string> RequestContext::param(const std::string &name) const
{
    // The first match wins; later pairs with the same name are never seen.
    for (const auto &p : m_params) {
        if (p.first == name)
            return p.second;
    }
    return std::nullopt;
}

std::int64_t RequestContext::parseId(const std::string &text, const char *what)
{
    std::int64_t value = 0;
    const char *begin = text.data();
    const char *end = begin + text.size();
    // from_chars accepts no leading space or plus sign and reports overflow as an error. So "12a",
    // " 5", "+5" and a 20-digit number all fail, while "-5" parses.
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        throw ApiFailure(400, std::string("Invalid ") + what + ".");
    return value;
}

std::optional<std::int64_t> RequestContext::idParam(const std::string &name) const
{
    const auto text = param(name);
    if (!text)
        return std::nullopt;
    return parseId(*text, name.c_str());
}

PageQuery RequestContext::page(int defaultCount, int maxCount) const
{
    PageQuery query;
    query.count = defaultCount;
    // since_id and max_id of 0 or less are ignored rather than rejected.
    if (auto since = idParam("since_id"); since && *since > 0)
        query.sinceId = *since;
    if (auto max = idParam("max_id"); max && *max > 0)
        query.maxId = *max;
    if (auto count = idParam("count")) {
        if (*count < 1)
            throw ApiFailure(400, "Invalid count.");
        // The count is clamped, not rejected: count=500 with the default maximum gives 200.
        query.count = static_cast<int>(std::min<std::int64_t>(*count, maxCount));
    }
    if (auto page = idParam("page")) {
        // The bound also keeps the cast to int below from overflowing.
        if (*page < 1 || *page > 100000)
            throw ApiFailure(400, "Invalid page.");
        query.page = static_cast<int>(*page);
    }
    return query;
}

std::size_t RequestContext::characterCount(const std::string &utf8)
{
    std::size_t count = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx), so "é" stored as C3 A9 counts
    // as 1.
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

bool RequestContext::isValidUtf8(const std::string &text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        // Lead bytes C0 and C1 and anything above F4 are rejected, as are stray continuation
        // bytes.
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        // The whole sequence must fit: a two-byte lead as the last byte fails here, before any
        // read past the end.
        if (extra > 0 && i + extra >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

std::optional<std::string> RequestContext::textParam(const std::string &name, std::size_t maxChars) const
{
    auto value = param(name);
    if (!value)
        return std::nullopt;
    // Validity is checked first, so the count below runs over well-formed sequences.
    if (!isValidUtf8(*value))
        throw ApiFailure(400, "Invalid " + name + ": not UTF-8.");
    if (characterCount(*value) > maxChars)
        throw ApiFailure(400, "Invalid " + name + ": longer than " + std::to_string(maxChars) + " characters.");
    return value;
}

UserRow RequestContext::user(const std::string &nameOrId) const
{
    // A name that is empty or longer than 40 bytes is reported as not found without asking the
    // store.
    if (nameOrId.empty() || nameOrId.size() > 40)
        throw ApiFailure(404, "Not found");
    // The screen name is tried first, so a user whose name is all digits wins over the user with
    // that id. A digit string too large for 64 bits makes parseId throw 400 instead.
    std::optional<UserRow> found = m_store.userByName(nameOrId);
    if (!found) {
        const bool numeric = nameOrId.find_first_not_of("0123456789") == std::string::npos;
        if (numeric)
            found = m_store.userById(parseId(nameOrId, "id"));
    }
    if (!found)
        throw ApiFailure(404, "Not found");
    return *found;
}
