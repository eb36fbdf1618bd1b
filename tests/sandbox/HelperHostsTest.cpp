#include "HelperHosts.h"
#include "SandboxFixture.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <set>

namespace {

// One plain GET to a helper host's port.
httplib::Result fetch(int port, const std::string &path)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    return client.Get(path);
}

} // namespace

TEST(HelperHosts, EachRoleListensOnItsOwnPortAndAnswersOnlyForItself)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Empty);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    HelperHosts &hosts = sandbox.server().router().helperHosts();
    // Two routes on one host: the first that answers wins, the other is asked
    // only for what the first leaves. (The paths are none of the picture
    // host's own, which come before these.)
    hosts.addRoute("yfrog", [](const SandboxRequest &request, RequestContext &) -> std::optional<SandboxResponse> {
        if (request.path != "/first.test")
            return std::nullopt;
        SandboxResponse response;
        response.body = "first:" + request.role;
        return response;
    });
    hosts.addRoute("yfrog", [](const SandboxRequest &request, RequestContext &) -> std::optional<SandboxResponse> {
        SandboxResponse response;
        response.body = "second:" + request.path;
        return response;
    });

    std::set<int> ports{sandbox.apiPort(), sandbox.searchPort()};
    for (const HelperHost &host : kHelperHosts) {
        const int port = sandbox.server().helperPort(host.role);
        ASSERT_GT(port, 0) << host.role;
        EXPECT_TRUE(ports.insert(port).second) << host.role << " shares port " << port;
        EXPECT_EQ(sandbox.helperHost(host.role).toStdString(), "127.0.0.1:" + std::to_string(port));
        EXPECT_EQ(hosts.hostPort(host.role), "127.0.0.1:" + std::to_string(port));
    }

    const int yfrog = sandbox.server().helperPort("yfrog");
    auto first = fetch(yfrog, "/first.test");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->body, "first:yfrog");
    auto second = fetch(yfrog, "/other.test");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->body, "second:/other.test");

    // Another picture host has none of these routes: nothing of yfrog's leaks to it.
    auto elsewhere = fetch(sandbox.server().helperPort("twitpic"), "/first.test");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 404);
}
