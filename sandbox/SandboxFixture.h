#pragma once

#include "FaultControl.h"
#include "SandboxServer.h"
#include "SandboxTypes.h"

#include <AppConfig.h>

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A sandbox for one test: started in-process on ephemeral ports with its
// own temporary data folder, stopped and removed when the fixture goes.
// The server runs on its own threads, so a test may run a Qt event loop on
// the main thread meanwhile. Faults are on: tests arm them with armFault().
//
//   SandboxFixture sandbox(SandboxFixture::Seed::Small);
//   ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
//   AppConfig::setCurrent(sandbox.appConfig());
class SandboxFixture
{
public:
    enum class Seed { Empty, Small, Default };

    struct Options
    {
        Seed seed = Seed::Small;
        bool tls = false;
        bool quiet = true;
        std::int64_t anchor = 0; // seed dates end here; 0: now
        int slowVideoBytesPerSecond = 0; // the video host's reading pace; 0: at once
        ServiceFlavour flavour = ServiceFlavour::Twitter;
        // With tls: the certificate chain and key (PEM) the API port presents
        // instead of the self-signed one made on start.
        // (Initialised, so that a brace list may end before them.)
        QString certificateFile = {};
        QString keyFile = {};

        static Options with(Seed seed, bool tls = false, std::int64_t anchor = 0)
        {
            Options options;
            options.seed = seed;
            options.tls = tls;
            options.anchor = anchor;
            return options;
        }
    };

    explicit SandboxFixture(Seed seed = Seed::Small, bool tls = false);
    explicit SandboxFixture(const Options &options);
    ~SandboxFixture();
    SandboxFixture(const SandboxFixture &) = delete;
    SandboxFixture &operator=(const SandboxFixture &) = delete;

    bool isRunning() const;
    const std::string &error() const { return m_error; }

    int apiPort() const;
    int searchPort() const;
    bool secure() const;
    QString apiHost() const; // "127.0.0.1:PORT"
    QString searchHost() const; // "127.0.0.1:PORT"
    QString helperHost(const std::string &role) const; // "127.0.0.1:PORT" of a helper host ("twitpic", ...)
    QString certificatePath() const; // empty without TLS
    QString dataPath() const;
    // The client configuration pointing at this sandbox.
    AppConfig appConfig() const;
    static std::string consumerKey() { return "quillpost-sandbox-key"; }
    static std::string consumerSecret() { return "quillpost-sandbox-secret"; }

    SandboxServer &server() { return *m_server; }
    SandboxStore &store() { return m_server->store(); }
    FaultControl &faults() { return m_server->faults(); }
    void armFault(const FaultControl::Fault &fault) { faults().arm(fault); }

    // Direct writes to the store, for arranging a test.
    std::int64_t createUser(const std::string &screenName, const std::string &password = "secret",
        const std::string &location = std::string());
    std::int64_t userId(const std::string &screenName);
    // createdAt 0: now. Mentions of known users are recorded.
    std::int64_t createStatus(const std::string &screenName, const std::string &text, std::int64_t createdAt = 0,
        std::optional<GeoPoint> geo = std::nullopt, std::int64_t inReplyTo = 0);
    void follow(const std::string &follower, const std::string &followee);
    void block(const std::string &blocker, const std::string &blocked);
    void favorite(const std::string &screenName, std::int64_t statusId);
    std::int64_t createMessage(const std::string &from, const std::string &to, const std::string &text);
    std::int64_t createList(const std::string &owner, const std::string &name, const std::string &mode = "public");

    // Access-token data of a user for the default consumer, made on first
    // use: "oauth_token=..&oauth_token_secret=..&user_id=..&screen_name=..".
    std::string accessTokenData(const std::string &screenName);
    std::string accessToken(const std::string &screenName);
    std::string accessTokenSecret(const std::string &screenName);

private:
    AccessTokenRow tokenFor(const std::string &screenName);

    QTemporaryDir m_dir;
    std::unique_ptr<SandboxServer> m_server;
    std::string m_error;
};
