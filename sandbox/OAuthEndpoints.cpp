/*
 * Serves the three steps of the OAuth PIN flow against the store, reading the request, the clock
 * and the store through the shared RequestContext. requestToken() issues a pending token, and the
 * authorize page and its submit give that token a user id and a PIN. accessToken() then trades the
 * token and PIN for an access token. The GNU social flavour changes only the layout, the form's
 * fields and path, the cancel handling and the access-token reply.
 */
#include "OAuthEndpoints.h"

#include "MarkupEscape.h"

#include "PasswordHasher.h"
#include "RequestContext.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

OAuthEndpoints::OAuthEndpoints(RequestContext &context, OAuthVerifier &verifier)
    : m_context(context)
    , m_verifier(verifier)
{
}

// Fills the given number of bytes from OpenSSL's generator and writes each byte as two lowercase
// hex digits, so 20 bytes give a 40-character token. A generator failure throws.
std::string OAuthEndpoints::randomToken(int bytes)
{
    std::vector<unsigned char> data(static_cast<std::size_t>(bytes));
    if (RAND_bytes(data.data(), bytes) != 1)
        throw std::runtime_error("no random bytes");
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : data) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

std::string OAuthEndpoints::htmlEscape(const std::string &text)
{
    return escapeMarkup(text, MarkupEscape::Html);
}

// Returns nullopt for any other path or method. The token endpoints take GET as well as POST,
// while authorize splits GET, which shows the form, from POST, which handles it.
std::optional<SandboxResponse> OAuthEndpoints::route(const std::string &path)
{
    const auto &c = m_context;
    if (path == "/oauth/request_token" && (c.isPost() || c.isGet()))
        return requestToken();
    if (path == "/oauth/access_token" && (c.isPost() || c.isGet()))
        return accessToken();
    if (path == "/oauth/authorize" && c.isGet())
        return authorizePage();
    if (path == "/oauth/authorize" && c.isPost())
        return authorizeSubmit();
    return std::nullopt;
}

bool OAuthEndpoints::isGnuSocial() const
{
    return m_context.flavour() == ServiceFlavour::GnuSocial;
}

std::string OAuthEndpoints::authorizePath() const
{
    return isGnuSocial() ? "/api/oauth/authorize" : "/oauth/authorize";
}

// Builds the service's JSON error body for the request path and marks it 401, the status used by
// every verification and token failure below.
SandboxResponse OAuthEndpoints::refuse(const std::string &message)
{
    SandboxResponse response = RequestContext::reply(ReplyWriter::errorJson(m_context.request().path, message));
    response.status = 401;
    return response;
}

SandboxResponse OAuthEndpoints::requestToken()
{
    const auto &c = m_context;
    const auto check = m_verifier.verify(c.request(), OAuthVerifier::TokenKind::None, c.now());
    if (!check.ok)
        return refuse(check.error);
    RequestTokenRow token;
    token.token = randomToken(20);
    token.secret = randomToken(20);
    token.consumerKey = check.consumerKey;
    token.createdAt = c.now();
    c.store().insertRequestToken(token);
    return RequestContext::reply(
        "oauth_token=" + token.token + "&oauth_token_secret=" + token.secret + "&oauth_callback_confirmed=true",
        "text/plain; charset=utf-8");
}

