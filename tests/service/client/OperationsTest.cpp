// Every operation of the client: method, path, parameters, request kind and
// the callback its reply reaches, as the recording server sees them.

#include "ClientTesting.h"
#include "ComposerServiceClient.h"
#include "RecordValue.h"
#include "RecordingServer.h"
#include "ServiceClient.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Call = std::function<QString(ServiceClient &)>;

// One row of the catalogue: how to call the operation and what the recording server and callback
// recorder must then see.
struct OperationCase
{
    const char *name;
    // Issues the request and returns its identifier; an empty identifier means nothing was queued.
    Call call;
    const char *method;
    const char *path;
    const char *query; // expected parameters, in any order
    const char *body; // expected body parameters besides "source"; null: no body
    // The expected value of source_api_request_type in the single record the reply produces.
    int requestType;
    const char *callback; // the records callback the reply reaches
    // When true, the request must reach the search server and not the API server.
    bool searchHost = false;
};

// Lets gtest print a row by its name instead of dumping the bytes of the struct.
void PrintTo(const OperationCase &c, std::ostream *os)
{
    *os << c.name;
}

class Servers : public testing::Test
{
protected:
    void SetUp() override
    {
        // Points the client's API and search hosts at the two local servers before any test builds
        // a client.
        configureHosts(api.hostPort(), search.hostPort(), false);
        // Under 6 bytes: one record carrying the request kind, whatever the reply kind.
        api.setReply({200, "true"});
        // Search requests get the same short reply, so their callbacks also see exactly one
        // record.
        search.setReply({200, "true"});
    }

    RecordingServer api;
    RecordingServer search;
};

class ServiceOperations : public Servers, public testing::WithParamInterface<OperationCase>
{
};

TEST_P(ServiceOperations, PlainClientSendsTheOperation)
{
    const OperationCase &c = GetParam();
    CallbackRecorder recorder;
    ServiceClient client(&recorder);

    const QString identifier = c.call(client);
    ASSERT_FALSE(identifier.isEmpty());
    // Waits for the finished event, so every assertion below sees the complete exchange.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));

    RecordingServer &expectedServer = c.searchHost ? search : api;
    RecordingServer &otherServer = c.searchHost ? api : search;
    // Exactly one request reaches the chosen server and none reaches the other, which also catches
    // operations that are sent on the wrong host.
    ASSERT_EQ(expectedServer.requestCount(), 1);
    EXPECT_EQ(otherServer.requestCount(), 0);
    const RecordingServer::Request request = expectedServer.lastRequest();
    EXPECT_EQ(request.method, QLatin1String(c.method));
    EXPECT_EQ(request.path, QLatin1String(c.path));
    // sortedPairs makes the comparison ignore order. POST rows expect the same pairs in the query
    // as in the body, and rows with an empty body string expect parameters in the query only.
    EXPECT_EQ(sortedPairs(request.query), sortedPairs(QString::fromUtf8(c.query)));
    // A null body means the request body must be empty, while "" means the body holds only the
    // source pair.
    if (c.body) {
        auto expected = QueryString::parse(QString::fromUtf8(c.body));
        expected.append(qMakePair(QStringLiteral("source"), QStringLiteral("Quillpost")));
        EXPECT_EQ(sortedPairs(QString::fromUtf8(request.body)), sortedPairs(expected));
        // The source pair must come last in the body, after the operation's own parameters.
        EXPECT_TRUE(request.body.endsWith("source=Quillpost")) << request.body.constData();
    } else {
        EXPECT_TRUE(request.body.isEmpty()) << request.body.constData();
    }

    // The reply "true" yields one record, so the operation's callback reports a count of 1 between
    // succeeded and finished.
    const QStringList expectedEvents = {"succeeded", QStringLiteral("%1 1").arg(c.callback), "finished"};
    EXPECT_EQ(recorder.events, expectedEvents);
    // All three events carry the identifier that the call returned.
    EXPECT_EQ(recorder.identifiers, QStringList(3, identifier));
    ASSERT_EQ(recorder.records.size(), 1);
    EXPECT_EQ(RecordValue::int64(recorder.records.first().toMap().value("source_api_request_type")), c.requestType);
}

// Holds a space and a "+", which must reach the server as %20 and %2B and not as "+".
const QString kText = QStringLiteral("a b+c");

