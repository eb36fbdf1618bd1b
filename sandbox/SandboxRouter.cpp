/*
 * Turns one SandboxRequest into a SandboxResponse. handle() wraps dispatch(), so every ApiFailure
 * becomes an error reply in the path's format and any other std::exception becomes a 500.
 * dispatch() picks a branch by port, path prefix and flavour. The REST branches go through api(),
 * which checks the path's shape and then calls authenticate(), which sets the viewer and source on
 * the RequestContext before the endpoint groups are tried in turn. Basic passwords that pass are
 * kept in m_credentials, so a later request with the same ones skips the hash check.
 */
#include "SandboxRouter.h"

#include "ApiFailure.h"
#include "FaultControl.h"
#include "ListEndpoints.h"
#include "OAuthEndpoints.h"
#include "OAuthVerifier.h"
#include "PasswordHasher.h"
#include "PeopleEndpoints.h"
#include "ProfilePictureMaker.h"
#include "RequestContext.h"
#include "SearchEndpoints.h"
#include "StatusEndpoints.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <vector>

namespace {

// Splits on every separator and keeps empty pieces: "a//b" gives {"a", "", "b"} and an empty text
// gives one empty piece, so callers that reject empty segments also reject doubled or trailing
// slashes.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

bool startsWith(const std::string &text, const char *prefix)
{
    // rfind from position 0 can only match at the start, so this is a prefix test that never scans
    // the rest of the text.
    return text.rfind(prefix, 0) == 0;
}

std::string formatOf(const std::string &path)
{
    // Only a ".xml" ending selects XML; anything else, including a bare four-character ".xml",
    // counts as JSON, and api() then requires a ".json" suffix.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".xml") == 0)
        return "xml";
    return "json";
}

std::string base64Decode(const std::string &text)
{
    // Refuses empty input, input over 1024 characters and lengths that are not a multiple of 4;
    // the empty result then has no colon, so the caller answers 401.
    if (text.empty() || text.size() > 1024 || text.size() % 4 != 0)
        return {};
    // Every four input characters decode to three bytes, the most EVP_DecodeBlock writes.
    std::string out(text.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(out.data()),
        reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
    if (length < 0)
        return {};
    out.resize(static_cast<std::size_t>(length));
    // EVP_DecodeBlock counts the padding as zero bytes.
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) {
        // Each trailing '=' drops one byte: a four-character group ending in "==" decodes to three
        // bytes and keeps one.
        if (!out.empty())
            out.pop_back();
    }
    return out;
}

} // namespace

// The default clock is the system clock in whole seconds; dispatch() reads it once per request to
// stamp the RequestContext.
SandboxRouter::SandboxRouter(SandboxStore &store, OAuthVerifier &verifier, Settings settings)
    : m_store(store)
    , m_verifier(verifier)
    , m_settings(std::move(settings))
    , m_clock([] {
        return static_cast<std::int64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
    })
{
}

SandboxResponse SandboxRouter::error(const SandboxRequest &request, int status, const std::string &message)
{
    SandboxResponse response;
    response.status = status;
    // The error body follows the format the path asks for; a JSON error keeps the response's
    // default content type.
    if (formatOf(request.path) == "xml") {
        response.contentType = "application/xml; charset=utf-8";
        response.body = ReplyWriter::errorXml(request.path, message);
    } else {
        response.body = ReplyWriter::errorJson(request.path, message);
    }
    return response;
}

SandboxResponse SandboxRouter::handle(const SandboxRequest &request)
{
    // An ApiFailure keeps its own status and message; any other std::exception becomes a 500 with
    // a fixed message, and its own text is dropped.
    try {
        return dispatch(request);
    } catch (const ApiFailure &failure) {
        return error(request, failure.status(), failure.what());
    } catch (const std::exception &) {
        return error(request, 500, "Something is technically wrong.");
    }
}

