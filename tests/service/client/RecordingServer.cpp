/*
 * Implements the recording test server on cpp-httplib. The constructor picks a plain or TLS
 * server, installs one handler for GET, POST, DELETE and PUT on every path, binds a free loopback
 * port and runs the listen loop on m_thread. Each request is copied into a Request, appended to
 * m_requests and answered by the current responder. m_mutex guards both the list and the
 * responder, since the handler runs on server threads while tests call the accessors from their
 * own. The destructor stops the loop and then joins the thread.
 */
#include "RecordingServer.h"

#include <httplib.h>

#include <chrono>

RecordingServer::RecordingServer(const QString &certificateFile, const QString &keyFile)
{
    // An empty certificate path selects plain HTTP; keyFile is then ignored.
    if (certificateFile.isEmpty()) {
        m_server = std::make_unique<httplib::Server>();
    } else {
        m_server = std::make_unique<httplib::SSLServer>(
            certificateFile.toLocal8Bit().constData(), keyFile.toLocal8Bit().constData());
    }
    // Installs the default reply (200, "[]", JSON) so a responder exists before any request can
    // arrive.
    setReply(Reply{});
    // One request per connection, so that stopping never waits for an idle
    // keep-alive connection to time out.
    m_server->set_keep_alive_max_count(1);
    // A one-second read timeout keeps a stalled or lingering connection from holding up stop() for
    // long.
    m_server->set_read_timeout(1, 0);
    m_server->set_keep_alive_timeout(1);

    const auto handler = [this](const httplib::Request &in, httplib::Response &out) {
        Request request;
        request.method = QString::fromStdString(in.method);
        const QString target = QString::fromStdString(in.target);
        // Splits the raw target at the first '?': "/a.json?x=1" gives path "/a.json" and query
        // "x=1". Without a '?' the query is a null QString. Neither part is percent-decoded.
        const qsizetype question = target.indexOf(QLatin1Char('?'));
        request.path = question < 0 ? target : target.left(question);
        request.query = question < 0 ? QString() : target.mid(question + 1);
        // Names are lower-cased so tests can look up "authorization" whatever case the client
        // sent; if a name repeats, QMap::insert keeps the last value.
        for (const auto &[name, value] : in.headers)
            request.headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
        request.body = QByteArray::fromStdString(in.body);

        // The request is recorded and the responder copied under the lock, but called outside it,
        // so a responder that calls requests() or lastRequest() cannot deadlock on m_mutex.
        std::function<Reply(const Request &)> responder;
        {
            std::lock_guard lock(m_mutex);
            m_requests.append(request);
            responder = m_responder;
        }
        const Reply reply = responder(request);
        // The delay sleeps on the handler thread before status and headers are written, so the
        // client sees no response head until it elapses.
        if (reply.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        out.status = reply.status;
        for (const auto &[name, value] : reply.headers)
            out.set_header(name.toStdString(), value.toStdString());
        // Extra headers are set first; set_content then supplies the body and its Content-Type.
        out.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    };
    // A single catch-all pattern is registered for each of the four methods, so every path reaches
    // the same handler.
    for (const char *pattern : {".*"}) {
        m_server->Get(pattern, handler);
        m_server->Post(pattern, handler);
        m_server->Delete(pattern, handler);
        m_server->Put(pattern, handler);
    }
    // Binding separately from listening makes m_port known before the loop thread starts, so
    // hostPort() is valid as soon as the constructor returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only reaches a loop that has started.
    for (int waited = 0; !m_server->is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// stop() must come before join(): listen_after_bind() only returns once the server is stopped, so
// joining first would block forever.
RecordingServer::~RecordingServer()
{
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString RecordingServer::hostPort() const
{
    // The "host:port" form the tests hand to configureHosts and compare with the clients' domains.
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void RecordingServer::setReply(const Reply &reply)
{
    // The reply is captured by value, so every later request gets the same copy until the
    // responder is replaced.
    setResponder([reply](const Request &) { return reply; });
}

void RecordingServer::setResponder(std::function<Reply(const Request &)> responder)
{
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
}

// Returns a copy taken under the lock, so the caller's list does not change as new requests
// arrive.
QList<RecordingServer::Request> RecordingServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int RecordingServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_requests.size());
}

RecordingServer::Request RecordingServer::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    // With nothing recorded this returns a default Request with empty fields, not an error; check
    // requestCount() where that matters.
    return m_requests.isEmpty() ? Request{} : m_requests.last();
}

// Clears only the recorded requests; the current responder stays in place.
void RecordingServer::clear()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}
