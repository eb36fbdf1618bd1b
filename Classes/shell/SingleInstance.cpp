#include "SingleInstance.h"

#include "AppPaths.h"

#include <QCryptographicHash>
#include <QLocalSocket>

namespace {

// Nobody sends more than one URL; anything longer is not ours.
constexpr qint64 kMaxMessage = 8192;

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
    // Only this user may connect and hand us URLs.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readConnection(socket); });
        }
    });
}

QString SingleInstance::serverName()
{
    const QByteArray home = AppPaths::documentsDirectory().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("quillpost-%1-%2")
        .arg(qEnvironmentVariable("USER", QStringLiteral("user")), QString::fromLatin1(digest));
}

bool SingleInstance::sendToRunningInstance(const QUrl &url, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(url.toEncoded() + '\n');
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

bool SingleInstance::listen()
{
    // Ask first: listening with access options replaces an existing socket
    // file, which would silently take the name from a running instance.
    QLocalSocket probe;
    probe.connectToServer(serverName());
    if (probe.waitForConnected(300))
        return false;
    // Whatever is left is a socket of a crashed instance.
    QLocalServer::removeServer(serverName());
    return m_server.listen(serverName());
}

void SingleInstance::readConnection(QLocalSocket *socket)
{
    if (socket->bytesAvailable() > kMaxMessage) {
        socket->abort();
        return;
    }
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().trimmed();
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (url.isValid())
            emit urlReceived(url);
    }
}
