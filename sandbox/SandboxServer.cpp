#include "SandboxServer.h"

#include "CertificateMaker.h"
#include "ClientConfigWriter.h"
#include "SandboxLog.h"
#include "SandboxSeeder.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

// Wall-clock seconds since the Unix epoch; prepare() uses it as the seeding anchor when
// options.anchor is 0.
std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Set by the pre-routing hook and read by the logger; thread_local so that requests running on
// other worker threads do not overwrite each other's start time.
thread_local std::chrono::steady_clock::time_point t_requestStart;

// The path for the log: no query (it may carry tokens), no control bytes.
std::string loggable(const std::string &path)
{
    std::string out;
    // Only the first 200 bytes are kept, so a long path cannot flood the log; for example "/a\nb"
    // is logged as "/a?b".
    for (char c : path.substr(0, 200))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    return out;
}

// The query is parsed from the raw target after the first '?', so "/1/x.json?a=1&b=2" gives the
// text "a=1&b=2" and a target without '?' gives no query. Absent headers come through as empty
// strings. Port, scheme and role come from the listener, not from the request.
SandboxRequest convert(
    const httplib::Request &req, SandboxRequest::Port port, const std::string &scheme, const std::string &role)
{
    SandboxRequest r;
    r.method = req.method;
    r.path = req.path;
    const auto mark = req.target.find('?');
    if (mark != std::string::npos)
        r.query = SandboxRequest::parseUrlEncoded(req.target.substr(mark + 1));
    r.body = req.body;
    for (const auto &[name, file] : req.files)
        r.parts.push_back({name, file.filename, file.content_type, file.content});
    r.contentType = req.get_header_value("Content-Type");
    r.authorization = req.get_header_value("Authorization");
    r.host = req.get_header_value("Host");
    r.scheme = scheme;
    r.port = port;
    r.role = role;
    return r;
}

// Reads a POST body: a multipart form into its parts, anything else into
// the body. With a pace, reading waits so that it takes about one second
// for each `pace` bytes.
bool readForm(const httplib::Request &req, const httplib::ContentReader &reader, int pace, SandboxRequest &request)
{
    // Sleeps length × 1000000 / pace microseconds; with pace 1000, a 4096-byte chunk sleeps
    // 4096000 µs, about 4.1 s. A pace of 0 or below never waits.
    auto wait = [pace](std::size_t bytes) {
        if (pace > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(bytes * 1000000 / static_cast<std::size_t>(pace)));
    };
    // A body that is not multipart is appended chunk by chunk; returning true from each chunk
    // keeps the reader going.
    if (!req.is_multipart_form_data()) {
        return reader([&](const char *data, std::size_t length) {
            request.body.append(data, length);
            wait(length);
            return true;
        });
    }
    // The first callback opens an empty part for each part header, and the second appends content
    // to the newest part. Content arriving before any header returns false, readForm fails, and
    // the caller answers 400.
    return reader(
        [&](const httplib::MultipartFormData &part) {
            request.parts.push_back(FormPart{part.name, part.filename, part.content_type, {}});
            return true;
        },
        [&](const char *data, std::size_t length) {
            if (request.parts.empty())
                return false;
            request.parts.back().content.append(data, length);
            wait(length);
            return true;
        });
}

// Copies the router's reply onto the httplib response; the body and its content type go in through
// set_content.
void apply(const SandboxResponse &from, httplib::Response &to)
{
    to.status = from.status;
    for (const auto &[name, value] : from.headers)
        to.set_header(name.c_str(), value);
    to.set_content(from.body, from.contentType.c_str());
}

} // namespace

SandboxServer::SandboxServer() = default;

SandboxServer::~SandboxServer()
{
    // Joins the listener threads before the members are destroyed; destroying a std::thread that
    // is still joinable calls std::terminate.
    stop();
}

std::string SandboxServer::certificatePath() const
{
    // Built from m_options, so it names the data folder of the last start(), whether or not TLS is
    // on.
    return (std::filesystem::path(m_options.dataDir) / "cert.pem").string();
}

