// The picture uploader, the link shortener and the video client against the
// sandbox's hosts, which speak https here as in the demo.

#include "AppConfig.h"
#include "ORSTinyURLShortener.h"
#include "ORSTwitPicDispatcher.h"
#include "PictureHostTable.h"
#include "SandboxFixture.h"
#include "ServiceClient.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "TrustedTls.h"
#include "VideoUploadClient.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Encodes a 64 x 48 image of one colour as JPEG at quality 50 into memory. The upload test
// compares the stored bytes with these exact bytes, so it keeps the one returned array and does
// not encode again.
QByteArray jpegPicture(QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save writes through the buffer into bytes, and only works once the buffer is open
    // for writing.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 50);
    return bytes;
}

// Result of one request. status is 0 when no HTTP status came back, because toInt of an empty
// attribute gives 0. location is only filled by fetch; post leaves it empty.
struct Reply
{
    int status = 0;
    QByteArray body;
    QByteArray location;
};

// One GET, redirects not followed.
Reply fetch(const QUrl &url)
{
    QNetworkRequest request(url);
    // Every request carries the TrustedTls configuration because the sandbox hosts answer over
    // https.
    request.setSslConfiguration(TrustedTls::configuration());
    // Redirects are handed back instead of followed, so the shortener's 301 and its Location
    // header reach the test unchanged.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = ServiceClient::network()->get(request);
    // Blocks by polling until the reply finishes. deleteLater frees the reply on a later turn of
    // the event loop, after its status, body and header have been copied out.
    TestEnvironment::waitUntil([reply] { return reply->isFinished(); });
    Reply out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
        reply->rawHeader("Location")};
    reply->deleteLater();
    return out;
}

// One POST of a body as it stands.
Reply post(const QUrl &url, const QByteArray &contentType, const QByteArray &body)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(TrustedTls::configuration());
    // The content type is set by hand because the body goes out unchanged. This lets the tests
    // send malformed multipart bodies with any boundary they like.
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = ServiceClient::network()->post(request, body);
    TestEnvironment::waitUntil([reply] { return reply->isFinished(); });
    Reply out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(), {}};
    reply->deleteLater();
    return out;
}

// Runs each test against one shared sandbox with the user alice. Each test starts from an empty
// home, fresh settings and a client configuration that points at the sandbox hosts.
class MediaAgainstSandbox : public ::testing::Test
{
protected:
    // One sandbox for the suite: making its certificate takes a while.
    static inline std::unique_ptr<SandboxFixture> shared;
    // The sandbox starts empty. alice is created only if it came up; if it did not, every SetUp
    // fails with the sandbox's own error text.
    static void SetUpTestSuite()
    {
        shared = std::make_unique<SandboxFixture>(SandboxFixture::Seed::Empty, true);
        if (shared->isRunning())
            shared->createUser("alice", "wonderland");
    }
    static void TearDownTestSuite() { shared.reset(); }

    // Binds to the suite's sandbox each time a test object is built, which gtest does after
    // SetUpTestSuite has run.
    SandboxFixture &sandbox = *shared;

