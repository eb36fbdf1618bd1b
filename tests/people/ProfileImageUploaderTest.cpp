// The profile picture upload as it goes over the wire: one TLS request with
// the credentials from the first byte and a single "image" part, and the
// uploads of one uploader one after another.

#include "ProfileImageUploader.h"
#include "AppConfig.h"
#include "SandboxFixture.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A TLS server that keeps every request it receives, raw, and answers each
// once the test lets it.
class CapturingServer
{
public:
    // A captured request: head holds the bytes before the blank line, without it, and body holds
    // exactly the Content-Length bytes after it.
    struct Request
    {
        QByteArray head;
        QByteArray body;
        // Header names match without regard to case, and the first matching line wins; the value
        // is trimmed, so "Content-Length:  40" gives "40". A missing header gives an empty array.
        QByteArray header(const QByteArray &name) const
        {
            for (const QByteArray &line : head.split('\n')) {
                const QByteArray trimmed = line.trimmed();
                if (trimmed.toLower().startsWith(name.toLower() + ':'))
                    return trimmed.mid(name.size() + 1).trimmed();
            }
            return {};
        }
    };

    // The certificate and key are read from the test data and set before listening, so every
    // accepted connection is TLS; the uploader trusts this certificate through caFile in the
    // fixture.
    CapturingServer()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        QFile certificate(TestEnvironment::dataPath("client/test-server-cert.pem"));
        QFile key(TestEnvironment::dataPath("client/test-server-key.pem"));
        certificate.open(QIODevice::ReadOnly);
        key.open(QIODevice::ReadOnly);
        tls.setLocalCertificate(QSslCertificate(&certificate, QSsl::Pem));
        tls.setPrivateKey(QSslKey(&key, QSsl::Rsa, QSsl::Pem));
        m_server.setSslConfiguration(tls);
        // Each socket is the context of its own read handler, so the handler goes away with the
        // socket.
        QObject::connect(&m_server, &QSslServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    const QList<Request> &requests() const { return m_requests; }
    int answered() const { return m_answered; }

    // Answers the oldest unanswered request.
    void answer(const QByteArray &statusLine = "200 OK")
    {
        // Does nothing when no request is waiting. The reply body "<user/>" is 7 bytes, matching
        // its Content-Length.
        if (m_waiting.isEmpty())
            return;
        QTcpSocket *socket = m_waiting.takeFirst();
        socket->write(
            "HTTP/1.1 " + statusLine + "\r\nContent-Type: application/xml\r\nContent-Length: 7\r\n\r\n<user/>");
        ++m_answered;
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // For a 100-byte head and a Content-Length of 40, the request is complete once the buffer
        // holds 100 + 4 + 40 = 144 bytes.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        request.head = buffer.left(end);
        // A missing or unreadable Content-Length gives a length of 0, so the request ends at the
        // blank line.
        const qsizetype length = request.header("Content-Length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        // Only the consumed bytes are removed, so a further request on the same connection is
        // parsed from what is left.
        buffer.remove(0, end + 4 + length);
        m_requests.append(request);
        // Sockets are queued in the order their requests completed, and answer takes the first, so
        // answers go out oldest first.
        m_waiting.append(socket);
    }

    QSslServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QTcpSocket *> m_waiting;
    QList<Request> m_requests;
    int m_answered = 0;
};

class ProfileImageUploaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from a default configuration, so only the API host, secure flag and CA file set
        // here differ from the defaults.
        AppConfig config;
        config.apiHost = server.hostPort();
        // The upload is https even where the API is configured plain.
        config.secure = false;
        config.caFile = TestEnvironment::dataPath("client/test-server-cert.pem");
        AppConfig::setCurrent(config);
        // The password holds a space and a colon; Basic credentials keep it unchanged after the
        // first colon, giving "alice:wonder land:1".
        uploader.setCredentials("alice", "wonder land:1");
        // Results are appended in the order the uploader reports them, so the index of each
        // matches its upload.
        QObject::connect(&uploader, &ProfileImageUploader::finished,
            [this](const ProfileImageUploader::Result &result) { results.append(result); });
    }

    CapturingServer server;
    ProfileImageUploader uploader;
    QList<ProfileImageUploader::Result> results;
};

} // namespace

