/*
 * Sends test HTTP requests to a running SandboxFixture and returns status, body and content type.
 * get, post and del go through send, which builds an Authorization header from Credentials (Basic
 * via OpenSSL base64, OAuth via liboauth in oauthHeader) and hands it to raw. raw opens a fresh
 * httplib client for each request, picked by clientFor. The API port uses https with the fixture's
 * CA file when the sandbox is secure, while the search port is always plain http; baseUrl makes
 * the same choice, so a signed URL names the address actually dialled. Two mutex-guarded statics,
 * the nonce generator and the liboauth signer, let test threads sign in parallel.
 */
#include "SandboxTestClient.h"

#include "SandboxFixture.h"

#include <httplib.h>
#include <oauth.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>

namespace {

// Lets a unique_ptr release the malloc'd header string that liboauth returns, by calling free.
struct FreeDeleter
{
    void operator()(char *p) const { std::free(p); }
};

// A new client on every call, with keep-alive off, so no connection is shared between requests or
// threads; a read gives up after 20 seconds.
std::unique_ptr<httplib::Client> clientFor(SandboxFixture &sandbox, bool searchPort)
{
    std::unique_ptr<httplib::Client> client;
    if (!searchPort && sandbox.secure()) {
        client = std::make_unique<httplib::Client>("https://127.0.0.1:" + std::to_string(sandbox.apiPort()));
        // The server certificate is checked against the fixture's own CA file.
        client->set_ca_cert_path(sandbox.certificatePath().toStdString().c_str());
        client->enable_server_certificate_verification(true);
    } else {
        client = std::make_unique<httplib::Client>("127.0.0.1", searchPort ? sandbox.searchPort() : sandbox.apiPort());
    }
    client->set_read_timeout(20, 0);
    client->set_keep_alive(false);
    return client;
}

} // namespace

SandboxTestClient::Credentials SandboxTestClient::Credentials::basic(
    const std::string &user, const std::string &password)
{
    Credentials c;
    c.kind = Kind::Basic;
    c.user = user;
    c.password = password;
    return c;
}

// Consumer key and secret always come from the fixture's statics; empty token strings lead to a
// consumer-only signature, see oauthHeader.
SandboxTestClient::Credentials SandboxTestClient::Credentials::oauth(
    const std::string &token, const std::string &tokenSecret)
{
    Credentials c;
    c.kind = Kind::OAuth;
    c.consumerKey = SandboxFixture::consumerKey();
    c.consumerSecret = SandboxFixture::consumerSecret();
    c.token = token;
    c.tokenSecret = tokenSecret;
    return c;
}

SandboxTestClient::Credentials SandboxTestClient::aliceOAuth(SandboxFixture &sandbox)
{
    return Credentials::oauth(sandbox.accessToken("alice"), sandbox.accessTokenSecret("alice"));
}

SandboxTestClient::SandboxTestClient(SandboxFixture &sandbox)
    : m_sandbox(sandbox)
{
}

// Splits on '&', then at the first '='. Values stay percent-encoded, a piece with no '=' is
// dropped and a repeated name keeps its last value: "a=1&b&a=x%20y" gives {a: "x%20y"}. A trailing
// '&' just ends the loop, because start moves past the size.
std::map<std::string, std::string> SandboxTestClient::formPairs(const std::string &body)
{
    std::map<std::string, std::string> out;
    std::size_t start = 0;
    while (start < body.size()) {
        auto end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string piece = body.substr(start, end - start);
        const auto eq = piece.find('=');
        if (eq != std::string::npos)
            out[piece.substr(0, eq)] = piece.substr(eq + 1);
        start = end + 1;
    }
    return out;
}

// Must agree with clientFor: the search port never gets https.
std::string SandboxTestClient::baseUrl(bool searchPort) const
{
    if (searchPort)
        return "http://127.0.0.1:" + std::to_string(m_sandbox.searchPort());
    return std::string(m_sandbox.secure() ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_sandbox.apiPort());
}

namespace {

// Two 64-bit draws give 32 hex digits; the 33-byte buffer also holds snprintf's terminator. The
// generator is seeded once and shared, so the lock serialises draws.
std::string freshNonce()
{
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(generator()),
        static_cast<unsigned long long>(generator()));
    return text;
}

} // namespace