    // The reset order matters. Home and settings are cleared first, so an imageService value
    // written by an earlier test cannot steer this test's uploads. Then the sandbox configuration
    // is installed.
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
        TestEnvironment::resetHome();
        SettingsStore::resetStandard();
        AppConfig::setCurrent(sandbox.appConfig());
    }
    // Puts back a default configuration so later suites do not reach the sandbox's host addresses.
    void TearDown() override { AppConfig::setCurrent(AppConfig()); }

    // The host's base address as the client configuration names it.
    QString base(const std::string &role) const
    {
        // Reads from the sandbox's configuration, not the current one. Test 203 depends on this:
        // it changes the current configuration, but base still names the real hosts. Any role not
        // listed, such as "shortener", falls through to shortenerHost.
        const AppConfig config = sandbox.appConfig();
        const QString value = role == "twitpic" ? config.twitpicHost
            : role == "yfrog"                   ? config.yfrogHost
            : role == "twitrpix"                ? config.twitrpixHost
            : role == "twipl"                   ? config.twiplHost
            : role == "picture5"                ? config.picture5Host
            : role == "video"                   ? config.videoHost
                                                : config.shortenerHost;
        return AppConfig::hostBase(value);
    }

    // Uploads one picture and waits for the answer (null when none came).
    QString upload(ORSTwitPicDispatcher &dispatcher, const QByteArray &picture, const QString &password,
        const QString &message = QStringLiteral("Lunch"))
    {
        // The spy is attached before the upload starts, so no uploadFinished emission is missed.
        QSignalSpy finished(&dispatcher, &ORSTwitPicDispatcher::uploadFinished);
        const auto start = dispatcher.uploadData(
            picture, QStringLiteral("alice"), password, QStringLiteral("FromQuillpostForiPhone"), message);
        // A refused start yields the marker "<not sent>", and a missing signal after 30 s yields
        // "<no report>". Otherwise the result is the first argument of the first signal, which can
        // be a null string; test 236 checks for exactly that.
        EXPECT_EQ(start, ORSTwitPicDispatcher::Start::Started);
        if (start != ORSTwitPicDispatcher::Start::Started)
            return QStringLiteral("<not sent>");
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return finished.count() == 1; }, 30000));
        return finished.isEmpty() ? QStringLiteral("<no report>") : finished.at(0).at(0).toString();
    }
};

// Sets the upload setting to each host's /api/upload in turn. The sandbox's store must then hold
// the very bytes, the UTF-8 message, the JPEG type and alice's id under the code from the answer.
TEST_F(MediaAgainstSandbox, EveryPictureHostTakesItsOwnFormAndKeepsThePicture)
{
    ASSERT_TRUE(base("twitpic").startsWith(QLatin1String("https://"))) << "hosts that take passwords speak https";
    for (const std::string role : {"twitpic", "yfrog", "twitrpix", "twipl", "picture5"}) {
        SCOPED_TRACE(role);
        SettingsStore::standard().setObject(base(role) + QStringLiteral("/api/upload"), QStringLiteral("imageService"));
        ORSTwitPicDispatcher dispatcher;
        const QByteArray picture = jpegPicture(Qt::darkCyan);
        const QString answer = upload(dispatcher, picture, QStringLiteral("wonderland"), QStringLiteral("Café"));
        const QString address = ORSTwitPicDispatcher::mediaURLFromAnswer(answer);
        ASSERT_TRUE(address.startsWith(base(role) + QLatin1Char('/'))) << answer.toStdString();
        const std::string code = address.mid(base(role).size() + 1).toStdString();
        const auto stored = sandbox.store().media(role, code);
        ASSERT_TRUE(stored.has_value()) << code;
        EXPECT_EQ(QByteArray::fromStdString(stored->data), picture);
        EXPECT_EQ(stored->message, "Café");
        EXPECT_EQ(stored->contentType, "image/jpeg");
        EXPECT_EQ(stored->userId, sandbox.userId("alice"));
    }
}

