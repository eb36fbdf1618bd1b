/*
 * Implements the helpers the client tests share. The recorder turns each delegate callback into a
 * line of text in events, with the request identifier at the same index in identifiers, and keeps
 * the last record list and every error. As the sign-in owner it also acts as a fake token cache
 * whose lookups and stores are logged. sendAndWait runs one request and waits for it.
 * configureHosts rewrites the process-wide AppConfig, so it must run before a client is built.
 * sortedPairs and closedHostPort give comparable query pairs and a refused address.
 */
#include "ClientTesting.h"

#include "AppConfig.h"
#include "QueryString.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QTcpServer>

#include <algorithm>

// Both lists grow together, so identifiers.at(i) is always the request of events.at(i). onEvent
// runs only after both appends, so a hook that reads identifiers.last() sees the request that just
// called back.
void CallbackRecorder::note(const QString &event, const QString &identifier)
{
    events.append(event);
    identifiers.append(identifier);
    if (onEvent)
        onEvent(event);
}

// The error is stored before note() runs, so an onEvent hook can already see it. The line reads
// "failed <domain> <code>", for example "failed HTTP 401" or "failed QNetworkReply 1".
void CallbackRecorder::requestFailed(const QString &identifier, const ServiceError &error)
{
    errors.append(error);
    note(QStringLiteral("failed %1 %2").arg(error.domain).arg(error.code), identifier);
}

void CallbackRecorder::requestSucceeded(const QString &identifier)
{
    note(QStringLiteral("succeeded"), identifier);
}

void CallbackRecorder::connectionFinished(const QString &identifier)
{
    note(QStringLiteral("finished"), identifier);
}

// Replaces rather than appends, so records holds only the list from the latest records callback of
// any kind.
void CallbackRecorder::searchResultsReceived(const QVariantList &list, const QString &identifier)
{
    records = list;
    note(QStringLiteral("search %1").arg(list.size()), identifier);
}

void CallbackRecorder::userInfoReceived(const QVariantList &list, const QString &identifier)
{
    records = list;
    note(QStringLiteral("users %1").arg(list.size()), identifier);
}

void CallbackRecorder::directMessagesReceived(const QVariantList &list, const QString &identifier)
{
    records = list;
    note(QStringLiteral("messages %1").arg(list.size()), identifier);
}

void CallbackRecorder::statusesReceived(const QVariantList &list, const QString &identifier)
{
    records = list;
    note(QStringLiteral("statuses %1").arg(list.size()), identifier);
}

// The map's content is ignored; only the fact of the call and its identifier are logged.
void CallbackRecorder::receivedObject(const QVariantMap &, const QString &identifier)
{
    note(QStringLiteral("object"), identifier);
}

// Every lookup is logged, including one for an empty user name, and every lookup gets the same
// cachedData whatever name is asked for.
QString CallbackRecorder::cachedTwitterOAuthDataForUsername(const QString &username)
{
    lookups.append(username);
    return cachedData;
}

// Every store attempt is logged, even when storeFails is set. Only a kept store changes what later
// lookups return.
void CallbackRecorder::storeCachedTwitterOAuthData(const QString &data, const QString &username)
{
    stored.append({data, username});
    if (!storeFails)
        cachedData = data;
}

// Token-step failures go to their own list and never to events, so the tests can tell them apart
// from request callbacks.
void CallbackRecorder::twitterOAuthConnectionFailedWithData(const ServiceError &error)
{
    tokenFailures.append(error);
}

// Clears only events; identifiers, records and errors keep what earlier requests left. The EXPECTs
// do not stop the helper, so lastRequest() is returned even when the request count did not rise by
// exactly one.
RecordingServer::Request sendAndWait(
    CallbackRecorder &recorder, const std::function<QString()> &call, RecordingServer &server)
{
    recorder.events.clear();
    const int before = server.requestCount();
    EXPECT_FALSE(call().isEmpty());
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return recorder.finished(); }));
    EXPECT_EQ(server.requestCount(), before + 1);
    return server.lastRequest();
}

// Only the hosts, scheme and CA file vary. The home page and consumer values are fixed, and the
// OAuth tests sign with the same consumer pair.
void configureHosts(const QString &apiHost, const QString &searchHost, bool secure, const QString &caFile)
{
    AppConfig config;
    config.apiHost = apiHost;
    config.searchHost = searchHost;
    config.secure = secure;
    config.caFile = caFile;
    config.homePage = QStringLiteral("http://quillpost.test/home");
    config.consumerKey = QStringLiteral("test-consumer-key");
    config.consumerSecret = QStringLiteral("test-consumer-secret");
    AppConfig::setCurrent(config);
}

// std::sort on QPair orders by first and then by second, so equal names are ordered by value.
QList<QPair<QString, QString>> sortedPairs(const QList<QPair<QString, QString>> &pairs)
{
    auto sorted = pairs;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QList<QPair<QString, QString>> sortedPairs(const QString &text)
{
    // The text is decoded by QueryString::parse before sorting, so encoded and plain forms of the
    // same pairs compare equal.
    return sortedPairs(QueryString::parse(text));
}

QString closedHostPort()
{
    // Listening on port 0 of localhost makes the system pick a free port. Closing the probe leaves
    // that port with no listener, so connecting to it is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("127.0.0.1:%1").arg(port);
}