SandboxResponse SandboxRouter::dispatch(const SandboxRequest &request)
{
    const std::string &path = request.path;
    // The fault control path is matched before any path check, so whenever a FaultControl is set
    // it answers on every port, the helper port included.
    if (m_faults && path == FaultControl::kControlPath)
        return faultControl(request);
    // A path must start with '/' and be at most 2048 characters; anything else is 400.
    if (path.empty() || path[0] != '/' || path.size() > 2048)
        throw ApiFailure(400, "Bad request.");

    // The clock is read once here, so every step of this request sees the same now().
    RequestContext context(request, m_store, m_settings.pictureBase, m_clock());
    context.setHelperHosts(&m_helperHosts);
    context.setFlavour(m_settings.flavour);
    // Helper-port requests go only to the helper hosts and never reach authentication or the API
    // routes.
    if (request.port == SandboxRequest::Port::Helper) {
        if (auto response = m_helperHosts.answer(request, context))
            return *response;
        throw ApiFailure(404, "Not found");
    }
    // Profile pictures and the search home page come before the flavour split, so they need no
    // credentials in either flavour.
    if (startsWith(path, "/profile_images/") && context.isGet())
        return picture(path);
    if (request.port == SandboxRequest::Port::Search && path == "/" && context.isGet())
        return homePage();
    // The GnuSocial flavour keeps everything under "/api/", so none of the checks below apply to
    // it.
    if (m_settings.flavour == ServiceFlavour::GnuSocial)
        return gnuSocial(request, context);

    // Every remaining search-port request is search or trends; the OAuth and REST paths below are
    // reached only from the other port.
    if (request.port == SandboxRequest::Port::Search)
        return searchOrTrends(request, context, path);
    if (startsWith(path, "/oauth/")) {
        if (auto response = OAuthEndpoints(context, m_verifier).route(path))
            return *response;
        throw ApiFailure(404, "Not found");
    }
    // substr(3) drops "/1/", so api() gets "statuses/mentions.json" without a leading slash; the
    // "/account/" case drops only the slash and ends up in the same shape.
    if (startsWith(path, "/1/"))
        return api(request, context, path.substr(3));
    // The profile picture upload is also reached without the version prefix.
    if (startsWith(path, "/account/"))
        return api(request, context, path.substr(1));
    throw ApiFailure(404, "Not found");
}

// Everything lies under "/api/"; search and trends answer on both ports,
// as a server that is one host would.
SandboxResponse SandboxRouter::gnuSocial(const SandboxRequest &request, RequestContext &context)
{
    // For "/api/statuses/home_timeline.json", substr(4) keeps "/statuses/home_timeline.json",
    // leading slash included, so the search and "/oauth/" tests see the same form as in the other
    // flavour; api() then gets it without the slash.
    if (!startsWith(request.path, "/api/"))
        throw ApiFailure(404, "Not found");
    const std::string path = request.path.substr(4);
    if (SearchEndpoints::isSearchPath(path))
        return searchOrTrends(request, context, path);
    // On this flavour only search and trends answer on the search port; everything else there is
    // 404.
    if (request.port != SandboxRequest::Port::Api)
        throw ApiFailure(404, "Not found");
    if (startsWith(path, "/oauth/")) {
        if (auto response = OAuthEndpoints(context, m_verifier).route(path))
            return *response;
        throw ApiFailure(404, "Not found");
    }
    return api(request, context, path.substr(1));
}

SandboxResponse SandboxRouter::searchOrTrends(
    const SandboxRequest &request, RequestContext &context, const std::string &path)
{
    // The search host needs no account, but a wrong one is refused.
    if (!request.authorization.empty())
        authenticate(request, context);
    // With no credentials the request stays anonymous; if credentials were given and failed,
    // authenticate() has already thrown 401.
    if (auto response = SearchEndpoints(context).route(path))
        return *response;
    throw ApiFailure(404, "Not found");
}

SandboxResponse SandboxRouter::api(const SandboxRequest &request, RequestContext &context, const std::string &path)
{
    // For "statuses/mentions.json": format "json", suffix ".json", rest "statuses/mentions",
    // segments {"statuses", "mentions"}. A path without the suffix, or made of the suffix alone,
    // is 404.
    std::string rest = path;
    const std::string format = formatOf(rest);
    const std::string suffix = "." + format;
    if (rest.size() <= suffix.size() || rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) != 0)
        throw ApiFailure(404, "Not found");
    rest.resize(rest.size() - suffix.size());
    const auto segments = split(rest, '/');
    // At most six segments of 1 to 64 characters each; doubled or trailing slashes leave empty
    // segments and fail here.
    if (segments.size() > 6)
        throw ApiFailure(404, "Not found");
    for (const auto &segment : segments) {
        if (segment.empty() || segment.size() > 64)
            throw ApiFailure(404, "Not found");
    }

    // Authentication comes after the shape checks and before any endpoint group, so a malformed
    // path is 404 even without credentials, and wrong credentials are 401 before anything is read.
    authenticate(request, context);

    // The groups are tried in order and the first answer wins; only the people group gets the
    // format, so XML paths never reach the status or list groups.
    if (auto response = PeopleEndpoints(context).route(segments, format))
        return *response;
    if (format == "json") {
        if (auto response = StatusEndpoints(context).route(segments))
            return *response;
        if (auto response = ListEndpoints(context).route(segments))
            return *response;
    }
    throw ApiFailure(404, "Not found");
}

