#pragma once

#include "OAuthSignInDelegate.h"
#include "ServiceClientDelegate.h"

#include <QObject>

class QTextStream;

// Prints each callback of a client as one line, records as JSON lines
// below their callback, and answers the token lookup with the data given.
// Secrets are never printed.
class PrintingDelegate : public QObject, public ServiceClientDelegate, public OAuthSignInDelegate
{
    Q_OBJECT

public:
    PrintingDelegate(QTextStream &out, const QString &tokenData);

    bool failed() const { return m_failed; }

    void requestFailed(const QString &identifier, const ServiceError &error) override;
    void requestSucceeded(const QString &identifier) override;
    void connectionFinished(const QString &identifier) override;
    void searchResultsReceived(const QVariantList &records, const QString &identifier) override;
    void userInfoReceived(const QVariantList &records, const QString &identifier) override;
    void directMessagesReceived(const QVariantList &records, const QString &identifier) override;
    void statusesReceived(const QVariantList &records, const QString &identifier) override;

    QString cachedTwitterOAuthDataForUsername(const QString &username) override;
    void storeCachedTwitterOAuthData(const QString &data, const QString &username) override;
    void twitterOAuthConnectionFailedWithData(const ServiceError &error) override;

signals:
    void finished();

private:
    void printRecords(const char *callback, const QVariantList &records, const QString &identifier);

    QTextStream &m_out;
    QString m_tokenData;
    bool m_failed = false;
};