TEST_F(MediaAgainstSandbox, UploadedPictureIsServedWithItsThumbnailWhereTheTweetPageLooks)
{
    // 400 x 200: left half red, right half blue, so that a sample picture or
    // a squashed thumbnail shows.
    QImage halves(400, 200, QImage::Format_RGB32);
    // The left half stays red and the right half is painted blue, pixel by pixel.
    halves.fill(Qt::red);
    for (int y = 0; y < 200; ++y)
        for (int x = 200; x < 400; ++x)
            halves.setPixel(x, y, QColor(Qt::blue).rgb());
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(halves.save(&buffer, "JPEG", 90));

    // The host table is read once. The same table then matches each answer's address and derives
    // the full-size and thumbnail addresses from it.
    const PictureHostTable table = PictureHostTable::current();
    for (const std::string role : {"twitpic", "yfrog", "twitrpix", "twipl", "picture5"}) {
        SCOPED_TRACE(role);
        SettingsStore::standard().setObject(base(role) + QStringLiteral("/api/upload"), QStringLiteral("imageService"));
        ORSTwitPicDispatcher dispatcher;
        const QString address
            = ORSTwitPicDispatcher::mediaURLFromAnswer(upload(dispatcher, picture, QStringLiteral("wonderland")));
        const auto match = table.matchLink(address);
        ASSERT_TRUE(match.has_value()) << address.toStdString();

        // The full-size picture, found as the picture viewer finds it: the
        // uploaded bytes themselves.
        QByteArray page;
        // A page is fetched only for services the table says must be read. For the other services,
        // page stays empty and the picture address comes from the match alone.
        if (PictureHostTable::readsPage(match->service)) {
            const Reply linked = fetch(QUrl(address));
            ASSERT_EQ(linked.status, 200);
            page = linked.body;
        }
        const auto full = table.pictureAddress(*match, page);
        ASSERT_TRUE(full.has_value()) << page.toStdString();
        const Reply served = fetch(QUrl(*full));
        EXPECT_EQ(served.status, 200) << full->toStdString();
        EXPECT_EQ(served.body, picture) << full->toStdString();

        // The thumbnail the tweet page shows: the same picture, reduced
        // with its shape kept.
        const Reply thumb = fetch(QUrl(table.thumbnailAddress(*match)));
        ASSERT_EQ(thumb.status, 200);
        const QImage small = QImage::fromData(thumb.body);
        // 150 x 75 keeps the 2:1 shape of 400 x 200. The sample at x = 20 lies in the left (red)
        // half and x = 130 in the right (blue) half. The loose bounds of 200 and 60 leave room for
        // JPEG blur.
        ASSERT_EQ(small.size(), QSize(150, 75));
        EXPECT_GT(small.pixelColor(20, 37).red(), 200);
        EXPECT_LT(small.pixelColor(20, 37).blue(), 60);
        EXPECT_GT(small.pixelColor(130, 37).blue(), 200);
        EXPECT_LT(small.pixelColor(130, 37).red(), 60);
    }

    // A code nobody uploaded still has its sample picture, not the upload.
    const Reply sample = fetch(QUrl(base("twitrpix") + QStringLiteral("/never-uploaded")));
    ASSERT_EQ(sample.status, 200);
    EXPECT_NE(sample.body, picture);
    EXPECT_EQ(QImage::fromData(sample.body).size(), QSize(800, 600));
}

