#pragma once

#include <QString>

// Tells a connected machine from one without a network, for the launch check.
// A loopback host (the reference service on this machine) is probed
// directly; otherwise the system's network information answers when it can,
// and a short TCP connection to the host decides when it cannot.
class Reachability
{
public:
    enum NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

    // host is "name" or "name:port" (port 443 when absent).
    explicit Reachability(const QString &host);

    NetworkStatus internetConnectionStatus() const;

    // How long the TCP probe waits, in milliseconds.
    void setProbeTimeout(int ms) { m_timeoutMs = ms; }

private:
    NetworkStatus probe() const;

    QString m_host;
    quint16 m_port = 443;
    int m_timeoutMs = 1500;
};
