#pragma once

#include "OAuthSignInDelegate.h"
#include "RecordingServer.h"
#include "ServiceClientDelegate.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

// Records every callback of a client as a line of text, in order:
// "succeeded", "failed HTTP 401", "statuses 2", "finished", ... and, as a
// sign-in owner, the token-cache traffic.
class CallbackRecorder : public ServiceClientDelegate, public OAuthSignInDelegate
{
public:
    void requestFailed(const QString &identifier, const ServiceError &error) override;
    void requestSucceeded(const QString &identifier) override;
    void connectionFinished(const QString &identifier) override;
    void searchResultsReceived(const QVariantList &records, const QString &identifier) override;
    void userInfoReceived(const QVariantList &records, const QString &identifier) override;
    void directMessagesReceived(const QVariantList &records, const QString &identifier) override;
    void statusesReceived(const QVariantList &records, const QString &identifier) override;
    void receivedObject(const QVariantMap &record, const QString &identifier) override;

    QString cachedTwitterOAuthDataForUsername(const QString &username) override;
    void storeCachedTwitterOAuthData(const QString &data, const QString &username) override;
    void twitterOAuthConnectionFailedWithData(const ServiceError &error) override;

    bool finished() const { return events.contains(QStringLiteral("finished")); }

    QStringList events; // callbacks of requests, in order
    QStringList identifiers; // the identifier of each event
    QVariantList records; // of the last records callback
    QList<ServiceError> errors;

    QString cachedData; // answer to the cache lookup; a store replaces it
    bool storeFails = false; // a store that keeps nothing (a locked keyring, say)
    QStringList lookups; // user names asked for
    QList<QPair<QString, QString>> stored; // (data, user name)
    QList<ServiceError> tokenFailures;

    // Runs after each callback when set (used to act from inside one).
    std::function<void(const QString &event)> onEvent;

private:
    void note(const QString &event, const QString &identifier);
};

// Makes one request through call(), waits for its end and returns what the
// server received (the recorder's events are cleared first).
RecordingServer::Request sendAndWait(
    CallbackRecorder &recorder, const std::function<QString()> &call, RecordingServer &server);

// Points the process configuration at the test servers.
void configureHosts(const QString &apiHost, const QString &searchHost, bool secure, const QString &caFile = QString());

// Pairs of a query string or form body, decoded, sorted by name then value.
QList<QPair<QString, QString>> sortedPairs(const QString &text);
QList<QPair<QString, QString>> sortedPairs(const QList<QPair<QString, QString>> &pairs);

// An address on 127.0.0.1 where nothing listens.
QString closedHostPort();
