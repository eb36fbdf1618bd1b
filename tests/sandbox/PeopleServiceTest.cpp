// What the sandbox adds for the profile and list screens: list members read
// and removed, lists named by their name, the profile picture upload and the
// profile-picture service's large pictures.

#include "ProfilePictureEndpoints.h"
#include "SandboxFixture.h"
#include "SandboxTestClient.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <httplib.h>

#include <gtest/gtest.h>

namespace {

using Credentials = SandboxTestClient::Credentials;

// Screen names of the reply's top-level array in reply order; a body that is not an array gives an
// empty list.
QStringList screenNames(const SandboxTestClient::Reply &reply)
{
    QStringList out;
    for (const auto &v : reply.json().array())
        out << v.toObject().value("screen_name").toString();
    return out;
}

// Encodes a solid square of the colour as JPEG at quality 50 in memory and returns the exact
// bytes, so a served picture can be compared with the upload byte for byte.
std::string jpeg(const QColor &colour, int size = 64)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 50);
    return bytes.toStdString();
}

class PeopleServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
        for (const char *name : {"ann", "ben", "cat"})
            sandbox.createUser(name, "pw");
    }
    Credentials as(const std::string &name) { return Credentials::basic(name, "pw"); }

    // A multipart POST to the API port, as a browser form would send it.
    httplib::Result upload(const std::string &path, const httplib::MultipartFormDataItems &items,
        const std::string &user = "ann", const std::string &password = "pw")
    {
        // Uses httplib directly because the request is a multipart form, and allows up to 20
        // seconds for the reply.
        httplib::Client http("127.0.0.1", sandbox.apiPort());
        http.set_read_timeout(20, 0);
        // An empty user name sends no credentials, which is how the no-account case is made.
        if (!user.empty())
            http.set_basic_auth(user.c_str(), password.c_str());
        return http.Post(path.c_str(), items);
    }

    // Asks the profile-picture helper host for "/i/<name>_o"; if no connection is made no field is
    // set and the default-constructed reply comes back, so status checks fail instead of crashing.
    SandboxTestClient::Reply large(const std::string &name)
    {
        httplib::Client http(sandbox.helperHost("profile_picture").toStdString());
        SandboxTestClient::Reply reply;
        if (auto result = http.Get(("/i/" + name + "_o").c_str())) {
            reply.status = result->status;
            reply.body = result->body;
            reply.contentType = result->get_header_value("Content-Type");
        }
        return reply;
    }

    SandboxFixture sandbox{SandboxFixture::Seed::Empty};
    SandboxTestClient client{sandbox};
};

} // namespace

TEST_F(PeopleServiceTest, ListMembersAreReadPagedAndRemovedByTheOwnerOnly)
{
    const std::int64_t list = sandbox.createList("ann", "Good Reads");
    // Lists are addressed by the owner's name, then the list id.
    const std::string base = "/1/ann/" + std::to_string(list) + "/members.json";
    for (const char *name : {"ben", "cat"})
        ASSERT_EQ(client.post(base + "?id=" + name, "", as("ann")).status, 200);

    // Newest member first; readable without an account for a public list.
    EXPECT_EQ(screenNames(client.get(base)), (QStringList{"cat", "ben"}));
    // With cursor -1 both members fit on one page, so next_cursor is already 0.
    const auto cursored = client.get(base + "?cursor=-1").json().object();
    EXPECT_EQ(cursored.value("users").toArray().size(), 2);
    EXPECT_EQ(cursored.value("next_cursor").toInteger(), 0);

    // ben is a member but not the owner, so removing is refused.
    EXPECT_EQ(client.del(base + "?id=ben", as("ben")).status, 403);
    const auto removed = client.del(base + "?id=ben", as("ann"));
    ASSERT_EQ(removed.status, 200) << removed.body;
    // The reply carries the list's member count after removal: two members less one.
    EXPECT_EQ(removed.json().object().value("member_count").toInteger(), 1);
    EXPECT_EQ(screenNames(client.get(base)), QStringList{"cat"});
    // Removing someone who is not a member says so.
    EXPECT_EQ(client.del(base + "?id=ben", as("ann")).status, 404);
    // A removal naming nobody is a bad request.
    EXPECT_EQ(client.del(base, as("ann")).status, 400);
}

TEST_F(PeopleServiceTest, AListIsFoundByItsIdSlugOrShownName)
{
    const std::int64_t list = sandbox.createList("ann", "Good Reads");
    // The numeric id, the lower-case hyphenated slug and the shown name with its space encoded
    // each find the same list; ben is added again after the first key and still gets 200, so a
    // repeat add is not refused.
    for (const std::string &key : {std::to_string(list), std::string("good-reads"), std::string("Good%20Reads")}) {
        const auto reply = client.post("/1/ann/" + key + "/members.json?id=ben", "", as("ann"));
        EXPECT_EQ(reply.status, 200) << key << ": " << reply.body;
    }
    EXPECT_EQ(client.post("/1/ann/Bad%20Reads/members.json?id=ben", "", as("ann")).status, 404);
    // Another owner's list id is not found under ann.
    const std::int64_t bens = sandbox.createList("ben", "mine");
    EXPECT_EQ(client.post("/1/ann/" + std::to_string(bens) + "/members.json?id=cat", "", as("ann")).status, 404);
}

