/*
 * Checks parseReply at its edges. These are short bodies read as a yes/no answer, response types
 * with no assembler, syntax errors that report the reader's failure while earlier records stay,
 * bodies cut off mid-way, and the reset of the current key between calls.
 */
#include "RecordsTesting.h"

#include <gtest/gtest.h>

// For a follow request, a body too short to hold records becomes one word record. "true" or
// "false" set friends, a quoted "ok" sets ok, and an empty body, "{}" or "[ ]" give friends false.
// Only "[]" gives no record.
TEST(ReplyParser, ShortBodiesAreReadAsWords)
{
    const struct
    {
        QByteArray body;
        QList<QByteArray> records;
    } cases[] = {
        {"[]", {}},
        {"", {R"({"friends":false,"source_api_request_type":17})"}},
        {"true", {R"({"friends":true,"source_api_request_type":17})"}},
        {"false", {R"({"friends":false,"source_api_request_type":17})"}},
        {"\"ok\"", {R"({"ok":true,"source_api_request_type":17})"}},
        {"{}", {R"({"friends":false,"source_api_request_type":17})"}},
        {"[ ]", {R"({"friends":false,"source_api_request_type":17})"}},
    };
    // The expected records do not depend on the response type, so each of these four must give the
    // same result.
    for (ServiceResponseType response : {ResponseStatuses, ResponseUser, ResponseMessages, ResponseSearch}) {
        for (const auto &c : cases) {
            const ReplyParseResult result = parseReply(c.body, RequestFollow, response);
            EXPECT_FALSE(result.failure.has_value()) << c.body.constData();
            // The response type is printed to tell which pass failed.
            ASSERT_EQ(result.records.size(), c.records.size()) << c.body.constData() << " response " << response;
            for (qsizetype i = 0; i < c.records.size(); ++i)
                EXPECT_EQ(recordJson(result, i), c.records.at(i)) << c.body.constData();
        }
    }
}

// These response-type values have no assembler. They give no records and no failure, whether the
// body is a valid array of statuses or a word body.
TEST(ReplyParser, ResponseTypeWithoutAssemblerGivesNothing)
{
    for (int unused : {6, 7, 8, 42}) {
        const ReplyParseResult result
            = parseReply(R"([{"id": 1, "text": "a"}])", RequestPublicTimeline, ServiceResponseType(unused));
        EXPECT_FALSE(result.failure.has_value()) << unused;
        EXPECT_TRUE(result.records.isEmpty()) << unused;
        // Even the word body gives nothing here, unlike with the four types in the test above.
        EXPECT_TRUE(parseReply("true", RequestPublicTimeline, ServiceResponseType(unused)).records.isEmpty());
    }
}

// The failure carries the reader's domain, code and message. Records completed before the bad
// bytes are still returned.
TEST(ReplyParser, SyntaxErrorReportsTheReaderFailureAndKeepsCompletedRecords)
{
    const ReplyParseResult result
        = parseFixture(QStringLiteral("statuses_then_garbage.json"), RequestFollowedTimeline, ResponseStatuses);
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_EQ(result.failure->domain, QStringLiteral("YAJL"));
    EXPECT_EQ(result.failure->code, 2); // yajl_status_error
    EXPECT_FALSE(result.failure->details.value(QStringLiteral("errorMessage")).toString().isEmpty());
    // Both statuses that closed before the garbage survive, and nothing after it is delivered.
    ASSERT_EQ(result.records.size(), 2);
    EXPECT_EQ(result.records.at(0).toMap().value(QStringLiteral("id")), QVariant(qint64(11)));
    EXPECT_EQ(result.records.at(1).toMap().value(QStringLiteral("id")), QVariant(qint64(12)));
}

// Each body breaks the JSON grammar in a different way: a comment, bytes after the top value, a
// misspelled literal, a doubled comma and an HTML page.
TEST(ReplyParser, SyntaxErrorsOfEachKindFail)
{
    const char *bodies[] = {
        R"([{"id": 1} /* comment */])", // comments are not allowed
        R"({"id": 1}} trailing)",
        R"({"id": tru})",
        R"([{"id": 1},, {"id": 2}])",
        "<html><body>Over capacity</body></html>",
    };
    for (const char *body : bodies) {
        const ReplyParseResult result = parseReply(QByteArray(body), RequestPublicTimeline, ResponseStatuses);
        ASSERT_TRUE(result.failure.has_value()) << body;
        EXPECT_EQ(result.failure->domain, QStringLiteral("YAJL")) << body;
        // Each failure must also carry a non-empty errorMessage in its details.
        EXPECT_FALSE(result.failure->details.value(QStringLiteral("errorMessage")).toString().isEmpty()) << body;
    }
}

// A body that simply stops is not an error. The statuses closed before the cut are delivered and
// the open one is dropped.
TEST(ReplyParser, TruncatedBodyIsNoFailureAndDeliversCompleteRecords)
{
    const QByteArray whole = TestEnvironment::readData(QStringLiteral("replies/home_timeline.json"));
    // Cut inside the third status: the first two are complete.
    const QByteArray cut = whole.left(whole.indexOf("\"here\""));
    const ReplyParseResult result = parseReply(cut, RequestFollowedTimeline, ResponseStatuses);
    EXPECT_FALSE(result.failure.has_value());
    ASSERT_EQ(result.records.size(), 2);
    // The second record's id shows that only the third status was lost.
    EXPECT_EQ(result.records.at(1).toMap().value(QStringLiteral("id")), QVariant(qint64(4294967397)));
}

// Parser state must not carry over from one parseReply call to the next.
TEST(ReplyParser, EachReplyStartsWithoutACurrentKey)
{
    // The first reply ends with a key still set (a null keeps it).
    parseReply(R"({"id": 1, "url": null})", RequestUserShow, ResponseSearch);
    // Values before any key in the next reply are dropped, not stored under "url".
    const ReplyParseResult next = parseReply(R"({"a": [{}], "b": 2})", RequestSearch, ResponseSearch);
    // The check only asks that no record got a "url" key, so it also passes when no record is
    // produced.
    for (const QVariant &record : next.records)
        EXPECT_FALSE(record.toMap().contains(QStringLiteral("url")));
}