SandboxResponse OAuthEndpoints::accessToken()
{
    const auto &c = m_context;
    const auto check = m_verifier.verify(c.request(), OAuthVerifier::TokenKind::Request, c.now());
    if (!check.ok)
        return refuse(check.error);
    const RequestTokenRow &request = *check.requestToken;
    // The verifier may come signed inside the Authorization header or, failing that, as a plain
    // request parameter.
    std::string verifier = check.verifier;
    if (verifier.empty())
        verifier = c.param("oauth_verifier").value_or("");
    // Only a token whose form was allowed is exchanged. Denied tokens, tokens never authorized
    // (user id 0) and tokens past their hour are refused.
    if (request.denied || request.userId == 0 || request.createdAt + kRequestTokenLifetime < c.now())
        return refuse("Invalid / expired Token");
    // Sizes are compared first, since CRYPTO_memcmp reads the given length from both sides.
    if (verifier.size() != request.verifier.size()
        || CRYPTO_memcmp(verifier.data(), request.verifier.data(), verifier.size()) != 0)
        return refuse("Invalid oauth_verifier parameter");
    // Deleting the request token before issuing makes each PIN good for one exchange only.
    c.store().deleteRequestToken(request.token);
    // A user who authorized the same consumer before gets the existing access token back.
    // Otherwise a new one is made with the user id as its prefix, such as 42- followed by 40 hex
    // digits.
    auto access = c.store().accessTokenFor(request.userId, request.consumerKey);
    if (!access) {
        AccessTokenRow fresh;
        fresh.token = std::to_string(request.userId) + "-" + randomToken(20);
        fresh.secret = randomToken(20);
        fresh.consumerKey = request.consumerKey;
        fresh.userId = request.userId;
        c.store().insertAccessToken(fresh);
        access = fresh;
    }
    if (isGnuSocial())
        return RequestContext::reply(
            "oauth_token=" + access->token + "&oauth_token_secret=" + access->secret, "text/plain; charset=utf-8");
    const auto user = c.store().userById(request.userId);
    return RequestContext::reply("oauth_token=" + access->token + "&oauth_token_secret=" + access->secret + "&user_id="
            + std::to_string(request.userId) + "&screen_name=" + (user ? user->screenName : std::string()),
        "text/plain; charset=utf-8");
}

// A token is pending when it exists, is not denied, has no user yet and is within its lifetime.
// One created at 1000 is still pending at 4600 and gone at 4601. Empty tokens and tokens over 100
// characters skip the store lookup.
std::optional<RequestTokenRow> OAuthEndpoints::pendingToken(const std::string &token)
{
    if (token.empty() || token.size() > 100)
        return std::nullopt;
    auto row = m_context.store().requestToken(token);
    if (!row || row->denied || row->userId != 0 || row->createdAt + kRequestTokenLifetime < m_context.now())
        return std::nullopt;
    return row;
}

