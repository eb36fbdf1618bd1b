// The callbacks a request produces, in order, for each way it can end.

#include "ClientTesting.h"
#include "RecordValue.h"
#include "RecordingServer.h"
#include "ServiceClient.h"
#include "TestEnvironment.h"

#include <QNetworkReply>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets a fresh recording server and recorder. SetUp runs after both members are built,
// so it can point the configuration at the server before any client exists.
class CallbackOrder : public testing::Test
{
protected:
    // API and search hosts both go to the same server, so search requests are recorded there as
    // well.
    void SetUp() override { configureHosts(server.hostPort(), server.hostPort(), false); }

    RecordingServer server;
    CallbackRecorder recorder;
};

// One row of the outcome table: the status and body the server replies with, and the event lines
// the recorder must end with.
struct OutcomeCase
{
    const char *name;
    int status;
    const char *fixture; // under tests/data/client, or null for literalBody
    const char *literalBody;
    QStringList events; // a trailing "*" matches any code
};

// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const OutcomeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReplyOutcomes : public CallbackOrder, public testing::WithParamInterface<OutcomeCase>
{
};

// Sends one followed-timeline request for each table row and compares the recorder's events line
// by line.
TEST_P(ReplyOutcomes, CallbacksInOrder)
{
    const OutcomeCase &c = GetParam();
    // Reads the fixture file when one is named, and otherwise uses the literal body, which may be
    // empty.
    const QByteArray body
        = c.fixture ? TestEnvironment::readData(QStringLiteral("client/") + c.fixture) : QByteArray(c.literalBody);
    // A named fixture that reads empty means the file was not found. Stopping here keeps such a
    // row from passing as an empty reply.
    ASSERT_FALSE(c.fixture && body.isEmpty()) << c.fixture;
    server.setReply({c.status, body});

    ServiceClient client(&recorder);
    // The identifier returned here must be the one every callback carries.
    const QString identifier = client.getFollowedTimelineSinceID(0, 1, 20);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    // Keeps the event loop running for 50 ms after "finished", so a callback that arrives late is
    // counted and fails the size check.
    TestEnvironment::processEventsFor(50);

    // The size is checked first, so at(i) below stays in range. The message shows the actual
    // events.
    ASSERT_EQ(recorder.events.size(), c.events.size()) << recorder.events.join(", ").toStdString();
    for (int i = 0; i < c.events.size(); ++i) {
        const QString &expected = c.events.at(i);
        // A trailing '*' turns the row into a prefix match: chopped(1) drops the star, so "failed
        // YAJL *" accepts "failed YAJL " followed by any code.
        if (expected.endsWith(QLatin1Char('*')))
            EXPECT_TRUE(recorder.events.at(i).startsWith(expected.chopped(1))) << recorder.events.at(i).toStdString();
        else
            EXPECT_EQ(recorder.events.at(i), expected);
    }
    // QStringList(n, value) repeats value n times, so every event must carry this one identifier.
    EXPECT_EQ(recorder.identifiers, QStringList(c.events.size(), identifier));
    // No connection may stay open once the request has finished.
    EXPECT_EQ(client.numberOfConnections(), 0);
}

// A 304 with an empty body counts as success with zero statuses. A 404 whose body is valid JSON
// still yields only the failure, with no statuses callback. A truncated body delivers the one
// complete status. With a syntax error, the failure comes before the statuses callback, which
// still carries the two statuses parsed before the error.
INSTANTIATE_TEST_SUITE_P(Table, ReplyOutcomes,
    testing::Values(OutcomeCase{"Ok", 200, "two_statuses.json", nullptr, {"succeeded", "statuses 2", "finished"}},
        OutcomeCase{"EmptyList", 200, nullptr, "[]", {"succeeded", "statuses 0", "finished"}},
        OutcomeCase{"NotModified", 304, nullptr, "", {"succeeded", "statuses 0", "finished"}},
        OutcomeCase{"Unauthorized", 401, nullptr, "{\"error\":\"Could not authenticate you.\"}",
            {"failed HTTP 401", "finished"}},
        OutcomeCase{"NotFound", 404, "two_statuses.json", nullptr, {"failed HTTP 404", "finished"}},
        OutcomeCase{"ServerError", 502, nullptr, "bad gateway", {"failed HTTP 502", "finished"}},
        OutcomeCase{"TruncatedBody", 200, "truncated_statuses.json", nullptr, {"succeeded", "statuses 1", "finished"}},
        OutcomeCase{"SyntaxErrorAfterTwo", 200, "syntax_error_after_two.json", nullptr,
            {"succeeded", "failed YAJL *", "statuses 2", "finished"}}),
    [](const testing::TestParamInfo<OutcomeCase> &info) { return std::string(info.param.name); });

