// The developer tool, run as a process: the reply parser on files and one
// operation against a recording server.

#include "AppConfig.h"
#include "CredentialStore.h"
#include "LibOAuthCheck.h"
#include "RecordingServer.h"
#include "TestEnvironment.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Result of one tool run; exitCode stays -1 when the process does not finish, and lines holds the
// non-empty lines of standard output.
struct ToolRun
{
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

// Runs the tool binary at QUILLPOST_TOOL_PATH with the given environment, by default the current
// one. waitForFinished returns false on timeout, on a failed start or on error, and the run then
// comes back with exit code -1 and no output.
ToolRun runTool(
    const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUILLPOST_TOOL_PATH), arguments);
    ToolRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitCode();
    // Output is read only after the process ends; SkipEmptyParts drops the empty piece after the
    // final newline.
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// One parse-reply run: its arguments, the expected exit code, how many output lines start with '{'
// (one per record), and whether the last line is a parser error.
struct ParseCase
{
    const char *name;
    QStringList arguments;
    int exitCode;
    int recordLines;
    bool errorLine;
};

void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

class ToolParseReply : public testing::TestWithParam<ParseCase>
{
};

// Arguments starting with "client/" are turned into test-data paths; all others pass through
// unchanged.
TEST_P(ToolParseReply, PrintsRecordsAndFailure)
{
    const ParseCase &c = GetParam();
    QStringList arguments = c.arguments;
    for (QString &argument : arguments) {
        if (argument.startsWith("client/"))
            argument = TestEnvironment::dataPath(argument);
    }
    const ToolRun run = runTool(QStringList{"parse-reply"} + arguments);
    // Stops on a wrong exit code before counting lines, and shows the tool's standard error.
    ASSERT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
    const qsizetype recordLines
        = std::count_if(run.lines.begin(), run.lines.end(), [](const QString &l) { return l.startsWith('{'); });
    EXPECT_EQ(recordLines, c.recordLines);
    // The error line must be the last line printed, after any records.
    EXPECT_EQ(!run.lines.isEmpty() && run.lines.last().startsWith("error: YAJL"), c.errorLine);
}

// A valid or truncated file exits with 0 and prints its records: two, or the one before the cut. A
// syntax error after two records prints both, then the error, and exits with 1. An unknown kind,
// no file or a missing file exits with 2 and prints no record.
INSTANTIATE_TEST_SUITE_P(Table, ToolParseReply,
    testing::Values(ParseCase{"Statuses", {"--kind", "statuses", "client/two_statuses.json"}, 0, 2, false},
        ParseCase{"Truncated", {"--kind", "statuses", "client/truncated_statuses.json"}, 0, 1, false},
        ParseCase{"SyntaxError", {"--kind", "statuses", "--request-type", "7", "client/syntax_error_after_two.json"}, 1,
            2, true},
        ParseCase{"UnknownKind", {"--kind", "tweets", "client/two_statuses.json"}, 2, 0, false},
        ParseCase{"NoFile", {"--kind", "statuses"}, 2, 0, false},
        ParseCase{"MissingFile", {"--kind", "user", "client/no-such-file.json"}, 2, 0, false}),
    [](const testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

// The --request-type value appears as "source_api_request_type":7 in the printed record.
TEST(ToolParseReply, RequestTypeReachesTheRecords)
{
    const ToolRun run = runTool({"parse-reply", "--kind", "statuses", "--request-type", "7",
        TestEnvironment::dataPath("client/two_statuses.json")});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 2);
    EXPECT_TRUE(run.lines.first().contains("\"source_api_request_type\":7")) << run.lines.first().toStdString();
}

// Fixture that saves a service.conf pointing both hosts at one recording server with secure off
// and the tool-key/tool-secret consumer pair, and sets the server to answer with the two-statuses
// file.
class ToolCall : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AppConfig config;
        config.apiHost = server.hostPort();
        config.searchHost = server.hostPort();
        config.secure = false;
        config.consumerKey = QStringLiteral("tool-key");
        config.consumerSecret = QStringLiteral("tool-secret");
        configPath = dir.filePath("service.conf");
        ASSERT_TRUE(config.save(configPath));
        server.setReply({200, TestEnvironment::readData("client/two_statuses.json")});
    }

    QTemporaryDir dir;
    QString configPath;
    RecordingServer server;
};

