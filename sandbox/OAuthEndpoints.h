#pragma once

#include "HttpExchange.h"
#include "OAuthVerifier.h"

#include <optional>
#include <string>

class RequestContext;

// The OAuth 1.0a PIN flow: "/oauth/request_token" (signed by the
// consumer), "/oauth/authorize" (the page where a user allows or denies
// access and, after Allow, reads the PIN in the element "oauth_pin") and
// "/oauth/access_token" (signed with the request token and the verifier).
// As GNU social (under "/api"): a wide fixed-width page whose cancel button
// sends "cancel=Cancel", a cancel page without a PIN, and an access-token
// reply of the token and its secret alone.
class OAuthEndpoints
{
public:
    OAuthEndpoints(RequestContext &context, OAuthVerifier &verifier);

    std::optional<SandboxResponse> route(const std::string &path);

    static constexpr std::int64_t kRequestTokenLifetime = 3600;

    static std::string randomToken(int bytes);
    static std::string htmlEscape(const std::string &text);

private:
    SandboxResponse requestToken();
    SandboxResponse accessToken();
    SandboxResponse authorizePage();
    SandboxResponse authorizeSubmit();
    SandboxResponse page(int status, const std::string &title, const std::string &content);
    SandboxResponse form(const RequestTokenRow &token, const std::string &error);
    std::optional<RequestTokenRow> pendingToken(const std::string &token);
    SandboxResponse refuse(const std::string &message);
    bool isGnuSocial() const;
    std::string authorizePath() const;

    RequestContext &m_context;
    OAuthVerifier &m_verifier;
};
