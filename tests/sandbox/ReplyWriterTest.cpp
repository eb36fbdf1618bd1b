// The reply bodies as the client reads them: field order, date forms,
// entities, ids above 2^32, and the shapes of lists and search replies.

#include "ReplyWriter.h"
#include "JsonWriter.h"
#include "SandboxStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kApril8 = 1239218530; // Wed Apr 08 19:22:10 UTC 2009

class ReplyWriterTest : public ::testing::Test
{
protected:
    // Opens a fresh store in a temporary directory; jo joins a day before kApril8 with a location,
    // ann with defaults, and their assigned ids are kept for later rows.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_store.open(m_dir.filePath("t.db").toStdString()));
        UserRow jo;
        jo.screenName = "jo";
        jo.name = "Jo";
        jo.location = "iPhone: 37.5,126.9";
        jo.createdAt = kApril8 - 86400;
        m_jo = m_store.insertUser(jo, "");
        UserRow ann;
        ann.screenName = "ann";
        ann.name = "Ann";
        m_ann = m_store.insertUser(ann, "");
    }

    // Inserts a status by jo at kApril8 from "web" and returns the row with the id the store
    // assigned, so tests can match it in output.
    StatusRow status(const std::string &text, std::optional<GeoPoint> geo = std::nullopt)
    {
        StatusRow s;
        s.userId = m_jo;
        s.text = text;
        s.createdAt = kApril8;
        s.source = "web";
        s.geo = geo;
        s.id = m_store.insertStatus(s);
        return s;
    }

    // Invalid JSON parses to an empty object, so field checks then fail instead of throwing.
    static QJsonObject object(const std::string &json)
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    }

    // Declared before m_store, so the directory exists when the store opens and is removed only
    // after the store is destroyed.
    QTemporaryDir m_dir;
    SandboxStore m_store;
    std::int64_t m_jo = 0;
    std::int64_t m_ann = 0;
};

TEST(ReplyDates, BothServiceFormsOfOneInstant)
{
    // One instant in the timeline form and in the search form; zero is the epoch.
    EXPECT_EQ(ReplyWriter::serviceDate(kApril8), "Wed Apr 08 19:22:10 +0000 2009");
    EXPECT_EQ(ReplyWriter::searchDate(kApril8), "Wed, 08 Apr 2009 19:22:10 +0000");
    EXPECT_EQ(ReplyWriter::serviceDate(0), "Thu Jan 01 00:00:00 +0000 1970");
}

TEST(JsonWriterQuote, EscapesControlsAndNonAscii)
{
    EXPECT_EQ(JsonWriter::quote("a\"b\\c\n"), "\"a\\\"b\\\\c\\n\"");
    EXPECT_EQ(JsonWriter::quote("\x01"), "\"\\u0001\"");
    EXPECT_EQ(JsonWriter::quote("caf\xC3\xA9"), "\"caf\\u00e9\"");
    // U+1F600 as a surrogate pair.
    EXPECT_EQ(JsonWriter::quote("\xF0\x9F\x98\x80"), "\"\\ud83d\\ude00\"");
    // A broken sequence becomes U+FFFD instead of passing through.
    EXPECT_EQ(JsonWriter::quote("\xC3"), "\"\\ufffd\"");
}

TEST_F(ReplyWriterTest, StatusSendsIdAfterItsUserAndEntitiesInText)
{
    const StatusRow s = status("1 < 2 & 3 > 2 @ann");
    ReplyWriter writer(m_store, "http://127.0.0.1:9", 0);
    const std::string json = writer.status(s);

    // The order an event-driven reader depends on.
    const auto created = json.find("\"created_at\"");
    // userEnd is the first "}" after the user object opens; the status's own "id", found as the
    // last "id" key, must come after it.
    const auto user = json.find("\"user\":{");
    const auto userEnd = json.find('}', user);
    const auto id = json.rfind("\"id\":");
    ASSERT_NE(user, std::string::npos);
    // created_at is the very first key, right after the opening brace.
    EXPECT_EQ(created, 1u);
    EXPECT_LT(json.find("\"text\""), user);
    EXPECT_LT(json.find("\"in_reply_to_status_id\""), user);
    EXPECT_GT(id, userEnd);

    const QJsonObject o = object(json);
    // Text is HTML-escaped, so "<", "&" and ">" become entities.
    EXPECT_EQ(o.value("text").toString(), "1 &lt; 2 &amp; 3 &gt; 2 @ann");
    EXPECT_EQ(o.value("created_at").toString(), "Wed Apr 08 19:22:10 +0000 2009");
    EXPECT_TRUE(o.value("in_reply_to_status_id").isNull());
    EXPECT_TRUE(o.value("geo").isNull());
    EXPECT_FALSE(o.value("favorited").toBool(true));
    // The id is above 2^32 and written whole.
    EXPECT_NE(json.find("\"id\":" + std::to_string(s.id) + "}"), std::string::npos);
    EXPECT_GT(s.id, std::int64_t(1) << 32);
    // The picture address joins the base, the user id and "<screen_name>_normal.png".
    EXPECT_EQ(o.value("user").toObject().value("profile_image_url").toString(),
        QStringLiteral("http://127.0.0.1:9/profile_images/%1/jo_normal.png").arg(m_jo));
    // Nobody asked: "following" is null.
    EXPECT_TRUE(o.value("user").toObject().value("following").isNull());
}