// The rows show that zero or negative ids, pages and counts are left out, and that an id above 2
// to the 53rd is sent exactly. A zero coordinate is left out, and a non-zero one is sent with six
// decimals and a sign. The cursor "-1" is kept and "NULL" is dropped, and lite=true is sent only
// when statuses are not included. Only the name and url fields of the profile send a value, and an
// empty url is sent. Only a lowercase list mode is sent, and list names with blanks are escaped in
// the path.
INSTANTIATE_TEST_SUITE_P(Catalogue, ServiceOperations,
    testing::Values(OperationCase{"PublicTimeline", [](ServiceClient &s) { return s.getPublicTimeline(); }, "GET",
                        "/1/statuses/public_timeline.json", "", nullptr, 0, "statuses"},
        OperationCase{"FollowedFull", [](ServiceClient &s) { return s.getFollowedTimelineSinceID(5, 7, 2, 20); }, "GET",
            "/1/statuses/friends_timeline.json", "since_id=5&max_id=7&page=2&count=20", nullptr, 1, "statuses"},
        OperationCase{"FollowedBigIds",
            [](ServiceClient &s) { return s.getFollowedTimelineSinceID(Q_INT64_C(9007199254740993), 0, 0); }, "GET",
            "/1/statuses/friends_timeline.json", "since_id=9007199254740993", nullptr, 1, "statuses"},
        OperationCase{"FollowedNegativeSinceLeftOut",
            [](ServiceClient &s) { return s.getFollowedTimelineSinceID(-3, -1, 0, 0); }, "GET",
            "/1/statuses/friends_timeline.json", "", nullptr, 1, "statuses"},
        OperationCase{"Mentions", [](ServiceClient &s) { return s.getRepliesSinceID(10, 1, 20); }, "GET",
            "/1/statuses/mentions.json", "since_id=10&page=1&count=20", nullptr, 7, "statuses"},
        OperationCase{"MentionsFull", [](ServiceClient &s) { return s.getRepliesSinceID(0, 8, 0, 0); }, "GET",
            "/1/statuses/mentions.json", "max_id=8", nullptr, 7, "statuses"},
        OperationCase{"OwnTimeline", [](ServiceClient &s) { return s.getUserTimelineFor({}, 3, 4, 2, 20); }, "GET",
            "/1/statuses/user_timeline.json", "since_id=3&max_id=4&page=2&count=20", nullptr, 2, "statuses"},
        OperationCase{"UserTimelineShortFormDropsPage",
            [](ServiceClient &s) { return s.getUserTimelineFor("jo", 0, 3, 20); }, "GET",
            "/1/statuses/user_timeline/jo.json", "count=20", nullptr, 3, "statuses"},
        OperationCase{"OwnFavorites", [](ServiceClient &s) { return s.getFavoriteUpdatesFor({}, 2); }, "GET",
            "/1/favorites.json", "page=2", nullptr, 24, "statuses"},
        OperationCase{"UserFavorites", [](ServiceClient &s) { return s.getFavoriteUpdatesFor("jo", 0); }, "GET",
            "/1/favorites/jo.json", "", nullptr, 25, "statuses"},
        OperationCase{"StatusShow", [](ServiceClient &s) { return s.getUpdate(Q_INT64_C(12345678901)); }, "GET",
            "/1/statuses/show/12345678901.json", "", nullptr, 4, "statuses"},
        OperationCase{"Update", [](ServiceClient &s) { return s.sendUpdate(kText, 99); }, "POST",
            "/1/statuses/update.json", "status=a%20b%2Bc&in_reply_to_status_id=99",
            "status=a%20b%2Bc&in_reply_to_status_id=99", 5, "statuses"},
        OperationCase{"UpdatePlain", [](ServiceClient &s) { return s.sendUpdate("hi"); }, "POST",
            "/1/statuses/update.json", "status=hi", "status=hi", 5, "statuses"},
        OperationCase{"UpdateLatitudeOnly", [](ServiceClient &s) { return s.sendUpdate("hi", 0, 37.5, 0.0); }, "POST",
            "/1/statuses/update.json", "status=hi&lat=%2B37.500000", "status=hi&lat=%2B37.500000", 5, "statuses"},
        OperationCase{"UpdateLongitudeOnly", [](ServiceClient &s) { return s.sendUpdate("hi", 3, 0.0, -122.25); },
            "POST", "/1/statuses/update.json", "status=hi&in_reply_to_status_id=3&long=-122.250000",
            "status=hi&in_reply_to_status_id=3&long=-122.250000", 5, "statuses"},
        OperationCase{"Delete", [](ServiceClient &s) { return s.deleteUpdate(42); }, "POST",
            "/1/statuses/destroy/42.json", "", "", 6, "statuses"},
        OperationCase{"FavoriteAdd", [](ServiceClient &s) { return s.markUpdate(42, true); }, "POST",
            "/1/favorites/create/42.json", "", "", 26, "statuses"},
        OperationCase{"FavoriteRemove", [](ServiceClient &s) { return s.markUpdate(42, false); }, "POST",
            "/1/favorites/destroy/42.json", "", "", 27, "statuses"},
        OperationCase{"Messages", [](ServiceClient &s) { return s.getDirectMessagesSinceID(1, 0, 0, 0); }, "GET",
            "/1/direct_messages.json", "since_id=1", nullptr, 13, "messages"},
        OperationCase{"SentMessages", [](ServiceClient &s) { return s.getSentDirectMessagesSinceID(0, 9, 0, 5); },
            "GET", "/1/direct_messages/sent.json", "max_id=9&count=5", nullptr, 14, "messages"},
        OperationCase{"MessageSend", [](ServiceClient &s) { return s.sendDirectMessage("hi there", "jo"); }, "POST",
            "/1/direct_messages/new.json", "text=hi%20there&user=jo", "text=hi%20there&user=jo", 15, "messages"},
        OperationCase{"UserShow", [](ServiceClient &s) { return s.getUserInformationFor("jo"); }, "GET",
            "/1/users/show/jo.json", "", nullptr, 12, "users"},
        OperationCase{"OwnFriendsWithCursor", [](ServiceClient &s) { return s.getRecentlyUpdatedFriendsFor({}, "-1"); },
            "GET", "/1/statuses/friends.json", "cursor=-1", nullptr, 9, "users"},
        OperationCase{"UserFriendsNullCursor",
            [](ServiceClient &s) { return s.getRecentlyUpdatedFriendsFor("jo", "NULL"); }, "GET",
            "/1/statuses/friends/jo.json", "", nullptr, 10, "users"},
        OperationCase{"FollowersLite",
            [](ServiceClient &s) { return s.getFollowersIncludingCurrentStatus(false, "jo", "123"); }, "GET",
            "/1/statuses/followers/jo.json", "lite=true&cursor=123", nullptr, 11, "users"},
        OperationCase{"FollowersFull",
            [](ServiceClient &s) { return s.getFollowersIncludingCurrentStatus(true, "jo", "NULL"); }, "GET",
            "/1/statuses/followers/jo.json", "", nullptr, 11, "users"},
        OperationCase{"Follow", [](ServiceClient &s) { return s.enableUpdatesFor("jo"); }, "POST",
            "/1/friendships/create/jo.json", "", "", 17, "users"},
        OperationCase{"Unfollow", [](ServiceClient &s) { return s.disableUpdatesFor("jo"); }, "POST",
            "/1/friendships/destroy/jo.json", "", "", 18, "users"},
        OperationCase{"Block", [](ServiceClient &s) { return s.block("jo"); }, "POST", "/1/blocks/create/jo.json", "",
            "", 30, "users"},
        OperationCase{"Unblock", [](ServiceClient &s) { return s.unblock("jo"); }, "POST", "/1/blocks/destroy/jo.json",
            "", "", 31, "users"},
        OperationCase{"ProfileName", [](ServiceClient &s) { return s.updateProfile("Jo Smith", "name"); }, "POST",
            "/1/account/update_profile.json", "name=Jo%20Smith", "name=Jo%20Smith", 5, "statuses"},
        OperationCase{"ProfileEmptyUrlClears", [](ServiceClient &s) { return s.updateProfile("", "url"); }, "POST",
            "/1/account/update_profile.json", "url=", "url=", 5, "statuses"},
        OperationCase{"ProfileOtherFieldSendsNoParameter", [](ServiceClient &s) { return s.updateProfile("x", "bio"); },
            "POST", "/1/account/update_profile.json", "", "", 5, "statuses"},
        OperationCase{"Lists", [](ServiceClient &s) { return s.getListsOf("jo"); }, "GET", "/1/jo/lists.json", "",
            nullptr, 1, "statuses"},
        OperationCase{"Subscriptions", [](ServiceClient &s) { return s.getSubscriptionListsOf("jo"); }, "GET",
            "/1/jo/lists/subscriptions.json", "", nullptr, 1, "statuses"},
        OperationCase{"ListStatusesWithoutCount", [](ServiceClient &s) { return s.showListID(77, "jo", 5, 2, 20); },
            "GET", "/1/jo/lists/77/statuses.json", "since_id=5&page=2", nullptr, 1, "statuses"},
        OperationCase{"ListCreate", [](ServiceClient &s) { return s.createList("pals", "public", "my pals"); }, "POST",
            "/1/user/lists.json", "name=pals&mode=public&description=my%20pals",
            "name=pals&mode=public&description=my%20pals", 5, "statuses"},
        OperationCase{"ListCreatePrivate", [](ServiceClient &s) { return s.createList("pals", "private", QString()); },
            "POST", "/1/user/lists.json", "name=pals&mode=private", "name=pals&mode=private", 5, "statuses"},
        OperationCase{"ListCreateCapitalModeDropped",
            [](ServiceClient &s) { return s.createList("pals", "Public", QString()); }, "POST", "/1/user/lists.json",
            "name=pals", "name=pals", 5, "statuses"},
        OperationCase{"ListDelete", [](ServiceClient &s) { return s.deleteListOf("jo", 77); }, "DELETE",
            "/1/jo/lists/77.json", "", nullptr, 1, "statuses"},
        OperationCase{"ListAddMemberQueryOnly", [](ServiceClient &s) { return s.addUser(1234, "pals", "jo"); }, "POST",
            "/1/jo/pals/members.json", "list_id=pals&id=1234", "", 17, "statuses"},
        OperationCase{"ListAddMemberToANameWithBlanks",
            [](ServiceClient &s) { return s.addUser(1234, "Good Reads", "jo"); }, "POST",
            "/1/jo/Good%20Reads/members.json", "list_id=Good%20Reads&id=1234", "", 17, "statuses"},
        OperationCase{"ListSubscribe", [](ServiceClient &s) { return s.subscribeTheList(77, "jo"); }, "POST",
            "/1/jo/77/subscribers.json", "list_id=77", "", 5, "statuses"},
        OperationCase{"ListUnsubscribe", [](ServiceClient &s) { return s.unsubscribeListOf("jo", 77); }, "DELETE",
            "/1/jo/77/subscribers.json", "user=jo&list_id=77", nullptr, 1, "statuses"},
        OperationCase{"SearchFull",
            [](ServiceClient &s) { return s.getSearchResultsForQuery("#qt", 5, 2, 15, "37.5,127.0,5km"); }, "GET",
            "/search.json", "q=%23qt&since_id=5&page=2&rpp=15&geocode=37.5%2C127.0%2C5km", nullptr, 33, "search", true},
        OperationCase{"SearchShort", [](ServiceClient &s) { return s.getSearchResultsForQuery("x", 0, 0, 0); }, "GET",
            "/search.json", "q=x", nullptr, 33, "search", true},
        OperationCase{"Trends", [](ServiceClient &s) { return s.getCurrentTrends(); }, "GET", "/trends/current.json",
            "", nullptr, 34, "search", true}),
    [](const testing::TestParamInfo<OperationCase> &info) { return std::string(info.param.name); });

