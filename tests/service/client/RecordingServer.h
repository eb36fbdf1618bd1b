#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

// A small HTTP server on 127.0.0.1 (ephemeral port) for the client tests:
// records every request and answers with a canned reply. Runs its listen
// loop on its own thread; stops in the destructor.
class RecordingServer
{
public:
    struct Request
    {
        QString method;
        QString path; // as sent, before the "?"
        QString query; // raw query text, without "?"
        QMap<QString, QString> headers; // names in lower case
        QByteArray body;
    };

    struct Reply
    {
        Reply() = default;
        Reply(int status, QByteArray body, QByteArray contentType = "application/json", int delayMs = 0,
            QList<QPair<QByteArray, QByteArray>> headers = {})
            : status(status)
            , body(std::move(body))
            , contentType(std::move(contentType))
            , delayMs(delayMs)
            , headers(std::move(headers))
        {
        }

        int status = 200;
        QByteArray body = "[]";
        QByteArray contentType = "application/json";
        int delayMs = 0; // before the reply head goes out
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    // certificateFile and keyFile (PEM) make it a TLS server.
    explicit RecordingServer(const QString &certificateFile = QString(), const QString &keyFile = QString());
    ~RecordingServer();

    int port() const { return m_port; }
    QString hostPort() const;

    // The reply to every following request, or a reply chosen per request.
    void setReply(const Reply &reply);
    void setResponder(std::function<Reply(const Request &)> responder);

    QList<Request> requests() const;
    int requestCount() const;
    Request lastRequest() const;
    void clear();

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    QList<Request> m_requests;
    std::function<Reply(const Request &)> m_responder;
};
