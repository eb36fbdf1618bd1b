// Hostile or broken bodies: each gives its documented result without a crash
// or a hang. The records carry a nested object, without which the status
// assembler delivers nothing.
#include "RecordsTesting.h"

#include <gtest/gtest.h>

namespace {

// One response type per assembler; each robustness body is run through all of them.
const ServiceResponseType everyAssembler[] = {ResponseStatuses, ResponseUsers, ResponseMessages, ResponseSearch};

// Builds depth objects nested under the key "a", then closes them with depth braces; depth 2 gives
// {"a":{"a":{}}}. reserve(depth * 7) covers the six bytes per level plus the inner {} for any
// depth of two or more.
QByteArray nestedObjects(int depth)
{
    QByteArray body;
    body.reserve(depth * 7);
    for (int i = 0; i < depth; ++i)
        body += "{\"a\":";
    body += "{}";
    for (int i = 0; i < depth; ++i)
        body += '}';
    return body;
}

} // namespace

// Repeats one status in an array until the body reaches 10 MiB, then checks that every status
// becomes a record.
TEST(ReplyRobustness, TenMegabyteTimeline)
{
    const QByteArray status
        = R"({"created_at": "Wed Apr 08 19:22:10 +0000 2009", "text": "Tea &amp; toast",)"
          R"( "user": {"id": 7, "screen_name": "jo", "profile_image_url": "http://pics.example/jo.png"},)"
          R"( "source": "web", "id": 4294967396})";
    QByteArray body = "[";
    int count = 0;
    while (body.size() < 10 * 1024 * 1024) {
        // count++ in the condition puts a comma before every status but the first. It leaves count
        // equal to the number of statuses appended.
        if (count++)
            body += ',';
        body += status;
    }
    body += ']';

    const ReplyParseResult result = parseReply(body, RequestFollowedTimeline, ResponseStatuses);
    EXPECT_FALSE(result.failure.has_value());
    ASSERT_EQ(result.records.size(), count);
    // The last record's text shows entity replacement still runs at the very end of a long reply.
    EXPECT_EQ(result.records.last().toMap().value(QStringLiteral("text")), QVariant(QStringLiteral("Tea & toast")));
}

// Nesting 10000 deep must parse without failure. Objects give one record per assembler, and arrays
// alone give none.
TEST(ReplyRobustness, NestingTenThousandDeep)
{
    const QByteArray objects = nestedObjects(10000);
    // The innermost end closes the inner map, the next one the record; the
    // rest end nothing.
    const struct
    {
        ServiceResponseType response;
        const char *record;
    } cases[] = {
        {ResponseStatuses, R"({"source_api_request_type":1,"user":{}})"},
        {ResponseUsers, R"({"source_api_request_type":1,"status":{}})"},
        {ResponseMessages, R"({"recipient":{},"source_api_request_type":1})"},
        {ResponseSearch, R"({"source_api_request_type":1})"},
    };
    for (const auto &c : cases) {
        const ReplyParseResult result = parseReply(objects, RequestFollowedTimeline, c.response);
        EXPECT_FALSE(result.failure.has_value()) << c.response;
        ASSERT_EQ(result.records.size(), 1) << c.response;
        EXPECT_EQ(recordJson(result, 0), QByteArray(c.record)) << c.response;
    }

    // Here 10000 opening brackets are followed by as many closing ones. No object appears
    // anywhere, so no assembler makes a record.
    const QByteArray arrays = QByteArray(10000, '[') + QByteArray(10000, ']');
    for (ServiceResponseType response : everyAssembler) {
        const ReplyParseResult result = parseReply(arrays, RequestFollowedTimeline, response);
        EXPECT_FALSE(result.failure.has_value()) << response;
        EXPECT_TRUE(result.records.isEmpty()) << response;
    }
}