TEST_F(ReplyWriterTest, LocatedStatusCarriesAPointAfterItsUser)
{
    const StatusRow s = status("here", GeoPoint{37.5665351, 126.9779691});
    ReplyWriter writer(m_store, "http://x", 0);
    const std::string json = writer.status(s);
    EXPECT_NE(json.find("\"geo\":{\"type\":\"Point\",\"coordinates\":[37.5665351,126.9779691]}"), std::string::npos)
        << json;
    EXPECT_GT(json.find("\"geo\""), json.find("\"user\""));
}

TEST_F(ReplyWriterTest, UserEndsWithLatestStatusWhichEndsWithGeo)
{
    status("older");
    const StatusRow latest = status("newest", GeoPoint{1.5, 2.5});
    // Unlike viewer 0, a real viewer makes "following" a boolean instead of null.
    ReplyWriter writer(m_store, "http://x", m_ann);
    const std::string json = writer.user(*m_store.userById(m_jo));
    const auto statusKey = json.find("\"status\":{");
    ASSERT_NE(statusKey, std::string::npos);
    // Nothing of the user follows its status, nothing of the status its geo.
    EXPECT_EQ(json.substr(json.size() - 3), "}}}");
    // The latest status's id is written before its geo.
    EXPECT_LT(json.find("\"id\":" + std::to_string(latest.id)), json.find("\"geo\""));
    const QJsonObject o = object(json);
    EXPECT_EQ(o.value("status").toObject().value("text").toString(), "newest");
    EXPECT_EQ(o.value("statuses_count").toInteger(), 2);
    // ann asks and does not follow jo.
    EXPECT_FALSE(o.value("following").toBool(true));
    EXPECT_TRUE(o.value("following").isBool());
}

TEST_F(ReplyWriterTest, ListPutsItsFieldsBeforeTheOwnerAndIdAfter)
{
    ListRow list;
    list.ownerId = m_jo;
    list.name = "Close Friends";
    list.id = m_store.insertList(list);
    ReplyWriter writer(m_store, "http://x", 0);
    const std::string json = writer.list(*m_store.listById(list.id));
    // full_name joins "@", the owner's screen name and a lower-case hyphenated slug of the list
    // name.
    EXPECT_LT(json.find("\"full_name\":\"@jo/close-friends\""), json.find("\"user\""));
    EXPECT_GT(json.rfind("\"id\":" + std::to_string(list.id)), json.find("\"statuses_count\""));
    const std::string wrapped = writer.lists({*m_store.listById(list.id)});
    EXPECT_EQ(wrapped.rfind("{\"lists\":[", 0), 0u);
    // Wrapped lists end with both cursors 0 after the array.
    EXPECT_NE(wrapped.find("],\"next_cursor\":0,\"previous_cursor\":0}"), std::string::npos);
}

TEST_F(ReplyWriterTest, SearchResultsComeFirstThenTheOuterFields)
{
    ReplyWriter::SearchPage page;
    page.results = {status("a #tag")};
    page.query = "#tag";
    page.perPage = 5;
    ReplyWriter writer(m_store, "http://x", 0);
    const std::string json = writer.search(page);
    EXPECT_EQ(json.rfind("{\"results\":[", 0), 0u);
    // The outer max_id is written after the first "]", past the results array.
    EXPECT_GT(json.find("\"max_id\""), json.find("]"));
    const QJsonObject o = object(json);
    const QJsonObject r = o.value("results").toArray().at(0).toObject();
    EXPECT_EQ(r.value("from_user").toString(), "jo");
    EXPECT_EQ(r.value("location").toString(), "iPhone: 37.5,126.9");
    EXPECT_EQ(r.value("created_at").toString(), "Wed, 08 Apr 2009 19:22:10 +0000");
    EXPECT_TRUE(r.value("geo").isNull());
    EXPECT_EQ(o.value("query").toString(), "#tag");
    EXPECT_EQ(o.value("results_per_page").toInt(), 5);
}

TEST_F(ReplyWriterTest, MessageNamesBothSidesWithoutNestedStatuses)
{
    status("jo's status");
    // Id 0 until the store assigns one; jo sends to ann.
    MessageRow m{0, m_jo, m_ann, "hi <you>", kApril8};
    m.id = m_store.insertMessage(m);
    ReplyWriter writer(m_store, "http://x", m_ann);
    const std::string json = writer.message(m);
    // Neither side embeds a status, even though jo has one.
    EXPECT_EQ(json.find("\"status\""), std::string::npos);
    const QJsonObject o = object(json);
    EXPECT_EQ(o.value("text").toString(), "hi &lt;you&gt;");
    EXPECT_EQ(o.value("sender").toObject().value("screen_name").toString(), "jo");
    EXPECT_EQ(o.value("recipient").toObject().value("screen_name").toString(), "ann");
    EXPECT_LT(json.find("\"sender\":{"), json.find("\"recipient\":{"));
}

TEST(ReplyXml, FriendshipAndErrors)
{
    EXPECT_NE(ReplyWriter::friendshipXml(true).find("<friends>true</friends>"), std::string::npos);
    EXPECT_NE(ReplyWriter::friendshipXml(false).find("<friends>false</friends>"), std::string::npos);
    // Error text is XML-escaped inside the error element.
    EXPECT_NE(ReplyWriter::errorXml("/1/x.xml", "a<b").find("<error>a&lt;b</error>"), std::string::npos);
}

} // namespace