// The signed call's output must follow a fixed order of callback lines, with one record line per
// status. The query puts since_id before count although the command line gives count first. The
// signature must verify with the token data passed on the command line.
TEST_F(ToolCall, SignedOperationPrintsCallbacksInOrder)
{
    const ToolRun run = runTool({"call", "getFollowedTimelineSinceID", "count=20", "since_id=5", "--config", configPath,
        "--token-data", "oauth_token=tk&oauth_token_secret=ts&screen_name=jo"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QStringList kinds;
    for (const QString &line : run.lines)
        kinds.append(line.startsWith('{') ? QStringLiteral("{") : line.section(' ', 0, 0));
    EXPECT_EQ(kinds, QStringList({"sent", "requestSucceeded", "statusesReceived", "{", "{", "connectionFinished"}));
    const auto request = server.lastRequest();
    EXPECT_EQ(request.path, "/1/statuses/friends_timeline.json");
    EXPECT_EQ(request.query, "since_id=5&count=20");
    // The query goes into the URL being verified because a GET is signed over its query
    // parameters.
    const QString url = QStringLiteral("http://%1%2?%3").arg(server.hostPort(), request.path, request.query);
    const auto check = verifyWithLibOAuth(
        "GET", url, {}, request.headers.value("authorization"), "tool-key", "tool-secret", "tk", "ts");
    EXPECT_TRUE(check.matches) << check.explanation.toStdString();
    // The check looks for "ts&" anywhere in the output.
    EXPECT_FALSE(run.lines.join('\n').contains("ts&")) << "token secret printed";
}

// After TestEnvironment::resetHome and with QUILLPOST_CREDENTIALS set to "file", token data is
// stored for "jo". QProcessEnvironment::systemEnvironment reads the environment when runTool is
// called, so the child tool sees the qputenv change. resetShared makes the shared store start
// afresh.
TEST_F(ToolCall, AccountTokenComesFromTheCredentialStore)
{
    TestEnvironment::resetHome();
    qputenv("QUILLPOST_CREDENTIALS", "file");
    CredentialStore::resetShared();
    ASSERT_TRUE(CredentialStore::shared().setTokenData(
        "jo", "oauth_token=stored-tk&oauth_token_secret=stored-ts&screen_name=jo"));

    const ToolRun run = runTool({"call", "getRepliesSinceID", "page=2", "--config", configPath, "--account", "jo"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const auto request = server.lastRequest();
    const QString url = QStringLiteral("http://%1%2?%3").arg(server.hostPort(), request.path, request.query);
    const auto check = verifyWithLibOAuth(
        "GET", url, {}, request.headers.value("authorization"), "tool-key", "tool-secret", "stored-tk", "stored-ts");
    EXPECT_TRUE(check.matches) << check.explanation.toStdString();

    // An account with no stored token makes the call exit with 1.
    EXPECT_EQ(runTool({"call", "getRepliesSinceID", "--config", configPath, "--account", "al"}).exitCode, 1);
    CredentialStore::resetShared();
}

// The password is read from the variable named by --password-env and sent as Basic credentials,
// space included. It must appear in neither standard output nor standard error.
TEST_F(ToolCall, PlainClientTakesThePasswordFromTheEnvironment)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QP_TEST_PASSWORD", "pa55 word");
    const ToolRun run = runTool({"call", "markUpdate", "id=42", "favorite=true", "--config", configPath, "--user", "jo",
                                    "--password-env", "QP_TEST_PASSWORD"},
        environment);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const auto request = server.lastRequest();
    // id=42 with favorite=true reaches the favorites create path for that id.
    EXPECT_EQ(request.path, "/1/favorites/create/42.json");
    EXPECT_EQ(request.headers.value("authorization"), "Basic " + QByteArray("jo:pa55 word").toBase64());
    EXPECT_FALSE((run.lines.join('\n') + run.errors).contains("pa55"));
}

// A 401 reply exits with 1 and reports requestFailed ending in "HTTP 401" on the second line.
// sendUpdate without a status exits with 1 after printing only "nothing sent". The last three
// runs, all without --config, exit with 2.
TEST_F(ToolCall, FailuresAndUsage)
{
    server.setReply({401, ""});
    ToolRun run = runTool({"call", "getPublicTimeline", "--config", configPath});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_GE(run.lines.size(), 2);
    EXPECT_TRUE(run.lines.at(1).startsWith("requestFailed") && run.lines.at(1).endsWith("HTTP 401"))
        << run.lines.at(1).toStdString();

    run = runTool({"call", "sendUpdate", "--config", configPath});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.lines, QStringList({"nothing sent"}));

    EXPECT_EQ(runTool({"call", "getPublicTimeline", "bogus=1"}).exitCode, 2);
    EXPECT_EQ(runTool({"call", "getPublicTimeline", "--password", "x"}).exitCode, 2);
    EXPECT_EQ(runTool({"call", "getPublicTimeline", "--user", "jo"}).exitCode, 2);
}

} // namespace