// The raw query, unlike the sorted comparison above, must keep the client's own parameter order.
TEST_F(Servers, QueryKeepsTheMapOrderAndEncoding)
{
    CallbackRecorder recorder;
    ServiceClient client(&recorder);
    // Zero since and max ids leave only page and count, in that order.
    client.getFollowedTimelineSinceID(0, 1, 20);
    client.sendUpdate(kText, 0, 37.5, 0.0);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return api.requestCount() == 2; }));
    QStringList queries;
    for (const auto &request : api.requests())
        queries.append(request.query);
    // The two requests may arrive in either order, so only the list of queries is sorted.
    queries.sort();
    EXPECT_EQ(queries, QStringList({"page=1&count=20", "status=a%20b%2Bc&lat=%2B37.500000"}));
}

TEST_F(Servers, TextsAreCutTo140Characters)
{
    CallbackRecorder recorder;
    ServiceClient client(&recorder);
    // 141 characters, one more than the limit.
    const QString long141 = QString(140, QLatin1Char('x')) + QLatin1Char('y');
    client.sendUpdate(long141);
    client.sendDirectMessage(long141, "jo");
    // A list name is cut at the same limit.
    client.createList(long141, {}, {});
    // A character outside the BMP straddling the limit is not split.
    client.sendUpdate(QString(139, QLatin1Char('x')) + QString::fromUtf8("\xf0\x9f\x98\x80") + "z");
    // One request is expected for each of the four calls.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return api.requestCount() == 4; }));

    QStringList cut;
    for (const auto &request : api.requests()) {
        // The cut values are read back from each form body.
        for (const auto &[name, value] : QueryString::parse(QString::fromUtf8(request.body))) {
            if (name == "status" || name == "text" || name == "name")
                cut.append(value);
        }
    }
    cut.sort();
    const QString first140 = QString(140, QLatin1Char('x'));
    // The surrogate pair would span positions 140 and 141, so that text is cut before it, leaving
    // 139 characters; after sorting, that shorter string comes first.
    EXPECT_EQ(cut, QStringList({QString(139, QLatin1Char('x')), first140, first140, first140}));
}

