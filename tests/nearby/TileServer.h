/*
 * Serves map tiles to tests over plain HTTP on a loopback port the system picks, answering each
 * socket once its header block is complete and then closing it. The socket handlers, the request
 * list, the last User-Agent and the set of failing paths all live on this one object. The
 * constructor starts listening, so the test should check isListening before it hands urlTemplate
 * to the map.
 */
#pragma once

#include <QBuffer>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A tile server on a loopback port for the map's tests: every path ending
// in ".png" gets a plain 256 x 256 picture with the caching header given,
// unless the test made it fail. It notes the paths asked and the User-Agent.
class TileServer : public QObject
{
public:
    explicit TileServer(QByteArray cacheControl)
        : m_cacheControl(std::move(cacheControl))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
                // Each socket deletes itself on disconnect, which answer triggers right after
                // writing the reply.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose a free port; urlTemplate reads that port back through
        // serverPort.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    QString urlTemplate() const
    {
        return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(m_server.serverPort());
    }
    QStringList requests() const { return m_requests; }
    QByteArray lastUserAgent() const { return m_userAgent; }
    void failPath(const QString &path) { m_failing.insert(path); }

private:
    void answer(QTcpSocket *socket)
    {
        // The buffer for each socket is created empty on first use, because a request may arrive
        // over several readyRead calls; it is removed once the request is answered.
        QByteArray &buffer = m_pending[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> lines = buffer.split('\n');
        // The path is the second space-separated token of the request line, so "GET /3/1/2.png
        // HTTP/1.1" gives "/3/1/2.png"; if that token is missing the path is empty and gets the
        // 404 branch.
        const QString path = QString::fromLatin1(lines.value(0).split(' ').value(1));
        for (const QByteArray &line : lines) {
            if (line.toLower().startsWith("user-agent:"))
                m_userAgent = line.mid(11).trimmed();
        }
        m_pending.remove(socket);
        m_requests.append(path);
        QByteArray body;
        QByteArray head;
        if (m_failing.contains(path) || !path.endsWith(QLatin1String(".png"))) {
            body = "no such tile";
            head = "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n";
        } else {
            QImage tile(256, 256, QImage::Format_RGB32);
            tile.fill(QColor(0xee, 0xeb, 0xe3));
            QBuffer out(&body);
            out.open(QIODevice::WriteOnly);
            tile.save(&out, "PNG");
            head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: " + m_cacheControl + "\r\n";
        }
        // "Connection: close" matches the disconnect that follows, so the client reads the body to
        // its stated length and expects no reuse.
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_cacheControl;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QStringList m_requests;
    QByteArray m_userAgent;
    QSet<QString> m_failing;
};