TEST_F(MediaAgainstSandbox, RefusalsAreAnswersWithoutAnAddress)
{
    // With no imageService setting, the dispatcher falls back to twitrpix's /upload and writes
    // that address into the settings, as the next check shows.
    ORSTwitPicDispatcher dispatcher;
    // No setting: the twitrpix upload address, written down on first use.
    const QString wrongPassword = upload(dispatcher, jpegPicture(Qt::red), QStringLiteral("looking-glass"));
    EXPECT_EQ(SettingsStore::standard().stringForKey(QStringLiteral("imageService")),
        base("twitrpix") + QStringLiteral("/upload"));
    EXPECT_FALSE(wrongPassword.isNull());
    // A wrong password still produces an answer, a failure document with stat="fail", but that
    // answer has no media address.
    EXPECT_TRUE(wrongPassword.contains(QLatin1String("stat=\"fail\""))) << wrongPassword.toStdString();
    EXPECT_TRUE(ORSTwitPicDispatcher::mediaURLFromAnswer(wrongPassword).isEmpty());

    // Text bytes sent as a picture must not come back with a media address.
    const QString notAPicture = upload(dispatcher, QByteArray("plain text, no picture"), QStringLiteral("wonderland"));
    EXPECT_TRUE(ORSTwitPicDispatcher::mediaURLFromAnswer(notAPicture).isEmpty()) << notAPicture.toStdString();

    // Bodies that are no form at all.
    for (const QByteArray &garbage : {QByteArray("--0xKhTmLbOuNdArY\r\nno headers, no end"), QByteArray("x=1")}) {
        // These bodies are posted directly, bypassing the dispatcher. One has a boundary but no
        // part headers and no closing boundary; the other is not multipart at all. Both must get a
        // 400 with no mediaurl.
        const Reply refused = post(QUrl(base("twitpic") + QStringLiteral("/api/upload")),
            "multipart/form-data; boundary=0xKhTmLbOuNdArY", garbage);
        EXPECT_EQ(refused.status, 400) << garbage.toStdString();
        EXPECT_FALSE(refused.body.contains("<mediaurl>")) << refused.body.toStdString();
    }

    // A client that takes the twipl host for another sends the generic form
    // to it; the host reads its own form strictly and refuses.
    AppConfig misconfigured = sandbox.appConfig();
    // Only the current configuration changes. base("twipl") still gives the real twipl host, which
    // no longer matches the configured twiplHost. The dispatcher therefore sends the generic
    // message-first form there, and the host refuses it.
    misconfigured.twiplHost = QStringLiteral("127.0.0.1:1");
    AppConfig::setCurrent(misconfigured);
    SettingsStore::standard().setObject(base("twipl") + QStringLiteral("/api/upload"), QStringLiteral("imageService"));
    const QString wrongForm = upload(dispatcher, jpegPicture(Qt::blue), QStringLiteral("wonderland"));
    EXPECT_TRUE(wrongForm.contains(QLatin1String("stat=\"fail\""))) << wrongForm.toStdString();
    EXPECT_TRUE(ORSTwitPicDispatcher::mediaURLFromAnswer(wrongForm).isEmpty());
}

TEST_F(MediaAgainstSandbox, NoAnswerGivesNothingAndAPlainRemoteHostGetsNoPassword)
{
    ORSTwitPicDispatcher dispatcher;
    // Listening then closing frees a local port that nothing serves, so the upload fails to
    // connect. The test expects the finished answer to be a null string.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    SettingsStore::standard().setObject(
        QStringLiteral("http://127.0.0.1:%1/upload").arg(port), QStringLiteral("imageService"));
    EXPECT_TRUE(upload(dispatcher, jpegPicture(Qt::green), QStringLiteral("wonderland")).isNull());

    QSignalSpy finished(&dispatcher, &ORSTwitPicDispatcher::uploadFinished);
    // A plain http address that is not loopback is refused before anything is sent. The call
    // returns InsecureEndpoint, no upload is in progress, and no uploadFinished arrives within 100
    // ms.
    SettingsStore::standard().setObject(QStringLiteral("http://192.0.2.7/upload"), QStringLiteral("imageService"));
    EXPECT_EQ(dispatcher.uploadData(jpegPicture(Qt::green), QStringLiteral("alice"), QStringLiteral("wonderland"),
                  QStringLiteral("FromQuillpostForiPhone"), QString()),
        ORSTwitPicDispatcher::Start::InsecureEndpoint);
    EXPECT_FALSE(dispatcher.isUploading());
    TestEnvironment::processEventsFor(100);
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(MediaAgainstSandbox, OneUploadAtATime)
{
    ORSTwitPicDispatcher dispatcher;
    QSignalSpy finished(&dispatcher, &ORSTwitPicDispatcher::uploadFinished);
    const QByteArray picture = jpegPicture(Qt::yellow);
    auto send = [&] {
        return dispatcher.uploadData(picture, QStringLiteral("alice"), QStringLiteral("wonderland"),
            QStringLiteral("FromQuillpostForiPhone"), QStringLiteral("m"));
    };
    // A second start while the first upload is still in flight returns Busy. Once the first upload
    // has reported an answer with an address, a new start succeeds and reports its own answer.
    EXPECT_EQ(send(), ORSTwitPicDispatcher::Start::Started);
    EXPECT_EQ(send(), ORSTwitPicDispatcher::Start::Busy);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return finished.count() == 1; }, 30000));
    EXPECT_FALSE(ORSTwitPicDispatcher::mediaURLFromAnswer(finished.at(0).at(0).toString()).isEmpty());
    EXPECT_EQ(send(), ORSTwitPicDispatcher::Start::Started);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return finished.count() == 2; }, 30000));
}

