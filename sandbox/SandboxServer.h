#pragma once

#include "FaultControl.h"
#include "OAuthVerifier.h"
#include "SandboxRouter.h"
#include "SandboxStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

// The sandbox service: two listeners on 127.0.0.1 with their own threads.
// The API port serves "1/..." and "oauth/..." (TLS with options.tls); the
// plain port next to it serves the search host, the profile pictures and
// the home page. The data folder holds the database (created and seeded on
// first start), the certificate and "client.conf".
class SandboxServer
{
public:
    struct Options
    {
        std::string dataDir;
        int port = 8470; // the API port; the plain port is port + 1; 0: both ephemeral
        bool tls = false;
        std::string seed = "default"; // default | small | empty | a JSON file
        bool faults = false; // serve the fault control endpoint
        bool quiet = false; // no request log
        std::string consumerKey = "quillpost-sandbox-key";
        std::string consumerSecret = "quillpost-sandbox-secret";
        std::int64_t anchor = 0; // seed dates end here; 0: now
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
    bool secure() const { return m_options.tls; }
    std::string certificatePath() const;
    std::string clientConfig() const;
    // The client configuration for a sandbox with these options on these ports.
    static std::string clientConfigFor(const Options &options, int apiPort, int searchPort);
    const Options &options() const { return m_options; }

    SandboxStore &store() { return m_store; }
    FaultControl &faults() { return m_faults; }
    SandboxRouter &router() { return *m_router; }

    // Prepares the data folder (database, seed, consumer, certificate)
    // without listening; start() calls it.
    static bool prepare(SandboxStore &store, const Options &options, std::string *error);

private:
    void install(httplib::Server &server, SandboxRequest::Port port, const std::string &scheme);

    Options m_options;
    SandboxStore m_store;
    FaultControl m_faults;
    std::unique_ptr<OAuthVerifier> m_verifier;
    std::unique_ptr<SandboxRouter> m_router;
    std::unique_ptr<httplib::Server> m_api;
    std::unique_ptr<httplib::Server> m_search;
    std::thread m_apiThread;
    std::thread m_searchThread;
    int m_apiPort = 0;
    int m_searchPort = 0;
    bool m_running = false;
};
