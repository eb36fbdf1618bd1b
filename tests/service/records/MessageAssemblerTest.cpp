/*
 * Checks the direct-message assembler. Each message becomes one record whose nested objects are
 * placed under sender and recipient, and each record is stamped with the request type. Records are
 * compared whole as sorted compact JSON.
 */
#include "RecordsTesting.h"

#include <gtest/gtest.h>

TEST(MessageAssembler, MessagesCarrySenderAndRecipientMaps)
{
    const ReplyParseResult result = parseFixture(QStringLiteral("messages.json"), RequestMessages, ResponseMessages);
    ASSERT_FALSE(result.failure.has_value());
    ASSERT_EQ(result.records.size(), 2);
    // The first message also has the sender's and recipient's ids and screen names at the top
    // level. The second message carries only the nested maps.
    EXPECT_EQ(recordJson(result, 0),
        QByteArray(
            R"({"created_at":1239218530,"id":301,)"
            R"("recipient":{"id":8,"name":"Max","profile_image_url":"http://pics.example/max.png","screen_name":"max"},)"
            R"("recipient_id":8,"recipient_screen_name":"max",)"
            R"("sender":{"id":7,"name":"Jo","profile_image_url":"http://pics.example/jo.png","screen_name":"jo"},)"
            R"("sender_id":7,"sender_screen_name":"jo","source_api_request_type":13,"text":"see you > there"})"));
    EXPECT_EQ(recordJson(result, 1),
        QByteArray(R"({"created_at":1267527959,"id":302,"recipient":{"id":7,"screen_name":"jo"},)"
                   R"("sender":{"id":8,"screen_name":"max"},"source_api_request_type":13,"text":"ok"})"));
}

// The recipient is found by elimination: a nested object under any key other than sender is stored
// as recipient, here the one sent as "extra".
TEST(MessageAssembler, AnyNestedObjectOtherThanSenderIsTakenAsRecipient)
{
    const ReplyParseResult result = parseReply(
        R"({"id": 1, "extra": {"x": 1}, "sender": {"id": 7}, "text": "t"})", RequestMessagePost, ResponseMessage);
    // The key "extra" itself is gone from the record, and its map appears only under recipient.
    EXPECT_EQ(recordJson(result, 0),
        QByteArray(R"({"id":1,"recipient":{"x":1},"sender":{"id":7},"source_api_request_type":15,"text":"t"})"));
}