// Records arrive as QVariantMaps, and each is tagged with the kind of request that produced it in
// source_api_request_type.
TEST_F(CallbackOrder, RecordsOfACompleteReplyReachTheOwner)
{
    server.setReply({200, TestEnvironment::readData("client/two_statuses.json")});
    ServiceClient client(&recorder);
    client.getFollowedTimelineSinceID(0, 1, 20);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    ASSERT_EQ(recorder.records.size(), 2);
    const QVariantMap first = recorder.records.at(0).toMap();
    EXPECT_EQ(RecordValue::int64(first.value("id")), 1001);
    EXPECT_EQ(RecordValue::text(first.value("text")), "first");
    EXPECT_EQ(RecordValue::int64(first.value("source_api_request_type")), RequestFollowedTimeline);
}

// The YAJL failure must carry a non-empty errorMessage detail, not only its domain.
TEST_F(CallbackOrder, SyntaxErrorCarriesTheReaderMessage)
{
    server.setReply({200, TestEnvironment::readData("client/syntax_error_after_two.json")});
    ServiceClient client(&recorder);
    client.getFollowedTimelineSinceID(0, 1, 20);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_EQ(recorder.errors.first().domain, "YAJL");
    EXPECT_FALSE(recorder.errors.first().details.value("errorMessage").toString().isEmpty());
}

TEST_F(CallbackOrder, RedirectStartsTheBodyAfresh)
{
    const QByteArray statuses = TestEnvironment::readData("client/two_statuses.json");
    // The first reply is a 302 whose JSON body holds one stale status. The expected "statuses 2"
    // shows that this body is not added to the moved reply's two statuses.
    server.setResponder([statuses](const RecordingServer::Request &request) {
        if (request.path == "/moved.json")
            return RecordingServer::Reply{200, statuses};
        return RecordingServer::Reply{
            302, "[{\"id\":1,\"text\":\"stale\"}]", "application/json", 0, {{"Location", "/moved.json"}}};
    });
    ServiceClient client(&recorder);
    client.getPublicTimeline();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    EXPECT_EQ(recorder.events, QStringList({"succeeded", "statuses 2", "finished"}));
    // One request for the original path and one for the Location target.
    EXPECT_EQ(server.requestCount(), 2);
}

// Each of the three request kinds must report a 304 through its own records callback, with zero
// records.
TEST_F(CallbackOrder, NotModifiedReachesTheCallbackOfItsKind)
{
    server.setReply({304, ""});
    ServiceClient client(&recorder);
    client.getUserInformationFor("jo");
    client.getDirectMessagesSinceID(0, 0, 0, 0);
    client.getSearchResultsForQuery("x", 0, 0, 0);
    // recorder.finished() is true after the first request alone, so the wait counts three
    // "finished" events.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.events.count("finished") == 3; }));
    EXPECT_TRUE(recorder.events.contains("users 0"));
    EXPECT_TRUE(recorder.events.contains("messages 0"));
    EXPECT_TRUE(recorder.events.contains("search 0"));
}

TEST_F(CallbackOrder, TransportFailureIsReportedThenFinished)
{
    configureHosts(closedHostPort(), closedHostPort(), false);
    ServiceClient client(&recorder);
    client.getPublicTimeline();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    // The code in the event line is the numeric value of QNetworkReply::ConnectionRefusedError,
    // reported under the QNetworkReply domain.
    EXPECT_EQ(recorder.events,
        QStringList(
            {QStringLiteral("failed QNetworkReply %1").arg(QNetworkReply::ConnectionRefusedError), "finished"}));
    EXPECT_EQ(client.numberOfConnections(), 0);
}

TEST_F(CallbackOrder, SilentServerTimesOut)
{
    // The server holds its reply for 1500 ms, far beyond the 300 ms timeout set below and well
    // inside the 2500 ms wait.
    server.setReply({200, "[]", "application/json", 1500});
    ServiceClient client(&recorder);
    EXPECT_EQ(client.timeoutInterval(), 25000);
    client.setTimeoutInterval(300);
    client.getPublicTimeline();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }, 2500));
    // The timeout must give exactly two events, a QNetworkReply failure and then "finished", with
    // no late success.
    ASSERT_EQ(recorder.events.size(), 2);
    EXPECT_TRUE(recorder.events.at(0).startsWith("failed QNetworkReply"));
}

TEST_F(CallbackOrder, IdentifiersAreUpperCaseUuids)
{
    // Replies are delayed by 200 ms so that both requests are still open when they are counted.
    server.setReply({200, "[]", "application/json", 200});
    ServiceClient client(&recorder);
    const QString first = client.getPublicTimeline();
    const QString second = client.getPublicTimeline();
    // The pattern allows only upper-case hex digits in 8-4-4-4-12 groups.
    static const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    EXPECT_TRUE(uuid.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
    EXPECT_EQ(client.numberOfConnections(), 2);
    // Both lists are sorted because the order of connectionIdentifiers() is not under test.
    QStringList ids = client.connectionIdentifiers();
    ids.sort();
    QStringList expected{first, second};
    expected.sort();
    EXPECT_EQ(ids, expected);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.events.count("finished") == 2; }));
    EXPECT_EQ(client.numberOfConnections(), 0);
}