// Bytes that are not valid UTF-8 become U+FFFD, one per bad byte, as "a\xff\xfeb" turns into a,
// two replacements, b. The broken key after text does not stop id from being read.
TEST(ReplyRobustness, InvalidUtf8IsReadWithReplacementCharacters)
{
    const QByteArray body = "[{\"text\": \"a\xff\xfe"
                            "b\", \"na\xc3me\": \"x\", \"id\": 5, \"user\": {}}]";
    for (ServiceResponseType response : everyAssembler) {
        const ReplyParseResult result = parseReply(body, RequestPublicTimeline, response);
        EXPECT_FALSE(result.failure.has_value()) << response;
        ASSERT_FALSE(result.records.isEmpty()) << response;
        const QVariantMap record = result.records.at(0).toMap();
        EXPECT_EQ(record.value(QStringLiteral("text")).toString(),
            QStringLiteral("a\uFFFD\uFFFD"
                           "b"))
            << response;
        EXPECT_EQ(record.value(QStringLiteral("id")), QVariant(qint64(5))) << response;
    }
}

// Integers beyond 64 bits clamp to qint64's maximum or minimum. 1e400, out of any double's range,
// reads as 1 from its leading digit.
TEST(ReplyRobustness, NumbersBeyond64BitsAreHeldAtTheLimits)
{
    const QByteArray body
        = R"([{"id": 123456789012345678901234567890123, "in_reply_to_status_id": -98765432109876543210,)"
          R"( "count": 1e400, "text": "x", "user": {}}])";
    for (ServiceResponseType response : everyAssembler) {
        const ReplyParseResult result = parseReply(body, RequestPublicTimeline, response);
        EXPECT_FALSE(result.failure.has_value()) << response;
        ASSERT_FALSE(result.records.isEmpty()) << response;
        const QVariantMap record = result.records.at(0).toMap();
        EXPECT_EQ(record.value(QStringLiteral("id")), QVariant(std::numeric_limits<qint64>::max())) << response;
        EXPECT_EQ(record.value(QStringLiteral("in_reply_to_status_id")), QVariant(std::numeric_limits<qint64>::min()))
            << response;
        EXPECT_EQ(record.value(QStringLiteral("count")), QVariant(qint64(1))) << response;
    }
}

// One key repeated without end inside an object: the first date stays the
// status's, the last value of a key wins, and the paged listing's outer
// object, closed again and again, is still never delivered.
TEST(ReplyRobustness, KeysRepeatedAHundredThousandTimes)
{
    // The user object repeats created_at 100000 times. Only the first, 1239218530 seconds, reaches
    // the status, while the user keeps the last one, 1200384000, since each repeat overwrites the
    // key.
    QByteArray dates = R"([{"text": "t", "user": {)";
    for (int i = 0; i < 100000; ++i)
        dates += i == 0 ? R"("created_at": "Wed Apr 08 19:22:10 +0000 2009")"
                        : R"(, "created_at": "Tue Jan 15 08:00:00 +0000 2008")";
    // Closes the user with id 7 and then the status with id 99.
    dates += R"(, "id": 7}, "id": 99}])";
    const ReplyParseResult statuses = parseReply(dates, RequestFollowedTimeline, ResponseStatuses);
    EXPECT_FALSE(statuses.failure.has_value());
    EXPECT_EQ(recordJson(statuses, 0),
        QByteArray(R"({"created_at":1239218530,"id":99,"source_api_request_type":1,"text":"t",)"
                   R"("user":{"created_at":1200384000,"id":7,"text":"t"}})"));

    // A users listing whose outer object repeats the key "u" 100000 times, each holding an inner
    // object that is closed again.
    QByteArray pages = R"({"next_cursor": 5)";
    for (int i = 0; i < 100000; ++i)
        pages += R"(, "u": {"v": {}})";
    pages += '}';
    const ReplyParseResult users = parseReply(pages, RequestFollowers, ResponseUsers);
    EXPECT_FALSE(users.failure.has_value());
    EXPECT_TRUE(users.records.isEmpty());
}