// Static, so a data folder can be prepared without listening. Every failure returns false and
// writes *error only when error is non-null.
bool SandboxServer::prepare(SandboxStore &store, const Options &options, std::string *error)
{
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        if (error)
            *error = "cannot create " + options.dataDir + ": " + ec.message();
        return false;
    }
    const auto dir = std::filesystem::path(options.dataDir);
    if (!store.open((dir / "sandbox.db").string(), error))
        return false;
    // Seeding runs only on an empty database, so a restart keeps the data written by earlier runs.
    if (store.isEmpty()) {
        const std::int64_t anchor = options.anchor ? options.anchor : nowSeconds();
        try {
            // "default" and "small" are built-in seeds, "empty" seeds nothing, and any other value
            // is taken as a file path. An exception thrown while seeding becomes the error text.
            if (options.seed == "default")
                SandboxSeeder::seed(store, SandboxSeeder::Kind::Default, anchor);
            else if (options.seed == "small")
                SandboxSeeder::seed(store, SandboxSeeder::Kind::Small, anchor);
            else if (options.seed != "empty" && !SandboxSeeder::seedFromFile(store, options.seed, anchor, error))
                return false;
        } catch (const std::exception &e) {
            if (error)
                *error = std::string("seeding failed: ") + e.what();
            return false;
        }
    }
    // The consumer is put on every call, including for a database that was already seeded.
    store.putConsumer(options.consumerKey, options.consumerSecret, "Quillpost");
    if (options.tls && !CertificateMaker::ensure((dir / "cert.pem").string(), (dir / "key.pem").string(), error))
        return false;
    return true;
}