TEST_F(ProfileImageUploaderTest, SendsOneImagePartWithBasicCredentialsOverTls)
{
    // The explicit size of 40 keeps every byte, including the CR LF pairs and a line starting with
    // "--"; the content must come back unchanged, showing that bytes like these do not split the
    // part.
    const QByteArray picture("\xFF\xD8\xFF\xE0 a small JPEG \r\n--not a boundary\r\n\xFF\xD9", 40);
    EXPECT_EQ(ProfileImageUploader::uploadUrl().toString(),
        "https://" + server.hostPort() + "/account/update_profile_image.xml");
    uploader.uploadData(picture);
    ASSERT_TRUE(TestEnvironment::waitUntil([this] { return server.requests().size() == 1; }, 20000));
    const CapturingServer::Request request = server.requests().first();
    EXPECT_TRUE(request.head.startsWith("POST /account/update_profile_image.xml HTTP/1.1\r\n")) << request.head.data();
    // Credentials in the first request, not only after a challenge.
    EXPECT_EQ(request.header("Authorization"), "Basic " + QByteArray("alice:wonder land:1").toBase64());

    const QByteArray type = request.header("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=")) << type.data();
    // The boundary follows "boundary=", which is 9 characters, and any surrounding quotes are
    // stripped.
    QByteArray boundary = type.mid(type.indexOf("boundary=") + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    // Exactly one part between the opening delimiter and the closing one.
    EXPECT_TRUE(request.body.startsWith(delimiter + "\r\n"));
    EXPECT_TRUE(request.body.endsWith(delimiter + "--\r\n"));
    // Only the opening delimiter and the closing one, which begins with the same text, occur in
    // the body.
    EXPECT_EQ(request.body.count(delimiter), 2);
    const qsizetype headEnd = request.body.indexOf("\r\n\r\n");
    // The part head runs from after the opening delimiter and its CR LF up to the first blank line
    // in the body.
    const QByteArray partHead = request.body.mid(delimiter.size() + 2, headEnd - delimiter.size() - 2);
    EXPECT_TRUE(partHead.contains(R"(Content-Disposition: form-data; name="image"; filename="image.jpg")"))
        << partHead.data();
    EXPECT_TRUE(partHead.contains("Content-Type: image/jpeg")) << partHead.data();
    // The content ends before the closing delimiter and the 6 bytes around it: the CR LF before
    // it, then "--" and CR LF after it.
    const QByteArray content = request.body.mid(headEnd + 4, request.body.size() - headEnd - 4 - delimiter.size() - 6);
    EXPECT_EQ(content, picture);

    server.answer("200 OK");
    ASSERT_TRUE(TestEnvironment::waitUntil([this] { return results.size() == 1; }, 20000));
    EXPECT_TRUE(results.first().succeeded());
    EXPECT_EQ(results.first().status, 200);
    EXPECT_EQ(results.first().statusMessage, "OK");
    EXPECT_EQ(results.first().body, "<user/>");
}

TEST_F(ProfileImageUploaderTest, UploadsOfOneUploaderGoOneAfterAnother)
{
    uploader.uploadData("first");
    uploader.uploadData("second");
    ASSERT_TRUE(TestEnvironment::waitUntil([this] { return server.requests().size() == 1; }, 20000));
    // Events run for a while so a second request would have time to arrive if it were sent early.
    TestEnvironment::processEventsFor(200);
    // The second waits for the first's answer.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(uploader.isUploading());
    // A failed first answer still lets the queued second upload go out.
    server.answer("401 Unauthorized");
    ASSERT_TRUE(TestEnvironment::waitUntil([this] { return server.requests().size() == 2; }, 20000));
    EXPECT_TRUE(server.requests().at(1).body.contains("second"));
    server.answer("200 OK");
    ASSERT_TRUE(TestEnvironment::waitUntil([this] { return results.size() == 2; }, 20000));
    EXPECT_FALSE(results.at(0).succeeded());
    EXPECT_EQ(results.at(0).status, 401);
    EXPECT_EQ(results.at(0).statusMessage, "Unauthorized");
    EXPECT_TRUE(results.at(1).succeeded());
    EXPECT_FALSE(uploader.isUploading());
}

TEST_F(ProfileImageUploaderTest, NoServiceReportsAFailureWithTheTransportsMessage)
{
    AppConfig config = AppConfig::current();
    // A loopback port where the test expects no listener, so no HTTP reply ever comes.
    config.apiHost = QStringLiteral("127.0.0.1:1");
    AppConfig::setCurrent(config);
    uploader.uploadData("picture");
    ASSERT_TRUE(TestEnvironment::waitUntil([this] { return results.size() == 1; }, 20000));
    // Status 0 stands for no HTTP reply; the message then comes from the transport.
    EXPECT_EQ(results.first().status, 0);
    EXPECT_FALSE(results.first().succeeded());
    EXPECT_FALSE(results.first().statusMessage.isEmpty());
}

// The upload reaches the service in both of its shapes: beside the version
// root at the top of the host, and under the root of a server that keeps
// every interface there (GNU social's "/api/").
TEST(ProfileImageUploaderAgainstTheSandbox, UploadsWhereEachServiceKeepsTheInterface)
{
    // Each case differs only in the server flavour and the path the upload must reach, which for
    // one flavour carries an "/api" prefix.
    const struct
    {
        ServiceFlavour flavour;
        const char *path;
    } cases[] = {{ServiceFlavour::Twitter, "/account/update_profile_image.xml"},
        {ServiceFlavour::GnuSocial, "/api/account/update_profile_image.xml"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        SandboxFixture::Options options = SandboxFixture::Options::with(SandboxFixture::Seed::Empty, true);
        options.flavour = c.flavour;
        // The sandbox is declared inside the loop, so each case's server stops at the end of its
        // iteration.
        SandboxFixture server(options);
        ASSERT_TRUE(server.isRunning()) << server.error();
        server.createUser("alice", "wonderland");
        AppConfig::setCurrent(server.appConfig());
        EXPECT_EQ(ProfileImageUploader::uploadUrl().path(), QString::fromLatin1(c.path));

        QImage red(48, 48, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // A real JPEG is encoded so that the service can read the upload.
        ASSERT_TRUE(red.save(&buffer, "JPEG"));

        ProfileImageUploader uploader;
        uploader.setCredentials(QStringLiteral("alice"), QStringLiteral("wonderland"));
        QList<ProfileImageUploader::Result> results;
        QObject::connect(&uploader, &ProfileImageUploader::finished,
            [&results](const ProfileImageUploader::Result &result) { results.append(result); });
        uploader.uploadData(jpeg);
        ASSERT_TRUE(TestEnvironment::waitUntil([&results] { return !results.isEmpty(); }, 20000));
        EXPECT_EQ(results.first().status, 200) << results.first().statusMessage.toStdString();
        // The reply carries alice's screen name, showing the upload was accepted for her account.
        EXPECT_TRUE(results.first().body.contains("<screen_name>alice</screen_name>")) << results.first().body.data();
    }
}