TEST_F(MediaAgainstSandbox, ShortAddressesLeadBackToTheWholeAddress)
{
    ORSTinyURLShortener shortener;
    QSignalSpy shortened(&shortener, &ORSTinyURLShortener::shortened);
    // The address has a query with & and = and a fragment, so any loss in encoding would show in
    // the Location header compared below.
    const QString original = QStringLiteral("http://example.org/find?q=a&b=c=d#part");
    shortener.shortURLFromOriginalURL(original);
    shortener.shortURLFromOriginalURL(original);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return shortened.count() == 2; }));
    // Each shortened signal carries the original address first and the short one second.
    const QString first = shortened.at(0).at(1).toString();
    EXPECT_EQ(shortened.at(0).at(0).toString(), original);
    EXPECT_TRUE(first.startsWith(base("shortener") + QLatin1Char('/'))) << first.toStdString();
    EXPECT_FALSE(first.contains(QLatin1Char('\n')));
    EXPECT_EQ(shortened.at(1).at(1).toString(), first) << "the same address gets the same short one";

    // fetch does not follow redirects, so the 301 and its Location header can be compared with the
    // original address.
    const Reply redirect = fetch(QUrl(first));
    EXPECT_EQ(redirect.status, 301);
    EXPECT_EQ(QString::fromUtf8(redirect.location), original);
}

TEST_F(MediaAgainstSandbox, NoShortAddressWhenTheShortenerRefusesOrIsAway)
{
    ORSTinyURLShortener shortener;
    QSignalSpy shortened(&shortener, &ORSTinyURLShortener::shortened);
    // When the shortener refuses input that is not an address, the signal still comes, with an
    // empty short address.
    shortener.shortURLFromOriginalURL(QStringLiteral("not an address"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return shortened.count() == 1; }));
    EXPECT_TRUE(shortened.at(0).at(1).toString().isEmpty()) << "a refusal is no short address";

    AppConfig away = sandbox.appConfig();
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port of a listener that is closed straight away, so the shortener host is unreachable.
    // The result is again a signal with an empty short address.
    away.shortenerHost = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    AppConfig::setCurrent(away);
    shortener.shortURLFromOriginalURL(QStringLiteral("http://example.org/"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return shortened.count() == 2; }));
    EXPECT_TRUE(shortened.at(1).at(1).toString().isEmpty());
}

TEST_F(MediaAgainstSandbox, MapPageShowsThePositionOfItsAddress)
{
    const AppConfig config = sandbox.appConfig();
    const Reply page
        = fetch(QUrl(AppConfig::hostBase(config.mapHost) + QStringLiteral("/maps?q=+37.566535,+126.977969")));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("37.566535, 126.977969")) << page.body.toStdString();
    const Reply nowhere = fetch(QUrl(AppConfig::hostBase(config.mapHost) + QStringLiteral("/maps?q=north,east")));
    EXPECT_EQ(nowhere.status, 400);
}

// Uses the same static sandbox pointer as the base suite. Each suite creates the sandbox on set-up
// and resets it on tear-down, one suite after the other.
class VideoAgainstSandbox : public MediaAgainstSandbox
{
protected:
    static void SetUpTestSuite() { MediaAgainstSandbox::SetUpTestSuite(); }
    static void TearDownTestSuite() { MediaAgainstSandbox::TearDownTestSuite(); }

    // Holds the test's movie files and is removed with the fixture object.
    QTemporaryDir dir;

