#include "SandboxServer.h"

#include "CertificateMaker.h"
#include "ClientConfigWriter.h"
#include "SandboxSeeder.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

thread_local std::chrono::steady_clock::time_point t_requestStart;

// The path for the log: no query (it may carry tokens), no control bytes.
std::string loggable(const std::string &path)
{
    std::string out;
    for (char c : path.substr(0, 200))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    return out;
}

SandboxRequest convert(const httplib::Request &req, SandboxRequest::Port port, const std::string &scheme)
{
    SandboxRequest r;
    r.method = req.method;
    r.path = req.path;
    const auto mark = req.target.find('?');
    if (mark != std::string::npos)
        r.query = SandboxRequest::parseUrlEncoded(req.target.substr(mark + 1));
    r.body = req.body;
    r.contentType = req.get_header_value("Content-Type");
    r.authorization = req.get_header_value("Authorization");
    r.host = req.get_header_value("Host");
    r.scheme = scheme;
    r.port = port;
    return r;
}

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
    stop();
}

std::string SandboxServer::certificatePath() const
{
    return (std::filesystem::path(m_options.dataDir) / "cert.pem").string();
}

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
    if (store.isEmpty()) {
        const std::int64_t anchor = options.anchor ? options.anchor : nowSeconds();
        try {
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
    store.putConsumer(options.consumerKey, options.consumerSecret, "Quillpost");
    if (options.tls && !CertificateMaker::ensure((dir / "cert.pem").string(), (dir / "key.pem").string(), error))
        return false;
    return true;
}

bool SandboxServer::start(const Options &options, std::string *error)
{
    stop();
    m_options = options;
    if (!prepare(m_store, options, error))
        return false;

    const auto dir = std::filesystem::path(options.dataDir);
    if (options.tls) {
        m_api = std::make_unique<httplib::SSLServer>((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
    } else {
        m_api = std::make_unique<httplib::Server>();
    }
    m_search = std::make_unique<httplib::Server>();
    if (!m_api->is_valid() || !m_search->is_valid()) {
        if (error)
            *error = "cannot set up the listeners (certificate?)";
        return false;
    }
    if (options.port == 0) {
        m_apiPort = m_api->bind_to_any_port("127.0.0.1");
        m_searchPort = m_search->bind_to_any_port("127.0.0.1");
    } else {
        m_apiPort = m_api->bind_to_port("127.0.0.1", options.port) ? options.port : -1;
        m_searchPort = m_search->bind_to_port("127.0.0.1", options.port + 1) ? options.port + 1 : -1;
    }
    if (m_apiPort <= 0 || m_searchPort <= 0) {
        if (error)
            *error = "cannot listen on 127.0.0.1 port " + std::to_string(options.port) + " and the next";
        m_api.reset();
        m_search.reset();
        return false;
    }

    m_verifier = std::make_unique<OAuthVerifier>(m_store);
    const std::string plain = "http://127.0.0.1:" + std::to_string(m_searchPort);
    m_router = std::make_unique<SandboxRouter>(m_store, *m_verifier, SandboxRouter::Settings{plain, plain + "/"});
    if (options.faults)
        m_router->setFaultControl(&m_faults);

    install(*m_api, SandboxRequest::Port::Api, options.tls ? "https" : "http");
    install(*m_search, SandboxRequest::Port::Search, "http");

    std::ofstream((dir / "client.conf").string()) << clientConfig();

    m_apiThread = std::thread([server = m_api.get()] { server->listen_after_bind(); });
    m_searchThread = std::thread([server = m_search.get()] { server->listen_after_bind(); });
    // Wait until both accept: stop() right after start() must find them
    // running, or it would not end them.
    for (int i = 0; i < 500 && !(m_api->is_running() && m_search->is_running()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m_running = true;
    if (!options.quiet)
        std::fprintf(stderr, "quillpost-sandbox: api %s://127.0.0.1:%d, search http://127.0.0.1:%d, data %s\n",
            options.tls ? "https" : "http", m_apiPort, m_searchPort, options.dataDir.c_str());
    return true;
}

void SandboxServer::install(httplib::Server &server, SandboxRequest::Port port, const std::string &scheme)
{
    server.set_payload_max_length(1024 * 1024);
    server.set_read_timeout(10, 0);
    server.set_pre_routing_handler([this, port, scheme](const httplib::Request &req, httplib::Response &res) {
        t_requestStart = std::chrono::steady_clock::now();
        if (req.path == FaultControl::kControlPath)
            return httplib::Server::HandlerResponse::Unhandled;
        const auto fault = m_faults.take(req.path);
        if (!fault)
            return httplib::Server::HandlerResponse::Unhandled;
        switch (fault->kind) {
        case FaultControl::Kind::Delay:
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
            return httplib::Server::HandlerResponse::Unhandled;
        case FaultControl::Kind::Status:
            apply(SandboxRouter::error(convert(req, port, scheme), fault->status, "Injected failure."), res);
            return httplib::Server::HandlerResponse::Handled;
        case FaultControl::Kind::NotModified:
            res.status = 304;
            return httplib::Server::HandlerResponse::Handled;
        case FaultControl::Kind::Truncate: {
            // The real reply, announced in full but cut after K bytes; the
            // connection then closes.
            const SandboxResponse full = m_router->handle(convert(req, port, scheme));
            res.status = full.status;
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
    auto handler = [this, port, scheme](const httplib::Request &req, httplib::Response &res) {
        apply(m_router->handle(convert(req, port, scheme)), res);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Delete(".*", handler);
    server.Put(".*", handler);
    if (!m_options.quiet) {
        server.set_logger([](const httplib::Request &req, const httplib::Response &res) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - t_requestStart)
                                .count();
            std::fprintf(stderr, "%s %s %d %lldms\n", req.method.c_str(), loggable(req.path).c_str(), res.status,
                static_cast<long long>(ms));
        });
    }
}

void SandboxServer::stop()
{
    if (m_api)
        m_api->stop();
    if (m_search)
        m_search->stop();
    if (m_apiThread.joinable())
        m_apiThread.join();
    if (m_searchThread.joinable())
        m_searchThread.join();
    m_api.reset();
    m_search.reset();
    m_router.reset();
    m_verifier.reset();
    m_store.close();
    m_running = false;
}

std::string SandboxServer::clientConfig() const
{
    return clientConfigFor(m_options, m_apiPort, m_searchPort);
}

std::string SandboxServer::clientConfigFor(const Options &options, int apiPort, int searchPort)
{
    ClientConfigWriter::Target target;
    target.apiPort = apiPort;
    target.searchPort = searchPort;
    target.secure = options.tls;
    if (options.tls)
        target.caFile = std::filesystem::absolute(std::filesystem::path(options.dataDir) / "cert.pem").string();
    target.consumerKey = options.consumerKey;
    target.consumerSecret = options.consumerSecret;
    return ClientConfigWriter::ini(target);
}