void SandboxRouter::authenticate(const SandboxRequest &request, RequestContext &context)
{
    const std::string &header = request.authorization;
    // Without a header the request stays anonymous; a "source" parameter of 1 to 40 letters,
    // digits, spaces, '_', '-' or '.' becomes the source link, and any other value is ignored
    // without an error.
    if (header.empty()) {
        if (auto source = context.param("source")) {
            const bool plain = !source->empty() && source->size() <= 40
                && std::all_of(source->begin(), source->end(), [](unsigned char ch) {
                       return std::isalnum(ch) || ch == ' ' || ch == '_' || ch == '-' || ch == '.';
                   });
            if (plain)
                context.setSource(sourceLink(*source));
        }
        return;
    }
    if (OAuthVerifier::isOAuth(header)) {
        // OAuth needs a valid access token at this request's time; the viewer is the token's user,
        // and if the store cannot find that user the answer is still 401.
        const auto check = m_verifier.verify(request, OAuthVerifier::TokenKind::Access, context.now());
        if (!check.ok)
            throw ApiFailure(401, check.error);
        context.setViewer(m_store.userById(check.accessToken->userId));
        if (!context.viewer())
            throw ApiFailure(401, "Could not authenticate you.");
        const std::string name = m_store.consumerName(check.consumerKey);
        // A consumer with no stored name shows as "web".
        context.setSource(name.empty() ? std::string("web") : sourceLink(name));
        return;
    }
    // The scheme name is matched case-insensitively, so "basic " works too; a header that is only
    // "Basic " fails.
    if (header.size() > 6 && std::equal(header.begin(), header.begin() + 6, "Basic ", [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
        // Some clients wrap long Basic credentials; line breaks are dropped.
        std::string encoded;
        for (char ch : header.substr(6)) {
            if (ch != '\n' && ch != '\r' && ch != ' ')
                encoded += ch;
        }
        // The first colon splits name from password, so a password may itself contain colons; the
        // name must be 1 to 40 bytes.
        const std::string credentials = base64Decode(encoded);
        const auto colon = credentials.find(':');
        if (colon != std::string::npos && colon > 0 && colon <= 40) {
            auto user = m_store.userByName(credentials.substr(0, colon));
            const std::string password = credentials.substr(colon + 1);
            // A user stored with an empty hash, such as a seeded reader, can never sign in this
            // way.
            const std::string stored = user ? m_store.passwordHash(user->id) : std::string();
            // The cache is checked first, so a repeated login skips the slower hash check; the
            // lookup also takes the stored hash, and every success is inserted again.
            if (user && !stored.empty()
                && (m_credentials.contains(user->id, password, stored) || PasswordHasher::verify(password, stored))) {
                m_credentials.insert(user->id, password, stored);
                context.setViewer(std::move(user));
                return;
            }
        }
    }
    // Any other scheme, undecodable Basic data, unknown name or wrong password ends here with the
    // same 401 message.
    throw ApiFailure(401, "Could not authenticate you.");
}

std::string SandboxRouter::sourceLink(const std::string &name) const
{
    // Both the home page address and the name are HTML-escaped, because the result goes into the
    // source field as markup.
    return "<a href=\"" + OAuthEndpoints::htmlEscape(m_settings.homePage) + "\" rel=\"nofollow\">"
        + OAuthEndpoints::htmlEscape(name) + "</a>";
}

SandboxResponse SandboxRouter::picture(const std::string &path)
{
    // "/profile_images/ID/NAME_normal.png"
    const auto parts = split(path.substr(16), '/');
    // substr(16) drops "/profile_images/"; the id part must be 1 to 20 digits, while the file name
    // part is not checked at all.
    if (parts.size() != 2 || parts[0].empty() || parts[0].size() > 20
        || parts[0].find_first_not_of("0123456789") != std::string::npos)
        throw ApiFailure(404, "Not found");
    const std::string png = m_store.picture(RequestContext::parseId(parts[0], "id"));
    // A user with no stored picture is 404; the content type is taken from the picture bytes, and
    // clients may cache the reply for 86400 seconds.
    if (png.empty())
        throw ApiFailure(404, "Not found");
    SandboxResponse response = RequestContext::reply(png, ProfilePictureMaker::contentType(png));
    response.headers.emplace_back("Cache-Control", "max-age=86400");
    return response;
}

SandboxResponse SandboxRouter::homePage()
{
    return RequestContext::reply("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Quillpost Sandbox</title>"
                                 "</head>\n<body><h1>Quillpost Sandbox</h1>\n<p>A reference service for the "
                                 "Quillpost client, running on this machine.</p></body></html>\n",
        "text/html; charset=utf-8");
}

SandboxResponse SandboxRouter::faultControl(const SandboxRequest &request)
{
    // DELETE clears every armed fault, POST arms one built from the query followed by the form
    // parameters, and GET only reports; all three answer with the pending count, such as
    // {"pending":2}.
    if (request.method == "DELETE") {
        m_faults->clear();
    } else if (request.method == "POST") {
        auto parameters = request.query;
        const auto form = request.formParameters();
        parameters.insert(parameters.end(), form.begin(), form.end());
        std::string problem;
        const auto fault = FaultControl::fromParameters(parameters, &problem);
        // A fault that cannot be parsed is 400 with the parser's explanation.
        if (!fault)
            throw ApiFailure(400, problem);
        m_faults->arm(*fault);
    } else if (request.method != "GET") {
        throw ApiFailure(404, "Not found");
    }
    return RequestContext::reply("{\"pending\":" + std::to_string(m_faults->pending()) + "}");
}
