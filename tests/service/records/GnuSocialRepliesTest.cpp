// Replies in the shapes a GNU social server sends (canned under
// replies/gnusocial/): search answered with a plain array of statuses, list
// reads and list timelines wrapped in an object, and ids sent as texts.
#include "RecordsTesting.h"

#include <gtest/gtest.h>

namespace {

// Returns the nested map under key. When the key is missing or holds no map it returns an empty
// map, so chained lookups such as field(first, "user") still yield a value to compare.
QVariantMap field(const QVariantMap &record, const char *key)
{
    return record.value(QString::fromLatin1(key)).toMap();
}

// A missing key gives an invalid QVariant, which compares unequal to the expected value, so
// absence fails the check instead of passing.
QVariant value(const QVariantMap &record, const char *key)
{
    return record.value(QString::fromLatin1(key));
}

} // namespace

// The reply is a bare array. Yet the parser must give one record per status and then one for the
// outer array, so two statuses give three records.
TEST(GnuSocialReplies, SearchAsAPlainArrayOfStatusesGivesSearchRecordsThenTheOuterRecord)
{
    const ReplyParseResult result
        = parseFixture(QStringLiteral("gnusocial/search.json"), RequestSearch, ResponseSearch);
    ASSERT_FALSE(result.failure.has_value());
    ASSERT_EQ(result.records.size(), 3);

    const QVariantMap first = result.records.at(0).toMap();
    EXPECT_EQ(value(first, "id"), QVariant(qint64(12)));
    EXPECT_EQ(value(first, "text"), QVariant(QStringLiteral("Tea at five? #tea & cake")));
    // created_at is held as a number of seconds, not as the date text.
    EXPECT_EQ(value(first, "created_at"), QVariant(qint64(1239218530)));
    EXPECT_EQ(value(first, "source"), QVariant(QStringLiteral("web")));
    // What a search result names from its author.
    EXPECT_EQ(value(first, "from_user"), QVariant(QStringLiteral("jo")));
    EXPECT_EQ(value(first, "from_user_id"), QVariant(qint64(3)));
    EXPECT_EQ(value(first, "profile_image_url"), QVariant(QStringLiteral("https://social.example/avatar/3-48.png")));
    EXPECT_EQ(value(first, "location"), QVariant(QStringLiteral("Berlin")));
    // Each record carries the request type that was passed to parseFixture.
    EXPECT_EQ(value(first, "source_api_request_type"), QVariant(qint64(RequestSearch)));
    // Nested objects stay whole: the author, the point, the attachments.
    EXPECT_EQ(value(field(first, "user"), "screen_name"), QVariant(QStringLiteral("jo")));
    // The author's created_at is converted too, so date conversion reaches nested maps.
    EXPECT_EQ(value(field(first, "user"), "created_at"), QVariant(qint64(1235988359)));
    // geo stays a nested map, compared as its sorted compact JSON. Its coordinates are kept as
    // texts, not numbers.
    EXPECT_EQ(recordJson(value(first, "geo")), QByteArray(R"({"coordinates":["52.52","13.405"],"type":"Point"})"));
    const QVariantList attachments = value(first, "attachments").toList();
    ASSERT_EQ(attachments.size(), 2);
    // Arrays of objects inside a status are kept as lists of maps in their sent order: index 1 is
    // the second attachment.
    EXPECT_EQ(value(attachments.at(1).toMap(), "url"), QVariant(QStringLiteral("https://social.example/file/pot.png")));
    // A later status is read in full after one with nested arrays.
    EXPECT_EQ(value(first, "statusnet_conversation_id"), QVariant(qint64(7)));

    const QVariantMap second = result.records.at(1).toMap();
    // 4294967397 is above 2^32, so it survives only if ids are held as 64-bit integers.
    EXPECT_EQ(value(second, "id"), QVariant(qint64(4294967397)));
    EXPECT_EQ(value(second, "text"), QVariant(QStringLiteral("second cup")));
    EXPECT_EQ(value(second, "from_user"), QVariant(QStringLiteral("max")));
    EXPECT_EQ(value(second, "from_user_id"), QVariant(qint64(9)));
    // An empty location is kept as an empty text, not dropped or turned into the null marker.
    EXPECT_EQ(value(second, "location"), QVariant(QStringLiteral("")));
    EXPECT_EQ(value(second, "in_reply_to_status_id"), QVariant(qint64(12)));
    // The HTML in source is stored as it stands.
    EXPECT_EQ(value(second, "source"),
        QVariant(QStringLiteral("<a href=\"https://quill.example\" rel=\"nofollow\">Quill</a>")));
    EXPECT_EQ(value(second, "favorited"), QVariant(true));
    // The second status gets no attachments key, so nothing from the first status carries over
    // into it.
    EXPECT_FALSE(second.contains(QStringLiteral("attachments")));

    // The last record is no result, as in the object form.
    EXPECT_EQ(recordJson(result, 2), QByteArray(R"({"max_id":4294967397,"source_api_request_type":33})"));
}

