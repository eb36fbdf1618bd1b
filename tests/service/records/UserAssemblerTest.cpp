/*
 * Checks how replies that carry user accounts become records, both as arrays of users and as a
 * single user, and how a paged listing object is read by the plain and the cursored user response
 * kinds. Tests compare whole records through recordJson or read single fields by key. A nested
 * "status" stays as a map and some of its fields are copied up beside the account's own.
 * ResponseUsers delivers nothing for a listing object, while ResponseCursoredUsers delivers its
 * users followed by one record with the cursors.
 */
#include "RecordsTesting.h"

#include <gtest/gtest.h>

TEST(UserAssembler, UserListWithNestedStatusesCopiesTheStatusFieldsUp)
{
    // The fixture holds two users, stamped 10 for RequestUserFriends.
    const ReplyParseResult result = parseFixture(QStringLiteral("users.json"), RequestUserFriends, ResponseUsers);
    ASSERT_FALSE(result.failure.has_value());
    ASSERT_EQ(result.records.size(), 2);
    // The account's own "created_at" and "id" stay; the copy-list fields of
    // the latest status come up beside them.
    EXPECT_EQ(recordJson(result, 0),
        QByteArray(R"({"created_at":1200384000,"description":"I write & read","favorited":false,)"
                   R"("followers_count":12,"following":null,"friends_count":3,"geo_enabled":true,"id":7,)"
                   R"("in_reply_to_screen_name":null,"in_reply_to_status_id":null,"in_reply_to_user_id":null,)"
                   R"("location":null,"name":"Jo","profile_image_url":"http://pics.example/jo.png",)"
                   R"("protected":false,"screen_name":"jo","source":"web","source_api_request_type":10,)"
                   R"("status":{"created_at":1239218530,"favorited":false,"id":4294967396,)"
                   R"("in_reply_to_screen_name":null,"in_reply_to_status_id":null,"in_reply_to_user_id":null,)"
                   R"("source":"web","text":"latest","truncated":false},)"
                   R"("statuses_count":5000000000,"text":"latest","url":null})"));
    // The second user has no nested status, so only its own fields and the stamp appear.
    EXPECT_EQ(recordJson(result, 1),
        QByteArray(R"({"following":false,"id":8,"name":"Max","profile_image_url":"http://pics.example/max.png",)"
                   R"("screen_name":"max","source_api_request_type":10})"));
}

TEST(UserAssembler, SingleUserReply)
{
    const ReplyParseResult result
        = parseReply(R"({"id": 7, "screen_name": "jo", "following": true})", RequestUserShow, ResponseUser);
    EXPECT_EQ(recordJson(result, 0),
        QByteArray(R"({"following":true,"id":7,"screen_name":"jo","source_api_request_type":12})"));
    EXPECT_EQ(result.records.size(), 1);
}

TEST(UserAssembler, PagedListingOuterObjectIsNotDelivered)
{
    // With ResponseUsers a listing object yields no records, and it is not reported as a failure
    // either.
    const ReplyParseResult result = parseReply(
        R"({"users": [{"id": 1, "screen_name": "a"}, {"id": 2, "screen_name": "b"}], "next_cursor": 5, "previous_cursor": 0})",
        RequestFollowers, ResponseUsers);
    EXPECT_FALSE(result.failure.has_value());
    EXPECT_TRUE(result.records.isEmpty());
}

TEST(CursoredUserAssembler, UsersOfAPagedListingThenItsCursors)
{
    // The same listing read as ResponseCursoredUsers yields one record per user, then one for the
    // listing's remaining fields.
    const ReplyParseResult result = parseReply(
        R"({"users": [{"id": 1, "screen_name": "a", "status": {"id": 10, "text": "hi"}}, {"id": 2, "screen_name": "b"}],)"
        R"( "next_cursor": 5, "previous_cursor": 0})",
        RequestFollowers, ResponseCursoredUsers);
    EXPECT_FALSE(result.failure.has_value());
    // That is two users plus the cursor record.
    ASSERT_EQ(result.records.size(), 3);
    const QVariantMap first = result.records.at(0).toMap();
    EXPECT_EQ(first.value(QStringLiteral("screen_name")).toString(), QStringLiteral("a"));
    EXPECT_EQ(first.value(QStringLiteral("id")).toLongLong(), 1);
    EXPECT_EQ(
        first.value(QStringLiteral("status")).toMap().value(QStringLiteral("text")).toString(), QStringLiteral("hi"));
    EXPECT_EQ(result.records.at(1).toMap().value(QStringLiteral("screen_name")).toString(), QStringLiteral("b"));
    const QVariantMap listing = result.records.at(2).toMap();
    EXPECT_EQ(listing.value(QStringLiteral("next_cursor")).toLongLong(), 5);
    // The cursor record carries no user fields.
    EXPECT_FALSE(listing.contains(QStringLiteral("screen_name")));

    // A plain array reads as users only.
    const ReplyParseResult plain = parseReply(
        R"([{"id": 1, "screen_name": "a"}, {"id": 2, "screen_name": "b"}])", RequestFollowers, ResponseCursoredUsers);
    ASSERT_EQ(plain.records.size(), 2);
    EXPECT_EQ(plain.records.at(1).toMap().value(QStringLiteral("id")).toLongLong(), 2);
}
