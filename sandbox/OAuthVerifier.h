#pragma once

#include "HttpExchange.h"
#include "SandboxStore.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Checks OAuth 1.0a (RFC 5849, HMAC-SHA1) signatures of incoming requests:
// the consumer must be known, the signature valid over method, base URL,
// query and form parameters and the protocol parameters, the timestamp
// within five minutes, the nonce unused in that window, and the token (when
// the endpoint needs one) of the right kind. The digest and the encoding
// come from liboauth, so the client's own signer is checked by a second
// implementation.
class OAuthVerifier
{
public:
    enum class TokenKind { None, Request, Access };

    struct Result
    {
        bool ok = false;
        std::string error;
        std::string consumerKey;
        std::string verifier;
        std::string callback;
        std::optional<RequestTokenRow> requestToken;
        std::optional<AccessTokenRow> accessToken;
    };

    static constexpr std::int64_t kWindowSeconds = 300;

    explicit OAuthVerifier(SandboxStore &store);

    Result verify(const SandboxRequest &request, TokenKind kind, std::int64_t now);

    // Some services merge the query and the form body by name before they
    // check a signature: a parameter sent in both counts once, with the
    // body's value. Off: every pair counts, as RFC 5849 says.
    void setMergesParametersByName(bool merges) { m_mergesByName = merges; }

    static bool isOAuth(const std::string &authorization);
    // The protocol parameters of an "Authorization: OAuth ..." header,
    // decoded; realm is dropped.
    static std::vector<std::pair<std::string, std::string>> parseHeader(const std::string &authorization);
    static std::string encode(const std::string &text);
    static std::string baseUrl(const std::string &scheme, const std::string &host, const std::string &path);
    static std::string signatureBase(const std::string &method, const std::string &baseUrl,
        std::vector<std::pair<std::string, std::string>> parameters);
    static std::string sign(const std::string &base, const std::string &consumerSecret, const std::string &tokenSecret);

private:
    bool useNonce(const std::string &key, std::int64_t now);

    SandboxStore &m_store;
    bool m_mergesByName = false;
    std::mutex m_nonceMutex;
    std::map<std::string, std::int64_t> m_nonces;
};