// Two lists are read inside a wrapper object. The parser must give one record per element and none
// for the wrapper itself.
TEST(GnuSocialReplies, WrappedListsGiveOneFullRecordPerList)
{
    const ReplyParseResult result
        = parseFixture(QStringLiteral("gnusocial/lists.json"), RequestFollowedTimeline, ResponseStatus);
    ASSERT_FALSE(result.failure.has_value());
    ASSERT_EQ(result.records.size(), 2);
    // Only the values that differ between the two lists are tabled; the owner is the same in both.
    const struct
    {
        qint64 id;
        const char *name;
        const char *fullName;
        const char *mode;
    } expected[] = {{4, "friends", "@jo/friends", "public"}, {9, "tea", "@jo/tea", "private"}};
    for (int i = 0; i < 2; ++i) {
        const QVariantMap list = result.records.at(i).toMap();
        // Tags any failure in this iteration with the list's name.
        SCOPED_TRACE(expected[i].name);
        // The first element too: its "id" is its own, not the owner's.
        EXPECT_EQ(value(list, "id"), QVariant(expected[i].id));
        EXPECT_EQ(value(list, "name"), QVariant(QString::fromLatin1(expected[i].name)));
        EXPECT_EQ(value(list, "full_name"), QVariant(QString::fromLatin1(expected[i].fullName)));
        EXPECT_EQ(value(list, "mode"), QVariant(QString::fromLatin1(expected[i].mode)));
        // The request type stamped on each list is the one passed to parseFixture.
        EXPECT_EQ(value(list, "source_api_request_type"), QVariant(qint64(RequestFollowedTimeline)));
        // The owner, with the list's fields sent before it, as list screens read them.
        const QVariantMap owner = field(list, "user");
        // The owner's id 3 differs from both list ids (4 and 9), so mixing up the two ids shows
        // here.
        EXPECT_EQ(value(owner, "id"), QVariant(qint64(3)));
        EXPECT_EQ(value(owner, "screen_name"), QVariant(QStringLiteral("jo")));
        // full_name differs between the lists. This proves the owner takes it from its own list,
        // not from the first one read.
        EXPECT_EQ(value(owner, "full_name"), QVariant(QString::fromLatin1(expected[i].fullName)));
        // The wrapper's own fields are no part of any list.
        EXPECT_FALSE(list.contains(QStringLiteral("next_cursor")));
    }
}

// Statuses come wrapped in an object. Each must keep its own id rather than its author's or the
// wrapper's.
TEST(GnuSocialReplies, WrappedListTimelineGivesEveryStatusWithItsOwnId)
{
    const ReplyParseResult result
        = parseFixture(QStringLiteral("gnusocial/list_statuses.json"), RequestFollowedTimeline, ResponseStatus);
    ASSERT_FALSE(result.failure.has_value());
    ASSERT_EQ(result.records.size(), 2);
    const QVariantMap first = result.records.at(0).toMap();
    const QVariantMap second = result.records.at(1).toMap();
    // The ids 21 and 22 differ from the author id 3, which stays inside the nested user map.
    EXPECT_EQ(value(first, "id"), QVariant(qint64(21)));
    EXPECT_EQ(value(first, "text"), QVariant(QStringLiteral("first")));
    EXPECT_EQ(value(first, "profile_image_url"), QVariant(QStringLiteral("https://social.example/avatar/3-48.png")));
    EXPECT_EQ(value(field(first, "user"), "id"), QVariant(qint64(3)));
    EXPECT_EQ(value(second, "id"), QVariant(qint64(22)));
    // The reply links point back at the first status and its author, both read as numbers.
    EXPECT_EQ(value(second, "in_reply_to_status_id"), QVariant(qint64(21)));
    EXPECT_EQ(value(second, "in_reply_to_user_id"), QVariant(qint64(3)));
    EXPECT_EQ(value(field(second, "user"), "screen_name"), QVariant(QStringLiteral("max")));
}