std::string SandboxTestClient::oauthHeader(
    const std::string &method, const std::string &url, const std::string &body, const Credentials &credentials) const
{
    // liboauth signs every parameter of the URL it is given, so the body
    // pairs and the extra protocol pairs join the query for signing.
    std::string signable = url;
    // liboauth's own nonces come from rand(), which threads share: clients
    // signing in parallel would repeat each other's nonces and be refused as
    // replays. A nonce given here is kept by the signer.
    const bool ownNonce = std::any_of(credentials.extra.begin(), credentials.extra.end(),
        [](const auto &pair) { return pair.first == "oauth_nonce"; });
    // A caller's own oauth_nonce wins; otherwise the generated one leads the extra pairs.
    std::string extra = ownNonce ? std::string() : "oauth_nonce=" + freshNonce();
    for (const auto &[name, value] : credentials.extra)
        extra += (extra.empty() ? "" : "&") + name + "=" + value;
    // Body first, then extras, each joined with '?' when the URL has no query yet and '&'
    // otherwise: ".../update.json" with body "status=hi" becomes
    // ".../update.json?status=hi&oauth_nonce=...".
    for (const std::string &part : {body, extra}) {
        if (part.empty())
            continue;
        signable += (signable.find('?') == std::string::npos ? "?" : "&") + part;
    }
    // liboauth keeps global state (its crypto backend is set up on first
    // use), so test threads sign one at a time.
    static std::mutex signerMutex;
    std::lock_guard signerLock(signerMutex);
    char **argv = nullptr;
    int argc = oauth_split_url_parameters(signable.c_str(), &argv);
    // An empty token or secret is passed as null, so liboauth signs without a token.
    oauth_sign_array2_process(&argc, &argv, nullptr, OA_HMAC, method.c_str(), credentials.consumerKey.c_str(),
        credentials.consumerSecret.c_str(), credentials.token.empty() ? nullptr : credentials.token.c_str(),
        credentials.tokenSecret.empty() ? nullptr : credentials.tokenSecret.c_str());
    // Serialising from index 1 leaves out argv[0], the base URL, so only the parameters reach the
    // header, joined by ", ".
    std::unique_ptr<char, FreeDeleter> header(oauth_serialize_url_sep(argc, 1, argv, const_cast<char *>(", "), 6));
    // The header is its own allocation, so the array can be freed while the unique_ptr still holds
    // the header.
    oauth_free_array(&argc, &argv);
    // A null result yields just "OAuth ".
    return "OAuth " + std::string(header ? header.get() : "");
}

SandboxTestClient::Reply SandboxTestClient::send(const std::string &method, const std::string &path,
    const std::string &body, const Credentials &credentials, bool searchPort)
{
    std::string authorization;
    if (credentials.kind == Credentials::Kind::OAuth) {
        // The full URL, scheme and port included, is what gets signed.
        authorization = oauthHeader(method, baseUrl(searchPort) + path, body, credentials);
    } else if (credentials.kind == Credentials::Kind::Basic) {
        const std::string plain = credentials.user + ":" + credentials.password;
        // Base64 takes 4 characters for each started 3-byte group, plus one for EVP_EncodeBlock's
        // NUL: "alice:wonderland" is 16 bytes, so 4*6+1 = 25, and the returned 24 trims the NUL.
        std::string encoded(4 * ((plain.size() + 2) / 3) + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(encoded.data()),
            reinterpret_cast<const unsigned char *>(plain.data()), int(plain.size()));
        encoded.resize(std::size_t(n));
        authorization = "Basic " + encoded;
    }
    // Kind::None leaves authorization empty, so raw adds no header.
    return raw(method, path, body, authorization, searchPort);
}

SandboxTestClient::Reply SandboxTestClient::raw(const std::string &method, const std::string &path,
    const std::string &body, const std::string &authorization, bool searchPort)
{
    auto client = clientFor(m_sandbox, searchPort);
    httplib::Headers headers;
    if (!authorization.empty())
        headers.emplace("Authorization", authorization);
    const char *form = "application/x-www-form-urlencoded";
    // Any method other than POST, DELETE or PUT is sent as GET, which carries no body.
    auto result = [&]() {
        if (method == "POST")
            return client->Post(path.c_str(), headers, body, form);
        if (method == "DELETE")
            return client->Delete(path.c_str(), headers, body, form);
        if (method == "PUT")
            return client->Put(path.c_str(), headers, body, form);
        return client->Get(path.c_str(), headers);
    }();
    Reply reply;
    // If the transport fails, status stays 0.
    if (result) {
        reply.status = result->status;
        reply.body = result->body;
        reply.contentType = result->get_header_value("Content-Type");
    } else {
        // No answer: say why, for the test's failure message.
        reply.body = httplib::to_string(result.error());
    }
    return reply;
}

SandboxTestClient::Reply SandboxTestClient::get(
    const std::string &path, const Credentials &credentials, bool searchPort)
{
    return send("GET", path, std::string(), credentials, searchPort);
}

SandboxTestClient::Reply SandboxTestClient::post(
    const std::string &path, const std::string &body, const Credentials &credentials)
{
    return send("POST", path, body, credentials, false);
}

SandboxTestClient::Reply SandboxTestClient::del(const std::string &path, const Credentials &credentials)
{
    return send("DELETE", path, std::string(), credentials, false);
}