// Operations that lack a required argument, or whose argument would leave its
// path segment, send nothing and report nothing.
struct NothingCase
{
    // A row that must produce no request, no connection and no event.
    const char *name;
    Call call;
};

void PrintTo(const NothingCase &c, std::ostream *os)
{
    *os << c.name;
}

class NothingSent : public Servers, public testing::WithParamInterface<NothingCase>
{
};

TEST_P(NothingSent, ReturnsNoIdentifierAndSendsNothing)
{
    CallbackRecorder recorder;
    ServiceClient client(&recorder);
    // An empty identifier tells the caller that nothing was queued.
    EXPECT_TRUE(GetParam().call(client).isEmpty());
    // No connection may even be opened.
    EXPECT_EQ(client.numberOfConnections(), 0);
    // Gives any stray request time to reach a server before the counts are read.
    TestEnvironment::processEventsFor(100);
    EXPECT_EQ(api.requestCount() + search.requestCount(), 0);
    // Not even a failure callback is reported.
    EXPECT_TRUE(recorder.events.isEmpty());
}

// Rows cover empty required text, users or values, and names containing a space, "..", "/", "?" or
// an encoded "%2F", any of which could change the request path.
INSTANTIATE_TEST_SUITE_P(Catalogue, NothingSent,
    testing::Values(NothingCase{"UpdateWithoutText", [](ServiceClient &s) { return s.sendUpdate(QString(), 5); }},
        NothingCase{"MessageWithoutText", [](ServiceClient &s) { return s.sendDirectMessage(QString(), "jo"); }},
        NothingCase{"MessageWithoutRecipient", [](ServiceClient &s) { return s.sendDirectMessage("hi", QString()); }},
        NothingCase{"UserShowWithoutUser", [](ServiceClient &s) { return s.getUserInformationFor(QString()); }},
        NothingCase{"FollowWithoutUser", [](ServiceClient &s) { return s.enableUpdatesFor(QString()); }},
        NothingCase{"UnfollowWithoutUser", [](ServiceClient &s) { return s.disableUpdatesFor(QString()); }},
        NothingCase{"BlockWithoutUser", [](ServiceClient &s) { return s.block(QString()); }},
        NothingCase{"UnblockWithoutUser", [](ServiceClient &s) { return s.unblock(QString()); }},
        NothingCase{"ProfileWithoutValue", [](ServiceClient &s) { return s.updateProfile(QString(), "name"); }},
        NothingCase{"ListWithoutName", [](ServiceClient &s) { return s.createList(QString(), "public", "d"); }},
        NothingCase{"UserWithSpaceIsNoUrl", [](ServiceClient &s) { return s.getUserInformationFor("a b"); }},
        NothingCase{
            "UserLeavingPath", [](ServiceClient &s) { return s.getUserInformationFor("../statuses/destroy/1"); }},
        NothingCase{
            "FollowLeavingPath", [](ServiceClient &s) { return s.enableUpdatesFor("jo/../../blocks/create/al"); }},
        NothingCase{"TimelineUserWithQuery", [](ServiceClient &s) { return s.getUserTimelineFor("jo?x=1", 0, 0, 0); }},
        NothingCase{"ListOwnerDotDot", [](ServiceClient &s) { return s.getListsOf(".."); }},
        NothingCase{"ListNameWithSlash", [](ServiceClient &s) { return s.addUser(1, "a/b", "jo"); }},
        NothingCase{"EncodedSlash", [](ServiceClient &s) { return s.block("a%2Fb"); }}),
    [](const testing::TestParamInfo<NothingCase> &info) { return std::string(info.param.name); });