// Only the wrapper keys split a reply into several records. Arrays inside a single status do not
// split it.
TEST(GnuSocialReplies, OnlyTheWrappersOfListsAndStatusesSplitAReplyIntoRecords)
{
    // Each case gives a body and the exact compact JSON of every record expected, in order.
    const struct
    {
        const char *name;
        const char *body;
        QList<QByteArray> records;
    } cases[] = {
        {"arrays of objects inside one status stay in it",
            R"({"text": "a", "attachments": [{"url": "u1"}, {"url": "u2"}], "user": {"id": 1}, "id": 5})",
            {R"({"id":5,"source_api_request_type":4,"text":"a","user":{"id":1}})"}},
        {"an empty wrapper gives nothing", R"({"lists": [], "next_cursor": 0})", {}},
        {"a wrapped list with its id after the owner",
            R"({"statuses": [{"text": "x", "user": {"id": 2}, "id": 8}], "next_cursor": 0})",
            {R"({"id":8,"source_api_request_type":4,"text":"x","user":{"id":2,"text":"x"}})"}},
    };
    // Every case uses the same single-status request, so any split comes from the body's shape
    // alone.
    for (const auto &c : cases) {
        const ReplyParseResult result = parseReply(QByteArray(c.body), RequestStatusShow, ResponseStatus);
        ASSERT_FALSE(result.failure.has_value()) << c.name;
        // The count is asserted first, so the index loop below never asks for a record that is not
        // there.
        ASSERT_EQ(result.records.size(), c.records.size()) << c.name;
        for (qsizetype i = 0; i < c.records.size(); ++i)
            EXPECT_EQ(recordJson(result, i).toStdString(), c.records.at(i).toStdString()) << c.name;
    }
}

// An id sent as a JSON string becomes a qint64 only when the whole text is a 64-bit number.
// "9223372036854775807" is the largest such number, so one more stays text, and the leading space
// in " 4" keeps that one a text too.
TEST(GnuSocialReplies, IdsSentAsTextsAreReadAsNumbers)
{
    const struct
    {
        const char *body;
        const char *key;
        QVariant expected;
    } cases[] = {
        {R"({"id": "4", "user": {"id": 1}})", "id", QVariant(qint64(4))},
        {R"({"id": "9223372036854775807", "user": {"id": 1}})", "id", QVariant(qint64(9223372036854775807))},
        {R"({"in_reply_to_status_id": "-3", "user": {"id": 1}})", "in_reply_to_status_id", QVariant(qint64(-3))},
        // Texts that are no 64-bit number stay texts.
        {R"({"id": "9223372036854775808", "user": {"id": 1}})", "id", QVariant(QStringLiteral("9223372036854775808"))},
        {R"({"id": "4a", "user": {"id": 1}})", "id", QVariant(QStringLiteral("4a"))},
        {R"({"id": " 4", "user": {"id": 1}})", "id", QVariant(QStringLiteral(" 4"))},
        {R"({"id": "", "user": {"id": 1}})", "id", QVariant(QStringLiteral(""))},
        // Only ids: other keys keep their texts of digits.
        {R"({"id_str": "4", "user": {"id": 1}})", "id_str", QVariant(QStringLiteral("4"))},
        {R"({"text": "4", "user": {"id": 1}})", "text", QVariant(QStringLiteral("4"))},
    };
    for (const auto &c : cases) {
        const ReplyParseResult result = parseReply(QByteArray(c.body), RequestStatusShow, ResponseStatus);
        // Each body is one object with a nested user, which gives exactly one record.
        ASSERT_EQ(result.records.size(), 1) << c.body;
        EXPECT_EQ(result.records.at(0).toMap().value(QString::fromLatin1(c.key)), c.expected) << c.body;
    }
}
