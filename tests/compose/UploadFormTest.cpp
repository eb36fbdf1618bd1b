// The picture uploader's three multipart bodies, byte for byte, against
// bodies written out by hand; the endpoint setting; the answer reader; and
// the rule for where a password may travel.

#include "AppConfig.h"
#include "ORSTwitPicDispatcher.h"
#include "PasswordTransportRule.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Form = ORSTwitPicDispatcher::Form;

// JPEG markers around bytes that look like text, a line end and a dash pair.
constexpr char kPictureBytes[] = "\xFF\xD8\xFF\xE0JFIF\x00\r\n--binary\xFF\xD9";
// Taking sizeof - 1 drops the literal's closing NUL. The NUL inside the bytes is kept because the
// constructor is given the length. The CRLF and "--" in the middle show that the body copies the
// picture without escaping.
const QByteArray kPicture(kPictureBytes, sizeof(kPictureBytes) - 1);

// Bytes as a readable string for failure messages.
std::string shown(const QByteArray &bytes)
{
    // toStdString keeps every byte, including CR, LF and NUL.
    return bytes.toStdString();
}

// The MediaOne body opens with two CRLFs before the first boundary. Its parts are source,
// username, password, message and media1. The file name and type are always
// FromQuillpostForiPhone.jpg and image/jpg, whatever name is passed. The & in the password is not
// escaped, and é becomes the two UTF-8 bytes shown.
TEST(UploadForm, TwiplWebHostPutsPasswordFirstAndNamesTheFileMedia1)
{
    const QByteArray expected = QByteArray("\r\n\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"source\"\r\n\r\n"
                                           "Quillpost"
                                           "\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"username\"\r\n\r\n"
                                           "alice"
                                           "\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"password\"\r\n\r\n"
                                           "wonder&land"
                                           "\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"message\"\r\n\r\n"
                                           "Caf\xC3\xA9 at noon"
                                           "\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"media1\"; "
                                           "filename=\"FromQuillpostForiPhone.jpg\"\r\n"
                                           "Content-Type: image/jpg\r\n"
                                           "Content-Transfer-Encoding: binary\r\n\r\n")
        + kPicture + QByteArray("\r\n--0xKhTmLbOuNdArY--\r\n");
    const QByteArray body = ORSTwitPicDispatcher::body(Form::MediaOne, kPicture, QStringLiteral("alice"),
        QStringLiteral("wonder&land"), QStringLiteral("ignored.png"), QStringLiteral("Café at noon"));
    EXPECT_EQ(body, expected) << shown(body);
}

// MediaAfterPassword keeps the same order and the fixed file name, but the file part is named
// "media". A null message still gives an empty message part.
TEST(UploadForm, FifthHostIsTheSameWithTheFileNamedMedia)
{
    const QByteArray expected = QByteArray("\r\n\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"source\"\r\n\r\n"
                                           "Quillpost"
                                           "\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"username\"\r\n\r\n"
                                           "bob"
                                           "\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"password\"\r\n\r\n"
                                           "pw"
                                           "\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"message\"\r\n\r\n"
                                           ""
                                           "\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"media\"; "
                                           "filename=\"FromQuillpostForiPhone.jpg\"\r\n"
                                           "Content-Type: image/jpg\r\n"
                                           "Content-Transfer-Encoding: binary\r\n\r\n")
        + kPicture + QByteArray("\r\n--0xKhTmLbOuNdArY--\r\n");
    const QByteArray body = ORSTwitPicDispatcher::body(Form::MediaAfterPassword, kPicture, QStringLiteral("bob"),
        QStringLiteral("pw"), QStringLiteral("FromQuillpostForiPhone"), QString());
    EXPECT_EQ(body, expected) << shown(body);
}

// MessageFirst puts message before password, keeps the caller's file name, and takes the type from
// that name's ending.
TEST(UploadForm, OtherHostsPutTheMessageFirstAndKeepTheCallersFileName)
{
    const QByteArray expected = QByteArray("\r\n\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"source\"\r\n\r\n"
                                           "Quillpost"
                                           "\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"username\"\r\n\r\n"
                                           "alice"
                                           "\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"message\"\r\n\r\n"
                                           "two words"
                                           "\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"password\"\r\n\r\n"
                                           "wonderland"
                                           "\r\n--0xKhTmLbOuNdArY\r\n"
                                           "Content-Disposition: form-data; name=\"media\"; filename=\"x.png\"\r\n"
                                           "Content-Type: image/png\r\n"
                                           "Content-Transfer-Encoding: binary\r\n\r\n")
        + kPicture + QByteArray("\r\n--0xKhTmLbOuNdArY--\r\n");
    const QByteArray body = ORSTwitPicDispatcher::body(Form::MessageFirst, kPicture, QStringLiteral("alice"),
        QStringLiteral("wonderland"), QStringLiteral("x.png"), QStringLiteral("two words"));
    EXPECT_EQ(body, expected) << shown(body);
}

