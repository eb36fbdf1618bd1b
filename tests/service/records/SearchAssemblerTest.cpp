/*
 * Checks how search and trends replies are split into records. Each test runs a reply body through
 * the parser for a given request and response kind, then compares each record, as recordJson
 * renders it, with exact JSON whose keys are listed alphabetically. The per-item records come
 * first. The outer object's remaining fields follow as one more record. Every record carries the
 * request's number as source_api_request_type: 33 for RequestSearch and 34 for RequestTrends. A
 * table-driven test shows how a nested object inside one result changes which fields land in which
 * record.
 */
#include "RecordsTesting.h"

#include <gtest/gtest.h>

TEST(SearchAssembler, ResultsThenTheOuterFieldsAsOneMoreRecord)
{
    // The fixture has two results, so there are three records. Textual dates come out as integer
    // seconds, and ids above 32 bits, such as 4294967396, stay exact integers.
    const ReplyParseResult result = parseFixture(QStringLiteral("search.json"), RequestSearch, ResponseSearch);
    ASSERT_FALSE(result.failure.has_value());
    // The count is asserted first so that recordJson(result, 2) below indexes an existing record.
    ASSERT_EQ(result.records.size(), 3);
    EXPECT_EQ(recordJson(result, 0),
        QByteArray(R"({"created_at":1239218530,"from_user":"jo","from_user_id":7,"id":4294967396,)"
                   R"("iso_language_code":"en","profile_image_url":"http://pics.example/jo.png",)"
                   R"("source":"<a href=\"http://quill.example\">Quill</a>","source_api_request_type":33,)"
                   R"("text":"#tea \"time\"","to_user_id":null})"));
    EXPECT_EQ(recordJson(result, 1),
        QByteArray(R"({"created_at":1267527959,"from_user":"max","id":4294967397,"location":"Seoul",)"
                   R"("profile_image_url":"http://pics.example/max.png","source":"web",)"
                   R"("source_api_request_type":33,"text":"more #tea"})"));
    // The outer record has no "results" key, because records 0 and 1 consumed the array.
    EXPECT_EQ(recordJson(result, 2),
        QByteArray(R"({"completed_in":0,"max_id":4294967397,"page":1,"query":"%23tea",)"
                   R"("refresh_url":"?since_id=4294967397&q=%23tea","results_per_page":15,"since_id":0,)"
                   R"("source_api_request_type":33})"));
}

TEST(SearchAssembler, TrendsThenTheOuterFieldsSentBeforeThem)
{
    // Trends uses the search response kind, so the same assembler runs; only the stamp changes,
    // from 33 to 34.
    const ReplyParseResult result = parseFixture(QStringLiteral("trends.json"), RequestTrends, ResponseSearch);
    ASSERT_FALSE(result.failure.has_value());
    ASSERT_EQ(result.records.size(), 3);
    EXPECT_EQ(recordJson(result, 0), QByteArray(R"({"name":"#tea","query":"%23tea","source_api_request_type":34})"));
    EXPECT_EQ(recordJson(result, 1), QByteArray(R"({"name":"Quill","query":"Quill","source_api_request_type":34})"));
    // The outer map closes with the "trends" object: "after" is dropped.
    EXPECT_EQ(recordJson(result, 2), QByteArray(R"({"as_of":1239218530,"source_api_request_type":34})"));
}

TEST(SearchAssembler, NestedObjectsInsideAResultShapeTheRecords)
{
    // In the first case the inner "meta" map's "lang" joins the first record, while "text", sent
    // after it, ends up in the outer record beside "query". In the second case the nested object
    // holds an array, and both records hold only the stamp.
    const struct
    {
        const char *name;
        const char *body;
        QList<QByteArray> records;
    } cases[] = {
        {"nested object without an array delivers the result early",
            R"({"results": [{"id": 1, "meta": {"lang": "en"}, "text": "a"}], "query": "q"})",
            {R"({"id":1,"lang":"en","source_api_request_type":33})",
                R"({"query":"q","source_api_request_type":33,"text":"a"})"}},
        {"nested object with an array delivers the outer map early and loses the results",
            R"({"results": [{"id": 1, "geo": {"type": "Point", "coordinates": [1.5, 2.5]}, "text": "a"},
                         {"id": 2, "text": "b"}], "query": "q"})",
            {R"({"source_api_request_type":33})", R"({"source_api_request_type":33})"}},
    };
    for (const auto &c : cases) {
        const ReplyParseResult result = parseReply(QByteArray(c.body), RequestSearch, ResponseSearch);
        // A count mismatch stops this case before the loop below can index past the end of
        // result.records.
        ASSERT_EQ(result.records.size(), c.records.size()) << c.name;
        for (qsizetype i = 0; i < c.records.size(); ++i)
            EXPECT_EQ(recordJson(result, i), c.records.at(i)) << c.name << " #" << i;
    }
}
