// quillpost-tool against the reference service over HTTPS: one operation of
// each reply kind, checked through the callbacks and records it prints.

#include "AppConfig.h"
#include "SandboxFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun
{
    int exitCode = -1;
    QStringList callbacks; // "requestSucceeded <id>", "statusesReceived <id> 20", ...
    QList<QJsonObject> records;
    QString errors;
};

class ToolAgainstSandbox : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { sandbox = new SandboxFixture(SandboxFixture::Seed::Default, true); }
    static void TearDownTestSuite()
    {
        delete sandbox;
        sandbox = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(sandbox->isRunning()) << sandbox->error();
        ASSERT_TRUE(sandbox->appConfig().save(dir.filePath(QStringLiteral("client.conf"))));
    }

    ToolRun call(
        const QString &operation, const QStringList &arguments, const QString &client = QStringLiteral("oauth"))
    {
        QStringList all{QStringLiteral("call"), operation};
        all << arguments << QStringLiteral("--config") << dir.filePath(QStringLiteral("client.conf"))
            << QStringLiteral("--client") << client << QStringLiteral("--token-data")
            << QString::fromStdString(sandbox->accessTokenData("alice"));
        QProcess process;
        process.start(QStringLiteral(QUILLPOST_TOOL_PATH), all);
        ToolRun run;
        if (!process.waitForFinished(60000))
            return run;
        run.exitCode = process.exitCode();
        run.errors = QString::fromUtf8(process.readAllStandardError());
        for (const QString &line :
            QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1Char('{')))
                run.records.append(QJsonDocument::fromJson(line.toUtf8()).object());
            else
                run.callbacks.append(line);
        }
        return run;
    }

    static std::string callbackNames(const ToolRun &run)
    {
        QStringList names;
        for (const QString &c : run.callbacks)
            names.append(c.trimmed().section(QLatin1Char(' '), 0, 0));
        return names.join(QLatin1Char(' ')).toStdString();
    }

    static SandboxFixture *sandbox;
    QTemporaryDir dir;
};

SandboxFixture *ToolAgainstSandbox::sandbox = nullptr;

} // namespace

TEST_F(ToolAgainstSandbox, HomeTimelineGivesTwentyStatusesNewestFirst)
{
    const ToolRun run = call(QStringLiteral("getFollowedTimelineSinceID"), {QStringLiteral("count=20")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(callbackNames(run), "sent requestSucceeded statusesReceived connectionFinished");
    ASSERT_EQ(run.records.size(), 20);
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const QJsonObject &status : run.records) {
        const qint64 id = status.value(QStringLiteral("id")).toInteger();
        EXPECT_GT(id, qint64(1) << 32);
        EXPECT_LT(id, previous);
        previous = id;
        EXPECT_EQ(status.value(QStringLiteral("source_api_request_type")).toInt(), 1);
        EXPECT_FALSE(
            status.value(QStringLiteral("user")).toObject().value(QStringLiteral("screen_name")).toString().isEmpty());
    }
}

TEST_F(ToolAgainstSandbox, EachReplyKindArrivesThroughItsCallback)
{
    const ToolRun home = call(QStringLiteral("getFollowedTimelineSinceID"), {QStringLiteral("count=1")});
    ASSERT_EQ(home.records.size(), 1);
    const QString statusId = QString::number(home.records.first().value(QStringLiteral("id")).toInteger());

    const struct
    {
        const char *name;
        QString operation;
        QStringList arguments;
        QString callback;
        int requestType;
        int minimumRecords;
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
        for (const QJsonObject &record : run.records)
            EXPECT_EQ(record.value(QStringLiteral("source_api_request_type")).toInt(), c.requestType) << c.name;
    }
}

TEST_F(ToolAgainstSandbox, WrongTokenIsRefusedWithHttp401)
{
    QProcess process;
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
        const ToolRun run = call(QStringLiteral("getFollowedTimelineSinceID"), {QStringLiteral("count=1")}, client);
        EXPECT_FALSE(run.errors.contains(QStringLiteral("QObject::"))) << run.errors.toStdString();
    }
}
