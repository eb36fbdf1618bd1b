// The picture hosts, the profile-picture service and the web pages that
// statuses link to, each on its own port; and status texts that name those
// hosts by role, written with the ports of the running sandbox.

#include "HelperHosts.h"
#include "ReplyWriter.h"
#include "SandboxFixture.h"
#include "SandboxTestClient.h"

#include <httplib.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

httplib::Result fetch(SandboxFixture &sandbox, const std::string &role, const std::string &path)
{
    httplib::Client client("127.0.0.1", sandbox.server().helperPort(role));
    client.set_connection_timeout(5);
    return client.Get(path);
}

// A null image for no reply or a non-200 status, so size checks fail instead of decoding an error
// body.
QImage picture(const httplib::Result &result)
{
    if (!result || result->status != 200)
        return QImage();
    return QImage::fromData(QByteArray::fromStdString(result->body));
}

// Absolute base address of a role, in the form status texts and pages must write it.
std::string base(SandboxFixture &sandbox, const std::string &role)
{
    return "http://" + sandbox.helperHost(role).toStdString();
}

struct HostForm
{
    const char *role;
    const char *thumbnail; // path with {} for the code
    const char *full;
};

// Replaces the first "{}" with the code, e.g. "/{}.th.jpg" with "abc12" gives "/abc12.th.jpg"; a
// form without "{}" makes find return npos and replace throw std::out_of_range.
std::string withCode(const char *form, const std::string &code)
{
    std::string path = form;
    path.replace(path.find("{}"), 2, code);
    return path;
}

TEST(PictureHosts, EachHostServesItsPagesThumbnailsAndPictures)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Empty);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    // Each role keeps its own thumbnail and full-picture paths around the same code.
    const HostForm forms[] = {
        {"twitpic", "/show/thumb/{}", "/show/full/{}"},
        {"yfrog", "/{}.th.jpg", "/img/{}.jpg"},
        {"twitrpix", "/thumb/{}", "/{}"},
        {"twipl", "/show/thumb/{}", "/show/view/{}"},
        {"picture5", "/show/thumb/{}", "/show/large/{}"},
    };
    for (const HostForm &form : forms) {
        const QImage thumb = picture(fetch(sandbox, form.role, withCode(form.thumbnail, "abc12")));
        // Every host draws thumbnails at 150 by 150 and full pictures at 800 by 600.
        EXPECT_EQ(thumb.size(), QSize(150, 150)) << form.role;
        const QImage full = picture(fetch(sandbox, form.role, withCode(form.full, "abc12")));
        EXPECT_EQ(full.size(), QSize(800, 600)) << form.role;
        // Another code, another picture.
        EXPECT_NE(full, picture(fetch(sandbox, form.role, withCode(form.full, "xyz9")))) << form.role;
        // Not a code: left to the host's other routes, here none.
        auto odd = fetch(sandbox, form.role, withCode(form.full, "a.b"));
        ASSERT_TRUE(odd);
        EXPECT_EQ(odd->status, 404) << form.role;
        // The hosts answer reads only; uploads are another route's.
        httplib::Client client("127.0.0.1", sandbox.server().helperPort(form.role));
        // The same path that serves a full picture on GET, sent as POST instead.
        auto post = client.Post(withCode(form.full, "abc12"), "x", "text/plain");
        ASSERT_TRUE(post);
        EXPECT_EQ(post->status, 404) << form.role;
    }

    auto twitpicPage = fetch(sandbox, "twitpic", "/abc12");
    ASSERT_TRUE(twitpicPage);
    // The page for a code embeds the absolute full-picture address built from the running host's
    // base, so the link follows the current port.
    EXPECT_NE(
        twitpicPage->body.find("class=\"photo-large\" src=\"" + base(sandbox, "twitpic") + "/show/full/abc12\" alt"),
        std::string::npos);
    auto yfrogPage = fetch(sandbox, "yfrog", "/abc12");
    ASSERT_TRUE(yfrogPage);
    EXPECT_NE(yfrogPage->body.find("link rel=\"image_src\" href=\"" + base(sandbox, "yfrog") + "/img/abc12.jpg\" />"),
        std::string::npos);
    // These two roles need only answer with some HTML page.
    for (const char *role : {"twipl", "picture5"}) {
        auto page = fetch(sandbox, role, "/abc12");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200) << role;
        EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos) << role;
    }
}

TEST(PictureHosts, LargeProfilePicturesAndWebPages)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Empty);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    sandbox.createUser("bob");
    // A created user gets a 320 by 320 large picture without uploading one.
    EXPECT_EQ(picture(fetch(sandbox, "profile_picture", "/i/bob_o")).size(), QSize(320, 320));
    auto unknown = fetch(sandbox, "profile_picture", "/i/nobody_o");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);

    auto page = fetch(sandbox, "web", "/notes/coast-walk");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<title>notes/coast-walk</title>"), std::string::npos);
    EXPECT_NE(page->body.find("href=\"/notes/coast-walk-more\""), std::string::npos);
    // A path containing ".." is refused rather than resolved.
    auto odd = fetch(sandbox, "web", "/a/../b");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->status, 404);
}

TEST(PictureHosts, StatusTextsNameHostsByRoleAndShowTheirCurrentPorts)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Empty);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    sandbox.createUser("bob");
    // Known roles in "{base:role}" are expanded when read; an unknown role and an unclosed
    // placeholder are left exactly as written, as the expected text shows.
    sandbox.createStatus("bob", "look {base:twitpic}/abc and {base:web}/notes/x {base:nothing}/y {base:twitpic");

    SandboxTestClient client(sandbox);
    const QJsonArray timeline = client.get("/1/statuses/public_timeline.json").json().array();
    ASSERT_EQ(timeline.size(), 1);
    EXPECT_EQ(timeline.first().toObject().value("text").toString().toStdString(),
        "look " + base(sandbox, "twitpic") + "/abc and " + base(sandbox, "web")
            + "/notes/x {base:nothing}/y {base:twitpic");

    // The same store behind another set of ports writes those ports.
    HelperHosts moved;
    moved.setBase("twitpic", "https://127.0.0.1:1");
    ReplyWriter writer(sandbox.store(), "http://127.0.0.1:2", 0);
    writer.setHelperHosts(&moved);
    EXPECT_EQ(writer.statusText("{base:twitpic}/abc"), "https://127.0.0.1:1/abc");
}

TEST(PictureHosts, TheDefaultWorldLinksEveryHostAndChainsReplies)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Default);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    SandboxTestClient client(sandbox);
    const QJsonArray newest = client.get("/1/statuses/public_timeline.json").json().array();
    QString all;
    for (const auto &status : newest)
        all += status.toObject().value("text").toString() + QLatin1Char('\n');
    // The default seed's public timeline must link each role, and no placeholder may survive
    // expansion.
    for (const char *role : {"twitpic", "yfrog", "twitrpix", "twipl", "picture5", "web"})
        EXPECT_TRUE(all.contains(QString::fromStdString(base(sandbox, role) + "/"))) << role;
    EXPECT_FALSE(all.contains(QStringLiteral("{base:")));

    // The newest status answers another, which answers a third.
    const QJsonObject last = newest.first().toObject();
    // A positive parent id marks a reply; that parent must in turn reply to another status.
    const qint64 parent = last.value("in_reply_to_status_id").toInteger();
    ASSERT_GT(parent, 0);
    const QJsonObject middle = client.get("/1/statuses/show/" + std::to_string(parent) + ".json").json().object();
    EXPECT_GT(middle.value("in_reply_to_status_id").toInteger(), 0);
}

} // namespace