// Each name's type must come from contentTypeForFilename and also appear in the body right after
// that same file name.
TEST(UploadForm, GenericFormDeclaresTheTypeByTheFileNamesEnding)
{
    const struct
    {
        const char *name;
        const char *type;
    } cases[] = {
        {"a.jpeg", "image/jpeg"},
        {"a.jpg", "image/jpeg"},
        {"a.jpe", "image/jpeg"},
        {"a.png", "image/png"},
        {"a.gif", "image/gif"},
        // Endings are compared with their case: these match none.
        {"x.PNG", "application/octet-stream"},
        {"x.JPG", "application/octet-stream"},
        {"x.bmp", "application/octet-stream"},
        // The composers' own name has no ending and always carries JPEG.
        {"FromQuillpostForiPhone", "image/jpeg"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(ORSTwitPicDispatcher::contentTypeForFilename(name), QLatin1String(c.type)) << c.name;
        const QByteArray body = ORSTwitPicDispatcher::body(
            Form::MessageFirst, kPicture, QStringLiteral("u"), QStringLiteral("p"), name, QStringLiteral("m"));
        const QByteArray header = QByteArray("filename=\"") + c.name + "\"\r\nContent-Type: " + c.type + "\r\n";
        EXPECT_TRUE(body.contains(header)) << c.name << '\n' << shown(body);
    }
}

// Some hosts are given with a scheme and some without. The endpoints in the tests below use ports
// 9001 to 9005.
class UploadEndpoint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        SettingsStore::resetStandard();
        config.twitpicHost = QStringLiteral("127.0.0.1:9001");
        config.twitrpixHost = QStringLiteral("https://127.0.0.1:9003");
        config.twiplHost = QStringLiteral("127.0.0.1:9004");
        config.picture5Host = QStringLiteral("https://127.0.0.1:9005");
        AppConfig::setCurrent(config);
    }
    void TearDown() override { AppConfig::setCurrent(AppConfig()); }
    AppConfig config;
};

// With no setting, the endpoint is twitrpix's base plus /upload, and that address is stored. Once
// a setting exists, it is returned as written.
TEST_F(UploadEndpoint, AbsentSettingGoesToTheTwitrpixUploadAddressAndIsStored)
{
    ASSERT_FALSE(SettingsStore::standard().contains(QStringLiteral("imageService")));
    EXPECT_EQ(ORSTwitPicDispatcher::endpoint(), QUrl(QStringLiteral("https://127.0.0.1:9003/upload")));
    EXPECT_EQ(SettingsStore::standard().stringForKey(QStringLiteral("imageService")),
        QStringLiteral("https://127.0.0.1:9003/upload"));

    SettingsStore::standard().setObject(
        QStringLiteral("http://127.0.0.1:9001/api/upload"), QStringLiteral("imageService"));
    EXPECT_EQ(ORSTwitPicDispatcher::endpoint(), QUrl(QStringLiteral("http://127.0.0.1:9001/api/upload")));
}

// The form depends on the endpoint's host and port, not on its scheme or path. For example, port
// 9004 over http at /api/upload and over https at /upload both give MediaOne.
TEST_F(UploadEndpoint, TheEndpointsHostChoosesTheForm)
{
    const struct
    {
        const char *endpoint;
        Form form;
    } cases[] = {
        {"http://127.0.0.1:9004/api/upload", Form::MediaOne},
        {"https://127.0.0.1:9004/upload", Form::MediaOne},
        {"https://127.0.0.1:9005/api/upload", Form::MediaAfterPassword},
        {"http://127.0.0.1:9001/api/upload", Form::MessageFirst},
        {"https://127.0.0.1:9003/upload", Form::MessageFirst},
        // Exact comparison: another port or another name is another host.
        {"http://127.0.0.1:9044/api/upload", Form::MessageFirst},
        {"http://localhost:9004/api/upload", Form::MessageFirst},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ORSTwitPicDispatcher::formForEndpoint(QUrl(QString::fromLatin1(c.endpoint)), config), c.form)
            << c.endpoint;
    }
}

// Only the text between the first pair of mediaurl tags counts. A missing closing tag, an empty
// answer or a null answer all give an empty address.
TEST(UploadAnswer, TheAddressIsBetweenTheFirstMediaurlTags)
{
    const struct
    {
        const char *answer;
        const char *address;
    } cases[] = {
        {"<rsp stat=\"ok\"><mediaid>ab1</mediaid><mediaurl>http://h/ab1</mediaurl></rsp>", "http://h/ab1"},
        {"<mediaurl>first</mediaurl><mediaurl>second</mediaurl>", "first"},
        {"<rsp stat=\"fail\"><err code=\"1001\" msg=\"Invalid username or password\"/></rsp>", ""},
        {"<mediaurl>never closed", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ORSTwitPicDispatcher::mediaURLFromAnswer(QString::fromLatin1(c.answer)), QLatin1String(c.address))
            << c.answer;
    }
    EXPECT_TRUE(ORSTwitPicDispatcher::mediaURLFromAnswer(QString()).isEmpty());
}

// https may carry a password to any host, while http may only reach loopback: 127.x, ::1 or
// localhost. Other schemes and an empty address are refused.
TEST(PasswordTransport, OnlyEncryptedOrLoopbackAddressesMayCarryAPassword)
{
    const struct
    {
        const char *url;
        bool allowed;
    } cases[] = {
        {"https://pictures.example/upload", true},
        {"https://127.0.0.1:8474/upload", true},
        {"http://127.0.0.1:8474/upload", true},
        {"http://[::1]:8474/upload", true},
        {"http://localhost/upload", true},
        {"http://127.1.2.3/upload", true},
        {"http://pictures.example/upload", false},
        {"http://192.168.1.20/upload", false},
        // A name that merely starts like a loopback address is another host.
        {"http://127.0.0.1.example/upload", false},
        {"ftp://127.0.0.1/upload", false},
        {"", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PasswordTransportRule::mayCarryPassword(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
    }
}

} // namespace
