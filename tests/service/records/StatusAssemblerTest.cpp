/*
 * Checks how status replies become record maps, including where the fields of a nested "user"
 * object and a nested located object end up. Each test parses a fixture or an inline body for a
 * request and response kind, and compares records through recordJson, typed values or a per-record
 * callback. The tests pin down key-order effects: fields sent before "user" also appear inside
 * "user", the status keeps its own "id" on either side of it, and the first "created_at" seen
 * becomes the date. They also show that a status located in a "Polygon" is dropped while the other
 * statuses are still delivered.
 */
#include "RecordsTesting.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(StatusAssembler, HomeTimelinePlacesFieldsAsTheServiceSendsThem)
{
    // The fixture holds four statuses, and each record is stamped 1 for RequestFollowedTimeline.
    const ReplyParseResult result
        = parseFixture(QStringLiteral("home_timeline.json"), RequestFollowedTimeline, ResponseStatuses);
    ASSERT_FALSE(result.failure.has_value());
    ASSERT_EQ(result.records.size(), 3); // the fourth status lies in a "Polygon" and is not delivered

    // "id" after "user": the status fields sent before "user" are in "user"
    // too, where the user's own fields overwrite them ("created_at").
    EXPECT_EQ(recordJson(result, 0),
        QByteArray(R"({"created_at":1239218530,"favorited":false,"id":4294967396,)"
                   R"("in_reply_to_screen_name":null,"in_reply_to_status_id":null,"in_reply_to_user_id":null,)"
                   R"("profile_image_url":"http://pics.example/jo_normal.png",)"
                   R"("source":"<a href=\"http://quill.example\">Quill</a>","source_api_request_type":1,)"
                   R"("text":"Tea & toast <3","truncated":false,)"
                   R"("user":{"created_at":1200384000,"description":null,"favorited":false,"followers_count":12,)"
                   R"("following":true,"id":7,"in_reply_to_status_id":null,"in_reply_to_user_id":null,"name":"Jo",)"
                   R"("profile_image_url":"http://pics.example/jo_normal.png","protected":false,"screen_name":"jo",)"
                   R"("text":"Tea & toast <3","url":null}})"));

    // "id" before "user": the status keeps its own id; "user" holds the author's.
    EXPECT_EQ(recordJson(result, 1),
        QByteArray(R"({"created_at":1267527959,"favorited":true,"id":4294967397,)"
                   R"("in_reply_to_screen_name":"jo","in_reply_to_status_id":4294967396,"in_reply_to_user_id":7,)"
                   R"("profile_image_url":"http://pics.example/max.png","source":"web","source_api_request_type":1,)"
                   R"("text":"replying",)"
                   R"("user":{"created_at":1239218530,"favorited":true,"id":8,"in_reply_to_screen_name":"jo",)"
                   R"("in_reply_to_status_id":4294967396,"in_reply_to_user_id":7,"name":"Max",)"
                   R"("profile_image_url":"http://pics.example/max.png","screen_name":"max","text":"replying"}})"));

    // A located status: the object carrying "type" becomes "geo", and its
    // "type" and "coordinates" are copied up.
    EXPECT_EQ(recordJson(result, 2),
        QByteArray(R"({"coordinates":["37.5665351","126.977969"],"created_at":1239218530,)"
                   R"("geo":{"coordinates":["37.5665351","126.977969"],"type":"Point"},"id":100,)"
                   R"("profile_image_url":"http://pics.example/geo.png","source_api_request_type":1,)"
                   R"("text":"here","type":"Point",)"
                   R"("user":{"created_at":1239218530,"id":9,"profile_image_url":"http://pics.example/geo.png",)"
                   R"("screen_name":"geo","text":"here"}})"));
}

// The status keeps its own "id" whichever side of the nested "user" object
// the service sends it; fields before "user" also stay visible in "user".
TEST(StatusAssembler, OwnIdSurvivesEitherKeyOrder)
{
    // Each case is one status body with the same fields in a different order. All of them must
    // give a single record with id 99, stamped 4 for RequestStatusShow.
    const struct
    {
        const char *name;
        const char *body;
        const char *record;
    } cases[] = {
        {"id after user",
            R"({"created_at": "Wed Apr 08 19:22:10 +0000 2009", "text": "hi",
             "user": {"id": 7, "screen_name": "jo", "created_at": "Tue Jan 15 08:00:00 +0000 2008"}, "id": 99})",
            R"({"created_at":1239218530,"id":99,"source_api_request_type":4,"text":"hi",)"
            R"("user":{"created_at":1200384000,"id":7,"screen_name":"jo","text":"hi"}})"},
        {"id before user",
            R"({"id": 99, "created_at": "Wed Apr 08 19:22:10 +0000 2009", "text": "hi",
             "user": {"id": 7, "screen_name": "jo", "created_at": "Tue Jan 15 08:00:00 +0000 2008"}})",
            R"({"created_at":1239218530,"id":99,"source_api_request_type":4,"text":"hi",)"
            R"("user":{"created_at":1200384000,"id":7,"screen_name":"jo","text":"hi"}})"},
        {"own fields before user also reach the status",
            R"({"truncated": false, "id": 99, "user": {"id": 7}, "favorited": true})",
            R"({"favorited":true,"id":99,"source_api_request_type":4,"truncated":false,)"
            R"("user":{"id":7,"truncated":false}})"},
    };
    for (const auto &c : cases) {
        // ResponseStatus reads one object and delivers exactly one record for it.
        const ReplyParseResult result = parseReply(QByteArray(c.body), RequestStatusShow, ResponseStatus);
        ASSERT_FALSE(result.failure.has_value()) << c.name;
        ASSERT_EQ(result.records.size(), 1) << c.name;
        EXPECT_EQ(recordJson(result, 0), QByteArray(c.record)) << c.name;
        // The id is also read back as an integer, so the check does not rest on how recordJson
        // prints the number.
        EXPECT_EQ(RecordValue::int64(result.records.at(0).toMap().value(QStringLiteral("id"))), 99) << c.name;
    }
}

