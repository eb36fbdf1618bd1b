/*
 * Verifies OAuth 1.0a request signatures against the store's consumers and tokens. parseHeader()
 * pulls the protocol parameters from the Authorization header. verify() checks them, gathers the
 * signed parameters and builds the base string through baseUrl() and signatureBase(). It then
 * recomputes the digest with sign(), compares it, checks the timestamp and records the nonce. The
 * nonce map is the only state shared between requests and is guarded by its mutex.
 */
#include "OAuthVerifier.h"

#include <oauth.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace {

// liboauth hands back strings allocated with malloc, and CString releases them with free when it
// goes out of scope.
struct FreeDeleter
{
    void operator()(char *p) const { std::free(p); }
};
using CString = std::unique_ptr<char, FreeDeleter>;

std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Allows at most 12 digits, so std::stoll in verify() cannot overflow.
bool allDigits(const std::string &text)
{
    return !text.empty() && text.size() <= 12
        && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

OAuthVerifier::OAuthVerifier(SandboxStore &store)
    : m_store(store)
{
    // liboauth sets up its crypto backend on first use, unguarded: do that
    // here, before any server thread verifies a request.
    sign("warm-up", "", "");
}

// Compares the first six characters, lowercased, after trimming. OAuth alone or OAuth followed by
// a space passes, but OAuthx does not.
bool OAuthVerifier::isOAuth(const std::string &authorization)
{
    const std::string head = lower(trim(authorization).substr(0, 6));
    return head == "oauth" || head == "oauth ";
}

std::vector<std::pair<std::string, std::string>> OAuthVerifier::parseHeader(const std::string &authorization)
{
    std::vector<std::pair<std::string, std::string>> params;
    std::string text = trim(authorization);
    if (!isOAuth(text))
        return params;
    text = text.substr(5);
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t'))
            ++i;
        const auto eq = text.find('=', i);
        if (eq == std::string::npos)
            break;
        const std::string name = trim(text.substr(i, eq - i));
        std::size_t valueStart = eq + 1;
        std::string value;
        // A quoted value runs to the next quote, with no escapes inside. An unterminated quote, or
        // a name without '=', ends parsing and keeps the pairs read so far.
        if (valueStart < text.size() && text[valueStart] == '"') {
            const auto close = text.find('"', valueStart + 1);
            if (close == std::string::npos)
                break;
            value = text.substr(valueStart + 1, close - valueStart - 1);
            i = close + 1;
        } else {
            auto comma = text.find(',', valueStart);
            if (comma == std::string::npos)
                comma = text.size();
            value = trim(text.substr(valueStart, comma - valueStart));
            i = comma;
        }
        if (name != "realm")
            params.emplace_back(
                SandboxRequest::percentDecode(name, false), SandboxRequest::percentDecode(value, false));
    }
    return params;
}

std::string OAuthVerifier::encode(const std::string &text)
{
    CString escaped(oauth_url_escape(text.c_str()));
    return escaped ? std::string(escaped.get()) : std::string();
}

std::string OAuthVerifier::baseUrl(const std::string &scheme, const std::string &host, const std::string &path)
{
    std::string h = lower(host);
    const std::string s = lower(scheme);
    if (s == "http" && h.size() > 3 && h.compare(h.size() - 3, 3, ":80") == 0)
        h.resize(h.size() - 3);
    if (s == "https" && h.size() > 4 && h.compare(h.size() - 4, 4, ":443") == 0)
        h.resize(h.size() - 4);
    // The path travels decoded; re-encode it the way RFC 3986 does.
    std::string encodedPath;
    std::size_t start = 0;
    // The <= lets an empty path, or the empty segment after a trailing slash, be handled once; the
    // loop ends when start passes the end.
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        encodedPath += encode(path.substr(start, slash - start));
        if (slash < path.size())
            encodedPath += '/';
        start = slash + 1;
    }
    return s + "://" + h + encodedPath;
}

// Names and values are escaped first, then sorted as escaped pairs by name and then value, so
// duplicates stay and their order is fixed. The method is uppercased, and the URL and the joined
// parameter string are escaped once more.
std::string OAuthVerifier::signatureBase(
    const std::string &method, const std::string &baseUrl, std::vector<std::pair<std::string, std::string>> parameters)
{
    for (auto &p : parameters)
        p = {encode(p.first), encode(p.second)};
    std::sort(parameters.begin(), parameters.end());
    std::string normalized;
    for (const auto &p : parameters) {
        if (!normalized.empty())
            normalized += '&';
        normalized += p.first + "=" + p.second;
    }
    std::string upperMethod = method;
    for (char &c : upperMethod)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upperMethod + "&" + encode(baseUrl) + "&" + encode(normalized);
}

std::string OAuthVerifier::sign(
    const std::string &base, const std::string &consumerSecret, const std::string &tokenSecret)
{
    // An empty token secret still leaves the '&', so a request-token call is keyed by the escaped
    // consumer secret followed by '&'.
    const std::string key = encode(consumerSecret) + "&" + encode(tokenSecret);
    CString digest(oauth_sign_hmac_sha1_raw(base.data(), base.size(), key.data(), key.size()));
    return digest ? std::string(digest.get()) : std::string();
}

