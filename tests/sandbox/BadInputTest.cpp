// Malformed requests get 400 (or 401/404) with a JSON error, never a
// crash or a 500, and never a change.

#include "FaultControl.h"
#include "OAuthVerifier.h"
#include "SandboxFixture.h"
#include "SandboxRouter.h"
#include "SandboxTestClient.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Credentials = SandboxTestClient::Credentials;

// Each case sends one bad request and expects a given status and an error body. The last check
// ensures no refused post was stored.
TEST(BadInput, MalformedParametersAndPaths)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Empty);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    sandbox.createUser("ann", "pw");
    // The id of the one status; appending "0" to it gives an id that does not exist.
    const auto status = std::to_string(sandbox.createStatus("ann", "one"));
    SandboxTestClient client(sandbox);
    const Credentials ann = Credentials::basic("ann", "pw");

    struct Case
    {
        std::string method;
        std::string path;
        std::string body;
        int status;
        // When set, the request goes through client.get with no credentials and the third argument
        // true.
        bool searchPort = false;
    };
    const std::vector<Case> cases = {
        {"GET", "/1/statuses/home_timeline.json?count=abc", "", 400},
        {"GET", "/1/statuses/home_timeline.json?count=-1", "", 400},
        {"GET", "/1/statuses/home_timeline.json?count=0", "", 400},
        {"GET", "/1/statuses/home_timeline.json?page=0", "", 400},
        {"GET", "/1/statuses/home_timeline.json?page=1e3", "", 400},
        {"GET", "/1/statuses/home_timeline.json?since_id=99999999999999999999", "", 400},
        {"GET", "/1/statuses/home_timeline.json?max_id=12%2034", "", 400},
        {"GET", "/1/statuses/home_timeline.json?since_id=", "", 400},
        {"GET", "/1/statuses/show/abc.json", "", 400},
        {"GET", "/1/statuses/show/-5.json", "", 404},
        {"GET", "/1/statuses/show/" + status + "0.json", "", 404},
        {"GET", "/1/statuses/friends.json?cursor=next", "", 400},
        {"GET", "/1/users/show/ann'%20OR%201=1--.json", "", 404},
        {"GET", "/1/users/show/" + std::string(100, 'a') + ".json", "", 404},
        {"GET", "/1/statuses/home_timeline.txt", "", 404},
        {"GET", "/1/statuses/home_timeline", "", 404},
        {"GET", "/1//statuses/home_timeline.json", "", 404},
        {"GET", "/1/statuses/public_timeline.xml", "", 404},
        {"GET", "/1/a/b/c/d/e/f/g.json", "", 404},
        {"GET", "/2/statuses/public_timeline.json", "", 404},
        {"PUT", "/1/statuses/update.json", "status=x", 404},
        {"POST", "/1/statuses/update.json", "", 400},
        {"POST", "/1/statuses/update.json", "status=%20%20", 400},
        {"POST", "/1/statuses/update.json", "status=%FF%FE", 400},
        {"POST", "/1/statuses/update.json", "status=x&lat=91&long=0", 400},
        {"POST", "/1/statuses/update.json", "status=x&lat=nan&long=0", 400},
        {"POST", "/1/statuses/update.json", "status=x&lat=1&long=1e999", 400},
        {"POST", "/1/statuses/update.json", "status=x&in_reply_to_status_id=x", 400},
        {"POST", "/1/direct_messages/new.json", "text=hi", 400},
        {"POST", "/1/direct_messages/new.json", "text=hi&user=ghost", 404},
        {"POST", "/1/user/lists.json", "name=", 400},
        {"POST", "/1/user/lists.json", "name=x&mode=secret", 400},
        {"POST", "/1/user/lists.json", "name=" + std::string(26, 'n'), 400},
        {"POST", "/1/friendships/create/ann.json", "", 403},
        {"GET", "/search.json?rpp=0", "", 400, true},
        {"GET", "/search.json?page=-2", "", 400, true},
        {"GET", "/search.json?geocode=nan,1,1mi", "", 400, true},
        {"GET", "/search.json?geocode=1,1,-1km", "", 400, true},
        {"GET", "/search.json?since_id=1.5", "", 400, true},
        {"GET", "/1/statuses/public_timeline.json", "", 404, true},
        {"GET", "/profile_images/abc/x.png", "", 404, true},
        {"GET", "/profile_images/99999999999999999999999/x.png", "", 404, true},
    };
    for (const auto &c : cases) {
        // GET cases go with ann's credentials, searchPort cases anonymously, and POST cases with
        // ann's credentials. Anything else, such as PUT, goes through raw with an empty
        // authorisation header.
        const auto reply = c.method == "GET" && !c.searchPort ? client.get(c.path, ann)
            : c.searchPort                                    ? client.get(c.path, Credentials::none(), true)
            : c.method == "POST"                              ? client.post(c.path, c.body, ann)
                                                              : client.raw(c.method, c.path, c.body, "");
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path << " " << c.body << " -> " << reply.body;
        // Requests for .xml paths expect an <error> element in the body; all others expect a JSON
        // object with an "error" key.
        const bool xml = c.path.find(".xml") != std::string::npos;
        EXPECT_TRUE(xml ? reply.body.find("<error>") != std::string::npos : reply.json().object().contains("error"))
            << c.path << " -> " << reply.body;
    }
    // Nothing of the refused posts was stored.
    EXPECT_EQ(client.get("/1/statuses/user_timeline/ann.json").json().array().size(), 1);
}

