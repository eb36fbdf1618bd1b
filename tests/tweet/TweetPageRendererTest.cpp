// The tweet page's HTML: escaping, the name, tag and address passes, the
// three heads, the reply line, the trailer, and what each member of the
// rendering family reads from its record.

#include "TweetPageRenderer.h"
#include "AppConfig.h"
#include "PictureHostTable.h"
#include "RecordValue.h"

#include <gtest/gtest.h>

namespace {

using Member = TweetPageRenderer::Member;

PictureHostTable exampleHosts()
{
    AppConfig config;
    config.twitpicHost = QStringLiteral("tp.example");
    config.yfrogHost = QStringLiteral("yf.example:8080");
    config.twitrpixHost = QStringLiteral("tx.example");
    config.twitrpixImageHost = QStringLiteral("img.tx.example");
    config.twiplHost = QStringLiteral("tw.example");
    config.twiplWebHost = QStringLiteral("www.tw.example");
    config.picture5Host = QStringLiteral("https://p5.example");
    return PictureHostTable::fromConfig(config);
}

// The plain head, which sets no font size. It is used for an empty size and for any size other
// than "Medium" or "Large".
const QString kPlain = QStringLiteral(
    R"(<html><head><style type="text/css"> font {font-family:Helvetica} a { text-decoration:none; color:lightblue } </style></head><body style="background-color:transparent" link="#009dff"> <font style="color:white">)");
// Identical to the plain head except for "font-size:20;" in the font rule.
const QString kMedium = QStringLiteral(
    R"(<html><head><style type="text/css"> font {font-family:Helvetica; font-size:20;} a { text-decoration:none; color:lightblue } </style></head><body style="background-color:transparent" link="#009dff"> <font style="color:white">)");
// Identical to the plain head except for "font-size:26;" in the font rule.
const QString kLarge = QStringLiteral(
    R"(<html><head><style type="text/css"> font {font-family:Helvetica; font-size:26;} a { text-decoration:none; color:lightblue } </style></head><body style="background-color:transparent" link="#009dff"> <font style="color:white">)");
const QString kEnd = QStringLiteral("</font></body></html>");

// The display name is the screen name in capitals, so the tests can tell which of the two a page
// field reads. The location is stored only when a value is given, and a null value counts as
// given.
QVariantMap user(const QString &name, const QVariant &location = QVariant())
{
    QVariantMap u{{QStringLiteral("screen_name"), name}, {QStringLiteral("name"), name.toUpper()}};
    if (location.isValid())
        u.insert(QStringLiteral("location"), location);
    return u;
}

// Extra entries are inserted after the defaults and replace them. A case can therefore swap in
// another "user" or add a null reply id. The created_at value 1267401600 is read back as
// "2010-03-01 00:00:00".
QVariantMap status(const QString &text, const QVariantMap &extra = {})
{
    QVariantMap s{{QStringLiteral("id"), qint64(5000000001)}, {QStringLiteral("text"), text},
        {QStringLiteral("created_at"), qint64(1267401600)}, {QStringLiteral("user"), user(QStringLiteral("jo"))}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

// Names link to the quillpost scheme with the name, including its "@" and any leading bracket,
// both as address and as text.
QString link(const QString &name)
{
    return QStringLiteral(R"(<a href="quillpost://%1">%1</a>)").arg(name);
}

// Tags use the "quillpostS" scheme, which keeps them apart from name links in the same text.
QString tag(const QString &name)
{
    return QStringLiteral(R"(<a href="quillpostS://%1">%1</a>)").arg(name);
}

// The word is placed twice, as the link target and as the caption under the thumbnail image.
QString thumbnailBlock(const QString &word, const QString &thumbnail)
{
    return QStringLiteral(R"(<p><center><a href="%1"><img src="%2"></a><br>%1</center>)").arg(word, thumbnail);
}

// The reply line links to the replied-to status id through the inreplyto scheme and shows the
// replied-to screen name.
QString replyLine(const QString &id, const QString &name)
{
    return QStringLiteral(
        R"(<p><a style="color:lightyellow; font-size:small" href="inreplyto://%1">in reply to: %2</a>)")
        .arg(id, name);
}

// The trailer ends with the source. Where a case expects a location, the bracketed location
// follows the trailer.
QString trailer(const QString &source)
{
    return QStringLiteral(R"( <p><p><p style="font-size:small">from )") + source;
}

// One rendering case. An empty fontSize selects the plain head, html is the exact expected page,
// and replyAll lists the names the reply-all action would address, in order of appearance and with
// repeats.
struct Case
{
    const char *what;
    QVariantMap record;
    Member member;
    QString fontSize;
    QString html;
    QStringList replyAll;
};

class Rendering : public ::testing::TestWithParam<Case>
{
};

// The pages are compared as std::string so that a mismatch prints both full pages.
TEST_P(Rendering, GivesExactPageAndReplyAll)
{
    const Case &c = GetParam();
    const TweetPage page
        = TweetPageRenderer(exampleHosts(), c.fontSize, QStringLiteral("alice")).render(c.record, c.member);
    EXPECT_EQ(page.html.toStdString(), c.html.toStdString());
    EXPECT_EQ(page.replyAll, c.replyAll);
}

// A value that is present but null. The null-field case uses it to show that such a field is left
// out exactly as a missing one would be.
const QVariant kNull = RecordValue::null();

// Cases are named by index because their descriptions contain spaces. Among the rules they pin
// down: a colon or comma after a name or tag stays outside the link, and a name inside a longer
// word is not matched. Other rules: a picture link keeps a trailing full stop, and text, reply
// name, location and non-http source links are escaped. An http source link survives with its
// "rel" attribute dropped, and a quote inside a link is escaped in the href. Messages show no
// reply line or trailer, and search results show no reply line.
INSTANTIATE_TEST_SUITE_P(TweetPage, Rendering,
    ::testing::Values(
        Case{"a name keeps its colon outside the link", status(QStringLiteral("hi @bob: see")), Member::Status, {},
            kPlain + QStringLiteral("hi ") + link(QStringLiteral("@bob")) + QStringLiteral(": see") + kEnd,
            {QStringLiteral("@bob")}},
        Case{"an opening parenthesis stays in the name", status(QStringLiteral("(@bob)")), Member::Status, {},
            kPlain + link(QStringLiteral("(@bob")) + QStringLiteral(")") + kEnd, {QStringLiteral("(@bob")}},
        Case{"a name twice is linked at both places and listed twice", status(QStringLiteral("@bob and @bob")),
            Member::Status, {},
            kPlain + link(QStringLiteral("@bob")) + QStringLiteral(" and ") + link(QStringLiteral("@bob")) + kEnd,
            {QStringLiteral("@bob"), QStringLiteral("@bob")}},
        Case{"a cleaned name that does not occur is listed but not linked", status(QStringLiteral("score 2.5@half")),
            Member::Status, {}, kPlain + QStringLiteral("score 2.5@half") + kEnd, {QStringLiteral("25@half")}},
        Case{"a name never matches inside a longer one", status(QStringLiteral("@bob hi @bobby and x@bob")),
            Member::Status, {},
            kPlain + link(QStringLiteral("@bob")) + QStringLiteral(" hi ") + link(QStringLiteral("@bobby"))
                + QStringLiteral(" and ") + link(QStringLiteral("x@bob")) + kEnd,
            {QStringLiteral("@bob"), QStringLiteral("@bobby"), QStringLiteral("x@bob")}},
        Case{"no link lands inside another link's markup", status(QStringLiteral("(@bob) @bob #q #q@bob")),
            Member::Status, {},
            kPlain + link(QStringLiteral("(@bob")) + QStringLiteral(") ") + link(QStringLiteral("@bob"))
                + QStringLiteral(" ") + tag(QStringLiteral("#q")) + QStringLiteral(" ") + link(QStringLiteral("#q@bob"))
                + kEnd,
            {QStringLiteral("(@bob"), QStringLiteral("@bob"), QStringLiteral("#q@bob")}},
        Case{"a tag with its comma", status(QStringLiteral("#tag, yes #tags")), Member::Status, {},
            kPlain + tag(QStringLiteral("#tag")) + QStringLiteral(", yes ") + tag(QStringLiteral("#tags")) + kEnd, {}},
        Case{"a twitpic address becomes a thumbnail block", status(QStringLiteral("see http://tp.example/abc12")),
            Member::Status, {},
            kPlain + QStringLiteral("see ")
                + thumbnailBlock(
                    QStringLiteral("http://tp.example/abc12"), QStringLiteral("http://tp.example/show/thumb/abc12"))
                + kEnd,
            {}},
        Case{"a full stop belongs to the picture code", status(QStringLiteral("http://tp.example/abc12.")),
            Member::Status, {},
            kPlain
                + thumbnailBlock(
                    QStringLiteral("http://tp.example/abc12."), QStringLiteral("http://tp.example/show/thumb/abc12."))
                + kEnd,
            {}},
        Case{"capital prefixes, subdomains and plain addresses stay text",
            status(QStringLiteral("HTTP://tp.example/abc http://www.tp.example/x http://elsewhere.example/y")),
            Member::Status, {},
            kPlain + QStringLiteral("HTTP://tp.example/abc http://www.tp.example/x http://elsewhere.example/y") + kEnd,
            {}},
        Case{"each host's thumbnail form",
            status(QStringLiteral(
                "http://yf.example:8080/y1 http://tx.example/x1 http://tw.example/w1 https://p5.example/f1")),
            Member::Status, {},
            kPlain
                + thumbnailBlock(
                    QStringLiteral("http://yf.example:8080/y1"), QStringLiteral("http://yf.example:8080/y1.th.jpg"))
                + QStringLiteral(" ")
                + thumbnailBlock(
                    QStringLiteral("http://tx.example/x1"), QStringLiteral("http://img.tx.example/thumb/x1"))
                + QStringLiteral(" ")
                + thumbnailBlock(
                    QStringLiteral("http://tw.example/w1"), QStringLiteral("http://www.tw.example/show/thumb/w1"))
                + QStringLiteral(" ")
                + thumbnailBlock(
                    QStringLiteral("https://p5.example/f1"), QStringLiteral("https://p5.example/show/thumb/f1"))
                + kEnd,
            {}},
        Case{"the same picture address twice is one block at both places",
            status(QStringLiteral("http://tp.example/a http://tp.example/a")), Member::Status, {},
            kPlain
                + thumbnailBlock(
                    QStringLiteral("http://tp.example/a"), QStringLiteral("http://tp.example/show/thumb/a"))
                + QStringLiteral(" ")
                + thumbnailBlock(
                    QStringLiteral("http://tp.example/a"), QStringLiteral("http://tp.example/show/thumb/a"))
                + kEnd,
            {}},
        Case{"Medium", status(QStringLiteral("x")), Member::Status, QStringLiteral("Medium"),
            kMedium + QStringLiteral("x") + kEnd, {}},
        Case{"Large", status(QStringLiteral("x")), Member::Status, QStringLiteral("Large"),
            kLarge + QStringLiteral("x") + kEnd, {}},
        Case{"any other size gives the plain head", status(QStringLiteral("x")), Member::Status, QStringLiteral("Huge"),
            kPlain + QStringLiteral("x") + kEnd, {}},
        Case{"the reply line, the trailer and the location",
            status(QStringLiteral("ok"),
                {{QStringLiteral("in_reply_to_status_id"), qint64(42)},
                    {QStringLiteral("in_reply_to_screen_name"), QStringLiteral("carol")},
                    {QStringLiteral("source"), QStringLiteral(R"(<a href="http://q.example/" rel="nofollow">Q</a>)")},
                    {QStringLiteral("user"), user(QStringLiteral("jo"), QStringLiteral("Oxford"))}}),
            Member::Mention, {},
            kPlain + QStringLiteral("ok") + replyLine(QStringLiteral("42"), QStringLiteral("carol"))
                + trailer(QStringLiteral(R"(<a href="http://q.example/">Q</a>)")) + QStringLiteral(" (Oxford)") + kEnd,
            {}},
        Case{"null reply id, source and location leave their lines out",
            status(QStringLiteral("ok"),
                {{QStringLiteral("in_reply_to_status_id"), kNull}, {QStringLiteral("source"), kNull},
                    {QStringLiteral("user"), user(QStringLiteral("jo"), kNull)}}),
            Member::Favorite, {}, kPlain + QStringLiteral("ok") + kEnd, {}},
        Case{"a missing text gives an empty body", QVariantMap{{QStringLiteral("user"), user(QStringLiteral("jo"))}},
            Member::Status, {}, kPlain + kEnd, {}},
        Case{"markup and script in text, source and location show as text",
            status(QStringLiteral("<script>alert(1)</script> & <b>x</b>"),
                {{QStringLiteral("source"),
                     QStringLiteral(
                         R"(<b>y</b><a href="http://x.example/a?b=1&c=2">X & co</a><script>bad()</script><a href="http://y.example/">Y</a>)")},
                    {QStringLiteral("user"), user(QStringLiteral("jo"), QStringLiteral("<img src=x onerror=y>"))},
                    {QStringLiteral("in_reply_to_status_id"), qint64(7)},
                    {QStringLiteral("in_reply_to_screen_name"), QStringLiteral("<i>c</i>")}}),
            Member::Status, {},
            kPlain + QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &lt;b&gt;x&lt;/b&gt;")
                + replyLine(QStringLiteral("7"), QStringLiteral("&lt;i&gt;c&lt;/i&gt;"))
                + trailer(QStringLiteral(
                    R"(&lt;b&gt;y&lt;/b&gt;<a href="http://x.example/a?b=1&amp;c=2">X &amp; co</a>&lt;script&gt;bad()&lt;/script&gt;&lt;a href="http://y.example/"&gt;Y&lt;/a&gt;)"))
                + QStringLiteral(" (&lt;img src=x onerror=y&gt;)") + kEnd,
            {}},
        Case{"a source link that is not http shows as text",
            status(QStringLiteral("ok"),
                {{QStringLiteral("source"), QStringLiteral(R"t(<a href="javascript:bad()">J</a>)t")}}),
            Member::Status, {},
            kPlain + QStringLiteral("ok") + trailer(QStringLiteral(R"t(&lt;a href="javascript:bad()"&gt;J&lt;/a&gt;)t"))
                + kEnd,
            {}},
        Case{"a quote cannot leave a link's address", status(QStringLiteral(R"(@bo"b http://tp.example/q"x)")),
            Member::Status, {},
            kPlain + QStringLiteral(R"(<a href="quillpost://@bo&quot;b">@bo"b</a> )")
                + QStringLiteral(
                    R"(<p><center><a href="http://tp.example/q&quot;x"><img src="http://tp.example/show/thumb/q&quot;x"></a><br>http://tp.example/q"x</center>)")
                + kEnd,
            {QStringLiteral(R"(@bo"b)")}},
        Case{"a direct message has no reply line and no trailer",
            QVariantMap{{QStringLiteral("text"), QStringLiteral("hi @carol")},
                {QStringLiteral("in_reply_to_status_id"), qint64(3)}, {QStringLiteral("source"), QStringLiteral("web")},
                {QStringLiteral("sender"), user(QStringLiteral("bob"), QStringLiteral("Seoul"))}},
            Member::Message, {}, kPlain + QStringLiteral("hi ") + link(QStringLiteral("@carol")) + kEnd,
            {QStringLiteral("@carol")}},
        Case{"a search result: no reply line, its own source and location",
            QVariantMap{{QStringLiteral("text"), QStringLiteral("found")},
                {QStringLiteral("from_user"), QStringLiteral("dave")},
                {QStringLiteral("in_reply_to_status_id"), qint64(3)}, {QStringLiteral("source"), QStringLiteral("web")},
                {QStringLiteral("location"), QStringLiteral("SF")}},
            Member::Search, {},
            kPlain + QStringLiteral("found") + trailer(QStringLiteral("web")) + QStringLiteral(" (SF)") + kEnd, {}},
        Case{"a friend: the latest status's text, reply and source, the user's location",
            QVariantMap{{QStringLiteral("screen_name"), QStringLiteral("erin")},
                {QStringLiteral("location"), QStringLiteral("Dublin")},
                {QStringLiteral("source"), QStringLiteral("not this")},
                {QStringLiteral("status"),
                    QVariantMap{{QStringLiteral("text"), QStringLiteral("@frank yes")},
                        {QStringLiteral("id"), qint64(99)}, {QStringLiteral("in_reply_to_status_id"), qint64(98)},
                        {QStringLiteral("in_reply_to_screen_name"), QStringLiteral("frank")},
                        {QStringLiteral("source"), QStringLiteral("web")}}}},
            Member::Friends, {},
            kPlain + link(QStringLiteral("@frank")) + QStringLiteral(" yes")
                + replyLine(QStringLiteral("98"), QStringLiteral("frank")) + trailer(QStringLiteral("web"))
                + QStringLiteral(" (Dublin)") + kEnd,
            {QStringLiteral("@frank")}},
        Case{"the public page takes the status's own source",
            status(QStringLiteral("p"), {{QStringLiteral("source"), QStringLiteral("web")}}), Member::Public, {},
            kPlain + QStringLiteral("p") + trailer(QStringLiteral("web")) + kEnd, {}}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::to_string(info.index); });

// The page date comes from created_at; for example, 86400 seconds gives "1970-01-02 00:00:00". The
// star follows "favorited", and the string "true" counts as true. A search result uses from_user
// as both the id and the name.
TEST(TweetPageHeader, EachMemberFindsItsAuthor)
{
    // The renderer's account is "jo", the same as the default status author, so the delete rule
    // can match.
    const TweetPageRenderer renderer(exampleHosts(), {}, QStringLiteral("jo"));
    QVariantMap own = status(QStringLiteral("mine"), {{QStringLiteral("favorited"), true}});
    TweetPage page = renderer.render(own, Member::Status);
    EXPECT_EQ(page.date, QStringLiteral("2010-03-01 00:00:00"));
    EXPECT_EQ(page.detailId, QStringLiteral("@jo"));
    EXPECT_EQ(page.detailName, QStringLiteral("JO"));
    EXPECT_EQ(page.pictureKey, QStringLiteral("jo"));
    EXPECT_TRUE(page.starShown);
    EXPECT_TRUE(page.deleteShown);
    // Only the status and favorite members test the delete rule.
    EXPECT_TRUE(renderer.render(own, Member::Favorite).deleteShown);
    EXPECT_FALSE(renderer.render(own, Member::Mention).deleteShown);
    EXPECT_FALSE(TweetPageRenderer(exampleHosts(), {}, QStringLiteral("bob")).render(own, Member::Status).deleteShown);

    const QVariantMap message{{QStringLiteral("text"), QStringLiteral("m")},
        {QStringLiteral("sender"), user(QStringLiteral("bob"))}, {QStringLiteral("created_at"), qint64(86400)}};
    page = renderer.render(message, Member::Message);
    EXPECT_EQ(page.detailId, QStringLiteral("@bob"));
    EXPECT_EQ(page.detailName, QStringLiteral("BOB"));
    EXPECT_EQ(page.date, QStringLiteral("1970-01-02 00:00:00"));
    EXPECT_FALSE(page.starShown);

    const QVariantMap result{{QStringLiteral("text"), QStringLiteral("s")},
        {QStringLiteral("from_user"), QStringLiteral("dave")}, {QStringLiteral("favorited"), QStringLiteral("true")}};
    page = renderer.render(result, Member::Search);
    EXPECT_EQ(page.detailId, QStringLiteral("@dave"));
    EXPECT_EQ(page.detailName, QStringLiteral("dave"));
    EXPECT_EQ(page.pictureKey, QStringLiteral("dave"));
    EXPECT_TRUE(page.starShown);

    EXPECT_FALSE(
        renderer.render(status(QStringLiteral("x"), {{QStringLiteral("favorited"), false}}), Member::Status).starShown);
}

// An entry is the account's own only when it has a "user" record whose screen name equals a
// non-empty account name.
TEST(TweetPageHeader, OwnEntryNeedsAUserRecordOfTheAccount)
{
    EXPECT_TRUE(TweetPageRenderer::isOwnEntry(status(QStringLiteral("x")), QStringLiteral("jo")));
    EXPECT_FALSE(TweetPageRenderer::isOwnEntry(status(QStringLiteral("x")), QString()));
    // A message's sender or a friend's own record is not "user".
    EXPECT_FALSE(TweetPageRenderer::isOwnEntry(
        QVariantMap{{QStringLiteral("sender"), user(QStringLiteral("jo"))}}, QStringLiteral("jo")));
    EXPECT_FALSE(TweetPageRenderer::isOwnEntry(
        QVariantMap{{QStringLiteral("screen_name"), QStringLiteral("jo")}}, QStringLiteral("jo")));
}

// Only the picture-host link is listed. The other address appears in the page as plain text and
// adds nothing to the list.
TEST(TweetPageThumbnails, ListsTheAddressesThePageMayLoad)
{
    const TweetPage page
        = TweetPageRenderer(exampleHosts(), {}, {})
              .render(status(QStringLiteral("http://tp.example/a&b http://elsewhere.example/z")), Member::Status);
    // The page writes "&amp;"; its reader asks for "&".
    EXPECT_EQ(page.thumbnails, QStringList{QStringLiteral("http://tp.example/show/thumb/a&b")});
}

// Matching is exact, so "home" gives Status, "friends" gives Friends, and "Home" or an empty tag
// gives no member.
TEST(TweetPageTags, NameTheMembers)
{
    EXPECT_EQ(TweetPageRenderer::memberForTag(QStringLiteral("home")), Member::Status);
    EXPECT_EQ(TweetPageRenderer::memberForTag(QStringLiteral("friends")), Member::Friends);
    EXPECT_FALSE(TweetPageRenderer::memberForTag(QString()));
    EXPECT_FALSE(TweetPageRenderer::memberForTag(QStringLiteral("Home")));
}

} // namespace