// Drops entries recorded more than 600 seconds ago, then inserts, returning false when the key is
// already present. That is enough: a key holds its timestamp, which is accepted only within 300
// seconds of now. A request stamped t can therefore be replayed only until t+300, at most 600
// seconds after it was first recorded.
bool OAuthVerifier::useNonce(const std::string &key, std::int64_t now)
{
    std::lock_guard lock(m_nonceMutex);
    for (auto it = m_nonces.begin(); it != m_nonces.end();) {
        if (it->second < now - 2 * kWindowSeconds)
            it = m_nonces.erase(it);
        else
            ++it;
    }
    return m_nonces.emplace(key, now).second;
}

OAuthVerifier::Result OAuthVerifier::verify(const SandboxRequest &request, TokenKind kind, std::int64_t now)
{
    Result result;
    const auto protocol = parseHeader(request.authorization);
    std::map<std::string, std::string> oauth;
    for (const auto &p : protocol) {
        // A protocol parameter named twice in the header is refused outright rather than one copy
        // being picked.
        if (!oauth.emplace(p.first, p.second).second) {
            result.error = "Duplicated OAuth parameter.";
            return result;
        }
    }
    auto get = [&oauth](const char *name) {
        auto it = oauth.find(name);
        return it == oauth.end() ? std::string() : it->second;
    };
    const std::string consumerKey = get("oauth_consumer_key");
    const std::string signature = get("oauth_signature");
    const std::string method = get("oauth_signature_method");
    const std::string timestamp = get("oauth_timestamp");
    const std::string nonce = get("oauth_nonce");
    const std::string token = get("oauth_token");
    const std::string version = get("oauth_version");

    // Consumer key, signature, timestamp and nonce must be non-empty, and the method must be
    // HMAC-SHA1. Token and version may be absent.
    if (consumerKey.empty() || signature.empty() || timestamp.empty() || nonce.empty()) {
        result.error = "Missing OAuth parameters.";
        return result;
    }
    if (method != "HMAC-SHA1") {
        result.error = "Unsupported signature method.";
        return result;
    }
    if (!version.empty() && version != "1.0") {
        result.error = "Unsupported OAuth version.";
        return result;
    }
    const auto consumerSecret = m_store.consumerSecret(consumerKey);
    if (!consumerSecret) {
        result.error = "Invalid consumer.";
        return result;
    }

    std::string tokenSecret;
    // Each kind decides the token secret. None must carry no token and signs with an empty secret,
    // while request and access tokens must exist under this consumer and supply their own secret.
    if (kind == TokenKind::None && !token.empty()) {
        result.error = "Unexpected token.";
        return result;
    }
    if (kind == TokenKind::Request) {
        result.requestToken = m_store.requestToken(token);
        if (token.empty() || !result.requestToken || result.requestToken->consumerKey != consumerKey) {
            result.error = "Invalid / expired Token";
            return result;
        }
        tokenSecret = result.requestToken->secret;
    }
    if (kind == TokenKind::Access) {
        result.accessToken = m_store.accessToken(token);
        if (token.empty() || !result.accessToken || result.accessToken->consumerKey != consumerKey) {
            result.error = "Invalid / expired Token";
            return result;
        }
        tokenSecret = result.accessToken->secret;
    }

    // The signed parameters are the query, then for POST the form body, then the header's protocol
    // parameters without the signature. With merging on, a name in both query and body keeps only
    // the body's value, and the merged list comes out sorted by name.
    std::vector<std::pair<std::string, std::string>> parameters = request.query;
    if (request.method == "POST") {
        const auto form = request.formParameters();
        if (m_mergesByName) {
            std::map<std::string, std::string> merged(parameters.begin(), parameters.end());
            for (const auto &p : form)
                merged[p.first] = p.second;
            parameters.assign(merged.begin(), merged.end());
        } else {
            parameters.insert(parameters.end(), form.begin(), form.end());
        }
    }
    for (const auto &p : protocol) {
        if (p.first != "oauth_signature")
            parameters.push_back(p);
    }

    // The signature binds the scheme the request really came in on.
    const std::string expected
        = sign(signatureBase(request.method, baseUrl(request.scheme, request.host, request.path), parameters),
            *consumerSecret, tokenSecret);
    // An empty digest never matches, and sizes are checked before CRYPTO_memcmp, which reads the
    // given length from both strings.
    const bool valid = !expected.empty() && expected.size() == signature.size()
        && CRYPTO_memcmp(expected.data(), signature.data(), expected.size()) == 0;
    if (!valid) {
        result.error = "Invalid signature.";
        return result;
    }
    // Timestamp and nonce are checked only after the signature holds, so nonces are recorded only
    // for correctly signed requests.
    if (!allDigits(timestamp)) {
        result.error = "Invalid timestamp.";
        return result;
    }
    const std::int64_t stamp = std::stoll(timestamp);
    // The window is symmetric: with now at 10000, stamps from 9700 to 10300 pass.
    if (stamp < now - kWindowSeconds || stamp > now + kWindowSeconds) {
        result.error = "Timestamp out of bounds.";
        return result;
    }
    // The key joins consumer, token, timestamp and nonce with newlines, so the same nonce under
    // another timestamp or token counts as new.
    if (!useNonce(consumerKey + "\n" + token + "\n" + timestamp + "\n" + nonce, now)) {
        result.error = "Nonce already used.";
        return result;
    }
    result.ok = true;
    result.consumerKey = consumerKey;
    result.verifier = get("oauth_verifier");
    result.callback = get("oauth_callback");
    return result;
}
