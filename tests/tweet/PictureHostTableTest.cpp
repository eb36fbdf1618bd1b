// Which links are picture links, and where each host keeps the picture.

#include "PictureHostTable.h"
#include "AppConfig.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Service = PictureHostTable::Service;

// Builds the table from a config whose hosts differ in shape: the yfrog host carries a port,
// twitrpix has a separate image host, twipl has a separate web host, and picture5 is given with an
// https scheme and a port. Every test in this file expects links and addresses built from exactly
// these strings.
PictureHostTable hosts()
{
    AppConfig config;
    config.twitpicHost = QStringLiteral("tp.example");
    config.yfrogHost = QStringLiteral("yf.example:8080");
    config.twitrpixHost = QStringLiteral("tx.example");
    config.twitrpixImageHost = QStringLiteral("img.tx.example");
    config.twiplHost = QStringLiteral("tw.example");
    config.twiplWebHost = QStringLiteral("www.tw.example");
    config.picture5Host = QStringLiteral("https://p5.example:444");
    return PictureHostTable::fromConfig(config);
}

// One row of the link table. An empty service means the link must not match. In that case the code
// column is never read, so those rows leave it as an empty string.
struct LinkCase
{
    const char *link;
    std::optional<Service> service;
    const char *code;
};

TEST(PictureHostTable, RecognisesLinksByExactHost)
{
    // Matching goes by the exact host, port included, so a subdomain, a missing port, an
    // upper-case host, or twitrpix's image host all fail. The other schemes also fail: mailto and
    // the app's own quillpost scheme.
    const LinkCase cases[] = {
        {"http://tp.example/abc12", Service::Twitpic, "abc12"},
        {"http://yf.example:8080/hills7", Service::Yfrog, "hills7"},
        {"http://tx.example/d4", Service::Twitrpix, "d4"},
        {"http://tw.example/abc", Service::Twipl, "abc"},
        {"https://p5.example:444/f1", Service::Picture5, "f1"},
        // A subdomain, another port, another case: another host.
        {"http://www.tp.example/abc12", std::nullopt, ""},
        {"http://yf.example/hills7", std::nullopt, ""},
        {"http://TP.example/abc12", std::nullopt, ""},
        {"http://img.tx.example/d4", std::nullopt, ""},
        {"mailto:someone@tp.example", std::nullopt, ""},
        {"quillpost://@bob", std::nullopt, ""},
    };
    const PictureHostTable table = hosts();
    for (const LinkCase &c : cases) {
        const auto match = table.matchLink(QString::fromLatin1(c.link));
        // This is an ASSERT rather than an EXPECT so that a mismatch stops the loop before
        // *c.service is dereferenced on a row whose service is empty.
        ASSERT_EQ(match.has_value(), c.service.has_value()) << c.link;
        if (match) {
            EXPECT_EQ(match->service, *c.service) << c.link;
            EXPECT_EQ(match->code, QString::fromLatin1(c.code)) << c.link;
        }
    }
}

// Only Twitpic and Yfrog read the fetched page to find the picture. The other three build the
// picture address from the code and their configured hosts alone. Twitrpix uses the image host,
// Twipl uses the web host plus "/show/view/", and Picture5 uses "/show/large/" on its own scheme
// and port.
TEST(PictureHostTable, FindsThePictureOfEachHost)
{
    const PictureHostTable table = hosts();
    const QByteArray twitpicPage = TestEnvironment::readData(QStringLiteral("tweet/twitpic-page.html"));
    const QByteArray yfrogPage = TestEnvironment::readData(QStringLiteral("tweet/yfrog-page.html"));
    const QByteArray plain = TestEnvironment::readData(QStringLiteral("tweet/page-without-marker.html"));
    ASSERT_FALSE(twitpicPage.isEmpty());

    EXPECT_EQ(table.pictureAddress({Service::Twitpic, QStringLiteral("abc12")}, twitpicPage),
        QStringLiteral("http://cdn.example/photos/large/abc12.jpg"));
    EXPECT_EQ(table.pictureAddress({Service::Yfrog, QStringLiteral("hills7")}, yfrogPage),
        QStringLiteral("http://img.example/hills7:iphone"));
    // The other hosts do not read the page.
    EXPECT_EQ(table.pictureAddress({Service::Twitrpix, QStringLiteral("d4")}, plain),
        QStringLiteral("http://img.tx.example/d4"));
    EXPECT_EQ(table.pictureAddress({Service::Twipl, QStringLiteral("abc")}, QByteArray()),
        QStringLiteral("http://www.tw.example/show/view/abc"));
    EXPECT_EQ(table.pictureAddress({Service::Picture5, QStringLiteral("f1")}, QByteArray()),
        QStringLiteral("https://p5.example:444/show/large/f1"));

    // A page without the marker, or with it unfinished, names no picture.
    EXPECT_FALSE(table.pictureAddress({Service::Twitpic, QStringLiteral("x")}, plain));
    EXPECT_FALSE(table.pictureAddress({Service::Yfrog, QStringLiteral("x")}, plain));
    // Here the marker is present but the src value has no closing quote. An unfinished address
    // yields no picture rather than a truncated one.
    EXPECT_FALSE(table.pictureAddress({Service::Twitpic, QStringLiteral("x")}, "class=\"photo-large\" src=\"http://a"));
    EXPECT_TRUE(PictureHostTable::readsPage(Service::Twitpic));
    EXPECT_FALSE(PictureHostTable::readsPage(Service::Twipl));
}

TEST(PictureHostTable, WordsMustBeginWithTheHostAndASlash)
{
    const PictureHostTable table = hosts();
    EXPECT_TRUE(table.matchWord(QStringLiteral("http://tp.example/a")));
    EXPECT_FALSE(table.matchWord(QStringLiteral("http://tp.example")));
    EXPECT_FALSE(table.matchWord(QStringLiteral("http://tp.examples/a")));
    EXPECT_FALSE(table.matchWord(QStringLiteral("(http://tp.example/a")));
    EXPECT_FALSE(table.matchWord(QStringLiteral("http://tp.example:80/a")));
}

} // namespace