    QString movie(qsizetype size)
    {
        // Every call writes the same clip.mp4, replacing the last one.
        const QString path = dir.filePath(QStringLiteral("clip.mp4"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(size, '\0');
        // The bytes follow a pattern of i * 31 mod 251 rather than all zeros, so a shifted or
        // truncated copy shows up. For example, i = 9 gives 279 mod 251 = 28.
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char(i * 31 % 251);
        file.write(bytes);
        return path;
    }
};

TEST_F(VideoAgainstSandbox, UploadReportsGrowingProgressAndTheVideosAddress)
{
    // Slow enough to be seen in steps, quick enough for a test.
    SandboxFixture::Options options;
    options.seed = SandboxFixture::Seed::Empty;
    // The test starts its own sandbox, slowed to 4 MiB/s. A 3 MiB file then takes about three
    // quarters of a second, long enough to produce several progress reports. The shared sandbox is
    // left alone.
    options.slowVideoBytesPerSecond = 4 * 1024 * 1024;
    SandboxFixture slow(options);
    ASSERT_TRUE(slow.isRunning()) << slow.error();
    AppConfig::setCurrent(slow.appConfig());
    slow.createUser("alice", "wonderland");

    const QString path = movie(3 * 1024 * 1024);
    VideoUploadClient client(QStringLiteral("alice"), QStringLiteral("wonderland"));
    QList<QPair<quint64, quint64>> steps;
    QObject::connect(&client, &VideoUploadClient::progress, &client, [&](quint64 sent, quint64 expected) {
        steps.append({sent, expected});
    });
    QSignalSpy finished(&client, &VideoUploadClient::finished);
    QSignalSpy failed(&client, &VideoUploadClient::failed);
    ASSERT_EQ(
        client.uploadFile(path, QStringLiteral("Posted by Quillpost for iPhone")), VideoUploadClient::Start::Started);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !finished.isEmpty() || !failed.isEmpty(); }, 60000));
    ASSERT_EQ(failed.count(), 0) << failed.at(0).at(0).toString().toStdString();

    // The sent counts must never fall. The last report must have sent equal to expected. Expected
    // must exceed the file size, because it counts the whole multipart form, not only the file.
    ASSERT_GE(steps.size(), 2);
    for (int i = 1; i < steps.size(); ++i)
        EXPECT_LE(steps[i - 1].first, steps[i].first);
    EXPECT_EQ(steps.last().first, steps.last().second);
    EXPECT_GT(steps.last().second, quint64(3 * 1024 * 1024)) << "the whole form, file included";

    // The finished map's media_url is split into base and code like the picture addresses. It is
    // then looked up in the slow sandbox's store.
    const QVariantMap answer = finished.at(0).at(0).toMap();
    const QString address = answer.value(QStringLiteral("media_url")).toString();
    const QString videoBase = AppConfig::hostBase(slow.appConfig().videoHost);
    ASSERT_TRUE(address.startsWith(videoBase + QLatin1Char('/'))) << address.toStdString();
    const auto stored = slow.store().media("video", address.mid(videoBase.size() + 1).toStdString());
    ASSERT_TRUE(stored.has_value());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray::fromStdString(stored->data), file.readAll());
    EXPECT_EQ(stored->message, "Posted by Quillpost for iPhone");
    EXPECT_EQ(stored->contentType, "video/mp4");
}

TEST_F(VideoAgainstSandbox, WrongPasswordFailsAndAMissingFileSendsNothing)
{
    VideoUploadClient client(QStringLiteral("alice"), QStringLiteral("not-it"));
    QSignalSpy finished(&client, &VideoUploadClient::finished);
    QSignalSpy failed(&client, &VideoUploadClient::failed);
    // A wrong password still starts the upload. The refusal arrives as failed, never as finished.
    ASSERT_EQ(client.uploadFile(movie(1000), QStringLiteral("m")), VideoUploadClient::Start::Started);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !failed.isEmpty(); }, 30000));
    EXPECT_EQ(finished.count(), 0);

    // A file that does not exist is refused at the start with Unreadable, and the client is left
    // idle.
    EXPECT_EQ(client.uploadFile(dir.filePath(QStringLiteral("none.mov")), QStringLiteral("m")),
        VideoUploadClient::Start::Unreadable);
    EXPECT_FALSE(client.isUploading());
}

} // namespace
