// Faults on demand drive a client's failure paths for real.

#include "SandboxFixture.h"
#include "SandboxTestClient.h"

#include <QTemporaryDir>

#include <httplib.h>

#include <gtest/gtest.h>

namespace {

using Credentials = SandboxTestClient::Credentials;

// Each test gets a fresh sandbox on the Small seed and a client bound to it; sandbox is declared
// first, so it is built before client, which takes it in its constructor.
class FaultTest : public ::testing::Test
{
protected:
    // An ASSERT failure here skips the test body, so no test runs against a sandbox that failed to
    // start, and error() tells why.
    void SetUp() override { ASSERT_TRUE(sandbox.isRunning()) << sandbox.error(); }

    SandboxFixture sandbox{SandboxFixture::Seed::Small};
    SandboxTestClient client{sandbox};
};

TEST_F(FaultTest, StatusFaultsCountDownAndMatchTheirPrefix)
{
    const auto armed = client.post("/__sandbox/faults?kind=status&status=502&count=2&prefix=/1/statuses/public", "");
    ASSERT_EQ(armed.status, 200) << armed.body;
    // The reply counts armed faults, not remaining hits: one fault with count=2 still reports 1.
    EXPECT_EQ(armed.body, "{\"pending\":1}");
    // Another path passes untouched.
    EXPECT_EQ(client.get("/1/users/show/alice.json").status, 200);
    // The prefix /1/statuses/public matches public_timeline.json; the first two requests each use
    // up one of count=2, so the third is served normally.
    EXPECT_EQ(client.get("/1/statuses/public_timeline.json").status, 502);
    EXPECT_EQ(client.get("/1/statuses/public_timeline.json").status, 502);
    EXPECT_EQ(client.get("/1/statuses/public_timeline.json").status, 200);
}

TEST_F(FaultTest, EveryKind)
{
    struct Case
    {
        std::string arm;
        int status; // 0: the transfer fails
    };
    // A delay still answers 200 with the full body, while truncate (after 10 bytes) and drop break
    // the transfer, which the client reports as status 0.
    const std::vector<Case> cases = {
        {"kind=status&status=401", 401},
        {"kind=status&status=404", 404},
        {"kind=status&status=500", 500},
        {"kind=not_modified", 304},
        {"kind=delay&ms=200", 200},
        {"kind=truncate&bytes=10", 0},
        {"kind=drop", 0},
    };
    for (const auto &c : cases) {
        // No count is given, so the fault covers a single request, as the check after the reply
        // expects.
        ASSERT_EQ(client.post("/__sandbox/faults", c.arm).status, 200) << c.arm;
        const auto reply = client.get("/1/statuses/public_timeline.json");
        EXPECT_EQ(reply.status, c.status) << c.arm;
        if (c.status == 200) {
            EXPECT_GT(reply.body.size(), 100u);
        }
        // The next request is served normally.
        EXPECT_EQ(client.get("/1/statuses/public_timeline.json").status, 200) << c.arm;
    }
}

TEST_F(FaultTest, ClearRemovesArmedFaultsAndFixtureCanArmDirectly)
{
    // Five hits are armed here, and the DELETE below clears all of them at once rather than one
    // per request.
    client.post("/__sandbox/faults", "kind=status&status=500&count=5");
    EXPECT_EQ(client.del("/__sandbox/faults").body, "{\"pending\":0}");
    EXPECT_EQ(client.get("/1/statuses/public_timeline.json").status, 200);

    FaultControl::Fault fault;
    fault.kind = FaultControl::Kind::Status;
    fault.status = 404;
    fault.pathPrefix = "/search";
    // Arming through the fixture bypasses the HTTP endpoint; with no count set the fault fires
    // once, as the second search shows. The third argument to get sends the request to the search
    // port, which the prefix /search also covers.
    sandbox.armFault(fault);
    EXPECT_EQ(client.get("/search.json?q=a", Credentials::none(), true).status, 404);
    EXPECT_EQ(client.get("/search.json?q=a", Credentials::none(), true).status, 200);
}

// A server started by hand without the fault flag, so the control path must not exist.
TEST(FaultControlOff, NoControlEndpointWithoutTheFlag)
{
    QTemporaryDir dir;
    SandboxServer server;
    SandboxServer::Options options;
    options.dataDir = dir.path().toStdString();
    // Port 0 leaves the port unfixed; the one actually bound is read back through apiPort().
    options.port = 0;
    options.seed = "empty";
    options.quiet = true;
    std::string error;
    ASSERT_TRUE(server.start(options, &error)) << error;
    httplib::Client client("127.0.0.1", server.apiPort());
    const auto reply = client.Post("/__sandbox/faults", "kind=status&status=500", "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
    // The pending count confirms that the refused POST armed nothing on the server.
    EXPECT_EQ(server.faults().pending(), 0u);
    server.stop();
}

} // namespace