// The title is escaped here, but content is inserted as given, so callers must escape anything in
// it. no-store keeps these pages, including the one that shows the PIN, out of caches.
SandboxResponse OAuthEndpoints::page(int status, const std::string &title, const std::string &content)
{
    std::string body = "<h1>" + htmlEscape(title) + "</h1>\n" + content;
    if (isGnuSocial()) {
        // A desktop site's layout: a fixed-width column with a side bar.
        body = "<div id=\"wrap\" style=\"width:960px;margin:0 auto\">\n"
               "<div id=\"header\" style=\"background:#d8e4ef;padding:8px 16px\"><b>Sandbox social</b></div>\n"
               "<div id=\"content\" style=\"float:left;width:640px;padding:16px\">\n"
            + body
            + "</div>\n<div id=\"aside_primary\" style=\"float:left;width:256px;padding:16px\">"
              "<p>This site runs a social network server.</p></div>\n</div>\n";
    }
    SandboxResponse response = RequestContext::reply("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                                                     "<meta name=\"viewport\" content=\"width=device-width\"><title>"
            + htmlEscape(title) + "</title></head>\n<body>\n" + body + "</body></html>\n",
        "text/html; charset=utf-8");
    response.status = status;
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

// The consumer's stored name, or a generic phrase when it has none, heads the form. The token goes
// back in a hidden field so the submit can find it again, and the field names match the ones
// authorizeSubmit() reads for the flavour.
SandboxResponse OAuthEndpoints::form(const RequestTokenRow &token, const std::string &error)
{
    std::string appName = m_context.store().consumerName(token.consumerKey);
    if (appName.empty())
        appName = "An application";
    std::string content = "<p>" + htmlEscape(appName) + " would like to connect to your account.</p>\n";
    if (!error.empty())
        content += "<p class=\"error\">" + htmlEscape(error) + "</p>\n";
    content += "<form method=\"post\" action=\"" + authorizePath()
        + "\">\n"
          "<input type=\"hidden\" name=\"oauth_token\" value=\""
        + htmlEscape(token.token) + "\">\n";
    if (isGnuSocial()) {
        content += "<label>Nickname <input type=\"text\" name=\"username\" id=\"nickname\"></label><br>\n"
                   "<label>Password <input type=\"password\" name=\"password\" id=\"password\"></label><br>\n"
                   "<input type=\"submit\" name=\"allow\" value=\"Allow\" id=\"allow\">\n"
                   "<input type=\"submit\" name=\"cancel\" value=\"Cancel\" id=\"cancel\">\n";
    } else {
        content += "<label>Username <input type=\"text\" name=\"session[username_or_email]\" id=\"username\">"
                   "</label><br>\n"
                   "<label>Password <input type=\"password\" name=\"session[password]\" id=\"password\"></label>"
                   "<br>\n"
                   "<input type=\"submit\" name=\"allow\" value=\"Allow\" id=\"allow\">\n"
                   "<input type=\"submit\" name=\"cancel\" value=\"Deny\" id=\"deny\">\n";
    }
    content += "</form>\n";
    return page(200, "Authorize " + appName, content);
}

SandboxResponse OAuthEndpoints::authorizePage()
{
    const auto token = pendingToken(m_context.param("oauth_token").value_or(""));
    if (!token)
        return page(404, "Invalid request", "<p>This authorization request is not valid any more.</p>\n");
    return form(*token, std::string());
}

// Checks run in order: a still-pending token, then cancel, then credentials. A bad login redraws
// the form with an error and leaves the token pending.
SandboxResponse OAuthEndpoints::authorizeSubmit()
{
    const auto &c = m_context;
    const auto token = pendingToken(c.param("oauth_token").value_or(""));
    if (!token)
        return page(404, "Invalid request", "<p>This authorization request is not valid any more.</p>\n");
    // As GNU social, any cancel field denies. Otherwise only a cancel of exactly Deny does, which
    // is the value of this form's Deny button.
    if (isGnuSocial() && c.param("cancel")) {
        c.store().denyRequestToken(token->token);
        return page(200, "Authorization canceled", "<p>The request token has been revoked.</p>\n");
    }
    if (c.param("cancel").value_or("") == "Deny") {
        c.store().denyRequestToken(token->token);
        return page(200, "Access denied", "<p>You denied the application access to your account.</p>\n");
    }
    const char *nameField = isGnuSocial() ? "username" : "session[username_or_email]";
    const char *passwordField = isGnuSocial() ? "password" : "session[password]";
    const std::string name = c.param(nameField).value_or("");
    const std::string password = c.param(passwordField).value_or("");
    std::optional<UserRow> user;
    // Only names of 1 to 40 characters and passwords of up to 200 are looked up. Anything else
    // leaves user empty and gets the same error as a wrong password.
    if (!name.empty() && name.size() <= 40 && password.size() <= 200)
        user = c.store().userByName(name);
    if (!user || !PasswordHasher::verify(password, c.store().passwordHash(user->id)))
        return form(*token, "Invalid user name or password.");
    std::string pin;
    // Builds seven digits by rejection sampling: a byte of 250 to 255 is drawn again, and since
    // 250 is a multiple of 10, every digit keeps the same odds. A byte of 137, for example, gives
    // 7.
    while (pin.size() < 7) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1)
            throw std::runtime_error("no random bytes");
        if (b < 250)
            pin += static_cast<char>('0' + b % 10);
    }
    // Storing the user and the PIN takes the token out of pending, so the form cannot be submitted
    // for it again.
    c.store().authorizeRequestToken(token->token, user->id, pin);
    return page(200, "You've allowed access",
        "<p>Next, return to the application and enter this PIN to complete the process.</p>\n"
        "<div id=\"oauth_pin\">\n"
            + pin + "\n</div>\n");
}
