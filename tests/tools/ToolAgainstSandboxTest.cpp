// quillpost-tool against the reference service over HTTPS: one operation of
// each reply kind, checked through the callbacks and records it prints.

#include "AppConfig.h"
#include "SandboxFixture.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One run of the tool. exitCode stays -1 when the process does not finish in time. callbacks holds
// the lines that are not JSON, and records holds each line starting with a brace, parsed as a JSON
// object.
struct ToolRun
{
    int exitCode = -1;
    QStringList callbacks; // "requestSucceeded <id>", "statusesReceived <id> 20", ...
    QList<QJsonObject> records;
    QString errors;
};

// Runs the tool and splits what it prints into callbacks and records.
ToolRun runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUILLPOST_TOOL_PATH), arguments);
    ToolRun run;
    // A run that takes more than 60 seconds returns the defaults: exit code -1 and nothing parsed.
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    for (const QString &line :
        QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A line counts as a record only if it starts with '{'. A line that then fails to parse
        // adds an empty object rather than an error.
        if (line.startsWith(QLatin1Char('{')))
            run.records.append(QJsonDocument::fromJson(line.toUtf8()).object());
        else
            run.callbacks.append(line);
    }
    return run;
}

// Cuts each callback line to its first word and joins the words with spaces. For example,
// "statusesReceived 123 20" becomes "statusesReceived", so a whole run can be checked as one
// string of names in order.
std::string callbackNames(const ToolRun &run)
{
    QStringList names;
    for (const QString &c : run.callbacks)
        names.append(c.trimmed().section(QLatin1Char(' '), 0, 0));
    return names.join(QLatin1Char(' ')).toStdString();
}

class ToolAgainstSandbox : public ::testing::Test
{
protected:
    // The whole suite shares one sandbox, built once with the default seed and run over HTTPS.
    static void SetUpTestSuite() { sandbox = new SandboxFixture(SandboxFixture::Seed::Default, true); }
    static void TearDownTestSuite()
    {
        delete sandbox;
        sandbox = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(sandbox->isRunning()) << sandbox->error();
        // Each test saves the sandbox's client configuration into its own temporary directory, and
        // every tool run then names that file with --config.
        ASSERT_TRUE(sandbox->appConfig().save(dir.filePath(QStringLiteral("client.conf"))));
    }

    // Places the operation and its key=value arguments before the config file, the client and
    // alice's token data. The client defaults to oauth.
    ToolRun call(
        const QString &operation, const QStringList &arguments, const QString &client = QStringLiteral("oauth"))
    {
        QStringList all{QStringLiteral("call"), operation};
        all << arguments << QStringLiteral("--config") << dir.filePath(QStringLiteral("client.conf"))
            << QStringLiteral("--client") << client << QStringLiteral("--token-data")
            << QString::fromStdString(sandbox->accessTokenData("alice"));
        return runTool(all);
    }

    static SandboxFixture *sandbox;
    QTemporaryDir dir;
};

// The static pointer is defined outside the class; it is null outside the suite's setup and
// teardown.
SandboxFixture *ToolAgainstSandbox::sandbox = nullptr;

} // namespace