bool SandboxServer::start(const Options &options, std::string *error)
{
    // Calling start() on a running server first shuts down the old listeners, router and store.
    stop();
    m_options = options;
    if (!prepare(m_store, options, error))
        return false;

    const auto dir = std::filesystem::path(options.dataDir);
    // A TLS listener loads cert.pem and key.pem from the data folder; a bad certificate shows up
    // later as is_valid() returning false.
    auto makeServer = [&](bool tls) -> std::unique_ptr<httplib::Server> {
        if (tls)
            return std::make_unique<httplib::SSLServer>((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
        return std::make_unique<httplib::Server>();
    };
    m_listeners.clear();
    m_listeners.reserve(2 + kHelperHosts.size());
    auto add = [&](SandboxRequest::Port kind, std::string role, bool tls) {
        Listener &listener = m_listeners.emplace_back();
        listener.kind = kind;
        listener.role = std::move(role);
        listener.scheme = tls ? "https" : "http";
        listener.server = makeServer(tls);
        // Set before the port is bound (the listening socket passes it on).
        // A reply's head and body go out in separate writes: with Nagle's
        // rule the body waits for the client's delayed acknowledgement
        // (about 40 ms) on every request after the first on a connection.
        listener.server->set_tcp_nodelay(true);
    };
    // The order is fixed: index 0 is the API, index 1 the search host, then the helper hosts.
    // m_apiPort and m_searchPort are read by index, and port numbers are options.port + index. The
    // search host is never TLS; a helper uses TLS only when options.tls and its secureWithTls are
    // both set.
    add(SandboxRequest::Port::Api, {}, options.tls);
    add(SandboxRequest::Port::Search, {}, false);
    for (const HelperHost &host : kHelperHosts)
        add(SandboxRequest::Port::Helper, host.role, options.tls && host.secureWithTls);
    for (std::size_t i = 0; i < m_listeners.size(); ++i) {
        Listener &listener = m_listeners[i];
        if (!listener.server->is_valid()) {
            if (error)
                *error = "cannot set up the listeners (certificate?)";
            m_listeners.clear();
            return false;
        }
        // With port 8470, the API binds 8470, search 8471 and the first helper 8472. With port 0,
        // each listener takes any free port.
        const int wanted = options.port == 0 ? 0 : options.port + static_cast<int>(i);
        listener.port = wanted == 0 ? listener.server->bind_to_any_port("127.0.0.1")
                                    : (listener.server->bind_to_port("127.0.0.1", wanted) ? wanted : -1);
        // A single failed bind or invalid server drops every listener built so far, and start
        // returns false.
        if (listener.port <= 0) {
            if (error)
                *error = "cannot listen on 127.0.0.1 port " + std::to_string(wanted);
            m_listeners.clear();
            return false;
        }
    }
    m_apiPort = m_listeners[0].port;
    m_searchPort = m_listeners[1].port;

    // The verifier and router are created only after every bind succeeds and before install(),
    // whose handlers call m_router.
    m_verifier = std::make_unique<OAuthVerifier>(m_store);
    m_verifier->setMergesParametersByName(options.flavour == ServiceFlavour::GnuSocial);
    // The search host's base address, always plain http, is given both bare and with a trailing
    // slash.
    const std::string plain = "http://127.0.0.1:" + std::to_string(m_searchPort);
    m_router = std::make_unique<SandboxRouter>(
        m_store, *m_verifier, SandboxRouter::Settings{plain, plain + "/", options.flavour});
    // The router gets the fault controller only with options.faults, but the pre-routing hook
    // consults m_faults on every request either way.
    if (options.faults)
        m_router->setFaultControl(&m_faults);
    // The helper addresses come from the ports actually bound, so with port 0 they carry the
    // ephemeral ports.
    for (const auto &[role, base] : helperBases())
        m_router->helperHosts().setBase(role, base);
    m_router->helperHosts().installDefaultRoutes();

    for (Listener &listener : m_listeners)
        install(listener);

    // client.conf is rewritten on each start with the real ports; a failed write is not reported.
    std::ofstream((dir / "client.conf").string()) << clientConfig();

    // listen_after_bind blocks inside each thread. The raw server pointer stays valid because
    // stop() joins the thread before the listener is cleared.
    for (Listener &listener : m_listeners)
        listener.thread = std::thread([server = listener.server.get()] { server->listen_after_bind(); });
    // Wait until all accept: stop() right after start() must find them
    // running, or it would not end them.
    auto allRunning = [this] {
        for (const Listener &listener : m_listeners) {
            if (!listener.server->is_running())
                return false;
        }
        return true;
    };
    // Polls at most 500 times 10 ms, about 5 s; after that start still returns true.
    for (int i = 0; i < 500 && !allRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m_running = true;
    if (!options.quiet)
        qCInfo(lcSandbox,
            "api %s://127.0.0.1:%d, search http://127.0.0.1:%d, helper hosts from port %d, data %s, as %s",
            options.tls ? "https" : "http", m_apiPort, m_searchPort, m_listeners[2].port, options.dataDir.c_str(),
            serviceFlavourName(options.flavour));
    return true;
}

int SandboxServer::helperPort(const std::string &role) const
{
    // A linear search; it returns 0 for an unknown role and when no listeners exist.
    for (const Listener &listener : m_listeners) {
        if (listener.kind == SandboxRequest::Port::Helper && listener.role == role)
            return listener.port;
    }
    return 0;
}

std::vector<std::pair<std::string, std::string>> SandboxServer::helperBases() const
{
    std::vector<std::pair<std::string, std::string>> bases;
    // The bases follow the listener order, which is the helper hosts' order.
    for (const Listener &listener : m_listeners) {
        if (listener.kind == SandboxRequest::Port::Helper)
            bases.emplace_back(listener.role, listener.scheme + "://127.0.0.1:" + std::to_string(listener.port));
    }
    return bases;
}

int SandboxServer::requestCount(const std::string &path) const
{
    // Locked because the pre-routing hook increments the counts from many worker threads.
    std::lock_guard<std::mutex> locker(m_countLock);
    const auto found = m_requestCounts.find(path);
    return found == m_requestCounts.end() ? 0 : found->second;
}

void SandboxServer::install(Listener &listener)
{
    httplib::Server &server = *listener.server;
    const SandboxRequest::Port port = listener.kind;
    // Copied into locals so the lambdas capture values rather than a reference to an element of
    // m_listeners.
    const std::string scheme = listener.scheme;
    const std::string role = listener.role;
    // Helper hosts take pictures and videos.
    server.set_payload_max_length(port == SandboxRequest::Port::Helper ? 64 * 1024 * 1024 : 1024 * 1024);
    server.set_read_timeout(10, 0);
    server.set_keep_alive_timeout(m_options.keepAliveSeconds);
    // Runs before every route on this listener. The request is counted before any fault is looked
    // up, so faulted and control requests are counted too.
    server.set_pre_routing_handler([this, port, scheme, role](const httplib::Request &req, httplib::Response &res) {
        t_requestStart = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> locker(m_countLock);
            ++m_requestCounts[req.path];
        }
        // The control path is never faulted, so the faults themselves can always be set.
        if (req.path == FaultControl::kControlPath)
            return httplib::Server::HandlerResponse::Unhandled;
        const auto fault = m_faults.take(req.path);
        if (!fault)
            return httplib::Server::HandlerResponse::Unhandled;
        switch (fault->kind) {
        case FaultControl::Kind::Delay:
            // A delay only postpones the request; the normal routes still serve it.
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
            return httplib::Server::HandlerResponse::Unhandled;
        case FaultControl::Kind::Status:
            apply(SandboxRouter::error(convert(req, port, scheme, role), fault->status, "Injected failure."), res);
            // The request's body may not have been read: the connection
            // must not carry another request after it.
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        case FaultControl::Kind::NotModified:
            // A bare 304 with no body, then the connection closes.
            res.status = 304;
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        case FaultControl::Kind::Truncate: {
            // The real reply, announced in full but cut after K bytes; the
            // connection then closes.
            const SandboxResponse full = m_router->handle(convert(req, port, scheme, role));
            res.status = full.status;
            // With a 1000-byte body and cutAfter 300, the head announces 1000 bytes, the provider
            // writes bytes 0–299 and then returns false, which ends the reply. A cutAfter beyond
            // the body sends all of it.
            const std::size_t cut = std::min(fault->cutAfter, full.body.size());
            res.set_content_provider(full.body.size(), full.contentType.c_str(),
                [body = full.body, cut](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                    if (offset >= cut)
                        return false;
                    const std::size_t n = std::min(length, cut - offset);
                    sink.write(body.data() + offset, n);
                    return offset + n < cut;
                });
            return httplib::Server::HandlerResponse::Handled;
        }
        case FaultControl::Kind::Drop:
            // Nothing of the body arrives: the head announces one byte and
            // the connection closes.
            res.set_content_provider(
                1, "text/plain", [](std::size_t, std::size_t, httplib::DataSink &) { return false; });
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Every method and path goes to the router, which does its own routing; the ".*" patterns
    // below only feed it.
    auto handler = [this, port, scheme, role](const httplib::Request &req, httplib::Response &res) {
        apply(m_router->handle(convert(req, port, scheme, role)), res);
    };
    server.Get(".*", handler);
    if (port == SandboxRequest::Port::Helper) {
        // Uploads: the form's parts are handed on in the order they came.
        const int pace = role == "video" ? m_options.slowVideoBytesPerSecond : 0;
        // The ContentReader form leaves the body unread for readForm, which streams it into the
        // request as it arrives.
        server.Post(".*",
            [this, port, scheme, role, pace](
                const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader) {
                SandboxRequest request = convert(req, port, scheme, role);
                if (!readForm(req, reader, pace, request)) {
                    apply(SandboxRouter::error(request, 400, "Malformed form."), res);
                    return;
                }
                apply(m_router->handle(request), res);
            });
    } else {
        server.Post(".*", handler);
    }
    server.Delete(".*", handler);
    server.Put(".*", handler);
    if (!m_options.quiet) {
        // Runs after each reply, measuring from the time the pre-routing hook stored on this
        // thread.
        server.set_logger([](const httplib::Request &req, const httplib::Response &res) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - t_requestStart)
                                .count();
            qCInfo(lcSandbox, "%s %s %d %lldms", req.method.c_str(), loggable(req.path).c_str(), res.status,
                static_cast<long long>(ms));
        });
    }
}

void SandboxServer::stop()
{
    // All servers are told to stop before any join, so their shutdowns overlap instead of
    // following one another.
    for (Listener &listener : m_listeners) {
        if (listener.server)
            listener.server->stop();
    }
    for (Listener &listener : m_listeners) {
        if (listener.thread.joinable())
            listener.thread.join();
    }
    // The router, verifier and store are dropped only after every thread has joined, because the
    // handlers use them. A second call finds nothing left to stop.
    m_listeners.clear();
    m_router.reset();
    m_verifier.reset();
    m_store.close();
    m_running = false;
}

std::string SandboxServer::clientConfig() const
{
    // Uses the bound ports, including the helpers' real ports.
    return clientConfigFor(m_options, m_apiPort, m_searchPort, helperBases());
}

std::string SandboxServer::clientConfigFor(const Options &options, int apiPort, int searchPort)
{
    // Without listeners (--print-config) the helper hosts take the ports they
    // would take on start.
    std::vector<std::pair<std::string, std::string>> bases;
    // Helper i is assumed to sit at apiPort + 2 + i, matching the layout start() binds: with
    // apiPort 8470, the helpers get 8472, 8473 and so on.
    for (std::size_t i = 0; i < kHelperHosts.size(); ++i) {
        const bool tls = options.tls && kHelperHosts[i].secureWithTls;
        bases.emplace_back(kHelperHosts[i].role,
            std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(apiPort + 2 + static_cast<int>(i)));
    }
    return clientConfigFor(options, apiPort, searchPort, bases);
}

std::string SandboxServer::clientConfigFor(const Options &options, int apiPort, int searchPort,
    const std::vector<std::pair<std::string, std::string>> &helperBases)
{
    ClientConfigWriter::Target target;
    target.apiPort = apiPort;
    target.searchPort = searchPort;
    target.secure = options.tls;
    if (options.tls)
        target.caFile = std::filesystem::absolute(std::filesystem::path(options.dataDir) / "cert.pem").string();
    target.consumerKey = options.consumerKey;
    target.consumerSecret = options.consumerSecret;
    target.helperBases = helperBases;
    target.flavour = options.flavour;
    return ClientConfigWriter::ini(target);
}