TEST_F(CallbackOrder, CloseConnectionReportsOnlyFinished)
{
    // The 400 ms delay keeps both requests open while one of them is closed.
    server.setReply({200, TestEnvironment::readData("client/two_statuses.json"), "application/json", 400});
    ServiceClient client(&recorder);
    const QString closing = client.getPublicTimeline();
    const QString other = client.getPublicTimeline();
    // No wait follows, so the test expects closeConnection to report "finished" for the closed
    // request before it returns, with no success or failure.
    client.closeConnection(closing);
    EXPECT_EQ(recorder.events, QStringList({"finished"}));
    EXPECT_EQ(recorder.identifiers, QStringList({closing}));
    EXPECT_EQ(client.connectionIdentifiers(), QStringList({other}));

    // The test expects closing this identifier to add no event and to leave the other request
    // running.
    client.closeConnection(QStringLiteral("00000000-0000-0000-0000-000000000000"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.events.size() == 4; }));
    // Waits a further 200 ms after the fourth event, so any extra callback would show up.
    TestEnvironment::processEventsFor(200);
    EXPECT_EQ(recorder.events, QStringList({"finished", "succeeded", "statuses 2", "finished"}));
    // mid(1) skips the closed request's entry; the other three events all belong to the remaining
    // request.
    EXPECT_EQ(recorder.identifiers.mid(1), QStringList(3, other));
}

// closeAllConnections, unlike closeConnection, reports nothing at all, not even "finished".
TEST_F(CallbackOrder, CloseAllConnectionsIsSilent)
{
    server.setReply({200, "[]", "application/json", 300});
    ServiceClient client(&recorder);
    client.getPublicTimeline();
    client.getRepliesSinceID(0, 0, 0);
    client.closeAllConnections();
    EXPECT_EQ(client.numberOfConnections(), 0);
    // 700 ms is more than twice the server's 300 ms delay, so replies that were not cancelled
    // would have arrived.
    TestEnvironment::processEventsFor(700);
    EXPECT_TRUE(recorder.events.isEmpty()) << recorder.events.join(", ").toStdString();
}

TEST_F(CallbackOrder, DestroyingTheClientCancelsEverySilently)
{
    server.setReply({200, "[]", "application/json", 300});
    auto client = std::make_unique<ServiceClient>(&recorder);
    client->getPublicTimeline();
    client->sendUpdate("in flight");
    // Waiting for both requests to reach the server makes sure they are in flight when the client
    // is destroyed.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return server.requestCount() == 2; }));
    client.reset();
    TestEnvironment::processEventsFor(700);
    EXPECT_TRUE(recorder.events.isEmpty()) << recorder.events.join(", ").toStdString();
}

TEST_F(CallbackOrder, OwnerDestroyingTheClientFromACallbackHearsNothingMore)
{
    server.setReply({200, TestEnvironment::readData("client/two_statuses.json")});
    auto client = std::make_unique<ServiceClient>(&recorder);
    // The client is destroyed from inside its own "succeeded" callback for the first request.
    // Afterwards neither that request nor the second may report anything.
    recorder.onEvent = [&](const QString &event) {
        if (event == "succeeded")
            client.reset();
    };
    client->getPublicTimeline();
    client->getPublicTimeline();
    // !client becomes true once the hook has reset the pointer.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !client; }));
    TestEnvironment::processEventsFor(300);
    EXPECT_EQ(recorder.events, QStringList({"succeeded"}));
}

TEST_F(CallbackOrder, OwnerClosingFromACallbackEndsTheRequestOnce)
{
    server.setReply({401, ""});
    ServiceClient client(&recorder);
    // The request is closed from inside its own failure callback. The expected events show it
    // still ends with exactly one "finished".
    recorder.onEvent = [&](const QString &event) {
        if (event.startsWith("failed"))
            client.closeConnection(recorder.identifiers.last());
    };
    client.getPublicTimeline();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    TestEnvironment::processEventsFor(200);
    EXPECT_EQ(recorder.events, QStringList({"failed HTTP 401", "finished"}));
}

// Each scoped client is destroyed before the next one is built. Only events are cleared in
// between, so identifiers keep growing.
TEST_F(CallbackOrder, DeliveryOptions)
{
    server.setReply({200, TestEnvironment::readData("client/two_statuses.json")});
    {
        ServiceClient client(&recorder);
        // With 3, each record also arrives on its own as "object" before the list callback.
        client.setDeliveryOptions(3);
        client.getPublicTimeline();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
        EXPECT_EQ(recorder.events, QStringList({"succeeded", "object", "object", "statuses 2", "finished"}));
    }
    recorder.events.clear();
    {
        ServiceClient client(&recorder);
        // With 0, neither the single records nor the list arrive; only success and the end of the
        // request are reported.
        client.setDeliveryOptions(0);
        client.getPublicTimeline();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
        EXPECT_EQ(recorder.events, QStringList({"succeeded", "finished"}));
    }
}

} // namespace