TEST_F(ToolAgainstSandbox, HomeTimelineGivesTwentyStatusesNewestFirst)
{
    const ToolRun run = call(QStringLiteral("getFollowedTimelineSinceID"), {QStringLiteral("count=20")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(callbackNames(run), "sent requestSucceeded statusesReceived connectionFinished");
    ASSERT_EQ(run.records.size(), 20);
    // Starting at the largest qint64 means the first id always passes the newest-first check.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const QJsonObject &status : run.records) {
        const qint64 id = status.value(QStringLiteral("id")).toInteger();
        // Every id must exceed 2^32, so the check only passes if ids that need 64 bits are read
        // back whole.
        EXPECT_GT(id, qint64(1) << 32);
        EXPECT_LT(id, previous);
        previous = id;
        // Each record is tagged with the request type of the call that fetched it, 1 for this
        // operation.
        EXPECT_EQ(status.value(QStringLiteral("source_api_request_type")).toInt(), 1);
        EXPECT_FALSE(
            status.value(QStringLiteral("user")).toObject().value(QStringLiteral("screen_name")).toString().isEmpty());
    }
}

TEST_F(ToolAgainstSandbox, EachReplyKindArrivesThroughItsCallback)
{
    const ToolRun home = call(QStringLiteral("getFollowedTimelineSinceID"), {QStringLiteral("count=1")});
    ASSERT_EQ(home.records.size(), 1);
    // The id of the newest home status, which the getUpdate case fetches again.
    const QString statusId = QString::number(home.records.first().value(QStringLiteral("id")).toInteger());

    const struct
    {
        const char *name;
        QString operation;
        QStringList arguments;
        QString callback;
        int requestType;
        int minimumRecords;
        // A default member initializer, so cases that list only six values use the oauth client.
        QString client = QStringLiteral("oauth");
    } cases[] = {
        {"status", QStringLiteral("getUpdate"), {QStringLiteral("id=") + statusId}, QStringLiteral("statusesReceived"),
            4, 1},
        {"users", QStringLiteral("getFollowersIncludingCurrentStatus"),
            {QStringLiteral("include_status=true"), QStringLiteral("user=alice"), QStringLiteral("cursor=NULL")},
            QStringLiteral("userInfoReceived"), 11, 20},
        {"user", QStringLiteral("getUserInformationFor"), {QStringLiteral("user=bob")},
            QStringLiteral("userInfoReceived"), 12, 1},
        {"messages", QStringLiteral("getDirectMessagesSinceID"), {QStringLiteral("count=5")},
            QStringLiteral("directMessagesReceived"), 13, 1},
        {"message", QStringLiteral("sendDirectMessage"),
            {QStringLiteral("text=Tea at four?"), QStringLiteral("recipient=bob")},
            QStringLiteral("directMessagesReceived"), 15, 1},
        {"search", QStringLiteral("getSearchResultsForQuery"),
            {QStringLiteral("query=from:alice"), QStringLiteral("count=5")}, QStringLiteral("searchResultsReceived"),
            33, 2, QStringLiteral("plain")},
        {"trends", QStringLiteral("getCurrentTrends"), {}, QStringLiteral("searchResultsReceived"), 34, 2,
            QStringLiteral("plain")},
    };
    for (const auto &c : cases) {
        // Search and trends live on the search host, which only the plain client asks.
        const ToolRun run = call(c.operation, c.arguments, c.client);
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.errors.toStdString();
        EXPECT_EQ(callbackNames(run), "sent requestSucceeded " + c.callback.toStdString() + " connectionFinished")
            << c.name;
        EXPECT_GE(run.records.size(), c.minimumRecords) << c.name;
        // Every record, not just the first, must carry the request type of its operation.
        for (const QJsonObject &record : run.records)
            EXPECT_EQ(record.value(QStringLiteral("source_api_request_type")).toInt(), c.requestType) << c.name;
    }
}

TEST_F(ToolAgainstSandbox, WrongTokenIsRefusedWithHttp401)
{
    QProcess process;
    // The command is built by hand because call() would pass alice's valid token. With a made-up
    // token the request must fail with HTTP 401, exit non-zero and print no requestSucceeded.
    process.start(QStringLiteral(QUILLPOST_TOOL_PATH),
        {QStringLiteral("call"), QStringLiteral("getFollowedTimelineSinceID"), QStringLiteral("--config"),
            dir.filePath(QStringLiteral("client.conf")), QStringLiteral("--client"), QStringLiteral("oauth"),
            QStringLiteral("--token-data"), QStringLiteral("oauth_token=nope&oauth_token_secret=nope")});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("requestFailed"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("HTTP 401"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("requestSucceeded")));
}

TEST_F(ToolAgainstSandbox, EndsWithoutAQtWarning)
{
    // The network layer once ended after the application object and printed
    // a failed connect at every exit.
    for (const QString &client : {QStringLiteral("oauth"), QStringLiteral("plain")}) {
        // Both clients are run, and standard error must not hold any "QObject::" warning.
        const ToolRun run = call(QStringLiteral("getFollowedTimelineSinceID"), {QStringLiteral("count=1")}, client);
        EXPECT_FALSE(run.errors.contains(QStringLiteral("QObject::"))) << run.errors.toStdString();
    }
}

// Against the sandbox acting as a GNU social server, with nothing but the
// configuration it writes for clients.
class ToolAgainstGnuSocial : public ::testing::Test
{
protected:
    static SandboxFixture::Options options()
    {
        // Options for a sandbox acting as a GNU social server, over TLS, with the default seed.
        SandboxFixture::Options o;
        o.seed = SandboxFixture::Seed::Default;
        o.tls = true;
        o.flavour = ServiceFlavour::GnuSocial;
        return o;
    }

    // The sandbox member is built for each test, so every test gets a fresh service.
    void SetUp() override { ASSERT_TRUE(sandbox.isRunning()) << sandbox.error(); }

    ToolRun call(const QString &operation, const QStringList &arguments, const QString &client)
    {
        QStringList all{QStringLiteral("call"), operation};
        // Uses the client.conf that the sandbox writes into its own data path, not one saved by
        // the test.
        all << arguments << QStringLiteral("--config") << sandbox.dataPath() + QStringLiteral("/client.conf")
            << QStringLiteral("--client") << client;
        // Every client except plain gets token data. It is built from alice's token and secret
        // alone, without a screen name.
        if (client != QLatin1String("plain")) {
            // The token data as a GNU social server hands it over: no screen name.
            all << QStringLiteral("--token-data")
                << QStringLiteral("oauth_token=%1&oauth_token_secret=%2")
                       .arg(QString::fromStdString(sandbox.accessToken("alice")),
                           QString::fromStdString(sandbox.accessTokenSecret("alice")));
        }
        return runTool(all);
    }

    SandboxFixture sandbox{options()};
};

// Each operation must finish with exit code 0, the full callback order, and at least the listed
// number of records; on failure the callbacks are printed as well.
TEST_F(ToolAgainstGnuSocial, OperationsReachTheServiceWithItsClientConfigurationAlone)
{
    const struct
    {
        const char *name;
        QString operation;
        QStringList arguments;
        QString client;
        QString callback;
        int minimumRecords;
    } cases[] = {
        {"home", QStringLiteral("getFollowedTimelineSinceID"), {QStringLiteral("count=5")}, QStringLiteral("oauth"),
            QStringLiteral("statusesReceived"), 5},
        {"mentions", QStringLiteral("getRepliesSinceID"), {QStringLiteral("count=5")}, QStringLiteral("oauth"),
            QStringLiteral("statusesReceived"), 1},
        {"messages", QStringLiteral("getDirectMessagesSinceID"), {QStringLiteral("count=5")}, QStringLiteral("oauth"),
            QStringLiteral("directMessagesReceived"), 1},
        // A signed POST with parameters: sent once, in the body.
        {"update", QStringLiteral("sendUpdate"), {QStringLiteral("text=Tea & cake at five")}, QStringLiteral("oauth"),
            QStringLiteral("statusesReceived"), 1},
        {"message", QStringLiteral("sendDirectMessage"), {QStringLiteral("text=Tea?"), QStringLiteral("recipient=bob")},
            QStringLiteral("composer"), QStringLiteral("directMessagesReceived"), 1},
        {"search", QStringLiteral("getSearchResultsForQuery"),
            {QStringLiteral("query=from:alice"), QStringLiteral("count=5")}, QStringLiteral("plain"),
            QStringLiteral("searchResultsReceived"), 2},
    };
    for (const auto &c : cases) {
        const ToolRun run = call(c.operation, c.arguments, c.client);
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.errors.toStdString()
                                   << run.callbacks.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(callbackNames(run), "sent requestSucceeded " + c.callback.toStdString() + " connectionFinished")
            << c.name;
        EXPECT_GE(run.records.size(), c.minimumRecords) << c.name;
    }

    // The search results name their authors; the last record is the outer one.
    const ToolRun search = call(QStringLiteral("getSearchResultsForQuery"),
        {QStringLiteral("query=from:alice"), QStringLiteral("count=3")}, QStringLiteral("plain"));
    // Three results plus one outer record at the end, which carries no text of its own.
    ASSERT_EQ(search.records.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(search.records.at(i).value(QStringLiteral("from_user")).toString(), QStringLiteral("alice"));
    EXPECT_FALSE(search.records.at(3).contains(QStringLiteral("text")));
}

TEST_F(ToolAgainstGnuSocial, TrendsFailWithHttp501)
{
    // This flavour has no trends, so requestFailed takes the place of the result callback, and the
    // callback lines name HTTP 501.
    const ToolRun run = call(QStringLiteral("getCurrentTrends"), {}, QStringLiteral("plain"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(callbackNames(run), "sent requestFailed connectionFinished");
    EXPECT_TRUE(run.callbacks.join(QLatin1Char(' ')).contains(QStringLiteral("HTTP 501")))
        << run.callbacks.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ToolAgainstSandbox, RendersAFetchedStatusAsTheTweetPageDoes)
{
    const ToolRun timeline = call(QStringLiteral("getPublicTimeline"), {}, QStringLiteral("plain"));
    ASSERT_EQ(timeline.exitCode, 0) << timeline.errors.toStdString();
    // The newest statuses of the default world: bob's answer to carol links a yfrog picture.
    QJsonObject record;
    // Keeps the last record whose text matches; the assert below fails if none does.
    for (const QJsonObject &status : timeline.records) {
        if (status.value(QStringLiteral("text")).toString().contains(QStringLiteral("Mine from last week")))
            record = status;
    }
    ASSERT_FALSE(record.isEmpty());

    // render-tweet reads the status JSON from standard input, named by "-". Closing the write
    // channel ends the input. The lambda returns the exit code and the printed page parsed as a
    // JSON object.
    auto render = [this](const QStringList &options, const QByteArray &input) {
        QProcess process;
        QStringList all{QStringLiteral("render-tweet")};
        all << options << QStringLiteral("--config") << dir.filePath(QStringLiteral("client.conf"))
            << QStringLiteral("-");
        process.start(QStringLiteral(QUILLPOST_TOOL_PATH), all);
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return std::make_pair(process.exitCode(), QJsonDocument::fromJson(process.readAllStandardOutput()).object());
    };
    // Rendered with the home tag and the Medium font size, for the account bob, who wrote the
    // status.
    const auto [status, page]
        = render({QStringLiteral("--tag"), QStringLiteral("home"), QStringLiteral("--font-size"),
                     QStringLiteral("Medium"), QStringLiteral("--account"), QStringLiteral("bob")},
            QJsonDocument(record).toJson());
    ASSERT_EQ(status, 0);
    // This sandbox speaks TLS, and so do its helper hosts.
    const QString yfrog = QString::fromStdString(sandbox->server().router().helperHosts().base("yfrog"));
    ASSERT_TRUE(yfrog.startsWith(QStringLiteral("https://")));
    const QString html = page.value(QStringLiteral("html")).toString();
    EXPECT_TRUE(html.contains(QStringLiteral("font-size:20;")));
    EXPECT_TRUE(html.contains(QStringLiteral("<img src=\"%1/hills7.th.jpg\">").arg(yfrog))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(">in reply to: carol</a>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"quillpost://@alice\">@alice</a>")));
    // The reply-all list names the user replied to, then the one mentioned, and not the rendering
    // account.
    EXPECT_EQ(page.value(QStringLiteral("replyAll")).toArray(),
        QJsonArray({QStringLiteral("@carol"), QStringLiteral("@alice")}));
    EXPECT_EQ(
        page.value(QStringLiteral("thumbnails")).toArray(), QJsonArray({yfrog + QStringLiteral("/hills7.th.jpg")}));
    EXPECT_EQ(page.value(QStringLiteral("detailId")).toString(), QStringLiteral("@bob"));
    // The delete button is offered because the account matches the status's author.
    EXPECT_TRUE(page.value(QStringLiteral("deleteButton")).toBool());

    // An unknown tag exits with 2 and input that is not JSON exits with 1, so the two failures can
    // be told apart.
    EXPECT_EQ(render({QStringLiteral("--tag"), QStringLiteral("nonsense")}, "{}").first, 2);
    EXPECT_EQ(render({QStringLiteral("--tag"), QStringLiteral("home")}, "not json").first, 1);
}

namespace {

struct PlainRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool with QUILLPOST_TEST_PASSWORD set in its environment, so the password never appears
// among the arguments. The default empty password still sets the variable, empty. An unfinished
// run keeps exit code -1.
PlainRun runPlain(const QStringList &arguments, const QString &password = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLPOST_TEST_PASSWORD"), password);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUILLPOST_TOOL_PATH), arguments);
    PlainRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

TEST_F(ToolAgainstSandbox, UploadPicturePrintsTheAnswerAndItsAddress)
{
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    const QString file = dir.filePath(QStringLiteral("lunch.png"));
    ASSERT_TRUE(picture.save(file));
    // The base of the picture host in the sandbox's configuration; the upload endpoint and the
    // printed address both start with it.
    const QString base = AppConfig::hostBase(sandbox->appConfig().twitpicHost);
    const QStringList arguments{QStringLiteral("upload-picture"), QStringLiteral("--endpoint"),
        base + QStringLiteral("/api/upload"), QStringLiteral("--user"), QStringLiteral("alice"),
        QStringLiteral("--password-env"), QStringLiteral("QUILLPOST_TEST_PASSWORD"), QStringLiteral("--file"), file,
        QStringLiteral("--message"), QStringLiteral("Lunch"), QStringLiteral("--config"),
        dir.filePath(QStringLiteral("client.conf"))};

    const PlainRun good = runPlain(arguments, QStringLiteral("wonderland"));
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_TRUE(good.out.contains(QLatin1String("<rsp stat=\"ok\">"))) << good.out.toStdString();
    // Takes the first output line holding "mediaurl: ", or an empty string if there is none, so
    // the startsWith check fails cleanly.
    const QString line = good.out.split(QLatin1Char('\n')).filter(QStringLiteral("mediaurl: ")).value(0);
    ASSERT_TRUE(line.startsWith(QStringLiteral("mediaurl: ") + base + QLatin1Char('/'))) << good.out.toStdString();
    // The last path segment of the printed address is the key the sandbox stored the upload under,
    // checked here with its content type.
    const auto stored = sandbox->store().media("twitpic", line.section(QLatin1Char('/'), -1).toStdString());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->contentType, "image/png");
    EXPECT_FALSE(good.out.contains(QLatin1String("wonderland"))) << "the password is never printed";

    const PlainRun refused = runPlain(arguments, QStringLiteral("not-it"));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.contains(QLatin1String("mediaurl: (none)"))) << refused.out.toStdString();

    QStringList insecure = arguments;
    // Index 2 is the --endpoint value. A plain-http endpoint is refused before anything is sent,
    // and the refusal goes to standard error.
    insecure[2] = QStringLiteral("http://192.0.2.9/api/upload");
    const PlainRun notSent = runPlain(insecure, QStringLiteral("wonderland"));
    EXPECT_EQ(notSent.exitCode, 1);
    EXPECT_TRUE(notSent.err.contains(QLatin1String("refused"))) << notSent.err.toStdString();
}

TEST_F(ToolAgainstSandbox, ShortenPrintsTheShortAddress)
{
    const QString config = dir.filePath(QStringLiteral("client.conf"));
    const PlainRun run = runPlain({QStringLiteral("shorten"), QStringLiteral("http://example.org/a?b=c&d=e#f"),
        QStringLiteral("--config"), config});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString shortURL = run.out.trimmed();
    const QString base = AppConfig::hostBase(sandbox->appConfig().shortenerHost) + QLatin1Char('/');
    ASSERT_TRUE(shortURL.startsWith(base)) << run.out.toStdString();
    // The part after the shortener's base is the key that the sandbox maps back to the full
    // address, with its query and fragment intact.
    EXPECT_EQ(
        *sandbox->store().shortLinkTarget(shortURL.mid(base.size()).toStdString()), "http://example.org/a?b=c&d=e#f");

    // Text that is not an address fails with exit code 1 and prints nothing on standard output.
    const PlainRun refused
        = runPlain({QStringLiteral("shorten"), QStringLiteral("no address"), QStringLiteral("--config"), config});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.isEmpty());
}

TEST_F(ToolAgainstSandbox, UploadProfileImageSendsThePictureWithTheScreensUploader)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString file = dir.filePath(QStringLiteral("picture.jpg"));
    ASSERT_TRUE(image.save(file, "JPEG"));
    // Runs the upload for bob with the given password and returns the exit code and the trimmed
    // output, which is the HTTP status line.
    auto upload = [&](const QString &password) {
        const PlainRun run = runPlain(
            {QStringLiteral("upload-profile-image"), QStringLiteral("--user"), QStringLiteral("bob"),
                QStringLiteral("--password-env"), QStringLiteral("QUILLPOST_TEST_PASSWORD"), QStringLiteral("--file"),
                file, QStringLiteral("--config"), dir.filePath(QStringLiteral("client.conf"))},
            password);
        return std::make_pair(run.exitCode, run.out.trimmed());
    };
    const auto refused = upload(QStringLiteral("not bob's"));
    EXPECT_EQ(refused.first, 1);
    EXPECT_EQ(refused.second, QStringLiteral("401 Unauthorized"));

    const auto taken = upload(QStringLiteral("sandbox-bob"));
    EXPECT_EQ(taken.first, 0);
    EXPECT_EQ(taken.second, QStringLiteral("200 OK"));
    QFile sent(file);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    // The picture the sandbox holds for bob must equal the sent file byte for byte.
    EXPECT_EQ(sandbox->store().picture(sandbox->userId("bob")), sent.readAll().toStdString());
}