TEST_F(PeopleServiceTest, ListNameComesAfterTheOwnerSoItStaysApartFromTheOwnersName)
{
    sandbox.createList("ann", "Good Reads");
    // Checked on raw text because parsed JSON keeps no key order: the list's "name" must come
    // after the owner's "user" object and "full_name" before it.
    const std::string body = client.get("/1/ann/lists.json", as("ann")).body;
    const auto owner = body.find("\"user\"");
    ASSERT_NE(owner, std::string::npos);
    EXPECT_GT(body.find("\"name\":\"Good Reads\""), owner);
    EXPECT_LT(body.find("\"full_name\":\"@ann/good-reads\""), owner);
}

TEST_F(PeopleServiceTest, UploadedPictureIsStoredAndServedAtThePictureAddress)
{
    const std::string picture = jpeg(Qt::red);
    const auto result = upload("/account/update_profile_image.xml", {{"image", picture, "image.jpg", "image/jpeg"}});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
    EXPECT_NE(result->body.find("<screen_name>ann</screen_name>"), std::string::npos);
    // rfind at position 0 is a prefix test, so a charset suffix on the type still passes.
    EXPECT_EQ(result->get_header_value("Content-Type").rfind("application/xml", 0), 0u);

    // The next lookup leads to the new picture.
    const auto user = client.get("/1/users/show/ann.json").json().object();
    const std::string address = user.value("profile_image_url").toString().toStdString();
    // profile_image_url is absolute; only the part from "/profile_images/" on is requested through
    // the test client.
    const std::string path = address.substr(address.find("/profile_images/"));
    const auto served = client.get(path, Credentials::none(), true);
    EXPECT_EQ(served.body, picture);
    EXPECT_EQ(served.contentType, "image/jpeg");
    // And the profile-picture service shows it too.
    EXPECT_EQ(large("ann").body, picture);
    // The versioned path answers as well, in JSON.
    const auto json
        = upload("/1/account/update_profile_image.json", {{"image", jpeg(Qt::blue), "a.jpg", "image/jpeg"}});
    ASSERT_TRUE(json);
    EXPECT_EQ(json->status, 200);
    EXPECT_NE(json->body.find("\"screen_name\":\"ann\""), std::string::npos);
}

TEST_F(PeopleServiceTest, UploadIsRefusedWithoutAccountOrWithABadForm)
{
    const std::string picture = jpeg(Qt::green);
    struct Case
    {
        const char *what;
        httplib::MultipartFormDataItems items;
        std::string user;
        std::string password;
        int status;
    };
    const Case cases[] = {
        {"no account", {{"image", picture, "image.jpg", "image/jpeg"}}, "", "", 401},
        {"wrong password", {{"image", picture, "image.jpg", "image/jpeg"}}, "ann", "nope", 401},
        {"no image part", {{"photo", picture, "image.jpg", "image/jpeg"}}, "ann", "pw", 400},
        {"two image parts",
            {{"image", picture, "image.jpg", "image/jpeg"}, {"image", picture, "image.jpg", "image/jpeg"}}, "ann", "pw",
            400},
        {"not a picture", {{"image", "plain words", "image.jpg", "image/jpeg"}}, "ann", "pw", 400},
        {"empty picture", {{"image", "", "image.jpg", "image/jpeg"}}, "ann", "pw", 400},
    };
    // Read before the loop and compared after it, so no refused upload may change ann's stored
    // picture.
    const std::string before = sandbox.store().picture(sandbox.userId("ann"));
    for (const Case &c : cases) {
        const auto result = upload("/account/update_profile_image.xml", c.items, c.user, c.password);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->status, c.status) << c.what << ": " << result->body;
    }
    EXPECT_EQ(sandbox.store().picture(sandbox.userId("ann")), before);
}

TEST_F(PeopleServiceTest, LargePictureOfASeededUserIsItsPatternDrawnLarge)
{
    // ben never uploaded a picture, so the answer is a drawn PNG at the service's large size.
    const auto reply = large("ben");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.contentType, "image/png");
    const QImage image = QImage::fromData(QByteArray::fromStdString(reply.body));
    EXPECT_EQ(image.size(), QSize(ProfilePictureEndpoints::kLargeSize, ProfilePictureEndpoints::kLargeSize));
    // Unknown names, a dotted name and an encoded slash all answer 404.
    for (const char *unknown : {"nobody", "a.b", "x%2Fy"})
        EXPECT_EQ(large(unknown).status, 404) << unknown;
}
