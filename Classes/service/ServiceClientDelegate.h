#pragma once

#include "ServiceTypes.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// What a client reports to its owner, on the main thread. For each request:
// requestSucceeded() (or requestFailed()), the records callback of the reply
// kind, and connectionFinished() last. The first two are required; the rest
// do nothing unless the owner overrides them.
class ServiceClientDelegate
{
public:
    virtual ~ServiceClientDelegate() = default;

    virtual void requestFailed(const QString &identifier, const ServiceError &error) = 0;
    virtual void requestSucceeded(const QString &identifier) = 0;
    virtual void connectionFinished(const QString &identifier);

    // Never sent by the operations of the client; kept for owners that
    // fetch pictures through it.
    virtual void imageReceived(const QByteArray &picture, const QString &identifier);
    virtual void searchResultsReceived(const QVariantList &records, const QString &identifier);
    virtual void miscInfoReceived(const QVariantList &records, const QString &identifier);
    virtual void userInfoReceived(const QVariantList &records, const QString &identifier);
    virtual void directMessagesReceived(const QVariantList &records, const QString &identifier);
    virtual void statusesReceived(const QVariantList &records, const QString &identifier);
    // Each record on its own, only with delivery option 2 set.
    virtual void receivedObject(const QVariantMap &record, const QString &identifier);
};
