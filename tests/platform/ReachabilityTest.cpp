/*
 * Probes a loopback TCP listener through Reachability: while the listener is up, the host must
 * read as reachable via WiFi, and after the listener closes, the same port must read as not
 * reachable.
 */
#include "Reachability.h"

#include <QTcpServer>
#include <gtest/gtest.h>

TEST(Reachability, LoopbackHostIsProbedDirectly)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    EXPECT_EQ(Reachability(host).internetConnectionStatus(), Reachability::ReachableViaWiFi);

    const quint16 port = server.serverPort();
    server.close();
    Reachability closed(QStringLiteral("127.0.0.1:%1").arg(port));
    // A short probe timeout keeps the probe that is bound to fail from stalling the test.
    closed.setProbeTimeout(500);
    EXPECT_EQ(closed.internetConnectionStatus(), Reachability::NotReachable);
}