// Through the composer client only the path and the body reach the service.
struct ComposerCase
{
    const char *name;
    Call call;
    const char *method;
    const char *path;
    // Compared byte for byte, with no source pair added.
    const char *body; // exact
};

void PrintTo(const ComposerCase &c, std::ostream *os)
{
    *os << c.name;
}

class ComposerOperations : public Servers, public testing::WithParamInterface<ComposerCase>
{
};

TEST_P(ComposerOperations, SendsPathAndBodyOnly)
{
    const ComposerCase &c = GetParam();
    CallbackRecorder recorder;
    // The row lambdas take ServiceClient&, so the composer client is driven through that base.
    ComposerServiceClient client(&recorder);
    client.setConsumerKey("ck");
    client.setConsumerSecret("cs");
    // The composer client always uses the configured host.
    client.setAPIDomain(search.hostPort());

    ASSERT_FALSE(c.call(client).isEmpty());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    // The request lands on the API server even though setAPIDomain was given the search server's
    // address.
    ASSERT_EQ(api.requestCount(), 1);
    EXPECT_EQ(search.requestCount(), 0);
    const auto request = api.lastRequest();
    EXPECT_EQ(request.method, QLatin1String(c.method));
    EXPECT_EQ(request.path, QLatin1String(c.path));
    // Parameters travel only in the body; the query stays empty even for GET and DELETE.
    EXPECT_EQ(request.query, QString());
    EXPECT_EQ(request.body, QByteArray(c.body));
    // Every composer request is signed with an OAuth Authorization header.
    EXPECT_TRUE(request.headers.value("authorization").startsWith("OAuth "));
    // Only the first event is checked, because the reply records may differ from those of the
    // plain client.
    EXPECT_EQ(recorder.events.first(), "succeeded");
}