TEST(StatusAssembler, FirstCreatedAtSeenInsideTheStatusIsItsDate)
{
    // No date at the status's own depth before "user": the user's date is the
    // first one seen, and a later date of the status itself replaces it.
    const ReplyParseResult early = parseReply(
        R"({"user": {"created_at": "Tue Jan 15 08:00:00 +0000 2008"}, "id": 1})", RequestStatusShow, ResponseStatus);
    // The user's date, 1200384000, is the only date here, so the status takes it.
    EXPECT_EQ(early.records.value(0).toMap().value(QStringLiteral("created_at")), QVariant(qint64(1200384000)));

    const ReplyParseResult late = parseReply(
        R"({"user": {"created_at": "Tue Jan 15 08:00:00 +0000 2008"}, "created_at": "Wed Apr 08 19:22:10 +0000 2009"})",
        RequestStatusShow, ResponseStatus);
    // The status's own date, 1239218530, comes after "user" and replaces the user's date.
    EXPECT_EQ(late.records.value(0).toMap().value(QStringLiteral("created_at")), QVariant(qint64(1239218530)));
}

TEST(StatusAssembler, AnEmptyObjectAfterTheUserReplacesTheUserMap)
{
    const ReplyParseResult result
        = parseReply(R"({"text": "a", "user": {"id": 1}, "id": 5, "extra": {}})", RequestStatusShow, ResponseStatus);
    // The empty "extra" object leaves "user" as an empty map. The "text" sent before "user" stays
    // at the top level and does not reappear inside the emptied map.
    EXPECT_EQ(recordJson(result, 0), QByteArray(R"({"id":5,"source_api_request_type":4,"text":"a","user":{}})"));
}

TEST(StatusAssembler, PolygonStatusIsDroppedAndTheOthersDelivered)
{
    // The middle status has a "Polygon" place and is dropped. The statuses on either side of it
    // must still arrive in order.
    const ReplyParseResult result = parseReply(
        R"([{"id": 1, "user": {"id": 7}}, {"place": {"type": "Polygon"}, "id": 2}, {"id": 3, "user": {"id": 8}}])",
        RequestMentions, ResponseStatuses);
    ASSERT_EQ(result.records.size(), 2);
    EXPECT_EQ(RecordValue::int64(result.records.at(0).toMap().value(QStringLiteral("id"))), 1);
    EXPECT_EQ(RecordValue::int64(result.records.at(1).toMap().value(QStringLiteral("id"))), 3);
    // Mentions are stamped 7, and the stamp holds on a record that follows a dropped status.
    EXPECT_EQ(result.records.at(1).toMap().value(QStringLiteral("source_api_request_type")), QVariant(qint64(7)));
}

// List entries come through the same assembler: the list's fields sent before
// its owner are read from "user", those sent after it from the top level.
TEST(StatusAssembler, ListEntriesKeepFieldsBeforeTheOwnerInUser)
{
    // The list fixture is parsed as one status-shaped object, so it yields one record.
    const ReplyParseResult result = parseFixture(QStringLiteral("lists.json"), RequestFollowedTimeline, ResponseStatus);
    ASSERT_FALSE(result.failure.has_value());
    ASSERT_EQ(result.records.size(), 1);
    const QVariantMap list = result.records.at(0).toMap();
    const QVariantMap user = list.value(QStringLiteral("user")).toMap();
    // "full_name" is sent before the owner object, so it is read from "user" and not from the top
    // level.
    EXPECT_EQ(user.value(QStringLiteral("full_name")), QVariant(QStringLiteral("@jo/friends")));
    EXPECT_EQ(user.value(QStringLiteral("screen_name")), QVariant(QStringLiteral("jo")));
    EXPECT_EQ(user.value(QStringLiteral("id")), QVariant(qint64(7)));
    EXPECT_EQ(list.value(QStringLiteral("id")), QVariant(qint64(5001)));
    EXPECT_EQ(list.value(QStringLiteral("name")), QVariant(QStringLiteral("friends")));
    EXPECT_EQ(list.value(QStringLiteral("uri")), QVariant(QStringLiteral("/jo/friends")));
    // The cursor sent with the list does not reach the record.
    EXPECT_FALSE(list.contains(QStringLiteral("next_cursor")));
}

TEST(StatusAssembler, RecordCallbackSeesEachRecordBeforeTheList)
{
    QList<qint64> seen;
    // The callback gets each record map as it is assembled, before parseReply returns the whole
    // list.
    const ReplyParseResult result = parseReply(TestEnvironment::readData(QStringLiteral("replies/home_timeline.json")),
        RequestFollowedTimeline, ResponseStatuses,
        [&seen](const QVariantMap &record) { seen.append(RecordValue::int64(record.value(QStringLiteral("id")))); });
    // The order matches the reply's array order, and the dropped "Polygon" status never reaches
    // the callback.
    EXPECT_EQ(seen, (QList<qint64>{4294967396, 4294967397, 100}));
    EXPECT_EQ(result.records.size(), 3);
}
