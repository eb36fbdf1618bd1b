// quillpost-sandbox: the reference service on this machine.
//
//   quillpost-sandbox --data DIR [--port N] [--tls] [--seed default|small|empty|FILE]
//                     [--faults] [--quiet] [--print-config] [--slow-video]
//                     [--consumer-key K] [--consumer-secret S] [--flavour twitter|gnusocial]

#include "SandboxServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void usage()
{
    std::fprintf(stderr,
        "usage: quillpost-sandbox --data DIR [--port N] [--tls] [--seed default|small|empty|FILE]\n"
        "                         [--faults] [--quiet] [--print-config] [--slow-video]\n"
        "                         [--consumer-key KEY] [--consumer-secret SECRET]\n"
        "                         [--flavour twitter|gnusocial]\n"
        "Listens on 127.0.0.1: the API on port N (default 8470), search, pictures and the\n"
        "home page on N+1. --print-config writes the client configuration and exits.\n"
        "--slow-video makes the video host read uploads at 256 KB a second.\n"
        "--flavour gnusocial answers as a GNU social server does (paths under /api/).\n"
        "Demo account: alice / wonderland.\n");
}

// Accepts only a whole decimal number from 0 to 65534. strtol must consume all the text, and the
// top is one below 65535 because the service also listens on the port after it.
bool parsePort(const char *text, int &port)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end || value < 0 || value > 65534)
        return false;
    port = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    SandboxServer::Options options;
    bool printConfig = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options that take a value match only when one follows; a trailing "--data" with nothing
        // after it falls through to the usage and exit code 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--data" && hasValue) {
            options.dataDir = argv[++i];
        } else if (arg == "--port" && hasValue) {
            if (!parsePort(argv[++i], options.port)) {
                std::fprintf(stderr, "quillpost-sandbox: bad port\n");
                return 2;
            }
        } else if (arg == "--seed" && hasValue) {
            options.seed = argv[++i];
        } else if (arg == "--consumer-key" && hasValue) {
            options.consumerKey = argv[++i];
        } else if (arg == "--consumer-secret" && hasValue) {
            options.consumerSecret = argv[++i];
        } else if (arg == "--flavour" && hasValue) {
            const auto flavour = serviceFlavourFromName(argv[++i]);
            if (!flavour) {
                std::fprintf(stderr, "quillpost-sandbox: unknown flavour (twitter or gnusocial)\n");
                return 2;
            }
            options.flavour = *flavour;
        } else if (arg == "--tls") {
            options.tls = true;
        } else if (arg == "--faults") {
            options.faults = true;
        } else if (arg == "--slow-video") {
            options.slowVideoBytesPerSecond = 256 * 1024;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--print-config") {
            printConfig = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }
    // The data folder and both consumer credentials are required; any missing one prints the usage
    // and exits 2.
    if (options.dataDir.empty() || options.consumerKey.empty() || options.consumerSecret.empty()) {
        usage();
        return 2;
    }

    // Signals are taken by sigwait below, never by a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the server starts, so threads it creates inherit the mask, and SIGINT or
    // SIGTERM stays pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::string error;
    if (printConfig) {
        // Prepares the data folder (seed, certificate) without listening,
        // so it also works while the service runs.
        if (options.port == 0) {
            // parsePort lets 0 through, but this mode refuses it, because the configuration is
            // written for port and port + 1 without listening.
            std::fprintf(stderr, "quillpost-sandbox: --print-config needs a fixed --port\n");
            return 2;
        }
        SandboxStore store;
        if (!SandboxServer::prepare(store, options, &error)) {
            std::fprintf(stderr, "quillpost-sandbox: %s\n", error.c_str());
            return 1;
        }
        // The second port, one above the first, is where the search, picture and home page hosts
        // listen.
        std::fputs(SandboxServer::clientConfigFor(options, options.port, options.port + 1).c_str(), stdout);
        return 0;
    }
    SandboxServer server;
    if (!server.start(options, &error)) {
        std::fprintf(stderr, "quillpost-sandbox: %s\n", error.c_str());
        return 1;
    }
    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives, then stops the server and exits 0; start failures
    // exit 1 and usage errors 2.
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
