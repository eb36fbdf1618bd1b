/*
 * Splits an optional trailing port off the host name, then judges reachability from Qt's network
 * information backend. When that backend cannot decide, it falls back to a blocking TCP connect to
 * the host.
 */
#include "Reachability.h"

#include <QHostAddress>
#include <QNetworkInformation>
#include <QTcpSocket>

// "example.org:8080" gives host "example.org" and port 8080. A suffix that is not a number from 1
// to 65535, such as ":0" or ":abc", leaves the whole string as the host.
Reachability::Reachability(const QString &host)
{
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint port = colon > 0 ? host.mid(colon + 1).toUInt(&ok) : 0;
    if (ok && port > 0 && port <= 65535) {
        m_host = host.left(colon);
        m_port = quint16(port);
    } else {
        m_host = host;
    }
}

Reachability::NetworkStatus Reachability::internetConnectionStatus() const
{
    const QHostAddress address(m_host);
    // A loopback host skips the system's connection state and is always probed directly.
    const bool loopback = address.isLoopback() || m_host == QLatin1String("localhost");
    if (!loopback && QNetworkInformation::loadDefaultBackend()) {
        if (QNetworkInformation *info = QNetworkInformation::instance()) {
            switch (info->reachability()) {
            case QNetworkInformation::Reachability::Online:
                return ReachableViaWiFi;
            case QNetworkInformation::Reachability::Disconnected:
            case QNetworkInformation::Reachability::Local:
                return NotReachable;
            default:
                break; // Unknown or Site: ask the host itself.
            }
        }
    }
    return probe();
}

// An empty host is NotReachable without connecting. waitForConnected blocks the calling thread for
// up to m_timeoutMs, and abort() closes the socket at once.
Reachability::NetworkStatus Reachability::probe() const
{
    if (m_host.isEmpty())
        return NotReachable;
    QTcpSocket socket;
    socket.connectToHost(m_host, m_port);
    const bool connected = socket.waitForConnected(m_timeoutMs);
    socket.abort();
    return connected ? ReachableViaWiFi : NotReachable;
}