// Compared with the plain catalogue, these rows drop the friends cursor, the followers lite and
// cursor, and the unsubscribe parameters, send empty bodies for follow, block and delete, and
// route search to the API host.
INSTANTIATE_TEST_SUITE_P(Catalogue, ComposerOperations,
    testing::Values(ComposerCase{"Update", [](ServiceClient &s) { return s.sendUpdate(kText, 99); }, "POST",
                        "/1/statuses/update.json", "status=a%20b%2Bc&in_reply_to_status_id=99"},
        ComposerCase{"FriendsWithoutCursor",
            [](ServiceClient &s) { return s.getRecentlyUpdatedFriendsFor("jo", "-1"); }, "GET",
            "/1/statuses/friends/jo.json", ""},
        ComposerCase{"FollowersWithoutLiteAndCursor",
            [](ServiceClient &s) { return s.getFollowersIncludingCurrentStatus(false, "jo", "5"); }, "GET",
            "/1/statuses/followers/jo.json", ""},
        ComposerCase{"UnsubscribeWithoutParameters", [](ServiceClient &s) { return s.unsubscribeListOf("jo", 77); },
            "DELETE", "/1/jo/77/subscribers.json", ""},
        ComposerCase{"FollowEmptyBody", [](ServiceClient &s) { return s.enableUpdatesFor("jo"); }, "POST",
            "/1/friendships/create/jo.json", ""},
        ComposerCase{
            "BlockEmptyBody", [](ServiceClient &s) { return s.block("jo"); }, "POST", "/1/blocks/create/jo.json", ""},
        ComposerCase{"DeleteEmptyBody", [](ServiceClient &s) { return s.deleteUpdate(42); }, "POST",
            "/1/statuses/destroy/42.json", ""},
        ComposerCase{"SearchGoesToApiHost", [](ServiceClient &s) { return s.getSearchResultsForQuery("x", 0, 0, 0); },
            "GET", "/search.json", ""}),
    [](const testing::TestParamInfo<ComposerCase> &info) { return std::string(info.param.name); });

} // namespace
