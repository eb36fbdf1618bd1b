#pragma once

#include "FaultControl.h"
#include "OAuthVerifier.h"
#include "SandboxRouter.h"
#include "SandboxStore.h"
#include "ServiceFlavour.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

// The sandbox service: listeners on 127.0.0.1, each with its own thread.
// The API port serves "1/..." and "oauth/..." (TLS with options.tls); the
// plain port next to it serves the search host, the profile pictures and
// the home page; then one port per helper host (HelperHosts.h): picture and
// video hosts, shortener, map service, profile-picture service, web pages,
// tiles. The data folder holds the database (created and seeded on first
// start), the certificate and "client.conf".
class SandboxServer
{
public:
    struct Options
    {
        std::string dataDir;
        int port = 8470; // the API port; the plain port is port + 1, helper hosts follow; 0: all ephemeral
        bool tls = false;
        std::string seed = "default"; // default | small | empty | a JSON file
        bool faults = false; // serve the fault control endpoint
        bool quiet = false; // no request log
        std::string consumerKey = "quillpost-sandbox-key";
        std::string consumerSecret = "quillpost-sandbox-secret";
        std::int64_t anchor = 0; // seed dates end here; 0: now
        // The video host reads uploads at this many bytes a second (0: at
        // once), so that a client's progress can be watched.
        int slowVideoBytesPerSecond = 0;
        ServiceFlavour flavour = ServiceFlavour::Twitter; // which service's shapes it answers in
        // How long an idle kept-alive connection stays open, in seconds.
        // stop() waits for it: the server's threads end only when their
        // connections do. 0 keeps a connection only for requests that
        // follow at once.
        int keepAliveSeconds = 5;
    };

    SandboxServer();
    ~SandboxServer();
    SandboxServer(const SandboxServer &) = delete;
    SandboxServer &operator=(const SandboxServer &) = delete;

    bool start(const Options &options, std::string *error);
    void stop();
    bool isRunning() const { return m_running; }

    int apiPort() const { return m_apiPort; }
    int searchPort() const { return m_searchPort; }
    // The port of a helper host by role ("twitpic", "shortener", ...); 0 if none.
    int helperPort(const std::string &role) const;
    bool secure() const { return m_options.tls; }
    std::string certificatePath() const;
    std::string clientConfig() const;
    // The client configuration for a sandbox with these options on these ports.
    static std::string clientConfigFor(const Options &options, int apiPort, int searchPort);
    // The same, with the helper hosts' addresses ("http://127.0.0.1:8472") by role.
    static std::string clientConfigFor(const Options &options, int apiPort, int searchPort,
        const std::vector<std::pair<std::string, std::string>> &helperBases);
    const Options &options() const { return m_options; }

    SandboxStore &store() { return m_store; }
    FaultControl &faults() { return m_faults; }
    SandboxRouter &router() { return *m_router; }
    // How many requests have come for a path (without its query) on any
    // port since the start: tests and benchmarks count repeated asks.
    int requestCount(const std::string &path) const;

    // Prepares the data folder (database, seed, consumer, certificate)
    // without listening; start() calls it.
    static bool prepare(SandboxStore &store, const Options &options, std::string *error);

private:
    struct Listener
    {
        SandboxRequest::Port kind = SandboxRequest::Port::Api;
        std::string role; // the helper host's role
        std::string scheme = "http";
        std::unique_ptr<httplib::Server> server;
        std::thread thread;
        int port = 0;
    };

    void install(Listener &listener);
    std::vector<std::pair<std::string, std::string>> helperBases() const;

    Options m_options;
    SandboxStore m_store;
    FaultControl m_faults;
    std::unique_ptr<OAuthVerifier> m_verifier;
    std::unique_ptr<SandboxRouter> m_router;
    std::vector<Listener> m_listeners; // the API, the search host, then the helper hosts in their order
    int m_apiPort = 0;
    int m_searchPort = 0;
    bool m_running = false;
    mutable std::mutex m_countLock;
    std::map<std::string, int> m_requestCounts;
};
