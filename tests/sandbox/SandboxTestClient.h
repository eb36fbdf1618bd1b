#pragma once

#include <QJsonDocument>
#include <QString>

#include <map>
#include <string>
#include <vector>

class SandboxFixture;

// Raw HTTP requests to a sandbox for tests, signed with liboauth's own
// signer (a second implementation next to the sandbox's verifier) or sent
// with HTTP Basic credentials.
class SandboxTestClient
{
public:
    struct Credentials
    {
        enum class Kind { None, Basic, OAuth } kind = Kind::None;
        std::string user; // Basic
        std::string password; // Basic
        std::string consumerKey;
        std::string consumerSecret;
        std::string token;
        std::string tokenSecret;
        // Extra protocol parameters, e.g. {"oauth_verifier", "1234567"}.
        std::vector<std::pair<std::string, std::string>> extra;

        static Credentials none() { return {}; }
        static Credentials basic(const std::string &user, const std::string &password);
        // The fixture's consumer and, when given, a token.
        static Credentials oauth(
            const std::string &token = std::string(), const std::string &tokenSecret = std::string());
    };

    struct Reply
    {
        int status = 0; // 0 when the request failed in transport
        std::string body;
        std::string contentType;
        QJsonDocument json() const { return QJsonDocument::fromJson(QByteArray::fromStdString(body)); }
    };

    explicit SandboxTestClient(SandboxFixture &sandbox);

    // path with its query ("/1/statuses/home_timeline.json?count=5"); body
    // is form-urlencoded.
    Reply get(const std::string &path, const Credentials &credentials = Credentials::none(), bool searchPort = false);
    Reply post(const std::string &path, const std::string &body, const Credentials &credentials = Credentials::none());
    Reply del(const std::string &path, const Credentials &credentials = Credentials::none());
    // Any method with explicit headers (the Authorization header as given).
    Reply raw(const std::string &method, const std::string &path, const std::string &body,
        const std::string &authorization, bool searchPort = false);

    // The Authorization header liboauth makes for a request.
    std::string oauthHeader(const std::string &method, const std::string &url, const std::string &body,
        const Credentials &credentials) const;
    std::string baseUrl(bool searchPort = false) const;
    // The pairs of a form body or token reply ("a=1&b=2"), as they stand.
    static std::map<std::string, std::string> formPairs(const std::string &body);

    // alice's access token for the fixture's consumer.
    static Credentials aliceOAuth(SandboxFixture &sandbox);

private:
    Reply send(const std::string &method, const std::string &path, const std::string &body,
        const Credentials &credentials, bool searchPort);

    SandboxFixture &m_sandbox;
};