TEST(BadInput, MalformedCredentials)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Empty);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    sandbox.createUser("ann", "pw");
    SandboxTestClient client(sandbox);
    // Each header is malformed in a different way; every one must give 401 with a JSON error.
    for (const std::string header :
        {"OAuth", "OAuth garbage", "OAuth oauth_consumer_key=\"", "OAuth oauth_signature_method=\"PLAINTEXT\"", "Basic",
            "Basic !!!!", "Basic YW5u", "Bearer abc", "OAuth oauth_consumer_key=\"a\", oauth_consumer_key=\"b\""}) {
        const auto reply = client.raw("GET", "/1/direct_messages.json", "", header);
        EXPECT_EQ(reply.status, 401) << header;
        EXPECT_TRUE(reply.json().object().contains("error")) << header;
    }
}

// Drives the router directly with built requests, so no socket or server is involved.
TEST(BadInput, RouterAnswersOddRequestsWithoutTheNetwork)
{
    SandboxStore store;
    SandboxServer::Options options;
    QTemporaryDir dir;
    options.dataDir = dir.path().toStdString();
    options.seed = "empty";
    ASSERT_TRUE(SandboxServer::prepare(store, options, nullptr));
    OAuthVerifier verifier(store);
    // The router gets the same host that the request helper writes into each request.
    SandboxRouter router(store, verifier, {"http://127.0.0.1:1", "http://127.0.0.1:1/"});
    FaultControl faults;
    router.setFaultControl(&faults);
    struct Case
    {
        SandboxRequest request;
        int status;
    };
    // Fills in only method, path, body and host; every other field keeps its default.
    auto request = [](std::string method, std::string path, std::string body = std::string()) {
        SandboxRequest r;
        r.method = std::move(method);
        r.path = std::move(path);
        r.body = std::move(body);
        r.host = "127.0.0.1:1";
        return r;
    };
    // A path that is empty, lacks its leading slash or is very long gives 400. So do bad
    // fault-control requests: an unknown kind, a status fault asking for 200, and a very long
    // delay. The last case is a plain request that must still succeed.
    const std::vector<Case> cases = {
        {request("GET", ""), 400},
        {request("GET", "1/statuses/public_timeline.json"), 400},
        {request("GET", "/" + std::string(5000, 'x')), 400},
        {request("POST", FaultControl::kControlPath, "kind=explode"), 400},
        {request("POST", FaultControl::kControlPath, "kind=status&status=200"), 400},
        {request("POST", FaultControl::kControlPath, "kind=delay&ms=999999"), 400},
        {request("GET", "/oauth/authorize"), 404},
        {request("POST", "/oauth/authorize", "oauth_token=" + std::string(500, 't')), 404},
        {request("GET", "/1/statuses/public_timeline.json"), 200},
    };
    for (const auto &c : cases) {
        const SandboxResponse response = router.handle(c.request);
        EXPECT_EQ(response.status, c.status) << c.request.path.substr(0, 60) << " " << c.request.body;
    }
    // None of the refused fault-control requests left a fault waiting.
    EXPECT_EQ(faults.pending(), 0u);
}

} // namespace
